// The stacking of a page's photos and memos for the session. The album file does not store it,
// so the controls of a page made again from the model (after its canvas was given up, or after
// an undo replaced the whole set) would lie in the usual order, memos over photos; each object
// notes its place while its control goes, and the page's new controls are put back in that order.
#pragma once

#include "platform/runtime/String.h"

#include <map>

class TQB_Albums;
class TQB_BaseObject;
class TQB_Page;

// The object's place among its page's objects: its control's index in the control's parent
// when it is shown, else its noted StackPlace (-1 when none). Places compare within a page only.
int StackPlaceNow(const TQB_BaseObject& Object);

// Puts the page's photo and memo controls, just made again, in the order of their noted places,
// which are used once. Photos without a place lie under the placed objects and memos without one
// over them, as on a page made afresh; a page where none has a place is left as it is.
void RestackPage(TQB_Page& Page);

// Gives the photos and memos of a set about to replace Current the places their namesakes (the
// same GUID on the page with the same GUID) have in Current now; the places of a page's photos
// go to them in the restored set's photo order, which is their drawing order.
void KeepStackPlaces(const TQB_Albums& Current, TQB_Albums& Restored);

// The places of one page's photos and memos at a moment, by their GUIDs: what a change that
// restacks them (a move brings what it moved to the front) takes back when it is undone.
struct TPageStacking {
  String Page;  // the page's GUID; empty when nothing was noted
  std::map<String, int> Places;
};

// The places the page's photos and memos have now.
TPageStacking NotePageStacking(const TQB_Page& Page);

// Gives the photos and memos of the restored set's page that Stacking names the places noted
// there, in place of those KeepStackPlaces gave them; an object noted nowhere gets none.
void PutBackStacking(const TPageStacking& Stacking, TQB_Albums& Restored);
