// Service ids placed into an album file's bytes.
#include "model/ServiceIdBytes.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// The album writer's layout (TQB_Album, TQB_Page, TQB_Photos, TQB_Photo, through TXMLProject):
// UTF-16LE, one element a line after the declaration's line, two blanks of indentation a level,
// values escaped so that no line break and no "<" is in them. A page's start tag is at level 2
// (album, pages, page), a photo's at level 4 (photos, photo); a photo's id follows its fixed
// height, which every photo element holds. The album's element is the first (level 0), its
// service album id always written.
constexpr char16_t kAlbumStart[] = u"\r\n<album ";
constexpr char16_t kAlbumIdAttribute[] = u" PTZALBID=\"";
constexpr char16_t kPageStart[] = u"\r\n    <page ";
constexpr char16_t kPhotoStart[] = u"\r\n        <photo ";
constexpr char16_t kGuidAttribute[] = u" PhotoID=\"";
constexpr char16_t kFixedHeightAttribute[] = u" fixed_h=\"";
constexpr char16_t kIdAttribute[] = u" ptzid=\"";

constexpr size_t kNotFound = std::string_view::npos;

// Where pattern next lies whole in [from, end), at a character's start; kNotFound when nowhere.
// Searched by memmem: every line starts with the patterns' first character, which a search by
// that character would stop at, line by line through a large album's bytes.
size_t FindChars(std::string_view bytes, std::string_view pattern, size_t from, size_t end) {
  end = std::min(end, bytes.size());
  while (from < end && end - from >= pattern.size()) {
    const void* found = ::memmem(bytes.data() + from, end - from, pattern.data(), pattern.size());
    if (!found) return kNotFound;
    const size_t at = size_t(static_cast<const char*>(found) - bytes.data());
    if (at % 2 == 0) return at;
    from = at + 1;
  }
  return kNotFound;
}

}  // namespace

bool PlaceServiceIds(std::string& Bytes, int AlbumID, std::vector<TServiceIdPlace> Ids) {
  std::vector<TServiceIdEdit> edits;
  if (!ServiceIdEdits(Bytes, AlbumID, std::move(Ids), edits)) return false;
  // How far the bytes after each edit move. Made in place, from the last edit back, where no edit
  // moves bytes toward the front: only the bytes after an edit that grows move, and the album's id
  // keeps its length once given, so that ids placed again and again into a large album's bytes
  // cost what follows the first new id, not a copy of the album.
  std::vector<size_t> shift(edits.size());
  size_t grown = 0;
  for (size_t i = 0; i < edits.size(); ++i) {
    if (grown + edits[i].Insert.size() < edits[i].Erase) {
      std::string made;
      made.reserve(Bytes.size() + edits.size() * 32);
      for (std::string_view piece : EditedPieces(Bytes, edits)) made += piece;
      Bytes.swap(made);
      return true;
    }
    grown = grown + edits[i].Insert.size() - edits[i].Erase;
    shift[i] = grown;
  }
  size_t end = Bytes.size();
  Bytes.resize(end + grown);
  char* data = Bytes.data();
  for (size_t i = edits.size(); i-- > 0;) {
    const TServiceIdEdit& edit = edits[i];
    const size_t from = edit.At + edit.Erase;
    if (shift[i] != 0) std::memmove(data + from + shift[i], data + from, end - from);
    std::memcpy(data + edit.At + (i == 0 ? 0 : shift[i - 1]), edit.Insert.data(), edit.Insert.size());
    end = edit.At;
  }
  return true;
}

std::vector<std::string_view> EditedPieces(std::string_view Bytes, const std::vector<TServiceIdEdit>& Edits) {
  std::vector<std::string_view> pieces;
  pieces.reserve(Edits.size() * 2 + 1);
  size_t from = 0;
  for (const TServiceIdEdit& edit : Edits) {
    pieces.push_back(Bytes.substr(from, edit.At - from));
    pieces.push_back(edit.Insert);
    from = edit.At + edit.Erase;
  }
  pieces.push_back(Bytes.substr(from));
  return pieces;
}

bool ServiceIdEdits(std::string_view Bytes, int AlbumID, std::vector<TServiceIdPlace> Ids,
                    std::vector<TServiceIdEdit>& Edits) {
  Edits.clear();
  std::stable_sort(Ids.begin(), Ids.end(), [](const TServiceIdPlace& a, const TServiceIdPlace& b) {
    return a.Page != b.Page ? a.Page < b.Page : a.Index < b.Index;
  });
  const std::string_view bytes = Bytes;
  const std::string page = StringToUtf16LE(kPageStart), photo = StringToUtf16LE(kPhotoStart);
  const std::string guid = StringToUtf16LE(kGuidAttribute), fixedHeight = StringToUtf16LE(kFixedHeightAttribute);
  const std::string idAttribute = StringToUtf16LE(kIdAttribute);
  const std::string quote = StringToUtf16LE(u"\""), lineBreak = StringToUtf16LE(u"\r\n");
  std::vector<TServiceIdEdit>& edits = Edits;
  // The album's own id, in its start tag.
  {
    const std::string album = StringToUtf16LE(kAlbumStart), albumId = StringToUtf16LE(kAlbumIdAttribute);
    const size_t line = FindChars(bytes, album, 0, bytes.size());
    if (line == kNotFound) return false;
    const size_t lineEnd = std::min(FindChars(bytes, lineBreak, line + lineBreak.size(), bytes.size()), bytes.size());
    const size_t value = FindChars(bytes, albumId, line, lineEnd);
    if (value == kNotFound) return false;
    const size_t end = FindChars(bytes, quote, value + albumId.size(), lineEnd);
    if (end == kNotFound) return false;
    edits.push_back({value + albumId.size(), end - value - albumId.size(), StringToUtf16LE(IntToStr(AlbumID))});
  }
  size_t pageAt = 0, photoAt = 0;
  int pageNo = -1, photoNo = -1;
  for (size_t i = 0; i < Ids.size(); ++i) {
    const TServiceIdPlace& place = Ids[i];
    // A photo given twice keeps its last id.
    if (i + 1 < Ids.size() && Ids[i + 1].Page == place.Page && Ids[i + 1].Index == place.Index) continue;
    if (place.Page < 0 || place.Index < 0) return false;
    while (pageNo < place.Page) {
      const size_t next = FindChars(bytes, page, pageNo < 0 ? 0 : pageAt + 2, bytes.size());
      if (next == kNotFound) return false;
      pageAt = photoAt = next;
      ++pageNo;
      photoNo = -1;
    }
    const size_t nextPage = FindChars(bytes, page, pageAt + 2, bytes.size());
    const size_t pageEnd = nextPage == kNotFound ? bytes.size() : nextPage;
    while (photoNo < place.Index) {
      const size_t next = FindChars(bytes, photo, photoAt + 2, pageEnd);
      if (next == kNotFound) return false;
      photoAt = next;
      ++photoNo;
    }
    // The photo's start tag, on its line.
    const size_t line = photoAt + lineBreak.size();
    const size_t lineEnd = std::min(FindChars(bytes, lineBreak, line, bytes.size()), bytes.size());
    size_t at = FindChars(bytes, guid, line, lineEnd);
    if (at == kNotFound) return false;
    at += guid.size();
    size_t end = FindChars(bytes, quote, at, lineEnd);
    if (end == kNotFound || bytes.substr(at, end - at) != StringToUtf16LE(place.PhotoGUID)) return false;
    at = FindChars(bytes, fixedHeight, line, lineEnd);
    if (at == kNotFound) return false;
    end = FindChars(bytes, quote, at + fixedHeight.size(), lineEnd);
    if (end == kNotFound) return false;
    const size_t after = end + quote.size();
    if (bytes.substr(after, idAttribute.size()) == idAttribute) {
      const size_t value = after + idAttribute.size();
      end = FindChars(bytes, quote, value, lineEnd);
      if (end == kNotFound) return false;
      edits.push_back({value, end - value, StringToUtf16LE(IntToStr(place.Id))});
    } else {
      edits.push_back({after, 0, idAttribute + StringToUtf16LE(IntToStr(place.Id)) + quote});
    }
  }
  return true;
}
