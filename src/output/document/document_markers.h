// document_markers.h
//
// The reserved markers an author types into the pages and sections of a
// printed document ("[$TITLE]", "[$HELPID]", "[$TODAY]", ...), replaced in
// any mixture of capitals. A page's own values go in while the page is
// prepared, so a page kept for the next compile keeps them while it stays
// unchanged; the clock's go in over the finished document at every compile,
// so a reused page never shows an earlier day. A marker that Insert Variable
// put in as a text item of its own, in its marker style, hands its value the
// style of the text around it.
#pragma once

#include "app/textmarkers.h"

#include <QDateTime>

#include <map>

namespace zeruzi {

class Tdm;
namespace rv {
class TCustomRVData;
class TRVStyle;
}  // namespace rv

// The markers of one kind in every text item of data, table cells included;
// returns how many items changed.
int ReplaceDocumentMarkers(rv::TCustomRVData& data, const rv::TRVStyle* style, TMarkerValues values,
                           const TPageMarkerRow& page, const QDateTime& now);

// The marker values of every page of the project, by page id.
std::map<int, TPageMarkerRow> DocumentMarkerRows(Tdm& module);

}  // namespace zeruzi
