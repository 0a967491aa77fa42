// Private to the metafile player: its state, the mapping of coordinates and the record
// handlers, shared by the player's source files.
#pragma once

#include "platform/gdi/DeviceContext_p.h"
#include "platform/gdi/MetafilePlayer.h"

#include <vector>

enum : int {
  MM_TEXT = 1, MM_LOMETRIC, MM_HIMETRIC, MM_LOENGLISH, MM_HIENGLISH, MM_TWIPS, MM_ISOTROPIC,
  MM_ANISOTROPIC
};
enum : int { AD_COUNTERCLOCKWISE = 1, AD_CLOCKWISE = 2 };
enum : int { RGN_AND = 1, RGN_OR, RGN_XOR, RGN_DIFF, RGN_COPY };

// An object of the metafile's table.
struct TMetaObject {
  enum TKind { NoObject, PenObject, BrushObject, FontObject } Kind = NoObject;
  TLogPen Pen;
  bool Cosmetic = true;  // a pen one pixel wide whatever the mapping
  TLogBrush Brush;
  TLogFont Font;
};

// The device-context state that records change, in the metafile's logical terms.
struct TMetaState {
  int MapMode = MM_TEXT;
  double WindowOrgX = 0, WindowOrgY = 0, ViewportOrgX = 0, ViewportOrgY = 0;
  double WindowExtX = 1, WindowExtY = 1, ViewportExtX = 1, ViewportExtY = 1;
  TMetaAffine World;
  TMetaObject Pen{TMetaObject::PenObject, TLogPen{PS_SOLID, 0, 0}, true, {}, {}};
  TMetaObject Brush{TMetaObject::BrushObject, {}, true, TLogBrush{BS_SOLID, 0xFFFFFF, 0}, {}};
  TLogFont Font;
  int ArcDirection = AD_COUNTERCLOCKWISE;
  bool HasPosition = false;  // the device context holds the current position
};

// The drawing work of lines and curves, gathered in the context's pixels before they are drawn:
// the vertices they become once curves are flattened, their length along the control points
// (which a curve never exceeds), the rows they cross one edge after another (a fill scans each
// edge down the rows it crosses), the figures whose ends the pen caps, and the box of the points.
struct TLineWork {
  std::int64_t Vertices = 0, Length = 0, Rows = 0, Figures = 0;
  TRect Box;
  bool Any = false;

  void Start(TPoint at);  // a figure starts at at
  void Line(TPoint from, TPoint to);
  void Curve(TPoint from, TPoint c1, TPoint c2, TPoint to);
  // The rows a fill of these lines scans with a box of boxHeight rows: each edge down the rows
  // it crosses, a row for each vertex at least, never more than every vertex across the box.
  double ScannedRows(int boxHeight) const;

private:
  void Include(TPoint p);
};

struct TEnhMetaPlayer::TImpl {
  TImpl(TDeviceContext& dc, const TEnhMetaHeader& header, const TMetaAffine& toDest,
        std::int64_t budget);

  TDeviceContext& DC;
  TEnhMetaHeader Header;
  TMetaAffine ToDest;
  int BaseLevel = 0;           // the context's saved level that ends the playback
  TRegion BaseClip;            // pixels the playback may paint
  bool BaseHasClip = false;
  std::int64_t Budget = 0;
  TMetaState S;
  std::vector<TMetaState> Saved;
  std::vector<TMetaObject> Objects;
  TMetaAffine M;               // logical coordinates to the context's
  bool Ended = false;
  bool Cut = false;            // ended by a limit before the drawing's end
  double StartSeconds = 0;     // the thread's CPU time when the playback began
  std::uint32_t Spends = 0;    // charges made, the CPU time read at every kTimeCheckEvery-th
  std::int64_t SpentSinceCheck = 0;  // work charged since the time was last looked at
  std::int64_t LastTick = -1;        // the coarse wall clock when the CPU time was last read
  // Asked by long drawing inside a record (the rows of a fill, the pixels of an outline, the
  // glyphs of a run) whether it may go on: the time limit ends a record that runs long.
  struct TTimeGuard : TDrawingGuard {
    explicit TTimeGuard(TImpl& player) : Player(player) {}
    bool Continue(std::int64_t units) override;
    TImpl& Player;
  } Guard{*this};
  TDrawingGuard* OuterGuard = nullptr;  // the thread's guard before the playback's
  // False (and playing stops) once the playback has taken kMetafileTimeLimitSeconds of the
  // thread's CPU time.
  bool InTime();

  bool Play(const TEmfRecord& r);
  // The record's drawing, without the charge for the pixels its fills found.
  void Draw(const TEmfRecord& r);

  // Mapping.
  void UpdateMapping();
  TPointF MapF(double x, double y) const;
  TPoint Map(double x, double y) const;
  bool AxisAligned() const;
  double Scale() const;  // the mapping's length factor
  TRect MapRect(const TRect& r) const;  // the box of the mapped corners, edges kept exclusive
  // Charges the drawing work of a record; false (and playing stops) when the budget is spent, or
  // when the playback has taken kMetafileTimeLimitSeconds of the thread's CPU time.
  bool Spend(std::int64_t pixels);
  std::int64_t AreaCost(const TRect& deviceBox) const;
  // Ends the playing before the drawing's end: a limit that guards against hostile files.
  void CutShort();
  // Charges lines and curves: a shape's fixed work; when stroked, their vertices stroked with the
  // state's pen and, for a pen whose outline is filled from its edges, their joins and the rows
  // the outline crosses (the pixels it fills are charged once found), else their length times the
  // pen's width, a pen's cap at each figure's ends and, for a dashed pen stroked through a mask,
  // the mask's box; when filled, their box and the rows their edges cross. Inside a path, which draws nothing yet, only their vertices, which also count against
  // the path's limit. False (and playing stops) when the budget is spent, or when a record holds
  // more points than a path may.
  bool SpendLines(const TLineWork& work, bool filled, bool stroked = true);
  // The work of the context's path: its figures' vertices, length and box.
  TLineWork PathWork() const;
  // Charges filling, stroking or both (the record's type) of the context's path by what it
  // holds, as the same figures drawn as polygons are charged.
  bool SpendPath(std::uint32_t type);
  // Counts points added to the path being built (none outside a path); false (and playing
  // stops) past the limit.
  bool KeepPathPoints(std::int64_t points);
  int PenPixels() const;  // the state's pen width in the context's pixels
  TRect PenBox(const TRect& deviceBox) const;  // a box widened by what the pen paints beyond it
  // The length of one dash and its gap of the state's pen, in the context's pixels; 0 for a pen
  // that draws unbroken lines.
  double DashPeriod() const;
  // Spends the work of a shape or arc in deviceBox: like a line's, its length (at most the box's
  // perimeter) in the pen's width and dashes, and for a shape that is filled the rows of its two
  // sides, and a curved one's the points its curve becomes; the pixels it fills are charged once
  // they are painted (Play).
  bool SpendOutline(const TRect& deviceBox, bool filled, bool curved);
  std::int64_t PathPoints = 0;  // points of the path being built

  // Objects and selection.
  void Apply();
  void SelectObject(std::uint32_t index);
  void CreateObject(const TEmfRecord& r);
  void StockObject(std::uint32_t stock);

  // Drawing.
  void Shape(const TEmfRecord& r);
  void ArcRecord(const TEmfRecord& r);
  void AngleArc(const TEmfRecord& r);
  void PolyRecord(const TEmfRecord& r);
  void PolyPolyRecord(const TEmfRecord& r);
  void PolyDraw(const TEmfRecord& r);
  void Text(const TEmfRecord& r);
  void Region(const TEmfRecord& r);
  void GradientFill(const TEmfRecord& r);
  void Bitmap(const TEmfRecord& r);
  void AlphaBlend(const TRect& box, const TPixelImage& image, int sx, int sy, int sw, int sh,
                  std::uint32_t constant, bool perPixel);
  void MaskBlt(const TEmfRecord& r);
  void PlgBlt(const TEmfRecord& r);
  // The source rectangle drawn into the parallelogram of the device points a, b and c (where its
  // top-left, top-right and bottom-left corners go), nearest pixel; with a mask (a byte a pixel,
  // mw x mh, read from mx, my), only where its bit is set.
  void Parallelogram(const TPixelImage& source, TPointF a, TPointF b, TPointF c, int sx, int sy, int sw,
                     int sh, const std::vector<std::uint8_t>* mask = nullptr, int mw = 0, int mh = 0,
                     int mx = 0, int my = 0);
  void Polygon(const std::vector<TPointF>& logical, bool closed);

  // Clipping and saved states.
  // Charges a record that copies or combines the clipping its runs (a clipping of crossing strips
  // may hold a million); false (and playing stops) when the budget is spent.
  bool SpendClipCopy();
  void ClipRect(const TEmfRecord& r, bool exclude);
  void SelectClipRegion(const TEmfRecord& r);
  void KeepInsideBase();
  void SelectClipPath(std::uint32_t mode);
  void SaveDC();
  void RestoreDC(int relative);
};

// The clock of the playbacks' time limit on this thread, in seconds: the thread's CPU time unless
// a test sets one of its own (nullptr: the CPU time again). Returns the clock it replaces.
using TMetafileClock = double (*)();
TMetafileClock SetMetafileClock(TMetafileClock clock);

// The Windows metafile's records through this thread's last few translations (nullopt as
// WindowsToEnhancedMetafile).
std::optional<std::string> KeptWindowsTranslation(std::string_view data);

// Reads the rectangles of a region record's data (RGNDATA at offset, size bytes); false when the
// data is malformed or holds more than the limit.
bool ReadRegionRects(const TEmfRecord& r, std::size_t offset, std::uint32_t size,
                     std::vector<TRect>& rects);
// Decodes the device-independent bitmap of a record into pixels (opaque unless withAlpha, which
// keeps a 32-bit bitmap's alpha). False for a header or bits outside the record, an unknown
// format or more pixels than the limit.
bool DecodeMetaDib(const TEmfRecord& r, std::uint32_t bmiOffset, std::uint32_t bmiSize,
                   std::uint32_t bitsOffset, std::uint32_t bitsSize, bool withAlpha,
                   TPixelImage& out);
// Byte text of a font with the given character set, decoded with its code page as characters
// each decoded apart (a lead byte of a double-byte page takes the byte after it along), in one
// conversion for the whole text unless some character is broken. With byteAdvances (one a
// byte), advances gets one a UTF-16 unit: the sum of its character's bytes on the first unit of
// each character, 0 on the others.
String DecodeFontBytes(std::string_view bytes, std::uint8_t charSet, const std::vector<int>* byteAdvances,
                       std::vector<int>* advances);
// The code-page conversions DecodeFontBytes has made on this thread.
std::uint64_t FontByteConversions();
