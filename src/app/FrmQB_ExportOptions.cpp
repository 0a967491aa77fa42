// The export options dialog.
#include "app/FrmQB_ExportOptions.h"

#include "app/DialogForm.h"

#include "controls/foundation/HTMLabel.h"
#include "controls/panels/AdvSpinEdit.h"
#include "controls/panels/TrackBar.h"
#include "platform/runtime/MathUtils.h"
#include "platform/windows/Dialogs.h"
#include "platform/windows/Help.h"
#include "platform/windows/Label.h"
#include "platform/windows/StdControls.h"

#include <initializer_list>

namespace {
// Builds the export options dialog and converts between its controls and a TExportChoices. The
// constructor creates the controls, then FormCreate computes the first dpi text and the visibility
// of the quality controls. Later changes of format, orientation, paper or size come back to
// cmbExportFormatChange for the same update. A caller sets choices, runs Execute and reads
// Choices. Combo positions carry the meaning of the choices, so the items' order must stay in step
// with both conversions. gHandler, while set, replaces the modal show for every instance.
TExportOptionsHandler gHandler;

constexpr char16_t kExportOptionsCaption[] = u"アルバムのエクスポート";
constexpr char16_t kFormatLabel[] = u"アルバムのエクスポート形式:";
constexpr char16_t kOrientationLabel[] = u"用紙方向:";
constexpr char16_t kPagesLabel[] = u"出力ページ:";
constexpr char16_t kPaperLabel[] = u"用紙サイズ:";
constexpr char16_t kExportSizeLabel[] = u"長辺のサイズ:";
constexpr char16_t kQualityLabel[] = u"画質:";
constexpr char16_t kRough[] = u"粗い";
constexpr char16_t kFine[] = u"きれい";
constexpr char16_t kQualityFormat[] = u"%d%% (きれいになる程ファイルサイズも増えます)";
// Each href is the bare dpi number, which htlblDPIAnchorClick parses; the visible text is not
// used.
constexpr char16_t kDpiHTML[] =
    u"クイック選択: <a href=\"72\">72 dpi</a> <a href=\"96\">96 dpi</a> <a href=\"150\">150 dpi</a> "
    u"<a href=\"200\">200 dpi</a> <a href=\"300\">300 dpi</a> <a href=\"350\">350 dpi</a> "
    u"<a href=\"400\">400 dpi</a>";
// Used when an anchor's text is not a number.
constexpr int kDefaultDpi = 150;

// The program's long sides in inches: A4 297 mm and 210 mm, A3 420 mm and 297 mm.
constexpr double kA4Long = 11.692913385826772, kA4Short = 8.26771653543307;
constexpr double kA3Long = 16.53543307086614;

constexpr int kLabelLeft = 12, kFieldLeft = 190, kFieldWidth = 420, kRowHeight = 30;

// The caption is set before the bounds because the label's own width and height are then read back
// and kept. The label sits 4 pixels below the row's top.
std::unique_ptr<TLabel> MakeLabel(TForm* form, const String& caption, int left, int top) {
  auto label = std::make_unique<TLabel>();
  label->SetParent(form);
  label->SetCaption(caption);
  label->SetBounds(left, top + 4, label->Width(), label->Height());
  return label;
}

// Selects the first item, so the first entry in the list is the dialog's default.
std::unique_ptr<TComboBox> MakeCombo(TForm* form, std::initializer_list<const char16_t*> items, int top) {
  auto combo = std::make_unique<TComboBox>(csDropDownList);
  combo->SetParent(form);
  for (const char16_t* item : items) combo->Items.Add(item);
  combo->ItemsChanged();
  combo->SetItemIndex(0);
  combo->SetBounds(kFieldLeft, top, kFieldWidth, 24);
  return combo;
}

std::unique_ptr<TButton> MakeButton(TForm* form, const String& caption, int result, int left, int top) {
  auto button = std::make_unique<TButton>();
  button->SetParent(form);
  button->SetCaption(caption);
  button->ModalResult = result;
  button->SetBounds(left, top, 100, 28);
  return button;
}
}  // namespace

// A3 in portrait uses kA4Long because the short side of A3 and the long side of A4 are both 297
// mm.
double ExportLongSideInches(bool A3, bool Landscape) {
  if (A3) return Landscape ? kA3Long : kA4Long;
  return Landscape ? kA4Long : kA4Short;
}

// An empty handler restores the modal show.
void SetExportOptionsHandlerForTesting(TExportOptionsHandler Handler) { gHandler = std::move(Handler); }

TFrmExportOptions::TFrmExportOptions() {
  Name = u"FrmExportOptions";
  SetCaption(kExportOptionsCaption);
  SetClientText(String());
  SetSizeable(false);
  CreateControls();
  FormCreate();
  KeyPreview = true;
  // btnExport is looked up at each key press. Enter clicks it unless another button has the focus
  // or a multi-line editor does.
  OnKeyDown = [this](TKey& key, TShiftState shift) { DialogKeyDown(*this, key, shift, btnExport.get()); };
}

TFrmExportOptions::~TFrmExportOptions() = default;

void TFrmExportOptions::CreateControls() {
  int top = 12;
  lblExportFormat = MakeLabel(this, kFormatLabel, kLabelLeft, top);
  // The order must match TExportFormat: SetChoices casts the enum to an index, and Choices tests
  // for 1 and 2.
  FFormat = MakeCombo(this, {u"PDFドキュメント", u"Jpegファイル", u"ビットマップファイル(bmp)"}, top);
  top += kRowHeight;
  lblOrientation = MakeLabel(this, kOrientationLabel, kLabelLeft, top);
  // Index 1 means portrait here; in the two combos below it means this page only, and A3.
  FOrientation = MakeCombo(this,
                           {u"横（アルバムが見た目そのままで出力されます）",
                            u"縦（アルバムの各ページが縦半分に分割されて出力されます）"},
                           top);
  top += kRowHeight;
  lblAllorOne = MakeLabel(this, kPagesLabel, kLabelLeft, top);
  FAllOrOne = MakeCombo(this, {u"全ページ", u"このページのみ"}, top);
  top += kRowHeight;
  lblPaperSize = MakeLabel(this, kPaperLabel, kLabelLeft, top);
  FPaper = MakeCombo(this, {u"A4", u"A3"}, top);
  top += kRowHeight;

  lblImageSize = MakeLabel(this, kExportSizeLabel, kLabelLeft, top);
  FImageSize = std::make_unique<TAdvSpinEdit>();
  FImageSize->SetParent(this);
  FImageSize->SetBounds(kFieldLeft, top, 90, 24);
  FImageSize->SetEditAlign(eaRight);
  FImageSize->SetMinValue(kMinPixelSize);
  FImageSize->SetMaxValue(kMaxPixelSize);
  // Both bounds are enforced: a size typed beyond them would make a page bitmap of any size,
  // up to memory running out, or none at all.
  FImageSize->SetCheckMinValue(true);
  FImageSize->SetCheckMaxValue(true);
  FImageSize->SetValue(1600);
  // Starts empty; cmbExportFormatChange fills in the dpi once the controls exist.
  lblPixel = MakeLabel(this, String(), kFieldLeft + 100, top);
  top += kRowHeight;

  FDpi = std::make_unique<THTMLabel>();
  FDpi->SetParent(this);
  TStringList lines;
  lines.SetText(kDpiHTML);
  FDpi->SetHTMLText(lines);
  FDpi->SetBounds(kFieldLeft, top, kFieldWidth, 22);
  FDpi->OnAnchorClick = [this](THTMLabel*, const String& anchor) { htlblDPIAnchorClick(anchor); };
  top += kRowHeight;

  lblImageQuality = MakeLabel(this, kQualityLabel, kLabelLeft, top + 10);
  lblRough = MakeLabel(this, kRough, kFieldLeft - 40, top + 10);
  FQuality = std::make_unique<TAdvTrackBar>();
  FQuality->SetParent(this);
  FQuality->SetBounds(kFieldLeft, top, 300, 56);
  FQuality->SetMin(1);
  FQuality->SetMax(100);
  FQuality->SetPageSize(5);
  FQuality->SetPosition(90);
  FQuality->TickMark().SetShowImageAtSteps(5);  // a tick every 5
  // Tab reaches the track bar: it shows the focus as the dialog's other controls do.
  FQuality->ShowFocus = true;
  FQuality->TrackLabel().SetFormat(kQualityFormat);
  FQuality->TrackLabel().SetPosition(TTrackBarLabel::lpBottomCenter);
  FQuality->TrackLabel().SetVisible(true);
  lblFine = MakeLabel(this, kFine, kFieldLeft + 306, top + 10);
  top += 72;

  btnExport = MakeButton(this, u"エクスポート", mrOk, 300, top);
  btnExport->SetDefault(true);
  btnCancel = MakeButton(this, u"キャンセル", mrCancel, 406, top);
  btnCancel->Cancel = true;
  // Result 0 gives the button no modal result, so asking for help leaves the dialog open.
  btnHelp = MakeButton(this, u"ヘルプ", 0, 512, top);
  btnHelp->OnClick = [this](TCustomControl*) { btnHelpClick(); };
  SetClientSize(kFieldLeft + kFieldWidth + 12, top + 40);

  // Connected last, so that no change raised while the controls are set up can reach
  // cmbExportFormatChange before the label and quality controls it uses exist.
  auto changed = [this](auto*) { cmbExportFormatChange(); };
  FFormat->OnChange = changed;
  FOrientation->OnChange = changed;
  FPaper->OnChange = changed;
  FImageSize->OnChange = changed;
}

void TFrmExportOptions::FormCreate() { cmbExportFormatChange(); }

bool TFrmExportOptions::QualityVisible() const { return FQuality->Visible(); }

String TFrmExportOptions::PixelLabel() const { return lblPixel->Caption(); }

// Only BMP hides the quality controls; PDF and JPEG keep them. The dpi is the pixel size divided
// by the long side in inches: 1600 on A4 landscape is 1600 / 11.69 = 136.8, shown as 137. The
// pixel size itself stays as it is when paper or orientation changes, and only the dpi moves.
void TFrmExportOptions::cmbExportFormatChange() {
  const bool quality = FFormat->ItemIndex() != int(TExportFormat::efBmp);
  for (TCustomControl* control : std::initializer_list<TCustomControl*>{
           FQuality.get(), lblImageQuality.get(), lblRough.get(), lblFine.get()})
    control->SetVisible(quality);
  const double inches = ExportLongSideInches(FPaper->ItemIndex() == 1, FOrientation->ItemIndex() != 1);
  lblPixel->SetCaption(u"ピクセル （" + IntToStr(Round(FImageSize->Value() / inches)) + u" dpi）");
}

// The reverse of the dpi label: 150 dpi on A4 landscape gives 150 * 11.69 = 1753.9, so 1754
// pixels. The result depends on the paper and orientation selected at the click; changing them
// later does not apply the dpi again.
void TFrmExportOptions::htlblDPIAnchorClick(const String& Anchor) {
  const int dpi = StrToIntDef(Anchor, kDefaultDpi);
  const double inches = ExportLongSideInches(FPaper->ItemIndex() == 1, FOrientation->ItemIndex() != 1);
  FImageSize->SetValue(int(Round(dpi * inches)));
  cmbExportFormatChange();
}

void TFrmExportOptions::btnHelpClick() { ShowHelpContext(kHelpContext); }

// Keeps the dialog's size. For an owner at left 100 and 1000 wide, a dialog 600 wide goes to 100 +
// 400 / 2 = 300. A dialog larger than its owner overhangs it on both sides.
void TFrmExportOptions::CentreOn(const TRect& OwnerBounds) {
  const TRect own = BoundsRect();
  SetBounds(OwnerBounds.Left + (OwnerBounds.Width() - own.Width()) / 2,
            OwnerBounds.Top + (OwnerBounds.Height() - own.Height()) / 2, own.Width(), own.Height());
}

int TFrmExportOptions::Execute() {
  if (gHandler) return gHandler(*this);
  return ShowModal();
}

// Tests for the special index in each combo, so with nothing selected (-1) the result is PDF,
// landscape, all pages and A4. Quality is filled in for BMP too, although its controls are hidden
// then.
TExportChoices TFrmExportOptions::Choices() const {
  TExportChoices c;
  const int format = FFormat->ItemIndex();
  c.Format = format == 1 ? TExportFormat::efJpeg : format == 2 ? TExportFormat::efBmp : TExportFormat::efPdf;
  c.Landscape = FOrientation->ItemIndex() != 1;
  c.AllPages = FAllOrOne->ItemIndex() != 1;
  c.A3 = FPaper->ItemIndex() == 1;
  c.PixelSize = FImageSize->Value();
  c.Quality = FQuality->Position();
  return c;
}

// The inverse of Choices, with the same index meanings. The closing call brings the label and
// quality controls up to date whether or not the setters raised OnChange.
void TFrmExportOptions::SetChoices(const TExportChoices& Choices) {
  FFormat->SetItemIndex(int(Choices.Format));
  FOrientation->SetItemIndex(Choices.Landscape ? 0 : 1);
  FAllOrOne->SetItemIndex(Choices.AllPages ? 0 : 1);
  FPaper->SetItemIndex(Choices.A3 ? 1 : 0);
  FImageSize->SetValue(Choices.PixelSize);
  FQuality->SetPosition(Choices.Quality);
  cmbExportFormatChange();
}
