// html_help_import.cpp
//
// Two passes: the first walks the contents and the file list and gives every
// page file its context string, so links to pages later in the tree find
// their target; the second reads each file through the HTML importer, turns
// its links and pictures and writes the Topics row. Rows are written through
// a connection of its own in one transaction per page, so an import that
// stops keeps the pages it finished.
#include "import/html_help_import.h"

#include "app/contextstrings.h"
#include "app/plini.h"
#include "import/html_help_source.h"
#include "import/htmlfiles/html_files_import.h"
#include "import/html_importer.h"
#include "import/imported_topics.h"
#include "pages/page_controls.h"
#include "pages/page_images.h"
#include "pages/stored_page_container.h"
#include "platform/chm/chm.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/richview/richview.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvstyle.h"
#include "platform/sys/paths.h"
#include "platform/sys/platform_log.h"
#include "store/property_indexes.h"
#include "store/property_store.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>
#include <optional>

namespace zeruzi {

namespace {

bool IsHtmlFile(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  return suffix == u"htm" || suffix == u"html" || suffix == u"xhtml";
}

bool IsPicture(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  return suffix == u"png" || suffix == u"gif" || suffix == u"jpg" || suffix == u"jpeg" || suffix == u"bmp" ||
         suffix == u"ico";
}

// "a.htm, b.htm and 3 more": a few names, so a long list stays readable.
QString FewNames(const QStringList& names) {
  constexpr int kShown = 8;
  QString text = names.mid(0, kShown).join(QStringLiteral(", "));
  if (names.size() > kShown) text += QStringLiteral(" and %1 more").arg(names.size() - kShown);
  return text;
}

// A path of the source relative to its root, with "/" and without "./".
QString Normalised(const QString& path) {
  QString p = QDir::cleanPath(ForeignToNativePath(path));
  if (p.startsWith(QLatin1String("./"))) p = p.mid(2);
  return p;
}

QString KeyOf(const QString& relative) { return Normalised(relative).toLower(); }

QString FileOfLocal(const QString& local) {
  QString file = local.section(u'#', 0, 0);
  // Compiled files' own references ("x.chm::/page.htm") name the page after "::".
  const qsizetype at = file.indexOf(QLatin1String("::"));
  if (at >= 0) file = file.mid(at + 2);
  while (file.startsWith(u'/')) file.remove(0, 1);
  return QUrl::fromPercentEncoding(file.toUtf8());
}

struct TPlannedPage {
  QString file;           // relative to the source root
  QString title;
  QString contextString;
  bool heading = false;   // has children in the contents
  bool hasText = true;    // a heading without a file has no page text
  bool ghost = false;     // in the file list but not in the contents
  bool popup = false;     // a popup our own pages open over themselves
  // A contents entry that opens another planned page at an anchor: the
  // index of that page and the anchor.
  int section = -1;
  QString fragment;
  int parent = -1;        // index into the plan
};

}  // namespace

// The generator mark of the pages this program writes.
bool IsOwnPage(const QString& html) {
  return html.contains(QLatin1String("content=\"Zeruzi"), Qt::CaseInsensitive) ||
         html.contains(QLatin1String("content=\"Brindle"), Qt::CaseInsensitive);
}

// A page this program wrote holds its non-scrolling region in a division of
// its own, in a table beside the browse buttons, above the scrolling
// division: region gets a document of the region, and html keeps the head and
// the scrolling division only, so the title is not read twice.
void SplitOwnPage(QString& html, QString& region) {
  region.clear();
  if (!IsOwnPage(html)) return;
  const qsizetype nonscroll = html.indexOf(QLatin1String("<div id=\"TQNonScroll\">"), 0, Qt::CaseInsensitive);
  if (nonscroll < 0) return;
  static const QLatin1String scrollStart("<div id=\"TQScroll\">");
  const qsizetype scroll = html.indexOf(scrollStart, nonscroll, Qt::CaseInsensitive);
  const qsizetype cell = html.indexOf(QLatin1String("<td"), nonscroll, Qt::CaseInsensitive);
  const qsizetype cellEnd = cell < 0 ? -1 : html.indexOf(u'>', cell);
  if (scroll < 0 || cellEnd < 0 || cellEnd > scroll) return;
  // The region's cell ends where the browse buttons' begins, else with the row.
  qsizetype end = html.indexOf(QLatin1String("</td><td width=\"120\" align=\"right\" nowrap>"), cellEnd, Qt::CaseInsensitive);
  if (end < 0 || end > scroll) end = html.lastIndexOf(QLatin1String("</td>"), scroll, Qt::CaseInsensitive);
  if (end < cellEnd) return;
  const qsizetype body = html.indexOf(QLatin1String("<body"), 0, Qt::CaseInsensitive);
  const qsizetype bodyEnd = body < 0 || body > nonscroll ? -1 : html.indexOf(u'>', body);
  const QString head = bodyEnd < 0 ? QStringLiteral("<html><body>") : html.left(bodyEnd + 1);
  region = head + html.mid(cellEnd + 1, end - cellEnd - 1) + QStringLiteral("</body></html>");
  html = head + html.mid(scroll + scrollStart.size());
}

namespace {

class TImport {
 public:
  // Where a file the source names lies: inside the work folder for a
  // compiled file (its names come from the file itself), anywhere the author's
  // project file points for a project (its [FILES] may name "..\\shared\\x.htm").
  QString SourcePath(const QString& relative) const {
    if (work_) return SafeArchivePath(root_, relative);
    return QDir::cleanPath(QDir(root_).absoluteFilePath(ForeignToNativePath(relative)));
  }
  explicit TImport(const THtmlHelpImportRequest& request) : req_(request) {}
  bool OpenSource();
  QString Unreadable() const;
  // Writes what OpenSource read into req_.database.
  THtmlHelpImportResult Write();
  THtmlHelpImportRequest& Request() { return req_; }
  const THtmlHelpImportResult& Result() const { return result_; }

 private:
  void PlanEntries(const std::vector<THhcEntry>& entries, int parent, int depth);
  QString NewContextString(const QString& file, const QString& title);
  bool WritePage(int index, int& sequenceTop, QHash<int, int>& childSequence, QHash<int, int>& rowIds, int& helpId);
  // The body and, for a page this program wrote, its non-scrolling region.
  QByteArray PageDocument(const TPlannedPage& page, QByteArray& region, QStringList& anchors, QString& backImage,
                          QStringList& images);
  // What a planned page's file gives the row it becomes.
  struct TPageParts {
    QByteArray document, region;
    QStringList anchors;
    QString backImage;
    QStringList images;  // the picture files the page shows, as the page save lists them
  };
  // Reads the planned page and has write store it in one transaction; a
  // failure rolls it back and is reported, naming the page as what ("page",
  // "popup") with its title.
  bool WriteRow(const TPlannedPage& page, const char* what, const std::function<void(const TPageParts&)>& write);
  void TurnLinks(rv::TCustomRVData& data, const TPlannedPage& page);
  int AddLink(const QString& type, const QString& from, const QString& to, const QString& bookmark);
  void WriteKeywords(const std::vector<THhcEntry>& entries, int parentId, int depth);
  // The pages this program's own pages open as popups (by KeyOf).
  QSet<QString> OwnPopupFiles() const;
  bool WritePopup(int index, int& helpId);

  THtmlHelpImportRequest req_;
  THtmlHelpImportResult result_;
  // What the source lists but could not be read.
  QStringList unreadPages_, unreadPictures_, unreadOthers_;
  int listedPages_ = 0, listedPictures_ = 0;
  QString unreadContents_, unreadIndex_;
  bool truncated_ = false;
  std::unique_ptr<QTemporaryDir> work_;
  QString root_;  // folder the source's relative names start from
  THtmlHelpProject project_;
  std::vector<THhcEntry> contents_, index_;
  std::vector<TPlannedPage> plan_;
  // Normalised file -> plan index, as written and in lower case (the first
  // of its spelling): links find the file of their own spelling first.
  QHash<QString, int> pageOfFile_, pageOfLowerFile_;
  int PageOf(const QString& file) const {
    const QString exact = Normalised(file);
    if (const auto it = pageOfFile_.find(exact); it != pageOfFile_.end()) return it.value();
    return pageOfLowerFile_.value(exact.toLower(), -1);
  }
  void AddPage(const QString& file, int index) {
    pageOfFile_.insert(Normalised(file), index);
    if (!pageOfLowerFile_.contains(KeyOf(file))) pageOfLowerFile_.insert(KeyOf(file), index);
  }
  // A file already planned: the same name, or a name differing only in case
  // that is no file of its own (as in a compiled file, or a project written
  // where letter case does not count).
  bool Planned(const QString& file) const {
    const int index = PageOf(file);
    if (index < 0) return false;
    const QString other = plan_[size_t(index)].file;
    if (Normalised(other) == Normalised(file)) return true;
    const QFileInfo a(SourcePath(file)), b(SourcePath(other));
    return !a.isFile() || !b.isFile() || a.canonicalFilePath() == b.canonicalFilePath();
  }
  QSet<QString> usedContextStrings_;
  // The expandable paragraphs of the page being imported (N -> starts
  // hidden), and the Links rows made for them (N -> LinkID).
  QHash<int, bool> expandable_;
  QHash<int, int> expandableLinks_;
  zdb::TADOConnection db_{nullptr, QStringLiteral("dbHtmlHelpImport")};
  int codePage_ = 1252;
};

bool TImport::OpenSource() {
  const QFileInfo info(req_.source);
  if (!info.isFile()) {
    result_.error = QStringLiteral("The file %1 does not exist.").arg(req_.source);
    return false;
  }
  if (info.suffix().compare(u"chm", Qt::CaseInsensitive) == 0) {
    auto archive = TChmArchive::Open(req_.source);
    if (!archive) {
      result_.error = QStringLiteral("%1 is no compiled help file that can be read.").arg(req_.source);
      return false;
    }
    // A private work folder, removed when the import ends.
    work_ = std::make_unique<QTemporaryDir>();
    if (!work_->isValid()) {
      result_.error = QStringLiteral("No work folder could be made for the compiled help file.");
      return false;
    }
    root_ = work_->path();
    QStringList written, refused, unreadable;
    if (ExtractChm(*archive, root_, written, refused, qint64(2) * 1024 * 1024 * 1024, &unreadable) < 0) {
      result_.error = QStringLiteral("The compiled help file could not be unpacked.");
      return false;
    }
    for (const QString& name : refused) PlatformLogWarning(QStringLiteral("Refused member: ") + name);
    truncated_ = archive->Truncated();
    bool listsSystem = false;
    for (const TChmEntry& e : archive->Entries()) {
      listsSystem = listsSystem || e.path == u"#SYSTEM";
      if (e.isFolder || IsChmSystemMember(e.path)) continue;
      listedPages_ += IsHtmlFile(e.path) ? 1 : 0;
      listedPictures_ += IsPicture(e.path) ? 1 : 0;
    }
    for (const QString& name : unreadable)
      (IsHtmlFile(name) ? unreadPages_ : IsPicture(name) ? unreadPictures_ : unreadOthers_) << name;
    // With no page to bring in there is nothing to ask about: a new project
    // would stay empty, and making it closes the one that is open.
    if (listedPages_ <= unreadPages_.size()) {
      const QString file = QFileInfo(req_.source).fileName();
      result_.error = listedPages_ == 0
                          ? QStringLiteral("%1 holds no pages, so there is nothing to import.").arg(file)
                          : QStringLiteral("None of the %1 pages of %2 could be read%3, so there is nothing to import.")
                                .arg(listedPages_)
                                .arg(file)
                                .arg(archive->Truncated() ? QStringLiteral(": the file ends before the end of its own data")
                                                          : QString());
      return false;
    }
    // The file's own settings name the title, the contents and the index.
    if (!ReadChmSystem(*archive, project_) && listsSystem) unreadOthers_ << QStringLiteral("#SYSTEM");
    // The pages, in the order the file lists them.
    for (const TChmEntry& e : archive->Entries())
      if (!e.isFolder && !IsChmSystemMember(e.path) && IsHtmlFile(e.path)) project_.files << e.path;
    auto findOne = [&](const QString& suffix) {
      for (const TChmEntry& e : archive->Entries())
        if (!e.isFolder && !e.path.contains(u'/') && e.path.endsWith(suffix, Qt::CaseInsensitive)) return e.path;
      return QString();
    };
    if (project_.contentsFile.isEmpty()) project_.contentsFile = findOne(QStringLiteral(".hhc"));
    if (project_.indexFile.isEmpty()) project_.indexFile = findOne(QStringLiteral(".hhk"));
  } else {
    if (!ReadHhpFile(req_.source, project_)) {
      result_.error = QStringLiteral("The project file %1 could not be read.").arg(req_.source);
      return false;
    }
    root_ = info.absolutePath();
  }
  codePage_ = project_.lcid ? CodePageOfLcid(project_.lcid) : req_.fallbackCodePage;
  result_.title = project_.title;
  result_.lcid = project_.lcid;
  auto readSitemap = [&](const QString& name, std::vector<THhcEntry>& into, QString& unread) {
    if (name.isEmpty()) return;
    const QString path = SourcePath(name);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
      result_.missingFiles << name;
      unread = name;
      unreadOthers_.removeAll(name);
      return;
    }
    into = ReadSitemap(file.readAll(), codePage_);
  };
  readSitemap(project_.contentsFile, contents_, unreadContents_);
  readSitemap(project_.indexFile, index_, unreadIndex_);
  return true;
}

QString TImport::Unreadable() const {
  QStringList lines;
  if (!unreadPages_.isEmpty())
    lines << QStringLiteral("%1 of its %2 pages: %3").arg(unreadPages_.size()).arg(listedPages_).arg(FewNames(unreadPages_));
  if (!unreadPictures_.isEmpty())
    lines << QStringLiteral("%1 of its %2 pictures: %3")
                 .arg(unreadPictures_.size())
                 .arg(listedPictures_)
                 .arg(FewNames(unreadPictures_));
  if (!unreadContents_.isEmpty())
    lines << QStringLiteral("its table of contents (%1): the pages would follow in the order the file lists them, "
                            "without headings")
                 .arg(unreadContents_);
  if (!unreadIndex_.isEmpty())
    lines << QStringLiteral("its index (%1): no keywords would be imported").arg(unreadIndex_);
  if (!unreadOthers_.isEmpty()) lines << QStringLiteral("other files: %1").arg(FewNames(unreadOthers_));
  if (lines.isEmpty()) return QString();
  const QString text = truncated_ ? QStringLiteral("The file %1 is incomplete: it ends before the end of its own data.")
                                  .arg(QFileInfo(req_.source).fileName())
                            : QStringLiteral("Parts of %1 could not be read.").arg(QFileInfo(req_.source).fileName());
  return text + QStringLiteral("\n\nCould not be read:\n- ") + lines.join(QStringLiteral("\n- "));
}

QString TImport::NewContextString(const QString& file, const QString& title) {
  // The file's own name, so the pages keep the names their links used
  // ("other page.htm" gives "other_page").
  QString proposed = ContextStringOfFileName(QFileInfo(file).completeBaseName());
  if (proposed.isEmpty()) proposed = ParseContextString(title);
  if (proposed.isEmpty()) proposed = QStringLiteral("page");
  QString candidate = proposed;
  for (int n = 1; usedContextStrings_.contains(candidate.toLower()); ++n) candidate = proposed + QString::number(n);
  usedContextStrings_.insert(candidate.toLower());
  return candidate;
}

void TImport::PlanEntries(const std::vector<THhcEntry>& entries, int parent, int depth) {
  for (const THhcEntry& entry : entries) {
    QString file, fragment;
    for (const QString& local : entry.locals) {
      const QString candidate = FileOfLocal(local);
      if (!candidate.isEmpty() && IsHtmlFile(candidate)) {
        file = Normalised(candidate);
        fragment = local.section(u'#', 1).trimmed();
        break;
      }
    }
    // A book whose list opens with an entry for the book's own page: the
    // entry is that page, under its own title, and the book a heading above it.
    if (!file.isEmpty() && fragment.isEmpty() && !Planned(file)) {
      for (const THhcEntry& child : entry.children) {
        bool same = false;
        for (const QString& local : child.locals) {
          const QString candidate = FileOfLocal(local);
          if (candidate.isEmpty() || !IsHtmlFile(candidate)) continue;
          same = KeyOf(candidate) == KeyOf(file) && local.section(u'#', 1).trimmed().isEmpty();
          break;
        }
        if (same) {
          file.clear();
          break;
        }
      }
    }
    const bool known = !file.isEmpty() && Planned(file);
    int self = parent;
    if (known && !fragment.isEmpty() && !entry.name.trimmed().isEmpty()) {
      // A section of a page already planned: an entry of its own that opens
      // that page at the section's anchor.
      TPlannedPage page;
      page.title = entry.name.trimmed();
      page.section = PageOf(file);
      page.fragment = fragment;
      page.hasText = false;
      page.parent = parent;
      page.contextString = NewContextString(QString(), page.title);
      plan_.push_back(page);
      self = int(plan_.size()) - 1;
    } else if (!known && (!file.isEmpty() || !entry.children.empty())) {
      TPlannedPage page;
      page.file = file;
      page.title = entry.name.isEmpty() ? QFileInfo(file).completeBaseName() : entry.name;
      page.heading = !entry.children.empty();
      page.hasText = !file.isEmpty();
      page.parent = parent;
      page.contextString = NewContextString(file, page.title);
      plan_.push_back(page);
      self = int(plan_.size()) - 1;
      if (!file.isEmpty()) AddPage(file, self);
    }
    // Entries without a page of their own hang below the nearest page of the tree.
    if (depth < 64) PlanEntries(entry.children, self, depth + 1);
  }
}

int TImport::AddLink(const QString& type, const QString& from, const QString& to, const QString& bookmark) {
  db_.Execute(QStringLiteral("INSERT INTO Links (LinkToCS, LinkType, LinkFromCS, Bookmark, HtmlPopupWidth) "
                             "VALUES (?, ?, ?, ?, 0)"),
              {to, type, from, bookmark});
  zdb::TADODataSet last(nullptr, QStringLiteral("dsLastLink"));
  last.SetConnection(&db_);
  last.SetCommandText(QStringLiteral("select max(LinkID) as Last from Links"));
  last.Open();
  const int id = last.Fields(0).AsInteger();
  last.Close();
  return id;
}

void TImport::TurnLinks(rv::TCustomRVData& data, const TPlannedPage& page) {
  const QString pageFolder = QFileInfo(page.file).path();
  // The folder the importer put in front of relative targets.
  const QString base = IncludeTrailingSeparator(QFileInfo(SourcePath(page.file)).absolutePath());
  RetagImportedLinks(data, base, [&](const QString& target) {
    int id = 0;
    static const QLatin1String expandPrefix("#ExpPara");
    bool numbered = false;
    const int expandable = target.startsWith(expandPrefix) ? target.mid(expandPrefix.size()).toInt(&numbered) : -1;
    if (numbered && expandable_.contains(expandable)) {
      // Shows and hides its division; the pictures are the project's.
      if (!expandableLinks_.contains(expandable))
        expandableLinks_.insert(expandable, AddLink(QStringLiteral("X"), page.contextString, QString(),
                                                    expandable_.value(expandable) ? QStringLiteral("none") : QString()));
      id = expandableLinks_.value(expandable);
    } else if (IsOutsideLink(target)) {
      id = AddLink(QStringLiteral("I"), page.contextString, target, QString());
    } else {
      const QString fragment = target.contains(u'#') ? target.section(u'#', 1) : QString();
      const QString file = FileOfLocal(target);
      QString to = page.contextString;
      if (!file.isEmpty()) {
        // Relative to the source's root, so "../proj/intro.htm" from a page in
        // "../shared" finds "intro.htm".
        const QString relative = Normalised(QDir(root_).relativeFilePath(
            QDir::cleanPath(QDir(root_).absoluteFilePath(pageFolder == u"." ? file : pageFolder + u'/' + file))));
        const int index = PageOf(relative);
        to = index < 0 ? QString() : plan_[size_t(index)].contextString;
        if (index >= 0 && plan_[size_t(index)].popup) {
          id = AddLink(QStringLiteral("P"), page.contextString, to, QString());
          to.clear();
        }
      }
      if (!to.isEmpty()) id = AddLink(QStringLiteral("T"), page.contextString, to, fragment);
    }
    return id ? QString::number(id) : QString();
  });
}

QByteArray TImport::PageDocument(const TPlannedPage& page, QByteArray& region, QStringList& anchors,
                                 QString& backImage, QStringList& images) {
  rv::TRVStyle style;
  rv::TRichView view(nullptr, &style);
  if (page.hasText) {
    QFile file(SourcePath(page.file));
    if (!SourcePath(page.file).isEmpty() && file.open(QIODevice::ReadOnly)) {
      TRvHtmlImporter importer;
      const QString folder = QFileInfo(file.fileName()).absolutePath();
      importer.BasePath = IncludeTrailingSeparator(folder);
      QString html = DecodeHtmlBytes(file.readAll(), codePage_), regionHtml;
      importer.OwnExpandableParagraphs = IsOwnPage(html);
      SplitOwnPage(html, regionHtml);
      if (!regionHtml.isEmpty()) {
        rv::TRVStyle regionStyle;
        rv::TRichView regionView(nullptr, &regionStyle);
        importer.LoadHtml(regionHtml, regionView);
        TurnLinks(*regionView.RVData(), page);
        region = StoredPageDocument(regionView);
      }
      importer.LoadHtml(html, view);
      expandable_ = importer.ExpandableStartsHidden;
      expandableLinks_.clear();
      TurnLinks(*view.RVData(), page);
      // The markers name the Links row their link was given.
      view.RVData()->ForEachItem([&](rv::TCustomRVData* d, int i) {
        QString name, tag;
        rv::TRVControl* control = nullptr;
        rv::TRVVAlign va;
        if (d->GetControlInfo(i, name, control, va, tag) && dynamic_cast<TExpandablePara*>(control)) {
          bool ok = false;
          const int n = control->Caption.toInt(&ok);
          if (ok && expandableLinks_.contains(n)) control->Caption = QString::number(expandableLinks_.value(n));
        }
        return true;
      });
      expandable_.clear();
      anchors = TurnImportedAnchors(*view.RVData(), page.contextString);
      backImage = KeepImportedBackground(importer.BackgroundPicture, req_.imagesFolder);
      TPageImagePass pass;
      pass.ImagesFolder = req_.imagesFolder;
      pass.PageImageFiles = &images;
      if (!req_.imagesFolder.isEmpty() && ForceDirectories(req_.imagesFolder))
        result_.pictures += SaveAllImportedImages(*view.RVData(), pass, false);
    } else {
      result_.missingFiles << page.file;
    }
  }
  return StoredPageDocument(view);
}

// The page's title as the heading of its non-scrolling region, in a style of
// its own: the first style of a region takes the project's normal style when
// the page is opened, and the heading keeps its look and its Unicode text.
QByteArray TitleDocument(const QString& title) {
  rv::TRVStyle style;
  rv::TFontInfo normal = style.TextStyles.value(0);
  normal.FontName = QStringLiteral("Verdana");
  normal.Size = 10;
  normal.Unicode = true;
  rv::TFontInfo heading = normal;
  heading.Size = 14;
  heading.Style = rv::fsBold;
  heading.Standard = false;
  style.TextStyles = {normal, heading};
  rv::TRichView view(nullptr, &style);
  view.RVData()->AddNL(title, 1, 0);
  return StoredPageDocument(view);
}

bool TImport::WriteRow(const TPlannedPage& page, const char* what, const std::function<void(const TPageParts&)>& write) {
  db_.BeginTrans();
  try {
    TPageParts parts;
    parts.document = PageDocument(page, parts.region, parts.anchors, parts.backImage, parts.images);
    write(parts);
    db_.CommitTrans();
    return true;
  } catch (const std::exception& e) {
    db_.RollbackTrans();
    result_.error = QStringLiteral("The %1 %2 could not be imported: %3")
                        .arg(QLatin1String(what), page.title, QString::fromUtf8(e.what()));
    PlatformLogError(result_.error);
    return false;
  }
}

bool TImport::WritePage(int index, int& sequenceTop, QHash<int, int>& childSequence, QHash<int, int>& rowIds,
                        int& helpId) {
  const TPlannedPage& page = plan_[size_t(index)];
  int id = 0;
  if (!WriteRow(page, "page", [&](const TPageParts& parts) {
    zdb::TADODataSet rows(nullptr, QStringLiteral("dsImportTopics"));
    rows.SetConnection(&db_);
    rows.SetCommandText(QStringLiteral("select * from Topics where ID = -1"));
    rows.Open();
    rows.Append();
    const int parentId = page.parent >= 0 ? rowIds.value(page.parent) : 0;
    const int sequence = page.parent >= 0 ? ++childSequence[page.parent] : ++sequenceTop;
    rows.FieldByName(QStringLiteral("ParentID")).SetAsInteger(parentId);
    rows.FieldByName(QStringLiteral("Sequence")).SetAsInteger(sequence * 10000);
    rows.FieldByName(QStringLiteral("PageType")).SetAsString(page.heading ? QStringLiteral("H") : QStringLiteral("T"));
    // A page of the file list the contents leave out shows as such (image 46).
    rows.FieldByName(QStringLiteral("ImageIndex"))
        .SetAsInteger(page.heading ? (page.hasText ? 21 : 1) : page.ghost ? 46 : 9);
    rows.FieldByName(QStringLiteral("HelpID")).SetAsInteger(helpId++);
    rows.FieldByName(QStringLiteral("Title")).SetAsString(page.title);
    rows.FieldByName(QStringLiteral("ContextString")).SetAsString(page.contextString);
    rows.FieldByName(QStringLiteral("ModifiedDateTime")).SetAsDateTime(QDateTime::currentDateTime());
    rows.FieldByName(QStringLiteral("RV")).SetAsBytes(parts.document);
    rows.FieldByName(QStringLiteral("RVNonscroll")).SetAsBytes(parts.region.isEmpty() ? TitleDocument(page.title) : parts.region);
    if (!parts.anchors.isEmpty()) rows.FieldByName(QStringLiteral("Bookmarks")).SetAsString(parts.anchors.join(QStringLiteral("\r\n")));
    rows.Post();
    id = rows.FieldByName(QStringLiteral("ID")).AsInteger();
    TPropertyStore properties;
    InitialisePageStore(properties, true);
    properties.SetItem(29, QString::number(id));
    if (page.heading && page.hasText) properties.SetItem(PageProp::EditableHeading, QStringLiteral("Yes"));
    if (page.section >= 0) {
      // The compiled page of the section's own page, at the anchor.
      const QString extension = plIni.DefaultHtmlExtension.isEmpty() ? QStringLiteral(".html") : plIni.DefaultHtmlExtension;
      properties.SetItem(PageProp::IsExternalFile, QStringLiteral("Yes"));
      properties.SetItem(PageProp::ExternalFile,
                         plan_[size_t(page.section)].contextString + extension + u'#' + page.fragment);
    }
    if (!parts.backImage.isEmpty()) {
      properties.SetItem(PageProp::OverrideBackImage, QStringLiteral("Yes"));
      properties.SetItem(PageProp::BackImage, parts.backImage);
    }
    rows.Edit();
    rows.FieldByName(QStringLiteral("Properties")).SetAsBytes(properties.ToStoredBytes());
    rows.Post();
    rows.Close();
    // The register of the pictures each page uses, as saving the page writes it:
    // the images report and whatever reads it know the page right after the import.
    zdb::TADODataSet images(nullptr, QStringLiteral("dsImportImages"));
    images.SetConnection(&db_);
    WritePageImagesRows(images, QStringLiteral("T") + QString::number(id), parts.images, req_.imagesFolder);
  }))
    return false;
  rowIds.insert(index, id);
  ++result_.pages;
  return true;
}

QSet<QString> TImport::OwnPopupFiles() const {
  // The popup script's call names the page inside the help file: "x.chm::/page.html".
  static const QRegularExpression call(QStringLiteral("DisplayHtmlPopup\\(\\s*'([^']*)'"));
  QSet<QString> files;
  for (const QString& listed : project_.files) {
    if (!IsHtmlFile(listed)) continue;
    QFile f(SourcePath(Normalised(listed)));
    if (SourcePath(Normalised(listed)).isEmpty() || !f.open(QIODevice::ReadOnly)) continue;
    const QString html = DecodeHtmlBytes(f.read(4 * 1024 * 1024), codePage_);
    if (!IsOwnPage(html)) continue;
    for (auto it = call.globalMatch(html); it.hasNext();) {
      const QString file = FileOfLocal(DecodeHtmlEntities(it.next().captured(1)).replace(QLatin1String("\\'"), QLatin1String("'")));
      if (!file.isEmpty()) files.insert(KeyOf(file));
    }
  }
  return files;
}

bool TImport::WritePopup(int index, int& helpId) {
  const TPlannedPage& page = plan_[size_t(index)];
  if (!WriteRow(page, "popup", [&](const TPageParts& parts) {
    TPropertyStore properties;
    InitialisePageStore(properties, true);
    db_.Execute(QStringLiteral("INSERT INTO Popups (Title, PageType, ContextString, HelpID, ModifiedDateTime, RV, "
                               "Bookmarks, StatusIndex, Properties) VALUES (?, 'P', ?, ?, ?, ?, ?, 1, ?)"),
                {page.title, page.contextString, helpId++, QDateTime::currentDateTime(), parts.document,
                 parts.anchors.join(QStringLiteral("\r\n")), properties.ToStoredBytes()});
  }))
    return false;
  ++result_.popups;
  return true;
}

void TImport::WriteKeywords(const std::vector<THhcEntry>& entries, int parentId, int depth) {
  for (const THhcEntry& entry : entries) {
    if (entry.name.isEmpty()) continue;
    // The pages the entry leads to, each once.
    std::vector<const TPlannedPage*> pages;
    for (const QString& local : entry.locals) {
      const int index = PageOf(FileOfLocal(local));
      if (index < 0) continue;
      const TPlannedPage* page = &plan_[size_t(index)];
      // An entry at an anchor the contents open as a section of their own
      // leads to that section: the index then opens the page there.
      if (const QString fragment = local.section(u'#', 1).trimmed(); !fragment.isEmpty()) {
        const TPlannedPage* exact = nullptr;
        const TPlannedPage* byCase = nullptr;
        for (const TPlannedPage& section : plan_) {
          if (section.section != index) continue;
          if (section.fragment == fragment) {
            exact = &section;
            break;
          }
          if (!byCase && section.fragment.compare(fragment, Qt::CaseInsensitive) == 0) byCase = &section;
        }
        if (exact || byCase) page = exact ? exact : byCase;
      }
      if (std::find(pages.begin(), pages.end(), page) == pages.end()) pages.push_back(page);
    }
    if (pages.empty() && entry.children.empty()) continue;
    // A keyword the index names twice is one keyword; sub-keywords stay
    // below the keyword they were listed under.
    zdb::TADOQuery known(nullptr, QStringLiteral("qImportKeyword"));
    known.SetConnection(&db_);
    known.SetCommandText(QStringLiteral("select ID from Keys where Keyword = :K"));
    known.Parameters().ParamByName(QStringLiteral("K")).SetValue(entry.name);
    known.Open();
    int id = known.Eof() ? 0 : known.Fields(0).AsInteger();
    known.Close();
    if (!id) {
      db_.Execute(QStringLiteral("INSERT INTO Keys (ParentID, Sequence, Keyword) VALUES (?, 0, ?)"),
                  {parentId, entry.name});
      zdb::TADODataSet last(nullptr, QStringLiteral("dsLastKey"));
      last.SetConnection(&db_);
      last.SetCommandText(QStringLiteral("select max(ID) from Keys"));
      last.Open();
      id = last.Fields(0).AsInteger();
      last.Close();
      ++result_.keywords;
    }
    for (const TPlannedPage* page : pages) {
      zdb::TADOQuery linked(nullptr, QStringLiteral("qImportKeywordLink"));
      linked.SetConnection(&db_);
      linked.SetCommandText(QStringLiteral("select Keyword from KeysTopics where Keyword = :K and ContextString = :C"));
      linked.Parameters().ParamByName(QStringLiteral("K")).SetValue(entry.name);
      linked.Parameters().ParamByName(QStringLiteral("C")).SetValue(page->contextString);
      linked.Open();
      const bool already = !linked.Eof();
      linked.Close();
      if (!already)
        db_.Execute(QStringLiteral("INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES (?, ?, ?)"),
                    {entry.name, page->contextString, page->title});
    }
    if (depth < 64) WriteKeywords(entry.children, id, depth + 1);
  }
}

// The keywords of each parent numbered from 0 in alphabetical order, the
// order the keyword tree lists them in.
void ResequenceKeywords(zdb::TADOConnection& db) {
  zdb::TADODataSet keys(nullptr, QStringLiteral("dsImportKeySequence"));
  keys.SetConnection(&db);
  keys.SetCommandText(QStringLiteral("select ID, ParentID, Keyword from Keys"));
  keys.Open();
  struct TKey {
    int id, parent;
    QString keyword;
  };
  std::vector<TKey> all;
  for (; !keys.Eof(); keys.Next())
    all.push_back({keys.Fields(0).AsInteger(), keys.Fields(1).AsInteger(), keys.Fields(2).AsString()});
  keys.Close();
  std::stable_sort(all.begin(), all.end(), [](const TKey& a, const TKey& b) {
    if (a.parent != b.parent) return a.parent < b.parent;
    return a.keyword.compare(b.keyword, Qt::CaseInsensitive) < 0;
  });
  int sequence = 0;
  for (size_t i = 0; i < all.size(); ++i) {
    if (i > 0 && all[i].parent != all[i - 1].parent) sequence = 0;
    db.Execute(QStringLiteral("UPDATE Keys SET Sequence = ? WHERE ID = ?"), {sequence++, all[i].id});
  }
}

THtmlHelpImportResult TImport::Write() {
  try {
    db_.Open(req_.database);
  } catch (const std::exception& e) {
    result_.error = QStringLiteral("The project %1 could not be opened: %2").arg(req_.database, QString::fromUtf8(e.what()));
    return result_;
  }
  // A new project is being filled: a commit need not wait for the disk,
  // which over hundreds of pages is most of the time taken.
  db_.Execute(QStringLiteral("PRAGMA synchronous = NORMAL"));
  RegisterPageControlClasses();
  int helpId = 10000;
  {
    zdb::TADODataSet names(nullptr, QStringLiteral("dsImportNames"));
    names.SetConnection(&db_);
    names.SetCommandText(QStringLiteral("select ContextString from Topics union select ContextString from Popups"));
    names.Open();
    for (; !names.Eof(); names.Next()) usedContextStrings_.insert(names.Fields(0).AsString().toLower());
    names.Close();
    usedContextStrings_ += OutputReservedContextStrings(db_);
    zdb::TADODataSet next(nullptr, QStringLiteral("dsImportNext"));
    next.SetConnection(&db_);
    next.SetCommandText(QStringLiteral("select NextHelpID from Project"));
    next.Open();
    if (!next.Eof()) helpId = std::max(helpId, next.Fields(0).AsInteger());
    next.Close();
  }
  PlanEntries(contents_, -1, 0);
  // A page is a heading when pages hang below it; the sections of its own
  // file do not count.
  for (TPlannedPage& page : plan_) page.heading = false;
  for (const TPlannedPage& page : plan_)
    if (page.parent >= 0) plan_[size_t(page.parent)].heading = true;
  // Pages of the file list the contents leave out follow at the top level,
  // in the order the pages' own navigation gives ("next" links, as DocBook,
  // Texinfo and Sphinx write them) and otherwise in the order listed.
  struct TGhost {
    QString file, head;
  };
  std::vector<TGhost> ghosts;
  QSet<QString> seenGhosts;
  const QSet<QString> popups = OwnPopupFiles();
  for (const QString& listed : project_.files) {
    const QString file = Normalised(listed);
    if (!IsHtmlFile(file) || Planned(file) || seenGhosts.contains(file)) continue;
    if (SourcePath(file).isEmpty() || !QFileInfo(SourcePath(file)).isFile()) {
      result_.missingFiles << listed;
      continue;
    }
    seenGhosts.insert(file);
    QFile f(SourcePath(file));
    ghosts.push_back({file, f.open(QIODevice::ReadOnly) ? DecodeHtmlBytes(f.read(256 * 1024), codePage_) : QString()});
  }
  {
    static const QRegularExpression nextLink(
        QStringLiteral("<link\\s(?=[^>]*\\brel\\s*=\\s*[\"']?next\\b)[^>]*\\bhref\\s*=\\s*[\"']([^\"'#>]+)"),
        QRegularExpression::CaseInsensitiveOption);
    QHash<QString, size_t> ghostOf;
    for (size_t i = 0; i < ghosts.size(); ++i) ghostOf.insert(KeyOf(ghosts[i].file), i);
    std::vector<int> next(ghosts.size(), -1);
    std::vector<bool> isNext(ghosts.size(), false);
    for (size_t i = 0; i < ghosts.size(); ++i) {
      const qsizetype headEnd = ghosts[i].head.indexOf(QLatin1String("</head"), 0, Qt::CaseInsensitive);
      const QRegularExpressionMatch m = nextLink.match(headEnd < 0 ? ghosts[i].head : ghosts[i].head.left(headEnd));
      if (!m.hasMatch()) continue;
      const QString folder = QFileInfo(ghosts[i].file).path();
      const QString target = Normalised(QDir(root_).relativeFilePath(QDir::cleanPath(QDir(root_).absoluteFilePath(
          (folder == u"." ? QString() : folder + u'/') + QUrl::fromPercentEncoding(m.captured(1).toUtf8())))));
      const auto it = ghostOf.find(KeyOf(target));
      if (it == ghostOf.end() || it.value() == i) continue;
      next[i] = int(it.value());
      isNext[it.value()] = true;
    }
    std::vector<size_t> order;
    std::vector<bool> placed(ghosts.size(), false);
    auto follow = [&](size_t from) {
      for (int at = int(from); at >= 0 && !placed[size_t(at)]; at = next[size_t(at)]) {
        placed[size_t(at)] = true;
        order.push_back(size_t(at));
      }
    };
    // The chain starts at the default page, else at a page no other page leads to.
    if (const auto start = ghostOf.find(KeyOf(project_.defaultTopic)); start != ghostOf.end()) follow(start.value());
    for (size_t i = 0; i < ghosts.size(); ++i)
      if (!isNext[i]) follow(i);
    for (size_t i = 0; i < ghosts.size(); ++i) follow(i);
    std::vector<TGhost> ordered;
    for (size_t i : order) ordered.push_back(std::move(ghosts[i]));
    ghosts = std::move(ordered);
  }
  for (const TGhost& ghost : ghosts) {
    TPlannedPage page;
    page.file = ghost.file;
    page.popup = popups.contains(KeyOf(ghost.file));
    page.ghost = !page.popup;
    if (!ghost.head.isEmpty()) {
      rv::TRVStyle style;
      rv::TCustomRichView view(nullptr, &style);
      TRvHtmlImporter importer;
      importer.LoadHtml(ghost.head, view);
      page.title = importer.Title;
    }
    if (page.title.isEmpty()) page.title = QFileInfo(ghost.file).completeBaseName();
    page.contextString = NewContextString(ghost.file, page.title);
    plan_.push_back(page);
    AddPage(ghost.file, int(plan_.size()) - 1);
  }
  {
    // Pages without a contents entry are titled by their own title, which
    // documentation tools end with the manual's name: the tree shows the pages' own part.
    QList<size_t> unnamed;
    QStringList titles;
    for (size_t i = 0; i < plan_.size(); ++i)
      if (plan_[i].ghost) unnamed << i, titles << plan_[i].title;
    titles = WithoutSharedTitleEnd(titles);
    for (qsizetype k = 0; k < unnamed.size(); ++k) plan_[unnamed[k]].title = titles[k];
  }
  if (plan_.empty()) {
    result_.error = QStringLiteral("The source lists no pages to import.");
    db_.Close();
    return result_;
  }
  // The project speaks the source's language, so its outputs write the
  // imported text in the code page that language reads; a project file that
  // names none leaves it to what its pages tell.
  if (!result_.lcid) {
    QList<QByteArray> heads;
    for (const TPlannedPage& page : plan_) {
      QFile file(SourcePath(page.file));
      if (page.hasText && file.open(QIODevice::ReadOnly)) heads << file.read(4096);
    }
    result_.lcid = HtmlFilesLanguage(heads);
  }
  try {
    if (result_.lcid) SetImportedProjectLanguage(db_, result_.lcid);
  } catch (const std::exception& e) {
    PlatformLogWarning(QStringLiteral("The language of the source could not be kept: ") + QString::fromUtf8(e.what()));
  }
  // The help is compiled with the search tab the source was built with.
  if (project_.fullTextSearch) {
    try {
      zdb::TADODataSet options(nullptr, QStringLiteral("dsImportSearchOption"));
      options.SetConnection(&db_);
      options.SetCommandText(QStringLiteral("select Properties from Project"));
      options.Open();
      if (!options.Eof()) {
        TPropertyStore store;
        store.LoadFromStoredBytes(options.Fields(0).AsBytes());
        options.Close();
        store.SetItem(ProjectProp::FullTextSearch, QStringLiteral("Y"));
        db_.Execute(QStringLiteral("UPDATE Project SET Properties = ?"), {store.ToStoredBytes()});
      }
    } catch (const std::exception& e) {
      PlatformLogWarning(QStringLiteral("The search setting of the source could not be kept: ") + QString::fromUtf8(e.what()));
    }
  }
  int sequenceTop = 0;
  QHash<int, int> childSequence, rowIds;
  for (int i = 0; i < int(plan_.size()); ++i) {
    if (req_.progress && !req_.progress(plan_[size_t(i)].title, i, int(plan_.size()))) {
      result_.cancelled = true;
      break;
    }
    if (plan_[size_t(i)].parent >= 0 && !rowIds.contains(plan_[size_t(i)].parent)) continue;
    if (plan_[size_t(i)].popup ? !WritePopup(i, helpId) : !WritePage(i, sequenceTop, childSequence, rowIds, helpId))
      break;
  }
  try {
    db_.BeginTrans();
    WriteKeywords(index_, 0, 0);
    ResequenceKeywords(db_);
    db_.Execute(QStringLiteral("UPDATE Project SET NextHelpID = ?"), {helpId});
    db_.CommitTrans();
  } catch (const std::exception& e) {
    db_.RollbackTrans();
    result_.error = QStringLiteral("The keywords could not be imported: %1").arg(QString::fromUtf8(e.what()));
  }
  db_.Close();
  const int first = project_.defaultTopic.isEmpty() ? -1 : PageOf(project_.defaultTopic);
  const int firstIndex = first >= 0 && rowIds.contains(first) ? first : 0;
  result_.firstContextString = plan_[size_t(firstIndex)].contextString;
  result_.firstPageId = rowIds.value(firstIndex);
  result_.ok = result_.error.isEmpty() && !result_.cancelled;
  return result_;
}

}  // namespace

bool CanReadHtmlHelp(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  return suffix == u"hhp" || suffix == u"chm";
}

QString HtmlHelpSourceTitle(const QString& path) {
  THtmlHelpProject project;
  if (QFileInfo(path).suffix().compare(u"chm", Qt::CaseInsensitive) == 0) {
    if (auto archive = TChmArchive::Open(path)) ReadChmSystem(*archive, project);
  } else {
    ReadHhpFile(path, project);
  }
  return project.title;
}

struct THtmlHelpImport::TState {
  explicit TState(const THtmlHelpImportRequest& request) : import(request) {}
  TImport import;
};

THtmlHelpImport::THtmlHelpImport(const THtmlHelpImportRequest& request)
    : state_(std::make_unique<TState>(request)) {}
THtmlHelpImport::~THtmlHelpImport() = default;

bool THtmlHelpImport::Open() { return state_->import.OpenSource(); }
QString THtmlHelpImport::Unreadable() const { return state_->import.Unreadable(); }
const THtmlHelpImportResult& THtmlHelpImport::Result() const { return state_->import.Result(); }

THtmlHelpImportResult THtmlHelpImport::Import(const QString& database, const QString& imagesFolder) {
  state_->import.Request().database = database;
  state_->import.Request().imagesFolder = imagesFolder;
  return state_->import.Write();
}

THtmlHelpImportResult ImportHtmlHelp(const THtmlHelpImportRequest& request) {
  THtmlHelpImport import(request);
  if (!import.Open()) return import.Result();
  const QString unreadable = import.Unreadable();
  if (!unreadable.isEmpty()) {
    THtmlHelpImportResult result = import.Result();
    result.error = unreadable;
    return result;
  }
  return import.Import(request.database, request.imagesFolder);
}

}  // namespace zeruzi
