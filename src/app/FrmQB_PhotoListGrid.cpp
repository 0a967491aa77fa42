// The photo-list dialog: what touches the grid.
#include "app/FrmQB_PhotoList.h"

#include "controls/grid/core/AdvStringGrid.h"
#include "imaging/gdiplus/GdiPlus.h"
#include "model/AlbumSet.h"
#include "model/Routines.h"
#include "platform/runtime/MathUtils.h"
#include "platform/windows/Clipboard.h"

#include <algorithm>

namespace {
constexpr TColor kUploadedColor = 0xEECCCC;
// The height between the top panel and the grid. Layout adds it to kTopPanelHeight, so the grid
// starts at 25 + 137 = 162.
constexpr int kTopAreaHeight = 137;
constexpr int kRowHeight = 80;
// Column indexes shared by filling, comparing, editing and key handling. Columns 0 and 1 are the
// row number and the photo, so a test for col < kColTitle means "not a text cell". The widths and
// headers in CreateGrid follow the same order.
constexpr int kColTitle = 2, kColComment = 3, kColTags = 4;
}  // namespace

// Builds the grid with its header row alone; FillGrid adds the photo rows later. FixedRowAlways is
// set before the counts because that single row is also the fixed one.
void TfrmPhotoList::CreateGrid() {
  FGrid.reset(new TAdvStringGrid());
  FGrid->SetParent(this);
  FGrid->Font().SetName(kFontName);
  FGrid->Font().SetHeight(-12);
  FGrid->FixedRowAlways = true;
  FGrid->SetColCount(5);
  FGrid->SetRowCount(1);
  FGrid->SetFixedCols(1);
  FGrid->SetFixedRows(1);
  // The photo rows take the default height: an album of many photos is not laid out row by row.
  FGrid->SetDefaultRowHeight(kRowHeight);
  FGrid->SetRowHeights(0, 20);
  const int widths[] = {40, 136, 131, 418, 119};
  const char16_t* headers[] = {u"#", u"写真", u"題名", u"コメント", u"タグ"};
  for (int c = 0; c < 5; ++c) {
    FGrid->SetColWidths(c, widths[c]);
    FGrid->SetCells(c, 0, headers[c]);
  }
  FGrid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect | goRowSizing |
                    goEditing | goThumbTracking);
  FGrid->Multilinecells = true;
  FGrid->Look = glClassic;
  // The grid's events do not agree on argument order: drawing and display text give column then
  // row, colour and edit permission give row then column. The handlers keep the order of their
  // event, so swapping two ints here would compile and address the wrong cells.
  FGrid->OnDrawCell = [this](TStringGrid*, int c, int r, const TRect& rect, TGridDrawState state) {
    gridListDrawCell(c, r, rect, state);
  };
  FGrid->OnGetDisplText = [this](TBaseGrid*, int c, int r, String& value) { gridListGetDisplText(c, r, value); };
  FGrid->OnGetCellColor = [this](TAdvStringGrid*, int r, int c, TGridDrawState state, TBrush* brush, TFont* font) {
    gridListGetCellColor(r, c, state, brush, font);
  };
  FGrid->OnCanEditCell = [this](TAdvStringGrid*, int r, int c, bool& canEdit) { gridListCanEditCell(r, c, canEdit); };
  FGrid->OnEditingDone = [this](TAdvStringGrid*) { gridListEditingDone(); };
  FGrid->OnKeyDown = [this](TCustomControl*, TKey& key, TShiftState shift) { gridListKeyDown(key, shift); };
}

bool TfrmPhotoList::GridEditing() const { return FGrid->EditorMode(); }

// The header only forward-declares TAdvStringGrid. The delete has to stand here, where the full
// type is known and its destructor runs.
void TfrmPhotoList::TGridDeleter::operator()(TAdvStringGrid* Grid) const { delete Grid; }

// The grid takes the height left over. With a client height of 600 and the status bar visible it
// gets 600 - 162 - 20 = 418; in a window too low for that, the height stops at 0 instead of going
// negative.
void TfrmPhotoList::Layout() {
  const int width = ClientWidth();
  const int height = ClientHeight();
  FAdvPanelControl->SetBounds(0, 0, width, kTopPanelHeight);
  btnApplyChange.SetBounds(width - 100, btnApplyChange.Top(), btnApplyChange.Width(), btnApplyChange.Height());
  const int gridTop = kTopPanelHeight + kTopAreaHeight;
  const int statusHeight = StatusBar1.Visible() ? kStatusBarHeight : 0;
  FGrid->SetBounds(0, gridTop, width, std::max(0, height - gridTop - statusHeight));
  StatusBar1.SetBounds(0, height - kStatusBarHeight, width, kStatusBarHeight);
}

// The link from a grid row back to the model. It goes through the object in column 1, not through
// an index into FRows, and gives nullptr for the header, a row past the end, or a cell without a
// TPhotoListRow.
TQB_Photo* TfrmPhotoList::PhotoAt(int ARow) const {
  if (ARow <= 0 || ARow >= FGrid->RowCount()) return nullptr;
  auto* row = dynamic_cast<TPhotoListRow*>(FGrid->Objects(1, ARow));
  return row ? row->Photo : nullptr;
}

int TfrmPhotoList::FillGrid() {
  for (int r = 1; r < FGrid->RowCount(); ++r) {
    // The grid holds bare pointers to the objects in FRows. They are taken out of the cells before
    // FRows.clear() frees them, otherwise PhotoAt could follow a dangling pointer.
    FGrid->SetObjects(1, r, nullptr);
    for (int c = 0; c < FGrid->ColCount(); ++c) FGrid->SetCells(c, r, String());
  }
  FGrid->SetRowCount(1);
  FRows.clear();
  int uploaded = 0;
  if (FShownAlbum)
    for (TQB_Page* page : *FShownAlbum)
      for (TQB_Photo* photo : page->Photos()) {
        // The rows are collected first, page by page, so that the grid's row count is set once.
        // Grid row r belongs to FRows[r - 1].
        FRows.push_back(std::make_unique<TPhotoListRow>(photo));
        if (photo->Photozou_ID != 0) ++uploaded;
      }
  // An album without photos, or no album at all, leaves the header as the only row.
  if (!FRows.empty()) FGrid->SetRowCount(int(FRows.size()) + 1);
  for (int i = 0; i < int(FRows.size()); ++i) {
    const int r = i + 1;
    TQB_Photo* photo = FRows[size_t(i)]->Photo;
    FGrid->SetCells(0, r, IntToStr(r));
    FGrid->SetObjects(1, r, FRows[size_t(i)].get());
    FGrid->SetCells(kColTitle, r, photo->Title);
    FGrid->SetCells(kColComment, r, photo->Comment);
    FGrid->SetCells(kColTags, r, photo->Tags().DelimitedText());
  }
  return uploaded;
}

// Brings typed tags into the form they are compared in. A separator adds a blank only after a
// character that is not one, so leading separators vanish and runs shrink: "、海，  夏 " becomes "海
// 夏". Text made of separators alone becomes empty.
String TfrmPhotoList::NormalizeTags(const String& Text) {
  String out;
  out.reserve(Text.size());
  for (char16_t c : Text) {
    const bool separator = c == u' ' || c == u'\u3000' || c == u',' || c == u'\u3001' || c == u'\uFF0C';
    if (separator) {
      if (!out.empty() && out.back() != u' ') out += u' ';
    } else {
      out += c;
    }
  }
  // Blanks at the ends are dropped too: the tag list never has them, so a cell keeping them
  // would count as changed for ever.
  if (!out.empty() && out.back() == u' ') out.pop_back();
  return out;
}

// Compares the comment box and the grid with the model, field by field. With CheckOnly the model
// stays untouched and the button shows the result; without it the differences are written and the
// button goes off, as nothing is left to apply. While FLoading is set it does nothing and reports
// no change.
bool TfrmPhotoList::ApplyChanges(bool CheckOnly) {
  if (FLoading) return false;
  bool changed = false;
  if (FShownAlbum && memoAlbumComment.Text() != FShownAlbum->AlbumComment) {
    changed = true;
    if (!CheckOnly) FShownAlbum->AlbumComment = memoAlbumComment.Text();
  }
  for (int r = 1; r < FGrid->RowCount(); ++r) {
    TQB_Photo* photo = PhotoAt(r);
    if (!photo) continue;
    // The raw text: the grey placeholder of an empty title is no title.
    const String title = FGrid->GridCells(kColTitle, r);
    const String comment = FGrid->Cells(kColComment, r);
    const String cellTags = FGrid->Cells(kColTags, r);
    if (title != photo->Title) {
      changed = true;
      if (!CheckOnly) photo->Title = title;
    }
    if (comment != photo->Comment) {
      changed = true;
      if (!CheckOnly) photo->Comment = comment;
    }
    const String tags = NormalizeTags(cellTags);
    // A cell holding only separators equals an empty tag list, so the comparison below would not
    // touch it. It is emptied here to keep stray blanks from staying visible.
    if (tags.empty() && !cellTags.empty()) FGrid->SetCells(kColTags, r, String());
    if (photo->Tags().DelimitedText() != tags) {
      changed = true;
      // A check also tidies the cell, so the user sees the tags as they would be stored. The model
      // gets them only when the changes are applied.
      if (CheckOnly) FGrid->SetCells(kColTags, r, tags);
      else photo->Tags().SetDelimitedText(tags);
    }
  }
  btnApplyChange.SetEnabled(CheckOnly && changed);
  return changed;
}

void TfrmPhotoList::FitToCell(int Width, int Height, const TRect& CellRect, int& DrawWidth, int& DrawHeight) {
  // Right and Bottom are inclusive, hence the + 1: Left 0 and Right 135 make 136 pixels.
  const int cw = CellRect.Right - CellRect.Left + 1;
  const int ch = CellRect.Bottom - CellRect.Top + 1;
  DrawWidth = cw;
  DrawHeight = Width > 0 ? Trunc(double(cw) / Width * Height) : 0;
  // Fitting to the width made the picture too tall, so the height decides. An 800 x 600 picture in
  // a 136 x 80 cell would be 102 high; it is drawn 80 high and Trunc(80 / 600 * 800) = 106 wide.
  if (ch < DrawHeight && Height > 0) {
    DrawWidth = Trunc(double(ch) / Height * Width);
    DrawHeight = ch;
  }
}

void TfrmPhotoList::gridListDrawCell(int ACol, int ARow, const TRect& Rect, TGridDrawState) {
  if (ACol != 1) return;
  if (TQB_Photo* photo = PhotoAt(ARow)) DrawThumbnail(FGrid->Canvas(), *photo, Rect);
}

void TfrmPhotoList::DrawThumbnail(TCanvas& Canvas, TQB_Photo& Photo, const TRect& Rect) {
  std::unique_ptr<TPicture> picture;
  try {
    picture = Photo.getSVGA();
  } catch (const Exception&) {
    // A photo that cannot be read shows no thumbnail; the album view reports it.
    return;
  }
  // FitToCell divides by these sizes, and an empty picture has nothing to draw.
  if (!picture || picture->Width() <= 0 || picture->Height() <= 0) return;
  IGPBitmap bitmap = TGPBitmap::FromPixelImage(picture->Bitmap().Image());
  // The grid hands OnDrawCell the cell without its grid lines: right and bottom are the cell's
  // last pixels.
  const TRect& cell = Rect;
  int w = 0, h = 0;
  FitToCell(picture->Width(), picture->Height(), cell, w, h);
  // Half of the space left over goes before the picture: one 106 wide in a 136 wide cell starts 15
  // pixels in.
  const int x = cell.Left + (cell.Right - cell.Left + 1 - w) / 2;
  const int y = cell.Top + (cell.Bottom - cell.Top + 1 - h) / 2;
  IGPGraphics graphics = TGPGraphics::Create(&Canvas.RequireHandle());
  graphics->SetPageUnit(UnitPixel);
  graphics->DrawImage(bitmap, TGPRectF{float(x), float(y), float(w), float(h)}, 0.0f, 0.0f,
                      float(picture->Width()), float(picture->Height()), UnitPixel);
}

// Shows the file caption in grey brackets where a title is empty. Only the displayed value
// changes, which is why ApplyChanges reads the title through GridCells.
void TfrmPhotoList::gridListGetDisplText(int ACol, int ARow, String& Value) {
  if (ARow <= 0 || ACol != kColTitle || !Value.empty()) return;
  if (TQB_Photo* photo = PhotoAt(ARow))
    Value = u"<FONT color=\"clGray\">(" + photo->FileCaption() + u")</FONT>";
}

// The column is ignored, so the whole row of a photo with a service id above zero is coloured.
void TfrmPhotoList::gridListGetCellColor(int ARow, int, TGridDrawState, TBrush* ABrush, TFont*) {
  if (ARow <= 0 || !ABrush) return;
  if (TQB_Photo* photo = PhotoAt(ARow); photo && photo->Photozou_ID > 0) ABrush->SetColor(kUploadedColor);
}

void TfrmPhotoList::gridListCanEditCell(int, int ACol, bool& CanEdit) {
  CanEdit = ACol == kColTitle || ACol == kColComment || ACol == kColTags;
}

void TfrmPhotoList::gridListKeyDown(TKey& Key, TShiftState Shift) {
  const int row = FGrid->Row();
  const int col = FGrid->Col();
  // Key codes below 48, the "0" key, such as arrows, Enter and Delete, stay with the grid. So do
  // keys pressed in the header, in the first two columns or while the editor is open.
  if (Key < 48 || row <= 0 || col < kColTitle || FGrid->EditorMode()) return;
  String copy = FGrid->Cells(col, row);
  // A title cell showing its caption in brackets is copied as the bare caption: "(IMG_1)" goes to
  // the clipboard as "IMG_1".
  if (col == kColTitle)
    if (TQB_Photo* photo = PhotoAt(row); photo && StripTags(copy) == u"(" + photo->getCaption() + u")")
      copy = photo->getCaption();
  const bool ctrl = (Shift & ssCtrl) != 0;
  if (ctrl && Key == u'C') {
    SetClipboardText(copy);
  } else if (ctrl && Key == u'V') {
    // Paste and cut change the cell without opening the editor, so they run the check themselves
    // that gridListEditingDone does after typing.
    FGrid->SetCells(col, row, ClipboardText());
    ApplyChanges(true);
  } else if (ctrl && Key == u'X') {
    SetClipboardText(copy);
    FGrid->SetCells(col, row, String());
    ApplyChanges(true);
  } else {
    // Typing starts editing: the character the key types follows into the open editor.
    FGrid->SetEditorMode(true);
    // Leaves before Key is cleared, because the key still has to produce its character.
    return;
  }
  // Zero marks the shortcut as handled, so that the grid does not act on it as well.
  Key = 0;
}
