// fake-photo-service --port 0 --scenario FILE [--record FILE] [--lifetime SECONDS]
// Serves the scenario on 127.0.0.1, prints its port on the first line of its output, appends
// every request to the record file, and ends after its lifetime (default 300 s) or on SIGTERM.
#include "support/FakePhotoService.h"

#include <csignal>
#include <cstring>
#include <fstream>
#include <iostream>

namespace {
// The handler only sets this flag, since little else is allowed inside a signal handler; the
// waiting loop in main polls it.
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

// Writes sizes instead of the part and body bytes, so binary uploads leave the record readable
// text. The "end" line closes a request, and the flush lets another process read it while the
// service still runs.
void WriteRecord(std::ostream& out, const TRecordedRequest& r) {
  out << "request " << r.method << ' ' << r.path << (r.query.empty() ? "" : "?" + r.query) << '\n';
  for (const auto& [name, value] : r.headers) out << "header " << name << ": " << value << '\n';
  for (const auto& part : r.parts)
    out << "part " << part.name << " file=" << part.fileName << " bytes=" << part.body.size() << '\n';
  out << "body-bytes " << r.body.size() << "\nend\n";
  out.flush();
}
}  // namespace

int main(int argc, char** argv) {
  std::string scenario, record;
  int lifetime = 300;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--scenario")) scenario = argv[i + 1];
    else if (!std::strcmp(argv[i], "--record")) record = argv[i + 1];
    else if (!std::strcmp(argv[i], "--lifetime")) lifetime = std::atoi(argv[i + 1]);
    else if (std::strcmp(argv[i], "--port") || std::strcmp(argv[i + 1], "0")) {
      std::cerr << "usage: fake-photo-service --port 0 --scenario FILE [--record FILE] [--lifetime S]\n";
      return 2;
    }
  }
  std::ifstream in(scenario);
  if (!in) {
    std::cerr << "fake-photo-service: cannot read scenario " << scenario << '\n';
    return 2;
  }
  try {
    auto [rules, firstPhotoId] = TFakePhotoService::ReadScenario(in);
    TFakePhotoService service(std::move(rules), firstPhotoId);
    std::ofstream out;
    if (!record.empty()) {
      out.open(record, std::ios::app);
      service.SetRecorder([&out](const TRecordedRequest& r) { WriteRecord(out, r); });
    }
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    // The handlers are in place before the port appears, so a script that has read it can already
    // send SIGTERM. std::endl flushes, which a pipe needs.
    std::cout << service.Port() << std::endl;
    // Ten steps of 100 ms make a second: 300 gives 3000 steps.
    for (int waited = 0; !gStop && waited < lifetime * 10; ++waited) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // out is declared after service and so destroyed before it; the recorder holding a reference
    // to it is taken off first.
    service.SetRecorder(nullptr);
  } catch (const std::exception& e) {
    std::cerr << "fake-photo-service: " << e.what() << '\n';
    return 2;
  }
  return 0;
}
