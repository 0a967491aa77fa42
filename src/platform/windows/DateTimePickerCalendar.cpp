// The date-time picker's month calendar: a pop-up window with the platform's calendar widget,
// week numbers and the today line.
#include "platform/windows/DateTimePicker.h"

#include "platform/image/PixelImage_p.h"
#include "platform/runtime/DateConvert.h"

#include <QCalendarWidget>
#include <QHideEvent>
#include <QPushButton>
#include <QTextCharFormat>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Drops a month calendar below the picker and turns a picked day into the picker's value. DropDown
// builds the window on first use, keeps it in FCalendar, and sets look, range and selection anew
// at each opening. Picks from the day grid and the today button meet in SimulateCalendarPick,
// which ends in CloseUp; an outside click gets there through the pop-up's hide event.
// Calendar::Open is the shared state that tells whether a closing is still to be done. Days are
// counted from kDayZero, so day 2 is 1900-01-01.
const QDate kDayZero(1899, 12, 30);

QDate ToQDate(TDateTime value) { return kDayZero.addDays(static_cast<qint64>(std::trunc(value))); }
TDateTime FromQDate(const QDate& d) { return static_cast<TDateTime>(kDayZero.daysTo(d)); }

// The pop-up; an outside click hides it, which closes the picker's calendar too.
class CalendarPopup : public QWidget {
public:
  explicit CalendarPopup(std::function<void()> onHide)
      : QWidget(nullptr, Qt::Popup), FOnHide(std::move(onHide)) {}
  void Detach() { FOnHide = nullptr; }

protected:
  void hideEvent(QHideEvent* e) override {
    QWidget::hideEvent(e);
    if (FOnHide) FOnHide();
  }

private:
  std::function<void()> FOnHide;
};

}  // namespace

struct TDateTimePicker::Calendar {
  CalendarPopup* Popup = nullptr;
  QCalendarWidget* Days = nullptr;
  QPushButton* Today = nullptr;
  bool Open = false;
  // The pop-up has no parent, so it is deleted here and takes its child widgets Days and Today
  // with it. Popup must be set by then, which DropDown does right after creating the Calendar.
  ~Calendar() {
    Popup->Detach();
    delete Popup;
  }
};

TDateTimePicker::TDateTimePicker() {
  SetColor(clWindow);
  SetTabStop(true);
  SetBounds(0, 0, 186, 24);
  FValue = ::Now();
}

TDateTimePicker::~TDateTimePicker() = default;

bool TDateTimePicker::DroppedDown() const { return FCalendar && FCalendar->Open; }

void TDateTimePicker::DropDown() {
  if (DroppedDown() || FKind != dtkDate || !Enabled()) return;
  if (!FCalendar) {
    FCalendar = std::make_unique<Calendar>();
    FCalendar->Popup = new CalendarPopup([this] { CloseUp(); });
    auto* layout = new QVBoxLayout(FCalendar->Popup);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    FCalendar->Days = new QCalendarWidget(FCalendar->Popup);
    FCalendar->Days->setFirstDayOfWeek(Qt::Sunday);
    FCalendar->Days->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    FCalendar->Today = new QPushButton(FCalendar->Popup);
    FCalendar->Today->setFlat(true);
    layout->addWidget(FCalendar->Days);
    layout->addWidget(FCalendar->Today);
    QObject::connect(FCalendar->Days, &QCalendarWidget::clicked,
                     [this](const QDate& d) { SimulateCalendarPick(FromQDate(d)); });
    // Qt sends this one for the Enter key or a double click, so a day can be picked from the
    // keyboard too.
    QObject::connect(FCalendar->Days, &QCalendarWidget::activated,
                     [this](const QDate& d) { SimulateCalendarPick(FromQDate(d)); });
    QObject::connect(FCalendar->Today, &QPushButton::clicked,
                     [this] { SimulateCalendarPick(std::trunc(::Date())); });
  }
  // The owner may change the look while it hears of the drop-down.
  if (OnDropDown) OnDropDown(this);
  Calendar& cal = *FCalendar;
  cal.Days->setVerticalHeaderFormat(FCalendarLook.WeekNumbers ? QCalendarWidget::ISOWeekNumbers
                                                              : QCalendarWidget::NoVerticalHeader);
  const QDate today = ToQDate(::Date());
  // A null date clears the formats of all dates, so the mark of an earlier day does not stay once
  // the date has changed.
  cal.Days->setDateTextFormat(QDate(), QTextCharFormat());
  if (FCalendarLook.ShowTodayCircle) {
    QTextCharFormat mark;
    mark.setForeground(QColor(0xC0, 0, 0));
    mark.setFontWeight(QFont::Bold);
    mark.setFontUnderline(true);
    cal.Days->setDateTextFormat(today, mark);
  }
  cal.Today->setVisible(FCalendarLook.ShowToday);
  cal.Today->setText(QString::fromUtf16(u"今日: ") +
                     QString::fromStdU16String(DateToStr(::Date())));
  // Bounds cleared since the last opening widen the calendar again.
  cal.Days->setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));
  // A bound of 0 means there is none, and the full range set above stays on that side.
  if (FMinDate != 0) cal.Days->setMinimumDate(ToQDate(FMinDate));
  if (FMaxDate != 0) cal.Days->setMaximumDate(ToQDate(FMaxDate));
  // The selection follows the range, because the widget accepts only a date inside it.
  cal.Days->setSelectedDate(ToQDate(FValue));
  cal.Popup->adjustSize();
  const TPoint at = ClientToScreen(TPoint{0, Height()});
  cal.Popup->move(at.X, at.Y);
  cal.Open = true;
  cal.Popup->show();
  Invalidate();
}

void TDateTimePicker::CloseUp() {
  // Hidden by an outside click or by us: the owner hears of it once.
  if (!FCalendar || !FCalendar->Open) return;
  // Cleared before hide(), because hiding raises the hide event, which calls CloseUp again; that
  // inner call finds Open false and returns.
  FCalendar->Open = false;
  FCalendar->Popup->hide();
  Invalidate();
  if (OnCloseUp) OnCloseUp(this);
}

void TDateTimePicker::SimulateCalendarPick(TDateTime day) {
  FTyped = 0;
  // Only the day comes from the pick: day 45000 with a Time() of 0.5 gives 45000.5.
  if (Checked() || !FShowCheckbox) ApplyUserValue(std::trunc(day) + Time());
  if (FShowCheckbox && !FChecked) {
    FChecked = true;
    SendSystemTime(FValue, true);
    Change();
  }
  CloseUp();
}

TPixelImage TDateTimePicker::CalendarImage() const {
  if (!DroppedDown()) return TPixelImage();
  return PixelImageFromQImage(FCalendar->Popup->grab().toImage());
}
