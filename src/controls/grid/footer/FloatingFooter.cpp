// The floating footer's settings, its calculations and the footer row following the row count.
#include "controls/grid/footer/FloatingFooter.h"

#include "controls/grid/cells/CellProperties.h"
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/editing/FlagScope.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// FloatFormat when it is one "%[.N]f", "%[.N]e" or "%[.N]g" conversion, else the general form.
String FormatFooterValue(const String& Format, double Value) {
  std::string conversion = "%.15g";
  if (Format.size() >= 2 && Format.size() <= 6 && Format[0] == u'%') {
    std::string candidate = "%";
    bool ok = true;
    for (std::size_t i = 1; i + 1 < Format.size(); ++i) {
      const char16_t c = Format[i];
      if (!(c == u'.' || (c >= u'0' && c <= u'9'))) ok = false;
      candidate += static_cast<char>(c);
    }
    const char16_t last = Format.back();
    if (ok && (last == u'f' || last == u'e' || last == u'g')) conversion = candidate + static_cast<char>(last);
  }
  char buffer[128];
  const int n = std::snprintf(buffer, sizeof buffer, conversion.c_str(), Value);
  String result;
  for (int i = 0; i < n && i < static_cast<int>(sizeof buffer) - 1; ++i) result += static_cast<char16_t>(buffer[i]);
  return result;
}

}  // namespace

// --- settings ---

void TFloatingFooter::Assign(const TFloatingFooter& Source) {
  if (&Source == this) return;
  CalculateHiddenRows = Source.CalculateHiddenRows;
  Color = Source.Color;
  Column = Source.Column;
  CustomTemplate = Source.CustomTemplate;
  FFooterStyle = Source.FFooterStyle;
  SetVisible(Source.FVisible);
  ShowHint = Source.ShowHint;
}

void TFloatingFooter::SetVisible(bool Value) {
  FVisible = Value;
  if (!FGrid) return;
  const bool lastRow = Value && FFooterStyle == fsFixedLastRow;
  FGrid->SetFixedFooters(lastRow ? 1 : 0);
  FGrid->HideLastRow = lastRow;
  FGrid->PlaceFooterPanel();
  FGrid->Invalidate();
}

void TFloatingFooter::SetFooterStyle(TFooterStyle Value) {
  FFooterStyle = Value;
  if (!FGrid) return;
  FGrid->HideLastRow = Value == fsFixedLastRow && FVisible;
  FGrid->Invalidate();
  FGrid->InvalidateFooterPanel();
}

String ExpandFooterTemplate(const String& Template, const std::function<String(int Column)>& Cell) {
  String result;
  std::size_t pos = 0;
  while (pos < Template.size()) {
    const std::size_t open = Template.find(u"<#", pos);
    if (open == String::npos) break;
    const std::size_t close = Template.find(u'>', open + 2);
    if (close == String::npos) break;
    result.append(Template, pos, open - pos);
    const String number = Template.substr(open + 2, close - open - 2);
    bool digits = !number.empty() && number.size() <= 9;
    int column = 0;
    for (char16_t c : number) {
      if (c < u'0' || c > u'9') digits = false;
      else column = column * 10 + (c - u'0');
    }
    if (digits) result += Cell(column);
    pos = close + 1;
  }
  result.append(Template, pos, String::npos);
  return result;
}

// --- the grid's side ---

TColumnCalcType TAdvStringGrid::ColumnCalcType(int ACol) {
  const int last = RowCount() - 1;
  if (last < 0 || !HasCellProperties(ACol, last)) return acNONE;
  return static_cast<TColumnCalcType>(static_cast<unsigned>(CellProperties(ACol, last)->CalcType) & 0x7F);
}

void TAdvStringGrid::SetColumnCalcType(int ACol, TColumnCalcType Value) {
  if (RowCount() < 1) return;
  CellProperties(ACol, RowCount() - 1)->CalcType = Value;
  CalcFooter(ACol);
}

bool TAdvStringGrid::FooterCalculates() const {
  return FloatingFooter.Visible() && FloatingFooter.FooterStyle() == fsFixedLastRow &&
         FloatingFooter.EnableCalculation && RowCount() >= 1;
}

void TAdvStringGrid::CalcFooter(int ACol) {
  if (!FooterCalculates()) return;
  // The footer's own texts, and cells an OnFooterCalc handler writes, ask for no recalculation.
  const TFlagScope calculating(FFooterCalculating, true);
  const int last = RowCount() - 1;
  // With the hidden rows counted, the data rows are the real rows before the footer's.
  const int hidden = FloatingFooter.CalculateHiddenRows ? NumHiddenRows() : 0;
  const int fromRow = FixedRows(), toRow = RowCount() - 2 + hidden;
  const bool real = hidden > 0;
  const int from = ACol == -1 ? 0 : ACol, to = ACol == -1 ? ColCount() + NumHiddenColumns() - 1 : ACol;
  for (int c = from; c <= to; ++c) {
    const TColumnCalcType kind = ColumnCalcType(c);
    switch (kind) {
      case acSUM:
      case acAVG:
      case acMIN:
      case acMAX:
      case acDISTINCT:
        SetCells(c, last, FormatFooterValue(FloatFormat, ColumnCalc(kind, c, fromRow, toRow, real)));
        break;
      case acSTDDEV: {
        double value = 0;
        try {
          value = ColumnCalc(kind, c, fromRow, toRow, real);
        } catch (const EAdvGridError&) {
          // A text that is no number leaves the deviation unknown: the cell shows nothing.
          SetCells(c, last, String());
          break;
        }
        SetCells(c, last, FormatFooterValue(FloatFormat, value));
        break;
      }
      case acCOUNT: SetCells(c, last, IntToStr(RowCount() - FixedRows() - 1 + hidden)); break;
      case acCUSTOM: {
        String value;
        if (OnFooterCalc)
          OnFooterCalc(this, c, last + hidden, value);
        else if (FloatingFooter.OnCalcFooter)
          FloatingFooter.OnCalcFooter(this, c, last + hidden, value);
        SetCells(c, last, value);
        break;
      }
      default: break;  // acNONE; acSPREAD keeps its text
    }
  }
}

// Both rows exist when this runs: the row-count setter calls it after growing, before shrinking.
// The footer row and the row at the new end change places, so no row's cells or records are
// dropped: a row cut off by shrinking is kept beyond the count as any other, and comes back when
// the count grows again.
void TAdvStringGrid::MoveFooterRow(int OldCount, int NewCount) {
  const int from = OldCount - 1, to = NewCount - 1;
  if (from == to || from < 0 || to < 0) return;
  CellStore().SwapRows(from, to);
  const int h1 = RowHeights(from), h2 = RowHeights(to);
  if (h1 != h2) {
    SetRowHeights(from, h2);
    SetRowHeights(to, h1);
  }
}

void TAdvStringGrid::UpdateFooter(int ACol) {
  if (!FooterCalculates() || FFooterCalculating) return;
  if (FUpdateCount > 0 || FFooterCalcHeld > 0) {
    FFooterRecalcPending = true;
    return;
  }
  // A recalculation of every column is also the one a hold left by an exception put off.
  if (ACol == -1) FFooterRecalcPending = false;
  CalcFooter(ACol);
}

void TAdvStringGrid::FlushFooterRecalc() {
  if (!FFooterRecalcPending || FUpdateCount > 0 || FFooterCalcHeld > 0) return;
  FFooterRecalcPending = false;
  UpdateFooter(-1);
}

void TAdvStringGrid::CellWritten(int, int ARow) {
  // The footer's row is what the calculation writes; rows beyond it are no data.
  if (ARow < RowCount() - 1) UpdateFooter(-1);
}

void TAdvStringGrid::TFooterCalcHold::Release() {
  if (FReleased) return;
  FReleased = true;
  --FGrid.FFooterCalcHeld;
  FGrid.FlushFooterRecalc();
}

void TAdvStringGrid::TFooterRowHold::Release() {
  if (FReleased) return;
  FReleased = true;
  --FGrid.FFooterRowHeld;
  FCalc.Release();
}

String TAdvStringGrid::FooterPreviewText() {
  const int row = Row();
  return ExpandFooterTemplate(FloatingFooter.CustomTemplate, [this, row](int Column) {
    return Column < ColCount() ? Cells(Column, row) : String();
  });
}

void TAdvStringGrid::InvalidateFooterPanel() {
  if (FFooterPanel->HasParent()) FFooterPanel->Invalidate();
}

void TAdvStringGrid::PlaceFooterPanel() {
  if (!FFooterPanel->HasParent()) return;
  const bool visible = FloatingFooter.Visible();
  const int height = visible ? std::max(0, FloatingFooter.Height - 1) : 0;
  const TRect client = ClientRect();
  // Above the search footer's bar when that is shown.
  FFooterPanel->SetBounds(0, client.Bottom - SearchPanelHeight() - height, client.Width(), height);
  FFooterPanel->SetVisible(visible);
  FFooterPanel->Invalidate();
}
