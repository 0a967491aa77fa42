// The window-size recorder behind the options file.
#include "model/SizeRecorder.h"

#include "model/XmlProject.h"
#include "platform/runtime/Exceptions.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr char16_t kSizeRecTag[] = u"SizeRec";
// Bounds read back are limited to what a window system can take, so that a damaged options
// file cannot push the sums of the geometry code beyond the integer range.
constexpr int kMaxCoordinate = (1 << 24) - 1;

int ReadBound(const TXMLItem& record, StringView name, int low) {
  return std::clamp(record.GetElementAsInteger(name, 0), low, kMaxCoordinate);
}

// Stores value under name when it differs from what the record holds (missing = 0).
bool UpdateBound(TXMLItem& record, StringView name, int value) {
  if (record.GetElementAsInteger(name, 0) == value) return false;
  record.SetElement(name, value);
  return true;
}

}  // namespace

TQUILT_SizeRecorder::TQUILT_SizeRecorder() : FXML(new TXMLItem(nullptr, kSizeRecTag, u"", false)) {}

TQUILT_SizeRecorder::~TQUILT_SizeRecorder() { delete FXML; }

void TQUILT_SizeRecorder::SetXML(TXMLItem* Value) {
  if (Value == FXML) return;
  delete FXML;
  FXML = Value;
}

bool TQUILT_SizeRecorder::recordSize(const TForm& Target, StringView ID) {
  Assert(FXML != nullptr, u"The size recorder has no element");
  TXMLItem* record = FXML->FindChildItemByNodeName(ID);
  bool changed = !record;
  if (!record) record = FXML->CreateChild(ID, u"");
  const TRect r = Target.BoundsRect();
  // Bitwise or: every bound is compared and written.
  changed |= UpdateBound(*record, u"T", r.Top);
  changed |= UpdateBound(*record, u"L", r.Left);
  changed |= UpdateBound(*record, u"W", r.Width());
  changed |= UpdateBound(*record, u"H", r.Height());
  record->SetElement(u"S", Target.WindowState() == TWindowState::wsMaximized);
  return changed;
}

bool TQUILT_SizeRecorder::restoreSize(TForm& Target, StringView ID) {
  const TXMLItem* record = FXML ? FXML->FindChildItemByNodeName(ID) : nullptr;
  if (!record) return false;
  Target.SetBounds(ReadBound(*record, u"L", -kMaxCoordinate), ReadBound(*record, u"T", -kMaxCoordinate),
                   ReadBound(*record, u"W", 0), ReadBound(*record, u"H", 0));
  KeepFormOnScreen(Target);
  Target.SetWindowState(record->GetElementAsBoolean(u"S") ? TWindowState::wsMaximized
                                                          : TWindowState::wsNormal);
  return true;
}

void TQUILT_SizeRecorder::KeepFormOnScreen(TForm& Form) {
  const TRect area = ScreenWorkArea();
  // Inclusive edges of the work area; 64-bit sums, so that bounds read from a damaged file
  // cannot overflow.
  const std::int64_t wl = area.Left, wt = area.Top, wr = area.Right - 1, wb = area.Bottom - 1;
  const TRect r = Form.BoundsRect();
  std::int64_t left = r.Left, top = r.Top, width = r.Width(), height = r.Height();
  bool horizontal = false, vertical = false;
  if (left < wl) left = wl, horizontal = true;
  if (top < wt) top = wt, vertical = true;
  if (wr < left + width - 1) left = wl, horizontal = true;
  if (wb < top + height - 1) top = wt, vertical = true;
  if (wr < left + width - 1) width = wr - wl + 1, horizontal = true;
  if (wb < top + height - 1) height = wb - wt + 1, vertical = true;
  if (!horizontal && !vertical) return;
  if (horizontal) left = wl + (wr - wl - width + 1) / 2;
  if (vertical) top = wt + (wb - wt - height + 1) / 2;
  Form.SetBounds(static_cast<int>(left), static_cast<int>(top), static_cast<int>(width), static_cast<int>(height));
}
