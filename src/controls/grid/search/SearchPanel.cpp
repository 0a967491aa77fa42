// The search footer's bar and its edit.
#include "controls/grid/search/SearchPanel.h"

#include "controls/dropdown/DropDownDrawing.h"
#include "controls/grid/core/AdvStringGrid.h"
#include "platform/image/ResourcePictures.h"
#include "platform/runtime/Exceptions.h"
#include "platform/windows/Application.h"


// --- TRetEdit ---

void TRetEdit::KeyDown(TKey& Key, TShiftState Shift) {
  // Control is tested first, so Control+Return without an OnCtrlReturn handler does nothing and
  // does not fall through to OnReturn.
  if (Key == VK_RETURN) {
    if ((Shift & ssCtrl) != 0) {
      if (OnCtrlReturn) OnCtrlReturn(this);
    } else if (OnReturn) {
      OnReturn(this);
    }
    // Zeroed whether or not a handler ran: the base edit does not see Return as a key press.
    Key = 0;
    return;
  }
  TCustomEdit::KeyDown(Key, Shift);
}

// Windows sends Return again as a character after the key-down: 13 for Return, 10 for
// Control+Return. Both are caught here. OnKeyPress still gets the character, but whatever it
// leaves in Key is overwritten with 0.
void TRetEdit::KeyPress(char16_t& Key) {
  if (Key == u'\n' || Key == u'\r') {
    if (OnKeyPress) OnKeyPress(this, Key);
    Key = 0;
    return;
  }
  TCustomEdit::KeyPress(Key);
}

// --- TSearchPanel ---

TPixelImage SearchPanelGlyph(const String& Name) { return ResourcePicture(Name); }

// Creates the children, loads their glyphs and wires their events to the panel's own. Captions,
// hints and positions wait for Layout, because the caption fields are still empty here.
TSearchPanel::TSearchPanel(TAdvStringGrid* Grid)
    : FGrid(Grid),
      FEdit(std::make_unique<TRetEdit>()),
      FForward(std::make_unique<TAdvGridButton>()),
      FBackward(std::make_unique<TAdvGridButton>()),
      FExit(std::make_unique<TAdvGridButton>()),
      FHighlight(std::make_unique<TAdvGridButton>()),
      FMatchCase(std::make_unique<TAdvCheckBox>()) {
  SetBounds(0, 0, 0, 0);
  // Without an application object the panel starts left-to-right.
  RightToLeft = Application() && Application()->RightToLeft();
  FExit->SetGlyph(SearchPanelGlyph(u"ASGCLOSE"));
  FExit->GlyphHot = SearchPanelGlyph(u"ASGCLOSEH");
  FExit->GlyphDown = SearchPanelGlyph(u"ASGCLOSED");
  FExit->ShowCaption = false;
  FForward->GlyphDisabled = SearchPanelGlyph(u"ASGARDOWND");
  FForward->SetGlyph(SearchPanelGlyph(u"ASGARDOWN"));
  FBackward->GlyphDisabled = SearchPanelGlyph(u"ASGARUPD");
  FBackward->SetGlyph(SearchPanelGlyph(u"ASGARUP"));
  FHighlight->GlyphDisabled = SearchPanelGlyph(u"ASGHID");
  FHighlight->SetGlyph(SearchPanelGlyph(u"ASGHI"));
  FHighlight->Style = tasCheck;
  // The edit starts empty, so there is nothing to find; EditChanged enables the three once text is
  // typed.
  for (TAdvGridButton* b : {FForward.get(), FBackward.get(), FHighlight.get()}) b->SetEnabled(false);
  for (TCustomControl* c : std::initializer_list<TCustomControl*>{FExit.get(), FEdit.get(), FForward.get(),
                                                                  FBackward.get(), FHighlight.get(), FMatchCase.get()})
    c->SetParent(this);
  FEdit->OnChange = [this](TCustomEdit*) { EditChanged(); };
  // Return stands in for a click on find-next. A key does not pass through the button, so its
  // enabled state has to be tested here, or Return in an empty edit would start a search.
  FEdit->OnReturn = [this](TRetEdit*) {
    if (FForward->Enabled() && OnForwardClick) OnForwardClick(this);
  };
  FEdit->OnCtrlReturn = [this](TRetEdit*) {
    if (FBackward->Enabled() && OnBackwardClick) OnBackwardClick(this);
  };
  // The panel's event is looked up at the moment of the click, so handlers can be assigned or
  // replaced after construction.
  FForward->OnClick = [this](TCustomControl*) {
    if (OnForwardClick) OnForwardClick(this);
  };
  FBackward->OnClick = [this](TCustomControl*) {
    if (OnBackwardClick) OnBackwardClick(this);
  };
  FExit->OnClick = [this](TCustomControl*) {
    if (OnExitClick) OnExitClick(this);
  };
  FHighlight->OnClick = [this](TCustomControl*) {
    if (OnHighlightClick) OnHighlightClick(this);
  };
}

TSearchPanel::~TSearchPanel() {
  // The unique_ptr members are destroyed before the base class's destructor runs. Taking the
  // children out first keeps the base from meeting controls that no longer exist.
  for (TCustomControl* c : std::initializer_list<TCustomControl*>{FExit.get(), FEdit.get(), FForward.get(),
                                                                  FBackward.get(), FHighlight.get(), FMatchCase.get()})
    c->SetParent(static_cast<TCustomControl*>(nullptr));
}

// The buttons are switched before OnEditChange is raised, so a handler sees their new state and
// its own changes to them last.
void TSearchPanel::EditChanged() {
  const bool any = !FEdit->Text().empty();
  FForward->SetEnabled(any);
  FBackward->SetEnabled(any);
  FHighlight->SetEnabled(any);
  if (OnEditChange) OnEditChange(this);
}

void TSearchPanel::Place(TCustomControl& Child, int Left, int Top, int Width, int Height) {
  Child.SetBounds(Left, Top, Width, Height);
  // Mirrors within the panel's current width: in a panel 600 wide, the close button (Left 5, Width
  // 14) goes to 600 - 14 - 5 = 581. The parameter Width hides the method, hence this->Width().
  if (RightToLeft) Child.SetBounds(this->Width() - Width - Left, Top, Width, Height);
}

// Reads the public caption and hint fields afresh, so a change to them shows only after another
// call.
void TSearchPanel::Layout() {
  Place(*FExit, 5, 7, 14, 14);
  Place(*FEdit, 25, 6, 110, 21);
  FForward->SetCaption(FindNextCaption);
  FBackward->SetCaption(FindPrevCaption);
  FHighlight->SetCaption(HighlightCaption);
  FMatchCase->SetCaption(MatchCaseCaption);
  Place(*FForward, 140, 5, 90, 23);
  Place(*FBackward, 235, 5, 90, 23);
  Place(*FHighlight, 330, 5, 90, 23);
  // The box is as wide as its caption needs.
  TCanvas& c = FMatchCase->Canvas();
  c.Font().Assign(FMatchCase->Font());
  // A caption 60 pixels wide needs 82 and gets the minimum of 98; one of 90 gets 112.
  const int boxWidth = std::max(98, 14 + 4 + c.TextWidth(MatchCaseCaption) + 4);
  // The highlight button covers 330 to 420, so the box follows at 425 or takes the button's place
  // when it is hidden.
  Place(*FMatchCase, FHighlight->Visible() ? 425 : 330, 8, boxWidth, 20);
  const std::pair<TAdvGridButton*, const String*> hints[] = {
      {FForward.get(), &FindNextHint}, {FBackward.get(), &FindPrevHint},
      {FExit.get(), &CloseHint},       {FHighlight.get(), &HighlightHint}};
  for (const auto& [button, hint] : hints) {
    button->SetHint(*hint);
    // An empty hint text switches the button's hint off altogether.
    button->SetShowHint(!hint->empty());
    button->Font().Assign(Font());
  }
  FMatchCase->Font().Assign(Font());
  FMatchCase->SetColor(Color());
  FMatchCase->SetTransparent(true);
}

void TSearchPanel::CreateWnd() {
  TCustomControl::CreateWnd();
  Layout();
  if (OnCreated) OnCreated(this);
}

void TSearchPanel::Resize() {
  TCustomControl::Resize();
  // Only mirrored positions depend on the panel's width; the left-to-right ones are fixed offsets
  // and stay valid.
  if (RightToLeft) Layout();
}

void TSearchPanel::SetColorTo(TColor Value) {
  FColorTo = Value;
  Invalidate();
}

void TSearchPanel::Paint() {
  TCanvas& c = Canvas();
  const TRect r = ClientRect();
  // clNone as the second colour means a plain fill with Color.
  if (FColorTo == clNone) {
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    c.Brush().SetColor(Color());
    c.FillRect(r);
  } else {
    DrawStepGradient(c, Color(), FColorTo, false, r, 32);
  }
  // A line along the top edge in the grid's line colour. The grid is read at each paint, so it
  // must outlive the panel's painting.
  c.Pen().SetColor(FGrid->GridLineColor());
  c.MoveTo(0, 0);
  c.LineTo(Width(), 0);
}
