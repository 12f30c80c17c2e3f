// tr_status_rules.h
//
// How the red (0), amber (1) and green (2) statuses of a language's parts add
// up to the picture of a tab: two parts shown as one (header and footer, the
// web site's two tabs), every part of a section (the documentation), and a
// list's counters (the help windows). Values outside 0..2 count as amber.
#pragma once

#include <QList>

namespace zeruzi {

// Red only when both are red, green only when both are green.
int TrPairStatus(int a, int b);
// Red when every part is red, green when every part is green, else amber.
// No parts: red.
int TrAllStatus(const QList<int>& parts);
// A list by its counters: red when every item is red (also with no items),
// green when every item is green, else amber.
int TrCountersStatus(int red, int amber, int green);

}  // namespace zeruzi
