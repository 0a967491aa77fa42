// Metafiles of the wrapper: enumeration order and stop, playing records from the callback,
// recording through a graphics object with comments, and drawing metafile images.
#include "imaging/gdiplus/GdiPlusTestUtil.h"
#include "platform/gdi/Metafile.h"
#include "platform/runtime/Files.h"
#include "support/GeneratedPictures.h"
#include "support/TestColors.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

String Fixture(const char* name) { return TestsSourceDir() + u"platform/gdi/data/" + Utf8ToString(name); }

// What the callback saw, and how it answers.
struct TEnumeration {
  IGPMetafile metafile;
  std::vector<int> types;
  std::vector<std::string> data;
  bool play = false;
  std::size_t stopAfter = ~std::size_t(0);
};

BOOL Collect(int type, std::uint32_t flags, std::uint32_t size, const std::uint8_t* data, void* context) {
  auto& e = *static_cast<TEnumeration*>(context);
  EXPECT_EQ(flags, 0u);
  e.types.push_back(type);
  e.data.emplace_back(reinterpret_cast<const char*>(data), size);
  if (e.play) e.metafile->PlayRecord(type, flags, size, data);
  return e.types.size() < e.stopAfter;
}

void* Callback() { return reinterpret_cast<void*>(&Collect); }

std::vector<int> RecordTypes(const std::string& emf) {
  std::vector<int> types;
  EnumEnhMetaFileRecords(emf, [&](const TEmfRecord& r) {
    types.push_back(int(r.Type));
    return true;
  });
  return types;
}

}  // namespace

// Records come in file order, each once; the callback's FALSE stops the enumeration there, and
// only the records it played are drawn.
TEST(GdipMetafile, EnumerationHandsOverRecordsInOrderUntilTheCallbackStops) {
  TEnumeration all;
  all.metafile = TGPMetafile::Create(Fixture("picture.emf"));
  EXPECT_EQ(all.metafile->GetType(), ImageTypeMetafile);
  EXPECT_EQ(all.metafile->GetRawFormat(), ImageFormatEMF);
  EXPECT_EQ(all.metafile->GetWidth(), 40u);
  TTestCanvas c(80, 60);
  c.g->EnumerateMetafile(all.metafile, TGPRect{0, 0, 80, 60}, Callback(), &all);
  std::string file = ReadFileBytes(Fixture("picture.emf"), 4096);
  EXPECT_EQ(all.types, RecordTypes(file));
  EXPECT_EQ(all.types.front(), EMR_HEADER);
  EXPECT_EQ(all.types.back(), EMR_EOF);
  EXPECT_EQ(all.data[3].size(), 4u);  // the stock pen's index
  EXPECT_EQ(CountInk(c.image, kWhite), 80 * 60);  // nothing played, nothing drawn

  TEnumeration played = {all.metafile, {}, {}, true};
  c.g->EnumerateMetafile(played.metafile, TGPRect{0, 0, 80, 60}, Callback(), &played);
  EXPECT_EQ(c.At(10, 10), kRed);
  EXPECT_EQ(c.At(60, 24), kBlue);

  // Stopped before the rectangle: the brush is made and chosen, nothing is painted.
  TTestCanvas s(80, 60);
  TEnumeration stopped = {all.metafile, {}, {}, true, 4};
  s.g->EnumerateMetafile(stopped.metafile, TGPPointF{0, 0}, Callback(), &stopped);
  EXPECT_EQ(stopped.types.size(), 4u);
  EXPECT_EQ(CountInk(s.image, kWhite), 80 * 60);

  // A record played outside an enumeration has nowhere to go.
  const std::uint8_t rect[] = {1, 0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0, 9, 0, 0, 0};
  EXPECT_THROW(all.metafile->PlayRecord(EMR_RECTANGLE, 0, sizeof rect, rect), EGdipError);
  EXPECT_THROW(c.g->EnumerateMetafile(all.metafile, TGPRect{0, 0, 8, 8}, nullptr), EGdipError);
}

// The Windows fixture enumerates as its enhanced translation, drawn onto a parallelogram and in
// part.
TEST(GdipMetafile, WindowsMetafilesEnumerateTheirTranslation) {
  TEnumeration e;
  e.metafile = TGPMetafile::Create(Fixture("picture.wmf"));
  e.play = true;
  EXPECT_EQ(e.metafile->GetRawFormat(), ImageFormatWMF);
  TTestCanvas c(40, 30);
  const TGPPointF corners[] = {{0, 0}, {40, 0}, {0, 30}};
  c.g->EnumerateMetafile(e.metafile, corners, Callback(), &e);
  EXPECT_EQ(e.types.front(), EMR_HEADER);
  EXPECT_EQ(c.At(5, 5), kRed);
  // The right half of the picture at the origin: the ellipse's centre moves 20 pixels left.
  TTestCanvas half(40, 30);
  TEnumeration part = {e.metafile, {}, {}, true};
  half.g->EnumerateMetafile(part.metafile, TGPPointF{0, 0}, TGPRectF{20, 0, 20, 30}, UnitPixel, Callback(), &part);
  EXPECT_EQ(half.At(10, 12), kBlue);
  EXPECT_EQ(half.At(25, 12), kWhite);
}

// Drawing through a graphics object made on a new metafile records it; comments keep their
// place between the drawing before and after them. The recording is a picture like any other.
TEST(GdipMetafile, RecordingThroughAGraphicsObjectKeepsCommentsInOrder) {
  IGPMetafile metafile = TGPMetafile::Create(nullptr, TGPRect{0, 0, 40, 30}, MetafileFrameUnitPixel);
  {
    IGPGraphics g = TGPGraphics::Create(IGPImage(metafile));
    EXPECT_THROW(TGPGraphics::Create(IGPImage(metafile)), EGdipError);  // one at a time
    EXPECT_THROW(metafile->GetRecords(), EGdipError);  // still being recorded
    g->FillRectangle(TGPSolidBrush::Create(kRed), 2, 2, 10, 10);
    const std::uint8_t note[] = {'n', 'o', 't', 'e'};
    g->AddMetafileComment(note);
    g->FillEllipse(TGPSolidBrush::Create(kBlue), 20, 5, 16, 16);
  }
  std::string records = metafile->GetRecords();
  EXPECT_EQ(RecordTypes(records), (std::vector<int>{EMR_HEADER, EMR_ALPHABLEND, EMR_GDICOMMENT, EMR_ALPHABLEND, EMR_EOF}));
  TEnumeration e;
  e.metafile = metafile;
  TTestCanvas c(40, 30);
  c.g->EnumerateMetafile(metafile, TGPPoint{0, 0}, Callback(), &e);
  EXPECT_EQ(e.data[2], std::string("\4\0\0\0note", 8));
  EXPECT_EQ(metafile->GetWidth(), 40u);
  EXPECT_THROW(TGPGraphics::Create(IGPImage(metafile)), EGdipError);  // recorded: not drawn on

  // Drawn as an image, at its size and twice it.
  TTestCanvas big(80, 60);
  big.g->DrawImage(IGPImage(metafile), 0, 0, 80, 60);
  EXPECT_EQ(big.At(10, 10), kRed);
  EXPECT_EQ(big.At(56, 26), kBlue);
  EXPECT_EQ(big.At(30, 5), kWhite);
  TTestCanvas same(40, 30);
  same.g->DrawImage(IGPImage(metafile), 0, 0);
  EXPECT_EQ(same.At(5, 5), kRed);
  EXPECT_EQ(same.At(28, 13), kBlue);
}

TEST(GdipMetafile, CommentsOutsideARecordingAndMetafileBitmaps) {
  TTestCanvas c(4, 4);
  const std::uint8_t data[] = {1, 2};
  c.g->AddMetafileComment(data);  // nothing records it: no error
  EXPECT_THROW(c.g->AddMetafileComment(std::span<const std::uint8_t>()), EAssertionFailed);
  // A bitmap made from a metafile file holds its picture's pixels.
  IGPBitmap bitmap = TGPBitmap::Create(Fixture("picture.wmf"), false);
  EXPECT_EQ(bitmap->GetWidth(), 40u);
  EXPECT_EQ(bitmap->GetPixel(5, 5), kRed);
  EXPECT_EQ(bitmap->GetPixel(1, 1) >> 24, 0u);  // undrawn: transparent
  // Not a metafile.
  TMemoryStream junk(std::string("not a metafile"));
  EXPECT_THROW(TGPMetafile::Create(junk), EGdipError);
}

// An office suite's gradient-filled ellipse (its bands XOR-ed, the ellipse copied in black, the
// bands XOR-ed again, clipped to the ellipse's box) drawn into transparent pixels (an image list
// box's item, a bitmap made from the file) leaves the corners of the box transparent: they were
// opaque black. Drawn over opaque pixels, the corners keep them.
TEST(GdipMetafile, GradientsXorOutOverTransparentPixels) {
  constexpr int kSide = 80;
  TTempDir dir;
  WriteTestFile(dir.File(u"gradient.emf"), XorGradientMetafile(kSide));
  IGPMetafile metafile = TGPMetafile::Create(dir.File(u"gradient.emf"));
  for (const ARGB background : {0u, 0xFF808080u}) {
    TTestCanvas item(kSide, kSide, background);
    item.g->DrawImage(IGPImage(metafile), 0, 0, kSide, kSide);
    EXPECT_EQ(item.At(kSide / 2, kSide / 4), 0xFF000000u | kXorGradientUpper);
    EXPECT_EQ(item.At(1, 1), background) << std::hex << item.At(1, 1);
    EXPECT_EQ(item.At(kSide - 2, kSide - 2), background) << std::hex << item.At(kSide - 2, kSide - 2);
  }
  IGPBitmap bitmap = TGPBitmap::Create(dir.File(u"gradient.emf"), false);
  EXPECT_EQ(bitmap->GetPixel(kSide / 2, 3 * kSide / 4), 0xFF000000u | kXorGradientLower);
  EXPECT_EQ(bitmap->GetPixel(1, kSide - 2) >> 24, 0u);
}

// A metafile image whose drawing a limit against hostile files cuts short (saved states nested
// past their limit) has no pixels of its own: saving it as a picture fails (Aborted) rather than
// write a part of it as the whole; the same picture within the limit saves.
TEST(GdipMetafile, APictureCutShortByALimitIsNotSavedAsWhole) {
  auto nested = [](int saves) {
    TMetafile metafile;
    metafile.SetWidth(8);
    metafile.SetHeight(8);
    {
      TMetafileCanvas canvas(metafile);
      for (int i = 0; i < saves; ++i) canvas.SaveDC();
      canvas.Rectangle({1, 1, 7, 7});
    }
    return metafile.Data();
  };
  std::uint32_t n = 0, s = 0;
  GdipCheck(GdipGetImageEncodersSize(&n, &s));
  std::vector<ImageCodecInfo> encoders(n);
  GdipCheck(GdipGetImageEncoders(n, s, encoders.data()));
  IGPImageFormat png;
  for (const ImageCodecInfo& c : encoders)
    if (c.FormatID == ImageFormatPNG) png = TGPImageFormat::Create(c.FormatID, c.Clsid);
  ASSERT_TRUE(png);
  for (int saves : {4, 40}) {
    SCOPED_TRACE(saves);
    TMemoryStream in(nested(saves));
    IGPMetafile metafile = TGPMetafile::Create(in);
    TMemoryStream out;
    if (saves < 32) {
      metafile->Save(out, png);
      EXPECT_GT(out.Size(), 0);
      continue;
    }
    try {
      metafile->Save(out, png);
      ADD_FAILURE() << "saved";
    } catch (const EGdipError& e) {
      EXPECT_EQ(e.Status(), int(GpStatus::Aborted));
    }
  }
}
