// Ours as a program of its own loading one data file with the XML model, so that a build of
// another commit can be timed on the very same file in the same run. Usage:
//   qb_xml_load_time <file> <loads>
// Prints the CPU seconds of one load (median of the loads), whether the load ended in an error
// (1) or not (0), the elements read at the top level and whether the file was read in base64
// mode (1).
#include "CpuClock.h"
#include "model/XmlProject.h"
#include "platform/runtime/Exceptions.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const int loads = std::atoi(argv[2]);
  if (loads <= 0) return 2;
  const String fileName = Utf8ToString(argv[1]);
  std::vector<double> seconds;
  bool failed = false;
  int top = 0;
  bool base64 = false;
  for (int i = 0; i < loads; ++i) {
    const double start = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    {
      TXMLProject doc(false);
      try {
        doc.LoadFromFile(fileName);
        top = doc.RootItem()->Items().Count();
        base64 = doc.UseBase64();
      } catch (const Exception&) {
        failed = true;
      }
    }
    seconds.push_back(CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - start);
  }
  std::sort(seconds.begin(), seconds.end());
  std::printf("%.6f %d %d %d\n", seconds[seconds.size() / 2], failed ? 1 : 0, top, base64 ? 1 : 0);
  return 0;
}
