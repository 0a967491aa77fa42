// Names that more than one unit of the album model stores under in album and project files,
// the data version written with them, and the attribute readers they share.
#pragma once

#include "model/XmlProject.h"
#include "platform/runtime/Guid.h"
#include "platform/runtime/String.h"

inline constexpr StringView kAlbum = u"album";
// The attribute holding an album's GUID.
inline constexpr StringView kAlbumID = u"AlbumID";
inline constexpr StringView kTitle = u"title";
inline constexpr StringView kLeft = u"left";
inline constexpr StringView kTop = u"top";
inline constexpr StringView kWidth = u"width";
inline constexpr StringView kHeight = u"height";
inline constexpr StringView kDataVersion = u"DataVersion";
// The project's account attributes: CP932 bytes in base64, whatever the file's mode.
inline constexpr StringView kPtzEml = u"PTZEML";
inline constexpr StringView kPtzPW = u"PTZPW";
inline constexpr StringView kDataVersionValue = u"200";

// True when the element has the attribute, whatever its value.
inline bool HasAttribute(const TXMLItem& node, StringView name) {
  return node.HasElement(name);
}

// The attribute when it is present and a GUID; otherwise current stays.
inline void ReadGUIDAttribute(const TXMLItem& node, StringView name, String& current) {
  if (!HasAttribute(node, name)) return;
  String id = node.GetElementAsString(name);
  if (IsValidGUIDString(id)) current = id;
}
