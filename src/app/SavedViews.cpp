/*
 * Holds, by album GUID, a copy of the view last read or saved, and swaps these copies in around a
 * callback. WithSavedViews notes each album's live view before it applies the saved one, and a
 * scope guard puts the live views back.
 */
#include "app/SavedViews.h"

#include "canvas/base/Finally.h"
#include "model/AlbumSet.h"

#include <utility>

TSavedViews::TView TSavedViews::ViewOf(const TQB_Album& Album) {
  TView view{Album.ActivePageIdx, Album.LastViewed, Album.TreeExpanded, {}};
  for (const TQB_Page* page : Album) view.PagesExpanded.push_back(page->TreeExpanded);
  return view;
}

void TSavedViews::Apply(const TView& View, TQB_Album& Album) {
  Album.ActivePageIdx = View.ActivePageIdx;
  Album.LastViewed = View.LastViewed;
  Album.TreeExpanded = View.TreeExpanded;
  // Pages added since keep their own.
  for (int i = 0; i < Album.Count() && std::size_t(i) < View.PagesExpanded.size(); ++i)
    Album.GetItem(i)->TreeExpanded = View.PagesExpanded[std::size_t(i)];
}

void TSavedViews::Remember(const TQB_Album& Album) { FViews[Album.GUID] = ViewOf(Album); }

void TSavedViews::RememberAll(const TQB_Albums& Albums) {
  for (const TQB_Album* album : Albums) Remember(*album);
}

void TSavedViews::WithSavedViews(TQB_Albums& Albums, const std::function<void()>& Fn) const {
  std::vector<std::pair<TQB_Album*, TView>> shown;
  // Set up before the first swap, so an exception part-way also restores the albums already
  // changed; being declared after shown, it runs while that list still exists.
  TFinally putBack{[&shown] {
    for (auto& [album, view] : shown) Apply(view, *album);
  }};
  for (TQB_Album* album : Albums)
    if (auto saved = FViews.find(album->GUID); saved != FViews.end()) {
      shown.emplace_back(album, ViewOf(*album));
      Apply(saved->second, *album);
    }
  Fn();
}
