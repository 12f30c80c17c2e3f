// tq_referenced_pages.cpp
//
// The two refreshes of referenced pages: base language from the referenced
// projects' slots, translated rows from their translation slots. Only columns
// the other project's row actually has are copied, so a project made by an
// older version (or by somebody else) cannot stop the refresh with a missing
// field; nothing is ever written to the other project.
#include "import/tq_referenced_pages.h"

#include <QHash>
#include <QScopeGuard>
#include <QStringList>

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "import/page_row_copy.h"
#include "import/tq_dm2.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// Brings local copies of referenced pages up to date from the projects they come from. Each
// refresh walks a local dataset, takes the register ID and page ID from a row, asks Tdm2 for the
// matching open dataset, locates the page there and copies a fixed list of columns. The base
// language refresh also sets the tree image and recounts usage in the register, while the
// translated one opens and closes its own projects around the walk. Exceptions derived from
// std::exception end up in the log, not with the callers of the refreshes.
const QString kPreferences = QStringLiteral("Preferences");
const QString kRefreshWhenOpening = QStringLiteral("RefreshReferencedPagesWhenProjectOpens");

// Columns taken over from the other project's topic. ReferencedProject, ReferencedID and ID are
// left out on purpose of the copy: they tie the local row to its source, and overwriting them
// would break the link. ImageIndex is left out too, because RefreshRows chooses it.
const QStringList kTopicFields = {
    QStringLiteral("PageType"),        QStringLiteral("Title"),         QStringLiteral("SearchKeys"),
    QStringLiteral("HLPContentsJump"), QStringLiteral("CHMContentsJump"), QStringLiteral("MarkAsNew"),
    QStringLiteral("Filter"),          QStringLiteral("Level"),         QStringLiteral("MergeFile"),
    QStringLiteral("ModifiedDateTime"), QStringLiteral("Completed"),    QStringLiteral("PrimaryEditor"),
    QStringLiteral("ExternalOnly"),    QStringLiteral("BrowseName"),    QStringLiteral("Version"),
    QStringLiteral("CompileFor"),      QStringLiteral("Revised"),       QStringLiteral("UserFlag"),
    QStringLiteral("UserField"),       QStringLiteral("RtfNeedsWriting"), QStringLiteral("HtmlNeedsWriting"),
    QStringLiteral("Html"),            QStringLiteral("HtmlNonscroll"), QStringLiteral("HtmlPrepared"),
    QStringLiteral("Bookmarks"),       QStringLiteral("RV"),            QStringLiteral("RVNonscroll"),
    QStringLiteral("BuildTags"),       QStringLiteral("StatusIndex")};

// The topic list without PageType, SearchKeys, BrowseName and RVNonscroll.
const QStringList kPopupFields = {
    QStringLiteral("Title"),           QStringLiteral("HLPContentsJump"), QStringLiteral("CHMContentsJump"),
    QStringLiteral("MarkAsNew"),       QStringLiteral("Filter"),        QStringLiteral("Level"),
    QStringLiteral("MergeFile"),       QStringLiteral("ModifiedDateTime"), QStringLiteral("Completed"),
    QStringLiteral("PrimaryEditor"),   QStringLiteral("ExternalOnly"),  QStringLiteral("Version"),
    QStringLiteral("CompileFor"),      QStringLiteral("Revised"),       QStringLiteral("UserFlag"),
    QStringLiteral("UserField"),       QStringLiteral("RtfNeedsWriting"), QStringLiteral("HtmlNeedsWriting"),
    QStringLiteral("Html"),            QStringLiteral("HtmlNonscroll"), QStringLiteral("HtmlPrepared"),
    QStringLiteral("Bookmarks"),       QStringLiteral("RV"),            QStringLiteral("BuildTags"),
    QStringLiteral("StatusIndex")};

// StatusIndex is copied as it stands in the source and may then be replaced by
// RefreshTranslatedRows.
const QStringList kTrTopicFields = {
    QStringLiteral("RVOriginal"),      QStringLiteral("RVNonscrollOriginal"), QStringLiteral("RVTranslation"),
    QStringLiteral("RVNonscrollTranslation"), QStringLiteral("BuildTags"), QStringLiteral("ModifiedDateTime"),
    QStringLiteral("StatusIndex"),     QStringLiteral("OriginalTitle"), QStringLiteral("TranslatedTitle"),
    QStringLiteral("OriginalSearchKeys"), QStringLiteral("TranslatedSearchKeys"), QStringLiteral("Bookmarks")};

// The translated topic list without the nonscroll, search key and bookmark columns.
const QStringList kTrPopupFields = {QStringLiteral("RVOriginal"),   QStringLiteral("RVTranslation"),
                                    QStringLiteral("BuildTags"),    QStringLiteral("ModifiedDateTime"),
                                    QStringLiteral("StatusIndex"),  QStringLiteral("OriginalTitle"),
                                    QStringLiteral("TranslatedTitle")};

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Thrown when a local row cannot be posted: somebody else is editing it.
struct TPostFailed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Cancels the pending edit before throwing, so the dataset is not left in edit state. The separate
// exception type lets InitialiseReferencedProjects tell a refused row from other failures.
void PostOrThrow(zdb::TDataSet& rows) {
  try {
    rows.Post();
  } catch (const std::exception& e) {
    rows.Cancel();
    throw TPostFailed(e.what());
  }
}

// False for a missing dataset, a closed one or an unknown page, tested in that order so that
// nothing is called on a null pointer. On success the source stands on the page, and CopyFields
// and the field reads after it depend on that position.
bool LocateReferenced(zdb::TDataSet* source, int referencedId) {
  return source && source->Active() && source->Locate(QStringLiteral("ID"), referencedId);
}

// Copies every referenced row of pages from its project's slot.
void RefreshRows(zdb::TDataSet& pages, Tdm2& second, bool topics, const QStringList& fields, int foundImage) {
  // The walk uses the dataset's own cursor and leaves it at the end, so callers cannot count on
  // the row that was current before.
  pages.First();
  while (!pages.Eof()) {
    const int registerId = pages.FieldByName(QStringLiteral("ReferencedProject")).AsInteger();
    // Register IDs are positive; zero or less marks a page of the project's own, which is passed
    // over.
    if (registerId > 0) {
      zdb::TDataSet* source = second.GetReferencedDataSet(registerId, topics);
      // A project that is not open is told apart from a page that is gone. In the first case the
      // row is not edited at all; in the second it keeps its content and only the image changes.
      if (source && source->Active()) {
        const bool found = LocateReferenced(source, pages.FieldByName(QStringLiteral("ReferencedID")).AsInteger());
        pages.Edit();
        if (found) CopyFields(*source, pages, fields);
        // For a topic row with ReferencedProject 3 and ReferencedID 12, finding page 12 gives
        // image 55 and fresh content; not finding it gives image 58 over the old content.
        pages.FieldByName(QStringLiteral("ImageIndex")).SetAsInteger(found ? foundImage : kReferencedMissingImage);
        PostOrThrow(pages);
      }
    }
    pages.Next();
  }
}

// How many rows of a table reference each register ID.
QHash<int, int> CountReferencing(zdb::TADOConnection& db, const QString& table) {
  // A dataset of its own is used, so counting does not move the cursors of the store's datasets.
  // The table name goes into the query text as given; both callers pass a fixed name.
  zdb::TADODataSet rows(nullptr, QStringLiteral("dsCountReferenced"));
  rows.SetConnection(&db);
  rows.SetCommandText(QStringLiteral("select ReferencedProject from ") + table);
  rows.Open();
  QHash<int, int> counts;
  // Values 0, 3, 3 and 5 give the counts 0:1, 3:2 and 5:1. The entry for the project's own pages
  // does no harm, because the counts are looked up by register ID.
  for (rows.First(); !rows.Eof(); rows.Next()) ++counts[rows.Fields(0).AsInteger()];
  rows.Close();
  return counts;
}

// Differs from RefreshRows in that a row whose page is not found stays untouched, with no missing
// image, and a failed post goes straight to the caller's general handler.
void RefreshTranslatedRows(zdb::TDataSet& rows, Tdm2& second, bool topics, const QStringList& fields) {
  rows.First();
  while (!rows.Eof()) {
    const int registerId = rows.FieldByName(QStringLiteral("ReferencedProject")).AsInteger();
    if (registerId > 0) {
      zdb::TDataSet* source = second.GetTrReferencedDataSet(registerId, topics);
      if (LocateReferenced(source, rows.FieldByName(QStringLiteral("ReferencedID")).AsInteger())) {
        rows.Edit();
        CopyFields(*source, rows, fields);
        // Referenced translated pages show their source's colour in the
        // statuses kept for referenced rows.
        const int status = source->FieldByName(QStringLiteral("StatusIndex")).AsInteger();
        // Source statuses 0, 1 and 2 become 9, 10 and 11 here. Any other value stays as CopyFields
        // brought it over.
        if (status >= 0 && status <= 2) rows.FieldByName(QStringLiteral("StatusIndex")).SetAsInteger(9 + status);
        rows.Post();
      }
    }
    rows.Next();
  }
}

// Reads the values by row number instead of stepping through the dataset, so the current row does
// not move. It stops at the first referenced row, and a closed dataset counts as having none.
bool HasReferencedRow(zdb::TDataSet& rows) {
  if (!rows.Active()) return false;
  const int index = rows.FieldByName(QStringLiteral("ReferencedProject")).Index();
  for (int row = 0; row < rows.RecordCount(); ++row) {
    if (rows.RowValue(row, index).toInt() > 0) return true;
  }
  return false;
}

}  // namespace

bool ReadRefreshReferencedPagesWhenProjectOpens() {
  // A missing entry reads as 1, so refreshing is on until somebody turns it off; any number other
  // than 0 counts as on.
  return IniReadInteger(plIni.IniFile, kPreferences, kRefreshWhenOpening, 1) != 0;
}

void WriteRefreshReferencedPagesWhenProjectOpens(bool on) {
  IniWriteInteger(plIni.IniFile, kPreferences, kRefreshWhenOpening, on ? 1 : 0);
}

// Locates the page anew on each call, so pages and fields may be asked for in any order, but the
// cursor of the project's dataset moves every time. An exception is logged and gives an invalid
// value, which the caller handles like a missing page.
QVariant CurrentReferencedValue(Tdm2& second, int registerId, int referencedId, bool topics, const QString& field) {
  try {
    zdb::TDataSet* source = second.GetReferencedDataSet(registerId, topics);
    if (!LocateReferenced(source, referencedId)) return {};
    // FindField gives null for a column the other project's table does not have, and the result is
    // then invalid instead of an error.
    zdb::TField* value = source->FindField(field);
    return value ? value->Value() : QVariant();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("CurrentReferencedValue exception: ") + What(e));
    return {};
  }
}

void InitialiseReferencedProjects(Tdm& store, Tdm2& second) {
  MainLog().EnterMethod(QStringLiteral("InitialiseReferencedProjects"));
  // The guard writes the leaving entry on every way out, including the early returns below.
  const auto leave = qScopeGuard([] { MainLog().LeaveMethod(QStringLiteral("InitialiseReferencedProjects")); });
  try {
    // Opening comes before the preference is tested, because CurrentReferencedValue needs the
    // projects open even when nothing is copied.
    second.OpenReferencedProjects();
    if (!ReadRefreshReferencedPagesWhenProjectOpens()) return;
    MainLog().LogMessage(QStringLiteral("  Topics"));
    // A row that cannot be posted ends the whole refresh: rows already posted keep their new
    // content, while the remaining pages and the recount are left for the next run.
    RefreshRows(*store.dsT, second, true, kTopicFields, kReferencedTopicImage);
    MainLog().LogMessage(QStringLiteral("  Popups"));
    RefreshRows(*store.dsP, second, false, kPopupFields, kReferencedPopupImage);
    MainLog().LogMessage(QStringLiteral("  Register Table"));
    zdb::TDataSet& reg = *store.dsRegister;
    if (!reg.Active()) return;
    const QHash<int, int> usedTopics = CountReferencing(*store.db, QStringLiteral("Topics"));
    const QHash<int, int> usedPopups = CountReferencing(*store.db, QStringLiteral("Popups"));
    reg.First();
    while (!reg.Eof()) {
      const int registerId = reg.FieldByName(QStringLiteral("ID")).AsInteger();
      reg.Edit();
      // A project that no row references is not in the hash, and value then returns 0, so an old
      // count is reset.
      reg.FieldByName(QStringLiteral("UsedTopics")).SetAsInteger(usedTopics.value(registerId));
      reg.FieldByName(QStringLiteral("UsedPopups")).SetAsInteger(usedPopups.value(registerId));
      reg.Post();
      reg.Next();
    }
  } catch (const TPostFailed& e) {
    // This handler must come before the general one, because TPostFailed derives from
    // std::runtime_error and would otherwise be caught there. Topics and popups both reach it
    // through PostOrThrow.
    MainLog().LogError(QStringLiteral("InitialiseReferencedProjects Posting TOPICS exception. Probably being edited "
                                      "in a multi-user environment: ") +
                       What(e));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("InitialiseReferencedProjects exception: ") + What(e));
  }
}

// Expects the language's translated rows to be open already in store; a dataset that is not active
// is skipped.
void UpdateReferencedPagesInTranslationLanguage(Tdm& store, Tdm2& second, const QString& language) {
  MainLog().EnterMethod(QStringLiteral("UpdateReferencedPagesInTranslationLanguage"));
  const auto leave =
      qScopeGuard([] { MainLog().LeaveMethod(QStringLiteral("UpdateReferencedPagesInTranslationLanguage")); });
  if (!BO_REFRESH_TRANSLATED_ON_LOAD) return;
  try {
    // Without a referenced row in either table the other projects are not opened at all.
    if (!HasReferencedRow(*store.dsTrT) && !HasReferencedRow(*store.dsTrP)) return;
    second.OpenReferencedTrProjects(language);
    // Set up right after the opening, so the translated projects are closed again even when a
    // refresh below throws.
    const auto close = qScopeGuard([&second] { second.CloseReferencedTrProjects(); });
    // The test is needed for each table, because a referenced row in one of them is enough to get
    // here while the other may be closed.
    if (store.dsTrT->Active()) RefreshTranslatedRows(*store.dsTrT, second, true, kTrTopicFields);
    if (store.dsTrP->Active()) RefreshTranslatedRows(*store.dsTrP, second, false, kTrPopupFields);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("UpdateReferencedPagesInTranslationLanguage exception: ") + What(e));
  }
}

}  // namespace zeruzi
