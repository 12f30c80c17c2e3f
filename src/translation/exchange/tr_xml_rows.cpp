// tr_xml_rows.cpp
#include "translation/exchange/tr_xml_rows.h"

#include <QHash>
#include <QSet>

#include <stdexcept>

#include "platform/db/connection.h"
#include "store/tq_dm.h"
#include "translation/exchange/tr_exchange_sql.h"

namespace zeruzi {

namespace {

// Reads a language's topic and popup rows for the translation lists and brackets the writes of an
// import in transactions. Rows come from the translation database when it is connected and has
// TranslatedTopics, otherwise from the project's own database. In the second case both connection
// pointers are equal, so each transaction step runs on one connection only. Writes belong between
// Begin and Commit; an object destroyed with a transaction still open rolls it back. Begin opens
// the project first and the language inside it, and Commit and Rollback close them in reverse.
zdb::TADOConnection* LanguageConnection(Tdm& dm) {
  if (dm.dbTr && dm.dbTr->Connected() && dm.dbTr->HasTable(QStringLiteral("TranslatedTopics"))) return dm.dbTr;
  if (!dm.db || !dm.db->Connected()) throw std::runtime_error("no project is open");
  return dm.db;
}

}  // namespace

// FLanguageSql takes its handle from FLanguage, so the header has to keep declaring the
// connections before the runners.
TTrRows::TTrRows(Tdm& dm)
    : FLanguage(LanguageConnection(dm)), FProject(dm.db), FLanguageSql(FLanguage->Handle()), FProjectSql(dm.db->Handle()) {}

// An exception thrown between Begin and Commit lands here, and the half-done writes are undone.
TTrRows::~TTrRows() {
  if (FOpen) Rollback();
}

void TTrRows::Begin() {
  FProject->BeginTrans();
  if (FLanguage != FProject) FLanguage->BeginTrans();
  FOpen = true;
}

void TTrRows::Commit() {
  if (FLanguage != FProject) FLanguage->CommitTrans();
  FProject->CommitTrans();
  FOpen = false;
  // Noted only after the commits, so cached rows are not marked stale for writes that may still be
  // rolled back.
  FLanguage->NoteWrite();
  FProject->NoteWrite();
}

void TTrRows::Rollback() {
  // Cleared first, so the destructor does not roll back a second time if one of the calls below
  // throws.
  FOpen = false;
  if (FLanguage != FProject) FLanguage->RollbackTrans();
  FProject->RollbackTrans();
}

// Table and column names go into the text quoted, while the language is a bound value. There is no
// ORDER BY, so with several rows for a language the database decides which one comes back.
QVariantHash TTrRows::First(TSqlRunner& sql, const QString& table, const QStringList& columns, const QString& language) {
  QStringList quoted;
  for (const QString& column : columns) quoted << Quoted(column);
  const QList<QVariantHash> rows =
      sql.Table(QStringLiteral("SELECT %1 FROM %2 WHERE TrLanguage=? LIMIT 1").arg(quoted.join(u','), Quoted(table)), {language});
  return rows.isEmpty() ? QVariantHash() : rows.first();
}

QList<QVariantHash> TTrRows::TopicsInNavigationOrder(const QString& language) {
  const QList<QVariantHash> rows = FLanguageSql.Table(
      QStringLiteral("SELECT ID, ParentID, TrRevision, TranslatedTitle, ContextString, PageType, ReferencedProject FROM TranslatedTopics "
                     "WHERE TrLanguage=? ORDER BY ParentID, Sequence, ID"),
      {language});
  // Maps a ParentID to row indexes; appending in query order keeps siblings sorted by Sequence,
  // then ID.
  QHash<qint64, QList<int>> children;
  QSet<qint64> ids;
  for (int i = 0; i < rows.size(); ++i) {
    ids.insert(rows[i].value(QStringLiteral("ID")).toLongLong());
    children[rows[i].value(QStringLiteral("ParentID")).toLongLong()].append(i);
  }
  QList<QVariantHash> ordered;
  ordered.reserve(rows.size());
  QList<bool> placed(rows.size(), false);
  // Depth first without recursion, so a deep tree cannot exhaust the stack.
  const auto walk = [&](int start) {
    QList<int> stack{start};
    while (!stack.isEmpty()) {
      const int i = stack.takeLast();
      // A row reached twice, through a duplicate ID or a parent loop, is put out once, which also
      // ends the loop.
      if (placed[i]) continue;
      placed[i] = true;
      ordered << rows[i];
      const QList<int>& kids = children.value(rows[i].value(QStringLiteral("ID")).toLongLong());
      // Pushed in reverse because the stack gives back the last entry first: children B, C are
      // pushed as C, B and come out as B, C.
      for (auto it = kids.crbegin(); it != kids.crend(); ++it) stack << *it;
    }
  };
  // A walk starts at each row whose ParentID is not the ID of any row, be it a top page or a page
  // whose parent is gone.
  for (int i = 0; i < rows.size(); ++i)
    if (!ids.contains(rows[i].value(QStringLiteral("ParentID")).toLongLong())) walk(i);
  // What is left sits in a parent loop, such as 5 under 6 and 6 under 5; starting at the first
  // unplaced row keeps these pages in the list.
  for (int i = 0; i < rows.size(); ++i)
    if (!placed[i]) walk(i);
  return ordered;
}

// Sorted by the original title, so translating a popup does not move it; ID settles equal titles.
QList<QVariantHash> TTrRows::Popups(const QString& language) {
  return FLanguageSql.Table(QStringLiteral("SELECT ID, TrRevision, TranslatedTitle, OriginalTitle, ContextString, ReferencedProject "
                                           "FROM TranslatedPopups WHERE TrLanguage=? ORDER BY OriginalTitle, ID"),
                            {language});
}

void TTrRows::Recount(const QString& language, const QString& table, const QString& prefix) {
  EnsureStatusRow(language);
  RecountTrStatus(FLanguageSql, language, table, prefix);
}

// Only the language is filled in, the other columns get the table's defaults. An existing row is
// left as it is.
void TTrRows::EnsureStatusRow(const QString& language) {
  if (FLanguageSql.Integer(QStringLiteral("SELECT COUNT(*) FROM TranslatedStatus WHERE TrLanguage=?"), {language}) == 0)
    FLanguageSql.Exec(QStringLiteral("INSERT INTO TranslatedStatus (TrLanguage) VALUES (?)"), {language});
}

}  // namespace zeruzi
