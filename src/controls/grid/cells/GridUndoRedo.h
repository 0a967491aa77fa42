// TAdvGridUndoRedo: the store a grid records its users' cell changes in, linked through the
// grid's UndoRedo. Records stay oldest first, at most MaxLevel of them; sequence markers bracket
// the cells of one cut or paste. Nothing here replays records onto the grid.
#pragma once

#include "platform/runtime/String.h"

#include <deque>
#include <functional>
#include <vector>

class TBaseGrid;

struct TUndoRedoItem {
  int Row = 0;
  int Col = 0;
  String Value;      // the new text
  String OrigValue;  // the text before the change
  bool SequenceStart = false;
  bool SequenceStop = false;
};

class TAdvGridUndoRedo;
using TAdvGridUndoRedoEvent = std::function<void(TAdvGridUndoRedo* Sender, TBaseGrid* Grid, int Col,
                                                 int Row, const String& OrigValue, const String& NewValue)>;

class TAdvGridUndoRedo {
public:
  TAdvGridUndoRedo() = default;
  // Every grid whose UndoRedo refers to the store loses the reference.
  virtual ~TAdvGridUndoRedo();
  TAdvGridUndoRedo(const TAdvGridUndoRedo&) = delete;
  TAdvGridUndoRedo& operator=(const TAdvGridUndoRedo&) = delete;

  // Most records kept; 0 or less: no limit.
  int MaxLevel = 0;
  // For the program's own replaying; nothing here fires them.
  TAdvGridUndoRedoEvent OnUndo, OnRedo;

  // The linked grid (set when a grid's UndoRedo is assigned), nullptr when none or destroyed.
  TBaseGrid* Grid() const { return FGrid; }
  // The record count after the last addition.
  int Level() const { return FLevel; }
  int Count() const { return static_cast<int>(FItems.size()); }
  // An index outside 0 .. Count - 1 raises EListError.
  const TUndoRedoItem& Items(int Index) const;

  // Drops the oldest record first when MaxLevel records are held (MaxLevel > 0).
  virtual void AddChange(int ACol, int ARow, const String& OrigValue, const String& Value);
  // Sequence markers (column and row -1); they never drop a record.
  virtual void StartSequence();
  virtual void EndSequence();

private:
  friend class TBaseGrid;
  void Append(TUndoRedoItem Item);
  void Link(TBaseGrid* Grid);
  void Unlink(TBaseGrid* Grid);

  TBaseGrid* FGrid = nullptr;
  int FLevel = 0;
  std::deque<TUndoRedoItem> FItems;
  // Grids whose UndoRedo refers to the store.
  std::vector<TBaseGrid*> FReferrers;
};
