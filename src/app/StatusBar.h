// The dialogs' status bar (one simple text, or panels of fixed widths) and the smooth progress
// bar that a status bar can hold.
#pragma once

#include "platform/windows/Controls.h"

#include <functional>
#include <vector>

class TStatusBar : public TCustomControl {
public:
  TStatusBar();
  // One text over the whole bar instead of the panels.
  bool SimplePanel = false;
  const String& SimpleText() const { return FSimpleText; }
  void SetSimpleText(const String& value);
  // Panels from the left; the last one takes what is left.
  void AddPanel(int width);
  int PanelCount() const { return int(FPanels.size()); }
  int PanelWidth(int index) const { return FPanels.at(size_t(index)).width; }
  const String& PanelText(int index) const { return FPanels.at(size_t(index)).text; }
  void SetPanelText(int index, const String& value);
  // A panel marked owner-drawn shows no text of its own.
  void SetPanelOwnerDrawn(int index, bool value) { FPanels.at(size_t(index)).ownerDrawn = value; }

protected:
  void Paint() override;

private:
  struct TPanel {
    int width = 50;
    String text;
    bool ownerDrawn = false;
  };
  std::vector<TPanel> FPanels;
  String FSimpleText;
};

class TProgressBar : public TCustomControl {
public:
  TProgressBar();
  int Min() const { return FMin; }
  int Max() const { return FMax; }
  int Position() const { return FPosition; }
  void SetMin(int value);
  void SetMax(int value);
  // Kept within Min and Max.
  void SetPosition(int value);

protected:
  void Paint() override;

private:
  int FMin = 0;
  int FMax = 100;
  int FPosition = 0;
};
