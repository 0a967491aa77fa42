// The about form: picture, version, notice and credits; splash or About box.
#include "app/FrmQB_About.h"

#include "app/PictureBox.h"
#include "controls/foundation/HTMLabel.h"
#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Folders.h"

#include <algorithm>

namespace {
// Shows one borderless form in two roles: a splash that closes itself, and a modal About box with
// credits. The picture is decoded either in the constructor or beforehand on a worker thread,
// which hands it over through Take. Both show methods set the credits' visibility first and then
// call AutoSizeForm, which derives the layout from it. Timer, key and clicks all end in CloseForm,
// where FModal decides between ending the modal loop and hiding. gAbout only points to the form
// and does not own it.
TfrmAbout* gAbout = nullptr;

constexpr char16_t kNotice[] = u"<P align=\"center\">Copyright (C) Quiltbook の開発者</P>";
constexpr char16_t kCredits[] =
    u"<P align=\"center\"><B>Quiltフォトアルバム</B><BR>写真とメモでページを作るアルバムです。<BR>"
    u"Qt、libjpeg-turbo、libpng、giflib、zlib、libzip、libcurl、FreeType、HarfBuzz を使っています。"
    u"</P>";
constexpr int kCreditsHeight = 90;

std::unique_ptr<THTMLabel> MakeLabel(const String& html, TCustomControl* parent) {
  auto label = std::make_unique<THTMLabel>();
  TStringList lines;
  lines.SetText(html);
  label->SetHTMLText(lines);
  label->Font().SetName(u"MS UI Gothic");
  label->Font().SetHeight(-12);
  label->SetColor(0xFFFFFF);
  label->SetParent(parent);
  return label;
}

String AboutPictureFile() { return IncludeTrailingPathDelimiter(ShareFolder()) + u"images/splash.png"; }

// The about form's picture; empty when it cannot be read, and the form shows its texts alone.
TPixelImage ReadAboutPicture(const String& file) {
  // A decoder status other than Ok falls through to the fresh empty image below, so a partly
  // filled image is not returned.
  TPixelImage image;
  try {
    if (DecodeImage(ReadFileBytes(file), image) == TImageCodecStatus::Ok) return image;
  } catch (const Exception&) {
    // Without its picture the form still shows its texts.
  }
  return TPixelImage();
}
}  // namespace

// The file is named here: the thread reads no environment, which the toolkit's start may change.
TAboutPictureAhead::TAboutPictureAhead() : FPool(std::make_unique<TWorkerPool>(1)) {
  // The job writes FPicture through this, so the member must not be read before Take has waited
  // for FJob.
  FJob = FPool->Submit([this, file = AboutPictureFile()] { FPicture = ReadAboutPicture(file); });
}

// Moving the pool out makes this a one-time call: a second call finds FPool null and gets an empty
// picture. The local pool, and its thread, end on return.
TPixelImage TAboutPictureAhead::Take() {
  std::unique_ptr<TWorkerPool> pool = std::move(FPool);
  if (!pool) return TPixelImage();
  pool->Wait(FJob);
  return std::move(FPicture);
}

TfrmAbout* AboutForm() { return gAbout; }
void SetAboutForm(TfrmAbout* form) { gAbout = form; }

TfrmAbout::TfrmAbout() : TfrmAbout(ReadAboutPicture(AboutPictureFile())) {}

TfrmAbout::TfrmAbout(const TPixelImage& Picture) {
  Name = u"frmAbout";
  SetClientText(String());
  SetBorder(false);
  KeyPreview = true;
  FPicture = std::make_unique<TBitmap>();
  if (!Picture.Empty()) FPicture->SetImage(Picture);
  FPanel = std::make_unique<TCustomControl>();
  FPanel->SetParent(this);
  FPanel->SetColor(0xFFFFFF);
  FImage = std::make_unique<TPictureBox>(FPicture.get());
  FImage->SetParent(FPanel.get());
  FVersion = MakeLabel(u"<P align=\"center\">ver " + String(kProgramVersion) + u"</P>", FPanel.get());
  FNotice = MakeLabel(kNotice, FPanel.get());
  FCredits = std::make_unique<TCustomControl>();
  FCredits->SetParent(FPanel.get());
  FCredits->SetColor(0xFFFFFF);
  FCreditsLabel = MakeLabel(kCredits, FCredits.get());
  FTimer.SetEnabled(false);
  FTimer.SetInterval(4000);
  FTimer.OnTimer = [this](TTimer*) { CloseForm(); };
  FImage->OnClick = [this](TCustomControl*) { CloseForm(); };
  FCredits->OnClick = [this](TCustomControl*) { CloseForm(); };
  FCreditsLabel->OnClick = [this](TCustomControl*) { CloseForm(); };
  // Whichever key arrives is set to 0, so it is used up by the closing and not handled further.
  OnKeyDown = [this](TKey& key, TShiftState) {
    key = 0;
    CloseForm();
  };
  AutoSizeForm();
}

// Clears the global only if it points to this form, so destroying another instance leaves the
// registered one in place.
TfrmAbout::~TfrmAbout() {
  if (gAbout == this) gAbout = nullptr;
}

bool TfrmAbout::CreditsVisible() const { return FCredits->Visible(); }

// Stacks picture, version and notice, at least 320 wide. A 400 by 300 picture gives a splash of
// 400 by 340 and an About box of 400 by 490 (300 + 90 + 100). A picture 200 wide is centred at x =
// 60. Call it again whenever the credits are shown or hidden.
void TfrmAbout::AutoSizeForm() {
  const int w = std::max(FPicture->Width(), 320);
  int y = 0;
  FImage->SetBounds((w - FPicture->Width()) / 2, 0, FPicture->Width(), FPicture->Height());
  y += FPicture->Height();
  FVersion->SetBounds(0, y, w, 20);
  y += 20;
  FNotice->SetBounds(0, y, w, 20);
  y += 20;
  if (FCredits->Visible()) {
    FCredits->SetBounds(0, y, w, kCreditsHeight);
    FCreditsLabel->SetBounds(8, 8, w - 16, kCreditsHeight - 16);
    // The About box: picture, credits and room for the texts.
    y = FPicture->Height() + kCreditsHeight + 100;
  }
  FPanel->SetBounds(0, 0, w, y);
  SetClientSize(w, y);
}

// The timer stops first, so a splash closed early by a key or click gets no later tick.
void TfrmAbout::CloseForm() {
  FTimer.SetEnabled(false);
  if (FModal) SetModalResult(1);
  else Hide();
}

void TfrmAbout::ShowAsSplash() {
  FCredits->Hide();
  FTimer.SetEnabled(true);
  AutoSizeForm();
  SetStayOnTop(true);
  // Centring needs the final size, so it comes after AutoSizeForm and uses the outer bounds.
  const TRect area = ScreenWorkArea();
  const TRect r = BoundsRect();
  SetBounds(area.Left + (area.Width() - r.Width()) / 2, area.Top + (area.Height() - r.Height()) / 2,
            r.Width(), r.Height());
  Show();
}

void TfrmAbout::ShowAsAboutBox() {
  if (Visible()) return;
  SetStayOnTop(false);
  FCredits->Show();
  FTimer.SetEnabled(false);
  AutoSizeForm();
  // Set only around ShowModal, so that CloseForm ends the modal loop here but merely hides the
  // splash.
  FModal = true;
  ShowModal();
  FModal = false;
}
