#pragma once
// Two ways of doing the same work timed in turn within every iteration of a
// manual-time benchmark, so that a machine whose speed drifts slows both
// alike: the iteration time is the first way's; the counters give both
// times, their ratio and the ratio the first way is held to.

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

namespace bench {

inline double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// ours and the yardstick once per iteration, in turn.
inline void SideBySide(benchmark::State& state, double target, const std::function<void()>& ours,
                       const std::function<void()>& yardstick) {
    double oursTotal = 0, yardstickTotal = 0;
    for (auto _ : state) {
        const double o = Seconds(ours);
        yardstickTotal += Seconds(yardstick);
        oursTotal += o;
        state.SetIterationTime(o);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["canvas_ms"] = 1000 * oursTotal / n;
    state.counters["qpainter_ms"] = 1000 * yardstickTotal / n;
    state.counters["ratio"] = oursTotal / yardstickTotal;
    state.counters["target"] = target;
}

}  // namespace bench
