// Shared by the Google Benchmark programs that feed the table of `make bench`:
// a console reporter that also keeps each case's time per iteration (the
// median when repetitions are asked for, else the single run), and the
// `@row {json}` line of one comparison.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

class MedianReporter : public benchmark::ConsoleReporter {
 public:
  // Without colours: their escapes would end up in front of the rows.
  MedianReporter() : ConsoleReporter(OO_None) {}
  void ReportRuns(const std::vector<Run> &runs) override
  {
    ConsoleReporter::ReportRuns(runs);
    for (const Run &r : runs) {
      if (r.error_occurred) continue;
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (r.run_type == Run::RT_Aggregate && !median) continue;
      const std::string &a = r.run_name.args;
      const size_t from = a.find_first_not_of('/');
      const std::pair<std::string, std::string> key{r.run_name.function_name,
                                                    from == std::string::npos ? "" : a.substr(from)};
      double &slot = ns_[key];
      if (median || slot == 0) {
        slot = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e9;
        for (const auto &[name, c] : r.counters) counters_[key][name] = c.value;
      }
    }
  }
  // User counter `name` of case function/args (the median's when
  // repetitions are asked for); 0 when it did not run.
  double counter(const std::string &function, const std::string &args, const std::string &name) const
  {
    auto it = counters_.find({function, args});
    if (it == counters_.end()) return 0;
    auto c = it->second.find(name);
    return c == it->second.end() ? 0 : c->second;
  }
  // Time per iteration of case function/args in ns; 0 when it did not run.
  double ns(const std::string &function, const std::string &args = "") const
  {
    auto it = ns_.find({function, args});
    return it == ns_.end() ? 0 : it->second;
  }
  // Every case: {function, args} -> ns per iteration.
  const std::map<std::pair<std::string, std::string>, double> &times() const { return ns_; }

 private:
  std::map<std::pair<std::string, std::string>, double> ns_;
  std::map<std::pair<std::string, std::string>, std::map<std::string, double>> counters_;
};

// One table row: smaller is better on both sides (unit "ns", "relRMS" or "MiB").
inline void print_row(const std::string &operation, const std::string &size, double ours, const std::string &peer,
                      double peer_value, const char *unit)
{
  auto quoted = [](const std::string &s) {
    std::string q = "\"";
    for (char c : s) {
      if (c == '"' || c == '\\') q += '\\';
      q += c;
    }
    return q + "\"";
  };
  std::printf("@row {\"operation\": %s, \"size\": %s, \"ours\": %.6g, \"peer\": %s, \"peer_value\": %.6g, "
              "\"unit\": \"%s\"}\n",
              quoted(operation).c_str(), quoted(size).c_str(), ours, quoted(peer).c_str(), peer_value, unit);
  std::fflush(stdout);
}
