// Memos on a page: text notes with font, colours and corners, optionally following a photo.
#pragma once

#include "model/BaseObject.h"
#include "platform/gdi/Colors.h"
#include "platform/gdi/Graphics.h"

#include <memory>

class TXMLItem;

class TQB_Memo : public TQB_BaseObject {
public:
  TQB_Memo();
  ~TQB_Memo();

  String Hint;                      // not stored
  String LinkedPhoto;               // GUID of the photo followed; empty = free memo
  String Text;
  TColor BackgroundColor = 0xFFFFFF;
  int Transparency = 30;            // per cent
  bool Visible = true;
  bool Centered = false;
  bool ShowUnderLines = false;
  int RoundValue = 20;
  bool Rounded = true;
  String GUID;

  TFont& Font() { return *FFont; }
  const TFont& Font() const { return *FFont; }

  // Refers to the memo control, which the page's canvas owns and frees.
  void SetFlexControl(TFlexControl* MyFlexMemo) { FFlexControl = MyFlexMemo; }

  // A new memo with the same stored fields and GUID; no hint, no control.
  std::unique_ptr<TQB_Memo> createCopy() const;

  // The element's tag is the caller's ("memo" or "pagecaption").
  void loadFromXML(const TXMLItem& MemoNode);
  void saveToXML(TXMLItem& MemoNode) const;

private:
  std::unique_ptr<TFont> FFont;
};

// Memos of a page. Frees its memos only in FreeAllMemo.
class TQB_MemoList : public TQB_List<TQB_Memo> {
public:
  void FreeAllMemo() { FreeItems(); }
  // Appends one "memo" child per memo.
  void saveToXML(TXMLItem& MemoNode) const;
  // Every direct child of MemoNode, whatever its tag, becomes a memo appended to the list.
  void loadFromXML(const TXMLItem& MemoNode);
};
