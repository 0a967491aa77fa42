// TAdvStringGridCheck.
#include "controls/grid/editors/CellChecker.h"

String TAdvStringGridCheck::MarkError(int, int, const String& Value) { return Value; }
String TAdvStringGridCheck::Correct(int, int, const String& Value) { return Value; }
