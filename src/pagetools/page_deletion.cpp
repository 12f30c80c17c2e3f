// page_deletion.cpp
#include "pagetools/page_deletion.h"

#include "app/diagnostic_log.h"
#include "pageprops/project_transaction.h"
#include "pagetools/tool_queries.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"

namespace zeruzi {

namespace {

// Removes the page's keyword rows; a keyword no other page uses leaves the
// index too, unless sub-keywords hang below it.
void RemoveIndexEntriesOf(zdb::TADOConnection& db, const QString& contextString, QList<int>& removedKeys) {
  // The keywords are read before the delete below, because these rows are what ties them to the
  // page.
  auto rows = ToolQuery(db, QStringLiteral("select Keyword from KeysTopics where ContextString=:A order by Keyword"),
                        {contextString});
  QStringList keywords;
  for (rows->First(); !rows->Eof(); rows->Next()) keywords << rows->Fields(0).AsString();
  rows.reset();
  // This has to come before the lookups in the loop. Once the page's own rows are gone, a row
  // found for a keyword belongs to another page; with them still there, every keyword would look
  // as if it were in use.
  db.Execute(QStringLiteral("DELETE FROM KeysTopics WHERE ContextString = ?"), {contextString});
  for (const QString& keyword : keywords) {
    MainLog().LogMessage(QStringLiteral("Removed KeysTopic entry for ") + keyword);
    const QVariant other =
        ToolScalar(db, QStringLiteral("select ContextString from KeysTopics where Keyword=:A"), {keyword});
    if (other.isValid()) {
      MainLog().LogMessage(QStringLiteral("Another Topic [") + other.toString() +
                           QStringLiteral("] still refers to this keyword, so leaving in Index"));
      continue;
    }
    MainLog().LogMessage(QStringLiteral("This keyword was only used by this page we are deleting, so removing from Index"));
    // The same keyword can have several Keys rows, so each ID is judged by itself. The ids are
    // collected and the query released before rows of that table are deleted.
    auto keys = ToolQuery(db, QStringLiteral("select ID from Keys where Keyword=:A"), {keyword});
    QList<int> ids;
    for (keys->First(); !keys->Eof(); keys->Next()) ids << keys->Fields(0).AsInteger();
    keys.reset();
    for (const int id : ids) {
      // An entry with sub-keywords stays although no page uses it; removing it would leave their
      // ParentID pointing at nothing.
      if (ToolScalar(db, QStringLiteral("select count(*) from Keys where ParentID=:A"), {id}).toInt() > 0) continue;
      db.Execute(QStringLiteral("DELETE FROM Keys WHERE ID = ?"), {id});
      removedKeys << id;
    }
  }
  MainLog().LogMessage(QStringLiteral("Finished dealing with Index"));
}

}  // namespace

TDeletePagesResult DeletePages(zdb::TADOConnection& db, bool popups, const QList<int>& ids,
                               const std::function<bool(int id)>& lockedByOther) {
  const QString table = popups ? QStringLiteral("Popups") : QStringLiteral("Topics");
  // The result is built inside the callback, so a throw discards the partly filled lists together
  // with the database changes.
  return RunInTransaction<EDeletePagesFailed>(db, "btnDeleteClick", [&] {
    TDeletePagesResult result;
    for (const int id : ids) {
      // A table name cannot be a bound parameter, so it is joined in from one of two fixed
      // literals; the id is bound.
      auto row = ToolQuery(db, QStringLiteral("select Title, ContextString, ReferencedProject from ") + table +
                                   QStringLiteral(" where ID=:A"),
                           {id});
      // An id without a row is passed over and appears in neither list. That also covers an id
      // given twice, as its row is gone by the second time.
      if (row->IsEmpty()) continue;
      const QString title = row->Fields(0).AsString();
      const QString contextString = row->Fields(1).AsString();
      const int referenced = row->Fields(2).AsInteger();
      row.reset();
      // Asked before the first write for this page, so a skipped page keeps its keywords and the
      // project's usage count stays as it was.
      if (lockedByOther && lockedByOther(id)) {
        result.Skipped << title;
        continue;
      }
      MainLog().LogMessage(QStringLiteral("Multi-Deleting Page: ") + title);
      if (referenced > 0) {
        const QString used = popups ? QStringLiteral("UsedPopups") : QStringLiteral("UsedTopics");
        // Every %1 becomes the column name. The CASE keeps the count from going below zero: 3
        // becomes 2, 1 becomes 0, and 0 or NULL becomes 0.
        db.Execute(QStringLiteral("UPDATE ProjectRegister SET %1 = CASE WHEN %1 > 1 THEN %1 - 1 ELSE 0 END WHERE ID = ?")
                       .arg(used),
                   {referenced});
      }
      // With an empty context string the delete would hit every keyword row whose own string is
      // empty, whichever page it came from.
      if (!contextString.isEmpty()) RemoveIndexEntriesOf(db, contextString, result.RemovedKeywords);
      // Anything but exactly one deleted row throws, which undoes the pages already handled in
      // this call as well.
      if (db.Execute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ID = ?"), {id}) != 1)
        throw std::runtime_error("the page row " + std::to_string(id) + " could not be deleted");
      // The links the page itself held go with it, unless another page
      // answers to the same context string.
      db.Execute(QStringLiteral("DELETE FROM Links WHERE LinkFromCS = ? AND NOT EXISTS (SELECT 1 FROM Topics WHERE "
                                "ContextString = ?) AND NOT EXISTS (SELECT 1 FROM Popups WHERE ContextString = ?)"),
                 {contextString, contextString, contextString});
      result.Deleted << id;
    }
    // Done once after the loop, because a parent may come later in ids than its child. Popups take
    // no part, as only Topics is treated as a tree here.
    if (!popups && !result.Deleted.isEmpty()) {
      // Children of a deleted heading move to the top level, keeping their
      // Sequence; so do two pages that name each other as parent.
      auto orphans = ToolQuery(db, QStringLiteral("select ID, ParentID from Topics where ParentID <> 0 and ParentID not in "
                                                  "(select ID from Topics)"));
      // Logged before the update, which overwrites the ParentID values. The id written is that of
      // the absent parent, not of the child.
      for (orphans->First(); !orphans->Eof(); orphans->Next())
        MainLog().LogWarning(QStringLiteral("Topic with ID:") + orphans->Fields(1).AsString() +
                             QStringLiteral(" was not found"));
      orphans.reset();
      db.Execute(QStringLiteral("UPDATE Topics SET ParentID = 0 WHERE ParentID <> 0 AND ParentID NOT IN (SELECT ID FROM Topics)"));
      // The inner select fetches the parent's own ParentID. If topic 5 names 8 and topic 8 names
      // 5, the lookup for 5 returns 5 and the row matches. A topic that names itself matches as
      // well. The whole table is checked, not just the neighbours of deleted pages.
      db.Execute(QStringLiteral("UPDATE Topics SET ParentID = 0 WHERE ParentID <> 0 AND ID IN (SELECT t.ParentID FROM "
                                "Topics t WHERE t.ParentID <> 0 AND t.ID = Topics.ParentID)"));
    }
    return result;
  });
}

}  // namespace zeruzi
