/*
 * Collects subject and baseline pairs during static initialisation, runs the benchmarks, and
 * prints how each pair's times compare. RunWithPairs passes the library a reporter that keeps one
 * time per case while still printing the normal table. PairLines then joins those times to the
 * registered pairs by full case name, so a pair's strings must match the reported names exactly.
 */
#include "bench/support/PairReport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string_view>
#include <vector>

namespace qv::bench {
namespace {

// A function-local static, because AddPair runs from static initialisers in other source files,
// possibly before a global here would be constructed.
std::vector<Pair>& Pairs() {
    static std::vector<Pair> pairs;
    return pairs;
}

std::string Load() {
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) != 3) return "load unknown";
    char text[64];
    std::snprintf(text, sizeof text, "load %.2f %.2f %.2f", load[0], load[1], load[2]);
    return text;
}

// Keeps the median of every case as it is reported, and shows the usual table.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // With several repetitions only the median aggregate is kept; the mean and the
            // deviation pass through to the table alone.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians.emplace_back(run.run_name.str(), run.GetAdjustedRealTime());
            // A single run (repetitions turned off on the command line) stands for itself.
            if (run.run_type == Run::RT_Iteration && run.repetitions <= 1)
                medians.emplace_back(run.run_name.str(), run.GetAdjustedRealTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::vector<std::pair<std::string, double>> medians;
};

bool HasFlag(int argc, char** argv, std::string_view flag) {
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]).starts_with(flag)) return true;
    return false;
}

std::vector<std::string> PairLines(const std::vector<Pair>& pairs,
                                   const std::vector<std::pair<std::string, double>>& medians) {
    std::map<std::string, double> byName(medians.begin(), medians.end());
    std::vector<std::string> lines;
    for (const Pair& p : pairs) {
        auto s = byName.find(p.subject), b = byName.find(p.baseline);
        // A pair is left out when either case did not run, for example under a filter, or has no
        // positive time to divide by.
        if (s == byName.end() || b == byName.end() || !(s->second > 0) || !(b->second > 0)) continue;
        const bool time = p.ratio == Ratio::TimeAtMost;
        // Subject 40 ms and baseline 50 ms give a time ratio of 0.80 or a speed of 1.25.
        const double r = time ? s->second / b->second : b->second / s->second;
        const bool met = time ? r <= p.target : r >= p.target;
        char line[512];
        std::snprintf(line, sizeof line, "%s / %s: %s %.2fx (target %s %.2fx) %s", p.subject.c_str(),
                      p.baseline.c_str(), time ? "time" : "speed", r, time ? "<=" : ">=", p.target,
                      met ? "met" : "SHORT");
        lines.emplace_back(line);
    }
    return lines;
}

}  // namespace

bool AddPair(Pair pair) {
    Pairs().push_back(std::move(pair));
    return true;
}

int RunWithPairs(int argc, char** argv) {
    // Defaults first, so the command line's own flags, parsed later, win.
    std::vector<char*> args{argv[0]};
    // Named locals, since args holds raw pointers into these strings.
    std::string reps = "--benchmark_repetitions=9", interleave = "--benchmark_enable_random_interleaving=true",
                only = "--benchmark_report_aggregates_only=true";
    // A repetition count on the command line drops all three defaults, interleaving and
    // aggregates-only included.
    if (!HasFlag(argc, argv, "--benchmark_repetitions")) {
        args.push_back(reps.data());
        args.push_back(interleave.data());
        args.push_back(only.data());
    }
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    int count = static_cast<int>(args.size());
    // The terminating null follows the argv convention and is not in count, which was taken before
    // it.
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;

    const std::string before = Load();
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const std::string after = Load();

    const auto lines = PairLines(Pairs(), reporter.medians);
    if (!lines.empty()) {
        std::printf("\nMedians side by side (%s before, %s after):\n", before.c_str(), after.c_str());
        for (const std::string& line : lines) std::printf("  %s\n", line.c_str());
    }
    // A pair that reads SHORT does not change the exit status.
    return 0;
}

}  // namespace qv::bench
