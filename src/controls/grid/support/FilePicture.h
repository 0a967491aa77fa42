// TFilePicture: a picture cell that refers to a file, read at every draw.
#pragma once

#include "platform/gdi/Graphics.h"

class TFilePicture {
public:
  const String& Filename() const { return FFilename; }
  // Stores the name and reads the file for its size; a file that cannot be read as a picture
  // raises the picture loading error.
  void SetFilename(const String& Value);
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // Reads the file and stretches it into Rect; nothing for an empty name.
  void Draw(TCanvas& Canvas, const TRect& Rect) const;
  // Copies the name and size without reading the file.
  void Assign(const TFilePicture& Source);

private:
  String FFilename;
  int FWidth = 0, FHeight = 0;
};
