// The view's items and filling from a folder.
#include "ThumbnailViewFixture.h"

using namespace thumbnail_test;

// Uses the shared fixture as it is; tests that need a certain style, size or thread setting set it
// themselves.
class ImageListViewTest : public ThumbnailViewTest {};

TEST_F(ImageListViewTest, ItemsCarryTheirPathAndCaption) {
  String path = Photo(u"Holiday 1.JPG", SolidJpeg(10, 10, 0));
  int captions = 0;
  // The handler changes the caption it is being told about. The count of 1 below shows that this
  // does not call it again, which would otherwise recurse.
  view->OnCaptionChange = [&captions](TImageListView*, TImageListItem* item) {
    ++captions;
    item->SetCaption(u"[" + item->Caption() + u"]");
  };
  TImageListItem* item = view->Items().Add(path);
  EXPECT_EQ(item->AbsoluteName(), path);
  EXPECT_EQ(item->FilePath(), dir.File(u"photos/"));
  EXPECT_EQ(item->ImageFileName(), u"Holiday 1.JPG");
  EXPECT_EQ(item->Caption(), u"[Holiday 1.JPG]");
  EXPECT_EQ(captions, 1);
  EXPECT_EQ(item->Hash(), MD5String(path));
  EXPECT_TRUE(item->IsImage());
  // A new path derives the caption anew from the file name and runs the handler once more, giving
  // [other.gif] without brackets left from the old caption.
  item->SetAbsoluteName(dir.File(u"photos/other.gif"));
  EXPECT_EQ(item->Caption(), u"[other.gif]");
  EXPECT_EQ(captions, 2);
  // The address serves as an arbitrary pointer to recognise; the view is expected to hand it back
  // unchanged.
  view->AddItem(path, &captions);
  EXPECT_EQ(view->Items()[1]->Data(), &captions);
  // An item that belongs to no list and has no path must answer without needing a view.
  TImageListItem loose(nullptr);
  EXPECT_FALSE(loose.IsImage());
}

TEST_F(ImageListViewTest, ItemIdentifiers) {
  view->SetUseThread(true);
  for (int i = 0; i < 3; ++i) view->Items().Add();
  EXPECT_EQ(view->Items()[2]->ItemID(), 2u);
  EXPECT_EQ(view->Items().ItemById(1), view->Items()[1]);
  EXPECT_EQ(view->Items().ItemById(7), nullptr);
  // Frees identifier 1, yet the next Add takes 3: Add goes on counting and does not fill gaps.
  view->Items()[1]->Delete();
  EXPECT_EQ(view->Items().Add()->ItemID(), 3u);
  // An assigned item takes the first free value counting up from its source's.
  TImageListItem* copy = view->Items().Add();
  copy->Assign(*view->Items()[0]);
  // The source has 0, which is taken, and 1 was freed by the deletion above, so the copy gets 1.
  EXPECT_EQ(copy->ItemID(), 1u);
  view->Clear();
  EXPECT_EQ(view->Items().Add()->ItemID(), 0u) << "identifiers start again after Clear";
}

TEST_F(ImageListViewTest, AddImageFilesFiltersAndReports) {
  for (const char16_t* name : {u"a.jpg", u"b.PNG", u"c.txt", u"d.jpeg", u"e.bmp"})
    Photo(name, SolidJpeg(8, 8, 0));
  // A picture in a subfolder, which the counts of 4 below leave out: the folder is not searched in
  // depth.
  WriteTestFile(dir.File(u"photos/sub/f.jpg"), SolidJpeg(8, 8, 0));
  // Four of five files: c.txt is dropped by its extension, and b.PNG passes despite its capitals.
  EXPECT_EQ(view->AddImageFiles(dir.File(u"photos"), true), 4);
  // False appends to the list, hence 4 + 4 = 8 items, while true empties it first, even when the
  // folder does not exist.
  EXPECT_EQ(view->AddImageFiles(dir.File(u"photos"), false), 4);
  EXPECT_EQ(view->Items().Count(), 8);
  EXPECT_EQ(view->AddImageFiles(dir.File(u"nowhere"), true), 0);
  EXPECT_EQ(view->Items().Count(), 0);

  // Static, so that the lambda can count without capturing anything.
  static int calls;
  calls = 0;
  auto skipAll = [](int, int, const String&, bool&) {
    ++calls;
    return false;
  };
  EXPECT_EQ(view->AddImageFiles(dir.File(u"photos"), true, skipAll), 0);
  // Five calls, not four: the callback is also asked about c.txt, before the filter by extension
  // has its say.
  EXPECT_EQ(calls, 5);
  auto cancelThird = [](int total, int count, const String&, bool& canceled) {
    EXPECT_EQ(total, 5);
    // Cancels at the third file, so at most the two before it can have been added, although the
    // callback returns true.
    canceled = count == 3;
    return true;
  };
  int added = view->AddImageFiles(dir.File(u"photos"), true, cancelThird);
  EXPECT_LE(added, 2);
  EXPECT_EQ(view->Items().Count(), added);
}

TEST_F(ImageListViewTest, AddImageFilesListsTheFolderByName) {
  // Written out of order, so that neither the order written nor its reverse is the one wanted.
  const char16_t* written[] = {u"IMG_0013.jpg", u"photo10.jpg", u"IMG_0012.JPG", u"写真12.jpg", u"Photo2.png",
                               u"img_0031.jpg", u"写真3.jpg",  u"photo9.jpg",   u"IMG_0026.jpg"};
  for (const char16_t* name : written) Photo(name, SolidJpeg(8, 8, 0));
  static std::vector<String> listed;
  // A static list outlives the test, so it is emptied in case the test runs more than once in a
  // process.
  listed.clear();
  auto record = [](int, int, const String& file, bool&) {
    listed.push_back(ExtractFileName(file));
    return true;
  };
  ASSERT_EQ(view->AddImageFiles(dir.File(u"photos"), true, record), 9);
  // Letter case aside, numbers by their value.
  const std::vector<String> byName = {u"IMG_0012.JPG", u"IMG_0013.jpg", u"IMG_0026.jpg",
                                      u"img_0031.jpg", u"Photo2.png",   u"photo9.jpg",
                                      u"photo10.jpg",  u"写真3.jpg",    u"写真12.jpg"};
  // Comparing character by character would put photo10 before photo9 and 写真12 before 写真3. The
  // callback's order and the items' order are checked separately.
  EXPECT_EQ(listed, byName) << "the files in that order";
  std::vector<String> items;
  for (int i = 0; i < view->Items().Count(); ++i) items.push_back(view->Items()[i]->ImageFileName());
  EXPECT_EQ(items, byName);
}

TEST_F(ImageListViewTest, PropertyRules) {
  // A view of its own, since the fixture may have changed the defaults on the shared one.
  TImageListView fresh;
  EXPECT_EQ(fresh.ThumbSize(), 160);
  EXPECT_EQ(fresh.SearchBytes(), 32);
  EXPECT_EQ(fresh.ThumbnailMode(), TIVThumbnailMode::tmFine);
  EXPECT_EQ(fresh.ThumbnailClass(), &kBitmapClass);
  EXPECT_EQ(fresh.ViewStyle(), TImageViewStyle::ivsIcon);
  fresh.SetSearchBytes(-5);
  EXPECT_EQ(fresh.SearchBytes(), 0);
  const char16_t* registered[] = {u".bmp", u".jpg", u".jpeg", u".ico", u".wmf", u".emf", u".png", u".gif"};
  ASSERT_EQ(fresh.ImageClasses().Count(), 8);
  // The index equals the order of registration, and looking up the upper-case form shows that
  // letter case does not matter.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(fresh.ImageClasses().IndexOfExtension(UpperCase(registered[i])), i);
  EXPECT_EQ(fresh.ImageClasses().IndexOfExtension(u".tif"), -1);
}

// A folder shown anew starts at its top, whatever the last one was scrolled to: the end of a
// long folder left a short one scrolled past its items, with no cell shown.
TEST_F(ImageListViewTest, AFolderShownAnewStartsAtItsTop) {
  view->SetViewStyle(TImageViewStyle::ivsThumbnail);
  view->SetBounds(0, 0, 400, 300);
  // The contents are no pictures; only the names matter for filling the list. Counting from 100
  // keeps the numbers equally long.
  for (int i = 0; i < 60; ++i) WriteTestFile(dir.File(u"long/p") + IntToStr(100 + i) + u".jpg", "x");
  for (int i = 0; i < 12; ++i) WriteTestFile(dir.File(u"short/p") + IntToStr(100 + i) + u".jpg", "x");
  // The second round shows the long folder again, so reloading the same folder must also return to
  // the top.
  for (const char16_t* next : {u"short", u"long"}) {
    SCOPED_TRACE(StringToUtf8(next));
    ASSERT_EQ(view->AddImageFiles(dir.File(u"long"), true), 60);
    view->SetScrollTop(view->ContentHeight());
    // Without a view that really scrolled, the check for 0 below would prove nothing.
    ASSERT_GT(view->ScrollTop(), 0);
    view->AddImageFiles(dir.File(next), true);
    EXPECT_EQ(view->ScrollTop(), 0);
    EXPECT_EQ(view->TopItem(), view->Items()[0]);
  }
}
