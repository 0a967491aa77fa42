// The page title's width: wide enough for its line at every zoom of the window and the exports,
// measured at each whole pixel size of its font, on a thread of its own while a page is shown.
#pragma once

#include "platform/gdi/Graphics.h"
#include "platform/runtime/String.h"
#include "platform/runtime/Threads.h"

#include <atomic>
#include <memory>
#include <optional>

// Zooms, in per cent, at which a page title stays on one line: the window's and the exports'.
inline constexpr int kTitleMinZoom = 50;
inline constexpr int kTitleMaxZoom = 800;
// Font sizes, in pixels, up to which a page title is measured.
inline constexpr int kTitleMaxMeasuredPixels = 256;

// The page title's width with its insets in canvas units for a font of Height canvas units: the
// widest it gets at any zoom from FromZoom to ToZoom, since fonts are drawn at whole pixel sizes
// and a face does not widen in step with its size (bold, for one, shows only from some size on).
int PageTitleDocWidth(const TFont& Font, int Height, const String& text, int FromZoom = kTitleMinZoom,
                      int ToZoom = kTitleMaxZoom);

// The page title's width measured on the measuring thread while the page view is made; taken
// only for the font, height and text it was measured for. The thread is one for all titles
// (Measurer, a pool of one worker that outlives the measurements): the fonts it realised for one
// title serve the next, where a thread of each title's own would realise every size anew.
class TTitleWidthAhead {
public:
  TTitleWidthAhead(TWorkerPool& Measurer, const TFont& Font, int Height, String Text);
  // Waits for the measuring when it was not taken.
  ~TTitleWidthAhead();
  TTitleWidthAhead(const TTitleWidthAhead&) = delete;
  TTitleWidthAhead& operator=(const TTitleWidthAhead&) = delete;
  // The width, once measured, when Font, Height and Text are those it was measured for; only
  // the first call answers.
  std::optional<int> Take(const TFont& Font, int Height, const String& Text);
  // The width has been measured: Take does not wait.
  bool Ready() const { return FReady; }
  // How many widths were started on the measuring thread since the program began.
  static int Started() { return FStarted; }

private:
  TFont FFont;
  int FHeight;
  String FText;
  int FWidth = 0;
  std::atomic<bool> FReady{false};
  TWorkerPool* FMeasurer;  // null once taken
  int FJob = -1;
  static inline std::atomic<int> FStarted{0};
};
