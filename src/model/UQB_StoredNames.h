// Names that more than one unit of the album model stores under in album and project files,
// and the data version written with them.
#pragma once

#include "platform/runtime/String.h"

inline constexpr StringView kAlbum = u"album";
inline constexpr StringView kTitle = u"title";
inline constexpr StringView kLeft = u"left";
inline constexpr StringView kTop = u"top";
inline constexpr StringView kWidth = u"width";
inline constexpr StringView kHeight = u"height";
inline constexpr StringView kDataVersion = u"DataVersion";
inline constexpr StringView kDataVersionValue = u"200";
