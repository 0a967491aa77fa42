// Property objects and property lists. Every canvas control keeps its state in named property
// objects (TCustomProp) held by a TPropList, which routes their change announcements to the
// control, the undo history and subscribers, decides read-only and stored, and saves and loads
// all of them in the canvas stream format.
#pragma once

#include "canvas/history/History.h"
#include "canvas/stream/FlexFiler.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/StringList.h"
#include "platform/runtime/Variant.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TCanvas;
class TCustomProp;
class TNotifyLink;
class TPropList;
class TPropRefList;

// Unknown published sub-property ("Property %s does not exist") and bad element names
// ("Invalid property element: %s").
QB_DECLARE_EXCEPTION(EPropertyError, Exception)
QB_DECLARE_EXCEPTION(EPropertyConvertError, Exception)

enum TPropType { ptSimple, ptComplex, ptStrList, ptHexData };
enum TPropStyleItem { psReadOnly, psVisible, psDontStore, psNonVisual, psDisplayEdit, psEditForm, psScalable, psRef };
enum TPropListDataMode { plmNone, plmLoading, plmSaving };

class TPropStyle {
public:
  constexpr TPropStyle() = default;
  constexpr TPropStyle(std::initializer_list<TPropStyleItem> items) {
    for (auto i : items) FBits |= 1u << i;
  }
  constexpr bool Has(TPropStyleItem i) const { return FBits & (1u << i); }
  constexpr TPropStyle With(TPropStyleItem i) const { return FromBits(FBits | (1u << i)); }
  constexpr TPropStyle Without(TPropStyleItem i) const { return FromBits(FBits & ~(1u << i)); }
  constexpr bool operator==(const TPropStyle&) const = default;

private:
  static constexpr TPropStyle FromBits(unsigned bits) {
    TPropStyle s;
    s.FBits = bits;
    return s;
  }
  unsigned FBits = 0;
};

// A published sub-property of a complex kind. Values pass in canonical form: pkInteger an
// Integer, pkEnum the element index, pkSet the element bit mask (bit i = Names[i]), pkFloat a
// Double, pkString a String; pkClass holds a property object (Object).
// pkBytes: a byte value (ptHexData) that the property serves through its own GetPropValue and
// SetPropValue.
enum class TPubKind { pkInteger, pkEnum, pkSet, pkFloat, pkString, pkClass, pkBytes };

struct TPublishedProp {
  String Name;
  TPubKind Kind = TPubKind::pkInteger;
  std::vector<String> Names;  // element names of pkEnum and pkSet
  std::function<Variant(TCustomProp&)> Get;
  std::function<void(TCustomProp&, const Variant&)> Set;
  std::optional<Variant> Default;             // none: never at its default
  std::function<bool(TCustomProp&)> Stored;   // none: always
  std::function<TCustomProp*(TCustomProp&)> Object;
};

// Text of a value read for a string: bytes (how text with line breaks travels in the stream)
// are UTF-8 text again; anything else converts as usual.
String PropVarToStr(const Variant& Value);

class TCustomProp : public TObject {
public:
  // Joins AOwner under AName when AOwner is given (the list then owns it; raises when the name
  // is taken).
  TCustomProp(TPropList* AOwner, const String& AName);
  ~TCustomProp() override;

  TPropList* Owner() const { return FOwner; }
  void SetOwner(TPropList* Value) { FOwner = Value; }
  // The name under which the owner list holds it; empty when no list holds it.
  String Name() const;
  TCustomProp* Parent() const { return FParent; }
  TPropStyle Style() const { return FStyle; }
  void SetStyle(TPropStyle Value) { FStyle = Value; }
  TPropType PropType() const { return FPropType; }
  String DisplayValue() { return GetDisplayValue(); }
  bool IsEnum() const { return FIsEnum; }
  // Created on first use with this property as its owner.
  TNotifyLink* NotifyLink();
  bool SkipHistoryAction = false;
  // Whether a write must be refused: the owner list decides, a free property by its style.
  bool IsReadOnly();

  virtual String GetDisplayValue();
  virtual void SetDisplayValue(const String& Value);
  virtual void DoBeforeChanged();
  virtual void DoChanged();
  virtual void SetPropValue(const String& PropName, const Variant& Value);
  virtual Variant GetPropValue(const String& PropName);
  virtual TPropType GetPropType(const String& PropName);
  // Prepares the canvas (brush, pen, font) at a zoom; nothing for value kinds.
  virtual void Setup(TCanvas* Canvas, int Scale);
  // No edit forms exist in this program: False.
  virtual bool Edit();
  virtual void GetEnumList(TStringList& List);
  virtual bool IsComplexStored(const String& PropName);

  // Appends the published sub-property names in declaration order.
  void GetPropNames(TStringList& StrList);
  // Makes a complex PublishedProp a part of this property: its owner list and parent.
  void InitPublished(TPropList* AOwner, TCustomProp* PublishedProp);
  // Published sub-properties in declaration order; none for simple kinds.
  virtual const std::vector<TPublishedProp>& Published() const;
  // Case-insensitive lookup; nil when absent.
  const TPublishedProp* FindPublished(const String& Name) const;

protected:
  // The published sub-property Name; raises EPropertyError when absent.
  const TPublishedProp& PublishedByName(const String& Name) const;

  TPropType FPropType = ptSimple;
  bool FIsEnum = false;

private:
  TPropList* FOwner = nullptr;
  TCustomProp* FParent = nullptr;
  TPropStyle FStyle{psVisible};
  std::unique_ptr<TNotifyLink> FNotifyLink;
};

using TPropChangedEvent = std::function<void(TPropList* Sender, TCustomProp* Prop)>;
using TPropStoredEvent = std::function<void(TPropList* Sender, TCustomProp* Prop, bool& IsStored, const String& PropName)>;
using TPropReadOnlyEvent = std::function<void(TPropList* Sender, TCustomProp* Prop, bool& IsReadOnly)>;
using TPropHistoryActionEvent =
    std::function<void(TPropList* Sender, TCustomProp* Prop, THistoryActionClass& ActionClass)>;

class TPropList : public TObject {
public:
  explicit TPropList(TObject* AOwner);
  ~TPropList() override;

  TCustomProp* Props(const String& Name) const { return GetPropByName(Name); }
  const String& PropNames(int Index) const { return GetPropName(Index); }
  TCustomProp* ByIndex(int Index) const { return GetPropByIndex(Index); }
  TObject* Owner() const { return FOwner; }
  TPropListDataMode DataMode() const { return FDataMode; }
  int Count() const { return static_cast<int>(FPropList.size()); }
  int VisibleCount() const;
  bool Resolving() const { return FResolveCount > 0; }
  TPropRefList* RefList() const { return FRefList; }
  void SetRefList(TPropRefList* Value) { FRefList = Value; }
  TNotifyLink* NotifyLink();
  THistory* History() const { return FHistory; }
  void SetHistory(THistory* Value) { FHistory = Value; }
  bool HistoryIgnoreReadOnly() const { return FHistoryIgnoreReadOnly; }
  void SetHistoryIgnoreReadOnly(bool Value) { FHistoryIgnoreReadOnly = Value; }
  THistoryState HistoryStateForList() const { return FHistoryStateForList; }
  void SetHistoryStateForList(THistoryState Value) { FHistoryStateForList = Value; }

  TPropChangedEvent OnPropChanged;
  TPropChangedEvent OnPropBeforeChanged;
  TPropStoredEvent OnPropStored;
  TPropReadOnlyEvent OnPropReadOnly;
  TPropHistoryActionEvent OnPropHistoryAction;

  // Takes ownership of Prop. Raises Exception "Property %s already exist" when AName is a
  // keyword of the stream format, the name is taken (case ignored) or Prop is already here.
  int Add(TCustomProp* Prop, const String& AName);
  void Delete(int Index);
  void Clear();
  // -1 when absent.
  int IndexOf(const TCustomProp* Prop) const;
  // Case ignored; nil when absent.
  TCustomProp* GetPropByName(const String& Name) const;
  TCustomProp* GetPropByIndex(int Index) const;
  const String& GetPropName(int Index) const;
  bool IsReadOnly(TCustomProp* Prop);

  // Raise "Can't switch to loading mode" / "Can't switch to saving mode" when the other mode
  // is on. Pairs nest.
  void BeginLoading();
  void BeginSaving();
  void EndLoadSave();
  void BeginResolve(TPropRefList* ARefList);
  void EndResolve();
  bool AddLoadedIDAlias(std::uint32_t LoadedID, std::uint32_t NewID);

  bool SaveToFiler(TFlexFiler& Filer, const String& Indent, bool ForceSave = false);
  // Whether the property was written.
  bool SaveProperty(TFlexFiler& Filer, TCustomProp* Prop, const String& Indent, const String& PropName,
                    bool ForceSave);
  void LoadFromFiler(TFlexFiler& Filer, const String& First, TPropRefList* ARefList);
  // Reads one property whose first line First was just read; returns it, or nil when the list
  // has none of that name. Malformed values raise the filer's read error.
  TCustomProp* LoadProperty(TFlexFiler& Filer, const String& First, bool WithoutBeginLoading = false);

  // The before- and after-change steps of a property of this list.
  void PropBeforeChanged(TCustomProp* Prop);
  void PropChanged(TCustomProp* Prop);
  // Removes Prop's entry without freeing it (a property going on its own).
  void Detach(TCustomProp* Prop);

private:
  struct TEntry {
    String Name;
    std::unique_ptr<TCustomProp> Prop;
  };
  struct TBlockOpener;
  static constexpr std::size_t kInitialRoom = 32;

  bool IsStored(TCustomProp* Prop, const String& PropName);
  void SaveValue(TFlexFiler& Filer, const String& Indent, const String& Name, TCustomProp* Prop, bool IsSub,
                 TBlockOpener* Opener);
  void SaveComplex(TFlexFiler& Filer, TCustomProp* Prop, bool ForceSave, const String& Indent, const String& Name,
                   TBlockOpener* Parent);
  void LoadBlock(TFlexFiler& Filer, TCustomProp* Prop);
  void LoadNestedBlock(TFlexFiler& Filer, const String& Line, TCustomProp* Prop);
  TCustomProp* LoadValue(TFlexFiler& Filer, TCustomProp* Prop, const String& Line);
  Variant ReadTextValue(TFlexFiler& Filer, const String& Text);

  TObject* FOwner;
  TPropRefList* FRefList = nullptr;
  std::vector<TEntry> FPropList;
  std::unique_ptr<TNotifyLink> FNotifyLink;
  THistory* FHistory = nullptr;
  bool FHistoryIgnoreReadOnly = true;
  THistoryState FHistoryStateForList = hsIdle;
  bool FPropValueLoading = false;
  int FResolveCount = 0;
  TPropListDataMode FDataMode = plmNone;
  int FDataModeCount = 0;
};
