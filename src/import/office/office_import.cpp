// office_import.cpp
//
// The converter runs in a work folder the caller owns, so the RTF it made can
// be read after the run; its private profile there keeps a running office
// program from taking the request. Pages are cut from a copy of the checked
// document, so the document the author sees stays as it is.
#include "import/office/office_import.h"

#include "app/contextstrings.h"
#include "app/ini_helpers.h"
#include "app/ui_texts.h"
#include "formatting/page_templates.h"
#include "import/imported_topics.h"
#include "import/office/topic_markers.h"
#include "pages/page_controls.h"
#include "pages/page_images.h"
#include "platform/richview/richview.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvrtfread.h"
#include "platform/richview/rvstyle.h"
#include "platform/sys/paths.h"
#include "platform/sys/platform_log.h"
#include "platform/sys/process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace zeruzi {

namespace {

constexpr int kConverterTimeoutMs = 300 * 1000;

bool IsRtf(const QString& path) { return QFileInfo(path).suffix().compare(u"rtf", Qt::CaseInsensitive) == 0; }

void CopyStyles(const rv::TRVStyle& from, rv::TRVStyle& to) {
  to.TextStyles = from.TextStyles;
  to.ParaStyles = from.ParaStyles;
  to.ListStyles = from.ListStyles;
}

// Markers never reach a stored page, wherever the author put them.
void RemoveMarkers(rv::TCustomRVData& data) {
  for (;;) {
    rv::TCustomRVData* holder = nullptr;
    int at = -1;
    data.ForEachItem([&](rv::TCustomRVData* d, int i) {
      if (!TopicMarkerAt(*d, i)) return true;
      holder = d;
      at = i;
      return false;
    });
    if (!holder) break;
    // The text after a marker goes on in the marker's line: it now starts
    // the paragraph the marker started.
    rv::TCustomRVItemInfo* marker = holder->GetItem(at);
    if (rv::TCustomRVItemInfo* next = holder->GetItem(at + 1); next && next->SameAsPrev) {
      next->SameAsPrev = marker->SameAsPrev;
      next->BR = marker->BR;
    }
    holder->DeleteItems(at, 1);
    holder->NormalizeItems(false);
  }
}

QString NonscrollTemplateOf(const QString& templateFile) {
  if (templateFile.isEmpty()) return {};
  if (templateFile.toLower().endsWith(QLatin1String("nonscroll.tqt"))) return templateFile;
  return templateFile.left(templateFile.size() - 4) + QStringLiteral("Nonscroll.tqt");
}

}  // namespace

QString OfficeDocumentFilter() {
  return QStringLiteral("RTF|*.rtf|Office documents|*.doc;*.docx;*.odt;*.rtf;*.wpd;*.wps;*.txt|All files|*.*");
}

QString OfficeConverterProgram(const QString& iniFile) {
  const QString setting = iniFile.isEmpty() ? QString()
                                            : IniReadString(iniFile, QStringLiteral("Settings"),
                                                            QStringLiteral("OfficeConverter"), QString());
  return ResolveProgram(setting, QStringLiteral("soffice"));
}

QString OfficeConverterMissingText() {
  return GetUITextOrDefault(
      QStringLiteral("IDS_OFFICE_CONVERTER_NOT_FOUND"),
      QStringLiteral("The office converter was not found. Please install LibreOffice, or give the path of its "
                     "soffice program as OfficeConverter in the [Settings] section of the program settings file."));
}

bool ConvertOfficeDocumentToRtf(const QString& program, const QString& source, const QString& workFolder,
                                QString& rtfPath, QString& error, const std::atomic_bool* cancel, bool* cancelled) {
  if (cancelled) *cancelled = false;
  if (!QFileInfo(source).isFile()) {
    error = QStringLiteral("The file %1 does not exist.").arg(source);
    return false;
  }
  if (IsRtf(source)) {
    rtfPath = source;
    return true;
  }
  if (program.isEmpty()) {
    error = OfficeConverterMissingText();
    return false;
  }
  const QString out = QDir(workFolder).filePath(QStringLiteral("out"));
  QDir().mkpath(out);
  const QStringList args{QStringLiteral("--headless"),
                         QStringLiteral("--norestore"),
                         QStringLiteral("--nolockcheck"),
                         QStringLiteral("-env:UserInstallation=") +
                             QUrl::fromLocalFile(QDir(workFolder).filePath(QStringLiteral("profile"))).toString(),
                         QStringLiteral("--convert-to"),
                         QStringLiteral("rtf"),
                         QStringLiteral("--outdir"),
                         out,
                         QFileInfo(source).absoluteFilePath()};
  const TProcessResult run = ProcessRunner().Run(program, args, workFolder, kConverterTimeoutMs, cancel, true);
  if (run.cancelled || (cancel && cancel->load())) {
    if (cancelled) *cancelled = true;
    error = QStringLiteral("The conversion was cancelled.");
    return false;
  }
  rtfPath = QDir(out).filePath(QFileInfo(source).completeBaseName() + QStringLiteral(".rtf"));
  if (!run.started) {
    error = OfficeConverterMissingText();
    return false;
  }
  if (run.timedOut || run.exitCode != 0 || QFileInfo(rtfPath).size() <= 0) {
    error = QStringLiteral("The office converter could not convert %1 (exit code %2).\n%3")
                .arg(source)
                .arg(run.exitCode)
                .arg(QString::fromLocal8Bit(run.output).trimmed());
    PlatformLogError(error);
    return false;
  }
  return true;
}

bool LoadOfficeRtf(const QString& rtfPath, rv::TCustomRichView& document, QString& error) {
  QFile file(rtfPath);
  if (!file.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("The file %1 could not be read.").arg(rtfPath);
    return false;
  }
  RegisterPageControlClasses();
  RegisterTopicMarkerClass();
  rv::TRVRTFReader reader;
  if (!reader.LoadInto(file.readAll(), document)) {
    error = reader.ErrorText().isEmpty() ? QStringLiteral("The document could not be read.") : reader.ErrorText();
    return false;
  }
  document.Format();
  return true;
}

bool CutOfficePage(const rv::TCustomRichView& document, int first, int last, rv::TCustomRichView& page) {
  const rv::TCustomRVData& whole = *document.RVData();
  page.Clear();
  if (first < 0 || last < first || last >= whole.ItemCount()) return false;
  if (document.Style() && page.Style()) CopyStyles(*document.Style(), *page.Style());
  for (auto& item : whole.CopyItems(first, last - first + 1)) page.RVData()->AddItem(std::move(item));
  RemoveMarkers(*page.RVData());
  page.RVData()->NormalizeItems();
  return true;
}

TOfficePagesResult ImportOfficePages(const rv::TCustomRichView& document, const TOfficePagesRequest& request) {
  TOfficePagesResult result;
  const rv::TCustomRVData& whole = *document.RVData();
  const QList<TTopicMarkerPlace> markers = CollectTopicMarkers(whole, request.ignoreText);
  if (markers.isEmpty()) {
    result.error = QStringLiteral("No topic marker starts a page.");
    return result;
  }
  TImportedTopicWriter writer(QStringLiteral("dbOfficeImport"));
  if (!writer.Open(request.database, result.error)) return result;
  RegisterPageControlClasses();
  RegisterTopicMarkerClass();
  const QString nonscrollTemplate = NonscrollTemplateOf(request.templateFile);
  PlatformLogMessage(QStringLiteral("Template = ") + request.templateFile);
  for (int k = 0; k < markers.size(); ++k) {
    const TTopicMarkerPlace& place = markers[k];
    if (request.progress && !request.progress(place.title, k, int(markers.size()))) {
      result.cancelled = true;
      break;
    }
    TImportedTopic topic;
    topic.title = place.title;
    topic.keyword = true;
    QString proposed = ParseContextString(place.title);
    topic.contextString = writer.NewContextString(proposed);
    const int id = writer.Write(topic, result.error, [&](TImportedTopic& t) {
      const int first = place.itemNo;
      const int last = k + 1 < markers.size() ? markers[k + 1].itemNo - 1 : whole.ItemCount() - 1;
      rv::TRVStyle style;
      rv::TRichView page(nullptr, &style);
      CutOfficePage(document, first, last, page);
      TPageImagePass pass;
      pass.ImagesFolder = request.imagesFolder;
      if (!request.imagesFolder.isEmpty()) result.pictures += SaveAllUnknownImages(*page.RVData(), pass);
      t.body = StoredPageDocument(page);

      rv::TRVStyle headStyle;
      rv::TRichView head(nullptr, &headStyle);
      if (!nonscrollTemplate.isEmpty() && QFileInfo(nonscrollTemplate).isFile() &&
          LoadTemplateFile(head, nonscrollTemplate))
        ReplaceTitlePlaceholders(*head.RVData(), request.titlePlaceholder, t.title);
      t.nonscroll = StoredPageDocument(head);
    });
    if (!id) break;
    if (!result.firstPageId) result.firstPageId = id;
    ++result.pages;
  }
  writer.Close();
  result.ok = result.error.isEmpty() && !result.cancelled;
  return result;
}

}  // namespace zeruzi
