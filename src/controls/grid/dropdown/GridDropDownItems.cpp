// The grid drop-down's columns and items: copies and the collections.
#include "controls/grid/dropdown/GridDropDownItems.h"

namespace AdvCustomGridDropDown {

// Copies the drop-down's columns and rows element by element, so that a collection and its copy
// share no element. Each element sits in its own allocation owned by the collection, and a
// collection's Assign destroys the old elements before adding and filling new ones.
void TDropDownColumn::Assign(const TDropDownColumn& s) {
  Wordwrap = s.Wordwrap;
  Width = s.Width;
  Header = s.Header;
  Alignment = s.Alignment;
  Color = s.Color;
  ColumnType = s.ColumnType;
  FFont.Assign(s.FFont);
  Ellipsis = s.Ellipsis;
  AutoSize = s.AutoSize;
}

TDropDownColumn* TDropDownColumns::Add() {
  FItems.push_back(std::make_unique<TDropDownColumn>());
  // Stays valid while the list grows, since only the owning pointers move; Delete or Assign ends
  // it.
  return FItems.back().get();
}

void TDropDownColumns::Delete(int Index) {
  if (Index >= 0 && Index < Count()) FItems.erase(FItems.begin() + Index);
}

void TDropDownColumns::Assign(const TDropDownColumns& Source) {
  // Clearing would otherwise empty the source before it is copied.
  if (&Source == this) return;
  FItems.clear();
  for (const auto& c : Source.FItems) Add()->Assign(*c);
}

String TDropDownItem::ColumnText(int Col) const {
  // A column without a text gives an empty string.
  return HasText(Col) ? Text[static_cast<std::size_t>(Col)] : String();
}

void TDropDownItem::Assign(const TDropDownItem& s) {
  ImageIndex = s.ImageIndex;
  Text = s.Text;
}

TDropDownItem* TDropDownItems::Add() {
  FItems.push_back(std::make_unique<TDropDownItem>());
  return FItems.back().get();
}

void TDropDownItems::Delete(int Index) {
  if (Index >= 0 && Index < Count()) FItems.erase(FItems.begin() + Index);
}

void TDropDownItems::Assign(const TDropDownItems& Source) {
  if (&Source == this) return;
  FItems.clear();
  for (const auto& i : Source.FItems) Add()->Assign(*i);
}

}  // namespace AdvCustomGridDropDown
