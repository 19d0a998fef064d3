#pragma once
// Shared by the benchmarks: a console reporter that also keeps each benchmark's adjusted
// real time, so main() can print the ratio a speed target is stated in.
#include <benchmark/benchmark.h>
#include <map>
#include <string>

namespace jxc::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration) times[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  // a / b, or 0 when either did not run.
  double ratio(const std::string& a, const std::string& b) const {
    const auto x = times.find(a), y = times.find(b);
    if (x == times.end() || y == times.end() || x->second <= 0 || y->second <= 0) return 0;
    return x->second / y->second;
  }
  std::map<std::string, double> times;
};

}  // namespace jxc::bench
