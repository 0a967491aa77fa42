// The main window's components: left pane with the album and folder tabs, the thumbnail view,
// the top bar with its link labels, the page area; their images and layout.
#include "app/FrmQB_Main.h"

#include "app/MainTexts.h"
#include "app/MenuImages.h"
#include "app/SplitterBar.h"
#include "canvas/panel/FlexPanel.h"
#include "controls/foundation/HTMLabel.h"
#include "controls/foundation/HtmlPictures.h"
#include "controls/panels/AdvPanel.h"
#include "controls/panels/PageControl.h"
#include "imaging/thumbnails/ImageListView.h"
#include "model/AppFolders.h"
#include "platform/gdi/Colors.h"
#include "platform/gdi/ImageList.h"
#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Streams.h"
#include "platform/windows/ImageList.h"
#include "platform/windows/TreeView.h"

#include <algorithm>

namespace {
// Sizes in pixels, used by LayoutComponents and LayoutRightPane.
constexpr int kSplitterWidth = 4;
constexpr int kFolderViewWidth = 184;
constexpr int kTopBarHeight = 41;
// AddMasked makes this colour transparent, so no shape or sign may be drawn in it.
constexpr TColor kToolImageMask = 0xFF00FF;
constexpr int kStockBackgroundCount = 11;

// One 16-pixel tool image: a coloured disc or square with a white sign.
TPixelImage ToolImage(TColor fill, char sign) {
  // The square is first filled with the mask colour, then the shape is drawn one pixel inside the
  // edge, so the corners around it turn transparent in the image list.
  TBitmap b(16, 16);
  TCanvas& c = b.Canvas();
  c.Brush().SetColor(kToolImageMask);
  c.FillRect({0, 0, 16, 16});
  c.Brush().SetColor(fill);
  c.Pen().SetColor(fill);
  // The signs x, ? and i get a disc, the others a rounded square.
  if (sign == 'x' || sign == '?' || sign == 'i') c.Ellipse(1, 1, 15, 15);
  else c.RoundRect(1, 1, 15, 15, 5, 5);
  c.Pen().SetColor(0xFFFFFF);
  c.Pen().SetWidth(2);
  switch (sign) {
    case '+': c.MoveTo(8, 4); c.LineTo(8, 12); c.MoveTo(4, 8); c.LineTo(12, 8); break;
    case 'x': c.MoveTo(5, 5); c.LineTo(11, 11); c.MoveTo(11, 5); c.LineTo(5, 11); break;
    case 'p':  // a small picture: a sun and a hill
      c.Brush().SetColor(0xFFFFFF);
      c.Ellipse(4, 4, 8, 8);
      c.Polygon({{3, 12}, {7, 8}, {10, 11}, {12, 9}, {13, 12}});
      break;
    case 'm':  // lines of a note
      c.Pen().SetWidth(1);
      // Three lines, at y = 5, 8 and 11.
      for (int y = 5; y <= 11; y += 3) { c.MoveTo(4, y); c.LineTo(12, y); }
      break;
    case '?': c.MoveTo(6, 6); c.LineTo(9, 5); c.LineTo(9, 8); c.LineTo(8, 9); c.MoveTo(8, 11); c.LineTo(8, 12); break;
    case 'i': c.MoveTo(8, 4); c.LineTo(8, 5); c.MoveTo(8, 7); c.LineTo(8, 12); break;
    // An unknown sign gives the plain coloured shape.
    default: break;
  }
  return b.Image();
}

// A 16-pixel folder: a tab and a body in colour.
TPixelImage FolderImage(TColor colour) {
  TPixelImage image(16, 16);
  // A TColor holds red in its low byte and blue in its high one, so 0x40B0E8 is an orange-yellow
  // with red E8; SetPixel takes ARGB and needs the converted value.
  const std::uint32_t argb = ColorToArgb(colour);
  for (int y = 3; y < 14; ++y)
    for (int x = 1; x < 15; ++x)
      if (y >= 5 || x < 7) image.SetPixel(x, y, argb);
  return image;
}

// A 16-pixel album: a coloured cover with its spine and a white picture on it.
TPixelImage AlbumImage(TColor colour) {
  TPixelImage image(16, 16);
  const std::uint32_t argb = ColorToArgb(colour);
  // The cover covers x = 2 to 13, with column 4 left white as the spine.
  for (int y = 1; y < 15; ++y)
    for (int x = 2; x < 14; ++x) image.SetPixel(x, y, x == 4 ? 0xFFFFFFFFu : argb);
  // The picture is 6 by 6 pixels and has to be painted after the cover, which would otherwise fill
  // it in.
  for (int y = 4; y < 10; ++y)
    for (int x = 6; x < 12; ++x) image.SetPixel(x, y, 0xFFFFFFFFu);
  return image;
}

// A picture for the picture container: a PNG of a tool image.
std::unique_ptr<TMemoryStream> PngOf(const TPixelImage& image) {
  std::string bytes;
  // A failed encoding gives a null stream, and CreateComponents then leaves that picture out.
  if (EncodeImage(image, TImageFileFormat::Png, bytes, 75, true) != TImageCodecStatus::Ok) return nullptr;
  auto stream = std::make_unique<TMemoryStream>();
  stream->Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  // Writing leaves the position at the end; LoadFromStream has to start at the first byte.
  stream->SetPosition(0);
  return stream;
}

std::unique_ptr<THTMLabel> MakeLabel(const String& html) {
  auto label = std::make_unique<THTMLabel>();
  label->Font().SetName(u"MS UI Gothic");
  // A negative height sets the size of the characters themselves, here 12 pixels, rather than that
  // of the whole line cell.
  label->Font().SetHeight(-12);
  SetLabelHTML(*label, html);
  label->SetColor(0xFFFFFF);
  return label;
}
}  // namespace

// The label takes its HTML as a list of lines, so the text is split at its line breaks on the way.
void SetLabelHTML(THTMLabel& label, const String& text) {
  TStringList lines;
  lines.SetText(text);
  label.SetHTMLText(lines);
}

// The menu and background images are made when first asked for, through FindComponent or Menu,
// rather than at start-up. A filled list is left alone, so repeated calls cost little and add no
// duplicates. The method can be const because it changes the lists behind the pointers, not the
// pointers.
void TfrmAlbumMain::EnsureMenuPictures() const {
  if (ilMenu->Count() == 0) AddMenuImages(*ilMenu);
  if (ilBackground->Count() > 0) return;
  String backgrounds[kStockBackgroundCount];
  for (int i = 0; i < kStockBackgroundCount; ++i) backgrounds[i] = GetStockBackgroundFile(i);
  AddBackgroundThumbnails(*ilBackground, backgrounds, kStockBackgroundCount);
}

// Builds the window from the inside out: image lists and pictures first, since the controls are
// handed pointers to them, then the left pane, the splitter, the folder view and the right pane.
// Actions and menus follow, then the table of names, and the layout comes last, when every control
// it places exists.
void TfrmAlbumMain::CreateComponents() {
  ilTools = std::make_unique<TCustomImageList>(16, 16);
  // The place in this array is the image's index in ilTools. A new image belongs at the end, as
  // one put in between would shift the numbers after it.
  const TPixelImage tools[] = {
      ToolImage(0x3F8F3F, '+'), ToolImage(0x3F8F3F, '+'), ToolImage(0x3F8F3F, '+'),
      ToolImage(0xC07830, 'p'),  // 3: add photo
      ToolImage(0x3F8F3F, '+'), ToolImage(0x3F8F3F, '+'),
      ToolImage(0x3F8F3F, '+'),  // 6: create / add
      ToolImage(0x3030C0, 'x'),  // 7: delete
      ToolImage(0xB06020, 'i'),  // 8: about
      ToolImage(0x2080D0, '?'),  // 9: help
  };
  for (const TPixelImage& image : tools) ilTools->AddMasked(image, kToolImageMask);
  ilMenu = std::make_unique<TCustomImageList>(16, 16);
  ilFolders = std::make_unique<TImageList>(16, 16);
  // Indexes 0 to 2 look alike and 3 has a darker colour; here too the order gives the index.
  for (TColor colour : {0x40B0E8, 0x40B0E8, 0x40B0E8, 0x3080D0}) ilFolders->Add(FolderImage(colour));
  ilBackground = std::make_unique<TCustomImageList>(32, 32);
  FPictures = std::make_unique<TPictureContainer>();
  // These two are kept by name, not by index; the labels of the top bar receive the container
  // further down.
  const std::pair<const char16_t*, TPixelImage> pictures[] = {
      {u"selphoto", ToolImage(0xC07830, 'p')}, {u"selmemo", ToolImage(0x30A0C0, 'm')}};
  for (const auto& [name, image] : pictures) {
    auto png = PngOf(image);
    if (!png) continue;
    TPictureItem* item = FPictures->Items().Add();
    item->SetName(name);
    item->Picture().LoadFromStream(*png);
  }

  // left pane
  pcMain = std::make_unique<TAdvPageControl>();
  pcMain->Name = u"pcMain";
  pcMain->Font().SetName(u"MS UI Gothic");
  pcMain->Font().SetHeight(-12);
  // Tabs in rows that wrap when the pane is narrowed, each as long as its icon and caption.
  pcMain->SetMultiLine(true);
  pcMain->SetTabHeight(20);
  ilTabs = std::make_unique<TCustomImageList>(16, 16);
  // The order must match that of the sheets below, whose image index is their place in FSheets: 0
  // for albums, 1 for folders.
  ilTabs->Add(AlbumImage(0xC07830));
  ilTabs->Add(FolderImage(0x40B0E8));
  pcMain->SetImages(ilTabs.get());
  pcMain->SetDefaultTabColor(clCream);
  pcMain->SetActiveColor(clSkyBlue);
  pcMain->SetActiveColorTo(clWhite);
  pcMain->SetTabBackGroundColor(clWhite);
  pcMain->PersistPagesState().SetEnabled(false);
  pcMain->SetParent(this);
  for (auto [sheet, caption, name] : {std::tuple{&tabAlbums, MainTexts::TabAlbums, u"tabAlbums"},
                                      std::tuple{&tabFolders, MainTexts::TabFolders, u"tabFolders"}}) {
    // FSheets owns the sheets; tabAlbums and tabFolders are plain pointers into it and must not be
    // deleted.
    FSheets.push_back(std::make_unique<TAdvTabSheet>());
    *sheet = FSheets.back().get();
    (*sheet)->Name = name;
    (*sheet)->SetCaption(caption);
    (*sheet)->SetImageIndex(static_cast<int>(FSheets.size()) - 1);
    (*sheet)->SetAdvPageControl(pcMain.get());
  }
  // The first tab is chosen before OnChange is set, so pcMainChange does not run while the other
  // components are still missing.
  pcMain->SetActivePage(tabAlbums);
  pcMain->OnChange = [this](TAdvPageControl*) { Guarded([this] { pcMainChange(); }); };

  htlbAlbumMenu = MakeLabel(MainTexts::AlbumMenuHTML);
  htlbAlbumMenu->SetParent(tabAlbums);
  htlbAlbumMenu->SetImages(ilTools.get());
  // The anchor is captured by value, so the inner closure has its own copy of the string.
  htlbAlbumMenu->OnAnchorClick = [this](THTMLabel*, const String& a) {
    Guarded([this, a] { htlbAlbumMenuAnchorClick(a); });
  };
  tvAlbum = std::make_unique<TTreeView>();
  tvAlbum->SetParent(tabAlbums);
  tvAlbum->OnChange = [this](TTreeView*, TTreeNode* node) { Guarded([this, node] { tvAlbum2Change(node); }); };
  BindAlbumTreeEvents();

  HTMLabel3 = MakeLabel(MainTexts::FolderMenuHTML);
  HTMLabel3->SetParent(tabFolders);
  HTMLabel3->OnAnchorClick = [this](THTMLabel*, const String& a) {
    Guarded([this, a] { HTMLabel1AnchorClick(a); });
  };
  tvFolders = std::make_unique<TTreeView>();
  tvFolders->SetParent(tabFolders);
  tvFolders->ReadOnly = true;
  tvFolders->SetImages(ilFolders.get());
  tvFolders->OnChange = [this](TTreeView*, TTreeNode* node) { Guarded([this, node] { tvFoldersChange(node); }); };
  tvFolders->OnExpanding = [this](TTreeView*, TTreeNode* node, bool& allow) {
    // The node may open whatever tvFoldersExpanding does, as the flag is not handed on to it.
    allow = true;
    Guarded([this, node] { tvFoldersExpanding(node); });
  };

  Splitter1 = std::make_unique<TSplitterBar>();
  Splitter1->SetParent(this);
  Splitter1->OnMoved = [this](int dx) {
    // The pane stays between 80 pixels and half the window. At a client width of 1000, a pane of
    // 480 moved by 50 stops at 500. The inner max keeps the upper bound from falling below 80 in a
    // window narrower than 160, which std::clamp does not allow.
    FLeftWidth = std::clamp(FLeftWidth + dx, 80, std::max(80, ClientWidth() / 2));
    LayoutComponents();
  };

  pnlFolderView = std::make_unique<TCustomControl>();
  pnlFolderView->SetParent(this);
  // Starts hidden; LayoutComponents shows it once the folder tab is active.
  pnlFolderView->Hide();
  ilvFolder = std::make_unique<TImageListView>();
  ilvFolder->SetThumbSize(120);
  ilvFolder->SetThumbnailMode(TIVThumbnailMode::tmDraft);
  ilvFolder->SetUseThread(true);
  ilvFolder->SetViewStyle(TImageViewStyle::ivsThumbnail);
  ilvFolder->SetCheckBoxes(true);
  ilvFolder->SetThumbCheckBoxes(true);
  ilvFolder->SetMultiSelect(true);
  ilvFolder->SetSelColorEnabled(true);
  ilvFolder->IconOptions().AutoArrange = true;
  // The control starts a drag by itself when the mouse pulls a photo, which is how photos get from
  // here onto a page.
  ilvFolder->SetDragMode(TDragMode::dmAutomatic);
  ilvFolder->SetParentControl(pnlFolderView.get());
  ilvFolder->ShowWindow();

  // right pane
  pnlRight = std::make_unique<TCustomControl>();
  pnlRight->SetParent(this);
  pnlRight->SetColor(0xFFFFFF);
  advpnlTopRight = std::make_unique<TAdvPanel>();
  advpnlTopRight->SetParent(pnlRight.get());
  advpnlTopRight->SetColor(0xFFFFFF);
  htlbAlbumTitle = MakeLabel(String());
  htlbFullScreen = MakeLabel(MainTexts::ToolMenuHTML);
  htlbPageMenu = MakeLabel(String());
  htlbPageNumbers = MakeLabel(String());
  for (THTMLabel* label : {htlbAlbumTitle.get(), htlbFullScreen.get(), htlbPageMenu.get(), htlbPageNumbers.get()}) {
    label->SetParent(advpnlTopRight.get());
    label->SetImages(ilTools.get());
    label->SetPictureContainer(FPictures.get());
  }
  htlbAlbumTitle->OnAnchorClick = [this](THTMLabel*, const String& a) {
    Guarded([this, a] { htlbAlbumTitleAnchorClick(a); });
  };
  htlbFullScreen->OnAnchorClick = [this](THTMLabel*, const String& a) {
    Guarded([this, a] { htlbFullScreenAnchorClick(a); });
  };
  // Page menu and page numbers share one handler, so their anchors must not clash.
  for (THTMLabel* label : {htlbPageMenu.get(), htlbPageNumbers.get()})
    label->OnAnchorClick = [this](THTMLabel*, const String& a) {
      Guarded([this, a] { htlbPageMenuAnchorClick(a); });
    };
  pnlAlbum = std::make_unique<TCustomControl>();
  pnlAlbum->SetParent(pnlRight.get());
  pnlAlbum->SetColor(0xC0C0C0);

  // Both calls must come before the table below, which copies the pointers of the four popup menus
  // as they are at that moment.
  CreateActions();
  CreateMenus();

  // The types are lost in this table, so whoever looks up a name must cast to the very type
  // stored. A component that is not listed here cannot be found by name unless it is an action.
  const std::pair<const char16_t*, void*> named[] = {
      {u"pcMain", pcMain.get()}, {u"tabAlbums", tabAlbums}, {u"tabFolders", tabFolders},
      {u"htlbAlbumMenu", htlbAlbumMenu.get()}, {u"HTMLabel3", HTMLabel3.get()},
      {u"tvAlbum", tvAlbum.get()}, {u"tvFolders", tvFolders.get()}, {u"Splitter1", Splitter1.get()},
      {u"ilvFolder", ilvFolder.get()}, {u"pnlRight", pnlRight.get()},
      {u"advpnlTopRight", advpnlTopRight.get()}, {u"htlbAlbumTitle", htlbAlbumTitle.get()},
      {u"htlbFullScreen", htlbFullScreen.get()}, {u"htlbPageMenu", htlbPageMenu.get()},
      {u"htlbPageNumbers", htlbPageNumbers.get()}, {u"pnlAlbum", pnlAlbum.get()},
      {u"AdvPopupMenu1", AdvPopupMenu1.get()}, {u"pmPicture", pmPicture.get()},
      {u"pmMemo", pmMemo.get()}, {u"pmOthers", pmOthers.get()}, {u"ilTools", ilTools.get()},
      {u"ilMenu", ilMenu.get()}, {u"ilBackground", ilBackground.get()}};
  for (const auto& [name, component] : named) FComponents[name] = component;
  LayoutComponents();
}

void* TfrmAlbumMain::FindComponent(const String& name) const {
  // Whoever asks for one of these two lists must get it filled; the other names need no such step.
  if (name == u"ilMenu" || name == u"ilBackground") EnsureMenuPictures();
  auto it = FComponents.find(name);
  if (it != FComponents.end()) return it->second;
  // A name that is no component is looked up among the actions.
  return FActions.Find(name);
}

// Finds the name in the table, then compares the pointer with the six labels. The name of another
// component, such as tvAlbum, therefore gives null instead of a wrongly cast pointer.
THTMLabel* TfrmAlbumMain::Label(const String& name) const {
  for (THTMLabel* label : {htlbAlbumMenu.get(), HTMLabel3.get(), htlbAlbumTitle.get(),
                           htlbFullScreen.get(), htlbPageMenu.get(), htlbPageNumbers.get()})
    if (FindComponent(name) == label) return label;
  return nullptr;
}

TPopupMenu* TfrmAlbumMain::Menu(const String& name) const {
  // The images are loaded here because a menu handed out may be opened next.
  EnsureMenuPictures();
  for (TPopupMenu* menu : {AdvPopupMenu1.get(), pmPicture.get(), pmMemo.get(), pmOthers.get()})
    if (menu->Name == name) return menu;
  return nullptr;
}

// The value lasts just while the left pane is hidden: with the pane visible, LayoutComponents sets
// the flag again from the active tab.
void TfrmAlbumMain::SetFolderViewVisible(bool visible) {
  FFolderViewVisible = visible;
  pnlFolderView->SetVisible(visible);
  LayoutComponents();
}

// Places the panes from left to right, with x as the next free column. In a window 1000 wide with
// FLeftWidth 200 and the folder tab active, the splitter stands at 200, the folder view at 204 and
// the right pane at 388, 612 wide.
void TfrmAlbumMain::LayoutComponents() {
  // A call that comes before the right pane is created has nothing to place.
  if (!pnlRight) return;
  const int w = ClientWidth(), h = ClientHeight();
  int x = 0;
  if (pcMain->Visible()) {
    pcMain->SetBounds(0, 0, FLeftWidth, h);
    // The client area of the album tab serves for both sheets, as they share one page control.
    TRect sheet = tabAlbums->ClientRect();
    for (auto [label, tree, tab] : {std::tuple{htlbAlbumMenu.get(), tvAlbum.get(), tabAlbums},
                                    std::tuple{HTMLabel3.get(), tvFolders.get(), tabFolders}}) {
      (void)tab;
      // The link label takes the top 22 pixels and the tree the rest, never a negative height.
      label->SetBounds(0, 0, sheet.Width(), 22);
      tree->SetBounds(0, 22, sheet.Width(), std::max(0, sheet.Height() - 22));
    }
    x = FLeftWidth;
    Splitter1->SetBounds(x, 0, kSplitterWidth, h);
    x += kSplitterWidth;
  }
  const bool folderView = pcMain->Visible() && pcMain->ActivePage() == tabFolders;
  // The flag follows the tab just while the left pane is visible. With the pane hidden it keeps
  // its last value, so the folder view stays as it was.
  if (folderView != FFolderViewVisible && pcMain->Visible()) {
    FFolderViewVisible = folderView;
    pnlFolderView->SetVisible(folderView);
  }
  if (FFolderViewVisible) {
    pnlFolderView->SetBounds(x, 0, kFolderViewWidth, h);
    ilvFolder->SetBounds(0, 0, kFolderViewWidth, h);
    x += kFolderViewWidth;
  }
  // A window narrower than the panes on the left gives a right pane of width 0.
  pnlRight->SetBounds(x, 0, std::max(0, w - x), h);
  LayoutRightPane();
}

void TfrmAlbumMain::LayoutRightPane() {
  const int w = pnlRight->Width(), h = pnlRight->Height();
  int top = 0;
  if (advpnlTopRight->Visible()) {
    advpnlTopRight->SetBounds(0, 0, w, kTopBarHeight);
    // Upper row: title and tools; lower row: page menu and page numbers.
    // The tool links keep their whole text; the title takes what is left.
    const int tools = htlbFullScreen->HTMLSize().cx + 8;
    // With w = 900 and tools = 300, upper is 596: the title gets 592 pixels and the tools their
    // 300. With w = 400 the lower limit w / 3 applies, upper is 133 and the tools have 263, so the
    // title keeps some room. The lower row works alike: lower is 640 for 900, but 200, half the
    // width, for 400.
    const int upper = std::max(w / 3, w - tools - 4), lower = std::max(w / 2, w - 260);
    htlbAlbumTitle->SetBounds(4, 2, upper - 4, 18);
    htlbFullScreen->SetBounds(upper, 2, w - upper - 4, 18);
    htlbPageMenu->SetBounds(4, 21, lower - 4, 18);
    htlbPageNumbers->SetBounds(lower, 21, w - lower - 4, 18);
    top = kTopBarHeight;
  }
  // With the top bar hidden, top is still 0 and the album area takes the whole height.
  pnlAlbum->SetBounds(0, top, w, std::max(0, h - top));
  if (TFlexPanel* canvas = CurrentCanvas()) {
    // The canvas window gets its new size first, since FlexPanel1Resize is there to follow it.
    canvas->Window().SetBounds(0, 0, pnlAlbum->Width(), pnlAlbum->Height());
    FlexPanel1Resize(*canvas);
  }
}
