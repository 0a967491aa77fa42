// The grid drop-down's column descriptions and rows: TDropDownColumn(s) say how each column of the
// pop-up looks and sizes, TDropDownItem(s) hold a text per column and an image index per row.
// They live in the namespace AdvCustomGridDropDown, since the multi-column drop-down has
// classes of the same names.
#pragma once

#include "platform/gdi/Graphics.h"
#include "platform/runtime/String.h"
#include "platform/windows/Edit.h"

#include <memory>
#include <vector>

namespace AdvCustomGridDropDown {

enum TColumnType { ctText, ctImage };

class TDropDownColumn {
public:
  // Copied to the grid's column width; automatic sizing overwrites it.
  int Width = 80;
  // Cell background of the column's data cells.
  TColor Color = 0xFFFFFF;
  TEditAlignment Alignment = taLeftJustify;
  bool Ellipsis = false;
  // Cell font of the column, and the font its texts are measured with.
  TFont& Font() { return FFont; }
  const TFont& Font() const { return FFont; }
  void SetFont(const TFont& Value) { FFont.Assign(Value); }
  // ctImage: measuring adds the item's image.
  TColumnType ColumnType = ctText;
  String Header;
  // Rows grow to show the column's text wrapped at its width.
  bool Wordwrap = false;
  // The width is measured from the column's texts at each opening.
  bool AutoSize = false;
  void Assign(const TDropDownColumn& Source);

private:
  TFont FFont;
};

class TDropDownColumns {
public:
  TDropDownColumn* Add();
  int Count() const { return static_cast<int>(FItems.size()); }
  // Throws std::out_of_range for an index outside the collection.
  TDropDownColumn& Items(int Index) { return *FItems.at(static_cast<std::size_t>(Index)); }
  const TDropDownColumn& Items(int Index) const { return *FItems.at(static_cast<std::size_t>(Index)); }
  void Delete(int Index);
  void Clear() { FItems.clear(); }
  void Assign(const TDropDownColumns& Source);

private:
  std::vector<std::unique_ptr<TDropDownColumn>> FItems;
};

class TDropDownItem {
public:
  // The item's image in the drop-down's Images; -1 for none.
  int ImageIndex = -1;
  // One text per column, in column order.
  std::vector<String> Text;
  // The text of column Col; empty when the item has none there.
  String ColumnText(int Col) const;
  bool HasText(int Col) const { return Col >= 0 && Col < static_cast<int>(Text.size()); }
  void Assign(const TDropDownItem& Source);
};

class TDropDownItems {
public:
  TDropDownItem* Add();
  int Count() const { return static_cast<int>(FItems.size()); }
  // Throws std::out_of_range for an index outside the collection.
  TDropDownItem& Items(int Index) { return *FItems.at(static_cast<std::size_t>(Index)); }
  const TDropDownItem& Items(int Index) const { return *FItems.at(static_cast<std::size_t>(Index)); }
  void Delete(int Index);
  void Clear() { FItems.clear(); }
  void Assign(const TDropDownItems& Source);

private:
  std::vector<std::unique_ptr<TDropDownItem>> FItems;
};

}  // namespace AdvCustomGridDropDown
