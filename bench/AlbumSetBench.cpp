// Saving and loading an album set of 5,000 photos: 10 albums of 50 pages, each page with 10
// photos, a caption and 3 memos linked to photos, through the project file and album files.
#include "model/EzXmlProject.h"
#include "model/UQB_Global.h"
#include "model/UQB_Page.h"
#include "platform/Files.h"
#include "platform/Guid.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kAlbums = 10;
constexpr int kPagesPerAlbum = 50;
constexpr int kPhotosPerPage = 10;
constexpr int kMemosPerPage = 3;

void FillPage(TQB_Page& page, TStringList& index, int pageNo) {
  page.Title = U("ページ ") + IntToStr(pageNo + 1);
  page.BackgroundID = pageNo % 12;
  for (int k = 0; k < kPhotosPerPage; ++k) {
    int n = pageNo * kPhotosPerPage + k;
    auto* photo = new TQB_Photo;
    photo->FilePath = MyPicturesFolder + U("2024/夏の旅行/IMG_") + IntToStr(1000 + n) + u".JPG";
    photo->Title = n % 4 ? U("写真 ") + IntToStr(n) : String();
    photo->Left = 10000 + n * 7919 % 300000;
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
  for (int m = 0; m < kMemosPerPage; ++m) {
    auto* memo = new TQB_Memo;
    memo->Text = U("メモ ") + IntToStr(m) + u"\r\n" + U("二行目");
    memo->LinkedPhoto = page.Photos()[m]->GUID;
    memo->Font().SetName(u"IPAexGothic");
    page.MemoList().Add(memo);
  }
}

struct TSetFixture {
  TSetFixture() : dir(IncludeTrailingPathDelimiter(CreateTempDirectory(u"qb-album-bench"))) {
    DataFolder = dir;
    MyPicturesFolder = u"/home/user/Pictures/";
    MyDocumentsFolder = u"/home/user/Documents/";
    project = dir + u"Quiltbook.qbp";
    for (int a = 0; a < kAlbums; ++a) {
      auto* album = new TQB_Album;
      set.Add(album);
      album->Title = U("アルバム ") + IntToStr(a);
      album->GroupName = U("家族");
      for (int p = 0; p < kPagesPerAlbum; ++p) {
        auto* page = new TQB_Page(&album->PageTitleDefault(), album->AllPhotos);
        album->Add(page);
        FillPage(*page, set.AllPhotos(), a * kPagesPerAlbum + p);
      }
    }
    set.saveToFile(project, false);
    for (const TDirEntry& e : ListDirectory(dir)) bytes += e.size;
  }
  ~TSetFixture() {
    set.freeAllAlbums();
    for (const TDirEntry& e : ListDirectory(dir)) DeleteFile(dir + e.name);
    RemoveDir(dir);
  }
  String dir;
  String project;
  TQB_Albums set;
  std::int64_t bytes = 0;
};

TSetFixture& Fixture() {
  static TSetFixture fixture;
  return fixture;
}

// Project file, then every album file, each written atomically.
void BM_AlbumSetSave5000Photos(benchmark::State& state) {
  TSetFixture& f = Fixture();
  for (auto _ : state) f.set.saveToFile(f.project, false);
  state.SetBytesProcessed(state.iterations() * f.bytes);
  state.counters["photos"] = f.set.AllPhotos().Count();
  state.counters["file_bytes"] = static_cast<double>(f.bytes);
}
BENCHMARK(BM_AlbumSetSave5000Photos)->Unit(benchmark::kMillisecond);

// Start-up load: sample albums written, project file and album files read, index built.
void BM_AlbumSetLoad5000Photos(benchmark::State& state) {
  TSetFixture& f = Fixture();
  for (auto _ : state) {
    TQB_Albums loaded;
    loaded.loadFromFile(f.project);
    benchmark::DoNotOptimize(loaded.AllPhotos().Count());
    state.PauseTiming();
    loaded.freeAllAlbums();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * f.bytes);
}
BENCHMARK(BM_AlbumSetLoad5000Photos)->Unit(benchmark::kMillisecond);

// The undo snapshot: the whole set into one in-memory document with inline albums, and back.
void BM_AlbumSetSnapshotRoundTrip5000Photos(benchmark::State& state) {
  TSetFixture& f = Fixture();
  for (auto _ : state) {
    TXMLProject snapshot(false);
    f.set.saveToXML(*snapshot.RootItem(), true);
    TQB_Albums restored;
    restored.loadFromXML(*snapshot.RootItem());
    benchmark::DoNotOptimize(restored.AllPhotos().Count());
    state.PauseTiming();
    restored.freeAllAlbums();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AlbumSetSnapshotRoundTrip5000Photos)->Unit(benchmark::kMillisecond);

// Freeing the set: every page takes its photos out of the shared index.
void BM_AlbumSetFree5000Photos(benchmark::State& state) {
  TSetFixture& f = Fixture();
  for (auto _ : state) {
    state.PauseTiming();
    auto loaded = std::make_unique<TQB_Albums>();
    loaded->loadFromFile(f.project);
    state.ResumeTiming();
    loaded->freeAllAlbums();
  }
}
BENCHMARK(BM_AlbumSetFree5000Photos)->Unit(benchmark::kMillisecond);

}  // namespace
