// The sorting proxy peer.
#include "platform/windows/SortProxyPeer.h"

#include <QDate>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

// Keeps one column of typed items in a model and reads them back through a sorting proxy, whose
// row order Text follows. The proxy is declared after the model and is therefore destroyed first,
// before the source it refers to.
struct TSortProxyPeer::Members {
  QStandardItemModel model;
  QSortFilterProxyModel proxy;
};

TSortProxyPeer::TSortProxyPeer(TKind Kind, const std::vector<String>& Keys) : m(std::make_unique<Members>()) {
  m->model.setColumnCount(1);
  m->model.setRowCount(static_cast<int>(Keys.size()));
  for (int r = 0; r < static_cast<int>(Keys.size()); ++r) {
    const String& k = Keys[static_cast<std::size_t>(r)];
    const QString text = QString::fromUtf16(k.data(), static_cast<qsizetype>(k.size()));
    auto* item = new QStandardItem();
    // The type decides the comparison: as texts "10" sorts before "9", as numbers after it. A text
    // that is no number becomes 0, and one that is no date an invalid QDate.
    switch (Kind) {
      case TKind::Text: item->setData(text, Qt::DisplayRole); break;
      case TKind::Number: item->setData(text.toDouble(), Qt::DisplayRole); break;
      case TKind::Date: item->setData(QDate::fromString(text, QStringLiteral("yyyy/MM/dd")), Qt::DisplayRole); break;
    }
    m->model.setItem(r, 0, item);
  }
  m->proxy.setSourceModel(&m->model);
}

TSortProxyPeer::~TSortProxyPeer() = default;

void TSortProxyPeer::Unsort() { m->proxy.sort(-1); }
void TSortProxyPeer::Sort() { m->proxy.sort(0, Qt::AscendingOrder); }

String TSortProxyPeer::Text(int Row) const {
  const QString t = m->proxy.data(m->proxy.index(Row, 0)).toString();
  return String(reinterpret_cast<const char16_t*>(t.utf16()), static_cast<std::size_t>(t.size()));
}
