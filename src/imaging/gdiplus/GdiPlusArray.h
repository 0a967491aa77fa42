// The wrapper's reference-counted array, in which variable-length results come back and
// through which GDI+ fills them in place. Interface elements are counted references.
#pragma once

#include <memory>
#include <vector>

template <class T>
class TGPArray {
public:
  // Stands before the first element; the array must outlive it.
  class TEnumerator {
  public:
    explicit TEnumerator(TGPArray* array) : FArray(array) {}
    // False once the end is reached, also on every later call.
    bool MoveNext() {
      if (FIndex >= FArray->GetCount()) return false;
      ++FIndex;
      return FIndex < FArray->GetCount();
    }
    T GetCurrent() const { return FArray->GetItem(FIndex); }

  private:
    TGPArray* FArray;
    int FIndex = -1;
  };

  // count zero-filled (null) elements.
  static std::shared_ptr<TGPArray> Create(int count) {
    return std::shared_ptr<TGPArray>(new TGPArray(count));
  }

  int GetCount() const { return int(FItems.size()); }
  // Resizes only when the count differs: new elements are zero-filled, dropped ones released.
  void SetCount(int value) {
    if (value != GetCount()) FItems.resize(std::size_t(value < 0 ? 0 : value));
  }
  // Indexes are not validated.
  T GetItem(int index) const { return FItems[std::size_t(index)]; }
  void SetItem(int index, const T& value) { FItems[std::size_t(index)] = value; }
  // The first element, where GDI+ writes; valid until the next SetCount.
  T* GetItemPtr() { return FItems.data(); }
  std::unique_ptr<TEnumerator> GetEnumerator() { return std::make_unique<TEnumerator>(this); }

private:
  explicit TGPArray(int count) : FItems(std::size_t(count < 0 ? 0 : count), T{}) {}
  std::vector<T> FItems;
};

template <class T>
using IGPArray = std::shared_ptr<TGPArray<T>>;
