// TPictureProp: the graphic of a picture control or of a page background. A bitmap can be read
// as a grid of equal cells; the graphic can be kept packed (Buffered), pre-rendered in an alpha
// buffer (FastBuffer), or loaded from a file named by LinkName.
#pragma once

#include "canvas/props/FlexAlpha.h"
#include "canvas/props/FlexProps.h"
#include "platform/gdi/Graphics.h"

#include <functional>
#include <memory>
#include <string>

class TPictureProp;

inline constexpr char16_t kSCantChangeBufferedPicture[] = u"Can't change buffered picture";

using TPicturePaintBufferEvent = std::function<void(TPictureProp* Sender, TAlphaBuffer* Buffer, TCanvas& Canvas,
                                                    TGraphic& Graphic, bool& DrawDefault)>;

class TPictureProp : public TCustomProp {
public:
  TPictureProp(TPropList* AOwner, const String& AName);
  ~TPictureProp() override;

  // The graphic; null when there is none or while buffered.
  TGraphic* Graphic() const;
  // A copy of Value becomes the graphic (the caller keeps Value). Raises "Can't change buffered
  // picture" while buffered.
  void SetGraphic(const TGraphic* Value);
  // Class name of the graphic, also while buffered; empty for none.
  const std::string& GraphicClass() const { return FGraphicClass; }
  bool IsLoaded() const { return !FEmpty; }
  bool IsRaster() { return GetIsRaster(); }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  int Columns() const { return FColumns; }
  void SetColumns(int V);
  int Rows() const { return FRows; }
  void SetRows(int V);
  bool Masked() const { return FMasked; }
  void SetMasked(bool V);
  TColor MaskColor() const { return FMaskColor; }
  void SetMaskColor(TColor V);
  const String& LinkName() const { return FLinkName; }
  void SetLinkName(const String& V);
  bool FastBuffer() const { return FUsePaintBuffer; }
  void SetFastBuffer(bool V);
  bool Buffered() const { return FBuffered; }
  void SetBuffered(bool V);
  TAlphaBuffer* PaintBuffer() const { return FPaintBuffer.get(); }
  // The packed graphic while buffered, else null.
  const TMemoryStream* PictureBuffer() const { return FPictureBuffer.get(); }

  // The size of one cell; the whole graphic when it is not cut into cells.
  TRect CellSizeRect();
  // The cell Index of the grid (column Index mod Columns, row Index div Columns), or the whole
  // graphic when Index is beyond the grid or the graphic has no cells.
  TRect ImgRect(int Index);

  // Empties the graphic; RemoveLink also clears LinkName.
  void Clear(bool RemoveLink);
  // Loads the file LinkName names; false when there is none or it is missing.
  bool UpdateImageLink();
  // The part ImgRect(Index) of a bitmap as a new bitmap; null when Bitmap is not one.
  virtual std::unique_ptr<TBitmap> CreateFrameBitmap(TGraphic* Bitmap, int Index);
  // The packed graphic unpacked into a new picture; null unless buffered.
  std::unique_ptr<TPicture> CreatePictureFromBuffer();
  // Draws the graphic, or cell FrameIndex (none below 0), stretched into R.
  void Draw(TCanvas& Canvas, const TRect& R, int FrameIndex, bool ClipTransparent, TAlphaBuffer* DestBuffer);
  // Renders the graphic into the paint buffer.
  virtual void PaintFastBuffer(TAlphaBuffer* Sender, TCanvas& Canvas, TGraphic& Graphic);
  TPicturePaintBufferEvent OnPaintFastBuffer;

  String GetDisplayValue() override { return u"(Picture)"; }
  // "Graphic" is the packed graphic: a class tag and the graphic's own data.
  Variant GetPropValue(const String& PropName) override;
  void SetPropValue(const String& PropName, const Variant& Value) override;
  const std::vector<TPublishedProp>& Published() const override;

protected:
  virtual bool GetIsRaster();

private:
  void PictureChanged();
  void FillPaintBuffer();
  void CheckNotBuffered() const;

  TPicture FPicture;
  std::string FGraphicClass;
  bool FGraphicIsBitmap = false;
  bool FEmpty = true;
  int FWidth = 0, FHeight = 0;
  int FColumns = 1, FRows = 1;
  bool FMasked = false;
  TColor FMaskColor = 0;
  bool FBuffered = false;
  std::unique_ptr<TMemoryStream> FPictureBuffer;
  String FLinkName;
  bool FUsePaintBuffer = false;
  bool FDrawing = false;
  unsigned FChangeCount = 0;
  std::unique_ptr<TAlphaBuffer> FPaintBuffer;
};
