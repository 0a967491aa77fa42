// TAdvPageControl and TAdvTabSheet: pages, tab items, activation, user selection, keys and
// tab sizing.
#include "controls/panels/PageControl.h"

#include "controls/foundation/ControlVersion.h"
#include "controls/foundation/EventGuard.h"
#include "platform/runtime/HandleException.h"

#include <algorithm>

// --- TTabMargin --------------------------------------------------------------------------

void TTabMargin::SetMargin(int index, TMarginSize value) {
  // Index 0 is the left margin, 1 the top, and any other value the right.
  TMarginSize& field = index == 0 ? FLeftMargin : index == 1 ? FTopMargin : FRightMargin;
  if (field == value) return;
  // The listener runs before the field is stored. TabMarginChanged relies on this: it gets the new
  // value as an argument while the margin still reads as the old one.
  if (OnMarginChange) OnMarginChange(value, field, index);
  field = value;
}

void TTabMargin::Assign(const TTabMargin& source) {
  // Copies the values straight into the fields, so OnMarginChange does not fire and the listener
  // of this object stays as it was.
  FLeftMargin = source.FLeftMargin;
  FTopMargin = source.FTopMargin;
  FRightMargin = source.FRightMargin;
}

// --- TAdvTabSheet ------------------------------------------------------------------------

TAdvTabSheet::TAdvTabSheet() {
  SetVisible(false);
}

TAdvTabSheet::~TAdvTabSheet() {
  // A closed sheet that goes away leaves the closed list: nothing may point at it.
  if (FClosedIn) FClosedIn->ForgetClosed(this);
  // Detaching takes the tab off the strip and moves the active page on. If the page control was
  // destroyed first, it has already cleared FAdvPageControl and this step is skipped.
  if (FAdvPageControl) SetAdvPageControl(nullptr);
}

void TAdvTabSheet::SetCaption(const String& value) {
  FCaption = value;
  RefreshCaptionText();
}

// With a close button "Files" becomes "Files ", without one it becomes "Fil". Captions of one or
// two characters become empty; the size test also keeps the unsigned subtraction from wrapping.
void TAdvTabSheet::RefreshCaptionText() {
  // The native item sizes the tab: two characters fewer, or one blank more for the close
  // button.
  if (FShowClose)
    FTabCaption = FCaption + u" ";
  else
    FTabCaption = FCaption.size() > 2 ? FCaption.substr(0, FCaption.size() - 2) : String();
  // A sheet without a tab needs no update here, because AddTabItem hands FTabCaption to the strip
  // when the tab appears.
  if (FAdvPageControl && FTabShowing) FAdvPageControl->RefreshTabText(this);
}

void TAdvTabSheet::SetAdvPageControl(TAdvPageControl* control) {
  if (control == FAdvPageControl) return;
  // Must be read before DetachPage, which clears FAdvPageControl and the showing flag that
  // TabIndex depends on. If the sheet had no tab this stores -1, and AttachPage then fills in the
  // new position.
  FLastTabIndex = TabIndex();
  if (FAdvPageControl) FAdvPageControl->DetachPage(this);
  SetParent(control);
  if (control) control->AttachPage(this);
}

int TAdvTabSheet::PageIndex() const {
  if (!FAdvPageControl) return -1;
  for (int i = 0; i < FAdvPageControl->PageCount(); ++i)
    if (FAdvPageControl->GetPage(i) == this) return i;
  return -1;
}

void TAdvTabSheet::SetPageIndex(int value) {
  if (!FAdvPageControl) return;
  int last = FAdvPageControl->PageCount() - 1;
  // A negative index is as invalid as one past the end.
  if (value < 0 || value > last)
    throw EListError(Format(kSInvalidPageIndex, {IntToStr(value), IntToStr(last)}));
  FAdvPageControl->MovePage(this, value);
}

// Position on the strip, counting just the sheets whose tab is showing, while PageIndex counts
// hidden ones too. With pages A, B (hidden) and C, the PageIndex of C is 2 and its TabIndex is 1.
// Calls into FTabs need this index. It is -1 when the sheet has no tab.
int TAdvTabSheet::TabIndex() const {
  if (!FTabShowing || !FAdvPageControl) return -1;
  int index = 0;
  for (int i = 0; i < FAdvPageControl->PageCount(); ++i) {
    TAdvTabSheet* p = FAdvPageControl->GetPage(i);
    if (p == this) return index;
    if (p->FTabShowing) ++index;
  }
  return -1;
}

void TAdvTabSheet::SetTextColor(TColor v) {
  FTextColor = v;
  if (FAdvPageControl) FAdvPageControl->Invalidate();
}
void TAdvTabSheet::SetTabColor(TColor v) {
  FTabColor = v;
  if (FAdvPageControl) FAdvPageControl->Invalidate();
}
void TAdvTabSheet::SetTabColorTo(TColor v) {
  FTabColorTo = v;
  if (FAdvPageControl) FAdvPageControl->Invalidate();
}
void TAdvTabSheet::SetSheetColor(TColor v) {
  SetColor(v);
  if (FAdvPageControl) FAdvPageControl->Invalidate();
}
void TAdvTabSheet::SetColorTo(TColor v) {
  FColorTo = v;
  Invalidate();
  if (FAdvPageControl) FAdvPageControl->Invalidate();
}
void TAdvTabSheet::SetShowClose(bool v) {
  FShowClose = v;
  // The strip text depends on the close button, so it has to be rebuilt along with the flag.
  RefreshCaptionText();
  if (FAdvPageControl) FAdvPageControl->Invalidate();
}
void TAdvTabSheet::SetTabGradientDirection(TGradientDirection v) {
  if (v == FTabGradientDirection) return;
  FTabGradientDirection = v;
  if (FAdvPageControl) FAdvPageControl->Invalidate();
}

// Any negative value is stored as -1, which PaintedTabLength takes as no icon. The strip item gets
// the separate dummy index, which is 0 in that case, so -5 gives -1 and 0.
void TAdvTabSheet::SetImageIndex(int v) {
  FImageIndex = v < 0 ? -1 : v;
  FImageIndexDummy = v < 0 ? 0 : v;
  if (FAdvPageControl && TabIndex() >= 0)
    FAdvPageControl->Tabs().SetImageIndex(TabIndex(), FImageIndexDummy);
  RefreshCaptionText();
}

void TAdvTabSheet::SetTabVisible(bool v) {
  if (v == FTabVisible) return;
  FTabVisible = v;
  if (FAdvPageControl) {
    // Adds or removes the strip item, which can also change the active page. The text refresh
    // after it returns at once for a sheet that has just been hidden.
    FAdvPageControl->SyncTabShown(this);
    FAdvPageControl->RefreshTabText(this);
  }
}

void TAdvTabSheet::SetTabEnable(bool v) {
  if (v == FTabEnable) return;
  // The active page has to stay enabled, so the call throws before anything changes. SetActivePage
  // keeps the other half of the rule by refusing a disabled page outside design mode.
  if (!v && FAdvPageControl && FAdvPageControl->ActivePage() == this)
    throw Exception(kSCannotDisableActiveTab);
  FTabEnable = v;
  if (FAdvPageControl) FAdvPageControl->Invalidate();
}

void TAdvTabSheet::SetHighlighted(bool v) {
  int index = TabIndex();
  if (FAdvPageControl && index >= 0) FAdvPageControl->Tabs().SetHighlighted(index, v);
  // The flag is kept even when there is no tab to mark; Loaded applies it again to the strip
  // items.
  FHighlighted = v;
}

void TAdvTabSheet::SetShowing(bool value) {
  // Comparing with the current visibility keeps OnShow and OnHide from firing when nothing
  // changes. The visibility is set before the event, so a handler sees the new state.
  if (value == Visible()) return;
  SetVisible(value);
  if (value)
    FireShow();
  else
    FireHide();
}

void TAdvTabSheet::FireShow() {
  if (OnShow) GuardedEvent([this] { OnShow(this); });
}

void TAdvTabSheet::FireHide() {
  if (OnHide) GuardedEvent([this] { OnHide(this); });
}

// Focuses the first direct child that is a tab stop, visible and enabled. If there is none, the
// focus is left alone.
void TAdvTabSheet::SelectFirstControl() {
  for (TCustomControl* c : Controls())
    if (c->TabStop() && c->Visible() && c->Enabled()) {
      c->SetFocus();
      return;
    }
}

void TAdvTabSheet::Paint() {
  TCanvas& c = Canvas();
  c.Brush().SetStyle(TBrushStyle::bsSolid);
  c.Brush().SetColor(Color());
  c.FillRect(ClientRect());
  // The solid fill above stands alone when FColorTo is clNone; otherwise the gradient covers it.
  if (FColorTo != clNone) FillGradientSteps(c, Color(), FColorTo, false, ClientRect(), 64);
}

// --- TAdvPageControl: life cycle ---------------------------------------------------------

TAdvPageControl::TAdvPageControl() {
  FActiveFont.SetName(u"Tahoma");
  FActiveFont.OnChange = [this](TGraphicsObject*) { ActiveFontChanged(); };
  FTabMargin.OnMarginChange = [this](TMarginSize n, TMarginSize o, int i) {
    TabMarginChanged(n, o, i);
  };
  FTabs.MeasureText = [this](const String& s) { return Canvas().TextWidth(s); };
  // The items' texts and the spacer images size the tabs for the desktop's fonts only; our
  // fonts are wider, so each tab is as long as what is painted in it.
  FTabs.MeasureItem = [this](int index) {
    return PaintedTabLength(static_cast<const TAdvTabSheet*>(FTabs.Object(index)));
  };
  FTabs.TextHeight = Canvas().TextHeight(u"Ag");
  FTabs.OnChanging = [this] { return AllowSelectionChange(); };
  FTabs.OnChange = [this] { SelectionChanged(); };
  FTabs.SetImageSize(FDummyWidth, 0);
  SetBounds(0, 0, 289, 193);
  FTabs.SetClientSize(Width(), Height());
  SetTabStop(true);
}

TAdvPageControl::~TAdvPageControl() {
  // From here on UpdateActivePage does nothing, so tearing the pages down cannot activate another
  // one.
  FDestroying = true;
  if (FPersistPagesState.Enabled() && !Designing) {
    // The state is saved while the pages are still attached. An exception must not leave a
    // destructor, or the program would terminate, so it goes to the application handler instead.
    try {
      SavePagesState();
    } catch (...) {
      ApplicationHandleException(std::current_exception());
    }
  }
  // Docked controls outlive this site, so both their host and their parent are cleared before the
  // lists go.
  for (TDockClient* c : FDockClients) {
    c->SetHostDockSite(nullptr);
    c->Control().SetParent(static_cast<TCustomControl*>(nullptr));
  }
  FDockClients.clear();
  FDockSheets.clear();
  // Clears the back pointers of closed sheets; otherwise their destructors would call ForgetClosed
  // on a page control that no longer exists.
  for (int i = 0; i < FClosedTabList.Count(); ++i)
    if (auto* s = static_cast<TAdvTabSheet*>(FClosedTabList.Objects(i))) s->FClosedIn = nullptr;
  // The sheets are released here, not deleted. With FAdvPageControl cleared, a sheet destroyed
  // later does not try to detach from this control.
  for (TAdvTabSheet* p : FPages) {
    p->FAdvPageControl = nullptr;
    p->FTabShowing = false;
    p->SetParent(static_cast<TCustomControl*>(nullptr));
  }
  FPages.clear();
  FActivePage = nullptr;
}

String TAdvPageControl::Version() { return VersionText(VersionNr); }

void TAdvPageControl::Loaded() {
  for (TAdvTabSheet* p : FPages) p->SetHighlighted(p->Highlighted());
  SizeTabImageSpace();
  // Until this is set, TabMarginChanged ignores changes outside design mode; SizeTabImageSpace has
  // just worked out the space from the final margins. The texts come next, and the saved state is
  // loaded last, onto pages that are fully set up.
  FPropertiesLoaded = true;
  for (int i = PageCount() - 1; i >= 0; --i) RefreshTabText(FPages[static_cast<std::size_t>(i)]);
  if (FActivePage) PadActiveTabText(FActivePage);
  if (FPersistPagesState.Enabled() && !Designing) LoadPagesState();
}

// --- pages -------------------------------------------------------------------------------

TAdvTabSheet* TAdvPageControl::GetPage(int Index) const {
  // An index out of range gives null, not an exception. TabImageIndex and IsTabShowable count on
  // this.
  if (Index < 0 || Index >= PageCount()) return nullptr;
  return FPages[static_cast<std::size_t>(Index)];
}

void TAdvPageControl::AttachPage(TAdvTabSheet* page) {
  // The sheet must be in FPages and point back here before SyncTabShown runs: that call tests the
  // pointer, and TabIndex walks the list to find where the tab goes.
  FPages.push_back(page);
  page->FAdvPageControl = this;
  page->SetBounds(FTabs.DisplayRect().Left, FTabs.DisplayRect().Top, FTabs.DisplayRect().Width(),
                  FTabs.DisplayRect().Height());
  SyncTabShown(page);
  // Black text and clNone tab colours count as not set and take the defaults of the page control;
  // other colours are kept.
  if (page->FTextColor == clBlack) page->FTextColor = FDefaultTextColor;
  if (page->FTabColor == clNone) page->FTabColor = FDefaultTabColor;
  if (page->FTabColorTo == clNone) page->FTabColorTo = FDefaultTabColorTo;
  if (page->FLastTabIndex < 0) page->FLastTabIndex = page->TabIndex();
  Invalidate();
}

void TAdvPageControl::DetachPage(TAdvTabSheet* page) {
  // The successor is looked up while the page is still in the list, because the search starts from
  // its index. The tab is removed before the pointer and the list entry for the same reason:
  // TabIndex needs both.
  TAdvTabSheet* next = FindNextPage(page, true, !Designing);
  SetTabShown(page, false);
  page->FAdvPageControl = nullptr;
  FPages.erase(std::remove(FPages.begin(), FPages.end(), page), FPages.end());
  if (FUndockingPage == page) FUndockingPage = nullptr;
  // Removing the tab may already have moved the active page on, and then this block is skipped.
  // FindNextPage wraps around, so it returns the page itself when no other one qualifies; that
  // case ends with no active page.
  if (FActivePage == page) {
    // Nothing may keep pointing at a sheet that may be freed.
    if (next == page || !next || next->FAdvPageControl != this) {
      FTabs.SetTabIndex(-1);
      FActivePage = nullptr;
    } else {
      SetActivePage(next);
      // SetActivePage refuses a disabled page outside design mode and would leave the old pointer
      // in place, so it is cleared here.
      if (FActivePage == page) FActivePage = nullptr;
    }
  }
  Invalidate();
}

void TAdvPageControl::SyncTabShown(TAdvTabSheet* sheet) {
  SetTabShown(sheet, sheet->FAdvPageControl == this && sheet->FTabVisible);
}

// The flag and the strip item change in a fixed order because TabIndex gives -1 for a sheet that
// is not showing. The flag is set before adding, and the index is read before the flag is cleared
// on removal.
void TAdvPageControl::SetTabShown(TAdvTabSheet* sheet, bool shown) {
  if (shown == sheet->FTabShowing) return;
  if (shown) {
    sheet->FTabShowing = true;
    AddTabItem(sheet);
  } else {
    int index = sheet->TabIndex();
    sheet->FTabShowing = false;
    RemoveTabItem(sheet, index);
  }
  Invalidate();
}

void TAdvPageControl::AddTabItem(TAdvTabSheet* sheet) {
  FTabs.Insert(sheet->TabIndex(), sheet->FTabCaption, sheet, sheet->FImageIndexDummy);
  UpdateActivePage();
}

void TAdvPageControl::RemoveTabItem(TAdvTabSheet* sheet, int index) {
  if (index >= 0) {
    // Read before Delete, which can change the selection of the strip. The selection then goes to
    // the tab that moved into the freed place, or to the last one: of three tabs, removing index 0
    // selects 0 and removing index 2 selects 1. With no tabs left the result is -1, which clears
    // the active page.
    bool wasSelected = FTabs.TabIndex() == index;
    FTabs.Delete(index);
    if (sheet == FActivePage && wasSelected)
      FTabs.SetTabIndex(index < FTabs.Count() ? index : FTabs.Count() - 1);
    else if (sheet == FActivePage)
      FTabs.SetTabIndex(std::min(index, FTabs.Count() - 1));
  }
  UpdateActivePage();
}

// Makes the active page follow the selection of the strip. SetActivePage works the other way round
// and moves the strip to the page.
void TAdvPageControl::UpdateActivePage() {
  if (FDestroying) return;
  int index = FTabs.TabIndex();
  SetActivePage(index >= 0 ? static_cast<TAdvTabSheet*>(FTabs.Object(index)) : nullptr);
}

// Switches sheets and raises their OnShow and OnHide, but not OnChange, which is left to
// SelectionChanged. A page of another control is ignored. A disabled page is refused outside
// design mode, and then neither FActivePage nor the strip moves.
void TAdvPageControl::SetActivePage(TAdvTabSheet* Page) {
  if (Page && Page->FAdvPageControl != this) return;
  // SwitchToPage
  if (Page && Page != FActivePage && (Page->FTabEnable || Designing)) {
    TAdvTabSheet* old = FActivePage;
    // Must be worked out before the old sheet is hidden. Just its direct children are checked.
    bool focusInside = false;
    if (old)
      for (TCustomControl* c : old->Controls()) focusInside = focusInside || c->Focused();
    Page->SetBounds(FTabs.DisplayRect().Left, FTabs.DisplayRect().Top, FTabs.DisplayRect().Width(),
                    FTabs.DisplayRect().Height());
    // The new sheet is sized and shown before the old one is hidden. FActivePage changes after
    // both, so OnShow and OnHide handlers still see the old page as active.
    Page->SetShowing(true);
    if (old && old != Page && old->FAdvPageControl == this) old->SetShowing(false);
    FActivePage = Page;
    // Runs after the assignment because PadActiveTabText compares with FActivePage: the old tab
    // loses its extra blanks and the new one gains them.
    PadActiveTabText(old);
    PadActiveTabText(Page);
    if (focusInside) Page->SelectFirstControl();
  }
  if (!Page) {
    FTabs.SetTabIndex(-1);
    FActivePage = nullptr;
  } else if (Page == FActivePage) {
    // The strip wants the tab position, not the page index. An active page with a hidden tab gives
    // -1, so no tab is selected.
    FTabs.SetTabIndex(Page->TabIndex());
  }
  Invalidate();
}

int TAdvPageControl::ActivePageIndex() const {
  return FActivePage ? FActivePage->PageIndex() : -1;
}

void TAdvPageControl::SetActivePageIndex(int value) {
  // An index out of range clears the active page; it does not throw as SetPageIndex does.
  SetActivePage(value >= 0 && value < PageCount() ? GetPage(value) : nullptr);
}

void TAdvPageControl::MovePage(TAdvTabSheet* sheet, int index) {
  // The old tab position must be read before the list changes. The index counts in the list after
  // removal: moving A to 2 in A, B, C gives B, C, A. SetPageIndex has checked the range. A sheet
  // without a tab changes just its place in the list.
  int oldTab = sheet->TabIndex();
  FPages.erase(std::remove(FPages.begin(), FPages.end(), sheet), FPages.end());
  FPages.insert(FPages.begin() + index, sheet);
  if (oldTab != -1) FTabs.Move(oldTab, sheet->TabIndex());
  sheet->FLastTabIndex = sheet->TabIndex();
  Invalidate();
}

TAdvTabSheet* TAdvPageControl::FindNextPage(TAdvTabSheet* CurPage, bool GoForward,
                                            bool CheckTabVisible) const {
  int n = PageCount();
  if (n == 0) return nullptr;
  int start = CurPage ? CurPage->PageIndex() : -1;
  // Without a usable start page the search begins one step outside, so going forward looks at page
  // 0 first and going back at the last page.
  if (start < 0) start = GoForward ? n - 1 : 0;
  int i = start;
  do {
    // Wraps at both ends; adding n before subtracting keeps the value from going negative. With
    // three pages, forward from 2 gives 0 and back from 0 gives 2. The start page is tried last,
    // so the result can be CurPage itself.
    i = GoForward ? (i + 1) % n : (i + n - 1) % n;
    TAdvTabSheet* p = FPages[static_cast<std::size_t>(i)];
    if (!CheckTabVisible || p->FTabVisible) return p;
  } while (i != start);
  return nullptr;
}

void TAdvPageControl::SelectNextPage(bool GoForward) {
  TAdvTabSheet* item = FindNextPage(FActivePage, GoForward, true);
  if (!item) return;
  bool allow = true;
  if (OnCanChange)
    GuardedEvent([&] { OnCanChange(this, ActivePageIndex(), item->PageIndex(), allow); });
  if (item != FActivePage && allow) {
    SetActivePageIndex(item->PageIndex());
    SelectionChanged();
  }
}

// Turns a strip position into a page index by adding one for each hidden page at or before it.
// With A, B (hidden) and C, position 1 meets B and becomes 2, the index of C.
int TAdvPageControl::IndexOfTabAtEx(int X, int Y) const {
  int i = FTabs.IndexOfTabAt(X, Y);
  if (i < 0) return -1;
  for (int p = 0; p < PageCount(); ++p)
    if (p <= i && !FPages[static_cast<std::size_t>(p)]->FTabVisible) ++i;
  return i;
}

// The reverse of IndexOfTabAtEx: takes one off for each hidden page in front, so page 2 behind one
// hidden page uses strip position 1.
TRect TAdvPageControl::PageTabRect(int PageIndex) const {
  int t = PageIndex;
  for (int p = 0; p < PageIndex && p < PageCount(); ++p)
    if (!FPages[static_cast<std::size_t>(p)]->FTabVisible) --t;
  return FTabs.TabRect(t);
}

bool TAdvPageControl::IsTabShowable(int Index) const {
  TAdvTabSheet* p = GetPage(Index);
  return p && p->Enabled();
}

void TAdvPageControl::ShowChildControl(TCustomControl* control) {
  for (TAdvTabSheet* p : FPages)
    if (p == control) SetActivePage(p);
}

void TAdvPageControl::ApplyChildOrder(TCustomControl* child, int order) {
  for (TAdvTabSheet* p : FPages)
    if (p == child) {
      p->SetPageIndex(order);
      return;
    }
}

int TAdvPageControl::DesignHitTest(int X, int Y) const {
  // Reports a hit just at design time and over a tab other than the selected one.
  if (!Designing) return 0;
  int tab = FTabs.IndexOfTabAt(X, Y);
  return tab >= 0 && tab != FTabs.TabIndex() ? 1 : 0;
}

void TAdvPageControl::ClosedListMenuRemoved() {
  if (!FDestroying) ClosedListMenu = nullptr;
}

// --- user selection ----------------------------------------------------------------------

bool TAdvPageControl::AllowSelectionChange() {
  if (MultiLine()) LockTabRedraw();
  int target = IndexOfTabAtEx(FPressPoint.X, FPressPoint.Y);
  if (target < 0) {
    bool shift = false;
    target = ActivePageIndex() + (shift ? -1 : 1);
    if (target >= PageCount()) target = 0;
    if (target < 0) target = PageCount() - 1;
  }
  bool allow = true;
  if (OnCanChange) GuardedEvent([&] { OnCanChange(this, ActivePageIndex(), target, allow); });
  // Releases the lock taken at the top whether or not the handler agreed, so a refusal leaves the
  // count balanced. The second lock, taken once both events have agreed, is held until
  // SelectionChanged releases it.
  if (MultiLine()) UnlockTabRedraw();
  if (!allow) return false;
  bool platform = true;
  if (OnChanging) GuardedEvent([&] { OnChanging(this, platform); });
  if (platform && MultiLine()) LockTabRedraw();
  return platform;
}

void TAdvPageControl::SelectionChanged() {
  // The active page is updated before OnChange fires, so the handler sees the new one.
  UpdateActivePage();
  NotifyChange();
  if (MultiLine()) UnlockTabRedraw();
}

void TAdvPageControl::NotifyChange() {
  if (OnChange) GuardedEvent([this] { OnChange(this); });
  Invalidate();
}

void TAdvPageControl::LockTabRedraw() {
  if (!Visible()) return;
  ++FUpdateCount;
}

void TAdvPageControl::UnlockTabRedraw() {
  if (!Visible()) return;
  // The count must not drop below zero: SelectNextPage and DialogChar also reach this through
  // SelectionChanged without taking a lock themselves.
  if (FUpdateCount > 0) --FUpdateCount;
  if (FUpdateCount == 0) Invalidate();
}

bool TAdvPageControl::DialogKey(TKey key, TShiftState shift) {
  if (key != VK_TAB || !(shift & ssCtrl)) return false;
  bool allow = true;
  if (OnChanging) GuardedEvent([&] { OnChanging(this, allow); });
  if (allow) SelectNextPage(!(shift & ssShift));
  // Ctrl+Tab counts as handled even when OnChanging refuses the move, so KeyDown still swallows
  // the key.
  return true;
}

bool TAdvPageControl::DialogChar(char16_t ch) {
  // Folds just a to z; other letters have to match exactly.
  auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; };
  for (int i = 0; i < PageCount(); ++i) {
    TAdvTabSheet* p = FPages[static_cast<std::size_t>(i)];
    const String& cap = p->Caption();
    bool accel = false;
    // Testing k + 1 against the size handles an empty caption and a trailing ampersand without
    // reading past the end. A doubled ampersand is literal text and is skipped as a pair, so "R&&D
    // &Files" answers to F. The first single ampersand decides.
    for (std::size_t k = 0; k + 1 < cap.size(); ++k) {
      if (cap[k] != u'&') continue;
      if (cap[k + 1] == u'&') {
        ++k;
        continue;
      }
      accel = upper(cap[k + 1]) == upper(ch);
      break;
    }
    // A page that cannot be chosen does not use up the character; the search goes on to a later
    // page with the same letter.
    if (!accel || !IsTabShowable(i) || !p->FTabShowing || !Enabled() || !Visible()) continue;
    bool allow = true;
    if (OnCanChange)
      GuardedEvent([&] { OnCanChange(this, ActivePageIndex(), p->TabIndex(), allow); });
    if (allow) {
      FTabs.SetTabIndex(p->TabIndex());
      SelectionChanged();
    }
    // The character was matched, so it counts as handled even if OnCanChange refused.
    return true;
  }
  return false;
}

void TAdvPageControl::KeyDown(TKey& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  if (DialogKey(key, shift)) {
    key = 0;
    return;
  }
  // Arrow keys move the selection on the strip like clicks.
  if (key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN) {
    int t = FTabs.TabIndex() + ((key == VK_LEFT || key == VK_UP) ? -1 : 1);
    // Clears the last mouse position, which AllowSelectionChange would otherwise use to name the
    // target page. The arrows stop at either end of the strip and do not wrap.
    FPressPoint = {-1, -1};
    if (t >= 0 && t < FTabs.Count()) FTabs.SelectByUser(t);
  }
}

// --- appearance --------------------------------------------------------------------------

void TAdvPageControl::SetImages(TCustomImageList* value) {
  bool vertical = TabPosition() == tpLeft || TabPosition() == tpRight;
  if (FImages)
    (vertical ? FDummyHeight : FDummyWidth) -= vertical ? FImages->Height() : FImages->Width();
  FImages = value;
  if (FImages)
    (vertical ? FDummyHeight : FDummyWidth) += vertical ? FImages->Height() : FImages->Width();
  SizeTabImageSpace();
  Invalidate();
}

void TAdvPageControl::SetStripImageSize() {
  // Along the strip the image size is the spacer, icon plus margins; across it is the bare icon,
  // or 0 without images.
  const bool vertical = TabPosition() == tpLeft || TabPosition() == tpRight;
  // Tabs are as thick as an icon drawn across them.
  if (vertical)
    FTabs.SetImageSize(FImages ? FImages->Width() : 0, FDummyHeight);
  else
    FTabs.SetImageSize(FDummyWidth, FImages ? FImages->Height() : 0);
}

void TAdvPageControl::SizeTabImageSpace() {
  bool vertical = TabPosition() == tpLeft || TabPosition() == tpRight;
  // A 16 pixel wide icon with left and right margins of 4 gives a spacer of 24. Vertical tabs use
  // the icon height with the top and right margins. With 3D borders and images the strip gets the
  // plain icon size instead.
  if (!vertical)
    FDummyWidth =
        (FImages ? FImages->Width() : 0) + FTabMargin.RightMargin() + FTabMargin.LeftMargin();
  else
    FDummyHeight =
        (FImages ? FImages->Height() : 0) + FTabMargin.RightMargin() + FTabMargin.TopMargin();
  if (FTabBorder3D && FImages)
    FTabs.SetImageSize(FImages->Width(), FImages->Height());
  else
    SetStripImageSize();
  LayoutSheets();
}

void TAdvPageControl::TabMarginChanged(TMarginSize NewValue, TMarginSize OldValue, int Index) {
  if (!FPropertiesLoaded && !Designing) return;
  bool vertical = TabPosition() == tpLeft || TabPosition() == tpRight;
  int iw = FImages ? FImages->Width() : 0, ih = FImages ? FImages->Height() : 0;
  // NewValue stands in for the margin being changed, which still holds its old value during this
  // call. The right margin counts in both directions and is applied as a difference: from 4 to 6
  // adds 2.
  if (Index == 0 && !vertical)
    FDummyWidth = iw + FTabMargin.RightMargin() + NewValue;
  else if (Index == 1 && vertical)
    FDummyHeight = ih + FTabMargin.RightMargin() + NewValue;
  else if (Index == 2)
    (vertical ? FDummyHeight : FDummyWidth) += NewValue - OldValue;
  SetStripImageSize();
  Invalidate();
}

int TAdvPageControl::TabImageIndex(int TabIndex) const {
  if (OnGetImageIndex) {
    // The handler starts with the tab index as its answer, so leaving it untouched yields that
    // index.
    int image = TabIndex;
    GuardedEvent([&] { OnGetImageIndex(const_cast<TAdvPageControl*>(this), TabIndex, image); });
    return image;
  }
  // Counts hidden pages until the wanted tab is reached and adds them to the tab index. With A
  // hidden and B and C shown, tab 1 passes one hidden page and yields page 2, which is C. A tab
  // index past the end finds no page and gives 0.
  int visible = 0, hidden = 0;
  for (TAdvTabSheet* p : FPages) {
    if (p->FTabVisible)
      ++visible;
    else
      ++hidden;
    if (visible == TabIndex + 1) break;
  }
  TAdvTabSheet* p = GetPage(TabIndex + hidden);
  return p ? p->FImageIndexDummy : 0;
}

void TAdvPageControl::SetTabPosition(TTabPosition value) {
  TCustomImageList* images = FImages;
  // The images are taken off while the old position still applies, so that their share is
  // subtracted from the matching dimension, and are put back once the new position is set.
  SetImages(nullptr);
  FTabs.SetTabPosition(value);
  SetImages(images);
  SizeTabImageSpace();
}

void TAdvPageControl::SetMultiLine(bool value) {
  FTabs.SetMultiLine(value);
  LayoutSheets();
}

void TAdvPageControl::SetTabHeight(int value) {
  FTabs.SetTabHeight(value);
  LayoutSheets();
}

void TAdvPageControl::SetTabWidth(int value) {
  FTabs.SetTabWidth(value);
  LayoutSheets();
}

void TAdvPageControl::SetTabBorder3D(bool value) {
  if (value == FTabBorder3D) return;
  FTabBorder3D = value;
  SizeTabImageSpace();
  // With 3D borders the strip holds the full caption and without them the adjusted text, so the
  // items are rewritten.
  for (int i = PageCount() - 1; i >= 0; --i) RefreshTabText(FPages[static_cast<std::size_t>(i)]);
  if (!value) PadActiveTabText(FActivePage);
  Invalidate();
}

void TAdvPageControl::SetTabSplitLine(bool value) {
  if (value && (FTabStyle == tsDotNet || FTabStyle == tsDelphi)) throw Exception(kSTabSplitLine);
  StoreAndRepaint(FTabSplitLine, value);
}

void TAdvPageControl::SetDefaultTextColor(TColor value) {
  // Sheets still on the old default follow the new one, while those with their own colour keep it.
  // The comparison needs the old value, so the default is stored after the loop. The two tab
  // colour setters below work the same way.
  for (TAdvTabSheet* p : FPages)
    if (p->TextColor() == FDefaultTextColor) p->SetTextColor(value);
  FDefaultTextColor = value;
  Invalidate();
}

void TAdvPageControl::SetDefaultTabColor(TColor value) {
  for (TAdvTabSheet* p : FPages)
    if (p->TabColor() == FDefaultTabColor) p->SetTabColor(value);
  FDefaultTabColor = value;
  Invalidate();
}

void TAdvPageControl::SetDefaultTabColorTo(TColor value) {
  for (TAdvTabSheet* p : FPages)
    if (p->TabColorTo() == FDefaultTabColorTo) p->SetTabColorTo(value);
  FDefaultTabColorTo = value;
  Invalidate();
}

void TAdvPageControl::SetTabBackGround(const TBitmap& value) {
  FTabBackGround.Assign(value);
  if (Designing && !value.Empty()) {
    bool vertical = TabPosition() == tpLeft || TabPosition() == tpRight;
    // At design time the tabs take their thickness from the bitmap, less 3 pixels: a height of 25
    // gives 22.
    SetTabHeight((vertical ? value.Width() : value.Height()) - 3);
  }
  Invalidate();
}

void TAdvPageControl::RefreshTabText(TAdvTabSheet* sheet) {
  if (!sheet || !sheet->FTabShowing) return;
  int index = sheet->TabIndex();
  if (index < 0) return;
  if (FTabBorder3D)
    FTabs.SetText(index, sheet->Caption());
  else if (sheet == FActivePage && (FActiveFont.Style() & (fsBold | fsItalic)))
    PadActiveTabText(sheet);
  else
    FTabs.SetText(index, sheet->FTabCaption);
  LayoutSheets();
}

// The strip measures item text in the normal font, so a bold or italic active tab gets trailing
// blanks to make up the difference. If the text is 66 pixels wide in the active font and 60 in the
// normal one, with blanks of 3 pixels, two are added. Other tabs get their plain text back.
void TAdvPageControl::PadActiveTabText(TAdvTabSheet* sheet) {
  if (FTabBorder3D || !sheet) return;
  int index = sheet->TabIndex();
  if (index < 0 || index >= FTabs.Count()) return;
  if (sheet == FActivePage && (FActiveFont.Style() & (fsBold | fsItalic))) {
    TFont saved;
    saved.Assign(Canvas().Font());
    Canvas().Font().Assign(FActiveFont);
    int w1 = Canvas().TextWidth(sheet->FTabCaption);
    Canvas().Font().Assign(Font());
    int w2 = Canvas().TextWidth(sheet->FTabCaption);
    String blanks;
    while (Canvas().TextWidth(blanks) < w1 - w2) blanks += u' ';
    // The canvas is shared with painting, so its font is put back after measuring.
    Canvas().Font().Assign(saved);
    FTabs.SetText(index, sheet->FTabCaption + blanks);
  } else {
    FTabs.SetText(index, sheet->FTabCaption);
  }
  LayoutSheets();
}

void TAdvPageControl::ActiveFontChanged() { PadActiveTabText(FActivePage); }

void TAdvPageControl::LayoutSheets() {
  // The strip must know the new size first, because the display area given to the sheets is
  // derived from it.
  FTabs.SetClientSize(Width(), Height());
  TRect r = FTabs.DisplayRect();
  for (TAdvTabSheet* p : FPages) p->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  Invalidate();
}

void TAdvPageControl::Resize() {
  LayoutSheets();
  if (FShowClosedList) UpdateClosedListButton();
  TCustomControl::Resize();
}

// --- mouse -------------------------------------------------------------------------------

void TAdvPageControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  bool left = button == TMouseButton::mbLeft;
  // Recorded before the press can select another tab. MouseUp compares it, so a click that has
  // just activated a tab does not also close it.
  if (left) FOldActiveIndex = ActivePageIndex();
  // Must be set before SelectByUser, since AllowSelectionChange works out the target page from it.
  FPressPoint = {x, y};
  TCustomControl::MouseDown(button, shift, x, y);
  if (left && !FTabs.ClickArrow(x, y)) {
    int tab = FTabs.IndexOfTabAt(x, y);
    if (tab >= 0) FTabs.SelectByUser(tab);
  }
  if (Designing || FTabBorder3D || !FActivePage) return;
  // Read again here because the press may have changed the active page.
  int active = ActivePageIndex();
  if (FActivePage->ShowClose() && IsOverCloseButton(active, x, y)) {
    // Outside a dock site the button is just drawn pressed and closing waits for MouseUp. In a
    // dock site the page closes at once, and returning keeps a drag from starting.
    if (!DockSite) {
      DrawCloseButtonDown(Canvas(), PageTabRect(active));
    } else {
      CloseActiveFromButton();
      return;
    }
  }
  if (left && DockSite) {
    if (TDockClient* client = DockClientAt({x, y})) client->BeginDrag(false);
  }
}

void TAdvPageControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  if (button != TMouseButton::mbLeft) return;
  int active = ActivePageIndex();
  if (!Designing && !FTabBorder3D && FActivePage && FActivePage->ShowClose() &&
      active == FOldActiveIndex && IsOverCloseButton(active, x, y))
    CloseActiveFromButton();
  FOldActiveIndex = active;
}

void TAdvPageControl::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  if (Designing || TabHoverColor == clNone || FTabBorder3D) return;
  if (FTabBackGround.Empty()) {
    int page = IndexOfTabAtEx(x, y);
    // Repaints just when the pointer crosses to another tab: the old tab loses its hover look and
    // the new one gains it. FHoverTab holds a page index, as PageTabRect expects.
    if (page != FHoverTab) {
      if (FHoverTab >= 0) InvalidateRect(PageTabRect(FHoverTab));
      FHoverTab = page;
      if (FHoverTab >= 0) InvalidateRect(PageTabRect(FHoverTab));
    }
  }
  if (!FActivePage || !FActivePage->ShowClose()) return;
  int active = ActivePageIndex();
  bool over = IsOverCloseButton(active, x, y);
  // The button is redrawn when the pointer enters or leaves it, not on each move;
  // FHoverClosedButton remembers the last state.
  if (FHoverClosedButton && !over) {
    DrawCloseButton(Canvas(), PageTabRect(active), true);
    FHoverClosedButton = false;
  } else if (!FHoverClosedButton && over) {
    DrawCloseButtonHot(Canvas(), PageTabRect(active));
    FHoverClosedButton = true;
  }
}

void TAdvPageControl::MouseLeave() {
  if (FTabBackGround.Empty() && FHoverTab != -1) InvalidateRect(PageTabRect(FHoverTab));
  FHoverTab = -1;
  TCustomControl::MouseLeave();
}

// Length of a tab as painted, from the full caption and not the adjusted strip text. A 50 pixel
// caption with margins of 4 gives 4 + 4 + 50 + 4 + 4 = 66; a 16 pixel icon makes it 82 and a close
// button 100.
int TAdvPageControl::PaintedTabLength(const TAdvTabSheet* sheet) {
  if (!sheet) return 0;
  TFont saved;
  saved.Assign(Canvas().Font());
  // The active tab is measured in its own font, so its length can change when the selection does.
  Canvas().Font().Assign(sheet == FActivePage ? FActiveFont : Font());
  int text = Canvas().TextWidth(sheet->Caption());
  Canvas().Font().Assign(saved);
  const bool vertical = TabPosition() == tpLeft || TabPosition() == tpRight;
  // The caption starts 4 pixels in, after the leading margin, and keeps 4 pixels at its end.
  int length = 4 + (vertical ? FTabMargin.TopMargin() : FTabMargin.LeftMargin()) + text + 4 +
               FTabMargin.RightMargin();
  if (FImages && sheet->ImageIndex() >= 0) length += vertical ? FImages->Height() : FImages->Width();
  // The close button's place: the caption moves 14 pixels for it at the leading end, or leaves
  // it 14 pixels and a gap at the trailing end.
  if (sheet->ShowClose()) length += 18;
  return length;
}
