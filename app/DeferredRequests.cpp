/*
 * Tracks how deeply the window's code is nested and which requests wait for it to unwind. Running
 * brackets code with Enter and Leave.
 */
#include "app/DeferredRequests.h"

#include <algorithm>

DeferredRequests::Running::Running(DeferredRequests& requests) : requests(requests)
{
    requests.Enter();
}

DeferredRequests::Running::~Running()
{
    requests.Leave();
}

void DeferredRequests::Add(int request)
{
    if (std::find(waiting.begin(), waiting.end(), request) == waiting.end())
        waiting.push_back(request);
}

bool DeferredRequests::ScheduleIfDue()
{
    if (depth != 0 || waiting.empty() || scheduled)
        return false;
    scheduled = true;
    return true;
}

std::vector<int> DeferredRequests::TakeIfOutermost()
{
    scheduled = false;
    // Depth 1 is the asking handler itself.
    if (depth > 1)
        return {};
    std::vector<int> taken;
    taken.swap(waiting);
    return taken;
}
