// The album data of the benchmarks: an album set built through the model, and a scratch
// folder for the files written from it.
#pragma once

#include "model/AlbumSet.h"
#include "platform/runtime/String.h"

#include <cstdint>

namespace benchmark {
class State;
}

// Each page has this many photos, a caption and memos linked to its first photos.
constexpr int kBenchPhotosPerPage = 10;
constexpr int kBenchMemosPerPage = 3;

// Points the folder globals at fixed user folders, then adds albums of pagesPerAlbum pages
// each to set, the photos in its index.
void BuildBenchAlbums(TQB_Albums& set, int albums, int pagesPerAlbum);

// Every photo of album without a service id is given one, as if uploaded before.
void GiveServiceIds(TQB_Album& album);

// Adds count photos to upload to page and to set's index: the pictures of the folder samples
// (the program's sample images), titled and tagged as a user would.
void AddPhotosToUpload(TQB_Albums& set, TQB_Page& page, const String& samples, int count);

// A scratch folder; it goes with its files.
class TBenchFolder {
public:
  explicit TBenchFolder(StringView prefix);
  ~TBenchFolder();
  TBenchFolder(const TBenchFolder&) = delete;
  TBenchFolder& operator=(const TBenchFolder&) = delete;
  // The folder with a trailing "/".
  const String& Path() const { return FPath; }
  // Bytes of the files in the folder.
  std::int64_t Bytes() const;

private:
  String FPath;
};

// A set built by BuildBenchAlbums and saved, project file and album files, in a scratch folder
// made the data folder.
struct TBenchSavedSet {
  TBenchSavedSet(StringView prefix, int albums, int pagesPerAlbum);
  ~TBenchSavedSet();
  TBenchSavedSet(const TBenchSavedSet&) = delete;
  TBenchSavedSet& operator=(const TBenchSavedSet&) = delete;
  TBenchFolder dir;
  String project;
  TQB_Albums set;
  std::int64_t bytes = 0;  // of the saved files
};

// Each iteration of state loads the saved set as the start does (sample albums written, project
// file and album files read, the index built); freeing it is not timed.
void LoadSavedSet(benchmark::State& state, const TBenchSavedSet& saved);
