#pragma once

// Job-wide settings: one set for the whole application, kept in memory.
// Machine (table) coordinates are drawing coordinates plus the global offset.
extern double global_offset_x;
extern double global_offset_y;
extern double table_min_x;
extern double table_max_x;
extern double table_min_y;
extern double table_max_y;

// Back to the start values (tests, and the converter before each job).
void ResetJobSettings();
