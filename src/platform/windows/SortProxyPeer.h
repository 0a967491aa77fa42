// Qt's sorting proxy over a QStandardItemModel, the peer of the string grid's sort benchmark.
#pragma once

#include "platform/runtime/String.h"

#include <memory>
#include <vector>

class TSortProxyPeer {
public:
  enum class TKind { Text, Number, Date };
  // One column of Keys; numbers and dates are given to the model as typed values, parsed from
  // the texts ("2024/01/31" for dates).
  TSortProxyPeer(TKind Kind, const std::vector<String>& Keys);
  ~TSortProxyPeer();
  // Back to the model's order (no sort column).
  void Unsort();
  void Sort();
  String Text(int Row) const;

private:
  struct Members;
  std::unique_ptr<Members> m;
};
