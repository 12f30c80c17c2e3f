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
#include "import/html_importer.h"
#include "import/imported_topics.h"
#include "import/office/office_links.h"
#include "import/office/topic_markers.h"
#include "pages/page_controls.h"
#include "pages/page_images.h"
#include "platform/richview/richview.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvrtfread.h"
#include "platform/richview/rvstyle.h"
#include "platform/sys/paths.h"
#include "platform/sys/platform_log.h"
#include "platform/sys/process.h"
#include "platform/zip/zip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <QXmlStreamReader>

namespace zeruzi {

namespace {

// Five minutes in milliseconds. A run that takes longer comes back as timedOut and is treated as a
// failed conversion.
constexpr int kConverterTimeoutMs = 300 * 1000;

bool IsRtf(const QString& path) { return QFileInfo(path).suffix().compare(u"rtf", Qt::CaseInsensitive) == 0; }

// Items name their styles by index into these lists, so a view that receives copied items needs
// the same lists in the same order.
void CopyStyles(const rv::TRVStyle& from, rv::TRVStyle& to) {
  to.TextStyles = from.TextStyles;
  to.ParaStyles = from.ParaStyles;
  to.ListStyles = from.ListStyles;
}

// Markers never reach a stored page, wherever the author put them.
void RemoveMarkers(rv::TCustomRVData& data) {
  // One marker is removed per round and the search then starts again, because deleting and
  // normalizing shift the item numbers the visit was working with. The loop ends when a whole
  // visit finds no marker.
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

// The list markers of a page count from its own start: one that the whole
// document numbers otherwise starts again at the document's number, so a
// list a page break cut in two goes on where it stopped.
void KeepListNumbers(const rv::TCustomRVData& whole, int first, int last, rv::TCustomRVData& page) {
  // These are the numbers the list markers have in the whole document, in item order; they are
  // paired by position with the markers of the page.
  QList<int> numbers;
  for (int i = first; i <= last; ++i)
    if (const rv::TCustomRVItemInfo* item = whole.GetItem(i); item->Kind() == rv::TRVItemKind::Marker)
      numbers << static_cast<const rv::TRVMarkerItemInfo*>(item)->Counter;
  QList<rv::TRVMarkerItemInfo*> markers;
  for (int i = 0; i < page.ItemCount(); ++i)
    if (rv::TCustomRVItemInfo* item = page.GetItem(i); item->Kind() == rv::TRVItemKind::Marker)
      markers << static_cast<rv::TRVMarkerItemInfo*>(item);
  // With unequal counts the pairing by position would give markers the wrong numbers, so the page
  // keeps its own numbering.
  if (markers.size() != numbers.size()) return;
  for (int k = 0; k < markers.size(); ++k) {
    // A restart also changes the markers that follow it, so the counters are worked out anew
    // before each comparison. If the document has 4, 5, 6 and the page 1, 2, 3, the first marker
    // restarts at 4, the others then agree, and only one restart is stored.
    page.RefreshListMarkers();
    if (markers[k]->ListNo < 0 || numbers[k] <= 0 || markers[k]->Counter == numbers[k]) continue;
    markers[k]->Reset = true;
    markers[k]->StartFrom = numbers[k];
  }
  // The loop refreshes before it compares, so a restart set on the last marker takes effect only
  // here.
  page.RefreshListMarkers();
}

QString NonscrollTemplateOf(const QString& templateFile) {
  // The last four characters, the ".tqt", make way for the new ending: "Page.tqt" gives
  // "PageNonscroll.tqt". A name that already ends in "nonscroll.tqt", in upper or lower case, is
  // used as it is.
  if (templateFile.isEmpty()) return {};
  if (templateFile.toLower().endsWith(QLatin1String("nonscroll.tqt"))) return templateFile;
  return templateFile.left(templateFile.size() - 4) + QStringLiteral("Nonscroll.tqt");
}

}  // namespace

// The suffix decides how the file is read: RTF by a text search in its header, .docx and .odt by
// the styles part of their zip archive. Whatever cannot be opened or read gives 0, which the
// import takes as no language stated.
int OfficeDocumentLanguage(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == u"rtf") {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    // The default language is a control word of the header, before any text.
    static const QRegularExpression deflang(QStringLiteral("\\\\deflang(\\d+)"));
    // Only the first 4096 bytes are searched. Digits must follow the word directly, so
    // \deflang1031 gives 1031 and \deflangfe1031 does not match.
    const QRegularExpressionMatch m = deflang.match(QString::fromLatin1(file.read(4096)));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
  }
  const bool word = suffix == u"docx";
  if (!word && suffix != u"odt") return 0;
  TZipStatus status = TZipStatus::Ok;
  const auto archive = TZipArchive::Open(path, &status);
  QByteArray styles;
  if (!archive || archive->Read(word ? QStringLiteral("word/styles.xml") : QStringLiteral("styles.xml"), styles) !=
                      TZipStatus::Ok)
    return 0;
  const QString wordNs = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
  const QString styleNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
  const QString foNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
  QXmlStreamReader xml(styles);
  bool inDefaults = false;
  while (!xml.atEnd()) {
    xml.readNext();
    // The end of the defaults ends the search. Without this, the language of some later named
    // style could be taken for that of the whole document.
    if (xml.isEndElement() && inDefaults &&
        (word ? xml.name() == u"docDefaults" : xml.name() == u"default-style"))
      return 0;
    if (!xml.isStartElement()) continue;
    const QXmlStreamAttributes a = xml.attributes();
    if (word) {
      if (xml.name() == u"docDefaults") inDefaults = true;
      // Inside docDefaults the first lang element decides, by its val attribute alone.
      if (inDefaults && xml.name() == u"lang") return LanguageTagLcid(a.value(wordNs, QStringLiteral("val")).toString());
    } else {
      // An .odt has a default style for each of several families; the one for paragraphs is the
      // one that counts for text.
      if (xml.name() == u"default-style" && a.value(styleNs, QStringLiteral("family")) == u"paragraph") inDefaults = true;
      if (inDefaults && xml.name() == u"text-properties") {
        const QString language = a.value(foNs, QStringLiteral("language")).toString();
        const QString country = a.value(foNs, QStringLiteral("country")).toString();
        // "zxx" and "none" mark text of no language.
        if (language.size() < 2 || language == u"zxx" || language == u"none") return 0;
        // Language "de" with country "AT" becomes "de-AT"; without a country "de" stands alone.
        return LanguageTagLcid(country.isEmpty() || country == u"none" ? language : language + u'-' + country);
      }
    }
  }
  return 0;
}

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
  // Cleared before any return, so an earlier value in the caller's variable cannot pass for a
  // cancel of this run.
  if (cancelled) *cancelled = false;
  if (!QFileInfo(source).isFile()) {
    error = QStringLiteral("The file %1 does not exist.").arg(source);
    return false;
  }
  // This comes before the check of program, so RTF files can be imported on a machine without the
  // converter.
  if (IsRtf(source)) {
    rtfPath = source;
    return true;
  }
  if (program.isEmpty()) {
    error = OfficeConverterMissingText();
    return false;
  }
  // The converter gets a folder of its own for its output, apart from the profile it creates in
  // the same work folder.
  const QString out = QDir(workFolder).filePath(QStringLiteral("out"));
  QDir().mkpath(out);
  // Each argument is a list entry of its own, so paths with blanks need no quoting. The profile
  // must be given as a file URL, the source as an absolute path because the run has workFolder as
  // its folder.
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
  // The flag is asked again after the run, so a cancel that comes just as the converter ends still
  // counts. Testing this first keeps a cancelled run from being reported as a failed one.
  if (run.cancelled || (cancel && cancel->load())) {
    if (cancelled) *cancelled = true;
    error = QStringLiteral("The conversion was cancelled.");
    return false;
  }
  // The converter names its output after the source with only the last suffix replaced:
  // "Guide.v2.docx" becomes "Guide.v2.rtf".
  rtfPath = QDir(out).filePath(QFileInfo(source).completeBaseName() + QStringLiteral(".rtf"));
  if (!run.started) {
    error = OfficeConverterMissingText();
    return false;
  }
  // An exit code of 0 is not enough to go by. The size is 0 for a missing file as well as for an
  // empty one, so both count as failures.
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
    // The caller shows this text, so a reader that failed without a message gets a general one.
    error = reader.ErrorText().isEmpty() ? QStringLiteral("The document could not be read.") : reader.ErrorText();
    return false;
  }
  document.Format();
  return true;
}

bool CutOfficePage(const rv::TCustomRichView& document, int first, int last, rv::TCustomRichView& page) {
  const rv::TCustomRVData& whole = *document.RVData();
  page.Clear();
  // The page has been emptied by now, so a refused range leaves an empty page and not the previous
  // one.
  if (first < 0 || last < first || last >= whole.ItemCount()) return false;
  if (document.Style() && page.Style()) CopyStyles(*document.Style(), *page.Style());
  // Both ends belong to the page: items 3 to 5 are three items.
  for (auto& item : whole.CopyItems(first, last - first + 1)) page.RVData()->AddItem(std::move(item));
  // The markers go before the items are normalized, and the list numbers come last because they
  // are compared on the finished page. The counters of whole must be up to date at that point, as
  // nothing here refreshes them.
  RemoveMarkers(*page.RVData());
  page.RVData()->NormalizeItems();
  KeepListNumbers(whole, first, last, *page.RVData());
  return true;
}

// Everything that concerns more than one page is settled before the first is written: the
// language, the places links lead to and the context strings. The pages then follow in document
// order, each in a Write of its own, so a cancel or an error leaves the earlier ones in the
// project.
TOfficePagesResult ImportOfficePages(const rv::TCustomRichView& document, const TOfficePagesRequest& request) {
  TOfficePagesResult result;
  const QList<TTopicMarkerPlace> markers = CollectTopicMarkers(*document.RVData(), request.ignoreText);
  if (markers.isEmpty()) {
    result.error = QStringLiteral("No topic marker starts a page.");
    return result;
  }
  TImportedTopicWriter writer(QStringLiteral("dbOfficeImport"));
  if (!writer.Open(request.database, result.error)) return result;
  // A project that has no language of its own yet takes the document's.
  if (writer.LanguageOpen()) {
    // A failure here is only logged; the pages are imported all the same. A language of 0 leaves
    // the project as it is.
    try {
      if (const int lcid = OfficeDocumentLanguage(request.sourceFile)) writer.SetLanguage(lcid);
    } catch (const std::exception& e) {
      PlatformLogWarning(QStringLiteral("The language of the document could not be kept: ") + QString::fromUtf8(e.what()));
    }
  }
  RegisterPageControlClasses();
  RegisterTopicMarkerClass();
  // A copy the links may give anchors to; the author's document stays as it is.
  rv::TRVStyle wholeStyle;
  if (document.Style()) CopyStyles(*document.Style(), wholeStyle);
  rv::TRichView copy(nullptr, &wholeStyle);
  for (auto& item : document.RVData()->CopyItems(0, document.RVData()->ItemCount())) copy.RVData()->AddItem(std::move(item));
  // KeepListNumbers reads the counters of this copy for each page, so they must be worked out once
  // over the whole document.
  copy.RVData()->RefreshListMarkers();
  const rv::TCustomRVData& whole = *copy.RVData();
  // Page k is the same page in markers, starts and contextStrings; the page numbers that
  // links.Resolve returns are indexes into these lists.
  QList<int> starts;
  for (const TTopicMarkerPlace& place : markers) starts << place.itemNo;
  // This sets and removes anchors in the copy, so it must run before pages are cut, which take
  // their anchors along. It adds and removes no items, so the item numbers in markers stay valid.
  const TOfficeLinks links(*copy.RVData(), starts, request.sourceFile);
  // Every page's name first: a link may lead to a page written later.
  QStringList contextStrings;
  // The writer counts each name as taken once it is given out: two titles that both propose
  // "intro" get "intro" and "intro1".
  for (const TTopicMarkerPlace& place : markers) contextStrings << writer.NewContextString(ParseContextString(place.title));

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
    topic.contextString = contextStrings[k];
    // The function runs inside the transaction of the page, so the Links rows it adds are not kept
    // when the page cannot be written.
    const int id = writer.Write(topic, result.error, [&](TImportedTopic& t) {
      const int first = place.itemNo;
      // With markers at items 0, 7 and 20 of 30, the pages are 0 to 6, 7 to 19 and 20 to 29.
      const int last = k + 1 < markers.size() ? markers[k + 1].itemNo - 1 : whole.ItemCount() - 1;
      rv::TRVStyle style;
      rv::TRichView page(nullptr, &style);
      CutOfficePage(copy, first, last, page);
      RetagImportedLinks(*page.RVData(), QString(), [&](const QString& address) {
        const TOfficeLinkTarget target = links.Resolve(address);
        int link = 0;
        if (target.kind == TOfficeLinkTarget::Page)
          link = writer.AddLink(QStringLiteral("T"), t.contextString, contextStrings.value(target.page), target.bookmark);
        else if (target.kind == TOfficeLinkTarget::Outside)
          link = writer.AddLink(QStringLiteral("I"), t.contextString, target.address, QString());
        // An address that is neither a page nor an outside target leaves link at 0; the empty tag
        // then drops the link and its text stays.
        return link ? QString::number(link) : QString();
      });
      t.anchors = TurnImportedAnchors(*page.RVData(), t.contextString);
      TPageImagePass pass;
      pass.ImagesFolder = request.imagesFolder;
      // Without an images folder the pictures are left as they are in the page.
      if (!request.imagesFolder.isEmpty()) result.pictures += SaveAllUnknownImages(*page.RVData(), pass);
      // The body is stored after links, anchors and pictures are done, since later changes to the
      // view would not reach the stored bytes.
      t.body = StoredPageDocument(page);

      rv::TRVStyle headStyle;
      rv::TRichView head(nullptr, &headStyle);
      // When there is no template, or it cannot be loaded, head has no content of its own and is
      // stored as an empty region.
      if (!nonscrollTemplate.isEmpty() && QFileInfo(nonscrollTemplate).isFile() &&
          LoadTemplateFile(head, nonscrollTemplate))
        ReplaceTitlePlaceholders(*head.RVData(), request.titlePlaceholder, t.title);
      t.nonscroll = StoredPageDocument(head);
    });
    // Write returned 0 and has set the error; the remaining pages are not tried.
    if (!id) break;
    if (!result.firstPageId) result.firstPageId = id;
    ++result.pages;
  }
  // The loop is left by break and not by return, so the help-id counter is stored after a cancel
  // or an error too.
  writer.Close();
  // When ok is false, pages and firstPageId still tell what was written before the import stopped.
  result.ok = result.error.isEmpty() && !result.cancelled;
  return result;
}

}  // namespace zeruzi
