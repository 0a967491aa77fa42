// Reading crop, rotation and star marks from Picasa side-car files.
#include "model/PicasaSidecar.h"
#include "platform/runtime/StringList.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Exercises the side-car reader by writing small ini files into temporary folders, calling
// ReadPicasaInfo for a photo path beside them and comparing the record it fills with an expected
// one. Rec builds the expected records and ExpectRec does the comparing. The tests move from
// section and value parsing to the choice between the two side-car names, then text encodings, and
// last the comparing and clearing of records.
TPicasa_Rec Rec(TRect crop, bool star, int rotate, bool found) {
  TPicasa_Rec r;
  r.Crop = crop;
  r.Star = star;
  r.Rotate = rotate;
  r.Found = found;
  return r;
}

// Compares field by field instead of through SamePicasaInfo, which ignores Found and is itself
// under test here. A mismatch doesn't stop the test, so one run reports each field that differs.
void ExpectRec(const TPicasa_Rec& got, const TPicasa_Rec& want) {
  EXPECT_EQ(got.Crop, want.Crop);
  EXPECT_EQ(got.Star, want.Star);
  EXPECT_EQ(got.Rotate, want.Rotate);
  EXPECT_EQ(got.Found, want.Found);
}

// The value of rect64(3f845bcb59418507), four hex digits to a number: 3f84 is 16260, 5bcb is
// 23499, 5941 is 22849 and 8507 is 34055.
const TRect kExampleCrop{16260, 23499, 22849, 34055};

}  // namespace

// Found tells only that the photo's section exists, so it stays true when a value is malformed and
// that field reads as empty or 0. A short crop counts as padded with zeros on the left: 59418507
// gives 0, 0, 22849, 34055.
TEST(ReadPicasaInfo, ReadsThePhotosSectionOfTheSideCar) {
  struct Case {
    const char* what;
    const char* ini;   // contents of .picasa.ini beside photo "IMG_01.jpg"
    TPicasa_Rec want;
  } cases[] = {
      {"all three keys", "[IMG_01.jpg]\r\ncrop=rect64(3f845bcb59418507)\r\nrotate=rotate(3)\r\nstar=yes\r\n",
       Rec(kExampleCrop, true, 3, true)},
      {"header and keys in other letter case", "[img_01.JPG]\nCROP=Rect64(3F845BCB59418507)\nStar=Y\n",
       Rec(kExampleCrop, true, 0, true)},
      {"keys before the section and in the next one are ignored",
       "star=yes\n[IMG_01.jpg]\nrotate=rotate(1)\n[IMG_02.jpg]\nstar=yes\ncrop=rect64(3f845bcb59418507)\n",
       Rec({}, false, 1, true)},
      {"only the first matching section", "[IMG_01.jpg]\nrotate=rotate(1)\n[x.jpg]\n[IMG_01.jpg]\nrotate=rotate(2)\n",
       Rec({}, false, 1, true)},
      {"section without keys", "[IMG_01.jpg]\n", Rec({}, false, 0, true)},
      {"no section for the photo", "[IMG_02.jpg]\nstar=yes\n", Rec({}, false, 0, false)},
      {"fewer than 16 hex digits", "[IMG_01.jpg]\ncrop=rect64(59418507)\n", Rec({0, 0, 22849, 34055}, false, 0, true)},
      {"bad hex digit", "[IMG_01.jpg]\ncrop=rect64(3f845bcb5941850g)\n", Rec({}, false, 0, true)},
      {"more than 16 digits", "[IMG_01.jpg]\ncrop=rect64(03f845bcb59418507)\n", Rec({}, false, 0, true)},
      {"no closing parenthesis", "[IMG_01.jpg]\ncrop=rect64(3f845bcb59418507\n", Rec({}, false, 0, true)},
      {"empty crop", "[IMG_01.jpg]\ncrop=rect64()\n", Rec({}, false, 0, true)},
      {"later key overwrites", "[IMG_01.jpg]\nstar=yes\nrotate=rotate(2)\nstar=no\nrotate=rotate(x)\n",
       Rec({}, false, 0, true)},
      {"rotate without a digit", "[IMG_01.jpg]\nrotate=rotate(\n", Rec({}, false, 0, true)},
      {"only the first character of the rotation", "[IMG_01.jpg]\nrotate=rotate(12)\n", Rec({}, false, 1, true)},
      {"empty star", "[IMG_01.jpg]\nstar=\n", Rec({}, false, 0, true)},
      {"empty file", "", Rec({}, false, 0, false)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TTempDir tmp;
    WriteTestFile(tmp.File(u".picasa.ini"), c.ini);
    // Each field starts with a value that no case expects to survive unless the file sets it, so a
    // field the reader forgets to reset shows up.
    TPicasa_Rec rec = Rec({1, 2, 3, 4}, true, 9, true);  // cleared first
    ReadPicasaInfo(tmp.File(u"IMG_01.jpg"), rec);
    ExpectRec(rec, c.want);
  }
}

TEST(ReadPicasaInfo, PrefersTheHiddenSideCarAndFallsBackToTheOldName) {
  TTempDir tmp;
  // The same record goes through all three reads, so the last one must also clear the rotation of
  // 2 left by the second.
  TPicasa_Rec rec;
  ReadPicasaInfo(tmp.File(u"a.jpg"), rec);
  ExpectRec(rec, TPicasa_Rec{});  // no side-car at all

  WriteTestFile(tmp.File(u"picasa.ini"), "[a.jpg]\nrotate=rotate(2)\n");
  ReadPicasaInfo(tmp.File(u"a.jpg"), rec);
  ExpectRec(rec, Rec({}, false, 2, true));

  // The old picasa.ini with its a.jpg section is still there. The choice between the names goes by
  // which file exists, not by which one has the photo's section.
  WriteTestFile(tmp.File(u".picasa.ini"), "[b.jpg]\nrotate=rotate(1)\n");
  ReadPicasaInfo(tmp.File(u"a.jpg"), rec);
  ExpectRec(rec, TPicasa_Rec{});  // only .picasa.ini is read, and it has no section for a.jpg
}

TEST(ReadPicasaInfo, MatchesJapaneseFileNamesWithOrWithoutByteOrderMark) {
  for (TEncoding encoding : {TEncoding::Utf8, TEncoding::Utf16LE, TEncoding::Ansi}) {
    SCOPED_TRACE(static_cast<int>(encoding));
    TTempDir tmp;
    WriteTestFile(tmp.File(u".picasa.ini"), EncodeText(U("[写真A.JPG]\r\nstar=yes\r\n"), encoding));
    TPicasa_Rec rec;
    ReadPicasaInfo(tmp.File(U("写真a.jpg")), rec);
    ExpectRec(rec, Rec({}, true, 0, true));
  }
}

TEST(SamePicasaInfo, ComparesEverythingButFound) {
  TPicasa_Rec a = Rec(kExampleCrop, true, 1, true);
  EXPECT_TRUE(SamePicasaInfo(a, Rec(kExampleCrop, true, 1, false)));
  // The crop differs by one in its last number only, 34054 against 34055, so the comparison has to
  // be exact.
  EXPECT_FALSE(SamePicasaInfo(a, Rec({16260, 23499, 22849, 34054}, true, 1, true)));
  EXPECT_FALSE(SamePicasaInfo(a, Rec(kExampleCrop, false, 1, true)));
  EXPECT_FALSE(SamePicasaInfo(a, Rec(kExampleCrop, true, 0, true)));
  TPicasa_Rec cleared = a;
  ClearPicasaInfo(cleared);
  ExpectRec(cleared, Rec({}, false, 0, false));
}
