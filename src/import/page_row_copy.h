// page_row_copy.h
//
// Copying page rows between projects: the field-by-field copy the referenced
// pages, the adding wizard and the page import share, and the output exclude
// flags every page row carries. Which fields each of them copies stays with it.
#pragma once

#include <QStringList>

namespace zdb {
class TDataSet;
}

namespace zeruzi {

// Copies the named fields that both rows have; a field missing on either side
// (an older project) is passed over.
void CopyFields(zdb::TDataSet& from, zdb::TDataSet& to, const QStringList& fields);

// The per-output Exclude flags of Topics and Popups rows.
const QStringList& PageExcludeFlags();

}  // namespace zeruzi
