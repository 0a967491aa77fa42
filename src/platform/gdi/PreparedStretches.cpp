// Stretches of whole pictures made on workers ahead of the paint that draws them.
#include "platform/gdi/PreparedStretches.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// Makes nearest-pixel stretches ahead of time and hands them to the drawing code that asks for the
// same source identity and size. Announce records a request and returns a job; running the job
// moves the request from Announced through Making to Made, or to Taken if no pixels result.
// TakePreparedStretch looks the request up in the set constructed last, which gCurrent shares.
// Jobs share ownership of the store and their request, so they can outlive the set.
enum class TStretchState { Announced, Making, Made, Taken };

// The request's description is filled in before it is listed and not changed afterwards, so a job
// reads it without the lock; State and Pixels change under the store's Mutex.
struct TStretch {
  TPixelImage Source;  // holds the source, and so its identity
  std::int64_t Identity = 0;
  int Width = 0, Height = 0;
  int Group = 0;
  TStretchState State = TStretchState::Announced;
  TPixelImage Pixels;
};

}  // namespace

struct TPreparedStretches::Store {
  std::mutex Mutex;
  std::condition_variable Made;
  std::vector<std::shared_ptr<TStretch>> Stretches;
};

namespace {

std::mutex gCurrentMutex;
std::shared_ptr<TPreparedStretches::Store> gCurrent;  // the set StretchBlt looks in

// The source offset of each destination offset along one axis, as the device context maps it.
std::vector<int> SourceOffsets(int Length, int SourceLength) {
  std::vector<int> offsets(static_cast<std::size_t>(Length));
  // The product is 64-bit so that large sizes do not overflow. Stretching 3 source pixels to 5
  // gives offsets 0, 0, 1, 1, 2.
  for (int i = 0; i < Length; ++i)
    offsets[static_cast<std::size_t>(i)] = static_cast<int>(std::int64_t{i} * SourceLength / Length);
  return offsets;
}

}  // namespace

TPixelImage StretchWhole(const TPixelImage& Source, int Width, int Height) {
  if (Source.Empty()) return TPixelImage(Width, Height);
  // Every pixel is written below: nothing to clear first.
  TPixelImage out = TPixelImage::Unfilled(Width, Height);
  if (out.Empty()) return out;
  const std::vector<int> columns = SourceOffsets(Width, Source.Width());
  const std::vector<int> rows = SourceOffsets(Height, Source.Height());
  for (int y = 0; y < Height; ++y) {
    std::uint32_t* to = out.ScanLine(y);
    // When enlarging, neighbouring rows often share a source row: 2 rows stretched to 4 map to 0,
    // 0, 1, 1, so the second and fourth are copied.
    if (y > 0 && rows[static_cast<std::size_t>(y)] == rows[static_cast<std::size_t>(y - 1)]) {
      const std::uint32_t* above = out.ScanLine(y - 1);
      std::copy(above, above + Width, to);
      continue;
    }
    const std::uint32_t* from = Source.ScanLine(rows[static_cast<std::size_t>(y)]);
    for (int x = 0; x < Width; ++x) to[x] = from[columns[static_cast<std::size_t>(x)]];
  }
  return out;
}

TPreparedStretches::TPreparedStretches() : FStore(std::make_shared<Store>()) {
  std::lock_guard<std::mutex> lock(gCurrentMutex);
  gCurrent = FStore;
}

TPreparedStretches::~TPreparedStretches() {
  std::lock_guard<std::mutex> lock(gCurrentMutex);
  // A set constructed later may have replaced this one, and must stay current.
  if (gCurrent == FStore) gCurrent = nullptr;
}

void TPreparedStretches::Clear() {
  std::lock_guard<std::mutex> lock(FStore->Mutex);
  FStore->Stretches.clear();
}

void TPreparedStretches::ForgetBefore(int Group) {
  std::lock_guard<std::mutex> lock(FStore->Mutex);
  std::erase_if(FStore->Stretches, [Group](const std::shared_ptr<TStretch>& stretch) { return stretch->Group < Group; });
}

std::function<void()> TPreparedStretches::Announce(const TPixelImage& Source, int Width, int Height, int Group) {
  auto stretch = std::make_shared<TStretch>();
  stretch->Source = Source;
  stretch->Identity = Source.Identity();
  stretch->Width = Width;
  stretch->Height = Height;
  stretch->Group = Group;
  {
    std::lock_guard<std::mutex> lock(FStore->Mutex);
    // A match in any state counts, even Taken, and keeps its own Group. The caller then gets an
    // empty function, which must not be called.
    for (const std::shared_ptr<TStretch>& other : FStore->Stretches)
      if (other->Identity == stretch->Identity && other->Width == Width && other->Height == Height) return {};
    FStore->Stretches.push_back(stretch);
  }
  return [store = FStore, stretch] {
    {
      std::lock_guard<std::mutex> lock(store->Mutex);
      // The painter claimed the request first, or the job has already run.
      if (stretch->State != TStretchState::Announced) return;
      stretch->State = TStretchState::Making;
    }
    TPixelImage pixels;
    try {
      pixels = StretchWhole(stretch->Source, stretch->Width, stretch->Height);
    } catch (...) {
      // The painting thread stretches by itself.
    }
    std::lock_guard<std::mutex> lock(store->Mutex);
    stretch->Pixels = std::move(pixels);
    // A failed stretch must still leave Making, or a waiting painter would never wake; Taken makes
    // it draw for itself.
    stretch->State = stretch->Pixels.Empty() ? TStretchState::Taken : TStretchState::Made;
    store->Made.notify_all();
  };
}

bool TakePreparedStretch(const TPixelImage& Source, int Width, int Height, TPixelImage& Pixels) {
  std::shared_ptr<TPreparedStretches::Store> store;
  {
    std::lock_guard<std::mutex> lock(gCurrentMutex);
    store = gCurrent;
  }
  if (!store) return false;
  const std::int64_t identity = Source.Identity();
  std::unique_lock<std::mutex> lock(store->Mutex);
  for (const std::shared_ptr<TStretch>& stretch : store->Stretches) {
    if (stretch->Identity != identity || stretch->Width != Width || stretch->Height != Height) continue;
    // Not started yet: claiming it turns the job into a no-op, and the false returned below leaves
    // the stretching to the caller.
    if (stretch->State == TStretchState::Announced) stretch->State = TStretchState::Taken;
    store->Made.wait(lock, [&] { return stretch->State != TStretchState::Making; });
    if (stretch->State != TStretchState::Made) return false;
    // The state stays Made, so later paints can get the same pixels again.
    Pixels = stretch->Pixels;
    return true;
  }
  return false;
}
