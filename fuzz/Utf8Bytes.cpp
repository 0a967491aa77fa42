// Fuzz target: the UTF-8 byte decoder on captions; odd input sizes add one character above 0xFF.
#include "model/Utf8Bytes.h"
#include "platform/runtime/Exceptions.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  String text;
  for (std::size_t i = 0; i < size; ++i) text.push_back(data[i]);
  if (size % 2 == 1) text.push_back(static_cast<char16_t>(0x100 + data[0]));
  try {
    Utf8BytesToText(text);
  } catch (const Exception&) {
  }
  return 0;
}
