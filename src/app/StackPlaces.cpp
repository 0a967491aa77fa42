/*
 * Carries the stacking order of photos and memos over when their controls or their whole album set
 * are replaced. Places are read through StackPlaceNow and written into the StackPlace of the
 * restored objects by KeepStackPlaces, then by PutBackStacking, which overwrites them for one page
 * and so has to come second. RestackPage turns the notes into real control order, so it needs the
 * page's new controls to exist already.
 */
#include "app/StackPlaces.h"

#include "canvas/base/FlexControl.h"
#include "model/AlbumSet.h"

#include <algorithm>
#include <climits>
#include <map>
#include <utility>
#include <vector>

int StackPlaceNow(const TQB_BaseObject& Object) {
  const TFlexControl* control = Object.FlexControl();
  if (const TFlexControl* parent = control ? control->Parent() : nullptr) return parent->IndexOf(control);
  return Object.StackPlace;
}

void RestackPage(TQB_Page& Page) {
  std::vector<std::pair<int, TFlexControl*>> order;
  bool placed = false;
  auto take = [&order, &placed](TQB_BaseObject& object, int unplaced) {
    // The note is cleared even when the object has no control, so an old place cannot come back at
    // a later restacking.
    const int place = std::exchange(object.StackPlace, -1);
    if (!object.FlexControl()) return;
    placed = placed || place >= 0;
    order.emplace_back(place >= 0 ? place : unplaced, object.FlexControl());
  };
  for (TQB_Photo* photo : Page.Photos()) take(*photo, INT_MIN);
  for (TQB_Memo* memo : Page.MemoList()) take(*memo, INT_MAX);
  if (!placed) return;
  // Objects without a place share one key, INT_MIN or INT_MAX, and the stable sort keeps them in
  // list order.
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Each control goes in front of those before it, so the one with the highest place ends on top.
  for (const auto& [place, control] : order) control->ToFront();
}

void KeepStackPlaces(const TQB_Albums& Current, TQB_Albums& Restored) {
  std::map<std::pair<String, String>, int> places;
  auto note = [&places](const TQB_Page& page, const TQB_BaseObject& object, const String& guid) {
    // Objects with neither a parented control nor a note are left out, and emplace keeps the first
    // place should a GUID pair occur twice.
    if (const int place = StackPlaceNow(object); place >= 0) places.emplace(std::pair(page.GUID, guid), place);
  };
  for (const TQB_Album* album : Current)
    for (const TQB_Page* page : *album) {
      for (const TQB_Photo* photo : page->Photos()) note(*page, *photo, photo->GUID);
      for (const TQB_Memo* memo : page->MemoList()) note(*page, *memo, memo->GUID);
    }
  auto placeOf = [&places](const TQB_Page& page, const String& guid) {
    const auto place = places.find(std::pair(page.GUID, guid));
    return place != places.end() ? place->second : -1;
  };
  for (TQB_Album* album : Restored)
    for (TQB_Page* page : *album) {
      // A page's photo list is its photos' drawing order, which the set restored holds as it
      // was: the places its photos have now are dealt out again in that order, so that an undone
      // move takes a photo back under the photos it was brought over, while photos and memos
      // keep the places they hold among each other. A memo's list order is no drawing order.
      std::vector<TQB_Photo*> placed;
      // If photos A and B now have places 5 and 2 and the restored list runs A, B, the sorted
      // slots 2 and 5 give A 2 and B 5; a memo at 3 stays between them.
      std::vector<int> slots;
      for (TQB_Photo* photo : page->Photos())
        if (const int place = placeOf(*page, photo->GUID); place >= 0) {
          placed.push_back(photo);
          slots.push_back(place);
        }
      std::sort(slots.begin(), slots.end());
      for (size_t i = 0; i < placed.size(); ++i) placed[i]->StackPlace = slots[i];
      // Memos get their own place back directly, or -1 when Current has none for them.
      for (TQB_Memo* memo : page->MemoList()) memo->StackPlace = placeOf(*page, memo->GUID);
    }
}

TPageStacking NotePageStacking(const TQB_Page& Page) {
  TPageStacking stacking{Page.GUID, {}};
  for (const TQB_Photo* photo : Page.Photos()) stacking.Places[photo->GUID] = StackPlaceNow(*photo);
  for (const TQB_Memo* memo : Page.MemoList()) stacking.Places[memo->GUID] = StackPlaceNow(*memo);
  return stacking;
}

void PutBackStacking(const TPageStacking& Stacking, TQB_Albums& Restored) {
  if (Stacking.Page.empty()) return;
  auto placeOf = [&Stacking](const String& guid) {
    const auto place = Stacking.Places.find(guid);
    return place != Stacking.Places.end() ? place->second : -1;
  };
  for (TQB_Album* album : Restored)
    for (TQB_Page* page : *album) {
      if (page->GUID != Stacking.Page) continue;
      for (TQB_Photo* photo : page->Photos()) photo->StackPlace = placeOf(photo->GUID);
      for (TQB_Memo* memo : page->MemoList()) memo->StackPlace = placeOf(memo->GUID);
    }
}
