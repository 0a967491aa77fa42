// Undo and redo: THistory keeps a linear list of recorded actions with a current position and
// a depth limit; THistoryAction undoes and redoes one change of one source object;
// THistoryGroup is an action made of nested actions; THistoryStreamAction keeps the states
// before and after a change as streams. Action classes must be registered to be recorded.
#pragma once

#include "platform/runtime/Object.h"
#include "platform/runtime/Streams.h"

#include <functional>
#include <memory>
#include <vector>

class THistory;
class THistoryAction;
class THistoryGroup;

enum THistoryState { hsIdle, hsRecord, hsUndo, hsRedo };

// A class reference for action classes: how to make an instance and the class-level
// IsRecordable question. One static instance per class (HistoryActionClass<T>()).
struct THistoryActionClassInfo {
  THistoryAction* (*Create)(THistory* AOwner, THistoryGroup* AParent);
  bool (*IsRecordable)(TObject* Source, THistoryGroup* Parent);
};
using THistoryActionClass = const THistoryActionClassInfo*;

template <class T>
THistoryActionClass HistoryActionClass() {
  static const THistoryActionClassInfo info{
      [](THistory* o, THistoryGroup* p) -> THistoryAction* { return new T(o, p); }, &T::IsRecordable};
  return &info;
}

class THistoryAction : public TObject {
public:
  THistoryAction(THistory* AOwner, THistoryGroup* AParent) : FOwner(AOwner), FParent(AParent) {}

  THistory* Owner() const { return FOwner; }
  THistoryGroup* Parent() const { return FParent; }
  const String& Caption() const { return FCaption; }
  void SetCaption(String value) { FCaption = std::move(value); }
  int Tag() const { return FTag; }
  void SetTag(int value) { FTag = value; }
  THistoryState State() const { return FState; }
  bool DestroyAfterEnd() const { return FDestroyAfterEnd; }
  // The class the history created this action as; nil for an action made by hand.
  THistoryActionClass ActionClass() const { return FActionClass; }

  // Asked of a class before an instance exists.
  static bool IsRecordable(TObject* Source, THistoryGroup* Parent);
  virtual bool IsSame(THistoryActionClass NewActionClass, TObject* NewSource);
  virtual void GetCaption(TObject* Source, String& Caption);
  virtual void BeginRecord(TObject* Source);
  virtual void EndRecord();
  // Captures the state before the change.
  virtual void DoRecord(TObject* Source) = 0;
  virtual void Undo(TObject* Source) = 0;
  virtual void Redo(TObject* Source) = 0;

protected:
  virtual void SetState(THistoryState Value) { FState = Value; }
  virtual bool EnterState(THistoryState NewState);
  virtual bool LeaveState();
  void SetDestroyAfterEnd(bool value) { FDestroyAfterEnd = value; }

private:
  friend class THistory;
  friend class THistoryGroup;
  THistory* FOwner;
  THistoryGroup* FParent;
  String FCaption;
  int FTag = 0;
  THistoryState FState = hsIdle;
  bool FDestroyAfterEnd = false;
  THistoryActionClass FActionClass = nullptr;
};

class THistoryStreamAction : public THistoryAction {
public:
  using THistoryAction::THistoryAction;

  TMemoryStream* UndoStream() const { return FUndoStream.get(); }
  TMemoryStream* RedoStream() const { return FRedoStream.get(); }

  void DoRecord(TObject* Source) override;
  void Undo(TObject* Source) override;
  void Redo(TObject* Source) override;

protected:
  // Writes the source's state to Stream (Loading false) or applies the state read from it;
  // returns whether the source was handled.
  virtual bool ProcessSource(TStream& Stream, TObject* Source, bool Loading) = 0;

private:
  std::unique_ptr<TMemoryStream> FUndoStream;
  std::unique_ptr<TMemoryStream> FRedoStream;
};

class THistoryGroup : public THistoryAction {
public:
  THistoryGroup(THistory* AOwner, THistoryGroup* AParent) : THistoryAction(AOwner, AParent) {}
  ~THistoryGroup() override;

  int ActionCount() const { return static_cast<int>(FActions.size()); }
  THistoryAction* Actions(int Index) const { return FActions.at(Index).get(); }
  int InProcessIndex() const { return FInProcessIndex; }
  TObject* InProcessSource() const { return FInProcessSource; }
  bool DestroyIfEmpty() const { return FDestroyIfEmpty; }
  void SetDestroyIfEmpty(bool value) { FDestroyIfEmpty = value; }

  void EndRecord() override;
  void DoRecord(TObject*) override {}
  void Undo(TObject* Source) override;
  void Redo(TObject* Source) override;

  // Nil when the class is not registered or a child reports IsSame.
  THistoryAction* Add(THistoryActionClass ActionClass, TObject* Source, int Tag);
  // Ends the recording child, deleting it when it asks so; without one, ends the group.
  void EndLastChild();
  // False when there is no child.
  bool DeleteLastChild();
  void Clear();

private:
  friend class THistory;
  void Process(THistoryState state);

  std::vector<std::unique_ptr<THistoryAction>> FActions;
  int FInProcessIndex = -1;
  TObject* FInProcessSource = nullptr;
  bool FDestroyIfEmpty = false;
};

class THistory : public TObject {
public:
  explicit THistory(TObject* AOwner = nullptr);
  ~THistory() override;

  // The registry of action classes, process-wide; THistoryGroup is in it from the start.
  static void RegisterAction(THistoryActionClass Action);
  static bool IsRegistered(THistoryActionClass Action);

  TObject* Owner() const { return FOwner; }
  bool Active() const { return FActive; }
  void SetActive(bool Value);
  int ActionCount() const { return static_cast<int>(FActions.size()); }
  THistoryAction* Actions(int Index) const { return FActions.at(Index).get(); }
  int ActionIndex() const { return FActionIndex; }
  int Depth() const { return FDepth; }
  // A smaller depth drops the oldest actions until Value remain.
  void SetDepth(int Value);
  int GroupLevel() const { return FGroupLevel; }
  int DisableLevel() const { return FDisableLevel; }
  THistoryState State() const { return FState; }
  bool IsRecordable() const { return FActive && FState < hsUndo; }
  bool InProcess() const { return FState == hsUndo || FState == hsRedo; }
  // The innermost action being undone or redone and its source; nil otherwise.
  THistoryAction* InProcessAction() const;
  TObject* InProcessSource() const;

  std::function<void(THistory* Sender)> OnChange;
  std::function<void(THistory* Sender, THistoryAction* Action, TObject* Source, String& Caption)> OnGetActionCaption;
  std::function<void(THistory* Sender, THistoryAction* Action, TObject*& Source, bool& Enabled)> OnGetActionSource;
  std::function<void(THistory* Sender, THistoryAction* Action, TObject* Source)> OnSetActionSource;
  std::function<void(THistory* Sender, THistoryActionClass& ActionClass, TObject*& Source, THistoryGroup* Parent,
                     bool& IsRecordable)>
      OnIsRecordable;
  std::function<void(THistory* Sender, THistoryAction* ExistedAction, THistoryActionClass NewActionClass,
                     TObject* NewSource, bool& IsSame)>
      OnIsSame;

  // Nil when nothing could be begun (inactive, disabled, undoing, unregistered, refused).
  THistoryAction* BeginAction(THistoryActionClass ActionClass, TObject* Source, int ATag = 0, bool DoRecord = true);
  bool EndAction();
  bool CancelAction();
  // BeginAction with DoRecord, then EndAction when something was begun.
  THistoryAction* RecordAction(THistoryActionClass ActionClass, TObject* Source, int ATag = 0);
  bool EraseAction();
  void Clear();
  void DisableRecording() { ++FDisableLevel; }
  void EnableRecording() {
    if (FDisableLevel > 0) --FDisableLevel;
  }
  // Reopens the last idle group so that following actions join it; nil when there is none.
  THistoryGroup* OpenLastGroup();
  virtual bool Undo();
  virtual bool Redo();

  virtual TObject* DoGetActionSource(THistoryAction* Action, bool& Enabled);
  virtual void DoSetActionSource(THistoryAction* Action, TObject* Source);
  virtual void DoGetActionCaption(THistoryAction* Action, TObject* Source, String& Caption);
  virtual bool DoIsRecordable(THistoryActionClass& ActionClass, TObject*& Source, THistoryGroup* Parent);
  virtual bool DoIsSame(THistoryAction* ExistedAction, THistoryActionClass NewActionClass, TObject* NewSource);
  virtual void DoChange();

protected:
  virtual void SetState(THistoryState Value) { FState = Value; }

private:
  friend class THistoryGroup;
  void FreeActionsFrom(int Index);
  bool UndoRedo(bool redo);

  TObject* FOwner;
  bool FActive = false;
  std::vector<std::unique_ptr<THistoryAction>> FActions;
  int FActionIndex = -1;
  int FDepth = 100;
  THistoryGroup* FGroup = nullptr;
  int FGroupLevel = 0;
  int FDisableLevel = 0;
  THistoryState FState = hsIdle;
  TObject* FInProcessSource = nullptr;
};
