#pragma once

#include <functional>
#include <vector>

// Timing helpers. The machines these run on are shared and noisy, so a figure is always
// the median of several rounds, and two things compared are measured in alternation.
class Measure {
public:
    struct Medians {
        double first;
        double second;
        // The median of the rounds' own ratios: each pair was measured back to back, so a
        // change in the machine's speed between rounds cancels out.
        double ratio;
    };
    // A timing to a settled screen, with the operation's own part of it (the part before the
    // event loop ran and the widgets painted).
    struct Timing {
        double operation;
        double settled;
    };
    struct TimingMedians {
        Medians operation;
        Medians settled;
    };

    // Seconds taken by one run of `work`.
    static double Seconds(const std::function<void()>& work);
    static double Median(std::vector<double> values);
    // The median of the ratios of `firsts` and `seconds` taken pairwise.
    static double MedianRatio(const std::vector<double>& firsts, const std::vector<double>& seconds);
    // Runs both measurements once unmeasured, then `rounds` times each, alternating which
    // of the two goes first, so that a slow spell of the machine falls on both alike.
    // Answers the medians of each side and of the rounds' ratios.
    static Medians Interleaved(int rounds, const std::function<double()>& first, const std::function<double()>& second);
    static TimingMedians Interleaved(int rounds, const std::function<Timing()>& first,
                                     const std::function<Timing()>& second);
};
