// Playing metafiles onto a device context: the enhanced-metafile player, the reading of the
// header that gives a picture its size, and the translation of Windows metafiles into enhanced
// records so that one player serves both kinds.
//
// A metafile is untrusted input. The limits below bound what one costs: its size, its picture's
// size in pixels, its records, its object table, the nesting of saved states and the drawing
// work (pixels touched, measured against the destination's area and the file's size). A picture
// larger than the size limits is made smaller in its shape; past another limit a metafile either
// does not load or stops drawing where it is, and its caller is told.
#pragma once

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Geometry.h"
#include "platform/gdi/Metafile.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::size_t kMaxMetafileRecords = std::size_t(1) << 22;
// Each side of a picture, in pixels at 96 pixels per inch, and its area (FitMetafilePicture).
inline constexpr int kMaxMetafileSide = 1 << 16;
inline constexpr std::int64_t kMaxMetafilePixels = 250'000'000;
inline constexpr int kMaxMetafileSavedStates = 32;
// Pixels of one bitmap record, and rectangles of one region.
inline constexpr std::int64_t kMaxMetafileBitmapPixels = std::int64_t(32) << 20;
inline constexpr std::uint32_t kMaxMetafileRegionRects = 1 << 16;
// Points of the path being built (curves flattened): what the path holds until it is drawn.
inline constexpr std::int64_t kMaxMetafilePathPoints = std::int64_t(1) << 21;

// What the header record of an enhanced metafile says.
struct TEnhMetaHeader {
  TRect Bounds;        // reference-device pixels, both edges included
  TRect Frame;         // hundredths of a millimetre, both edges included
  TSize Device;        // the reference device in pixels
  TSize Millimeters;   // and in millimetres
  TSize Micrometers;   // and in micrometres (0 when the header does not say, or disagrees)
  std::uint32_t Bytes = 0, Records = 0;
  std::uint16_t Handles = 0;
};

// False when data does not start with an enhanced-metafile header.
bool ReadEnhMetaHeader(std::string_view data, TEnhMetaHeader& header);
// A picture of width x height pixels as the size it is drawn at: the same, rounded (at least a
// pixel a side), or, beyond kMaxMetafileSide a side or kMaxMetafilePixels in all, smaller with
// its shape kept. Nullopt when either is not above 0.
std::optional<TSize> FitMetafilePicture(double width, double height);
// The picture's width and height in pixels at 96 pixels per inch (the frame's extent; a header
// without a frame uses its bounds), fitted by FitMetafilePicture. Nullopt only for a damaged
// header: neither its frame nor its bounds has an extent.
std::optional<TSize> EnhMetaPictureSize(const TEnhMetaHeader& header);
// Why data that starts as an enhanced metafile (its first record's type and signature) cannot be
// read as one, in words for the user: a header record shorter than a header or longer than the
// data, or a picture without a size. Empty when data is a readable enhanced metafile, or does not
// start as one.
String EnhMetaHeaderFault(std::string_view data);
// The frame as a rectangle of reference-device pixels (what a playback maps onto its
// destination).
void EnhMetaFrameInDevice(const TEnhMetaHeader& header, double& left, double& top,
                          double& width, double& height);

// True when data starts like a Windows metafile (placeable or not) or an enhanced one.
bool IsWindowsMetafile(std::string_view data);
bool IsEnhancedMetafile(std::string_view data);
// The Windows metafile as enhanced records: each record mapped onto its enhanced counterpart,
// the placeable header's box (or the metafile's own window) becoming the frame. Nullopt for data
// that is not a Windows metafile or whose picture is beyond the limits.
std::optional<std::string> WindowsToEnhancedMetafile(std::string_view data);
// Either kind as enhanced records; nullopt when it is neither. The last few Windows metafiles
// translated so on this thread are kept, so that a picture measured and drawn again and again
// is translated once.
std::optional<std::string> EnhancedMetafileOf(std::string_view data);

// An affine map x' = x M11 + y M21 + Dx, y' = x M12 + y M22 + Dy.
struct TMetaAffine {
  double M11 = 1, M12 = 0, M21 = 0, M22 = 1, Dx = 0, Dy = 0;
};
// a, then b.
TMetaAffine ThenAffine(const TMetaAffine& a, const TMetaAffine& b);

// Plays records one by one onto a device context. Reference-device pixels of the metafile go
// through toDest into the context's logical coordinates; drawing stays inside the context's
// clipping as it was at construction. The context's state is restored when the player goes.
class TEnhMetaPlayer {
public:
  // workBudget: pixels the drawing may touch before playing stops.
  TEnhMetaPlayer(TDeviceContext& dc, const TEnhMetaHeader& header, const TMetaAffine& toDest,
                 std::int64_t workBudget);
  ~TEnhMetaPlayer();
  TEnhMetaPlayer(const TEnhMetaPlayer&) = delete;
  TEnhMetaPlayer& operator=(const TEnhMetaPlayer&) = delete;
  // Plays one record. False once playing has ended: the end record, or a limit reached.
  bool Play(const TEmfRecord& record);
  bool BudgetSpent() const;
  // True once a limit (the work budget, the saved states, the path's points) has ended the
  // playing before the drawing's end: what is drawn is not the whole picture.
  bool Cut() const;
  // What is left of the work budget (below 0 once it is spent).
  std::int64_t BudgetLeft() const;

  struct TImpl;

private:
  std::unique_ptr<TImpl> F;
};

// Work a metafile's budget grows by for each of its bytes: a drawing's work grows with the
// shapes it holds, however small it is drawn (a drawing whose every glyph is a path of its own
// holds tens of thousands of paths), and so does what a file may cost.
inline constexpr std::int64_t kMetafileWorkPerByte = 64;
// The most work any playback may take, whatever its destination's area and its file's bytes.
// Each kind of record is charged what it costs, about a nanosecond a unit of a core in a Release
// build (bench/MetafileBudgetBench.cpp, the costliest input of each kind: strokes thin and wide at
// large scales, text runs, small and large fills, thin rings, gradient bands, clip paths,
// regions: 0.1 to 1.5 ns a unit), so that the ceiling is at most about four seconds; plain
// rectangles filled over large areas cost less, a tenth of that. kMetafileTimeLimitSeconds ends
// whatever takes longer.
inline constexpr std::int64_t kMaxMetafileWork = std::int64_t(1) << 32;
// The CPU time of its thread any playback ends within, whatever its budget: the last guard
// against a kind of record whose charge misjudges its cost, looked at inside a long record too
// (ten times as long in a build with a sanitizer, which runs several times slower).
inline constexpr double kMetafileTimeLimitSeconds = 4.0;
// The work budget for drawing a metafile of bytes into dest: a generous multiple of dest's area,
// and kMetafileWorkPerByte for each byte, the two together up to kMaxMetafileWork.
std::int64_t MetafileWorkBudget(const TRect& dest, std::size_t bytes);
// What drawing a metafile at its own size to stand for an image may take, whatever size the
// picture claims and however large its file: kMaxMetafileWork.
inline constexpr std::int64_t kOwnSizeMetafileBudget = kMaxMetafileWork;
// The work budget of a metafile of bytes drawn at its own size to stand for an image (a picture
// file whose bytes are a metafile, decoded for an album photo's display picture, a list or a grid
// cell): kOwnSizeMetafileBudget.
std::int64_t OwnSizeMetafileBudget(std::size_t bytes);
// What drawing a thumbnail may take, whatever size the picture claims: many are made at once,
// and a picture is refused one rather than hold a worker.
inline constexpr std::int64_t kThumbnailMetafileBudget = std::int64_t(1) << 26;
// The work budget of a metafile of bytes drawn at its own size for a thumbnail:
// kThumbnailMetafileBudget, and kMetafileWorkPerByte for each byte up to kMaxMetafileWork.
std::int64_t ThumbnailMetafileBudget(std::size_t bytes);
// Pixels of such a picture: one that claims more is drawn smaller, its shape kept.
inline constexpr std::int64_t kMaxOwnSizeMetafilePixels = std::int64_t(1) << 22;
// The size such a picture of size is drawn at: its own, or smaller with its shape kept when it
// holds more than kMaxOwnSizeMetafilePixels.
TSize OwnDrawingSize(TSize size);
// The map that puts the picture's frame onto the rectangle dest (right and bottom excluded).
TMetaAffine FrameToRect(const TEnhMetaHeader& header, const TRect& dest);

// The picture size of either kind of metafile; nullopt for anything else.
std::optional<TSize> MetafilePictureSize(std::string_view data);
// Either kind of metafile drawn at its own size (at most kMaxOwnSizeMetafilePixels) into
// transparent pixels (what it paints becomes opaque), within kOwnSizeMetafileBudget; false, with
// out empty, for anything else and for a picture whose drawing a limit cut short.
bool RenderMetafileData(std::string_view data, TPixelImage& out);
// Plays either kind of metafile into rect of the canvas; false when data is not a metafile.
bool DrawMetafileData(TCanvas& canvas, const TRect& rect, std::string_view data);

// How many Windows metafiles this thread has translated, for tests that count them.
std::uint64_t WindowsMetafileTranslations();

// How a playback ended.
enum class TMetaPlay {
  Whole,      // played to its end (or there was nothing to draw into)
  Cut,        // a limit that guards against hostile files ended it: only a part is drawn
  Malformed,  // not an enhanced metafile, or a malformed record ended it (what came before is drawn)
};

// Plays an enhanced metafile with its frame mapped onto dest (logical coordinates of dc, right
// and bottom excluded), within workBudget (0: MetafileWorkBudget of dest and data). workSpent, when
// given, gets the work charged (above the budget when the budget ended the playing).
[[nodiscard]] TMetaPlay PlayEnhMetaFile(TDeviceContext& dc, std::string_view data, const TRect& dest,
                                        std::int64_t workBudget = 0, std::int64_t* workSpent = nullptr);
