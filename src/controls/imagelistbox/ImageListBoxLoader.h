// The image list box's picture loader: one thread per list box, at the lowest priority, that
// takes pending items with a Location, builds their cached pictures off-line and hands each
// result to the GUI thread, which publishes it.
#pragma once

#include "controls/imagelistbox/ImageListBoxItems.h"
#include "platform/runtime/Threads.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

class TAdvSmoothImageListBox;

// What the loader needs of the layout, copied by the GUI thread under the state's lock each time
// the layout changes: the control's size (for the in-view test), the picture box of a tile and
// the fitting rules.
struct TImageLoaderView {
  float Width = 0, Height = 0;
  float BoxWidth = 0, BoxHeight = 0;
  bool AspectRatio = true;
  TImageStretch Stretch = isAlways;
};

// One item taken by the loader.
struct TImageLoadJob {
  TAdvSmoothImageListBoxItem* Item = nullptr;  // identifies; never dereferenced off the GUI thread
  std::uint64_t Serial = 0;
  std::uint32_t Ticket = 0;
  int IndexHint = 0;
  String Location;
  bool Zoomed = false;
  int OverrideWidth = 0, OverrideHeight = 0;
  TImageLoaderView View;
};

// A built cache: empty (0 x 0 and no source size) when the file could not be read or decoded.
struct TImageLoadResult {
  std::unique_ptr<RidIZER::TGPBitmap> Picture;
  float SourceWidth = 0, SourceHeight = 0;
  int BoxWidth = 0, BoxHeight = 0;  // the target size, rounded
  bool HasPalette = false, HasAlpha = false;
  int PixelDepth = 0, PixelFormat = 0;
};

// The size of a srcW x srcH picture in a dstW x dstH box, by the aspect-ratio and stretch rules.
void FitPictureSize(int& w, int& h, double srcW, double srcH, double dstW, double dstH,
                    bool aspectRatio, TImageStretch stretch);

// Reads job's file and builds its cache, on any thread; never raises (a failure gives the empty
// result).
TImageLoadResult BuildLoadedPicture(const TImageLoadJob& job);

// Shared by a list box and its loader. The lock guards the collection's structure, the items'
// Location and DisplayRect, View, WakeCount and Idle; the GUI thread is the only one that
// dereferences ListBox.
struct TImageLoaderState {
  std::mutex Mutex;
  std::condition_variable Changed;
  std::uint64_t WakeCount = 0;
  // The loader waits for a wake after IdleSince; idle as long as no wake came since.
  bool Idle = false;
  std::uint64_t IdleSince = 0;
  TImageLoaderView View;
  // The step pauses taken so far.
  std::uint64_t Pauses = 0;
  TAdvSmoothImageListBox* ListBox = nullptr;  // null once the list box is going away
};

class TImageLoaderThread : public TThread {
public:
  TImageLoaderThread(TAdvSmoothImageListBox* listBox, std::shared_ptr<TImageLoaderState> state,
                     bool bothFlows);

protected:
  void Execute() override;

private:
  // Waits until something may have become loadable or the thread is told to stop.
  void WaitForWork(std::unique_lock<std::mutex>& lock, std::uint64_t seen);
  // Sleeps the step pause of a pass, cut short by a stop.
  void StepPause(std::unique_lock<std::mutex>& lock);
  bool Qualifies(const TAdvSmoothImageListBoxItem& item) const;
  // The first item from start to last the loader may load now; -1 when none.
  int FirstLoadable(int start, int last) const;
  TImageLoadJob Take(TAdvSmoothImageListBoxItem& item, int index);
  void Hand(const TImageLoadJob& job, TImageLoadResult result);

  TAdvSmoothImageListBox* FListBox;
  std::shared_ptr<TImageLoaderState> FState;
  bool FBothFlows;
};
