/*
 * Times work with the steady clock, reduces rounds to medians, and runs two measurements in
 * alternation. The single-value Interleaved wraps each side as a Timing with both parts equal and
 * answers the settled medians of the Timing version, which does the warm-up, the alternation and
 * the pairing of rounds.
 */
#include "bench/Measure.h"

#include <algorithm>
#include <chrono>

double Measure::Seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Measure::Median(std::vector<double> values)
{
    // No values gives 0, as when rounds is 0.
    if (values.empty())
        return 0;
    const auto middle = values.begin() + static_cast<long>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    if (values.size() % 2)
        return *middle;
    // For an even count the lower middle is the largest value before middle: for {4, 1, 3, 2},
    // middle holds 3, the largest before it is 2, and the median is 2.5.
    return (*middle + *std::max_element(values.begin(), middle)) / 2;
}

double Measure::MedianRatio(const std::vector<double>& firsts, const std::vector<double>& seconds)
{
    std::vector<double> ratios;
    // Only as many pairs as the shorter list holds are taken.
    for (size_t i = 0; i < firsts.size() && i < seconds.size(); ++i)
        ratios.push_back(firsts[i] / seconds[i]);
    return Median(ratios);
}

Measure::Medians Measure::Interleaved(int rounds, const std::function<double()>& first,
                                      const std::function<double()>& second)
{
    const auto timed = [](const std::function<double()>& measure) {
        return [&measure] {
            const double seconds = measure();
            return Timing{seconds, seconds};
        };
    };
    return Interleaved(rounds, timed(first), timed(second)).settled;
}

Measure::TimingMedians Measure::Interleaved(int rounds, const std::function<Timing()>& first,
                                            const std::function<Timing()>& second)
{
    first();
    second();
    std::vector<Timing> firsts;
    std::vector<Timing> seconds;
    for (int round = 0; round < rounds; ++round) {
        // Odd rounds run the second measurement first.
        if (round % 2) {
            seconds.push_back(second());
            firsts.push_back(first());
        } else {
            firsts.push_back(first());
            seconds.push_back(second());
        }
    }
    const auto medians = [&](double Timing::*part) {
        std::vector<double> a;
        std::vector<double> b;
        for (int round = 0; round < rounds; ++round) {
            // Round i of each side sits at the same index, so MedianRatio pairs runs made back to
            // back.
            a.push_back(firsts[static_cast<size_t>(round)].*part);
            b.push_back(seconds[static_cast<size_t>(round)].*part);
        }
        return Medians{Median(a), Median(b), MedianRatio(a, b)};
    };
    return {medians(&Timing::operation), medians(&Timing::settled)};
}
