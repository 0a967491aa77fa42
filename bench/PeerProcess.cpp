// Child processes of the benchmarks: started through peak_launcher (a small process of ours that
// spawns the program, waits for it and reports its wait status, peak memory, wall time and CPU
// time), with a pipe for the program's standard output and one for the launcher's report.
#include "PeerProcess.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Everything the descriptor gives until its end.
std::string ReadAll(int fd) {
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) != 0;) {
    if (n > 0) text.append(buf, std::size_t(n));
    else if (errno != EINTR) break;
  }
  return text;
}

}  // namespace

TProcessRun RunProcess(const std::vector<std::string>& argv) {
  TProcessRun run;
  const std::string launcher = BenchProgram("peak_launcher");
  std::vector<char*> args{const_cast<char*>(launcher.c_str())};
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int out[2], report[2];
  if (pipe2(out, O_CLOEXEC) != 0) return run;
  if (pipe2(report, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    return run;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, report[1], 2);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  close(report[1]);
  if (rc == 0) {
    // The report is written after the program ended, so its pipe cannot fill before this one.
    run.output = ReadAll(out[0]);
    std::string text = ReadAll(report[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    int childStatus = 0;
    long peakKiB = 0;
    double seconds = 0, cpuSeconds = 0;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
        std::sscanf(text.c_str(), "%d %ld %lf %lf", &childStatus, &peakKiB, &seconds, &cpuSeconds) == 4) {
      run.seconds = seconds;
      run.cpuSeconds = cpuSeconds;
      run.peakMiB = double(peakKiB) / 1024.0;
      run.ok = WIFEXITED(childStatus) && WEXITSTATUS(childStatus) == 0;
    }
  }
  close(out[0]);
  close(report[0]);
  return run;
}

double StartUpSeconds(const std::vector<std::string>& argv, int Rounds) {
  std::vector<double> seconds;
  for (int i = 0; i < Rounds; ++i)
    if (TProcessRun run = RunProcess(argv); run.ok) seconds.push_back(run.seconds);
  if (seconds.empty()) return 0;
  std::sort(seconds.begin(), seconds.end());
  return seconds[seconds.size() / 2];
}

bool ToolInstalled(const std::string& name) {
  return RunProcess({"sh", "-c", "command -v " + name}).ok;
}

std::string BenchProgram(const std::string& name) {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}
