#pragma once

#include <vector>

// Requests that end with the window closed (the command words' timed removal and quit).
// A message box's event loop lets a timer fire while the constructor or another handler of
// the window is still running further up the stack; carried out there, the request would
// destroy the window under that code. So a request waits until the window's code that was
// running when it came has returned.
class DeferredRequests {
public:
    // Marks code of the window as running while it exists.
    class Running {
    public:
        explicit Running(DeferredRequests& requests);
        ~Running();
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;

    private:
        DeferredRequests& requests;
    };

    void Enter() { ++depth; }
    void Leave() { --depth; }
    // Keeps a request until it is taken; one that is waiting already is kept once.
    void Add(int request);
    // The waiting requests in the order they came, taken out, when no code of the window runs
    // but the asking handler itself; nothing otherwise.
    std::vector<int> TakeIfOutermost();
    // True once when requests wait and no code of the window runs: the moment to come back
    // for them. Again only after they have been asked for.
    bool ScheduleIfDue();
    void Clear() { waiting.clear(); }

private:
    int depth = 0;
    std::vector<int> waiting;
    bool scheduled = false;
};
