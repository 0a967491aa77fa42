// The main-window fixture.
#include "MainWindowFixture.h"

#include "model/AppFolders.h"
#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Threads.h"
#include "platform/windows/Application.h"

#include <cstdlib>

namespace {
// Runs the main window against a scratch home, with nobody at the screen. The constructor points
// HOME and the XDG folders into FHome, then installs handlers that record message boxes and modal
// forms and answer them. The window is made by the first call of Window(), so after that set-up,
// and PageWith and ServePagePictures reach it the same way. WriteJpeg puts pictures under FHome,
// and the paths it returns can go to PageWith.
void SetEnv(const char* name, const String& value) { setenv(name, StringToUtf8(value).c_str(), 1); }
}  // namespace

MainWindowFixture::MainWindowFixture() {
  SetEnv("HOME", FHome.Path());
  SetEnv("XDG_DATA_HOME", FHome.File(u"data"));
  SetEnv("XDG_CONFIG_HOME", FHome.File(u"config"));
  SetEnv("XDG_CACHE_HOME", FHome.File(u"cache"));
  SetMessageDlgHandlerForTesting([this](const String& text, TMsgDlgType type, int help, bool defaultNo) {
    FMessages.push_back({text, type, help, defaultNo});
    // FAnswer decides only warnings and confirmations; a box of another type gets mrOk whatever
    // the test has set.
    return type == TMsgDlgType::mtWarning || type == TMsgDlgType::mtConfirmation ? FAnswer : int(mrOk);
  });
  SetModalHandlerForTesting([this](TForm& form) {
    FDialogs.push_back(form.Name);
    return FDialog ? FDialog(form) : int(mrOk);
  });
}

MainWindowFixture::~MainWindowFixture() {
  // The window goes first, while the handlers can still answer what it shows on closing. They
  // capture this, so they must be cleared before the fixture is gone.
  FWindow.reset();
  SetModalHandlerForTesting(nullptr);
  SetMessageDlgHandlerForTesting(nullptr);
  SetFileDialogHandlerForTesting(nullptr);
}

TfrmAlbumMain& MainWindowFixture::Window() {
  if (!FWindow) {
    FWindow = std::make_unique<TfrmAlbumMain>();
    FWindow->SetBounds(0, 0, 1200, 800);
    FWindow->Show();
    Application()->ProcessMessages();
  }
  return *FWindow;
}

void MainWindowFixture::ServePagePictures() {
  ServeEventsUntil([this] { return Window().PagePicturesBeingMade() == 0; });
}

String MainWindowFixture::DataFile(StringView name) const { return DataFolder + String(name); }

std::string MainWindowFixture::Bytes(const String& path) {
  try {
    return ReadFileBytes(path);
  } catch (const Exception&) {
    // An unreadable file and an empty one look the same to the caller.
    return {};
  }
}

String MainWindowFixture::WriteJpeg(StringView name, int width, int height, std::uint32_t argb) {
  TPixelImage image(width, height);
  image.Fill(argb);
  return WriteJpeg(name, image);
}

String MainWindowFixture::WriteJpeg(StringView name, const TPixelImage& image) {
  std::string bytes;
  EXPECT_EQ(EncodeImage(image, TImageFileFormat::Jpeg, bytes, 90), TImageCodecStatus::Ok);
  const String path = FHome.File(name);
  WriteTestFile(path, bytes);
  return path;
}

TQB_Page& MainWindowFixture::PageWith(std::initializer_list<std::pair<String, TRect>> photos) {
  TfrmAlbumMain& w = Window();
  w.Action(u"actAlbum_Create")->Execute();
  TQB_Page* page = w.CurrentPage();
  for (const auto& [file, r] : photos) {
    auto* photo = new TQB_Photo();
    photo->FilePath = file;
    // Right and Bottom carry a size, not an edge: {100, 200, 400, 300} gives a photo 400 wide
    // whose right edge is at 500.
    photo->Left = r.Left, photo->Top = r.Top, photo->Width = r.Right, photo->Height = r.Bottom;
    page->Photos().Add(photo);
    w.Albums()->AllPhotos().AddObject(file, photo);
  }
  w.ShowPage(w.CurrentAlbum(), 0, true);
  w.PushUndoSnapshot();
  return *page;
}
