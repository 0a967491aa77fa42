// What the album files in the data folder hold of the user's view (the page shown, the time the
// album was last viewed, the album tree's expanded nodes), remembered as each album is read or
// saved. The recovery writes each album with its view as saved: looking at an album changes
// nothing that an abnormal end could lose, so an album only looked at is not taken for changed.
#pragma once

#include "platform/runtime/DateTime.h"
#include "platform/runtime/String.h"

#include <functional>
#include <map>
#include <vector>

class TQB_Album;
class TQB_Albums;

class TSavedViews {
public:
  // The album's view as it is now is the one its file holds (it has just been read or saved).
  void Remember(const TQB_Album& Album);
  void RememberAll(const TQB_Albums& Albums);
  // Runs Fn with every album of Albums showing its view as saved (an album never read or saved
  // keeps its own), then gives each album back the view it had, also when Fn raises.
  void WithSavedViews(TQB_Albums& Albums, const std::function<void()>& Fn) const;

private:
  struct TView {
    int ActivePageIdx = 0;
    TDateTime LastViewed = 0;
    bool TreeExpanded = false;
    std::vector<bool> PagesExpanded;  // by the page's place in the album
  };
  static TView ViewOf(const TQB_Album& Album);
  static void Apply(const TView& View, TQB_Album& Album);
  std::map<String, TView> FViews;  // by album GUID
};
