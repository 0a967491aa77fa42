#include "platform/runtime/StartupHeap.h"

#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

namespace {
constexpr int kMappedFrom = 32 << 20;      // smaller blocks come from the heap
constexpr int kGivenBackFrom = 64 << 20;   // free memory at the heap's end kept up to this
constexpr int kStartupGrowth = 32 << 20;   // what the heap grows by at once during start-up
constexpr int kGrowth = 128 << 10;         // the library's own step
constexpr std::uintptr_t kHugePage = 2 << 20;

std::mutex gLimitsMutex;
THeapLimits gLimits;
}  // namespace

THeapLimits HeapLimits() {
  std::lock_guard<std::mutex> lock(gLimitsMutex);
  return gLimits;
}

void RaiseHeapLimits(int MappedFrom, int KeptUpTo) {
  std::lock_guard<std::mutex> lock(gLimitsMutex);
  if (MappedFrom > gLimits.MappedFrom) {
    gLimits.MappedFrom = MappedFrom;
    mallopt(M_MMAP_THRESHOLD, MappedFrom);
  }
  if (KeptUpTo > gLimits.KeptUpTo) {
    gLimits.KeptUpTo = KeptUpTo;
    mallopt(M_TRIM_THRESHOLD, KeptUpTo);
  }
}

void BeginStartupHeap() {
  RaiseHeapLimits(kMappedFrom, kGivenBackFrom);
  mallopt(M_TOP_PAD, kStartupGrowth);
  // A block the heap cannot hold makes it grow by the start-up step now; the whole 2 MB pages in
  // that growth are offered to the kernel as such. A heap that is not the program break (under a
  // memory checker, say) is left as it is.
  void* block = std::malloc(1 << 20);
  const auto start = reinterpret_cast<std::uintptr_t>(block);
  const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
  if (block && start < end && end - start <= std::uintptr_t(2) * kStartupGrowth) {
    const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = end & ~(kHugePage - 1);
    if (first < last) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  }
  std::free(block);
}

void EndStartupHeap() { mallopt(M_TOP_PAD, kGrowth); }

void WarmThreadHeap(int bytes) {
  // The block must come from the heap and stay there once freed: below both limits as raised
  // (the library's own move with the blocks it sees).
  const THeapLimits limits = HeapLimits();
  if (bytes <= 0 || bytes >= limits.MappedFrom || bytes >= limits.KeptUpTo) return;
  void* block = std::malloc(std::size_t(bytes));
  if (!block) return;
  const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t first = (start + page - 1) & ~(page - 1);
  const std::uintptr_t last = (start + std::uintptr_t(bytes)) & ~(page - 1);
  // A kernel older than 5.14 refuses the advice; the pages then come as they are touched.
  if (first < last) madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
  std::free(block);
}
