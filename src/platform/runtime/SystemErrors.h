// What the user reads about an error the system reported: the C library's own description,
// in Japanese from the C library's message catalogue wherever it has one.
#pragma once

#include "platform/runtime/String.h"

#include <optional>
#include <string>
#include <string_view>

// The description of errno value `error` for the user: the C library's Japanese text when its
// Japanese catalogue is installed and translates it, else the C library's own text. The same
// whatever locale the program was started in; never raises.
String SystemErrorMessage(int error);

// The messages of the file exceptions: what failed on which file, then SystemErrorMessage.
String OpenErrorMessage(const String& path, int error);
String CreateErrorMessage(const String& path, int error);
String WriteErrorMessage(const String& path, int error);

// The translation of `original` in a compiled message catalogue (the bytes of a .mo file, either
// byte order); nothing when the catalogue does not hold it, translates it to nothing, is not
// UTF-8, or is damaged. Reads nothing outside `catalogue`.
std::optional<std::string> CatalogueTranslation(std::string_view catalogue, std::string_view original);
