// The worker that makes one item's thumbnail. It only sequences the steps: each runs on the main
// thread as a synchronised call, so the view, its items and the cache see one thread.
#pragma once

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
  void CheckExists();
  void FindExif();
  void Make();

  TImageListView* FOwner;
  int FIndex;
  TImageListItem* FItem;
  bool FExist = false;
  std::int64_t FExif = 0;
};
