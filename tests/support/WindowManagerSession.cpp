/*
 * Gives a test a private X display with a window manager and runs this same test binary again on
 * it as a child process. The constructor starts Xvfb, reads the display number it picked from a
 * pipe, then starts openbox and polls until it manages the root window; each failure leaves its
 * reason in FWhyNot, so an empty FWhyNot means the session is usable. RunTest hands FDisplay and a
 * marker variable to the child through its environment, and InWindowManagerSession looks for that
 * marker there. The free functions at the end drive and inspect windows through xdotool and xprop
 * on the display the calling process inherited.
 */
#include "support/WindowManagerSession.h"

#include "support/TestSupport.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace std::chrono;

namespace {
constexpr const char* kInnerFlag = "QB_IN_WINDOW_MANAGER_SESSION";

// The environment of this process with the given variables replaced.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& settings) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    // The compared prefix includes the "=", so "DISPLAY=:5" replaces "DISPLAY=:0" but keeps
    // "DISPLAY_X=1". Each setting needs a "=": without one the prefix is empty and matches every
    // entry.
    for (const std::string& s : settings)
      replaced |= entry.compare(0, s.find('=') + 1, s, 0, s.find('=') + 1) == 0;
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), settings.begin(), settings.end());
  return env;
}

// Starts a program; with ownGroup in a process group of its own, which ends with it.
pid_t Spawn(std::vector<std::string> args, std::vector<std::string> env, int displayFd = -1, bool ownGroup = false) {
  // These pointers lead into args and env, which must stay unchanged until the spawn call returns.
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // The server reports its display number on descriptor 3; the copy made by dup2 stays open across
  // exec, although the pipe itself is close-on-exec.
  if (displayFd >= 0) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, displayFd, 3);
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (ownGroup) {
    // Group 0 means a new group numbered like the child's pid, which lets RunTest kill the whole
    // group with -pid.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
  }
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// The exit status of pid, or -1 when it still runs after limit.
int Wait(pid_t pid, milliseconds limit) {
  // Polls every 20 ms. A death by signal gives 128 plus its number (SIGKILL: 137), and -2 means
  // that waitpid failed.
  const auto end = steady_clock::now() + limit;
  int status = 0;
  for (;;) {
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (r < 0) return -2;
    if (steady_clock::now() > end) return -1;
    std::this_thread::sleep_for(milliseconds(20));
  }
}

// Asks politely, then kills after five seconds. The guard matters, since kill with -1 would signal
// every process this user may signal; resetting pid makes a second call harmless.
void End(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  if (Wait(pid, seconds(5)) == -1) {
    kill(pid, SIGKILL);
    Wait(pid, seconds(5));
  }
  pid = -1;
}

// Quotes for the shell: it's becomes 'it'\''s'.
std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}
}  // namespace

TWindowManagerSession::TWindowManagerSession() {
  for (const char* tool : {"Xvfb", "openbox", "xdotool", "xprop"})
    if (!HaveTool(tool)) {
      FWhyNot = std::string(tool) + " is not installed";
      return;
    }
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    FWhyNot = "no pipe";
    return;
  }
  FServer = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x800x24", "-nolisten", "tcp"},
                  EnvironmentWith({}), fds[1]);
  // With this end still open here, a server that died early would not show as end of file and the
  // loop would sit out its timeout.
  close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  // The 20 seconds apply to each byte. "99" and a newline give display ":99".
  while (FServer > 0 && poll(&p, 1, 20000) > 0) {
    char c;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) {
    FWhyNot = "Xvfb did not start";
    End(FServer);
    return;
  }
  FDisplay = ":" + number;
  FManager = Spawn({"openbox"}, EnvironmentWith({"DISPLAY=" + FDisplay}), -1);
  // openbox is up once it names itself on the root window.
  const auto end = steady_clock::now() + seconds(20);
  while (steady_clock::now() < end) {
    const std::string check =
        RunTool("DISPLAY=" + FDisplay + " xprop -root _NET_SUPPORTING_WM_CHECK");
    if (check.find("window id") != std::string::npos) return;
    // Serves as the pause between checks too: -1 means openbox still runs, anything else ends the
    // loop early.
    if (FManager <= 0 || Wait(FManager, milliseconds(100)) != -1) break;
  }
  FWhyNot = "openbox did not start";
  End(FManager);
  End(FServer);
}

TWindowManagerSession::~TWindowManagerSession() {
  End(FManager);
  End(FServer);
}

int TWindowManagerSession::RunTest(const std::string& name, seconds limit) {
  char self[4096];
  // readlink adds no terminating null, so the path is built from its length n.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return -2;
  // The shard variables override inherited ones, which could otherwise assign the single chosen
  // test to another shard and skip it.
  const pid_t pid = Spawn({std::string(self, static_cast<size_t>(n)), "--gtest_filter=" + name,
                           "--gtest_also_run_disabled_tests"},
                          // Without a session bus the toolkit's D-Bus library would fork a
                          // launcher for one from a process whose other threads may hold the
                          // allocator's lock at that moment (the child then waits for it forever).
                          EnvironmentWith({"DISPLAY=" + FDisplay, "QT_QPA_PLATFORM=xcb",
                                           "DBUS_SESSION_BUS_ADDRESS=disabled:",
                                           std::string(kInnerFlag) + "=1", "GTEST_TOTAL_SHARDS=1",
                                           "GTEST_SHARD_INDEX=0"}),
                          -1, true);
  if (pid <= 0) return -2;
  const int status = Wait(pid, duration_cast<milliseconds>(limit));
  if (status == -1) {
    // Whatever the test started goes with it.
    kill(-pid, SIGKILL);
    // Reaps the killed child; status stays -1 to report the timeout.
    Wait(pid, seconds(5));
  }
  return status;
}

bool InWindowManagerSession() { return std::getenv(kInnerFlag) != nullptr; }

bool Xdotool(const std::string& arguments) {
  int status = 0;
  RunTool("xdotool " + arguments, &status);
  return status == 0;
}

// The title is used as a regular expression anchored at both ends. Of several matches the first id
// printed is taken, and empty output converts to 0.
unsigned long WindowWithTitle(const std::string& title) {
  const std::string out = RunTool("xdotool search --onlyvisible --name " + Quoted("^" + title + "$"));
  return std::strtoul(out.c_str(), nullptr, 10);
}

std::string WindowProperty(unsigned long window, const std::string& property) {
  return RunTool("xprop -id " + std::to_string(window) + " " + property);
}
