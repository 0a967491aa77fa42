// What the photo-sharing service returns: its photos and albums, and the lists holding them.
#pragma once

#include "platform/runtime/DateTime.h"
#include "platform/runtime/String.h"
#include "platform/runtime/StringList.h"

#include <memory>
#include <vector>

// One photo as the service lists it.
class TPhotozou_Photo {
public:
  int comment_num = 0;
  int view_num = 0;
  String photo_title;
  int photo_id = 0;
  String copyright_modifications;
  String copyright_commercial;
  String large_tag;
  String thumbnail_image_url;
  String original_image_url;
  TStringList tags;
  String medium_tag;
  TDateTime regist_time = 0;
  int favorite_num = 0;
  String image_url;
  String url;
  String copyright;
  int album_id = 0;
  int user_id = 0;
};

// An album's photos; the list owns them.
class TPhotozou_Photos {
public:
  int Count() const { return static_cast<int>(FItems.size()); }
  // Index in 0..Count-1; raises EListError otherwise.
  TPhotozou_Photo* GetItem(int Index) const;
  void SetItem(int Index, std::unique_ptr<TPhotozou_Photo> Photo);
  // Appends; returns the index.
  int Add(std::unique_ptr<TPhotozou_Photo> Photo);
  void FreeAllPhotos() { FItems.clear(); }

private:
  std::vector<std::unique_ptr<TPhotozou_Photo>> FItems;
};

// One service album.
class TPhotozou_Album {
public:
  String name;
  String perm_msg;
  String perm_type2 = u"net";  // net, everyone, all, user_group
  String perm_type = u"deny";  // allow: public, deny: private
  String upload_email;
  String description;
  String order_type = u"upload";
  int photo_num = 0;
  int album_id = 0;
  int user_id = 0;  // set only when the album is created through the client

  TPhotozou_Photos& Photos() { return FPhotos; }
  const TPhotozou_Photos& Photos() const { return FPhotos; }
  bool PhotosLoaded() const { return FPhotosLoaded; }
  void SetPhotosLoaded(bool Value) { FPhotosLoaded = Value; }
  // Frees the photos and marks them not loaded.
  void ClearPhotos();
  // Whether the values above are the service's (or, for a new album, the user's): false for an
  // album known only by its id and photos, whose values are the record's defaults, to be neither
  // shown as the album's nor sent to the service.
  bool ValuesKnown() const { return FValuesKnown; }
  void SetValuesKnown(bool Value) { FValuesKnown = Value; }

private:
  TPhotozou_Photos FPhotos;
  bool FPhotosLoaded = false;
  bool FValuesKnown = true;
};

// The account's albums; the list owns them.
class TPhotozou_Albums {
public:
  int Count() const { return static_cast<int>(FItems.size()); }
  TPhotozou_Album* GetItem(int Index) const;
  int Add(std::unique_ptr<TPhotozou_Album> Album);
  void FreeAllAlbums();

private:
  std::vector<std::unique_ptr<TPhotozou_Album>> FItems;
};
