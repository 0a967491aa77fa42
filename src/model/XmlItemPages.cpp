// Pages of element memory for the XML reader.
#include "model/XmlProject_p.h"

#include <atomic>
#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define QB_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define QB_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define QB_POISON(p, n) ((void)(p), (void)(n))
#define QB_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

constexpr size_t kPageBytes = 64 * 1024;
// Elements larger than this take memory of their own rather than leave pages half empty.
constexpr size_t kLargestInPage = kPageBytes / 8;

}  // namespace

struct TXMLItemPages::TPage {
  // Elements in the page, plus one while a reader carves from it.
  std::atomic<size_t> live{1};
  char* next;
  char* end;
};

namespace {

// What precedes each piece of memory: its page (nullptr when alone) and, in checked builds, its
// size for poisoning it when freed. What follows is aligned for pointers, which is all an
// element needs; the prefix is one pointer in other builds.
struct TPrefix {
  TXMLItemPages::TPage* page;
#if defined(__SANITIZE_ADDRESS__)
  size_t bytes;
#endif
};

TPrefix PrefixOf(TXMLItemPages::TPage* page, [[maybe_unused]] size_t bytes) {
#if defined(__SANITIZE_ADDRESS__)
  return {page, bytes};
#else
  return {page};
#endif
}

size_t Rounded(size_t bytes) {
  return (bytes + alignof(TPrefix) - 1) / alignof(TPrefix) * alignof(TPrefix);
}

}  // namespace

TXMLItemPages::~TXMLItemPages() { Release(FPage); }

void TXMLItemPages::Release(TPage* page) {
  if (page && page->live.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    QB_UNPOISON(page, kPageBytes);
    page->~TPage();
    ::operator delete(page);
  }
}

void* TXMLItemPages::AllocateAlone(size_t bytes) {
  auto* prefix = static_cast<TPrefix*>(::operator new(sizeof(TPrefix) + bytes));
  *prefix = PrefixOf(nullptr, bytes);
  return prefix + 1;
}

void* TXMLItemPages::Allocate(size_t bytes) {
  if (bytes > kLargestInPage) return AllocateAlone(bytes);
  size_t need = sizeof(TPrefix) + Rounded(bytes);
  if (!FPage || size_t(FPage->end - FPage->next) < need) {
    char* memory = static_cast<char*>(::operator new(kPageBytes));
    auto* page = new (memory) TPage;
    page->next = memory + Rounded(sizeof(TPage));
    page->end = memory + kPageBytes;
    // Memory not handed out yet, or freed, is out of bounds for checked builds.
    QB_POISON(page->next, size_t(page->end - page->next));
    Release(FPage);
    FPage = page;
  }
  char* memory = FPage->next;
  FPage->next += need;
  FPage->live.fetch_add(1, std::memory_order_relaxed);
  QB_UNPOISON(memory, need);
  auto* prefix = reinterpret_cast<TPrefix*>(memory);
  *prefix = PrefixOf(FPage, bytes);
  return prefix + 1;
}

void TXMLItemPages::Free(void* memory) {
  if (!memory) return;
  TPrefix* prefix = static_cast<TPrefix*>(memory) - 1;
  TPage* page = prefix->page;
  if (!page) {
    ::operator delete(prefix);
    return;
  }
#if defined(__SANITIZE_ADDRESS__)
  QB_POISON(prefix, sizeof(TPrefix) + Rounded(prefix->bytes));
#endif
  Release(page);
}

#undef QB_POISON
#undef QB_UNPOISON
