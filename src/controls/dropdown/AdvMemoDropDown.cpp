// TAdvMemoDropDown: the memo in the pop-up, MemoText and its one-line rendering in the edit,
// the keys that leave the memo and the cancelled close.
#include "controls/dropdown/AdvMemoDropDown.h"

#include "controls/dropdown/DropDownDrawing.h"
#include "controls/foundation/EventGuard.h"

TAdvMemoDropDown::TAdvMemoDropDown() : FMemo(std::make_unique<TMemoEdit>()) {
  FMemo->SetBounds(0, 0, Width(), 100);
  FMemo->SetBorderStyle(bsNone);
  FMemo->SetTabStop(true);
  FMemo->OnChange = [this](TMemoEdit*) {
    if (OnMemoChange) GuardedEvent([&] { OnMemoChange(this); });
  };
  FMemoText.OnChange = [this](TStringList*) { ShowMemoInEdit(); };
}

TAdvMemoDropDown::~TAdvMemoDropDown() {
  FMemoText.OnChange = nullptr;
  FMemo->OnChange = nullptr;
  DropDownFocusControl = nullptr;
  SetDropDownControl(nullptr);
}

void TAdvMemoDropDown::SetMemoText(const TStringList& value) {
  FMemoText.Assign(value);
  if (DroppedDown()) FMemo->SetText(JoinedMemoText());
}

void TAdvMemoDropDown::SetMemoReadOnly(bool value) {
  FMemoReadOnly = value;
  if (DroppedDown()) FMemo->SetReadOnly(value);
}

String TAdvMemoDropDown::JoinedMemoText() const {
  String t = FMemoText.Text();
  if (t.size() >= 2) t.resize(t.size() - 2);
  return t;
}

void TAdvMemoDropDown::ShowMemoInEdit() {
  String t;
  if (FMemoText.Count() == 0 || EditorEnabled()) {
    t = FMemoText.Text();
  } else {
    t = FMemoText[0];
    const int w = GetEditRect().Width();
    TCanvas& c = Canvas();
    c.Font().Assign(Font());
    if (MeasureTextSize(c, t).cx < w) {
      if (FMemoText.Count() > 1) t += u"...";
    } else {
      String fitted;
      FitTextToWidth(c, t, w, fitted, true);
      t = fitted;
    }
  }
  FUpdating = true;
  SetTextDirect(t);
  FUpdating = false;
}

void TAdvMemoDropDown::Change() {
  if (!FUpdating) {
    auto notice = std::move(FMemoText.OnChange);
    FMemoText.OnChange = nullptr;
    FMemoText.SetText(ReadText());
    FMemoText.OnChange = std::move(notice);
  }
  TAdvCustomDropDown::Change();
}

void TAdvMemoDropDown::DoBeforeDropDown() {
  TAdvCustomDropDown::DoBeforeDropDown();
  // A click outside keeps what was typed.
  DropDownForm()->CloseCancels = false;
  FOpeningMemoText = FMemoText.Text();
  FMemo->SetText(JoinedMemoText());
  FMemo->SetPopupMenu(MemoPopup);
  FMemo->SetMaxLength(MaxLength());
  FMemo->SetScrollBars(MemoScrollBars);
  FMemo->SetReadOnly(FMemoReadOnly);
  FMemo->SetWidth(Width());
  SetDropDownControl(FMemo.get());
  DropDownFocusControl = FMemo.get();
}

void TAdvMemoDropDown::DoHideDropDown(bool Cancelled) {
  if (!DroppedDown()) return;
  // The focus coming back to the edit does not reopen the pop-up.
  const bool autoDrop = AutoDrop;
  AutoDrop = false;
  if (Cancelled) {
    FMemoText.SetText(FOpeningMemoText);
    FMemo->SetText(JoinedMemoText());
  }
  // The base's restore of the opening text must not reach MemoText.
  FUpdating = Cancelled;
  TAdvCustomDropDown::DoHideDropDown(Cancelled);
  FUpdating = false;
  AutoDrop = autoDrop;
  FClosedTick = DropDownTickCount();
}

void TAdvMemoDropDown::DropDownFormHidden() {
  TAdvCustomDropDown::DropDownFormHidden();
  const bool updating = FUpdating;
  FMemoText.SetText(FMemo->Text());
  ShowMemoInEdit();
  FUpdating = updating;
  SetSelStart(0);
  SetSelLength(0);
}

void TAdvMemoDropDown::DoEnter() {
  TAdvCustomDropDown::DoEnter();
  // The window system hands the focus back to the edit after the pop-up has gone; that
  // entry, within the arrow button's re-open guard, does not open it again.
  const bool returning = FClosedTick != 0 && DropDownTickCount() - FClosedTick <= 250;
  if (AutoDrop && !returning) DoShowDropDown();
}

void TAdvMemoDropDown::DropDownControlKeyDown(TKey& Key, TShiftState Shift) {
  constexpr TKey VK_F4 = VK_F1 + 3;
  FAltDown = Shift & ssAlt;
  if ((Shift & ssCtrl) && Key == u'A') {
    FMemo->SelectAll();
    Key = 0;
    return;
  }
  if (!FAltDown && Key != VK_ESCAPE && Key != VK_F4) return;
  TAdvCustomDropDown::DropDownControlKeyDown(Key, Shift);
  // A key that closed the pop-up is done with.
  if (!DroppedDown()) Key = 0;
}

void TAdvMemoDropDown::DropDownControlKeyUp(TKey& Key, TShiftState Shift) {
  constexpr TKey VK_F4 = VK_F1 + 3;
  if (!(Shift & ssAlt) && Key != VK_ESCAPE && Key != VK_F4) return;
  TAdvCustomDropDown::DropDownControlKeyUp(Key, Shift);
}

void TAdvMemoDropDown::DropDownControlKeyPress(char16_t& Key) {
  if (!FAltDown && Key != 27) return;
  TAdvCustomDropDown::DropDownControlKeyPress(Key);
}
