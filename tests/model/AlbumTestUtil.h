// Helpers of the album model tests: folder globals pointed at a scratch folder, fixed GUIDs,
// new albums and pages, recording canvas hooks.
#pragma once

#include "model/AlbumSet.h"
#include "model/AppFolders.h"
#include "platform/runtime/Files.h"
#include "support/TestSupport.h"

#include <string>
#include <vector>

// Points the folder globals at a scratch data folder and fixed user folders for one test.
class TAlbumFolders {
public:
  TAlbumFolders()
      : FSaved{DataFolder, MyPicturesFolder, MyDocumentsFolder, SampleImagesFolder} {
    DataFolder = FTemp.Path() + u"data/";
    ForceDirectories(DataFolder, 0700);
    MyPicturesFolder = u"/home/u/Pictures/";
    MyDocumentsFolder = u"/home/u/Documents/";
    SampleImagesFolder = u"/usr/share/quiltbook/SampleImages";
  }
  ~TAlbumFolders() {
    DataFolder = FSaved[0];
    MyPicturesFolder = FSaved[1];
    MyDocumentsFolder = FSaved[2];
    SampleImagesFolder = FSaved[3];
  }
  const TTempDir& Temp() const { return FTemp; }

private:
  TTempDir FTemp;
  String FSaved[4];
};

// "{A0000000-0000-4000-8000-" + n as 12 hex digits + "}".
inline String TestGUID(int n) {
  return u"{A0000000-0000-4000-8000-" + IntToHex(static_cast<std::uint64_t>(n), 12) + u"}";
}

// A new album appended to set.
inline TQB_Album* AddNewAlbum(TQB_Albums& set) {
  auto* album = new TQB_Album;
  set.Add(album);
  return album;
}

// A new page appended to album.
inline TQB_Page* AddNewPage(TQB_Album& album) {
  auto* page = new TQB_Page(&album.PageTitleDefault(), album.AllPhotos);
  album.Add(page);
  return page;
}

// Records what the canvas hooks free, in order; stands in for the canvas while it is absent.
// Objects are addresses inside a buffer of the recorder, never dereferenced.
class TCanvasFreeRecorder {
public:
  TCanvasFreeRecorder() {
    Current() = this;
    TCanvasFreeHook<TFlexControl>::Free = [](TFlexControl* c) { Current()->Log(c); };
    TCanvasFreeHook<TFlexPanel>::Free = [](TFlexPanel* p) { Current()->Log(p); };
  }
  ~TCanvasFreeRecorder() {
    TCanvasFreeHook<TFlexControl>::Free = nullptr;
    TCanvasFreeHook<TFlexPanel>::Free = nullptr;
    Current() = nullptr;
  }
  TFlexControl* Control(int n) { return reinterpret_cast<TFlexControl*>(&FSlots[n]); }
  TFlexPanel* Panel(int n) { return reinterpret_cast<TFlexPanel*>(&FSlots[50 + n]); }
  // Names of the freed objects: "c<n>" for controls, "p<n>" for panels.
  const std::vector<std::string>& Freed() const { return FFreed; }

private:
  static TCanvasFreeRecorder*& Current() {
    static TCanvasFreeRecorder* current = nullptr;
    return current;
  }
  void Log(const void* obj) {
    auto n = static_cast<const char*>(obj) - reinterpret_cast<const char*>(FSlots);
    n /= static_cast<long>(sizeof(FSlots[0]));
    FFreed.push_back(n >= 50 ? "p" + std::to_string(n - 50) : "c" + std::to_string(n));
  }
  long FSlots[100] = {};
  std::vector<std::string> FFreed;
};
