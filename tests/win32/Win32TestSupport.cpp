/*
 * Drives a modal window from its own thread: every 50 ms a thread timer calls Tick, which runs the
 * current step and moves on once it returns true. The timer callback carries no object, so the
 * live TimedSteps is reached through gSteps, and two must not overlap. Steps find and read their
 * windows with TopWindowExcept and TextOf.
 */
#include "Win32TestSupport.h"

#include <cstdio>

#include "framework/win32/Win32Text.h"
#include "framework/win32/WindowsApi.h"

namespace {
TimedSteps* gSteps = nullptr;
void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD)
{
    TimedSteps::Tick();
}

struct Search {
    HWND except;
    HWND found;
};
BOOL CALLBACK Look(HWND hwnd, LPARAM p)
{
    auto* s = reinterpret_cast<Search*>(p);
    // A dialog that waits behind its message box is disabled, so it is passed over.
    if (hwnd != s->except && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd)) {
        s->found = hwnd;
        return FALSE;
    }
    return TRUE;
}
}  // namespace

TimedSteps::TimedSteps(std::vector<Step> steps) : steps_(std::move(steps))
{
    gSteps = this;
    started_ = GetTickCount();
    timer_ = SetTimer(nullptr, 0, 50, OnTimer);
}

TimedSteps::~TimedSteps()
{
    KillTimer(nullptr, static_cast<UINT_PTR>(timer_));
    gSteps = nullptr;
}

bool TimedSteps::Done() const
{
    return next_ >= steps_.size();
}

void TimedSteps::Tick()
{
    static bool busy = false;
    // A step can pump messages itself, and the timer would then start the same step again inside
    // it.
    if (!gSteps || busy)
        return;
    busy = true;
    // Unsigned subtraction stays right when the tick count wraps. The process is ended because a
    // modal loop still waiting would never return to the test.
    if (GetTickCount() - gSteps->started_ > 30000) {
        std::fprintf(stderr, "TimedSteps: step %zu did not happen within 30 s\n", gSteps->next_ + 1);
        std::fflush(stderr);
        ExitProcess(5);
    }
    if (!gSteps->Done() && gSteps->steps_[gSteps->next_]())
        ++gSteps->next_;
    busy = false;
}

void* TopWindowExcept(void* except)
{
    Search s{static_cast<HWND>(except), nullptr};
    EnumThreadWindows(GetCurrentThreadId(), Look, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

std::string TextOf(void* hwnd)
{
    wchar_t text[2048] = {};
    GetWindowTextW(static_cast<HWND>(hwnd), text, 2048);
    return Narrow(text);
}
