// TPropRefList.
#include "canvas/props/PropRefList.h"

#include "canvas/props/FlexProps.h"

TPropRefList::~TPropRefList() { Clear(); }

int TPropRefList::AddRef(TCustomProp* AProp, const String& APropName, Variant AData) {
  auto item = std::make_unique<TPropRefItem>();
  item->Prop = AProp;
  item->PropName = APropName.substr(0, 255);
  item->Data = std::move(AData);
  FList.push_back(std::move(item));
  return Count() - 1;
}

void TPropRefList::DeleteRef(int Index) { FList.erase(FList.begin() + Index); }

void TPropRefList::RemoveRef(const TCustomProp* AProp) {
  // Runs backwards so that an erased item does not shift those still to be visited.
  for (int i = Count() - 1; i >= 0; --i)
    if (FList[i]->Prop == AProp) DeleteRef(i);
}

void TPropRefList::ResolveRef(int Index) {
  TPropRefItem* item = FList.at(Index).get();
  TCustomProp* prop = item->Prop;
  // Copies: the setter may change this list.
  String name = item->PropName;
  Variant data = item->Data;
  TPropList* owner = prop->Owner();
  // BeginResolve and EndResolve must pair up, so the exception path ends the resolve too before
  // passing the error on.
  if (owner) owner->BeginResolve(this);
  try {
    prop->SetPropValue(name, data);
  } catch (...) {
    if (owner) owner->EndResolve();
    throw;
  }
  if (owner) owner->EndResolve();
  // The setter may have added or removed items, so Index can be stale. The item is looked up by
  // address, and nothing is deleted if it has already gone.
  for (int i = 0; i < Count(); ++i) {
    if (FList[i].get() == item) {
      DeleteRef(i);
      break;
    }
  }
}

// Items that a setter adds meanwhile are applied too, since the loop runs until the list is empty.
// An exception stops it with the remaining items and the aliases kept.
void TPropRefList::ResolveAllRefs() {
  while (Count() > 0) ResolveRef(Count() - 1);
  FreeAliases();
}

void TPropRefList::Clear() {
  while (!FList.empty()) FList.pop_back();
  FreeAliases();
}

void TPropRefList::FreeAliases() {
  FIdExist.reset();
  FIdRecode.reset();
}

// After (5, 9), GetIDAlias(5) gives 9 and a later (5, 7) is refused. (6, 6) goes to the pool of
// kept identifiers, so 6 translates to itself.
bool TPropRefList::AddIDAlias(std::uint32_t OldID, std::uint32_t NewID) {
  if (OldID == 0 || NewID == 0) return false;
  if (OldID == NewID) {
    if (!FIdExist) FIdExist = std::make_unique<TIdPool>();
    FIdExist->Use(OldID);
    return true;
  }
  if (!FIdRecode) FIdRecode = std::make_unique<std::vector<std::uint32_t>>();
  for (size_t i = 0; i + 1 < FIdRecode->size(); i += 2)
    if ((*FIdRecode)[i] == OldID) return false;
  FIdRecode->push_back(OldID);
  FIdRecode->push_back(NewID);
  return true;
}

std::uint32_t TPropRefList::GetIDAlias(std::uint32_t OldID) const {
  // The kept identifiers are asked first, so they win over a recoded pair with the same OldID.
  if (FIdExist && FIdExist->GetUsed(OldID)) return OldID;
  if (!FIdRecode) return 0;
  // Only loaded identifiers (even positions) match; a new identifier equal to OldID does not.
  for (size_t i = 0; i + 1 < FIdRecode->size(); i += 2)
    if ((*FIdRecode)[i] == OldID) return (*FIdRecode)[i + 1];
  return 0;
}
