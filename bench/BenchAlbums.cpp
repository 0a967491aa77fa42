// The album data of the benchmarks.
#include "BenchAlbums.h"
#include "model/AppFolders.h"
#include "platform/runtime/Files.h"

#include <benchmark/benchmark.h>

namespace {

// Builds a repeatable album set in memory, saves it to a scratch folder and loads it back under a
// benchmark's timer. Paths, positions and flags come from a running photo number, so a rebuild
// with the same sizes gives the same ones. Each photo goes both into its page and into the set's
// index under its file path. The set is saved before the folder's size is taken, and albums are
// released through freeAllAlbums.
void FillPage(TQB_Page& page, TStringList& index, int pageNo) {
  page.Title = U("ページ ") + IntToStr(pageNo + 1);
  page.BackgroundID = pageNo % 12;
  for (int k = 0; k < kBenchPhotosPerPage; ++k) {
    // Numbers photos across the whole set: photo 3 of page 12 is 123, which gives IMG_1123.JPG.
    int n = pageNo * kBenchPhotosPerPage + k;
    auto* photo = new TQB_Photo;
    photo->FilePath = MyPicturesFolder + U("2024/夏の旅行/IMG_") + IntToStr(1000 + n) + u".JPG";
    photo->Title = n % 4 ? U("写真 ") + IntToStr(n) : String();
    photo->Left = 10000 + n * 7919 % 300000;
    // The remainder is taken before the addition, so Top runs from 10000 to 189999. The product
    // fits a 32-bit int up to n = 20505.
    photo->Top = 10000 + n * 104729 % 180000;
    photo->Width = 127000;
    photo->Height = 89000;
    photo->FixedWidth = 89000;
    photo->FixedHeight = 127000;
    photo->Rotation = n % 4 == 1 ? 1 : 0;
    photo->ShowFrame = n % 5 != 0;
    if (n % 3 == 0) photo->Photozou_ID = 80000000 + n;
    if (n % 2 == 0) photo->Comment = U("海辺で撮影。\r\n天気: 晴れ & 風 <強い>");
    if (n % 3 == 0) {
      photo->Tags().Add(U("旅行"));
      photo->Tags().Add(U("海"));
    }
    page.Photos().Add(photo);
    index.AddObject(photo->FilePath, photo);
  }
  page.PageCaption().Text = page.Title;
  for (int m = 0; m < kBenchMemosPerPage; ++m) {
    auto* memo = new TQB_Memo;
    memo->Text = U("メモ ") + IntToStr(m) + u"\r\n" + U("二行目");
    // Needs the photos added above, and no more memos than photos on a page.
    memo->LinkedPhoto = page.Photos()[m]->GUID;
    memo->Font().SetName(u"IPAexGothic");
    page.MemoList().Add(memo);
  }
}

}  // namespace

void BuildBenchAlbums(TQB_Albums& set, int albums, int pagesPerAlbum) {
  MyPicturesFolder = u"/home/user/Pictures/";
  MyDocumentsFolder = u"/home/user/Documents/";
  // The index sorted once at the end, not photo by photo.
  TDeferSortScope deferSort(&set.AllPhotos());
  for (int a = 0; a < albums; ++a) {
    auto* album = new TQB_Album;
    set.Add(album);
    album->Title = U("アルバム ") + IntToStr(a);
    album->GroupName = U("家族");
    for (int p = 0; p < pagesPerAlbum; ++p) {
      auto* page = new TQB_Page(&album->PageTitleDefault(), album->AllPhotos);
      album->Add(page);
      // Page numbers run on through the albums: with 50 pages each, page 5 of album 2 is 105.
      FillPage(*page, set.AllPhotos(), a * pagesPerAlbum + p);
    }
  }
}

// The trailing delimiter lets a bare file name be appended to FPath.
TBenchFolder::TBenchFolder(StringView prefix)
    : FPath(IncludeTrailingPathDelimiter(CreateTempDirectory(prefix))) {}

TBenchFolder::~TBenchFolder() {
  for (const TDirEntry& e : ListDirectory(FPath)) DeleteFile(FPath + e.name);
  RemoveDir(FPath);
}

std::int64_t TBenchFolder::Bytes() const {
  std::int64_t bytes = 0;
  for (const TDirEntry& e : ListDirectory(FPath)) bytes += e.size;
  return bytes;
}

TBenchSavedSet::TBenchSavedSet(StringView prefix, int albums, int pagesPerAlbum)
    : dir(prefix), project(dir.Path() + u"Quiltbook.qbp") {
  // Set before saving, while dir already exists because it is declared ahead of project and set.
  DataFolder = dir.Path();
  BuildBenchAlbums(set, albums, pagesPerAlbum);
  set.saveToFile(project, false);
  bytes = dir.Bytes();
}

// The body runs before the members are destroyed, so the albums go first and the scratch folder
// last.
TBenchSavedSet::~TBenchSavedSet() { set.freeAllAlbums(); }

void LoadSavedSet(benchmark::State& state, const TBenchSavedSet& saved) {
  for (auto _ : state) {
    TQB_Albums loaded;
    loaded.loadFromFile(saved.project);
    benchmark::DoNotOptimize(loaded.AllPhotos().Count());
    state.PauseTiming();
    loaded.freeAllAlbums();
    state.ResumeTiming();
  }
}

// Existing ids are kept. A photo with Left 17919 and no id gets 90017919.
void GiveServiceIds(TQB_Album& album) {
  for (TQB_Page* page : album)
    for (TQB_Photo* photo : page->Photos())
      if (photo->Photozou_ID == 0) photo->Photozou_ID = 90000000 + photo->Left;
}

void AddPhotosToUpload(TQB_Albums& set, TQB_Page& page, const String& samples, int count) {
  const char16_t* files[] = {u"hanabi.jpg", u"momiji.jpg", u"quilt.jpg", u"sakura.jpg", u"umi.jpg", u"yama.jpg"};
  const String folder = IncludeTrailingPathDelimiter(samples);
  for (int i = 0; i < count; ++i) {
    auto* photo = new TQB_Photo();
    // The six names repeat, so photo 6 has the path of photo 0 and the index receives that path
    // again.
    photo->FilePath = folder + files[i % 6];
    photo->Title = u"写真" + IntToStr(i + 1);
    photo->Comment = u"ベンチマーク";
    photo->Tags().SetDelimitedText(u"海 夏");
    page.Photos().Add(photo);
    set.AllPhotos().AddObject(photo->FilePath, photo);
  }
}
