// The about form: the splash while the main window is made, later the About box.
#pragma once

#include "platform/image/PixelImage.h"
#include "platform/runtime/Threads.h"
#include "platform/windows/Forms.h"
#include "platform/windows/Timers.h"

#include <memory>

class THTMLabel;
class TBitmap;

// The about form's picture, read and decoded on a thread of its own from the making of this on:
// the program starts it before the toolkit, and the splash takes it ready.
class TAboutPictureAhead {
public:
  TAboutPictureAhead();
  TAboutPictureAhead(const TAboutPictureAhead&) = delete;
  TAboutPictureAhead& operator=(const TAboutPictureAhead&) = delete;
  // The picture (empty when it could not be read); waits for it. Only the first call answers.
  TPixelImage Take();

private:
  TPixelImage FPicture;
  int FJob = -1;
  std::unique_ptr<TWorkerPool> FPool;  // last: goes first, waiting for the job
};

class TfrmAbout : public TForm {
public:
  // With the picture read here, or with one read ahead.
  TfrmAbout();
  explicit TfrmAbout(const TPixelImage& Picture);
  ~TfrmAbout() override;
  // The splash: stay on top, credits hidden, closed by the timer (4000 ms), a key or a click.
  void ShowAsSplash();
  // The About box: normal style, credits shown, modal. Nothing while the splash is up.
  void ShowAsAboutBox();
  TTimer& Timer() { return FTimer; }
  TCustomControl& Image1() { return *FImage; }
  TCustomControl& pnlNotice() { return *FCredits; }
  THTMLabel& htlbVersion() { return *FVersion; }
  bool CreditsVisible() const;

private:
  void CloseForm();
  void AutoSizeForm();
  std::unique_ptr<TCustomControl> FPanel;
  std::unique_ptr<TCustomControl> FImage;
  std::unique_ptr<THTMLabel> FVersion, FNotice, FCreditsLabel;
  std::unique_ptr<TCustomControl> FCredits;
  std::unique_ptr<TBitmap> FPicture;
  TTimer FTimer;
  bool FModal = false;
};

// The about form of the process (kept for the whole run); nullptr before the program made it.
TfrmAbout* AboutForm();
void SetAboutForm(TfrmAbout* form);

// The program's version, shown after "ver".
inline constexpr char16_t kProgramVersion[] = u"1.0.0";
