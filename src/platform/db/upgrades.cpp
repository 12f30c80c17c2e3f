// upgrades.cpp
//
// A column "exists" when a field of the open data set has exactly that name
// (case matters), as the upgrades have always judged it.
#include "platform/db/upgrades.h"

#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/sys/platform_log.h"

#include <QScopeGuard>

namespace zdb {
namespace {

using zeruzi::PlatformLogError;
using zeruzi::PlatformLogMessage;
using zeruzi::PlatformLogWarning;

// Brings the tables of a database up to the columns the code expects, judging by the labels of a
// data set's fields and running ALTER TABLE or CREATE TABLE statements where something is absent.
// Every statement passes through the connection's Translate and then its Run. A routine given an
// open data set reads the labels first, closes the data set before altering its table, and opens
// it again afterwards so that its fields reflect the new columns. Standard exceptions from this
// work are caught and logged, so the caller learns of a failure only through a bool result, where
// there is one.
QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

// The returned guard logs END when it is destroyed, so the caller must keep it in a named
// variable; a discarded result would log END at once. Early returns are covered too. Only the
// pointer is captured, so name must outlive the guard, as a string literal does.
auto Enter(const char* name) {
  PlatformLogMessage(QLatin1String(name) + QStringLiteral(" BEGIN"));
  return qScopeGuard([name] { PlatformLogMessage(QLatin1String(name) + QStringLiteral(" END")); });
}

// Compares the display label rather than a field name, so the callers rely on labels that equal
// the column names. The data set should be open with its fields built when this is asked.
bool HasLabel(TDataSet& ds, const QString& column) {
  for (TField* f : ds.FieldList())
    if (f->DisplayLabel() == column) return true;
  return false;
}

// Each entry holds a name and a type, and becomes a statement of its own: Topics with "ExcludePDF
// LOGICAL" gives "ALTER TABLE Topics ADD COLUMN ExcludePDF LOGICAL".
QStringList AddColumns(const QString& table, const QStringList& columnsAndTypes) {
  QStringList out;
  for (const QString& c : columnsAndTypes) out << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table, c);
  return out;
}

// ExcludeWxWidgets is not part of this group; the callers add it with a separate statement, so its
// outcome does not depend on the group's.
QStringList ExcludeGroup(const QString& table) {
  QStringList cols;
  for (const char* c : {"ExcludeHtmlHelp", "ExcludeWinHelp", "ExcludeWebsiteHelp", "ExcludePrintable", "ExcludeRTF",
                        "ExcludePDF", "ExcludePocketPC", "ExcludeEBook"})
    cols << QLatin1String(c) + QStringLiteral(" LOGICAL");
  return AddColumns(table, cols);
}

// Opens `ds`; when that fails, runs `statements` as one group followed by a reopen.
bool OpenOrCreate(TADOConnection& db, TDataSet& ds, const QString& text, const QString& sort, const QStringList& statements,
                  const QString& errorPrefix) {
  // Any exception here, from opening or from sorting, is taken as a sign that the table has to be
  // created. It is logged only as a warning because the second attempt may still succeed.
  try {
    ds.Close();
    ds.SetConnection(&db);
    ds.SetCommandText(text);
    ds.Open();
    ds.SetSort(sort);
    return true;
  } catch (const std::exception& e) {
    PlatformLogWarning(ds.objectName() + QStringLiteral(" exception: ") + What(e));
  }
  try {
    // Calls Run directly instead of RunStatementAlone so that a failing statement throws out of
    // the loop: the remaining statements and the reopen are skipped, and the function returns
    // false.
    for (const QString& s : statements) {
      const TranslatedStatement st = db.Translate(s);
      db.Run(st, nullptr);
    }
    // The first attempt may have failed after Open, in SetSort, so the data set is closed again
    // before its text is set.
    ds.Close();
    ds.SetCommandText(text);
    ds.Open();
    ds.SetSort(sort);
    return true;
  } catch (const std::exception& e) {
    PlatformLogError(errorPrefix + QStringLiteral(" exception: ") + What(e));
    return false;
  }
}

}  // namespace

// Order matters, since a later statement may need a column that an earlier one adds. An empty list
// counts as success.
bool RunStatementGroup(TADOConnection& db, const QStringList& statements) {
  for (const QString& s : statements) {
    if (!RunStatementAlone(db, s)) return false;
  }
  return true;
}

// Translation happens inside the try, so a statement that cannot be translated is treated like one
// that fails to run: logged, with false as the only sign to the caller.
bool RunStatementAlone(TADOConnection& db, const QString& statement) {
  try {
    const TranslatedStatement st = db.Translate(statement);
    db.Run(st, nullptr);
    return true;
  } catch (const std::exception& e) {
    PlatformLogMessage(statement + QStringLiteral(": ") + What(e));
    return false;
  }
}

QStringList AutoLinkStatements() {
  return AddColumns(QStringLiteral("Project"), {QStringLiteral("AutoLinkExceptions OleObject"), QStringLiteral("AutoLinkCustom OleObject"),
                                                QStringLiteral("AutoLinkInternetPrefixes OleObject"),
                                                QStringLiteral("AutoLinkEmailExtensions OleObject")});
}

void UpgradeProjectAutoLinkColumns(TADOConnection& db, TDataSet& dsX) {
  const auto leave = Enter("UpgradeProjectAutoLinkColumns");
  bool found = false;
  try {
    dsX.Close();
    dsX.SetConnection(&db);
    dsX.SetCommandText(QStringLiteral("select * from Project"));
    dsX.Open();
    // One column found stands for all four, which are added together as a group, so the search
    // stops at the first hit.
    for (const char* c : {"AutoLinkExceptions", "AutoLinkCustom", "AutoLinkInternetPrefixes", "AutoLinkEmailExtensions"})
      if (HasLabel(dsX, QLatin1String(c))) {
        found = true;
        break;
      }
    dsX.Close();
  } catch (const std::exception& e) {
    PlatformLogWarning(QStringLiteral("AutoLink check exception: ") + What(e));
    // Reset because the exception may come from the closing Close, after a column was found. A
    // failed check is treated as columns absent, and the statements are run.
    found = false;
  }
  if (!found) RunStatementGroup(db, AutoLinkStatements());
}

// Needs dsT open on entry, since the labels are read before anything else. The labels of dsT
// decide for both tables: if one of the thirteen is absent, the statements for Topics and Popups
// are all issued, except that a failure inside an Exclude group ends that group. Statements run
// alone may fail on a column that already exists without holding up the next.
void CheckTopicTableStructure(TADOConnection& db, TDataSet& dsT, bool databaseIsFullReplica,
                              const std::function<void()>& onReplicaFailure) {
  const auto leave = Enter("CheckTopicTableStructure");
  try {
    bool all = true;
    for (const char* c : {"StatusIndex", "ReferencedProject", "ReferencedID", "AuthorNotes", "ExcludeWxWidgets", "ExcludeHtmlHelp",
                          "ExcludeWinHelp", "ExcludeWebsiteHelp", "ExcludePrintable", "ExcludeRTF", "ExcludePDF",
                          "ExcludePocketPC", "ExcludeEBook"})
      all = all && HasLabel(dsT, QLatin1String(c));
    if (all) return;
    dsT.Close();
    RunStatementGroup(db, ExcludeGroup(QStringLiteral("Topics")));
    RunStatementAlone(db, QStringLiteral("ALTER TABLE Topics ADD COLUMN AuthorNotes OleObject"));
    RunStatementAlone(db, QStringLiteral("ALTER TABLE Topics ADD COLUMN ExcludeWxWidgets LOGICAL"));
    // The ALTER is the first operand, so it runs whether or not the database is a replica. The
    // last operand guards against calling an empty std::function, which would throw and skip the
    // remaining statements and the reopen.
    if (!RunStatementAlone(db, QStringLiteral("ALTER TABLE Topics ADD COLUMN ReferencedProject Integer")) &&
        databaseIsFullReplica && onReplicaFailure)
      onReplicaFailure();
    RunStatementAlone(db, QStringLiteral("ALTER TABLE Topics ADD COLUMN ReferencedID Integer"));
    RunStatementAlone(db, QStringLiteral("ALTER TABLE Topics ADD COLUMN StatusIndex Integer"));
    RunStatementGroup(db, ExcludeGroup(QStringLiteral("Popups")));
    for (const char* c : {"AuthorNotes OleObject", "ExcludeWxWidgets LOGICAL", "ReferencedProject Integer",
                          "ReferencedID Integer", "StatusIndex Integer"})
      RunStatementAlone(db, QStringLiteral("ALTER TABLE Popups ADD COLUMN ") + QLatin1String(c));
    dsT.Open();
  } catch (const std::exception& e) {
    PlatformLogMessage(QStringLiteral("CheckTopicTableStructure exception: ") + What(e));
  }
}

// Moves the cursor: whether or not the rows are rewritten, a normal run over a non-empty data set
// ends on the first row, not on the caller's row.
void RepairReferencedProject(TDataSet& dsT) {
  try {
    if (!dsT.Active() || dsT.IsEmpty()) return;
    dsT.First();
    if (!dsT.FieldByName(QStringLiteral("ReferencedProject")).AsString().isEmpty()) return;
    PlatformLogMessage(QStringLiteral("--------------------------------------------"));
    PlatformLogMessage(QStringLiteral("ReferencedProject Fields need to be set to ZERO"));
    PlatformLogMessage(QStringLiteral("--------------------------------------------"));
    while (!dsT.Eof()) {
      dsT.Edit();
      dsT.FieldByName(QStringLiteral("ReferencedProject")).SetAsInteger(0);
      dsT.Post();
      dsT.Next();
    }
    dsT.First();
  } catch (const std::exception& e) {
    PlatformLogError(QStringLiteral("RepairReferencedProject exception: ") + What(e));
  }
}

// The conditions are joined by AND, so one value of the author's, say LineSpacing 120, keeps the
// whole row unchanged. NULL is tested separately because NULL = 0 is not true in SQL. A repaired
// row no longer matches, its LineSpacing being 100, so the statement can run at each opening
// without a version mark.
QString DefaultStyleSeedRepairStatement() {
  return QStringLiteral(
      "UPDATE Styles SET Color = NULL, BackColor = 536870911, BackgroundColor = 536870911, LineSpacing = 100 "
      "WHERE DefaultStyle = True AND (Color IS NULL OR Color = 0) AND (BackColor IS NULL OR BackColor = 0) "
      "AND (BackgroundColor IS NULL OR BackgroundColor = 0) AND (LineSpacing IS NULL OR LineSpacing = 0)");
}

void RepairDefaultStyleSeeds(TADOConnection& db) {
  const auto leave = Enter("RepairDefaultStyleSeeds");
  RunStatementAlone(db, DefaultStyleSeedRepairStatement());
}

void UpgradeVariablesPlainText(TADOConnection& db, TDataSet& dsV) {
  const auto leave = Enter("UpgradeVariablesPlainText");
  try {
    if (HasLabel(dsV, QStringLiteral("PlainText"))) return;
    dsV.Close();
    // A failure here is returned, not thrown, so the data set is opened again even when the column
    // could not be added.
    RunStatementAlone(db, QStringLiteral("ALTER TABLE Variables ADD COLUMN PlainText LOGICAL"));
    dsV.Open();
  } catch (const std::exception& e) {
    PlatformLogError(QStringLiteral("UpgradeVariablesPlainText exception: ") + What(e));
  }
}

// Starts from a table with just the key column and adds two columns for each name: PDF gives PDF
// for the data and PDFModified for a date. That makes fourteen statements with the key.
QStringList PreCompileStatements() {
  QStringList out{QStringLiteral("CREATE TABLE PreCompile (PageID TEXT(20))")};
  for (const char* c : {"PDF", "RTF", "Printable", "WinHelp", "Web", "CHM"}) {
    out << QStringLiteral("ALTER TABLE PreCompile ADD COLUMN %1 OleObject").arg(QLatin1String(c));
    out << QStringLiteral("ALTER TABLE PreCompile ADD COLUMN %1Modified DateTime").arg(QLatin1String(c));
  }
  out << QStringLiteral("ALTER TABLE PreCompile ADD PRIMARY KEY(PageID)");
  return out;
}

// The primary key spans PageID and ImageName, so it has to follow the statement that adds
// ImageName. An image name may recur on different pages but only once within a page.
QStringList ImagesStatements() {
  return {QStringLiteral("CREATE TABLE Images (PageID TEXT(20))"), QStringLiteral("ALTER TABLE Images ADD COLUMN ImageName TEXT(255)"),
          QStringLiteral("ALTER TABLE Images ADD COLUMN Used Integer"), QStringLiteral("ALTER TABLE Images ADD COLUMN ISize Integer"),
          QStringLiteral("ALTER TABLE Images ADD COLUMN Missing LOGICAL"),
          QStringLiteral("ALTER TABLE Images ADD PRIMARY KEY(PageID, ImageName)")};
}

// The key needs only ID, which CREATE TABLE supplies, so it can stand before the last four
// columns.
QStringList ProjectRegisterStatements() {
  return {QStringLiteral("CREATE TABLE ProjectRegister (ID Counter)"),
          QStringLiteral("ALTER TABLE ProjectRegister ADD COLUMN ParentID Integer"),
          QStringLiteral("ALTER TABLE ProjectRegister ADD COLUMN ReferencedProject TEXT(50)"),
          QStringLiteral("ALTER TABLE ProjectRegister ADD COLUMN FolderPath TEXT(255)"),
          QStringLiteral("ALTER TABLE ProjectRegister ADD COLUMN FolderPath2 TEXT(255)"),
          QStringLiteral("ALTER TABLE ProjectRegister ADD COLUMN DateAdded DateTime"),
          QStringLiteral("ALTER TABLE ProjectRegister ADD PRIMARY KEY(ID)"),
          QStringLiteral("ALTER TABLE ProjectRegister ADD COLUMN AvailableTopics Integer"),
          QStringLiteral("ALTER TABLE ProjectRegister ADD COLUMN UsedTopics Integer"),
          QStringLiteral("ALTER TABLE ProjectRegister ADD COLUMN AvailablePopups Integer"),
          QStringLiteral("ALTER TABLE ProjectRegister ADD COLUMN UsedPopups Integer")};
}

// The prefix ending in 2 appears in the log only when the second attempt, after creating the
// table, fails as well.
bool OpenPreCompile(TADOConnection& db, TDataSet& dsPre) {
  const auto leave = Enter("OpenPreCompile");
  return OpenOrCreate(db, dsPre, QStringLiteral("select * from PreCompile order by PageID"), QStringLiteral("PageID"),
                      PreCompileStatements(), QStringLiteral("PreCompile 2"));
}

bool OpenImages(TADOConnection& db, TDataSet& dsImages) {
  const auto leave = Enter("OpenImages");
  return OpenOrCreate(db, dsImages, QStringLiteral("select * from Images order by PageID"), QStringLiteral("PageID"),
                      ImagesStatements(), QStringLiteral("dsImages 2"));
}

bool OpenProjectRegister(TADOConnection& db, TDataSet& dsRegister) {
  const auto leave = Enter("OpenProjectRegister");
  return OpenOrCreate(db, dsRegister, QStringLiteral("select * from ProjectRegister order by ReferencedProject"),
                      QStringLiteral("ReferencedProject"), ProjectRegisterStatements(), QStringLiteral("dsRegister 2"));
}

void CheckImagesTableStructure(TADOConnection& db, TDataSet& dsImages) {
  const auto leave = Enter("CheckImagesTableStructure");
  try {
    if (HasLabel(dsImages, QStringLiteral("ISize"))) return;
    // The image report needs both columns and an open data set, so add them
    // rather than leave the data set closed until the next opening.
    dsImages.Close();
    // Two separate statements, so Missing is still tried when adding ISize fails.
    RunStatementAlone(db, QStringLiteral("ALTER TABLE Images ADD COLUMN ISize Integer"));
    RunStatementAlone(db, QStringLiteral("ALTER TABLE Images ADD COLUMN Missing LOGICAL"));
    dsImages.Open();
  } catch (const std::exception& e) {
    PlatformLogMessage(QStringLiteral("CheckImagesTableStructure exception: ") + What(e));
  }
}

// As with Topics, the labels of the open dsTrT decide for both translated tables, and one absent
// label runs the statements for both.
void CheckTrTopicTableStructure(TADOConnection& db, TDataSet& dsTrT) {
  const auto leave = Enter("CheckTrTopicTableStructure");
  try {
    bool all = true;
    for (const char* c : {"ReferencedProject", "ReferencedID", "ExcludeWxWidgets", "ExcludeHtmlHelp", "ExcludeWinHelp",
                          "ExcludeWebsiteHelp", "ExcludePrintable", "ExcludeRTF", "ExcludePDF", "ExcludePocketPC",
                          "ExcludeEBook", "CascadeLock"})
      all = all && HasLabel(dsTrT, QLatin1String(c));
    if (all) {
      PlatformLogMessage(QStringLiteral("No need to add fields"));
      return;
    }
    dsTrT.Close();
    for (const char* table : {"TranslatedTopics", "TranslatedPopups"}) {
      const QString t = QLatin1String(table);
      RunStatementGroup(db, ExcludeGroup(t));
      for (const char* c : {"ExcludeWxWidgets LOGICAL", "ReferencedProject Integer", "ReferencedID Integer", "CascadeLock LOGICAL"})
        RunStatementAlone(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(t, QLatin1String(c)));
    }
    dsTrT.Open();
  } catch (const std::exception& e) {
    PlatformLogMessage(QStringLiteral("CheckTrTopicTableStructure exception: ") + What(e));
  }
}

// Opens dsX3 only for the check and leaves it closed after a normal run, unlike the routines that
// are handed an open data set.
void CheckTrStringsTableStructure(TADOConnection& db, TDataSet& dsX3) {
  const auto leave = Enter("CheckTrStringsTableStructure");
  bool has = false;
  try {
    dsX3.Close();
    dsX3.SetConnection(&db);
    dsX3.SetCommandText(QStringLiteral("select * from TranslatedStrings"));
    dsX3.Open();
    has = HasLabel(dsX3, QStringLiteral("CascadeLock"));
    dsX3.Close();
  } catch (const std::exception& e) {
    PlatformLogMessage(QStringLiteral("CheckTrStringsTableStructure exception: ") + What(e));
    // A failed check ends the upgrade without altering the table, whereas the AutoLink check goes
    // on to run its statements.
    return;
  }
  if (has) {
    PlatformLogMessage(QStringLiteral("boAddField = False"));
    return;
  }
  try {
    db.Run(db.Translate(QStringLiteral("ALTER TABLE TranslatedStrings ADD COLUMN CascadeLock Logical")), nullptr);
  } catch (const std::exception& e) {
    PlatformLogMessage(QStringLiteral("CheckTrTopicTableStructure exception: ") + What(e));
  }
}

}  // namespace zdb
