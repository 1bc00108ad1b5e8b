#pragma once

#include <functional>
#include <string>
#include <vector>

// Steps run one after another from a thread timer while a modal window runs
// (the timer fires inside every message loop of the thread); each step
// returns false while it waits for its window. A run that is not done in
// time fails the test instead of hanging it.
class TimedSteps {
public:
    using Step = std::function<bool()>;
    explicit TimedSteps(std::vector<Step> steps);
    ~TimedSteps();
    bool Done() const;
    static void Tick();

private:
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    unsigned long long timer_ = 0;
    unsigned long started_ = 0;
};

// The window on top of the thread that is not `except` (a dialog's box).
void* TopWindowExcept(void* except);
std::string TextOf(void* hwnd);
