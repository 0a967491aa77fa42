// TPropRefList: values of reference properties deferred while a stream loads, applied once
// everything is loaded, with the translation of loaded identifiers to the identifiers the
// loaded objects received.
#pragma once

#include "canvas/base/IdPool.h"
#include "platform/runtime/Variant.h"

#include <cstdint>
#include <memory>
#include <vector>

class TCustomProp;

struct TPropRefItem {
  TCustomProp* Prop = nullptr;
  String PropName;  // sub-property name, empty for the whole property; at most 255 characters
  Variant Data;
};

class TPropRefList {
public:
  TPropRefList() = default;
  ~TPropRefList();
  TPropRefList(const TPropRefList&) = delete;
  TPropRefList& operator=(const TPropRefList&) = delete;

  int Count() const { return static_cast<int>(FList.size()); }
  const TPropRefItem& Items(int Index) const { return *FList.at(Index); }

  // Appends a deferred value; returns its index.
  int AddRef(TCustomProp* AProp, const String& APropName, Variant AData);
  void DeleteRef(int Index);
  // Deletes every item of AProp.
  void RemoveRef(const TCustomProp* AProp);
  // Applies one item; an exception of the setter leaves it pending and passes on.
  void ResolveRef(int Index);
  // Applies the items newest first, then forgets the aliases.
  void ResolveAllRefs();
  void Clear();
  // False when either is 0, or when OldID already has an alias. OldID = NewID marks OldID as
  // kept.
  bool AddIDAlias(std::uint32_t OldID, std::uint32_t NewID);
  // OldID when kept, else its alias, else 0.
  std::uint32_t GetIDAlias(std::uint32_t OldID) const;

private:
  void FreeAliases();

  std::vector<std::unique_ptr<TPropRefItem>> FList;
  std::unique_ptr<TIdPool> FIdExist;
  std::unique_ptr<std::vector<std::uint32_t>> FIdRecode;  // loaded, new, loaded, new, ...
};
