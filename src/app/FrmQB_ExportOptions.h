// The export options dialog: format, orientation, pages, paper, pixel size and quality.
#pragma once

#include "platform/windows/Forms.h"

#include <functional>
#include <memory>

class TAdvSpinEdit;
class TAdvTrackBar;
class TButton;
class TComboBox;
class THTMLabel;
class TLabel;

enum class TExportFormat { efPdf, efJpeg, efBmp };

// What the dialog fixes for one export.
struct TExportChoices {
  TExportFormat Format = TExportFormat::efPdf;
  bool Landscape = true;
  bool AllPages = true;
  bool A3 = false;
  int PixelSize = 1600;  // the long side of one exported image
  int Quality = 90;      // JPEG quality, 1..100
};

// The long side of one exported image in inches: the paper's long side in landscape, its short
// side (half an album page) in portrait.
double ExportLongSideInches(bool A3, bool Landscape);

class TFrmExportOptions : public TForm {
public:
  static constexpr int kMinPixelSize = 10, kMaxPixelSize = 8192;
  static constexpr int kHelpContext = 370;

  TFrmExportOptions();
  ~TFrmExportOptions() override;

  void FormCreate();
  // Shows or hides the quality controls and recomputes the dpi label.
  void cmbExportFormatChange();
  // A quick choice: the anchor is the dpi.
  void htlblDPIAnchorClick(const String& Anchor);
  void btnHelpClick();
  // Places the dialog in the middle of its owner's bounds.
  void CentreOn(const TRect& OwnerBounds);
  // Modal; mrOk or mrCancel. While a test handler is set, it runs instead of the modal show.
  int Execute();

  TExportChoices Choices() const;
  void SetChoices(const TExportChoices& Choices);
  // The text after the pixel size: "ピクセル （" + dpi + " dpi）".
  String PixelLabel() const;
  bool QualityVisible() const;

  TComboBox* cmbExportFormat() const { return FFormat.get(); }
  TComboBox* cmbOrientation() const { return FOrientation.get(); }
  TComboBox* cmbAllorOne() const { return FAllOrOne.get(); }
  TComboBox* cmbPaperSize() const { return FPaper.get(); }
  TAdvSpinEdit* seImageSize() const { return FImageSize.get(); }
  TAdvTrackBar* trackImageQuality() const { return FQuality.get(); }
  THTMLabel* htlblDPI() const { return FDpi.get(); }

private:
  void CreateControls();

  std::unique_ptr<TComboBox> FFormat, FOrientation, FAllOrOne, FPaper;
  std::unique_ptr<TAdvSpinEdit> FImageSize;
  std::unique_ptr<TAdvTrackBar> FQuality;
  std::unique_ptr<THTMLabel> FDpi;
  std::unique_ptr<TLabel> lblExportFormat, lblOrientation, lblAllorOne, lblPaperSize, lblImageSize,
      lblPixel, lblImageQuality, lblRough, lblFine;
  std::unique_ptr<TButton> btnExport, btnCancel, btnHelp;
};

// Test seam: while set, Execute calls the handler with the created dialog instead of showing it
// and returns the handler's result.
using TExportOptionsHandler = std::function<int(TFrmExportOptions& Dialog)>;
void SetExportOptionsHandlerForTesting(TExportOptionsHandler Handler);
