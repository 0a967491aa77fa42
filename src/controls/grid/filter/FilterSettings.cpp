// Filter conditions from typed texts, the filter drop-down's look and the filter edit row.
#include "controls/grid/filter/FilterSettings.h"

#include "controls/grid/core/AdvStringGrid.h"

// Turns typed text into condition patterns and holds the settings of the filter drop-down and the
// filter edit row. The single setters report a change, through OnChange or a repaint of the owner
// grid, while the Assign methods write the fields silently. Switching the edit row on or off goes
// further and resets the grid's filter.
void BuildCondition(TFilterData& Item, const String& Text) {
  String t = Text;
  // The quotes enclose the text alone and the wildcards are added outside them: new york with
  // ftStartsWith becomes "new york"*.
  if (t.find(u' ') != String::npos) t = u"\"" + t + u"\"";
  switch (Item.FilterType) {
    case ftStartsWith: Item.Condition = t + u"*"; break;
    case ftEndsWith: Item.Condition = u"*" + t; break;
    case ftContains: Item.Condition = u"*" + t + u"*"; break;
    case ftNotContains: Item.Condition = u"!*" + t + u"*"; break;
    case ftEqual: Item.Condition = t; break;
    case ftNotEqual: Item.Condition = u"!" + t; break;
    case ftClear:
    case ftNone: break;
  }
}

void AssignFilterData(TFilterData& Dest, const TFilterData& Source) {
  Dest.Column = Source.Column;
  Dest.Condition = Source.Condition;
  Dest.CaseSensitive = Source.CaseSensitive;
  Dest.Data = Source.Data;
  Dest.Prefix = Source.Prefix;
  Dest.Suffix = Source.Suffix;
  Dest.Operation = Source.Operation;
}

void TFilterDropDown::SetGlyph(const TBitmap& Value) {
  FGlyph.Assign(Value);
  if (OnChange) OnChange(this);
}

void TFilterDropDown::SetGlyphActive(const TBitmap& Value) {
  FGlyphActive.Assign(Value);
  if (OnChange) OnChange(this);
}

// The glyphs go straight into the fields, so OnChange does not fire; the handler itself is not
// copied either.
void TFilterDropDown::Assign(const TFilterDropDown& Source) {
  Color = Source.Color;
  ColumnWidth = Source.ColumnWidth;
  Font.Assign(Source.Font);
  Height = Source.Height;
  Width = Source.Width;
  FGlyph.Assign(Source.FGlyph);
  FGlyphActive.Assign(Source.FGlyphActive);
  TextChecked = Source.TextChecked;
  TextUnChecked = Source.TextUnChecked;
}

TFilterEdit::TFilterEdit(TAdvStringGrid* Owner) : FOwner(Owner) {
  // The order follows TFilterType, so a type's value is the index of its name; ftNone has no
  // entry.
  for (const char16_t* name : {u"Starts with", u"Ends with", u"Contains", u"Not contains", u"Equal",
                               u"Not equal", u"Clear"})
    FTypeNames.Add(name);
}

void TFilterEdit::Changed() {
  if (FOwner) FOwner->Invalidate();
}

void TFilterEdit::SetEnabled(bool Value) {
  // Setting the same value again must return here, or it would wipe the conditions in use.
  if (FEnabled == Value) return;
  FEnabled = Value;
  Changed();
  if (!FOwner) return;
  FOwner->SetFilterActive(false);
  FOwner->Filter.Clear();
  // A filter row outside the grid, such as -1, has no cells to clear.
  if (FRow >= 0 && FRow < FOwner->RowCount())
    for (int c = 0; c < FOwner->ColCount(); ++c) FOwner->SetCells(c, FRow, String());
}

void TFilterEdit::SetRow(int Value) {
  if (FRow == Value) return;
  FRow = Value;
  Changed();
}

void TFilterEdit::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  Changed();
}

void TFilterEdit::SetColumns(TFilterDropDownColumns Value) {
  if (FColumns == Value) return;
  FColumns = Value;
  Changed();
}

void TFilterEdit::Assign(const TFilterEdit& Source) {
  // Written past SetEnabled, so the owner's filter and cells are left alone and nothing is
  // repainted; FOwner stays as it is.
  FEnabled = Source.FEnabled;
  FRow = Source.FRow;
  FColor = Source.FColor;
  FColumns = Source.FColumns;
  FTypeNames.Assign(Source.FTypeNames);
}
