// Skipping a benchmark that cannot run here for want of something outside the project (the
// shared photo fixtures, a peer tool for one input): reported, but the run does not fail as it
// does for a benchmark that reports an error.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

void SkipBenchmark(benchmark::State& state, const std::string& Why);
