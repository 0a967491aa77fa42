// Memos: fields, copies and the memo element.
#include "model/Memo.h"

#include "model/Routines.h"
#include "model/StoredNames.h"
#include "model/XmlProject.h"
#include "platform/runtime/Guid.h"

namespace {

// Moves a memo's fields to and from an XML element and builds copies and whole memo lists on that
// pair of methods. Saving and loading share these names, so renaming one leaves the values in
// existing files unread. A new stored field has to be added to both methods, or it is lost in
// files and in copies alike.
constexpr StringView kBgColor = u"bgcolor";
constexpr StringView kTransparency = u"transparency";
constexpr StringView kText = u"text";
constexpr StringView kLink = u"link";
constexpr StringView kFontName = u"fontname";
constexpr StringView kFontSize = u"fontsize";
constexpr StringView kFontColor = u"fontcolor";
constexpr StringView kCharset = u"charset";
constexpr StringView kVisible = u"visible";
constexpr StringView kUnderline = u"underline";
constexpr StringView kRounded = u"rounded";
constexpr StringView kRound = u"round";
constexpr StringView kCenter = u"center";
constexpr StringView kMemoID = u"MemoID";
constexpr StringView kMemo = u"memo";

// Font sizes beyond this (points) are not taken from a file: the height in pixels would
// overflow.
constexpr int kMaxFontSize = 100000;

}  // namespace

TQB_Memo::TQB_Memo() : GUID(NewGUIDString()), FFont(std::make_unique<TFont>()) {
  // Asking the font list for every memo would dominate loading an album.
  static const String preferredFont = GetPreferredFontName();
  // The name is looked up for the first memo and kept for the rest of the run, so a later change
  // of the preferred font does not reach new memos.
  FFont->SetName(preferredFont);
  FFont->SetCharset(128);
  FFont->SetHeight(-5);
  FFont->SetColor(0);
  FFont->SetStyle(0);
}

TQB_Memo::~TQB_Memo() = default;

// Copies by saving to a scratch element and loading it again. The copy therefore passes the checks
// of loadFromXML: a LinkedPhoto that is not a GUID, for example, is empty in the copy.
std::unique_ptr<TQB_Memo> TQB_Memo::createCopy() const {
  auto copy = std::make_unique<TQB_Memo>();
  TXMLItem scratch(nullptr, u"dummy", u"", false);
  saveToXML(scratch);
  copy->loadFromXML(scratch);
  return copy;
}

void TQB_Memo::saveToXML(TXMLItem& MemoNode) const {
  MemoNode.SetElement(kLeft, Left);
  MemoNode.SetElement(kTop, Top);
  MemoNode.SetElement(kWidth, Width);
  MemoNode.SetElement(kHeight, Height);
  MemoNode.SetElement(kBgColor, static_cast<int>(BackgroundColor));
  MemoNode.SetElement(kTransparency, Transparency);
  MemoNode.SetElement(kText, Text);
  MemoNode.SetElement(kLink, LinkedPhoto);
  MemoNode.SetElement(kFontName, FFont->Name());
  MemoNode.SetElement(kFontSize, FFont->Size());
  MemoNode.SetElement(kFontColor, static_cast<int>(FFont->Color()));
  MemoNode.SetElement(kCharset, static_cast<int>(FFont->Charset()));
  MemoNode.SetElement(kVisible, Visible);
  MemoNode.SetElement(kUnderline, ShowUnderLines);
  // Flag and radius are both stored, so a memo with rounding switched off keeps its radius: false
  // and 20 come back as false and 20.
  MemoNode.SetElement(kRounded, Rounded);
  MemoNode.SetElement(kRound, RoundValue);
  MemoNode.SetElement(kCenter, Centered);
  MemoNode.SetElement(kMemoID, GUID);
}

void TQB_Memo::loadFromXML(const TXMLItem& MemoNode) {
  Left = MemoNode.GetElementAsInteger(kLeft, 0);
  Top = MemoNode.GetElementAsInteger(kTop, 0);
  Width = MemoNode.GetElementAsInteger(kWidth, 0);
  Height = MemoNode.GetElementAsInteger(kHeight, 0);
  BackgroundColor = MemoNode.GetElementAsInteger(kBgColor, 0);
  Transparency = MemoNode.GetElementAsInteger(kTransparency, 0);
  Text = MemoNode.GetElementAsString(kText);
  // A link that is not a GUID can match no photo: the memo becomes a free memo.
  LinkedPhoto = MemoNode.GetElementAsString(kLink);
  if (!LinkedPhoto.empty() && !IsValidGUIDString(LinkedPhoto)) LinkedPhoto.clear();
  // Name and size are touched only when the element has them; otherwise the font keeps what it
  // had. Colour and charset are always set.
  if (HasAttribute(MemoNode, kFontName)) FFont->SetName(MemoNode.GetElementAsString(kFontName));
  if (HasAttribute(MemoNode, kFontSize)) {
    int size = MemoNode.GetElementAsInteger(kFontSize, 0);
    // Negative sizes are let through as well; one such as 200000 is skipped and the old size
    // stays.
    if (size >= -kMaxFontSize && size <= kMaxFontSize) FFont->SetSize(size);
  }
  FFont->SetColor(MemoNode.GetElementAsInteger(kFontColor, 0));
  int charset = MemoNode.GetElementAsInteger(kCharset, 0);
  // A value outside 0..255 is not clamped but replaced: 300 gives 0, not 255.
  FFont->SetCharset(static_cast<TFontCharset>(charset >= 0 && charset <= 255 ? charset : 0));
  Visible = MemoNode.GetElementAsBoolean(kVisible);
  ShowUnderLines = MemoNode.GetElementAsBoolean(kUnderline);
  RoundValue = MemoNode.GetElementAsInteger(kRound, 0);
  // Without the flag the radius decides: 20 means rounded, 0 means not. RoundValue must therefore
  // be read first.
  Rounded = HasAttribute(MemoNode, kRounded) ? MemoNode.GetElementAsBoolean(kRounded)
                                             : RoundValue > 0;
  Centered = MemoNode.GetElementAsBoolean(kCenter);
  ReadGUIDAttribute(MemoNode, kMemoID, GUID);
}

void TQB_MemoList::saveToXML(TXMLItem& MemoNode) const {
  for (const TQB_Memo* memo : *this) memo->saveToXML(*MemoNode.CreateChild(kMemo, u""));
}

void TQB_MemoList::loadFromXML(const TXMLItem& MemoNode) {
  const TXMLItemList& items = MemoNode.Items();
  for (int i = 0; i < items.Count(); ++i) {
    if (!items[i]) continue;
    auto memo = std::make_unique<TQB_Memo>();
    memo->loadFromXML(*items[i]);
    // The smart pointer lets go only after Add has succeeded, so an exception in loading or adding
    // still frees the memo. From then on the list holds it until FreeAllMemo.
    Add(memo.get());
    memo.release();
  }
}
