// The grid's larger persistent settings.
#include "controls/grid/settings/GridPersistents.h"

#include "platform/windows/StringGrid.h"

// --- TCellNode ---

void TCellNode::Repaint() {
  // Without a grid the settings object is plain storage, and the setters still work.
  if (FGrid) FGrid->Invalidate();
}

void TCellNode::SetNodeType(TNodeType Value) {
  if (FNodeType == Value) return;
  FNodeType = Value;
  Repaint();
}

void TCellNode::SetShowTree(bool Value) {
  if (FShowTree == Value) return;
  FShowTree = Value;
  Repaint();
}

void TCellNode::SetShowTreeFull(bool Value) {
  if (FShowTreeFull == Value) return;
  FShowTreeFull = Value;
  Repaint();
}

void TCellNode::SetTreeColor(TColor Value) {
  if (FTreeColor == Value) return;
  FTreeColor = Value;
  Repaint();
}

void TCellNode::SetNodeIndent(int Value) {
  if (FNodeIndent == Value) return;
  FNodeIndent = Value;
  Repaint();
}

// Writes the fields directly and not through the setters, so no repaint follows and the caller
// must see to it. FGrid is not copied: the target stays tied to its own grid.
void TCellNode::Assign(const TCellNode& Source) {
  Color = Source.Color;
  ExpandOne = Source.ExpandOne;
  FNodeType = Source.FNodeType;
  NodeColor = Source.NodeColor;
  FNodeIndent = Source.FNodeIndent;
  FExpandGlyph.Assign(Source.FExpandGlyph);
  FContractGlyph.Assign(Source.FContractGlyph);
  FShowTree = Source.FShowTree;
  FShowTreeFull = Source.FShowTreeFull;
  FTreeColor = Source.FTreeColor;
}

// --- TColumnSize ---

void TColumnSize::SetStretch(bool Value) {
  // There is no test for a change, so setting the same value again repeats the call. Without a
  // grid, a parent or a handler, the value is only stored.
  FStretch = Value;
  if (FGrid && FGrid->HasParent() && OnStretchColumn) OnStretchColumn(StretchColumn);
}

void TColumnSize::SetStretchAll(bool Value) {
  if (FStretchAll == Value) return;
  // The single column is given up for good: switching StretchAll off later leaves StretchColumn at
  // -1 and does not bring the earlier one back.
  if (Value) StretchColumn = -1;
  // Stored before the call, so a handler that reads StretchAll gets the new value. Unlike
  // SetStretch, this one does not ask whether the grid has a parent.
  FStretchAll = Value;
  if (OnStretchColumn) OnStretchColumn(-1);
}

// Copies without calling OnStretchColumn, so the columns keep their widths until something
// stretches them. The target also keeps its own grid and handler.
void TColumnSize::Assign(const TColumnSize& Source) {
  Rows = Source.Rows;
  Save = Source.Save;
  Key = Source.Key;
  Section = Source.Section;
  FStretch = Source.FStretch;
  StretchColumn = Source.StretchColumn;
  SynchWithGrid = Source.SynchWithGrid;
  SynchNormalCellsOnly = Source.SynchNormalCellsOnly;
  Location = Source.Location;
}

// --- THTMLSettings ---

void THTMLSettings::Assign(const THTMLSettings& Source) {
  // Copied field by field, since assigning the whole struct would overwrite the target's column
  // widths and ExportImages too. A new setting is carried over only if it gets a line here.
  BorderSize = Source.BorderSize;
  CellSpacing = Source.CellSpacing;
  CellPadding = Source.CellPadding;
  SaveColor = Source.SaveColor;
  SaveFonts = Source.SaveFonts;
  FooterFile = Source.FooterFile;
  HeaderFile = Source.HeaderFile;
  TableStyle = Source.TableStyle;
  PrefixTag = Source.PrefixTag;
  SuffixTag = Source.SuffixTag;
  Summary = Source.Summary;
  Width = Source.Width;
  XHTML = Source.XHTML;
  ConvertSpecialChars = Source.ConvertSpecialChars;
  AutoPreview = Source.AutoPreview;
  NonBreakingText = Source.NonBreakingText;
}

// --- TPrintSettings ---

void TPrintSettings::Assign(const TPrintSettings& Source) {
  // The list is kept by hand: a field added to the class is lost in copies until it is added here.
  Time = Source.Time;
  Date = Source.Date;
  PageNr = Source.PageNr;
  Title = Source.Title;
  PageNumSep = Source.PageNumSep;
  DateFormat = Source.DateFormat;
  Font.Assign(Source.Font);
  HeaderFont.Assign(Source.HeaderFont);
  FooterFont.Assign(Source.FooterFont);
  FixedFont.Assign(Source.FixedFont);
  Borders = Source.Borders;
  BorderStyle = Source.BorderStyle;
  TitleText = Source.TitleText;
  // The title lines are copied as text into the target's own list, separate from TitleText.
  TitleLines.Assign(Source.TitleLines);
  Centered = Source.Centered;
  RepeatFixedRows = Source.RepeatFixedRows;
  RepeatFixedCols = Source.RepeatFixedCols;
  FooterSize = Source.FooterSize;
  HeaderSize = Source.HeaderSize;
  LeftSize = Source.LeftSize;
  RightSize = Source.RightSize;
  ColumnSpacing = Source.ColumnSpacing;
  RowSpacing = Source.RowSpacing;
  TitleSpacing = Source.TitleSpacing;
  Orientation = Source.Orientation;
  PagePrefix = Source.PagePrefix;
  PageSuffix = Source.PageSuffix;
  FixedHeight = Source.FixedHeight;
  UseFixedHeight = Source.UseFixedHeight;
  FixedWidth = Source.FixedWidth;
  UseFixedWidth = Source.UseFixedWidth;
  FitToPage = Source.FitToPage;
  NoAutoSize = Source.NoAutoSize;
  PrintGraphics = Source.PrintGraphics;
  JobName = Source.JobName;
  NoAutoSizeRow = Source.NoAutoSizeRow;
  PageNumberOffset = Source.PageNumberOffset;
  MaxPagesOffset = Source.MaxPagesOffset;
  UseDisplayFont = Source.UseDisplayFont;
  UseDefaultOrientation = Source.UseDefaultOrientation;
  BorderColor = Source.BorderColor;
}

// --- TBackGround ---

void TBackGround::Repaint() {
  // Invalidate only marks the window for painting, so setting several properties in a row normally
  // ends in one repaint.
  if (FGrid) FGrid->Invalidate();
}

void TBackGround::SetTop(int Value) {
  FTop = Value;
  Repaint();
}

void TBackGround::SetLeft(int Value) {
  FLeft = Value;
  Repaint();
}

void TBackGround::SetDisplay(TBackGroundDisplay Value) {
  FDisplay = Value;
  Repaint();
}

void TBackGround::SetCells(TBackGroundCells Value) {
  FCells = Value;
  Repaint();
}

void TBackGround::SetColor(TColor Value) {
  FColor = Value;
  Repaint();
}

void TBackGround::SetColorTo(TColor Value) {
  FColorTo = Value;
  Repaint();
}

void TBackGround::SetBitmap(const TBitmap& Value) {
  // The picture goes into the bitmap this object owns; FBitmap itself is not replaced.
  FBitmap.Assign(Value);
  Repaint();
}

// Leaves the repaint to the caller, as TAdvStringGrid::SetBackGround does with its Invalidate. The
// fields are written directly, because going through the setters would invalidate the grid once
// for each of them.
void TBackGround::Assign(const TBackGround& Source) {
  FTop = Source.FTop;
  FLeft = Source.FLeft;
  FDisplay = Source.FDisplay;
  FBitmap.Assign(Source.FBitmap);
  FCells = Source.FCells;
  FColor = Source.FColor;
  FColorTo = Source.FColorTo;
}
