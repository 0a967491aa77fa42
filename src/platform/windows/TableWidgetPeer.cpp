// The item-view table peers over Qt Widgets.
#include "platform/windows/TableWidgetPeer.h"

#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>

struct TTableWidgetPeer::Members {
  TKind kind;
  std::unique_ptr<QTableWidget> widget;
  std::unique_ptr<QStandardItemModel> model;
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
    m->view = std::make_unique<QTableView>();
  }
  QAbstractItemView* v = m->View();
  v->setAttribute(Qt::WA_DontShowOnScreen);
  v->resize(Width, Height);
  v->show();
  m->image = QImage(Width, Height, QImage::Format_ARGB32_Premultiplied);
}

TTableWidgetPeer::~TTableWidgetPeer() {
  // The view goes before the model it shows.
  m->view.reset();
  m->model.reset();
}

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
    // Filled before the view shows it: with a view attached, every item insertion is announced
    // to it and the fill takes minutes.
    m->view->setModel(m->model.get());
  }
}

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

unsigned TTableWidgetPeer::Repaint() {
  QPainter painter(&m->image);
  m->View()->render(&painter);
  painter.end();
  return m->image.pixel(m->image.width() / 2, m->image.height() / 2);
}

void TTableWidgetPeer::SetSectionSizes(int Width, int Height) {
  auto* table = static_cast<QTableView*>(m->View());
  table->horizontalHeader()->hide();
  table->verticalHeader()->hide();
  table->horizontalHeader()->setDefaultSectionSize(Width);
  table->verticalHeader()->setMinimumSectionSize(1);
  table->verticalHeader()->setDefaultSectionSize(Height);
}

void TTableWidgetPeer::ScrollRows(int Rows) {
  QScrollBar* bar = m->View()->verticalScrollBar();
  const int next = bar->value() + Rows;
  bar->setValue(next > bar->maximum() ? 0 : next);
}
