// The album-files fixture.
#include "AlbumFilesFixture.h"

#include "model/AppFolders.h"

// Fills the main window's album set and stands in for the user at file dialogs. Answering and
// cancelling each install a handler that replaces the one before, and both log the proposed path.
// The handlers hold a pointer to the fixture, so the destructor has to remove the current one.
AlbumFilesFixture::~AlbumFilesFixture() { SetFileDialogHandlerForTesting(nullptr); }

TQB_Album* AlbumFilesFixture::AddAlbum(const String& title,
                                       std::initializer_list<std::vector<String>> pages) {
  TQB_Albums& set = *Window().Albums();
  auto* album = new TQB_Album();
  album->Title = title;
  set.Add(album);
  for (const std::vector<String>& photos : pages) {
    auto* page = new TQB_Page(&album->PageTitleDefault(), &set.AllPhotos());
    album->Add(page);
    for (const String& path : photos) {
      auto* photo = new TQB_Photo();
      photo->FilePath = path;
      page->Photos().Add(photo);
      // The photo is entered under its path in the same set-wide list its page was constructed
      // with.
      set.AllPhotos().AddObject(path, photo);
    }
  }
  return album;
}

void AlbumFilesFixture::AnswerDialogsWith(const String& path) {
  SetFileDialogHandlerForTesting([this, path](const char*, const String&, std::vector<String>& paths) {
    // The vector brings the proposal in and takes the answer out, so it is read before being
    // overwritten.
    FProposed.push_back(paths.empty() ? String() : paths[0]);
    paths = {path};
    return true;
  });
}

void AlbumFilesFixture::CancelDialogs() {
  SetFileDialogHandlerForTesting([this](const char*, const String&, std::vector<String>& paths) {
    FProposed.push_back(paths.empty() ? String() : paths[0]);
    return false;
  });
}

std::vector<String> AlbumFilesFixture::MessageTexts() const {
  std::vector<String> texts;
  for (const TRecordedMessage& m : FMessages) texts.push_back(m.Text);
  return texts;
}

String AlbumFilesFixture::InPictures(StringView name) const {
  // A prefix test: the cut below is right only if the folder's path begins with the home's.
  EXPECT_EQ(MyPicturesFolder.rfind(FHome.Path(), 0), 0u) << "the pictures folder lies in the scratch home";
  return MyPicturesFolder.substr(FHome.Path().size()) + String(name);
}
