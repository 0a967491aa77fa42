// The picture property.
#include "canvas/props/PictureProp.h"

#include "canvas/base/Finally.h"
#include "canvas/props/FlexUtils.h"
#include "canvas/props/PublishedTable.h"
#include "platform/gdi/Metafile.h"
#include "platform/runtime/Files.h"

namespace {
// The cast is unchecked, so p must be a TPictureProp, as it is for the rows of the table in
// Published.
TPictureProp& AsPictureProp(TCustomProp& p) { return static_cast<TPictureProp&>(p); }

// Gives null both for no graphic and for one that is not a bitmap, so callers need a single test.
TBitmap* AsBitmap(TGraphic* g) { return g && g->IsBitmap() ? static_cast<TBitmap*>(g) : nullptr; }
}  // namespace

// FPicture holds the graphic, and the other fields cache what was last learned of it: class, size,
// emptiness and mask. PictureChanged refreshes that cache on a change event, so code that alters
// FPicture does not update these fields itself.
TPictureProp::TPictureProp(TPropList* AOwner, const String& AName) : TCustomProp(AOwner, AName) {
  FPropType = ptComplex;
  FPicture.OnChange = [this](TPicture*) { PictureChanged(); };
}

// FPicture is declared before the other fields and is destroyed after them. Without its handler, a
// change event raised during destruction cannot reach fields that are already gone.
TPictureProp::~TPictureProp() { FPicture.OnChange = nullptr; }

TGraphic* TPictureProp::Graphic() const { return FPicture.Graphic(); }

void TPictureProp::CheckNotBuffered() const {
  if (FBuffered) throw Exception(kSCantChangeBufferedPicture);
}

void TPictureProp::PictureChanged() {
  // Draw sets FDrawing, so a change the graphic reports while it is being drawn neither refills
  // the paint buffer nor announces anything.
  if (FDrawing) return;
  // The mask setters hand this count to SetFieldThrough, which can tell from it whether the
  // graphic reported the change itself.
  ++FChangeCount;
  TGraphic* graphic = FPicture.Graphic();
  // While buffered, FPicture must stay empty: a graphic that arrives is dropped again and the call
  // fails. Emptying it, as SetBuffered does after packing, returns before the cache below is
  // touched, so size, class and mask still describe the packed graphic.
  if (FBuffered) {
    if (graphic) {
      FPicture.SetGraphic(nullptr);
      throw Exception(kSCantChangeBufferedPicture);
    }
    return;
  }
  // A new bitmap keeps the grid of the old one; no graphic, or one of another kind, falls back to
  // a single cell.
  if (!graphic || !graphic->IsBitmap()) FColumns = FRows = 1;
  if (graphic) {
    FGraphicClass = graphic->ClassName();
    FGraphicIsBitmap = graphic->IsBitmap();
    FEmpty = graphic->Empty();
    FWidth = graphic->Width();
    FHeight = graphic->Height();
    FMasked = graphic->Transparent();
    if (TBitmap* bitmap = AsBitmap(graphic)) FMaskColor = static_cast<TColor>(ColorToRGB(bitmap->TransparentColor()));
  } else {
    FGraphicClass.clear();
    FGraphicIsBitmap = false;
    FEmpty = true;
    FWidth = FHeight = 0;
  }
  // The buffer is refilled before the announcement, so whoever repaints on DoChanged finds the new
  // picture in it.
  if (FUsePaintBuffer) FillPaintBuffer();
  DoChanged();
}

void TPictureProp::FillPaintBuffer() {
  if (!FPaintBuffer) return;
  FPaintBuffer->StoreFromGraphic(FPicture.Graphic(), [this](TAlphaBuffer* sender, TCanvas& canvas, TGraphic& g) {
    PaintFastBuffer(sender, canvas, g);
  });
  // A metafile whose drawing a limit cut short is not kept as the picture: it is drawn each time.
  if (const auto* metafile = dynamic_cast<const TMetafile*>(FPicture.Graphic()); metafile && !metafile->DrawnWhole())
    FPaintBuffer->StoreFromGraphic(nullptr, {});
}

void TPictureProp::SetGraphic(const TGraphic* Value) {
  // While buffered the held graphic is null, so passing null returns here without the exception
  // that another graphic would raise.
  if (Value == FPicture.Graphic() || IsReadOnly()) return;
  CheckNotBuffered();
  DoBeforeChanged();
  FPicture.SetGraphic(Value);  // the change event announces
}

// Answered from the cached flag, so it also holds for a bitmap that is packed away.
bool TPictureProp::GetIsRaster() { return FGraphicIsBitmap; }

void TPictureProp::SetColumns(int V) {
  // Refusing zero and negative counts keeps the divisions in CellSizeRect and ImgRect valid.
  if (V == FColumns || V <= 0 || !(IsRaster() || FUsePaintBuffer)) return;
  published::SetField(*this, FColumns, V);
}

void TPictureProp::SetRows(int V) {
  if (V == FRows || V <= 0 || !(IsRaster() || FUsePaintBuffer)) return;
  published::SetField(*this, FRows, V);
}

void TPictureProp::SetMasked(bool V) {
  // Kept here when there is no graphic to take it, or the graphic reported no change.
  published::SetFieldThrough(*this, FMasked, V, FChangeCount, [&] {
    // While buffered only the field changes; SetBuffered and CreatePictureFromBuffer apply it to
    // the graphic once it is unpacked.
    if (!FBuffered && IsLoaded() && FPicture.Graphic()) FPicture.Graphic()->SetTransparent(V);
  });
}

void TPictureProp::SetMaskColor(TColor V) {
  published::SetFieldThrough(*this, FMaskColor, V, FChangeCount, [&] {
    TBitmap* bitmap = FBuffered || !IsLoaded() ? nullptr : AsBitmap(FPicture.Graphic());
    if (bitmap) bitmap->SetTransparentColor(V);
  });
}

void TPictureProp::SetLinkName(const String& V) {
  if (V == FLinkName || IsReadOnly()) return;
  CheckNotBuffered();
  DoBeforeChanged();
  // The name must be stored first, because UpdateImageLink reads it from the field. An empty name
  // calls Clear with false, which leaves the link alone and so does not come back here.
  FLinkName = V;
  if (!V.empty())
    UpdateImageLink();
  else
    Clear(false);
  DoChanged();
}

void TPictureProp::SetFastBuffer(bool V) {
  // A packed graphic cannot be rendered, so switching on is refused while buffered. Switching off
  // must still pass, since SetBuffered calls this with FBuffered already true.
  if (V == FUsePaintBuffer || IsReadOnly() || (V && FBuffered)) return;
  DoBeforeChanged();
  FUsePaintBuffer = V;
  FPaintBuffer.reset();
  if (V) {
    FPaintBuffer = std::make_unique<TAlphaBuffer>(nullptr);
    FillPaintBuffer();
  }
  DoChanged();
}

void TPictureProp::SetBuffered(bool V) {
  if (V == FBuffered) return;
  // The flag changes before the graphic does because PictureChanged depends on it: when packing it
  // must be true so that the cache survives, when unpacking false so that the graphic read back is
  // accepted.
  FBuffered = V;
  if (V) {
    SetFastBuffer(false);
    if (!FPictureBuffer) FPictureBuffer = std::make_unique<TMemoryStream>();
    FPictureBuffer->Clear();
    FPicture.WriteData(*FPictureBuffer);
    FPicture.SetGraphic(nullptr);
    return;
  }
  // Reading the graphic back makes PictureChanged overwrite both mask fields. These copies keep
  // values set while buffered, and they are applied to the graphic below.
  bool masked = FMasked;
  TColor maskColor = FMaskColor;
  if (!FPictureBuffer) return;
  FPictureBuffer->SetPosition(0);
  try {
    FPicture.ReadData(*FPictureBuffer);
  } catch (...) {
    FBuffered = true;  // the packed graphic is kept
    throw;
  }
  FPictureBuffer.reset();
  if (TGraphic* graphic = FPicture.Graphic()) {
    graphic->SetTransparent(masked);
    if (TBitmap* bitmap = AsBitmap(graphic)) bitmap->SetTransparentColor(maskColor);
  }
}

TRect TPictureProp::CellSizeRect() {
  if (!IsLoaded()) return {};
  // Integer division drops the remainder: a 100 by 50 bitmap with 3 columns and 2 rows has cells
  // of 33 by 25, and its last pixel column belongs to no cell.
  if (IsRaster() || FUsePaintBuffer) return {0, 0, FWidth / FColumns, FHeight / FRows};
  return {0, 0, FWidth, FHeight};
}

TRect TPictureProp::ImgRect(int Index) {
  if (!IsLoaded()) return {};
  TRect r{0, 0, FWidth, FHeight};
  // With cells of 33 by 25 in 3 columns and 2 rows, Index 4 is column 1, row 1, at (33, 25) to
  // (66, 50). Index 6 would be row 2, so it gives the whole graphic, as a negative Index does.
  if ((IsRaster() || FUsePaintBuffer) && Index >= 0 && Index / FColumns < FRows) {
    int w = FWidth / FColumns, h = FHeight / FRows;
    r = Bounds((Index % FColumns) * w, (Index / FColumns) * h, w, h);
  }
  return r;
}

void TPictureProp::Clear(bool RemoveLink) {
  CheckNotBuffered();
  FPicture.SetGraphic(nullptr);
  // SetLinkName calls Clear again, but with false, so the recursion ends there.
  if (RemoveLink) SetLinkName(String());
}

bool TPictureProp::UpdateImageLink() {
  CheckNotBuffered();
  if (FLinkName.empty()) return false;
  TBitmap* old = AsBitmap(FPicture.Graphic());
  // Read before the load, which can replace the graphic that old points to. The mask colour of a
  // transparent bitmap thus carries over to the bitmap loaded in its place.
  bool keepColor = old && old->Transparent();
  TColor maskColor = keepColor ? old->TransparentColor() : 0;
  String path = published::ExpandLinkName(FLinkName);
  bool loaded = FileExists(path);
  if (loaded)
    FPicture.LoadFromFile(path);
  else
    FPicture.SetGraphic(nullptr);
  if (TBitmap* bitmap = AsBitmap(FPicture.Graphic()); bitmap && keepColor) bitmap->SetTransparentColor(maskColor);
  return loaded;
}

std::unique_ptr<TBitmap> TPictureProp::CreateFrameBitmap(TGraphic* Bitmap, int Index) {
  TBitmap* source = AsBitmap(Bitmap);
  if (!source) return nullptr;
  // The rectangle comes from this property's size and grid, not from Bitmap, so Bitmap should be
  // its own graphic, held or unpacked, as Draw passes it.
  TRect r = ImgRect(Index);
  auto frame = std::make_unique<TBitmap>(r.Width(), r.Height());
  TPixelImage& out = frame->Image();
  for (int y = 0; y < out.Height(); ++y)
    for (int x = 0; x < out.Width(); ++x) out.SetPixel(x, y, source->Image().Pixel(r.Left + x, r.Top + y));
  frame->SetTransparentColor(source->TransparentColor());
  frame->SetTransparent(source->Transparent());
  return frame;
}

std::unique_ptr<TPicture> TPictureProp::CreatePictureFromBuffer() {
  if (!FBuffered || !FPictureBuffer) return nullptr;
  // This picture has no change handler, so setting its mask below does not touch the property,
  // which stays buffered.
  auto picture = std::make_unique<TPicture>();
  TMemoryStream packed(FPictureBuffer->Data());
  picture->ReadData(packed);
  if (TGraphic* graphic = picture->Graphic()) {
    graphic->SetTransparent(FMasked);
    if (TBitmap* bitmap = AsBitmap(graphic)) bitmap->SetTransparentColor(FMaskColor);
  }
  return picture;
}

void TPictureProp::Draw(TCanvas& Canvas, const TRect& R, int FrameIndex, bool ClipTransparent,
                        TAlphaBuffer* DestBuffer) {
  bool whole = (FColumns == 1 && FRows == 1) || FrameIndex < 0;
  // The stored rendering is used only when the caller gives a destination buffer; ClipTransparent
  // has no effect on this path.
  if (FUsePaintBuffer && FPaintBuffer && FPaintBuffer->Stored() && DestBuffer) {
    FPaintBuffer->PaintStored(*DestBuffer, R, whole ? TRect{0, 0, FWidth, FHeight} : ImgRect(FrameIndex));
    return;
  }
  TRegion region(R);
  std::unique_ptr<TPicture> unpacked;
  TGraphic* graphic = nullptr;
  // A buffered graphic is unpacked anew for each call and lives only until Draw returns.
  if (FBuffered) {
    unpacked = CreatePictureFromBuffer();
    graphic = unpacked ? unpacked->Graphic() : nullptr;
  } else {
    graphic = FPicture.Graphic();
  }
  if (!graphic) return;
  std::unique_ptr<TBitmap> frame;
  if (!whole) {
    frame = CreateFrameBitmap(graphic, FrameIndex);
    graphic = frame.get();
    if (!graphic) return;
  }
  // The region starts as R and shrinks to the opaque pixels for a transparent bitmap; other
  // graphics are clipped to R alone.
  if (ClipTransparent && graphic->Transparent())
    if (TBitmap* bitmap = AsBitmap(graphic)) IntersectOpaqueRegion(*bitmap, R, region);
  TClipScope clip(Canvas, &region);
  // The earlier value is restored, not false, so a nested Draw leaves the outer one still marked.
  // TFinally does this on an exception too.
  bool drawing = FDrawing;
  FDrawing = true;
  TFinally restore{[&] { FDrawing = drawing; }};
  Canvas.StretchDraw(R, *graphic);
}

void TPictureProp::PaintFastBuffer(TAlphaBuffer* Sender, TCanvas& Canvas, TGraphic& Graphic) {
  bool drawDefault = true;
  if (OnPaintFastBuffer) OnPaintFastBuffer(this, Sender, Canvas, Graphic, drawDefault);
  // Index -1 draws the whole graphic, and the null destination keeps Draw from painting out of the
  // very buffer being filled.
  if (drawDefault) Draw(Canvas, {0, 0, Graphic.Width(), Graphic.Height()}, -1, true, nullptr);
}

Variant TPictureProp::GetPropValue(const String& PropName) {
  if (!SameText(PropName, u"Graphic")) return TCustomProp::GetPropValue(PropName);
  // A linked picture gives no data, as its LinkName stands for it.
  if (!IsLoaded() || !FLinkName.empty()) return Variant();
  std::string data;
  if (FBuffered && FPictureBuffer) {
    data = FPictureBuffer->Data();
  } else {
    TStreamProc read, write;
    GetPictureDataProcs(FPicture, read, write);
    TMemoryStream packed;
    write(packed);
    data = packed.Data();
  }
  return Variant(Bytes(data.begin(), data.end()));
}

void TPictureProp::SetPropValue(const String& PropName, const Variant& Value) {
  if (!SameText(PropName, u"Graphic")) {
    TCustomProp::SetPropValue(PropName, Value);
    return;
  }
  // The link decides the graphic, so data offered beside it is ignored.
  if (!FLinkName.empty()) return;
  if (!Value.IsBytes() || Value.AsBytes().empty()) {
    FPicture.SetGraphic(nullptr);
    return;
  }
  const Bytes& bytes = Value.AsBytes();
  TMemoryStream packed(std::string(bytes.begin(), bytes.end()));
  bool wasBuffered = FBuffered;
  // Reading into a buffered picture would raise, so it is unpacked first. The guard packs it again
  // on leaving, even when the read fails.
  if (wasBuffered) SetBuffered(false);
  TFinally rebuffer{[&] {
    if (wasBuffered) SetBuffered(true);
  }};
  TStreamProc read, write;
  GetPictureDataProcs(FPicture, read, write);
  read(packed);
}

const std::vector<TPublishedProp>& TPictureProp::Published() const {
  // Built on first use and shared by all instances, so the accessors take the property as an
  // argument.
  static const std::vector<TPublishedProp> table = [] {
    using namespace published;
    using P = TPictureProp;
    std::vector<TPublishedProp> t;
    // Graphic stands before Columns and Rows, whose setters ignore a value while there is neither
    // a bitmap nor a paint buffer.
    BytesRow(t, u"Graphic", [](TCustomProp& c) { return AsPictureProp(c).IsLoaded(); });
    Integer<P>(t, u"Columns", [](P& p) { return p.Columns(); }, [](P& p, int v) { p.SetColumns(v); }).Default =
        Variant(1);
    Integer<P>(t, u"Rows", [](P& p) { return p.Rows(); }, [](P& p, int v) { p.SetRows(v); }).Default = Variant(1);
    Boolean<P>(t, u"Masked", [](P& p) { return p.Masked(); }, [](P& p, bool v) { p.SetMasked(v); }, false);
    Integer<P>(t, u"MaskColor", [](P& p) { return p.MaskColor(); }, [](P& p, int v) { p.SetMaskColor(v); })
        .Default = Variant(0);
    Str<P>(t, u"LinkName", [](P& p) { return p.LinkName(); }, [](P& p, const String& v) { p.SetLinkName(v); });
    Boolean<P>(t, u"FastBuffer", [](P& p) { return p.FastBuffer(); }, [](P& p, bool v) { p.SetFastBuffer(v); },
               false);
    return t;
  }();
  return table;
}
