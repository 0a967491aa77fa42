// The clipboard: plain text, pictures, and data of the program's registered formats.
#pragma once

#include "platform/runtime/String.h"

#include <string>

class TPixelImage;

// Empty when the clipboard holds no text.
String ClipboardText();
void SetClipboardText(const String& text);

// Data of a registered format (RegisterClipboardFormat), carried in a private MIME type of the
// program; empty when the clipboard holds none.
bool ClipboardHasFormat(unsigned format);
std::string ClipboardData(unsigned format);
void SetClipboardData(unsigned format, const std::string& data);
bool ClipboardHasText();
// A picture on the clipboard; an empty image when there is none.
bool ClipboardHasImage();
TPixelImage ClipboardImage();
void SetClipboardImage(const TPixelImage& image);
