// Ours as a whole process: a metafile file drawn at its own size, as a thumbnail or a display
// picture draws it, for comparing builds side by side. Usage:
//   qb_metafile_paint_time <file> <rounds> [--picture <out.png>]
// Prints the median CPU milliseconds of the calling thread a drawing took, then "whole" or "cut";
// --picture also writes the drawing (as PNG, with its transparency), to compare outputs between
// builds. Exits 1 when the file is no metafile.
#include "../CpuClock.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/MetafilePlayer.h"
#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Files.h"
#include "platform/windows/Application.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  static int appArgc = 1;
  static char name[] = "qb_metafile_paint_time";
  static char* appArgv[] = {name, nullptr};
  TApplication app(appArgc, appArgv);
  const std::string file = ReadFileBytes(Utf8ToString(argv[1]));
  const int rounds = std::max(1, std::atoi(argv[2]));
  std::vector<double> ms;
  bool whole = true;
  TPixelImage out;
  for (int i = 0; i < rounds; ++i) {
    const double start = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    whole = RenderMetafileData(file, out) && whole;
    ms.push_back((CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start) * 1e3);
    if (out.Empty()) return 1;
  }
  if (argc > 4 && std::strcmp(argv[3], "--picture") == 0) {
    std::string png;
    if (EncodeImage(out, TImageFileFormat::Png, png, 75, true) != TImageCodecStatus::Ok) return 1;
    AtomicWriteFile(Utf8ToString(argv[4]), png);
  }
  std::nth_element(ms.begin(), ms.begin() + ms.size() / 2, ms.end());
  std::printf("%.4f %s\n", ms[ms.size() / 2], whole ? "whole" : "cut");
  return 0;
}
