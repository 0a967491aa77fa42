// Private to the platform layer: the fonts made lately on a thread, kept for the drawing that
// follows (Qt's font engines belong to the thread that made them).
#pragma once

#include <QCoreApplication>
#include <QThread>

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// At most Most values made from their keys (Value(key)), the latest last; a key Same as one kept
// finds its value, else the oldest gives way. The main thread's are dropped with the
// application, before Qt's font caches go.
template <class Key, class Value, std::size_t Most, class Same = std::equal_to<Key>>
class TThreadFonts {
public:
  static Value& Of(const Key& key) {
    TKept& kept = Kept();
    auto& values = kept.Values;
    for (auto it = values.rbegin(); it != values.rend(); ++it)
      if (Same()(it->first, key)) return *it->second;
    if (!kept.Registered && QCoreApplication::instance() &&
        QThread::currentThread() == QCoreApplication::instance()->thread()) {
      qAddPostRoutine(Drop);
      kept.Registered = true;
    }
    if (values.size() >= Most) values.erase(values.begin());
    values.emplace_back(key, std::make_unique<Value>(key));
    return *values.back().second;
  }

private:
  struct TKept {
    std::vector<std::pair<Key, std::unique_ptr<Value>>> Values;
    bool Registered = false;
  };
  static TKept& Kept() {
    thread_local TKept kept;
    return kept;
  }
  static void Drop() {
    Kept().Values.clear();
    Kept().Registered = false;
  }
};
