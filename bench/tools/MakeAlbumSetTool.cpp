// qb_make_album_set DATA-FOLDER SAMPLE-IMAGES ALBUMS PHOTOS-EACH: a generated album set saved into
// DATA-FOLDER as the program's project file (Quiltbook.qbp) and album files, for trying the
// program on a large set: an album of 50 photos without service ids (the pictures of the folder
// SAMPLE-IMAGES), to upload, shown first, and ALBUMS albums of PHOTOS-EACH photos (the benchmarks'
// albums, their files nowhere); with ALBUMS 0, the 50 photos lie in one album of PHOTOS-EACH
// photos, every other one with an id. The service account is set (bench@example.jp, pw).
#include "BenchAlbums.h"
#include "model/AppFolders.h"
#include "platform/runtime/Files.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: qb_make_album_set DATA-FOLDER SAMPLE-IMAGES ALBUMS PHOTOS-EACH\n");
    return 2;
  }
  DataFolder = IncludeTrailingPathDelimiter(Utf8ToString(argv[1]));
  ForceDirectories(DataFolder, 0700);
  const String samples = IncludeTrailingPathDelimiter(Utf8ToString(argv[2]));
  const int albums = std::atoi(argv[3]), photosEach = std::atoi(argv[4]);
  constexpr int kUploaded = 50;
  TQB_Albums set;
  TQB_Album* uploaded = nullptr;
  if (albums == 0) {
    BuildBenchAlbums(set, 1, (photosEach - kUploaded) / kBenchPhotosPerPage);
    uploaded = set.GetItem(0);
    GiveServiceIds(*uploaded);
  } else {
    uploaded = new TQB_Album;
    set.Add(uploaded);
    uploaded->Title = u"アップロード";
    uploaded->Add(new TQB_Page(&uploaded->PageTitleDefault(), &set.AllPhotos()));
    BuildBenchAlbums(set, albums, photosEach / kBenchPhotosPerPage);
  }
  uploaded->LastViewed = 50000;
  AddPhotosToUpload(set, *uploaded->GetItem(0), samples, kUploaded);
  set.Photozou_Email = u"bench@example.jp";
  set.Photozou_PW = u"pw";
  set.saveToFile(DataFolder + u"Quiltbook.qbp", false);
  std::printf("%s%s.qbf\n", StringToUtf8(DataFolder).c_str(), StringToUtf8(uploaded->GUID).c_str());
  set.freeAllAlbums();
  return 0;
}
