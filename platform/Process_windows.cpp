#include "platform/Process.h"

void IgnoreFileSizeSignal()
{
}

void HoldInterrupts(HeldInterrupts&)
{
}

void ResumeInterrupts(const HeldInterrupts&)
{
}
