// Messages posted to a control's window: queued, delivered in order, dropped with the control.
#include "platform/windows/Controls.h"

#include "platform/windows/Application.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

namespace {
struct Receiver : TCustomControl {
  std::vector<std::tuple<unsigned, std::intptr_t, std::intptr_t>> got;
  void DispatchWindowMessage(unsigned msg, std::intptr_t w, std::intptr_t l) override {
    got.emplace_back(msg, w, l);
  }
};
}  // namespace

TEST(PostedMessages, ArriveFromTheMessageLoopInPostingOrder) {
  const unsigned first = RegisterWindowMessage(u"QbTestFirst");
  const unsigned second = RegisterWindowMessage(u"QbTestSecond");
  EXPECT_NE(first, second);
  EXPECT_GE(first, 0xC000u);
  EXPECT_EQ(RegisterWindowMessage(u"qbtestfirst"), first);

  Receiver r;
  r.PostMessage(first, 3, 7);
  r.PostMessage(second, -1, 0);
  EXPECT_TRUE(r.got.empty());  // posted, not sent
  Application()->ProcessMessages();
  using Got = std::tuple<unsigned, std::intptr_t, std::intptr_t>;
  EXPECT_EQ(r.got, (std::vector<Got>{{first, 3, 7}, {second, -1, 0}}));
}

TEST(PostedMessages, AControlDestroyedBeforeDeliveryGetsNothing) {
  auto r = std::make_unique<Receiver>();
  r->PostMessage(RegisterWindowMessage(u"QbTestFirst"), 1, 2);
  r.reset();
  Application()->ProcessMessages();  // the address sanitizer reports a use after free
}
