#pragma once

#include <cstdio>

class JobCheckCollector;
class LayoutType;

// LayoutType::WriteJob that also feeds checks (unless null) every block as
// its position's texts read back: the job file and its checks in one walk
// over the blocks. The result is CheckJob's at checks' digit count.
void WriteJobFile(LayoutType& layout, const char* jobPath, std::FILE* stream, JobCheckCollector* checks);
