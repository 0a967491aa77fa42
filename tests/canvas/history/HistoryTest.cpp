// The undo machinery: recording, groups, depth, redo tail, captions, the class registry and an
// inactive history that does nothing.
#include "canvas/history/History.h"

#include "canvas/history/PanelHistoryGroups.h"
#include "canvas/props/PropHistory.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {
// The value has two uses: it is the data that TValueAction saves and restores, and a negative
// value makes TLogAction::Undo throw.
struct TSource : TObject {
  int value = 0;
};

// Global because the history creates the actions from their class, which leaves no way to hand
// them a log of their own. SetUp clears it for each test.
std::string g_log;

// Logs "r"/"u"/"d" (record, undo, redo) with its tag; the same source twice is IsSame.
class TLogAction : public THistoryAction {
public:
  using THistoryAction::THistoryAction;
  // The class's own veto, asked before an action exists, hence static. A null source is refused
  // here.
  static bool IsRecordable(TObject* Source, THistoryGroup*) { return Source != nullptr; }
  // Compares with the source seen by DoRecord, so it can only match once this action has been
  // recorded.
  bool IsSame(THistoryActionClass NewActionClass, TObject* NewSource) override {
    return NewActionClass == ActionClass() && NewSource == FSource;
  }
  void GetCaption(TObject*, String& Caption) override { Caption = u"log"; }
  void DoRecord(TObject* Source) override {
    FSource = Source;
    g_log += "r";
  }
  // The check comes before the logging, so a failed undo leaves no "u" in the log.
  void Undo(TObject* Source) override {
    if (static_cast<TSource*>(Source)->value < 0) throw std::runtime_error("undo failed");
    g_log += "u" + std::to_string(Tag());
  }
  void Redo(TObject*) override { g_log += "d" + std::to_string(Tag()); }

private:
  TObject* FSource = nullptr;
};

// Deliberately never registered. Apart from that it behaves like its base, so a refusal can only
// be due to the registry.
class TUnregisteredAction : public TLogAction {
public:
  using TLogAction::TLogAction;
};

// Keeps the source's value in its streams.
class TValueAction : public THistoryStreamAction {
public:
  using THistoryStreamAction::THistoryStreamAction;

protected:
  // One method serves both directions, so loading and saving must handle the same bytes in the
  // same order.
  bool ProcessSource(TStream& Stream, TObject* Source, bool Loading) override {
    auto* s = static_cast<TSource*>(Source);
    if (Loading)
      Stream.ReadBuffer(&s->value, sizeof s->value);
    else
      Stream.WriteBuffer(&s->value, sizeof s->value);
    return true;
  }
};

// A record that finds nothing to keep and asks to go at its end.
class TNothingAction : public TLogAction {
public:
  using TLogAction::TLogAction;
  // The base runs first, so an "r" is logged even though the action then asks to be dropped.
  void DoRecord(TObject* Source) override {
    TLogAction::DoRecord(Source);
    SetDestroyAfterEnd(true);
  }
};

// source is declared before history and so outlives it, which keeps the source pointers held by
// recorded actions valid.
struct HistoryTest : ::testing::Test {
  TSource source;
  THistory history;
  int changes = 0;

  void SetUp() override {
    g_log.clear();
    // The registry belongs to the class and not to one history, so it outlasts each test and these
    // calls repeat for every one of them. Registering a class again must therefore do no harm.
    THistory::RegisterAction(HistoryActionClass<TLogAction>());
    THistory::RegisterAction(HistoryActionClass<TValueAction>());
    THistory::RegisterAction(HistoryActionClass<TNothingAction>());
    // Activated before OnChange is set, so switching on does not add to changes.
    history.SetActive(true);
    // Resolves every action to the fixture's source, even one recorded for another object. In the
    // group tests a child recorded for "other" is thus undone on source.
    history.OnGetActionSource = [this](THistory*, THistoryAction*, TObject*& s, bool&) { s = &source; };
    history.OnChange = [this](THistory*) { ++changes; };
  }
  // Returns null when the history refuses the record. Otherwise the action belongs to the history,
  // and the pointer is good only while it stays in the list.
  THistoryAction* Record(int tag) { return history.RecordAction(HistoryActionClass<TLogAction>(), &source, tag); }
};
}  // namespace

// A history starts out inactive, and every call must then answer with null, false or zero and
// leave the state idle.
TEST_F(HistoryTest, InactiveHistoryDoesNothing) {
  THistory idle;
  EXPECT_FALSE(idle.Active());
  EXPECT_EQ(idle.RecordAction(HistoryActionClass<TLogAction>(), &source, 1), nullptr);
  EXPECT_EQ(idle.BeginAction(HistoryActionClass<THistoryGroup>(), nullptr), nullptr);
  EXPECT_FALSE(idle.EndAction());
  EXPECT_FALSE(idle.CancelAction());
  EXPECT_EQ(idle.OpenLastGroup(), nullptr);
  EXPECT_FALSE(idle.Undo());
  EXPECT_FALSE(idle.Redo());
  EXPECT_EQ(idle.ActionCount(), 0);
  EXPECT_EQ(idle.State(), hsIdle);
  EXPECT_EQ(idle.GroupLevel(), 0);
}

// ActionIndex points at the last action in effect. Three records give 2, two undos give 0 and one
// redo gives 1. Recording 4 then drops action 3, which was waiting for redo, and takes its place
// at index 2.
TEST_F(HistoryTest, UndoRedoWalkTheListAndNewRecordsDropTheRedoTail) {
  Record(1);
  Record(2);
  Record(3);
  EXPECT_EQ(history.ActionIndex(), 2);
  EXPECT_TRUE(history.Undo());
  EXPECT_TRUE(history.Undo());
  EXPECT_TRUE(history.Redo());
  EXPECT_EQ(g_log, "rrru3u2d2");
  EXPECT_EQ(history.ActionIndex(), 1);
  Record(4);
  ASSERT_EQ(history.ActionCount(), 3);
  EXPECT_EQ(history.Actions(2)->Tag(), 4);
  EXPECT_FALSE(history.Redo());
  EXPECT_EQ(history.State(), hsIdle);
}

TEST_F(HistoryTest, DepthDropsTheOldest) {
  history.SetDepth(2);
  Record(1);
  Record(2);
  Record(3);
  ASSERT_EQ(history.ActionCount(), 2);
  EXPECT_EQ(history.Actions(0)->Tag(), 2);
  // Dropping action 1 shifts the others down, so the index stays on the newest action: 1, not 2.
  EXPECT_EQ(history.ActionIndex(), 1);
}

// Five records and one undo leave the index at 3, on action 4. Depth 2 drops actions 1 to 3, so
// the index must fall by three to 0 to stay on action 4, with 5 still there to redo.
TEST_F(HistoryTest, LoweringTheDepthDropsTheOldestToo) {
  for (int tag = 1; tag <= 5; ++tag) Record(tag);
  history.Undo();  // the document now matches action 4
  changes = 0;
  history.SetDepth(2);
  ASSERT_EQ(history.ActionCount(), 2);
  EXPECT_EQ(history.Actions(0)->Tag(), 4);
  EXPECT_EQ(history.ActionIndex(), 0);
  // Three actions go, yet the change is reported once.
  EXPECT_EQ(changes, 1);
  g_log.clear();
  EXPECT_TRUE(history.Redo());
  EXPECT_TRUE(history.Undo());
  EXPECT_TRUE(history.Undo());
  EXPECT_FALSE(history.Undo());
  EXPECT_EQ(g_log, "d5u5u4");
}

TEST_F(HistoryTest, GroupsUndoChildrenInReverseAndRedoInOrder) {
  auto* group = history.BeginAction(HistoryActionClass<THistoryGroup>(), &source, 9);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(history.GroupLevel(), 1);
  // A second source is needed because a group refuses the same class with the same source twice.
  TSource other;
  // BeginAction leaves the action open until EndAction, while RecordAction does both. The open
  // group becomes the parent of what is begun inside it.
  THistoryAction* a = history.BeginAction(HistoryActionClass<TLogAction>(), &source);
  EXPECT_EQ(a->Parent(), group);
  EXPECT_EQ(a->Tag(), 0);  // children get no tag
  history.EndAction();
  history.RecordAction(HistoryActionClass<TLogAction>(), &other);
  EXPECT_EQ(history.State(), hsRecord);
  EXPECT_TRUE(history.EndAction());
  EXPECT_EQ(history.State(), hsIdle);
  EXPECT_EQ(history.GroupLevel(), 0);
  ASSERT_EQ(history.ActionCount(), 1);
  auto* g = static_cast<THistoryGroup*>(history.Actions(0));
  ASSERT_EQ(g->ActionCount(), 2);
  // Children are recorded with tag 0, so they are given tags here to make their order readable in
  // the log.
  g->Actions(0)->SetTag(1);
  g->Actions(1)->SetTag(2);
  g_log.clear();
  EXPECT_TRUE(history.Undo());
  EXPECT_TRUE(history.Redo());
  EXPECT_EQ(g_log, "u2u1d1d2");
}

// The group asks its children through IsSame and refuses the repeat with null. This holds only
// inside a group: elsewhere the tests record the same source several times at the top level and
// each record is kept.
TEST_F(HistoryTest, SameActionInOneGroupIsRecordedOnce) {
  history.BeginAction(HistoryActionClass<THistoryGroup>(), &source);
  EXPECT_NE(history.RecordAction(HistoryActionClass<TLogAction>(), &source), nullptr);
  EXPECT_EQ(history.RecordAction(HistoryActionClass<TLogAction>(), &source), nullptr);
  history.EndAction();
  EXPECT_EQ(static_cast<THistoryGroup*>(history.Actions(0))->ActionCount(), 1);
}

// TPropHistoryGroup asks to be removed when it ends without children. EndAction still succeeds,
// and the index goes back to -1, the value for an empty list.
TEST_F(HistoryTest, EmptyGroupThatAsksToGoIsDiscarded) {
  EXPECT_NE(history.BeginAction(HistoryActionClass<TPropHistoryGroup>(), &source), nullptr);
  EXPECT_TRUE(history.EndAction());
  EXPECT_EQ(history.ActionCount(), 0);
  EXPECT_EQ(history.ActionIndex(), -1);
  // Nested: the empty inner group goes, the outer one keeps its other child.
  history.BeginAction(HistoryActionClass<THistoryGroup>(), &source);
  history.BeginAction(HistoryActionClass<TPropHistoryGroup>(), &source);
  history.EndAction();
  Record(0);
  history.EndAction();
  ASSERT_EQ(history.ActionCount(), 1);
  auto* outer = static_cast<THistoryGroup*>(history.Actions(0));
  ASSERT_EQ(outer->ActionCount(), 1);
  // The surviving child is not a group, so it is the log action and the empty inner group is gone.
  EXPECT_EQ(dynamic_cast<THistoryGroup*>(outer->Actions(0)), nullptr);
}

// A record has to pass three gates: the class is registered, its own IsRecordable agrees, and
// OnIsRecordable does not veto it. Failing one of them gives null and adds nothing.
TEST_F(HistoryTest, RegistryAndRecordabilityDecideWhatIsBegun) {
  EXPECT_TRUE(THistory::IsRegistered(HistoryActionClass<THistoryGroup>()));
  EXPECT_TRUE(THistory::IsRegistered(HistoryActionClass<TPropHistoryAction>()));
  EXPECT_TRUE(THistory::IsRegistered(HistoryActionClass<TPropHistoryGroup>()));
  EXPECT_FALSE(THistory::IsRegistered(HistoryActionClass<TUnregisteredAction>()));
  EXPECT_FALSE(THistory::IsRegistered(nullptr));
  EXPECT_EQ(history.RecordAction(HistoryActionClass<TUnregisteredAction>(), &source), nullptr);
  EXPECT_EQ(history.RecordAction(HistoryActionClass<TLogAction>(), nullptr), nullptr);  // class says no
  history.OnIsRecordable = [](THistory*, THistoryActionClass&, TObject*&, THistoryGroup*, bool& ok) { ok = false; };
  EXPECT_EQ(Record(1), nullptr);
  EXPECT_EQ(history.ActionCount(), 0);
  THistory::RegisterAction(HistoryActionClass<TLogAction>());  // twice: still one entry, still works
  history.OnIsRecordable = nullptr;
  EXPECT_NE(Record(1), nullptr);
}

// The action fills in the caption first and the event then receives it and may alter it. A plain
// THistoryGroup supplies none, so the event's "!" is all that remains.
TEST_F(HistoryTest, CaptionsComeFromTheActionThenTheEvent) {
  EXPECT_EQ(Record(1)->Caption(), u"log");
  history.OnGetActionCaption = [](THistory*, THistoryAction*, TObject*, String& caption) { caption += u"!"; };
  EXPECT_EQ(Record(2)->Caption(), u"log!");
  EXPECT_EQ(history.RecordAction(HistoryActionClass<THistoryGroup>(), &source)->Caption(), u"!");
}

TEST_F(HistoryTest, DisabledRecordingBeginsNothing) {
  // An enable without a matching disable must leave the level at 0. The single disable that
  // follows still has to block recording.
  history.EnableRecording();
  EXPECT_EQ(history.DisableLevel(), 0);
  history.DisableRecording();
  EXPECT_EQ(Record(1), nullptr);
  history.EnableRecording();
  EXPECT_NE(Record(1), nullptr);
}

// An action whose source cannot be found is not undone, and the index stays on it so that it can
// be tried again later.
TEST_F(HistoryTest, WithoutSourceResolutionNothingIsUndone) {
  Record(1);
  history.OnGetActionSource = nullptr;
  EXPECT_FALSE(history.Undo());
  EXPECT_EQ(history.ActionIndex(), 0);
}

// The exception starts in the child while both the group and the history are in the middle of an
// undo. Both must return to idle before it reaches the caller, and the index must not move, so
// that the same undo works once the cause is gone.
TEST_F(HistoryTest, FailingUndoResetsStatesAndPasses) {
  history.BeginAction(HistoryActionClass<THistoryGroup>(), &source);
  Record(0);
  history.EndAction();
  source.value = -1;
  EXPECT_THROW(history.Undo(), std::runtime_error);
  EXPECT_EQ(history.State(), hsIdle);
  auto* g = static_cast<THistoryGroup*>(history.Actions(0));
  EXPECT_EQ(g->State(), hsIdle);
  EXPECT_EQ(g->InProcessIndex(), -1);
  EXPECT_EQ(history.ActionIndex(), 0);
  source.value = 0;
  EXPECT_TRUE(history.Undo());
}

TEST_F(HistoryTest, InProcessActionDescendsIntoTheGroup) {
  THistoryAction* seen = nullptr;
  TObject* seenSource = nullptr;
  history.BeginAction(HistoryActionClass<THistoryGroup>(), &source);
  Record(0);
  history.EndAction();
  // Each call overwrites both variables, so they end up with what the last lookup saw, which is
  // the child's.
  history.OnGetActionSource = [&](THistory* h, THistoryAction*, TObject*& s, bool&) {
    s = &source;
    seen = h->InProcessAction();
    seenSource = h->InProcessSource();
  };
  history.Undo();
  // The undone group is still in the list, waiting for redo, so it can be read here.
  auto* g = static_cast<THistoryGroup*>(history.Actions(0));
  EXPECT_EQ(seen, g->Actions(0));  // asked for the child's source
  EXPECT_EQ(seenSource, nullptr);  // not set yet while being looked up
  EXPECT_EQ(history.InProcessAction(), nullptr);
}

// CancelAction removes the innermost open action, so a child goes before its group and each level
// needs its own call. With nothing open it returns false.
TEST_F(HistoryTest, CancelRemovesTheRecordingAction) {
  history.BeginAction(HistoryActionClass<TLogAction>(), &source);
  EXPECT_TRUE(history.CancelAction());
  EXPECT_EQ(history.ActionCount(), 0);
  EXPECT_EQ(history.State(), hsIdle);
  history.BeginAction(HistoryActionClass<THistoryGroup>(), &source);
  history.BeginAction(HistoryActionClass<TLogAction>(), &source);
  EXPECT_TRUE(history.CancelAction());  // the child
  EXPECT_TRUE(history.CancelAction());  // the empty group
  EXPECT_EQ(history.ActionCount(), 0);
  EXPECT_EQ(history.GroupLevel(), 0);
  EXPECT_EQ(history.State(), hsIdle);
  EXPECT_FALSE(history.CancelAction());
}

// The finished group is opened again instead of a new one being started, so it needs another
// EndAction. Later records become its children and the top-level list does not grow.
TEST_F(HistoryTest, OpenLastGroupAddsToTheFinishedGroup) {
  history.BeginAction(HistoryActionClass<THistoryGroup>(), &source);
  Record(0);
  history.EndAction();
  THistoryGroup* g = history.OpenLastGroup();
  ASSERT_NE(g, nullptr);
  TSource other;
  history.RecordAction(HistoryActionClass<TLogAction>(), &other);
  history.EndAction();
  EXPECT_EQ(g->ActionCount(), 2);
  EXPECT_EQ(history.State(), hsIdle);
  Record(0);
  EXPECT_EQ(history.OpenLastGroup(), nullptr);  // the last action is no group
}

// The record holds 1 and the change to 2 comes afterwards. Redo can only bring 2 back if Undo
// saves the current value before loading the old one.
TEST_F(HistoryTest, StreamActionsRestoreBothWays) {
  source.value = 1;
  history.RecordAction(HistoryActionClass<TValueAction>(), &source);
  source.value = 2;
  EXPECT_TRUE(history.Undo());
  EXPECT_EQ(source.value, 1);
  EXPECT_TRUE(history.Redo());
  EXPECT_EQ(source.value, 2);
  EXPECT_TRUE(history.Undo());
  EXPECT_EQ(source.value, 1);
}

// Switching off drops the whole list and puts the index back to -1, with one change reported for
// it all.
TEST_F(HistoryTest, SwitchingOffFreesEverything) {
  Record(1);
  changes = 0;
  history.SetActive(false);
  EXPECT_EQ(history.ActionCount(), 0);
  EXPECT_EQ(history.ActionIndex(), -1);
  EXPECT_EQ(changes, 1);
}

// The fixture does not register the panel groups, yet they are known. They are discarded when they
// end empty, while a group that gained a child stays.
TEST_F(HistoryTest, PanelGroupsAreRegisteredAndVanishWhenEmpty) {
  EXPECT_TRUE(THistory::IsRegistered(HistoryActionClass<TPanelPropsHistoryGroup>()));
  EXPECT_TRUE(THistory::IsRegistered(HistoryActionClass<TPanelSizeMoveHistoryGroup>()));
  auto* group = static_cast<TFlexPanelHistoryGroup*>(
      history.BeginAction(HistoryActionClass<TPanelSizeMoveHistoryGroup>(), &source));
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(group->DestroyIfEmpty());
  EXPECT_TRUE(history.EndAction());
  EXPECT_EQ(history.ActionCount(), 0);
  history.BeginAction(HistoryActionClass<TPanelAlignHistoryGroup>(), &source);
  Record(1);
  history.EndAction();
  EXPECT_EQ(history.ActionCount(), 1);
}

// RecordAction returns null here because the action is already destroyed when the call ends, and
// its pointer would dangle. The "r" in the log is the only trace it leaves.
TEST_F(HistoryTest, RecordThatKeepsNothingIsNotHandedOut) {
  EXPECT_EQ(history.RecordAction(HistoryActionClass<TNothingAction>(), &source), nullptr);
  EXPECT_EQ(history.ActionCount(), 0);
  // Inside a group too; a record that stays is handed out.
  history.BeginAction(HistoryActionClass<THistoryGroup>(), &source);
  EXPECT_EQ(history.RecordAction(HistoryActionClass<TNothingAction>(), &source), nullptr);
  THistoryAction* kept = Record(1);
  EXPECT_NE(kept, nullptr);
  history.EndAction();
  auto* group = static_cast<THistoryGroup*>(history.Actions(0));
  ASSERT_EQ(group->ActionCount(), 1);
  EXPECT_EQ(group->Actions(0), kept);
}
