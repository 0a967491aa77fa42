// Destinations, outline entries, bookmarks and link annotations.
#include "pdf/document/PdfOutlines.h"

#include "pdf/document/PdfCanvas.h"
#include "platform/runtime/MathUtils.h"

#include <algorithm>

namespace {

// Builds the jump targets, outline tree, named bookmarks and annotations of a PDF document. A
// destination fixes a page and a position, and ToArray turns it into the array stored under a Dest
// key. Outline entries are linked in memory as AddOutlineEntry is called, and FinishOutline later
// writes their dictionary keys from the root down. Links and bookmarks may come in either order,
// since FPendingLinks holds the links whose bookmark is not yet defined.
constexpr const char* kDestinationNames[] = {"XYZ", "Fit", "FitH", "FitV", "FitR", "FitB", "FitBH",
                                             "FitBV"};
// Indexed by the subtype given to AddAnnotation, so the order matters: AddLinkAnnotation relies on
// Link being entry 1.
constexpr const char* kAnnotationNames[] = {
    "Text", "Link", "Sound", "FreeText", "Stamp", "Square", "Circle", "StrikeOut", "Highlight",
    "Underline", "Ink", "FileAttachment", "Popup"};

TPdfPage* RequirePage(TPdfDocument* document) {
  TPdfPage* page = document->Canvas()->CurrentPage();
  if (!page) throw EPdfInvalidOperation(u"TPdfDocument.Document is null");
  return page;
}

}  // namespace

// --- TPdfDestination ----------------------------------------------------------------------------

TPdfDestination::TPdfDestination(TPdfDocument* document) : FDoc(document), FPage(nullptr) {
  if (!document) throw EPdfInvalidOperation(u"TPdfDestination");
  // The page is fixed here, so the destination keeps pointing at it after the current page
  // changes.
  FPage = document->Canvas()->GetPage();
}

void TPdfDestination::ChangeZoom(double zoom) {
  if (zoom == FZoom) return;
  if (zoom < 0) throw EPdfInvalidValue(u"Zoom<0");
  if (zoom > 10) throw EPdfInvalidValue(Format(u"Zoom>%s", {IntToStr(10)}));
  FZoom = zoom;
}

TPdfArray* TPdfDestination::ToArray() const {
  auto* array = new TPdfArray(FDoc->Xref());
  array->Add(FPage);
  array->Add(new TPdfName(kDestinationNames[FType]));
  auto coord = [&](int i) {
    if (FValues[std::size_t(i)] < -100) array->Add(new TPdfNull);
    else array->Add(new TPdfNumber(FValues[std::size_t(i)]));
  };
  // Fit and FitB take no coordinates. FitR wants left, bottom, right, top while FValues holds
  // left, top, right, bottom, so 10, 700, 200, 500 is written as 10 500 200 700.
  switch (FType) {
    case dtXYZ:
      coord(0);
      coord(1);
      array->Add(new TPdfReal(FZoom < 0 ? 0 : FZoom));
      break;
    case dtFitH: case dtFitBH: coord(1); break;
    case dtFitV: case dtFitBV: coord(0); break;
    case dtFitR:
      coord(0);
      coord(3);
      coord(2);
      coord(1);
      break;
    default: break;
  }
  return array;
}

// --- outline entries ----------------------------------------------------------------------------

TPdfOutlineEntry::TPdfOutlineEntry(TPdfDocument* document) : FDoc(document) {
  auto* dictionary = new TPdfDictionary(document->Xref());
  document->Xref()->AddObject(dictionary);
  Bind(dictionary);
}

// Leaves the entry unlinked; AppendChild links it. The initializer tests parent because it runs
// before the check in the body.
TPdfOutlineEntry::TPdfOutlineEntry(TPdfOutlineEntry* parent, int top)
    : FDoc(parent ? parent->FDoc : nullptr), FParent(parent) {
  if (!parent) throw EPdfInvalidValue(u"CreateEntry");
  // A negative top makes an entry without a destination, which needs no current page.
  if (top >= 0) {
    RequirePage(FDoc);
    FDest = FDoc->NewDestination();
    // In an XYZ destination a zoom of 0 lets the viewer keep its current magnification.
    FDest->ChangeZoom(0);
    FDest->SetCoord(0, 0);
    FDest->SetCoord(1, top);
  }
  auto* dictionary = new TPdfDictionary(FDoc->Xref());
  FDoc->Xref()->AddObject(dictionary);
  Bind(dictionary);
}

// The document owns the child; the tree holds plain pointers. The child is created first, so an
// exception from its constructor leaves counts and links untouched.
TPdfOutlineEntry* TPdfOutlineEntry::AppendChild(int top) {
  auto* child = FDoc->KeepWrapper(std::make_unique<TPdfOutlineEntry>(this, top));
  for (TPdfOutlineEntry* e = this; e; e = e->FParent) ++e->FCount;
  if (!FFirst) FFirst = child;
  if (FLast) {
    FLast->FNext = child;
    child->FPrev = FLast;
  }
  FLast = child;
  return child;
}

// With a closed child that has three children and an open child that has two childless ones, the
// result is 1 + (1 + 2) = 4.
int TPdfOutlineEntry::VisibleCount() const {
  int n = 0;
  for (TPdfOutlineEntry* c = FFirst; c; c = c->FNext) n += 1 + (c->Opened ? c->VisibleCount() : 0);
  return n;
}

// Call it on a first child, since it only walks forward, and never on an entry without a parent.
void TPdfOutlineEntry::FinishOutline() {
  // Siblings are walked in a loop and children recursively: the depth is that of the tree.
  for (TPdfOutlineEntry* e = this; e; e = e->FNext) {
    TPdfDictionary* d = e->FData;
    d->Put("Parent", e->FParent->FData);
    // The sign tells the viewer whether the entry starts open: three visible entries below give 3
    // when open and -3 when closed.
    if (e->FFirst) d->Put("Count", new TPdfNumber(e->Opened ? e->VisibleCount() : -e->VisibleCount()));
    d->Put("Title", new TPdfTextString(e->FTitle));
    if (e->FDest) d->Put("Dest", e->FDest->ToArray());
    if (e->FFirst) {
      d->Put("First", e->FFirst->FData);
      e->FFirst->FinishOutline();
      d->Put("Last", e->FLast->FData);
    }
    if (e->FPrev) d->Put("Prev", e->FPrev->FData);
    if (e->FNext) d->Put("Next", e->FNext->FData);
  }
}

TPdfOutlineRoot::TPdfOutlineRoot(TPdfDocument* document) : TPdfOutlineEntry(document) {
  Opened = true;
  FData->Put("Type", new TPdfName("Outlines"));
}

// Replaces the base version, which would follow the root's null FParent. An empty outline gets a
// Count of 0 and neither First nor Last.
void TPdfOutlineRoot::FinishOutline() {
  FData->Put("Count", new TPdfNumber(VisibleCount()));
  if (FFirst) {
    FData->Put("First", FFirst->Data());
    FFirst->FinishOutline();
    FData->Put("Last", FLast->Data());
  }
}

// --- document operations ------------------------------------------------------------------------

TPdfDestination* TPdfDocument::NewDestination() {
  return KeepWrapper(std::make_unique<TPdfDestination>(this));
}

TPdfDictionary* TPdfDocument::AddAnnotation(int subtype, const TPdfRect& rect) {
  TPdfPage* page = FCanvas->GetPage();
  auto* annotation = new TPdfDictionary(FXref.get());
  FXref->AddObject(annotation);
  annotation->Put("Type", new TPdfName("Annot"));
  annotation->Put("Subtype", new TPdfName(kAnnotationNames[std::clamp(subtype, 0, 12)]));
  annotation->Put("F", new TPdfNumber(4));
  // PDF accepts any two diagonally opposite corners, so top may come before bottom.
  annotation->Put("Rect", new TPdfArray(FXref.get(), std::vector<double>{
                                            rect.Left, rect.Top, rect.Right, rect.Bottom}));
  auto* annots = page->FindAs<TPdfArray>("Annots");
  if (!annots) annots = static_cast<TPdfArray*>(page->Put("Annots", new TPdfArray(FXref.get())));
  annots->Add(annotation);
  return annotation;
}

TPdfDictionary* TPdfDocument::AddLinkAnnotation(const TPdfRect& rect, const std::string& name) {
  TPdfDictionary* annotation = AddAnnotation(1, rect);
  for (const auto& [bookmark, destination] : FBookmarks)
    if (bookmark == name) {
      annotation->Put("Dest", destination->ToArray());
      return annotation;
    }
  FPendingLinks.emplace_back(name, annotation);
  return annotation;
}

void TPdfDocument::DefineBookmark(const std::string& name, double top) {
  RequirePage(this);
  bool known = std::any_of(FBookmarks.begin(), FBookmarks.end(),
                           [&](const auto& b) { return b.first == name; });
  if (name.empty() || known)
    throw EPdfInvalidValue(u"Duplicated or void bookmark name \"" + Utf8ToString(name) + u"\"");
  TPdfDestination* destination = NewDestination();
  destination->ChangeZoom(0);
  destination->SetCoord(0, 0);
  destination->SetCoord(1, int(Round(top)));
  FBookmarks.emplace_back(name, destination);
  // Runs backwards so that erasing an element does not shift those still to be visited. Each link
  // gets its own array, as ToArray makes a new one per call.
  for (std::size_t i = FPendingLinks.size(); i-- > 0;)
    if (FPendingLinks[i].first == name) {
      FPendingLinks[i].second->Put("Dest", destination->ToArray());
      FPendingLinks.erase(FPendingLinks.begin() + std::ptrdiff_t(i));
    }
}

TPdfOutlineEntry* TPdfDocument::AddOutlineEntry(const String& title, int level, double top) {
  TPdfOutlineEntry* parent;
  if (!FLastOutline) {
    if (!FOutlineRoot) return nullptr;
    parent = FOutlineRoot;
  } else {
    // Climbs from the last entry to the nearest one with a lower level, or to the root, which has
    // no parent. After levels 0 and 1, another 1 goes under the 0 entry, and a new 0 goes under
    // the root.
    parent = FLastOutline;
    while (parent->Level() >= level && parent->Parent()) parent = parent->Parent();
  }
  TPdfOutlineEntry* entry = parent->AppendChild(int(Trunc(top)));
  entry->SetTitle(title);
  entry->SetLevel(level);
  FLastOutline = entry;
  return entry;
}
