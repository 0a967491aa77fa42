// Load and save of an album document of 5,000 photos on 500 pages, with the elements and
// attributes that album files carry.
#include "model/EzXmlProject.h"
#include "platform/Files.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kPages = 500;
constexpr int kPhotosPerPage = 10;
constexpr int kMemosPerPage = 3;

String FakeGuid(int kind, int n) {
  auto u = static_cast<std::uint64_t>(n);
  String guid = u"{";
  guid += IntToHex(u * 2654435761u % 0xFFFFFFFFu, 8);
  guid += u"-";
  guid += IntToHex(static_cast<std::uint64_t>(kind), 4);
  guid += u"-4B4B-9FA0-";
  guid += IntToHex(u, 12);
  guid += u"}";
  return guid;
}

void FillMemo(TXMLItem* memo, int n, const String& link, const String& text) {
  memo->SetElement(u"left", 5000 + n * 37 % 300000);
  memo->SetElement(u"top", 5000 + n * 53 % 200000);
  memo->SetElement(u"width", 60000);
  memo->SetElement(u"height", 18000);
  memo->SetElement(u"bgcolor", 16777215);
  memo->SetElement(u"transparency", 30);
  memo->SetElement(u"text", text);
  memo->SetElement(u"link", link);
  memo->SetElement(u"fontname", u"IPAexGothic");
  memo->SetElement(u"fontsize", 10);
  memo->SetElement(u"fontcolor", 0);
  memo->SetElement(u"charset", 128);
  memo->SetElement(u"visible", true);
  memo->SetElement(u"underline", false);
  memo->SetElement(u"rounded", true);
  memo->SetElement(u"round", 20);
  memo->SetElement(u"center", false);
  memo->SetElement(u"MemoID", FakeGuid(3, n));
}

void FillPhoto(TXMLItem* photo, int n) {
  photo->SetElement(u"title", n % 4 ? U("写真 ") + IntToStr(n) : String());
  String file = u"IMG_" + IntToStr(1000 + n) + u".JPG";
  photo->SetElement(u"path", U("%MyPictures%/2024/夏の旅行/") + file);
  photo->SetElement(u"left", 10000 + n * 7919 % 300000);
  photo->SetElement(u"top", 10000 + n * 104729 % 180000);
  photo->SetElement(u"width", 89000);
  photo->SetElement(u"height", 127000);
  photo->SetElement(u"PhotoID", FakeGuid(1, n));
  photo->SetElement(u"fixed_w", 89000);
  photo->SetElement(u"fixed_h", 127000);
  if (n % 3 == 0) photo->SetElement(u"ptzid", 80000000 + n);
  if (n % 4 == 1) photo->SetElement(u"rotation", 1);
  if (n % 9 == 0) photo->SetElement(u"flippedx", true);
  if (n % 5 == 0) photo->SetElement(u"frame", false);
  if (n % 2 == 0) photo->CreateChild(u"comment", U("海辺で撮影。\r\n天気: 晴れ & 風 <強い>"));
  if (n % 3 == 0) {
    TXMLItem* tags = photo->CreateChild(u"tags", u"");
    tags->CreateChild(u"tag", U("旅行"));
    tags->CreateChild(u"tag", U("海"));
  }
}

void FillAlbum(TXMLItem* root) {
  TXMLItem* album = root->CreateChild(u"album", u"");
  album->SetElement(u"title", U("夏の旅行 2024"));
  album->SetElement(u"group", U("家族"));
  album->SetElement(u"active_page", 12);
  album->SetElement(u"last_viewed", 45500.6543210123);
  album->SetElement(u"expanded_a", true);
  album->SetElement(u"AlbumID", FakeGuid(0, 1));
  album->SetElement(u"PTZALBID", 0);
  album->SetElement(u"DataVersion", u"200");
  album->CreateChild(u"AlbumComment", U("家族旅行の記録\r\n二日目から"));
  TXMLItem* pages = album->CreateChild(u"pages", u"");
  int photoNo = 0;
  for (int p = 0; p < kPages; ++p) {
    TXMLItem* page = pages->CreateChild(u"page", u"");
    page->SetElement(u"title", u"Page-" + IntToStr(p + 1));
    page->SetElement(u"bkgid", p % 12);
    page->SetElement(u"bkgfile", u"%MyPictures%/backgrounds/bg" + IntToStr(p % 12) + u".jpg");
    page->SetElement(u"expanded_p", false);
    page->SetElement(u"PageID", FakeGuid(2, p));
    TXMLItem* photos = page->CreateChild(u"photos", u"");
    int first = photoNo;
    for (int k = 0; k < kPhotosPerPage; ++k)
      FillPhoto(photos->CreateChild(u"photo", u""), photoNo++);
    String caption = U("ページ ") + IntToStr(p + 1);
    FillMemo(page->CreateChild(u"pagecaption", u""), p * 100, u"", caption);
    TXMLItem* memos = page->CreateChild(u"memolist", u"");
    for (int m = 0; m < kMemosPerPage; ++m)
      FillMemo(memos->CreateChild(u"memo", u""), p * 100 + m + 1, FakeGuid(1, first + m),
               U("メモ ") + IntToStr(m) + u"\r\n" + U("二行目"));
  }
}

struct TAlbumFixture {
  TAlbumFixture() : doc(false), dir(CreateTempDirectory(u"qb-xml-bench")) {
    FillAlbum(doc.RootItem());
    path = IncludeTrailingPathDelimiter(dir) + u"album.qbf";
    doc.SaveToFile(path);
    size = FileSize(path);
  }
  ~TAlbumFixture() {
    DeleteFile(path);
    RemoveDir(dir);
  }
  TXMLProject doc;
  String dir;
  String path;
  std::int64_t size = 0;
};

TAlbumFixture& Album() {
  static TAlbumFixture fixture;
  return fixture;
}

void BM_XmlAlbumSaveToFile(benchmark::State& state) {
  TAlbumFixture& album = Album();
  for (auto _ : state) album.doc.SaveToFile(album.path);
  state.SetBytesProcessed(state.iterations() * album.size);
  state.counters["file_bytes"] = static_cast<double>(album.size);
}
BENCHMARK(BM_XmlAlbumSaveToFile)->Unit(benchmark::kMillisecond);

void BM_XmlAlbumLoadFromFile(benchmark::State& state) {
  TAlbumFixture& album = Album();
  for (auto _ : state) {
    TXMLProject doc(false);
    doc.LoadFromFile(album.path);
    benchmark::DoNotOptimize(doc.RootItem());
  }
  state.SetBytesProcessed(state.iterations() * album.size);
}
BENCHMARK(BM_XmlAlbumLoadFromFile)->Unit(benchmark::kMillisecond);

// The in-memory round trip of an undo snapshot: lines out, lines back into a tree.
void BM_XmlAlbumSnapshotRoundTrip(benchmark::State& state) {
  TAlbumFixture& album = Album();
  for (auto _ : state) {
    TStringList lines = album.doc.SaveToStringList();
    TXMLProject copy(false);
    copy.loadFromStringList(lines);
    benchmark::DoNotOptimize(copy.RootItem());
  }
}
BENCHMARK(BM_XmlAlbumSnapshotRoundTrip)->Unit(benchmark::kMillisecond);

// Lower bounds: the same bytes read and decoded, or written atomically, without the model.
void BM_XmlAlbumBaselineReadDecode(benchmark::State& state) {
  TAlbumFixture& album = Album();
  for (auto _ : state)
    benchmark::DoNotOptimize(DecodeText(ReadFileBytes(album.path), TEncoding::Utf16LE));
  state.SetBytesProcessed(state.iterations() * album.size);
}
BENCHMARK(BM_XmlAlbumBaselineReadDecode)->Unit(benchmark::kMillisecond);

void BM_XmlAlbumBaselineAtomicWrite(benchmark::State& state) {
  TAlbumFixture& album = Album();
  std::string bytes = ReadFileBytes(album.path);
  for (auto _ : state) AtomicWriteFile(album.path, bytes, 0600);
  state.SetBytesProcessed(state.iterations() * album.size);
}
BENCHMARK(BM_XmlAlbumBaselineAtomicWrite)->Unit(benchmark::kMillisecond);

}  // namespace
