// What the photo-sharing service returns: its photos and albums, and the lists holding them.
#include "sharing/PhotozouBase.h"

#include "platform/runtime/Exceptions.h"

namespace {
// With three items, 0 to 2 pass while -1 and 3 raise, so the callers' casts to size_t never see a
// negative number.
template <class T>
void CheckIndex(const std::vector<T>& items, int Index) {
  if (Index < 0 || Index >= static_cast<int>(items.size()))
    throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
}
}  // namespace

TPhotozou_Photo* TPhotozou_Photos::GetItem(int Index) const {
  CheckIndex(FItems, Index);
  return FItems[static_cast<size_t>(Index)].get();
}

// The photo previously in the slot is destroyed here, so pointers that GetItem gave out for it
// dangle.
void TPhotozou_Photos::SetItem(int Index, std::unique_ptr<TPhotozou_Photo> Photo) {
  CheckIndex(FItems, Index);
  FItems[static_cast<size_t>(Index)] = std::move(Photo);
}

int TPhotozou_Photos::Add(std::unique_ptr<TPhotozou_Photo> Photo) {
  FItems.push_back(std::move(Photo));
  return Count() - 1;
}

// Photos and flag change together: a flag left true would make GetAlbumPhotos send nothing and
// leave the album empty.
void TPhotozou_Album::ClearPhotos() {
  FPhotos.FreeAllPhotos();
  FPhotosLoaded = false;
}

TPhotozou_Album* TPhotozou_Albums::GetItem(int Index) const {
  CheckIndex(FItems, Index);
  return FItems[static_cast<size_t>(Index)].get();
}

int TPhotozou_Albums::Add(std::unique_ptr<TPhotozou_Album> Album) {
  FItems.push_back(std::move(Album));
  return Count() - 1;
}

void TPhotozou_Albums::FreeAllAlbums() {
  for (auto& album : FItems)
    if (album) album->ClearPhotos();
  FItems.clear();
}
