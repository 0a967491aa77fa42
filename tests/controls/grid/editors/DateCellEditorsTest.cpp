// The grid's date, time and date-time cell editors: the value they open on, what they store,
// their keys and their advance from part to part.
#include "controls/grid/editors/DateCellEditors.h"

#include "controls/grid/GridTestSupport.h"
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/editors/DatePickerTestSupport.h"
#include "platform/runtime/DateConvert.h"
#include "platform/windows/Application.h"
#include "platform/windows/Forms.h"

#include <gtest/gtest.h>

namespace {

// A grid whose data cells open the editor of Kind, on a shown form.
struct DateGrid {
  // Declared first so that it is in place before the form and grid are built and lasts until they
  // are gone. The tests expect 2024/03/15 wherever an editor falls back to today.
  FixedDateSettings dates;
  TForm form;
  TAdvStringGrid grid;
  // Read by the handler whenever the grid asks for an editor type.
  TEditorType kind = edDateEdit;
  explicit DateGrid(TEditorType Kind) : kind(Kind) {
    form.SetBounds(0, 0, 500, 300);
    form.Show();
    grid.SetParent(&form);
    grid.SetBounds(0, 0, 480, 260);
    grid.SetColCount(4);
    grid.SetRowCount(4);
    grid.SetColWidths(1, 160);
    grid.SetOptions(grid.Options() | goEditing);
    grid.OnGetEditorType = [this](TAdvStringGrid*, int, int, TEditorType& e) { e = kind; };
    grid.MoveToCell(1, 1);
    Application()->ProcessMessages();
  }
  // Writes the cell and goes back to it, since a test may have moved away, and then opens the
  // editor with F2.
  void Open(const String& text) {
    grid.SetCells(1, 1, text);
    grid.MoveToCell(1, 1);
    SimulateKey(grid, kF2);
  }
  // Can be used before Open, which lets a test set limits or a format on the control that the edit
  // will use. It serves both the date and the time kinds.
  TGridDatePicker& Date() { return *grid.GetDatePickerEditor(); }
  TGridDateTimePicker& DateTime() { return *grid.GetDateTimePickerEditor(); }
  // Sends each digit as key and character. The queue is run twice after each one, so posted work,
  // including a message posted while handling another, is done before the next digit arrives.
  void Type(TCustomControl& c, const char* digits) {
    for (const char* d = digits; *d; ++d) {
      SimulateKey(c, TKey(*d), 0, String(1, char16_t(*d)));
      Application()->ProcessMessages();
      Application()->ProcessMessages();
    }
  }
};

}  // namespace

TEST(DateCellEditors, TheDateEditorOpensOnTheCellsDateOrToday) {
  struct Case { const char* name; const char16_t* cell; TDateTime maxDate; const char16_t* shown; };
  // A maxDate of 0 means no limit. Empty text, the impossible 30 February and plain words all open
  // on today. A date beyond the limit of 2020/12/31 opens on the day before it, 2020/12/30.
  const Case cases[] = {
      {"empty cell", u"", 0, u"2024/03/15"},
      {"a date", u"2013/05/01", 0, u"2013/05/01"},
      {"no such day", u"2013/02/30", 0, u"2024/03/15"},
      {"not a date", u"morgen", 0, u"2024/03/15"},
      {"beyond MaxDate", u"2030/01/01", EncodeDate(2020, 12, 31), u"2020/12/30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DateGrid f(edDateEdit);
    f.Date().SetMaxDate(c.maxDate);
    f.Open(c.cell);
    ASSERT_TRUE(f.Date().Visible());
    EXPECT_EQ(f.Date().Text(), c.shown);
    EXPECT_EQ(f.Date().DateMode(), dmComboBox);
    f.grid.MoveToCell(2, 1);  // closing stores the shown date
    EXPECT_FALSE(f.Date().Visible());
    // Opening and leaving is enough to change the cell: an empty one holds today's date
    // afterwards, without a key having been pressed.
    EXPECT_EQ(f.grid.Cells(1, 1), c.shown);
  }
}

TEST(DateCellEditors, TheTimeEditorOpensOnTheCellsTimeOrMidnight) {
  struct Case { const char16_t* cell; const char16_t* shown; };
  // An hour of 25 is not taken over in part; the whole time falls back to midnight.
  for (const Case& c : {Case{u"25:00", u"00:00:00"}, Case{u"10:20:30", u"10:20:30"},
                        Case{u"", u"00:00:00"}}) {
    SCOPED_TRACE(StringToUtf8(c.cell));
    DateGrid f(edTimeEdit);
    f.Open(c.cell);
    ASSERT_TRUE(f.Date().Visible());
    EXPECT_EQ(f.Date().Kind(), dtkTime);
    EXPECT_EQ(f.Date().Text(), c.shown);
    f.grid.MoveToCell(2, 1);
    EXPECT_EQ(f.grid.Cells(1, 1), c.shown);
  }
}

TEST(DateCellEditors, ClosingWithTheCheckBoxClearedStoresNothing) {
  for (TEditorType kind : {edDateEdit, edDateEditUpDown, edTimeEdit}) {
    SCOPED_TRACE(kind);
    DateGrid f(kind);
    f.Date().SetShowCheckbox(true);
    f.Open(u"2013/05/01");
    // A cleared check box means no date, so leaving the cell empties it and the former text does
    // not survive.
    f.Date().SetChecked(false);
    f.grid.MoveToCell(2, 1);
    EXPECT_EQ(f.grid.Cells(1, 1), u"");
  }
}

TEST(DateCellEditors, ReturnCommitsTheTypedDayAndEndsTheEdit) {
  DateGrid f(edDateEdit);
  std::vector<String> validated;
  // The flag is left untouched, which accepts the value; the handler just records what it was
  // given.
  f.grid.OnCellValidate = [&](TAdvStringGrid*, int, int, String& v, bool&) { validated.push_back(v); };
  f.Open(u"2013/05/01");
  TGridDatePicker& p = f.Date();
  // Two steps to the right go from the year over the month to the day.
  SimulateKey(p, VK_RIGHT);
  SimulateKey(p, VK_RIGHT);
  f.Type(p, "2");  // waits for a second digit; Return takes it
  SimulateKey(p, VK_RETURN);
  EXPECT_FALSE(p.Visible());
  EXPECT_EQ(f.grid.Cells(1, 1), u"2013/05/02");
  ASSERT_FALSE(validated.empty());
  // The pending digit is completed before the validation, so the handler already sees 02 and not
  // the old 01.
  EXPECT_EQ(validated.front(), u"2013/05/02");
}

TEST(DateCellEditors, AFailedValidationKeepsTheEditorOpenWithTheLastValidatedValue) {
  DateGrid f(edDateEdit);
  // The validator refuses years from 2020 on and proposes the last day of 2019.
  f.grid.OnCellValidate = [](TAdvStringGrid*, int, int, String& v, bool& valid) {
    // A plain text comparison works because the year comes first with four digits: "2013/05/01" is
    // below "2020", "2030/05/01" is not.
    valid = v < String(u"2020");
    if (!valid) v = u"2019/12/31";
  };
  f.Open(u"2013/05/01");
  TGridDatePicker& p = f.Date();
  // The year is the first part, so the four digits give 2030. The proposal of the validator then
  // replaces the text, and the editor stays open for a correction.
  f.Type(p, "2030");
  SimulateKey(p, VK_RETURN);
  EXPECT_TRUE(p.Visible());
  EXPECT_EQ(p.Text(), u"2019/12/31");
}

TEST(DateCellEditors, EscapeRestoresTheCellsDate) {
  DateGrid f(edDateEdit);
  f.Open(u"2013/05/01");
  TGridDatePicker& p = f.Date();
  // Up steps the selected first part, the year. The cell is not written until the edit commits, so
  // Escape has the old date to return to.
  SimulateKey(p, VK_UP);
  EXPECT_EQ(p.Text(), u"2014/05/01");
  SimulateKey(p, VK_ESCAPE);
  EXPECT_FALSE(p.Visible());
  EXPECT_EQ(f.grid.Cells(1, 1), u"2013/05/01");
}

TEST(DateCellEditors, ADigitThatChangesAPartMovesOnUnlessItIsTheLastPart) {
  struct Case {
    const char* name; TEditorType kind; const char16_t* format; const char16_t* cell;
    int section; const char* digits; int sectionAfter;
  };
  // The move depends on both the order of the parts and a real change: 28 typed over day 01 goes
  // on to part 1, but 05 typed over May stays. Without a format the year stays too, although two
  // parts follow it, while the month moves on.
  const Case cases[] = {
      {"day of day-month-year", edDateEdit, u"dd.MM.yyyy", u"2013/05/01", 0, "28", 1},
      {"year of day-month-year stays", edDateEdit, u"dd.MM.yyyy", u"2013/05/01", 2, "2019", 2},
      {"day of year-month-day stays", edDateEdit, u"yyyy/MM/dd", u"2013/05/01", 2, "28", 2},
      {"year without a format stays", edDateEdit, u"", u"2013/05/01", 0, "2019", 0},
      {"month without a format moves", edDateEdit, u"", u"2013/05/01", 1, "11", 2},
      {"a month digit that changes nothing stays", edDateEdit, u"", u"2013/05/01", 1, "05", 1},
      {"an hour moves", edTimeEdit, u"", u"10:20:30", 0, "23", 1},
      {"an unchanged hour stays", edTimeEdit, u"", u"10:20:30", 0, "10", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DateGrid f(c.kind);
    f.Date().SetFormat(c.format);
    f.Open(c.cell);
    TGridDatePicker& p = f.Date();
    // Walks to the part to be typed, starting from the first one.
    for (int i = 0; i < c.section; ++i) SimulateKey(p, VK_RIGHT);
    f.Type(p, c.digits);
    EXPECT_EQ(p.Section(), c.sectionAfter);
  }
}

TEST(DateCellEditors, TheCalendarTakesTheEditorsLookAndReportsItsOpeningAndClosing) {
  DateGrid f(edDateEdit);
  std::vector<std::string> log;
  // The events pass the row before the column, while the log writes the column first.
  f.grid.OnDatePickerDropDown = [&](TAdvStringGrid*, int r, int c) {
    log.push_back("drop " + std::to_string(c) + "," + std::to_string(r));
  };
  f.grid.OnDatePickerCloseUp = [&](TAdvStringGrid*, int r, int c) {
    log.push_back("close " + std::to_string(c) + "," + std::to_string(r));
  };
  // DirectDateDrop opens the calendar together with the editor, and DirectDateClose lets the
  // choice of a day end the edit.
  f.grid.MouseActions.DirectDateDrop = true;
  f.grid.MouseActions.DirectDateClose = true;
  // The look is set on the editor before it opens, because the calendar drops as part of opening.
  f.Date().Weeknumbers = true;
  f.Date().ShowToday = false;
  f.Open(u"2013/05/01");
  TGridDatePicker& p = f.Date();
  ASSERT_TRUE(p.DroppedDown());
  EXPECT_TRUE(p.CalendarLook().WeekNumbers);
  EXPECT_FALSE(p.CalendarLook().ShowToday);
  SimulateKey(p, VK_RETURN);  // validated, but the open calendar keeps the edit
  EXPECT_TRUE(p.Visible());
  p.SimulateCalendarPick(EncodeDate(2013, 5, 20));
  EXPECT_FALSE(p.Visible());  // DirectDateClose ended the edit
  EXPECT_EQ(f.grid.Cells(1, 1), u"2013/05/20");
  // One opening and one closing: Return with the calendar open reported neither.
  EXPECT_EQ(log, (std::vector<std::string>{"drop 1,1", "close 1,1"}));
}

TEST(DateCellEditors, TheDateTimeEditorStoresDateAndTimeAndEscapeRestoresTheStart) {
  DateGrid f(edDateTimeEdit);
  std::vector<TDateTime> changes;
  f.grid.OnDateTimeChange = [&](TAdvStringGrid*, int, int, TDateTime v) { changes.push_back(v); };
  f.Open(u"2013/05/01 10:20");
  TGridDateTimePicker& p = f.DateTime();
  ASSERT_TRUE(p.Visible());
  // The value is the sum of the day number and the fraction for 10:20, so both parts of the cell
  // text were read.
  EXPECT_DOUBLE_EQ(p.GetDateTime(), EncodeDate(2013, 5, 1) + EncodeTime(10, 20, 0, 0));
  // Each step raises one change event, yet Escape brings back the original text with its time.
  SimulateKey(p, VK_UP);
  SimulateKey(p, VK_UP);
  EXPECT_EQ(changes.size(), 2u);
  SimulateKey(p, VK_ESCAPE);
  EXPECT_FALSE(p.Visible());
  EXPECT_EQ(f.grid.Cells(1, 1), u"2013/05/01 10:20");
  // Text that cannot be read opens on today at midnight, and Return then stores date and time,
  // which gives "00:00" behind the day.
  f.Open(u"kein Datum");
  EXPECT_EQ(p.GetDate(), EncodeDate(2024, 3, 15));
  SimulateKey(p, VK_RETURN);
  EXPECT_EQ(f.grid.Cells(1, 1), u"2024/03/15 00:00");
}

TEST(DateCellEditors, TabInTheDateTimeEditorWritesItsTextAndMovesOn) {
  DateGrid f(edDateTimeEdit);
  f.grid.OnCellValidate = [](TAdvStringGrid*, int, int, String&, bool&) {};  // Tab is wanted
  f.Open(u"2013/05/01 10:20");
  TGridDateTimePicker& p = f.DateTime();
  // Unlike Return, Tab stores the text shown by the picker, so the 10:20 of the cell is lost, and
  // the grid goes on to column 2.
  SimulateKey(p, VK_TAB);
  EXPECT_EQ(f.grid.Cells(1, 1), u"2013/05/01");  // the picker's own text
  EXPECT_EQ(f.grid.Col(), 2);
}

TEST(DateCellEditors, ChangesInTheEditorsReachOnEditChangeAsText) {
  struct Case { TEditorType kind; const char16_t* cell; const char16_t* changed; };
  for (const Case& c : {Case{edDateEdit, u"2013/05/01", u"2014/05/01"},
                        Case{edTimeEdit, u"10:20:30", u"11:20:30"}}) {
    SCOPED_TRACE(c.kind);
    DateGrid f(c.kind);
    std::vector<String> texts;
    f.grid.OnEditChange = [&](TAdvStringGrid*, int, int, const String& v) { texts.push_back(v); };
    f.Open(c.cell);
    // Up raises the first part by one, the year from 2013 to 2014 or the hour from 10 to 11.
    // Exactly one text is expected, so opening the editor must not report a change by itself.
    SimulateKey(f.Date(), VK_UP);
    EXPECT_EQ(texts, std::vector<String>{c.changed});
  }
}
