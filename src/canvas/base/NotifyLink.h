// TNotifyLink: two-way subscriptions between canvas objects. A source notifies its subscribers;
// when either side goes, both are told and unlinked, so no side keeps a dangling partner.
#pragma once

#include "canvas/base/FlexNotify.h"
#include "platform/runtime/Object.h"

#include <cstdint>
#include <functional>
#include <vector>

class TCustomProp;
class TFlexControl;
class TNotifyLink;

enum TNotifyLinkCode { ncInfo, ncDestroy, ncPropBeforeChanged, ncPropChanged, ncControlNotify };

// The message handed to subscribers; which fields count depends on Code.
struct TNotifyLinkInfo {
  TNotifyLinkCode Code = ncInfo;
  std::uint32_t WParam = 0;
  std::uint32_t LParam = 0;
  TCustomProp* Prop = nullptr;
  TFlexControl* Control = nullptr;
  TFlexNotify ControlNotify = fnName;
};

// (Sender, Source, Info): Sender is the link whose handler runs; Source the link that notifies
// or goes (nil when Sender itself goes).
using TNotifyLinkEvent = std::function<void(TNotifyLink* Sender, TNotifyLink* Source, const TNotifyLinkInfo& Info)>;

class TNotifyLink : public TObject {
public:
  // Raises Exception "Owner must exist" when AOwner is nil. The owner is not owned.
  explicit TNotifyLink(TObject* AOwner);
  ~TNotifyLink() override;

  TObject* Owner() const { return FOwner; }
  int LinkCount() const { return static_cast<int>(FLinks.size()); }
  int Tag() const { return FTag; }
  void SetTag(int value) { FTag = value; }
  bool Destroying() const { return FDestroying; }
  TNotifyLinkEvent OnNotify;
  TNotifyLinkEvent OnFreeNotify;

  // Position of Link's pair in this list; -1 when absent.
  int IndexOf(const TNotifyLink* Link) const;
  // Link starts to receive this link's notifications. Returns the new count; -1 when Link is
  // nil or this link goes.
  int Subscribe(TNotifyLink* Link);
  // Undoes one Subscribe. Returns the new count; -1 when Link is nil, this link goes, Link
  // has no pair here or its count is already 0.
  int Unsubscribe(TNotifyLink* Link);
  // Calls OnNotify of every live subscriber in list order; a handler's exception goes to the
  // application's handler and the loop goes on. Returns the number of calls.
  int Notify(const TNotifyLinkInfo& Info);
  int ControlNotify(TFlexControl* AControl, TFlexNotify ANotify);
  int PropNotify(TCustomProp* AProp, bool IsBeforeNotify);
  // Tells this link's owner and every partner that it goes and removes every pair on both
  // sides. Afterwards the link notifies no one and refuses subscriptions.
  void DestroyNotify();

private:
  struct TPair {
    std::int32_t Count;
    TNotifyLink* Partner;
  };
  void RemovePair(const TNotifyLink* Link);

  std::vector<TPair> FLinks;
  TObject* FOwner;
  int FTag = 0;
  bool FDestroying = false;
};
