// imported_topics.cpp
//
// The rows follow what a page added by hand gets: page type "T", the closed
// book image, the help id as browse id and the page's own property store.
#include "import/imported_topics.h"

#include "app/charsets.h"
#include "editing/anchors.h"
#include "pages/stored_page_container.h"
#include "platform/db/dataset.h"
#include "platform/richview/richview.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvstyle.h"
#include "platform/richview/rvtable.h"
#include "platform/sys/platform_log.h"
#include "store/property_indexes.h"
#include "store/property_store.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace zeruzi {

namespace {

// Writes imported pages into a project database and prepares their documents for it.
// TImportedTopicWriter::Open collects the taken context strings and the next help id and sequence,
// NewContextString reserves names against them, Write adds a page in its own transaction, and
// Close stores the help-id counter. The counters live in memory between those calls, so Open must
// succeed before Write. The free functions work on rich text before it is stored: they rewrite
// link targets, turn checkpoints into anchor controls and pack a document into the bytes a page
// row holds.
QVariant ScalarOf(zdb::TADOConnection& db, const QString& sql) {
  zdb::TADODataSet q(nullptr, QStringLiteral("dsImportedTopicsScalar"));
  q.SetConnection(&db);
  q.SetCommandText(sql);
  q.Open();
  // No row gives an invalid QVariant, which toInt turns into 0; Open relies on this for its
  // counters in an empty project.
  const QVariant value = q.Eof() ? QVariant() : q.Fields(0).Value();
  q.Close();
  return value;
}

// A new keyword makes the index differ from the one compiled last.
void MarkIndexChanged(zdb::TADOConnection& db) {
  // The property store is one block of bytes, so it is loaded whole, changed and written back to
  // keep the other settings. Write calls this inside its transaction, so the flag and the new
  // keyword are committed or undone together.
  zdb::TADODataSet project(nullptr, QStringLiteral("dsImportedIndexChanged"));
  project.SetConnection(&db);
  project.SetCommandText(QStringLiteral("select Properties from Project"));
  project.Open();
  if (project.Eof()) return;
  TPropertyStore store;
  store.LoadFromStoredBytes(project.Fields(0).AsBytes());
  project.Close();
  store.SetItem(ProjectProp::IndexChangedSinceCompile, QStringLiteral("Yes"));
  db.Execute(QStringLiteral("UPDATE Project SET Properties = ?"), {store.ToStoredBytes()});
}

}  // namespace

// The names are in lower case because NewContextString compares in lower case. "index" is reserved
// even when the Project table has no row.
QSet<QString> OutputReservedContextStrings(zdb::TADOConnection& db) {
  QSet<QString> reserved = {QStringLiteral("index")};
  zdb::TADODataSet project(nullptr, QStringLiteral("dsImportedHomePage"));
  project.SetConnection(&db);
  project.SetCommandText(QStringLiteral("select Properties from Project"));
  project.Open();
  if (!project.Eof()) {
    TPropertyStore store;
    store.LoadFromStoredBytes(project.Fields(0).AsBytes());
    // "Start.htm" reserves "start": the part before the first dot, in lower case.
    const QString home = store.Item(ProjectProp::WebHomePage).trimmed();
    // The site writes a page as its context string and the extension; a
    // home page without an extension meets no page.
    if (home.contains(u'.')) reserved.insert(home.section(u'.', 0, 0).toLower());
  }
  project.Close();
  // A home page such as ".htm" has nothing before its dot and would otherwise reserve the empty
  // string.
  reserved.remove(QString());
  return reserved;
}

bool SetImportedProjectLanguage(zdb::TADOConnection& db, int lcid) {
  if (lcid <= 0) return false;
  // Four hexadecimal digits, padded with zeros: 1033 becomes "0x0409".
  const QString code = QStringLiteral("0x%1").arg(lcid, 4, 16, QLatin1Char('0'));
  // The name must lead back to the language: the outputs look it up by name.
  const QString language = LanguageCodeToLanguageName(code);
  if (language.isEmpty() || LanguageNameToLanguageCode(language) != code) return false;
  zdb::TADODataSet project(nullptr, QStringLiteral("dsImportedProjectLanguage"));
  project.SetConnection(&db);
  project.SetCommandText(QStringLiteral("select Properties from Project"));
  project.Open();
  if (project.Eof()) return false;
  TPropertyStore store;
  store.LoadFromStoredBytes(project.Fields(0).AsBytes());
  project.Close();
  // Language and charset come from the same code and are stored in one update, so they cannot
  // disagree halfway.
  store.SetItem(ProjectProp::HelpLanguage, language);
  store.SetItem(ProjectProp::CharsetName, LanguageCodeToCharsetName(code));
  db.Execute(QStringLiteral("UPDATE Project SET Properties = ?"), {store.ToStoredBytes()});
  return true;
}

bool TImportedTopicWriter::SetLanguage(int lcid) { return open_ && SetImportedProjectLanguage(db_, lcid); }

TImportedTopicWriter::TImportedTopicWriter(const QString& connectionName) : db_(nullptr, connectionName) {}

TImportedTopicWriter::~TImportedTopicWriter() {
  // An exception leaving a destructor would end the program, so it is logged instead.
  try {
    Close();
  } catch (const std::exception& e) {
    PlatformLogError(QStringLiteral("TImportedTopicWriter: ") + QString::fromUtf8(e.what()));
  }
}

// open_ is set last, so a failure at any earlier step leaves the writer refusing to write pages.
bool TImportedTopicWriter::Open(const QString& database, QString& error) {
  try {
    db_.Open(database);
    zdb::TADODataSet names(nullptr, QStringLiteral("dsImportedTopicNames"));
    names.SetConnection(&db_);
    // Topics and popups share one set of names, so a new page may not take a popup's name either.
    names.SetCommandText(QStringLiteral("select ContextString from Topics union select ContextString from Popups"));
    names.Open();
    for (; !names.Eof(); names.Next()) used_.insert(names.Fields(0).AsString().toLower());
    names.Close();
    used_ += OutputReservedContextStrings(db_);
    // NextHelpID holds the last id given out, while helpId_ is the next one to give. With
    // NextHelpID 12 and a highest HelpID of 15, helpId_ becomes at least 16.
    helpId_ = std::max(helpId_, ScalarOf(db_, QStringLiteral("select NextHelpID from Project")).toInt() + 1);
    helpId_ = std::max(helpId_, ScalarOf(db_, QStringLiteral("select max(HelpID) from Topics")).toInt() + 1);
    // Unlike helpId_, this is the last value in use; Write adds 1 to it.
    sequence_ = ScalarOf(db_, QStringLiteral("select max(Sequence) from Topics")).toInt();
    {
      zdb::TADODataSet project(nullptr, QStringLiteral("dsImportedLanguage"));
      project.SetConnection(&db_);
      project.SetCommandText(QStringLiteral("select Properties from Project"));
      project.Open();
      TPropertyStore store;
      if (!project.Eof()) store.LoadFromStoredBytes(project.Fields(0).AsBytes());
      project.Close();
      const int rows = ScalarOf(db_, QStringLiteral("select (select count(*) from Topics) + (select count(*) from Popups)")).toInt();
      // The language counts as open when none is set or when the project holds neither topics nor
      // popups.
      languageOpen_ = store.Item(ProjectProp::HelpLanguage).trimmed().isEmpty() || rows == 0;
    }
    open_ = true;
    return true;
  } catch (const std::exception& e) {
    error = QStringLiteral("The project %1 could not be opened: %2").arg(database, QString::fromUtf8(e.what()));
    PlatformLogError(error);
    return false;
  }
}

// Tries the name itself, then adds 1, 2 and so on: with "Intro" and "intro1" taken, "intro"
// becomes "intro2". The result is reserved at once, so names can be handed out for several pages
// before any of them is written. An empty proposal counts as "page".
QString TImportedTopicWriter::NewContextString(const QString& proposed) {
  const QString base = proposed.isEmpty() ? QStringLiteral("page") : proposed;
  QString candidate = base;
  for (int n = 1; used_.contains(candidate.toLower()); ++n) candidate = base + QString::number(n);
  used_.insert(candidate.toLower());
  return candidate;
}

// The values follow the column order, so the target comes before the type and the source, unlike
// the parameters. The id is read back as the highest LinkID, which takes the new row to have the
// largest one.
int TImportedTopicWriter::AddLink(const QString& type, const QString& from, const QString& to,
                                  const QString& bookmark) {
  db_.Execute(QStringLiteral("INSERT INTO Links (LinkToCS, LinkType, LinkFromCS, Bookmark, HtmlPopupWidth) "
                             "VALUES (?, ?, ?, ?, 0)"),
              {to, type, from, bookmark});
  return ScalarOf(db_, QStringLiteral("select max(LinkID) from Links")).toInt();
}

int TImportedTopicWriter::Write(TImportedTopic& topic, QString& error,
                                const std::function<void(TImportedTopic&)>& fill) {
  if (!open_) {
    error = QStringLiteral("The project is not open.");
    return 0;
  }
  // The transaction starts before fill runs, so link rows that fill adds through AddLink are
  // undone with the page if a later step fails.
  db_.BeginTrans();
  try {
    // fill may change the topic, so it must run before any of its fields is copied into the row.
    if (fill) fill(topic);
    zdb::TADODataSet rows(nullptr, QStringLiteral("dsImportedTopics"));
    rows.SetConnection(&db_);
    // The condition serves to get the columns for Append without loading the existing pages.
    rows.SetCommandText(QStringLiteral("select * from Topics where ID = -1"));
    rows.Open();
    rows.Append();
    const int helpId = helpId_;
    rows.FieldByName(QStringLiteral("ParentID")).SetAsInteger(0);
    rows.FieldByName(QStringLiteral("Sequence")).SetAsInteger(sequence_ + 1);
    rows.FieldByName(QStringLiteral("PageType")).SetAsString(QStringLiteral("T"));
    rows.FieldByName(QStringLiteral("ImageIndex")).SetAsInteger(9);
    rows.FieldByName(QStringLiteral("HelpID")).SetAsInteger(helpId);
    rows.FieldByName(QStringLiteral("BrowseID")).SetAsString(QString::number(helpId));
    rows.FieldByName(QStringLiteral("Title")).SetAsString(topic.title);
    rows.FieldByName(QStringLiteral("SearchKeys")).SetAsString(topic.title);
    rows.FieldByName(QStringLiteral("ContextString")).SetAsString(topic.contextString);
    rows.FieldByName(QStringLiteral("ModifiedDateTime")).SetAsDateTime(QDateTime::currentDateTime());
    rows.FieldByName(QStringLiteral("RV")).SetAsBytes(topic.body);
    rows.FieldByName(QStringLiteral("RVNonscroll")).SetAsBytes(topic.nonscroll);
    if (!topic.anchors.isEmpty())
      rows.FieldByName(QStringLiteral("Bookmarks")).SetAsString(topic.anchors.join(QStringLiteral("\r\n")));
    rows.Post();
    // The code sets no ID itself, so it can be read only after the row is posted. The property
    // store contains that ID, which is why the row is edited and posted a second time.
    const int id = rows.FieldByName(QStringLiteral("ID")).AsInteger();
    TPropertyStore properties;
    InitialisePageStore(properties, true);
    properties.SetItem(29, QString::number(id));
    if (!topic.backImage.isEmpty()) {
      properties.SetItem(PageProp::OverrideBackImage, QStringLiteral("Yes"));
      properties.SetItem(PageProp::BackImage, topic.backImage);
    }
    rows.Edit();
    rows.FieldByName(QStringLiteral("Properties")).SetAsBytes(properties.ToStoredBytes());
    rows.Post();
    rows.Close();
    if (topic.keyword) {
      db_.Execute(QStringLiteral("INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES (?, ?, ?)"),
                  {topic.title, topic.contextString, topic.title});
      // KeysTopics gets a row for each page, Keys one for each keyword: two pages titled "Setup"
      // add two rows to the first table and one to the second. The index is marked as changed only
      // when the keyword is new.
      zdb::TADOQuery keys(nullptr, QStringLiteral("qImportedTopicKeys"));
      keys.SetConnection(&db_);
      keys.SetCommandText(QStringLiteral("select ID from Keys where Keyword = :K"));
      keys.Parameters().ParamByName(QStringLiteral("K")).SetValue(topic.title);
      keys.Open();
      const bool known = !keys.IsEmpty();
      keys.Close();
      if (!known) {
        db_.Execute(QStringLiteral("INSERT INTO Keys (ParentID, Sequence, Keyword) VALUES (0, 0, ?)"), {topic.title});
        MarkIndexChanged(db_);
      }
    }
    db_.CommitTrans();
    // The counters move only after the commit, so a page that fails leaves its help id and
    // sequence for the next one.
    ++helpId_;
    ++sequence_;
    return id;
  } catch (const std::exception& e) {
    db_.RollbackTrans();
    error = QStringLiteral("The page %1 could not be written: %2").arg(topic.title, QString::fromUtf8(e.what()));
    PlatformLogError(error);
    return 0;
  }
}

void TImportedTopicWriter::Close() {
  if (!open_) return;
  // Cleared first, so a second call, such as the destructor's after an explicit Close, does
  // nothing.
  open_ = false;
  try {
    // helpId_ - 1 is the last id used: after pages 16 and 17 it stores 17. The WHERE clause keeps
    // a higher stored counter from being lowered.
    db_.Execute(QStringLiteral("UPDATE Project SET NextHelpID = ? WHERE NextHelpID < ?"), {helpId_ - 1, helpId_ - 1});
  } catch (const std::exception& e) {
    PlatformLogError(QStringLiteral("The help-id counter could not be stored: ") + QString::fromUtf8(e.what()));
  }
  db_.Close();
}

void RetagImportedLinks(rv::TCustomRVData& data, const QString& base,
                        const std::function<QString(const QString& target)>& retag) {
  data.ForEachItem([&](rv::TCustomRVData* d, int i) {
    rv::TCustomRVItemInfo* item = d->GetItem(i);
    // A link is a hot picture or text whose style has Jump set. Items with a negative style number
    // have no text style to look up, and tags on items that are not links stay as they are.
    const bool jump = item->Kind() == rv::TRVItemKind::HotPicture ||
                      (d->GetItemStyle(i) >= 0 && d->GetRVStyle() &&
                       d->GetRVStyle()->TextStyles.value(d->GetItemStyle(i)).Jump);
    if (!jump || item->Tag.isEmpty()) return true;
    QString target = item->Tag;
    // With the base "C:/in/", the tag "C:/in/a.htm#top" reaches retag as "a.htm#top"; a target
    // outside the base is passed on whole.
    if (!base.isEmpty() && target.startsWith(base)) target = target.mid(base.size());
    item->Tag = retag(target);
    return true;
  });
}

namespace {

void TurnAnchors(rv::TCustomRVData& data, const QString& contextString, QStringList& names, int depth) {
  auto control = [&](const QString& name) -> std::unique_ptr<rv::TRVControlItemInfo> {
    // The first use of a name wins. names is shared with the table cells, so a name is unique
    // across the whole document; a later duplicate or an empty name gets no control.
    if (name.isEmpty() || names.contains(name)) return nullptr;
    names << name;
    auto item = std::make_unique<rv::TRVControlItemInfo>(MakeAnchorControl(name, contextString));
    item->Name = QStringLiteral("Bookmark");
    item->VAlign = rv::rvvaBaseline;
    return item;
  };
  for (int i = 0; i < data.ItemCount(); ++i) {
    rv::TCustomRVItemInfo* item = data.GetItem(i);
    // Cells are walked before the table's own checkpoint, so a name used in both goes to the cell.
    // The depth limit bounds the recursion; tables nested deeper keep their checkpoints.
    if (item->Kind() == rv::TRVItemKind::Table && depth < 32) {
      auto* table = static_cast<rv::TRVTableItemInfo*>(item);
      for (int r = 0; r < table->RowCount(); ++r)
        for (int c = 0; c < table->ColCount(); ++c)
          if (rv::TRVTableCellData* cell = table->Cells(r, c)) TurnAnchors(*cell, contextString, names, depth + 1);
    }
    if (!item->Checkpoint) continue;
    const QString name = item->Checkpoint->Name.trimmed();
    // Removed even when no anchor follows, so a duplicate or unnamed checkpoint does not remain
    // beside the controls.
    item->Checkpoint.reset();
    auto anchor = control(name);
    if (!anchor) continue;
    // The anchor stands where the item began, in its paragraph; a table's
    // anchor gets a line of its own before it.
    anchor->ParaNo = item->ParaNo;
    if (item->OwnParagraph()) {
      anchor->SameAsPrev = false;
    } else {
      // The anchor takes over the item's place at the start of its line, and the item then
      // continues that line. Without this swap the anchor and the item would stand on separate
      // lines.
      anchor->SameAsPrev = item->SameAsPrev;
      anchor->BR = item->BR;
      item->SameAsPrev = true;
      item->BR = false;
    }
    data.InsertItem(i, std::move(anchor));
    // Steps over the item the insertion moved: with the anchor at 4 the item is at 5, and the loop
    // goes on at 6 instead of walking the same item again.
    ++i;
  }
  // This checkpoint lies behind the last item, so the loop above does not meet it. Its anchor
  // joins the last line, unless the document is empty or ends with an item that needs its own
  // paragraph.
  if (data.TrailingCheckpoint) {
    const QString name = data.TrailingCheckpoint->Name.trimmed();
    data.TrailingCheckpoint.reset();
    if (auto anchor = control(name)) {
      const bool first = data.ItemCount() == 0;
      anchor->ParaNo = first ? 0 : data.GetItem(data.ItemCount() - 1)->ParaNo;
      anchor->SameAsPrev = !first && !data.GetItem(data.ItemCount() - 1)->OwnParagraph();
      data.AddItem(std::move(anchor));
    }
  }
}

}  // namespace

QStringList TurnImportedAnchors(rv::TCustomRVData& data, const QString& contextString) {
  QStringList names;
  TurnAnchors(data, contextString, names, 0);
  data.NormalizeItems();
  return names;
}

// Returns the bare file name, or an empty string on failure, which Write takes as no background of
// its own. A file already in the images folder under that name is kept and not overwritten. The
// folder is made first, because QFile::copy does not create it.
QString KeepImportedBackground(const QString& location, const QString& imagesFolder) {
  const QFileInfo source(location);
  if (location.isEmpty() || imagesFolder.isEmpty() || !source.isFile()) return {};
  const QString name = source.fileName();
  const QString target = QDir(imagesFolder).filePath(name);
  if (!QFileInfo::exists(target) && (!QDir().mkpath(imagesFolder) || !QFile::copy(location, target))) {
    PlatformLogWarning(QStringLiteral("The background picture could not be copied: ") + location);
    return {};
  }
  return name;
}

// The scheme is compared in lower case, so "MAILTO:" counts too; a target like "page.htm#top" does
// not.
bool IsOutsideLink(const QString& target) {
  const QString lower = target.toLower();
  return lower.startsWith(QLatin1String("mailto:")) || lower.contains(QLatin1String("://"));
}

QByteArray StoredPageDocument(rv::TCustomRichView& view) {
  // An empty view gets one empty text item, so there is an item to format and save.
  if (view.RVData()->ItemCount() == 0) view.RVData()->AddNL(QString(), 0, 0);
  view.Format();
  QBuffer plain;
  plain.open(QIODevice::ReadWrite);
  if (!view.SaveRVFToStream(plain)) return {};
  // Saving leaves the position at the end of the buffer; it goes back to 0 so that compression
  // reads from the first byte.
  plain.seek(0);
  auto packed = CompressStream(plain);
  return packed ? packed->data() : QByteArray();
}

}  // namespace zeruzi
