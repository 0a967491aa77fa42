// Actions: named commands with a caption, a shortcut and an enabled state, shared by menu items
// and keys; an action list finds the action of a key.
#pragma once

#include "platform/windows/Controls.h"

#include <functional>
#include <memory>
#include <vector>

// A key with its Ctrl, Alt and Shift state; Key 0 is no shortcut.
struct TShortCut {
  TKey Key = 0;
  TShiftState Shift = 0;
  bool operator==(const TShortCut&) const = default;
};

class TAction {
public:
  String Name;
  String Category;
  String Caption;
  TShortCut ShortCut;
  int ImageIndex = -1;
  int Tag = 0;
  bool Enabled = true;
  bool Visible = true;
  std::function<void(TAction* Sender)> OnExecute;
  // Runs the handler when the action is enabled; true when it ran.
  bool Execute();
};

class TActionList {
public:
  // A new action owned by the list.
  TAction& Add(const String& name, const String& category, const String& caption,
               TShortCut shortCut = {});
  int Count() const { return static_cast<int>(FActions.size()); }
  TAction& Item(int index) { return *FActions.at(static_cast<std::size_t>(index)); }
  // The action of that name; nullptr when none.
  TAction* Find(const String& name) const;
  // Runs the enabled action whose shortcut is (key, shift); true when one ran. Modifier bits
  // other than Ctrl, Alt and Shift are ignored.
  bool IsShortCut(TKey key, TShiftState shift);

private:
  std::vector<std::unique_ptr<TAction>> FActions;
};

// The text of a shortcut as menus show it ("Ctrl+Alt+E", "F11", "Del"); empty for none.
String ShortCutToText(TShortCut shortCut);
