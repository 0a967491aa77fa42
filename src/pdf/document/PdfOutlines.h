// Destinations, the outline tree (the viewer's bookmark pane), named bookmarks and links.
#pragma once

#include "pdf/document/PdfDocument.h"

#include <array>

class TPdfDestination : public TPdfDictionaryWrapper {
public:
  enum TType : std::uint8_t { dtXYZ, dtFit, dtFitH, dtFitV, dtFitR, dtFitB, dtFitBH, dtFitBV };
  // On the current page; raises EPdfInvalidOperation "TPdfDestination" without a document and
  // "GetPage" without a current page.
  explicit TPdfDestination(TPdfDocument* document);
  TPdfPage* Page() const { return FPage; }
  TType Type() const { return FType; }
  void SetType(TType type) { FType = type; }
  // 0 left, 1 top, 2 right, 3 bottom; a negative value is stored as -1.
  int Coord(int index) const { return FValues[std::size_t(index & 3)]; }
  void SetCoord(int index, int value) { FValues[std::size_t(index & 3)] = value < 0 ? -1 : value; }
  double Zoom() const { return FZoom; }
  // Raises EPdfInvalidValue "Zoom<0" or "Zoom>10".
  void ChangeZoom(double zoom);
  // [page /Type ...] as a new direct array.
  TPdfArray* ToArray() const;

private:
  TPdfDocument* FDoc;
  TPdfPage* FPage;
  TType FType = dtXYZ;
  std::array<int, 4> FValues{};
  double FZoom = 1.0;
};

class TPdfOutlineEntry : public TPdfDictionaryWrapper {
public:
  // A registered dictionary; with top >= 0 a destination at that height on the current page.
  // Raises EPdfInvalidValue "CreateEntry" without a parent.
  TPdfOutlineEntry(TPdfOutlineEntry* parent, int top);
  virtual ~TPdfOutlineEntry() = default;
  // A new last child; the counts of this entry and its ancestors grow by one.
  TPdfOutlineEntry* AppendChild(int top);
  // Writes the entry's keys, then those of its first child and next sibling.
  virtual void FinishOutline();

  TPdfOutlineEntry* Parent() const { return FParent; }
  TPdfOutlineEntry* First() const { return FFirst; }
  TPdfOutlineEntry* Last() const { return FLast; }
  TPdfOutlineEntry* Next() const { return FNext; }
  TPdfDestination* Dest() const { return FDest; }
  // Number of descendants.
  int Count() const { return FCount; }
  // Entries shown when this one is open: its children and the visible entries of open ones.
  int VisibleCount() const;
  const String& Title() const { return FTitle; }
  void SetTitle(const String& title) { FTitle = title; }
  int Level() const { return FLevel; }
  void SetLevel(int level) { FLevel = level; }
  bool Opened = false;

protected:
  // The root's constructor.
  explicit TPdfOutlineEntry(TPdfDocument* document);
  TPdfDocument* FDoc;
  TPdfOutlineEntry* FParent = nullptr;
  TPdfOutlineEntry* FNext = nullptr;
  TPdfOutlineEntry* FPrev = nullptr;
  TPdfOutlineEntry* FFirst = nullptr;
  TPdfOutlineEntry* FLast = nullptr;
  TPdfDestination* FDest = nullptr;
  String FTitle;
  int FCount = 0;
  int FLevel = 0;
};

class TPdfOutlineRoot : public TPdfOutlineEntry {
public:
  explicit TPdfOutlineRoot(TPdfDocument* document);
  void FinishOutline() override;
};
