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
    if (values.empty())
        return 0;
    const auto middle = values.begin() + static_cast<long>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    if (values.size() % 2)
        return *middle;
    return (*middle + *std::max_element(values.begin(), middle)) / 2;
}

Measure::Medians Measure::Interleaved(int rounds, const std::function<double()>& first,
                                      const std::function<double()>& second)
{
    first();
    second();
    std::vector<double> firsts;
    std::vector<double> seconds;
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        if (round % 2) {
            seconds.push_back(second());
            firsts.push_back(first());
        } else {
            firsts.push_back(first());
            seconds.push_back(second());
        }
        ratios.push_back(firsts.back() / seconds.back());
    }
    return {Median(firsts), Median(seconds), Median(ratios)};
}
