// TGridItem: a hidden row as the grid keeps it: its real index, height, level and cell texts
// (each with the cell's TCellProperties as its object), and its cell of a grouped column.
#pragma once

#include "controls/grid/cells/CellProperties.h"
#include "platform/runtime/StringList.h"

#include <memory>

class TGridItem {
public:
  TGridItem() : FItems(std::make_unique<TStringList>()) {}
  int Idx = 0;
  int Height = 0;
  int Level = 0;
  // Hidden by contracting a node: expanding the node shows it again. A row hidden otherwise (by
  // the program, a filter) stays hidden when a node around it is expanded.
  bool ByNode = false;
  // The row's grouped cell while it has no record of the first column to hold it (see
  // TCellProperties::GroupedCell); handed to that record when the row is shown.
  std::unique_ptr<TGroupedCell> GroupedCell;
  TStringList& Items() { return *FItems; }
  const TStringList& Items() const { return *FItems; }
  // The record takes the list as its own.
  void SetItems(std::unique_ptr<TStringList> Value) { FItems = Value ? std::move(Value) : std::make_unique<TStringList>(); }

private:
  std::unique_ptr<TStringList> FItems;
};
