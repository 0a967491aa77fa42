// Service ids placed into an album file's bytes where the album's writer puts them, without the
// album being written again: the ids an upload is given, on an album of many photos, cost the
// window nothing and the recovery writer a pass over the bytes.
#pragma once

#include "platform/runtime/String.h"

#include <string>
#include <string_view>
#include <vector>

// A photo of an album by its place (the page's index in the album, the photo's index on the
// page), the GUID that its element there must hold, and its new id (not 0).
struct TServiceIdPlace {
  int Page = 0;
  int Index = 0;
  String PhotoGUID;
  int Id = 0;
};

// Writes the album's service album id (AlbumID) into the album's element and each photo's id into
// the photo's element in Bytes, an album file as TQB_Album::saveToBytes writes it: the bytes
// become those the album writes with the ids. False, with Bytes left as they were, when a photo's
// element is not at its place or holds another GUID (the album changed otherwise since the bytes
// were made), or the bytes hold no album element.
// The ids are placed into Bytes where they lie: placing them again and again into a large album's
// bytes costs the ids and the bytes after the first that grows, not a copy of the album.
bool PlaceServiceIds(std::string& Bytes, int AlbumID, std::vector<TServiceIdPlace> Ids);

// A change that places ids: the Erase bytes at At give way to Insert.
struct TServiceIdEdit {
  size_t At = 0;
  size_t Erase = 0;
  std::string Insert;
};
// The changes PlaceServiceIds makes to Bytes, in the order of their places; false where it is
// false. With EditedPieces, the bytes with the ids go to a file without being made whole.
bool ServiceIdEdits(std::string_view Bytes, int AlbumID, std::vector<TServiceIdPlace> Ids,
                    std::vector<TServiceIdEdit>& Edits);
// Bytes with Edits made, as the pieces that follow one another (parts of Bytes and the edits'
// texts, which they point into).
std::vector<std::string_view> EditedPieces(std::string_view Bytes, const std::vector<TServiceIdEdit>& Edits);
