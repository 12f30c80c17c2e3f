// rv_fixture.h
//
// Documents built in code for the rich-text tests: one holding every item
// kind, and the small registered control class with a polygon hotspot
// collection that stands in for the program's page image.
#pragma once

#include "platform/richview/richview.h"

#include <ostream>

// Readable QString values in test failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace zeruzi::rv::test {

// A control class with a collection property, registered as "TTestHotImage".
void RegisterTestControls();

// Styles: text 0 plain, 1 bold, 2 link (Jump), 3 protected link (bits 284);
// paragraphs 0 and 1 (centred); lists 0 (decimal, two levels) and 1 (bullet).
void AddTestStyles(TRVStyle& style);

// Every item kind: text in three styles, BR, page break, breaks of each
// style, pictures of each class (WMF bytes too), hot picture, bullet, hotspot,
// a registered and an unregistered control, a 3 x 3 table with a 2 x 2 merge
// holding a nested table, two lists with a restart, a tab, checkpoints
// including a trailing one, background and margins.
void BuildEveryKindDocument(TCustomRichView& view);

QByteArray SaveToBytes(TCustomRichView& view);
bool LoadFromBytes(TCustomRichView& view, const QByteArray& bytes);

// A readable dump of the item tree, for failure messages and tree checks.
QString DumpItems(const TCustomRVData& data);

}  // namespace zeruzi::rv::test
