#pragma once

// Job-wide settings: one set for the whole application, kept in memory.
// Machine (table) coordinates are drawing coordinates plus the global offset.
extern double global_offset_x;
extern double global_offset_y;
extern double table_min_x;
extern double table_max_x;
extern double table_min_y;
extern double table_max_y;
// Significant digits of the job file's positions, pitches and sizes
// (kJobDigitsMin..kJobDigitsMax of job/JobFileFormat.h; 3 is the machine's).
extern int job_digits;

// Back to the start values (tests, and the converter before each job).
void ResetJobSettings();
