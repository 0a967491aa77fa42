// A thumbnail view over a scratch folder whose cache file lies in that folder.
#pragma once

#include "ThumbnailTestData.h"
#include "imaging/thumbnails/ImageListView.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Threads.h"
#include "platform/windows/Application.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>

class ThumbnailViewTest : public ::testing::Test {
protected:
  void SetUp() override { view = NewView(); }
  std::unique_ptr<TImageListView> NewView() {
    auto v = std::make_unique<TImageListView>();
    v->SetCacheFileName(CachePath());
    v->SetThumbSize(120);
    return v;
  }
  String CachePath() const { return dir.File(u"cache/thumbs.tmp"); }
  String Photo(StringView name, const std::string& bytes) {
    String path = dir.File(u"photos/") + String(name);
    WriteTestFile(path, bytes);
    return path;
  }
  // Runs the synchronised steps until no worker is left.
  void RunWorkers(TImageListView& v) {
    for (int guard = 0; guard < 100000 && v.Making(); ++guard) {
      Application()->ProcessMessages();
      CheckSynchronize(5);
    }
    EXPECT_FALSE(v.Making());
  }
  // The item's cached thumbnail.
  TPixelImage Thumb(TImageListItem* item) {
    TBitmap bitmap;
    EXPECT_TRUE(item->Maked());
    EXPECT_TRUE(view->GetThumbnail(item, bitmap));
    return bitmap.Image();
  }

  TTempDir dir;
  std::unique_ptr<TImageListView> view;
};
