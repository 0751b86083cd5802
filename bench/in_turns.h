#pragma once
// Two pieces of work timed side by side in every iteration of a benchmark's
// loop, each first in turn, so that neither finds the caches as the other
// left them more often and a busy machine slows both alike.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

struct Turns {
  std::vector<double> ratios;  // subject's time over bare's, per iteration
  std::vector<double> bares;   // bare's time in seconds, per iteration
};

// Times `subject` and `bare` in every iteration; `before` runs, untimed,
// before each of them. The benchmark's time (manual time) is the subject's.
template <class Subject, class Bare, class Before>
Turns InTurns(benchmark::State& state, Subject&& subject, Bare&& bare, Before&& before) {
  using Clock = std::chrono::steady_clock;
  const auto time = [&](auto&& work) {
    before();
    const Clock::time_point start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  Turns turns;
  bool bareFirst = true;
  for (auto _ : state) {
    const double bareBefore = bareFirst ? time(bare) : 0;
    const double took = time(subject);
    const double bareTime = bareFirst ? bareBefore : time(bare);
    bareFirst = !bareFirst;
    state.SetIterationTime(took);
    turns.ratios.push_back(took / bareTime);
    turns.bares.push_back(bareTime);
  }
  return turns;
}

// The median of the values (the upper one of an even count); 0 for none.
inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}
