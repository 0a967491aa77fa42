// A group of fuzz targets linked into one program (a build with libFuzzer): bin/fuzz_<name> is a
// link to it, and it runs the target its own name gives. Each target's file is compiled with its
// two entry points renamed; FuzzTargetList.h, made by fuzz/CMakeLists.txt, lists the group.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#define QB_FUZZ_TARGET(Name)                                                              \
  extern "C" int QbFuzzTestOneInput_##Name(const std::uint8_t* data, std::size_t size);   \
  extern "C" __attribute__((weak)) int QbFuzzInitialize_##Name(int* argc, char*** argv);
#include "FuzzTargetList.h"
#undef QB_FUZZ_TARGET

namespace {

struct TFuzzTarget {
  std::string_view name;
  int (*run)(const std::uint8_t* data, std::size_t size);
  int (*initialize)(int* argc, char*** argv);  // null for a target without start-up
};

const TFuzzTarget kTargets[] = {
#define QB_FUZZ_TARGET(Name) {#Name, QbFuzzTestOneInput_##Name, QbFuzzInitialize_##Name},
#include "FuzzTargetList.h"
#undef QB_FUZZ_TARGET
};

int (*gRun)(const std::uint8_t* data, std::size_t size) = nullptr;

}  // namespace

// libFuzzer calls this first, with the command line: the program's name chooses the target.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  std::string_view self = (*argv)[0];
  if (const auto slash = self.find_last_of('/'); slash != std::string_view::npos) self.remove_prefix(slash + 1);
  constexpr std::string_view prefix = "fuzz_";
  if (self.starts_with(prefix)) self.remove_prefix(prefix.size());
  for (const TFuzzTarget& target : kTargets) {
    if (target.name != self) continue;
    gRun = target.run;
    return target.initialize ? target.initialize(argc, argv) : 0;
  }
  std::fprintf(stderr, "%s: no fuzz target of that name; run it as fuzz_<target>, one of:\n", (*argv)[0]);
  for (const TFuzzTarget& target : kTargets)
    std::fprintf(stderr, "  %.*s\n", int(target.name.size()), target.name.data());
  std::exit(2);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { return gRun(data, size); }
