/*
 * Defines the mutable job-wide globals, which the job writer reads directly each time it runs.
 */
#include "job/JobSettings.h"

double global_offset_x = 0.0;
double global_offset_y = 0.0;
double table_min_x = -20.0;
double table_max_x = 20.0;
double table_min_y = 0.0;
double table_max_y = 60.0;
int job_digits = 3;

void ResetJobSettings()
{
    // Repeats the initializers above, so change both together.
    global_offset_x = 0.0;
    global_offset_y = 0.0;
    table_min_x = -20.0;
    table_max_x = 20.0;
    table_min_y = 0.0;
    table_max_y = 60.0;
    job_digits = 3;
}
