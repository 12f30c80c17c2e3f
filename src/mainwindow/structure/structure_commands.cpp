// structure_commands.cpp
//
// What every structure command shares: the transaction scope, statements with
// bound values, the renumbering of a contents level, the removal of a page's
// index entries and links, and the node records of new pages. The commands
// themselves are in the tq_*.cpp files beside this one.
#include "mainwindow/structure/structure_commands.h"

#include <QScopeGuard>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "platform/db/dataset.h"
#include "platform/ui/modal.h"
#include "platform/vt/vt_model.h"
#include "store/tq_dm.h"

namespace zeruzi {

// Supplies the database side of the structure commands: sequence numbers, a transaction that
// undoes itself, parameterized statements, and the clean-up of index entries and links. Rows are
// changed inside a transaction object; leaving its scope without Commit rolls them back, after
// which the open data sets are read again and the user is told. Trees are not covered by that
// rollback, so keyword nodes are dropped only after the commit. New pages take the middle of a
// gap: between 10000 and 20000 comes 15000, but between 10 and 11 comes 10 again, and only
// renumbering the level restores the gaps.
int NewSequenceNumber(const QVariant& previous, const QVariant& next) {
  const bool hasPrevious = previous.isValid() && !previous.isNull();
  const bool hasNext = next.isValid() && !next.isNull();
  if (!hasPrevious && !hasNext) return 10000;
  if (!hasPrevious) {
    const int n = next.toInt();
    return n < 1 ? 0 : n / 2;
  }
  const int p = previous.toInt();
  if (!hasNext) return p + 10000;
  return p + (next.toInt() - p) / 2;
}

TStructureTransaction::TStructureTransaction(Tdm& dataModule) : dm(dataModule) {
  dm.db->BeginTrans();
  // Set only once BeginTrans has returned, so that a rollback is never tried for a transaction
  // that did not start.
  open = true;
  MainLog().LogMessage(QStringLiteral("StartTransaction"));
}

TStructureTransaction::~TStructureTransaction() {
  if (!open) return;
  // A destructor must not let an exception out: during unwinding from a failed command that would
  // end the program. A failed rollback is therefore only logged.
  try {
    dm.db->RollbackTrans();
    MainLog().LogMessage(QStringLiteral("Rolled Back Transaction"));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("RollbackTrans exception: ") + QString::fromUtf8(e.what()));
  }
}

void TStructureTransaction::Commit() {
  // If CommitTrans throws, open is still true and the destructor rolls back.
  dm.db->CommitTrans();
  open = false;
  MainLog().LogMessage(QStringLiteral("Committed"));
}

// Only references are kept, so the data module and the four trees must outlive this object.
TStructureCommands::TStructureCommands(Tdm& dataModule, TVTreeModel& contents, TVTreeModel& navigation,
                                       TVTreeModel& popups, TVTreeModel& keywords)
    : dm(dataModule), vtC(contents), vtNav(navigation), vtP(popups), vtI(keywords) {}

int TStructureCommands::Exec(const QString& sql, const QVariantList& values) { return dm.db->Execute(sql, values); }

std::unique_ptr<zdb::TADOQuery> TStructureCommands::Query(const QString& sql, const QVariantList& values) {
  auto q = std::make_unique<zdb::TADOQuery>(nullptr, QStringLiteral("qStructure"));
  q->SetConnection(dm.db);
  q->SetCommandText(sql);
  for (int i = 0; i < values.size(); ++i) {
    // Values are bound by position to letters: the first to :A, the second to :B. The SQL must use
    // the names in that order, without gaps.
    q->Parameters().ParamByName(QString(QChar(u'A' + i))).SetValue(values[i]);
  }
  q->Open();
  return q;
}

QVariant TStructureCommands::Scalar(const QString& sql, const QVariantList& values) {
  auto q = Query(sql, values);
  // No row gives an invalid QVariant, whose toInt() is 0, so callers that need to tell "no row"
  // from zero must test isValid().
  if (q->IsEmpty()) return {};
  return q->Fields(0).Value();
}

void TStructureCommands::RefreshDataSets() {
  for (zdb::TDataSet* d : {static_cast<zdb::TDataSet*>(dm.dsT), static_cast<zdb::TDataSet*>(dm.dsTGeneric),
                           static_cast<zdb::TDataSet*>(dm.dsP), static_cast<zdb::TDataSet*>(dm.dsPGeneric),
                           static_cast<zdb::TDataSet*>(dm.dsK), static_cast<zdb::TDataSet*>(dm.dsKT),
                           static_cast<zdb::TDataSet*>(dm.dsLinks), static_cast<zdb::TDataSet*>(dm.dsRegister)}) {
    if (!d || !d->Active()) continue;
    try {
      // Edits not yet posted in these data sets are discarded, so anything worth keeping must be
      // saved before a command gets here. Each set has its own try, so that one failure does not
      // leave the rest stale.
      if (d->State() == zdb::DsState::Edit || d->State() == zdb::DsState::Insert) d->Cancel();
      d->Refresh();
    } catch (const std::exception& e) {
      MainLog().LogError(QStringLiteral("RefreshDataSets exception: ") + QString::fromUtf8(e.what()));
    }
  }
  // The Index tab's pages of the keyword shown: read again, as choosing the
  // keyword reads them, so a renamed page shows its new title.
  if (dm.qKT && dm.qKT->Active()) {
    try {
      dm.qKT->Close();
      dm.qKT->Open();
    } catch (const std::exception& e) {
      MainLog().LogError(QStringLiteral("RefreshDataSets exception: ") + QString::fromUtf8(e.what()));
    }
  }
}

// Does not roll back by itself. The transaction object must already be destroyed, as it is in a
// catch block outside its scope; otherwise the refresh would still read the changes being undone.
// The refresh comes before the message box, so the data is current while the user reads it.
void TStructureCommands::ReportRollback(const QString& routine, const std::exception& e) {
  const QString message = QString::fromUtf8(e.what());
  MainLog().LogError(routine + QStringLiteral(" commit exception: ") + message);
  RefreshDataSets();
  TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_MSG_STRUCTURE_ROLLED_BACK"), message,
                       MB_OK | MB_ICONWARNING);
}

bool TStructureCommands::Busy() const { return dm.mw.Busy; }

void TStructureCommands::Resequencing(bool on) {
  if (Hooks.SetResequencing) Hooks.SetResequencing(on);
}

void TStructureCommands::CaptionsChanged() {
  if (Hooks.UpdateTabCaptions) Hooks.UpdateTabCaptions();
}

void TStructureCommands::ResequenceLevel(TVNode* parent) {
  Resequencing(true);
  // Clears the flag on an exception as well; left on, it would keep the contents tree's change
  // handler from saving and loading.
  const auto off = qScopeGuard([this] { Resequencing(false); });
  const std::vector<TVNode*>& siblings = parent ? parent->Children() : vtC.Roots();
  int number = 10000;
  for (TVNode* node : siblings) {
    // The order comes from the tree, so nodes must be in their new places before this runs. Three
    // siblings get 10000, 20000 and 30000. No transaction is opened here; without one from the
    // caller, an error midway leaves the level half renumbered.
    Exec(QStringLiteral("UPDATE Topics SET Sequence = ? WHERE ID = ?"), {number, node->Data.TableID});
    number += 10000;
  }
}

void TStructureCommands::ResequenceContentsCurrentLevel(TVNode* node) {
  if (!node) return;
  MainLog().LogMessage(QStringLiteral("ResequenceContentsCurrentLevel"));
  // A top-level node has no parent, and the nullptr then selects the root nodes.
  ResequenceLevel(node->Parent());
}

void TStructureCommands::SequenceContentsRootNodes() { ResequenceLevel(nullptr); }

QList<int> TStructureCommands::RemoveIndexEntries(const QString& contextString) {
  QList<int> removed;
  // An empty context string would match every row stored with a blank one, and so strip other
  // pages of their keywords.
  if (contextString.isEmpty()) return removed;
  auto rows = Query(QStringLiteral("select Keyword from KeysTopics where ContextString=:A order by Keyword"),
                    {contextString});
  QStringList keywords;
  for (rows->First(); !rows->Eof(); rows->Next()) keywords << rows->Fields(0).AsString();
  // The keywords have been copied out, so the query is released before the DELETE changes the
  // table it was reading.
  rows.reset();
  // Must come before the counting below, so that only other pages are counted. If "intro" and
  // "setup" both use "print" and only "intro" uses "margins", removing "intro" deletes "margins"
  // and keeps "print".
  Exec(QStringLiteral("DELETE FROM KeysTopics WHERE ContextString = ?"), {contextString});
  for (const QString& keyword : keywords) {
    MainLog().LogMessage(QStringLiteral("Removed KeysTopic entry for ") + keyword);
    if (Scalar(QStringLiteral("select count(*) from KeysTopics where Keyword=:A"), {keyword}).toInt() > 0) {
      MainLog().LogMessage(QStringLiteral("Another Topic still refers to this keyword, so leaving in Index"));
      continue;
    }
    MainLog().LogMessage(QStringLiteral("This keyword was only used by this page we are deleting, so removing from Index"));
    auto keys = Query(QStringLiteral("select ID from Keys where Keyword=:A"), {keyword});
    for (keys->First(); !keys->Eof(); keys->Next()) {
      const int id = keys->Fields(0).AsInteger();
      // A keyword with sub-keywords stays: removing it would orphan them.
      if (Scalar(QStringLiteral("select count(*) from Keys where ParentID=:A"), {id}).toInt() > 0) continue;
      Exec(QStringLiteral("DELETE FROM Keys WHERE ID = ?"), {id});
      removed << id;
    }
  }
  MainLog().LogMessage(QStringLiteral("Finished dealing with Index"));
  return removed;
}

// Call this only after the commit: a rollback brings back the Keys rows but not the deleted nodes.
// Ids without a node are skipped.
void TStructureCommands::DropKeywordNodes(const QList<int>& keyIds) {
  for (int id : keyIds) {
    if (TVNode* node = vtI.FindNodeByTableID(id)) vtI.DeleteNode(node);
  }
}

int TStructureCommands::LinkCount(const QString& contextString) {
  if (contextString.isEmpty()) return 0;
  return Scalar(QStringLiteral("select count(*) from Links where LinkToCS=:A"), {contextString}).toInt();
}

int TStructureCommands::DeleteLinks(const QString& contextString) {
  if (Hooks.DeleteAllLinks) return Hooks.DeleteAllLinks(contextString);
  return Exec(QStringLiteral("DELETE FROM Links WHERE LinkToCS = ?"), {contextString});
}

// Run this after the page's own row is deleted; before that, NOT EXISTS finds the row and nothing
// is removed. Links also stay when the context string lives on in the other table, as when a topic
// has become a popup. The value is passed three times because each "?" takes the next one.
int TStructureCommands::DeleteOwnLinkRows(const QString& contextString) {
  // The links the page held go with it, unless another page answers to the
  // same context string.
  return Exec(QStringLiteral("DELETE FROM Links WHERE LinkFromCS = ? AND NOT EXISTS (SELECT 1 FROM Topics WHERE "
                             "ContextString = ?) AND NOT EXISTS (SELECT 1 FROM Popups WHERE ContextString = ?)"),
              {contextString, contextString, contextString});
}

void TStructureCommands::FillPageNode(TVNode* node, int id) {
  // Reads over the connection that does the writing, so a row inserted in the transaction still
  // open is found. If there is no row, the node stays as it was.
  auto row = Query(QStringLiteral("select Title, ImageIndex, PageType, HelpID, ContextString, StatusIndex "
                                  "from Topics where ID=:A"),
                   {id});
  if (row->IsEmpty()) return;
  TDBVTData& d = node->Data;
  d.TableID = id;
  d.Title = row->FieldByName(QStringLiteral("Title")).AsString();
  d.ImageIndex = row->FieldByName(QStringLiteral("ImageIndex")).AsInteger();
  const QString type = row->FieldByName(QStringLiteral("PageType")).AsString();
  // H gives 0 and T gives 1; anything else, an empty type included, gives 2.
  d.PageKind = type == u"H" ? 0 : type == u"T" ? 1 : 2;
  d.HelpID = row->FieldByName(QStringLiteral("HelpID")).AsString().toUtf8();
  d.ContextString = row->FieldByName(QStringLiteral("ContextString")).AsString().toUtf8();
  d.ExtraText = row->FieldByName(QStringLiteral("StatusIndex")).AsString();
}

// Sets neither ImageIndex nor PageKind, so a node that held a topic before keeps those two values
// unless the caller resets them.
void TStructureCommands::FillPopupNode(TVNode* node, int id) {
  auto row = Query(QStringLiteral("select Title, HelpID, ContextString, StatusIndex from Popups where ID=:A"), {id});
  if (row->IsEmpty()) return;
  TDBVTData& d = node->Data;
  d.TableID = id;
  d.Title = row->FieldByName(QStringLiteral("Title")).AsString();
  d.HelpID = row->FieldByName(QStringLiteral("HelpID")).AsString().toUtf8();
  d.ContextString = row->FieldByName(QStringLiteral("ContextString")).AsString().toUtf8();
  d.ExtraText = row->FieldByName(QStringLiteral("StatusIndex")).AsString();
}

// Call this while the node is still in the tree, since the search starts from it. With Intro,
// Setup (holding Disk) and Usage, leaving Setup skips Disk and gives Usage; without Usage it gives
// Intro. nullptr means that no other page is left to show.
TVNode* TStructureCommands::NextToShow(TVTreeModel& tree, TVNode* node) const {
  // The node after the one leaving, outside its own subtree, else before it.
  TVNode* next = tree.GetNext(node);
  while (next && tree.IsAncestor(node, next)) next = tree.GetNext(next);
  if (next) return next;
  TVNode* previous = tree.GetPrevious(node);
  if (previous) return previous;
  for (TVNode* root : tree.Roots()) {
    if (root != node) return root;
  }
  return nullptr;
}

}  // namespace zeruzi
