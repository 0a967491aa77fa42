// Notification links: subscription counts per direction, notification, and unlinking when a
// side goes.
#include "canvas/base/NotifyLink.h"

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/HandleException.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {
// A bare object to own the links, since a link cannot be built with a null owner.
struct TOwner : TObject {};

// Links are locals of the test bodies and so die before the fixture. Their handlers can therefore
// still append to these vectors while the links are being destroyed.
struct NotifyLinkTest : ::testing::Test {
  TOwner owner;
  std::vector<const TNotifyLink*> notified;
  // The pointers are kept for comparison only, as the links they name may already be gone.
  std::vector<std::pair<const TNotifyLink*, const TNotifyLink*>> freed;  // (sender, source)

  // Builds a link whose handlers write to the fixture's lists. A test that assigns its own
  // OnNotify or OnFreeNotify replaces that logging, so the link no longer shows up in the matching
  // list.
  std::unique_ptr<TNotifyLink> Make() {
    auto link = std::make_unique<TNotifyLink>(&owner);
    link->OnNotify = [this](TNotifyLink* sender, TNotifyLink*, const TNotifyLinkInfo&) { notified.push_back(sender); };
    link->OnFreeNotify = [this](TNotifyLink* sender, TNotifyLink* source, const TNotifyLinkInfo& info) {
      EXPECT_EQ(info.Code, ncDestroy);
      freed.emplace_back(sender, source);
    };
    return link;
  }
};
}  // namespace

TEST_F(NotifyLinkTest, OwnerMustExist) {
  try {
    TNotifyLink link(nullptr);
    // Reached only if the constructor accepted the null owner.
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Owner must exist");
  }
}

// LinkCount counts partners, not subscriptions: two Subscribe calls for the same partner give a
// count of 2 but still one pair on each side. The pair goes from both sides when the last
// subscription is taken back.
TEST_F(NotifyLinkTest, CountsNeedAsManyUnsubscribesAsSubscribes) {
  auto source = Make(), sub = Make();
  EXPECT_EQ(source->Subscribe(sub.get()), 1);
  EXPECT_EQ(source->Subscribe(sub.get()), 2);
  EXPECT_EQ(source->LinkCount(), 1);
  EXPECT_EQ(sub->LinkCount(), 1);  // the back pair with count 0
  EXPECT_EQ(source->Unsubscribe(sub.get()), 1);
  EXPECT_EQ(source->LinkCount(), 1);
  EXPECT_EQ(source->Unsubscribe(sub.get()), 0);
  EXPECT_EQ(source->LinkCount(), 0);
  EXPECT_EQ(sub->LinkCount(), 0);
  // -1 means there was nothing to act on, either no subscription left or a null partner. 0 means
  // that this call removed the last subscription.
  EXPECT_EQ(source->Unsubscribe(sub.get()), -1);
  EXPECT_EQ(source->Subscribe(nullptr), -1);
  EXPECT_EQ(source->Unsubscribe(nullptr), -1);
}

// Each side holds one pair with a count per direction, so a mutual subscription still shows as one
// link. The pair may go only when both counts have reached zero.
TEST_F(NotifyLinkTest, MutualSubscriptionsKeepPairsUntilBothUnsubscribe) {
  auto a = Make(), b = Make();
  a->Subscribe(b.get());
  b->Subscribe(a.get());
  EXPECT_EQ(a->LinkCount(), 1);
  EXPECT_EQ(b->LinkCount(), 1);
  EXPECT_EQ(a->Unsubscribe(b.get()), 0);
  EXPECT_EQ(a->LinkCount(), 1);  // b still subscribes a
  // a still lists b, but its own count towards b is 0, so there is nobody to tell. The other
  // direction is untouched and b reaches a.
  EXPECT_EQ(a->Notify({}), 0);
  EXPECT_EQ(b->Notify({}), 1);
  EXPECT_EQ(b->Unsubscribe(a.get()), 0);
  EXPECT_EQ(a->LinkCount(), 0);
  EXPECT_EQ(b->LinkCount(), 0);
}

TEST_F(NotifyLinkTest, NotifyReachesLiveSubscribersOnlyAndSurvivesThrowingHandlers) {
  auto source = Make(), s1 = Make(), s2 = Make(), s3 = Make(), watched = Make();
  int handled = 0;
  // The exception handler is application-wide and this one refers to a local variable, so the
  // previous handler has to be put back before the test returns.
  auto previous = SetApplicationExceptionHandler([&](std::exception_ptr) { ++handled; });
  // This replaces the logging handler, which is why s1 is counted by Notify but missing from
  // notified.
  s1->OnNotify = [](TNotifyLink*, TNotifyLink*, const TNotifyLinkInfo&) { throw std::runtime_error("boom"); };
  source->Subscribe(s1.get());
  source->Subscribe(s2.get());
  source->Subscribe(s3.get());
  s3->OnNotify = nullptr;
  watched->Subscribe(source.get());  // source watches another link: not a subscriber of source
  TNotifyLinkInfo info;
  info.Code = ncInfo;
  info.WParam = 7;
  EXPECT_EQ(source->Notify(info), 2);  // s1 (threw, still counted) and s2; s3 has no handler
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(notified, std::vector<const TNotifyLink*>{s2.get()});
  SetApplicationExceptionHandler(previous);
}

// The boolean of PropNotify selects the code: true sends ncPropBeforeChanged, false sends
// ncPropChanged. The receiver sees the notifying link as its second argument.
TEST_F(NotifyLinkTest, PropAndControlNotifyFillTheMessage) {
  auto source = Make(), sub = Make();
  std::vector<TNotifyLinkInfo> got;
  sub->OnNotify = [&](TNotifyLink*, TNotifyLink* from, const TNotifyLinkInfo& info) {
    EXPECT_EQ(from, source.get());
    got.push_back(info);
  };
  source->Subscribe(sub.get());
  // Just a recognisable address: the test compares the pointer and never dereferences it.
  auto* prop = reinterpret_cast<TCustomProp*>(0x10);
  source->PropNotify(prop, true);
  source->PropNotify(prop, false);
  source->ControlNotify(nullptr, fnRect);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].Code, ncPropBeforeChanged);
  EXPECT_EQ(got[0].Prop, prop);
  EXPECT_EQ(got[1].Code, ncPropChanged);
  EXPECT_EQ(got[2].Code, ncControlNotify);
  EXPECT_EQ(got[2].ControlNotify, fnRect);
}

// The three partners cover the possible directions: one that x notifies (subscribed twice), one
// that notifies x, and one linked both ways. Each must hear of the destruction once, whatever its
// counts.
TEST_F(NotifyLinkTest, DestroyTellsEveryPartnerOnceAndLeavesNoPairBehind) {
  auto x = Make(), subscriber = Make(), source = Make(), both = Make();
  x->Subscribe(subscriber.get());
  x->Subscribe(subscriber.get());
  source->Subscribe(x.get());
  x->Subscribe(both.get());
  both->Subscribe(x.get());
  // The address is saved because x is null after the reset. It serves only as a value to compare
  // with.
  const TNotifyLink* gone = x.get();
  x.reset();
  // x's own handler first (source nil), then each partner once.
  ASSERT_EQ(freed.size(), 4u);
  EXPECT_EQ(freed[0], std::make_pair(gone, static_cast<const TNotifyLink*>(nullptr)));
  std::vector<const TNotifyLink*> partners;
  for (size_t i = 1; i < freed.size(); ++i) {
    EXPECT_EQ(freed[i].second, gone);
    partners.push_back(freed[i].first);
  }
  // Both lists are sorted because the order in which partners are told is not part of the
  // expectation. A partner told twice would still show up.
  std::sort(partners.begin(), partners.end());
  std::vector<const TNotifyLink*> expected{subscriber.get(), source.get(), both.get()};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(partners, expected);
  for (auto* l : {subscriber.get(), source.get(), both.get()}) EXPECT_EQ(l->LinkCount(), 0);
  EXPECT_EQ(source->Notify({}), 0);
}

// DestroyNotify cuts the pairs while the object itself lives on. From then on Subscribe and
// Unsubscribe answer -1 and Notify reaches nobody, so no new pair can form on a dying link.
TEST_F(NotifyLinkTest, AfterDestroyNotifyTheLinkRefusesEverything) {
  auto x = Make(), y = Make();
  x->Subscribe(y.get());
  x->DestroyNotify();
  EXPECT_TRUE(x->Destroying());
  EXPECT_EQ(x->Subscribe(y.get()), -1);
  EXPECT_EQ(x->Unsubscribe(y.get()), -1);
  EXPECT_EQ(x->Notify({}), 0);
  EXPECT_EQ(y->LinkCount(), 0);
}

// first removes second from the list that Notify is walking. second must then be skipped, and the
// result counts only the handler that ran, so it is 1 and not 2.
TEST_F(NotifyLinkTest, HandlersMayUnsubscribeOthersWhileNotified) {
  auto source = Make(), first = Make(), second = Make();
  first->OnNotify = [&](TNotifyLink*, TNotifyLink*, const TNotifyLinkInfo&) {
    notified.push_back(first.get());
    source->Unsubscribe(second.get());
  };
  source->Subscribe(first.get());
  source->Subscribe(second.get());
  EXPECT_EQ(source->Notify({}), 1);
  EXPECT_EQ(notified, std::vector<const TNotifyLink*>{first.get()});
}

TEST_F(NotifyLinkTest, FreeHandlerMayDestroyAnotherPartner) {
  auto x = Make();
  auto a = Make();
  auto b = Make();
  x->Subscribe(a.get());
  x->Subscribe(b.get());
  // When x goes, b's handler frees a, which x still lists.
  b->OnFreeNotify = [&](TNotifyLink*, TNotifyLink*, const TNotifyLinkInfo&) { a.reset(); };
  x.reset();
  EXPECT_FALSE(a);
  EXPECT_EQ(b->LinkCount(), 0);
}
