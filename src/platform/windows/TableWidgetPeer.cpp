// The item-view table peers over Qt Widgets.
#include "platform/windows/TableWidgetPeer.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTextStream>

// Drives a Qt table off screen in one of two set-ups: a QTableWidget holding its own items, or a
// QTableView over a QStandardItemModel, with a sort and filter proxy between them for that kind.
// Either widget or view is set, never both, and View returns whichever exists. Typed filling and
// CSV loading detach the view, rebuild the model and attach it again. Sorting, filtering,
// ShownRows, Text and SetViewAttached go straight to the proxy, so they need the SortFilterProxy
// kind. Repaint renders into the image kept here.
struct TTableWidgetPeer::Members {
  TKind kind;
  std::unique_ptr<QTableWidget> widget;
  std::unique_ptr<QStandardItemModel> model;
  std::unique_ptr<QSortFilterProxyModel> proxy;
  std::unique_ptr<QTableView> view;
  QImage image;
  QAbstractItemView* View() const {
    return widget ? static_cast<QAbstractItemView*>(widget.get()) : view.get();
  }
};

TTableWidgetPeer::TTableWidgetPeer(TKind Kind, int Width, int Height) : m(std::make_unique<Members>()) {
  m->kind = Kind;
  if (Kind == TKind::TableWidget) {
    m->widget = std::make_unique<QTableWidget>();
  } else {
    m->model = std::make_unique<QStandardItemModel>();
    if (Kind == TKind::SortFilterProxy) m->proxy = std::make_unique<QSortFilterProxyModel>();
    m->view = std::make_unique<QTableView>();
  }
  QAbstractItemView* v = m->View();
  // Must be set before show, which then takes the view through its normal show handling without a
  // window appearing on screen.
  v->setAttribute(Qt::WA_DontShowOnScreen);
  v->resize(Width, Height);
  v->show();
  m->image = QImage(Width, Height, QImage::Format_ARGB32_Premultiplied);
}

TTableWidgetPeer::~TTableWidgetPeer() {
  // The view goes before the models it shows.
  m->view.reset();
  // The proxy refers to the model as its source, so it goes first.
  m->proxy.reset();
  m->model.reset();
}

// Texts is row by row and needs Rows * Cols entries: with 3 columns, row 2, column 1 is entry 7.
// The widget or model takes ownership of each item passed to setItem.
void TTableWidgetPeer::Fill(int Rows, int Cols, const std::vector<String>& Texts) {
  if (m->widget) {
    m->widget->setRowCount(Rows);
    m->widget->setColumnCount(Cols);
    for (int r = 0; r < Rows; ++r)
      for (int c = 0; c < Cols; ++c)
        m->widget->setItem(r, c, new QTableWidgetItem(QString::fromStdU16String(Texts[static_cast<size_t>(r) * Cols + c])));
  } else {
    m->model->setRowCount(Rows);
    m->model->setColumnCount(Cols);
    for (int r = 0; r < Rows; ++r)
      for (int c = 0; c < Cols; ++c)
        m->model->setItem(r, c, new QStandardItem(QString::fromStdU16String(Texts[static_cast<size_t>(r) * Cols + c])));
    Attach();
  }
}

void TTableWidgetPeer::Attach() {
  // Filled before the view shows it: with a view attached, every item insertion is announced
  // to it and the fill takes minutes.
  if (m->proxy) {
    m->proxy->setSourceModel(m->model.get());
    m->view->setModel(m->proxy.get());
  } else {
    m->view->setModel(m->model.get());
  }
}

// Takes the view off first, so it is not told when the proxy loses its source and the model is
// refilled.
void TTableWidgetPeer::Detach() {
  m->view->setModel(nullptr);
  if (m->proxy) m->proxy->setSourceModel(nullptr);
}

// Works on the model kinds only, as it uses the view and model without a check. Values holds one
// entry per column, while Texts holds one per cell.
void TTableWidgetPeer::Fill(int Rows, int Cols, const std::vector<String>& Texts, const std::vector<TValue>& Values) {
  Detach();
  m->model->clear();
  m->model->setRowCount(Rows);
  m->model->setColumnCount(Cols);
  for (int r = 0; r < Rows; ++r)
    for (int c = 0; c < Cols; ++c) {
      const String& t = Texts[static_cast<size_t>(r) * Cols + c];
      const QString text = QString::fromStdU16String(t);
      auto* item = new QStandardItem();
      // Numbers and dates are stored as typed values, so the proxy sorts them by value: 9 comes
      // before 10, where text would put "10" first. Text that is no number becomes 0, and one that
      // does not fit the date format an invalid date.
      switch (Values[static_cast<size_t>(c)]) {
        case TValue::Text: item->setData(text, Qt::DisplayRole); break;
        case TValue::Number: item->setData(text.toDouble(), Qt::DisplayRole); break;
        case TValue::Date: item->setData(QDate::fromString(text, QStringLiteral("yyyy/MM/dd")), Qt::DisplayRole); break;
      }
      m->model->setItem(r, c, item);
    }
  Attach();
}

int TTableWidgetPeer::LoadCsv(const String& FileName) {
  // What a Qt developer writes: a text stream read line by line, each line split at its commas
  // and its fields appended as one row of items.
  Detach();
  m->model->clear();
  QFile file(QString::fromStdU16String(FileName));
  // A file that cannot be opened yields 0 rows; by then the model is empty and the view detached.
  if (!file.open(QIODevice::ReadOnly)) return 0;
  QTextStream in(&file);
  int rows = 0;
  while (!in.atEnd()) {
    // Every comma separates, quoted or not, so a quoted field containing one becomes two. An empty
    // line still gives one empty field and counts as a row.
    const QStringList fields = in.readLine().split(u',');
    QList<QStandardItem*> items;
    items.reserve(fields.size());
    for (const QString& field : fields) items.append(new QStandardItem(field));
    // The model takes ownership of the items and widens itself when a row has more fields than the
    // columns so far.
    m->model->appendRow(items);
    ++rows;
  }
  Attach();
  return rows;
}

// Adds up the text lengths in UTF-16 units, reading the items directly, so the proxy's filter has
// no effect. Cells without an item are skipped.
long long TTableWidgetPeer::ReadAll() const {
  long long total = 0;
  if (m->widget) {
    for (int r = 0, rows = m->widget->rowCount(); r < rows; ++r)
      for (int c = 0, cols = m->widget->columnCount(); c < cols; ++c)
        if (QTableWidgetItem* item = m->widget->item(r, c)) total += item->text().size();
  } else {
    for (int r = 0, rows = m->model->rowCount(); r < rows; ++r)
      for (int c = 0, cols = m->model->columnCount(); c < cols; ++c)
        if (QStandardItem* item = m->model->item(r, c)) total += item->text().size();
  }
  return total;
}

// Renders the view into the image and returns the pixel at its centre; the painter is ended before
// the image is read.
unsigned TTableWidgetPeer::Repaint() {
  QPainter painter(&m->image);
  m->View()->render(&painter);
  painter.end();
  return m->image.pixel(m->image.width() / 2, m->image.height() / 2);
}

void TTableWidgetPeer::SetSectionSizes(int Width, int Height, bool ColumnHeader) {
  // Valid for both set-ups, since QTableWidget derives from QTableView.
  auto* table = static_cast<QTableView*>(m->View());
  table->horizontalHeader()->setVisible(ColumnHeader);
  table->verticalHeader()->hide();
  table->horizontalHeader()->setDefaultSectionSize(Width);
  // Lowers the minimum first, so that rows may be smaller than the style's usual minimum.
  table->verticalHeader()->setMinimumSectionSize(1);
  table->verticalHeader()->setDefaultSectionSize(Height);
}

void TTableWidgetPeer::ScrollRows(int Rows) {
  QScrollBar* bar = m->View()->verticalScrollBar();
  const int next = bar->value() + Rows;
  // Going past the end wraps to the top: with a maximum of 100, a step of 10 from 95 goes to 0,
  // while one from 90 stops at 100.
  bar->setValue(next > bar->maximum() ? 0 : next);
}

void TTableWidgetPeer::Sort(int Col) { m->proxy->sort(Col, Qt::AscendingOrder); }

// The wildcard ignores case and has to match the whole cell: "ab" does not find "abc", but "ab*"
// does. An empty pattern lets all rows through.
void TTableWidgetPeer::SetFilter(int Col, const String& Pattern) {
  m->proxy->setFilterKeyColumn(Col);
  if (Pattern.empty())
    m->proxy->setFilterRegularExpression(QRegularExpression());
  else
    m->proxy->setFilterRegularExpression(
        QRegularExpression::fromWildcard(QString::fromStdU16String(Pattern), Qt::CaseInsensitive));
}

// Only the view is disconnected; the proxy keeps its source, order and filter, so it can be sorted
// or filtered without a view following along.
void TTableWidgetPeer::SetViewAttached(bool Attached) {
  m->view->setModel(Attached ? static_cast<QAbstractItemModel*>(m->proxy.get()) : nullptr);
}

int TTableWidgetPeer::ShownRows() const { return m->proxy->rowCount(); }

// Row and Col are proxy positions, so the result reflects the current sort order and filter.
String TTableWidgetPeer::Text(int Row, int Col) const {
  QAbstractItemModel* model = m->proxy.get();
  const QString t = model->data(model->index(Row, Col)).toString();
  return String(reinterpret_cast<const char16_t*>(t.utf16()), static_cast<std::size_t>(t.size()));
}

// Leaves the bottom right cell as the only enabled one, in the source model's order rather than
// the proxy's.
void TTableWidgetPeer::DisableAllButLastCell() {
  const int rows = m->model->rowCount(), cols = m->model->columnCount();
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      if (QStandardItem* item = m->model->item(r, c)) item->setEnabled(r == rows - 1 && c == cols - 1);
}

// Row and Col give the starting cell and receive the one reached. The event is delivered
// synchronously, so the current index can be read right after it; both become -1 if there is none.
void TTableWidgetPeer::Tab(int& Row, int& Col) {
  QAbstractItemView* v = m->View();
  // The selection model's own call: the view's refuses a disabled cell.
  v->selectionModel()->setCurrentIndex(v->model()->index(Row, Col), QItemSelectionModel::NoUpdate);
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  QCoreApplication::sendEvent(v, &tab);
  const QModelIndex at = v->currentIndex();
  Row = at.row();
  Col = at.column();
}
