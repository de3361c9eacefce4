/*
 * Tests DeferredRequests, which holds requests added while the window's code runs. Running marks a
 * scope in which such code runs, and only the outermost scope takes requests at once through
 * TakeIfOutermost. ScheduleIfDue reports, only once, that pending requests need a later call once
 * every scope has returned.
 */
#include "app/DeferredRequests.h"

#include <gtest/gtest.h>

TEST(DeferredRequests, RequestIsCarriedOutAtOnceOnlyWhenNoOtherCodeOfTheWindowRuns)
{
    DeferredRequests requests;
    {
        const DeferredRequests::Running timerHandler(requests);
        requests.Add(1);
        EXPECT_EQ(std::vector<int>{1}, requests.TakeIfOutermost());
    }
    EXPECT_FALSE(requests.ScheduleIfDue()) << "nothing left";
}

TEST(DeferredRequests, RequestsThatComeInsideOtherCodeWaitUntilItHasReturnedAndAreAskedForOnce)
{
    DeferredRequests requests;
    {
        const DeferredRequests::Running constructor(requests);
        for (const int request : {0, 1, 0}) {
            const DeferredRequests::Running timerHandler(requests);
            requests.Add(request);
            EXPECT_TRUE(requests.TakeIfOutermost().empty());
        }
        // Requests from the inner scopes wait here, because the outer scope is still open.
        EXPECT_FALSE(requests.ScheduleIfDue()) << "the constructor still runs";
    }
    EXPECT_TRUE(requests.ScheduleIfDue());
    EXPECT_FALSE(requests.ScheduleIfDue()) << "asked for once";
    const DeferredRequests::Running scheduledCall(requests);
    // The duplicate 0 is dropped: requests 0, 1, 0 come out as 0 and 1.
    EXPECT_EQ((std::vector<int>{0, 1}), requests.TakeIfOutermost()) << "in the order they came, each once";
}
