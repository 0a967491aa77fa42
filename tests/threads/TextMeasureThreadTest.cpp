// Text measured on a worker while the GUI thread measures too (the page title's width is taken
// this way while the page view is made): each thread realises fonts of its own, and the widths
// match those measured alone. Runs under ThreadSanitizer (scripts/tsan.sh).
#include "platform/gdi/Graphics.h"
#include "platform/runtime/Threads.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
std::vector<int> Widths(const String& Face, bool Bold, const String& Text) {
  TBitmap measure(1, 1);
  measure.Canvas().Font().SetName(Face);
  measure.Canvas().Font().SetStyle(Bold ? fsBold : 0u);
  std::vector<int> widths;
  for (int size = 6; size <= 72; size += 3) {
    measure.Canvas().Font().SetSize(size);
    widths.push_back(measure.Canvas().TextWidth(Text));
  }
  return widths;
}
}  // namespace

TEST(TextMeasureThread, AWorkerAndTheGuiThreadMeasureAtOnce) {
  const String title = u"夏休みのアルバム - 1ページ";
  const std::vector<int> alone = Widths(u"IPAexGothic", true, title);
  const std::vector<int> aloneOther = Widths(u"IPAexMincho", false, u"memo text メモ");
  for (int round = 0; round < 4; ++round) {
    TWorkerPool pool(1);
    std::vector<int> measured;
    const int job = pool.Submit([&] { measured = Widths(u"IPAexGothic", true, title); });
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Widths(u"IPAexMincho", false, u"memo text メモ"), aloneOther);
    pool.Wait(job);
    EXPECT_EQ(measured, alone);
  }
}

// The page titles are measured one after another on one thread that stays (its fonts serve the
// next title): each measurement matches the one made alone while the GUI thread measures too.
TEST(TextMeasureThread, OneWorkerMeasuresTitleAfterTitle) {
  TWorkerPool measurer(1);
  for (int page = 1; page <= 4; ++page) {
    const String title = u"夏休みのアルバム - " + IntToStr(page) + u"ページ";
    const std::vector<int> alone = Widths(u"IPAexGothic", true, title);
    std::vector<int> measured;
    const int job = measurer.Submit([&] { measured = Widths(u"IPAexGothic", true, title); });
    EXPECT_EQ(Widths(u"IPAexMincho", false, u"memo text メモ"), Widths(u"IPAexMincho", false, u"memo text メモ"));
    measurer.Wait(job);
    EXPECT_EQ(measured, alone);
  }
}
