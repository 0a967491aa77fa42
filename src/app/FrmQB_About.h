// The about form: the splash while the main window is made, later the About box.
#pragma once

#include "platform/windows/Forms.h"
#include "platform/windows/Timers.h"

#include <memory>

class THTMLabel;
class TBitmap;

class TfrmAbout : public TForm {
public:
  TfrmAbout();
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
