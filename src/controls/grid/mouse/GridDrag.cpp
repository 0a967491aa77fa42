// Drags that start from the grid: the selected cells (or a header's column) as plain text, rich
// text and the grid's column form, and what a move does to the cells left behind.
#include "controls/grid/core/AdvStringGrid.h"
#include "platform/windows/DragDrop.h"

#include <algorithm>

namespace {
constexpr char16_t kMimeText[] = u"text/plain;charset=utf-8";
constexpr char16_t kMimeRtf[] = u"text/rtf";
constexpr char16_t kMimeGridColumn[] = u"application/x-quiltbook-grid-column";

// Rich text of one plain text: the characters outside ASCII as \uN? escapes.
std::string RtfOf(const String& Text) {
  std::string rtf = "{\\rtf1\\ansi ";
  for (char16_t c : Text) {
    if (c == u'\\' || c == u'{' || c == u'}') {
      rtf += '\\';
      rtf += static_cast<char>(c);
    } else if (c == u'\n') {
      rtf += "\\par ";
    } else if (c == u'\r') {
    } else if (c < 0x80) {
      rtf += static_cast<char>(c);
    } else {
      rtf += "\\u" + std::to_string(static_cast<std::int16_t>(c)) + "?";
    }
  }
  return rtf + "}";
}

class TGridDragPayload : public IDragPayload {
public:
  TGridDragPayload(String Text, String Rtf, int Column) : FText(std::move(Text)), FRtf(std::move(Rtf)), FColumn(Column) {}
  std::vector<String> FileNames() const override { return {}; }
  std::vector<TDragFormat> Formats() const override {
    std::vector<TDragFormat> f{{kMimeText, StringToUtf8(FText)}, {kMimeRtf, RtfOf(FRtf)}};
    if (FColumn >= 0) f.push_back({kMimeGridColumn, std::to_string(FColumn)});
    return f;
  }

private:
  String FText, FRtf;
  int FColumn;
};
}  // namespace

String TAdvStringGrid::GetSelectionText() {
  const TGridRect s = Selection();
  String text;
  for (int r = s.Top; r <= s.Bottom; ++r) {
    for (int c = s.Left; c <= s.Right; ++c) {
      if (c > s.Left) text += u'\t';
      text += Cells(RealColIndex(c), r);
    }
    text += u"\r\n";
  }
  return text;
}

void TAdvStringGrid::StartOleDrag(int ACol, int ARow) {
  const int rc = RealColIndex(ACol);
  const bool columnDrag = ARow < FixedRows() && DragDropSettings.OleColumnDragDrop;
  FMouse.OriginSelection = Selection();
  String text;
  if (columnDrag) {
    for (int r = 0; r < RowCount(); ++r) text += Cells(rc, r) + u"\r\n";
  } else {
    text = GetSelectionText();
  }
  auto payload = std::make_shared<TGridDragPayload>(text, Cells(rc, ARow), columnDrag ? rc : -1);
  const TDropEffect effect = BeginControlDrag(*this, nullptr, payload);
  if (effect == deNone) return;
  if (!columnDrag && effect == deMove && !DragDropSettings.OleCopyAlways) {
    const TGridRect o = FMouse.OriginSelection;
    if (DragDropSettings.OleRemoveRows && (Options() & goRowSelect)) {
      for (int r = std::min(o.Bottom, RowCount() - 1); r >= o.Top && RowCount() > FixedRows() + 1; --r) DeleteRow(r);
    } else {
      for (int r = o.Top; r <= o.Bottom; ++r)
        for (int c = o.Left; c <= o.Right; ++c) SetCells(RealColIndex(c), r, String());
    }
  }
  if (OnOleDragStop) OnOleDragStop(this, effect);
}
