// page_ids.cpp
#include "pageprops/page_ids.h"

#include <QHash>

#include "app/diagnostic_log.h"
#include "pageprops/project_transaction.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"

namespace zeruzi {

namespace {

// True when a row of the table has the value in the column (the
// database's equality of text: letter case does not count).
bool ValueUsed(zdb::TADOConnection& db, const QString& table, const QString& column, const QVariant& value) {
  zdb::TADODataSet rows(nullptr, QStringLiteral("dsValueUsed"));
  rows.SetConnection(&db);
  // Only a value can be a bound parameter, so table and column go in as text and must stay fixed
  // names from the callers below. The value itself is bound, so quotes in a context string cannot
  // end the statement.
  rows.SetCommandText(QStringLiteral("select ID from %1 where %2=:X").arg(table, column));
  rows.Parameters().ParamByName(QStringLiteral("X")).SetValue(value);
  rows.Open();
  const bool used = !rows.IsEmpty();
  rows.Close();
  return used;
}


}  // namespace

// Accepts text that is a whole number after trimming and is held by no topic and no popup, as both
// tables share one range of numbers. " 12 " is read as 12; "12a" gets the numbers-only key, and so
// does text of blanks alone, which is not empty and fails in toInt.
QString CheckNewHelpID(zdb::TADOConnection& db, const QString& text) {
  if (text.isEmpty()) return QStringLiteral("IDS_MSG_ENTER_NEW_HELPID");
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  if (!ok) return QStringLiteral("IDS_MSG_HELPID_NUMBERS_ONLY");
  if (ValueUsed(db, QStringLiteral("Topics"), QStringLiteral("HelpID"), value) ||
      ValueUsed(db, QStringLiteral("Popups"), QStringLiteral("HelpID"), value))
    return QStringLiteral("IDS_MSG_HELPID_EXISTS");
  return {};
}

bool HasOnlyContextStringCharacters(const QString& text) {
  for (const QChar c : text) {
    const ushort u = c.unicode();
    // The range 65 to 122 runs through the signs between Z and a, so "a_b-1" passes, while "a.b"
    // fails on the dot (46). Empty text never enters the loop and gives true, which is why the
    // caller tests for it first.
    const bool allowed = (u >= 48 && u <= 57) || (u >= 65 && u <= 122) || u == 32 || u == 45;
    if (!allowed) return false;
  }
  return true;
}

// The order of the tests matters. The comparison with current comes before the database lookups,
// because the page's own row holds that value and would be reported as a duplicate. Unchanged
// returns with refusalKey still empty, so callers must look at the result and not at the key
// alone.
TContextStringCheck CheckNewContextString(zdb::TADOConnection& db, const QString& current, const QString& text,
                                          QString& refusalKey) {
  refusalKey.clear();
  if (text.isEmpty()) refusalKey = QStringLiteral("IDS_MSG_ENTER_CONTEXT_STRING");
  else if (text == current) return TContextStringCheck::Unchanged;
  else if (!HasOnlyContextStringCharacters(text)) refusalKey = QStringLiteral("IDS_MSG_CONTEXT_STRINGS_USE_AZ");
  else if (ValueUsed(db, QStringLiteral("Topics"), QStringLiteral("ContextString"), text) ||
           ValueUsed(db, QStringLiteral("Popups"), QStringLiteral("ContextString"), text))
    refusalKey = QStringLiteral("IDS_MSG_ENTER_UNIQUE_CONTEXT_STRING");
  return refusalKey.isEmpty() ? TContextStringCheck::Accepted : TContextStringCheck::Refused;
}

TRenamedContextString RenameContextString(zdb::TADOConnection& db, bool popup, int pageId, const QString& oldValue,
                                          const QString& newValue) {
  return RunInTransaction<TPageIdCommandFailed>(db, "fldPPCSButtonClick", [&] {
    const QString table = popup ? QStringLiteral("Popups") : QStringLiteral("Topics");
    // Exactly one row must change. A count of 0 means the page no longer exists, and the throw
    // rolls back before any link or keyword is renamed.
    if (db.Execute(QStringLiteral("UPDATE %1 SET ContextString = ? WHERE ID = ?").arg(table), {newValue, pageId}) != 1)
      throw std::runtime_error("the page row is gone");
    TRenamedContextString renamed;
    // Links and keywords are found by the old text and not by page id, so oldValue has to be the
    // string the page held until now; with another value the page is renamed and its links stay
    // behind.
    renamed.LinksTo = db.Execute(QStringLiteral("UPDATE Links SET LinkToCS = ? WHERE LinkToCS = ?"), {newValue, oldValue});
    renamed.LinksFrom =
        db.Execute(QStringLiteral("UPDATE Links SET LinkFromCS = ? WHERE LinkFromCS = ?"), {newValue, oldValue});
    renamed.Keywords =
        db.Execute(QStringLiteral("UPDATE KeysTopics SET ContextString = ? WHERE ContextString = ?"), {newValue, oldValue});
    MainLog().LogMessage(QStringLiteral("Context string %1 became %2: %3 links to, %4 links from, %5 keywords")
                             .arg(oldValue, newValue)
                             .arg(renamed.LinksTo)
                             .arg(renamed.LinksFrom)
                             .arg(renamed.Keywords));
    return renamed;
  });
}

void ChangeHelpID(zdb::TADOConnection& db, bool popup, int pageId, int helpId) {
  RunInTransaction<TPageIdCommandFailed>(db, "fldPPHelpIDButtonClick", [&] {
    const QString table = popup ? QStringLiteral("Popups") : QStringLiteral("Topics");
    if (db.Execute(QStringLiteral("UPDATE %1 SET HelpID = ? WHERE ID = ?").arg(table), {helpId, pageId}) != 1)
      throw std::runtime_error("the page row is gone");
    MainLog().LogMessage(QStringLiteral("Posted New HelpID"));
    // RunInTransaction keeps the body's result in a variable, so the body has to return something;
    // the 0 is dropped.
    return 0;
  });
}

QString CheckResetStartValues(const QString& topicStart, const QString& popupStart) {
  if (topicStart.trimmed().isEmpty() || popupStart.trimmed().isEmpty()) return QStringLiteral("IDS_TYPE_STARTING_HELPID");
  for (const QString& text : {topicStart, popupStart}) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // Zero and negative starts are refused along with text that is no number, so "0" and "-3" get
    // the same key as "abc".
    if (!ok || value < 1) return QStringLiteral("IDS_HELPID_GREATER_ZERO");
  }
  return {};
}

// With topicStart 100 and an order of 7 (H), 9 (T), 4 (another type), 7 gets 100, 9 gets 101, 4
// keeps its number and NextHelpID becomes 101. If nothing is numbered, the stored value is the
// start less one.
TResetHelpIDsResult ResetHelpIDs(zdb::TADOConnection& db, const QList<int>& topicOrder, int topicStart, int popupStart) {
  MainLog().LogMessage(QStringLiteral("TfrmResetHelpIDs.btnOKClick"));
  return RunInTransaction<TPageIdCommandFailed>(db, "frmResetHelpIDs.btnOKClick", [&] {
    // Page types of every topic, read once.
    QHash<int, QString> types;
    {
      zdb::TADODataSet rows(nullptr, QStringLiteral("dsResetTopics"));
      rows.SetConnection(&db);
      rows.SetCommandText(QStringLiteral("select ID, PageType from Topics"));
      rows.Open();
      for (rows.First(); !rows.Eof(); rows.Next())
        types.insert(rows.FieldByName(QStringLiteral("ID")).AsInteger(),
                     rows.FieldByName(QStringLiteral("PageType")).AsString());
    }
    int counter = topicStart;
    for (const int id : topicOrder) {
      const auto type = types.constFind(id);
      // A skipped id uses up no number, so the numbers given stay consecutive.
      if (type == types.constEnd() || (*type != QLatin1String("H") && *type != QLatin1String("T"))) continue;
      db.Execute(QStringLiteral("UPDATE Topics SET HelpID = ? WHERE ID = ?"), {counter, id});
      ++counter;
    }
    TResetHelpIDsResult result;
    result.NextHelpID = counter - 1;
    QList<int> popups;
    {
      // The ids are collected first and the data set is gone at the end of this block, so no row
      // set is open on Popups while its rows are being updated.
      zdb::TADODataSet rows(nullptr, QStringLiteral("dsResetPopups"));
      rows.SetConnection(&db);
      rows.SetCommandText(QStringLiteral("select ID from Popups order by Title"));
      rows.Open();
      for (rows.First(); !rows.Eof(); rows.Next()) popups.append(rows.FieldByName(QStringLiteral("ID")).AsInteger());
    }
    counter = popupStart;
    for (const int id : popups) {
      db.Execute(QStringLiteral("UPDATE Popups SET HelpID = ? WHERE ID = ?"), {counter, id});
      ++counter;
    }
    result.NextPopupHelpID = counter - 1;
    // There is no WHERE: the values go to every row of Project. Being in the same transaction,
    // they cannot disagree with the numbers just written to the pages.
    db.Execute(QStringLiteral("UPDATE Project SET NextHelpID = ?, NextPopupHelpID = ?"),
               {result.NextHelpID, result.NextPopupHelpID});
    return result;
  });
}

}  // namespace zeruzi
