/*
 * Copies the old value before changing the variable, since getenv's pointer may not survive the
 * change, and restores or removes it on destruction.
 */
#include "tests/support/Portable.h"

#include <cstdlib>

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : name_(name)
{
    const char* old = std::getenv(name);
    hadOld_ = old != nullptr;
    if (hadOld_)
        old_ = old;
    SetEnvironment(name_, value);
}

ScopedEnvironment::~ScopedEnvironment()
{
    SetEnvironment(name_, hadOld_ ? old_.c_str() : nullptr);
}
