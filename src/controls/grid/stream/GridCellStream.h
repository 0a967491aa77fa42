// The grid's cell stream: a header record (TGridPropIO), then per cell a TGridCellIO record,
// optionally followed by the cell's properties (TGridCellPropIO), its graphic (TGridGraphicIO)
// and the graphic's object: a bitmap (TGridBMPIO), icon (TGridIconIO), picture (TGridPicIO),
// file picture (TGridFilePicIO) or strings (TGridSLIO). The stream is parsed and
// validated whole before anything is applied to a grid.
#pragma once

#include "controls/grid/cells/CellGraphic.h"
#include "controls/grid/cells/CellProperties.h"
#include "controls/grid/stream/ComponentRecord.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/RasterGraphics.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Header counts above this are refused (cell coordinates are 16-bit).
inline constexpr int kCellStreamMaxCount = 65536;
// Column widths and row heights above this are refused.
inline constexpr int kCellStreamMaxSize = 10000;
// A carried picture or icon decodes to at most this many pixels, and to at most
// kCellStreamFreePixels plus kCellStreamPixelsPerByte for every byte of its data.
inline constexpr std::int64_t kCellStreamMaxPixels = std::int64_t(1) << 24;
inline constexpr std::int64_t kCellStreamFreePixels = std::int64_t(1) << 16;
inline constexpr std::int64_t kCellStreamPixelsPerByte = 1024;

struct TCellStreamHeader {
  int ColCount = 0, RowCount = 0;
  std::vector<int> ColWidths, RowHeights;
  bool FullGrid = false;
  int ID = 0;
};

struct TCellStreamCell {
  int Col = 0, Row = 0;
  String Text;
  bool HasProp = false;
  // Validated properties (names without the "CellProperties." prefix).
  std::vector<TRecordProperty> Props;
  bool HasGraphic = false;
  std::vector<TRecordProperty> Graphic;
  TCellType GraphicType = ctNone;
  // ctBitmap, ctBitButton: the bitmap; ctIcon: the icon; ctPicture: the picture;
  // ctFilePicture: the file's name; ctRadio: the strings; ctImages: the indexes.
  std::unique_ptr<TBitmap> Bitmap;
  std::unique_ptr<TIcon> Icon;
  std::unique_ptr<TPicture> Picture;
  String FileName;
  std::vector<String> Strings;
  std::vector<int> Images;
};

struct TCellStreamData {
  TCellStreamHeader Header;
  std::vector<TCellStreamCell> Cells;
};

// The header record alone (reads it at Pos and advances).
TCellStreamHeader ParseCellStreamHeader(std::string_view Data, std::size_t& Pos);
// The whole stream; raises EReadError on anything malformed, truncated or out of range.
TCellStreamData ParseCellStream(std::string_view Data);

// Writers of the records.
void WriteCellStreamHeader(std::string& Out, const TCellStreamHeader& Header);
void WriteCellRecord(std::string& Out, int Col, int Row, const String& Text, bool HasProp);
void WriteCellPropRecord(std::string& Out, const TCellProperties& Props, bool HasGraphic);
// The graphic record and, by kind, its object's record.
void WriteGraphicRecords(std::string& Out, const TCellGraphic& Graphic);
// Whether a cell's graphic travels in the stream: kinds with a user's picture only when the
// graphic made it; kinds whose object the stream cannot carry never.
bool CellGraphicCarried(const TCellGraphic& Graphic);

// Applies validated records.
void ApplyCellProps(TCellProperties& Target, const std::vector<TRecordProperty>& Props);
void ApplyCellGraphic(TCellGraphic& Target, const std::vector<TRecordProperty>& Fields);
