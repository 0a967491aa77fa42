// The grid's small settings objects.
#include "controls/grid/settings/GridSettings.h"

// --- TSearchFooter ---

TSearchFooter::TSearchFooter(bool NewlyPlaced) {
  // Only a newly placed footer gets the English texts; otherwise they are left for the caller to
  // fill.
  if (!NewlyPlaced) return;
  // The ampersand marks the access key: N here, P for the previous button.
  FFindNextCaption = u"Find &next";
  FFindPrevCaption = u"Find &previous";
  FMatchCaseCaption = u"Match case";
  FHintClose = u"Close";
  FHintFindPrev = u"Find previous occurrence";
  FHintHighlight = u"Highlight occurrences";
  FHintFindNext = u"Find next occurrence";
  FHighLightCaption = u"Highlight";
}

void TSearchFooter::Changed() {
  // The one place that raises OnChange for the footer; a footer without a listener just stores its
  // values.
  if (OnChange) OnChange(this);
}

void TSearchFooter::SetColor(TColor Value) { SetAlways(FColor, Value); }
void TSearchFooter::SetColorTo(TColor Value) { SetAlways(FColorTo, Value); }
void TSearchFooter::SetFindNextCaption(const String& Value) { SetAlways(FFindNextCaption, Value); }
void TSearchFooter::SetFindPrevCaption(const String& Value) { SetAlways(FFindPrevCaption, Value); }
void TSearchFooter::SetHighLightCaption(const String& Value) { SetAlways(FHighLightCaption, Value); }
void TSearchFooter::SetMatchCaseCaption(const String& Value) { SetAlways(FMatchCaseCaption, Value); }
void TSearchFooter::SetHintClose(const String& Value) { SetAlways(FHintClose, Value); }
void TSearchFooter::SetHintFindNext(const String& Value) { SetAlways(FHintFindNext, Value); }
void TSearchFooter::SetHintFindPrev(const String& Value) { SetAlways(FHintFindPrev, Value); }
void TSearchFooter::SetHintHighlight(const String& Value) { SetAlways(FHintHighlight, Value); }
void TSearchFooter::SetShowClose(bool Value) { SetAlways(FShowClose, Value); }
void TSearchFooter::SetThemeAdapt(bool Value) { SetAlways(FThemeAdapt, Value); }

void TSearchFooter::SetFont(const TFont& Value) {
  // The font is copied into the footer's own, and the change is reported without comparing the
  // two, so assigning an equal font still notifies.
  FFont.Assign(Value);
  Changed();
}

void TSearchFooter::SetShowFindNext(bool Value) { SetOnChange(FShowFindNext, Value); }
void TSearchFooter::SetShowFindPrev(bool Value) { SetOnChange(FShowFindPrev, Value); }
void TSearchFooter::SetShowHighLight(bool Value) { SetOnChange(FShowHighLight, Value); }
void TSearchFooter::SetShowMatchCase(bool Value) { SetOnChange(FShowMatchCase, Value); }
void TSearchFooter::SetVisible(bool Value) { SetOnChange(FVisible, Value); }

// Copies the values without calling Changed, so a caller that needs the panel brought up to date
// must do that itself. OnChange is not copied: the target keeps its own listener.
void TSearchFooter::Assign(const TSearchFooter& Source) {
  AlwaysHighLight = Source.AlwaysHighLight;
  FColor = Source.FColor;
  FColorTo = Source.FColorTo;
  FFindNextCaption = Source.FFindNextCaption;
  FFindPrevCaption = Source.FFindPrevCaption;
  FHighLightCaption = Source.FHighLightCaption;
  FMatchCaseCaption = Source.FMatchCaseCaption;
  FHintClose = Source.FHintClose;
  FHintFindNext = Source.FHintFindNext;
  FHintFindPrev = Source.FHintFindPrev;
  FHintHighlight = Source.FHintHighlight;
  FShowClose = Source.FShowClose;
  FShowFindNext = Source.FShowFindNext;
  FShowFindPrev = Source.FShowFindPrev;
  FShowHighLight = Source.FShowHighLight;
  FShowMatchCase = Source.FShowMatchCase;
  SearchActiveColumnOnly = Source.SearchActiveColumnOnly;
  SearchMatchStart = Source.SearchMatchStart;
  SearchColumn = Source.SearchColumn;
  SearchDirection = Source.SearchDirection;
  SearchHiddenRows = Source.SearchHiddenRows;
  FVisible = Source.FVisible;
  FFont.Assign(Source.FFont);
}

// --- TNavigation ---

void TNavigation::SetAdvanceDirection(TAdvanceDirection Value) {
  if (FAdvanceDirection == Value) return;
  FAdvanceDirection = Value;
  // Raised after the store, so the handler reads the new direction.
  if (OnChange) OnChange(this);
}

void TNavigation::SetAdvanceInsert(bool Value) {
  if (FAdvanceInsert == Value) return;
  FAdvanceInsert = Value;
  if (OnChange) OnChange(this);
}

void TNavigation::SetAdvanceAuto(bool Value) {
  // This test also means that setting true again does not bring AdvanceOnEnter back if it was
  // switched off in between.
  if (FAdvanceAuto == Value) return;
  FAdvanceAuto = Value;
  // Automatic advance brings advance on Enter with it. The link goes one way: switching
  // AdvanceAuto off leaves AdvanceOnEnter on. OnChange is not raised here.
  if (Value) AdvanceOnEnter = true;
}

void TNavigation::Assign(const TNavigation& Source) {
  // Everything but KeepScrollOnSort and the notification.
  const bool keepScroll = KeepScrollOnSort;
  // The whole-object assignment below would replace the handler with the source's, so it is set
  // aside first and put back at the end. A field added to the class is copied without further
  // work, unless it too has to be kept.
  auto onChange = std::move(OnChange);
  *this = Source;
  KeepScrollOnSort = keepScroll;
  OnChange = std::move(onChange);
}

// --- TMouseActions ---

void TMouseActions::SetDisjunctRowSelect(bool Value) {
  FDisjunctRowSelect = Value;
  // While Exclusive() holds, switching one of the three modes on clears the other two: with rows
  // on, switching columns on leaves only columns. Switching a mode off does not touch the others.
  if (Value && Exclusive()) FDisjunctColSelect = FDisjunctCellSelect = false;
}

void TMouseActions::SetDisjunctColSelect(bool Value) {
  FDisjunctColSelect = Value;
  if (Value && Exclusive()) FDisjunctRowSelect = FDisjunctCellSelect = false;
}

void TMouseActions::SetDisjunctCellSelect(bool Value) {
  FDisjunctCellSelect = Value;
  if (Value && Exclusive()) FDisjunctRowSelect = FDisjunctColSelect = false;
}

void TMouseActions::SetHotmailRowSelect(bool Value) {
  FHotmailRowSelect = Value;
  if (Value) {
    // Goes through the setter, so the exclusivity rule applies and the column and cell modes may
    // be cleared as well.
    SetDisjunctRowSelect(true);
    // Switching the hotmail mode off later undoes neither this nor the row selection set above.
    CheckAllCheck = true;
  }
  // Raised for on and off alike, changed or not, once the dependent flags are settled.
  if (OnRowSelectChange) OnRowSelectChange(this);
}

void TMouseActions::SetWheelAction(TWheelAction Value) {
  // Unlike the selection setters, this one stays silent when the value is the same.
  if (FWheelAction == Value) return;
  FWheelAction = Value;
  if (OnWheelActionChange) OnWheelActionChange(this);
}

void TMouseActions::SetEditOnDblClickOnly(bool Value) {
  FEditOnDblClickOnly = Value;
  // Also raised when the value is false or unchanged, so the handler must read the property and
  // not take the call itself as a switch-on.
  if (OnEditDisable) OnEditDisable(this);
}

// Writes the fields directly, so none of the change events are raised. The three disjunct flags
// are taken over as the source has them, without applying the exclusivity rule again.
void TMouseActions::Assign(const TMouseActions& Source) {
  ColSelect = Source.ColSelect;
  RowSelect = Source.RowSelect;
  AllSelect = Source.AllSelect;
  DirectEdit = Source.DirectEdit;
  DirectComboDrop = Source.DirectComboDrop;
  DirectComboClose = Source.DirectComboClose;
  DirectDateClose = Source.DirectDateClose;
  DirectDateDrop = Source.DirectDateDrop;
  FDisjunctRowSelect = Source.FDisjunctRowSelect;
  FDisjunctColSelect = Source.FDisjunctColSelect;
  AllColumnSize = Source.AllColumnSize;
  AllRowSize = Source.AllRowSize;
  CaretPositioning = Source.CaretPositioning;
  SizeFixedCol = Source.SizeFixedCol;
  FDisjunctCellSelect = Source.FDisjunctCellSelect;
  FixedRowsEdit = Source.FixedRowsEdit;
  FixedColsEdit = Source.FixedColsEdit;
  FixedRowsEditor = Source.FixedRowsEditor;
  FixedColsEditor = Source.FixedColsEditor;
  RangeSelectAndEdit = Source.RangeSelectAndEdit;
  NoAutoRangeScroll = Source.NoAutoRangeScroll;
  PreciseCheckBoxCheck = Source.PreciseCheckBoxCheck;
  PreciseNodeClick = Source.PreciseNodeClick;
  CheckAllCheck = Source.CheckAllCheck;
  NodeAllExpandContract = Source.NodeAllExpandContract;
  MoveRowOnNodeClick = Source.MoveRowOnNodeClick;
  RowSelectPersistent = Source.RowSelectPersistent;
  SelectOnRightClick = Source.SelectOnRightClick;
  NoScrollOnPartialRow = Source.NoScrollOnPartialRow;
  WheelIncrement = Source.WheelIncrement;
  FWheelAction = Source.FWheelAction;
  AutoSizeColOnDblClick = Source.AutoSizeColOnDblClick;
  DisjunctRowSelectNoCtrl = Source.DisjunctRowSelectNoCtrl;
  TouchScroll = Source.TouchScroll;
  WheelActive = Source.WheelActive;
  AutoFocus = Source.AutoFocus;
}

// --- TSyncGrid ---

void TSyncGrid::SetGrid(TStringGrid* Value) {
  // A grid cannot be its own partner: such a call is ignored and the earlier partner stays.
  // TAdvStringGrid::ComponentNotice passes nullptr to drop a partner that is being removed.
  if (Value == FOwner) return;
  FGrid = Value;
}

void TSyncGrid::Assign(const TSyncGrid& Source) {
  // Uses the setter for its self-check. If grid A is synchronised with B and A's settings are
  // assigned to B's, the partner would be B itself: B keeps its former partner, while the flags
  // below are still copied.
  SetGrid(Source.FGrid);
  ScrollVertical = Source.ScrollVertical;
  ScrollHorizontal = Source.ScrollHorizontal;
  SelectionColumn = Source.SelectionColumn;
  SelectionRow = Source.SelectionRow;
  MoveColumn = Source.MoveColumn;
  MoveRow = Source.MoveRow;
}

// --- TBands ---

void TBands::Changed() {
  if (OnChange) OnChange(this);
}

void TBands::SetActive(bool Value) {
  if (FActive == Value) return;
  FActive = Value;
  // Reported in both directions, since switching the bands off changes the look as much as
  // switching them on.
  Changed();
}

void TBands::SetPrimaryColor(TColor Value) {
  if (FPrimaryColor == Value) return;
  FPrimaryColor = Value;
  // Inactive bands are not shown, so the colour is stored silently; SetActive reports the change
  // once they are switched on.
  if (FActive) Changed();
}

void TBands::SetSecondaryColor(TColor Value) {
  if (FSecondaryColor == Value) return;
  FSecondaryColor = Value;
  if (FActive) Changed();
}

void TBands::SetPrimaryLength(int Value) {
  if (FPrimaryLength == Value) return;
  FPrimaryLength = Value;
  // Updated before Changed, so a handler never sees a total that disagrees with the lengths. With
  // lengths 2 and 3 the total is 5; a new primary length of 4 makes it 7.
  FTotalLength = FPrimaryLength + FSecondaryLength;
  if (FActive) Changed();
}

void TBands::SetSecondaryLength(int Value) {
  if (FSecondaryLength == Value) return;
  FSecondaryLength = Value;
  // Kept in step even while the bands are inactive, so the total is right when they are switched
  // on.
  FTotalLength = FPrimaryLength + FSecondaryLength;
  if (FActive) Changed();
}

// Raises no OnChange, even when FActive changes, and keeps the target's own handler; the caller
// has to repaint.
void TBands::Assign(const TBands& Source) {
  FActive = Source.FActive;
  FPrimaryColor = Source.FPrimaryColor;
  FPrimaryLength = Source.FPrimaryLength;
  FSecondaryColor = Source.FSecondaryColor;
  FSecondaryLength = Source.FSecondaryLength;
  // The copy keeps the total in step with the lengths, as the setters do.
  FTotalLength = FPrimaryLength + FSecondaryLength;
  Print = Source.Print;
}
