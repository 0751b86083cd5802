#pragma once
// The console table, keeping each run's time, so that a benchmark program
// can print the ratios of its cases measured in this run after the table.

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  // The time of the run "name/arg"; NaN for one that did not run.
  double Time(const std::string& name, const std::string& arg) const {
    const auto t = times_.find(name + "/" + arg);
    return t != times_.end() ? t->second : std::nan("");
  }

 private:
  std::map<std::string, double> times_;
};
