// The menus' pictures: simple 16-pixel drawings of each command, and background thumbnails.
#include "app/MenuImages.h"

#include "imaging/thumbnails/ThumbnailMaking.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/ImageList.h"
#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Files.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace {
// Fills image lists for the menus in two ways. Command pictures are drawn by code: AddMenuImages
// walks the TMenuImage values in order, Draw picks the shapes for one value, and TPainter puts
// them on a small bitmap whose untouched pixels keep the mask colour and so become transparent.
// Background pictures come from files: AddBackgroundThumbnails asks SharedThumbnail, which answers
// from a mutex-guarded list shared across the process or calls Thumbnail to decode, crop and frame
// the file.
constexpr TColor kMenuImageMask = 0xFF00FF;
// The bytes run blue, green, red from the high end: kRed, 0x2828D0, has its 0xD0 of red in the
// lowest byte.
constexpr TColor kInk = 0x404040, kWhite = 0xFFFFFF, kBlue = 0xC07030, kRed = 0x2828D0,
                 kGreen = 0x30A030, kNote = 0x80E8FF, kWood = 0x3070A0, kGrey = 0xA0A0A0,
                 kSky = 0xF0C080, kHill = 0x40A040, kBook = 0x306098;

using TPoints = std::vector<TPoint>;

// Draws one picture on a 16-pixel bitmap filled with the mask colour.
class TPainter {
  TBitmap FBitmap;  // before c, which draws on it

public:
  TCanvas& c;

  TPainter() : FBitmap(16, 16), c(FBitmap.Canvas()) {
    c.Brush().SetColor(kMenuImageMask);
    c.FillRect({0, 0, 16, 16});
  }
  TPixelImage Image() { return FBitmap.Image(); }

  // Sets colour and width together, so a wide pen from one shape does not carry over into the
  // next. Code that draws lines directly on c must call this first.
  void Pen(TColor colour, int width = 1) {
    c.Pen().SetColor(colour);
    c.Pen().SetWidth(width);
  }
  // GDI's Rectangle leaves out the right and bottom edges, so a box from 0 to 12 covers pixels 0
  // to 11, outline included.
  void Box(int l, int t, int r, int b, TColor fill, TColor line = kInk) {
    Pen(line);
    c.Brush().SetColor(fill);
    c.Rectangle(l, t, r, b);
  }
  void Fill(int l, int t, int r, int b, TColor fill) {
    c.Brush().SetColor(fill);
    c.FillRect({l, t, r, b});
  }
  void Line(int x1, int y1, int x2, int y2, TColor colour, int width = 1) {
    Pen(colour, width);
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
  }
  void Shape(const TPoints& points, TColor fill, TColor line = kInk) {
    Pen(line);
    c.Brush().SetColor(fill);
    c.Polygon(points);
  }
  void Disc(int l, int t, int r, int b, TColor fill, TColor line = kInk) {
    Pen(line);
    c.Brush().SetColor(fill);
    c.Ellipse(l, t, r, b);
  }
  // A page with a folded corner.
  void Page(int l, int t, int r, int b, TColor fill = kWhite) {
    // Polygon draws through its corner points, unlike Rectangle, hence r - 1 and b - 1 to end on
    // the same pixels as Box.
    Shape({{l, t}, {r - 4, t}, {r - 1, t + 3}, {r - 1, b - 1}, {l, b - 1}}, fill);
    Line(r - 4, t, r - 4, t + 4, kInk);
    Line(r - 4, t + 3, r - 1, t + 3, kInk);
  }
  // A photo: sky, sun and a hill in a frame.
  void Photo(int l, int t, int r, int b) {
    Box(l, t, r, b, kSky);
    // For Photo(1, 3, 15, 13) the hill fills rows 9 to 11 and columns 2 to 13, which leaves the
    // frame's pixels intact.
    Fill(l + 1, (t + b) / 2 + 1, r - 1, b - 1, kHill);
    Fill(r - 5, t + 2, r - 3, t + 4, 0x30D0F0);
  }
  // A note with text lines.
  void Note(int l, int t, int r, int b) {
    Box(l, t, r, b, kNote, 0x3090B0);
    for (int y = t + 3; y < b - 2; y += 3) Line(l + 2, y, r - 2, y, 0x3090B0);
  }
  void Book(int l, int t, int r, int b) {
    Box(l, t, r, b, kBook, 0x203050);
    Fill(l + 1, t + 1, l + 3, b - 1, 0x203050);
    Fill(l + 4, t + 3, r - 2, t + 5, kWhite);
  }
  // A badge in the lower right corner: a plus, a cross or a minus.
  void Badge(char sign) {
    TColor colour = sign == '+' ? kGreen : kRed;
    Disc(8, 8, 16, 16, colour, colour);
    if (sign != 'x') Line(10, 12, 14, 12, kWhite, 2);
    if (sign == '+') Line(12, 10, 12, 14, kWhite, 2);
    if (sign == 'x') {
      Line(10, 10, 14, 14, kWhite);
      // LineTo leaves out its end point, so starting at 13 makes this stroke cover the same
      // square, pixels 10 to 13, as the one above.
      Line(13, 10, 9, 14, kWhite);
    }
  }
  // An arrow from (x1, y1) to (x2, y2), horizontal or vertical, with a head at the end.
  void Arrow(int x1, int y1, int x2, int y2, TColor colour) {
    Line(x1, y1, x2, y2, colour, 2);
    // The direction is reduced to -1, 0 or 1 on each axis. For Arrow(7, 8, 13, 8) it is (1, 0),
    // which puts the tip at (15, 8), two pixels past the given end, and the back corners at (11,
    // 11) and (11, 5).
    int dx = (x2 > x1) - (x2 < x1), dy = (y2 > y1) - (y2 < y1);
    Shape({{x2 + dx * 2, y2 + dy * 2}, {x2 - dx * 2 + dy * 3, y2 - dy * 2 + dx * 3},
           {x2 - dx * 2 - dy * 3, y2 - dy * 2 - dx * 3}},
          colour, colour);
  }
  // A quarter-turn arrow round the centre; clockwise or not.
  void Turn(bool clockwise) {
    Pen(kBlue, 2);
    if (clockwise) {
      // GDI draws arcs counter-clockwise by default, so from the left point to the top one it goes
      // the long way round: three quarters of the circle, open at the upper left. The head sits on
      // the left end and points up; the other branch has its gap at the upper right and its head
      // on the right end.
      c.Arc(2, 3, 14, 15, 2, 9, 8, 3);
      Shape({{0, 8}, {5, 8}, {2, 4}}, kBlue, kBlue);
    } else {
      c.Arc(2, 3, 14, 15, 8, 3, 14, 9);
      Shape({{11, 8}, {16, 8}, {13, 4}}, kBlue, kBlue);
    }
  }
  void Dotted(int l, int t, int r, int b) {
    for (int x = l; x < r; x += 2) {
      c.SetPixel(x, t, kInk);
      c.SetPixel(x, b - 1, kInk);
    }
    for (int y = t; y < b; y += 2) {
      c.SetPixel(l, y, kInk);
      c.SetPixel(r - 1, y, kInk);
    }
  }

};

// Later shapes paint over earlier ones, so the order of calls within a case matters. A value
// without a case of its own yields a bitmap of nothing but mask colour, which is fully transparent
// in the list.
TPixelImage Draw(TMenuImage which) {
  TPainter p;
  switch (which) {
    case miCopy: p.Page(1, 1, 11, 12); p.Page(5, 4, 15, 16); break;
    case miCut:
      p.Line(4, 10, 11, 1, kGrey, 2);
      p.Line(11, 10, 4, 1, kGrey, 2);
      p.Disc(1, 9, 7, 15, kWhite, kRed);
      p.Disc(9, 9, 15, 15, kWhite, kRed);
      break;
    case miPaste:
      p.Box(1, 2, 12, 15, kWood);
      p.Box(4, 1, 9, 4, kGrey);
      p.Page(6, 6, 15, 16);
      break;
    case miSelectPhotos: p.Dotted(0, 0, 16, 16); p.Photo(3, 4, 13, 12); break;
    case miDelete: p.Line(3, 3, 13, 13, kRed, 3); p.Line(13, 3, 3, 13, kRed, 3); break;
    case miShootingMemo:
      p.Note(0, 0, 12, 12);
      p.Box(6, 7, 16, 15, 0x505050, 0x202020);
      p.Disc(9, 8, 14, 13, kSky, kWhite);
      break;
    case miLinkedMemo:
      p.Note(0, 0, 12, 12);
      // Filling with the mask colour cuts a hole through the note, so only the blue rings show and
      // the menu's background appears inside them.
      p.Disc(6, 9, 12, 14, kMenuImageMask, kBlue);
      p.Disc(10, 9, 16, 14, kMenuImageMask, kBlue);
      break;
    case miRotateRight: p.Turn(true); break;
    case miRotateLeft: p.Turn(false); break;
    case miFlip:
      p.Shape({{6, 3}, {6, 13}, {1, 13}}, kBlue);
      p.Shape({{9, 3}, {9, 13}, {14, 13}}, kWhite);
      for (int y = 1; y < 16; y += 2) p.c.SetPixel(7, y, kInk);
      break;
    case miResetRotation: p.Photo(1, 3, 15, 13); break;
    case miFrame: p.Box(0, 1, 16, 15, kWood); p.Photo(3, 4, 13, 12); break;
    case miNewMemo: p.Note(0, 0, 12, 13); p.Badge('+'); break;
    case miPageTitle:
      p.Page(1, 0, 15, 16);
      p.Line(4, 4, 11, 4, kBlue, 2);
      p.Line(7, 4, 7, 12, kBlue, 2);
      break;
    case miEditMemo:
      p.Note(0, 0, 12, 13);
      p.Line(14, 4, 7, 11, 0x2090E0, 3);
      p.Line(7, 11, 5, 13, kInk, 2);
      break;
    case miSelectMemos: p.Dotted(0, 0, 16, 16); p.Note(3, 3, 13, 13); break;
    case miAlignTop: p.Line(1, 1, 15, 1, kInk); p.Box(2, 2, 7, 14, kBlue); p.Box(9, 2, 14, 9, kBlue); break;
    case miAlignBottom: p.Line(1, 14, 15, 14, kInk); p.Box(2, 2, 7, 14, kBlue); p.Box(9, 7, 14, 14, kBlue); break;
    case miAlignLeft: p.Line(1, 1, 1, 15, kInk); p.Box(2, 2, 14, 7, kBlue); p.Box(2, 9, 9, 14, kBlue); break;
    case miAlignRight: p.Line(14, 1, 14, 15, kInk); p.Box(2, 2, 14, 7, kBlue); p.Box(7, 9, 14, 14, kBlue); break;
    case miCentreH: p.Box(2, 2, 14, 7, kBlue); p.Box(5, 9, 11, 14, kBlue); p.Line(8, 0, 8, 16, kRed); break;
    case miCentreV: p.Box(2, 2, 7, 14, kBlue); p.Box(9, 5, 14, 11, kBlue); p.Line(0, 8, 16, 8, kRed); break;
    case miDistributeH:
      for (int x : {1, 6, 11}) p.Box(x, 4, x + 4, 12, kBlue);
      p.Line(0, 14, 16, 14, kInk);
      break;
    case miDistributeV:
      for (int y : {1, 6, 11}) p.Box(4, y, 12, y + 4, kBlue);
      p.Line(14, 0, 14, 16, kInk);
      break;
    case miPageCentreH: p.Box(0, 2, 16, 14, kWhite); p.Box(5, 5, 11, 11, kBlue); p.Line(8, 0, 8, 16, kRed); break;
    case miPageCentreHL: p.Box(0, 2, 16, 14, kWhite); p.Box(2, 5, 7, 11, kBlue); p.Line(8, 2, 8, 14, kGrey); break;
    case miPageCentreHR: p.Box(0, 2, 16, 14, kWhite); p.Box(9, 5, 14, 11, kBlue); p.Line(8, 2, 8, 14, kGrey); break;
    case miPageCentreV: p.Box(2, 0, 14, 16, kWhite); p.Box(5, 5, 11, 11, kBlue); p.Line(0, 8, 16, 8, kRed); break;
    case miAlbumNew: p.Book(0, 0, 12, 14); p.Badge('+'); break;
    case miAlbumDelete: p.Book(0, 0, 12, 14); p.Badge('x'); break;
    case miRelink:
      p.Photo(0, 0, 10, 8);
      p.Disc(4, 9, 11, 14, kMenuImageMask, kBlue);
      p.Disc(9, 9, 16, 14, kMenuImageMask, kBlue);
      break;
    case miClearCache:
      p.Box(3, 4, 13, 16, kGrey);
      p.Line(1, 3, 15, 3, kInk, 2);
      p.Box(6, 0, 10, 3, kGrey);
      for (int x : {6, 9}) p.Line(x, 6, x, 14, kInk);
      break;
    case miUndo:
      // Polyline goes straight to the canvas, so the pen must be set here; Shape then puts it back
      // to one pixel.
      p.Pen(kBlue, 2);
      p.c.Polyline({{13, 14}, {13, 7}, {5, 7}});
      p.Shape({{1, 7}, {6, 2}, {6, 12}}, kBlue, kBlue);
      break;
    case miFullScreen:
      p.Box(0, 1, 16, 13, 0x604020);
      p.Line(5, 15, 11, 15, kInk, 2);
      p.Arrow(5, 4, 3, 4, kWhite);
      p.Arrow(11, 10, 13, 10, kWhite);
      break;
    case miPhotoList:
      for (int y : {1, 6, 11}) {
        p.Photo(0, y, 6, y + 5);
        p.Line(8, y + 2, 16, y + 2, kInk);
      }
      break;
    case miSamplesBack: p.Book(0, 0, 12, 14); p.Badge('+'); p.Fill(1, 6, 3, 8, kGreen); break;
    case miSamplesRemove: p.Book(0, 0, 12, 14); p.Badge('-'); break;
    case miPageBack: p.Page(5, 1, 16, 15); p.Arrow(9, 8, 2, 8, kGreen); break;
    case miPageForward: p.Page(0, 1, 11, 15); p.Arrow(7, 8, 13, 8, kGreen); break;
    case miSave:
      p.Box(1, 1, 15, 15, kBlue, 0x603010);
      p.Fill(4, 2, 12, 7, kWhite);
      p.Fill(5, 10, 11, 14, 0x603010);
      break;
    case miQuit:
      p.Disc(1, 1, 15, 15, kRed, kRed);
      p.Line(4, 8, 12, 8, kWhite, 2);
      break;
    case miBackupAll:
      p.Box(1, 5, 15, 15, kWood);
      p.Shape({{0, 5}, {3, 1}, {13, 1}, {16, 5}}, 0x60A0D0);
      p.Fill(6, 8, 10, 10, kWhite);
      break;
    case miBackupAlbum:
      p.Box(1, 7, 15, 16, kWood);
      p.Fill(6, 10, 10, 12, kWhite);
      p.Book(4, 0, 12, 7);
      break;
    case miRestore: p.Box(1, 7, 15, 16, kWood); p.Arrow(8, 7, 8, 2, kGreen); break;
    case miSharing:
      p.Disc(0, 4, 8, 12, 0x30D0F0);
      p.Disc(2, 6, 6, 10, kMenuImageMask, 0x30D0F0);
      p.Line(7, 8, 15, 8, 0x30A0D0, 2);
      p.Line(12, 8, 12, 12, 0x30A0D0, 2);
      p.Line(14, 8, 14, 11, 0x30A0D0, 2);
      break;
    case miExport:
      p.Page(1, 0, 13, 16);
      p.Fill(2, 9, 12, 14, kRed);
      p.Arrow(9, 5, 14, 5, kGreen);
      break;
    case miAbout:
      p.Disc(1, 1, 15, 15, 0x2060B0, 0x2060B0);
      p.Line(8, 4, 8, 5, kWhite, 2);
      p.Line(8, 7, 8, 12, kWhite, 2);
      break;
    case miRename:
      p.Box(0, 4, 16, 12, kWhite);
      for (int x : {2, 5}) p.Fill(x, 7, x + 2, 10, kBlue);
      p.Line(9, 2, 9, 14, kInk);
      p.Line(8, 2, 11, 2, kInk);
      p.Line(8, 13, 11, 13, kInk);
      break;
    case miMenuImageCount: break;
  }
  return p.Image();
}

// Returns a framed square of Size pixels showing the middle of the picture. A file that is
// missing, cannot be decoded or holds an empty image gives the plain white square with its frame.
TPixelImage Thumbnail(const String& File, int Size) {
  TBitmap square(Size, Size);
  square.Canvas().Brush().SetColor(kWhite);
  square.Canvas().FillRect({0, 0, Size, Size});
  TPixelImage image;
  if (FileExists(File) && DecodeImage(ReadFileBytes(File), image) == TImageCodecStatus::Ok && !image.Empty()) {
    const int side = std::min(image.Width(), image.Height());
    TBitmap source;
    source.SetImage(image);
    // The largest centred square is cut out, so the picture is not distorted: 640 by 480 gives
    // side 480, taken from x = 80, y = 0.
    TBitmap crop(side, side);
    crop.Canvas().CopyRect({0, 0, side, side}, source.Canvas(),
                           Bounds((image.Width() - side) / 2, (image.Height() - side) / 2, side, side));
    ScaleBitmap(crop, Size, true);
    square.Canvas().Draw(0, 0, crop);
  }
  square.Canvas().Brush().SetColor(0x808080);
  square.Canvas().FrameRect({0, 0, Size, Size});
  return square.Image();
}
}  // namespace

void AddMenuImages(TCustomImageList& List) {
  // Pictures go in by ascending value, so in a list that starts empty a picture's index equals its
  // TMenuImage value.
  for (int i = 0; i < miMenuImageCount; ++i) List.AddMasked(Draw(static_cast<TMenuImage>(i)), kMenuImageMask);
}

namespace {
// Every main window shows the same stock backgrounds in its menu: their thumbnails are made once
// a process and shared, each kept with the file's time and length so a changed or newly readable
// file is made again.
struct TSharedThumbnail {
  String File;
  int Size = 0;
  TDateTime Age = 0;
  std::int64_t Bytes = 0;
  TPixelImage Image;
};
constexpr std::size_t kMaxSharedThumbnails = 64;
std::mutex gThumbnailsLock;
std::vector<TSharedThumbnail> gThumbnails;
// Atomic because it is raised outside the lock and read without it. It counts pictures made, not
// answers from the list.
std::atomic<int> gThumbnailsMade{0};

TPixelImage SharedThumbnail(const String& File, int Size) {
  // Time and length are read before the file is decoded: if the file changes in between, the entry
  // carries the old stamp, and the next request finds a mismatch and makes the picture again.
  const TDateTime age = FileAge(File);
  const std::int64_t bytes = FileSize(File);
  {
    std::lock_guard<std::mutex> lock(gThumbnailsLock);
    for (const TSharedThumbnail& t : gThumbnails)
      if (t.File == File && t.Size == Size && t.Age == age && t.Bytes == bytes) return t.Image;
  }
  // Made without the lock, so a slow decode does not hold up other threads. Two threads may then
  // make the same picture; the erase below keeps one entry per file and size.
  TPixelImage image = Thumbnail(File, Size);
  ++gThumbnailsMade;
  std::lock_guard<std::mutex> lock(gThumbnailsLock);
  // Removing the outdated entry before the count is checked means that replacing one in a full
  // list pushes out no other.
  std::erase_if(gThumbnails, [&](const TSharedThumbnail& t) { return t.File == File && t.Size == Size; });
  // At 64 entries the one added longest ago goes; a hit does not move its entry to the back.
  if (gThumbnails.size() >= kMaxSharedThumbnails) gThumbnails.erase(gThumbnails.begin());
  gThumbnails.push_back({File, Size, age, bytes, image});
  return image;
}
}  // namespace

void AddBackgroundThumbnails(TCustomImageList& List, const String* Files, int Count) {
  // The list's image width is the side of the squares. An unreadable file still adds its blank
  // square, so positions keep matching Files.
  for (int i = 0; i < Count; ++i) List.Add(SharedThumbnail(Files[i], List.Width()));
}

int BackgroundThumbnailsMade() { return gThumbnailsMade; }
