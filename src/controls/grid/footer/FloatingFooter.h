// The floating footer's settings: the strip at the bottom of the grid that shows its last row
// (with per-column calculations) or a preview of the current row.
#pragma once

#include "platform/gdi/Colors.h"
#include "platform/runtime/String.h"

#include <functional>

class TAdvStringGrid;

enum TFooterStyle { fsFixedLastRow, fsColumnPreview, fsCustomPreview, fsCustomPaint };

class TFloatingFooter {
public:
  explicit TFloatingFooter(TAdvStringGrid* Grid) : FGrid(Grid) {}
  TFloatingFooter(const TFloatingFooter&) = delete;
  TFloatingFooter& operator=(const TFloatingFooter&) = delete;
  // Not BorderColor, EnableCalculation or the event.
  void Assign(const TFloatingFooter& Source);

  // Visible with fsFixedLastRow: the grid's last row is the footer (FixedFooters 1).
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  TFooterStyle FooterStyle() const { return FFooterStyle; }
  // Written Visible again makes FixedFooters follow the style.
  void SetFooterStyle(TFooterStyle Value);
  int Height = 0;
  TColor Color = clBtnFace;
  int Column = 0;
  String CustomTemplate;
  bool CalculateHiddenRows = true;
  bool EnableCalculation = true;
  bool ShowHint = false;
  TColor BorderColor = clNone;
  // acCUSTOM texts when the grid's OnFooterCalc is not assigned.
  std::function<void(TAdvStringGrid* Sender, int ACol, int ARow, String& Value)> OnCalcFooter;

private:
  TAdvStringGrid* FGrid;
  bool FVisible = false;
  TFooterStyle FFooterStyle = fsFixedLastRow;
};

// The template of fsCustomPreview with every "<#N>" replaced by Cell(N); a tag whose N is no
// number is dropped; an unterminated "<#" and what follows it are copied as they are.
String ExpandFooterTemplate(const String& Template, const std::function<String(int Column)>& Cell);
