// The grid's larger persistent settings: node look (TCellNode), growing while typing
// (TSizeWhileTyping), column stretching and width storage (TColumnSize), HTML export
// (THTMLSettings), printing (TPrintSettings) and the background (TBackGround).
#pragma once

#include "controls/foundation/SettingsLocation.h"
#include "controls/grid/support/IntList.h"
#include "platform/gdi/Graphics.h"
#include "platform/runtime/StringList.h"

#include <functional>

class TStringGrid;

enum TNodeType { cnFlat, cn3D, cnGlyph, cnLeaf, cnXP };

class TCellNode {
public:
  // Grid is repainted by the setters that say so; nullptr for none.
  explicit TCellNode(TStringGrid* Grid) : FGrid(Grid) {}
  TColor Color = 0xC0C0C0;
  TColor NodeColor = 0;
  bool ExpandOne = false;
  // Store and repaint the grid only on a change.
  TNodeType NodeType() const { return FNodeType; }
  void SetNodeType(TNodeType Value);
  bool ShowTree() const { return FShowTree; }
  void SetShowTree(bool Value);
  bool ShowTreeFull() const { return FShowTreeFull; }
  void SetShowTreeFull(bool Value);
  TColor TreeColor() const { return FTreeColor; }
  void SetTreeColor(TColor Value);
  int NodeIndent() const { return FNodeIndent; }
  void SetNodeIndent(int Value);
  // Copied into the owned bitmaps, without a repaint.
  const TBitmap& ExpandGlyph() const { return FExpandGlyph; }
  void SetExpandGlyph(const TBitmap& Value) { FExpandGlyph.Assign(Value); }
  const TBitmap& ContractGlyph() const { return FContractGlyph; }
  void SetContractGlyph(const TBitmap& Value) { FContractGlyph.Assign(Value); }
  void Assign(const TCellNode& Source);

private:
  void Repaint();
  TStringGrid* FGrid;
  TNodeType FNodeType = cnXP;
  TBitmap FExpandGlyph, FContractGlyph;
  bool FShowTree = true, FShowTreeFull = true;
  int FNodeIndent = 12;
  TColor FTreeColor = 0x808080;
};

struct TSizeWhileTyping {
  bool Height = false, Width = false;
  void Assign(const TSizeWhileTyping& Source) { *this = Source; }
};

using TColumnSizeLocation = TSettingsLocation;  // clRegistry, clIniFile
enum TAutoSizeRows { arAll, arNormal, arFixed };

class TColumnSize {
public:
  explicit TColumnSize(TStringGrid* Grid) : FGrid(Grid) {}
  bool Save = false;
  String Key, Section;
  int StretchColumn = -1;  // -1: the last column
  bool SynchWithGrid = false, SynchNormalCellsOnly = false;
  TColumnSizeLocation Location = clRegistry;
  TAutoSizeRows Rows = arAll;
  // Stores; when the grid has a parent, stretches StretchColumn.
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value);
  // On a change: on sets StretchColumn to -1; stores and stretches column -1.
  bool StretchAll() const { return FStretchAll; }
  void SetStretchAll(bool Value);
  // The grid's column stretching (column -1: the last).
  std::function<void(int Column)> OnStretchColumn;
  // Not StretchAll.
  void Assign(const TColumnSize& Source);

private:
  TStringGrid* FGrid;
  bool FStretch = false, FStretchAll = false;
};

struct THTMLSettings {
  bool AutoPreview = false, ConvertSpecialChars = false, NonBreakingText = false;
  bool SaveColor = true, SaveFonts = true;
  String FooterFile, HeaderFile;
  int BorderSize = 1, CellSpacing = 0, CellPadding = 0;
  String TableStyle, PrefixTag, SuffixTag, Summary;
  int Width = 100;
  TIntList ColWidths;
  bool XHTML = false, ExportImages = true;
  // Not ExportImages or the column widths.
  void Assign(const THTMLSettings& Source);
};

enum TPrintPosition {
  ppNone, ppTopLeft, ppTopRight, ppTopCenter, ppBottomLeft, ppBottomRight, ppBottomCenter
};
enum TPrintBorders {
  pbNoborder, pbSingle, pbDouble, pbVertical, pbHorizontal, pbAround, pbAroundVertical,
  pbAroundHorizontal, pbCustom
};
enum TPrinterOrientation { poPortrait, poLandscape };
enum TFitToPage { fpNever, fpGrow, fpShrink, fpAlways, fpCustom };

class TPrintSettings {
public:
  TPrintPosition Time = ppNone, Date = ppNone, PageNr = ppNone, Title = ppNone;
  String PageNumSep = u"/";
  String DateFormat = u"dd/mm/yyyy";
  TFont Font, HeaderFont, FooterFont, FixedFont;
  TPrintBorders Borders = pbSingle;
  TPenStyle BorderStyle = TPenStyle::psSolid;
  String TitleText;
  TStringList TitleLines;
  bool Centered = true, RepeatFixedRows = false, RepeatFixedCols = false;
  int FooterSize = 0, HeaderSize = 0, LeftSize = 0, RightSize = 0;
  int ColumnSpacing = 0, RowSpacing = 0, TitleSpacing = 0;
  TPrinterOrientation Orientation = poPortrait;
  String PagePrefix, PageSuffix;
  int FixedHeight = 0;
  bool UseFixedHeight = false;
  int FixedWidth = 0;
  bool UseFixedWidth = false;
  TFitToPage FitToPage = fpNever;
  bool NoAutoSize = false, PrintGraphics = false;
  String JobName;
  bool NoAutoSizeRow = false;
  int PageNumberOffset = 0, MaxPagesOffset = 0;
  bool UseDisplayFont = true, UseDefaultOrientation = false;
  TColor BorderColor = 0;
  // Every field; the fonts and title lines by assignment.
  void Assign(const TPrintSettings& Source);
};

enum TBackGroundCells { bcNormal, bcFixed, bcAll };

class TBackGround {
public:
  // How the picture or gradient fills the background (the canvas's brush shares the short names:
  // TBackGround::bdTile).
  enum TBackGroundDisplay { bdTile, bdFixed, bdGradientHorz, bdGradientVert };
  explicit TBackGround(TStringGrid* Grid) : FGrid(Grid) {}
  // Every setter stores and repaints the grid, changed or not.
  int Top() const { return FTop; }
  void SetTop(int Value);
  int Left() const { return FLeft; }
  void SetLeft(int Value);
  TBackGroundDisplay Display() const { return FDisplay; }
  void SetDisplay(TBackGroundDisplay Value);
  TBackGroundCells Cells() const { return FCells; }
  void SetCells(TBackGroundCells Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TColor ColorTo() const { return FColorTo; }
  void SetColorTo(TColor Value);
  const TBitmap& Bitmap() const { return FBitmap; }
  void SetBitmap(const TBitmap& Value);
  void Assign(const TBackGround& Source);

private:
  void Repaint();
  TStringGrid* FGrid;
  int FTop = 0, FLeft = 0;
  TBackGroundDisplay FDisplay = bdTile;
  TBackGroundCells FCells = bcNormal;
  TColor FColorTo = clBtnFace, FColor = clWindow;
  TBitmap FBitmap;
};
using TBackGroundDisplay = TBackGround::TBackGroundDisplay;
