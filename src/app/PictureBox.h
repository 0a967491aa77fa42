// A control that paints a picture of the program's share folder at its own size, over white.
#pragma once

#include "platform/gdi/Graphics.h"
#include "platform/windows/Controls.h"

#include <memory>

class TPictureBox : public TCustomControl {
public:
  TPictureBox();
  // Shows picture (not owned; null for none).
  explicit TPictureBox(TBitmap* picture);
  // Loads and shows the picture at path, relative to the share folder; a missing or unreadable
  // file shows nothing.
  void LoadFromShareFolder(const String& path);
  // What the box shows, null for nothing.
  const TBitmap* Picture() const { return FPicture; }

protected:
  void Paint() override;

private:
  std::unique_ptr<TBitmap> FOwned;
  TBitmap* FPicture = nullptr;
};
