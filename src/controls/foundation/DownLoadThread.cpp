// TDownLoadThread: a fetch thread that loads nothing.
#include "controls/foundation/DownLoadThread.h"

TDownLoadThread::TDownLoadThread(THTMLPicture* picture) : FHTMLPicture(picture) {
  SetFreeOnTerminate(true);
}

void TDownLoadThread::Execute() {}
