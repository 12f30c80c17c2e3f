// jettext_compare.cpp
//
// The JETTEXT comparator. It runs inside index b-trees, so it must be a pure
// total order: it depends only on the code points, never on the user's locale.
// This file needs no SQLite: the program's connections and the loadable
// extension that lets other SQLite tools read a project share it.
#include "platform/db/jettext.h"

#include <algorithm>

namespace zdb {
namespace {

bool IsAscii(QStringView s) {
  for (QChar c : s)
    if (c.unicode() >= 0x80) return false;
  return true;
}

inline ushort AsciiLower(ushort c) { return (c >= 'A' && c <= 'Z') ? ushort(c + 32) : c; }

int AsciiCompare(QStringView a, QStringView b) {
  const qsizetype n = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i) {
    const ushort x = AsciiLower(a[i].unicode()), y = AsciiLower(b[i].unicode());
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

QString PrimaryKey(QStringView s) {
  const QString nfd = s.toString().normalized(QString::NormalizationForm_D);
  QString out;
  out.reserve(nfd.size());
  for (QChar c : nfd) {
    const auto cat = c.category();
    if (cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining || cat == QChar::Mark_Enclosing) continue;
    out.append(c);
  }
  return out.toCaseFolded();
}

QString SecondaryKey(QStringView s) { return s.toString().normalized(QString::NormalizationForm_C).toCaseFolded(); }

int CodePointCompare(const QString& a, const QString& b) {
  const int c = QStringView(a).compare(QStringView(b), Qt::CaseSensitive);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

int JetTextCompare(QStringView a, QStringView b) {
  if (IsAscii(a) && IsAscii(b)) return AsciiCompare(a, b);
  const int p = CodePointCompare(PrimaryKey(a), PrimaryKey(b));
  if (p != 0) return p;
  return CodePointCompare(SecondaryKey(a), SecondaryKey(b));
}

QString JetTextKey(QStringView s) {
  if (IsAscii(s)) return s.toString().toLower();
  return SecondaryKey(s);
}

int JetTextCollate(void*, int n1, const void* s1, int n2, const void* s2) {
  // Index maintenance calls this for every comparison; most texts are ASCII.
  const auto* a8 = static_cast<const unsigned char*>(s1);
  const auto* b8 = static_cast<const unsigned char*>(s2);
  const int n = std::min(n1, n2);
  int i = 0;
  for (; i < n; ++i) {
    if (a8[i] >= 0x80 || b8[i] >= 0x80) break;
    const ushort x = AsciiLower(a8[i]), y = AsciiLower(b8[i]);
    if (x != y) {
      // Decided here only when neither remaining text can change the order.
      bool ascii = true;
      for (int k = i; k < n1 && ascii; ++k) ascii = a8[k] < 0x80;
      for (int k = i; k < n2 && ascii; ++k) ascii = b8[k] < 0x80;
      if (ascii) return x < y ? -1 : 1;
      break;
    }
  }
  if (i == n) {
    bool ascii = true;
    for (int k = n; k < n1 && ascii; ++k) ascii = a8[k] < 0x80;
    for (int k = n; k < n2 && ascii; ++k) ascii = b8[k] < 0x80;
    if (ascii) return n1 == n2 ? 0 : (n1 < n2 ? -1 : 1);
  }
  const QString a = QString::fromUtf8(static_cast<const char*>(s1), n1);
  const QString b = QString::fromUtf8(static_cast<const char*>(s2), n2);
  return JetTextCompare(a, b);
}

}  // namespace zdb
