// The canvas's and the grid's cursors from the program's artwork.
#include "app/ProgramCursors.h"

#include "platform/windows/CursorResources.h"

namespace {
struct TProgramCursor {
  TCursor Id;
  const char16_t* Resource;
  int HotX, HotY;
};

// Arrow cursors point with their tip, creation cursors with their cross, the magnifiers with the
// lens, the hands and the pan cursors with their centre.
constexpr TProgramCursor kCursors[] = {
    {1, u"CURSOR1.png", 1, 1},     {2, u"CURSOR2.png", 1, 1},     {3, u"CURSOR3.png", 1, 1},
    {4, u"CURSOR4.png", 1, 1},     {5, u"CURSOR5.png", 1, 1},     {6, u"CURSOR6.png", 1, 1},
    {7, u"CURSOR7.png", 7, 7},     {8, u"CURSOR8.png", 7, 7},     {9, u"CURSOR9.png", 7, 7},
    {10, u"CURSOR10.png", 7, 7},   {11, u"CURSOR11.png", 7, 7},   {13, u"CURSOR13.png", 10, 10},
    {14, u"CURSOR14.png", 10, 10}, {15, u"CURSOR15.png", 16, 16}, {16, u"CURSOR16.png", 16, 16},
    {17, u"CURSOR17.png", 1, 30},  {18, u"CURSOR18.png", 1, 1},
    {8000, u"PANCURSOR8000.png", 15, 15}, {8001, u"PANCURSOR8001.png", 15, 15},
    {8002, u"PANCURSOR8002.png", 15, 15}, {8003, u"PANCURSOR8003.png", 15, 15},
    {8004, u"PANCURSOR8004.png", 15, 15}, {8005, u"PANCURSOR8005.png", 15, 15},
    {8006, u"PANCURSOR8006.png", 15, 15}, {8007, u"PANCURSOR8007.png", 15, 15},
    {8008, u"PANCURSOR8008.png", 15, 15},
};
}  // namespace

void RegisterProgramCursors() {
  // A cursor whose picture is missing shows the default arrow (or, for panning, the size-all one).
  // The pictures are read when a cursor is first shown, or once the first page has been painted.
  for (const TProgramCursor& c : kCursors) RegisterScreenCursorResourceLater(c.Id, c.Resource, c.HotX, c.HotY);
}

void DestroyProgramCursors() {
  for (const TProgramCursor& c : kCursors) DestroyScreenCursor(c.Id);
}
