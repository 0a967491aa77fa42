// Photographic print sizes a photo can be given, and the table of them.
#pragma once

#include "platform/runtime/String.h"

#include <vector>

// One print size; Width is the shorter side, both in millimetres.
class TQB_PictureSize {
public:
  TQB_PictureSize(String AName, int AID, int AWidth, int AHeight);

  int ID() const { return FID; }
  const String& Name() const { return FName; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }

private:
  int FID;
  String FName;
  int FWidth;
  int FHeight;
};

// Owning list of print sizes: destroying the list deletes every entry.
class TQB_PictureSizeList {
public:
  TQB_PictureSizeList() = default;
  ~TQB_PictureSizeList();
  TQB_PictureSizeList(const TQB_PictureSizeList&) = delete;
  TQB_PictureSizeList& operator=(const TQB_PictureSizeList&) = delete;

  // Appends the 19 standard sizes; the index of each is its ID.
  void SetDefaultSizes();

  int Count() const { return static_cast<int>(FItems.size()); }
  // Takes ownership; returns the new index.
  int Add(TQB_PictureSize* APictureSize);
  // An index outside 0..Count-1 raises EListError.
  TQB_PictureSize* GetItem(int Index) const;
  // Replaces the entry without deleting the old one (the caller keeps it).
  void SetItem(int Index, TQB_PictureSize* APictureSize);

  // Name + " W x H" of the entry at index AID, e.g. "Ｌ版 89 x 127". EListError when out of range.
  String getCaption(int AID) const;
  // The first entry whose caption or name equals ASizeName exactly; nullptr when none.
  TQB_PictureSize* findSize(StringView ASizeName) const;

private:
  void CheckIndex(int Index) const;
  std::vector<TQB_PictureSize*> FItems;
};

// The process-wide print-size table; ModelStartup fills it with the standard sizes.
TQB_PictureSizeList& PictureSizeList();
