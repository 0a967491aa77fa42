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
    const int place = std::exchange(object.StackPlace, -1);
    if (!object.FlexControl()) return;
    placed = placed || place >= 0;
    order.emplace_back(place >= 0 ? place : unplaced, object.FlexControl());
  };
  for (TQB_Photo* photo : Page.Photos()) take(*photo, INT_MIN);
  for (TQB_Memo* memo : Page.MemoList()) take(*memo, INT_MAX);
  if (!placed) return;
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [place, control] : order) control->ToFront();
}

void KeepStackPlaces(const TQB_Albums& Current, TQB_Albums& Restored) {
  std::map<std::pair<String, String>, int> places;
  auto note = [&places](const TQB_Page& page, const TQB_BaseObject& object, const String& guid) {
    if (const int place = StackPlaceNow(object); place >= 0) places.emplace(std::pair(page.GUID, guid), place);
  };
  for (const TQB_Album* album : Current)
    for (const TQB_Page* page : *album) {
      for (const TQB_Photo* photo : page->Photos()) note(*page, *photo, photo->GUID);
      for (const TQB_Memo* memo : page->MemoList()) note(*page, *memo, memo->GUID);
    }
  auto give = [&places](const TQB_Page& page, TQB_BaseObject& object, const String& guid) {
    if (auto place = places.find(std::pair(page.GUID, guid)); place != places.end()) object.StackPlace = place->second;
  };
  for (TQB_Album* album : Restored)
    for (TQB_Page* page : *album) {
      for (TQB_Photo* photo : page->Photos()) give(*page, *photo, photo->GUID);
      for (TQB_Memo* memo : page->MemoList()) give(*page, *memo, memo->GUID);
    }
}
