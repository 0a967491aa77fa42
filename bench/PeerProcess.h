// Runs a peer tool or one of our bench programs as a whole process: wall time, CPU time, its own
// peak memory and what it printed.
#pragma once

#include <string>
#include <vector>

struct TProcessRun {
  bool ok = false;        // started and exited with status 0
  double seconds = 0;     // wall time from start to exit
  double cpuSeconds = 0;  // user and system time of the program and its threads
  double peakMiB = 0;     // the child's peak resident memory
  std::string output;     // its standard output
};

// Runs argv[0] (searched in PATH) with the rest as arguments; standard error is dropped.
TProcessRun RunProcess(const std::vector<std::string>& argv);

// The median wall time of Rounds runs of argv: a tool's start-up when argv does nothing but start
// it (such as printing its version), to be taken off its whole-process times so that they compare
// with work timed inside a process. 0 when it does not run.
double StartUpSeconds(const std::vector<std::string>& argv, int Rounds = 5);

// The program is in PATH.
bool ToolInstalled(const std::string& name);

// A bench program built next to the benchmark binary.
std::string BenchProgram(const std::string& name);
