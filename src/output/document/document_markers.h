// document_markers.h
//
// The reserved markers an author types into the pages and sections of a
// printed document ("[$TITLE]", "[$HELPID]", "[$TODAY]", ...), replaced in
// any mixture of capitals. A page's own values go in while the page is
// prepared, so a page kept for the next compile keeps them while it stays
// unchanged; the clock's go in over the finished document at every compile,
// so a reused page never shows an earlier day. (A marker that Insert Variable
// put in has taken the style of the text around it when the variables were
// replaced.)
#pragma once

#include "app/textmarkers.h"

#include <QDateTime>

#include <map>

namespace zeruzi {

class Tdm;
namespace rv {
class TCustomRVData;
}

// The markers of one kind in every text item of data, table cells included;
// returns how many items changed.
int ReplaceDocumentMarkers(rv::TCustomRVData& data, TMarkerValues values, const TPageMarkerRow& page,
                           const QDateTime& now);

// The marker values of every page of the project, by page id.
std::map<int, TPageMarkerRow> DocumentMarkerRows(Tdm& module);

}  // namespace zeruzi
