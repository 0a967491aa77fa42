// Export of pages as JPEG, BMP and PDF files through the export command, and the export
// options dialog's quick choices and enabling rules.
#include "MainWindowFixture.h"

#include "app/FrmQB_ExportOptions.h"
#include "canvas/panel/FlexPanel.h"
#include "canvas/props/PictureProp.h"
#include "canvas/shapes/FlexPicture.h"
#include "controls/panels/AdvSpinEdit.h"
#include "controls/panels/TrackBar.h"
#include "model/AlbumSet.h"
#include "model/AppFolders.h"
#include "model/DisplayImage.h"
#include "platform/gdi/MetafilePlayer.h"
#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Threads.h"
#include "platform/windows/Application.h"
#include "platform/windows/Shell.h"
#include "platform/windows/StdControls.h"
#include "support/GeneratedPictures.h"
#include "support/PdfDates.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <regex>
#include <thread>

#include <sched.h>

namespace {

constexpr char16_t kExportDone[] = u"エクスポートが完了しました。保存先のフォルダを開きます。";
constexpr char16_t kWriteFailed[] = u"エクスポートしたファイルを保存できませんでした。\r";
constexpr char16_t kLeftThePage[] = u"次の写真ファイルは読み込めなかったため、ページから取り除きました：\r";
constexpr char16_t kExportedWithout[] =
    u"次の写真ファイルは読み込めなかったため、ページから取り除いてエクスポートしました。保存先のフォルダを開きます：\r";
constexpr char16_t kTooComplexLeftThePage[] =
    u"次の写真ファイルは描画の量が上限を超えて途中までしか描けないため、ページから取り除きました：\r";
constexpr char16_t kTooComplexExportedWithout[] =
    u"次の写真ファイルは描画の量が上限を超えて途中までしか描けないため、ページから取り除いてエクスポートしました。保存先のフォルダを開きます：\r";

class MainWindowExport : public MainWindowFixture {
protected:
  MainWindowExport() {
    SetShellCommandRecorderForTesting(
        [this](const String& program, const std::vector<String>&) { FShellCommands.push_back(program); });
  }
  ~MainWindowExport() override {
    SetExportOptionsHandlerForTesting(nullptr);
    SetShellCommandRecorderForTesting(nullptr);
  }

  // A blue photo added last to the page, over the album's red one where they overlap.
  TQB_Photo* AddBluePhoto(TfrmAlbumMain& w, TQB_Page& page) {
    auto* blue = new TQB_Photo();
    blue->FilePath = WriteJpeg(u"blue.jpg", 200, 160, 0xFF0000FF);
    blue->Left = 240000, blue->Top = 80000, blue->Width = 100000, blue->Height = 80000;
    page.Photos().Add(blue);
    w.Albums()->AllPhotos().AddObject(blue->FilePath, blue);
    return blue;
  }

  // A new album of the given number of pages, shown at its first page; a red photo lies on the
  // right half of the first page.
  TQB_Album& Album(int pages, const String& title) {
    TfrmAlbumMain& w = Window();
    w.Action(u"actAlbum_Create")->Execute();
    for (int i = 1; i < pages; ++i) w.AddPage();
    TQB_Album& album = *w.CurrentAlbum();
    album.Title = title;
    auto* photo = new TQB_Photo();
    photo->FilePath = WriteJpeg(u"red.jpg", 200, 160, 0xFFFF0000);
    photo->Left = 260000, photo->Top = 100000, photo->Width = 100000, photo->Height = 80000;
    album.GetItem(0)->Photos().Add(photo);
    w.Albums()->AllPhotos().AddObject(photo->FilePath, photo);
    w.ShowPage(&album, 0, true);
    return album;
  }

  static String ExportFolder() { return AlbumDocumentsFolder + u"エクスポート/"; }

  // Runs the export command with these choices; the save dialog answers with file (or is
  // cancelled when file is empty). The proposed name is kept in FProposed.
  void Export(const TExportChoices& choices, const String& file) {
    SetExportOptionsHandlerForTesting([choices](TFrmExportOptions& dialog) {
      dialog.SetChoices(choices);
      return int(mrOk);
    });
    SetFileDialogHandlerForTesting([this, file](const char* kind, const String&, std::vector<String>& paths) {
      EXPECT_STREQ(kind, "save");
      FProposed = paths.empty() ? String() : paths.front();
      if (file.empty()) return false;
      paths = {file};
      return true;
    });
    Window().Action(u"actPrint")->Execute();
  }

  static TImageInfo Info(const String& file) {
    TImageInfo info;
    EXPECT_EQ(ReadImageInfo(Bytes(file), info), TImageCodecStatus::Ok) << StringToUtf8(file);
    return info;
  }
  static TPixelImage Pixels(const String& file) {
    TPixelImage image;
    EXPECT_EQ(DecodeImage(Bytes(file), image), TImageCodecStatus::Ok) << StringToUtf8(file);
    return image;
  }
  static bool Reddish(std::uint32_t argb) {
    return ((argb >> 16) & 0xFF) > 200 && ((argb >> 8) & 0xFF) < 60 && (argb & 0xFF) < 60;
  }
  std::vector<String> Texts() const {
    std::vector<String> texts;
    for (const auto& m : FMessages) texts.push_back(m.Text);
    return texts;
  }

  std::vector<String> FShellCommands;
  String FProposed;
};

TExportChoices Choices(TExportFormat format, bool landscape, bool allPages) {
  TExportChoices c;
  c.Format = format;
  c.Landscape = landscape;
  c.AllPages = allPages;
  return c;
}
}  // namespace

TEST_F(MainWindowExport, JpegOfAllPagesInLandscapeNumbersTheFilesAndEndsOnTheLastPage) {
  TQB_Album& album = Album(3, u"旅行");
  Export(Choices(TExportFormat::efJpeg, true, true), ExportFolder() + u"旅行.jpg");
  EXPECT_EQ(FProposed, ExportFolder() + u"旅行");
  for (const char16_t* name : {u"旅行_001.jpg", u"旅行_002.jpg", u"旅行_003.jpg"}) {
    TImageInfo info = Info(ExportFolder() + name);
    EXPECT_EQ(info.format, TImageFileFormat::Jpeg);
    EXPECT_EQ(info.width, 1600);
    EXPECT_EQ(info.height, 1131);
  }
  EXPECT_FALSE(FileExists(ExportFolder() + u"旅行.jpg"));
  // The red photo at (260, 100) - (360, 180) of the page, painted at 381 %.
  EXPECT_TRUE(Reddish(Pixels(ExportFolder() + u"旅行_001.jpg").Pixel(310 * 381 / 100, 140 * 381 / 100)));
  EXPECT_EQ(Texts(), std::vector<String>{kExportDone});
  EXPECT_EQ(FShellCommands.size(), 1u) << "the export folder is opened";
  EXPECT_EQ(Window().CurrentPage(), album.GetItem(2));
}

TEST_F(MainWindowExport, BmpOfThisPageInPortraitWritesTwo24BitHalves) {
  Album(2, u"P");
  Export(Choices(TExportFormat::efBmp, false, false), ExportFolder() + u"P.bmp");
  const String left = ExportFolder() + u"P_L.bmp", right = ExportFolder() + u"P_R.bmp";
  for (const String& file : {left, right}) {
    TImageInfo info = Info(file);
    EXPECT_EQ(info.format, TImageFileFormat::Bmp);
    EXPECT_EQ(info.width, 1131);
    EXPECT_EQ(info.height, 1600);
    const std::string bytes = Bytes(file);
    ASSERT_GT(bytes.size(), 30u);
    EXPECT_EQ(std::uint8_t(bytes[28]), 24) << "bits per pixel";
  }
  // The photo's centre (310, 140) at 539 %, less the left half's width on the right half.
  const int x = 310 * 539 / 100 - 1131, y = 140 * 539 / 100;
  EXPECT_TRUE(Reddish(Pixels(right).Pixel(x, y)));
  EXPECT_FALSE(Reddish(Pixels(left).Pixel(x, y)));
  EXPECT_EQ(Texts(), std::vector<String>{kExportDone});
}

// A page shown while its drawing's picture is still being made off the GUI thread (here held until
// the export has ended, or ten seconds) is exported with the picture, made for it, not with the
// placeholder the window shows meanwhile.
TEST_F(MainWindowExport, APageExportedWhileItsPictureIsBeingMadeHoldsThePicture) {
  const String poster = FHome.File(u"poster.emf");
  WriteTestFile(poster, LayeredMetafile(400, 1));
  TfrmAlbumMain& w = Window();
  w.Action(u"actAlbum_Create")->Execute();
  TQB_Album& album = *w.CurrentAlbum();
  album.Title = u"P";
  auto* photo = new TQB_Photo();
  photo->FilePath = poster;
  photo->Left = 260000, photo->Top = 100000, photo->Width = 100000, photo->Height = 80000;
  album.GetItem(0)->Photos().Add(photo);
  w.Albums()->AllPhotos().AddObject(poster, photo);
  std::atomic<bool> exported{false}, released{false};
  std::atomic<int> builds{0};
  QB_SetDisplayImageBuildObserverForTesting([&](const TQB_DisplayImageFields&) {
    if (builds++ > 0) return;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!exported && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    released = true;
  });
  w.ShowPage(&album, 0, true);
  EXPECT_EQ(w.PagePicturesBeingMade(), 1u);
  Export(Choices(TExportFormat::efBmp, false, false), ExportFolder() + u"P.bmp");
  exported = true;
  // The observer goes once the held making has left it.
  ServeEventsUntil([&] { return released.load(); });
  QB_SetDisplayImageBuildObserverForTesting(nullptr);
  EXPECT_EQ(builds, 2) << "made for the export, and off the GUI thread before";
  // The photo's centre (310, 140) at 539 %, less the left half's width, on the right half: the
  // drawing's colour (red 0x40, green 0x80, blue 0xC0).
  const std::uint32_t argb = Pixels(ExportFolder() + u"P_R.bmp").Pixel(310 * 539 / 100 - 1131, 140 * 539 / 100);
  EXPECT_NEAR(int((argb >> 16) & 0xFF), 0x40, 8);
  EXPECT_NEAR(int((argb >> 8) & 0xFF), 0x80, 8);
  EXPECT_NEAR(int(argb & 0xFF), 0xC0, 8);
  EXPECT_EQ(Texts(), std::vector<String>{kExportDone});
}

// A metafile photo is drawn as an image at its display picture's size, within the limits that
// guard against hostile files. A layered drawing (a poster of full-frame layers) is drawn whole
// beside the page's JPEGs; a picture the limits still cut short is no photo: it leaves its page,
// the user is told in Japanese which file it was and that it is too complex to draw, and the
// page's other photos are shown all the same. An export that meets one on a page not shown yet
// says what it left out instead of its success.
TEST_F(MainWindowExport, MetafilePhotosAreDrawnWholeOrLeaveThePageWithTheirNameAndTheExportSaysSo) {
  constexpr int kSide = 2000;
  // Full-frame filled layers, each a colour of its own, the last one 0x00C08040.
  auto layers = [this](const String& name, int count) {
    WriteTestFile(FHome.File(name), LayeredMetafile(kSide, count));
    return FHome.File(name);
  };
  const String poster = layers(u"poster.emf", 60);
  // More layers than the most work a picture may take, drawn at the display picture's size.
  const int tooMany = int(2 * kMaxMetafileWork / (std::int64_t(kQB_DisplayImageMaxSide) * kQB_DisplayImageMaxSide));
  const String cut = layers(u"cut.emf", tooMany);
  const String cutToo = FHome.File(u"cut-too.emf");
  WriteTestFile(cutToo, Bytes(cut));
  const String a = WriteJpeg(u"a.jpg", 200, 160, 0xFFFF0000), c = WriteJpeg(u"c.jpg", 200, 160, 0xFF00FF00),
               d = WriteJpeg(u"d.jpg", 200, 160, 0xFF0000FF);
  // Beside them, files that cannot be read are told apart.
  const String text = FHome.File(u"text.jpg"), textToo = FHome.File(u"text-too.jpg");
  WriteTestFile(text, "no picture");
  WriteTestFile(textToo, "no picture either");

  TfrmAlbumMain& w = Window();
  w.Action(u"actAlbum_Create")->Execute();
  w.AddPage();
  TQB_Album& album = *w.CurrentAlbum();
  album.Title = u"ポスター";
  auto add = [&](int page, const String& file, int left) {
    auto* photo = new TQB_Photo();
    photo->FilePath = file;
    photo->Left = left, photo->Top = 60000, photo->Width = 90000, photo->Height = 90000;
    album.GetItem(page)->Photos().Add(photo);
    w.Albums()->AllPhotos().AddObject(file, photo);
  };
  add(0, a, 10000);
  add(0, poster, 110000);
  add(0, cut, 210000);
  add(0, c, 310000);
  add(0, text, 10000);
  add(1, d, 10000);
  add(1, cutToo, 110000);
  add(1, textToo, 210000);
  FMessages.clear();
  EXPECT_NO_THROW(w.ShowPage(&album, 0, true));
  // The drawings' pictures are made off the GUI thread, the page shown meanwhile.
  ServePagePictures();

  std::vector<String> shown;
  for (TQB_Photo* photo : album.GetItem(0)->Photos()) {
    shown.push_back(photo->FilePath);
    auto* control = static_cast<TFlexPicture*>(photo->FlexControl());
    ASSERT_NE(control, nullptr) << StringToUtf8(photo->FilePath);
    const auto* bitmap = dynamic_cast<const TBitmap*>(control->PictureProp()->Graphic());
    ASSERT_TRUE(bitmap && !bitmap->Empty()) << StringToUtf8(photo->FilePath);
  }
  EXPECT_EQ(shown, (std::vector<String>{a, poster, c}));
  EXPECT_EQ(w.Albums()->AllPhotos().IndexOf(cut), -1);
  // The poster whole: its top layer over all of it.
  const auto* drawn =
      dynamic_cast<const TBitmap*>(static_cast<TFlexPicture*>(album.GetItem(0)->Photos().GetItem(1)->FlexControl())
                                       ->PictureProp()
                                       ->Graphic());
  ASSERT_NE(drawn, nullptr);
  for (TPoint p : {TPoint{drawn->Width() / 2, drawn->Height() / 2}, TPoint{40, 40}}) {
    const std::uint32_t argb = drawn->Image().Pixel(p.X, p.Y);
    EXPECT_NEAR(int((argb >> 16) & 0xFF), 0x40, 4);
    EXPECT_NEAR(int((argb >> 8) & 0xFF), 0x80, 4);
    EXPECT_NEAR(int(argb & 0xFF), 0xC0, 4);
  }
  ASSERT_EQ(FMessages.size(), 2u);
  EXPECT_EQ(FMessages[0].Text, kLeftThePage + text);
  EXPECT_EQ(FMessages[1].Text, kTooComplexLeftThePage + cut);
  EXPECT_EQ(FMessages[0].Type, TMsgDlgType::mtError);

  // The second page is first shown by the export.
  FMessages.clear();
  Export(Choices(TExportFormat::efJpeg, true, true), ExportFolder() + u"ポスター.jpg");
  EXPECT_EQ(Texts(), (std::vector<String>{kExportedWithout + textToo, kTooComplexExportedWithout + cutToo}));
  EXPECT_EQ(FMessages[0].Type, TMsgDlgType::mtError);
  EXPECT_EQ(FShellCommands.size(), 1u) << "the files were written: their folder is opened";
  ASSERT_EQ(album.GetItem(1)->Photos().Count(), 1);
  EXPECT_EQ(album.GetItem(1)->Photos().GetItem(0)->FilePath, d);
  // Both pages' files, each with its JPEGs: the blue photo's centre (55, 105) at 381 %.
  const TPixelImage second = Pixels(ExportFolder() + u"ポスター_002.jpg");
  const std::uint32_t blue = second.Pixel(55 * 381 / 100, 105 * 381 / 100);
  EXPECT_GT(int(blue & 0xFF), 200);
  EXPECT_LT(int((blue >> 16) & 0xFF), 60);
  EXPECT_TRUE(Reddish(Pixels(ExportFolder() + u"ポスター_001.jpg").Pixel(55 * 381 / 100, 105 * 381 / 100)));

  // Shown again, the page stays as it is: nothing more to tell.
  FMessages.clear();
  EXPECT_NO_THROW(w.ShowPage(&album, 0, true));
  EXPECT_EQ(album.GetItem(0)->Photos().Count(), 3);
  EXPECT_TRUE(FMessages.empty());
}

TEST_F(MainWindowExport, CancellingTheSaveDialogWritesNothing) {
  Album(2, u"旅行/2024");
  Export(Choices(TExportFormat::efJpeg, true, true), String());
  EXPECT_EQ(FProposed, ExportFolder() + u"旅行_2024") << "a title proposes a name in the export folder";
  EXPECT_TRUE(ListDirectory(ExportFolder()).empty());
  EXPECT_TRUE(FMessages.empty());
  EXPECT_TRUE(FShellCommands.empty());
}

TEST_F(MainWindowExport, SelectionIsLeftOutOfTheFileAndRestoredAfter) {
  TQB_Album& album = Album(1, u"S");
  Export(Choices(TExportFormat::efBmp, true, false), ExportFolder() + u"plain.bmp");
  TFlexPanel* canvas = Window().CurrentCanvas();
  TFlexControl* control = album.GetItem(0)->Photos().GetItem(0)->FlexControl();
  ASSERT_TRUE(canvas && control);
  canvas->Select(control);
  Export(Choices(TExportFormat::efBmp, true, false), ExportFolder() + u"selected.bmp");
  EXPECT_EQ(Bytes(ExportFolder() + u"selected.bmp"), Bytes(ExportFolder() + u"plain.bmp"))
      << "no selection handles in the file";
  EXPECT_TRUE(canvas->IsSelected(control));
  EXPECT_EQ(canvas->SelectedCount(), 1);
}

TEST_F(MainWindowExport, PdfOfAllPagesInPortraitHasTwoA4PagesPerAlbumPage) {
  QB_REQUIRE_TOOL("pdfinfo");
  QB_REQUIRE_TOOL("qpdf");
  Album(2, u"夏休み");
  const String file = ExportFolder() + u"夏休み.pdf";
  Export(Choices(TExportFormat::efPdf, false, true), file);
  ASSERT_TRUE(FileExists(file));
  EXPECT_EQ(Texts(), std::vector<String>{kExportDone});
  const std::string path = StringToUtf8(file);
  const std::string info = RunTool("pdfinfo -f 1 -l 4 '" + path + "'");
  EXPECT_NE(info.find("Pages:           4"), std::string::npos) << info;
  EXPECT_NE(info.find("Creator:         Quiltフォトアルバム"), std::string::npos) << info;
  EXPECT_NE(info.find("Title:           夏休み"), std::string::npos) << info;
  for (int page = 1; page <= 4; ++page)
    EXPECT_NE(info.find("Page    " + std::to_string(page) + " size:  595 x 842 pts"), std::string::npos) << info;
  int status = -1;
  const std::string check = RunTool("qpdf --check '" + path + "'", &status);
  EXPECT_EQ(status, 0) << check;
  // The catalog is written as plain text.
  const std::string catalog = Bytes(file);
  for (const char* entry : {"/PageLayout /TwoColumnLeft", "/PageMode /UseThumbs", "/NonFullScreenPageMode /UseThumbs",
                            "/FitWindow true"})
    EXPECT_NE(catalog.find(entry), std::string::npos) << entry;
  // The pages carry their pictures as JPEG images at the chosen quality.
  EXPECT_NE(catalog.find("/DCTDecode"), std::string::npos);
  EXPECT_NE(catalog.find("/Width 1131"), std::string::npos);
  EXPECT_NE(catalog.find("/Height 1600"), std::string::npos);
}

TEST_F(MainWindowExport, PdfPagesAreCoveredByTheirPicturesToEveryEdge) {
  QB_REQUIRE_TOOL("qpdf");
  Album(1, u"E");
  for (const bool landscape : {false, true}) {
    SCOPED_TRACE(landscape ? "landscape" : "portrait");
    const String file = ExportFolder() + (landscape ? u"E-landscape.pdf" : u"E-portrait.pdf");
    Export(Choices(TExportFormat::efPdf, landscape, false), file);
    ASSERT_TRUE(FileExists(file));
    // The page's content uncompressed: the picture inside its clip, "x y w h re W n" then
    // "w 0 0 h x y cm".
    const std::string plain = StringToUtf8(file) + ".qdf";
    RunTool("qpdf --qdf --object-streams=disable '" + StringToUtf8(file) + "' '" + plain + "'");
    const std::string qdf = Bytes(Utf8ToString(plain));
    const std::regex picture("([-0-9.]+) ([-0-9.]+) ([-0-9.]+) ([-0-9.]+) re\nW\nn\n"
                             "([-0-9.]+) [-0-9.]+ [-0-9.]+ ([-0-9.]+) ([-0-9.]+) ([-0-9.]+) cm\n");
    const double width = landscape ? 842 : 595, height = landscape ? 595 : 842;
    int pages = 0;
    for (auto it = std::sregex_iterator(qdf.begin(), qdf.end(), picture); it != std::sregex_iterator(); ++it) {
      ++pages;
      const auto v = [&](int i) { return std::stod((*it)[i]); };
      // The clip and the image each reach over all four edges of the page.
      for (const auto& [x, y, w, h] : {std::array<double, 4>{v(1), v(2), v(3), v(4)},
                                       std::array<double, 4>{v(7), v(8), v(5), v(6)}}) {
        EXPECT_LE(x, 0);
        EXPECT_LE(y, 0);
        EXPECT_GE(x + w, width) << it->str();
        EXPECT_GE(y + h, height) << it->str();
      }
    }
    EXPECT_EQ(pages, landscape ? 1 : 2) << qdf.substr(0, 2000);
  }
}

TEST_F(MainWindowExport, FailedWritesNameTheFileAndReportNoCompletion) {
  Album(1, u"F");
  struct {
    TExportFormat format;
    const char16_t* name;
    TAtomicWriteFault fault;
  } cases[] = {{TExportFormat::efJpeg, u"missing/F.jpg", TAtomicWriteFault::None},
               {TExportFormat::efPdf, u"missing/F.pdf", TAtomicWriteFault::None},
               {TExportFormat::efBmp, u"F.bmp", TAtomicWriteFault::Rename},
               {TExportFormat::efPdf, u"F.pdf", TAtomicWriteFault::Rename}};
  for (const auto& c : cases) {
    FMessages.clear();
    const String file = ExportFolder() + c.name;
    SetAtomicWriteFaultForTesting(c.fault);
    Export(Choices(c.format, true, false), file);
    SetAtomicWriteFaultForTesting(TAtomicWriteFault::None);
    EXPECT_FALSE(FileExists(file));
    ASSERT_EQ(FMessages.size(), 1u) << StringToUtf8(file);
    EXPECT_EQ(FMessages[0].Type, TMsgDlgType::mtError);
    EXPECT_EQ(FMessages[0].Text.substr(0, String(kWriteFailed).size()), kWriteFailed);
    EXPECT_NE(FMessages[0].Text.find(ExtractFileName(file)), String::npos);
    EXPECT_TRUE(FShellCommands.empty());
  }
}

// Display images and encodes run on the workers; the files are those of one worker, byte for
// byte, whether the pictures were built ahead by the export or by showing the page, and again
// when an export follows another and finds the canvases of pages it kept.
TEST_F(MainWindowExport, ExportsWithAllWorkersEqualThoseWithOneByteForByte) {
  TfrmAlbumMain& w = Window();
  TQB_Album& album = Album(4, u"W");
  const std::uint32_t colours[] = {0xFF2060C0, 0xFF40A040, 0xFFE0C020, 0xFF8040A0};
  for (int page = 0; page < 4; ++page)
    for (int i = 0; i < 3; ++i) {
      auto* photo = new TQB_Photo();
      const bool upright = (page + i) % 2 == 1;
      const String name = u"p" + IntToStr(page) + u"_" + IntToStr(i) + u".jpg";
      if (i == 0) {
        // Painted much smaller than its display picture (stretched ahead on the workers), and a
        // grid that shows which of its pixels each painted one took.
        TPixelImage grid(upright ? 900 : 1260, upright ? 1260 : 900);
        for (int y = 0; y < grid.Height(); ++y)
          for (int x = 0; x < grid.Width(); ++x)
            grid.SetPixel(x, y, x % 7 == 0 || y % 5 == 0 ? 0xFFFFFFFF : colours[(page + i + (x / 30)) % 4]);
        photo->FilePath = WriteJpeg(name, grid);
      } else {
        // Painted about at its size (stretched by the paint).
        photo->FilePath = WriteJpeg(name, upright ? 300 : 420, upright ? 420 : 300, colours[(page + i) % 4]);
      }
      photo->Left = 20000 + i * 130000, photo->Top = 60000, photo->Width = 120000, photo->Height = 90000;
      photo->Rotation = i == 1 ? 1 : 0;
      if (i == 2) photo->Crop = {6000, 3000, 60000, 50000};
      album.GetItem(page)->Photos().Add(photo);
      w.Albums()->AllPhotos().AddObject(photo->FilePath, photo);
    }
  // Every display image is built again from its photo.
  auto rebuild = [&] {
    for (const TDirEntry& entry : ListDirectory(ImageCacheFolder))
      DeleteFile(IncludeTrailingPathDelimiter(ImageCacheFolder) + entry.name);
    for (int page = 0; page < album.Count(); ++page)
      for (int i = 0; i < album.GetItem(page)->Photos().Count(); ++i)
        album.GetItem(page)->Photos().GetItem(i)->RefreshRequested = true;
  };
  struct {
    TExportFormat format;
    bool landscape;
    const char16_t* name;
    std::vector<const char16_t*> files;
  } cases[] = {
      {TExportFormat::efJpeg, true, u"J.jpg", {u"J_001.jpg", u"J_002.jpg", u"J_003.jpg", u"J_004.jpg"}},
      {TExportFormat::efBmp, false, u"B.bmp", {u"B_001_L.bmp", u"B_001_R.bmp", u"B_004_L.bmp", u"B_004_R.bmp"}},
      {TExportFormat::efPdf, true, u"D.pdf", {u"D.pdf"}}};
  // A first showing turns the upright photos' boxes upright; later runs start alike.
  for (int page = 0; page < album.Count(); ++page) w.ShowPage(&album, page, true);
  for (const auto& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.name));
    std::vector<std::string> files[3];
    for (int run = 0; run < 3; ++run) {
      SetParallelWorkerLimit(run == 0 ? 1 : 0);
      if (run < 2) rebuild();
      Export(Choices(c.format, c.landscape, true), ExportFolder() + c.name);
      for (const char16_t* name : c.files) {
        files[run].push_back(WithoutPdfDates(Bytes(ExportFolder() + name)));
        DeleteFile(ExportFolder() + name);
      }
    }
    SetParallelWorkerLimit(0);
    for (std::size_t i = 0; i < c.files.size(); ++i) {
      EXPECT_FALSE(files[0][i].empty()) << StringToUtf8(c.files[i]);
      EXPECT_TRUE(files[0][i] == files[1][i]) << StringToUtf8(c.files[i]);
      EXPECT_TRUE(files[0][i] == files[2][i]) << StringToUtf8(c.files[i]);
    }
  }
  // The page shown with the pictures built on the workers, then exported by one.
  std::string shown[2];
  for (int workers : {1, 0}) {
    SetParallelWorkerLimit(workers);
    rebuild();
    w.ShowPage(&album, 1, true);
    SetParallelWorkerLimit(1);
    Export(Choices(TExportFormat::efBmp, true, false), ExportFolder() + u"S.bmp");
    shown[workers == 1 ? 0 : 1] = Bytes(ExportFolder() + u"S.bmp");
    DeleteFile(ExportFolder() + u"S.bmp");
  }
  SetParallelWorkerLimit(0);
  EXPECT_FALSE(shown[0].empty());
  EXPECT_TRUE(shown[0] == shown[1]);
  EXPECT_EQ(album.GetItem(1)->Photos().Count(), 3);
  for (const auto& m : FMessages) EXPECT_EQ(m.Text, kExportDone);
}

TEST_F(MainWindowExport, WorkersBuildThePicturesOfPagesThatGiveUpTheirCanvasesDuringTheExport) {
  if (ParallelWorkerCount(0) < 2) GTEST_SKIP() << "needs two cores";
  TfrmAlbumMain& w = Window();
  constexpr int kPages = 16;
  TQB_Album& album = Album(kPages, u"C");
  for (int page = 1; page < kPages; ++page) {
    auto* photo = new TQB_Photo();
    photo->FilePath = WriteJpeg(u"big" + IntToStr(page) + u".jpg", 1024, 1024, 0xFF000000u | std::uint32_t(page * 0x0F0F0F));
    photo->Left = 20000, photo->Top = 20000, photo->Width = 200000, photo->Height = 200000;
    album.GetItem(page)->Photos().Add(photo);
    w.Albums()->AllPhotos().AddObject(photo->FilePath, photo);
  }
  // Shown one after the other, the last pages keep their canvases and the first give theirs up;
  // going back to the first pages, the export takes the canvases of the last in turn.
  for (int page = 0; page < kPages; ++page) w.ShowPage(&album, page, true);
  ASSERT_EQ(album.GetItem(0)->FlexPanel.Get(), nullptr);
  ASSERT_NE(album.GetItem(kPages - 1)->FlexPanel.Get(), nullptr);

  // The export's workers run as batch threads, below the GUI thread and the page view's own.
  std::atomic<int> builtByWorkers{0}, builtOtherwise{0};
  QB_SetDisplayImageBuildObserverForTesting([&](const TQB_DisplayImageFields&) {
    ++(sched_getscheduler(0) == SCHED_BATCH ? builtByWorkers : builtOtherwise);
  });
  SetParallelWorkerLimit(2);
  TExportChoices choices = Choices(TExportFormat::efJpeg, true, true);
  choices.PixelSize = 200;
  Export(choices, ExportFolder() + u"C.jpg");
  SetParallelWorkerLimit(0);
  QB_SetDisplayImageBuildObserverForTesting(nullptr);

  EXPECT_EQ(Texts(), std::vector<String>{kExportDone});
  EXPECT_TRUE(FileExists(ExportFolder() + u"C_016.jpg"));
  // Every page that had given up its canvas got its picture from the workers, ahead of its
  // showing; none was built while the page waited for it.
  EXPECT_EQ(builtOtherwise.load(), 0);
  EXPECT_GE(builtByWorkers.load(), 1);
}

// A photo the user brought over a memo stays over it for the session: on its page made again
// after another album was shown (which gives up this album's canvases), and in an export of the
// album, which makes again the pages that gave up their canvases.
TEST_F(MainWindowExport, APhotoBroughtOverAMemoStaysOverItWhenItsPageIsMadeAgain) {
  TfrmAlbumMain& w = Window();
  TQB_Album& album = Album(2, u"S");
  TQB_Page& page = *album.GetItem(0);
  TQB_Photo& photo = *page.Photos().GetItem(0);
  auto* memo = new TQB_Memo();
  memo->Transparency = 0;
  memo->Left = 250000, memo->Top = 90000, memo->Width = 120000, memo->Height = 100000;
  page.MemoList().Add(memo);
  w.ShowPage(&album, 0, true);
  auto photoOverMemo = [&photo, memo] {
    const TFlexControl* p = photo.FlexControl();
    const TFlexControl* m = memo->FlexControl();
    return p && m && p->Parent() == m->Parent() && p->Parent()->IndexOf(p) > p->Parent()->IndexOf(m);
  };
  ASSERT_FALSE(photoOverMemo()) << "a memo made after the photo lies over it";
  // The user brings the photo to the front, as a finished move of it does.
  photo.FlexControl()->ToFront();
  ASSERT_TRUE(photoOverMemo());

  w.Action(u"actAlbum_Create")->Execute();
  ASSERT_EQ(page.FlexPanel.Get(), nullptr) << "given up for another album";
  w.ShowPage(&album, 0, true);
  EXPECT_TRUE(photoOverMemo()) << "paged back";

  w.ShowPage(&album, 1, true);
  w.DropPageCanvas(page);
  Export(Choices(TExportFormat::efJpeg, true, true), ExportFolder() + u"S.jpg");
  // The red photo at (260, 100) - (360, 180) of the page, painted at 381 %, the memo white.
  EXPECT_TRUE(Reddish(Pixels(ExportFolder() + u"S_001.jpg").Pixel(310 * 381 / 100, 140 * 381 / 100)));
  w.ShowPage(&album, 0, true);
  EXPECT_TRUE(photoOverMemo()) << "after the export";
}

// The stacking is not part of what an undo takes back: after an undo of a change elsewhere, the
// photo the user brought over its memo stays over it, on the page shown by the undo, on a page
// the undo left without a canvas, and in an export.
TEST_F(MainWindowExport, APhotoBroughtOverAMemoStaysOverItAfterAnUndo) {
  TfrmAlbumMain& w = Window();
  const String albumGuid = Album(2, u"U").GUID;
  TQB_Page& page = *w.CurrentAlbum()->GetItem(0);
  const String photoGuid = page.Photos().GetItem(0)->GUID;
  auto* memo = new TQB_Memo();
  memo->Transparency = 0;
  memo->Left = 250000, memo->Top = 90000, memo->Width = 120000, memo->Height = 100000;
  page.MemoList().Add(memo);
  const String memoGuid = memo->GUID;
  w.ShowPage(w.CurrentAlbum(), 0, true);
  w.PushUndoSnapshot();
  // The first page of the album as the set has it now (an undo replaces every object).
  auto firstPage = [&]() -> TQB_Page& {
    TQB_Album* album = w.Albums()->findAlbumByGUID(albumGuid);
    EXPECT_NE(album, nullptr);
    return *album->GetItem(0);
  };
  auto photoOverMemo = [&] {
    const TFlexControl* p = firstPage().findPhotoByGUID(photoGuid)->FlexControl();
    const TFlexControl* m = nullptr;
    for (const TQB_Memo* each : firstPage().MemoList())
      if (each->GUID == memoGuid) m = each->FlexControl();
    return p && m && p->Parent() == m->Parent() && p->Parent()->IndexOf(p) > p->Parent()->IndexOf(m);
  };
  ASSERT_FALSE(photoOverMemo()) << "a memo made after the photo lies over it";
  firstPage().findPhotoByGUID(photoGuid)->FlexControl()->ToFront();
  ASSERT_TRUE(photoOverMemo());

  // A page added, and taken back: the undo shows the first page again, made anew.
  w.AddPage();
  w.UndoLast();
  ASSERT_EQ(w.CurrentPage(), &firstPage());
  EXPECT_TRUE(photoOverMemo()) << "the page shown by the undo";

  // On the second page, a page added, then another album made, which gives up this album's
  // canvases; the undo of the new album shows the second page and leaves the first without one.
  w.ShowPage(w.Albums()->findAlbumByGUID(albumGuid), 1, true);
  w.AddPage();
  w.Action(u"actAlbum_Create")->Execute();
  w.UndoLast();
  ASSERT_EQ(w.CurrentPage(), w.Albums()->findAlbumByGUID(albumGuid)->GetItem(1));
  ASSERT_EQ(firstPage().FlexPanel.Get(), nullptr);
  Export(Choices(TExportFormat::efJpeg, true, true), ExportFolder() + u"U.jpg");
  // The red photo at (260, 100) - (360, 180) of the page, painted at 381 %, the memo white.
  EXPECT_TRUE(Reddish(Pixels(ExportFolder() + u"U_001.jpg").Pixel(310 * 381 / 100, 140 * 381 / 100)));
  w.ShowPage(w.Albums()->findAlbumByGUID(albumGuid), 0, true);
  EXPECT_TRUE(photoOverMemo()) << "a page the undo left without a canvas";
}

// What the end of a photo's move does to the stacking: its control over the others, the photo
// last in its page's list (the list is the photos' drawing order), and the undo snapshot.
static void BringPhotoToFront(TfrmAlbumMain& w, TQB_Page& page, TQB_Photo& photo) {
  photo.FlexControl()->ToFront();
  page.Photos().Remove(&photo);
  page.Photos().Add(&photo);
  w.PushUndoSnapshot();
}

// An undone move takes the photo back under the photo it was brought over; an undo of another
// change leaves it over it.
TEST_F(MainWindowExport, AnUndoneMoveTakesThePhotoBackUnderTheOneItWasBroughtOver) {
  TfrmAlbumMain& w = Window();
  TQB_Page& page = *Album(1, u"V").GetItem(0);
  TQB_Photo* blue = AddBluePhoto(w, page);
  w.ShowPage(w.CurrentAlbum(), 0, true);
  w.PushUndoSnapshot();
  const String red = page.Photos().GetItem(0)->GUID, blueGuid = blue->GUID;
  auto redOverBlue = [&] {
    TQB_Page& shown = *w.CurrentPage();
    const TFlexControl* r = shown.findPhotoByGUID(red)->FlexControl();
    const TFlexControl* b = shown.findPhotoByGUID(blueGuid)->FlexControl();
    EXPECT_TRUE(r && b && r->Parent() == b->Parent());
    return r && b && r->Parent()->IndexOf(r) > r->Parent()->IndexOf(b);
  };
  ASSERT_FALSE(redOverBlue());
  BringPhotoToFront(w, page, *page.Photos().GetItem(0));
  ASSERT_TRUE(redOverBlue());
  w.AddPage();
  w.UndoLast();
  EXPECT_TRUE(redOverBlue()) << "the undo of another change";
  w.UndoLast();
  EXPECT_FALSE(redOverBlue()) << "the undo of the move";
}

// A memo that an undo brings back has no place of its own: it lies over the photos, as a memo
// does on a page made afresh, while the photos keep theirs.
TEST_F(MainWindowExport, AMemoThatAnUndoBringsBackLiesOverThePhotos) {
  TfrmAlbumMain& w = Window();
  TQB_Page& page = *Album(1, u"M").GetItem(0);
  TQB_Photo* blue = AddBluePhoto(w, page);
  auto* memo = new TQB_Memo();
  memo->Left = 250000, memo->Top = 90000, memo->Width = 120000, memo->Height = 100000;
  page.MemoList().Add(memo);
  w.ShowPage(w.CurrentAlbum(), 0, true);
  w.PushUndoSnapshot();
  const String red = page.Photos().GetItem(0)->GUID, blueGuid = blue->GUID;
  // The red photo brought over the blue one, as a move does it; the memo cut.
  BringPhotoToFront(w, page, *page.Photos().GetItem(0));
  w.CurrentCanvas()->Select(memo->FlexControl());
  w.Action(u"actPic_Cut")->Execute();
  ASSERT_EQ(page.MemoList().Count(), 0);

  w.UndoLast();
  TQB_Page& back = *w.CurrentPage();
  ASSERT_EQ(back.MemoList().Count(), 1);
  const TFlexControl* m = back.MemoList().GetItem(0)->FlexControl();
  const TFlexControl* r = back.findPhotoByGUID(red)->FlexControl();
  const TFlexControl* b = back.findPhotoByGUID(blueGuid)->FlexControl();
  ASSERT_TRUE(m && r && b && m->Parent() == r->Parent() && b->Parent() == r->Parent());
  const TFlexControl& layer = *m->Parent();
  EXPECT_LT(layer.IndexOf(b), layer.IndexOf(r));
  EXPECT_LT(layer.IndexOf(r), layer.IndexOf(m));
}

// The window follows an export only every so often, and is painted again before it says how the
// export ended, whether it completed or failed, and after.
TEST_F(MainWindowExport, TheWindowPaintsAgainBeforeTheExportsMessage) {
  TQB_Album& album = Album(6, u"W");
  std::vector<bool> heldAtMessage;
  SetMessageDlgHandlerForTesting([&](const String& text, TMsgDlgType type, int help, bool defaultNo) {
    heldAtMessage.push_back(Window().PaintsHeld());
    FMessages.push_back({text, type, help, defaultNo});
    return int(mrOk);
  });
  const struct {
    TExportFormat format;
    const char16_t* name;
    int workers;
  } cases[] = {{TExportFormat::efJpeg, u"W.jpg", 0},
               {TExportFormat::efPdf, u"W.pdf", 0},
               {TExportFormat::efBmp, u"W.bmp", 1},
               {TExportFormat::efJpeg, u"missing/W.jpg", 0},
               {TExportFormat::efPdf, u"missing/W.pdf", 1}};
  for (const auto& c : cases) {
    heldAtMessage.clear();
    FMessages.clear();
    SetParallelWorkerLimit(c.workers);
    Export(Choices(c.format, true, true), ExportFolder() + c.name);
    SetParallelWorkerLimit(0);
    ASSERT_EQ(FMessages.size(), 1u) << StringToUtf8(c.name);
    EXPECT_EQ(FMessages[0].Type == TMsgDlgType::mtError, String(c.name).find(u'/') != String::npos);
    EXPECT_EQ(heldAtMessage, std::vector<bool>{false}) << StringToUtf8(c.name);
    EXPECT_FALSE(Window().PaintsHeld()) << StringToUtf8(c.name);
  }
  EXPECT_EQ(Window().CurrentPage(), album.GetItem(5));
}

TEST_F(MainWindowExport, AnExportFolderThatCannotBeMadeStopsTheCommand) {
  Window();
  WriteTestFile(AlbumDocumentsFolder + u"エクスポート", "not a folder");
  bool asked = false;
  SetExportOptionsHandlerForTesting([](TFrmExportOptions&) { return int(mrOk); });
  SetFileDialogHandlerForTesting([&](const char*, const String&, std::vector<String>&) { return asked = true; });
  Window().Action(u"actPrint")->Execute();
  EXPECT_FALSE(asked);
  ASSERT_EQ(FMessages.size(), 1u);
  EXPECT_EQ(FMessages[0].Text, u"エクスポート用のフォルダを作成できませんでした。\r" + ExportFolder());
}

TEST_F(MainWindowExport, CancellingTheOptionsDialogAsksNothingMore) {
  Album(1, u"C");
  bool asked = false;
  SetExportOptionsHandlerForTesting([](TFrmExportOptions&) { return int(mrCancel); });
  SetFileDialogHandlerForTesting([&](const char*, const String&, std::vector<String>&) { return asked = true; });
  Window().Action(u"actPrint")->Execute();
  EXPECT_FALSE(asked);
  EXPECT_TRUE(FMessages.empty());
}

TEST(ExportOptions, DefaultsAndTheirDpiLabel) {
  TFrmExportOptions dialog;
  TExportChoices c = dialog.Choices();
  EXPECT_EQ(c.Format, TExportFormat::efPdf);
  EXPECT_TRUE(c.Landscape);
  EXPECT_TRUE(c.AllPages);
  EXPECT_FALSE(c.A3);
  EXPECT_EQ(c.PixelSize, 1600);
  EXPECT_EQ(c.Quality, 90);
  EXPECT_EQ(dialog.PixelLabel(), u"ピクセル （137 dpi）");
  EXPECT_TRUE(dialog.QualityVisible());
}

TEST(ExportOptions, QuickChoicesSetThePixelSizeForPaperAndOrientation) {
  struct {
    bool a3, landscape;
    const char16_t* anchor;
    int size;
    const char16_t* label;
  } cases[] = {
      {false, true, u"300", 3508, u"ピクセル （300 dpi）"}, {true, true, u"300", 4961, u"ピクセル （300 dpi）"},
      {false, false, u"300", 2480, u"ピクセル （300 dpi）"}, {true, false, u"72", 842, u"ピクセル （72 dpi）"},
      {false, true, u"abc", 1754, u"ピクセル （150 dpi）"},
  };
  for (const auto& c : cases) {
    TFrmExportOptions dialog;
    TExportChoices choices;
    choices.A3 = c.a3;
    choices.Landscape = c.landscape;
    dialog.SetChoices(choices);
    dialog.htlblDPIAnchorClick(c.anchor);
    EXPECT_EQ(dialog.Choices().PixelSize, c.size) << StringToUtf8(c.anchor);
    EXPECT_EQ(dialog.seImageSize()->Value(), c.size);
    EXPECT_EQ(dialog.PixelLabel(), c.label) << StringToUtf8(c.anchor);
  }
}

TEST(ExportOptions, BmpHidesTheQualityControlsAndPdfShowsThemAgain) {
  TFrmExportOptions dialog;
  dialog.cmbExportFormat()->SimulateSelect(2);
  EXPECT_EQ(dialog.Choices().Format, TExportFormat::efBmp);
  EXPECT_FALSE(dialog.QualityVisible());
  dialog.cmbExportFormat()->SimulateSelect(1);
  EXPECT_TRUE(dialog.QualityVisible());
  dialog.cmbExportFormat()->SimulateSelect(2);
  dialog.cmbExportFormat()->SimulateSelect(0);
  EXPECT_TRUE(dialog.QualityVisible());
  dialog.cmbPaperSize()->SimulateSelect(1);
  EXPECT_EQ(dialog.PixelLabel(), u"ピクセル （97 dpi）") << "A3 landscape: 1600 px over 16.5 in";
}

// The dialog as it shows: its labels on the dialog's own colour, the quality bar with its value
// text and ticks. With QB_SHOT_DIR set the picture is saved there as export-dialog.png.
TEST(ExportOptions, DialogPictureLabelsOnTheDialogsColourAndTheQualityValue) {
  TFrmExportOptions dialog;
  dialog.Show();
  Application()->ProcessMessages();
  TPixelImage shot = dialog.Grab();
  dialog.Hide();
  if (const char* dir = std::getenv("QB_SHOT_DIR")) {
    std::string png;
    ASSERT_EQ(EncodeImage(shot, TImageFileFormat::Png, png), TImageCodecStatus::Ok);
    AtomicWriteFile(Utf8ToString(dir) + u"/export-dialog.png", png);
  }
  ASSERT_GT(shot.Width(), 400);
  const std::uint32_t face = shot.Pixel(4, 4);
  // The top-left corner of the first label ("アルバムのエクスポート形式:" at 12, 16) holds no ink.
  EXPECT_EQ(shot.Pixel(12, 16), face) << "a label on a colour of its own";
  TAdvTrackBar& bar = *dialog.trackImageQuality();
  TRect label = bar.GetLabelRect(false);
  int ink = 0;
  for (int y = bar.Top() + label.Top; y < bar.Top() + label.Bottom; ++y)
    for (int x = bar.Left() + label.Left; x < bar.Left() + label.Right; ++x) ink += shot.Pixel(x, y) == 0xFF000000u;
  EXPECT_GT(ink, 100) << "the quality value under the bar";
}

// The program asked to end while an export walks the pages: the album is saved on the page the
// user was on, not on the one the export shows at that moment.
TEST_F(MainWindowExport, AnEndDuringTheExportSavesThePageTheUserWasOn) {
  TQB_Album& album = Album(6, u"旅行");
  TfrmAlbumMain& w = Window();
  w.ShowPage(&album, 4, true);
  bool exporting = true;
  bool asked = false;
  std::function<void()> endAtSecondPage = [&] {
    if (w.CurrentPage() == album.GetItem(1)) {
      asked = true;
      w.CloseOnRequest();
    } else if (exporting && !asked) {
      Application()->Queue(endAtSecondPage);
    }
  };
  Application()->Queue(endAtSecondPage);
  Export(Choices(TExportFormat::efJpeg, true, true), ExportFolder() + u"旅行.jpg");
  exporting = false;
  ASSERT_TRUE(asked);
  TQB_Albums saved;
  saved.loadFromFile(ProjectFileName);
  const TQB_Album* stored = saved.findAlbumByGUID(album.GUID);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->ActivePageIdx, 4);
  saved.freeAllAlbums();
}
