// page_pass.cpp
//
// The page pass: one HTML file per page of the contents tree that belongs to
// the output, and the popup pages of HTML popups. The topic HTML writer writes
// each page in memory inside the frame the pass gives it (body colours, head
// additions, the non-scrolling region), the markers the embedded controls
// leave are resolved there, and the page is written once. Link targets of the
// writer's hyperlinks are answered here.
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <optional>
#include <unordered_map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/textmarkers.h"
#include "app/tq_generic_text.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "compile/compile_session.h"
#include "compile/plain_link_style.h"
#include "compile/topic_switches.h"
#include "compile/code_page_references.h"
#include "compile/topic_html_writer.h"
#include "output/htmlhelp/htmlhelp_compiler.h"
#include "output/htmlhelp/page_controls.h"
#include "output/htmlhelp/support_files.h"
#include "platform/sys/codepage.h"
#include "pages/document_checks.h"
#include "pages/page_documents.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/jettext.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvcontrol.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvprops.h"
#include "platform/richview/rvtable.h"
#include "platform/sys/colors.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

QString EscapeHtml(const QString& text) { return EscapeHtmlText(text); }

// Replaces the first occurrence of what (any letter case) by with; false when absent.
bool ReplaceFirst(QString& text, const QString& what, const QString& with, qsizetype from = 0) {
  const qsizetype at = text.indexOf(what, from, Qt::CaseInsensitive);
  if (at < 0) return false;
  text.replace(at, what.size(), with);
  return true;
}

QString ColourText(const QString& value) {
  bool ok = false;
  const int colour = value.trimmed().toInt(&ok);
  return ColorToHtml(ok ? TColor(colour) : TColor(0xFFFFFF));
}

// A region's colour from the project: empty or zero stands for the same
// default the editors show, so a page compiles as it looked.
QString RegionColourText(const QString& value, unsigned fallback) {
  bool ok = false;
  const uint colour = value.trimmed().toUInt(&ok);
  return ColorToHtml(TColor(ok && colour != 0 ? colour : fallback));
}

// The hints of the anchor buttons of a document, table cells included, in
// row and cell order.
void CollectBookmarkHints(const rv::TCustomRVData& data, QStringList& hints) {
  for (int i = 0; i < data.ItemCount(); ++i) {
    const rv::TCustomRVItemInfo* item = data.GetItem(i);
    if (item->Kind() == rv::TRVItemKind::Control) {
      const auto* control = static_cast<const rv::TRVControlItemInfo*>(item);
      if (control->Control && control->Control->ClassName() == QLatin1String("TRzToolButton")) {
        hints << control->Control->Hint;
      }
    } else if (item->Kind() == rv::TRVItemKind::Table) {
      const auto* table = static_cast<const rv::TRVTableItemInfo*>(item);
      for (int r = 0; r < table->RowCount(); ++r) {
        for (int c = 0; c < table->ColCount(); ++c) {
          if (const rv::TRVTableCellData* cell = table->Cells(r, c)) CollectBookmarkHints(*cell, hints);
        }
      }
    }
  }
}

// A paragraph start tag the writer put just before a block boundary moves behind it.
void MoveParagraphStartBehind(QString& html, qsizetype lessThan, const QString& boundaryEnd) {
  if (lessThan < 1 || html[lessThan] != u'<' || html[lessThan - 1] != u'>') return;
  const qsizetype start = html.lastIndexOf(QLatin1String("<P"), lessThan - 1, Qt::CaseInsensitive);
  if (start < 0) return;
  const QString cut = html.mid(start, lessThan - start);
  html.remove(start, lessThan - start);
  const qsizetype end = html.indexOf(boundaryEnd, start, Qt::CaseInsensitive);
  if (end >= 0) html.insert(end + boundaryEnd.size(), cut);
}

void ProcessExpandableParagraphs(QString& html) {
  html.replace(QStringLiteral("href=\"TQToggleHiddenParagraphs"), QStringLiteral("onclick=\"TQToggleHiddenParagraphs"),
               Qt::CaseInsensitive);
  const QString begin = QStringLiteral("[$BEGIN_DIV]");
  for (qsizetype at = html.indexOf(begin); at >= 0; at = html.indexOf(begin)) {
    html.replace(at, begin.size(), QStringLiteral("DIV"));
    MoveParagraphStartBehind(html, at - 1, QStringLiteral("\">"));
  }
  const QString end = QStringLiteral("[$END_DIV]");
  for (qsizetype at = html.indexOf(end); at >= 0; at = html.indexOf(end)) {
    html.remove(at, end.size());
    MoveParagraphStartBehind(html, at - 1, QStringLiteral("/DIV>"));
  }
}

// Text between the begin and end markers of a condition not in use goes; a
// begin marker without its end stays.
void RemoveConditionalText(QString& html, const QList<int>& conditionIds) {
  for (int id : conditionIds) {
    const QString open = QStringLiteral("[$X$IF_CON") + QString::number(id) + u']';
    const QString close = QStringLiteral("[$X$END_CON") + QString::number(id) + u']';
    qsizetype from = 0;
    for (qsizetype at = html.indexOf(open, from); at >= 0; at = html.indexOf(open, from)) {
      const qsizetype stop = html.indexOf(close, at + open.size());
      if (stop < 0) {
        from = at + open.size();
        continue;
      }
      html.remove(at, stop + close.size() - at);
      from = at;
    }
  }
}

// Characters beyond ASCII as character references, so a text fits a page in
// whatever encoding the writer gave it.
QByteArray AsciiHtml(const QString& text) { return AsciiCharacterReferences(text).toLatin1(); }

QString ScriptTag(const QString& file) {
  return QStringLiteral("<script type=\"text/javascript\" language=\"JavaScript\" src=\"") + file +
         QStringLiteral("\"></script>\r\n");
}

// The marker values as they go into a page: text escaped, beyond ASCII as references.
TPageMarkerRow HtmlMarkerRow(const TPageMarkerRow& row) {
  TPageMarkerRow html = row;
  html.Title = QString::fromLatin1(AsciiHtml(EscapeHtml(row.Title)));
  html.ContextString = QString::fromLatin1(AsciiHtml(EscapeHtml(row.ContextString)));
  return html;
}

}  // namespace

// A page is replaced whole or not at all: an old page is replaced by a file
// written beside it under a temporary name and renamed over it; a page not
// there yet is written in place, as there is nothing to keep. Unlike QSaveFile
// this asks for no disk sync per page, which costs more than the whole pass;
// the compile's outputs are made again on the next compile anyway. Plain calls:
// a compile writes thousands of pages, and each call the kernel answers counts.
bool SavePageFile(const QString& path, const QByteArray& bytes, qint64* modifiedSeconds) {
  const QByteArray target = QFile::encodeName(path);
  const auto writeAndClose = [&](int fd) {
    const char* at = bytes.constData();
    qsizetype left = bytes.size();
    bool ok = true;
    while (ok && left > 0) {
      const ssize_t written = ::write(fd, at, size_t(left));
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) ok = false;
      else {
        at += written;
        left -= written;
      }
    }
    struct stat status {};
    if (ok && modifiedSeconds && ::fstat(fd, &status) == 0) *modifiedSeconds = qint64(status.st_mtim.tv_sec);
    return ::close(fd) == 0 && ok;
  };
  int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd >= 0) {
    if (writeAndClose(fd)) return true;
    ::unlink(target.constData());
    return false;
  }
  if (errno != EEXIST) return false;
  static std::atomic<unsigned> serial{0};
  const QByteArray temporary = target + ".~" + QByteArray::number(qint64(::getpid())) + u'-' +
                               QByteArray::number(serial.fetch_add(1)) + ".tmp";
  fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return false;
  if (!writeAndClose(fd) || ::rename(temporary.constData(), target.constData()) != 0) {
    ::unlink(temporary.constData());
    return false;
  }
  return true;
}

// Page files written on a thread of their own while the pass makes the next
// page: creating thousands of files costs the kernel as much as making the
// pages costs us. Pages go out in the order they were handed over; what each
// write did is known once Finish has waited for the last.
class TPageFileQueue {
 public:
  struct TResult {
    bool ok = false;
    qint64 modifiedSeconds = -1;
  };

  TPageFileQueue() : thread_([this] { Run(); }) {}
  ~TPageFileQueue() { Finish(); }
  TPageFileQueue(const TPageFileQueue&) = delete;
  TPageFileQueue& operator=(const TPageFileQueue&) = delete;

  // Hands a page over; its result will stand at the returned index.
  int Add(const QString& path, QByteArray bytes) {
    std::lock_guard lock(mutex_);
    const int index = int(results_.size());
    results_.emplace_back();
    pending_.push_back({index, path, std::move(bytes)});
    wake_.notify_one();
    return index;
  }

  // Waits for every page handed over; the results by index.
  const std::vector<TResult>& Finish() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      wake_.notify_one();
    }
    if (thread_.joinable()) thread_.join();
    return results_;
  }

 private:
  struct TJob {
    int index;
    QString path;
    QByteArray bytes;
  };

  void Run() {
    for (;;) {
      TJob job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
        if (pending_.empty()) return;
        job = std::move(pending_.front());
        pending_.pop_front();
      }
      TResult result;
      result.ok = SavePageFile(job.path, job.bytes, &result.modifiedSeconds);
      std::lock_guard lock(mutex_);
      results_[size_t(job.index)] = result;
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<TJob> pending_;
  std::vector<TResult> results_;
  bool stopping_ = false;
  std::thread thread_;
};

// The two work editors of the page and popup passes with what they answer
// while the topic writer saves them (link targets, embedded controls), and the
// markers those answers leave in the written text turned into their HTML.
class THtmlPageWriter {
 public:
  explicit THtmlPageWriter(THtmlHelpCompiler& compiler);
  // Writes the body editor as the page of page into file, inside frame, in
  // one write: the page's title, the markers the controls left in the text
  // turned into their HTML, the page's reserved markers replaced. False when
  // nothing was written.
  bool WritePage(const QString& file, const THtmlHelpPage& page, const TTopicPageFrame& frame,
                 rv::TRVSaveOptions options);
  // The modification time of the page WritePage wrote last (seconds since 1970).
  qint64 modifiedSeconds = -1;
  // When set, WritePage hands the finished page to it instead of writing it;
  // queuedAs is then the index of its result there.
  TPageFileQueue* queue = nullptr;
  int queuedAs = -1;

  rv::TRichViewEdit scroll, nonscroll;
  QList<int> conditionIds, conditionsNotInUse;

 private:
  // Expandable paragraphs, conditional text and the line breaks of tag buttons.
  void ResolveMarkers(QString& html) const;

  THtmlHelpCompiler& c;
  std::unique_ptr<zdb::TADODataSet> expandLink;
};

THtmlPageWriter::THtmlPageWriter(THtmlHelpCompiler& compiler) : c(compiler) {
  // Extra attributes of a link (an expandable paragraph's click and picture)
  // come after the hint's title, as they end inside the tag.
  // The writer hands over the link's own item: its tag is read there, not
  // found again by a walk of the whole page for every link.
  scroll.OnWriteHyperlink = [&c = compiler](rv::TCustomRichView* view, int id, rv::TCustomRVData* data, int itemNo,
                                            rv::TRVSaveFormat, QString& target, QString& extras) {
    QString more;
    const QString tag = data && itemNo >= 0 && itemNo < data->ItemCount() ? data->GetItemTag(itemNo) : view->GetJumpTag(id);
    const QString text = data && itemNo >= 0 && itemNo < data->ItemCount() ? data->GetItemText(itemNo) : QString();
    target = c.LinkTargetFor(tag, &more, text);
    if (!more.isEmpty()) extras = extras.isEmpty() ? more : extras + u' ' + more;
  };
  nonscroll.OnWriteHyperlink = scroll.OnWriteHyperlink;
  // Anchor buttons become named anchors; every other control is left to the
  // routine that knows it, or left out.
  expandLink = std::make_unique<zdb::TADODataSet>(nullptr, QStringLiteral("dsExpandLink"));
  expandLink->SetConnection(compiler.dm.db);
  expandLink->SetCommandText(QStringLiteral("select LinkID, Bookmark from Links where LinkID=:X"));
  {
    auto conditions = std::make_unique<zdb::TADODataSet>(nullptr, QStringLiteral("dsCompileConditions"));
    conditions->SetConnection(compiler.dm.db);
    conditions->SetCommandText(QStringLiteral("select ID, Use from Conditions order by Condition"));
    conditions->Open();
    for (conditions->First(); !conditions->Eof(); conditions->Next()) {
      const int id = conditions->FieldByName(QStringLiteral("ID")).AsInteger();
      conditionIds << id;
      if (!conditions->FieldByName(QStringLiteral("Use")).AsBoolean()) conditionsNotInUse << id;
    }
  }
  const auto component = [&c = compiler, this](rv::TCustomRichView*, const QString&, rv::TRVControl* control,
                                                rv::TRVSaveFormat, QString& out) {
    if (!control) return;
    const QString className = control->ClassName();
    if (className == QLatin1String("TRzToolButton")) {
      const QString hint = ControlText(*control, "Hint");
      const qsizetype open = hint.indexOf(QLatin1String(" ["));
      out = QStringLiteral("<a name=\"") + EscapeHtml(open >= 0 ? hint.left(open) : hint) + QStringLiteral("\"></a>");
    } else if (className == QLatin1String("TorvButtonPanel")) {
      // The user's own HTML, written as it stands, one line per line.
      for (const QString& line : ControlLines(*control)) out += line + QStringLiteral("[$#VK_RETURN_HERE]");
    } else if (className == QLatin1String("TExpandablePara")) {
      const QString caption = ControlText(*control, "Caption");
      expandLink->Close();
      expandLink->Parameters().ParamByName(QStringLiteral("X")).SetValue(caption.toInt());
      expandLink->Open();
      if (expandLink->Eof()) return;
      if (IsBeginMarkerCaption(ControlText(*control, "Hint"))) {
        out = QStringLiteral("<[$BEGIN_DIV] ID=\"ExpPara") + EscapeHtml(caption) + QStringLiteral("\" style=\"display:") +
              EscapeHtml(expandLink->FieldByName(QStringLiteral("Bookmark")).AsString()) + QStringLiteral("\">");
      } else {
        out = QStringLiteral("<[$END_DIV]/DIV>");
      }
    } else if (className == QLatin1String("TCondition")) {
      bool isNumber = false;
      const int id = ControlText(*control, "Caption").toInt(&isNumber);
      if (!isNumber || !conditionsNotInUse.contains(id)) return;
      out = (ControlText(*control, "Hint") == QLatin1String("IF") ? QStringLiteral("[$X$IF_CON")
                                                                   : QStringLiteral("[$X$END_CON")) +
            QString::number(id) + u']';
    } else if (className == QLatin1String("TtqHotImage")) {
      out = c.HotImageHtml(*control);
    }
  };
  scroll.OnSaveComponentToFile = component;
  nonscroll.OnSaveComponentToFile = component;
}

bool THtmlPageWriter::WritePage(const QString& file, const THtmlHelpPage& page, const TTopicPageFrame& frame,
                                rv::TRVSaveOptions options) {
  QByteArray written;
  const QString title = c.TitleText(page.title, &page);
  c.UsePageCodePage(scroll);
  // A page is written in, and names, one code page: a help book's is the one
  // its contents and index are in, a help file's the one of its language.
  TTopicPageFrame pageFrame = frame;
  if (c.WxMode) {
    if (c.FCodePage == kUtf8CodePage) options |= rv::rvsoUTF8;
    else pageFrame.codePage = c.FCodePage;
  } else if (!c.WebsiteMode) {
    pageFrame.codePage = c.FPageCodePage;
  }
  // wxWidgets' viewer reads no style sheets: its pages carry font markup.
  if (!TopicHtmlPage(scroll, file, title, QStringLiteral("Images/TQBullets"), pageFrame, options, !c.WxMode, written)) {
    MainLog().LogError(QStringLiteral("The page could not be written: ") + file);
    return false;
  }
  // The page's bytes stay as the writer encoded them: every value put in is plain ASCII.
  QString html = QString::fromLatin1(written);
  if (BO_HTML_RTL) ReplaceFirst(html, QStringLiteral("<html>"), QStringLiteral("<html dir=rtl>"));
  ResolveMarkers(html);
  if (!c.FFlyoverHtml.isEmpty()) {
    const qsizetype end = html.lastIndexOf(QLatin1String("</body>"), -1, Qt::CaseInsensitive);
    html.insert(end >= 0 ? end : html.size(), c.FFlyoverHtml);
  }
  // Every page marker starts so; most pages hold none, and looking for each
  // of the thirty spellings in turn costs more than the rest of the page.
  if (html.contains(QLatin1String("[$"))) {
    const TPageMarkerRow row = HtmlMarkerRow(THtmlHelpCompiler::MarkerRowOf(&page));
    html = ReplacePagePlaceholders(html, [&row] { return row; }, c.Now);
  }
  // Browsers open a page saved from the web without asking about its scripts.
  if (c.WebsiteMode) html.prepend(QStringLiteral("<!-- saved from url=(0014)about:internet -->\r\n"));
  QByteArray bytes = html.toLatin1();
  c.AutoLinkPage(file, bytes);
  modifiedSeconds = -1;
  queuedAs = -1;
  if (queue) {
    queuedAs = queue->Add(file, std::move(bytes));
    return true;
  }
  if (!SavePageFile(file, bytes, &modifiedSeconds)) {
    MainLog().LogError(QStringLiteral("The page could not be written: ") + file);
    return false;
  }
  return true;
}

void THtmlHelpCompiler::UsePageCodePage(rv::TCustomRichView& editor) const {
  // A web site keeps the writer's own choice.
  if (!WebsiteMode && editor.Style()) editor.Style()->DefCodePage = FPageCodePage;
}

void THtmlPageWriter::ResolveMarkers(QString& html) const {
  // Most pages hold none of these; one look for what they all start with
  // spares a pass over the page for each.
  if (html.contains(QLatin1String("TQToggleHiddenParagraphs"), Qt::CaseInsensitive) || html.contains(QLatin1String("[$"))) {
    ProcessExpandableParagraphs(html);
    RemoveConditionalText(html, conditionIds);
    html.replace(QStringLiteral("[$#VK_RETURN_HERE]"), QStringLiteral("\r\n"));
  }
  if (html.contains(QLatin1String(" line-height: 0"))) {
    html.remove(QStringLiteral(" line-height: 0%;"));
    html.remove(QStringLiteral(" line-height: 0.0;"));
  }
}

namespace {

// Links by the page they are made on and their type, both compared as the
// database compares text.
QString OwnLinksKey(const QString& contextString, const QString& type) {
  return zdb::JetTextKey(type) + QChar(0x1f) + zdb::JetTextKey(contextString);
}

THtmlHelpCompiler::TLinkTargetRow LinkTargetRowOf(zdb::TDataSet& ds) {
  const auto field = [&](const char* name) { return ds.FieldByName(QString::fromLatin1(name)).AsString(); };
  return {field("LinkType"), field("LinkToCS"), field("Bookmark"),       field("Frame"),
          field("Window"),   field("HelpFile"), field("HtmlPopupWidth"), field("LinkFromCS")};
}

// The stored documents of the pages a pass writes, read a batch of pages at a
// time in the order the pass asks for them: one statement serves many pages,
// where a query per page cost a round trip to the file (and its lock) each.
class TPageDocumentReader {
 public:
  // order: the IDs of the pages the pass will ask for, in the order it asks.
  TPageDocumentReader(zdb::TADOConnection* db, const QString& language, bool withRegion, std::vector<int> order)
      : db_(db), language_(language), order_(std::move(order)) {
    for (qsizetype i = 0; i < qsizetype(order_.size()); ++i) positionOf_.insert(order_[size_t(i)], i);
    QString marks = QStringLiteral("?");
    for (int i = 1; i < kBatch; ++i) marks += QStringLiteral(",?");
    sql_ = language_.isEmpty()
               ? QStringLiteral("select ID, RV, ") + (withRegion ? QStringLiteral("RVNonscroll") : QStringLiteral("NULL")) +
                     QStringLiteral(" from Topics where ID in (") + marks + u')'
               : QStringLiteral("select ID, RVTranslation, ") +
                     (withRegion ? QStringLiteral("RVNonscrollTranslation") : QStringLiteral("NULL")) +
                     QStringLiteral(" from TranslatedTopics where (TrLanguage=?) AND ID in (") + marks + u')';
  }

  // The body and non-scrolling documents of page id (empty when it has none).
  std::pair<QByteArray, QByteArray> Documents(int id) {
    auto found = batch_.find(id);
    if (found == batch_.end()) {
      ReadBatchFrom(id);
      found = batch_.find(id);
      if (found == batch_.end()) return {};
    }
    std::pair<QByteArray, QByteArray> documents = std::move(found->second);
    batch_.erase(found);
    return documents;
  }

 private:
  static constexpr int kBatch = 64;

  void ReadBatchFrom(int id) {
    batch_.clear();
    QList<int> ids;
    const auto at = positionOf_.constFind(id);
    if (at == positionOf_.constEnd()) {
      ids << id;
    } else {
      for (qsizetype i = *at; ids.size() < kBatch && i < qsizetype(order_.size()); ++i) ids << order_[size_t(i)];
    }
    // Always the same number of values, so the one prepared statement serves every batch.
    QVariantList values;
    if (!language_.isEmpty()) values << language_;
    for (int i = 0; i < kBatch; ++i) values << (i < ids.size() ? QVariant(ids[i]) : QVariant());
    db_->ForEachRow(sql_, values, [this](const QVector<QVariant>& row) {
      batch_.emplace(row[0].toInt(), std::pair{row[1].toByteArray(), row[2].toByteArray()});
    });
    // Pages without a row answer empty without asking again.
    for (const int asked : ids) batch_.try_emplace(asked);
  }

  zdb::TADOConnection* db_;
  QString language_;
  QString sql_;  // the one batch statement, with kBatch values for the IDs
  std::vector<int> order_;
  QHash<int, qsizetype> positionOf_;
  std::unordered_map<int, std::pair<QByteArray, QByteArray>> batch_;
};

}  // namespace

void THtmlHelpCompiler::LoadOwnLinks() {
  // Every page asks for its links: one read of the table serves the pass,
  // where a query per link or per page would cost a round trip to the file each.
  FOwnLinksLoaded = true;
  FOwnLinks.clear();
  FOwnLinksFrom.clear();
  dm.db->ForEachRow(
      QStringLiteral("select LinkID, LinkType, LinkToCS, Bookmark, Frame, Window, HelpFile, HtmlPopupWidth, LinkFromCS "
                     "from Links"),
      {}, [this, lastFrom = QString(), lastType = QString(), lastKey = QString()](const QVector<QVariant>& v) mutable {
        const int linkId = v[0].toInt();
        TLinkTargetRow row{v[1].toString(), v[2].toString(), v[3].toString(), v[4].toString(),
                           v[5].toString(), v[6].toString(), v[7].toString(),  v[8].toString()};
        // A page's links mostly follow each other: its key is folded once.
        if (row.from != lastFrom || row.type != lastType) {
          lastFrom = row.from;
          lastType = row.type;
          lastKey = OwnLinksKey(row.from, row.type);
        }
        FOwnLinksFrom[lastKey] << linkId;
        FOwnLinks.emplace(linkId, std::move(row));
      });
  for (QList<int>& ids : FOwnLinksFrom) std::sort(ids.begin(), ids.end());
}

QList<int> THtmlHelpCompiler::OwnLinksFrom(const QString& contextString, const QString& type) {
  if (!FOwnLinksLoaded) LoadOwnLinks();
  return FOwnLinksFrom.value(OwnLinksKey(contextString, type));
}

bool THtmlHelpCompiler::FindOwnLink(int linkId, TLinkTargetRow& row) {
  if (!FOwnLinksLoaded) LoadOwnLinks();
  const auto it = FOwnLinks.find(linkId);
  if (it != FOwnLinks.end()) {
    row = it->second;
    return true;
  }
  // A link made after the table was read.
  zdb::TADODataSet one(nullptr, QStringLiteral("dsLinkTarget"));
  one.SetConnection(dm.db);
  one.SetCommandText(QStringLiteral("select * from Links where LinkID=:X"));
  one.Parameters().ParamByName(QStringLiteral("X")).SetValue(linkId);
  one.Open();
  if (one.Eof()) return false;
  row = LinkTargetRowOf(one);
  FOwnLinks.emplace(linkId, row);
  return true;
}

bool THtmlHelpCompiler::LinkTargetPageGone(const TLinkTargetRow& row) {
  // A link into another help file names a page of that file, not of this project.
  const bool toPage = row.type == QLatin1String("T") || row.type == QLatin1String("P");
  if (!toPage || !row.helpFile.trimmed().isEmpty() || row.to.trimmed().isEmpty()) return false;
  if (!FProjectPageNamesLoaded) {
    FProjectPageNamesLoaded = true;
    dm.db->ForEachRow(QStringLiteral("select ContextString from Topics union select ContextString from Popups"), {},
                      [this](const QVector<QVariant>& v) { FProjectPageNames.insert(v[0].toString().toCaseFolded()); });
  }
  return !FProjectPageNames.contains(row.to.toCaseFolded());
}

void THtmlHelpCompiler::PlainLinksWithoutRow(rv::TRichViewEdit& editor) {
  rv::TRVStyle* style = editor.Style();
  if (!style) return;
  zdb::TDataSet* referenced = FPageIsReferenced && FCurrentPage ? ReferencedLinks(FCurrentPage->referencedProject) : nullptr;
  std::map<int, int> plainOf;  // link style -> its plain copy
  editor.RVData()->ForEachItem([&](rv::TCustomRVData* data, int itemNo) {
    rv::TCustomRVItemInfo* item = data->GetItem(itemNo);
    if (!item->IsText() || !item->IsHyperlinkItem(style)) return true;
    bool numeric = false;
    const int linkId = data->GetItemTag(itemNo).toInt(&numeric);
    if (!numeric) return true;
    TLinkTargetRow row;
    if (referenced) {
      if (referenced->Locate(QStringLiteral("LinkID"), linkId)) return true;
    } else if (FindOwnLink(linkId, row) && !LinkTargetPageGone(row)) {
      return true;
    }
    const QString text = data->GetItemText(itemNo).trimmed();
    if (!row.type.isEmpty())
      NoteLinkLeadingNowhere(row.to.trimmed(), QStringLiteral("IDS_LINK_TARGET_NO_PAGE"),
                             QStringLiteral("no page has this context string"));
    else
      NoteLinkLeadingNowhere(text.isEmpty() ? QString::number(linkId) : text, QStringLiteral("IDS_LINK_NO_LONGER_EXISTS"),
                             QStringLiteral("This link no longer exists."));
    auto* textItem = static_cast<rv::TRVTextItemInfo*>(item);
    textItem->TextStyleNo = PlainLinkTextStyle(*style, textItem->TextStyleNo, plainOf);
    data->SetItemTag(itemNo, QString());
    return true;
  });
}

QString THtmlHelpCompiler::LinkTargetFor(const QString& tag, QString* extras, const QString& linkText) {
  if (tag.isEmpty()) return {};
  bool numeric = false;
  const int linkId = tag.toInt(&numeric);
  if (!numeric) return tag;
  // A link whose row is gone (its page was deleted, and a translation still
  // holds the link) leads nowhere: its text is written plain, never as an
  // address of a file the help does not have, and the author is told.
  const auto noRow = [&] {
    NoteLinkLeadingNowhere(linkText.trimmed().isEmpty() ? tag : linkText.trimmed(), QStringLiteral("IDS_LINK_NO_LONGER_EXISTS"),
                           QStringLiteral("This link no longer exists."));
    return QString();
  };
  // The tags of a page another project owns are LinkIDs of that project's
  // Links; its own Links answer only when that project cannot be read.
  zdb::TDataSet* referenced = FPageIsReferenced && FCurrentPage ? ReferencedLinks(FCurrentPage->referencedProject) : nullptr;
  TLinkTargetRow row;
  if (referenced) {
    if (!referenced->Locate(QStringLiteral("LinkID"), linkId)) return noRow();
    row = LinkTargetRowOf(*referenced);
  } else if (!FindOwnLink(linkId, row)) {
    return noRow();
  }
  const QString type = row.type;
  const QString to = row.to;
  QString url;
  if (type == QLatin1String("T")) {
    QString bookmark = row.bookmark.section(QStringLiteral(" ["), 0, 0);
    // The file the link opens; an anchor of a heading without a page of its
    // own is on no page either, so the page opened instead is opened at its top.
    const auto page = [&] {
      bool otherPage = false;
      const QString file = LinkedPageFile(to, &otherPage);
      if (otherPage) bookmark.clear();
      return file;
    };
    const auto withBookmark = [&](const QString& file) { return bookmark.isEmpty() ? file : file + u'#' + bookmark; };
    if (WebsiteMode && (!row.frame.isEmpty() || !row.window.isEmpty())) return page();
    if (!row.frame.isEmpty() || !row.window.isEmpty()) {
      // The address is the page itself, so a browser without the help
      // viewer's window object still opens it.
      if (extras) *extras = QStringLiteral("onclick=\"TQHHSW") + QString::number(linkId) + QStringLiteral(".Click(); return false;\"");
      return withBookmark(page());
    }
    if (!bookmark.isEmpty()) {
      if (FCurrentPage && FCurrentPage->contextString == to) return u'#' + bookmark;
      return withBookmark(page());
    }
    if (!row.helpFile.isEmpty()) return QStringLiteral("ms-its:") + row.helpFile + QStringLiteral("::/") + to;
    return page();
  }
  if (type == QLatin1String("P")) {
    const QString kind = dm.GetProjectProperty(ProjectProp::HtmlPopupKind);
    QString width = row.popupWidth;
    if (width.isEmpty() || width == QLatin1String("0")) width = QStringLiteral("250");
    if (UsesHtmlPopupScript()) {
      // The popup page is the address, the script shows it over the page.
      if (extras) *extras = PopupClick(to, width);
      return to + FExtension;
    }
    if (UsesFlyovers() && extras) {
      const int pixels = width.toInt();
      return FlyoverLink(to, QString::number(pixels > 0 ? pixels : 250), *extras);
    }
    if (WebsiteMode) {
      // A web site's popup is a page of the site.
      const QString bookmark = row.bookmark.section(QStringLiteral(" ["), 0, 0);
      return to + FExtension + (bookmark.isEmpty() ? QString() : u'#' + bookmark);
    }
    const QString address = PopupLinkAddress(linkId, to);
    return address.isEmpty() ? tag : address;
  }
  if (type == QLatin1String("X")) {
    // The link shows the state picture and opens or closes the block; the
    // address itself goes nowhere.
    const auto picture = [&](const QString& own, int property, const QString& fallback) {
      return PlaceSupportPicture(own.trimmed().isEmpty() ? dm.GetProjectProperty(property) : own, fallback);
    };
    const QString hidden = picture(to, ProjectProp::ExpandHiddenImage, DefaultHiddenParagraphPicture());
    const QString visible = picture(row.helpFile, ProjectProp::ExpandVisibleImage, DefaultVisibleParagraphPicture());
    const QString id = QString::number(linkId);
    const bool startsHidden = row.bookmark == QLatin1String("none");
    if (extras) {
      *extras = QStringLiteral("onclick=\"return TQToggleHiddenParagraphs('ExpPara") + id +
                QStringLiteral("','ExpParaStateImage") + id + QStringLiteral("','") + EscapeHtml(hidden) +
                QStringLiteral("','") + EscapeHtml(visible) + QStringLiteral("');\"><img src=\"") +
                EscapeHtml(startsHidden ? hidden : visible) + QStringLiteral("\" id=\"ExpParaStateImage") + id +
                QStringLiteral("\" border=\"0\" alt=\"\"");
    }
    return QStringLiteral("#ExpPara") + id;
  }
  if (type == QLatin1String("I")) return to;
  if (type == QLatin1String("M")) {
    for (const char* scheme : {"MAILTO:", "HTTP:", "WWW."}) {
      const qsizetype at = to.indexOf(QLatin1String(scheme), 0, Qt::CaseInsensitive);
      if (at >= 0) return to.mid(at).section(u'\'', 0, 0).section(u'"', 0, 0);
    }
    return {};
  }
  return {};
}

void THtmlHelpCompiler::ListPicturesOfPage(const QString& file) {
  QFile page(file);
  if (!page.open(QIODevice::ReadOnly)) return;
  const QByteArray html = page.readAll();
  // Pictures are named relative to the output folder, in attributes and in
  // the scripts of expandable paragraphs alike.
  static const QByteArray prefix("Images/");
  for (qsizetype at = html.indexOf(prefix); at >= 0; at = html.indexOf(prefix, at + prefix.size())) {
    if (at > 0 && (std::isalnum(static_cast<unsigned char>(html[at - 1])) || html[at - 1] == '/')) continue;
    qsizetype end = at + prefix.size();
    while (end < html.size() && !QByteArrayView("\"'<> )#?").contains(html[end])) ++end;
    const QString entry = QString::fromLatin1(html.mid(at, end - at));
    if (end > at + prefix.size() && IsSafeRelativePath(entry) && QFileInfo::exists(JoinPath(FDestination, entry))) {
      FImageFiles.insert(entry);
    }
  }
}

void THtmlHelpCompiler::PrepareBrowseSequences() {
  MainLog().LogMessage(QStringLiteral("PrepareBrowseSequences"));
  FBrowse.clear();
  const int count = int(FTree.nodes.size());
  const auto inSequence = [&](int n) {
    const THtmlHelpPage& p = FTree.nodes[n];
    return !p.revised && !IsOutputExcluded(p) && p.pageType == QLatin1String("T") && p.imageIndex != 46;
  };
  // External files have their own entry but are never a neighbour.
  std::vector<bool> neighbour(count, false);
  TPropertyStore store;
  for (int n = 0; n < count; ++n) {
    if (!inSequence(n)) continue;
    store.LoadFromStoredBytes(FTree.nodes[n].properties);
    neighbour[n] = store.Item(PageProp::IsExternalFile) != QLatin1String("Yes");
  }
  // Nodes are held in tree order, so the neighbours in tree order are the nearest qualifying indexes.
  QString previous;
  std::vector<QString> previousOf(count);
  for (int n = 0; n < count; ++n) {
    previousOf[n] = previous;
    if (neighbour[n]) previous = FTree.nodes[n].contextString + FExtension;
  }
  QString next;
  for (int n = count - 1; n >= 0; --n) {
    if (inSequence(n)) FBrowse.insert(FTree.nodes[n].id, {previousOf[n], next});
    if (neighbour[n]) next = FTree.nodes[n].contextString + FExtension;
  }
}

void THtmlHelpCompiler::GetAutoBrowseBeforeAndAfter(int pageId, QString& before, QString& after) const {
  const auto found = FBrowse.constFind(pageId);
  before = found == FBrowse.constEnd() ? QString() : found->first;
  after = found == FBrowse.constEnd() ? QString() : found->second;
}

void THtmlHelpCompiler::RemoveLeftOutPageFiles() {
  // Files this compile writes or keeps under the same name stay: the pages it
  // writes, the outside files pages stand for, the popup pages and the home page.
  QSet<QString> kept;
  const auto key = [](const QString& name) { return QString(name).replace(u'\\', u'/').toLower(); };
  const auto keep = [&](const QString& name) { kept.insert(key(name)); };
  for (const THtmlHelpPage& page : FTree.nodes) {
    const QString target = CompiledTarget(page);
    if (!target.isEmpty()) keep(target);
  }
  try {
    auto popups = std::make_unique<zdb::TADODataSet>(nullptr, QStringLiteral("dsLeftOutPopups"));
    popups->SetConnection(dm.db);
    popups->SetCommandText(QStringLiteral("select ContextString from Popups"));
    popups->Open();
    for (popups->First(); !popups->Eof(); popups->Next())
      keep(popups->FieldByName(QStringLiteral("ContextString")).AsString() + FExtension);
  } catch (const std::exception& e) {
    // Without the popups' names no file is known to be free to go.
    MainLog().LogError(QStringLiteral("RemoveLeftOutPageFiles exception: ") + QString::fromUtf8(e.what()));
    return;
  }
  if (!FWebsiteHomePage.isEmpty()) keep(FWebsiteHomePage);
  for (const THtmlHelpPage& page : FTree.nodes) {
    if (!page.revised && !IsOutputExcluded(page)) continue;
    TPropertyStore store;
    store.LoadFromStoredBytes(page.properties);
    if (store.Item(PageProp::IsExternalFile) == QLatin1String("Yes")) continue;  // the author's own file
    const QString name = page.contextString + FExtension;
    if (page.contextString.trimmed().isEmpty() || !IsSafeRelativePath(name) || kept.contains(key(name))) continue;
    const QString file = PageFile(page.contextString);
    if (!QFileInfo(file).isFile()) continue;
    if (QFile::remove(file)) MainLog().LogMessage(QStringLiteral("Removed the page file of a page left out: ") + file);
    else MainLog().LogError(QStringLiteral("Could not remove the page file of a page left out: ") + file);
  }
}

bool THtmlHelpCompiler::RunPagePass() {
  FOwnLinksLoaded = false;
  FProjectPageNamesLoaded = false;
  FProjectPageNames.clear();
  RemoveLeftOutPageFiles();
  if (Options.addBrowseButtons) {
    MainLog().LogMessage(QStringLiteral("Preparing BrowseSequences"));
    PrepareBrowseSequences();
  }
  // Hints of the browse buttons: the reserved variables, else the UI texts.
  const auto hint = [this](const QString& variable, const QString& key) {
    QString text = Session ? Session->ReplaceAllDmVariables(variable) : QString();
    if (text.isEmpty() || text == variable) text = ReaderUIText(FLanguage, key);
    return EscapeHtml(text);
  };
  const QString previousHint = hint(QStringLiteral("[$PREVIOUS_TOPIC_HINT]"), QStringLiteral("IDS_PREVIOUS_TOPIC"));
  const QString nextHint = hint(QStringLiteral("[$NEXT_TOPIC_HINT]"), QStringLiteral("IDS_NEXT_TOPIC"));

  THtmlPageWriter writer(*this);
  rv::TRichViewEdit& scroll = writer.scroll;
  rv::TRichViewEdit& nonscroll = writer.nonscroll;
  const QString bodyColour = RegionColourText(dm.GetProjectProperty(ProjectProp::BackColorScroll), ProjectProp::DefaultBackColorScroll);
  const QString nonscrollColour = RegionColourText(dm.GetProjectProperty(ProjectProp::BackColorNonscroll), ProjectProp::DefaultBackColorNonscroll);
  // The author's extra head text of every page.
  const QString htmlHeader = WebsiteMode ? WebsiteHeadText()
                                         : UserSectionLines(QStringLiteral("HtmlHeader")).join(QStringLiteral("\r\n"));
  // A site page opened on its own reloads inside the site's frameset, which then shows it.
  // The frames are compared as windows: reading another frame's address
  // throws when the site is opened from disk, where every file is an origin
  // of its own.
  QString websiteReload;
  if (WebsiteMode && dm.GetProjectProperty(ProjectProp::WebForceFrameSet) != QLatin1String("No")) {
    QString home = FWebsiteHomePage;
    home.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\"")).replace(QStringLiteral("</"), QStringLiteral("<\\/"));
    websiteReload = QStringLiteral("<script type=\"text/JavaScript\" language=\"JavaScript\">\r\n"
                                   "<!-- If this page is displayed outside of the Website Help Frameset, then reload in the Frame set\r\n"
                                   "if (parent == self)\r\n"
                                   "{location.href = \"") + home +
                    QStringLiteral("?\"+extractFileNameWithoutKnownExtension(location.href);}\r\n//--></script>\r\n");
  }

  const auto BrowseCell = [&](int pageId) {
    if (!Options.addBrowseButtons) return QString();
    QString before, after;
    GetAutoBrowseBeforeAndAfter(pageId, before, after);
    const auto button = [](const QString& file, const QString& image, const QString& alt, const char* gap) {
      if (file.isEmpty()) return QString();
      if (file.isEmpty() || image.isEmpty()) return QString();
      return QStringLiteral("<a href=\"") + EscapeHtml(file) + QStringLiteral("\"><img src=\"") + EscapeHtml(image) +
             QStringLiteral("\" border=\"0\" alt=\"") + alt + QStringLiteral("\"></a>") + QLatin1String(gap);
    };
    const QString previousButton = button(before, FPreviousButton, previousHint, "&nbsp;&nbsp;");
    const QString nextButton = button(after, FNextButton, nextHint, "&nbsp;");
    return QStringLiteral("<td width=\"120\" align=\"right\" nowrap><font face=\"Verdana\" size=\"2\">") +
           (BO_HTML_RTL ? nextButton + previousButton : previousButton + nextButton) + QStringLiteral("</font></td>");
  };
  // What every page is written with besides its own row. A quick compile
  // rewrites only changed pages, so when any of this changed since the pages
  // were last written, every page is written again: browse buttons added in
  // the dialog must not reach only the pages edited since.
  const QString pageOptions = [&] {
    QStringList parts{FExtension, FBaseName, FWebsiteHomePage, bodyColour, nonscrollColour, htmlHeader, websiteReload,
                      previousHint, nextHint, FPreviousButton, FNextButton, FBackgroundPicture, PopupKind(),
                      QString::number(FCodePage), QString::number(FPageCodePage), QString::number(FCharsetNumber),
                      S_HTML_CODE_PAGE};
    for (const bool on : {Options.includeNonscroll, Options.addBrowseButtons, Options.useIntCharset, Options.convertToAnsi,
                          Options.listsAsText, BO_HTML_RTL, FGlobalWindowNames, UsesFlyovers(), UsesHtmlPopupScript(),
                          WebsiteMode, WxMode, FAutoLinker != nullptr, Options.convertBmpsToJpgs}) {
      parts << QString::number(on);
    }
    return QString::fromLatin1(
        QCryptographicHash::hash(parts.join(QChar(0x1f)).toUtf8(), QCryptographicHash::Sha1).toHex());
  }();
  const QString optionsSection = QStringLiteral("QuickCompilePageOptions");
  const QString optionsKey = QString::fromLatin1(
      QCryptographicHash::hash(FDestination.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
  const bool optionsChanged =
      IniReadString(plIni.IniFile, optionsSection, optionsKey, {}) != pageOptions;
  // Until the pass ends, the pages stand written with a mix of options.
  IniWriteString(plIni.IniFile, optionsSection, optionsKey, QString());
  if (Options.quickCompile && optionsChanged) {
    MainLog().LogMessage(QStringLiteral(
        "QuickCompile: the options the pages are written with changed since the last compile, so every page is processed"));
  }

  // What each page needs is settled before any is written, so the stored
  // documents of exactly the pages to write can be read in batches.
  const int count = int(FTree.nodes.size());
  std::vector<TPropertyStore> stores(static_cast<size_t>(count));
  std::vector<char> skipped(size_t(count), 0), processing(size_t(count), 1);
  std::vector<int> documentOrder;
  for (int n = 0; n < count; ++n) {
    const THtmlHelpPage& page = FTree.nodes[n];
    if (page.revised || IsOutputExcluded(page)) {
      skipped[size_t(n)] = 1;
      continue;
    }
    TPropertyStore& store = stores[size_t(n)];
    store.LoadFromStoredBytes(page.properties);
    if (Options.quickCompile) {
      MainLog().LogMessage(QStringLiteral("QuickCompile: File=") + page.contextString + FExtension);
      processing[size_t(n)] = optionsChanged || page.modified != store.Item(PageProp::QuickCompileRowModified);
      if (!QFileInfo::exists(PageFile(page.contextString))) {
        MainLog().LogMessage(QStringLiteral("QuickCompile: This page does not exist, so needs to be processed"));
        processing[size_t(n)] = 1;
      }
    }
    const bool written = (page.pageType == QLatin1String("T") || store.Item(PageProp::EditableHeading) == QLatin1String("Yes")) &&
                         store.Item(PageProp::IsExternalFile) != QLatin1String("Yes") && processing[size_t(n)];
    if (written && !(page.referencedProject >= 1 && FLanguage.isEmpty())) documentOrder.push_back(page.id);
  }
  // The dates of a written page, for the next quick compile. The modification
  // time last turned into a date text is kept: pages written within one second
  // share it, and the local-time conversion asks the system each time.
  qint64 lastModified = -1;
  QString lastModifiedText;
  std::vector<std::pair<int, QByteArray>> storedDates;
  const auto recordDates = [&](int n, const QString& file, qint64 modifiedSeconds) {
    TPropertyStore& store = stores[size_t(n)];
    if (modifiedSeconds < 0) {
      store.SetItem(PageProp::QuickCompileOutputFile, GetFileDateText(file));
    } else {
      if (modifiedSeconds != lastModified) {
        lastModified = modifiedSeconds;
        lastModifiedText = DateTimeText(QDateTime::fromSecsSinceEpoch(lastModified));
      }
      store.SetItem(PageProp::QuickCompileOutputFile, lastModifiedText);
    }
    const THtmlHelpPage& page = FTree.nodes[n];
    store.SetItem(PageProp::QuickCompileModifiedTime, page.modified);
    store.SetItem(PageProp::QuickCompileRowModified, page.modified);
    const QByteArray stored = store.ToStoredBytes();
    FTree.nodes[n].properties = stored;
    storedDates.push_back({page.id, stored});
  };
  // Page files go out on a thread of their own, unless something reads a
  // page file back as soon as it is written or the writes must wait for a
  // network folder.
  std::optional<TPageFileQueue> fileQueue;
  if (FDelayedWriteSeconds <= 0) fileQueue.emplace();
  struct TQueuedPage {
    int node;
    int result;
    QString file;
  };
  std::vector<TQueuedPage> queuedPages;
  // The dates of the pages written so far are stored however the pass ends,
  // a cancel included, in one transaction: a commit per page costs a disk sync each.
  const auto storeDates = qScopeGuard([&] {
    FCurrentPage = nullptr;
    if (fileQueue) {
      const std::vector<TPageFileQueue::TResult>& results = fileQueue->Finish();
      for (const TQueuedPage& queued : queuedPages) {
        const TPageFileQueue::TResult& result = results[size_t(queued.result)];
        if (!result.ok) {
          MainLog().LogError(QStringLiteral("The page could not be written: ") + queued.file);
          FWrittenPages.removeOne(FTree.nodes[queued.node].contextString);
          continue;
        }
        recordDates(queued.node, queued.file, result.modifiedSeconds);
      }
    }
    if (storedDates.empty()) return;
    // In the order of the rows, so neighbouring rows are changed together.
    std::sort(storedDates.begin(), storedDates.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    try {
      dm.db->Execute(QStringLiteral("BEGIN"));
      for (const auto& [id, stored] : storedDates) {
        dm.db->Execute(QStringLiteral("UPDATE Topics SET Properties = ? WHERE ID = ?"), {stored, id});
      }
      dm.db->Execute(QStringLiteral("COMMIT"));
    } catch (const std::exception& e) {
      MainLog().LogError(QStringLiteral("RunPagePass exception: ") + QString::fromUtf8(e.what()));
      try {
        dm.db->Execute(QStringLiteral("ROLLBACK"));
      } catch (const std::exception& rollback) {
        MainLog().LogError(QStringLiteral("RunPagePass exception: ") + QString::fromUtf8(rollback.what()));
      }
    }
  });
  writer.queue = fileQueue ? &*fileQueue : nullptr;
  TPageDocumentReader documents(FLanguage.isEmpty() ? dm.db : dm.dbTr, FLanguage, Options.includeNonscroll,
                                std::move(documentOrder));
  for (int n = 0; n < count; ++n) {
    const THtmlHelpPage& page = FTree.nodes[n];
    FCurrentPage = &page;
    FFlyoverHtml.clear();
    FFlyoverCount = 0;
    // One page is read as the file stands when it starts.
    const zdb::TADOConnection::TReadStretch stretch(dm.db);
    FPageIsReferenced = page.referencedProject >= 1;
    if (skipped[size_t(n)]) continue;
    TPropertyStore& store = stores[size_t(n)];
    const QString file = PageFile(page.contextString);
    const bool needsProcessing = processing[size_t(n)];
    ShowStatus(GetUIText(QStringLiteral("IDS_2_PROCESSING")) + u' ' + page.title);
    if (Cancelled()) {
      MainLog().LogWarning(QStringLiteral("USER PRESSED CANCEL on Progress screen"));
      FFailure = THtmlHelpFailure::CancelBeforePage;
      return false;
    }
    if (page.pageType != QLatin1String("T") && store.Item(PageProp::EditableHeading) != QLatin1String("Yes")) continue;
    // A context string is data: it may name a subfolder, never a place outside the output.
    if (!IsSafeRelativePath(page.contextString + FExtension)) {
      MainLog().LogError(QStringLiteral("Page left out, its context string is no safe file name: ") + page.contextString);
      FUnsafePages << page.contextString;
      continue;
    }
    AddPageToLists(page, store);
    if (store.Item(PageProp::IsExternalFile) == QLatin1String("Yes")) {
      MainLog().LogMessage(QStringLiteral("  External file - ignoring"));
      continue;
    }
    if (!needsProcessing) {
      FUnchangedPages << page.contextString;
      // The page stays as the last compile wrote it; the pictures it shows
      // must still go into the compiled file.
      ListPicturesOfPage(file);
      continue;
    }
    // A referenced page is written from its project's current row; the copy
    // kept here serves when that project or the page there cannot be read.
    // A translation keeps its own copy of a referenced page.
    std::optional<std::pair<QByteArray, QByteArray>> own;
    const auto document = [&](const QString& name) {
      if (FPageIsReferenced && FLanguage.isEmpty()) {
        const QVariant current = ReferencedValue(page.referencedProject, page.referencedId, true, name);
        if (current.isValid()) return current.toByteArray();
      }
      if (!own) own = documents.Documents(page.id);
      return name == QLatin1String("RV") ? own->first : own->second;
    };
    if (!LoadPageDocument(scroll, document(QStringLiteral("RV")))) {
      MainLog().LogError(QStringLiteral("The stored page cannot be read, it is written empty: ") + page.contextString);
    }
    PlainLinksWithoutRow(scroll);
    if (Session) {
      Session->ReplaceVariables(scroll, page.title);
      TCompileSession::RemoveInvisibleHighlightColors(scroll);
    }
    scroll.Format();
    QStringList hints;
    CollectBookmarkHints(*scroll.RVData(), hints);
    for (const QString& hint : hints) {
      // A hint reads name, " [", help id, "]"; an anchor without an id maps nothing.
      const qsizetype open = hint.indexOf(QLatin1String(" ["));
      const QString name = open >= 0 ? hint.left(open) : hint;
      QString id = open >= 0 ? hint.mid(open + 2) : QString();
      if (id.endsWith(u']')) id.chop(1);
      if (id.isEmpty() || id == QLatin1String("0")) continue;
      FBookmarkMapLines << QStringLiteral("#define ") + page.contextString + name + u' ' + id;
      FBookmarkAliasLines << page.contextString + name + u'=' + page.contextString + FExtension + u'#' + name;
    }
    if (page.contextString.contains(u'\\')) ForceDirectories(QFileInfo(file).absolutePath());
    QByteArray regionHtml;
    if (Options.includeNonscroll) {
      if (!LoadPageDocument(nonscroll, document(QStringLiteral("RVNonscroll")))) {
        MainLog().LogError(QStringLiteral("InsertRVFFromStreamEd F8AN31 exception: the stored region cannot be read"));
      }
      PlainLinksWithoutRow(nonscroll);
      if (Session) {
        Session->ReplaceVariables(nonscroll, page.title);
        TCompileSession::RemoveInvisibleHighlightColors(nonscroll);
      }
      nonscroll.Format();
      UsePageCodePage(nonscroll);
      // The region goes into the page: in the page's code page.
      const rv::TRVSaveOptions regionOptions = WxMode && FCodePage == kUtf8CodePage ? rv::rvsoUTF8 : rv::TRVSaveOptions(0);
      const int regionCodePage = WxMode ? (FCodePage == kUtf8CodePage ? 0 : FCodePage) : WebsiteMode ? 0 : FPageCodePage;
      if (!IsRVDocumentEmpty(nonscroll) && !TopicHtmlFragment(nonscroll, file, QStringLiteral("Images/TQBullets"),
                                                            regionOptions, false, regionHtml, regionCodePage)) {
        MainLog().LogError(QStringLiteral("The non-scrolling region could not be written: ") + page.contextString);
        regionHtml.clear();
      }
    }

    // The frame of the page around the body document.
    TTopicPageFrame frame;
    frame.documentBodyRule = false;
    QString colour = bodyColour;
    if (store.Item(PageProp::OverrideBackColor) == QLatin1String("Yes")) colour = ColourText(store.Item(PageProp::BackColor));
    QString background = FBackgroundPicture;
    if (store.Item(PageProp::OverrideBackImage) == QLatin1String("Yes") && !store.Item(PageProp::BackImage).isEmpty()) {
      background = PlaceProjectPicture(store.Item(PageProp::BackImage));
    }
    QString bodyAttributes = QStringLiteral("bgcolor=\"") + colour + u'"';
    if (!background.isEmpty()) bodyAttributes += QStringLiteral(" background=\"") + EscapeHtml(background) + u'"';
    if (!regionHtml.isEmpty()) bodyAttributes += QStringLiteral(" scroll=\"no\"");
    frame.bodyAttributes = AsciiHtml(bodyAttributes);
    const QString keys = EscapeHtml(TitleText(page.searchKeys, &page));
    QString head = QStringLiteral("<meta name=\"generator\" content=\"") + ProductName() +
                   QStringLiteral("\">\r\n<meta name=\"keywords\" content=\"") + keys + QStringLiteral("\">\r\n");
    if (!htmlHeader.isEmpty()) head += htmlHeader + QStringLiteral("\r\n");
    head += ScriptTag(QStringLiteral("TQUtilities.js"));
    if (WebsiteMode) head += websiteReload;
    if (!regionHtml.isEmpty()) head += ScriptTag(QStringLiteral("TQNonscroll.js"));
    if (UsesHtmlPopupScript()) head += ScriptTag(QStringLiteral("TQHtmlPopups.js"));
    head += PopupPageHead();
    if (UsesFlyovers()) {
      head += ScriptTag(QStringLiteral("TQFlyoverPopups.js")) +
              QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"TQFlyoverPopupStyle.css\" />\r\n");
    }
    frame.headEnd = AsciiHtml(head);
    if (!regionHtml.isEmpty()) {
      // The region spans the window with its padding inside that width: a
      // browser that adds the padding to the 100% would scroll every page
      // sideways by 12 pixels.
      frame.styles = AsciiHtml(
          QStringLiteral("#TQNonScroll\r\n{box-sizing: border-box; padding: 6px 6px 0px 6px; border-bottom: none; "
                         "background: ") +
          nonscrollColour +
          QStringLiteral("; vertical-align: top; z-index: 2; visibility: visible; left: 0; top: 0; width: 100%; }\r\n"
                         "#TQScroll\r\n{left: 0; top: 0px; margin: 0; padding: 10px; z-index: 1; overflow: auto; }\r\n"));
      frame.bodyStart = "<div id=\"TQNonScroll\"><table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"2\">"
                        "<tr><td width=\"100%\" align=\"left\">" + regionHtml + "</td>" + AsciiHtml(BrowseCell(page.id)) +
                        "</tr></table></div><div id=\"TQScroll\">";
      frame.bodyEnd = "</div>";
    }
    // Secondary windows: each link that opens a window or frame clicks an object of its own.
    for (const int linkId : WebsiteMode ? QList<int>() : OwnLinksFrom(page.contextString, QStringLiteral("T"))) {
      TLinkTargetRow link;
      if (!FindOwnLink(linkId, link) || (link.window.isEmpty() && link.frame.isEmpty())) continue;
      QString target = link.to + FExtension;
      const QString bookmark = link.bookmark.section(QStringLiteral(" ["), 0, 0);
      if (!bookmark.isEmpty()) target += u'#' + bookmark;
      const QString window = (FGlobalWindowNames ? QStringLiteral("$global_") : QString()) + link.window;
      frame.bodyEnd += AsciiHtml(
          QStringLiteral("<object id=\"TQHHSW") + QString::number(linkId) +
          QStringLiteral("\" type=\"application/x-oleobject\"\r\n"
                         "    classid=\"clsid:adb880a6-d8ff-11cf-9377-00aa003b7a11\"\r\n"
                         "    codebase=\"hhctrl.ocx#Version=4,74,9273,0\">\r\n"
                         "    <param name=\"Command\" value=\"Related Topics\">\r\n"
                         "    <param name=\"Frame\" value=\"") + EscapeHtml(link.frame) +
          QStringLiteral("\">\r\n    <param name=\"Window\" value=\"") + EscapeHtml(window) +
          QStringLiteral("\">\r\n    <param name=\"Item1\" value=\";") + EscapeHtml(FBaseName) +
          QStringLiteral(".chm::/") + EscapeHtml(target) + QStringLiteral("\">\r\n</object>"));
    }

    frame.bodyEnd += AsciiHtml(PopupPageObjects(page.contextString));
    const rv::TRVSaveOptions options = Options.listsAsText ? rv::TRVSaveOptions(rv::rvsoMarkersAsText) : rv::TRVSaveOptions(0);
    FAutoLinkThisPage = store.Item(PageProp::AutoLinkIgnore) != QLatin1String("Y");
    const bool written = writer.WritePage(file, page, frame, options);
    FAutoLinkThisPage = false;
    if (!written) continue;
    WaitForDelayedWrite();
    FWrittenPages << page.contextString;
    if (WebsiteMode && Hooks.WebsitePageWritten) Hooks.WebsitePageWritten(page, scroll);

    if (writer.queuedAs >= 0) queuedPages.push_back({n, writer.queuedAs, file});
    else recordDates(n, file, writer.modifiedSeconds);
  }
  IniWriteString(plIni.IniFile, optionsSection, optionsKey, pageOptions);
  return true;
}

}  // namespace zeruzi

namespace zeruzi {

QStringList THtmlHelpCompiler::WriteHtmlPopups() {
  MainLog().LogMessage(QStringLiteral("  Saving HTML Popups"));
  QStringList files;
  THtmlPageWriter writer(*this);
  const QString colour = RegionColourText(dm.GetProjectProperty(ProjectProp::BackColorScroll), ProjectProp::DefaultBackColorScroll);
  const auto guard = qScopeGuard([this] {
    FCurrentPage = nullptr;
    FPageIsReferenced = false;
  });
  ForEachOutputPopup([&](THtmlHelpPage& popup, const QByteArray& stored) {
    const QString name = popup.contextString + FExtension;
    if (popup.contextString.isEmpty() || !IsSafeRelativePath(name)) {
      MainLog().LogError(QStringLiteral("Popup left out, its context string is no safe file name: ") + popup.contextString);
      return;
    }
    FCurrentPage = &popup;
    FPageIsReferenced = popup.referencedProject >= 1;
    FFlyoverHtml.clear();
    FFlyoverCount = 0;
    if (!LoadPageDocument(writer.scroll, stored)) {
      MainLog().LogError(QStringLiteral("The stored popup cannot be read, it is written empty: ") + popup.contextString);
    }
    PlainLinksWithoutRow(writer.scroll);
    if (Session) Session->ReplaceVariables(writer.scroll, popup.title);
    writer.scroll.Format();
    const QString file = PageFile(popup.contextString);
    if (popup.contextString.contains(u'\\')) ForceDirectories(QFileInfo(file).absolutePath());
    TTopicPageFrame frame;
    frame.documentBodyRule = false;
    frame.bodyAttributes = AsciiHtml(QStringLiteral("bgcolor=\"") + colour + u'"');
    frame.headEnd = AsciiHtml(ScriptTag(QStringLiteral("TQUtilities.js")) +
                              (WebsiteMode ? QString() : ScriptTag(QStringLiteral("TQHtmlPopups.js"))));
    if (!writer.WritePage(file, popup, frame, 0)) return;
    WaitForDelayedWrite();
    if (!files.contains(name)) files << name;
  }, /*pagesOfBook=*/true);
  return files;
}

}  // namespace zeruzi
