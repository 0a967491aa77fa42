// The service client's requests off the GUI thread.
#include "sharing/ServiceWork.h"

#include "platform/runtime/Threads.h"
#include "platform/windows/ProgressDialog.h"

bool RunServiceWork(TPhotozou& Client, const String& Text, const TServiceWork& Work,
                    const TPhotozou::TProgress& OnProgress) {
  TProgressDialog progress(Text, 0);
  // Each report goes to the GUI thread as a queued call; RunWork returns only after the last
  // one has run, so that they may refer to the window.
  const TPhotozou::TProgress report = [&progress, &OnProgress](int Position, int Max, const String& Step) {
    QueueOnMainThread([&progress, &OnProgress, Position, Max, Step] {
      progress.SetText(Step);
      progress.SetMaximum(Max);
      progress.SetPosition(Position);
      if (OnProgress) OnProgress(Position, Max, Step);
    });
  };
  bool cancelled = false;
  progress.RunWork([&] { Work(Client, report); },
                   [&] {
                     cancelled = true;
                     Client.RequestStop();
                   });
  return !cancelled;
}
