// The thumbnail view's own drawing of its items, its mouse handling for check boxes, in-place
// editing and the keeping of its items across a re-creation of the window.
#include "imaging/thumbnails/ImageListView.h"

#include "imaging/thumbnails/MakeThumbThread.h"

#include <cmath>

namespace {

// Paints each thumbnail cell at the pre-paint stage: fill, frame, picture, check box, caption and
// focus rectangle in that order, later steps drawing over earlier ones. Pictures come from FDrawn,
// a cache keyed by item and checked against the item's image position. The mouse handlers share
// FCheckingItem between press and release, and the editing pair shares FEditing, which the
// painting reads. When the window is re-created, the items are written to a memory stream before
// the old handle goes and read back after the new one exists, so WriteItems and ReadItems must
// agree field by field.
constexpr TColor kTickedFill = 0xFFAAAA;
constexpr TColor kAlbumPhotoFill = 0x66FFFF;
constexpr TColor kUnfocusedFrame = 0xC0C0C0;
constexpr TColor kPlainFrame = 0xE9E9E9;
constexpr TColor clBtnHighlight = clSystemColor | 20;
constexpr TColor cl3DDkShadow = clSystemColor | 21;
constexpr TColor cl3DLight = clSystemColor | 22;
constexpr char16_t kTick[] = u"\u00D7";
constexpr char16_t kEllipsis[] = u"...";

// A sunken edge: shadow above and left, highlight below and right, two pixels deep.
void DrawSunkenEdge(TCanvas& canvas, const TRect& r) {
  auto frame = [&canvas](const TRect& box, TColor topLeft, TColor bottomRight) {
    canvas.Pen().SetWidth(1);
    canvas.Pen().SetColor(topLeft);
    canvas.MoveTo(box.Left, box.Bottom - 1);
    canvas.LineTo(box.Left, box.Top);
    canvas.LineTo(box.Right - 1, box.Top);
    canvas.Pen().SetColor(bottomRight);
    canvas.LineTo(box.Right - 1, box.Bottom - 1);
    // LineTo leaves out its end pixel, so this stroke runs to Left - 1 to colour the bottom left
    // corner, over the shadow pixel the first stroke put there.
    canvas.LineTo(box.Left - 1, box.Bottom - 1);
  };
  frame(r, clBtnShadow, clBtnHighlight);
  frame({r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1}, cl3DDkShadow, cl3DLight);
}

// Cuts text to width with an ellipsis at its end.
String EndEllipsis(TCanvas& canvas, const String& text, int width) {
  if (canvas.TextWidth(text) <= width) return text;
  String cut = text;
  while (!cut.empty() && canvas.TextWidth(cut + kEllipsis) > width) cut.pop_back();
  // If not even the ellipsis fits, cut has run empty and the bare ellipsis comes back, wider than
  // width.
  return cut + kEllipsis;
}

// Lines of text broken at blanks to fit width; a word longer than the width stays whole.
std::vector<String> WrapWords(TCanvas& canvas, const String& text, int width) {
  // Greedy filling: with room for "red blue" but not "red blue car", the lines are "red blue" and
  // "car". Empty text gives one empty line, not an empty vector.
  std::vector<String> lines;
  String line;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = text.find(u' ', i);
    String word = text.substr(i, end == String::npos ? String::npos : end - i);
    String candidate = line.empty() ? word : line + u" " + word;
    if (!line.empty() && canvas.TextWidth(candidate) > width) {
      lines.push_back(line);
      line = word;
    } else {
      line = candidate;
    }
    if (end == String::npos) break;
    i = end + 1;
  }
  lines.push_back(line);
  return lines;
}

}  // namespace

// The thumbnail style asks for the pre-paint stage alone, because DrawCustomItem paints the whole
// cell there; other styles keep the base class's answer.
bool TImageListView::WantsCustomDraw(TCustomDrawStage stage) const {
  if (FViewStyle == TImageViewStyle::ivsThumbnail) return stage == TCustomDrawStage::cdPrePaint;
  return TCustomListView::WantsCustomDraw(stage);
}

bool TImageListView::DrawCustomItem(TListItem* listItem, TCustomDrawState state,
                                    TCustomDrawStage stage) {
  if (!TCustomListView::DrawCustomItem(listItem, state, stage)) return false;
  if (FViewStyle != TImageViewStyle::ivsThumbnail || stage != TCustomDrawStage::cdPrePaint)
    return true;
  auto* item = static_cast<TImageListItem*>(listItem);
  TRect bounds = item->DisplayRect(TDisplayCode::drBounds);
  // Cells wholly outside the client area stop here, before the canvas is changed or a thumbnail is
  // fetched into the cache.
  if (bounds.Right < 0 || bounds.Bottom < 0 || bounds.Left >= ClientWidth() ||
      bounds.Top >= ClientHeight())
    return true;
  TCanvas& canvas = Canvas();
  bool selected = item->Selected() && (!HideSelection() || Focused());
  bool hot = (state & cdsHot) && HotTrack();
  bool disabled = !Enabled();
  TColor frameColour = selected && Enabled() && Focused() ? FBackColor : kUnfocusedFrame;

  if (disabled) canvas.Font().SetColor(clGrayText);
  else if (hot) canvas.Font().SetColor(FBackColor);
  if (HotTrack()) {
    bool underline = hot ? (HotTrackStyles() & htUnderlineHot) : (HotTrackStyles() & htUnderlineCold);
    TFontStyles style = canvas.Font().Style();
    canvas.Font().SetStyle(underline ? style | fsUnderline : style & ~fsUnderline);
  }

  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(Color());
  // The brush keeps the last colour set, and Rectangle below fills with it. An item that is both
  // ticked and in FAllPhotos therefore ends up in the album colour.
  if (CheckBoxes() && item->Checked()) {
    canvas.Brush().SetColor(kTickedFill);
    canvas.FillRect(bounds);
  }
  if (FAllPhotos && FAllPhotos->IndexOf(item->FilePath() + item->ImageFileName()) >= 0) {
    canvas.Brush().SetColor(kAlbumPhotoFill);
    canvas.FillRect(bounds);
  }
  if (selected && Enabled()) {
    canvas.Pen().SetWidth(3);
    canvas.Pen().SetColor(frameColour);
    // A pen 3 wide reaches one pixel to each side of its path, so the inset of 2 keeps the whole
    // frame inside bounds.
    canvas.Rectangle(bounds.Left + 2, bounds.Top + 2, bounds.Right - 2, bounds.Bottom - 2);
  } else {
    canvas.Pen().SetWidth(1);
    // This branch means not selected or not enabled, and in both cases frameColour is
    // kUnfocusedFrame, so a hot cell gets that grey and not FBackColor.
    canvas.Pen().SetColor(hot && Enabled() ? frameColour : kPlainFrame);
    canvas.Rectangle(bounds);
  }
  canvas.Pen().SetWidth(1);

  DoBeforeDrawThumbnail(item, state);

  TRect icon = item->DisplayRect(TDisplayCode::drIcon);
  // The picture area takes its width from the whole cell and its height from the icon, so pictures
  // are centred across the cell.
  TRect cell = item->DisplayRect(TDisplayCode::drBounds);
  cell.Top = icon.Top;
  cell.Bottom = icon.Bottom;
  DrawThumbnailPicture(item, cell, disabled);
  if (FThumbCheckBoxes && CheckBoxes()) DrawThumbCheckBox(item, disabled);
  // The caption is left out while its item is being edited; CanEditItem sets FEditing and
  // EndEditItem clears it.
  if (item != FEditing) DrawThumbCaption(item);
  if (state & cdsFocused) canvas.DrawFocusRect(item->DisplayRect(TDisplayCode::drBounds));
  DoAfterDrawThumbnail(item, state);
  return false;
}

// The pointer returned is into FDrawn and holds until that entry is erased, so use it at once and
// don't keep it. Null means GetThumbnail gave nothing.
const TPixelImage* TImageListView::DrawnThumbnail(TImageListItem* item) {
  const std::int64_t position = item->Maked() ? item->FImagePos : 0;
  if (auto drawn = FDrawn.find(item); drawn != FDrawn.end()) {
    // A different position means the thumbnail was stored anew since it was cached, so the old
    // picture is dropped and fetched again.
    if (drawn->second.position == position) return &drawn->second.picture;
    FDrawn.erase(drawn);
  }
  TBitmap thumb;
  if (!GetThumbnail(item, thumb)) return nullptr;
  // Trimming comes before the insertion, so it can't erase the entry whose address is about to be
  // returned.
  TrimDrawnThumbnails();
  TDrawnThumbnail& drawn = FDrawn[item];
  drawn.position = position;
  drawn.picture = thumb.Image();
  return &drawn.picture;
}

void TImageListView::TrimDrawnThumbnails() {
  const TSize cell = CellSize();
  // Columns times rows, with two rows to spare. A client area of 800 by 600 with cells of 100 by
  // 120 gives 8 * (5 + 2) = 56, so trimming starts at 2 * 56 + 8 = 120 entries. Cells in view are
  // kept even if that leaves more than the limit.
  const std::size_t inView =
      std::size_t(std::max(1, ClientWidth() / std::max(cell.cx, 1)) * (ClientHeight() / std::max(cell.cy, 1) + 2));
  if (FDrawn.size() < 2 * inView + 8) return;
  std::erase_if(FDrawn, [this](const auto& drawn) { return !CellInView(drawn.first); });
}

void TImageListView::DrawThumbnailPicture(TImageListItem* item, const TRect& cell, bool disabled) {
  int cellWidth = cell.Right - cell.Left + 1;
  int cellHeight = cell.Bottom - cell.Top + 1;
  TPixelImage own;
  const TPixelImage* picture = &own;
  int w = 0, h = 0;
  auto fromImageList = [&] {
    if (FLargeImages) FLargeImages->GetImage(item->ImageIndex(), own);
    picture = &own;
  };
  if (HasThumbnail(item)) {
    try {
      // On null, picture still points at the empty own, and the size test below ends the drawing.
      // An exception falls back to the image list's picture instead.
      if (const TPixelImage* drawn = DrawnThumbnail(item)) picture = drawn;
    } catch (const Exception&) {
      fromImageList();
    }
    w = picture->Width();
    h = picture->Height();
    if (w <= 0 || h <= 0) return;
    // Limits the longer side of the drawn area to FThumbSize: 400 by 300 at 200 gives s = 0.5 and
    // 200 by 150. Smaller pictures keep their size.
    double s = double(FThumbSize) / std::max(w, h);
    if (s < 1) {
      w = static_cast<int>(std::nearbyint(w * s));
      h = static_cast<int>(std::nearbyint(h * s));
    }
  } else {
    MakeLetGoInView(item);
    if (FLargeImages) {
      fromImageList();
    } else {
      own = TPixelImage(FThumbSize, FThumbSize);
      own.Fill(ColorToArgb(Color()));
    }
    w = picture->Width();
    h = picture->Height();
  }
  if (picture->Empty()) return;
  int x = cell.Left + (cellWidth - w) / 2;
  int y = cell.Top + (cellHeight - h) / 2;
  TDeviceContext& dc = Canvas().RequireHandle();
  if (!disabled) {
    dc.BitBlt(x, y, w, h, *picture, 0, 0, SRCCOPY);
    return;
  }
  TPixelImage pattern;
  FDummyImages.GetImage(0, pattern);
  TBitmap look;
  look.SetImage(pattern);
  look.SetSize(picture->Width(), picture->Height());
  TDeviceContext lookDC(&look.Image());
  // SRCPAINT ORs the picture into the pattern: white pattern pixels stay white and black ones let
  // the picture through.
  lookDC.BitBlt(0, 0, picture->Width(), picture->Height(), *picture, 0, 0, SRCPAINT);
  dc.BitBlt(x, y, w, h, look.Image(), 0, 0, SRCCOPY);
}

void TImageListView::DrawThumbCheckBox(TImageListItem* item, bool disabled) {
  TCanvas& canvas = Canvas();
  TRect icon = item->DisplayRect(TDisplayCode::drIcon);
  // No visual styles here: the classic box, 4 pixels in from the icon's corner.
  TRect box = Bounds(icon.Left + 4, icon.Top + 4, 16, 16);
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(disabled ? clBtnFace : clWindow);
  canvas.FillRect(box);
  DrawSunkenEdge(canvas, box);
  if (!item->Checked()) return;
  // A clear brush keeps TextOut from painting a background over the box just drawn.
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  canvas.Font().SetSize(9);
  canvas.Font().SetStyle(0);
  canvas.Font().SetColor(disabled ? clGrayText : clWindowText);
  TSize t = canvas.TextExtent(kTick);
  // The + 1 rounds an odd remainder up: a tick 7 wide in the box of 16 starts at (17 - 7) / 2 = 5.
  canvas.TextOut(box.Left + (box.Width() + 1 - t.cx) / 2, box.Top + (box.Height() + 1 - t.cy) / 2,
                 kTick);
}

void TImageListView::DrawThumbCaption(TImageListItem* item) {
  TCanvas& canvas = Canvas();
  TFont font;
  // Face and size come from the view's font, while the colour and style already on the canvas are
  // saved here and put back after Assign.
  font.Assign(canvas.Font());
  canvas.Font().Assign(Font());
  canvas.Font().SetColor(font.Color());
  canvas.Font().SetStyle(font.Style());
  TRect label = item->DisplayRect(TDisplayCode::drLabel).Offset(0, -3);
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  // At least 1, since the next line divides by it. A label 40 high with lines of 15 holds 2 lines.
  int lineHeight = std::max(canvas.TextHeight(u"Ag"), 1);
  int maxLines = std::max(1, label.Height() / lineHeight);
  std::vector<String> lines = IconOptions().WrapText
                                  ? WrapWords(canvas, item->Caption(), label.Width())
                                  : std::vector<String>{item->Caption()};
  if (int(lines.size()) > maxLines) {
    lines.resize(static_cast<std::size_t>(maxLines));
    lines.back() += kEllipsis;
  }
  int y = label.Top;
  for (const String& line : lines) {
    // Still needed after wrapping, because WrapWords leaves an overlong word whole and an
    // unwrapped caption is one line of any length.
    String shown = EndEllipsis(canvas, line, label.Width());
    int x = label.Left + (label.Width() - canvas.TextWidth(shown)) / 2;
    canvas.TextRect(label, x, y, shown);
    y += lineHeight;
  }
}

// ---- mouse, editing, enabled state

void TImageListView::HandleMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomListView::HandleMouseDown(button, shift, x, y);
  if (button != TMouseButton::mbLeft || FViewStyle != TImageViewStyle::ivsThumbnail ||
      !CheckBoxes() || !FThumbCheckBoxes)
    return;
  auto* item = static_cast<TImageListItem*>(GetNearestItem(x, y));
  // Cleared first, so a press outside an icon leaves nothing for HandleMouseUp to act on.
  FCheckingItem = nullptr;
  if (item && item->DisplayRect(TDisplayCode::drIcon).Contains(x, y)) {
    if (!item->Selected()) item->SetSelected(true);
    FCheckingItem = item;
  }
}

void TImageListView::HandleMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomListView::HandleMouseUp(button, shift, x, y);
  if (button != TMouseButton::mbLeft || FViewStyle != TImageViewStyle::ivsThumbnail ||
      !CheckBoxes() || !FThumbCheckBoxes || !FCheckingItem)
    return;
  // Selects the item again if it lost its selection between press and release, provided the button
  // came up over the same item.
  if (GetNearestItem(x, y) == FCheckingItem && !FCheckingItem->Selected())
    FCheckingItem->SetSelected(true);
  FCheckingItem = nullptr;
}

bool TImageListView::CanEditItem(TListItem* item) {
  bool allowed = TCustomListView::CanEditItem(item);
  // A refusal also clears FEditing, so no caption stays hidden for an edit that doesn't start.
  FEditing = allowed ? static_cast<TImageListItem*>(item) : nullptr;
  return allowed;
}

void TImageListView::EndEditItem(TListItem* item, String& text) {
  TCustomListView::EndEditItem(item, text);
  FEditing = nullptr;
}

void TImageListView::EnabledChanged() {
  TCustomListView::EnabledChanged();
  // Fill, frame, picture and text colours depend on Enabled, so every visible cell must be
  // redrawn.
  Invalidate();
}

PDragPayload TImageListView::MakeDragPayload() const {
  std::vector<String> files;
  for (int i = 0; i < Items().Count(); ++i)
    if (TImageListItem* item = Items()[i]; item->Selected()) files.push_back(item->AbsoluteName());
  return std::make_shared<TFileDragPayload>(std::move(files));
}

// ---- re-creation of the window

namespace {

// Writes the low bytes first, in two's complement: -2 in 4 bytes is FE FF FF FF. The buffer limits
// bytes to 8.
void WriteInt(TStream& s, std::int64_t v, int bytes) {
  std::uint8_t b[8];
  for (int i = 0; i < bytes; ++i) b[i] = static_cast<std::uint8_t>(std::uint64_t(v) >> (8 * i));
  s.WriteBuffer(b, bytes);
}

std::int64_t ReadInt(TStream& s, int bytes) {
  std::uint8_t b[8] = {};
  s.ReadBuffer(b, bytes);
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[i];
  // Only the 4-byte form needs its sign extended; 8 bytes fill the value, and single bytes come
  // back as 0 to 255.
  if (bytes == 4) return static_cast<std::int32_t>(v);
  return static_cast<std::int64_t>(v);
}

void WriteText(TStream& s, const String& text) {
  // The count is in UTF-16 units, not bytes: "cat" writes 3, then 6 bytes. ReadText doubles it
  // again.
  WriteInt(s, static_cast<std::int64_t>(text.size()), 4);
  std::string bytes = StringToUtf16LE(text);
  s.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

String ReadText(TStream& s) {
  std::int64_t count = ReadInt(s, 4);
  // Checked before the string is allocated, so a wrong count raises an error instead of asking for
  // a huge buffer.
  if (count < 0 || count * 2 > s.Size() - s.Position()) throw EReadError(kSReadError);
  std::string bytes(static_cast<std::size_t>(count * 2), '\0');
  s.ReadBuffer(bytes.data(), count * 2);
  return Utf16LEToString(bytes);
}

}  // namespace

void TImageListView::WriteItems(TStream& s) {
  WriteInt(s, Items().Count(), 4);
  for (int i = 0; i < Items().Count(); ++i) {
    TImageListItem* item = Items()[i];
    WriteText(s, item->FAbsoluteName);
    WriteText(s, item->Caption());
    s.WriteBuffer(item->FHash.data(), 16);
    WriteInt(s, item->FImagePos, 8);
    WriteInt(s, item->ImageWidth(), 4);
    WriteInt(s, item->ImageHeight(), 4);
    WriteInt(s, item->FItemID, 4);
    for (bool flag : {item->FReserve, item->Checked(), item->Selected()}) WriteInt(s, flag, 1);
    // The pointer's bare value is stored, which means something only within this process; the
    // stream lives in memory and is dropped after reading.
    WriteInt(s, static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(item->Data())), 8);
    // The sub-item count must stay last, as ReadItems uses it to know how many texts follow.
    for (int v : {item->GroupID(), item->ImageIndex(), item->Indent(), item->OverlayIndex(),
                  item->Position().X, item->Position().Y, item->StateIndex(),
                  item->SubItems().Count()})
      WriteInt(s, v, 4);
    for (int k = 0; k < item->SubItems().Count(); ++k) WriteText(s, item->SubItems()[k]);
  }
}

void TImageListView::ReadItems(TStream& s) {
  for (std::int64_t n = ReadInt(s, 4); n > 0; --n) {
    String name = ReadText(s);
    String caption = ReadText(s);
    TImageListItem* item = Items().Add(name);
    if (UpperCase(caption) != UpperCase(item->Caption())) item->SetCaption(caption);
    // The hash is read only to move the stream past its 16 bytes.
    THashedValues skipped;
    s.ReadBuffer(skipped.data(), 16);
    item->FImagePos = ReadInt(s, 8);
    int w = static_cast<int>(ReadInt(s, 4));
    item->FImageSize = {w, static_cast<int>(ReadInt(s, 4))};
    // ReadInt extends the sign, and the cast restores the same 32 bits: FFFFFFFE is read as -2 and
    // becomes 4294967294.
    item->FItemID = static_cast<std::uint32_t>(ReadInt(s, 4));
    Items().FHighestKnown = false;
    item->FReserve = ReadInt(s, 1) != 0;
    item->SetChecked(ReadInt(s, 1) != 0);
    item->SetSelected(ReadInt(s, 1) != 0);
    item->SetData(reinterpret_cast<void*>(static_cast<std::intptr_t>(ReadInt(s, 8))));
    item->SetGroupID(static_cast<int>(ReadInt(s, 4)));
    item->SetImageIndex(static_cast<int>(ReadInt(s, 4)));
    item->SetIndent(static_cast<int>(ReadInt(s, 4)));
    item->SetOverlayIndex(static_cast<int>(ReadInt(s, 4)));
    int px = static_cast<int>(ReadInt(s, 4));
    item->SetPosition({px, static_cast<int>(ReadInt(s, 4))});
    item->SetStateIndex(static_cast<int>(ReadInt(s, 4)));
    for (std::int64_t k = ReadInt(s, 4); k > 0; --k) item->SubItems().Add(ReadText(s));
  }
}

void TImageListView::DestroyWindowHandle() {
  if (Recreating()) {
    FMemItems = std::make_unique<TMemoryStream>();
    // Must come before ClearAll, which empties the list being saved. The workers, the queue, the
    // cache and the two item pointers are also cleared first, as they refer to items about to go.
    WriteItems(*FMemItems);
    for (TMakeThumbThread* worker : FMakeThread)
      if (worker) worker->ForgetItems();
    if (FReserve) FReserve->clear();
    FDrawn.clear();
    FCheckingItem = nullptr;
    FEditing = nullptr;
    BeginUpdate();
    Items().ClearAll();
    EndUpdate();
  }
  TCustomListView::DestroyWindowHandle();
}

void TImageListView::CreateWindowHandle() {
  TCustomListView::CreateWindowHandle();
  // Null on a first creation, when there is nothing to restore.
  if (!FMemItems) return;
  // Writing left the position at the end of the stream.
  FMemItems->SetPosition(0);
  // If reading fails, the items restored so far stay, and the update is still ended and the stream
  // released.
  try {
    BeginUpdate();
    ReadItems(*FMemItems);
  } catch (const Exception&) {
  }
  EndUpdate();
  FMemItems.reset();
}
