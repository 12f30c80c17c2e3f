// tr_xml_lists.cpp
#include "translation/exchange/tr_xml_lists.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>

#include <stdexcept>

#include "app/diagnostic_log.h"
#include "pages/page_documents.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "store/tq_dm.h"
#include "translation/exchange/tr_exchange_sql.h"
#include "translation/exchange/tr_xml_rows.h"

namespace zeruzi {

namespace {

// Exports write this exact text and TTrXmlList::Read searches for it. Upper and lower case may
// differ, but the quotes and single spaces may not, so a file declared in another spelling is
// refused as NotOurXml.
const QString kDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

// Project and language go in raw. The writer and Read both build the line here, so the two match
// character for character apart from case; changing the layout makes files already exported come
// back as OtherLanguage.
QString StartLine(const QString& project, const QString& language) {
  return QStringLiteral("<topic project=\"") + project + QStringLiteral("\" language=\"") + language + QStringLiteral("\">");
}

// Case folding makes lookups ignore case in both parts. The control character between them keeps
// pairs apart that would otherwise join to the same text, such as "ab" with "c" and "a" with "bc".
QString Key(const QString& element, const QString& id) { return element.toCaseFolded() + QChar(0x1f) + id.toCaseFolded(); }

// Reads the opening tag at text[at] ("<name>" or "<name id="...">"); the
// element, the id and the position after ">" on success.
bool OpeningTag(const QString& text, qsizetype at, QString& element, QString& id, qsizetype& after) {
  if (at >= text.size() || text[at] != u'<') return false;
  // The name is letters only, so "</topic>" and "<?xml" end with an empty name and are refused by
  // the next test.
  qsizetype i = at + 1;
  while (i < text.size() && text[i].isLetter()) ++i;
  if (i == at + 1) return false;
  element = text.mid(at + 1, i - at - 1);
  id.clear();
  if (i < text.size() && text[i] == u'>') {
    after = i + 1;
    return true;
  }
  // Besides the bare form, just one shape passes: a single space, then id and a double quote. Any
  // other attribute makes the line no entry.
  static const QString idAttr = QStringLiteral(" id=\"");
  if (text.mid(i, idAttr.size()).compare(idAttr, Qt::CaseInsensitive) != 0) return false;
  const qsizetype idStart = i + idAttr.size();
  // The id runs to the first quote followed by ">". For <string id="12">Open</string> the name
  // stops at 7, the id starts at 12, close is 14 and after becomes 16, where the value begins.
  const qsizetype close = text.indexOf(QStringLiteral("\">"), idStart);
  const qsizetype lineEnd = text.indexOf(u'\n', idStart);
  // The tag has to end on its own line. Without the line check, an unfinished tag would take its
  // id from a tag further down and swallow the lines between.
  if (close < 0 || (lineEnd >= 0 && lineEnd < close)) return false;
  id = text.mid(idStart, close - idStart);
  after = close + 2;
  return true;
}

}  // namespace

// Checks go from general to specific: first the declaration, then the start line, then the
// entries. out is cleared before any of them, so a refused file leaves an empty list and not the
// entries of an earlier read.
TTrXmlList::Check TTrXmlList::Read(const QByteArray& bytes, const QString& project, const QString& language, TTrXmlList& out) {
  out = TTrXmlList();
  QByteArray body = bytes;
  if (body.startsWith("\xEF\xBB\xBF")) body.remove(0, 3);
  const QString text = QString::fromUtf8(body);
  const qsizetype declaration = text.indexOf(kDeclaration, 0, Qt::CaseInsensitive);
  if (declaration < 0) return Check::NotOurXml;
  const QString start = StartLine(project, language);
  const qsizetype startAt = text.indexOf(start, declaration + kDeclaration.size(), Qt::CaseInsensitive);
  // This covers more than the language: another project name, or a start line edited in any way
  // but case, ends here too.
  if (startAt < 0) return Check::OtherLanguage;
  // One pass over the lines after the start line. An entry is taken only
  // where its opening tag starts a line; the scan then goes on after the
  // entry's closing tag, so nothing inside a value is ever read as an entry.
  qsizetype line = text.indexOf(u'\n', startAt);
  while (line >= 0 && line + 1 < text.size()) {
    const qsizetype at = line + 1;
    QString element, id;
    qsizetype after = 0;
    // A bare "topic" tag, or one with an id, is the root's name and is not taken as an entry;
    // otherwise it would swallow everything up to the closing root tag as one value.
    if (OpeningTag(text, at, element, id, after) && element.compare(u"topic", Qt::CaseInsensitive) != 0) {
      const QString closing = QStringLiteral("</") + element + u'>';
      // The value is the raw text up to the first closing tag of the same name. It may span
      // several lines, and nothing is unescaped here.
      const qsizetype close = text.indexOf(closing, after, Qt::CaseInsensitive);
      if (close >= 0) {
        // Entries with the same element and id are all kept, in file order, and Find chooses among
        // them. The two offsets are the start of the opening tag and the place just after the
        // closing tag, which lets a caller search onward from an entry.
        out.FEntries[Key(element, id)].append({text.mid(after, close - after), at, close + closing.size()});
        ++out.FCount;
        // The scan resumes at the next line break, so a second entry on the same line as this
        // closing tag is not seen.
        line = text.indexOf(u'\n', close + closing.size());
        continue;
      }
    }
    // An opening tag that is never closed costs only its own line; the scan carries on with the
    // next one.
    line = text.indexOf(u'\n', at);
  }
  // Ok means that the header matched. A file without a single entry also passes, and Find then
  // returns nothing for each row.
  return Check::Ok;
}

// Returns the first entry that starts at or after from. Read appends in file order, so that is the
// nearest one: with duplicates at 200 and 400, a from of 0 gives the first and a from of 250 the
// second. An unknown key and a from past the last duplicate both give nullopt.
std::optional<TTrXmlList::TEntry> TTrXmlList::Find(const QString& element, const QString& id, qsizetype from) const {
  const auto it = FEntries.constFind(Key(element, id));
  if (it == FEntries.constEnd()) return std::nullopt;
  for (const TEntry& entry : *it)
    if (entry.position >= from) return entry;
  return std::nullopt;
}

// The value is written as given, so a caller that needs escaping does it first, as
// ExportStringsToXml does. An empty id drops the attribute, which Read turns back into an empty
// id.
QString TrXmlListEntry(const QString& element, const QString& id, const QString& value) {
  const QString open = id.isEmpty() ? u'<' + element + u'>' : u'<' + element + QStringLiteral(" id=\"") + id + QStringLiteral("\">");
  return open + value + QStringLiteral("</") + element + u'>';
}

QByteArray TrXmlListBytes(const QString& project, const QString& language, const QStringList& entries) {
  QString text;
  // A rough size to save reallocations; a longer text still grows as needed.
  text.reserve(128 + entries.size() * 64);
  text += kDeclaration + QStringLiteral("\r\n") + StartLine(project, language) + QStringLiteral("\r\n");
  // Each entry is followed by a line break so that the next one starts a line, the only place
  // where Read accepts an opening tag.
  for (const QString& entry : entries) {
    text += entry;
    text += QStringLiteral("\r\n");
  }
  text += QStringLiteral("</topic>\r\n");
  // The byte order mark put in front is the one Read removes before decoding.
  return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

// Only the project name and the language are filled in; revision and website keep their defaults
// for the caller to set. Without an active dataset the project name stays empty.
TTrXmlScope TrXmlScope(Tdm& dm, const QString& language) {
  TTrXmlScope scope;
  scope.language = language;
  if (dm.ds && dm.ds->Active()) scope.project = dm.ds->FieldByName(QStringLiteral("Project")).AsString();
  return scope;
}

namespace {

bool WriteList(const QString& fileName, const TTrXmlScope& scope, const QStringList& entries, const char* routine,
               QString* error) {
  // QSaveFile writes to a temporary file and replaces the target on commit, so an export that
  // fails half way leaves an earlier file as it was.
  QSaveFile file(fileName);
  // The order matters: each step runs only if the one before it succeeded, and the error text read
  // below belongs to the step that failed.
  if (!file.open(QIODevice::WriteOnly) || file.write(TrXmlListBytes(scope.project, scope.language, entries)) < 0 || !file.commit()) {
    const QString why = file.errorString();
    MainLog().LogError(QString::fromLatin1(routine) + QStringLiteral(" exception: ") + fileName + QStringLiteral(": ") + why);
    if (error) *error = why;
    return false;
  }
  return true;
}

// An empty scope revision lets every row through. Otherwise the two are compared as text, so a
// numeric 3 in the row matches the scope's "3".
bool RevisionMatches(const TTrXmlScope& scope, const QVariant& revision) {
  return scope.revision.isEmpty() || revision.toString() == scope.revision;
}

// Reads the file and checks it; a refusal or a missing file ends the import.
bool OpenList(const QString& fileName, const TTrXmlScope& scope, TTrXmlList& list, TTrXmlImport& result, const char* routine) {
  QFile file(fileName);
  // A file that cannot be opened is told apart from a refused one by result.error, which is filled
  // here and left empty on a refusal; there result.check gives the reason.
  if (!file.open(QIODevice::ReadOnly)) {
    result.error = file.errorString();
    MainLog().LogError(QString::fromLatin1(routine) + QStringLiteral(" exception: ") + fileName + QStringLiteral(": ") + result.error);
    return false;
  }
  result.check = TTrXmlList::Read(file.readAll(), scope.project, scope.language, list);
  if (result.check != TTrXmlList::Check::Ok) {
    MainLog().LogWarning(QString::fromLatin1(routine) + QStringLiteral(": refused ") + fileName);
    return false;
  }
  return true;
}

// Runs work in one transaction on the language's rows; errors are logged
// under routine and roll everything back.
template <typename Work>
TTrXmlImport RunImport(Tdm& dm, const TTrXmlScope& scope, const QString& fileName, const char* routine, Work work) {
  // The file is read and checked before the transaction begins, so a missing or refused file never
  // reaches the database. ok has to be tested before changed: when the commit itself throws,
  // changed already holds a count although the rows were rolled back.
  TTrXmlImport result;
  TTrXmlList list;
  if (!OpenList(fileName, scope, list, result, routine)) return result;
  try {
    // Built inside the outer try, so an exception from opening the rows also ends up in
    // result.error.
    TTrRows rows(dm);
    rows.Begin();
    try {
      result.changed = work(rows, list);
      rows.Commit();
    } catch (...) {
      // Any exception type rolls back, but the outer handler takes only std::exception; anything
      // else travels on to the caller after the rollback.
      rows.Rollback();
      throw;
    }
    result.ok = true;
  } catch (const std::exception& e) {
    result.error = QString::fromUtf8(e.what());
    MainLog().LogError(QString::fromLatin1(routine) + QStringLiteral(" exception: ") + result.error);
  }
  return result;
}

// Gives the plain text of a stored rich-text document with CRLF line ends. An empty field and a
// document that does not load both give an empty text.
QString DocumentText(const QByteArray& stored) {
  if (stored.isEmpty()) return {};
  rv::TRichViewEdit work;
  if (!LoadPageDocument(work, stored)) return {};
  work.Format();
  QString text = work.RVData()->GetPlainText(0);
  while (text.endsWith(u'\n') || text.endsWith(u'\r')) text.chop(1);
  // Everything is brought to LF first and then to CRLF. Replacing LF directly would turn an
  // existing CRLF into CR CR LF.
  return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
}

// The reverse of DocumentText: plain text becomes a new document without the old one's formatting.
// The exception on a failed store is meant for RunImport, which rolls the whole import back.
QByteArray TextDocument(const QString& text) {
  rv::TRichViewEdit work;
  QString plain = text;
  plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  work.RVData()->AddTextNL(plain, 0, 0, 0);
  work.Format();
  QByteArray stored;
  if (!StorePageDocument(work, stored)) throw std::runtime_error("the citation could not be stored");
  return stored;
}

}  // namespace

// All entries are collected before the file is opened, so a database error leaves an existing file
// alone; the other exports work the same way. The scope's revision is not applied to topics.
bool ExportContentsToXml(Tdm& dm, const TTrXmlScope& scope, const QString& fileName, QString* error) {
  try {
    TTrRows rows(dm);
    QStringList entries;
    for (const QVariantHash& row : rows.TopicsInNavigationOrder(scope.language))
      entries << TrXmlListEntry(QStringLiteral("contentsentry"), row.value(QStringLiteral("ID")).toString(),
                                row.value(QStringLiteral("TranslatedTitle")).toString());
    return WriteList(fileName, scope, entries, "ExportContentsToXML", error);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("ExportContentsToXML exception: ") + QString::fromUtf8(e.what()));
    if (error) *error = QString::fromUtf8(e.what());
    return false;
  }
}

bool ExportIndexToXml(Tdm& dm, const TTrXmlScope& scope, const QString& fileName, QString* error) {
  try {
    TTrRows rows(dm);
    QStringList entries;
    // ID settles ties in SortID, which keeps the order the same from one export to the next.
    // Import matches by ID and does not depend on this order. The revision is not applied here
    // either.
    rows.Language().Each(QStringLiteral("SELECT ID, KeywordTranslated FROM TranslatedKeys WHERE TrLanguage=? ORDER BY SortID, ID"),
                         {scope.language}, [&](const QVariantHash& row) {
                           entries << TrXmlListEntry(QStringLiteral("indexentry"), row.value(QStringLiteral("ID")).toString(),
                                                     row.value(QStringLiteral("KeywordTranslated")).toString());
                         });
    return WriteList(fileName, scope, entries, "ExportIndexToXML", error);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("ExportIndexToXML exception: ") + QString::fromUtf8(e.what()));
    if (error) *error = QString::fromUtf8(e.what());
    return false;
  }
}

bool ExportStringsToXml(Tdm& dm, const TTrXmlScope& scope, const QString& fileName, QString* error) {
  try {
    TTrRows rows(dm);
    QStringList entries;
    rows.Language().Each(
        QStringLiteral("SELECT StringID, TranslatedString, TrRevision FROM TranslatedStrings WHERE TrLanguage=? ORDER BY StringID"),
        {scope.language}, [&](const QVariantHash& row) {
          if (!RevisionMatches(scope, row.value(QStringLiteral("TrRevision")))) return;
          // Entries are named by StringID, not by the row's ID. Only "&" is escaped: "Save &
          // close" becomes "Save &amp; close", and a literal "&amp;" becomes "&amp;amp;", so the
          // import's single replacement restores both.
          entries << TrXmlListEntry(QStringLiteral("string"), row.value(QStringLiteral("StringID")).toString(),
                                    row.value(QStringLiteral("TranslatedString")).toString().replace(u'&', QStringLiteral("&amp;")));
        });
    return WriteList(fileName, scope, entries, "ExportStringsToXML", error);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("ExportStringsToXML exception: ") + QString::fromUtf8(e.what()));
    if (error) *error = QString::fromUtf8(e.what());
    return false;
  }
}

bool ExportGeneralSettingsToXml(Tdm& dm, const TTrXmlScope& scope, const QString& fileName, QString* error) {
  try {
    TTrRows rows(dm);
    QStringList entries;
    rows.Language().Each(QStringLiteral("SELECT ID, TrRevision, TranslatedTitle, TranslatedHJump1Caption, TranslatedHJump2Caption "
                                        "FROM TranslatedWindows WHERE TrLanguage=? ORDER BY ID"),
                         {scope.language}, [&](const QVariantHash& row) {
                           if (!RevisionMatches(scope, row.value(QStringLiteral("TrRevision")))) return;
                           const QString id = row.value(QStringLiteral("ID")).toString();
                           // A window's title has to come before its buttons, because the import
                           // looks for the captions only after the end of the title entry.
                           entries << TrXmlListEntry(QStringLiteral("windowtitle"), id, row.value(QStringLiteral("TranslatedTitle")).toString());
                           const QString one = row.value(QStringLiteral("TranslatedHJump1Caption")).toString();
                           // An empty caption gets no element. On import a missing caption keeps
                           // the row's value, so leaving it out is not the same as clearing it.
                           if (!one.isEmpty()) entries << TrXmlListEntry(QStringLiteral("windowbuttonone"), id, one);
                           const QString two = row.value(QStringLiteral("TranslatedHJump2Caption")).toString();
                           if (!two.isEmpty()) entries << TrXmlListEntry(QStringLiteral("windowbuttontwo"), id, two);
                         });
    // These titles come from the project's database, while the windows above and the documentation
    // below come from the language's.
    const QVariantHash project = rows.First(rows.Project(), QStringLiteral("TranslatedProject"),
                                            {QStringLiteral("TranslatedHelpTitle"), QStringLiteral("TranslatedCopyright"),
                                             QStringLiteral("HpjCitationTranslated")},
                                            scope.language);
    entries << TrXmlListEntry(QStringLiteral("projecttitle"), {}, project.value(QStringLiteral("TranslatedHelpTitle")).toString());
    entries << TrXmlListEntry(QStringLiteral("copyright"), {}, project.value(QStringLiteral("TranslatedCopyright")).toString());
    // The citation is stored as a document but exported as plain text, so its formatting does not
    // appear in the file.
    entries << TrXmlListEntry(QStringLiteral("citation"), {}, DocumentText(project.value(QStringLiteral("HpjCitationTranslated")).toByteArray()));
    const QVariantHash doc = rows.First(rows.Language(), QStringLiteral("TranslatedDocumentation"),
                                        {QStringLiteral("TOCTitleTranslated"), QStringLiteral("KTitleTranslated"),
                                         QStringLiteral("PDFTitleTranslated"), QStringLiteral("PDFSubjectTranslated"),
                                         QStringLiteral("PDFKeywordsTranslated")},
                                        scope.language);
    // From here to the web-site titles the order of the entries is part of the format: the import
    // searches for each one after the previous hit, so entries must be moved on both sides
    // together.
    entries << TrXmlListEntry(QStringLiteral("toctitle"), {}, doc.value(QStringLiteral("TOCTitleTranslated")).toString());
    entries << TrXmlListEntry(QStringLiteral("indextitle"), {}, doc.value(QStringLiteral("KTitleTranslated")).toString());
    entries << TrXmlListEntry(QStringLiteral("pdftitle"), {}, doc.value(QStringLiteral("PDFTitleTranslated")).toString());
    entries << TrXmlListEntry(QStringLiteral("pdfsubject"), {}, doc.value(QStringLiteral("PDFSubjectTranslated")).toString());
    entries << TrXmlListEntry(QStringLiteral("pdfkeywords"), {}, doc.value(QStringLiteral("PDFKeywordsTranslated")).toString());
    if (scope.website) {
      const QVariantHash web = rows.First(rows.Language(), QStringLiteral("TranslatedWebsite"),
                                          {QStringLiteral("TitleTextTranslated"), QStringLiteral("CopyrightTextTranslated")}, scope.language);
      entries << TrXmlListEntry(QStringLiteral("websitetoctitle"), {}, web.value(QStringLiteral("TitleTextTranslated")).toString());
      entries << TrXmlListEntry(QStringLiteral("websitecopyright"), {}, web.value(QStringLiteral("CopyrightTextTranslated")).toString());
    }
    return WriteList(fileName, scope, entries, "ExportGeneralSettingsToXML", error);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("ExportGeneralSettingsToXML exception: ") + QString::fromUtf8(e.what()));
    if (error) *error = QString::fromUtf8(e.what());
    return false;
  }
}

// The table drives the import: each topic row of the language looks up its own entry. Ids in the
// file that match no row are ignored, and rows without an entry stay untouched.
TTrXmlImport ImportContentsFromXml(Tdm& dm, const TTrXmlScope& scope, const QString& fileName) {
  return RunImport(dm, scope, fileName, "ImportContentsFromXML", [&](TTrRows& rows, const TTrXmlList& list) {
    int changed = 0;
    rows.Language().Each(QStringLiteral("SELECT ID, OriginalTitle, StatusIndex FROM TranslatedTopics WHERE TrLanguage=?"),
                         {scope.language}, [&](const QVariantHash& row) {
                           const auto entry = list.Find(QStringLiteral("contentsentry"), row.value(QStringLiteral("ID")).toString());
                           if (!entry) return;
                           int status = row.value(QStringLiteral("StatusIndex")).toInt();
                           // Status rises only from 0, and only when the text differs from the
                           // original. With original "Start", an entry "Anfang" moves 0 to 1, an
                           // entry "Start" leaves 0, and a row already at 2 stays at 2.
                           if (entry->value != row.value(QStringLiteral("OriginalTitle")).toString() && status == 0) status = 1;
                           rows.Language().Exec(QStringLiteral("UPDATE TranslatedTopics SET TranslatedTitle=?, StatusIndex=? WHERE TrLanguage=? AND ID=?"),
                                                {entry->value, status, scope.language, row.value(QStringLiteral("ID"))});
                           // Counts rows that had an entry, including those whose text came back
                           // the same.
                           ++changed;
                         });
    // Recounted after the last row and before RunImport commits, so the counters reflect the new
    // statuses.
    rows.Recount(scope.language, QStringLiteral("TranslatedTopics"), QStringLiteral("Topics"));
    return changed;
  });
}

TTrXmlImport ImportIndexFromXml(Tdm& dm, const TTrXmlScope& scope, const QString& fileName) {
  return RunImport(dm, scope, fileName, "ImportIndexFromXML", [&](TTrRows& rows, const TTrXmlList& list) {
    int changed = 0;
    rows.Language().Each(QStringLiteral("SELECT ID, KeywordOriginal, StatusIndex FROM TranslatedKeys WHERE TrLanguage=?"), {scope.language},
                         [&](const QVariantHash& row) {
                           const auto entry = list.Find(QStringLiteral("indexentry"), row.value(QStringLiteral("ID")).toString());
                           if (!entry) return;
                           int status = row.value(QStringLiteral("StatusIndex")).toInt();
                           // A changed keyword moves from 0 to 2, where a topic title moves from 0
                           // to 1. Other statuses are kept.
                           if (entry->value != row.value(QStringLiteral("KeywordOriginal")).toString() && status == 0) status = 2;
                           rows.Language().Exec(QStringLiteral("UPDATE TranslatedKeys SET KeywordTranslated=?, StatusIndex=? "
                                                               "WHERE TrLanguage=? AND ID=?"),
                                                {entry->value, status, scope.language, row.value(QStringLiteral("ID"))});
                           ++changed;
                         });
    rows.Recount(scope.language, QStringLiteral("TranslatedKeys"), QStringLiteral("Index"));
    return changed;
  });
}

TTrXmlImport ImportStringsFromXml(Tdm& dm, const TTrXmlScope& scope, const QString& fileName) {
  return RunImport(dm, scope, fileName, "ImportStringsFromXML", [&](TTrRows& rows, const TTrXmlList& list) {
    int changed = 0;
    rows.Language().Each(QStringLiteral("SELECT ID, StringID, OriginalString, StatusIndex FROM TranslatedStrings WHERE TrLanguage=? "
                                        "ORDER BY StringID"),
                         {scope.language}, [&](const QVariantHash& row) {
                           // The lookup goes by StringID, as in the export, while the update below
                           // addresses the row by ID.
                           const auto entry = list.Find(QStringLiteral("string"), row.value(QStringLiteral("StringID")).toString());
                           if (!entry) return;
                           // Unescaped before the comparison; otherwise an untouched string
                           // containing "&" would differ from its original and have its status
                           // raised.
                           const QString value = QString(entry->value).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
                           int status = row.value(QStringLiteral("StatusIndex")).toInt();
                           if (value != row.value(QStringLiteral("OriginalString")).toString() && status == 0) status = 2;
                           rows.Language().Exec(QStringLiteral("UPDATE TranslatedStrings SET TranslatedString=?, StatusIndex=? "
                                                               "WHERE TrLanguage=? AND ID=?"),
                                                {value, status, scope.language, row.value(QStringLiteral("ID"))});
                           ++changed;
                         });
    rows.Recount(scope.language, QStringLiteral("TranslatedStrings"), QStringLiteral("Strings"));
    return changed;
  });
}

// Takes windows, project titles, then documentation and web-site titles within one RunImport call,
// so an exception in a later group also undoes the earlier ones. Unlike the other imports, it
// compares with the present translation and not with the original text.
TTrXmlImport ImportGeneralSettingsFromXml(Tdm& dm, const TTrXmlScope& scope, const QString& fileName) {
  return RunImport(dm, scope, fileName, "ImportGeneralSettingsFromXML", [&](TTrRows& rows, const TTrXmlList& list) {
    int changed = 0;
    TSqlRunner& tr = rows.Language();
    const QString& language = scope.language;
    // Help windows: a row whose title element is missing is not touched.
    tr.Each(QStringLiteral("SELECT ID, StatusIndex, TranslatedTitle, TranslatedHJump1Caption, TranslatedHJump2Caption "
                           "FROM TranslatedWindows WHERE TrLanguage=?"),
            {language}, [&](const QVariantHash& row) {
              const QString id = row.value(QStringLiteral("ID")).toString();
              const auto title = list.Find(QStringLiteral("windowtitle"), id);
              if (!title) return;
              // Searching from the title's end ties the captions to this title: with duplicate
              // entries for one window, a caption standing before the title is passed over. The
              // second caption is searched for after the first, or after the title when there is
              // no first.
              const auto one = list.Find(QStringLiteral("windowbuttonone"), id, title->end);
              const auto two = list.Find(QStringLiteral("windowbuttontwo"), id, one ? one->end : title->end);
              int status = row.value(QStringLiteral("StatusIndex")).toInt();
              // A window the translator left as it was keeps its status.
              const bool edited = title->value != row.value(QStringLiteral("TranslatedTitle")).toString() ||
                                   (one && one->value != row.value(QStringLiteral("TranslatedHJump1Caption")).toString()) ||
                                   (two && two->value != row.value(QStringLiteral("TranslatedHJump2Caption")).toString());
              if (status == 0 && edited) status = 1;
              // A caption missing from the file is written back with the row's own value, so one
              // statement serves every combination of present and missing captions.
              tr.Exec(QStringLiteral("UPDATE TranslatedWindows SET TranslatedTitle=?, TranslatedHJump1Caption=?, "
                                     "TranslatedHJump2Caption=?, StatusIndex=? WHERE TrLanguage=? AND ID=?"),
                      {title->value, one ? QVariant(one->value) : row.value(QStringLiteral("TranslatedHJump1Caption")),
                       two ? QVariant(two->value) : row.value(QStringLiteral("TranslatedHJump2Caption")), status, language,
                       row.value(QStringLiteral("ID"))});
              ++changed;
            });
    rows.Recount(language, QStringLiteral("TranslatedWindows"), QStringLiteral("W"));
    // Project titles, on the project's database.
    QVariantHash project;
    // Read before the update below, since the comparisons need the values that were there before
    // the import.
    const QVariantHash current =
        rows.First(rows.Project(), QStringLiteral("TranslatedProject"),
                   {QStringLiteral("TranslatedHelpTitle"), QStringLiteral("TranslatedCopyright"), QStringLiteral("HpjCitationTranslated")},
                   language);
    // Only what the translator changed moves a status on: an item left as it
    // was exported keeps the status it has.
    bool generalChanged = false;
    // Puts a column into the update only if its element is in the file, so a missing element
    // leaves the stored title alone. An element that is present but empty does clear it.
    const auto takeProject = [&](const char* element, const char* field) {
      const auto v = list.Find(QString::fromLatin1(element));
      if (!v) return;
      project.insert(QString::fromLatin1(field), v->value);
      generalChanged = generalChanged || v->value != current.value(QString::fromLatin1(field)).toString();
    };
    takeProject("projecttitle", "TranslatedHelpTitle");
    takeProject("copyright", "TranslatedCopyright");
    if (const auto v = list.Find(QStringLiteral("citation"))) {
      // The citation is a document: it is rebuilt from the text only when
      // the text changed, so an unchanged citation keeps its formatting.
      const QString text = QString(v->value).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
      const QString old = DocumentText(current.value(QStringLiteral("HpjCitationTranslated")).toByteArray()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
      if (text != old) {
        // An emptied citation is stored as an empty field and not as a document without text;
        // DocumentText reads that back as empty.
        project.insert(QStringLiteral("HpjCitationTranslated"), text.isEmpty() ? QByteArray() : TextDocument(text));
        generalChanged = true;
      }
    }
    rows.Project().Update(QStringLiteral("TranslatedProject"), project, QStringLiteral("TrLanguage=?"), {language});
    // Has to come before the update of GeneralTitles, because an UPDATE on a row that does not
    // exist changes nothing.
    rows.EnsureStatusRow(language);
    // COALESCE treats a status never set as 0. A status that is already above 0 is not lowered to
    // 1.
    if (generalChanged)
      tr.Exec(QStringLiteral("UPDATE TranslatedStatus SET GeneralTitles=1 WHERE TrLanguage=? AND COALESCE(GeneralTitles,0)=0"), {language});
    // Documentation and web-site titles, each searched on from the previous
    // one; a zero status rises to 1 when a title it covers changed (the
    // documents of those tabs move their own statuses, ImportTrDocFromXml).
    const QString firstRow = QStringLiteral("rowid=(SELECT rowid FROM %1 WHERE TrLanguage=? LIMIT 1)");
    // Shared by all calls of take below: the end of the last title found, from which the next
    // search starts.
    qsizetype from = 0;
    // When the element is found, its value goes into sets, changed is raised if it differs from
    // now, and from moves to its end. When it is missing, from stays put, so the next title is
    // still searched for after the last one found. With onward false the search starts at the top
    // of the file.
    const auto take = [&](QVariantHash& sets, const QVariantHash& now, bool& changed, const char* element, const char* field, bool onward) {
      const auto v = list.Find(QString::fromLatin1(element), {}, onward ? from : 0);
      if (!v) return;
      sets.insert(QString::fromLatin1(field), v->value);
      changed = changed || v->value != now.value(QString::fromLatin1(field)).toString();
      from = v->end;
    };
    const auto raise = [&](const char* table, const char* status, bool changed) {
      if (!changed) return;
      // The table and status names are put in as text because SQL parameters cannot stand for
      // names; they come from literals in this method. The one parameter is the language inside
      // the row condition.
      tr.Exec(QStringLiteral("UPDATE %1 SET %2=1 WHERE COALESCE(%2,0)=0 AND ").arg(QString::fromLatin1(table), QString::fromLatin1(status)) +
                  firstRow.arg(QString::fromLatin1(table)),
              {language});
    };
    // The old titles have to be read before the update, or each comparison would see the new value
    // and no status would rise.
    const QVariantHash docNow = rows.First(tr, QStringLiteral("TranslatedDocumentation"),
                                           {QStringLiteral("TOCTitleTranslated"), QStringLiteral("KTitleTranslated"),
                                            QStringLiteral("PDFTitleTranslated"), QStringLiteral("PDFSubjectTranslated"),
                                            QStringLiteral("PDFKeywordsTranslated")},
                                           language);
    QVariantHash doc;
    bool titlesChanged = false, pdfChanged = false;
    // The first title is searched for from the top; the calls after it must keep the order in
    // which the export writes the elements.
    take(doc, docNow, titlesChanged, "toctitle", "TOCTitleTranslated", false);
    take(doc, docNow, titlesChanged, "indextitle", "KTitleTranslated", true);
    take(doc, docNow, pdfChanged, "pdftitle", "PDFTitleTranslated", true);
    take(doc, docNow, pdfChanged, "pdfsubject", "PDFSubjectTranslated", true);
    take(doc, docNow, pdfChanged, "pdfkeywords", "PDFKeywordsTranslated", true);
    tr.Update(QStringLiteral("TranslatedDocumentation"), doc, firstRow.arg(QStringLiteral("TranslatedDocumentation")), {language});
    // The contents and index titles share one status and the three PDF titles another, so a change
    // in one group leaves the other's status alone.
    raise("TranslatedDocumentation", "MiscStatusIndex", titlesChanged);
    raise("TranslatedDocumentation", "PDFStatusIndex", pdfChanged);
    const QVariantHash webNow = rows.First(tr, QStringLiteral("TranslatedWebsite"),
                                           {QStringLiteral("TitleTextTranslated"), QStringLiteral("CopyrightTextTranslated")}, language);
    QVariantHash web;
    bool webChanged = false;
    // These searches go on from the last documentation title found. The scope's website flag is
    // not consulted: the titles are taken whenever the file has them.
    take(web, webNow, webChanged, "websitetoctitle", "TitleTextTranslated", true);
    take(web, webNow, webChanged, "websitecopyright", "CopyrightTextTranslated", true);
    tr.Update(QStringLiteral("TranslatedWebsite"), web, firstRow.arg(QStringLiteral("TranslatedWebsite")), {language});
    raise("TranslatedWebsite", "MiscStatusIndex", webChanged);
    // The project, documentation and web-site titles count together as one item, whether or not
    // the file held any of them: three matched windows give 4.
    return changed + 1;
  });
}

}  // namespace zeruzi
