// page_deletion.h
//
// Deleting many topics or popups in one step, as one transaction: per page,
// the referenced project's usage count goes down, the page's keyword rows
// go and with them every keyword no other page uses, then the page row and
// the rows of the links the page held. The
// children of a deleted heading move to the top level. Any failure rolls the
// whole deletion back, so either every checked page went or none did. Pages
// locked by another author are left in place and named. The panel that
// checks the pages is ui/tq_delete_all.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace zdb {
class TADOConnection;
}

namespace zeruzi {

// The deletion was rolled back; what() is the logged reason.
class EDeletePagesFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TDeletePagesResult {
  QList<int> Deleted;         // page ids that went
  QStringList Skipped;        // titles of pages locked by another author
  QList<int> RemovedKeywords; // Keys ids that went (their keyword tree nodes go too)
};

// Throws EDeletePagesFailed after rolling back. lockedByOther may be empty.
TDeletePagesResult DeletePages(zdb::TADOConnection& db, bool popups, const QList<int>& ids,
                               const std::function<bool(int id)>& lockedByOther = {});

}  // namespace zeruzi
