// TAdvStringGridCheck: the base of the cell checker the grid consults after an edit. The base
// changes nothing; a descendant supplies the check.
#pragma once

#include "platform/runtime/String.h"

#include <vector>

class TAdvStringGrid;

class TAdvStringGridCheck {
public:
  TAdvStringGridCheck() = default;
  // Every grid whose CellChecker refers to the checker loses the reference.
  virtual ~TAdvStringGridCheck();
  TAdvStringGridCheck(const TAdvStringGridCheck&) = delete;
  TAdvStringGridCheck& operator=(const TAdvStringGridCheck&) = delete;

  bool GotoCell = false, AutoCorrect = false, AutoMarkError = false;
  bool UseCorrect = false, UseMarkError = false;
  // The text with its errors marked; the base returns Value.
  virtual String MarkError(int ACol, int ARow, const String& Value);
  // The corrected text; the base returns Value.
  virtual String Correct(int ACol, int ARow, const String& Value);

private:
  friend class TAdvStringGrid;
  // Grids whose CellChecker refers to the checker.
  std::vector<TAdvStringGrid*> FReferrers;
};
