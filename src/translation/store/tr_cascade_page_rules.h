// tr_cascade_page_rules.h
//
// Two rules the cascade applies to a language's pages after their rows are
// added or merged, when the language is made and at every Cascade Changes:
//
// The referenced-page rule: a page or popup that shows a page of another
// registered project takes its translation from that project's translation
// database of the same language (titles, documents and status), so the
// translator never translates it twice. When the referenced project has no
// such database the row gets status 12, which no counter counts.
//
// The editable-heading rule: item 22 of a page's store (the heading has its
// own page) is carried into the translation page store, so a translated
// heading shows its editors and is compiled as the project's is. A new row
// takes it only when it is "Yes"; an existing row always takes the project's
// value.
//
// Both run on the language connection with the project attached as "proj".
// Referenced translation databases are opened read-only and only their
// translated page tables are read.
#pragma once

#include <QSet>
#include <QString>

namespace zeruzi {

class TSqlRunner;

// rows: the language's rows of TranslatedTopics (topics) or TranslatedPopups;
// added: the IDs of rows this run added (all rows when the language is new).
void ApplyReferencedPageRule(TSqlRunner& sql, const QString& language, bool topics, const QSet<qint64>& added);
void ApplyEditableHeadingRule(TSqlRunner& sql, const QString& language, const QSet<qint64>& added);

}  // namespace zeruzi
