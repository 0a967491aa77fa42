// The main-window fixture with albums of real photo files and file dialogs answered by the test.
#pragma once

#include "MainWindowFixture.h"

#include <initializer_list>

class AlbumFilesFixture : public MainWindowFixture {
protected:
  ~AlbumFilesFixture() override;
  // A new album at the end of the set with one page per list of photo paths.
  TQB_Album* AddAlbum(const String& title, std::initializer_list<std::vector<String>> pages);
  // Every file dialog from now on answers with path; what the dialogs proposed is recorded.
  void AnswerDialogsWith(const String& path);
  // Every file dialog from now on is cancelled.
  void CancelDialogs();
  // The recorded message texts.
  std::vector<String> MessageTexts() const;
  // Writes a small JPEG below the scratch home (name may hold folders) and returns its path.
  String Photo(StringView name, std::uint32_t argb = 0xFF3366CC) { return WriteJpeg(name, 8, 6, argb); }
  // The name below the scratch home of a file in the pictures folder.
  String InPictures(StringView name) const;

  std::vector<String> FProposed;  // one entry per dialog shown
};
