// The standard controls over Qt's widgets. Our own changes of a widget are bracketed by a sync
// count, so that only the user's input fires the controls' events.
#include "platform/windows/StdControls.h"

#include "platform/gdi/Colors.h"
#include "platform/windows/Controls_p.h"
#include "platform/windows/Forms_p.h"
#include "platform/windows/InputMapping_p.h"
#include "platform/windows/QtText_p.h"
#include "platform/windows/Menus.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QPushButton>
#include <QSlider>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>
#include <vector>

// Presents Qt widgets as the program's own controls. Each control owns one widget through Native;
// Resize hosts it in the control's window beneath the control's children, and FontChanged hands on
// the font. The program changes the widget through setters, and the user's input comes back
// through signals connected in the constructors. Since both can raise the same signals, a change
// that must stay silent holds a TSync, and the slots raise no user event while syncing is above 0.
// Simulated selections, typing and slides first check that the control and its parents are
// enabled.
struct TStdControl::Native {
  explicit Native(QWidget* w) : widget(w) {}
  std::unique_ptr<QWidget> widget;
  int syncing = 0;
  std::vector<QRadioButton*> radios;  // a radio group's buttons, owned by the widget
  // Used by TRadioGroup alone and null elsewhere; the widget owns it as its parent.
  QButtonGroup* group = nullptr;
};

namespace {

// The cast is unchecked: W must be the class the constructor put into Native, or a base of it.
template <class W>
W* As(const TStdControl::Native& native) {
  return static_cast<W*>(native.widget.get());
}

String S(const QString& s) { return s.toStdU16String(); }

// Counts our own change of a native widget.
struct TSync {
  // A count and not a flag, because brackets nest: TComboBox::ItemsChanged holds one while the
  // SetText it calls takes another, and the end of the inner one must not let events through
  // again.
  int& count;
  explicit TSync(int& c) : count(c) { ++count; }
  ~TSync() { --count; }
};

// A user can act on a control only when it and its parents are enabled.
bool UsableByUser(const TCustomControl& c) {
  for (const TCustomControl* p = &c; p; p = p->Parent())
    if (!p->Enabled()) return false;
  return true;
}

QColor QColorOf(TColor c) { return QColor::fromRgba(ColorToArgb(c)); }

// "\r\n" and lone "\r" become "\n" (the widget's line end); "\n" becomes "\r\n" on the way out.
QString LinesIn(const String& s) {
  // "a\r\nb\rc" becomes "a\nb\nc".
  String out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'\r') {
      out += u'\n';
      // Skips the "\n" of a pair, which would otherwise make a second line end.
      if (i + 1 < s.size() && s[i + 1] == u'\n') ++i;
    } else {
      out += s[i];
    }
  }
  return Q(out);
}

// Expects "\n" alone as line end; a "\r\n" in s would come out as "\r\r\n". A line end counts as
// two characters in the result, which matters for TMemoEdit's length limit.
String LinesOut(const QString& s) {
  String out;
  out.reserve(static_cast<std::size_t>(s.size()));
  for (char16_t c : s.toStdU16String()) {
    if (c == u'\n') out += u"\r\n";
    else out += c;
  }
  return out;
}

}  // namespace

// ---- TStdControl

TStdControl::TStdControl(Native* native) : FNative(native) {
  // The widget paints everything; around it the parent shows through.
  SetTransparent(true);
  Font().SetName(u"MS UI Gothic");
  Font().SetHeight(-12);
  // During construction this reaches TStdControl::Resize even for a class with its own Resize, so
  // TRadioGroup's arranging does not run before its members exist.
  Resize();
}

TStdControl::~TStdControl() {
  // Taking a widget apart can raise signals, and their slots would call into a control whose
  // derived part is already destroyed. So both sources are silenced before the widget goes, and
  // the radio buttons and the group go with it as its children.
  FNative->widget->blockSignals(true);
  if (FNative->group) FNative->group->blockSignals(true);
  FNative->widget.reset();
}

void TStdControl::FontChanged() {
  QFont font(Q(Font().Name()));
  int h = Font().Height();
  // The sign of the height makes no difference here: -12 and 12 both give 12 pixels. A height of 0
  // leaves the size to Qt.
  if (h != 0) font.setPixelSize(h < 0 ? -h : h);
  font.setBold(Font().Style() & fsBold);
  font.setItalic(Font().Style() & fsItalic);
  FNative->widget->setFont(font);
}

void TStdControl::Resize() {
  QWidget* w = FNative->widget.get();
  // The control's window may be new (a form took the old one with it).
  QWidget* window = TControlAccess::Window(*this);
  // True on the first call as well, as the widget is created without a parent.
  if (w->parentWidget() != window) {
    HostWindow(w, this);
    // Qt hides a widget whose parent changes, so it has to be shown again.
    w->show();
    // Focus given to the control goes to its widget, and Focused() follows it.
    window->setFocusProxy(w);
  }
  // Under the control's own children (a group box's contents).
  w->lower();
  w->setGeometry(0, 0, Width(), Height());
  // Qt lets a widget inherit font attributes from its parent, so the font is set again after a
  // possible move.
  FontChanged();
  TCustomControl::Resize();
}

// sendEvent delivers at once and through the widget's event filters, so key handling installed by
// RouteWidgetKeys has run when this returns. The events go straight to the widget, whether or not
// it has the focus.
void TStdControl::SimulateNativeKey(TKey key, TShiftState shift, const String& chars) {
  auto [qt, keypad] = QtKeyOf(key);
  const Qt::KeyboardModifiers mods =
      ModifiersOf(shift) | (keypad ? Qt::KeypadModifier : Qt::NoModifier);
  QKeyEvent down(QEvent::KeyPress, qt, mods, Q(chars));
  QApplication::sendEvent(FNative->widget.get(), &down);
  QKeyEvent up(QEvent::KeyRelease, qt, mods, Q(chars));
  QApplication::sendEvent(FNative->widget.get(), &up);
}

namespace {
// The widget style's drawing, with the dotted focus frame of the desktop inside a focused push
// button and round the text of a focused drop-down list: the style's own focus outline alone is
// the outline of the default button, so the focus could not be told from it.
class TFocusFrameStyle : public QProxyStyle {
public:
  // A drop-down list drops below its field and shows DropDownCount items at most, as the
  // desktop's lists do, instead of a pop-up over the field as long as all its items.
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_ComboBox_Popup) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    // The style draws first, so that the frame ends up on top.
    QProxyStyle::drawControl(element, option, painter, widget);
    if (!(option->state & State_HasFocus)) return;
    if (element == CE_PushButton) {
      DrawFrame(*painter, option->rect.adjusted(4, 4, -4, -4), option->palette);
    } else if (element == CE_ComboBoxLabel) {
      const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
      // An editable list shows its focus by the caret in its edit field and gets no frame.
      if (!combo || combo->editable) return;
      const QRect field = subControlRect(CC_ComboBox, combo, SC_ComboBoxEditField, widget);
      DrawFrame(*painter, field.adjusted(-2, 1, 1, -1), option->palette);
    }
  }

private:
  static void DrawFrame(QPainter& painter, const QRect& r, const QPalette& palette) {
    if (r.width() < 3 || r.height() < 3) return;
    painter.save();
    QPen pen(palette.color(QPalette::ButtonText), 1, Qt::DotLine);
    // A cosmetic pen stays one pixel wide when the painter is scaled.
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // With a one-pixel pen drawRect covers one pixel more than the rectangle's width and height,
    // so an area of 10 by 6 is passed as 9 by 5 to stay inside.
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    painter.restore();
  }
};

// One style for every button and drop-down list, freed with the application.
QStyle* FocusFrameStyle() {
  // setStyle does not take ownership, so the application becomes the parent. The QPointer turns
  // null when the application deletes the style, and a later call then makes a new one instead of
  // returning a dangling pointer.
  static QPointer<QStyle> style;
  if (!style) {
    style = new TFocusFrameStyle;
    style->setParent(qApp);
  }
  return style;
}
}  // namespace

// ---- TButton

TButton::TButton() : TStdControl(new Native(new QPushButton)) {
  FNative->widget->setStyle(FocusFrameStyle());
  QObject::connect(As<QPushButton>(*FNative), &QPushButton::clicked,
                   FNative->widget.get(), [this] { Click(); });
}

String TButton::Caption() const { return S(As<QPushButton>(*FNative)->text()); }
void TButton::SetCaption(const String& value) { As<QPushButton>(*FNative)->setText(Q(value)); }

void TButton::SetDefault(bool value) {
  FDefault = value;
  As<QPushButton>(*FNative)->setDefault(value);
}

// Reached from the widget's clicked signal and from direct calls, so the enabled state is checked
// here too. ModalResult is read after the event, so a handler may still change it; 0 leaves the
// form alone.
void TButton::Click() {
  if (!UsableByUser(*this)) return;
  TStdControl::Click();
  if (ModalResult == 0) return;
  // The form is looked up by the window of the topmost parent. When there is none, as for a
  // control outside a form, the result goes nowhere.
  TCustomControl* root = this;
  while (root->Parent()) root = root->Parent();
  if (TForm* form = TFormAccess::FormOf(TControlAccess::Window(*root)))
    form->SetModalResult(ModalResult);
}

// ---- TCheckBox

TCheckBox::TCheckBox() : TStdControl(new Native(new QCheckBox)) {
  auto* box = As<QCheckBox>(*FNative);
  // toggled comes for the user's changes and for our own. Only the user's turn into a click here;
  // SetChecked raises its click itself, so a change is told once.
  QObject::connect(box, &QCheckBox::toggled, box, [this] {
    if (!FNative->syncing) TStdControl::Click();
  });
}

String TCheckBox::Caption() const { return S(As<QCheckBox>(*FNative)->text()); }
void TCheckBox::SetCaption(const String& value) { As<QCheckBox>(*FNative)->setText(Q(value)); }
bool TCheckBox::Checked() const { return As<QCheckBox>(*FNative)->isChecked(); }

void TCheckBox::SetChecked(bool value) {
  if (value == Checked()) return;
  {
    TSync sync(FNative->syncing);
    As<QCheckBox>(*FNative)->setChecked(value);
  }
  // The base's Click on purpose: TCheckBox::Click would flip the box back and come here again
  // without end.
  TStdControl::Click();
}

void TCheckBox::Click() {
  if (UsableByUser(*this)) SetChecked(!Checked());
}

// ---- TRadioGroup

TRadioGroup::TRadioGroup() : TStdControl(new Native(new QGroupBox)) {
  FNative->group = new QButtonGroup(FNative->widget.get());
  // The id is the item index that Rebuild gave the button. idClicked follows clicks and not
  // setChecked, so SetItemIndex does not lead back here.
  QObject::connect(FNative->group, &QButtonGroup::idClicked, FNative->widget.get(), [this](int id) {
    if (!FNative->syncing) SimulateSelect(id);
  });
}

TRadioGroup::~TRadioGroup() = default;

String TRadioGroup::Caption() const { return S(As<QGroupBox>(*FNative)->title()); }
void TRadioGroup::SetCaption(const String& value) { As<QGroupBox>(*FNative)->setTitle(Q(value)); }

void TRadioGroup::ItemsChanged() {
  Rebuild();
  // Set to -1 before the call below, which then sees no change and raises no click: with item 4
  // chosen, a list cut to 3 items loses its selection silently. An index still in range is kept,
  // even if its text is now another.
  if (FItemIndex >= Items.Count()) FItemIndex = -1;
  SetItemIndex(FItemIndex);
}

void TRadioGroup::SetColumns(int value) {
  FColumns = std::max(1, value);
  Arrange();
}

// Out-of-range values mean no selection. The buttons are set even when the index stays the same,
// because after Rebuild they are all unchecked; the click is raised only for a real change.
void TRadioGroup::SetItemIndex(int value) {
  if (value < -1 || value >= Items.Count()) value = -1;
  bool changed = value != FItemIndex;
  FItemIndex = value;
  {
    TSync sync(FNative->syncing);
    // An exclusive group cannot uncheck its last checked button.
    FNative->group->setExclusive(false);
    for (std::size_t i = 0; i < FNative->radios.size(); ++i)
      FNative->radios[i]->setChecked(static_cast<int>(i) == value);
    FNative->group->setExclusive(true);
  }
  if (changed) TStdControl::Click();
}

// The common path of real and simulated clicks: a refused index or a disabled control changes
// nothing.
void TRadioGroup::SimulateSelect(int index) {
  if (index < 0 || index >= Items.Count() || !UsableByUser(*this)) return;
  SetItemIndex(index);
}

void TRadioGroup::Resize() {
  TStdControl::Resize();
  Arrange();
}

void TRadioGroup::Rebuild() {
  TSync sync(FNative->syncing);
  // A deleted button leaves its parent widget and its group by itself, so only our list still has
  // to be cleared.
  for (QRadioButton* b : FNative->radios) delete b;
  FNative->radios.clear();
  for (int i = 0; i < Items.Count(); ++i) {
    auto* b = new QRadioButton(Q(Items[i]), FNative->widget.get());
    FNative->group->addButton(b, i);
    // A child added to a parent that is already visible stays hidden until it is shown.
    b->show();
    FNative->radios.push_back(b);
  }
  Arrange();
}

// Items fill the columns top to bottom, the first columns taking the extra items.
void TRadioGroup::Arrange() {
  int count = static_cast<int>(FNative->radios.size());
  if (count == 0) return;
  // Fewer items than columns use one column each, which also keeps the divisions below meaningful.
  int columns = std::min(FColumns, count);
  // Rounded up: 7 items in 3 columns give (7 + 2) / 3 = 3 rows, so the columns hold 3, 3 and 1.
  int rows = (count + columns - 1) / columns;
  const int top = 18, side = 8;
  // A width of 216 with 2 columns gives (216 - 16) / 2 = 100, so the columns start at 8 and 108.
  // The lower bound of 1 keeps a very small group from getting sizes of zero or less.
  int colWidth = std::max(1, (Width() - 2 * side) / columns);
  int rowHeight = std::max(1, (Height() - top - 4) / rows);
  for (int i = 0; i < count; ++i) {
    int col = i / rows, row = i % rows;
    FNative->radios[static_cast<std::size_t>(i)]->setGeometry(side + col * colWidth, top + row * rowHeight,
                                                             colWidth, rowHeight);
  }
}

// ---- TComboBox

namespace {

// The rows of a drop-down list as the program's other lists have them: room above and below the
// text, which starts a little in from the list's edge, on a highlight bar as wide as the list. The
// list view's own rows were only as high as the font, their text at the very edge.
class TDropDownRowDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The width grows by the padding that paint takes off again at both sides. The height is the
  // larger of the style's own and the padded font height, not their sum.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QSize size = QStyledItemDelegate::sizeHint(option, index);
    return {size.width() + 2 * TComboBox::kDropDownRowPadding,
            std::max(size.height(), option.fontMetrics.height() + 2 * TComboBox::kDropDownRowPadding)};
  }
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // A copy, because option is const and initStyleOption fills in the text, font and colours of
    // the index.
    QStyleOptionViewItem row = option;
    initStyleOption(&row, index);
    const QString text = row.text;
    // With the text emptied the style draws just the background and highlight at full width; the
    // text follows below with its own inset.
    row.text.clear();
    const QWidget* view = row.widget;
    QStyle* style = view ? view->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &row, painter, view);
    const QRect inside = row.rect.adjusted(TComboBox::kDropDownRowPadding, 0, -TComboBox::kDropDownRowPadding, 0);
    const QPalette::ColorGroup group = row.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    painter->save();
    painter->setFont(row.font);
    painter->setPen(row.palette.color(group, row.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                               : QPalette::Text));
    // A text wider than the padded row is cut with an ellipsis at its right end.
    painter->drawText(inside, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      row.fontMetrics.elidedText(text, Qt::ElideRight, inside.width()));
    painter->restore();
  }
};

}  // namespace

TComboBox::TComboBox(TComboBoxStyle style) : TStdControl(new Native(new QComboBox)) {
  QComboBox* combo = As<QComboBox>(*FNative);
  combo->setStyle(FocusFrameStyle());
  combo->setMaxVisibleItems(8);
  combo->setItemDelegate(new TDropDownRowDelegate(combo));
  // The list's scroll bar, which the pop-up kind of list had switched off when the view was made.
  combo->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // activated follows the user's choice and not setCurrentIndex. It also comes when the current
  // item is chosen again, so the events are raised then too.
  QObject::connect(combo, &QComboBox::activated, combo, [this](int index) {
    if (!FNative->syncing) SimulateSelect(index);
  });
  SetStyle(style);
}

void TComboBox::SetStyle(TComboBoxStyle value) {
  FStyle = value;
  QComboBox* combo = As<QComboBox>(*FNative);
  TSync sync(FNative->syncing);
  combo->setEditable(value == csDropDown);
  if (QLineEdit* edit = combo->lineEdit()) {
    // Without a completer and with NoInsert the typed text stays as typed, and Enter does not add
    // it to the items.
    combo->setCompleter(nullptr);
    combo->setInsertPolicy(QComboBox::NoInsert);
    // textEdited is raised by the user's editing and not by setEditText, unlike textChanged.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [this] {
      if (!FNative->syncing && OnChange) OnChange(this);
    });
  }
  // An edit field made by setEditable starts with Qt's own limit, so ours has to be applied
  // afterwards.
  ApplyMaxLength();
}

int TComboBox::DropDownCount() const { return As<QComboBox>(*FNative)->maxVisibleItems(); }

void TComboBox::SetDropDownCount(int value) { As<QComboBox>(*FNative)->setMaxVisibleItems(std::max(1, value)); }

void TComboBox::SetMaxLength(int value) {
  FMaxLength = std::max(0, value);
  ApplyMaxLength();
}

// 0 stands for no limit and sets 32767, the default of QLineEdit. A list without an edit field has
// nothing to limit; FMaxLength is kept for the time it gets one.
void TComboBox::ApplyMaxLength() {
  if (QLineEdit* edit = As<QComboBox>(*FNative)->lineEdit())
    edit->setMaxLength(FMaxLength > 0 ? FMaxLength : 32767);
}

bool TComboBox::DroppedDown() const {
  const QComboBox* combo = As<QComboBox>(*FNative);
  return combo->view() && combo->view()->isVisible();
}

// Measured on the first row and taken for the others; 0 for an empty list.
int TComboBox::DropDownRowHeight() const {
  const QComboBox* combo = As<QComboBox>(*FNative);
  return combo->count() > 0 ? combo->view()->sizeHintForRow(0) : 0;
}

TRect TComboBox::DropDownRect() const {
  const QComboBox* combo = As<QComboBox>(*FNative);
  if (!DroppedDown()) return {};
  // In screen coordinates, as the list is a window of its own. Right and bottom are exclusive:
  // left 100 and width 50 give 150, where QRect::right() would give 149.
  const QRect r = combo->view()->window()->geometry();
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void TComboBox::SetDroppedDown(bool value) {
  QComboBox* combo = As<QComboBox>(*FNative);
  // The state is read from the list view, so a list the user has closed meanwhile is seen as
  // closed. A hidden control ignores a request to drop down.
  if (value == DroppedDown()) return;
  if (!value) combo->hidePopup();
  else if (combo->isVisible()) combo->showPopup();
}

void TComboBox::ItemsChanged() {
  QComboBox* combo = As<QComboBox>(*FNative);
  TSync sync(FNative->syncing);
  // Read before clear, which empties the edit field too. Typed text thus survives new items, while
  // a plain list ends without a selection: Qt makes the first item added to an empty box current,
  // which the -1 below undoes.
  String text = Text();
  combo->clear();
  for (int i = 0; i < Items.Count(); ++i) combo->addItem(Q(Items[i]));
  if (FStyle == csDropDown) SetText(text);
  else combo->setCurrentIndex(-1);
}

String TComboBox::Text() const { return S(As<QComboBox>(*FNative)->currentText()); }

void TComboBox::SetText(const String& value) {
  QComboBox* combo = As<QComboBox>(*FNative);
  TSync sync(FNative->syncing);
  // A text that is no item gives -1, so a plain list then shows nothing. For an editable list the
  // text is set last, because setCurrentIndex writes the item's text into the field.
  int index = combo->findText(Q(value), Qt::MatchExactly);
  combo->setCurrentIndex(index);
  if (FStyle == csDropDown) combo->setEditText(Q(value));
}

int TComboBox::ItemIndex() const {
  QComboBox* combo = As<QComboBox>(*FNative);
  // Qt keeps the index while the user types: with "abc" chosen and a "d" typed after it,
  // currentIndex still names "abc".
  int index = combo->currentIndex();
  // Typed text that is not the item's own leaves no item selected.
  if (index >= 0 && FStyle == csDropDown && combo->currentText() != combo->itemText(index)) return -1;
  return index;
}

// Raises no event, unlike TRadioGroup::SetItemIndex; SimulateSelect adds the events for the user's
// choice.
void TComboBox::SetItemIndex(int value) {
  if (value < -1 || value >= Items.Count()) value = -1;
  QComboBox* combo = As<QComboBox>(*FNative);
  TSync sync(FNative->syncing);
  combo->setCurrentIndex(value);
  if (value < 0 && FStyle == csDropDown) combo->setEditText(QString());
}

void TComboBox::SimulateSelect(int index) {
  if (index < 0 || index >= Items.Count() || !UsableByUser(*this)) return;
  SetItemIndex(index);
  // One event at most: OnChange stands in only where no OnSelect is set.
  if (OnSelect) OnSelect(this);
  else if (OnChange) OnChange(this);
}

// Replaces the whole field and does not append. setEditText raises no textEdited, so OnChange is
// called here, after the sync has ended.
void TComboBox::SimulateTyping(const String& text) {
  if (FStyle != csDropDown || !UsableByUser(*this)) return;
  {
    TSync sync(FNative->syncing);
    As<QComboBox>(*FNative)->setEditText(Q(text));
  }
  if (OnChange) OnChange(this);
}

// ---- TMemoEdit

namespace {
void SetPaletteColor(QWidget* w, QPalette::ColorRole role, TColor value) {
  // Changed in a copy, so that the other roles keep their colours.
  QPalette p = w->palette();
  p.setColor(role, QColorOf(value));
  w->setPalette(p);
}
}  // namespace

namespace {
// Gives a control's key handling the keys typed into its native widget first: key-down, then
// the characters, and key-up. A key or character the handling sets to 0 does not reach the
// widget.
class TKeyInputFilter : public QObject {
public:
  using KeyHandler = std::function<bool(TKey, TShiftState)>;
  using CharHandler = std::function<bool(char16_t)>;
  TKeyInputFilter(QObject* parent, KeyHandler down, CharHandler press, KeyHandler up)
      : QObject(parent), FDown(std::move(down)), FPress(std::move(press)), FUp(std::move(up)) {}

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
      auto* e = static_cast<QKeyEvent*>(event);
      // 0 stands for a key without a virtual key code. It skips the key-down and key-up handling,
      // but its characters are still offered below.
      const TKey key = VirtualKeyOf(e->key(), e->modifiers());
      const TShiftState shift = ShiftOf(e->modifiers());
      if (event->type() == QEvent::KeyRelease) {
        if (key != 0 && FUp(key, shift)) return true;
      } else {
        // A key refused here brings no characters either, since returning true ends the event
        // before FPress is asked.
        if (key != 0 && FDown(key, shift)) return true;
        // One event can carry several UTF-16 units. The first one refused stops the whole event,
        // and the units after it are not offered.
        for (char16_t c : e->text().toStdU16String())
          if (FPress(c)) return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

private:
  KeyHandler FDown;
  CharHandler FPress;
  KeyHandler FUp;
};
}  // namespace

// The lambdas hold key and c as their own copies, which the handling can set to 0; that result
// makes the filter swallow the event. The filter is a child of the widget and is deleted with it.
void TStdControl::RouteWidgetKeys() {
  QWidget* widget = As<QWidget>(*FNative);
  widget->installEventFilter(new TKeyInputFilter(
      widget,
      [this](TKey key, TShiftState shift) {
        KeyDown(key, shift);
        return key == 0;
      },
      [this](char16_t c) {
        KeyPress(c);
        return c == 0;
      },
      [this](TKey key, TShiftState shift) {
        KeyUp(key, shift);
        return key == 0;
      }));
}

TMemoEdit::TMemoEdit() : TStdControl(new Native(new QPlainTextEdit)) {
  QPlainTextEdit* memo = As<QPlainTextEdit>(*FNative);
  SetColor(clWindow);
  SetScrollBars(ssNone);
  RouteWidgetKeys();
  memo->setContextMenuPolicy(Qt::DefaultContextMenu);
  // Raised only under the CustomContextMenu policy, which SetPopupMenu sets together with the
  // menu.
  QObject::connect(memo, &QWidget::customContextMenuRequested, memo, [this, memo](const QPoint& p) {
    if (!FPopupMenu) return;
    const QPoint g = memo->mapToGlobal(p);
    FPopupMenu->Popup(g.x(), g.y());
  });
  // Our own changes are ignored, a text over the limit is replaced by the last accepted one
  // without an event, and any other text becomes the accepted one and raises OnChange.
  QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [this, memo] {
    if (FNative->syncing) return;
    const String text = Text();
    // Text() has "\r\n" line ends, so "ab" and "c" on two lines count as 5 characters.
    if (FMaxLength > 0 && static_cast<int>(text.size()) > FMaxLength) {
      // Beyond the limit: the typed change is taken back, the caret where it was.
      const int caret = std::max(0, memo->textCursor().position() -
                                        static_cast<int>(text.size() - FAcceptedText.size()));
      {
        TSync sync(FNative->syncing);
        memo->setPlainText(LinesIn(FAcceptedText));
        QTextCursor cursor = memo->textCursor();
        // characterCount includes the final paragraph mark, so the last valid position is one
        // less; an empty document counts 1 and allows 0. The caret has to be set because
        // setPlainText moves it to the start.
        cursor.setPosition(std::min(caret, static_cast<int>(memo->document()->characterCount() - 1)));
        memo->setTextCursor(cursor);
      }
      return;
    }
    FAcceptedText = text;
    if (OnChange) OnChange(this);
  });
}

String TMemoEdit::Text() const { return LinesOut(As<QPlainTextEdit>(*FNative)->toPlainText()); }

void TMemoEdit::SetText(const String& value) {
  TSync sync(FNative->syncing);
  As<QPlainTextEdit>(*FNative)->setPlainText(LinesIn(value));
  // The text a refused change goes back to. It is read back through Text(), so that its line ends
  // have the form the length check compares.
  FAcceptedText = Text();
}

bool TMemoEdit::ReadOnly() const { return As<QPlainTextEdit>(*FNative)->isReadOnly(); }
void TMemoEdit::SetReadOnly(bool value) { As<QPlainTextEdit>(*FNative)->setReadOnly(value); }

void TMemoEdit::SetScrollBars(TScrollStyle value) {
  FScrollBars = value;
  QPlainTextEdit* memo = As<QPlainTextEdit>(*FNative);
  const bool h = value == ssHorizontal || value == ssBoth;
  const bool v = value == ssVertical || value == ssBoth;
  memo->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  memo->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  // A horizontal bar goes with unwrapped lines; without one the lines wrap at the widget's width,
  // as nothing could show their ends.
  memo->setLineWrapMode(h ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
}

void TMemoEdit::SetPopupMenu(TPopupMenu* value) {
  FPopupMenu = value;
  // The policy decides who answers: with a menu the widget raises customContextMenuRequested,
  // without one it shows Qt's own editing menu.
  As<QPlainTextEdit>(*FNative)->setContextMenuPolicy(value ? Qt::CustomContextMenu
                                                           : Qt::DefaultContextMenu);
}

void TMemoEdit::SetBorderStyle(TBorderStyle value) {
  As<QPlainTextEdit>(*FNative)->setFrameShape(value == bsNone ? QFrame::NoFrame
                                                             : QFrame::StyledPanel);
}

void TMemoEdit::SelectAll() { As<QPlainTextEdit>(*FNative)->selectAll(); }

String TMemoEdit::SelText() const {
  // The selection separates paragraphs with U+2029.
  QString s = As<QPlainTextEdit>(*FNative)->textCursor().selectedText();
  s.replace(QChar(0x2029), QLatin1Char('\n'));
  return LinesOut(s);
}

// FontChanged passes on name, height, bold and italic but no colour, so the colour reaches the
// widget through its palette.
void TMemoEdit::SetFontColor(TColor value) {
  Font().SetColor(value);
  SetPaletteColor(FNative->widget.get(), QPalette::Text, value);
}

// Base is the palette role with which the editor fills its text area.
void TMemoEdit::SetBackground(TColor value) {
  SetColor(value);
  SetPaletteColor(FNative->widget.get(), QPalette::Base, value);
}

// Replaces the whole text under a sync and then does by hand what the textChanged slot does for an
// accepted change: it remembers the text and raises OnChange, once.
void TMemoEdit::SimulateTyping(const String& text) {
  if (ReadOnly() || !UsableByUser(*this)) return;
  {
    TSync sync(FNative->syncing);
    As<QPlainTextEdit>(*FNative)->setPlainText(LinesIn(text));
  }
  FAcceptedText = Text();
  if (OnChange) OnChange(this);
}

// x and y count from the viewport, the child widget that gets the mouse events of a scrolling
// editor. What opens depends on the policy set by SetPopupMenu.
void TMemoEdit::SimulateContextMenu(int x, int y) {
  QWidget* viewport = As<QPlainTextEdit>(*FNative)->viewport();
  const QPoint local(x, y);
  QContextMenuEvent e(QContextMenuEvent::Mouse, local, viewport->mapToGlobal(local));
  QApplication::sendEvent(viewport, &e);
}

// ---- TTrackBar

TTrackBar::TTrackBar() : TStdControl(new Native(new QSlider(Qt::Horizontal))) {
  QSlider* slider = As<QSlider>(*FNative);
  slider->setRange(0, 10);
  slider->setSingleStep(1);
  slider->setPageStep(1);
  slider->setTickPosition(QSlider::TicksBelow);
  slider->setTickInterval(1);
  slider->setFocusPolicy(Qt::StrongFocus);
  RouteWidgetKeys();
  // Comes only when the value really changes. The slider's own moves and SimulateSlide raise
  // OnChange here; the setters hold a sync.
  QObject::connect(slider, &QSlider::valueChanged, slider, [this] {
    if (!FNative->syncing && OnChange) OnChange(this);
  });
}

int TTrackBar::Min() const { return As<QSlider>(*FNative)->minimum(); }
int TTrackBar::Max() const { return As<QSlider>(*FNative)->maximum(); }
int TTrackBar::Position() const { return As<QSlider>(*FNative)->value(); }
int TTrackBar::PageSize() const { return As<QSlider>(*FNative)->pageStep(); }
int TTrackBar::Frequency() const { return As<QSlider>(*FNative)->tickInterval(); }

// A new bound can move the position: at 3, a minimum of 5 moves it to 5, which without the sync
// would look like the user's slide. Qt also lifts a maximum that lies below the new minimum.
void TTrackBar::SetMin(int value) {
  TSync sync(FNative->syncing);
  As<QSlider>(*FNative)->setMinimum(value);
}

// As with SetMin, the position can follow silently: at 8, a maximum of 6 moves it to 6.
void TTrackBar::SetMax(int value) {
  TSync sync(FNative->syncing);
  As<QSlider>(*FNative)->setMaximum(value);
}

// Qt keeps the value within the range: with 0 to 10, 15 becomes 10.
void TTrackBar::SetPosition(int value) {
  TSync sync(FNative->syncing);
  As<QSlider>(*FNative)->setValue(value);
}

void TTrackBar::SetPageSize(int value) { As<QSlider>(*FNative)->setPageStep(value); }
void TTrackBar::SetFrequency(int value) { As<QSlider>(*FNative)->setTickInterval(value); }

// Takes no sync, so the signal raises OnChange as for the user. Sliding to the present position
// raises nothing.
void TTrackBar::SimulateSlide(int value) {
  if (!UsableByUser(*this)) return;
  As<QSlider>(*FNative)->setValue(value);
}

// ---- TGroupBox

TGroupBox::TGroupBox() : TStdControl(new Native(new QGroupBox)) {}

String TGroupBox::Caption() const { return S(As<QGroupBox>(*FNative)->title()); }
void TGroupBox::SetCaption(const String& value) { As<QGroupBox>(*FNative)->setTitle(Q(value)); }

// ---- TStaticText

TStaticText::TStaticText() : TStdControl(new Native(new QLabel)) {
  // QLabel's default would centre the text vertically.
  As<QLabel>(*FNative)->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

String TStaticText::Caption() const { return S(As<QLabel>(*FNative)->text()); }
void TStaticText::SetCaption(const String& value) {
  auto* label = As<QLabel>(*FNative);
  // Left to itself QLabel guesses the format, and a caption that looks like markup would be shown
  // as rich text.
  label->setTextFormat(Qt::PlainText);
  label->setText(Q(value));
}
bool TStaticText::WordWrap() const { return As<QLabel>(*FNative)->wordWrap(); }
void TStaticText::SetWordWrap(bool value) { As<QLabel>(*FNative)->setWordWrap(value); }

// --- TRichEdit ---

namespace {
// Gives the control's key-down handling the keys typed into the native editor first (a key the
// handling sets to 0 does not reach the editor), and reports the editor's focus loss with the
// control that takes the focus.
class TKeyDownFilter : public QObject {
public:
  TKeyDownFilter(QObject* parent, std::function<bool(TKey, TShiftState)> keyDown,
                 std::function<void(TCustomControl*)> focusLost)
      : QObject(parent), FKeyDown(std::move(keyDown)), FFocusLost(std::move(focusLost)) {}

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      auto* e = static_cast<QKeyEvent*>(event);
      TKey key = VirtualKeyOf(e->key(), e->modifiers());
      if (key != 0 && FKeyDown(key, ShiftOf(e->modifiers()))) return true;
    } else if (event->type() == QEvent::FocusOut) {
      // The application's focus widget is already the one that takes the focus.
      FFocusLost(ControlOfWindow(QApplication::focusWidget()));
    }
    // The focus loss is only observed: the editor still gets the event, which it needs to update
    // its caret.
    return QObject::eventFilter(watched, event);
  }

private:
  std::function<bool(TKey, TShiftState)> FKeyDown;
  std::function<void(TCustomControl*)> FFocusLost;
};
}  // namespace

TRichEdit::TRichEdit() : TStdControl(new Native(new QTextEdit)) {
  QTextEdit* edit = As<QTextEdit>(*FNative);
  SetColor(clWindow);
  // Pasted text loses its formats on the way in; SetRichText is the way to bring them in.
  edit->setAcceptRichText(false);
  edit->installEventFilter(new TKeyDownFilter(
      edit,
      [this](TKey key, TShiftState shift) {
        KeyDown(key, shift);
        return key == 0;
      },
      [this](TCustomControl* newFocus) { FocusLost(newFocus); }));
  // The wanted size is reported for the program's changes as well, for instance while SetRichText
  // fills the document; the sync holds back OnChange alone.
  QObject::connect(edit, &QTextEdit::textChanged, edit, [this, edit] {
    // The size the content needs: its widest line and its height at the edit's width.
    if (OnRequestResize) {
      QTextDocument* doc = edit->document();
      // The height depends on where the lines wrap, so the width is set before the size is read.
      // The bound of 1 covers an edit that has no room yet.
      doc->setTextWidth(std::max(edit->viewport()->width(), 1));
      OnRequestResize(this, static_cast<int>(std::ceil(doc->idealWidth())),
                      static_cast<int>(std::ceil(doc->size().height())));
    }
    if (!FNative->syncing && OnChange) OnChange(this);
  });
}

TRichText TRichEdit::RichText() const {
  TRichText text;
  const QTextDocument* doc = As<QTextEdit>(*FNative)->document();
  // A paragraph break goes with the text that follows it.
  String pending;
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
    // Paragraphs "a", "" and "b" give the runs "a" and "\n\nb": the empty one has no fragment, so
    // its break waits for the next text.
    if (block != doc->begin()) pending += u'\n';
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      QTextFragment fragment = it.fragment();
      QTextCharFormat f = fragment.charFormat();
      TRichRun run;
      run.Bold = f.fontWeight() >= QFont::Bold;
      run.Italic = f.fontItalic();
      run.Underline = f.fontUnderline();
      // No brush means that the text has no colour of its own, and the run keeps its default.
      if (f.foreground().style() != Qt::NoBrush) run.Color = ArgbToColor(f.foreground().color().rgb());
      // The family and size are taken only where the text sets them itself, so the editor's own
      // font does not end up in the runs.
      if (f.hasProperty(QTextFormat::FontFamilies)) {
        const QStringList families = f.fontFamilies().toStringList();
        if (!families.isEmpty()) run.FontName = S(families.first());
      }
      // Runs count in half points: 10.5 points become 21, then limited to the allowed range.
      if (f.hasProperty(QTextFormat::FontPointSize))
        run.FontSize = std::clamp(static_cast<int>(std::lround(f.fontPointSize() * 2)), kMinRichFontSize, kMaxRichFontSize);
      text.Append(pending + S(fragment.text()), run);
      pending.clear();
    }
  }
  // Breaks after the last text take the format of the last run, or the default one in a document
  // without text, so trailing empty paragraphs are not lost.
  text.Append(pending, text.Runs.empty() ? TRichRun{} : text.Runs.back());
  return text;
}

// The reverse of RichText: the document is emptied and filled run by run. clNone, an empty name
// and a size of 0 set no property, so the editor's own colour and font apply.
void TRichEdit::SetRichText(const TRichText& value) {
  TSync sync(FNative->syncing);
  QTextEdit* edit = As<QTextEdit>(*FNative);
  edit->clear();
  QTextCursor cursor(edit->document());
  for (const TRichRun& run : value.Runs) {
    QTextCharFormat f;
    f.setFontWeight(run.Bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(run.Italic);
    f.setFontUnderline(run.Underline);
    if (run.Color != clNone) f.setForeground(QColor::fromRgb(ColorToArgb(run.Color)));
    if (!run.FontName.empty()) f.setFontFamilies(QStringList{Q(run.FontName)});
    // Back from half points: 21 gives 10.5 points.
    if (run.FontSize > 0) f.setFontPointSize(run.FontSize / 2.0);
    size_t start = 0;
    // "a\n\nb" gives "a", two new paragraphs and "b". After a final "\n" start equals the size,
    // where substr still gives an empty part and the search ends the loop.
    while (start <= run.Text.size()) {
      size_t end = run.Text.find(u'\n', start);
      String part = run.Text.substr(start, end == String::npos ? String::npos : end - start);
      if (!part.empty()) cursor.insertText(Q(part), f);
      if (end == String::npos) break;
      // The run's format goes along, so that an empty paragraph has it too.
      cursor.insertBlock(QTextBlockFormat(), f);
      start = end + 1;
    }
  }
}

void TRichEdit::FocusLost(TCustomControl*) { DoExit(); }

bool TRichEdit::ReadOnly() const { return As<QTextEdit>(*FNative)->isReadOnly(); }
void TRichEdit::SetReadOnly(bool value) { As<QTextEdit>(*FNative)->setReadOnly(value); }
void TRichEdit::SelectAll() { As<QTextEdit>(*FNative)->selectAll(); }

// Appends at the end of the document, where TMemoEdit's replaces the text. The cursor is a
// separate one, not the one the user edits with. OnChange is raised once, after the sync.
void TRichEdit::SimulateTyping(const String& text) {
  if (ReadOnly() || !UsableByUser(*this)) return;
  QTextEdit* edit = As<QTextEdit>(*FNative);
  QTextCursor cursor(edit->document());
  cursor.movePosition(QTextCursor::End);
  {
    TSync sync(FNative->syncing);
    cursor.insertText(Q(text));
  }
  if (OnChange) OnChange(this);
}
