// tr_save_as_project.cpp
#include "translation/workspace/tr_save_as_project.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>

#include <stdexcept>

#include "app/diagnostic_log.h"
#include "app/plini.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/sys/folders.h"
#include "platform/sys/paths.h"
#include "store/property_indexes.h"
#include "store/property_store.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// Turns one language's translation into a project database of its own. A backup of the open
// database goes to a new file, and the rows read from the translation connection are then written
// over it, matched by ID, StringID or, for the one-row tables, by the language alone. The helpers
// gather rows and column pairs; the entry point runs the steps in one transaction on the copy.
// Keywords are translated before the links that repeat them, and pictures are copied only after
// the commit.
QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

using TRows = QList<QVariantList>;

// Every row of sql (its ? bound to values) as lists of values in column order.
TRows ReadRows(zdb::TADOConnection& connection, const QString& sql, const QVariantList& values = {}) {
  // The result is held in memory and the dataset closed before returning, so a caller may change
  // or empty the same table while walking the rows.
  zdb::TADODataSet rows(nullptr, QStringLiteral("dsTrCopy"));
  rows.SetConnection(&connection);
  rows.SetCommandText(sql);
  // Parameters are added by position: the first value fills the first ?, the second the next.
  for (const QVariant& value : values) rows.Parameters().AddParameter().SetValue(value);
  rows.Open();
  TRows result;
  for (rows.First(); !rows.Eof(); rows.Next()) {
    QVariantList row;
    for (int i = 0; i < rows.FieldCount(); ++i) row << rows.Fields(i).Value();
    result << row;
  }
  rows.Close();
  return result;
}

// The pairs (copy's column, translation's column) of a one-row table that
// both tables hold.
QList<QPair<QString, QString>> PresentPairs(zdb::TADOConnection& copy, const QString& table, zdb::TADOConnection& tr,
                                            const QString& trTable, const QList<QPair<QString, QString>>& pairs) {
  // A pair missing on either side is dropped whole, so neither the select nor the UPDATE built
  // from the result names an unknown column. The order of the pairs is kept.
  QList<QPair<QString, QString>> present;
  for (const auto& pair : pairs)
    if (copy.HasColumn(table, pair.first) && tr.HasColumn(trTable, pair.second)) present << pair;
  return present;
}

// Copies the translation's one row (of the language) over the copy's one row.
void CopyOneRow(zdb::TADOConnection& copy, const QString& table, zdb::TADOConnection& tr, const QString& trTable,
                const QString& language, const QList<QPair<QString, QString>>& wanted) {
  // A missing table, pair or translation row ends the copy quietly and leaves the base text in
  // place. Table and column names are joined into the SQL text, so callers must pass fixed names;
  // only the language and the values are bound.
  if (!copy.HasTable(table) || !tr.HasTable(trTable)) return;
  const auto pairs = PresentPairs(copy, table, tr, trTable, wanted);
  if (pairs.isEmpty()) return;
  QStringList trColumns, sets;
  // Both lists grow in the same loop, so value i of the select fits mark i of the UPDATE. The pair
  // TitleText and TitleTextTranslated gives "select TitleTextTranslated" on one side and "SET
  // TitleText=?" on the other.
  for (const auto& pair : pairs) {
    trColumns << pair.second;
    sets << pair.first + QStringLiteral("=?");
  }
  const TRows rows = ReadRows(tr, QStringLiteral("select ") + trColumns.join(u',') + QStringLiteral(" from ") + trTable +
                                      QStringLiteral(" where TrLanguage=?"),
                              {language});
  if (rows.isEmpty()) return;
  // There is no WHERE, so this relies on the table holding a single row; with more, each would get
  // the same texts.
  copy.Execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(u','), rows.first());
}

// Builds pairs for columns that differ by a fixed ending: TOCTitle with the suffix Translated
// gives (TOCTitle, TOCTitleTranslated).
QList<QPair<QString, QString>> Suffixed(const QStringList& names, const QString& suffix) {
  QList<QPair<QString, QString>> pairs;
  for (const QString& name : names) pairs << qMakePair(name, name + suffix);
  return pairs;
}

// For columns that carry the same name in both tables; each name is paired with itself.
QList<QPair<QString, QString>> Same(const QStringList& names) { return Suffixed(names, QString()); }

// Unpacks the copy's property list, changes single items and packs it again, so properties not set
// here pass through. When the stored bytes are absent or do not parse, the work goes on with a
// newly constructed store.
void ConvertProjectRow(Tdm& dm, zdb::TADOConnection& copy, const TTrProjectCopyRequest& request) {
  const TRows project = ReadRows(copy, QStringLiteral("select Properties from Project"));
  TPropertyStore store;
  QStringList items;
  if (!project.isEmpty() && TPropertyStore::TryParseStoredBytes(project.first().value(0).toByteArray(), items))
    store.SetItems(items);
  // Older stores marked their line breaks with two symbols.
  QStringList repaired = store.Items();
  // Only items holding 0x266A are touched: that mark is dropped and each 0x25D9 becomes a carriage
  // return, so "a", 0x266A, 0x25D9, "b" ends as "a", CR, "b". An item with 0x25D9 alone stays as
  // it is.
  for (QString& item : repaired) {
    if (!item.contains(QChar(0x266A))) continue;
    item.remove(QChar(0x266A));
    item.replace(QChar(0x25D9), u'\r');
  }
  store.SetItems(repaired);
  // These values come from the current row of dsTr, not from a query on request.language, so the
  // caller must have that row on the requested language.
  zdb::TDataSet& tr = *dm.dsTr;
  // Gives an empty text when the dataset is closed, at its end or without the field. The property
  // set from it is then emptied rather than left at the base project's value.
  const auto trText = [&tr](const char* field) {
    return tr.Active() && !tr.Eof() && tr.FindField(QString::fromLatin1(field)) ? tr.FieldByName(QString::fromLatin1(field)).AsString()
                                                                                 : QString();
  };
  const bool rightToLeft = tr.Active() && !tr.Eof() && tr.FindField(QStringLiteral("RightToLeft")) &&
                           tr.FieldByName(QStringLiteral("RightToLeft")).AsBoolean();
  // The output files are named after the new project, never after the one it
  // came from: the document, PDF and Pocket PC names emptied take its name.
  store.SetItem(ProjectProp::OutputFileName, request.name);
  for (const int file : {ProjectProp::DocumentFile, ProjectProp::PdfFile, ProjectProp::PocketPcFile}) store.SetItem(file, QString());
  store.SetItem(ProjectProp::HelpTitle, request.title);
  store.SetItem(ProjectProp::HelpLanguage, request.language);
  store.SetItem(ProjectProp::CharsetName, trText("FontCharset"));
  store.SetItem(ProjectProp::DialogFontName, trText("FontName"));
  store.SetItem(ProjectProp::DialogFontSize, trText("FontSize"));
  store.SetItem(ProjectProp::RightToLeft, rightToLeft ? QStringLiteral("Y") : QStringLiteral("N"));
  store.SetItem(ProjectProp::Copyright, trText("TranslatedCopyright"));
  // These two items concern translations, and the copy loses its translation languages when
  // TranslatedProject is emptied.
  store.SetItem(ProjectProp::LastTranslationLanguage, QString());
  store.SetItem(ProjectProp::CompileTranslation, QStringLiteral("N"));
  store.SetItem(ProjectProp::OpeningPageID, QStringLiteral("0"));
  // Name and properties are written together, without a WHERE, as Project is treated as a one-row
  // table.
  copy.Execute(QStringLiteral("UPDATE Project SET Project=?, Properties=?"), {request.name, store.ToStoredBytes()});
  if (copy.HasColumn(QStringLiteral("Project"), QStringLiteral("HpjCitation")) && tr.Active() && !tr.Eof() &&
      tr.FindField(QStringLiteral("HpjCitationTranslated"))) {
    copy.Execute(QStringLiteral("UPDATE Project SET HpjCitation=?"),
                 {tr.FieldByName(QStringLiteral("HpjCitationTranslated")).Value()});
  }
}

}  // namespace

// Joins the texts unchecked: "Manual" and "German" give "Manual - German".
// SaveTranslationAsProject tests the name before using it for a file.
QString TranslationProjectName(const QString& project, const QString& language) {
  return project + QStringLiteral(" - ") + language;
}

// Runs its checks before the backup, so a refusal leaves at most a newly made folder behind. Each
// failure returns with ok still false and fills messageKey and detail for the caller to show.
TTrProjectCopyResult SaveTranslationAsProject(Tdm& dm, const TTrProjectCopyRequest& request,
                                              const std::function<void(const QString&)>& status) {
  TTrProjectCopyResult result;
  // Calling an empty std::function throws, hence the test before status is used.
  const auto say = [&status](const QString& text) {
    MainLog().LogMessage(text);
    if (status) status(text);
  };
  // The name becomes a file name: nothing that reaches another folder.
  if (!IsSafeFileName(request.name) || !IsSafeFileName(request.name + QStringLiteral(".mdb"))) {
    result.messageKey = QStringLiteral("IDS_MSG_PROJECT_FOLDER_NOT_CREATED");
    result.detail = request.name;
    return result;
  }
  // The outcome is judged by looking at the folder afterwards, which also catches a plain file
  // standing under that name.
  ForceDirectories(request.folder);
  if (!QFileInfo(request.folder).isDir()) {
    result.messageKey = QStringLiteral("IDS_MSG_PROJECT_FOLDER_NOT_CREATED");
    result.detail = request.folder;
    return result;
  }
  result.path = JoinPath(request.folder, request.name + QStringLiteral(".mdb"));
  // An existing file is refused, never overwritten. The handler below depends on this too: what it
  // removes cannot be a project that was there before.
  if (QFileInfo::exists(result.path)) {
    result.messageKey = QStringLiteral("IDS_MSG_TRANSLATION_PROJECT_EXISTS");
    result.detail = result.path;
    return result;
  }
  // dsTrT is needed for its connection, through which the Translated tables are read.
  if (!dm.db->Connected() || !dm.dsTrT->Active() || !dm.dsTrT->Connection()) {
    result.messageKey = QStringLiteral("IDS_MSG_PROJECT_COULD_NOT_BE_OPENED");
    result.detail = dm.ProjectFile();
    return result;
  }
  // Turns true only once BackupTo has returned, so the handler deletes the file only after this
  // run has written it.
  bool made = false;
  try {
    say(QStringLiteral("Copying Current Project"));
    zdb::BackupTo(*dm.db, result.path);
    made = true;
    zdb::TADOConnection& tr = *dm.dsTrT->Connection();
    const QString language = request.language;
    zdb::TADOConnection copy(nullptr, QStringLiteral("dbTrCopy"));
    copy.Open(result.path);
    // Declared after copy, so it runs first when the block is left. On an exception it rolls back
    // and closes before the handler starts, and the file is no longer held open by this connection
    // when it is removed. After a commit it only closes.
    const auto close = qScopeGuard([&copy] {
      if (copy.InTransaction()) copy.RollbackTrans();
      copy.Close();
    });
    // One transaction: the copy is converted whole or the file is removed.
    copy.BeginTrans();
    ConvertProjectRow(dm, copy, request);

    // The ID is selected first but bound last, because WHERE ends the statement: the row (7, T, A,
    // B) sets Title=T, HJump1Caption=A and HJump2Caption=B for ID 7. The loops below reorder their
    // rows the same way.
    for (const QVariantList& row : ReadRows(tr, QStringLiteral("select ID, TranslatedTitle, TranslatedHJump1Caption, TranslatedHJump2Caption "
                                                               "from TranslatedWindows where TrLanguage=?"),
                                            {language}))
      copy.Execute(QStringLiteral("UPDATE Windows SET Title=?, HJump1Caption=?, HJump2Caption=? WHERE ID=?"),
                   {row[1], row[2], row[3], row[0]});
    for (const QVariantList& row :
         ReadRows(tr, QStringLiteral("select ID, ReplaceWithTranslated from TranslatedVariables where TrLanguage=?"), {language}))
      copy.Execute(QStringLiteral("UPDATE Variables SET ReplaceWith=? WHERE ID=?"), {row[1], row[0]});

    say(QStringLiteral("Preparing Website..."));
    auto website = Suffixed({QStringLiteral("TitleText"), QStringLiteral("TitleFont"), QStringLiteral("TitleSize"),
                             QStringLiteral("HeadingFont"), QStringLiteral("HeadingSize"), QStringLiteral("CopyrightText"),
                             QStringLiteral("CopyrightFont"), QStringLiteral("CopyrightSize"), QStringLiteral("IFont"),
                             QStringLiteral("ISize"), QStringLiteral("SFont"), QStringLiteral("SSize")},
                            QStringLiteral("Translated"));
    website << qMakePair(QStringLiteral("RV"), QStringLiteral("RVTranslated"));
    CopyOneRow(copy, QStringLiteral("Website"), tr, QStringLiteral("TranslatedWebsite"), language, website);

    say(QStringLiteral("Preparing Documentation..."));
    auto documentation = Suffixed({QStringLiteral("TOCTitle"), QStringLiteral("KTitle"), QStringLiteral("PDFTitle"),
                                   QStringLiteral("PDFSubject"), QStringLiteral("PDFKeywords"), QStringLiteral("FrontCover"),
                                   QStringLiteral("BackCover"), QStringLiteral("Foreword"), QStringLiteral("Header"),
                                   QStringLiteral("Footer"), QStringLiteral("Appendix")},
                                  QStringLiteral("Translated"));
    // Font and size columns have no Translated ending in the translation table, unlike the texts
    // above.
    documentation << Same({QStringLiteral("TOCTitleFont"), QStringLiteral("TOCTitleSize"), QStringLiteral("TOCHFont"),
                           QStringLiteral("TOCHSize"), QStringLiteral("TOCTFont"), QStringLiteral("TOCTSize"),
                           QStringLiteral("KFont"), QStringLiteral("KSize"), QStringLiteral("KAHFont"),
                           QStringLiteral("KAHSize"), QStringLiteral("KWFont"), QStringLiteral("KWSize")});
    CopyOneRow(copy, QStringLiteral("Documentation"), tr, QStringLiteral("TranslatedDocumentation"), language, documentation);

    // Keywords; a translated keyword the table refuses keeps its original.
    QHash<QString, QString> keywords;
    for (const QVariantList& row : ReadRows(tr, QStringLiteral("select ID, KeywordTranslated, KeywordOriginal from TranslatedKeys "
                                                               "where TrLanguage=?"),
                                            {language})) {
      keywords.insert(row[2].toString(), row[1].toString());
      say(row[1].toString());
      // The inner handler keeps one refused keyword from undoing the whole conversion. If writing
      // the original back fails as well, that error reaches the outer handler and the copy is
      // dropped.
      try {
        copy.Execute(QStringLiteral("UPDATE Keys SET Keyword=? WHERE ID=?"), {row[1], row[0]});
      } catch (const std::exception& e) {
        MainLog().LogWarning(QStringLiteral("Keyword kept in the original: ") + row[2].toString() + QStringLiteral(" (") + What(e) +
                             QStringLiteral(")"));
        copy.Execute(QStringLiteral("UPDATE Keys SET Keyword=? WHERE ID=?"), {row[2], row[0]});
      }
    }
    // The keyword links: their keyword and the title of the page they name.
    say(QStringLiteral("Updating KeysTopics..."));
    // Translated titles by context string. Topics with an empty one are left out, so they cannot
    // supply a title to links that have none.
    QHash<QString, QVariant> titles;
    for (const QVariantList& row :
         ReadRows(tr, QStringLiteral("select ContextString, TranslatedTitle from TranslatedTopics where TrLanguage=?"), {language}))
      if (!row[0].toString().isEmpty()) titles.insert(row[0].toString(), row[1]);
    // The links must be in memory before the DELETE, since the table is filled again from this
    // list.
    const TRows links = ReadRows(copy, QStringLiteral("select Keyword, ContextString, Title from KeysTopics"));
    copy.Execute(QStringLiteral("DELETE FROM KeysTopics"));
    for (const QVariantList& link : links) {
      // A keyword without an entry falls back to itself, and a link whose page has no translated
      // title keeps its old one. Both lookups match exactly, including case.
      const QString keyword = keywords.value(link[0].toString(), link[0].toString());
      const QVariant title = titles.contains(link[1].toString()) ? titles.value(link[1].toString()) : link[2];
      copy.Execute(QStringLiteral("INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES (?, ?, ?)"),
                   {keyword, link[1], title});
    }

    for (const QVariantList& row :
         ReadRows(tr, QStringLiteral("select StringID, TranslatedString from TranslatedStrings where TrLanguage=?"), {language}))
      copy.Execute(QStringLiteral("UPDATE Strings SET String=? WHERE StringID=?"), {row[1], row[0]});

    for (const QVariantList& row : ReadRows(tr, QStringLiteral("select ID, TranslatedTitle, TranslatedSearchKeys, RVTranslation, "
                                                               "RVNonscrollTranslation from TranslatedTopics where TrLanguage=?"),
                                            {language})) {
      // The status callback runs inside the open transaction; a std::exception thrown from it ends
      // in the handler below and discards the copy.
      say(row[1].toString());
      copy.Execute(QStringLiteral("UPDATE Topics SET Title=?, SearchKeys=?, RV=?, RVNonscroll=? WHERE ID=?"),
                   {row[1], row[2], row[3], row[4], row[0]});
    }
    for (const QVariantList& row :
         ReadRows(tr, QStringLiteral("select ID, TranslatedTitle, RVTranslation from TranslatedPopups where TrLanguage=?"), {language})) {
      say(row[1].toString());
      copy.Execute(QStringLiteral("UPDATE Popups SET Title=?, RV=? WHERE ID=?"), {row[1], row[2], row[0]});
    }

    // The new project has no translation languages of its own.
    copy.Execute(QStringLiteral("DELETE FROM TranslatedProject"));
    copy.CommitTrans();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuTrSaveTranslationtoaNewProjectClick exception: ") + What(e));
    if (made) QFile::remove(result.path);
    result.messageKey = QStringLiteral("IDS_MSG_PROJECT_COULD_NOT_BE_OPENED");
    // The caller gets the path as detail; the text of the exception goes only to the log.
    result.detail = result.path;
    return result;
  }
  // The translation's pictures become the new project's.
  const QString images = JoinPath(request.folder, QStringLiteral("Images"));
  // This happens after the commit and outside the try block, so trouble with pictures does not
  // remove the finished database. With no shared picture folder set or found, nothing is copied.
  ForceDirectories(images);
  if (!plIni.DirTrSharedImages.isEmpty() && QFileInfo(plIni.DirTrSharedImages).isDir())
    CopyFolderContents(plIni.DirTrSharedImages, images);
  result.ok = true;
  return result;
}

}  // namespace zeruzi
