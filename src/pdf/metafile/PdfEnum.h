// The enhanced-metafile record renderer: keeps its own copy of the device-context state and
// writes the PDF operators of each record through the canvas.
#pragma once

#include "pdf/document/PdfCanvas.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Metafile.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct TPdfEnumFont {
  int Angle = 0;  // whole degrees
  int Ascent = 0, Descent = 0, EmHeight = 0;
  TLogFont Description;
};

struct TPdfEnumState {
  int PositionX = 0, PositionY = 0;  // (-1, INT_MAX): none
  int WindowExtX = 1, WindowExtY = 1, ViewportExtX = 1, ViewportExtY = 1;
  int WindowOrgX = 0, WindowOrgY = 0, ViewportOrgX = 0, ViewportOrgY = 0;
  TXForm Transform;
  TPdfBox MetaClip, Clip;
  bool ClipIsMeta = true;
  int MapMode = 1, PolyFillMode = 1, StretchMode = 3, ArcDirection = 0;
  bool PenNull = false;
  TColor PenColor = 0;
  int PenStyle = 0;
  double PenWidth = 0;
  bool BrushNull = true;
  TColor BrushColor = 0;
  int BrushStyle = 0;
  TColor TextColor = 0;
  std::uint32_t TextAlign = 0;
  int BkMode = 0;
  TColor BkColor = 0;
  TPdfEnumFont Font;
};

struct TPdfEnumObject {
  int Kind = 0;  // 0 none, 1 pen, 2 brush, 6 font
  TColor Color = 0;
  int Style = 0;
  double Width = 0;
  bool Null = false;
  TPdfEnumFont Font;
};

// The parts of a masked bitmap that its mask shows: rectangles of the mask's pixels, top row
// first, on a mask of Width x Height pixels stretched over the picture.
struct TMaskShown {
  std::vector<TRect> Parts;
  int Width = 0, Height = 0;
};

class TPdfEnum {
public:
  // State 0 gets the metafile's size as window and viewport extents.
  TPdfEnum(TPdfCanvas& canvas, int width, int height);
  // Handles one record; a record too short for what it declares is skipped. Raises
  // EPdfInvalidOperation for more than 10 nested saves or a restore past the first state.
  bool HandleRecord(const TEmfRecord& record);
  // The parts that the masks of the masked bitmaps show, each under the data of its picture's
  // record, in the order of the records (as MaskedBitmapShows finds them); the list is used up
  // by the records, and must outlive them.
  void KnowMaskedBitmaps(std::vector<std::pair<const char*, TMaskShown>>& masked) {
    FMasked = &masked;
    FMaskedAt = 0;
  }

private:
  TPdfEnumState& S() { return FStates[std::size_t(FIndex)]; }
  void UpdateMapping(const TXForm* xform, int mode);
  void ApplyPen();
  void ApplyFillColor(TColor color);
  void PrepareShape();
  void PaintShape();
  void PaintOpenPath();
  // The path records: fill with the brush, stroke with the pen, then end the path.
  void PaintPath(bool fill, bool stroke);
  void MoveToPending();
  TPdfBox IntersectClip(const TPdfBox& box) const;
  TPdfBox CurrentClip() { return S().ClipIsMeta ? S().MetaClip : S().Clip; }
  void FillRectDevice(const TRect& rect);
  void Points(const TEmfRecord& r, bool small, std::vector<TPoint>& out);
  void PolyRecord(const TEmfRecord& r);
  void PolyPolyRecord(const TEmfRecord& r);
  void SelectObject(std::uint32_t index);
  void CreateObject(const TEmfRecord& r);
  void Comment(const TEmfRecord& r);
  // The bitmap of a comment made by PreparedBitmapComment.
  void RenderPreparedBitmap(std::string_view payload);
  void RenderBitmapRecord(const TEmfRecord& r, int xSrc, int ySrc, int cxSrc, int cySrc,
                          const TRect& dest, std::size_t bmiField, std::size_t bitsField,
                          const TXForm* sourceTransform);
  void RenderTextRecord(const TEmfRecord& r);
  // Arcs, chords, pies, arcs continuing the figure and angle arcs, as curves.
  void ArcRecord(const TEmfRecord& r);
  // The picture of a masked bitmap (MaskedBitmapShows) drawn clipped to where its mask shows it.
  void RenderMaskedBitmap(const TEmfRecord& picture, const TMaskShown& shown);
  void GradientFill(const TEmfRecord& r);
  bool HasPosition() { return !(S().PositionX == -1 && S().PositionY == 2147483647); }
  void ForgetPosition() {
    S().PositionX = -1;
    S().PositionY = 2147483647;
  }

  // A bitmap record or-ed onto the page, held until the record after it tells whether it is
  // the mask of a masked bitmap.
  TEmfRecord FPendingMask;
  std::vector<std::pair<const char*, TMaskShown>>* FMasked = nullptr;
  std::size_t FMaskedAt = 0;
  TColor FLastStroke = -1, FLastFill = -1;
  int FLastPenStyle = -1;
  double FLastWidth = -1.0;
  bool FLinePending = false;
  TPdfBox FFrame;
  TPdfCanvas& FCanvas;
  std::vector<TPdfEnumObject> FObjects;
  int FIndex = 0;
  std::array<TPdfEnumState, 11> FStates;
};

// True for a drawing record that the replay does not write as PDF operators: point-typed paths,
// flood fills, regions, pattern brushes, masked, blended, transparent, parallelogram and
// device-bits transfers, and block transfers other than plain copies. A metafile holding one is
// drawn through the metafile player as one picture instead, unless it is part of a masked bitmap.
bool PdfReplayLeavesOut(const TEmfRecord& record);

// A masked bitmap as an office suite writes a picture with transparent parts: a mask, white where
// the picture shows and black elsewhere, or-ed onto the page (SRCPAINT), then the picture, white
// where its mask is black, and-ed onto it (SRCAND), both whole bitmaps stretched over the same
// place (the mask may have fewer pixels than the picture, its palette may run either way and its
// rows may be run-length encoded). The two draw the picture where its mask is white and leave the
// rest as it was; a mask of any depth may have grey edges, which show the picture as white does.
// True when mask and picture are such a pair; shown gets the parts of the mask that show the
// picture, at most a bound that follows its size.
bool MaskedBitmapShows(const TEmfRecord& mask, const TEmfRecord& picture, TMaskShown& shown);

// The comment that stands for a Width x Height 24-bit bitmap stretched over Dest whose JPEG data
// and fingerprint the document holds ready (TPdfDocument::PreparedJpegWithFingerprint): the
// replay draws the image those data make as it would draw the bitmap's own record, without its
// rows. Without such data ready the replay draws nothing for it.
std::string PreparedBitmapComment(const TRect& Dest, int Width, int Height);

// The reference printer resolution: 600 x 600 here (no print spooler to ask).
void DefaultPrinterResolution(int& x, int& y);
