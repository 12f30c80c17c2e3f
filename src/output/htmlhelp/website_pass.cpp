// website_pass.cpp
//
// The web-site mode of the HTML pass. The web-site compile puts its templates
// into the web folder and calls this pass for what the pages need: the home
// page's placeholders, the page scripts and pictures, one page per contents
// entry (the pass itself, with the site's frameset reload script and one
// search record per page through the hooks), the top frame page with the tab
// pictures, and the popups as pages of the site. Nothing of the compiled
// help's project, contents or index files is written here.
#include <cmath>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QScopeGuard>

#include "app/charsets.h"
#include "app/diagnostic_log.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "compile/compile_session.h"
#include "compile/compile_settings_keys.h"
#include "compile/topic_html_writer.h"
#include "compile/topic_switches.h"
#include "output/htmlhelp/htmlhelp_compiler.h"
#include "output/htmlhelp/page_controls.h"
#include "pages/page_documents.h"
#include "platform/db/dataset.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvcontrol.h"
#include "platform/sys/codepage.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "store/property_indexes.h"
#include "store/property_store.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

QString EscapeAttribute(const QString& text) { return EscapeHtmlText(text); }
QString AsciiReferences(const QString& text) { return AsciiCharacterReferences(text); }

// The one row of the web-site options, read through a cursor of its own.
std::unique_ptr<zdb::TADODataSet> WebsiteRow(Tdm& module) {
  auto row = std::make_unique<zdb::TADODataSet>(nullptr, QStringLiteral("dsWebsitePass"));
  row->SetConnection(module.db);
  row->SetCommandText(QStringLiteral("select * from Website"));
  row->Open();
  return row;
}

// A picture named by the options, a plain file name: copied from folder into
// the site's Images folder. A name that is no plain file name is refused.
void CopyWebsitePicture(const QString& folder, const QString& name, const QString& destination, bool overwrite) {
  if (name.trimmed().isEmpty()) return;
  if (!IsSafeFileName(name)) {
    MainLog().LogError(QStringLiteral("The picture name is no plain file name: ") + name);
    return;
  }
  const QString target = JoinPath(JoinPath(destination, QStringLiteral("Images")), name);
  if (!overwrite && QFileInfo::exists(target)) return;
  const QString source = JoinPath(folder, name);
  if (!QFileInfo(source).isFile()) {
    MainLog().LogError(QStringLiteral("FileCopy Failed: ") + source + QStringLiteral(" does not exist"));
    return;
  }
  if (!CopyFileOver(source, target)) MainLog().LogError(QStringLiteral("FileCopy Failed: ") + target);
}

// The tab pictures the templates bring, each with the word drawn on it.
struct TStockTab {
  const char* picture;
  const char* word;
};
constexpr TStockTab kStockTabs[] = {
    {"TQTabContents.png", "Contents"}, {"TQTabIndex.png", "Index"}, {"TQTabSearch.png", "Search"}};

// A tab picture in the look of the templates' own (a pale tab open at the
// bottom, a slate outline, the word in bold dark blue), with another word:
// the stock pictures carry English words, which a site in another language
// must not show. The word is drawn with the fonts of this machine; a word
// too wide for the tab is drawn smaller, then the tab grows.
QImage DrawTabPicture(const QString& word) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setBold(true);
  font.setPixelSize(12);
  constexpr int kWidth = 96, kHeight = 24, kRoom = 84;
  while (font.pixelSize() > 9 && QFontMetricsF(font).horizontalAdvance(word) > kRoom)
    font.setPixelSize(font.pixelSize() - 1);
  const qreal advance = QFontMetricsF(font).horizontalAdvance(word);
  const int width = std::max(kWidth, int(std::ceil(advance)) + kWidth - kRoom);
  QImage image(width, kHeight, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // The rounded corners at the top only: the shape runs on below the picture.
  QPainterPath outline;
  outline.addRoundedRect(QRectF(1.5, 1.5, width - 3, kHeight + 8), 4, 4);
  p.fillPath(outline, QColor(0xF3, 0xF6, 0xFA));
  p.strokePath(outline, QPen(QColor(0x7A, 0x8C, 0xA5), 1));
  QPainterPath inner;
  inner.addRoundedRect(QRectF(2.5, 2.5, width - 5, kHeight + 8), 3, 3);
  p.strokePath(inner, QPen(QColor(0xEB, 0xEF, 0xF4), 1));
  p.setFont(font);
  p.setPen(QColor(0x1F, 0x3A, 0x5F));
  p.drawText(QPointF((width - advance) / 2, 18), word);
  p.end();
  return image;
}

}  // namespace

QByteArray ReadWholeFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

bool ReplaceFirstFromTop(QString& text, const QString& what, const QString& with) {
  const qsizetype at = text.indexOf(what, 0, Qt::CaseInsensitive);
  if (at < 0) return false;
  text.replace(at, what.size(), with);
  return true;
}

QString EscapeHtmlText(QString text) {
  text.replace(u'&', QStringLiteral("&amp;"));
  text.replace(u'<', QStringLiteral("&lt;"));
  text.replace(u'>', QStringLiteral("&gt;"));
  text.replace(u'"', QStringLiteral("&quot;"));
  return text;
}

QString AsciiCharacterReferences(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t c = text[i].unicode();
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text[i], text[i + 1]);
      ++i;
    }
    if (c < 0x80) out += QChar(char16_t(c));
    else out += QStringLiteral("&#") + QString::number(uint(c)) + u';';
  }
  return out;
}

void THtmlHelpCompiler::PrepareWebsiteRun(const QString& destination) {
  WebsiteMode = true;
  WxMode = false;
  PrepareRun();
  FDestination = destination;
  while (FDestination.size() > 1 && (FDestination.endsWith(u'/') || FDestination.endsWith(u'\\'))) FDestination.chop(1);
  ForceDirectories(JoinPath(FDestination, QStringLiteral("Images")));
  if (Session) {
    const TCompileControls& controls = Session->Controls;
    Options.includeNonscroll = controls.Checked(QStringLiteral("xbxIncludeNonscrollWeb"));
    Options.addBrowseButtons = controls.Checked(QStringLiteral("xbxAddBrowseButtonsWeb"));
    Options.quickCompile = controls.Checked(QStringLiteral("xbxQuickCompileWeb"));
    Options.convertToAnsi = controls.Checked(QStringLiteral("xbxAnsiWebsite"));
    FWebsiteFlyovers = controls.Checked(QStringLiteral("xbxFlyoverPopups"));
    // The box comes back as it was left the next time the dialog shows.
    if (controls.HasCheck(QStringLiteral("xbxAnsiWebsite")))
      WriteCompileSetting(CompileKeys::WebsiteConvertToAnsi, Options.convertToAnsi ? 1 : 0);
  }
  BO_HTML_CONVERT_TO_ANSI = Options.convertToAnsi;
  FWebsiteHomePage = dm.GetProjectProperty(ProjectProp::WebHomePage).trimmed();
  FChmFile = JoinPath(FDestination, FWebsiteHomePage);
  MainLog().LogMessage(QStringLiteral("Website Folder=") + FDestination);
}

QString THtmlHelpCompiler::WebsiteHeadText() const {
  // The site's head text is one line of its own, not the compiled help's.
  const QString text = dm.GetProjectProperty(ProjectProp::HtmlHeadText);
  if (text == QLatin1String("N") || text == QLatin1String("Y")) return {};
  return text;
}

void THtmlHelpCompiler::WebsiteDefaultPage(QString& file, QString& name) const {
  const QString defaultTopic = dm.GetProjectProperty(ProjectProp::DefaultTopic).trimmed();
  if (!defaultTopic.isEmpty()) {
    file = defaultTopic + FExtension;
    name = defaultTopic;
    return;
  }
  bool anyTopic = false;
  for (const THtmlHelpPage& page : FTree.nodes) {
    if (page.pageType != QLatin1String("T")) continue;
    anyTopic = true;
    if (page.excludeWebsite || page.revised) continue;
    file = page.contextString + FExtension;
    name = page.contextString;
    return;
  }
  file = anyTopic ? QString() : QStringLiteral("about:blank");
  name = anyTopic ? QString() : QStringLiteral("Top");
}

void THtmlHelpCompiler::UpdateWebsiteHomePage() {
  MainLog().LogMessage(QStringLiteral("Update the Website Home Page"));
  const QString path = JoinPath(FDestination, FWebsiteHomePage);
  QString text = CodePageToWide(ReadWholeFile(path), FCodePage);
  auto row = WebsiteRow(dm);
  const auto field = [&](const char* name) -> QString {
    return row->Eof() ? QString() : row->FieldByName(QString::fromLatin1(name)).AsString();
  };
  const auto flag = [&](const char* name) { return !row->Eof() && row->FieldByName(QString::fromLatin1(name)).AsBoolean(); };
  ReplaceFirstFromTop(text, QStringLiteral("[$HEIGHT]"), QString::number(field("TopSectionHeight").toInt()));
  ReplaceFirstFromTop(text, QStringLiteral("[$WIDTH]"), QString::number(field("Width").toInt()));
  ReplaceFirstFromTop(text, QStringLiteral("[$TOP]"), QStringLiteral("TQTop") + FExtension);
  // A translation's site bears the language's help title.
  const QString helpTitle = !FLanguage.isEmpty() && !FTrProject.helpTitle.isEmpty() ? FTrProject.helpTitle
                                                                                     : dm.GetProjectProperty(ProjectProp::HelpTitle);
  ReplaceFirstFromTop(text, QStringLiteral("<title></title>"),
                      QStringLiteral("<title>") + AsciiReferences(EscapeAttribute(TitleText(helpTitle, nullptr))) +
                          QStringLiteral("</title>"));
  ReplaceFirstFromTop(text, QStringLiteral("[$FRAME_BORDER]"), flag("FrameBorder") ? QStringLiteral("YES") : QStringLiteral("NO"));
  const bool contents = flag("UseContentsImage");
  ReplaceFirstFromTop(text, QStringLiteral("[$ON_LOAD]"),
                      contents ? QStringLiteral(" onload=\"reDisplay(IndexPageToLoad,1,0,0);\"") : QString());
  QString tocPage;
  if (dm.GetProjectProperty(ProjectProp::WebSsl) == QLatin1String("Y")) {
    tocPage = QStringLiteral("TQBlank.html");
    SaveOutputLines(JoinPath(FDestination, tocPage), {QStringLiteral("<html><head><title></title></head></html>")}, FCodePage);
    WaitForDelayedWrite();
  } else if (contents) {
    // The contents pane is a page that draws itself, so it works from disk,
    // where a browser keeps the frames of file pages apart.
    tocPage = QStringLiteral("TQContents") + FExtension;
  } else if (flag("UseIndexImage")) {
    tocPage = QStringLiteral("TQKeywords") + FExtension;
  } else {
    tocPage = QStringLiteral("TQSearch") + FExtension;
  }
  ReplaceFirstFromTop(text, QStringLiteral("[$TOC_PAGE]"), tocPage);
  QString pageName;
  if (text.contains(QLatin1String("[$CONTENT_PAGE]"), Qt::CaseInsensitive)) {
    QString file;
    WebsiteDefaultPage(file, pageName);
    ReplaceFirstFromTop(text, QStringLiteral("[$CONTENT_PAGE]"), EscapeAttribute(file));
  }
  const QString marker = QStringLiteral("var IndexPageToLoad = ");
  const qsizetype at = text.indexOf(marker);
  if (at >= 0) {
    const qsizetype top = text.indexOf(QLatin1String("Top"), at + marker.size());
    QString safeName = pageName;
    safeName.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\"")).replace(u'\'', QStringLiteral("\\'"));
    safeName.replace(QStringLiteral("</"), QStringLiteral("<\\/"));
    if (top >= 0) text.replace(top, 3, safeName);
  }
  QStringList lines = text.split(QStringLiteral("\r\n"));
  if (lines.size() == 1) lines = text.split(u'\n');
  while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  if (!SaveOutputLines(path, lines, FCodePage)) {
    Warn(QStringLiteral("IDS_FILE_COULD_NOT_BE_SAVED"), path);
    return;
  }
  WaitForDelayedWrite();
  MainLog().LogMessage(QStringLiteral("Updated and Saved home page: ") + FWebsiteHomePage);
}

void THtmlHelpCompiler::WriteWebsiteTopPage() {
  MainLog().LogMessage(QStringLiteral("Saving Website TQTop.html"));
  const QString path = JoinPath(FDestination, QStringLiteral("TQTop") + FExtension);
  auto row = WebsiteRow(dm);
  const auto field = [&](const char* name) -> QString {
    return row->Eof() ? QString() : row->FieldByName(QString::fromLatin1(name)).AsString();
  };
  const auto flag = [&](const char* name) { return !row->Eof() && row->FieldByName(QString::fromLatin1(name)).AsBoolean(); };
  rv::TRichViewEdit editor;
  QByteArray stored = row->Eof() ? QByteArray() : row->FieldByName(QStringLiteral("RV")).AsBytes();
  if (!FLanguage.isEmpty() && dm.dbTr) {
    // A translation's top section is the language's; one never translated keeps the project's.
    zdb::TADODataSet translated(nullptr, QStringLiteral("dsTrWebsiteTop"));
    translated.SetConnection(dm.dbTr);
    translated.SetCommandText(QStringLiteral("select RVTranslated from TranslatedWebsite where TrLanguage=:L"));
    translated.Parameters().ParamByName(QStringLiteral("L")).SetValue(FLanguage);
    translated.Open();
    if (!translated.Eof() && !translated.Fields(0).AsBytes().isEmpty()) stored = translated.Fields(0).AsBytes();
  }
  // Conditions not in use leave their markers around their text, which goes
  // below; pictures with hotspots are written as on the pages.
  QList<int> conditionsNotInUse;
  {
    auto conditions = std::make_unique<zdb::TADODataSet>(nullptr, QStringLiteral("dsTopConditionUse"));
    conditions->SetConnection(dm.db);
    conditions->SetCommandText(QStringLiteral("select ID, Use from Conditions"));
    conditions->Open();
    for (conditions->First(); !conditions->Eof(); conditions->Next()) {
      if (!conditions->FieldByName(QStringLiteral("Use")).AsBoolean()) {
        conditionsNotInUse << conditions->FieldByName(QStringLiteral("ID")).AsInteger();
      }
    }
  }
  editor.OnSaveComponentToFile = [this, &conditionsNotInUse](rv::TCustomRichView*, const QString&, rv::TRVControl* control,
                                                             rv::TRVSaveFormat, QString& out) {
    if (!control) return;
    if (control->ClassName() == QLatin1String("TCondition")) {
      bool isNumber = false;
      const int id = ControlText(*control, "Caption").toInt(&isNumber);
      if (!isNumber || !conditionsNotInUse.contains(id)) return;
      out = (ControlText(*control, "Hint") == QLatin1String("IF") ? QStringLiteral("[$X$IF_CON") : QStringLiteral("[$X$END_CON")) +
            QString::number(id) + u']';
    } else if (control->ClassName() == QLatin1String("TtqHotImage")) {
      out = HotImageHtml(*control);
    }
  };
  if (!stored.isEmpty() && !LoadPageDocument(editor, stored)) {
    MainLog().LogError(QStringLiteral("The top section cannot be read, it is written empty"));
  }
  if (Session) Session->ReplaceVariables(editor, QStringLiteral("TQTop.html"));
  editor.Format();
  QByteArray written;
  TTopicPageFrame frame;
  frame.documentBodyRule = false;  // the body tag carries the top section's colour
  if (!TopicHtmlPage(editor, path, QString(), QStringLiteral("Images/TQBullets"), frame, 0, true, written)) {
    MainLog().LogError(QStringLiteral("The top page could not be written: ") + path);
  }
  QString html = QString::fromLatin1(written);
  if (html.isEmpty()) html = QStringLiteral("<html><head><title></title></head><body></body></html>");

  // Text of conditions not in use goes, every block of it: excluded text must not reach a published site.
  MainLog().LogMessage(QStringLiteral("Website Conditional Includes/Excludes in Html"));
  {
    auto conditions = std::make_unique<zdb::TADODataSet>(nullptr, QStringLiteral("dsTopConditions"));
    conditions->SetConnection(dm.db);
    conditions->SetCommandText(QStringLiteral("select ID from Conditions order by Condition"));
    conditions->Open();
    for (conditions->First(); !conditions->Eof(); conditions->Next()) {
      const QString id = conditions->FieldByName(QStringLiteral("ID")).AsString();
      const QString open = QStringLiteral("[$X$IF_CON") + id + u']';
      const QString close = QStringLiteral("[$X$END_CON") + id + u']';
      for (qsizetype at = html.indexOf(open, 0, Qt::CaseInsensitive); at >= 0;
           at = html.indexOf(open, at, Qt::CaseInsensitive)) {
        const qsizetype stop = html.indexOf(close, at + open.size(), Qt::CaseInsensitive);
        if (stop < 0) break;
        MainLog().LogMessage(QStringLiteral("Deleted Conditional Text for ID: ") + id);
        html.remove(at, stop + close.size() - at);
      }
    }
  }
  const QString head = QStringLiteral("<title>Top</title><meta name=\"generator\" content=\"") + ProductName() +
                       QStringLiteral("\">") + AsciiReferences(WebsiteHeadText());
  if (!ReplaceFirstFromTop(html, QStringLiteral("<title></title>"), head)) {
    const qsizetype end = html.indexOf(QLatin1String("</head>"), 0, Qt::CaseInsensitive);
    if (end >= 0) html.insert(end, head);
  }
  html.prepend(QStringLiteral("<!-- saved from url=(0014)about:internet -->\r\n"));
  if (BO_HTML_RTL) ReplaceFirstFromTop(html, QStringLiteral("<html>"), QStringLiteral("<html dir=rtl>"));

  const QString margins = QStringLiteral("\" leftmargin=\"0\" topmargin=\"0\" marginwidth=\"0\" marginheight=\"0\">");
  QString body;
  const QString background = field("TopBackImage").trimmed();
  if (flag("UseBackImage") && !background.isEmpty() && IsSafeFileName(background)) {
    body = QStringLiteral("<body background=\"Images/") + EscapeAttribute(background) + margins;
    CopyWebsitePicture(plIni.DirSharedImages, background, FDestination, true);
  } else {
    body = QStringLiteral("<body bgcolor=\"") + EscapeAttribute(field("TopBackColor")) + margins;
  }
  body += QStringLiteral("<div id=\"Tabs\" style=\"position:absolute; left:0px; top:[$TOP_POS]px; width:320px; "
                         "height:16716px; z-index:1\">");
  const bool translation = Session && Session->CompileTranslation;
  const QString pictures = JoinPath(JoinPath(plIni.DirTemplates, QStringLiteral("Website")), QStringLiteral("Images"));
  const auto hint = [this](const QString& variable, const QString& key) {
    QString text = Session ? Session->ReplaceAllDmVariables(variable) : QString();
    if (text.isEmpty() || text == variable) text = ReaderUIText(FLanguage, key);
    return text;
  };
  const auto tab = [&](const char* use, const char* picture, const QString& link, const QString& word) {
    QString name = field(picture).trimmed();
    if (!flag(use) || name.isEmpty() || !IsSafeFileName(name)) return;
    const TStockTab* stock = nullptr;
    for (const TStockTab& t : kStockTabs)
      if (name.compare(QLatin1String(t.picture), Qt::CaseInsensitive) == 0) stock = &t;
    const QString shown = word.trimmed();
    if (stock && !shown.isEmpty() && shown != QLatin1String(stock->word)) {
      // Named after its word, so a site in one language never shows another's.
      name = QFileInfo(name).completeBaseName() + u'-' +
             QString::fromLatin1(QCryptographicHash::hash(shown.toUtf8(), QCryptographicHash::Md5).toHex().left(8)) +
             QStringLiteral(".png");
      const QString target = JoinPath(JoinPath(FDestination, QStringLiteral("Images")), name);
      if (!DrawTabPicture(shown).save(target, "PNG")) MainLog().LogError(QStringLiteral("The tab picture could not be written: ") + target);
    } else {
      CopyWebsitePicture(pictures, name, FDestination, !translation);
    }
    body += link + QStringLiteral("<img src=\"Images/") + EscapeAttribute(name) + QStringLiteral("\" alt=\"") +
            AsciiReferences(EscapeAttribute(word)) + QStringLiteral("\" border=\"0\"></a>");
  };
  tab("UseContentsImage", "ContentsImage",
      QStringLiteral("<a href=\"TQContents") + FExtension + QStringLiteral("\" target=\"toc\">"),
      hint(QStringLiteral("[$WEBSITE_CONTENTS_HINT]"), QStringLiteral("IDS_CONTENTS")));
  tab("UseIndexImage", "IndexImage", QStringLiteral("<a href=\"TQKeywords") + FExtension + QStringLiteral("\" target=\"toc\">"),
      hint(QStringLiteral("[$WEBSITE_INDEX_HINT]"), QStringLiteral("IDS_INDEX")));
  tab("UseSearchImage", "SearchImage", QStringLiteral("<a href=\"TQSearch") + FExtension + QStringLiteral("\" target=\"toc\">"),
      hint(QStringLiteral("[$WEBSITE_SEARCH_HINT]"), QStringLiteral("IDS_SEARCH")));
  body += QStringLiteral("</div>");
  const qsizetype bodyAt = html.indexOf(QLatin1String("<body"), 0, Qt::CaseInsensitive);
  if (bodyAt >= 0) {
    const qsizetype close = html.indexOf(u'>', bodyAt);
    if (close >= 0) html.replace(bodyAt, close + 1 - bodyAt, body);
  }
  ReplaceFirstFromTop(html, QStringLiteral("[$TOP_POS]"), QString::number(field("ImagePosFromTop").toInt()));
  if (!SavePageFile(path, html.toLatin1())) {
    MainLog().LogError(QStringLiteral("The top page could not be written: ") + path);
    return;
  }
  WaitForDelayedWrite();
  MainLog().LogMessage(QStringLiteral("  Saved ") + path);
}

bool THtmlHelpCompiler::RunWebsitePass() {
  OpenReferencedProjects();
  LoadTrees();
  // The AutoLink log is written however the run ends.
  BuildAutoLinkSearchArrays();
  const auto autoLinkLog = qScopeGuard([this] { SaveAutoLinkLog(); });
  FHhp.clear();
  FImageFiles.clear();
  UpdateWebsiteHomePage();
  // The page scripts and pictures the pages use; the list the compiled help
  // keeps of them is not needed.
  StartFilesSection();
  FHhp.clear();
  FListedPageFiles.clear();
  if (UsesFlyovers()) WriteHtmlPopups();  // the flyovers take their text from these pages
  MainLog().LogMessage(QStringLiteral("FOR EACH TOPIC"));
  if (!RunPagePass() || Cancelled()) {
    FErrorText = QStringLiteral("The compile was cancelled.");
    return false;
  }
  MainLog().LogMessage(QStringLiteral("END OF TOPIC SAVING"));
  WriteWebsiteTopPage();
  if (!UsesFlyovers()) {
    MainLog().LogMessage(QStringLiteral("  Saving HTML Popups in Website"));
    WriteHtmlPopups();
  }
  QFile::remove(JoinPath(FDestination, QStringLiteral("~scroll901.html")));
  QFile::remove(JoinPath(FDestination, QStringLiteral("~Nonscroll901.html")));
  return !Cancelled();
}

}  // namespace zeruzi
