// TNotifyLink.
#include "canvas/base/NotifyLink.h"

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/HandleException.h"

// Records each subscription in both links: the source's pair counts how often the partner
// subscribed, and the pair on the subscriber's side stays at 0 unless it is a source as well.
// Notify calls partners with a positive count, while DestroyNotify goes through pairs of both
// kinds, so either side learns that the other goes. FDestroying is never cleared once set, and it
// makes Subscribe, Unsubscribe and Notify return at once.
TNotifyLink::TNotifyLink(TObject* AOwner) : FOwner(AOwner) {
  if (!AOwner) throw Exception(u"Owner must exist");
}

TNotifyLink::~TNotifyLink() { DestroyNotify(); }

int TNotifyLink::IndexOf(const TNotifyLink* Link) const {
  for (size_t i = 0; i < FLinks.size(); ++i)
    if (FLinks[i].Partner == Link) return static_cast<int>(i);
  return -1;
}

void TNotifyLink::RemovePair(const TNotifyLink* Link) {
  int i = IndexOf(Link);
  if (i >= 0) FLinks.erase(FLinks.begin() + i);
}

int TNotifyLink::Subscribe(TNotifyLink* Link) {
  if (!Link || FDestroying) return -1;
  int i = IndexOf(Link);
  // A repeated Subscribe adds no second call per notice, but needs an Unsubscribe of its own. A
  // pair recorded at 0 from the other direction becomes 1 here.
  if (i >= 0) return ++FLinks[i].Count;
  FLinks.push_back({1, Link});
  // The subscriber records the pair too, so that either side's destruction unlinks both.
  if (Link->IndexOf(this) < 0) Link->FLinks.push_back({0, this});
  return 1;
}

int TNotifyLink::Unsubscribe(TNotifyLink* Link) {
  if (!Link || FDestroying) return -1;
  int i = IndexOf(Link);
  if (i < 0 || FLinks[i].Count == 0) return -1;
  int count = --FLinks[i].Count;
  if (count == 0) {
    int back = Link->IndexOf(this);
    // While Link still has this link as its own subscriber, the pair stays at count 0, so that
    // destruction still reaches both. Once neither direction is in use, both halves go.
    if (back < 0 || Link->FLinks[back].Count == 0) {
      FLinks.erase(FLinks.begin() + i);
      if (back >= 0) Link->FLinks.erase(Link->FLinks.begin() + back);
    }
  }
  return count;
}

int TNotifyLink::Notify(const TNotifyLinkInfo& Info) {
  if (FDestroying) return 0;
  // Handlers may unsubscribe or destroy links: walk a snapshot and look each one up again.
  std::vector<TNotifyLink*> partners;
  partners.reserve(FLinks.size());
  for (const TPair& p : FLinks) partners.push_back(p.Partner);
  int called = 0;
  for (TNotifyLink* link : partners) {
    int i = IndexOf(link);
    // The lookup comes first because a link destroyed by an earlier handler has removed its pair:
    // its stale pointer is compared but not followed.
    if (i < 0 || FLinks[i].Count <= 0 || link->FDestroying || !link->OnNotify) continue;
    ++called;
    try {
      link->OnNotify(link, this, Info);
    } catch (...) {
      ApplicationHandleException(std::current_exception());
    }
    if (FDestroying) break;
  }
  return called;
}

int TNotifyLink::ControlNotify(TFlexControl* AControl, TFlexNotify ANotify) {
  TNotifyLinkInfo info;
  info.Code = ncControlNotify;
  info.Control = AControl;
  info.ControlNotify = ANotify;
  return Notify(info);
}

int TNotifyLink::PropNotify(TCustomProp* AProp, bool IsBeforeNotify) {
  TNotifyLinkInfo info;
  info.Code = IsBeforeNotify ? ncPropBeforeChanged : ncPropChanged;
  info.Prop = AProp;
  return Notify(info);
}

void TNotifyLink::DestroyNotify() {
  TNotifyLinkInfo info;
  info.Code = ncDestroy;
  // The link's own handler runs once, before the partners are told. A second call, such as the
  // destructor's after an explicit one, finds the flag set and the list empty.
  if (!FDestroying) {
    FDestroying = true;
    if (OnFreeNotify) {
      try {
        OnFreeNotify(this, nullptr, info);
      } catch (...) {
        ApplicationHandleException(std::current_exception());
      }
    }
  }
  while (!FLinks.empty()) {
    TNotifyLink* partner = FLinks.back().Partner;
    if (partner->IndexOf(this) >= 0) {
      if (partner->OnFreeNotify) {
        try {
          partner->OnFreeNotify(partner, this, info);
        } catch (...) {
          ApplicationHandleException(std::current_exception());
        }
      }
      partner->RemovePair(this);
    }
    // The handler may have changed this list; remove this partner's pair wherever it is now.
    RemovePair(partner);
  }
}
