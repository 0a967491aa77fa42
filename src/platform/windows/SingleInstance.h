// One running instance per user: a later start hands over to the running one.
#pragma once

#include "platform/runtime/String.h"

#include <functional>
#include <memory>

// One instance per user: a lock file and a local socket under the user's runtime folder
// (XDG_RUNTIME_DIR, else the cache folder), named after key and the display (WAYLAND_DISPLAY,
// else DISPLAY), so that each desktop of the user has its own.
class TSingleInstance {
public:
  explicit TSingleInstance(const String& key);
  ~TSingleInstance();
  TSingleInstance(const TSingleInstance&) = delete;
  TSingleInstance& operator=(const TSingleInstance&) = delete;
  // True when no other instance holds the lock: this process now holds it and listens for
  // hand-overs. False when another instance runs: this process has asked it to come forward
  // (connected, sent a request, waited for its acknowledgement at most 5 s) and should end with
  // exit code 0.
  bool Claim();
  // Called on the main thread (from the message loop) when a later start hands over.
  std::function<void()> OnHandOver;

  // The lock file and the socket of this key.
  String LockPath() const;
  String SocketPath() const;

private:
  struct Members;
  std::unique_ptr<Members> m;
};
