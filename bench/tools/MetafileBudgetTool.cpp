// How much of its work budget a metafile's playback spends. Each file is played in its shape into
// destinations of about 1, 2 and 8 megapixels (the budget of a drawing on the screen), and at
// its own size as an image (a thumbnail's budget). Usage:
//   qb_metafile_budget [--size WxH] <file>...
// Prints a line a file: the share of the budget spent at each size, with "cut" where the budget
// or another limit ended the playback. With --size, each file is played into that size alone
// (stretched to it) and the line tells the work charged, the CPU time and the time a unit took.
// Exits 1 when any playback was cut or a file is no metafile.
#include "../CpuClock.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/MetafilePlayer.h"
#include "platform/runtime/Files.h"
#include "platform/windows/Application.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace {

// Plays records into a white surface of size, within budget (0: the screen's); prints the share
// spent. False when the playback was not whole.
bool Report(const std::string& records, TSize size, std::int64_t budget, bool timed = false) {
  const double start = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  TPixelImage surface(size.cx, size.cy);
  surface.Fill(0xFFFFFFFFu);
  TDeviceContext dc(&surface);
  const TRect dest{0, 0, size.cx, size.cy};
  std::int64_t spent = 0;
  const TMetaPlay end = PlayEnhMetaFile(dc, records, dest, budget, &spent);
  const std::int64_t whole = budget > 0 ? budget : MetafileWorkBudget(dest, records.size());
  std::printf("  %5d x %-5d %8.4f %%%s", size.cx, size.cy, 100.0 * double(spent) / double(whole),
              end == TMetaPlay::Cut ? " cut" : end == TMetaPlay::Malformed ? " malformed" : "");
  if (timed) {
    const double seconds = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start;
    std::printf("  work %.4g of %.4g, %.3f s CPU, %.3f ns a unit", double(spent), double(whole), seconds,
                spent > 0 ? seconds * 1e9 / double(spent) : 0.0);
  }
  return end == TMetaPlay::Whole;
}

}  // namespace

int main(int argc, char** argv) {
  static int appArgc = 1;
  static char name[] = "qb_metafile_budget";
  static char* appArgv[] = {name, nullptr};
  TApplication app(appArgc, appArgv);
  int status = 0;
  std::optional<TSize> fixed;
  int first = 1;
  if (argc > 2 && std::strcmp(argv[1], "--size") == 0) {
    int w = 0, h = 0;
    if (std::sscanf(argv[2], "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) return 2;
    fixed = TSize{w, h};
    first = 3;
  }
  for (int i = first; i < argc; ++i) {
    const std::string file = ReadFileBytes(Utf8ToString(argv[i]));
    const std::optional<std::string> records = EnhancedMetafileOf(file);
    const std::optional<TSize> size = MetafilePictureSize(file);
    std::printf("%s:", argv[i]);
    if (!records || !size) {
      std::printf(" not a metafile\n");
      status = 1;
      continue;
    }
    if (fixed) {
      if (!Report(*records, *fixed, 0, true)) status = 1;
      std::printf("\n");
      continue;
    }
    for (double megapixels : {0.02, 1.0, 2.0, 8.0}) {
      const double k = std::sqrt(megapixels * 1e6 / (double(size->cx) * size->cy));
      const TSize dest{std::max(1, int(size->cx * k)), std::max(1, int(size->cy * k))};
      if (!Report(*records, dest, 0)) status = 1;
    }
    std::printf("  own:");
    if (!Report(*records, OwnDrawingSize(*size), OwnSizeMetafileBudget(records->size()))) status = 1;
    std::printf("\n");
  }
  return status;
}
