// The worker that makes the thumbnails of a run of queued items: the first item, and those after
// it whose thumbnails the workers ahead have made already (photos that decode quickly come a
// few dozen to a worker, not a thread each). Every step that touches the view, its items or the
// cache runs on the main thread as a synchronised call, one for the whole run; between them the
// worker makes the thumbnails from a snapshot of the view's settings (or waits for those made
// ahead for them), so that the window goes on answering meanwhile.
#pragma once

#include "imaging/thumbnails/ThumbnailMaking.h"
#include "platform/runtime/Threads.h"

#include <cstdint>
#include <functional>
#include <vector>

class TImageListView;
class TImageListItem;

class TMakeThumbThread : public TThread {
public:
  // A suspended worker for item (and the run that follows it) that frees itself when it ends.
  TMakeThumbThread(TImageListView* owner, int index, TImageListItem* item);

  // At most so many items a worker.
  static constexpr std::size_t kMostPerRun = 32;

  int Index() const { return FIndex; }
  // The items of the run still in the view (main thread).
  std::vector<TImageListItem*> Items() const;
  bool Holds(const TImageListItem* item) const;
  // The view deletes the item: the remaining steps leave it alone. Answers whether the run still
  // holds any item.
  bool ForgetItem(const TImageListItem* item);
  void ForgetItems();
  std::function<void(TMakeThumbThread*)> OnAfterRun;

protected:
  void Execute() override;
  virtual void DoAfterRun();

private:
  struct TPhoto {
    TImageListItem* item = nullptr;  // main thread only
    bool exist = false;
    TThumbnailRequest request;
    TThumbnailsAhead* ahead = nullptr;  // the view's, when the file was started there
    TAheadJob job;
    TThumbnailMade made;  // tried once the file was worked on off the main thread
  };
  // Main thread: whether the files exist, what making their thumbnails off this thread needs, and
  // the items that join the run.
  void CheckExists();
  void CheckPhoto(TPhoto& photo);
  // This thread: the thumbnails made ahead for the files, or made here.
  void MakeOffThread();
  // Main thread: records them.
  void Make();
  void MakePhoto(TPhoto& photo);

  TImageListView* FOwner;
  int FIndex;
  // Sized on the main thread while this thread waits for it; this thread reads each photo's
  // request and writes what it made.
  std::vector<TPhoto> FRun;
};
