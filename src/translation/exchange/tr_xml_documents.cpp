// tr_xml_documents.cpp
#include "translation/exchange/tr_xml_documents.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <memory>
#include <stdexcept>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "editing/page_forms.h"
#include "pages/page_documents.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvstyle.h"
#include "platform/richview/xml/rvxmlbase.h"
#include "platform/sys/paths.h"
#include "store/tq_dm.h"
#include "translation/exchange/tr_xml_rows.h"

namespace zeruzi {

namespace {

// Exchanges translated documents with XML files: documentation parts and variables in one file
// each, popups and topics in one file per page. Export loads a stored document into an editor
// object and writes it under a "topic" root; import goes the other way. A document is compared
// with the database before it is overwritten, and only a real difference moves an untranslated
// status on. Imports read what they need before writing it and write inside a transaction. The
// page functions handle errors themselves, the others through a shared wrapper.
const QString kRoot = QStringLiteral("topic");

// Ties an element of the file to the field that holds the document and to the field that holds its
// status.
struct TDocPart {
  const char* element;
  const char* table;
  const char* field;
  const char* status;  // the status the part's tab shows
};

const QList<TDocPart>& DocParts() {
  // The list's order is the order of the elements in the file. ImportTrDocFromXml keeps pointers
  // to its entries, so it must stay unchanged once built.
  static const QList<TDocPart> parts = {
      {"header", "TranslatedDocumentation", "HeaderTranslated", "HeaderStatusIndex"},
      {"footer", "TranslatedDocumentation", "FooterTranslated", "FooterStatusIndex"},
      {"frontcover", "TranslatedDocumentation", "FrontCoverTranslated", "FrontCoverStatusIndex"},
      {"foreword", "TranslatedDocumentation", "ForewordTranslated", "ForewordStatusIndex"},
      {"appendix", "TranslatedDocumentation", "AppendixTranslated", "AppendixStatusIndex"},
      {"backcover", "TranslatedDocumentation", "BackCoverTranslated", "BackCoverStatusIndex"},
      {"websitetopsection", "TranslatedWebsite", "RVTranslated", "TopStatusIndex"},
  };
  return parts;
}

// A stored document (container or bare) as an element's content.
void WriteStored(const QByteArray& stored, rv::TXMLTag* tag) {
  rv::TRichViewEdit work;
  // A stored value that cannot be loaded, an empty field among them, goes out as an empty
  // document, so the element is still written.
  if (!LoadPageDocument(work, stored)) work.Clear();
  work.Format();
  WritePageDocumentToTag(work, tag);
}

// An element's document in the stored form; throws when it cannot be read.
QByteArray ReadStored(rv::TXMLTag* tag, bool bare, bool repairBullets = false) {
  rv::TRichViewEdit work;
  QString error;
  if (!ReadPageDocumentFromTag(tag, work, &error)) throw std::runtime_error(("the document of \"" + tag->Name + "\" is bad: " + error).toStdString());
  // Asked for only by the scroll region of a page. The repair changes the styles, so the document
  // is laid out again before it is stored.
  if (repairBullets) {
    RepairBullets(*work.Style());
    work.Format();
  }
  QByteArray stored;
  // Bare is the plain RVF stream, used for documentation parts and variables; pages are stored
  // through StorePageDocument instead. Mixing up the two would put a form into the field that its
  // other users do not write there.
  if (bare) {
    QBuffer buffer(&stored);
    buffer.open(QIODevice::WriteOnly);
    if (!work.SaveRVFToStream(buffer)) throw std::runtime_error("the document could not be stored");
  } else if (!StorePageDocument(work, stored)) {
    throw std::runtime_error("the document could not be stored");
  }
  return stored;
}

// What a reader of a stored document sees: its words in paragraphs, each
// run with its font, and its pictures, tables and other items by kind. A
// document that comes back from a translator's file with the same signature
// was not changed there, however its styles are numbered and stored.
QString DocumentSignature(const QByteArray& stored) {
  // The document is loaded afresh and walked item by item. A run "Hello" in Arial 10 with style 0,
  // colour 0 and back colour 16777215 adds "{Arial 10 0 0 16777215}Hello". Style numbers are left
  // out because they may be assigned differently after a round trip although the text looks the
  // same.
  rv::TRichViewEdit work;
  if (!LoadPageDocument(work, stored)) work.Clear();
  const rv::TRVStyle& style = *work.Style();
  QString signature;
  work.RVData()->ForEachItem([&](rv::TCustomRVData* d, int i) {
    // The item is asked from d, the data the walk is in at that moment, and not from the document
    // as a whole; index i counts within d.
    const rv::TCustomRVItemInfo* item = d->GetItem(i);
    if (d->IsParaStart(i) && !signature.isEmpty()) signature += u'\n';
    // Such an item adds just its kind number, so its content and size do not influence the
    // comparison.
    if (!item->IsText()) {
      signature += QStringLiteral("<%1>").arg(int(item->Kind()));
      return true;
    }
    const QString text = d->GetItemText(i);
    // An empty run adds nothing, not even its font, since a reader cannot see it.
    if (text.isEmpty()) return true;
    const int no = d->GetItemStyle(i);
    // A style number outside the list adds the text without a font instead of reading past the
    // end.
    if (no >= 0 && no < style.TextStyles.size()) {
      const rv::TFontInfo& font = style.TextStyles[no];
      signature += QStringLiteral("{%1 %2 %3 %4 %5}").arg(font.FontName).arg(font.Size).arg(int(font.Style)).arg(qint64(font.Color)).arg(qint64(font.BackColor));
    }
    signature += text;
    return true;
  });
  // White space and line breaks at either end are dropped, so an empty paragraph added at the end
  // of the text does not count as a change.
  return signature.trimmed();
}

// A value that cannot be loaded has the same signature as an empty document, so these two compare
// as equal.
bool SameDocument(const QByteArray& a, const QByteArray& b) { return DocumentSignature(a) == DocumentSignature(b); }

rv::TXMLTag* Root(rv::TXMLTree& tree, const TTrXmlScope& scope) {
  rv::TXMLTag* root = tree.Items.AddTag(kRoot, &tree, &tree);
  root->Attr.AddAttr(QStringLiteral("project"), scope.project);
  root->Attr.AddAttr(QStringLiteral("language"), scope.language);
  return root;
}

// The target is replaced only when commit() succeeds, so a failed export keeps an earlier file
// whole.
bool SaveTree(const rv::TXMLTree& tree, const QString& fileName, QString* error) {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(tree.SaveToBytes(false)) < 0 || !file.commit()) {
    if (error) *error = file.errorString();
    return false;
  }
  return true;
}

// Loads fileName and finds the root; Missing or NotOurXml when it cannot.
TTrXmlDocResult LoadRoot(rv::TXMLTree& tree, const QString& fileName, rv::TXMLTag*& root) {
  // A file that exists but does not load as XML also gives Missing; NotOurXml is kept for one that
  // loads but has no "topic" root. The root found belongs to tree, which therefore has to outlive
  // it.
  root = nullptr;
  if (!QFileInfo(fileName).isFile()) return TTrXmlDocResult::Missing;
  if (!tree.LoadFromXmlFile(fileName)) return TTrXmlDocResult::Missing;
  root = tree.Items.FindTagByName(kRoot);
  return root ? TTrXmlDocResult::Imported : TTrXmlDocResult::NotOurXml;
}

// Runs work and turns an exception into false, a log entry under the routine's name and the text
// in error. Code inside work can therefore give up at any depth by throwing, but anything not
// derived from std::exception passes through.
template <typename Work>
bool Guarded(const char* routine, QString* error, Work work) {
  try {
    return work();
  } catch (const std::exception& e) {
    MainLog().LogError(QString::fromLatin1(routine) + QStringLiteral(" exception: ") + QString::fromUtf8(e.what()));
    if (error) *error = QString::fromUtf8(e.what());
    return false;
  }
}

}  // namespace

bool ExportTrDocToXml(Tdm& dm, const TTrXmlScope& scope, const QString& fileName, QString* error) {
  return Guarded("ExportTrDocToXML", error, [&] {
    TTrRows rows(dm);
    rv::TXMLTree tree(QStringLiteral("UTF-8"));
    rv::TXMLTag* root = Root(tree, scope);
    for (const TDocPart& part : DocParts()) {
      if (!scope.website && QLatin1String(part.table) == QLatin1String("TranslatedWebsite")) continue;
      // If the language has no row or the field is Null, the value is an empty byte array and the
      // part is exported as an empty document.
      const QVariantHash row = rows.First(rows.Language(), QString::fromLatin1(part.table), {QString::fromLatin1(part.field)}, scope.language);
      WriteStored(row.value(QString::fromLatin1(part.field)).toByteArray(), root->Items.AddTag(QString::fromLatin1(part.element), root, &tree));
    }
    // Thrown so that Guarded logs it; its text, which names the file, then replaces the one
    // SaveTree put into error.
    if (!SaveTree(tree, fileName, error)) throw std::runtime_error(("the file could not be written: " + fileName).toStdString());
    return true;
  });
}

TTrXmlDocResult ImportTrDocFromXml(Tdm& dm, const TTrXmlScope& scope, const QString& fileName, QString* error) {
  rv::TXMLTree tree(QStringLiteral("UTF-8"));
  rv::TXMLTag* root = nullptr;
  const TTrXmlDocResult loaded = LoadRoot(tree, fileName, root);
  if (loaded != TTrXmlDocResult::Imported) return loaded;
  const bool ok = Guarded("ImportTrDocFromXML", error, [&] {
    // Every part present is read first; only then is anything written. The
    // parts are kept bare, as the documentation panes, the cascade and the
    // documentation options store them.
    QList<QPair<const TDocPart*, QByteArray>> taken;
    // An element that is absent leaves its field alone. One that cannot be read throws here,
    // before the transaction begins, so a bad part keeps the good ones from being stored too.
    for (const TDocPart& part : DocParts()) {
      rv::TXMLTag* tag = root->Items.FindTagByName(QString::fromLatin1(part.element));
      if (tag) taken.append({&part, ReadStored(tag, true)});
    }
    TTrRows rows(dm);
    rows.Begin();
    for (const auto& [part, stored] : taken) {
      const QString table = QString::fromLatin1(part->table);
      // Limits the update to a single row of the language. If there is none, the subquery is Null,
      // the condition matches nothing and the part is not stored.
      const QString firstRow = QStringLiteral("rowid=(SELECT rowid FROM %1 WHERE TrLanguage=? LIMIT 1)").arg(table);
      const QVariantHash now = rows.First(rows.Language(), table, {QString::fromLatin1(part->field)}, scope.language);
      // Has to be found out before the UPDATE below replaces the old document. A changed part with
      // status 0 or Null goes to 1, while one with status 2 stays at 2.
      const bool changed = !SameDocument(now.value(QString::fromLatin1(part->field)).toByteArray(), stored);
      rows.Language().Exec(QStringLiteral("UPDATE %1 SET %2=? WHERE ").arg(table, QString::fromLatin1(part->field)) + firstRow,
                           {stored, scope.language});
      // A part the translator changed is translated in part; an untouched one keeps its status.
      if (changed)
        rows.Language().Exec(QStringLiteral("UPDATE %1 SET %2=1 WHERE COALESCE(%2,0)=0 AND ").arg(table, QString::fromLatin1(part->status)) +
                                 firstRow,
                             {scope.language});
    }
    rows.Commit();
    return true;
  });
  return ok ? TTrXmlDocResult::Imported : TTrXmlDocResult::Failed;
}

bool ExportTrVariablesToXml(Tdm& dm, const TTrXmlScope& scope, const QString& fileName, QString* error) {
  return Guarded("ExportTrVariablesToXML", error, [&] {
    TTrRows rows(dm);
    rv::TXMLTree tree(QStringLiteral("UTF-8"));
    rv::TXMLTag* root = Root(tree, scope);
    rows.Language().Each(QStringLiteral("SELECT ID, TrRevision, ReplaceWithTranslated FROM TranslatedVariables WHERE TrLanguage=? ORDER BY ID"),
                         {scope.language}, [&](const QVariantHash& row) {
                           // Leaves out just this row; the walk goes on with the next one. An
                           // empty revision lets all rows through.
                           if (!scope.revision.isEmpty() && row.value(QStringLiteral("TrRevision")).toString() != scope.revision) return;
                           // The element's name carries the ID, so ID 12 becomes "variable12". The
                           // word in front is needed because an XML name cannot begin with a
                           // digit, and the import builds the same name to find it.
                           WriteStored(row.value(QStringLiteral("ReplaceWithTranslated")).toByteArray(),
                                       root->Items.AddTag(QStringLiteral("variable") + row.value(QStringLiteral("ID")).toString(), root, &tree));
                         });
    if (!SaveTree(tree, fileName, error)) throw std::runtime_error(("the file could not be written: " + fileName).toStdString());
    return true;
  });
}

TTrXmlDocResult ImportTrVariablesFromXml(Tdm& dm, const TTrXmlScope& scope, const QString& fileName, QString* error) {
  rv::TXMLTree tree(QStringLiteral("UTF-8"));
  rv::TXMLTag* root = nullptr;
  const TTrXmlDocResult loaded = LoadRoot(tree, fileName, root);
  if (loaded != TTrXmlDocResult::Imported) return loaded;
  const bool ok = Guarded("ImportTrVariablesFromXML", error, [&] {
    TTrRows rows(dm);
    // Holds a variable between reading and writing. changed is worked out while the old document
    // is still at hand; in the UPDATE it lifts a status of 0 or Null to 1, and any other status is
    // kept.
    struct TTaken {
      QVariant id;
      QByteArray stored;
      bool changed;
    };
    QList<TTaken> taken;
    rows.Language().Each(QStringLiteral("SELECT ID, ReplaceWithTranslated FROM TranslatedVariables WHERE TrLanguage=? ORDER BY ID"),
                         {scope.language}, [&](const QVariantHash& row) {
                           // The search runs from the database to the file: a variable without an
                           // element is left as it is, and an element whose ID the language does
                           // not have is ignored.
                           rv::TXMLTag* tag = root->Items.FindTagByName(QStringLiteral("variable") + row.value(QStringLiteral("ID")).toString());
                           if (!tag) return;
                           const QByteArray stored = ReadStored(tag, true);
                           taken.append({row.value(QStringLiteral("ID")), stored,
                                         !SameDocument(row.value(QStringLiteral("ReplaceWithTranslated")).toByteArray(), stored)});
                         });
    // Begins after the walk over the rows has ended, so an unreadable document has already thrown
    // and nothing needs undoing.
    rows.Begin();
    // A variable the translator left as it was keeps its status.
    for (const TTaken& t : taken)
      rows.Language().Exec(QStringLiteral("UPDATE TranslatedVariables SET ReplaceWithTranslated=?, "
                                          "StatusIndex=CASE WHEN ? AND COALESCE(StatusIndex,0)=0 THEN 1 ELSE StatusIndex END "
                                          "WHERE TrLanguage=? AND ID=?"),
                           {t.stored, t.changed ? 1 : 0, scope.language, t.id});
    // Recounted before the commit, so the counters and the statuses they are drawn from become
    // visible together.
    rows.Recount(scope.language, QStringLiteral("TranslatedVariables"), QStringLiteral("V"));
    rows.Commit();
    return true;
  });
  return ok ? TTrXmlDocResult::Imported : TTrXmlDocResult::Failed;
}

// Export and import both build the name here, and that is how a page finds its file again. The
// caption is part of it, so the files are found only while GetUIText gives the same captions as at
// export. With the caption "Topic" the context string "intro" gives "[Topic] intro.xml".
QString TrPageFileName(TTrXmlPageKind kind, const QString& contextString) {
  // An empty result tells both callers to skip the page. This keeps a context string from the
  // database from naming a path that the file system cannot take or that lies elsewhere.
  if (!IsSafeFileName(contextString)) return {};
  // The "&" in a caption marks its access key and does not belong in a file name.
  const QString caption = GetUIText(kind == TTrXmlPageKind::Popup ? QStringLiteral("IDS_POPUP") : QStringLiteral("IDS_TOPIC")).remove(u'&');
  return u'[' + caption + QStringLiteral("] ") + contextString + QStringLiteral(".xml");
}

namespace {

// Describes one kind of page: the table its rows are in and the counter name handed to Recount
// after an import.
struct TPageTable {
  TTrXmlPageKind kind;
  const char* table;
  const char* counter;
};

QList<QVariantHash> PagesOf(TTrRows& rows, const TPageTable& t, const QString& language) {
  return t.kind == TTrXmlPageKind::Popup ? rows.Popups(language) : rows.TopicsInNavigationOrder(language);
}

const TPageTable kPopups{TTrXmlPageKind::Popup, "TranslatedPopups", "Popups"};
const TPageTable kTopics{TTrXmlPageKind::Topic, "TranslatedTopics", "Topics"};

}  // namespace

// Writes one file per page, popups before topics. Files are complete one by one and are not taken
// back: after a cancel or an error those already written stay in the folder and are listed in the
// result.
TTrXmlPagesWritten ExportTrPageFiles(Tdm& dm, const TTrXmlScope& scope, const QString& folder,
                                     const std::function<bool(const QString&)>& progress, TTrXmlPageKinds kinds) {
  TTrXmlPagesWritten result;
  try {
    TTrRows rows(dm);
    for (const TPageTable& t : {kPopups, kTopics}) {
      if (!(t.kind == TTrXmlPageKind::Popup ? kinds.popups : kinds.topics)) continue;
      const QString table = QString::fromLatin1(t.table);
      for (const QVariantHash& page : PagesOf(rows, t, scope.language)) {
        if (!scope.revision.isEmpty() && page.value(QStringLiteral("TrRevision")).toString() != scope.revision) continue;
        // A Null counts as 0 here, so a row without a value is exported.
        if (page.value(QStringLiteral("ReferencedProject")).toInt() >= 1) continue;
        const QString name = TrPageFileName(t.kind, page.value(QStringLiteral("ContextString")).toString());
        if (name.isEmpty()) {
          MainLog().LogWarning(QStringLiteral("Page skipped, its context string cannot name a file: ") + page.value(QStringLiteral("ContextString")).toString());
          continue;
        }
        // Asked before the page's file is begun, so a cancel never leaves a half-written one.
        if (progress && progress(page.value(QStringLiteral("TranslatedTitle")).toString() + QStringLiteral("..."))) {
          result.cancelled = true;
          return result;
        }
        // The documents are fetched here by ID for one page at a time. Popups have no
        // non-scrolling region, so their query asks for the titles in its place; arg(table)
        // belongs to the topic query alone.
        const QList<QVariantHash> docs = rows.Language().Table(
            t.kind == TTrXmlPageKind::Popup
                ? QStringLiteral("SELECT OriginalTitle, TranslatedTitle, RVTranslation FROM TranslatedPopups WHERE TrLanguage=? AND ID=?")
                : QStringLiteral("SELECT RVNonscrollTranslation, RVTranslation FROM %1 WHERE TrLanguage=? AND ID=?").arg(table),
            {scope.language, page.value(QStringLiteral("ID"))});
        if (docs.isEmpty()) continue;
        const QVariantHash& doc = docs.first();
        rv::TXMLTree tree(QStringLiteral("UTF-8"));
        rv::TXMLTag* root = Root(tree, scope);
        if (t.kind == TTrXmlPageKind::Popup) {
          // The import takes just the "helptextscroll" document from a popup's file and does not
          // read these two attributes.
          root->Attr.AddAttr(QStringLiteral("originaltitle"), doc.value(QStringLiteral("OriginalTitle")).toString());
          root->Attr.AddAttr(QStringLiteral("translatedtitle"), doc.value(QStringLiteral("TranslatedTitle")).toString());
        } else {
          WriteStored(doc.value(QStringLiteral("RVNonscrollTranslation")).toByteArray(),
                      root->Items.AddTag(QStringLiteral("helptextnonscroll"), root, &tree));
        }
        WriteStored(doc.value(QStringLiteral("RVTranslation")).toByteArray(), root->Items.AddTag(QStringLiteral("helptextscroll"), root, &tree));
        QString error;
        // One file that cannot be written ends the whole export; its name is put before the reason
        // so that the error tells which one it was.
        if (!SaveTree(tree, QDir(folder).filePath(name), &error)) throw std::runtime_error((name + QStringLiteral(": ") + error).toStdString());
        result.files << name;
      }
    }
  } catch (const std::exception& e) {
    result.error = QString::fromUtf8(e.what());
    MainLog().LogError(QStringLiteral("frmTrExport.ExportTranslationToXML exception: ") + result.error);
  }
  return result;
}

// Walks the pages of the language, not the files of the folder, so a file that matches no page is
// ignored and a page without a file is left alone. A bad file costs only its own page and a log
// line. A database error undoes popups and topics together and is thrown on, so the caller must be
// ready to catch it.
int ImportTrPageFiles(Tdm& dm, const TTrXmlScope& scope, const QString& folder, QList<TTrXmlLogLine>& log,
                      const std::function<bool(const QString&)>& progress) {
  int imported = 0;
  TTrRows rows(dm);
  const QString notOurs = GetUIText(QStringLiteral("IDS_THIS_FILE_IS_NOT_OUR_XML"));
  rows.Begin();
  try {
    for (const TPageTable& t : {kPopups, kTopics}) {
      const QString table = QString::fromLatin1(t.table);
      for (const QVariantHash& page : PagesOf(rows, t, scope.language)) {
        const QString name = TrPageFileName(t.kind, page.value(QStringLiteral("ContextString")).toString());
        if (name.isEmpty()) continue;
        const QString path = QDir(folder).filePath(name);
        if (!QFileInfo(path).isFile()) continue;
        if (progress && progress(page.value(QStringLiteral("TranslatedTitle")).toString() + QStringLiteral("..."))) break;
        rv::TXMLTree tree(QStringLiteral("UTF-8"));
        rv::TXMLTag* root = nullptr;
        // A file that does not load and one with another root get the same log line here; the
        // difference LoadRoot makes is not passed on.
        if (LoadRoot(tree, path, root) != TTrXmlDocResult::Imported) {
          log.append({name + QStringLiteral(" - ") + notOurs, true});
          continue;
        }
        rv::TXMLTag* scroll = root->Items.FindTagByName(QStringLiteral("helptextscroll"));
        rv::TXMLTag* nonscroll = t.kind == TTrXmlPageKind::Topic ? root->Items.FindTagByName(QStringLiteral("helptextnonscroll")) : nullptr;
        // A popup has this one region, so without it there is nothing to take. A topic that lacks
        // one region still has the other imported, with a log line for the missing one.
        if (t.kind == TTrXmlPageKind::Popup && !scroll) {
          log.append({name + QStringLiteral(" - ") + notOurs, true});
          continue;
        }
        // Both regions are read before either is stored.
        QVariantHash sets;
        QString bad;
        // This inner block keeps an unreadable document away from the outer handler, which would
        // roll back the pages already imported. Both regions share it, so if the second one is bad
        // the first is not stored either.
        try {
          if (t.kind == TTrXmlPageKind::Topic) {
            if (nonscroll) sets.insert(QStringLiteral("RVNonscrollTranslation"), ReadStored(nonscroll, false));
            else log.append({name + QStringLiteral(" (helptextnonscroll) - ") + notOurs, true});
          }
          // Stored in the form pages use, not bare, and with its bullets repaired, which is not
          // asked for in the non-scrolling region.
          if (scroll) sets.insert(QStringLiteral("RVTranslation"), ReadStored(scroll, false, true));
          else log.append({name + QStringLiteral(" (helptextscroll) - ") + notOurs, true});
        } catch (const std::exception& e) {
          bad = QString::fromUtf8(e.what());
        }
        if (!bad.isEmpty()) {
          log.append({name + QStringLiteral(" - ") + bad, true});
          continue;
        }
        const QVariant id = page.value(QStringLiteral("ID"));
        // A page the translator left as it was keeps its status.
        bool changed = false;
        // Read before the Update below, as the comparison needs the documents still in the
        // database.
        const QList<QVariantHash> now = rows.Language().Table(
            QStringLiteral("SELECT * FROM %1 WHERE TrLanguage=? AND ID=?").arg(table), {scope.language, id});
        // One differing region is enough to mark the page as changed; once that is known, the
        // remaining comparison is skipped, which saves loading two documents.
        for (auto it = sets.cbegin(); it != sets.cend(); ++it)
          changed = changed || now.isEmpty() || !SameDocument(now.first().value(it.key()).toByteArray(), it.value().toByteArray());
        // Sets only the regions that were in the file; a region the file lacks keeps its stored
        // document.
        rows.Language().Update(table, sets, QStringLiteral("TrLanguage=? AND ID=?"), {scope.language, id});
        if (changed)
          rows.Language().Exec(QStringLiteral("UPDATE %1 SET StatusIndex=1 WHERE TrLanguage=? AND ID=? AND COALESCE(StatusIndex,0)=0").arg(table),
                               {scope.language, id});
        log.append({QStringLiteral("Successfully Imported - ") + name, false});
        ++imported;
      }
      // Runs once for each kind, after its last page and inside the transaction, so a rollback
      // takes the new counters back as well.
      rows.Recount(scope.language, table, QString::fromLatin1(t.counter));
    }
    rows.Commit();
  } catch (const std::exception& e) {
    // Ends the transaction before the exception leaves, so the caller finds the database as it was
    // before the import.
    rows.Rollback();
    MainLog().LogError(QStringLiteral("ImportXMLTranslation exception: ") + QString::fromUtf8(e.what()));
    throw;
  }
  return imported;
}

}  // namespace zeruzi
