#include "platform/Process.h"

void IgnoreFileSizeSignal()
{
}
