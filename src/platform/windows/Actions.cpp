// Actions and the shortcut lookup.
#include "platform/windows/Actions.h"

// Runs commands by object or by key, and turns shortcuts into menu text. A key press goes through
// the list's lookup to the matching action's Execute, which calls the handler with the action as
// sender. An action that is disabled or has no handler reports false.
bool TAction::Execute() {
  if (!Enabled || !OnExecute) return false;
  OnExecute(this);
  return true;
}

TAction& TActionList::Add(const String& name, const String& category, const String& caption,
                          TShortCut shortCut) {
  auto action = std::make_unique<TAction>();
  action->Name = name;
  action->Category = category;
  action->Caption = caption;
  action->ShortCut = shortCut;
  // The list holds pointers, so the returned reference stays valid when the vector grows.
  FActions.push_back(std::move(action));
  return *FActions.back();
}

TAction* TActionList::Find(const String& name) const {
  for (const auto& a : FActions)
    if (a->Name == name) return a.get();
  return nullptr;
}

bool TActionList::IsShortCut(TKey key, TShiftState shift) {
  if (key == 0) return false;
  TShortCut wanted{key, shift & (ssCtrl | ssAlt | ssShift)};
  // Disabled actions are passed over, so a later enabled one with the same shortcut can still run.
  // The first enabled match decides the answer.
  for (const auto& a : FActions)
    if (a->ShortCut.Key != 0 && a->ShortCut == wanted && a->Enabled) return a->Execute();
  return false;
}

String ShortCutToText(TShortCut shortCut) {
  if (shortCut.Key == 0) return {};
  String text;
  if (shortCut.Shift & ssCtrl) text += u"Ctrl+";
  if (shortCut.Shift & ssAlt) text += u"Alt+";
  if (shortCut.Shift & ssShift) text += u"Shift+";
  TKey k = shortCut.Key;
  if (k >= VK_F1 && k <= VK_F12) {
    String n = u"F";
    int f = k - VK_F1 + 1;
    // The tens digit is written only from F10 on: F11 gives "1" and "1", F5 just "5".
    if (f >= 10) n += static_cast<char16_t>(u'0' + f / 10);
    n += static_cast<char16_t>(u'0' + f % 10);
    return text + n;
  }
  switch (k) {
    case VK_DELETE: return text + u"Del";
    case VK_UP: return text + u"Up";
    case VK_DOWN: return text + u"Down";
    case VK_LEFT: return text + u"Left";
    case VK_RIGHT: return text + u"Right";
    case VK_ESCAPE: return text + u"Esc";
    case VK_RETURN: return text + u"Enter";
    default: break;
  }
  if ((k >= u'A' && k <= u'Z') || (k >= u'0' && k <= u'9')) return text + static_cast<char16_t>(k);
  // A key without a name here gives empty text, dropping any modifiers already collected.
  return {};
}
