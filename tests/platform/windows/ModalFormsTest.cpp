// The forms shown modally, ended for a polite end of the program.
#include "platform/windows/Application.h"
#include "platform/windows/Dialogs.h"
#include "platform/windows/Forms.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The innermost form is asked first; one that stays open keeps itself and the forms beneath it
// open, and once it may close, each form ends with Cancel: the one without a handler of the end
// through its close query.
TEST(ModalForms, EndRequestAsksInnermostFirstAndStopsAtAFormThatStays) {
  TForm outer, inner;
  std::vector<String> asked;
  bool innerMayClose = false;
  outer.OnCloseQuery = [&](bool&) { asked.push_back(u"outer"); };
  inner.OnEndRequest = [&] {
    asked.push_back(u"inner");
    return innerMayClose;
  };
  std::vector<bool> ended;
  int innerResult = -1;
  Application()->Queue([&] {
    Application()->Queue([&] {
      ended.push_back(EndModalFormsOnRequest());
      EXPECT_TRUE(inner.Visible() && outer.Visible());
      innerMayClose = true;
      ended.push_back(EndModalFormsOnRequest());
    });
    innerResult = inner.ShowModal();
  });
  EXPECT_EQ(outer.ShowModal(), mrCancel);
  EXPECT_EQ(innerResult, int(mrCancel));
  EXPECT_EQ(ended, (std::vector<bool>{false, true}));
  EXPECT_EQ(asked, (std::vector<String>{u"inner", u"inner", u"outer"}));
  EXPECT_TRUE(EndModalFormsOnRequest()) << "none is shown";
}

// Message boxes taken back by the program answer nothing, the boxes beneath them too.
TEST(ModalForms, WithdrawnMessageBoxesAnswerNothing) {
  int inner = -1;
  Application()->Queue([&] {
    Application()->Queue([] { WithdrawOpenMessageBoxes(); });
    inner = MessageDlg(u"内側", TMsgDlgType::mtInformation, 0);
  });
  EXPECT_EQ(MessageDlg(u"外側", TMsgDlgType::mtConfirmation, 0), mrNone);
  EXPECT_EQ(inner, int(mrNone));
  Application()->Queue([] { WithdrawOpenMessageBoxes(); });
  EXPECT_EQ(MessageDlgOkCancel(u"本文", TMsgDlgType::mtError, 0), mrCancel);
}

}  // namespace
