// ui_text_table.h
//
// A table of UI texts: the "KEY=text" lines as stored, which callers read and
// change as a list, with a lookup by key that does not scan the lines. The
// lookup is asked for every caption, message and report line, so a scan of
// the few thousand lines per lookup made reports of many rows slow.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace zeruzi {

class TUITextTable : public QStringList {
 public:
  using QList<QString>::QList;
  using QList<QString>::operator=;
  TUITextTable() = default;
  explicit TUITextTable(const QStringList& lines) : QStringList(lines) {}

  // The text after the first "=" of the first line whose key matches without
  // regard to case; empty when none does.
  QString Value(const QString& key) const;

 private:
  // The lines the index was built from. Holding a shared copy makes any
  // change to the table detach it from this copy, which is how a change made
  // through the list (assignment, prepend, an edited line) is noticed.
  mutable QStringList FIndexed;
  mutable QHash<QString, QString> FIndex;
  mutable bool FHasIndex = false;
};

}  // namespace zeruzi
