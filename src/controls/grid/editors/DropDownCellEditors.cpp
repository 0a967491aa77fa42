// The grid's drop-down cell editors and the grid's side of them: making each on first use,
// showing it over a cell with the cell's value, taking the value back, the colour and image
// editors' choice events, and passing the grid's style and tones on.
#include "controls/grid/editors/DropDownCellEditors.h"

#include "controls/grid/cells/CellGraphic.h"
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/editing/GridCellEditors.h"

#include <utility>

using AdvColorPickerDropDown::TAdvColorPickerDropDown;

// --- the members ---

String TGridMemoDropDown::ValueText() {
  // The break goes between lines, not after the last: lines "a" and "b" give "a\r\nb", a single
  // line gives no break, and an empty memo gives an empty text.
  const TStringList& lines = MemoText();
  String text;
  for (int i = 0; i < lines.Count(); ++i) {
    if (i > 0) text += u"\r\n";
    text += lines[i];
  }
  return text;
}

String TGridColorDropDown::ValueText() {
  // The colour's text, never the edit's: validation sees what the cell will hold.
  String text;
  GetColorValueText(text);
  return text;
}

// With the pop-up open, Tab, Return and Escape alone go to the grid, so Home and the arrows work
// inside the pop-up. With it closed, Home goes to the grid as well as whatever the shared rule
// passes on.
bool TGridColorDropDown::GridTakesKey(TKey key, TShiftState shift) {
  if (DroppedDown()) return key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE;
  return key == VK_HOME || TGridDropDownEditor::GridTakesKey(key, shift);
}

// Gives what the cell would hold as text: the image index for a data-image cell, else the chosen
// item's caption, or an empty text when no valid item is chosen. DataImage is set anew by
// LoadDropDownValue at each showing.
String TGridImageDropDown::ValueText() {
  if (DataImage) return IntToStr(GetSelectedImageIndex());
  const int i = ItemIndex();
  return i >= 0 && i < Items().Count() ? Items().Items(i).Caption() : String();
}

// --- the grid's set ---

struct TGridDropDownEditors {
  // Owns the grid's drop-down editors, at most one of each kind, which serve all cells in turn.
  // Host is held by reference and must outlive this set, since the destructor still calls it.
  explicit TGridDropDownEditors(TGridCellEditorHost& host) : Host(host) {}
  // The editors go first; one losing the focus meanwhile must not reach the grid.
  ~TGridDropDownEditors() { Host.Detach(); }
  // The destructor detaches the host, so there must be just one owner.
  TGridDropDownEditors(const TGridDropDownEditors&) = delete;
  TGridDropDownEditors& operator=(const TGridDropDownEditors&) = delete;

  TGridCellEditorHost& Host;
  // Each pointer is null until its getter on the grid is first called; code that must not create
  // an editor has to test it.
  std::unique_ptr<TGridTrackbarDropDown> TrackBar;
  std::unique_ptr<TGridMemoDropDown> Memo;
  std::unique_ptr<TGridCalculatorDropDown> Calculator;
  std::unique_ptr<TGridTimepickerDropDown> TimePicker;
  std::unique_ptr<TGridDetailPickerDropDown> Detail;
  std::unique_ptr<TGridGridDropDown> Grid;
  std::unique_ptr<TGridColorDropDown> Color;
  std::unique_ptr<TGridImageDropDown> Image;
  std::unique_ptr<TGridAdvGridDropDown> AdvGrid;
};

// Defined here because the struct is complete only in this file; the grid's header can then hold a
// pointer to it without knowing its members.
void TAdvStringGrid::TDropDownEditorsDeleter::operator()(TGridDropDownEditors* Editors) const {
  delete Editors;
}

namespace {

// A style without a pop-up border would leave the pop-up's white face running into the white
// cells below it (the platform draws no drop shadow): it is framed in the grid's fixed-line
// colour instead.
void FramePopup(TAdvCustomDropDown& e, const TAdvStringGrid& grid) {
  // A colour already present, from the style or from an earlier call, is kept.
  if (e.DropDownBorderColor != clNone) return;
  const TColor frame = grid.GridFixedLineColor();
  e.DropDownBorderColor = frame != clNone ? frame : TColor(0x808080);
}

// Accepts null for an editor not yet made. The style is set before FramePopup, which has to see
// whether that style brought a pop-up border of its own.
template <class T> void Restyle(T* editor, const TAdvStringGrid& grid, TZarnicStyle style) {
  if (!editor) return;
  editor->SetComponentStyle(style);
  FramePopup(*editor, grid);
}

// Makes the set on the first request; the host passed on later calls is not used. Slot is deduced,
// so the grid's nested deleter type need not be named here.
template <class Slot> TGridDropDownEditors& EditorsOf(Slot& slot, TGridCellEditorHost& host) {
  if (!slot) slot.reset(new TGridDropDownEditors(host));
  return *slot;
}

// The kept editor; made on the first call as a hidden child of grid in its style and tones,
// with init run before the style.
template <class T, class Init>
T* Kept(TAdvStringGrid& grid, std::unique_ptr<T>& editor, TCellEditorHost& host, Init init) {
  if (!editor) {
    // The slot owns the editor and the grid is its parent window for display. Callers get a plain
    // pointer that they must not delete and that lasts as long as the set.
    editor = std::make_unique<T>(host);
    T& e = *editor;
    e.SetParent(&grid);
    e.SetVisible(false);
    // Runs once in the editor's life, so event handlers assigned here stay in place across cells.
    init(e);
    e.SetComponentStyle(grid.ComponentStyle());
    e.SetColorTones(grid.ColorTones());
    FramePopup(e, grid);
  }
  return editor.get();
}

void NoInit(TAdvCustomDropDown&) {}

// The integer at the start of text (after blanks and a sign); 0 when there is none.
int LeadingInt(const String& text) {
  // For example "  -12px" gives -12, "abc" gives 0, and "- 5" gives 0 because no digit follows the
  // sign directly.
  std::size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  const bool negative = i < text.size() && text[i] == u'-';
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) ++i;
  long long v = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    v = v * 10 + (text[i] - u'0');
    // Checked after each digit, so v cannot overflow however long the text is. "3000000000" is
    // limited to 2147483647, and with a minus sign the result is -2147483648.
    if (v > 0x7FFFFFFFLL) return negative ? -0x7FFFFFFF - 1 : 0x7FFFFFFF;
  }
  return static_cast<int>(negative ? -v : v);
}

}  // namespace

TGridTrackbarDropDown* TAdvStringGrid::GetTrackBarDropDownEditor() {
  return Kept(*this, EditorsOf(FDropDownEditors, FCellEditors->Host).TrackBar, FCellEditors->Host,
              [](TAdvCustomDropDown& e) { e.SetEditorEnabled(true); });
}

TGridMemoDropDown* TAdvStringGrid::GetMemoDropDownEditor() {
  return Kept(*this, EditorsOf(FDropDownEditors, FCellEditors->Host).Memo, FCellEditors->Host,
              [this](TGridMemoDropDown& e) {
                // The reference to e is held by e's own event, so it cannot outlive the editor.
                // The grid gets the whole joined text on each change.
                e.OnChange = [this, &e](TCustomEdit*) { MemoEditorChange(e.ValueText()); };
              });
}

TGridCalculatorDropDown* TAdvStringGrid::GetCalculatorDropDownEditor() {
  return Kept(*this, EditorsOf(FDropDownEditors, FCellEditors->Host).Calculator,
              FCellEditors->Host, [](TAdvCustomDropDown& e) { e.SetEditorEnabled(true); });
}

TGridTimepickerDropDown* TAdvStringGrid::GetTimePickerDropDownEditor() {
  return Kept(*this, EditorsOf(FDropDownEditors, FCellEditors->Host).TimePicker,
              FCellEditors->Host, NoInit);
}

TGridDetailPickerDropDown* TAdvStringGrid::GetDetailDropDownEditor() {
  return Kept(*this, EditorsOf(FDropDownEditors, FCellEditors->Host).Detail, FCellEditors->Host,
              NoInit);
}

TGridGridDropDown* TAdvStringGrid::GetGridDropDownEditor() {
  return Kept(*this, EditorsOf(FDropDownEditors, FCellEditors->Host).Grid, FCellEditors->Host,
              NoInit);
}

TGridColorDropDown* TAdvStringGrid::GetColorPickerDropDownEditor() {
  return Kept(*this, EditorsOf(FDropDownEditors, FCellEditors->Host).Color, FCellEditors->Host,
              [this](TGridColorDropDown& e) {
                e.InitDefaultColors();
                // Goes through a method that looks at OnColorSelect when a choice is made, so a
                // handler assigned to the grid after the editor was made is still called.
                e.OnSelect = [this](TAdvColorPickerDropDown*) { ColorEditorSelect(); };
              });
}

TGridImageDropDown* TAdvStringGrid::GetImagePickerDropDownEditor() {
  return Kept(*this, EditorsOf(FDropDownEditors, FCellEditors->Host).Image, FCellEditors->Host,
              [this](TGridImageDropDown& e) {
                e.OnSelect = [this](TAdvImagePickerDropDown*) { ImageEditorSelect(); };
              });
}

TGridAdvGridDropDown* TAdvStringGrid::GetAdvGridDropDownEditor() {
  return Kept(*this, EditorsOf(FDropDownEditors, FCellEditors->Host).AdvGrid, FCellEditors->Host,
              NoInit);
}

// Reports a choice in the pop-up for the grid's current cell without writing it; the cell is
// changed later, in HideDropDownEditor.
void TAdvStringGrid::ColorEditorSelect() {
  if (!OnColorSelect || !FDropDownEditors || !FDropDownEditors->Color) return;
  TGridColorDropDown& e = *FDropDownEditors->Color;
  String text;
  e.GetColorValueText(text);
  OnColorSelect(this, Col(), Row(), e.SelectedColor(), text);
}

// Passes on the item's position in the list. OnImageSelected, raised when the editor is hidden,
// gets the selected image index instead.
void TAdvStringGrid::ImageEditorSelect() {
  if (!OnImageSelect || !FDropDownEditors || !FDropDownEditors->Image) return;
  OnImageSelect(this, Col(), Row(), FDropDownEditors->Image->ItemIndex());
}

void TAdvStringGrid::StyleDropDownEditors(TZarnicStyle AStyle) {
  if (!FDropDownEditors) return;
  // The track-bar editor keeps the style it was made with.
  TGridDropDownEditors& d = *FDropDownEditors;
  // Editors not made yet are skipped and take the style in Kept. Those not listed here get the
  // grid's style at their next showing, when ShowDropDownEditor calls Restyle.
  Restyle(d.Color.get(), *this, AStyle);
  Restyle(d.Image.get(), *this, AStyle);
  Restyle(d.Grid.get(), *this, AStyle);
  Restyle(d.Detail.get(), *this, AStyle);
  Restyle(d.TimePicker.get(), *this, AStyle);
  Restyle(d.Calculator.get(), *this, AStyle);
  Restyle(d.Memo.get(), *this, AStyle);
}

// Tones reach an editor here and when it is made, but not at each showing, so an editor kind left
// out of this list would keep its old tones.
void TAdvStringGrid::ToneDropDownEditors(const TColorTones& ATones) {
  if (!FDropDownEditors) return;
  TGridDropDownEditors& d = *FDropDownEditors;
  if (d.Memo) d.Memo->SetColorTones(ATones);
  if (d.TrackBar) d.TrackBar->SetColorTones(ATones);
  if (d.TimePicker) d.TimePicker->SetColorTones(ATones);
  if (d.Calculator) d.Calculator->SetColorTones(ATones);
  if (d.Detail) d.Detail->SetColorTones(ATones);
  if (d.Grid) d.Grid->SetColorTones(ATones);
  if (d.Color) d.Color->SetColorTones(ATones);
  if (d.Image) d.Image->SetColorTones(ATones);
  if (d.AdvGrid) d.AdvGrid->SetColorTones(ATones);
}

// --- showing and hiding ---

namespace {

// The kinds served here.
bool IsDropDownEditorKind(TEditorType kind) {
  // A new kind must be added here and in the switches of ExistingEditor, LoadDropDownValue and
  // ShowDropDownEditor; without this entry HideDropDownEditor would refuse it.
  switch (kind) {
    case edTrackbarDropDown: case edMemoDropDown: case edCalculatorDropDown:
    case edTimePickerDropDown: case edDetailDropDown: case edGridDropDown:
    case edColorPickerDropDown: case edImagePickerDropDown: case edAdvGridDropDown:
      return true;
    default:
      return false;
  }
}

// The kind's editor when it exists; null for other kinds.
TAdvCustomDropDown* ExistingEditor(const TGridDropDownEditors* d, TEditorType kind) {
  // Unlike the getters this makes nothing, so hiding a kind that was never shown does not create
  // its editor.
  if (!d) return nullptr;
  switch (kind) {
    case edTrackbarDropDown: return d->TrackBar.get();
    case edMemoDropDown: return d->Memo.get();
    case edCalculatorDropDown: return d->Calculator.get();
    case edTimePickerDropDown: return d->TimePicker.get();
    case edDetailDropDown: return d->Detail.get();
    case edGridDropDown: return d->Grid.get();
    case edColorPickerDropDown: return d->Color.get();
    case edImagePickerDropDown: return d->Image.get();
    case edAdvGridDropDown: return d->AdvGrid.get();
    default: return nullptr;
  }
}

// The cell's value into the kind's editor (real column col).
void LoadDropDownValue(TAdvStringGrid& grid, TGridDropDownEditors& d, TEditorType kind, int col,
                       int row, const String& text) {
  // The editor for kind must exist already, as the cases use it without a test; ShowDropDownEditor
  // has made it by then.
  switch (kind) {
    case edTrackbarDropDown: {
      TGridTrackbarDropDown& t = *d.TrackBar;
      // The cell's text may carry more than the number: "42 %" sets 42, and an empty cell sets 0.
      t.SetPosition(LeadingInt(text));
      // An unchanged position leaves the edit as it was: it shows the position again.
      if (t.ReadText() != IntToStr(t.Position())) t.WriteText(IntToStr(t.Position()));
      break;
    }
    case edMemoDropDown: d.Memo->WriteText(text); break;
    case edCalculatorDropDown: d.Calculator->WriteText(text); break;
    case edTimePickerDropDown:
      d.TimePicker->WriteText(text);
      d.TimePicker->SetEditorEnabled(true);
      break;
    case edDetailDropDown:
      d.Detail->WriteText(text);
      d.Detail->SetEditorEnabled(true);
      break;
    case edGridDropDown: {
      TGridGridDropDown& g = *d.Grid;
      // An empty cell selects the first item. The text is written after the selection, so the edit
      // ends with the cell's own text whatever the selection put there.
      g.SetItemIndex(text.empty() ? 0 : g.IndexOfLookupText(text));
      g.WriteText(text);
      break;
    }
    case edAdvGridDropDown: {
      TGridAdvGridDropDown& g = *d.AdvGrid;
      if (g.UseItems) {
        String full;
        // Stays 0 for an empty cell, which selects the first item. The completed text in full is
        // not used; the edit gets the cell's text.
        int index = 0;
        if (!text.empty()) g.LookupPrefix(text, full, index);
        g.SetItemIndex(index);
      }
      g.WriteText(text);
      break;
    }
    case edColorPickerDropDown: {
      TGridColorDropDown& c = *d.Color;
      // The colour comes from the cell's shape or background and not from its text.
      // HideDropDownEditor makes the same distinction when it writes back.
      const bool shape = grid.GetCellType(col, row) == ctShape;
      c.SetSelectedColor(shape ? grid.GetShapeColor(col, row) : grid.Colors(col, row));
      break;
    }
    case edImagePickerDropDown: {
      TGridImageDropDown& m = *d.Image;
      const TCellType type = grid.GetCellType(col, row);
      m.DataImage = type == ctDataImage;
      if (type == ctImageList || type == ctDataImage) {
        m.Images = grid.GridImages;
        // Filled from the image list only while there are no items, so items already present are
        // kept and not doubled.
        if (m.Items().Count() == 0) m.AddImageListItems();
        // Stands for no image until the cell supplies an index. A data-image cell holds it as
        // text, so "3" selects image 3.
        int index = -1;
        if (type == ctImageList) grid.GetImageIndex(col, row, index);
        else index = LeadingInt(grid.Cells(col, row));
        m.SetSelectedImageIndex(index);
      }
      const int i = m.ItemIndex();
      m.SetTextDirect(i >= 0 && i < m.Items().Count() ? m.Items().Items(i).Caption() : String());
      break;
    }
    default: break;
  }
}

}  // namespace

// ACol is the real column, turned into a displayed one where a call needs that. Returns false for
// a kind not served here before touching any state. Otherwise it makes or reuses the editor,
// prepares it, loads the cell's value, and then shows and focuses it.
bool TAdvStringGrid::ShowDropDownEditor(TEditorType Kind, int ACol, int ARow, const TRect& Bounds) {
  TAdvCustomDropDown* editor = nullptr;
  switch (Kind) {
    case edTrackbarDropDown: editor = GetTrackBarDropDownEditor(); break;
    case edMemoDropDown: editor = GetMemoDropDownEditor(); break;
    case edCalculatorDropDown: editor = GetCalculatorDropDownEditor(); break;
    case edTimePickerDropDown: editor = GetTimePickerDropDownEditor(); break;
    case edDetailDropDown: editor = GetDetailDropDownEditor(); break;
    case edGridDropDown: editor = GetGridDropDownEditor(); break;
    case edColorPickerDropDown: editor = GetColorPickerDropDownEditor(); break;
    case edImagePickerDropDown: editor = GetImagePickerDropDownEditor(); break;
    case edAdvGridDropDown: editor = GetAdvGridDropDownEditor(); break;
    default: return false;
  }
  TAdvCustomDropDown& e = *editor;
  // The editor is reused, so an Escape left over from an earlier edit would make
  // HideDropDownEditor discard this one.
  if (auto* link = dynamic_cast<TGridDropDownLink*>(editor)) link->Escaped = false;
  TGridEditState& s = FEditState;
  // Return, Tab, Up and Down validate the edit once, as in the text editor.
  s.ValidationPending = false;
  RememberEditCell(DisplColIndex(ACol), ARow);
  s.ValidationPending = true;
  const String text = GetCellEditText(DisplColIndex(ACol), ARow);
  // Header, footer and their click handlers are set at each showing, so changes to ControlLook
  // between two edits take effect.
  e.SetDropDownFooter(ControlLook.DropDownFooter());
  e.SetDropDownHeader(ControlLook.DropDownHeader());
  Restyle(&e, *this, ComponentStyle());
  e.OnDropDownHeaderButtonClick = [this](TAdvCustomDropDown*, int i) { DropDownHeaderButtonClick(i); };
  e.OnDropDownFooterButtonClick = [this](TAdvCustomDropDown*, int i) { DropDownFooterButtonClick(i); };
  if (Kind == edGridDropDown) {
    // The lookup list must be up to date before LoadDropDownValue searches it for the cell's text.
    TGridGridDropDown& g = *FDropDownEditors->Grid;
    g.SetColor(Color());
    g.SetEditorEnabled(true);
    g.UpdateLookupList();
  }
  if (Kind == edAdvGridDropDown) {
    TGridAdvGridDropDown& g = *FDropDownEditors->AdvGrid;
    g.SetColor(Color());
    g.SetEditorEnabled(true);
    g.GetGrid()->FixedRowAlways = true;
    g.PrepareEdit();
    g.UpdateLookupList();
  }
  GetEditorProp(ACol, ARow, nullptr);
  // With the size taken to zero first, the second SetBounds is a real resize even when the cell is
  // as large as the previous one.
  e.SetBounds(Bounds.Left, Bounds.Top, 0, 0);
  e.SetEnabled(true);
  e.SetBorderStyle(bsNone);
  e.SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
  // Comes before SetVisible, so the editor appears with this cell's value and not the one from its
  // last use.
  LoadDropDownValue(*this, *FDropDownEditors, Kind, ACol, ARow, text);
  // The two grid kinds had their colour set before GetEditorProp, so a colour given to them there
  // is not overwritten.
  if (Kind != edGridDropDown && Kind != edAdvGridDropDown) e.SetColor(Color());
  e.SetVisible(true);
  e.SetFocus();
  if (Kind == edMemoDropDown) {
    // Puts the caret at the start with nothing selected, so typing does not replace the whole memo
    // text.
    e.SetSelStart(0);
    e.SetSelLength(0);
  }
  if (Kind == edDetailDropDown) {
    TGridDetailPickerDropDown& p = *FDropDownEditors->Detail;
    // Selects the item whose caption equals the text; with no match the selection is left alone.
    const int i = p.Items().IndexOfCaption(p.Text());
    if (i >= 0) p.SetItemIndex(i);
  }
  // Fed in after loading and focusing, so the character acts on the cell's text. Zero means there
  // is none to pass on.
  if (s.StartChar != 0) e.HandleKeyPress(0, 0, String(1, s.StartChar));
  if (MouseActions.DirectComboDrop) e.ShowDropDown();
  return true;
}

// Takes the value back and hides the editor. False means the kind is not served here; true means
// it was dealt with, even when there was nothing to hide.
bool TAdvStringGrid::HideDropDownEditor(TEditorType Kind, int ACol, int ARow) {
  if (!IsDropDownEditorKind(Kind)) return false;
  TAdvCustomDropDown* editor = ExistingEditor(FDropDownEditors.get(), Kind);
  // Both are switched off at the end of each hide, so a second call stops here and does not write
  // the value or raise the events again.
  if (!editor || (!editor->Visible() && !editor->Enabled())) return true;
  FEditState.ValidationPending = false;
  auto* link = dynamic_cast<TGridDropDownLink*>(editor);
  // Escape leaves the cell as it is: a picker's choice is not a text it could restore. A
  // refused value reopening the editor leaves it to the validation.
  const bool escaped = link && std::exchange(link->Escaped, false);
  const bool keep = escaped || FEditState.ValidationRunning;
  // An open pop-up hands its choice to the edit first.
  if (editor->DroppedDown()) editor->HideDropDown(escaped);
  if (keep) {
    // Leaves before the switch, so neither the cell is written nor OnColorSelected or
    // OnImageSelected raised.
    editor->SetVisible(false);
    editor->SetEnabled(false);
    return true;
  }
  TGridDropDownEditors& d = *FDropDownEditors;
  const int displayCol = DisplColIndex(ACol);
  auto write = [&](const String& v) {
    // Calls the base grid's version by name, past any override, with the displayed column;
    // SetCells then takes the real column.
    TBaseGrid::SetEditText(displayCol, ARow, v);
    SetCells(ACol, ARow, v);
  };
  switch (Kind) {
    case edColorPickerDropDown: {
      TGridColorDropDown& c = *d.Color;
      String value;
      c.GetColorValueText(value);
      TColor colour = c.SelectedColor();
      // Raised before anything is written. The cell type is read afterwards, so a type changed by
      // the handler decides where the colour goes.
      if (OnColorSelected) OnColorSelected(this, ACol, ARow, colour, value);
      write(value);
      if (GetCellType(ACol, ARow) == ctShape) SetShapeColor(ACol, ARow, colour);
      else SetColors(ACol, ARow, colour);
      break;
    }
    case edImagePickerDropDown: {
      int index = d.Image->GetSelectedImageIndex();
      if (OnImageSelected) OnImageSelected(this, ACol, ARow, index);
      const TCellType type = GetCellType(ACol, ARow);
      // An image-list cell gets its index and no text; a data-image cell gets the index as text,
      // such as "3". With no item chosen, a text cell is left as it was.
      if (type == ctImageList) SetImageIndex(ACol, ARow, index);
      else if (type == ctDataImage) write(IntToStr(index));
      // A text cell takes the chosen caption, as Return would have written it.
      else if (d.Image->ItemIndex() >= 0) write(d.Image->ValueText());
      break;
    }
    // An editor with the grid's link supplies its own form of the value, as the memo does with its
    // joined lines; another gives the text of its edit.
    default: write(link ? link->ValueText() : editor->ReadText()); break;
  }
  editor->SetVisible(false);
  editor->SetEnabled(false);
  return true;
}
