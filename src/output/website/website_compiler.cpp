// website_compiler.cpp
//
// The sequence of one web-site compile: checks, template copies and filling,
// contents data, and the call of the HTML pass in its web-site mode.
#include "output/website/website_compiler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/textmarkers.h"
#include "app/ui_texts.h"
#include "compile/compile_report.h"
#include "compile/compile_session.h"
#include "compile/css_generic_family.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/sys/codepage.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "store/property_indexes.h"
#include "store/property_store.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

constexpr int kMbOk = 0;

// The templates are ours and written in UTF-8; a file with a byte-order mark says so itself.
QString TemplateText(const QByteArray& bytes) {
  // Both branches decode as UTF-8. The mark only has to be cut off, because the text is later
  // written out again and SaveText puts its own mark in front when one is wanted.
  if (bytes.startsWith("\xef\xbb\xbf")) return QString::fromUtf8(bytes.mid(3));
  return QString::fromUtf8(bytes);
}

// The page name from the options used as a file name: plain names only.
bool IsPlainName(const QString& name) { return !name.trimmed().isEmpty() && IsSafeFileName(name.trimmed()); }

}  // namespace

// True for "1", the form ReadWebsiteRow gives a Boolean field, and for "true" in any letter case,
// which a text column may hold. Anything else, an empty value included, is false.
bool TWebsiteRow::Flag(const char* column) const {
  const QString v = Text(column);
  return v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// The fallback is used whenever the trimmed text is not a whole number: " 12 " gives 12, while an
// empty value or "12pt" gives the fallback.
int TWebsiteRow::Number(const char* column, int fallback) const {
  bool ok = false;
  const int n = Text(column).trimmed().toInt(&ok);
  return ok ? n : fallback;
}

// Takes the first row of the table and no other. An empty table is no error: the row comes back
// without values, and the callers work with their own defaults for size, font and so on.
TWebsiteRow ReadWebsiteRow(Tdm& module) {
  TWebsiteRow row;
  zdb::TADODataSet rows(nullptr, QStringLiteral("dsWebsiteOptions"));
  rows.SetConnection(module.db);
  rows.SetCommandText(QStringLiteral("select * from Website"));
  rows.Open();
  if (rows.Eof()) return row;
  for (int i = 0; i < rows.FieldCount(); ++i) {
    zdb::TField& field = rows.Fields(i);
    if (field.FieldName() == QLatin1String("RV")) continue;
    QString value;
    // A null field is still entered under its column name, with an empty text.
    if (field.IsNull()) value.clear();
    else if (field.DataType() == zdb::FieldKind::Boolean) value = field.AsBoolean() ? QStringLiteral("1") : QStringLiteral("0");
    else value = field.AsString();
    row.values.insert(field.FieldName(), value);
  }
  return row;
}

// The sizes are looked up as text, not calculated: "12" gives "1.0" and "18" gives "1.6". A size
// the table does not list, such as "19" or an empty value, gets "0.8", the same as "10".
QString PointSizeToEm(const QString& pointSize) {
  static const QHash<QString, QString> table = {
      {"2", "0.1"},  {"4", "0.2"},  {"5", "0.3"},  {"6", "0.4"},  {"7", "0.5"},  {"8", "0.6"},
      {"9", "0.7"},  {"10", "0.8"}, {"11", "0.9"}, {"12", "1.0"}, {"13", "1.1"}, {"14", "1.2"},
      {"15", "1.3"}, {"16", "1.4"}, {"17", "1.5"}, {"18", "1.6"}, {"20", "1.8"}, {"22", "2.0"},
      {"24", "2.2"}, {"26", "2.4"}, {"28", "2.6"}, {"30", "2.8"}};
  return table.value(pointSize.trimmed(), QStringLiteral("0.8"));
}

// Escapes text for the inside of a JavaScript string, whichever quote encloses it. Each character
// is handled once, so a backslash added here is not escaped a second time: a"b becomes a\"b.
QString JsStringText(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    switch (c.unicode()) {
      case u'\\': out += QStringLiteral("\\\\"); break;
      case u'"': out += QStringLiteral("\\\""); break;
      case u'\'': out += QStringLiteral("\\'"); break;
      case u'\r': out += QStringLiteral("\\r"); break;
      case u'\n': out += QStringLiteral("\\n"); break;
      default: out += c;
    }
  }
  // This has to follow the loop, which would otherwise double the new backslash. JavaScript reads
  // <\/ as </, so the value stays the same, but a closing script tag inside the text can no longer
  // end a script element.
  out.replace(QStringLiteral("</"), QStringLiteral("<\\/"));
  return out;
}

// The apostrophe is replaced after EscapeHtmlText, because the ampersand of its reference would
// otherwise be escaped itself and the reader would see the code instead of the character.
QString HtmlText(const QString& text) {
  return AsciiCharacterReferences(EscapeHtmlText(text).replace(u'\'', QStringLiteral("&#39;")));
}

// The session may be null. The methods here test it before use and then fall back on the stored
// project properties or do without status and variables.
TWebsiteCompiler::TWebsiteCompiler(Tdm& module, TCompileSession* session) : dm(module), Session(session) {}

// Shows the message and keeps the same text in FErrorText for the caller, replacing an earlier
// one. A key without a UI text is used as the message itself, which is how CheckBasics can pass
// whole sentences. The argument takes the place of %s, or follows after a space when the text has
// no %s.
void TWebsiteCompiler::Warn(const QString& textKey, const QString& argument) {
  TranslatedMessageBox(QStringLiteral("IDS_WARNING"), textKey, argument, kMbOk);
  QString text = GetUIText(textKey);
  if (text.isEmpty()) text = textKey;
  if (text.contains(QLatin1String("%s"))) text.replace(QStringLiteral("%s"), argument);
  else if (!argument.isEmpty()) text += u' ' + argument;
  FErrorText = text;
}

bool TWebsiteCompiler::Cancelled() const { return Session && Session->FCancelRequested.load(); }

void TWebsiteCompiler::ShowStatus(const QString& text) const {
  if (Session) Session->ShowStatus(text);
}

QString TWebsiteCompiler::LoadTemplate(const QString& name) const {
  return TemplateText(ReadWholeFile(JoinPath(FTemplates, name)));
}

// QSaveFile puts the new content in the target's place only at commit, so a failed write leaves an
// existing file as it was. With utf8 the file starts with a byte-order mark; without it the text
// goes out in the system's ANSI code page and unmarked. Failures are logged and returned, and the
// caller decides whether they end the compile.
bool TWebsiteCompiler::SaveText(const QString& path, const QString& text, bool utf8) const {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    MainLog().LogError(QStringLiteral("Cannot create ") + path);
    return false;
  }
  QByteArray bytes;
  if (utf8) bytes = QByteArray("\xef\xbb\xbf") + text.toUtf8();
  else bytes = WideToCodePage(text, SystemAnsiCodePage());
  if (file.write(bytes) != bytes.size() || !file.commit()) {
    MainLog().LogError(QStringLiteral("Cannot write ") + path);
    return false;
  }
  return true;
}

// Looks for the project's own wording first, then for the UI text in the language of the site.
QString TWebsiteCompiler::LabelText(const QString& variable, const QString& fallbackKey) const {
  QString text = Session ? Session->ReplaceAllDmVariables(variable) : QString();
  // A variable that comes back unchanged has no value in the project. It is cleared so that the
  // fallback text is used and the reader does not see the marker, such as [$GO].
  if (text == variable) text.clear();
  if (text.trimmed().isEmpty()) text = ReaderUIText(FLanguage, fallbackKey);
  text.remove(u'&');  // the UI texts carry their accelerator marks
  return text;
}

QString TWebsiteCompiler::HeadText() const {
  // The project's extra head text (one UTF-16 blob); "?" or "??..." counts as empty.
  // A translation's head text is its own, kept in its row of the language list.
  zdb::TADODataSet rows(nullptr, QStringLiteral("dsWebsiteHead"));
  rows.SetConnection(dm.db);
  if (FLanguage.isEmpty()) {
    rows.SetCommandText(QStringLiteral("select HtmlHeader from Project"));
  } else {
    rows.SetCommandText(QStringLiteral("select HtmlHeader from TranslatedProject where TrLanguage=:L"));
    rows.Parameters().ParamByName(QStringLiteral("L")).SetValue(FLanguage);
  }
  rows.Open();
  // No row, for example a language without an entry in the list, means no extra head text and is
  // not an error.
  if (rows.Eof()) return {};
  const QByteArray blob = rows.FieldByName(QStringLiteral("HtmlHeader")).AsBytes();
  QString text;
  // The first bytes decide the encoding: FF FE means UTF-16 and EF BB BF means UTF-8, while
  // unmarked bytes are read in the system's ANSI code page. The length is counted in whole 16-bit
  // units after the mark, so a blob of 7 bytes gives 2 characters and its odd last byte is not
  // read.
  if (blob.startsWith("\xff\xfe")) text = QString::fromUtf16(reinterpret_cast<const char16_t*>(blob.constData() + 2), (blob.size() - 2) / 2);
  else if (blob.startsWith("\xef\xbb\xbf")) text = QString::fromUtf8(blob.mid(3));
  else text = CodePageToWide(blob, SystemAnsiCodePage());
  if (text == QLatin1String("?") || text.startsWith(QLatin1String("??"))) return {};
  return text.trimmed();
}

// For a translation the project's own text is never put in: a text the language lacks comes back
// empty, and the caller has to deal with that. ContentsDataLines, for instance, then uses the
// default page's title as the site title.
QString TWebsiteCompiler::SiteText(const char* column, const char* translatedColumn) const {
  return FLanguage.isEmpty() ? FRow.Text(column) : FTrTexts.value(QString::fromLatin1(translatedColumn));
}

// Settles what FLanguage holds for the rest of the compile: empty for the project itself,
// otherwise the language. The folder, the texts and the page pass all follow it. False means the
// compile must stop, and the reason has been shown by then.
bool TWebsiteCompiler::ChooseTranslation() {
  // Cleared first, so that a second compile with the same object does not keep the language and
  // texts of the one before.
  FLanguage.clear();
  FTrTexts.clear();
  // A compile settings file decides whether a translation is compiled.
  if (Session && !Session->FCommandLineIni.isEmpty()) Session->ApplyCommandLineIniTranslation();
  if (!Session || !Session->CompileTranslation) return true;
  if (Session->TranslationLanguage.isEmpty()) {
    Warn(QStringLiteral("IDS_2_SELECT_TR_LANG_TO_COMPILE"), {});
    return false;
  }
  // Without the language's database the project's own pages would be
  // written under the translation's name.
  if (!(dm.dbTr && dm.dbTr->Connected()) || plIni.CurrentTrProjectDataPath.isEmpty()) {
    Warn(QStringLiteral("IDS_WEBSITE_TRANSLATION_NOT_AVAILABLE"), Session->TranslationLanguage);
    return false;
  }
  FLanguage = Session->TranslationLanguage;
  MainLog().LogMessage(QStringLiteral("This is a Translation: ") + FLanguage);
  zdb::TADODataSet rows(nullptr, QStringLiteral("dsTrWebsiteTexts"));
  rows.SetConnection(dm.dbTr);
  rows.SetCommandText(QStringLiteral(
      "select TitleTextTranslated, CopyrightTextTranslated from TranslatedWebsite where TrLanguage=:L"));
  rows.Parameters().ParamByName(QStringLiteral("L")).SetValue(FLanguage);
  rows.Open();
  if (rows.Eof()) {
    MainLog().LogWarning(QStringLiteral("The translation has no web-site row, its site title and copyright are empty: ") +
                         FLanguage);
    return true;
  }
  // These names become the keys of FTrTexts, so the translated column names passed to SiteText
  // must be spelled exactly like them.
  for (const char* column : {"TitleTextTranslated", "CopyrightTextTranslated"}) {
    FTrTexts.insert(QString::fromLatin1(column), rows.FieldByName(QString::fromLatin1(column)).AsString());
  }
  return true;
}

// Besides checking, this sets FHomePage and FTemplates, which the copying and filling steps rely
// on. FRow must have been read before, since one of its flags decides which templates are
// required. The first check that fails is shown and ends the compile before anything is written to
// the site folder.
bool TWebsiteCompiler::CheckBasics() {
  // The name in the options on screen goes before the stored one, so a change that is not saved
  // yet already counts.
  QString home = Session ? Session->Controls.Text(QStringLiteral("fldWebsiteHomePage")).trimmed() : QString();
  if (home.isEmpty()) home = dm.GetProjectProperty(ProjectProp::WebHomePage).trimmed();
  if (home.isEmpty()) {
    Warn(QStringLiteral("Please type in a Home page name, such as \"index.html\"."), {});
    return false;
  }
  if (!home.contains(u'.')) {
    Warn(QStringLiteral("Your home page name needs to have an extension, such as \".html\"."), {});
    return false;
  }
  if (!IsSafeFileName(home)) {
    Warn(QStringLiteral("IDS_INVALID_CHAR_IN_FILENAME"), home);
    return false;
  }
  // A page "index" would be written over the home page of the same name.
  if (home.section(u'.', 0, 0).compare(QLatin1String("index"), Qt::CaseInsensitive) == 0) {
    zdb::TADODataSet rows(nullptr, QStringLiteral("dsWebsiteHomeCheck"));
    rows.SetConnection(dm.db);
    rows.SetCommandText(QStringLiteral("select ContextString from Topics"));
    rows.Open();
    for (rows.First(); !rows.Eof(); rows.Next()) {
      if (rows.Fields(0).AsString().compare(QLatin1String("index"), Qt::CaseInsensitive) == 0) {
        // The page as the author finds it in the contents, spelled as stored.
        Warn(QStringLiteral("IDS_HOME_PAGE_NOT_UNIQUE"), rows.Fields(0).AsString());
        return false;
      }
    }
  }
  FHomePage = home;
  if (dm.GetProjectProperty(ProjectProp::WebHomePage) != home) dm.SetProjectProperty(ProjectProp::WebHomePage, home);
  FTemplates = JoinPath(plIni.DirTemplates, QStringLiteral("Website"));
  // These are the files CopyTemplates and FillContentsScripts cannot do without. The search
  // templates are not listed, because WriteSearchPages simply passes over one that does not exist.
  QStringList required = {QStringLiteral("TQContent.css"), QStringLiteral("TQDisplayToc.js"),
                          QStringLiteral("TQTocParas.js"), QStringLiteral("index.htm")};
  if (FRow.Flag("UseContentsImage")) required << QStringLiteral("TQContents.htm");
  for (const QString& name : required) {
    const QString path = JoinPath(FTemplates, name);
    if (plIni.DirTemplates.isEmpty() || !QFileInfo(path).isFile()) {
      Warn(QStringLiteral("IDS_2_REQUIRED_FILE_MISSING"), path);
      return false;
    }
  }
  if (plIni.CurrentProjectDataPath.isEmpty()) {
    Warn(QStringLiteral("IDS_2_NO_TOPICS"), {});
    return false;
  }
  return true;
}

// Must run after ChooseTranslation, because FLanguage selects the folder. Default folders are also
// stored in plIni, so code that reads them later sees the same place.
void TWebsiteCompiler::Prepare() {
  FExtension = plIni.DefaultHtmlExtension.isEmpty() ? QStringLiteral(".html") : plIni.DefaultHtmlExtension;
  if (plIni.DirWeb.isEmpty()) plIni.DirWeb = IncludeTrailingSeparator(plIni.CurrentProjectDataPath) + QStringLiteral("Website");
  // A translation's site goes into the language's own folder, never over the project's.
  if (!FLanguage.isEmpty() && plIni.DirTrWeb.isEmpty()) plIni.DirTrWeb = JoinPath(plIni.CurrentTrProjectDataPath, QStringLiteral("Web"));
  // All trailing separators go, so that joined paths do not get double ones. The loop stops at one
  // character to keep a root folder: "/srv/site//" becomes "/srv/site", and "/" stays.
  FDestination = StripTrailingBackslash(FLanguage.isEmpty() ? plIni.DirWeb : plIni.DirTrWeb);
  while (FDestination.size() > 1 && FDestination.endsWith(u'/')) FDestination.chop(1);
  const TCompileControls* controls = Session ? &Session->Controls : nullptr;
  // A check box that exists on screen decides, even when it is off. The stored property is asked
  // only without one and must match the given word exactly, which is "Yes" for two of the settings
  // and "Y" for the third.
  const auto box = [&](const char* name, int property, const char* on) {
    if (controls && controls->HasCheck(QString::fromLatin1(name))) return controls->Checked(QString::fromLatin1(name));
    return dm.GetProjectProperty(property) == QLatin1String(on);
  };
  FQuickCompile = box("xbxQuickCompileWeb", ProjectProp::QuickCompile, "Yes");
  FFullText = box("xbxWebFTS", ProjectProp::WebFullTextSearch, "Yes");
  FAppleMac = box("xbxAppleMAC", ProjectProp::WebMacSupport, "Y");
}

// Brings fresh templates into the site folder over those of the last compile. FillContentsScripts
// depends on this: it edits the copies in place, and in files already filled it would find no
// placeholders left.
bool TWebsiteCompiler::CopyTemplates() {
  // Creating the Images folder creates the destination above it as well, so one call prepares
  // both.
  if (!ForceDirectories(JoinPath(FDestination, QStringLiteral("Images")))) {
    Warn(QStringLiteral("IDS_FILE_COULD_NOT_BE_SAVED"), FDestination);
    return false;
  }
  for (const QString& name : {QStringLiteral("TQContent.css"), QStringLiteral("TQDisplayToc.js"), QStringLiteral("TQTocParas.js")}) {
    if (!CopyFileOver(JoinPath(FTemplates, name), JoinPath(FDestination, name))) {
      Warn(QStringLiteral("IDS_FILE_COULD_NOT_BE_SAVED"), JoinPath(FDestination, name));
      return false;
    }
  }
  // The template index.htm takes the name the author chose for the home page.
  if (!CopyFileOver(JoinPath(FTemplates, QStringLiteral("index.htm")), JoinPath(FDestination, FHomePage))) {
    Warn(QStringLiteral("IDS_FILE_COULD_NOT_BE_SAVED"), JoinPath(FDestination, FHomePage));
    return false;
  }
  const QString pictures = JoinPath(FTemplates, QStringLiteral("Images"));
  // The contents icons are optional: an empty or unsafe name, a file that does not exist or a
  // failed copy leaves the icon out and the compile goes on.
  for (const char* column : {"ImageClosed", "ImageOpen", "ImageTopic"}) {
    const QString name = FRow.Text(column).trimmed();
    if (!IsPlainName(name)) continue;
    const QString source = JoinPath(pictures, name);
    if (QFileInfo(source).isFile()) CopyFileOver(source, JoinPath(JoinPath(FDestination, QStringLiteral("Images")), name));
  }
  return true;
}

// Each page is made only when its template exists. A page that cannot be saved is logged by
// SaveText and does not stop the compile.
void TWebsiteCompiler::WriteSearchPages() {
  const QString head = HeadText();
  // This text replaces the closing head tag of the template, so it has to end with that tag
  // itself. An unreadable font size becomes 10 points.
  const QString style = QStringLiteral("<style type=\"text/css\"><!-- body{font-size: ") + QString::number(FRow.Number("SSize", 10)) +
                        QStringLiteral("pt; font-family: \"") + HtmlText(FRow.Text("SFont")) + QStringLiteral("\", ") +
                        QString::fromLatin1(CssGenericFontFamily(FRow.Text("SFont"))) + QStringLiteral("; color: ") +
                        HtmlText(FRow.Text("SFontColor")) + QStringLiteral(";} --></style></head>");
  const QString pictures = JoinPath(FTemplates, QStringLiteral("Images"));
  // Returns the body tag for one page and, when it names a picture, also copies that picture to
  // the site. The picture is used only if its flag is set, its name is a plain file name and the
  // file is among the template pictures; otherwise the page gets its background colour.
  const auto bodyTag = [&](const char* use, const char* image, const char* colour) {
    const QString name = FRow.Text(image).trimmed();
    if (FRow.Flag(use) && IsPlainName(name) && QFileInfo(JoinPath(pictures, name)).isFile()) {
      CopyFileOver(JoinPath(pictures, name), JoinPath(JoinPath(FDestination, QStringLiteral("Images")), name));
      return QStringLiteral("<body background=\"Images/") + HtmlText(name) + QStringLiteral("\">");
    }
    return QStringLiteral("<body bgcolor=\"") + HtmlText(FRow.Text(colour)) + QStringLiteral("\">");
  };
  // With Mac support on, these pages are written in the ANSI code page without a byte-order mark;
  // otherwise they are UTF-8 with one.
  const bool utf8 = !FAppleMac;
  if (QFileInfo(JoinPath(FTemplates, QStringLiteral("TQSearchResults.htm"))).isFile()) {
    QString text = LoadTemplate(QStringLiteral("TQSearchResults.htm"));
    ReplaceFirstFromTop(text, QStringLiteral("</title>"), QStringLiteral("</title>") + head);
    ReplaceFirstFromTop(text, QStringLiteral("[$GO]"), HtmlText(LabelText(QStringLiteral("[$GO]"), QStringLiteral("IDS_GO"))));
    ReplaceFirstFromTop(text, QStringLiteral("[$PAGES_FOUND]"),
                        HtmlText(LabelText(QStringLiteral("[$PAGES_FOUND]"), QStringLiteral("IDS_SEARCH_PAGES_FOUND"))));
    ReplaceFirstFromTop(text, QStringLiteral("<body>"), bodyTag("SResultsUseBackImage", "SResultsBackImage", "SResultsBackColor"));
    ReplaceFirstFromTop(text, QStringLiteral("</head>"), style);
    SaveText(JoinPath(FDestination, QStringLiteral("TQSearchResults") + FExtension), text, utf8);
  }
  if (QFileInfo(JoinPath(FTemplates, QStringLiteral("TQSearch.htm"))).isFile()) {
    QString text = LoadTemplate(QStringLiteral("TQSearch.htm"));
    // Puts a prompt on a single line: a carriage return becomes a space and the line feed after it
    // is dropped, so a Windows line break turns into one space.
    const auto oneLine = [](QString t) { return t.replace(u'\r', u' ').remove(u'\n'); };
    ReplaceFirstFromTop(text, QStringLiteral("</title>"), QStringLiteral("</title>") + head);
    ReplaceFirstFromTop(text, QStringLiteral("[$GO]"), HtmlText(LabelText(QStringLiteral("[$GO]"), QStringLiteral("IDS_GO"))));
    ReplaceFirstFromTop(text, QStringLiteral("[$TYPE]"),
                        HtmlText(oneLine(LabelText(QStringLiteral("[$TYPE]"), QStringLiteral("IDS_TYPE_SEARCH_TEXT")))));
    ReplaceFirstFromTop(text, QStringLiteral("[$EXACT]"),
                        HtmlText(oneLine(LabelText(QStringLiteral("[$EXACT]"), QStringLiteral("IDS_SEARCH_INFO")))));
    ReplaceFirstFromTop(text, QStringLiteral("<body>"), bodyTag("SUseBackImage", "SBackImage", "SBackColor"));
    ReplaceFirstFromTop(text, QStringLiteral("</head>"), style);
    SaveText(JoinPath(FDestination, QStringLiteral("TQSearch") + FExtension), text, utf8);
  }
  if (QFileInfo(JoinPath(FTemplates, QStringLiteral("TQSearchForm.js"))).isFile()) {
    QString text = LoadTemplate(QStringLiteral("TQSearchForm.js"));
    // The extension can be set by the user, so the script is given the full name of the results
    // page. It must stay the same as the name that page is saved under above.
    ReplaceFirstFromTop(text, QStringLiteral("[$RESULTS]"), JsStringText(QStringLiteral("TQSearchResults") + FExtension));
    SaveText(JoinPath(FDestination, QStringLiteral("TQSearchForm.js")), text, utf8);
  }
  // CheckBasics requires this template under the same flag, so the two conditions belong together.
  if (FRow.Flag("UseContentsImage") && QFileInfo(JoinPath(FTemplates, QStringLiteral("TQContents.htm"))).isFile()) {
    QString text = LoadTemplate(QStringLiteral("TQContents.htm"));
    ReplaceFirstFromTop(text, QStringLiteral("</title>"), QStringLiteral("</title>") + head);
    SaveText(JoinPath(FDestination, QStringLiteral("TQContents") + FExtension), text, utf8);
  }
}

// Works on the copies in the site folder, never on the templates, and therefore needs
// CopyTemplates to have run in the same compile. Values from the options go through JsStringText,
// because a quote or backslash in a font name would otherwise break the script.
void TWebsiteCompiler::FillContentsScripts() {
  const auto js = [&](const char* column) { return JsStringText(FRow.Text(column)); };
  {
    const QString path = JoinPath(FDestination, QStringLiteral("TQTocParas.js"));
    QString text = TemplateText(ReadWholeFile(path));
    ReplaceFirstFromTop(text, QStringLiteral("[$BACK_COLOR]"), js("BackColor"));
    ReplaceFirstFromTop(text, QStringLiteral("[$HEADING_COLOR]"), js("HeadingColor"));
    ReplaceFirstFromTop(text, QStringLiteral("[$LAST_VISITED_COLOR]"), js("LastVisitedColor"));
    ReplaceFirstFromTop(text, QStringLiteral("[$ACTIVE_COLOR]"), js("Activecolor"));
    ReplaceFirstFromTop(text, QStringLiteral("[$TITLE_COLOR]"), js("TitleColor"));
    ReplaceFirstFromTop(text, QStringLiteral("mLevel = 1,"),
                        dm.GetProjectProperty(ProjectProp::WebBoldHeadings) == QLatin1String("Yes") ? QStringLiteral("mLevel = 9,")
                                                                                                    : QStringLiteral("mLevel = -1,"));
    const QString titleEm = PointSizeToEm(FRow.Text("TitleSize"));
    const QString headingEm = PointSizeToEm(FRow.Text("HeadingSize"));
    ReplaceFirstFromTop(text, QStringLiteral("[$TITLE_SIZE]"), titleEm);
    ReplaceFirstFromTop(text, QStringLiteral("[$HEADING_SIZE]"), headingEm);
    ReplaceFirstFromTop(text, QStringLiteral("0.8,"), headingEm + u',');
    ReplaceFirstFromTop(text, QStringLiteral("[$TITLE_SIZE_IE]"), titleEm);
    ReplaceFirstFromTop(text, QStringLiteral("[$HEADING_SIZE_IE]"), headingEm);
    ReplaceFirstFromTop(text, QStringLiteral("[$TITLE_FONT]"), js("TitleFont"));
    ReplaceFirstFromTop(text, QStringLiteral("[$HEADING_FONT]"), js("HeadingFont"));
    // These two settings come from the help settings rather than the web-site row. Without an
    // entry, scrolling is on and collapsing is off.
    const int autoScroll = HelpSettingsReadInteger(QStringLiteral("Website"), QStringLiteral("AutoScroll"), 1);
    const int autoCollapse = HelpSettingsReadInteger(QStringLiteral("Website"), QStringLiteral("AutoCollapseHeadings"), 0);
    // The template may come with either value, and the text is changed only where the setting
    // disagrees with it. A setting other than 0 or 1 leaves the template's value.
    if (text.contains(QLatin1String("tocScroll=false,"))) {
      if (autoScroll == 1) ReplaceFirstFromTop(text, QStringLiteral("tocScroll=false,"), QStringLiteral("tocScroll=true,"));
    } else if (autoScroll == 0) {
      ReplaceFirstFromTop(text, QStringLiteral("tocScroll=true,"), QStringLiteral("tocScroll=false,"));
    }
    // The template may hold any of three pairs. Whichever it is, a setting of 1 ends with (2,1)
    // and a setting of 0 with (2,2).
    if (text.contains(QLatin1String("tocBehaviour = new Array(2,0)"))) {
      ReplaceFirstFromTop(text, QStringLiteral("tocBehaviour = new Array(2,0)"),
                          autoCollapse == 1 ? QStringLiteral("tocBehaviour = new Array(2,1)") : QStringLiteral("tocBehaviour = new Array(2,2)"));
    } else if (autoCollapse == 0) {
      ReplaceFirstFromTop(text, QStringLiteral("tocBehaviour = new Array(2,1)"), QStringLiteral("tocBehaviour = new Array(2,2)"));
    } else {
      ReplaceFirstFromTop(text, QStringLiteral("tocBehaviour = new Array(2,2)"), QStringLiteral("tocBehaviour = new Array(2,1)"));
    }
    // This script is written in the ANSI code page whatever the Mac setting, unlike
    // TQDisplayToc.js below.
    SaveText(path, text, false);
  }
  {
    const QString path = JoinPath(FDestination, QStringLiteral("TQDisplayToc.js"));
    QString text = TemplateText(ReadWholeFile(path));
    // What the block says is the language's; it is written when the project
    // has a copyright text, and also when only the language has one (a
    // translation's own notice would otherwise never show).
    const QString copyright = SiteText("CopyrightText", "CopyrightTextTranslated");
    // With a project notice but none in the language, the block is still written, with its rule
    // and an empty text.
    if (!FRow.Text("CopyrightText").isEmpty() || !copyright.isEmpty()) {
      const QString font = FRow.Text("CopyrightFont").trimmed();
      const QString face = font.isEmpty() ? QStringLiteral("Verdana") : font;
      // The doubled backslashes put the two-character escapes \n and \r into the script instead of
      // real line breaks, which a quoted JavaScript string may not contain. The notice is escaped
      // for HTML first and for JavaScript second, since the browser undoes them in the opposite
      // order.
      QString block = QStringLiteral("<hr>\\n\\r <div style=\"font-family: ") + HtmlText(face) + QStringLiteral(", ") +
                      QString::fromLatin1(CssGenericFontFamily(face)) + QStringLiteral("; font-size:") +
                      PointSizeToEm(FRow.Text("CopyrightSize")) + QStringLiteral("em; color:") +
                      HtmlText(FRow.Text("CopyrightColor")) + QStringLiteral("\">\\n\\r ") + JsStringText(HtmlText(copyright)) +
                      QStringLiteral("\\n\\r  </div>");
      // Done on the finished block, so that the quotes of the style attribute become single ones
      // too and cannot end a string enclosed in double quotes.
      block.replace(u'"', u'\'');
      ReplaceFirstFromTop(text, QStringLiteral("[$X$COPYRIGHT]"), block);
    }
    const QString topic = JsStringText(FRow.Text("ImageTopic").trimmed());
    ReplaceFirstFromTop(text, QStringLiteral("[$TOPIC_IMG]"), topic);
    ReplaceFirstFromTop(text, QStringLiteral("[$OPEN_IMG]"), JsStringText(FRow.Text("ImageOpen").trimmed()));
    ReplaceFirstFromTop(text, QStringLiteral("[$CLOSED_IMG]"), JsStringText(FRow.Text("ImageClosed").trimmed()));
    // Each call fills one occurrence, so the same marker is replaced a second time for its next
    // place in the script.
    ReplaceFirstFromTop(text, QStringLiteral("[$TOPIC_IMG]"), topic);
    ReplaceFirstFromTop(text, QStringLiteral("[$HOME_INDEX_PAGE]"), JsStringText(FHomePage));
    SaveText(path, text, !FAppleMac);
  }
}

// Builds the script that holds the contents as an array. Each entry has five fields: number,
// title, address, help ID and context string. FTree and FUntranslated must be ready, with the
// translated titles already applied.
QStringList TWebsiteCompiler::ContentsDataLines() {
  QStringList lines{QStringLiteral("var tocTab = new Array();var ir=0;")};
  // Prepares a title for a quoted field. JsStringText comes last because it must also cover what
  // the page markers and variables put in. Without a page the marker row stays empty.
  const auto title = [&](const THtmlHelpPage* page, const QString& text) {
    TPageMarkerRow row;
    if (page) {
      row.Title = page->title;
      row.HelpID = QString::number(page->helpId);
      row.ContextString = page->contextString;
    }
    QString value = HtmlText(text);
    value = ReplacePagePlaceholders(value, [&row] { return row; }, [] { return QDateTime::currentDateTime(); });
    if (Session) value = Session->ReplaceAllDmVariables(value);
    value.replace(u'"', u'\'');
    return JsStringText(value);
  };
  // The default page and the site title.
  QString defaultPage = dm.GetProjectProperty(ProjectProp::DefaultTopic).trimmed();
  const THtmlHelpPage* defaultNode = nullptr;
  // With a default topic set, this looks for that page; without one it takes the first page of
  // type "T" in tree order. A default topic that is not in the tree leaves defaultNode null, yet
  // its name is still used for the address below.
  for (const THtmlHelpPage& page : FTree.nodes) {
    if (!defaultPage.isEmpty() ? page.contextString == defaultPage : page.pageType == QLatin1String("T")) {
      defaultNode = &page;
      break;
    }
  }
  if (defaultPage.isEmpty() && defaultNode) defaultPage = defaultNode->contextString;
  // Without any page to open, the "Top" entry is still written, with empty fields, so the array
  // always starts with it.
  if (defaultPage.isEmpty()) {
    lines << QStringLiteral("tocTab[ir++] = new Array (\"Top\", \"\", \"\", \"\", \"\");");
  } else {
    QString siteTitle = SiteText("TitleText", "TitleTextTranslated");
    if (siteTitle.isEmpty() && defaultNode) siteTitle = defaultNode->title;
    siteTitle.replace(u'"', u'\'');
    lines << QStringLiteral("tocTab[ir++] = new Array (\"Top\", \"") + title(defaultNode, siteTitle) + QStringLiteral("\", \"") +
                 JsStringText(defaultPage + FExtension) + QStringLiteral("\", \"\", \"\");");
  }
  // Positions among siblings count every sibling, skipped ones too.
  std::vector<int> position(FTree.nodes.size(), 0);
  // The round for -1 covers the pages at the top level, which have no parent. Positions start at
  // 0: if the second of three top pages is left out, the third still has number 2.
  for (int parent = -1; parent < int(FTree.nodes.size()); ++parent) {
    const std::vector<int>& children = FTree.ChildrenOf(parent);
    for (int i = 0; i < int(children.size()); ++i) position[children[i]] = i;
  }
  TPropertyStore store;
  for (int n = 0; n < int(FTree.nodes.size()); ++n) {
    const THtmlHelpPage& page = FTree.nodes[n];
    QStringList parts;
    // Climbs from the page to its ancestors and puts each position in front, so the third child of
    // the first top page gets "0.2". At most nine parts are collected, starting from the page
    // itself.
    for (int at = n; at >= 0 && parts.size() < 9; at = FTree.nodes[at].parent) parts.prepend(QString::number(position[at]));
    const QString entryNumber = parts.join(u'.');
    ShowStatus(QStringLiteral("TOC - ") + entryNumber);
    // Each page is judged by itself. A child of a page left out here still gets its entry, and its
    // number still contains the position of that parent.
    if (page.pageType == QLatin1String("I") || page.imageIndex == 46 || page.revised || page.excludeWebsite) continue;
    if (FUntranslated.contains(page.id)) continue;
    store.LoadFromStoredBytes(page.properties);
    QString address;
    // An external address goes before the page's own file. A heading without a page of its own
    // keeps an empty address, so its entry has a title but names no file.
    if (store.Item(PageProp::IsExternalFile) == QLatin1String("Yes")) {
      address = store.Item(PageProp::ExternalFile).trimmed();
    } else if (page.pageType == QLatin1String("T") || store.Item(PageProp::EditableHeading) == QLatin1String("Yes")) {
      address = page.contextString + FExtension;
    }
    lines << QStringLiteral("tocTab[ir++] = new Array (\"") + entryNumber + QStringLiteral("\", \"") + title(&page, page.title) +
                 QStringLiteral("\", \"") + JsStringText(address) + QStringLiteral("\", \"") + QString::number(page.helpId) +
                 QStringLiteral("\", \"") + JsStringText(page.contextString) + QStringLiteral("\");");
  }
  lines << QStringLiteral("var nCols = 9;");
  return lines;
}

// Runs the steps in an order they depend on: options, language, checks, folders, templates, tree,
// site files, page pass, search script. False means the site was not completed, with the reason in
// FErrorText; problems that do not stop it are collected in FWarnings.
bool TWebsiteCompiler::CompileWebsite() {
  MainLog().LogMessage(QStringLiteral("CompileWebsite"));
  FErrorText.clear();
  try {
    FRow = ReadWebsiteRow(dm);
    if (!ChooseTranslation()) return false;
    if (!CheckBasics()) return false;
    Prepare();
    // Clears a cancel left over from an earlier compile, which could otherwise end this one at
    // once.
    if (Session) Session->FCancelRequested = false;
    if (!CopyTemplates()) return false;
    // The panel's title says the site is being prepared; its status line what runs.
    ShowStatus(GetUIText(QStringLiteral("IDS_COMPILING_WEBSITE")) + QStringLiteral("..."));
    MainLog().LogMessage(QStringLiteral("Compiling Website"));
    FTree = LoadContentsTree(dm);
    // The set is filled only for a translation. It must be empty for the project itself, or
    // ContentsDataLines would leave out pages on account of an earlier run.
    FUntranslated.clear();
    if (!FLanguage.isEmpty()) FUntranslated = ApplyTranslatedPages(dm, FLanguage, FTree);
    SaveWebsiteIndex(JoinPath(FDestination, QStringLiteral("TQKeywords") + FExtension));
    // The search is prepared before the page pass, because the pass hands over each written page
    // through AddSearchRecord, and FinishWebsiteSearch writes the result afterwards.
    PrepareWebsiteSearch();
    WriteSearchPages();
    FillContentsScripts();
    const QString toc = JoinPath(FDestination, QStringLiteral("TQTocTab.js"));
    ShowStatus(LoadStrWV(QStringLiteral("IDS_SAVING_FILE"), toc) + QStringLiteral("..."));
    // Unlike the search pages, the contents data is essential: if it cannot be saved, the compile
    // ends here, before any page is written.
    if (!SaveText(toc, ContentsDataLines().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), false)) {
      Warn(QStringLiteral("IDS_FILE_COULD_NOT_BE_SAVED"), toc);
      return false;
    }

    THtmlHelpCompiler pass(dm, Session);
    pass.Hooks = Hooks;
    // Set after the caller's hooks are copied, so it replaces a handler of the same name among
    // them. It captures this object, which outlives the local pass.
    pass.Hooks.WebsitePageWritten = [this](const THtmlHelpPage& page, rv::TRichViewEdit& scroll) { AddSearchRecord(page, scroll); };
    if (!FLanguage.isEmpty()) {
      // The language has to be set before the translated project is loaded, and both before the
      // run is prepared.
      pass.FLanguage = FLanguage;
      if (!pass.LoadTranslatedProject()) {
        Warn(QStringLiteral("IDS_WEBSITE_TRANSLATION_NOT_AVAILABLE"), FLanguage);
        return false;
      }
    }
    pass.PrepareWebsiteRun(FDestination);
    pass.FWebsiteHomePage = FHomePage;
    // A pass that stops without an error text is reported as cancelled.
    if (!pass.RunWebsitePass()) {
      FErrorText = pass.FErrorText.isEmpty() ? QStringLiteral("The compile was cancelled.") : pass.FErrorText;
      return false;
    }
    FWarnings << pass.FWarnings;
    // Without its script the site's search page finds nothing: the author is told with the site.
    const QString searchScript = JoinPath(FDestination, QStringLiteral("TQSearch.js"));
    QString searchNotSaved;
    // A search script that cannot be saved does not fail the compile, since the pages are
    // complete. The text is kept so it can also appear in the notes shown with the finished site.
    if (!FinishWebsiteSearch(searchScript)) {
      searchNotSaved = LoadStrWV(QStringLiteral("IDS_FILE_COULD_NOT_BE_SAVED"), QDir::toNativeSeparators(searchScript));
      FWarnings << searchNotSaved;
    }
    const QString home = JoinPath(FDestination, FHomePage);
    // A command-line compile ends here, without the finishing step, the check for the home page or
    // the display of the site.
    if (Session && !Session->FCommandLineFormat.isEmpty()) return true;
    if (Session) Session->Finished();
    // The pass may succeed and the home page still be absent, and then there is nothing to show,
    // so this counts as a failure.
    if (!QFileInfo(home).isFile()) {
      Warn(QStringLiteral("IDS_COMPILE_WAS_UNSUCCESSFUL"), {});
      return false;
    }
    MainLog().LogMessage(QStringLiteral("  Displaying Website: ") + home);
    QString notes = Session ? Session->TakeEndWarnings() : QString();
    // The search note is added to the session's own warnings, with a blank line between them when
    // there are both.
    if (!searchNotSaved.isEmpty()) notes = notes.isEmpty() ? searchNotSaved : notes + QStringLiteral("\n\n") + searchNotSaved;
    ReportCompiledOutput(home, {}, nullptr, {}, true, notes);
    return true;
  } catch (const std::exception& e) {
    // Errors thrown by any step, such as a failed database query, end here as a logged message and
    // a false result instead of reaching the caller.
    MainLog().LogError(QStringLiteral("CompileWebsite exception: ") + QString::fromUtf8(e.what()));
    Warn(QStringLiteral("IDS_2_COMPILE_WAS_UNSUCCESSFUL_WITH_ERROR"), QString::fromUtf8(e.what()));
    return false;
  }
}

}  // namespace zeruzi
