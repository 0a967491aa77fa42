// The table drop-downs' shared column look and row: copies, the text of a column, and the
// measures of cell texts.
#include "controls/dropdown/DropDownColumns.h"

#include "platform/gdi/DrawText.h"

// Copies column looks and rows field by field, hands out a row's text for a column, and measures
// cell texts. Both measures run DrawText with DT_CALCRECT, which writes the needed extent back
// into the rectangle and draws nothing.
void TDropDownColumnLook::Assign(const TDropDownColumnLook& s) {
  Width = s.Width;
  Color = s.Color;
  Alignment = s.Alignment;
  Ellipsis = s.Ellipsis;
  ColumnType = s.ColumnType;
  Header = s.Header;
  Wordwrap = s.Wordwrap;
  AutoSize = s.AutoSize;
}

String TDropDownRow::ColumnText(int Col) const {
  return HasText(Col) ? Text[static_cast<std::size_t>(Col)] : String();
}

void TDropDownRow::Assign(const TDropDownRow& s) {
  ImageIndex = s.ImageIndex;
  Text = s.Text;
}

int TableTextWidth(TCanvas& Canvas, const String& Text) {
  if (Text.empty()) return 0;
  TRect r{0, 0, 1000, 500};
  DrawText(Canvas.RequireTextHandle(), Text, r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  return r.Width() + 6;
}

int TableWrappedTextHeight(TCanvas& Canvas, const String& Text, int Width) {
  if (Text.empty()) return 0;
  // With DT_WORDBREAK the given width is the wrapping limit and the bottom edge is moved to fit,
  // so 500 does not cap the height.
  TRect r{0, 0, Width, 500};
  DrawText(Canvas.RequireTextHandle(), Text, r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  return r.Height() + 6;
}
