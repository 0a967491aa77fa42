// The grid's drag-and-drop core over the platform's drag machinery: the dragged data in its
// forms (text, rich text, a grid column, grid cells), the reader of what a drop offers, the drop
// source's and drop target's decisions with their virtual handlers, and the grid's own target.
#pragma once

#include "platform/gdi/Geometry.h"
#include "platform/windows/DragDrop.h"

#include <optional>
#include <string>
#include <vector>

class TAdvStringGrid;

// The forms of a drag: for other programs text/plain (UTF-8), text/rtf and text/uri-list (files
// and links); ours in private MIME types. Types are read without their parameters.
inline constexpr char16_t kDragMimeText[] = u"text/plain";
inline constexpr char16_t kDragMimeRtf[] = u"text/rtf";
inline constexpr char16_t kDragMimeUriList[] = u"text/uri-list";
inline constexpr char16_t kDragMimeColumn[] = u"application/x-quiltbook-grid-column";
// The grid unit's grid-cells format, under the MIME type the clipboard gives it.
inline constexpr char16_t kDragMimeCells[] = u"application/x-quiltbook-grid-cells";
// The forms the grid's drop target reads.
std::vector<std::string> GridDropMimeTypes();

// What a dragged object offers, as bits.
enum : int {
  dfText = 1, dfFiles = 2, dfColumn = 4, dfRichText = 8, dfUrl = 0x10, dfCells = 0x20
};

// Rich text is offered and accepted only while this is set (DragDropSettings.OleDropRTF).
void SetOleDropRTF(bool Value);
bool OleDropRTF();

// Key state bits of a drag.
enum : int { dkLeftButton = 1, dkControl = 8 };
// Drag effects offered by a source.
enum : int { deOfferCopy = 1, deOfferMove = 2 };

// The data of a drag from the grid: text and rich text (rich text only with OleDropRTF; both
// listed even when empty, as a column drag lists them), a column (-1 for none: 4 bytes little-endian) and a cells block (4-byte
// length L, 4 zero bytes, L bytes) when Cells is given.
class TSourceDataObject : public IDragPayload {
public:
  TSourceDataObject(String Text, std::optional<std::string> Cells, int Column, String RichText);
  std::vector<String> FileNames() const override { return {}; }
  std::vector<TDragFormat> Formats() const override;

private:
  String FText, FRichText;
  std::optional<std::string> FCells;
  int FColumn;
};

// Reads what a drop offers (untrusted bytes). Every getter answers "absent" for a form that is
// missing or malformed. Texts end at their first zero byte; files are the local paths of the URI
// list, links its other entries.
class TEnumFormats {
public:
  // Data must outlive the reader.
  explicit TEnumFormats(const TDropFormats& Data);
  TEnumFormats(TDropFormats&&) = delete;
  bool HasText() const { return Find(kDragMimeText) != nullptr; }
  bool HasRTF() const { return Find(kDragMimeRtf) != nullptr; }
  bool HasColumn() const { return GetColumn() >= 0; }
  bool HasFiles() const { return !FFiles.empty(); }
  bool HasURL() const { return !FURL.empty(); }
  bool HasCells() const { return GetCellsStream().has_value(); }
  String GetText() const;
  String GetRTF() const;
  // The first entry of the URI list that is not a local file; empty when none.
  const String& GetURL() const { return FURL; }
  // -1 when absent or not 4 bytes.
  int GetColumn() const;
  // The L bytes of a cells block; absent when the block is shorter than 8 bytes or its declared
  // length exceeds its data.
  std::optional<std::string> GetCellsStream() const;
  const std::vector<String>& Files() const { return FFiles; }
  // The dfXxx bits of the forms present.
  int Formats() const;

private:
  const std::string* Find(const char16_t* Mime) const;
  const TDropFormats& FData;
  std::vector<String> FFiles;
  String FURL;
};

class TASGDropSource {
public:
  virtual ~TASGDropSource() = default;
  enum TContinue { dcContinue, dcDrop, dcCancel };
  // Escape cancels, a released left button drops; DragStepped follows every call.
  TContinue QueryContinueDrag(bool EscapePressed, int KeyState);
  void GiveFeedback(int Effect);
  bool Refused() const { return FRefused; }

protected:
  virtual void DragFinished() {}
  virtual void EffectChanged(int) {}
  virtual void DragStepped() {}

private:
  bool FRefused = false;
};

class TASGDropTarget {
public:
  virtual ~TASGDropTarget() = default;
  bool AcceptText = true, AcceptFiles = true, AcceptCols = false, AcceptURLs = true;
  // Each returns the effect: deNone when the drop is not acceptable there.
  int DragEnter(const TDropFormats& Data, int KeyState, TPoint Point, int OkEffects);
  int DragOver(int KeyState, TPoint Point, int OkEffects);
  void DragLeave() { DragLeft(); }
  int Drop(const TDropFormats& Data, int KeyState, TPoint Point, int OkEffects);
  // Copy with Ctrl held, else move when offered, else copy.
  static int DropEffect(int KeyState, int OkEffects);
  bool Ok() const { return FOk; }

protected:
  virtual void TextDropped(TPoint, const String&) {}
  // False when the cells were not taken (a stream that does not read): the drop's text is pasted
  // instead.
  virtual bool CellsDropped(TPoint, const std::string&) { return false; }
  virtual void ColumnDropped(TPoint, int) {}
  virtual void RichTextDropped(TPoint, const String&) {}
  virtual void FilesDropped(TPoint, const std::vector<String>&) {}
  virtual void LinkDropped(TPoint, const String&) {}
  virtual void DragMoved(TPoint, bool&, int) {}
  virtual void DragEntered() {}
  virtual void DragLeft() {}
  int FFormats = 0;

private:
  bool FOk = false;
};

// The grid's drop target; points are the grid's client pixels.
class TGridDropTarget : public TASGDropTarget {
public:
  explicit TGridDropTarget(TAdvStringGrid& Grid) : FGrid(Grid) {}

protected:
  void TextDropped(TPoint Point, const String& Text) override;
  bool CellsDropped(TPoint Point, const std::string& Cells) override;
  void ColumnDropped(TPoint Point, int Column) override;
  void RichTextDropped(TPoint Point, const String& RichText) override;
  void FilesDropped(TPoint Point, const std::vector<String>& Files) override;
  void LinkDropped(TPoint Point, const String& Link) override;
  void DragMoved(TPoint Point, bool& Allow, int Formats) override;
  void DragLeft() override { HideArrows(); }

private:
  // The cell under Point; with OleEntireRows and OleAppendRows a point below the last row gives
  // (FixedCols, RowCount - 1) and Append.
  void DropCell(TPoint Point, bool HasColumn, int& ACol, int& ARow, bool& Append) const;
  // The insertion arrows: a row arrow left of the drop cell, or column arrows above and below it.
  void ShowArrows(bool Column, int ACol, int ARow, bool Append);
  void HideArrows();
  // One row up or down at the grid's edges; a column only on every other move.
  void AutoScroll(TPoint Point, int ACol, int ARow);
  TAdvStringGrid& FGrid;
  unsigned FMoves = 0;
};

// X: the most tab-separated fields of a line; Y: the non-empty lines less one.
TPoint TextBlockSize(StringView Text);
