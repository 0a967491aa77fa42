// A single-line edit control: text, caret and selection, typing, clipboard, and a formatting
// rectangle, drawn by itself. The key-down / character split is kept: KeyDown moves the caret and
// deletes forward, KeyPress types and deletes backward (character 8).
#pragma once

#include "platform/windows/Controls.h"

enum TEditAlignment { taLeftJustify, taRightJustify, taCenter };
// Where the line sits in a text rectangle taller than it.
enum TEditLayout { elCenter, elTop, elBottom };

class TCustomEdit : public TCustomControl {
public:
  TCustomEdit();

  const String& Text() const { return FText; }
  // Sets the text (MaxLength does not apply), puts the caret at its end and reports the change.
  void SetText(const String& value);
  int SelStart() const { return FSelStart; }
  void SetSelStart(int value);
  int SelLength() const { return FSelLength; }
  void SetSelLength(int value);
  String SelText() const;
  void SelectAll();
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int value) { FMaxLength = value; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value) { FReadOnly = value; }
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool value) { FAutoSelect = value; }
  bool Modified() const { return FModified; }
  void SetModified(bool value) { FModified = value; }
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle value);
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool value) { FCtl3D = value; }
  TEditAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TEditAlignment value);
  TEditLayout Layout() const { return FLayout; }
  void SetLayout(TEditLayout value);
  // Shown in place of every character (0: the text itself); the text of a password edit is
  // neither copied nor cut.
  char16_t PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(char16_t value);
  // The text as shown: masked in a password edit.
  String DisplayText() const;
  // Where the text is laid out (client coordinates); empty: the client area less the border.
  TRect TextRect() const;
  void SetTextRect(const TRect& r);

  // Clipboard commands, also reached by Ctrl+V, Ctrl+X, Ctrl+C and Shift+Insert.
  virtual void PasteFromClipboard();
  virtual void CutToClipboard();
  void CopyToClipboard();
  // Replaces the selection by text (as typing does, without MaxLength).
  void ReplaceSelection(const String& text);

  std::function<void(TCustomEdit*)> OnChange;

protected:
  // The text changed: fires OnChange.
  virtual void Change();
  void Paint() override;
  // Draws the frame of the border style (after the text).
  virtual void PaintFrame();
  void KeyDown(TKey& key, TShiftState shift) override;
  void KeyPress(char16_t& key) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void DoEnter() override;
  // Sets the text without moving the caret and without the change report.
  void StoreText(const String& value) { FText = value; }

private:
  int CaretAt(int x);
  String FText;
  char16_t FPasswordChar = 0;
  int FSelStart = 0, FSelLength = 0;
  int FMaxLength = 0;
  bool FReadOnly = false;
  bool FAutoSelect = true;
  bool FModified = false;
  TBorderStyle FBorderStyle = bsSingle;
  bool FCtl3D = true;
  TEditAlignment FAlignment = taLeftJustify;
  TEditLayout FLayout = elCenter;
  TRect FTextRect{};
  bool FHasTextRect = false;
};
