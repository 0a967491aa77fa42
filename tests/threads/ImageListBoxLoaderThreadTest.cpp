// The image list box's picture loader against a GUI thread that keeps changing what it reads:
// items added, deleted, sorted and given new files, the layout scrolled and resized, tiles
// painted and zoomed, while pictures are built and published. Runs under ThreadSanitizer
// (scripts/tsan.sh), which reports any access the shared lock does not order.
#include "controls/foundation/ControlsStartup.h"
#include "controls/imagelistbox/AdvSmoothImageListBox.h"
#include "platform/image/ImageCodecs.h"
#include "platform/image/PixelImage.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/FileSearch.h"
#include "platform/runtime/Threads.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace {

class ImageListBoxLoaderThread : public ::testing::Test {
protected:
  ImageListBoxLoaderThread() {
    ControlsStartup();
    for (int k = 0; k < 8; ++k) {
      TPixelImage image(400 + 20 * k, 300 + 10 * k);
      image.Fill(0xFF000000u | std::uint32_t(k * 30) << 16 | 0x4080u);
      std::string bytes;
      EXPECT_EQ(EncodeImage(image, TImageFileFormat::Png, bytes), TImageCodecStatus::Ok);
      AtomicWriteFile(File(k), bytes);
    }
  }
  ~ImageListBoxLoaderThread() override {
    std::error_code ignored;
    std::filesystem::remove_all(StringToUtf8(FFolder), ignored);
  }
  String File(int k) const { return FFolder + u"p" + Utf8ToString(std::to_string(k % 8)) + u".png"; }

  String FFolder = IncludeTrailingPathDelimiter(CreateTempDirectory(u"quiltbook-tsan"));
};

// Runs the queued calls until the loader has nothing left to do.
bool Settle(TAdvSmoothImageListBox& box) {
  for (int i = 0; i < 60000; ++i) {
    CheckSynchronize(2);
    if (box.LoaderIdle() && !CheckSynchronize(0)) return true;
  }
  return false;
}

}  // namespace

TEST_F(ImageListBoxLoaderThread, GuiChangesWhileTheLoaderRunsAreOrderedAndEveryItemEndsLoaded) {
  TCustomControl host;
  host.SetBounds(0, 0, 900, 700);
  TAdvSmoothImageListBox box;
  box.SetBounds(0, 0, 500, 400);
  box.SetColumns(5);
  // On demand: the loader reads the layout too.
  box.SetThreadLoading(tlOnDemand);
  int events = 0;
  box.OnCachedImageLoaded = [&](TAdvSmoothImageListBox*, int) { ++events; };
  box.SetParent(&host);
  // Adding and naming files one by one, outside an update, while the loader runs.
  for (int i = 0; i < 120; ++i) {
    TAdvSmoothImageListBoxItem* item = box.Items().Add();
    item->Caption().SetText(Utf8ToString(std::to_string((i * 37) % 101)));
    item->SetLocation(File(i));
    if (i % 10 == 0) CheckSynchronize(0);
  }
  for (int round = 0; round < 40; ++round) {
    // Layouts in a burst, while pictures are being built.
    for (int k = 0; k < 20; ++k) box.SetScrollPosition((round * 97 + k * 13) % 600);
    if (round % 3 == 0) box.Items().Delete((round * 7) % box.Items().Count());
    if (round % 4 == 0) box.Items().Items(round % box.Items().Count())->SetLocation(File(round + 1));
    if (round % 5 == 0) box.Items().SortItems();
    if (round % 6 == 0) box.SetBounds(0, 0, 500 + round, 400 - round);
    if (round % 7 == 0) box.ItemAppearance().SetItemWidth(70 + round);
    if (round % 8 == 0) {
      box.SetSelectedItemIndex(round % box.Items().Count());
      box.ToggleItemZoom(-1);
    }
    if (round % 9 == 0) {
      box.Items().BeginUpdate();
      box.Items().Add()->SetLocation(File(round));
      box.Items().EndUpdate();
    }
    (void)box.PaintToImage();
    for (int t = 0; t < 5; ++t) box.AnimationTick();
    CheckSynchronize(1);
  }
  box.SetThreadLoading(tlAll);
  ASSERT_TRUE(Settle(box));
  const TAdvSmoothImageListBoxItems& items = box.Items();
  for (int i = 0; i < items.Count(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(items.Items(i)->LoadState, lsLoaded);
    EXPECT_GT(items.Items(i)->CachedPicture->GetWidth(), 0u);
  }
  EXPECT_GE(events, items.Count());
  box.SetParent(static_cast<TCustomControl*>(nullptr));
}

TEST_F(ImageListBoxLoaderThread, DestroyingTheListBoxWithResultsInFlightDropsThem) {
  int events = 0;
  {
    TCustomControl host;
    TAdvSmoothImageListBox box;
    box.SetThreadLoading(tlAll);
    box.OnCachedImageLoaded = [&](TAdvSmoothImageListBox*, int) { ++events; };
    box.SetParent(&host);
    box.Items().BeginUpdate();
    for (int i = 0; i < 40; ++i) box.Items().Add()->SetLocation(File(i));
    box.Items().EndUpdate();
    // Let the loader hand over some pictures without publishing them.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    box.SetParent(static_cast<TCustomControl*>(nullptr));
  }
  const int before = events;
  CheckSynchronize(10);
  EXPECT_EQ(events, before);
}
