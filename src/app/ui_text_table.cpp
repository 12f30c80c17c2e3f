// ui_text_table.cpp
#include "app/ui_text_table.h"

namespace zeruzi {

QString TUITextTable::Value(const QString& key) const {
  const QStringList& lines = *this;
  if (!FHasIndex || FIndexed.constData() != lines.constData() || FIndexed.size() != lines.size()) {
    FIndex.clear();
    FIndex.reserve(lines.size());
    for (const QString& line : lines) {
      const qsizetype eq = line.indexOf(u'=');
      if (eq < 0) continue;
      // The first line of a key wins, as a scan from the top finds it.
      const QString key = line.left(eq).toCaseFolded();
      if (!FIndex.contains(key)) FIndex.insert(key, line.mid(eq + 1));
    }
    FIndexed = lines;
    FHasIndex = true;
  }
  return FIndex.value(key.toCaseFolded());
}

}  // namespace zeruzi
