// Ours as a whole process: a workbook's active sheet loaded into a string grid, as a dropped
// workbook is. Usage: qb_workbook_load <file>. Prints the cells of the grid, the seconds the
// load took and the processor seconds it used.
#include "CpuClock.h"
#include "controls/grid/core/AdvStringGrid.h"
#include "platform/runtime/Exceptions.h"
#include "platform/windows/Application.h"

#include <chrono>
#include <cstdio>
#include <ctime>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  int appArgc = 1;
  char name[] = "qb_workbook_load";
  char* appArgv[] = {name, nullptr};
  TApplication app(appArgc, appArgv);
  TAdvStringGrid grid;
  const auto cpu = [] { return CpuSeconds(CLOCK_PROCESS_CPUTIME_ID); };
  const double cpuStart = cpu();
  const auto start = std::chrono::steady_clock::now();
  try {
    grid.LoadFromXLS(Utf8ToString(argv[1]));
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\n", StringToUtf8(e.Message()).c_str());
    return 1;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%lld %.6f %.6f\n", static_cast<long long>(grid.ColCount()) * grid.RowCount(), seconds, cpu() - cpuStart);
  return 0;
}
