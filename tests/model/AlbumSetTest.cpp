// The album set in memory: group ordering, look-ups, the photo index, page order, start-up
// with the sample albums, and the order in which canvas objects are freed.
#include "AlbumTestUtil.h"
#include "model/AlbumSet.h"
#include "model/Routines.h"
#include "model/SampleAlbums.h"
#include "model/XmlProject.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Guid.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

namespace {

// A set built from "group:title" entries; albums are named by their entry.
class TAlbumSetFixture {
public:
  // Entries go into the set in the order given, so a test's list is also the starting order that
  // Order reports.
  explicit TAlbumSetFixture(std::initializer_list<const char*> entries) {
    for (const char* e : entries) Add(e);
  }
  // The set frees the albums still in it, so a test must not delete one itself. The keys of names
  // dangle after this, but nothing reads them any more.
  ~TAlbumSetFixture() { set.freeAllAlbums(); }
  TQB_Album* Add(std::string entry) {
    auto* album = new TQB_Album;
    // The text before the first colon is the group and the rest is the title, so ":x" gives an
    // empty group with the title "x". An entry without a colon would become both group and title,
    // since npos + 1 wraps to 0.
    size_t colon = entry.find(':');
    album->GroupName = U(entry.substr(0, colon));
    album->Title = U(entry.substr(colon + 1));
    // The entry is kept apart from the album's fields, so Order and Find still recognise an album
    // after a move has changed its GroupName.
    names[album] = entry;
    set.Add(album);
    return album;
  }
  // Entries in list order, separated by blanks.
  std::string Order() const {
    std::string out;
    // The look-up with at throws for an album that did not come in through Add, so an unexpected
    // album in the set fails the test.
    for (const TQB_Album* a : set) out += (out.empty() ? "" : " ") + names.at(a);
    return out;
  }
  // The search goes by entry text over a map sorted by address. Entries must therefore be unique
  // within a fixture, or which of the equal ones comes back is arbitrary.
  TQB_Album* Find(const std::string& entry) const {
    for (auto& [a, n] : names)
      if (n == entry) return const_cast<TQB_Album*>(a);
    return nullptr;
  }

  TQB_Albums set;
  std::map<const TQB_Album*, std::string> names;
};

TEST(AlbumGroups, InsertAlbumToAGroup) {
  struct Case {
    const char* name;
    std::initializer_list<const char*> albums;
    const char* added;
    // The index where the album ends up, counted in the finished order. In the first case B:b1 is
    // appended at 4 and moves to 3, in front of D:d1, the last album of a greater group, and not
    // in front of C:c1.
    int index;
    const char* order;
  } cases[] = {
      {"new group before the last greater group", {"A:a1", "C:c1", "C:c2", "D:d1"}, "B:b1", 3,
       "A:a1 C:c1 C:c2 B:b1 D:d1"},
      {"existing group, all titles smaller", {"A:a1", "B:b1", "C:c1"}, "A:z", 3,
       "A:a1 B:b1 C:c1 A:z"},
      {"existing group, before a greater title", {"A:a1", "A:a3", "B:b1"}, "A:a2", 1,
       "A:a1 A:a2 A:a3 B:b1"},
      {"no greater group: appended", {"A:a1", "B:b1"}, "C:c1", 2, "A:a1 B:b1 C:c1"},
      {"empty group name sorts first", {"A:a1"}, ":x", 0, ":x A:a1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TAlbumSetFixture f(c.albums);
    // Add first appends the album at the end, so the call under test moves an album that is
    // already in the set. Where the end is the right place, as for C:c1 in the fourth case, the
    // index is that of the last album.
    EXPECT_EQ(f.set.insertAlbumToAGroup(f.Add(c.added)), c.index);
    EXPECT_EQ(f.Order(), c.order);
  }
}

TEST(AlbumGroups, MoveGroup) {
  struct Case {
    const char* name;
    const char* src;
    const char* dst;
    // The final index of the first album moved, or -1 when nothing moves. Moving A onto C gives 2,
    // because B:b1 and C:c1 slide up in front of A:a1.
    int result;
    const char* order;
  } cases[] = {
      {"up moves only the first album", "C", "A", 0, "C:c1 A:a1 A:a2 B:b1 C:c2 C:c3"},
      {"down lands after the target's first album", "A", "C", 2, "B:b1 C:c1 A:a1 A:a2 C:c2 C:c3"},
      {"down onto the last album appends", "B", "C", 3, "A:a1 A:a2 C:c1 B:b1 C:c2 C:c3"},
      {"onto itself changes nothing", "A", "A", -1, "A:a1 A:a2 B:b1 C:c1 C:c2 C:c3"},
      {"a group without albums changes nothing", "X", "A", -1, "A:a1 A:a2 B:b1 C:c1 C:c2 C:c3"},
      {"onto a group without albums changes nothing", "A", "X", -1,
       "A:a1 A:a2 B:b1 C:c1 C:c2 C:c3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs its own fixture, since a move reorders the set and would change the start of
    // the next case.
    TAlbumSetFixture f({"A:a1", "A:a2", "B:b1", "C:c1", "C:c2", "C:c3"});
    EXPECT_EQ(f.set.moveGroup(U(c.src), U(c.dst)), c.result);
    EXPECT_EQ(f.Order(), c.order);
  }
}

// With a single album in the target group there is nothing behind it to insert before. Both source
// albums must still end up after it and keep their own order.
TEST(AlbumGroups, MoveGroupDownWhenTheTargetIsLast) {
  TAlbumSetFixture f({"A:a1", "A:a2", "B:b1"});
  f.set.moveGroup(u"A", u"B");
  EXPECT_EQ(f.Order(), "B:b1 A:a1 A:a2");
}

TEST(AlbumGroups, NoGroupNameStandsForTheEmptyGroup) {
  TAlbumSetFixture f({"A:a1", ":n1"});
  // The constant selects the albums whose GroupName is empty, here n1, which moves up from index 1
  // to 0. Below it serves as source and target at once, which counts as moving a group onto
  // itself.
  f.set.moveGroup(kNoGroupName, u"A");
  EXPECT_EQ(f.Order(), ":n1 A:a1");
  f.set.moveGroup(kNoGroupName, kNoGroupName);
  EXPECT_EQ(f.Order(), ":n1 A:a1");
}

// The returned index is the target's index before the move, and the moved album takes over the
// target's group. Where the album lands relative to the target depends on the direction of the
// move.
TEST(AlbumGroups, InsertAlbumBeforeAnAlbumTakesTheTargetsGroup) {
  TAlbumSetFixture f({"A:a1", "A:a2", "B:b1", "B:b2"});
  // From above, the list move leaves the album after its target.
  EXPECT_EQ(f.set.insertAlbumBeforeAnAlbum(f.Find("A:a1"), f.Find("B:b1")), 2);
  EXPECT_EQ(f.Order(), "A:a2 B:b1 A:a1 B:b2");
  // Find goes by the original entry, so "A:a1" still names the album that now belongs to group B.
  EXPECT_EQ(f.Find("A:a1")->GroupName, u"B");
  // From below, nothing in front of the target shifts when the album is lifted out, so B:b2 lands
  // at index 0, directly before A:a2.
  EXPECT_EQ(f.set.insertAlbumBeforeAnAlbum(f.Find("B:b2"), f.Find("A:a2")), 0);
  EXPECT_EQ(f.Order(), "B:b2 A:a2 B:b1 A:a1");
  EXPECT_EQ(f.Find("B:b2")->GroupName, u"A");
}

TEST(AlbumGroups, GroupNamesInFirstAppearanceIgnoringCase) {
  TAlbumSetFixture f({"B:1", ":2", "a:3", "b:4", "A:5"});
  // Text ends every line with a line break, so the empty group shows up as the blank line between
  // B and a. The later b and A repeat known names in another case, and the first spelling stays.
  EXPECT_EQ(f.set.getGroupNames().Text(), u"B\r\n\r\na\r\n");
  auto group = f.set.getAlbumsByGroupName(u"b");
  // The look-up by name distinguishes case, unlike the list of names: "b" finds b:4 but not B:1.
  ASSERT_EQ(group->Count(), 1);
  EXPECT_EQ(group->GetItem(0), f.Find("b:4"));
  EXPECT_EQ(group->GetItem(0)->AllPhotos, &f.set.AllPhotos());
}

// An empty set gives null, so callers must check the result. Between A:2 and A:3, which share the
// same time, the one earlier in the list wins.
TEST(AlbumGroups, LastViewedAlbumIsTheLatestAndTheEarliestOnTies) {
  TQB_Albums empty;
  EXPECT_EQ(empty.getLastViewedAlbum(), nullptr);
  TAlbumSetFixture f({"A:1", "A:2", "A:3"});
  f.Find("A:2")->LastViewed = 45000.5;
  f.Find("A:3")->LastViewed = 45000.5;
  EXPECT_EQ(f.set.getLastViewedAlbum(), f.Find("A:2"));
}

TEST(AlbumElement, LastViewedReadsEitherSeparatorAndIgnoresNonNumbers) {
  // The decimal separator may be a point or a comma, whatever the locale. NAN and INF are
  // spellings that C number parsers such as strtod accept, and a NaN compares false with every
  // time, so both must read as 0. The values end in .5, which a double holds exactly, so plain
  // equality works.
  for (auto [text, value] : {std::pair{"45500.5", 45500.5}, {"45500,5", 45500.5}, {"NAN", 0.0},
                             {"INF", 0.0}, {"x", 0.0}}) {
    SCOPED_TRACE(text);
    TXMLItem node(nullptr, u"album", u"", false);
    node.SetElement(u"last_viewed", U(text));
    TQB_Album album;
    album.loadFromXML(node);
    EXPECT_EQ(album.LastViewed, value);
  }
}

// --- Pages -----------------------------------------------------------------------------------

TEST(AlbumPages, AddWithSortAndCaptions) {
  TQB_Albums set;
  TQB_Album* album = AddNewAlbum(set);
  auto page = [&](const char* title) {
    auto* p = new TQB_Page(&album->PageTitleDefault(), album->AllPhotos);
    p->Title = U(title);
    return p;
  };
  album->Add(page("B"));
  album->Add(page("D"));
  // B and D are in place, so C goes between them at index 1. The page without a title then sorts
  // to the front and shifts the others by one, which is why E lands at 4.
  EXPECT_EQ(album->AddWithSort(page("C")), 1);
  EXPECT_EQ(album->AddWithSort(page("")), 0);
  EXPECT_EQ(album->AddWithSort(page("E")), 4);
  EXPECT_EQ(album->AddWithSort(page("b")), 5);  // ordinal: lower case after upper case
  EXPECT_EQ(album->getPageCaption((*album)[2]), u"C");
  // A page without a title is captioned with the default title and its position counted from 1.
  EXPECT_EQ(album->getPageCaption((*album)[0]), u"Page-1");
  TQB_Page* loose = page("");
  // A page outside the album has no position, so the number in its caption comes out as 0.
  EXPECT_EQ(album->getPageCaption(loose), u"Page-0");
  EXPECT_EQ(loose->AllPhotos, nullptr);
  EXPECT_EQ((*album)[5]->AllPhotos, &set.AllPhotos());
  // The loose page never entered the album, so freeing the set would not reach it.
  delete loose;
  set.freeAllAlbums();
  EXPECT_EQ(set.Count(), 0);
}

TEST(AlbumPages, ListOfPhotosAndLookUps) {
  TQB_Albums set;
  TQB_Album* album = AddNewAlbum(set);
  for (int n = 0; n < 2; ++n) {
    TQB_Page* page = AddNewPage(*album);
    for (int k = 0; k < 2; ++k) {
      auto* photo = new TQB_Photo;
      // The GUID numbers are 0 and 1 on the first page, 10 and 11 on the second, so the expected
      // lists show both page order and photo order.
      photo->GUID = TestGUID(n * 10 + k);
      photo->Photozou_ID = k;  // the second photo of each page is uploaded
      page->Photos().Add(photo);
    }
  }
  EXPECT_EQ(album->getListOfPhotos(false).Text(),
            TestGUID(0) + u"\r\n" + TestGUID(1) + u"\r\n" + TestGUID(10) + u"\r\n" +
                TestGUID(11) + u"\r\n");
  // With true, the photos that have a Photozou_ID of 1 drop out and the first photo of each page
  // remains.
  EXPECT_EQ(album->getListOfPhotos(true).Text(), TestGUID(0) + u"\r\n" + TestGUID(10) + u"\r\n");
  // These photos were added to their pages but not to the index, so the look-up has to walk the
  // pages.
  EXPECT_EQ(set.findPhotoByGUID(TestGUID(11)), (*album)[1]->Photos()[1]);
  // GUIDs are compared exactly, so the lower-case form of an existing one finds nothing.
  EXPECT_EQ(set.findPhotoByGUID(LowerCase(TestGUID(11))), nullptr);
  EXPECT_EQ(set.findAlbumByGUID(album->GUID), album);
  set.freeAllAlbums();
}

// --- Photo index -----------------------------------------------------------------------------

// True when the index is sorted and holds exactly the photos of the set's pages.
::testing::AssertionResult IndexMatchesPages(TQB_Albums& set) {
  TStringList& index = set.AllPhotos();
  // Multisets of addresses tell photos with the same path apart, and they also catch a photo that
  // is indexed twice.
  std::multiset<const void*> indexed, onPages;
  for (int i = 0; i < index.Count(); ++i) {
    // The order ignores case, and equal neighbours are allowed because several photos may share a
    // path.
    if (i > 0 && CompareText(index[i - 1], index[i]) > 0)
      return ::testing::AssertionFailure() << "unsorted at " << i;
    // This reads through the stored pointer, so an entry must leave the index before its photo is
    // freed.
    auto* photo = static_cast<const TQB_Photo*>(index.Objects(i));
    // The key must match the path exactly, case included. A photo whose FilePath changes therefore
    // has to be indexed again.
    if (photo->FilePath != index[i]) return ::testing::AssertionFailure() << "wrong key " << i;
    indexed.insert(photo);
  }
  for (const TQB_Album* a : set)
    for (const TQB_Page* p : *a)
      for (const TQB_Photo* photo : p->Photos()) onPages.insert(photo);
  if (indexed != onPages) return ::testing::AssertionFailure() << "index differs from pages";
  return ::testing::AssertionSuccess();
}

TEST(PhotoIndex, EveryWayIntoAnAlbumOrTheSetGivesTheIndex) {
  // The list base that would skip the index is out of reach.
  static_assert(!std::is_convertible_v<TQB_Album*, TQB_List<TQB_Page>*>);
  static_assert(!std::is_convertible_v<TQB_Albums*, TQB_List<TQB_Album>*>);
  TQB_Albums set;
  TQB_Album* album = AddNewAlbum(set);
  ASSERT_EQ(album->AllPhotos, &set.AllPhotos());
  // The pages start with a null index, so the pointer checked below can only have come from
  // entering the album.
  auto* first = new TQB_Page(nullptr, nullptr);
  album->Add(first);
  // SetItem swaps the pointer and leaves the former page to the caller. The same holds for the
  // albums of a set further down.
  album->SetItem(0, new TQB_Page(nullptr, nullptr));
  delete first;  // replaced, not freed
  album->Insert(0, new TQB_Page(nullptr, nullptr));
  for (TQB_Page* page : *album) {
    EXPECT_EQ(page->AllPhotos, &set.AllPhotos());
    // The page's photo list carries its own pointer to the index, which has to follow the page's.
    EXPECT_EQ(page->Photos().AllPhotos, &set.AllPhotos());
  }
  auto* other = new TQB_Album;
  set.Insert(0, other);
  EXPECT_EQ(other->AllPhotos, &set.AllPhotos());
  auto* replaced = new TQB_Album;
  set.SetItem(0, replaced);
  EXPECT_EQ(replaced->AllPhotos, &set.AllPhotos());
  delete other;
  set.freeAllAlbums();
}

TEST(PhotoIndex, StaysSortedWithDuplicatesThroughEdits) {
  TAlbumFolders folders;
  TQB_Albums set;
  TQB_Album* album = AddNewAlbum(set);
  TQB_Page* page = AddNewPage(*album);
  // Adding to the page's list does not touch the index, so both steps are needed. The pointer is
  // released last, when the page has taken the photo over.
  auto add = [&](TQB_Page* target, std::unique_ptr<TQB_Photo> photo) {
    target->Photos().Add(photo.get());
    set.AllPhotos().AddObject(photo->FilePath, photo.get());
    return photo.release();
  };
  // The paths include two that differ only in case and one that occurs twice, so the index must
  // accept both kinds of duplicate.
  for (const char* path : {"/p/c.jpg", "/p/A.jpg", "/p/b.jpg", "/p/a.jpg", "/p/c.jpg"}) {
    auto photo = std::make_unique<TQB_Photo>();
    photo->FilePath = U(path);
    add(page, std::move(photo));
  }
  EXPECT_TRUE(IndexMatchesPages(set));
  EXPECT_EQ(set.AllPhotos().Count(), 5);

  // Copy and paste onto a second page: the copies are indexed under the same paths.
  TQB_Page* second = AddNewPage(*album);
  for (int i = 0; i < 3; ++i) add(second, page->Photos()[i]->createCopy());
  EXPECT_TRUE(IndexMatchesPages(set));
  EXPECT_EQ(set.AllPhotos().Count(), 8);

  // Removing one photo of a duplicated path removes its own entry only.
  TQB_Photo* gone = page->Photos()[0];
  page->Photos().Remove(gone);
  // The entry is removed by object, since three photos are indexed under /p/c.jpg at this point:
  // two originals and a copy. A removal by path could take out the wrong one.
  RemoveListObject(set.AllPhotos(), gone);
  delete gone;
  EXPECT_TRUE(IndexMatchesPages(set));

  // Saving and loading again rebuilds the same index; freeing a page takes its entries out.
  set.saveToFile(DataFolder + u"Quiltbook.qbp", false);
  TQB_Albums loaded;
  // The GUID is enough to find the album's file, which the save above has written next to the
  // project.
  loaded.TempAlbumLinks().Add(album->GUID);
  loaded.loadAlbumsFromTempAlbumLinks();
  EXPECT_TRUE(IndexMatchesPages(loaded));
  // Eight photos less the deleted one make 7. The first page holds 4 of them, so 3 are left once
  // it is gone.
  EXPECT_EQ(loaded.AllPhotos().Count(), 7);
  TQB_Album* la = loaded[0];
  TQB_Page* first = la->GetItem(0);
  // Remove only detaches the page and leaves it to the caller to free. Without it the album would
  // keep a pointer to a freed page.
  la->Remove(first);
  delete first;
  EXPECT_TRUE(IndexMatchesPages(loaded));
  EXPECT_EQ(loaded.AllPhotos().Count(), 3);
  loaded.freeAllAlbums();
  EXPECT_EQ(loaded.AllPhotos().Count(), 0);
  set.freeAllAlbums();
}

// The index of a set as adding each photo one by one in the set's order gives it (the order
// the loads read them in): equal paths, by case or not, in that order.
std::vector<std::pair<String, void*>> IndexOneByOne(const TQB_Albums& set, const TStringList* before = nullptr) {
  TStringList reference;
  // Duplicates must be accepted here, since each photo needs its own entry even when its path is
  // already listed.
  reference.SetDuplicates(TDuplicates::dupAccept);
  reference.SetSorted(true);
  // Entries that were in the index before the load go in first, so they stand ahead of album
  // photos with an equal path.
  if (before) reference.Assign(*before);
  for (const TQB_Album* album : set)
    for (const TQB_Page* page : *album)
      for (TQB_Photo* photo : page->Photos()) reference.AddObject(photo->FilePath, photo);
  std::vector<std::pair<String, void*>> items;
  // Path and address are kept together. Two indexes with the same paths still differ when equal
  // paths stand in another order, and that order is what the load tests compare.
  for (int i = 0; i < reference.Count(); ++i) items.emplace_back(reference[i], reference.Objects(i));
  return items;
}

std::vector<std::pair<String, void*>> IndexItems(TQB_Albums& set) {
  std::vector<std::pair<String, void*>> items;
  for (int i = 0; i < set.AllPhotos().Count(); ++i) items.emplace_back(set.AllPhotos()[i], set.AllPhotos().Objects(i));
  return items;
}

// Every whole-set load (the start, the undo snapshot, albums read from their files into a set
// that holds photos already, a load that fails part-way) builds the index in the order that
// adding each photo one by one gives.
TEST(PhotoIndex, LoadsGiveTheOrderOfAddingEachPhotoOneByOne) {
  TAlbumFolders folders;
  const String project = DataFolder + u"Quiltbook.qbp";
  std::vector<String> guids;
  {
    TQB_Albums set;
    const char* paths[] = {"/p/b.jpg", "/p/A.jpg", "/p/a.jpg", "/p/写真.jpg", "/p/B.jpg", "/p/a.jpg", "/q/a.jpg"};
    for (int a = 0; a < 4; ++a) {
      TQB_Album* album = AddNewAlbum(set);
      // Fixed GUIDs let the later steps load an album, or damage its file, by its place in the
      // list.
      album->GUID = TestGUID(a + 1);
      guids.push_back(album->GUID);
      for (int p = 0; p < 3; ++p) {
        TQB_Page* page = AddNewPage(*album);
        for (int n = 0; n < 5; ++n) {
          auto* photo = new TQB_Photo();
          // Each page takes five neighbouring paths from the seven, wrapping at the end. Album 1,
          // page 2, photo 4 gives 5 + 6 + 4 = 15, and 15 % 7 = 1, so "/p/A.jpg". Sixty photos over
          // seven paths repeat every path within and across albums.
          photo->FilePath = U(paths[(a * 5 + p * 3 + n) % std::size(paths)]);
          page->Photos().Add(photo);
          set.AllPhotos().AddObject(photo->FilePath, photo);
        }
      }
    }
    set.saveToFile(project, false);
    set.freeAllAlbums();
  }

  TQB_Albums started;
  started.loadFromFile(project);
  ASSERT_EQ(started.Count(), 4);
  EXPECT_EQ(IndexItems(started), IndexOneByOne(started));

  TXMLProject snapshot(false);
  started.saveToXML(*snapshot.RootItem(), true);
  TQB_Albums undone;
  undone.loadFromXML(*snapshot.RootItem());
  ASSERT_EQ(undone.Count(), 4);
  // The restored set has photo objects of its own, so its index is compared with one built from
  // itself, not with that of the set it was saved from.
  EXPECT_EQ(IndexItems(undone), IndexOneByOne(undone));

  // Two albums in the set, two more read from their files beside a photo of no album.
  TQB_Albums growing;
  // This photo belongs to no page, and its path equals that of many album photos. It must keep its
  // place ahead of them when the albums are loaded.
  TQB_Photo stranger;
  stranger.FilePath = u"/p/a.jpg";
  growing.AllPhotos().AddObject(stranger.FilePath, &stranger);
  // The links are loaded in two batches, 2 and 0, then 3 and 1. The second batch therefore meets
  // an index that already holds album photos, and the albums stand in an order other than that of
  // their GUIDs.
  for (int i : {2, 0, 3, 1}) {
    growing.TempAlbumLinks().Add(guids[i]);
    if (i == 0 || i == 1) growing.loadAlbumsFromTempAlbumLinks();
  }
  // Four albums means that the second call read only its own two links and not the first two
  // again.
  ASSERT_EQ(growing.Count(), 4);
  TStringList strangerOnly;
  strangerOnly.AddObject(stranger.FilePath, &stranger);
  EXPECT_EQ(IndexItems(growing), IndexOneByOne(growing, &strangerOnly));
  growing.freeAllAlbums();

  // A start that fails to read one album among them: the others' photos are indexed in order,
  // and the failing album leaves nothing behind.
  const String cutFile = DataFolder + guids[2] + u".qbf";
  const std::string bytes = ReadFileBytes(cutFile);
  // Keeping the first two thirds of the bytes lets reading begin normally and break off inside the
  // album. A file of 1000 bytes is cut to 666.
  AtomicWriteFile(cutFile, std::string_view(bytes).substr(0, bytes.size() * 2 / 3));
  TQB_Albums partly;
  EXPECT_THROW(partly.loadFromFile(project), Exception);
  // The damaged album is the third of four, so the one listed after it must still be read before
  // the error is reported.
  ASSERT_EQ(partly.Count(), 3);
  EXPECT_TRUE(IndexMatchesPages(partly));
  EXPECT_EQ(IndexItems(partly), IndexOneByOne(partly));

  partly.freeAllAlbums();
  undone.freeAllAlbums();
  started.freeAllAlbums();
}

// Freeing the set takes every photo of its albums out of the index, duplicates of a path
// included, and leaves what the index holds besides (a photo of no album of the set).
TEST(PhotoIndex, FreeingTheSetTakesOutItsOwnPhotosOnly) {
  TQB_Albums set;
  TQB_Page* page = AddNewPage(*AddNewAlbum(set));
  TQB_Page* other = AddNewPage(*AddNewAlbum(set));
  // Three paths on two pages give six photos, four of them under /p/b.jpg, and the stranger makes
  // seven entries.
  for (const char* path : {"/p/b.jpg", "/p/a.jpg", "/p/b.jpg"})
    for (TQB_Page* target : {page, other}) {
      auto* photo = new TQB_Photo();
      photo->FilePath = U(path);
      target->Photos().Add(photo);
      set.AllPhotos().AddObject(photo->FilePath, photo);
    }
  TQB_Photo stranger;
  stranger.FilePath = u"/p/b.jpg";
  // The stranger shares its path with album photos, so freeing the set has to pick entries by
  // object and not by path.
  set.AllPhotos().AddObject(stranger.FilePath, &stranger);
  ASSERT_EQ(set.AllPhotos().Count(), 7);
  set.freeAllAlbums();
  ASSERT_EQ(set.AllPhotos().Count(), 1);
  EXPECT_EQ(set.AllPhotos().Objects(0), &stranger);
}

// --- Start-up --------------------------------------------------------------------------------

TEST(AlbumStart, FreshStartWritesProjectAndSamplesAndLoadsThemInLinkOrder) {
  TAlbumFolders folders;
  TQB_Albums set;
  set.loadFromFile(DataFolder + u"Quiltbook.qbp");
  // No project file exists yet, so the load writes the built-in one first, and it must match the
  // resource byte for byte.
  EXPECT_EQ(ReadFileBytes(DataFolder + u"Quiltbook.qbp"),
            EncodeText(SampleResourceText(kSampleAlbumsResource), TEncoding::Utf16LE));
  for (StringView guid : {kSampleAlbum1GUID, kSampleAlbum2GUID})
    EXPECT_TRUE(FileExists(DataFolder + String(guid) + u".qbf"));
  ASSERT_EQ(set.Count(), 2);
  // The project lists the second sample before the first, and the set follows that order.
  EXPECT_EQ(set[0]->GUID, kSampleAlbum2GUID);
  EXPECT_EQ(set[1]->GUID, kSampleAlbum1GUID);
  EXPECT_EQ(set[0]->Count(), 3);
  EXPECT_EQ(set[1]->Count(), 2);
  EXPECT_EQ(set[0]->GroupName, U("サンプルアルバム"));
  EXPECT_EQ(set[1]->GroupName, U("サンプルアルバム"));
  // The last page of this sample has memos but no photos, so code that walks the samples must cope
  // with an empty photo list.
  EXPECT_EQ((*set[0])[2]->Photos().Count(), 0);
  EXPECT_GT((*set[0])[2]->MemoList().Count(), 0);
  EXPECT_EQ(set.WatchFolders().Text(), u"/home/u/Pictures/\r\n/home/u/Documents/\r\n");
  // Sample photos lie in the sample images folder, and each linked memo finds its photo.
  for (const TQB_Album* album : set)
    for (const TQB_Page* page : *album) {
      for (const TQB_Photo* photo : page->Photos())
        EXPECT_TRUE(StartsText(SampleImagesFolder + u"/", photo->FilePath));
      for (const TQB_Memo* memo : page->MemoList())
        if (!memo->LinkedPhoto.empty()) {
          EXPECT_NE(page->findPhotoByGUID(memo->LinkedPhoto), nullptr);
        }
    }
  // The project file holds the service password: every data file is the user's only.
  for (const TDirEntry& e : ListDirectory(DataFolder))
    EXPECT_EQ(std::filesystem::status(StringToUtf8(DataFolder + e.name)).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
        << StringToUtf8(e.name);
  // The project file and the two sample albums are all there is: the writes leave no temporary
  // file behind.
  EXPECT_EQ(ListDirectory(DataFolder).size(), 3u);
  set.freeAllAlbums();
}

TEST(AlbumStart, SampleAlbumFilesAreWrittenAsTheModelWritesThem) {
  TAlbumFolders folders;
  for (StringView name : {kSampleAlbum1Resource, kSampleAlbum2Resource}) {
    SCOPED_TRACE(StringToUtf8(name));
    String file = DataFolder + u"sample.qbf";
    WriteSampleResource(name, file);
    TXMLProject doc(false);
    doc.LoadFromFile(file);
    TQB_Albums set;
    TQB_Album* album = AddNewAlbum(set);
    album->loadFromXML(*doc.FindItemByNodeName(nullptr, u"album"));
    // The copy goes into a directory of its own, so the sample file stays as written for the
    // comparison.
    TTempDir out;
    album->saveToFile(out.File(u"again.qbf"));
    // The comparison covers every byte. A change to how albums are written therefore needs the
    // same change in the sample resources.
    EXPECT_EQ(ReadFileBytes(out.File(u"again.qbf")), ReadFileBytes(file));
    set.freeAllAlbums();
  }
}

TEST(AlbumStart, SamplesAreRewrittenOnEveryStartButTheProjectFileIsKept) {
  TAlbumFolders folders;
  String project = DataFolder + u"Quiltbook.qbp";
  String sample = DataFolder + String(kSampleAlbum1GUID) + u".qbf";
  {
    TQB_Albums set;
    set.loadFromFile(project);
    // By link order, index 1 is the first sample, the one whose file is checked after the second
    // start.
    set[1]->Title = u"changed";
    set.WatchFolders().Clear();
    set.saveToFile(project, false);
    set.freeAllAlbums();
  }
  TQB_Albums set;
  set.loadFromFile(project);
  EXPECT_EQ(ReadFileBytes(sample),
            EncodeText(SampleResourceText(kSampleAlbum1Resource), TEncoding::Utf16LE));
  EXPECT_NE(set[1]->Title, u"changed");
  // An empty watch-folder list is filled with the two user folders.
  EXPECT_EQ(set.WatchFolders().Count(), 2);
  set.freeAllAlbums();
}

TEST(AlbumStart, SamplesThatCannotBeWrittenChangeNoListedAlbum) {
  // With older sample files the samples are read from them; without, they stay listed.
  for (bool olderSamples : {true, false}) {
    SCOPED_TRACE(olderSamples ? "older sample files" : "no sample files");
    TAlbumFolders folders;
    const String project = DataFolder + u"Quiltbook.qbp";
    {
      TQB_Albums first;
      first.loadFromFile(project);
      // An album of the user's own beside the samples shows whether failing sample writes affect
      // the rest of the list.
      AddNewAlbum(first)->GUID = TestGUID(3);
      // The first start has filled in the default folders. They are cleared so that the single own
      // folder shows whether the list survives.
      first.WatchFolders().Clear();
      first.WatchFolders().Add(u"/mnt/photos/");
      first.saveToFile(project, false);
      first.freeAllAlbums();
    }
    // The files are deleted after the save, so the project still lists both samples although they
    // cannot be read.
    if (!olderSamples)
      for (StringView guid : {kSampleAlbum1GUID, kSampleAlbum2GUID}) DeleteFile(DataFolder + String(guid) + u".qbf");

    // A data folder that takes no file: every write fails.
    SetAtomicWriteFaultForTesting(TAtomicWriteFault::Create, -1);
    TQB_Albums set;
    // The message is checked as well as the type, and only its beginning, so further details may
    // follow it.
    try {
      set.loadFromFile(project);
      ADD_FAILURE() << "the failed writes are not reported";
    } catch (const EReadError& e) {
      EXPECT_TRUE(StartsText(U("サンプルアルバムのファイルを書き込めませんでした。"), e.Message()));
    }
    // The fault setting outlives the call that failed. It must be taken back here, or the save
    // below and later tests would fail too.
    SetAtomicWriteFaultForTesting(TAtomicWriteFault::None);
    std::vector<String> guids;
    for (const TQB_Album* album : set) guids.push_back(album->GUID);
    // Without sample files only the user's album is in memory, but the two sample links must not
    // be lost.
    const std::vector<String> read = olderSamples ? std::vector<String>{String(kSampleAlbum2GUID), String(kSampleAlbum1GUID), TestGUID(3)}
                                                  : std::vector<String>{TestGUID(3)};
    EXPECT_EQ(guids, read);
    EXPECT_EQ(set.WatchFolders().Text(), u"/mnt/photos/\r\n");

    // Writable again: the project still lists every album and the watch folder.
    set.saveToFile(project, false);
    set.freeAllAlbums();
    TQB_Albums next;
    next.loadFromFile(project);
    // In the second round the set held one album when it was saved. Three here means that the save
    // kept the links it could not read, and that this start wrote the sample files again.
    ASSERT_EQ(next.Count(), 3);
    EXPECT_NE(next.findAlbumByGUID(TestGUID(3)), nullptr);
    EXPECT_NE(next.findAlbumByGUID(kSampleAlbum1GUID), nullptr);
    EXPECT_NE(next.findAlbumByGUID(kSampleAlbum2GUID), nullptr);
    EXPECT_EQ(next.WatchFolders().Text(), u"/mnt/photos/\r\n");
    next.freeAllAlbums();
  }
}

TEST(AlbumStart, SamplePhotosAreShippedInTheShareFolder) {
  TAlbumFolders folders;
  // The folder must be set before the load, because the sample photos get their paths from it.
  SampleImagesFolder =
      IncludeTrailingPathDelimiter(GetSpecialFolder(CSIDL_COMMON_APPDATA)) + u"SampleImages";
  TQB_Albums set;
  set.loadFromFile(DataFolder + u"Quiltbook.qbp");
  int photos = 0;
  for (const TQB_Album* album : set)
    for (const TQB_Page* page : *album)
      for (const TQB_Photo* photo : page->Photos()) {
        EXPECT_TRUE(FileExists(photo->FilePath)) << StringToUtf8(photo->FilePath);
        ++photos;
      }
  // The total over both samples keeps the check from passing when the loops find no photos at all.
  EXPECT_EQ(photos, 7);
  set.freeAllAlbums();
}

// --- Canvas objects --------------------------------------------------------------------------

TEST(CanvasObjects, PageFreesPhotoPicturesThenItsCanvasLastButNotMemoControls) {
  // The recorder is declared before the set, so it is still alive when the objects are freed.
  TCanvasFreeRecorder canvas;
  TQB_Albums set;
  TQB_Album* album = AddNewAlbum(set);
  TQB_Page* page = AddNewPage(*album);
  page->FlexPanel.Reset(canvas.Panel(0));
  for (int i = 0; i < 2; ++i) {
    auto* photo = new TQB_Photo;
    photo->SetFlexControl(canvas.Control(i));
    page->Photos().Add(photo);
  }
  auto* memo = new TQB_Memo;
  memo->SetFlexControl(canvas.Control(10));
  page->MemoList().Add(memo);
  page->PageCaption().SetFlexControl(canvas.Control(11));
  EXPECT_EQ(page->findPhotoByFlexPicture(canvas.Control(1)), page->Photos()[1]);
  EXPECT_EQ(page->findMemoByFlexMemo(canvas.Control(10)), memo);
  // The page caption is searched along with the memos, although it is not in MemoList.
  EXPECT_EQ(page->findMemoByFlexMemo(canvas.Control(11)), &page->PageCaption());
  EXPECT_EQ(page->findMemoByFlexMemo(nullptr), nullptr);
  EXPECT_EQ(page->findPhotoByFlexPicture(canvas.Control(10)), nullptr);

  set.freeAllAlbums();
  // The pictures go in page order, and the panel only after them. The memo's control 10 and the
  // caption's control 11 are absent, as the page does not free those.
  EXPECT_EQ(canvas.Freed(), (std::vector<std::string>{"c0", "c1", "p0"}));
}

TEST(CanvasObjects, ReplacingAPhotosPictureFreesTheOldOneAndReleaseHandsItOver) {
  TCanvasFreeRecorder canvas;
  {
    TQB_Photo photo;
    photo.SetFlexControl(canvas.Control(0));
    photo.SetFlexControl(canvas.Control(1));
    EXPECT_EQ(canvas.Freed(), (std::vector<std::string>{"c0"}));
    // Release gives up ownership and leaves the photo without a picture. Setting control 2
    // afterwards therefore frees nothing, and c1 never appears in the list.
    EXPECT_EQ(photo.ReleaseFlexControl(), canvas.Control(1));
    photo.SetFlexControl(canvas.Control(2));
    // A copy never shares the picture.
    EXPECT_EQ(photo.createCopy()->FlexControl(), nullptr);
  }
  // The photo frees the picture it still holds when it goes out of scope, here c2.
  EXPECT_EQ(canvas.Freed(), (std::vector<std::string>{"c0", "c2"}));
}

TEST(CanvasObjects, HoldingAnObjectWithoutAFreeHookRaises) {
  // Only the address is used, as a control pointer that is not null. No recorder exists in this
  // test to take care of freeing it.
  long dummy = 0;
  TQB_Photo photo;
  EXPECT_THROW(photo.SetFlexControl(reinterpret_cast<TFlexControl*>(&dummy)), Exception);
  // A refused object must not stay behind in the photo, or its destructor would later try to free
  // something it has no way to free.
  EXPECT_EQ(photo.FlexControl(), nullptr);
  TCanvasOwner<TFlexPanel> owner;
  EXPECT_THROW(owner.Reset(reinterpret_cast<TFlexPanel*>(&dummy)), Exception);
  EXPECT_EQ(owner.Get(), nullptr);
}

}  // namespace
