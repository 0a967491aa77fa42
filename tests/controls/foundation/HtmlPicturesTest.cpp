// HTML pictures, the picture cache and picture containers.
#include "controls/foundation/HtmlPictures.h"

#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Streams.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

std::string SolidPng(int w, int h, std::uint32_t argb) {
  TPixelImage image(w, h);
  image.Fill(argb);
  std::string png;
  EXPECT_EQ(EncodeImage(image, TImageFileFormat::Png, png), TImageCodecStatus::Ok);
  return png;
}

// A GIF of a 10 x 8 screen with three 1 x 1 frames at (0,0), (3,4) and (5,6).
std::string ThreeFrameGif() {
  std::string g = "GIF89a";
  // The length is passed because the literal holds zero bytes, at which a string built from a bare
  // pointer would stop.
  g += std::string("\x0A\x00\x08\x00\x00\x00\x00", 7);
  const int pos[3][2] = {{0, 0}, {3, 4}, {5, 6}};
  for (auto& p : pos) {
    g += std::string("\x21\xF9\x04\x00\x00\x00\x00\x00", 8);
    g += '\x2C';
    // GIF stores positions as 16-bit numbers, low byte first. The zero appended after each value
    // is its high byte, so the values in pos must stay below 256.
    g += static_cast<char>(p[0]);
    g += '\0';
    g += static_cast<char>(p[1]);
    g += '\0';
    g += std::string("\x01\x00\x01\x00\x00", 5);
    g += std::string("\x02\x02\x44\x01\x00", 5);
  }
  g += '\x3B';
  return g;
}

void Load(THTMLPicture& pic, const std::string& bytes) {
  TMemoryStream s;
  s.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  // Writing leaves the stream at its end; without the rewind the load would start behind the
  // bytes.
  s.SetPosition(0);
  pic.LoadFromStream(s);
}

// Points the share folder at a scratch folder while it lives.
class TShareFolder {
public:
  TShareFolder() {
    const char* old = std::getenv("QUILTBOOK_SHARE_DIR");
    // The value is copied before setenv runs, since the pointer from getenv may not outlive a
    // change of the variable.
    FOld = old ? old : "";
    setenv("QUILTBOOK_SHARE_DIR", StringToUtf8(FDir.Path()).c_str(), 1);
  }
  // The body runs before the members are destroyed, so the variable stops naming the scratch
  // folder before FDir goes.
  ~TShareFolder() { setenv("QUILTBOOK_SHARE_DIR", FOld.c_str(), 1); }
  const TTempDir& Dir() const { return FDir; }

private:
  TTempDir FDir;
  std::string FOld;
};

}  // namespace

TEST(HTMLPicture, LoadsBytesAndReportsTheImageSize) {
  THTMLPicture pic;
  EXPECT_TRUE(pic.Empty());
  int changes = 0;
  pic.OnChange = [&](TGraphic*) { ++changes; };
  Load(pic, SolidPng(20, 10, 0xFFFF0000u));
  EXPECT_FALSE(pic.Empty());
  EXPECT_EQ(pic.Width(), 20);
  EXPECT_EQ(pic.Height(), 10);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(pic.FrameCount(), -1) << "not a GIF";
  TBitmap target(40, 20);
  pic.Draw(target.Canvas(), {0, 0, 40, 20});
  // The picture is 20 x 10 and the target 40 x 20, so red in the last pixel means it was stretched
  // and not drawn at its own size.
  EXPECT_EQ(target.Image().Pixel(39, 19), 0xFFFF0000u) << "drawing fills the rectangle";
}

TEST(HTMLPicture, GifFramesAreCountedAndSelected) {
  THTMLPicture pic;
  Load(pic, ThreeFrameGif());
  EXPECT_TRUE(pic.IsGIF());
  EXPECT_EQ(pic.FrameCount(), 3);
  EXPECT_EQ(pic.AnimMaxX(), 10);
  EXPECT_EQ(pic.AnimMaxY(), 8);
  int frameChanges = 0;
  pic.OnFrameChange = [&](THTMLPicture*) { ++frameChanges; };
  // Frames count from 1: frame 2 is the second entry of pos, at (3,4).
  pic.SetFrame(2);
  EXPECT_EQ(pic.FrameXPos(), 3);
  EXPECT_EQ(pic.FrameYPos(), 4);
  EXPECT_EQ(frameChanges, 1);
  // Frame 9 of 3 is not held to the last frame, which would give an X of 5.
  pic.SetFrame(9);
  EXPECT_EQ(pic.FrameXPos(), 0);
}

TEST(HTMLPicture, UnreadableAndTruncatedDataGiveSizeZero) {
  std::string gif = ThreeFrameGif();
  // Cuts run from no bytes at all to the whole file. Nothing is expected of the values; the loop
  // passes if counting, selecting and drawing get through each prefix.
  for (size_t cut = 0; cut <= gif.size(); ++cut) {
    THTMLPicture pic;
    Load(pic, gif.substr(0, cut));
    (void)pic.FrameCount();
    pic.SetFrame(3);
    TBitmap target(4, 4);
    pic.Draw(target.Canvas(), {0, 0, 4, 4});
  }
  THTMLPicture junk;
  Load(junk, "not an image");
  // Empty tells whether there are bytes, not whether they decode, so junk is not empty and yet has
  // width 0.
  EXPECT_FALSE(junk.Empty());
  EXPECT_EQ(junk.Width(), 0);
}

TEST(HTMLPicture, UrlsLoadResourcesAndFilesOnly) {
  TShareFolder share;
  WriteTestFile(share.Dir().File(u"rcdata/LOGO"), SolidPng(3, 2, 0xFF00FF00u));
  WriteTestFile(share.Dir().File(u"pic.png"), SolidPng(5, 4, 0xFF00FF00u));
  // The scheme and the resource name match in any case, while ID keeps the URL as it was given.
  for (const String& url : {String(u"RES://LOGO"), String(u"res://logo"), String(u"Res://Logo")}) {
    SCOPED_TRACE(StringToUtf8(url));
    THTMLPicture pic;
    pic.SetAsynch(false);
    pic.LoadFromURL(url);
    EXPECT_EQ(pic.Width(), 3);
    EXPECT_EQ(pic.ID(), url);
  }
  THTMLPicture file;
  // Asynch stays at its default here: a file URL is loaded by the time the call returns, without a
  // fetch.
  file.LoadFromURL(u"FILE://" + share.Dir().File(u"pic.png"));
  EXPECT_EQ(file.Height(), 4);
  THTMLPicture web;
  web.SetAsynch(false);
  web.LoadFromURL(u"http://example.org/x.png");
  // A synchronous load of a web address brings no bytes, yet it still sets the ID.
  EXPECT_TRUE(web.Empty());
  EXPECT_EQ(web.ID(), u"http://example.org/x.png");
  THTMLPicture missing;
  missing.LoadFromURL(u"RES://nothing");
  missing.LoadFromFile(share.Dir().File(u"none.png"));
  EXPECT_TRUE(missing.Empty());
  // From the rcdata folder this path would lead to the pic.png written above, so an empty picture
  // shows that the name was refused and not that a file was absent.
  missing.LoadFromURL(u"RES://../pic.png");
  EXPECT_TRUE(missing.Empty()) << "resource names are plain names";
}

TEST(HTMLPicture, OtherSchemesWithAsynchStartOneFetchThatLoadsNothing) {
  // Repeating the create, load and destroy gives the thread's start and the picture's end several
  // chances to overlap.
  for (int i = 0; i < 20; ++i) {
    // Destroyed at once: the fetch thread never touches its picture.
    auto pic = std::make_unique<THTMLPicture>();
    ASSERT_TRUE(pic->Asynch());
    pic->LoadFromURL(u"https://example.org/a.png");
    EXPECT_TRUE(pic->Busy());
    EXPECT_EQ(pic->URL(), u"https://example.org/a.png");
    EXPECT_EQ(pic->ID(), u"") << "only a synchronous load names the picture";
    pic->LoadFromURL(u"ftp://example.org/b.png");
    EXPECT_EQ(pic->URL(), u"https://example.org/a.png") << "one fetch per picture";
    EXPECT_TRUE(pic->Empty());
    EXPECT_EQ(pic->Width(), 0);
  }
}

TEST(HTMLPicture, AssignCopiesBytesIdFrameAndStretch) {
  THTMLPicture a, b;
  Load(a, ThreeFrameGif());
  a.SetID(u"FILE://x");
  a.SetStretch(true);
  a.SetFrame(2);
  b.Assign(&a);
  EXPECT_EQ(b.Data(), a.Data());
  EXPECT_EQ(b.ID(), u"FILE://x");
  EXPECT_TRUE(b.Stretch());
  EXPECT_EQ(b.Frame(), 2);
  EXPECT_EQ(b.FrameXPos(), 3);
  // The cast gives the null pointer its picture type; assigning it clears the bytes as well as the
  // picture.
  b.Assign(static_cast<const THTMLPicture*>(nullptr));
  EXPECT_TRUE(b.Empty());
  EXPECT_TRUE(b.Data().empty());
}

TEST(HTMLPictureCache, FindsIdsExactly) {
  THTMLPictureCache cache;
  THTMLPicture* p = cache.AddPicture();
  p->SetID(u"FILE://a.png");
  EXPECT_EQ(cache.FindPicture(u"FILE://a.png"), p);
  // IDs are compared with their case, unlike the names of a TPictureContainer.
  EXPECT_EQ(cache.FindPicture(u"file://a.png"), nullptr);
  EXPECT_EQ(cache.GetPicture(0), p);
  EXPECT_EQ(cache.GetPicture(1), nullptr);
  cache.ClearPictures();
  EXPECT_EQ(cache.Count(), 0);
}

TEST(PictureContainer, FindsTheFirstNameWithoutRegardToCase) {
  TPictureContainer c;
  TPictureItem* first = c.Items().Add();
  first->SetName(u"Logo");
  TPictureItem* second = c.Items().Add();
  second->SetName(u"LOGO");
  // Both names match "logo", so the address is compared to show that the earlier item wins.
  EXPECT_EQ(c.FindPicture(u"logo"), &first->Picture());
  EXPECT_EQ(c.FindPicture(u"other"), nullptr);
  EXPECT_EQ(c.Version(), u"2.0.0.0");
  TPictureItem copy;
  Load(first->Picture(), SolidPng(2, 2, 0xFF0000FFu));
  first->SetTag(7);
  copy.Assign(*first);
  EXPECT_EQ(copy.Name(), u"Logo");
  EXPECT_EQ(copy.Tag(), 7);
  // A width of 2 in the copy shows that Assign brings the picture's data along with name and tag.
  EXPECT_EQ(copy.Picture().Width(), 2);
}
