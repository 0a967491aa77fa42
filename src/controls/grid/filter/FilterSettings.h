// The filter edit row's settings, the filter drop-down's look, and turning a typed text into a
// filter condition.
#pragma once

#include "controls/grid/filter/Filter.h"
#include "platform/gdi/Graphics.h"
#include "platform/runtime/StringList.h"

#include <functional>
#include <utility>

class TAdvStringGrid;

enum TFilterDropDownColumns { fdNormal, fdAll };

// Sets Item.Condition from Text by the item's filter type; a text with a blank is quoted first.
// ftClear and ftNone leave the condition as it is.
void BuildCondition(TFilterData& Item, const String& Text);

// Column, Condition, CaseSensitive, Data, Prefix, Suffix and Operation; not Method, the filter
// type or Enabled.
void AssignFilterData(TFilterData& Dest, const TFilterData& Source);

// The look of the column filter drop-down list.
class TFilterDropDown {
public:
  TFilterDropDown() = default;
  explicit TFilterDropDown(std::function<void(TFilterDropDown*)> Change) : OnChange(std::move(Change)) {}
  TFilterDropDown(const TFilterDropDown&) = delete;
  TFilterDropDown& operator=(const TFilterDropDown&) = delete;
  bool AutoSize = false;
  int Height = 150;
  int Width = 150;
  TColor Color = clWindow;
  TFont Font;
  bool ColumnWidth = false;
  String TextChecked = u"Checked";
  String TextUnChecked = u"Unchecked";
  const TBitmap& Glyph() const { return FGlyph; }
  const TBitmap& GlyphActive() const { return FGlyphActive; }
  // Both copy and fire OnChange.
  void SetGlyph(const TBitmap& Value);
  void SetGlyphActive(const TBitmap& Value);
  std::function<void(TFilterDropDown* Sender)> OnChange;
  // Everything but AutoSize.
  void Assign(const TFilterDropDown& Source);

private:
  TBitmap FGlyph, FGlyphActive;
};

// The filter edit row: a row of edit cells whose texts become column conditions.
class TFilterEdit {
public:
  explicit TFilterEdit(TAdvStringGrid* Owner);
  TAdvStringGrid* Owner() const { return FOwner; }
  bool Enabled() const { return FEnabled; }
  // A change switches the filter off, empties Filter and clears the filter row's cells.
  void SetEnabled(bool Value);
  int Row() const { return FRow; }
  void SetRow(int Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TFilterDropDownColumns Columns() const { return FColumns; }
  void SetColumns(TFilterDropDownColumns Value);
  // The names of ftStartsWith .. ftClear, in that order.
  const TStringList& TypeNames() const { return FTypeNames; }
  void SetTypeNames(const TStringList& Value) { FTypeNames.Assign(Value); }
  void Assign(const TFilterEdit& Source);

private:
  void Changed();
  TAdvStringGrid* FOwner;
  bool FEnabled = false;
  int FRow = 0;
  TColor FColor = 0xFFFFFF;
  TFilterDropDownColumns FColumns = fdNormal;
  TStringList FTypeNames;
};
