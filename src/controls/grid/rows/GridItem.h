// TGridItem: a hidden row as the grid keeps it: its real index, height, level and cell texts
// (each with the cell's TCellProperties as its object), and its cell of a grouped column.
#pragma once

#include "platform/runtime/StringList.h"

#include <memory>

class TGridItem {
public:
  TGridItem() : FItems(std::make_unique<TStringList>()) {}
  int Idx = 0;
  int Height = 0;
  int Level = 0;
  // The row's cell of the grouped column while the grid is grouped (the column has left the
  // grid and the records' lists): its text and record, given back by UnGroup.
  String GroupedText;
  void* GroupedObject = nullptr;
  bool HoldsGroupedCell = false;
  TStringList& Items() { return *FItems; }
  const TStringList& Items() const { return *FItems; }
  // The record takes the list as its own.
  void SetItems(std::unique_ptr<TStringList> Value) { FItems = Value ? std::move(Value) : std::make_unique<TStringList>(); }

private:
  std::unique_ptr<TStringList> FItems;
};
