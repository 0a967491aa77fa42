// A main window over a scratch home: its own data, configuration and cache folders, message
// boxes answered by the test and recorded.
#pragma once

#include "app/FrmQB_Main.h"
#include "platform/windows/Application.h"
#include "platform/windows/Dialogs.h"
#include "platform/windows/Forms.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

// Shows the dialog modally and runs act while it is open; the modal result.
inline int RunModal(TForm& form, const std::function<void()>& act) {
  Application()->Queue(act);
  return form.ShowModal();
}

struct TRecordedMessage {
  String Text;
  TMsgDlgType Type;
  int HelpContext;
  bool DefaultNo;
};

class MainWindowFixture : public ::testing::Test {
protected:
  MainWindowFixture();
  ~MainWindowFixture() override;
  // A main window made and shown (its first page is on screen).
  TfrmAlbumMain& Window();
  // Frees the window as the program does at its end.
  void FreeWindow() { FWindow.reset(); }
  String DataFile(StringView name) const;
  // The bytes of a file; empty when it cannot be read.
  static std::string Bytes(const String& path);
  // A new album shown, with photos of the given files at the given model rectangles (Left, Top,
  // Width, Height as Right and Bottom), and a snapshot of it.
  TQB_Page& PageWith(std::initializer_list<std::pair<String, TRect>> photos);
  // Writes a JPEG of the size, in one colour, and returns its path.
  String WriteJpeg(StringView name, int width, int height, std::uint32_t argb = 0xFF3366CC);
  String WriteJpeg(StringView name, const TPixelImage& image);
  // Serves the window's events until the pictures of its pages that are made off the GUI thread
  // (metafiles, scans, panoramas) are on their photos or have left their pages.
  void ServePagePictures();

  TTempDir FHome;
  std::vector<TRecordedMessage> FMessages;
  int FAnswer = mrYes;
  // Modal forms shown (by name) and how they are answered: FDialog when set, else OK.
  std::vector<String> FDialogs;
  std::function<int(TForm&)> FDialog;

private:
  std::unique_ptr<TfrmAlbumMain> FWindow;
};
