// Qt's item-view tables as the peers of the string grid benchmark: a QTableWidget, or a
// QStandardItemModel shown by a QTableView, filled with the same texts, read back and painted.
#pragma once

#include "platform/runtime/String.h"

#include <memory>
#include <vector>

class TTableWidgetPeer {
public:
  enum class TKind { TableWidget, StandardItemModel };
  // A table of Width x Height pixels, not shown on a screen.
  TTableWidgetPeer(TKind Kind, int Width, int Height);
  ~TTableWidgetPeer();
  // Rows x Cols items; Texts holds them row by row. The model is filled before its view shows it.
  void Fill(int Rows, int Cols, const std::vector<String>& Texts);
  // The total length of every item's text.
  long long ReadAll() const;
  // Paints the visible cells into an image of the table's size; a pixel of it.
  unsigned Repaint();
  // Every column Width and every row Height pixels wide and high; no headers.
  void SetSectionSizes(int Width, int Height);
  // Scrolls the view by Rows rows (back to the top once the end is reached).
  void ScrollRows(int Rows);

private:
  struct Members;
  std::unique_ptr<Members> m;
};
