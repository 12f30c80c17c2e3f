// html_files_import.cpp
//
// Files are read and checked before anything is written; then each page is
// built in a view of its own and written in one transaction with its links,
// so a failure or a cancel leaves whole pages only.
#include "import/htmlfiles/html_files_import.h"

#include "app/contextstrings.h"
#include "import/html_help_import.h"
#include "import/html_importer.h"
#include "import/imported_topics.h"
#include "pages/page_controls.h"
#include "pages/page_images.h"
#include "platform/richview/richview.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvstyle.h"
#include "platform/sys/paths.h"
#include "platform/sys/platform_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUrl>

#include <algorithm>

namespace zeruzi {

namespace {

bool IsLowerAsciiLetter(QChar c) { return c >= u'a' && c <= u'z'; }

// The file name as a context string; a name with nothing ASCII in it gives
// way to the page's title.
QString ContextStringOfFile(const QString& fileName, const QString& title) {
  const QString proposed = ContextStringOfFileName(QFileInfo(fileName).completeBaseName());
  return proposed.isEmpty() ? ParseContextString(title) : proposed;
}

// The items of the first paragraph when it holds text and is not the whole
// document: their count, else 0.
int FirstParagraphItems(const rv::TCustomRVData& data) {
  const int count = data.ItemCount();
  if (count < 2) return 0;
  int end = 1;
  while (end < count && !data.IsParaStart(end)) ++end;
  if (end >= count) return 0;
  QString text;
  for (int i = 0; i < end; ++i) {
    const rv::TCustomRVItemInfo* item = data.GetItem(i);
    if (!item->IsText()) return 0;  // a picture or table heads no page
    text += data.GetItemText(i);
  }
  return text.trimmed().isEmpty() ? 0 : end;
}

void CopyStyles(const rv::TRVStyle& from, rv::TRVStyle& to) {
  to.TextStyles = from.TextStyles;
  to.ParaStyles = from.ParaStyles;
  to.ListStyles = from.ListStyles;
}

class TFilesImport {
 public:
  explicit TFilesImport(const THtmlFilesImportRequest& request) : req_(request), writer_(QStringLiteral("dbHtmlFilesImport")) {}
  THtmlFilesImportResult Run();

 private:
  void BuildPage(TImportedTopic& topic, const QString& fileName, const QByteArray& bytes);
  void TurnLinks(rv::TCustomRVData& data, const QString& from, const QString& base);

  const THtmlFilesImportRequest& req_;
  THtmlFilesImportResult result_;
  TImportedTopicWriter writer_;
  // File name -> context string, as written and in lower case: two files
  // whose names differ only in letter case are two pages, each found by its
  // own name; a link that matches neither exactly takes the first by case.
  QHash<QString, QString> contextOfFile_, contextOfLowerFile_;
};

void TFilesImport::TurnLinks(rv::TCustomRVData& data, const QString& from, const QString& base) {
  RetagImportedLinks(data, base, [&](const QString& target) {
    int id = 0;
    if (IsOutsideLink(target)) {
      id = writer_.AddLink(QStringLiteral("I"), from, target, QString());
    } else {
      const QString fragment = target.contains(u'#') ? target.section(u'#', 1) : QString();
      const QString file = QUrl::fromPercentEncoding(target.section(u'#', 0, 0).toUtf8());
      // A link into another folder, or to a file outside this import, has no page to go to.
      const QString name = QDir::cleanPath(file);
      const QString to = file.isEmpty()                     ? from
                         : contextOfFile_.contains(name) ? contextOfFile_.value(name)
                                                         : contextOfLowerFile_.value(name.toLower());
      if (!to.isEmpty()) id = writer_.AddLink(QStringLiteral("T"), from, to, fragment);
    }
    return id ? QString::number(id) : QString();
  });
}

void TFilesImport::BuildPage(TImportedTopic& topic, const QString& fileName, const QByteArray& bytes) {
  rv::TRVStyle style;
  rv::TRichView view(nullptr, &style);
  TRvHtmlImporter importer;
  const QString base = IncludeTrailingSeparator(req_.folder);
  importer.BasePath = base;
  QString html = DecodeHtmlBytes(bytes, req_.fallbackCodePage), regionHtml;
  SplitOwnPage(html, regionHtml);
  importer.LoadHtml(html, view);
  rv::TCustomRVData& data = *view.RVData();
  // Blank lines the importer leaves before the text start no page.
  for (int pass = 0; pass < 2; ++pass)
    if (data.ItemCount() > 1 && data.GetItem(0)->IsText() && data.GetItemText(0).isEmpty()) {
      data.DeleteItems(0, 1);
      data.NormalizeItems();
    }
  TurnLinks(data, topic.contextString, base);
  topic.anchors = TurnImportedAnchors(data, topic.contextString);
  topic.backImage = KeepImportedBackground(importer.BackgroundPicture, req_.imagesFolder);
  TPageImagePass pass;
  pass.ImagesFolder = req_.imagesFolder;
  pass.ImportSourcePage = JoinPath(req_.folder, fileName);
  if (!req_.imagesFolder.isEmpty() && ForceDirectories(req_.imagesFolder))
    result_.pictures += SaveAllImportedImages(data, pass, false);

  rv::TRVStyle headStyle;
  rv::TRichView head(nullptr, &headStyle);
  if (!regionHtml.isEmpty()) {
    // A page this program wrote brings its own non-scrolling region back.
    TRvHtmlImporter regionImporter;
    regionImporter.BasePath = base;
    regionImporter.LoadHtml(regionHtml, head);
    TurnLinks(*head.RVData(), topic.contextString, base);
    if (!req_.imagesFolder.isEmpty()) result_.pictures += SaveAllImportedImages(*head.RVData(), pass, false);
  } else if (req_.moveFirstHeading) {
    if (const int n = FirstParagraphItems(data)) {
      CopyStyles(style, headStyle);
      for (auto& item : data.CopyItems(0, n)) head.RVData()->AddItem(std::move(item));
      head.RVData()->NormalizeItems();
      data.DeleteItems(0, n);
      data.NormalizeItems();
    }
  }
  topic.body = StoredPageDocument(view);
  topic.nonscroll = StoredPageDocument(head);
}

THtmlFilesImportResult TFilesImport::Run() {
  if (req_.files.isEmpty()) {
    result_.error = QStringLiteral("No files were chosen.");
    return result_;
  }
  // Every file is read first: one that cannot be read changes nothing.
  QList<QByteArray> contents;
  for (const THtmlFileToImport& f : req_.files) {
    QFile file(QDir(req_.folder).filePath(f.fileName));
    if (f.fileName.contains(u'/') || !file.open(QIODevice::ReadOnly)) {
      result_.error = QStringLiteral("The file %1 could not be read.").arg(QDir(req_.folder).filePath(f.fileName));
      return result_;
    }
    contents << file.readAll();
  }
  if (!writer_.Open(req_.database, result_.error)) return result_;
  RegisterPageControlClasses();
  result_.lcid = HtmlFilesLanguage(contents);
  // A project that has no language of its own yet takes the files'.
  if ((req_.setProjectLanguage || writer_.LanguageOpen()) && result_.lcid) {
    try {
      writer_.SetLanguage(result_.lcid);
    } catch (const std::exception& e) {
      PlatformLogWarning(QStringLiteral("The language of the files could not be kept: ") + QString::fromUtf8(e.what()));
    }
  }
  QStringList contextStrings;
  for (const THtmlFileToImport& f : req_.files) {
    contextStrings << writer_.NewContextString(ContextStringOfFile(f.fileName, f.title));
    contextOfFile_.insert(f.fileName, contextStrings.last());
    if (!contextOfLowerFile_.contains(f.fileName.toLower()))
      contextOfLowerFile_.insert(f.fileName.toLower(), contextStrings.last());
  }
  for (int i = 0; i < req_.files.size(); ++i) {
    const THtmlFileToImport& f = req_.files[i];
    if (req_.progress && !req_.progress(f.fileName, i, int(req_.files.size()))) {
      result_.cancelled = true;
      break;
    }
    TImportedTopic topic;
    topic.title = f.title.trimmed().isEmpty() ? TitleFromHtmlFileName(f.fileName) : f.title.trimmed();
    topic.contextString = contextStrings[i];
    topic.keyword = true;  // each imported page is found in the index by its title
    const int id = writer_.Write(topic, result_.error, [&](TImportedTopic& t) { BuildPage(t, f.fileName, contents[i]); });
    if (!id) break;
    if (!result_.firstPageId) result_.firstPageId = id;
    ++result_.pages;
  }
  writer_.Close();
  result_.ok = result_.error.isEmpty() && !result_.cancelled;
  return result_;
}

}  // namespace

QString TitleFromHtmlFileName(const QString& fileName) {
  const QString name = QFileInfo(fileName).fileName().section(u'.', 0, 0);
  bool lower = false;
  for (const QChar c : name) lower = lower || IsLowerAsciiLetter(c);
  if (name.contains(u' ') || !lower) return name;
  QString title;
  for (const QChar c : name) {
    if (!IsLowerAsciiLetter(c)) title += u' ';
    title += c.toUpper();
  }
  return title.trimmed();
}

QStringList WithoutSharedTitleEnd(const QStringList& titles) {
  if (titles.size() < 2) return titles;
  QString shared = titles.first();
  for (const QString& title : titles) {
    qsizetype n = 0;
    while (n < shared.size() && n < title.size() && shared[shared.size() - 1 - n] == title[title.size() - 1 - n]) ++n;
    shared = shared.right(n);
  }
  // Titles all alike tell no page apart: nothing of them is the manual's alone.
  if (std::all_of(titles.begin(), titles.end(), [&](const QString& t) { return t == titles.first(); })) return titles;
  // The ending starts at the first separator inside the shared part.
  qsizetype cut = -1;
  for (const QLatin1String separator : {QLatin1String(" ("), QLatin1String(" | "), QLatin1String(" - ")})
    if (const qsizetype at = shared.indexOf(separator); at >= 0 && (cut < 0 || at < cut)) cut = at;
  for (const QString& separator : {QStringLiteral(" \u2014 "), QStringLiteral(" \u2013 ")})
    if (const qsizetype at = shared.indexOf(separator); at >= 0 && (cut < 0 || at < cut)) cut = at;
  if (cut < 0) return titles;
  if (shared.mid(cut).startsWith(QLatin1String(" (")) && !shared.endsWith(u')')) return titles;
  const qsizetype drop = shared.size() - cut;
  QStringList out;
  for (const QString& title : titles) {
    const QString kept = title.left(title.size() - drop).trimmed();
    if (kept.isEmpty()) return titles;
    out << kept;
  }
  return out;
}

QString GetTitleForHtmlFile(const QString& path, int fallbackCodePage) {
  try {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QString text = DecodeHtmlBytes(file.readAll(), fallbackCodePage);
    const qsizetype start = text.indexOf(QLatin1String("<title>"), 0, Qt::CaseInsensitive);
    if (start >= 0) {
      const qsizetype end = text.indexOf(QLatin1String("</title>"), start, Qt::CaseInsensitive);
      if (end >= 0) {
        QString title = text.mid(start + 7, end - start - 7);
        title.remove(QLatin1String("&nbsp;"), Qt::CaseInsensitive);
        title = DecodeHtmlEntities(title).simplified();
        if (!title.isEmpty()) return title;
      }
    }
    return TitleFromHtmlFileName(path);
  } catch (const std::exception& e) {
    PlatformLogError(QStringLiteral("GetTitleForHtmlFile exception: ") + QString::fromUtf8(e.what()));
    return {};
  }
}

THtmlFilesImportResult ImportHtmlFiles(const THtmlFilesImportRequest& request) {
  TFilesImport import(request);
  return import.Run();
}

}  // namespace zeruzi
