/*
 * Runs the real binary as a child process and watches it by polling. Changes to the environment,
 * such as those TProgramHome makes, have to come before StartProgram, because the child gets its
 * copy at the spawn. Every wait goes through waitpid, which reaps the child: once a wait has seen
 * the end, the exit status is used up and cannot be asked for again.
 */
#include "ProgramProcess.h"

#include "platform/runtime/Files.h"
#include "platform/windows/SingleInstance.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <utility>

extern char** environ;

using namespace std::chrono;

TProgramHome::TProgramHome() {
  for (auto [name, sub] : {std::pair{"HOME", u""}, std::pair{"XDG_DATA_HOME", u"data"},
                           std::pair{"XDG_CONFIG_HOME", u"config"}, std::pair{"XDG_CACHE_HOME", u"cache"},
                           std::pair{"XDG_RUNTIME_DIR", u"run"}})
    setenv(name, StringToUtf8(FHome.File(sub)).c_str(), 1);
  // Mode 0700 because the XDG rules want the runtime folder open to its owner alone.
  mkdir(StringToUtf8(FHome.File(u"run")).c_str(), 0700);
  setenv("QUILTBOOK_SHOWN_BOXES", StringToUtf8(ShownBoxes()).c_str(), 1);
}

String TProgramHome::InstanceSocket() const { return TSingleInstance(u"quiltbook").SocketPath(); }

pid_t StartProgram() {
  std::string exe = QB_QUILTBOOK_BINARY;
  char* argv[] = {exe.data(), nullptr};
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // posix_spawn returns an error number instead of setting errno, so only 0 means that pid holds a
  // child.
  const int spawned = posix_spawn(&pid, exe.c_str(), &quiet, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&quiet);
  return spawned == 0 ? pid : -1;
}

int WaitForProgram(pid_t pid, milliseconds limit) {
  const auto start = steady_clock::now();
  int status = 0;
  // The look comes before the time check, so even a limit of zero asks once.
  do {
    // With WNOHANG, waitpid gives 0 while the child runs. A child ended by SIGKILL (9) yields 128
    // + 9 = 137.
    if (waitpid(pid, &status, WNOHANG) == pid)
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(milliseconds(20));
  } while (steady_clock::now() - start < limit);
  return -1;
}

int EndProgram(pid_t pid, int sig, milliseconds limit, int times) {
  for (int i = 0; i < times; ++i) kill(pid, sig);
  const int status = WaitForProgram(pid, limit);
  // -1 cannot be mistaken for an exit status, as those are never negative. The blocking waitpid
  // then reaps the killed child, so no zombie stays.
  if (status == -1) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  return status;
}

bool WaitForFileWhileRunning(pid_t pid, const String& path, milliseconds limit) {
  const auto start = steady_clock::now();
  struct stat st{};
  while (stat(StringToUtf8(path).c_str(), &st) != 0) {
    // The 50 ms wait for the program's end is also the pause between two looks at the path.
    if (steady_clock::now() - start > limit || WaitForProgram(pid, milliseconds(50)) != -1) return false;
  }
  return true;
}

bool WaitForLineWhileRunning(pid_t pid, const String& path, milliseconds limit) {
  const auto start = steady_clock::now();
  while (true) {
    std::ifstream file(StringToUtf8(path), std::ios::binary);
    // A file that does not exist yet reads as empty, which counts as no line so far.
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (bytes.find('\n') != std::string::npos) return true;
    if (steady_clock::now() - start > limit || WaitForProgram(pid, milliseconds(50)) != -1) return false;
  }
}

std::map<String, std::string> FolderContents(const String& folder) {
  std::map<String, std::string> contents;
  // Folders still to list, relative to folder and ending in "/", except the first, which is folder
  // itself. A file b in subfolder a is found through "a/" and gets the key "a/b".
  std::vector<String> pending{String()};
  while (!pending.empty()) {
    const String at = pending.back();
    pending.pop_back();
    for (const TDirEntry& e : ListDirectory(IncludeTrailingPathDelimiter(folder) + at)) {
      const String path = at + e.name;
      if (e.isDirectory) {
        contents[path] = "<folder>";
        pending.push_back(path + u"/");
      } else {
        contents[path] = ReadFileBytes(IncludeTrailingPathDelimiter(folder) + path);
      }
    }
  }
  return contents;
}
