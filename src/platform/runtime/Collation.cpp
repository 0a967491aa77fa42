// Locale collation over the platform's collator.
#include "platform/runtime/Collation.h"

#include <QCollator>
#include <QLocale>
#include <QString>

int CompareLocaleText(StringView A, StringView B, bool IgnoreCase) {
  // One collator per case mode and thread: making one is costly, sorting compares many times.
  thread_local QCollator sensitive = [] {
    QCollator c{QLocale()};
    c.setCaseSensitivity(Qt::CaseSensitive);
    return c;
  }();
  thread_local QCollator insensitive = [] {
    QCollator c{QLocale()};
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
  }();
  const QString a = QString::fromUtf16(A.data(), static_cast<qsizetype>(A.size()));
  const QString b = QString::fromUtf16(B.data(), static_cast<qsizetype>(B.size()));
  const int r = (IgnoreCase ? insensitive : sensitive).compare(a, b);
  // Brings the collator's result to exactly -1, 0 or 1, as the header promises; its size carries
  // no meaning.
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

int CompareFileNames(StringView A, StringView B) {
  // Takes the default locale at the thread's first call; a default set later does not reach a
  // collator already made.
  thread_local QCollator names = [] {
    QCollator c{QLocale()};
    c.setCaseSensitivity(Qt::CaseInsensitive);
    c.setNumericMode(true);
    return c;
  }();
  const QString a = QString::fromUtf16(A.data(), static_cast<qsizetype>(A.size()));
  const QString b = QString::fromUtf16(B.data(), static_cast<qsizetype>(B.size()));
  // Names the collator finds equal, such as ones that differ just in case, are ordered by their
  // UTF-16 units. So 0 means identical names, and a sorted list has one definite order.
  if (const int r = names.compare(a, b); r != 0) return r < 0 ? -1 : 1;
  return A < B ? -1 : A == B ? 0 : 1;
}
