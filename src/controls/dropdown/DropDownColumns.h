// The column descriptions and rows that the table drop-downs (the multi-column drop-down and the
// grid drop-down) share: the owned list TDropDownList, a column's look TDropDownColumnLook (all
// but its font, which each drop-down keeps its own way), a row TDropDownRow, and the measures of
// their cells and columns.
#pragma once

#include "platform/gdi/Graphics.h"
#include "platform/runtime/String.h"
#include "platform/windows/Edit.h"
#include "platform/windows/StringGrid.h"

#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

enum TColumnType { ctText, ctImage };

// An owned list of T, made by Add and copied through T's Assign.
template <typename T>
class TDropDownList {
public:
  T* Add() {
    FItems.push_back(std::make_unique<T>());
    return FItems.back().get();
  }
  int Count() const { return static_cast<int>(FItems.size()); }
  // Throws std::out_of_range for an index outside the list.
  T& Items(int Index) { return *FItems.at(static_cast<std::size_t>(Index)); }
  const T& Items(int Index) const { return *FItems.at(static_cast<std::size_t>(Index)); }
  // Nothing for an index outside the list.
  void Delete(int Index) {
    if (Index >= 0 && Index < Count()) FItems.erase(FItems.begin() + Index);
  }
  void Clear() { FItems.clear(); }
  void Assign(const TDropDownList& Source) {
    if (&Source == this) return;
    FItems.clear();
    for (const auto& i : Source.FItems) Add()->Assign(*i);
  }

private:
  std::vector<std::unique_ptr<T>> FItems;
};

class TDropDownColumnLook {
public:
  // Copied to the table's column width; automatic sizing overwrites it.
  int Width = 80;
  // Cell background of the column's data cells.
  TColor Color = 0xFFFFFF;
  TEditAlignment Alignment = taLeftJustify;
  bool Ellipsis = false;
  // ctImage: the row's image is drawn and measured in this column.
  TColumnType ColumnType = ctText;
  String Header;
  // Rows grow to show the column's text wrapped at its width.
  bool Wordwrap = false;
  // The width is measured from the column's texts at each opening.
  bool AutoSize = false;
  void Assign(const TDropDownColumnLook& Source);
};

class TDropDownRow {
public:
  // The row's image in the drop-down's Images; -1 for none.
  int ImageIndex = -1;
  // One text per column, in column order; a column beyond the list reads as empty.
  std::vector<String> Text;
  // The text of column Col; empty when the row has none there.
  String ColumnText(int Col) const;
  bool HasText(int Col) const { return Col >= 0 && Col < static_cast<int>(Text.size()); }
  void Assign(const TDropDownRow& Source);
};

// The width a single-line text takes in a table cell: its extent and 6 pixels; 0 for an empty text.
int TableTextWidth(TCanvas& Canvas, const String& Text);
// The height a text wrapped at Width takes in a table cell: its extent and 6 pixels; 0 for an
// empty text.
int TableWrappedTextHeight(TCanvas& Canvas, const String& Text, int Width);

// Scales the columns' widths to fill Avail pixels and gives them to the grid's columns, each
// rounded with the remainder carried so that they add up. Grid columns beyond the list keep theirs.
template <typename TColumn>
void ScaleColumnWidths(TStringGrid& Grid, const TDropDownList<TColumn>& Columns, double Avail) {
  double sum = 1;
  for (int i = 0; i < Columns.Count(); ++i) sum += Columns.Items(i).Width;
  const double f = Avail / sum;
  double rest = 0;
  for (int i = 0; i < Grid.ColCount() && i < Columns.Count(); ++i) {
    const double exact = f * Columns.Items(i).Width;
    const int rounded = static_cast<int>(std::nearbyint(exact));
    rest += exact - rounded;
    if (rest > 1) {
      rest -= 1;
      Grid.SetColWidths(i, rounded + 1);
    } else {
      Grid.SetColWidths(i, rounded);
    }
  }
}
