// A single-line edit that holds its text to an edit mask: the mask's literals stay in place,
// typed characters fill its input positions one by one when the position takes them.
#pragma once

#include "controls/grid/editors/FormControls.h"

#include <vector>

// Masks read as "<pattern>;<1 keeps the literals in the value, 0 drops them>;<blank character>"
// (the last two parts optional: 1 and "_"). In the pattern "0" takes a digit, "9" a digit or a
// blank, "#" a digit, sign or blank, "L" a letter, "l" a letter or blank, "A" a letter or digit,
// "a" the same or a blank, "C" any character, "c" any or a blank; ">" makes what follows upper
// case, "<" lower case, "<>" neither; "\" makes the next character a literal; "!" is ignored;
// anything else is a literal.
class TGridMaskEdit : public TControlEdit {
public:
  // An empty mask makes a plain edit; the text is laid into the new mask.
  void SetEditMask(const String& Mask);
  const String& EditMask() const { return FMask; }
  // Lays Value into the mask: with the literals kept it is read position by position, otherwise
  // its characters fill the input positions in turn. Characters a position does not take become
  // blanks.
  void SetMaskedText(const String& Value);
  // The text as the mask saves it: without the literals unless the mask keeps them; blanks as
  // spaces.
  String MaskedValue() const;

protected:
  void KeyDown(TKey& key, TShiftState shift) override;
  void KeyPress(char16_t& key) override;

private:
  struct TSlot {
    char16_t Literal = 0;  // 0: an input position
    char16_t Kind = 0;     // the pattern character of an input position
    int Case = 0;          // 1 upper, -1 lower
  };
  bool Accepts(const TSlot& Slot, char16_t& C) const;
  // The first input position at or after (Forward) / before At; -1 for none.
  int InputAt(int At, bool Forward) const;
  // Blanks the input position found from the caret (as InputAt) and puts the caret there; a
  // masked position is blanked, not removed, so the literals keep their places.
  void BlankInputAt(bool Forward);
  std::vector<TSlot> FSlots;
  String FMask;
  bool FKeepLiterals = true;
  char16_t FBlank = u'_';
};
