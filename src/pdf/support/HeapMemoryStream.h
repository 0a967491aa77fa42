// The growing memory stream in which the PDF writer builds stream contents and whole files.
#pragma once

#include "platform/runtime/Streams.h"

#include <cstdint>

// Capacity grows in steps of 32768 bytes and never shrinks while in use; SetSize(0) frees the
// memory. An allocation that fails raises EStreamError "THeapMemoryStream".
class THeapMemoryStream : public TStream {
public:
  THeapMemoryStream() = default;
  ~THeapMemoryStream() override;
  THeapMemoryStream(const THeapMemoryStream&) = delete;
  THeapMemoryStream& operator=(const THeapMemoryStream&) = delete;

  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  void SetSize(std::int64_t size) override;

  // The bytes, or null when the stream holds no memory.
  std::uint8_t* Memory() const { return FMemory; }
  std::int64_t Capacity() const { return FCapacity; }
  // Grows the capacity to hold bytes at once (rounded up to the step), for a writer that knows
  // how much is coming: step by step, a large stream is copied over and over as it grows.
  void Reserve(std::int64_t bytes) { Realloc(bytes); }
  std::string_view View() const {
    return {reinterpret_cast<const char*>(FMemory), std::size_t(FSize)};
  }

private:
  // The reallocation step: the capacity for a new requested size.
  void Realloc(std::int64_t requested);

  std::uint8_t* FMemory = nullptr;
  std::int64_t FSize = 0;
  std::int64_t FPosition = 0;
  std::int64_t FCapacity = 0;
};
