// PairReport: runs a benchmark program's cases as interleaved repetitions and prints, after the
// usual table, each declared pair's ratio of medians beside its target and the machine's load.
// A case measured against its baseline in one process, repetitions shuffled, is less exposed to
// the drift of a shared machine than two figures taken minutes apart.
#pragma once

#include <string>

namespace qv::bench {

// How a pair's ratio reads: the subject's time over the baseline's (lower is better), or the
// baseline's time over the subject's, i.e. the subject's speed relative to it (higher is better).
enum class Ratio { TimeAtMost, SpeedAtLeast };

struct Pair {
    std::string subject;   // a case's full name, arguments included ("BM_Decode/1024")
    std::string baseline;  // the case it is measured against
    Ratio ratio = Ratio::TimeAtMost;
    double target = 1;
};

// Registers a pair to report; returns true so it can initialise a namespace-scope constant.
bool AddPair(Pair pair);

// Google Benchmark's main with interleaved repetitions by default (9, aggregates only; the
// command line overrides), then the pair report. Returns the process exit status. A program
// with its own set-up and tear-down (a server, a library's global state) calls it from its own
// main between the two instead of QV_BENCH_MAIN.
int RunWithPairs(int argc, char** argv);

}  // namespace qv::bench

#define QV_BENCH_PAIR_CAT2(a, b) a##b
#define QV_BENCH_PAIR_CAT(a, b) QV_BENCH_PAIR_CAT2(a, b)
// QV_BENCH_PAIR("BM_Fast", "BM_Baseline", TimeAtMost, 2.0): reported after the run.
#define QV_BENCH_PAIR(subject, baseline, kind, target)                   \
    [[maybe_unused]] static const bool QV_BENCH_PAIR_CAT(qvBenchPair_, __LINE__) = \
        ::qv::bench::AddPair({subject, baseline, ::qv::bench::Ratio::kind, target})
#define QV_BENCH_MAIN() \
    int main(int argc, char** argv) { return ::qv::bench::RunWithPairs(argc, argv); }
