// printed_page_content_test.cpp
//
// What a page's text turns into in the printed documents (PDF, Word RTF and
// the printout), compiled for real and read back: the reserved markers the
// author typed take the page's and the clock's values, in the sections too;
// the expandable-paragraph controls print nothing while their text stays; a
// picture whose file is missing leaves no empty frame and is named in the
// compile's end warning; links are kept, turned into page references or made
// plain text as the documents and the program settings ask. The PDF is read
// with pdftotext and qpdf, the Word RTF by its source and through LibreOffice,
// the printout as the stored document the preview shows.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include "app/ini_helpers.h"
#include "output/document/document_test_folders.h"
#include "app/plini.h"
#include "common/page_document.h"
#include "compile/compile_session.h"
#include "compile/topic_rtf_writer.h"
#include "output/document/document_output.h"
#include "libreoffice_convert.h"
#include "pages/page_controls.h"
#include "pages/tq_hot_image.h"
#include "pdf_test_support.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvgraphic.h"
#include "platform/sys/files.h"
#include "settings/outputs/document/rv_document_pager.h"
#include "store/property_indexes.h"
#include "store_fixture.h"
#include "import/referenced_compile_source.h"
#include "import/referenced_page_adding.h"
#include "import/tq_dm2.h"
#include "pages/stored_page_container.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

// The three printed documents, by compile word.
const char* const kDocumentWords[] = {"pdf", "rtf", "printable"};

class PrintedPageTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    InstallTopicRtfWriter();
    project = MakeProject(u"Guide"_s);
    Exec(project, u"DELETE FROM Topics"_s);
    Exec(project, u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ContextString, HelpID, ModifiedDateTime) "
                  "VALUES (1, 0, 1, 'Welcome', 'T', 'Welcome', 10, '2026-03-04 05:06:07')"_s);
    Exec(project, u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ContextString, HelpID) "
                  "VALUES (2, 0, 2, 'Reference', 'T', 'Reference', 20)"_s);
    // The popup the popup link leads to: a link to a page no longer there is another case.
    Exec(project, u"DELETE FROM Popups"_s);
    Exec(project, u"INSERT INTO Popups (ID, Title, ContextString, HelpID) VALUES (1, 'What is a popup', 'WhatIsAPopup', 30)"_s);
    Exec(project, u"DELETE FROM KeysTopics"_s);
    // The Links rows as the link dialog and the expandable-paragraph command make them.
    Exec(project, u"DELETE FROM Links"_s);
    const struct { int id; const char* to; const char* type; } links[] = {
        {900, "Reference", "T"}, {902, "https://example.org/guide", "I"}, {903, "WhatIsAPopup", "P"},
        {904, "Exit()", "M"}, {905, "", "X"}};
    for (const auto& l : links) {
      Exec(project, u"INSERT INTO Links (LinkID, LinkToCS, LinkType, LinkFromCS) VALUES (%1, '%2', '%3', 'Welcome')"_s
                        .arg(l.id).arg(QLatin1String(l.to), QLatin1String(l.type)));
    }
    ASSERT_TRUE(module->OpenProjectDatabase(project, false));
    module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 2"_s, {PageDocument(u"Reference body."_s)});
    module->db->Execute(u"UPDATE Documentation SET IncludeFrontPage = 0, IncludeForewordPage = 0, IncludeTOC = 0, "
                        "IncludeIndex = 0, IncludeAppendix = 0, IncludeBackCover = 0"_s);
    module->dsDoc->Close();
    module->dsDoc->Open();
    module->SetProjectProperty(ProjectProp::OutputFileName, u"Guide"_s);
    module->SetProjectProperty(ProjectProp::HelpTitle, u"The Guide"_s);
    // Pictures inside the Word RTF document, as "Store Images Externally" unticked stores it.
    module->SetProjectProperty(ProjectProp::WinHelpImagesExternal, u"N"_s);
    UseDocumentFolders(tmp.path());
    RegisterDocumentOutputs(outputs, &NewRichViewDocumentPager);
  }
  void TearDown() override {
    ForgetDocumentFolders();
    StoreTest::TearDown();
  }

  void SetWelcomePage(rv::TRichViewEdit& editor) {
    module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 1"_s, {StoredDocument(editor)});
  }

  // "printable": the documentation output with "Printable Document" chosen.
  TCompileResult Compile(const QString& word) {
    TCompileSession session(*module, outputs);
    const bool printout = word == u"printable"_s;
    session.Controls.SetChecked(u"cbxDocPrintable"_s, printout);
    return session.Compile(printout ? u"rtf"_s : word);
  }

  // The text of the compiled document: pdftotext for a PDF, the RTF source
  // for Word RTF, the plain text of the stored printout.
  static QString TextOf(const TCompileResult& result) {
    if (result.outputFile.endsWith(u".pdf"_s)) return PdfText(result.outputFile);
    if (result.outputFile.endsWith(u".rtf"_s)) {
      QFile file(result.outputFile);
      return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    }
    rv::TRichViewEdit printout;
    if (!printout.LoadRVF(result.outputFile)) return QString();
    return printout.RVData()->GetPlainText(100000);
  }

  QString project;
  TOutputRegistry outputs;
};

// Insert Variable's marker: a text item of its own in the marker style.
int MarkerStyle(rv::TRVStyle& style) {
  rv::TFontInfo marker;
  marker.StyleName = u"Variable"_s;
  marker.FontName = u"Arial"_s;
  marker.Size = 10;
  marker.Unicode = true;
  return style.AddTextStyle(marker);
}

TEST_F(PrintedPageTest, ReservedMarkersTakeThePageAndTheClockValuesInEveryDocument) {
  rv::TRichViewEdit editor;
  rv::TFontInfo large;
  large.FontName = u"Courier New"_s;
  large.Size = 16;
  const int largeStyle = editor.Style()->AddTextStyle(large);
  const int markerStyle = MarkerStyle(*editor.Style());
  rv::TCustomRVData& d = *editor.RVData();
  // Typed in any mixture of capitals, as the document's search finds them.
  d.AddNL(u"Page [$TITLE] number [$HelpID] named [$context_string] changed [$Date_Last_Modified]."_s, 0, 0);
  d.AddNL(u"Printed on "_s, largeStyle, 0);
  d.Add(u"[$TODAY]"_s, markerStyle);
  d.Add(u" here."_s, largeStyle);
  d.AddNL(u"Inside a value: [$TITLE ] and [$Unknown] stay."_s, 0, 0);
  SetWelcomePage(editor);
  // The cover and the footer take the clock's markers.
  module->db->Execute(u"UPDATE Documentation SET IncludeFrontPage = 1, FrontCover = ?, Footer = ?"_s,
                      {PageDocument(u"Cover of [$Today]"_s), PageDocument(u"Footer of [$TODAY]"_s)});
  module->dsDoc->Close();
  module->dsDoc->Open();
  const QString today = ShortDateText(QDate::currentDate());
  const QString modified = ShortDateText(QDate(2026, 3, 4));
  for (const char* word : kDocumentWords) {
    SCOPED_TRACE(word);
    const TCompileResult result = Compile(QLatin1String(word));
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    const QString text = TextOf(result).simplified();
    EXPECT_TRUE(text.contains(u"Page Welcome number 10 named Welcome changed "_s + modified + u'.'))
        << text.toStdString();
    EXPECT_TRUE(text.contains(u"Printed on "_s + today + u" here."_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Cover of "_s + today)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Inside a value: [$TITLE ] and [$Unknown] stay."_s)) << "no marker, no change";
    // The printout's footer is drawn as its pages print, not kept in its document.
    if (QLatin1String(word) != "printable") { EXPECT_TRUE(text.contains(u"Footer of "_s + today)) << text.toStdString(); }
    EXPECT_FALSE(text.contains(u"[$TODAY]"_s, Qt::CaseInsensitive));
    EXPECT_FALSE(text.contains(u"[$HelpID]"_s, Qt::CaseInsensitive));
    if (QLatin1String(word) != "printable") continue;
    // The date stands in the style of the words around it, not in the marker's.
    rv::TRichViewEdit printout;
    ASSERT_TRUE(printout.LoadRVF(result.outputFile));
    bool found = false;
    printout.RVData()->ForEachItem([&](rv::TCustomRVData* data, int item) {
      if (!data->GetItem(item)->IsText() || !data->GetItemText(item).contains(today)) return true;
      if (data->GetItemText(item).contains(u"Cover"_s) || data->GetItemText(item).contains(u"Footer"_s)) return true;
      const rv::TFontInfo& font = printout.Style()->TextStyles[data->GetItem(item)->StyleNo()];
      EXPECT_EQ(font.FontName, u"Courier New"_s);
      EXPECT_EQ(font.Size, 16);
      found = true;
      return true;
    });
    EXPECT_TRUE(found);
  }
}

// The demo's expandable paragraph: its link, the begin marker, the text, the end marker.
void AddExpandableParagraph(rv::TRichViewEdit& editor) {
  rv::TFontInfo link;
  link.StyleName = u"Expandable Paragraph Link"_s;
  link.Jump = true;
  link.Color = rv::TColor(0xFF0000);
  link.Style = rv::fsUnderline;
  const int linkStyle = editor.Style()->AddTextStyle(link);
  rv::TCustomRVData& d = *editor.RVData();
  d.AddNL(u"Show the details"_s, linkStyle, 0);
  d.SetItemTag(d.ItemCount() - 1, u"905"_s);
  for (const bool begin : {true, false}) {
    auto marker = std::make_unique<TExpandablePara>();
    marker->Caption = u"905"_s;
    marker->Hint = begin ? u"BEGIN"_s : u"END"_s;
    marker->LabelText = u"Test"_s;
    d.AddControl(begin ? u"ExpandableBegin"_s : u"ExpandableEnd"_s, std::move(marker), 0, rv::rvvaBaseline);
    if (begin) d.AddNL(u"These details stay hidden until the link is clicked."_s, 0, 0);
  }
  d.AddNL(u"After the block."_s, 0, 0);
}

TEST_F(PrintedPageTest, ExpandableParagraphControlsPrintNothingAndTheirTextStays) {
  rv::TRichViewEdit editor;
  AddExpandableParagraph(editor);
  SetWelcomePage(editor);
  for (const char* word : kDocumentWords) {
    SCOPED_TRACE(word);
    const TCompileResult result = Compile(QLatin1String(word));
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    const QString text = TextOf(result);
    EXPECT_TRUE(text.contains(u"These details stay hidden until the link is clicked."_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"After the block."_s));
    for (const char* label : {"Test", "TExpandablePara"}) EXPECT_FALSE(text.contains(QLatin1String(label))) << label;
    if (QLatin1String(word) != "rtf") {
      // Nothing prints between the link, the text and what follows the block.
      EXPECT_TRUE(text.simplified().contains(
          u"Show the details These details stay hidden until the link is clicked. After the block."_s))
          << text.toStdString();
    }
    if (QLatin1String(word) == "printable") {
      rv::TRichViewEdit printout;
      ASSERT_TRUE(printout.LoadRVF(result.outputFile));
      int controls = 0;
      printout.RVData()->ForEachItem([&](rv::TCustomRVData* data, int item) {
        controls += data->GetItem(item)->Kind() == rv::TRVItemKind::Control;
        return true;
      });
      EXPECT_EQ(controls, 0);
    }
  }
}

// Where each word of a PDF page stands: (word, top in points), from pdftotext -bbox.
QList<std::pair<QString, double>> WordTops(const QString& file, int page) {
  const QString html = QString::fromUtf8(
      RunTool(u"pdftotext"_s, {u"-bbox"_s, u"-f"_s, QString::number(page), u"-l"_s, QString::number(page), file, u"-"_s}).out);
  QList<std::pair<QString, double>> words;
  const QRegularExpression word(u"<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"_s);
  for (auto m = word.globalMatch(html); m.hasNext();) {
    const auto match = m.next();
    words.append({match.captured(2), match.captured(1).toDouble()});
  }
  return words;
}

double TopOf(const QList<std::pair<QString, double>>& words, const QString& text) {
  for (const auto& [w, top] : words)
    if (w == text) return top;
  return -1;
}

TEST_F(PrintedPageTest, AMissingPictureLeavesNoFrameAndTheCompileNamesItsPageAndFile) {
  QDir().mkpath(plIni.DirSharedImages);
  QImage red(60, 40, QImage::Format_RGB32);
  red.fill(qRgb(220, 0, 0));
  ASSERT_TRUE(red.save(QDir(plIni.DirSharedImages).filePath(u"here.png"_s)));
  rv::TRichViewEdit editor;
  rv::TCustomRVData& d = *editor.RVData();
  const auto picture = [&](const QString& name) {
    auto image = std::make_unique<TtqHotImage>();
    image->ImageName = name;
    image->ImageType = u"png"_s;
    image->ActualWidth = image->Width = 300;
    image->ActualHeight = image->Height = 200;
    d.AddControl(u"HotImage"_s, std::move(image), 0, rv::rvvaBaseline);
  };
  // A file of no bytes counts as missing.
  QFile(QDir(plIni.DirSharedImages).filePath(u"empty.png"_s)).open(QIODevice::WriteOnly);
  d.AddNL(u"Before"_s, 0, 0);
  picture(u"gone.png"_s);
  d.AddNL(u"After"_s, 0, 0);
  picture(u"empty.png"_s);
  picture(u"here.png"_s);
  d.AddNL(u"Last"_s, 0, 0);
  SetWelcomePage(editor);

  // A Word RTF document and the printout show the templates' placeholder
  // picture when there is one, else nothing either.
  const QString templates = tmp.filePath(u"templates"_s);
  QDir().mkpath(templates + u"/Images"_s);
  QImage placeholder(32, 32, QImage::Format_RGB32);
  placeholder.fill(qRgb(0, 0, 220));
  const struct {
    const char* word;
    bool placeholderFile;
    int pictures;  // in the written document
  } cases[] = {{"pdf", true, 1}, {"rtf", false, 1}, {"rtf", true, 3}, {"printable", false, 1}, {"printable", true, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.word) + (c.placeholderFile ? " with ImageNotFound.bmp" : ""));
    plIni.DirTemplates = templates;
    const QString placeholderFile = templates + u"/Images/ImageNotFound.bmp"_s;
    if (c.placeholderFile) ASSERT_TRUE(placeholder.save(placeholderFile, "BMP"));
    else QFile::remove(placeholderFile);
    dialogs->Expect(TDialogKind::MessageBox, u"IDS_DOCUMENT_PICTURES_MISSING"_s, Ok());
    const TCompileResult result = Compile(QLatin1String(c.word));
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    ASSERT_TRUE(dialogs->AllConsumed()) << "the end warning names the missing picture";
    const auto& shown = dialogs->Shown().back();
    EXPECT_TRUE(shown.request.text.contains(u"Welcome (gone.png)"_s)) << shown.request.text.toStdString();
    EXPECT_TRUE(shown.request.text.contains(u"Welcome (empty.png)"_s)) << shown.request.text.toStdString();
    EXPECT_FALSE(shown.request.text.contains(u"here.png"_s));
    if (QLatin1String(c.word) == "pdf") {
      EXPECT_EQ(QdfOf(result.outputFile).count("/Subtype /Image"), c.pictures);
      // No 200-pixel frame between the two lines; the picture that is there keeps its place.
      const auto words = WordTops(result.outputFile, 1);
      const double before = TopOf(words, u"Before"_s), after = TopOf(words, u"After"_s), last = TopOf(words, u"Last"_s);
      ASSERT_GE(before, 0);
      EXPECT_LT(after - before, 40) << "After stands right below Before";
      EXPECT_GT(last - after, 100) << "the picture that exists is drawn at its size";
    } else if (QLatin1String(c.word) == "rtf") {
      QFile file(result.outputFile);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      EXPECT_EQ(file.readAll().count("{\\pict"), c.pictures);
    } else {
      rv::TRichViewEdit printout;
      ASSERT_TRUE(printout.LoadRVF(result.outputFile));
      int pictures = 0, controls = 0;
      printout.RVData()->ForEachItem([&](rv::TCustomRVData* data, int item) {
        pictures += data->GetItem(item)->Kind() == rv::TRVItemKind::Picture;
        controls += data->GetItem(item)->Kind() == rv::TRVItemKind::Control;
        return true;
      });
      EXPECT_EQ(pictures, c.pictures);
      EXPECT_EQ(controls, 0) << "no empty frame";
    }
  }
}

// Every kind of link the link dialog makes, each in a paragraph of its own.
void AddLinks(rv::TRichViewEdit& editor) {
  rv::TFontInfo jump;
  jump.Jump = true;
  jump.Color = rv::TColor(0xFF0000);
  jump.Style = rv::fsUnderline;
  const int jumpStyle = editor.Style()->AddTextStyle(jump);
  rv::TCustomRVData& d = *editor.RVData();
  const auto link = [&](const QString& before, const QString& text, const QString& tag) {
    d.AddNL(before, 0, 0);
    d.Add(text, jumpStyle);
    d.SetItemTag(d.ItemCount() - 1, tag);
  };
  link(u"See "_s, u"the reference"_s, u"900"_s);
  link(u"Visit "_s, u"the web site"_s, u"902"_s);
  link(u"Show "_s, u"a popup"_s, u"903"_s);
  link(u"Run "_s, u"a macro"_s, u"904"_s);
}

// How often the RTF source turns underlining on.
int Underlined(const QByteArray& rtf) {
  return int(QString::fromLatin1(rtf).count(QRegularExpression(u"\\\\ul(?![a-z0-9])"_s)));
}

// The RTF source's text of a link: its field's instruction and what follows to its end.
QByteArray Hyperlinks(const QByteArray& rtf) {
  QByteArray found;
  for (qsizetype at = rtf.indexOf("HYPERLINK"); at >= 0; at = rtf.indexOf("HYPERLINK", at + 1))
    found += rtf.mid(at, rtf.indexOf('}', at) - at) + '\n';
  return found;
}

// The program settings a Word RTF compile reads for its links, written into
// the settings file as an author sets them there (no window shows them).
TEST_F(PrintedPageTest, WordRtfLinksAreKeptAsPageReferencesOrPlainAsTheSettingsSay) {
  rv::TRichViewEdit editor;
  AddLinks(editor);
  AddExpandableParagraph(editor);
  SetWelcomePage(editor);
  const QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
  const struct {
    const char* name;
    int linksInRtf, pageReferences;
    const char* start;  // the start and end marks ("" for the defaults)
    const char* end;
  } cases[] = {
      {"links left out", 0, 0, "", ""},
      {"links kept", 1, 0, "", ""},
      {"page references", 0, 1, "", ""},
      {"page references with own marks", 1, 1, "<<", ">>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(plIni.IniFile);
    IniWriteInteger(plIni.IniFile, u"Preferences"_s, u"LinksInRtf"_s, c.linksInRtf);
    IniWriteInteger(plIni.IniFile, u"Dravik"_s, u"RtfLinksToPageReferences"_s, c.pageReferences);
    if (*c.start) IniWriteString(plIni.IniFile, u"Dravik"_s, u"LinkStart"_s, QLatin1String(c.start));
    if (*c.end) IniWriteString(plIni.IniFile, u"Dravik"_s, u"LinkEnd"_s, QLatin1String(c.end));
    const TCompileResult result = Compile(u"rtf"_s);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    QFile file(result.outputFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray rtf = file.readAll();
    const QByteArray hyperlinks = Hyperlinks(rtf);
    // No text keeps the look of a link it no longer is: blue and underlined.
    const bool kept = c.linksInRtf && !c.pageReferences;
    EXPECT_EQ(Underlined(rtf), kept ? 2 : 0) << rtf.toStdString();
    if (kept) {
      EXPECT_EQ(hyperlinks.count("HYPERLINK"), 2) << hyperlinks.toStdString();
      EXPECT_TRUE(hyperlinks.contains("HYPERLINK \"\" \\\\l \"Reference\"")) << hyperlinks.toStdString();
      EXPECT_TRUE(hyperlinks.contains("HYPERLINK \"https://example.org/guide\"")) << hyperlinks.toStdString();
      EXPECT_TRUE(rtf.contains("{\\*\\bkmkstart Reference}")) << "the page carries its context-string bookmark";
    } else {
      EXPECT_EQ(hyperlinks, QByteArray()) << "no link is left";
    }
    if (c.pageReferences) {
      const QByteArray start = *c.start ? QByteArray(c.start) : QByteArray("LinkStart<<");
      const QByteArray end = *c.end ? QByteArray(c.end) : QByteArray(">>LinkEnd");
      // A link to a page names the page's title.
      EXPECT_TRUE(rtf.contains("the reference " + start + "Reference" + end)) << rtf.toStdString();
      // A link to a popup, an address or a macro names no page and keeps its text.
      for (const char* text : {"a popup ", "the web site ", "a macro "}) EXPECT_FALSE(rtf.contains(text + start)) << text;
    } else {
      EXPECT_FALSE(rtf.contains("LinkStart<<"));
    }
    if (!kept || soffice.isEmpty()) continue;
    // LibreOffice reads the kept links: one to the page's bookmark, one to the address.
    QTemporaryDir dir;
    const QString said = ConvertWithLibreOffice(soffice, result.outputFile, u"odt"_s, dir);
    const QString content = QString::fromUtf8(RunTool(u"unzip"_s, {u"-p"_s, dir.filePath(u"Guide.odt"_s), u"content.xml"_s}).out);
    ASSERT_FALSE(content.isEmpty()) << said.toStdString();
    QStringList targets;
    const QRegularExpression href(u"<text:a [^>]*xlink:href=\"([^\"]*)\""_s);
    for (auto m = href.globalMatch(content); m.hasNext();) targets << m.next().captured(1);
    EXPECT_EQ(targets, QStringList({u"#Reference"_s, u"https://example.org/guide"_s}));
    EXPECT_TRUE(content.contains(u"text:name=\"Reference\""_s)) << "the bookmark the page link leads to";
  }
}

// The printout keeps its links as they look only with "LinksInRtf"; without
// it every link is plain black text, and the page references are Word's alone.
TEST_F(PrintedPageTest, ThePrintoutKeepsItsLinksLookOnlyWhenTheSettingsKeepLinks) {
  rv::TRichViewEdit editor;
  AddLinks(editor);
  SetWelcomePage(editor);
  for (const int linksInRtf : {0, 1}) {
    SCOPED_TRACE(linksInRtf);
    QFile::remove(plIni.IniFile);
    IniWriteInteger(plIni.IniFile, u"Preferences"_s, u"LinksInRtf"_s, linksInRtf);
    IniWriteInteger(plIni.IniFile, u"Dravik"_s, u"RtfLinksToPageReferences"_s, 1);
    const TCompileResult result = Compile(u"printable"_s);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    rv::TRichViewEdit printout;
    ASSERT_TRUE(printout.LoadRVF(result.outputFile));
    QStringList links, blue;
    printout.RVData()->ForEachItem([&](rv::TCustomRVData* data, int item) {
      const int styleNo = data->GetItem(item)->StyleNo();
      if (!data->GetItem(item)->IsText() || styleNo < 0) return true;
      const rv::TFontInfo& font = printout.Style()->TextStyles[styleNo];
      if (font.Jump) links << data->GetItemText(item);
      if (font.Color != rv::clBlack && font.Color != rv::clWindowText) blue << data->GetItemText(item);
      return true;
    });
    EXPECT_EQ(links.size(), linksInRtf ? 4 : 0) << links.join(u", "_s).toStdString();
    EXPECT_EQ(blue.size(), linksInRtf ? 4 : 0) << blue.join(u", "_s).toStdString();
    EXPECT_FALSE(printout.RVData()->GetPlainText(10000).contains(u"LinkStart<<"_s));
  }
}

// The PDF keeps links to pages and addresses; popup, macro and expandable
// links read as plain black text, whatever "Use Links in PDF" says.
TEST_F(PrintedPageTest, PdfLinksLeadToThePageOrAddressAndTheOthersArePlainText) {
  rv::TRichViewEdit editor;
  AddLinks(editor);
  AddExpandableParagraph(editor);
  SetWelcomePage(editor);
  const TCompileResult result = Compile(u"pdf"_s);
  ASSERT_TRUE(result.ok) << result.message.toStdString();
  const QJsonObject json = QJsonDocument::fromJson(RunTool(u"qpdf"_s, {u"--json"_s, result.outputFile}).out).object();
  const QJsonObject objects = json.value(u"qpdf"_s).toArray().at(1).toObject();
  // A value, or the object it refers to ("3 0 R").
  const auto resolved = [&objects](const QJsonValue& value) {
    if (value.isString() && value.toString().endsWith(u" R"_s))
      return objects.value(u"obj:"_s + value.toString()).toObject().value(u"value"_s).toObject();
    return value.toObject();
  };
  int uris = 0, gotos = 0;
  for (const QJsonValue& value : objects) {
    const QJsonObject object = value.toObject().value(u"value"_s).toObject();
    if (object.value(u"/Subtype"_s).toString() != u"/Link"_s) continue;
    const QJsonObject action = resolved(object.value(u"/A"_s));
    if (action.value(u"/URI"_s).toString() == u"u:https://example.org/guide"_s) ++uris;
    if (object.contains(u"/Dest"_s) || action.value(u"/S"_s).toString() == u"/GoTo"_s) ++gotos;
  }
  EXPECT_EQ(uris, 1);
  EXPECT_EQ(gotos, 1) << "the page link only";
  // Blue shows on the page for the two live links only: as wide as their text.
  const QImage page = RenderPage(result.outputFile, 72, QString(), 1);
  ASSERT_FALSE(page.isNull());
  QList<int> blueRows;
  for (int y = 0; y < page.height(); ++y) {
    int blue = 0;
    for (int x = 0; x < page.width(); ++x)
      if (qBlue(page.pixel(x, y)) > 150 && qRed(page.pixel(x, y)) < 90 && qGreen(page.pixel(x, y)) < 90) ++blue;
    if (blue > 0) blueRows << y;
  }
  const auto words = WordTops(result.outputFile, 1);
  const auto blueAt = [&](const QString& word) {
    const double top = TopOf(words, word);
    if (top < 0) return false;
    for (int y : blueRows)
      if (y >= top && y <= top + 12) return true;
    return false;
  };
  EXPECT_TRUE(blueAt(u"reference"_s));
  EXPECT_TRUE(blueAt(u"web"_s));
  for (const char* plain : {"popup", "macro", "details"}) EXPECT_FALSE(blueAt(QLatin1String(plain))) << plain;
}


// The pictures of a PDF, as (width, height) of each image object's samples.
QList<QSize> PdfPictureSizes(const QString& file) {
  QList<QSize> sizes;
  const QJsonObject objects = QpdfObjects(file);
  for (const QJsonValue& value : objects) {
    const QJsonObject dict = value.toObject().value(u"stream"_s).toObject().value(u"dict"_s).toObject();
    if (dict.value(u"/Subtype"_s).toString() != u"/Image"_s || dict.contains(u"/ImageMask"_s)) continue;
    sizes << QSize(dict.value(u"/Width"_s).toInt(), dict.value(u"/Height"_s).toInt());
  }
  return sizes;
}

// A page image control showing the file name at width x height.
void AddPageImage(rv::TCustomRVData& d, const QString& name, int width, int height, int fileWidth, int fileHeight) {
  auto image = std::make_unique<TtqHotImage>();
  image->ImageName = name;
  image->ImageType = QFileInfo(name).suffix();
  image->ActualWidth = fileWidth;
  image->ActualHeight = fileHeight;
  image->Width = width;
  image->Height = height;
  d.AddControl(u"HotImage"_s, std::move(image), 0, rv::rvvaBaseline);
}

// A PDF carries each picture at the size the page shows it: a large photo
// shown small is resampled down to its box, a picture wider than the sheet
// is shrunk to the print width keeping its shape, and a JPEG whose box is
// larger than the file keeps the file as it is. The pictures still look as
// they did: a red and blue picture prints red over blue.
TEST_F(PrintedPageTest, PdfPicturesAreResampledToTheSizeThePageShowsThem) {
  QDir().mkpath(plIni.DirSharedImages);
  QImage photo(800, 600, QImage::Format_RGB32);
  photo.fill(qRgb(200, 0, 0));
  for (int y = 300; y < 600; ++y)
    for (int x = 0; x < 800; ++x) photo.setPixel(x, y, qRgb(0, 0, 200));
  ASSERT_TRUE(photo.save(QDir(plIni.DirSharedImages).filePath(u"photo.png"_s)));
  QImage banner(2400, 60, QImage::Format_RGB32);
  banner.fill(qRgb(0, 150, 0));
  ASSERT_TRUE(banner.save(QDir(plIni.DirSharedImages).filePath(u"banner.png"_s)));
  QImage small(40, 30, QImage::Format_RGB32);
  small.fill(qRgb(250, 200, 0));
  ASSERT_TRUE(small.save(QDir(plIni.DirSharedImages).filePath(u"small.jpg"_s), "JPG"));
  rv::TRichViewEdit editor;
  rv::TCustomRVData& d = *editor.RVData();
  d.AddNL(u"Pictures"_s, 0, 0);
  AddPageImage(d, u"photo.png"_s, 160, 120, 800, 600);
  d.AddNL(u"Banner"_s, 0, 0);
  AddPageImage(d, u"banner.png"_s, 2400, 60, 2400, 60);
  d.AddNL(u"Small"_s, 0, 0);
  AddPageImage(d, u"small.jpg"_s, 80, 60, 40, 30);
  SetWelcomePage(editor);

  const TCompileResult result = Compile(u"pdf"_s);
  ASSERT_TRUE(result.ok) << result.message.toStdString();
  EXPECT_EQ(QpdfCheck(result.outputFile).exitCode, 0);
  const QList<QSize> sizes = PdfPictureSizes(result.outputFile);
  ASSERT_EQ(sizes.size(), 3) << "three pictures";
  EXPECT_TRUE(sizes.contains(QSize(160, 120))) << "the photo at its box, not 800 x 600";
  EXPECT_TRUE(sizes.contains(QSize(40, 30))) << "the JPEG file as it is";
  const auto banners = std::find_if(sizes.begin(), sizes.end(), [](const QSize& s) { return s.width() > 200; });
  ASSERT_NE(banners, sizes.end());
  EXPECT_LT(banners->width(), 800) << "shrunk to the print width";
  EXPECT_GT(banners->width(), 500);
  EXPECT_NEAR(banners->height(), 60.0 * banners->width() / 2400, 1.0) << "in proportion";
  // The photo still prints red above blue.
  const QImage page = RenderPage(result.outputFile, 96);
  ASSERT_FALSE(page.isNull());
  int red = 0, blue = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) {
      const QRgb c = page.pixel(x, y);
      red += qRed(c) > 150 && qGreen(c) < 60 && qBlue(c) < 60;
      blue += qBlue(c) > 150 && qRed(c) < 60 && qGreen(c) < 60;
    }
  EXPECT_GT(red, 160 * 50) << "half of the photo is red";
  EXPECT_GT(blue, 160 * 50) << "half of the photo is blue";
}

// Where each word of a PDF page stands and how tall it is, from pdftotext -bbox.
std::map<QString, double> WordHeights(const QString& file) {
  const QString html = QString::fromUtf8(RunTool(u"pdftotext"_s, {u"-bbox"_s, file, u"-"_s}).out);
  std::map<QString, double> heights;
  const QRegularExpression word(u"<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">([^<]*)</word>"_s);
  for (auto m = word.globalMatch(html); m.hasNext();) {
    const auto match = m.next();
    heights[match.captured(3)] = match.captured(2).toDouble() - match.captured(1).toDouble();
  }
  return heights;
}

// Text of 5 points or less prints at 6 points in a PDF, where it can still
// be read; larger text keeps its size. The Word RTF keeps the sizes as they are.
TEST_F(PrintedPageTest, PdfPrintsTextOfFivePointsOrLessAtSix) {
  rv::TRichViewEdit editor;
  const auto sized = [&editor](int points) {
    rv::TFontInfo font;
    font.FontName = u"Arial"_s;
    font.Size = points;
    font.Unicode = true;
    return editor.Style()->AddTextStyle(font);
  };
  rv::TCustomRVData& d = *editor.RVData();
  d.AddNL(u"Fourpoint"_s, sized(4), 0);
  d.AddNL(u"Fivepoint"_s, sized(5), 0);
  d.AddNL(u"Sixpoint"_s, sized(6), 0);
  d.AddNL(u"Twelvepoint"_s, sized(12), 0);
  SetWelcomePage(editor);
  const TCompileResult result = Compile(u"pdf"_s);
  ASSERT_TRUE(result.ok) << result.message.toStdString();
  const std::map<QString, double> heights = WordHeights(result.outputFile);
  for (const char* word : {"Fourpoint", "Fivepoint", "Sixpoint", "Twelvepoint"})
    ASSERT_TRUE(heights.count(QLatin1String(word))) << word;
  const double six = heights.at(u"Sixpoint"_s);
  EXPECT_NEAR(heights.at(u"Fourpoint"_s), six, 0.2);
  EXPECT_NEAR(heights.at(u"Fivepoint"_s), six, 0.2);
  EXPECT_NEAR(heights.at(u"Twelvepoint"_s), 2 * six, 0.5);
  // The Word document keeps 4 points (\fs8).
  const TCompileResult rtf = Compile(u"rtf"_s);
  ASSERT_TRUE(rtf.ok) << rtf.message.toStdString();
  QFile file(rtf.outputFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains("\\fs8")) << "4 points in the Word RTF";
}

// A page an import added only to stand for a link target outside the
// contents (its picture number 46) prints in no document; a page beside it
// with another picture number does.
TEST_F(PrintedPageTest, ImportPlaceholderPagesArePrintedInNoDocument) {
  module->db->Execute(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ContextString, HelpID, ImageIndex, RV) "
                      "VALUES (3, 0, 3, 'Placeholder target', 'T', 'Placeholder', 30, 46, ?)"_s,
                      {PageDocument(u"Only a link target."_s)});
  module->db->Execute(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ContextString, HelpID, ImageIndex, RV) "
                      "VALUES (4, 0, 4, 'Imported page', 'T', 'Imported', 40, 9, ?)"_s,
                      {PageDocument(u"Imported text."_s)});
  for (const char* word : kDocumentWords) {
    SCOPED_TRACE(word);
    const TCompileResult result = Compile(QLatin1String(word));
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    const QString text = TextOf(result);
    EXPECT_TRUE(text.contains(u"Imported text."_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"Placeholder target"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"Only a link target."_s));
  }
}

// A stored page of another project: its text and, when picture is set, a
// page image of that project's Images folder shown at 16 x 8.
QByteArray OtherProjectPage(const QString& text, const QString& picture = {}) {
  rv::TRichViewEdit editor;
  rv::TCustomRVData& d = *editor.RVData();
  d.AddNL(text, 0, 0);
  if (!picture.isEmpty()) AddPageImage(d, picture, 32, 16, 32, 16);
  editor.Format();
  QBuffer document;
  document.open(QIODevice::ReadWrite);
  editor.SaveRVFToStream(document);
  document.seek(0);
  QBuffer container;
  CompressStreamVar(document, container);
  return container.data();
}

// Pages the Guide references from another project B print from B's current
// documents, with the picture of B's own Images folder, in the PDF and the
// Word RTF; without B to read, the Guide's own copy prints.
TEST_F(PrintedPageTest, ReferencedPagesPrintFromTheirOwnProjectWithItsPictures) {
  I_REFERENCED_PROJECT_IDS.fill(0);
  BO_NOTIFY_REFERENCED_UNAVAILABLE = false;
  const QString b = MakeProject(u"B"_s, u"Other"_s);
  Exec(b, u"DELETE FROM Topics"_s);
  const QString images = QFileInfo(b).absolutePath() + u"/Images"_s;
  QDir().mkpath(images);
  QImage green(32, 16, QImage::Format_RGB32);
  green.fill(qRgb(0, 160, 0));
  ASSERT_TRUE(green.save(images + u"/bpic.png"_s));
  {
    zdb::TADOConnection db(nullptr, u"fixture"_s);
    db.Open(b);
    db.Execute(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ImageIndex, HelpID, ContextString, RV, "
               "ReferencedProject, ReferencedID, StatusIndex, ModifiedDateTime) "
               "VALUES (11, 0, 1, 'B one', 'T', 9, 511, 'BOne', ?, 0, 0, 2, '2026-12-01 10:00:00')"_s,
               {OtherProjectPage(u"Old text of B one"_s, u"bpic.png"_s)});
    db.Close();
  }
  zdb::TDataSet& reg = *module->dsRegister;
  reg.Insert();
  reg.FieldByName(u"ReferencedProject"_s).SetAsString(u"?"_s);
  reg.FieldByName(u"FolderPath"_s).SetAsString(b);
  reg.FieldByName(u"FolderPath2"_s).SetAsString(QString());
  for (const char* count : {"AvailableTopics", "AvailablePopups", "UsedTopics", "UsedPopups"})
    reg.FieldByName(QLatin1String(count)).SetAsInteger(0);
  reg.Post();
  {
    Tdm2 chosen(nullptr, module.get());
    ASSERT_TRUE(chosen.OpenProjectDatabase(b, true));
    TAddReferencedPagesRequest request;
    request.registerId = reg.FieldByName(u"ID"_s).AsInteger();
    request.projectName = u"B"_s;
    request.sourceIds = {11};
    ASSERT_EQ(AddReferencedPages(*module, chosen, request).newIds.size(), 1);
  }
  // B's author changes the page after it was referenced; the Guide's copy stays as it was.
  {
    zdb::TADOConnection db(nullptr, u"fixture"_s);
    db.Open(b);
    db.Execute(u"UPDATE Topics SET RV = ? WHERE ID = 11"_s, {OtherProjectPage(u"Current text of B one"_s, u"bpic.png"_s)});
    db.Close();
  }
  ASSERT_FALSE(QFileInfo::exists(QDir(plIni.DirSharedImages).filePath(u"bpic.png"_s)));
  TOutputRegistry referencing;
  RegisterDocumentOutputs(referencing, &NewRichViewDocumentPager, &ReferencedProjectsForCompile);
  for (const char* word : {"pdf", "rtf"}) {
    SCOPED_TRACE(word);
    TCompileSession session(*module, referencing);
    // No picture is missing: the compile ends without the missing-pictures warning.
    const TCompileResult result = session.Compile(QLatin1String(word));
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    const QString text = TextOf(result);
    EXPECT_TRUE(text.contains(u"Current text of B one"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"Old text of B one"_s));
    if (QLatin1String(word) == "pdf") {
      EXPECT_EQ(PdfPictureSizes(result.outputFile), QList<QSize>{QSize(32, 16)}) << "B's picture";
    } else {
      QFile file(result.outputFile);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      EXPECT_EQ(file.readAll().count("{\\pict"), 1) << "B's picture";
    }
  }
  // Without the referenced projects (no source), the Guide's own copy prints,
  // and its picture is not in the Guide's Images folder.
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_DOCUMENT_PICTURES_MISSING"_s, Ok());
  const TCompileResult own = Compile(u"pdf"_s);
  ASSERT_TRUE(own.ok);
  EXPECT_TRUE(PdfText(own.outputFile).contains(u"Old text of B one"_s));
}

}  // namespace
}  // namespace zeruzi::test
