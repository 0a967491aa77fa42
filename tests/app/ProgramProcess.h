// The real program run by a test: a scratch home for it, its start, its end.
#pragma once

#include "platform/runtime/String.h"
#include "support/TestSupport.h"

#include <chrono>
#include <map>
#include <string>
#include <sys/types.h>

// A home of its own for the program (HOME, the XDG data, configuration, cache and runtime
// folders, and the file of the boxes shown), set in this process's environment so that
// programs started from it use it too.
class TProgramHome {
public:
  TProgramHome();
  String DataFolder() const { return FHome.File(u"data/Quiltbook/"); }
  String ProjectFile() const { return DataFolder() + u"Quiltbook.qbp"; }
  // The single-instance socket: it exists once a started program is up.
  String InstanceSocket() const;
  // The text of each message box the program shows, a line each, once it is shown.
  String ShownBoxes() const { return FHome.File(u"shown-boxes.txt"); }
  const TTempDir& Home() const { return FHome; }

private:
  TTempDir FHome;
};

// Starts the program with its output discarded; -1 when it could not be started.
pid_t StartProgram();
// The exit status of pid (128 + the signal when a signal ended it), or -1 when it is still
// running after limit.
int WaitForProgram(pid_t pid, std::chrono::milliseconds limit);
// Sends sig to pid times times and waits (at most limit) for its end: its exit status as
// WaitForProgram gives it, or -1 when it was still running, and then it is killed, so that no
// test leaves a program behind.
int EndProgram(pid_t pid, int sig, std::chrono::milliseconds limit, int times = 1);
// Waits (at most limit) until path (a file of any kind) exists while pid runs; false when it ended or time ran out.
bool WaitForFileWhileRunning(pid_t pid, const String& path, std::chrono::milliseconds limit);
// The same until path holds a whole line (a file is made before its first line is written).
bool WaitForLineWhileRunning(pid_t pid, const String& path, std::chrono::milliseconds limit);
// Every entry below folder by its path there: a file's bytes, "<folder>" for a folder.
std::map<String, std::string> FolderContents(const String& folder);
