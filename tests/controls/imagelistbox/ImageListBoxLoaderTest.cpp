// The picture loader thread: which items it loads in each mode, what a missing or corrupt file
// gives, where its results are published, and how updates and window creation drive it.
#include "controls/imagelistbox/AdvSmoothImageListBox.h"
#include "controls/imagelistbox/ImageListBoxLoader.h"

#include "platform/image/ImageCodecs.h"
#include "platform/image/PixelImage.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/MathUtils.h"
#include "platform/runtime/Threads.h"
#include "ImageListBoxTestPictures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

std::string PngBytes(int w, int h) {
  TPixelImage image(w, h);
  image.Fill(0xFF3060C0u);
  std::string bytes;
  // EXPECT and not ASSERT, because the fatal form returns without a value and cannot be used in a
  // function that returns a string.
  EXPECT_EQ(EncodeImage(image, TImageFileFormat::Png, bytes), TImageCodecStatus::Ok);
  return bytes;
}

// Runs the GUI thread's queued calls until the loader waits with nothing to do and nothing it
// handed over is left.
::testing::AssertionResult Settle(TAdvSmoothImageListBox& box) {
  // Bounds the wait: up to 30000 rounds of at most 2 ms each, about a minute, before the test
  // fails instead of hanging.
  for (int i = 0; i < 30000; ++i) {
    CheckSynchronize(2);
    // The order matters. The loader may queue a result just before it goes idle, so idleness is
    // read first and the queue looked at afterwards; the other way round that last result could be
    // missed. If a call was still queued it has now run, and the loop goes round again.
    if (box.LoaderIdle() && !CheckSynchronize(0)) return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "the loader did not settle";
}

// A list box in a window (so its loader runs): 4 columns of 70-pixel tiles, 3 rows in view.
struct LoaderBox {
  // Declared before the box so that it is destroyed after it; a parent has to outlive its child.
  TCustomControl host;
  TAdvSmoothImageListBox box;
  TTempDir dir;
  std::vector<int> loadedEvents;
  // Set by the handler if it ever runs outside the main thread. Tests read it after Settle.
  bool offGuiThread = false;

  explicit LoaderBox(TAdvSmoothImageThreadLoading mode) {
    host.SetBounds(0, 0, 800, 600);
    box.SetBounds(0, 0, 400, 300);
    box.SetColumns(4);
    box.SetThreadLoading(mode);
    box.OnCachedImageLoaded = [this](TAdvSmoothImageListBox*, int index) {
      if (!IsMainThread()) offGuiThread = true;
      loadedEvents.push_back(index);
    };
    // Comes last because gaining a parent gives the box its window and starts the loader; size,
    // mode and handler have to be in place by then.
    box.SetParent(&host);
  }
  // Takes the box out of its window while all members still exist. dir and loadedEvents are
  // declared after the box and go before it, yet the event handler writes to loadedEvents.
  ~LoaderBox() { box.SetParent(static_cast<TCustomControl*>(nullptr)); }

  // count items naming files of a few small pictures (index % 10 picks the file).
  void AddFiles(int count) {
    // The files exist before an item names them, and each has its own width from 40 to 49, all 30
    // high.
    for (int k = 0; k < 10; ++k) WriteTestFile(dir.File(u"p" + Int(k) + u".png"), PngBytes(40 + k, 30));
    box.Items().BeginUpdate();
    for (int i = 0; i < count; ++i)
      box.Items().Add()->SetLocation(dir.File(u"p" + Int(i % 10) + u".png"));
    box.Items().EndUpdate();
  }
  static String Int(int v) { return Utf8ToString(std::to_string(v)); }

  // Counts an item as loaded once its attempt has ended. A file that could not be read also ends
  // in lsLoaded, with an empty cache, so this says nothing about the picture.
  std::set<int> Loaded() const {
    std::set<int> loaded;
    const TAdvSmoothImageListBoxItems& items = box.Items();
    for (int i = 0; i < items.Count(); ++i)
      if (items.Items(i)->LoadState == lsLoaded) loaded.insert(i);
    return loaded;
  }
  // Asks the control itself, from the rectangles of the latest layout, so expectations follow the
  // scroll position without repeating the layout's arithmetic.
  std::set<int> InView() const {
    std::set<int> inView;
    const TAdvSmoothImageListBoxItems& items = box.Items();
    for (int i = 0; i < items.Count(); ++i)
      if (box.RectInView(items.Items(i)->DisplayRect)) inView.insert(i);
    return inView;
  }
};

}  // namespace

TEST(ImageListBoxLoader, OnDemandLoadsExactlyTheItemsInViewAndFollowsTheScroll) {
  LoaderBox b(tlOnDemand);
  b.AddFiles(1000);
  ASSERT_TRUE(Settle(b.box));
  const std::set<int> first = b.InView();
  // Rows start at y 60, 140 and 220 in a box 300 high, and the next would start at 300. Three rows
  // of four columns make twelve items.
  ASSERT_EQ(first.size(), 12u);
  EXPECT_EQ(b.Loaded(), first);
  // As many events as loaded items means that none was loaded twice.
  EXPECT_EQ(b.loadedEvents.size(), 12u);
  EXPECT_FALSE(b.offGuiThread);
  // Each cache fits the tile's picture box.
  const TAdvSmoothImageListBoxItem* item = b.box.Items().Items(0);
  // SourceWidth keeps the width of the file's picture, 40 for p0.png, while the cached copy has
  // the size fitted to the tile.
  EXPECT_EQ(item->SourceWidth, 40);
  EXPECT_GT(item->CachedPicture->GetWidth(), 0u);
  EXPECT_LE(item->CachedPicture->GetWidth(), 70u);

  // Ten rows of 80 pixels, so items 40 to 51 now stand where 0 to 11 were.
  b.box.SetScrollPosition(800);
  ASSERT_TRUE(Settle(b.box));
  // The expected set is a union: items that scrolled out of view keep their pictures, and item
  // 999, which was not in view at either position, stays pending.
  std::set<int> expected = first;
  for (int i : b.InView()) expected.insert(i);
  ASSERT_GT(expected.size(), 12u);
  EXPECT_EQ(b.Loaded(), expected);
  EXPECT_EQ(b.box.Items().Items(999)->LoadState, lsPending);
}

TEST(ImageListBoxLoader, AnItemNamedFarDownLoadsWithoutPausingOverTheItemsBeforeIt) {
  LoaderBox b(tlOnDemand);
  b.AddFiles(1000);
  b.box.SetScrollPosition(b.box.MaxScrollPosition());
  ASSERT_TRUE(Settle(b.box));
  const std::set<int> inView = b.InView();
  ASSERT_FALSE(inView.empty());
  const int far = *inView.rbegin();
  ASSERT_GT(far, 900);
  // Read after the loader has settled, so the pauses of the first load are not counted. Naming a
  // file makes the item pending again; if the loader paused while stepping over the hundreds of
  // items before it, this counter would rise.
  const std::uint64_t pauses = b.box.LoaderPauses();
  b.box.Items().Items(far)->SetLocation(b.dir.File(u"p3.png"));
  ASSERT_TRUE(Settle(b.box));
  EXPECT_EQ(b.box.Items().Items(far)->LoadState, lsLoaded);
  EXPECT_EQ(b.box.LoaderPauses(), pauses);
}

// Sixty items in four columns are fifteen rows, of which three are in view; the other 48 items
// load without being scrolled to.
TEST(ImageListBoxLoader, AllModeLoadsEveryItem) {
  LoaderBox b(tlAll);
  b.AddFiles(60);
  ASSERT_TRUE(Settle(b.box));
  EXPECT_EQ(b.Loaded().size(), 60u);
  EXPECT_EQ(b.loadedEvents.size(), 60u);
}

TEST(ImageListBoxLoader, AfterAnimationWaitsForTheScrollToStop) {
  LoaderBox b(tlOnDemandAfterAnimation);
  b.AddFiles(200);
  ASSERT_TRUE(Settle(b.box));
  ASSERT_EQ(b.Loaded().size(), 12u);
  // Two hundred items give fifty rows, so the target 2000 is within range. Scrolling is set and
  // the ticks are called by hand, which keeps the movement under the test's control and
  // independent of a timer.
  b.box.SetScrollTarget(2000);
  b.box.Scrolling = true;
  b.box.AnimationTick();
  ASSERT_TRUE(b.box.ScrollMoving());
  // Settle succeeds here although items in view are pending, because a loader that waits for the
  // movement to end counts as idle.
  ASSERT_TRUE(Settle(b.box));
  EXPECT_EQ(b.Loaded().size(), 12u) << "nothing loads while the content moves";
  // Ticks until the animation clears Scrolling at its target; the limit turns an animation that
  // does not end into a failure below.
  for (int i = 0; i < 10000 && b.box.Scrolling; ++i) b.box.AnimationTick();
  ASSERT_FALSE(b.box.ScrollMoving());
  ASSERT_TRUE(Settle(b.box));
  // Just the first twelve items and those at the final position are expected. What passed through
  // the view on the way must not have been loaded.
  std::set<int> expected;
  for (int i = 0; i < 12; ++i) expected.insert(i);
  for (int i : b.InView()) expected.insert(i);
  EXPECT_EQ(b.Loaded(), expected);
}

TEST(ImageListBoxLoader, MissingAndCorruptFilesEndLoadedWithAnEmptyCacheAndTheLoaderGoesOn) {
  LoaderBox b(tlAll);
  // Begins with the bytes of a JPEG file and goes on as plain text, so it may be taken for a JPEG
  // but cannot be decoded.
  WriteTestFile(b.dir.File(u"corrupt.jpg"), std::string("\xFF\xD8\xFF\xE0 not a picture"));
  WriteTestFile(b.dir.File(u"good.png"), PngBytes(20, 10));
  b.box.Items().BeginUpdate();
  b.box.Items().Add()->SetLocation(b.dir.File(u"missing.jpg"));
  b.box.Items().Add()->SetLocation(b.dir.File(u"corrupt.jpg"));
  b.box.Items().Add()->SetLocation(b.dir.File(u"good.png"));
  b.box.Items().EndUpdate();
  ASSERT_TRUE(Settle(b.box));
  // Failures are reported like successes, once each and in item order, and the good file after
  // them still loads.
  EXPECT_EQ(b.loadedEvents, (std::vector<int>{0, 1, 2}));
  for (int i : {0, 1}) {
    SCOPED_TRACE(i);
    const TAdvSmoothImageListBoxItem* item = b.box.Items().Items(i);
    EXPECT_EQ(item->LoadState, lsLoaded);
    EXPECT_EQ(item->CachedPicture->GetWidth(), 0u);
  }
  // A 20 x 10 picture fills the width of the tile's picture box.
  const RidIZER::TGPRectF pictureBox = b.box.ItemImageRect(RidIZER::MakeGPRectF(0, 0, 70, 70));
  EXPECT_EQ(b.box.Items().Items(2)->CachedPicture->GetWidth(), unsigned(pictureBox.Width));
  // MulDiv rounds to the nearest number where integer division would cut off: a box 63 wide gives
  // 63 x 10 / 20 = 31.5 and so 32.
  EXPECT_EQ(b.box.Items().Items(2)->CachedPicture->GetHeight(),
            unsigned(MulDiv(int(pictureBox.Width), 10, 20)));
  EXPECT_FALSE(b.offGuiThread);
  // The tile of the missing file shows the default picture.
  LoadSolid(b.box.DefaultImage(), 40, 40);
  const TPixelImage shot = b.box.PaintToImage();
  const RidIZER::TGPRectF r = b.box.Items().Items(0)->DisplayRect;
  EXPECT_EQ(shot.Pixel(int(r.X + r.Width / 2), int(r.Y + r.Height / 2)), 0xFF3060C0u);
}

TEST(ImageListBoxLoader, ZoomedPendingItemIsCachedAtItsOwnSize) {
  LoaderBox b(tlAll);
  WriteTestFile(b.dir.File(u"big.png"), PngBytes(300, 200));
  b.box.Items().BeginUpdate();
  TAdvSmoothImageListBoxItem* item = b.box.Items().Add();
  item->SetLocation(b.dir.File(u"big.png"));
  // Set inside the update, before the loader can take the item. A zoomed item is cached at 300 x
  // 200, its own size, and not reduced to the tile.
  item->Zoomed = true;
  b.box.Items().EndUpdate();
  ASSERT_TRUE(Settle(b.box));
  EXPECT_EQ(item->CachedPicture->GetWidth(), 300u);
  EXPECT_EQ(item->CachedPicture->GetHeight(), 200u);
}

TEST(ImageListBoxLoader, UpdatesStopTheLoaderAndAnOpenOuterUpdateKeepsItWaiting) {
  LoaderBox b(tlAll);
  ASSERT_TRUE(b.box.LoaderThreadExists());
  b.box.Items().BeginUpdate();
  // The outermost BeginUpdate ends the thread, so items can be changed without it reading them
  // meanwhile.
  EXPECT_FALSE(b.box.LoaderThreadExists());
  b.box.Items().BeginUpdate();
  WriteTestFile(b.dir.File(u"a.png"), PngBytes(10, 10));
  b.box.Items().Add()->SetLocation(b.dir.File(u"a.png"));
  b.box.Items().EndUpdate();
  // The inner EndUpdate already brings the thread back, but with the outer update open it takes no
  // work: it settles with the item still pending. The last EndUpdate releases it.
  EXPECT_TRUE(b.box.LoaderThreadExists());
  ASSERT_TRUE(Settle(b.box));
  EXPECT_EQ(b.box.Items().Items(0)->LoadState, lsPending);
  b.box.Items().EndUpdate();
  ASSERT_TRUE(Settle(b.box));
  EXPECT_EQ(b.box.Items().Items(0)->LoadState, lsLoaded);
}

TEST(ImageListBoxLoader, RunsOnlyOnceTheControlHasAWindow) {
  TAdvSmoothImageListBox box;
  // The file need not exist. An attempt ends in lsLoaded either way, so the state alone tells
  // whether the loader ran.
  box.Items().Add()->SetLocation(u"/nowhere/a.png");
  box.Items().BeginUpdate();
  box.Items().EndUpdate();
  EXPECT_FALSE(box.LoaderThreadExists());
  CheckSynchronize(20);
  EXPECT_EQ(box.Items().Items(0)->LoadState, lsPending);
  TCustomControl host;
  box.SetParent(&host);
  EXPECT_TRUE(box.LoaderThreadExists());
  ASSERT_TRUE(Settle(box));
  EXPECT_EQ(box.Items().Items(0)->LoadState, lsLoaded);
  // The host is declared after the box and is destroyed first, so the box must leave it before the
  // test ends.
  box.SetParent(static_cast<TCustomControl*>(nullptr));
}

TEST(ImageListBoxLoader, ResultsForItemsGoneOrMadePendingAgainAreDropped) {
  TAdvSmoothImageListBox box;
  int events = 0;
  box.OnCachedImageLoaded = [&](TAdvSmoothImageListBox*, int) { ++events; };
  TAdvSmoothImageListBoxItem* kept = box.Items().Add();
  TAdvSmoothImageListBoxItem* gone = box.Items().Add();
  // Stands in for the loader taking an item: marks it as loading and copies its serial and a newly
  // raised ticket into the job. The box has no window and so no thread, which leaves the test to
  // publish the results itself.
  auto jobFor = [](TAdvSmoothImageListBoxItem* item) {
    item->LoadState = lsLoading;
    TImageLoadJob job;
    job.Item = item;
    job.Serial = item->Serial();
    job.Ticket = ++item->LoadTicket;
    job.IndexHint = item->Index();
    return job;
  };
  auto result = [] {
    TImageLoadResult r;
    r.Picture = std::make_unique<RidIZER::TGPBitmap>(5, 5);
    return r;
  };
  TImageLoadJob goneJob = jobFor(gone);
  // The job still holds the pointer to the removed item, so the result has to be matched by other
  // means, such as the serial, before that pointer is used.
  box.Items().Delete(1);
  TImageLoadResult r1 = result();
  box.PublishLoadedPicture(goneJob, r1);
  TImageLoadJob stale = jobFor(kept);
  kept->SetLocation(u"/elsewhere.png");  // pending again
  TImageLoadResult r2 = result();
  box.PublishLoadedPicture(stale, r2);
  EXPECT_EQ(events, 0);
  EXPECT_EQ(kept->CachedPicture->GetWidth(), 0u);
  // The counter-check: a job with the current ticket is accepted, so the two results above were
  // dropped for being out of date and not for the way they were built.
  TImageLoadJob fresh = jobFor(kept);
  TImageLoadResult r3 = result();
  box.PublishLoadedPicture(fresh, r3);
  EXPECT_EQ(events, 1);
  EXPECT_EQ(kept->LoadState, lsLoaded);
  EXPECT_EQ(kept->CachedPicture->GetWidth(), 5u);
}

// A ".jpg" whose bytes are a metafile of a 15,811-pixel square frame and a hundred wide-pen
// lines is measured by its header and drawn within a thumbnail's budget.
TEST(ImageListBoxLoader, APictureFileThatIsAHugeMetafileIsFittedLikeAnyOther) {
  TTempDir dir;
  const std::string seed = ReadFileBytes(
      TestsSourceDir() + u"../fuzz/corpus/ImageListBoxLoader/image-list-box-jpg-is-emf-wide-pens.bin", 1 << 20);
  // Leaves out the first byte of the stored input; the rest is the picture file itself.
  WriteTestFile(dir.File(u"item.jpg"), seed.substr(1));
  TImageLoadJob job;
  job.Location = dir.File(u"item.jpg");
  job.View.BoxWidth = 64;
  job.View.BoxHeight = 48;
  // Called directly, without a list box or a thread. A square frame in a 64 x 48 box is limited by
  // the height and comes out as 48 x 48.
  const TImageLoadResult result = BuildLoadedPicture(job);
  ASSERT_TRUE(result.Picture);
  EXPECT_EQ(result.SourceWidth, 15811.0f);
  EXPECT_EQ(result.Picture->GetWidth(), 48u);
  EXPECT_EQ(result.Picture->GetHeight(), 48u);
}
