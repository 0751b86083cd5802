#pragma once
// The console table, keeping each run's time and the counters of each
// round, so that a benchmark program can print the ratios of its cases
// measured in this run after the table.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      times_[run.benchmark_name()] = run.GetAdjustedRealTime();
      if (run.run_type != Run::RT_Iteration) continue;
      const std::string key = run.run_name.function_name + "/" + run.run_name.args;
      for (const auto& [name, counter] : run.counters) rounds_[key][name].push_back(counter.value);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // The time of the run "name/arg"; NaN for one that did not run.
  double Time(const std::string& name, const std::string& arg) const {
    const auto t = times_.find(name + "/" + arg);
    return t != times_.end() ? t->second : std::nan("");
  }
  // The counter of each round (repetition) of the case "name/args", in the
  // order they ran; empty for one that did not run.
  std::vector<double> Rounds(const std::string& name, const std::string& args,
                             const std::string& counter) const {
    const auto c = rounds_.find(name + "/" + args);
    if (c == rounds_.end()) return {};
    const auto r = c->second.find(counter);
    return r != c->second.end() ? r->second : std::vector<double>{};
  }

 private:
  std::map<std::string, double> times_;
  std::map<std::string, std::map<std::string, std::vector<double>>> rounds_;
};

// "median [lowest-highest]" of the rounds, or "-" without any.
inline std::string MedianAndRange(std::vector<double> rounds, const char* format = "%.2f") {
  if (rounds.empty()) return "-";
  std::sort(rounds.begin(), rounds.end());
  const size_t n = rounds.size();
  const double median = n % 2 == 1 ? rounds[n / 2] : (rounds[n / 2 - 1] + rounds[n / 2]) / 2;
  char text[96];
  const std::string f = std::string(format) + " [" + format + "-" + format + "]";
  std::snprintf(text, sizeof text, f.c_str(), median, rounds.front(), rounds.back());
  return text;
}
