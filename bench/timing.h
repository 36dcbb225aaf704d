/*
 * Times a step in milliseconds on the steady clock, and takes the median of such times.
 */
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

// What the benchmarks time their steps with.

inline double millisecondsOf(const std::function<void()> &step)
{
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    // Even counts average the middle pair: {4, 1, 3, 2} sorts to {1, 2, 3, 4}, giving 2.5.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}
