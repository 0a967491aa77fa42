// A guard against a test that hangs: when the guarded scope outlasts its limit, the process ends
// with a message naming it, instead of running until the test run's own time-out. Limits are
// generous, minutes where the work takes a second: it asserts that work ends, not its speed.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

class THangGuard {
public:
  THangGuard(std::chrono::seconds limit, std::string what) : FWhat(std::move(what)) {
    FWatch = std::thread([this, limit] {
      std::unique_lock lock(FMutex);
      if (FChanged.wait_for(lock, limit, [this] { return FDone; })) return;
      std::fprintf(stderr, "hang guard: %s did not end within %lld s\n", FWhat.c_str(),
                   static_cast<long long>(limit.count()));
      std::fflush(stderr);
      std::abort();
    });
  }
  ~THangGuard() {
    {
      std::lock_guard lock(FMutex);
      FDone = true;
    }
    FChanged.notify_all();
    FWatch.join();
  }
  THangGuard(const THangGuard&) = delete;
  THangGuard& operator=(const THangGuard&) = delete;

private:
  std::string FWhat;
  std::mutex FMutex;
  std::condition_variable FChanged;
  bool FDone = false;
  std::thread FWatch;
};
