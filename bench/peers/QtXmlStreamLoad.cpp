// Peer of the album-file load: Qt's XML stream reader over the same UTF-16LE file, reading
// every element and attribute into strings. Usage: qt_xml_stream_load <file> <loads>; prints the
// seconds of one load (file read, decode and parse), the program's start-up left out.
#include "platform/runtime/XmlStreamPeer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const int loads = std::atoi(argv[2]);
  if (loads <= 0) return 2;
  const String fileName = Utf8ToString(argv[1]);
  std::int64_t kept = 0;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < loads; ++i) {
    String error;
    const std::int64_t n = LoadWithXmlStreamReader(fileName, error);
    if (n < 0) {
      std::fprintf(stderr, "%s\n", StringToUtf8(error).c_str());
      return 1;
    }
    kept += n;
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%.6f %lld\n", seconds / loads, static_cast<long long>(kept));
  return 0;
}
