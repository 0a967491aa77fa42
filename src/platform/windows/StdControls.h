// Standard controls of dialogs: push button, check box, radio group, combo box, multi-line edit
// group box and static text. Each is a native widget filling its TCustomControl's area; the calls that act as
// a user would (Click, SimulateSelect, SimulateTyping...) run the same code as the widget's input.
#pragma once

#include "platform/runtime/StringList.h"
#include "platform/windows/Controls.h"
#include "platform/windows/ScrollStyle.h"
#include "platform/windows/RichText.h"

#include <algorithm>

#include <memory>

class TPopupMenu;

// The common part: hosts the native widget, keeps it over the control's area and gives it the
// control's font.
class TStdControl : public TCustomControl {
public:
  ~TStdControl() override;
  // Gives the native widget the control's font (also done on every resize).
  void FontChanged();
  // As the user pressing and releasing a key in the native widget, typing chars.
  void SimulateNativeKey(TKey key, TShiftState shift = 0, const String& chars = String());
  struct Native;  // the widget behind the control

protected:
  explicit TStdControl(Native* native);
  void Resize() override;
  // Keys typed into the widget reach KeyDown, KeyPress and KeyUp first; a key set to 0 there
  // goes no further.
  void RouteWidgetKeys();
  std::unique_ptr<Native> FNative;
};

class TButton : public TStdControl {
public:
  TButton();
  String Caption() const;
  void SetCaption(const String& value);
  // Drawn as the default button (Enter) / the cancel button (Esc) of its form.
  bool Default() const { return FDefault; }
  void SetDefault(bool value);
  bool Cancel = false;
  // A non-zero result is given to the button's form when the button is clicked.
  int ModalResult = 0;
  // As the user's click: OnClick, then the modal result to the form.
  void Click() override;

private:
  bool FDefault = false;
};

class TCheckBox : public TStdControl {
public:
  TCheckBox();
  String Caption() const;
  void SetCaption(const String& value);
  bool Checked() const;
  // A change of state fires OnClick, as the user's click does.
  void SetChecked(bool value);
  // As the user's click: toggles the state.
  void Click() override;
};

// Radio buttons in a captioned frame, laid out top to bottom in Columns columns.
class TRadioGroup : public TStdControl {
public:
  TRadioGroup();
  ~TRadioGroup() override;
  String Caption() const;
  void SetCaption(const String& value);
  // Call ItemsChanged after changing the items.
  TStringList Items;
  void ItemsChanged();
  int Columns() const { return FColumns; }
  void SetColumns(int value);
  // -1: no button is checked. A change fires OnClick.
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int value);
  // As the user's click on the button of an item.
  void SimulateSelect(int index);

protected:
  void Resize() override;

private:
  void Rebuild();
  void Arrange();
  int FColumns = 1;
  int FItemIndex = -1;
};

enum TComboBoxStyle { csDropDown, csDropDownList };

// A drop-down list; csDropDown also takes free text. Items carry objects (not owned).
class TComboBox : public TStdControl {
public:
  explicit TComboBox(TComboBoxStyle style = csDropDown);
  // Call ItemsChanged after changing the items.
  TStringList Items;
  void ItemsChanged();
  TComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TComboBoxStyle value);
  // The edit's text (csDropDown), or the selected item's text.
  String Text() const;
  // csDropDown: any text, selecting the item of that text if there is one; csDropDownList:
  // selects the item of that text, or none. Does not fire OnChange.
  void SetText(const String& value);
  // -1: none. Does not fire OnChange.
  int ItemIndex() const;
  void SetItemIndex(int value);
  // The user picks an item from the list (OnSelect, or OnChange when OnSelect is not set) /
  // types text into the edit (OnChange).
  void SimulateSelect(int index);
  void SimulateTyping(const String& text);
  std::function<void(TComboBox*)> OnChange;
  std::function<void(TComboBox*)> OnSelect;
  // The items the open list shows without scrolling (8 by default).
  int DropDownCount() const;
  void SetDropDownCount(int value);
  // The most characters the edit takes from typing (0: no limit).
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int value);
  // The list is open; opening needs the control shown.
  bool DroppedDown() const;
  void SetDroppedDown(bool value);
  // The open list on the screen; empty while it is closed.
  TRect DropDownRect() const;
  // The height of a row of the list: the font's and kDropDownRowPadding above and below.
  int DropDownRowHeight() const;
  static constexpr int kDropDownRowPadding = 4;

private:
  void ApplyMaxLength();
  TComboBoxStyle FStyle = csDropDown;
  int FMaxLength = 0;
};

// A multi-line plain-text edit. Texts go in and out with "\r\n" line ends. Keys typed into it
// pass KeyDown, KeyPress (the characters) and KeyUp first; one set to 0 there does not reach
// the text.
class TMemoEdit : public TStdControl {
public:
  TMemoEdit();
  String Text() const;
  // Does not fire OnChange.
  void SetText(const String& value);
  bool ReadOnly() const;
  void SetReadOnly(bool value);
  // The most characters (line ends counted as two) the user can type; 0 for no limit. A typed
  // change beyond it is undone.
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int value) { FMaxLength = std::max(0, value); }
  // Lines wrap at the edit's width unless a horizontal scroll bar is shown.
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle value);
  // The menu of a right click in place of the edit's own; null for the edit's own.
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* value);
  // bsNone drops the sunken frame round the text.
  void SetBorderStyle(TBorderStyle value);
  void SelectAll();
  // The selected text ("\r\n" line ends).
  String SelText() const;
  // The text's colour and the background colour (0x00BBGGRR).
  void SetFontColor(TColor value);
  void SetBackground(TColor value);
  // As the user typing text over the whole content: fires OnChange.
  void SimulateTyping(const String& text);
  // As the user's right click at (x, y) of the text area.
  void SimulateContextMenu(int x, int y);
  std::function<void(TMemoEdit*)> OnChange;

private:
  int FMaxLength = 0;
  TScrollStyle FScrollBars = ssNone;
  TPopupMenu* FPopupMenu = nullptr;
  // The text before the user's last change, for undoing one beyond MaxLength.
  String FAcceptedText;
};

// A horizontal track bar of the platform with tick marks below it every Frequency positions.
// Our own settings keep Position inside [Min, Max] and never fire OnChange; the user's acts
// (and SimulateSlide) do.
class TTrackBar : public TStdControl {
public:
  TTrackBar();
  int Min() const;
  // A Min above Max raises Max to it.
  void SetMin(int value);
  int Max() const;
  // A Max below Min lowers Min to it.
  void SetMax(int value);
  int Position() const;
  void SetPosition(int value);
  // The step of Page Up and Page Down and of a click beside the thumb.
  int PageSize() const;
  void SetPageSize(int value);
  // Positions between tick marks.
  int Frequency() const;
  void SetFrequency(int value);
  // As the user moving the thumb to value: fires OnChange when the position changes.
  void SimulateSlide(int value);
  std::function<void(TTrackBar*)> OnChange;
};

// A static text; with WordWrap it breaks its lines to the control's width (also inside words
// of scripts without blanks).
class TStaticText : public TStdControl {
public:
  TStaticText();
  String Caption() const;
  void SetCaption(const String& value);
  bool WordWrap() const;
  void SetWordWrap(bool value);
};

// A captioned frame; other controls are placed on it as children.
class TGroupBox : public TStdControl {
public:
  TGroupBox();
  String Caption() const;
  void SetCaption(const String& value);
};

// A multi-line rich-text edit holding runs of bold, italic, underlined and coloured text
// (RichText.h), read and written as RTF. After every change of its content OnRequestResize
// gives the size the content needs (its width and height in pixels). Keys typed into it pass
// KeyDown first; one set to 0 there does not reach the text.
class TRichEdit : public TStdControl {
public:
  TRichEdit();
  TRichText RichText() const;
  // Does not fire OnChange.
  void SetRichText(const TRichText& value);
  std::string Rtf() const { return WriteRtf(RichText()); }
  void SetRtf(std::string_view rtf) { SetRichText(ParseRtf(rtf)); }
  // The plain text with "\r\n" between paragraphs.
  String Text() const { return RichText().PlainText(); }
  bool ReadOnly() const;
  void SetReadOnly(bool value);
  void SelectAll();
  // As the user typing text at the end: fires OnChange.
  void SimulateTyping(const String& text);
  std::function<void(TRichEdit*)> OnChange;
  std::function<void(TRichEdit*, int Width, int Height)> OnRequestResize;

protected:
  // The editor lost the focus to NewFocus (nullptr: to no control of ours, or to no window).
  // The default runs DoExit.
  virtual void FocusLost(TCustomControl* NewFocus);
};
