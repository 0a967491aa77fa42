// The worker that makes one item's thumbnail. Every step that touches the view, its items or the
// cache runs on the main thread as a synchronised call; between them the worker makes the
// thumbnail from a snapshot of the view's settings (or waits for the one made ahead for it), so
// that the window goes on answering meanwhile.
#pragma once

#include "imaging/thumbnails/ThumbnailMaking.h"
#include "platform/runtime/Threads.h"

#include <cstdint>
#include <functional>

class TImageListView;
class TImageListItem;

class TMakeThumbThread : public TThread {
public:
  // A suspended worker that frees itself when it ends.
  TMakeThumbThread(TImageListView* owner, int index, TImageListItem* item);

  int Index() const { return FIndex; }
  // The item, or null once it was deleted from the view.
  TImageListItem* Item() const { return FItem; }
  // The view deletes the item: the remaining steps leave it alone.
  void ForgetItem() { FItem = nullptr; }
  std::function<void(TMakeThumbThread*)> OnAfterRun;

protected:
  void Execute() override;
  virtual void DoAfterRun();

private:
  // Main thread: whether the file exists, and what making its thumbnail off this thread needs.
  void CheckExists();
  // This thread: the thumbnail made ahead for the file, or made here.
  void MakeOffThread();
  void FindExif();
  void Make();

  TImageListView* FOwner;
  int FIndex;
  TImageListItem* FItem;
  bool FExist = false;
  std::int64_t FExif = 0;
  TThumbnailRequest FRequest;
  TThumbnailsAhead* FAhead = nullptr;  // the view's, when the file was started there
  TAheadJob FJob;
  TThumbnailMade FMade;  // tried once the file was worked on off the main thread
};
