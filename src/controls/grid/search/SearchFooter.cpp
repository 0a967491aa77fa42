// The grid's side of the search footer: the bar made, placed and restyled from SearchFooter, and
// the handlers of its edit, buttons and match-case box.
#include "controls/grid/core/AdvStringGrid.h"

#include "controls/grid/search/SearchPanel.h"

namespace {
// The edit's background when the typed text is not found.
constexpr TColor kNotFoundColor = 0x0000FF;
}  // namespace

// Each change that SearchFooter reports leads to a full refresh. While the footer is hidden and no
// panel exists, UpdateSearchPanel returns at once, so setting options beforehand doesn't build a
// panel.
void TAdvStringGrid::InitSearchPanel() {
  SearchFooter.OnChange = [this](TSearchFooter*) { UpdateSearchPanel(); };
}

TSearchPanel& TAdvStringGrid::SearchPanel() {
  // Made on first use: most grids never show their search footer.
  if (FSearchPanel) return *FSearchPanel;
  // The pointer must be set before the next line: that call, and those made from UpdateSearchPanel
  // below, then return the existing panel instead of creating another.
  FSearchPanel = std::make_unique<TSearchPanel>(this);
  TSearchPanel& p = SearchPanel();
  p.SetVisible(false);
  p.OnEditChange = [this](TSearchPanel*) { SearchEditChange(); };
  p.OnForwardClick = [this](TSearchPanel*) { SearchFindNext(); };
  p.OnBackwardClick = [this](TSearchPanel*) { SearchFindPrevious(); };
  p.OnExitClick = [this](TSearchPanel*) { SearchFooterClose(); };
  p.OnHighlightClick = [this](TSearchPanel*) { SearchHighlightClick(); };
  p.OnCreated = [this](TSearchPanel*) {
    if (OnCreatedSearchFooter) OnCreatedSearchFooter(this);
  };
  UpdateSearchPanel();
  return p;
}

// Copies all settings to the panel each time rather than tracking which one changed. The guard
// matters because SearchPanel() would otherwise create the panel for a hidden footer.
void TAdvStringGrid::UpdateSearchPanel() {
  if (!FSearchPanel && !SearchFooter.Visible()) return;
  TSearchPanel& p = SearchPanel();
  p.FindNextCaption = SearchFooter.FindNextCaption();
  p.FindPrevCaption = SearchFooter.FindPrevCaption();
  p.HighlightCaption = SearchFooter.HighLightCaption();
  p.MatchCaseCaption = SearchFooter.MatchCaseCaption();
  p.FindNextHint = SearchFooter.HintFindNext();
  p.FindPrevHint = SearchFooter.HintFindPrev();
  p.CloseHint = SearchFooter.HintClose();
  p.HighlightHint = SearchFooter.HintHighlight();
  p.Font().Assign(SearchFooter.Font());
  p.SetColor(SearchFooter.Color());
  p.SetColorTo(SearchFooter.ColorTo());
  p.ExitButton().SetVisible(SearchFooter.ShowClose());
  p.ForwardButton().SetVisible(SearchFooter.ShowFindNext());
  p.BackwardButton().SetVisible(SearchFooter.ShowFindPrev());
  p.HighlightButton().SetVisible(SearchFooter.ShowHighLight());
  p.MatchCaseBox().SetVisible(SearchFooter.ShowMatchCase());
  PlaceSearchPanel();
  PlaceFooterPanel();
  // Runs last, once captions, font, button visibility and bounds are all set.
  if (p.HasParent()) p.Layout();
  Invalidate();
}

// Does nothing until the grid itself has a parent, so it has to be called again after that. The
// panel spans the full width at the bottom: with a client height of 300 and a panel height of 30
// it starts at 270.
void TAdvStringGrid::PlaceSearchPanel() {
  if (!HasParent() || (!FSearchPanel && !SearchFooter.Visible())) return;
  TSearchPanel& p = SearchPanel();
  if (!p.HasParent()) p.SetParent(this);
  const TRect client = ClientRect();
  const int height = SearchPanelHeight();
  p.SetBounds(0, client.Bottom - height, client.Width(), height);
  p.SetVisible(SearchFooter.Visible());
}

// Adds the footer's settings to Base. WithHidden is true for the search while typing and false for
// next and previous, so only the former can include fixed cells and hidden rows. A valid
// SearchColumn also sets FindSearchCol, which must be done before FindCell runs.
TFindOptions TAdvStringGrid::SearchFooterOptions(TFindOptions Base, bool WithHidden) {
  TSearchPanel& p = SearchPanel();
  TFindOptions o = Base;
  if (p.MatchCaseBox().Checked()) o |= fnMatchCase;
  if (SearchFooter.SearchActiveColumnOnly) o |= fnFindInCurrentCol;
  if (SearchFooter.SearchMatchStart) o |= fnMatchStart;
  if (WithHidden) {
    if (SearchFooter.SearchFixedCells) o |= fnIncludeFixed;
    if (SearchFooter.SearchHiddenRows) o |= fnIncludeHiddenRows;
  }
  if (SearchFooter.SearchDirection == sdLeftRight) o |= fnDirectionLeftRight;
  const int c = SearchFooter.SearchColumn;
  // SearchColumn is a real column: a hidden column before it does not make it invalid.
  if (c >= 0 && c < ColCountWithHidden()) {
    FindSearchCol = RealColToDisplayCol(c);
    if (!WithHidden) o &= static_cast<TFindOptions>(~fnDirectionLeftRight);
    o |= fnFindInPresetCol;
  }
  return o;
}

void TAdvStringGrid::FooterHighlight(const String& Text) {
  const bool matchCase = SearchPanel().MatchCaseBox().Checked();
  if (SearchFooter.SearchColumn >= 0) HighlightInColumn(false, matchCase, Text, SearchFooter.SearchColumn);
  else HighlightInGrid(false, matchCase, Text);
}

void TAdvStringGrid::FooterUnHighlight() {
  if (SearchFooter.SearchColumn >= 0) UnHighlightInColumn(false, SearchFooter.SearchColumn);
  else UnHighlightInGrid(false);
}

// Searches from the start after each edit. The OnSearchEditChange handler can take over by
// clearing defaultSearch, and then nothing below runs.
void TAdvStringGrid::SearchEditChange() {
  TSearchPanel& p = SearchPanel();
  TRetEdit& edit = p.Edit();
  const String text = edit.Text();
  bool defaultSearch = true;
  if (OnSearchEditChange) OnSearchEditChange(this, text, defaultSearch);
  if (!defaultSearch || !SearchFooter.AutoSearch) return;
  const bool highlighting = p.HighlightButton().Down();
  const TFindOptions options =
      SearchFooterOptions(static_cast<TFindOptions>(fnAutoGoto | (highlighting ? fnIgnoreHTMLTags : 0)), true);
  // Old highlights go before the new search, so none for the previous text remain if the new text
  // is empty or not found.
  if (highlighting || SearchFooter.AlwaysHighLight) FooterUnHighlight();
  auto setEditColor = [&](TColor Color) {
    edit.SetColor(Color);
    // A nudge of the width repaints the edit's frame with the new colour.
    edit.SetWidth(edit.Width() + 1);
    edit.SetWidth(edit.Width() - 1);
  };
  if (text.empty()) {
    setEditColor(clWindow);
    if (highlighting) FooterUnHighlight();
    return;
  }
  // The position {-1, -1} means both "start from the beginning" and "nothing found". The result is
  // kept so that next and previous go on from it.
  const TPoint found = FindCell({-1, -1}, text, options);
  FSearchLastPos = found;
  SearchFooterAction(text, found.X, found.Y, saFindFirst);
  // Puts the focus back in the edit, should the search or the action handler have moved it, so
  // that typing can go on.
  if (!edit.Focused() && edit.HasParent()) edit.SetFocus();
  if (found.X == -1 && found.Y == -1) {
    setEditColor(kNotFoundColor);
    return;
  }
  setEditColor(clWindow);
  ScrollCellIntoView(Col(), Row());
  if (highlighting || SearchFooter.AlwaysHighLight) FooterHighlight(text);
}

void TAdvStringGrid::SearchFindNext() { SearchFind(true); }

void TAdvStringGrid::SearchFindPrevious() { SearchFind(false); }

void TAdvStringGrid::SearchFind(bool Forward) {
  TSearchPanel& p = SearchPanel();
  const String text = p.Edit().Text();
  if (!SearchFooter.AutoSearch) {
    // Without AutoSearch no search ran while typing, so a changed text is noticed here and starts
    // from the beginning instead of from the last hit of the old text.
    if (text != FSearchLastText) FSearchLastPos = {-1, -1};
    FSearchLastText = text;
  }
  TFindOptions base = fnAutoGoto;
  if (!Forward) base |= fnBackward;
  if (p.HighlightButton().Down() || SearchFooter.AlwaysHighLight) base |= fnIgnoreHTMLTags;
  const TFindOptions options = SearchFooterOptions(base, false);
  const TPoint found = FindCell(FSearchLastPos, text, options);
  // A failed search stores {-1, -1}, so the next click starts over.
  FSearchLastPos = found;
  const bool any = !(found.X == -1 && found.Y == -1);
  if (any && Forward) ScrollCellIntoView(Col(), Row());
  // Keep the found row above the bar.
  const int extra = FloatingFooter.Visible() ? 0 : 1;
  // With TopRow 10, 8 visible rows and no floating footer the limit is 10 + 8 + 1 - 3 = 16, so a
  // hit in row 17 moves TopRow to 12. A grid whose rows all fit is left alone.
  if (Row() > TopRow() + VisibleRowCount() + extra - 3 && RowCount() > VisibleRowCount() + FixedRows())
    SetTopRow(TopRow() + 2);
  if (any && !Forward) ScrollCellIntoView(Col(), Row());
  SearchFooterAction(text, found.X, found.Y, Forward ? saFindNext : saFindPrevious);
  p.Invalidate();
}

// Works on the text now in the edit without searching, so FSearchLastPos stays as it is.
void TAdvStringGrid::SearchHighlightClick() {
  TSearchPanel& p = SearchPanel();
  if (p.HighlightButton().Down()) FooterHighlight(p.Edit().Text());
  else FooterUnHighlight();
}

// The handler runs while the footer still counts as visible. The panel object is kept for the next
// time, and PlaceSearchPanel copies the visibility to it.
void TAdvStringGrid::SearchFooterClose() {
  if (OnSearchFooterClose) OnSearchFooterClose(this);
  SearchFooter.SetVisible(false);
}

// Tests FSearchPanel itself, since calling SearchPanel() would create the panel just to focus it.
void TAdvStringGrid::FocusSearchEdit() {
  if (FSearchPanel && FSearchPanel->HasParent()) FSearchPanel->Edit().SetFocus();
}

// Also called for a failed search, with ACol and ARow both -1, so handlers must check for that
// before using the cell.
void TAdvStringGrid::SearchFooterAction(const String& Value, int ACol, int ARow, TSearchAction Action) {
  if (OnSearchFooterAction) OnSearchFooterAction(this, Value, ACol, ARow, Action);
}
