// TDownLoadThread: the background fetch a picture starts for a URL that is neither "RES://" nor
// "FILE://". URLs of other schemes are never fetched: the thread ends at once.
#pragma once

#include "platform/runtime/Threads.h"

class THTMLPicture;

class TDownLoadThread : public TThread {
public:
  // Made with new and started by the caller; frees itself when it ends. The picture is only
  // remembered, never touched, so it may be gone before the thread ends.
  explicit TDownLoadThread(THTMLPicture* picture);
  THTMLPicture* HTMLPicture() const { return FHTMLPicture; }

protected:
  // Fetches nothing.
  void Execute() override;

private:
  THTMLPicture* const FHTMLPicture;
};
