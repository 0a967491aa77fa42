// The PDF writer's memory stream.
#include "pdf/support/HeapMemoryStream.h"

#include "platform/runtime/Exceptions.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Keeps a stream's bytes in one heap block that the stream owns, with a size, a capacity and a
// position shared by reads and writes. Write and SetSize get room from Realloc before they touch
// the block, then zero any gap between the old size and the new data. Seek may leave the position
// past the end; only a later write grows the stream to it.
constexpr std::int64_t kGrowthStep = 32768;
// Requests beyond this are refused without asking the allocator.
constexpr std::int64_t kMaxCapacity = std::int64_t(1) << 40;

}  // namespace

THeapMemoryStream::~THeapMemoryStream() { std::free(FMemory); }

void THeapMemoryStream::Realloc(std::int64_t requested) {
  if (requested <= 0) {
    std::free(FMemory);
    FMemory = nullptr;
    FCapacity = 0;
    return;
  }
  if (requested <= FCapacity) return;  // the capacity never shrinks
  // Rounds up to whole steps: 1 gives 32768 and 32769 gives 65536.
  std::int64_t capacity = (requested + kGrowthStep - 1) / kGrowthStep * kGrowthStep;
  void* memory = capacity < kMaxCapacity ? std::realloc(FMemory, std::size_t(capacity)) : nullptr;
  // A failed realloc leaves the old block alone, so the stream keeps its data and capacity.
  if (!memory) throw EStreamError(u"THeapMemoryStream");
  FMemory = static_cast<std::uint8_t*>(memory);
  FCapacity = capacity;
}

std::int64_t THeapMemoryStream::Read(void* buffer, std::int64_t count) {
  // A position past the end makes the difference negative; the clamp turns that into 0 bytes.
  std::int64_t n = std::clamp<std::int64_t>(FSize - FPosition, 0, std::max<std::int64_t>(count, 0));
  if (n > 0) std::memcpy(buffer, FMemory + FPosition, std::size_t(n));
  FPosition += n;
  return n;
}

std::int64_t THeapMemoryStream::Write(const void* buffer, std::int64_t count) {
  if (count <= 0) return 0;
  std::int64_t end = FPosition + count;
  if (end > FSize) {
    Realloc(end);
    if (FPosition > FSize) std::memset(FMemory + FSize, 0, std::size_t(FPosition - FSize));
    FSize = end;
  }
  std::memcpy(FMemory + FPosition, buffer, std::size_t(count));
  FPosition = end;
  return count;
}

std::int64_t THeapMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  switch (origin) {
    case TSeekOrigin::soBeginning: FPosition = offset; break;
    case TSeekOrigin::soCurrent: FPosition += offset; break;
    case TSeekOrigin::soEnd: FPosition = FSize + offset; break;
  }
  FPosition = std::max<std::int64_t>(FPosition, 0);
  return FPosition;
}

void THeapMemoryStream::SetSize(std::int64_t size) {
  size = std::max<std::int64_t>(size, 0);
  Realloc(size);
  // Also clears old bytes that an earlier shrink left in the block.
  if (size > FSize) std::memset(FMemory + FSize, 0, std::size_t(size - FSize));
  FSize = size;
  FPosition = std::min(FPosition, FSize);
}
