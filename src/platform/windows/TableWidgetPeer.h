// Qt's item-view tables as the peers of the string grid benchmarks: a QTableWidget, or a
// QStandardItemModel shown by a QTableView, directly or through a QSortFilterProxyModel; filled
// with the same texts, read back, painted, sorted, filtered and walked with Tab.
#pragma once

#include "platform/runtime/String.h"

#include <memory>
#include <vector>

class TTableWidgetPeer {
public:
  enum class TKind { TableWidget, StandardItemModel, SortFilterProxy };
  // What a column's items hold: its texts, or numbers and dates ("2024/01/31") parsed from them.
  enum class TValue { Text, Number, Date };
  // A table of Width x Height pixels, not shown on a screen.
  TTableWidgetPeer(TKind Kind, int Width, int Height);
  ~TTableWidgetPeer();
  // Rows x Cols items; Texts holds them row by row. The model is filled before its view shows it.
  void Fill(int Rows, int Cols, const std::vector<String>& Texts);
  // The same with typed items: Values gives each column's kind (models only).
  void Fill(int Rows, int Cols, const std::vector<String>& Texts, const std::vector<TValue>& Values);
  // Reads a UTF-8 file of comma-separated lines into the model (not a proxy's view) as a Qt
  // developer would: QTextStream::readLine, QString::split and appendRow of one text item per
  // field; the number of rows read.
  int LoadCsv(const String& FileName);
  // The total length of every item's text.
  long long ReadAll() const;
  // Paints the visible cells into an image of the table's size; a pixel of it.
  unsigned Repaint();
  // Every column Width and every row Height pixels wide and high; no headers but, when
  // ColumnHeader, the row of column titles.
  void SetSectionSizes(int Width, int Height, bool ColumnHeader = false);
  // Scrolls the view by Rows rows (back to the top once the end is reached).
  void ScrollRows(int Rows);

  // SortFilterProxy only.
  // Sorts ascending by Col; -1 gives back the model's order.
  void Sort(int Col);
  // Shows only the rows whose Col text matches the wildcard Pattern (ignoring case); an empty
  // pattern shows every row.
  void SetFilter(int Col, const String& Pattern);
  // Shows the proxy in the view, or takes it out so that the models work without a view.
  void SetViewAttached(bool Attached);
  // Rows the proxy passes.
  int ShownRows() const;
  // The text shown at (Row, Col).
  String Text(int Row, int Col) const;
  // Every item disabled except the last row's last column.
  void DisableAllButLastCell();
  // Makes (Row, Col) current and sends the view one Tab; the cell it ends on.
  void Tab(int& Row, int& Col);

private:
  // The model into its view (through the proxy) and out again.
  void Attach();
  void Detach();
  struct Members;
  std::unique_ptr<Members> m;
};
