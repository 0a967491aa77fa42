// The service client's requests off the GUI thread, with a progress window that can cancel them.
#pragma once

#include "sharing/Photozou.h"

#include <functional>

// Runs Work with Client on a worker thread while the GUI thread keeps serving its events, as
// TProgressDialog::RunWork does: a progress window showing Text appears when the work lasts,
// and its Cancel button stops Client, which then refuses further requests. What Work reports
// through the handler it is given reaches the window and OnProgress (may be empty) on the GUI
// thread, in order, before this returns. The GUI thread leaves Client alone meanwhile. False
// when the user cancelled.
using TServiceWork = std::function<void(TPhotozou& Client, const TPhotozou::TProgress& Report)>;
bool RunServiceWork(TPhotozou& Client, const String& Text, const TServiceWork& Work,
                    const TPhotozou::TProgress& OnProgress = nullptr);
