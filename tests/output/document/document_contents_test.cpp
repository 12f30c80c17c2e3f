// document_contents_test.cpp
//
// The contents page and the keyword index of the printable documents as the
// Documentation Options dialog sets them up: the dialog is filled in and
// closed with OK as a person does it, the project compiled, and what was
// written read back. PDF words with their boxes come from pdftotext -bbox and
// their colours from the page as pdftoppm draws it; the Word RTF document is
// laid out by LibreOffice and read back the same way; the printout by the
// document file it keeps.
#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "app/plini.h"
#include "output/document/document_test_folders.h"
#include "common/page_document.h"
#include "compile/compile_session.h"
#include "compile/topic_rtf_writer.h"
#include "editing/variables.h"
#include "output/document/document_output.h"
#include "pdf_test_support.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvitem.h"
#include "platform/ui/modal.h"
#include "platform/ui/scripted_responder.h"
#include "settings/outputs/document/rv_document_pager.h"
#include "settings/outputs/document/tq_doc.h"
#include "settings_fixture.h"
#include "store/property_indexes.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

// ---- Reading a PDF back ---------------------------------------------------

struct TPdfWord {
  int page = 0;  // from 1
  QString text;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // points from the top left
  double Height() const { return y1 - y0; }
};

struct TPdfWords {
  std::vector<TPdfWord> words;
  std::vector<QSizeF> pages;
  // The first word with this text on page (any page for 0); null when there is none.
  const TPdfWord* Find(const QString& text, int page = 0) const {
    for (const TPdfWord& w : words)
      if (w.text == text && (page == 0 || w.page == page)) return &w;
    return nullptr;
  }
  // The first word starting with text on page: a contents line's leader may run into its title.
  const TPdfWord* FindStart(const QString& text, int page) const {
    for (const TPdfWord& w : words)
      if (w.text.startsWith(text) && w.page == page) return &w;
    return nullptr;
  }
  int PageOf(const QString& text) const {
    const TPdfWord* w = Find(text);
    return w ? w->page : 0;
  }
};

TPdfWords ReadWords(const QString& file) {
  TPdfWords result;
  const QString html = QString::fromUtf8(RunTool(u"pdftotext"_s, {u"-bbox"_s, file, u"-"_s}).out);
  static const QRegularExpression tag(
      uR"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"_s);
  for (auto it = tag.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (!m.captured(1).isEmpty()) {
      result.pages.emplace_back(m.captured(1).toDouble(), m.captured(2).toDouble());
      continue;
    }
    QString text = m.captured(7);
    text.replace(u"&amp;"_s, u"&"_s).replace(u"&lt;"_s, u"<"_s).replace(u"&gt;"_s, u">"_s).replace(u"&quot;"_s, u"\""_s);
    result.words.push_back({int(result.pages.size()), text, m.captured(3).toDouble(), m.captured(4).toDouble(),
                            m.captured(5).toDouble(), m.captured(6).toDouble()});
  }
  return result;
}

// Pixels near colour inside a word's box on its page drawn at 72 per inch (one pixel a point).
int PixelsOfColour(const QString& file, const TPdfWord& word, QRgb colour) {
  const QImage page = RenderPage(file, 72, QString(), word.page);
  int count = 0;
  for (int y = int(word.y0); y <= int(word.y1) && y < page.height(); ++y)
    for (int x = int(word.x0); x <= int(word.x1) && x < page.width(); ++x) {
      const QRgb p = page.pixel(x, y);
      if (std::abs(qRed(p) - qRed(colour)) < 60 && std::abs(qGreen(p) - qGreen(colour)) < 60 &&
          std::abs(qBlue(p) - qBlue(colour)) < 60)
        ++count;
    }
  return count;
}

// A word set in size points: its box is about as high as the size (the
// font's ascent and descent).
void ExpectSize(const TPdfWord* word, int size, const char* what) {
  ASSERT_NE(word, nullptr) << what;
  EXPECT_GE(word->Height(), size * 0.95) << what;
  EXPECT_LE(word->Height(), size * 1.35) << what;
}

// The PDF's text laid out as its pages show it, one line a line.
QString LayoutText(const QString& file) {
  return QString::fromUtf8(RunTool(u"pdftotext"_s, {u"-layout"_s, file, u"-"_s}).out);
}

// The Word RTF document as LibreOffice lays it out, as PDF; empty without LibreOffice.
QString LibreOfficePdf(const QString& rtf, const QTemporaryDir& dir) {
  const QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
  if (soffice.isEmpty()) return QString();
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(soffice, {u"-env:UserInstallation="_s + QUrl::fromLocalFile(dir.filePath(u"profile"_s)).toString(),
                          u"--headless"_s, u"--norestore"_s, u"--convert-to"_s, u"pdf"_s, u"--outdir"_s, dir.path(), rtf});
  process.waitForFinished(240000);
  return dir.filePath(QFileInfo(rtf).completeBaseName() + u".pdf"_s);
}

// Keeps a written file for a person to look at when screenshots are asked for.
void Keep(const QString& file, const QString& name) {
  if (!qEnvironmentVariableIsSet("ZERUZI_SHOT_DIR")) return;
  const QString kept = qEnvironmentVariable("ZERUZI_SHOT_DIR") + u'/' + name;
  QFile::remove(kept);
  QFile::copy(file, kept);
}

// ---- The project ------------------------------------------------------------

// A heading with two topics (one left out of every document) and a last
// topic; a keyword tree as the keyword dialogs make it, in no alphabetical
// order: keywords with their pages, one of them with a sub-keyword of another
// letter, one on the left-out page only.
class DocumentContentsTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    InstallTopicRtfWriter();
    zdb::TADOConnection& db = *module->db;
    db.Execute(u"DELETE FROM Topics"_s);
    struct Page { int id, parent, seq; const char* title; const char* type; const char* cs; int excluded; };
    const Page rows[] = {
        {1, 0, 1, "Getting Started", "H", "GettingStarted", 0},
        {2, 1, 1, "Intro", "T", "Intro", 0},
        {3, 1, 2, "Secret Setup", "T", "Setup", 1},
        {4, 0, 2, "Reference", "T", "Reference", 0},
    };
    for (const Page& r : rows) {
      db.Execute(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ContextString, HelpID, ExcludePDF, "
                 "ExcludeRTF, ExcludePrintable, RV) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                 {r.id, r.parent, r.seq, QString::fromUtf8(r.title), QLatin1String(r.type), QLatin1String(r.cs), r.id * 10,
                  r.excluded, r.excluded, r.excluded, PageDocument(u"Body text of page %1."_s.arg(r.id))});
    }
    db.Execute(u"DELETE FROM KeysTopics"_s);
    db.Execute(u"DELETE FROM Keys"_s);
    struct Key { int id, parent, seq; const char* keyword; std::vector<const char*> pages; };
    const Key keys[] = {
        {1, 0, 1, "install", {"Intro", "Reference"}},
        {2, 1, 1, "zebra crossing", {"Reference"}},
        {3, 0, 2, "éclair", {"Intro"}},
        {4, 0, 3, "Avocado", {"Reference"}},
        {5, 0, 4, "apple", {"Intro"}},
        {6, 0, 5, "hidden", {"Setup"}},
    };
    for (const Key& k : keys) {
      db.Execute(u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (?, ?, ?, ?)"_s,
                 {k.id, k.parent, k.seq, QString::fromUtf8(k.keyword)});
      for (const char* page : k.pages) {
        db.Execute(u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES (?, ?, 'x')"_s,
                   {QString::fromUtf8(k.keyword), QLatin1String(page)});
      }
    }
    module->SetProjectProperty(ProjectProp::OutputFileName, u"Guide"_s);
    module->SetProjectProperty(ProjectProp::HelpTitle, u"The Guide"_s);
    StoreEveryPageOnItsOwnSheet(*module);
    UseDocumentFolders(tmp.path());
    RegisterDocumentOutputs(outputs, &NewRichViewDocumentPager);
  }
  void TearDown() override {
    ForgetDocumentFolders();
    SettingsTest::TearDown();
  }

  // Documentation Options as a person fills it in, then OK.
  void SetUpDocumentation(const std::function<void(QDialog&)>& act) {
    dialogs->ExpectForm(u"TfrmDoc"_s, [act](QDialog& d) {
      d.show();
      act(d);
      Click(d, "btnOK");
      return int(mrNone);
    });
    ASSERT_TRUE(ShowDocOptions(*module));
  }

  // The looks the contents and index tests set: a big red centred contents
  // title, headings and topics in sizes of their own, a right-aligned index
  // title, blue letter headings and small keywords.
  void SetUpLooks() {
    SetUpDocumentation([](QDialog& d) {
      Click(d, "btnTOC");
      SetText(d, "fldTocTitle", u"Table of Contents"_s);
      SetText(d, "fldTocTitleSize", u"28"_s);
      SetText(d, "cobTocTitleColor", u"Red"_s);
      Click(d, "btnTitleAlignCenter");
      SetText(d, "fldTocHSize", u"16"_s);
      SetText(d, "fldTocTSize", u"11"_s);
      Click(d, "btnTItalic");
      Click(d, "btnIndex");
      SetText(d, "fldKTitle", u"Keyword Index"_s);
      SetText(d, "fldKSize", u"24"_s);
      Click(d, "btnKAlignRight");
      SetChecked(d, "grpUseAH", true);
      SetText(d, "fldAHSize", u"18"_s);
      SetText(d, "fldAHColor", u"Blue"_s);
      SetText(d, "fldKWSize", u"9"_s);
    });
  }

  TCompileResult Compile(const QString& word, bool printout = false) {
    TCompileSession session(*module, outputs);
    if (printout) session.Controls.SetChecked(u"cbxDocPrintable"_s, true);
    return session.Compile(word);
  }

  TOutputRegistry outputs;
};

// ---- Tests -------------------------------------------------------------------

TEST_F(DocumentContentsTest, ContentsAndIndexTakeTheLooksSetInDocumentationOptions) {
  if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  SetUpLooks();
  const struct {
    const char* word;
    bool ours;  // our own PDF, whose page numbers are checked too; else LibreOffice's layout of the Word RTF
  } outputsToRead[] = {{"pdf", true}, {"rtf", false}};
  for (const auto& c : outputsToRead) {
    SCOPED_TRACE(c.word);
    const TCompileResult result = Compile(QLatin1String(c.word));
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    QTemporaryDir dir;
    const QString pdf = c.ours ? result.outputFile : LibreOfficePdf(result.outputFile, dir);
    if (pdf.isEmpty()) {
      ADD_FAILURE() << "soffice is not installed";
      continue;
    }
    Keep(pdf, u"contents-looks-"_s + QLatin1String(c.word) + u".pdf"_s);
    const TPdfWords words = ReadWords(pdf);
    ASSERT_FALSE(words.pages.empty()) << pdf.toStdString();

    // The contents: the title in 28 points, red and centred; entries in their styles.
    const int contents = words.PageOf(u"Table"_s);
    ASSERT_GT(contents, 0);
    const double pageWidth = words.pages[size_t(contents - 1)].width();
    const TPdfWord* title = words.Find(u"Table"_s, contents);
    const TPdfWord* titleEnd = words.Find(u"Contents"_s, contents);
    ExpectSize(title, 28, "contents title");
    ASSERT_NE(titleEnd, nullptr);
    EXPECT_NEAR((title->x0 + titleEnd->x1) / 2, pageWidth / 2, 6) << "centred";
    EXPECT_LT(title->y0, 20 * 72 / 25.4 + 30) << "at the top of its page, below the top margin";
    EXPECT_GT(PixelsOfColour(pdf, *title, qRgb(255, 0, 0)), 20) << "red";
    ExpectSize(words.FindStart(u"Getting"_s, contents), 16, "heading entry");
    ExpectSize(words.FindStart(u"Intro"_s, contents), 11, "topic entry");
    EXPECT_EQ(words.Find(u"Secret"_s), nullptr);

    // The index: the title right-aligned, blue letter headings, keywords nested under theirs.
    const int index = words.PageOf(u"Keyword"_s);
    ASSERT_GT(index, contents);
    const TPdfWord* indexTitle = words.Find(u"Index"_s, index);
    ExpectSize(indexTitle, 24, "index title");
    // Right-aligned: it ends where the keyword lines' page numbers may end,
    // well right of the letter headings at the left edge.
    EXPECT_GT(indexTitle->x1, pageWidth * 0.8) << "right-aligned";
    const QStringList order = {u"Keyword"_s, u"A"_s, u"apple"_s, u"Avocado"_s, u"I"_s, u"install"_s,
                               u"zebra"_s, u"é"_s, u"éclair"_s};
    double y = -1;
    for (const QString& text : order) {
      const TPdfWord* word = words.Find(text, index);
      ASSERT_NE(word, nullptr) << text.toStdString();
      EXPECT_GT(word->y0, y) << text.toStdString() << " out of order";
      y = word->y0;
    }
    ExpectSize(words.Find(u"A"_s, index), 18, "letter heading");
    EXPECT_GT(PixelsOfColour(pdf, *words.Find(u"A"_s, index), qRgb(0, 0, 255)), 10) << "blue";
    ExpectSize(words.Find(u"apple"_s, index), 9, "keyword");
    EXPECT_GT(words.Find(u"zebra"_s, index)->x0, words.Find(u"install"_s, index)->x0 + 5) << "nested";
    EXPECT_EQ(words.Find(u"Z"_s, index), nullptr) << "a sub-keyword starts no letter group";
    EXPECT_EQ(words.Find(u"hidden"_s), nullptr) << "a keyword of a left-out page only";

    if (c.ours) {
      // Each line gives the pages its titles and keywords stand on.
      const QStringList pages = PdfText(pdf).split(u'\f');
      const int intro = words.PageOf(u"2."_s), reference = words.PageOf(u"4."_s);
      ASSERT_GT(intro, 0);
      EXPECT_TRUE(QRegularExpression(u"Intro[ .]*%1\\b"_s.arg(intro)).match(pages[contents - 1]).hasMatch())
          << pages[contents - 1].toStdString();
      EXPECT_TRUE(pages[index - 1].contains(u"install  %1, %2"_s.arg(intro).arg(reference)) ||
                  QRegularExpression(u"install\\s+%1, %2"_s.arg(intro).arg(reference)).match(pages[index - 1]).hasMatch())
          << pages[index - 1].toStdString();
      EXPECT_TRUE(QRegularExpression(u"zebra crossing\\s+%1\\b"_s.arg(reference)).match(pages[index - 1]).hasMatch());
    }
  }
}

TEST_F(DocumentContentsTest, ThePrintoutKeepsTheLooksOfContentsAndIndex) {
  SetUpLooks();
  const TCompileResult result = Compile(u"rtf"_s, true);
  ASSERT_TRUE(result.ok) << result.message.toStdString();
  rv::TRichViewEdit printout;
  ASSERT_TRUE(printout.LoadRVF(result.outputFile));
  const rv::TCustomRVData& data = *printout.RVData();
  const rv::TRVStyle& style = *printout.Style();
  // The first item of each text, with its font and its paragraph's alignment.
  const auto find = [&](const QString& text) -> const rv::TCustomRVItemInfo* {
    for (int i = 0; i < data.ItemCount(); ++i)
      if (data.GetItem(i)->IsText() && data.GetItemText(i).startsWith(text)) return data.GetItem(i);
    return nullptr;
  };
  const struct {
    const char* text;
    int size;
    rv::TColor color;
    quint8 styleBits;
    rv::TRVAlignment alignment;
  } cases[] = {
      {"Table of Contents", 28, 0x0000FF, rv::fsBold, rv::rvaCenter},
      {"Getting Started", 16, 0, rv::fsBold, rv::rvaLeft},
      {"    Intro", 11, 0, rv::fsItalic, rv::rvaLeft},
      {"Keyword Index", 24, 0, rv::fsBold, rv::rvaRight},
      {"- A -", 18, 0xFF0000, rv::fsBold, rv::rvaLeft},
      {"apple  ", 9, 0, 0, rv::rvaLeft},
      {"    zebra crossing  ", 9, 0, 0, rv::rvaLeft},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const rv::TCustomRVItemInfo* item = find(QString::fromUtf8(c.text));
    ASSERT_NE(item, nullptr) << data.GetPlainText(1000).toStdString();
    const rv::TFontInfo& font = style.TextStyles[item->StyleNo()];
    EXPECT_EQ(font.Size, c.size);
    EXPECT_EQ(font.Color, c.color);
    EXPECT_EQ(font.Style & (rv::fsBold | rv::fsItalic | rv::fsUnderline), c.styleBits);
    EXPECT_EQ(style.ParaStyles[item->ParaNo].Alignment, c.alignment);
  }
  // Laid out in pages as the print preview shows them, the contents page (the
  // one with the red title) has its page numbers at the right edge of the lines.
  auto pager = NewRichViewDocumentPager();
  const int pageCount = pager->Paginate(printout, TDocumentPageGeometry{});
  bool contentsSeen = false;
  for (int p = 1; p <= pageCount && !contentsSeen; ++p) {
    QImage page(794, 1123, QImage::Format_RGB32);  // A4 at 96 per inch
    page.fill(Qt::white);
    {
      QPainter painter(&page);
      pager->DrawPage(p, painter, QRectF(0, 0, page.width(), page.height()));
    }
    int red = 0, rightInk = 0;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x) {
        const QRgb c = page.pixel(x, y);
        if (qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80) ++red;
        // The last tenth of the print area, where only right-aligned numbers reach.
        if (x > 794 * 0.85 && x < 794 - 20 * 96 / 25.4 + 2 && qGray(c) < 128) ++rightInk;
      }
    if (red < 50) continue;
    contentsSeen = true;
    EXPECT_GT(rightInk, 20) << "the page numbers stand on their lines' right";
  }
  EXPECT_TRUE(contentsSeen);

  const QString text = data.GetPlainText(1000);
  EXPECT_FALSE(text.contains(u"hidden"_s));
  EXPECT_FALSE(text.contains(u"000"_s)) << "every line has its page number";
  EXPECT_LT(text.indexOf(u"- A -"_s), text.indexOf(u"- I -"_s));
  EXPECT_LT(text.indexOf(u"- I -"_s), text.indexOf(u"- é -"_s));
}

TEST_F(DocumentContentsTest, TheTrailingCharacterLeadsToThePageNumber) {
  // The dialog keeps the row's trailing character as it was; these are values a project holds.
  const struct {
    const char* trailing;
    const char* pdfLine;     // the contents line of Intro in the PDF's text
    const char* rtfLeader;   // the tab's leader in the Word RTF document
  } cases[] = {
      {".", R"(Intro\s*\.{5,}\s*\d+)", "\\tqr\\tldot\\tx"},
      {"-", R"(Intro\s*-{5,}\s*\d+)", "\\tqr\\tlhyph\\tx"},
      {"", R"(Intro\s+\d+)", "\\tqr\\tx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.trailing);
    module->db->Execute(u"UPDATE Documentation SET TOCTrailingCharacter = ?"_s, {QString::fromLatin1(c.trailing)});
    const TCompileResult pdf = Compile(u"pdf"_s);
    ASSERT_TRUE(pdf.ok) << pdf.message.toStdString();
    const QString text = LayoutText(pdf.outputFile);
    EXPECT_TRUE(QRegularExpression(QLatin1String(c.pdfLine)).match(text).hasMatch()) << text.toStdString();
    if (!*c.trailing) {
      EXPECT_FALSE(text.contains(u".........."_s));
    }
    const TCompileResult rtf = Compile(u"rtf"_s);
    ASSERT_TRUE(rtf.ok) << rtf.message.toStdString();
    QFile file(rtf.outputFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains(c.rtfLeader));
  }
}

TEST_F(DocumentContentsTest, EntriesAndKeywordsShowPlaceholdersAndVariablesReplaced) {
  TVariableRow product;
  product.ID = AddVariable(*module->db, u"Product"_s);
  product.Description = u"Product"_s;
  product.PlainText = true;
  rv::TRichViewEdit value;
  value.RVData()->AddNL(u"Zeruzi Pro"_s, 0, 0);
  value.Format();
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(value.SaveRVFToStream(buffer));
  product.ReplaceWith = buffer.data();
  SaveVariable(*module->db, product, true);
  module->db->Execute(u"UPDATE Topics SET Title = 'Reference [$HELPID] of [$Product]' WHERE ID = 4"_s);
  module->db->Execute(u"UPDATE Keys SET Keyword = 'apple for [$Product]' WHERE ID = 5"_s);
  module->db->Execute(u"UPDATE KeysTopics SET Keyword = 'apple for [$Product]' WHERE Keyword = 'apple'"_s);
  SetUpDocumentation([](QDialog& d) {
    Click(d, "btnIndex");
    SetText(d, "fldKTitle", u"Index of [$Product]"_s);
  });
  const struct {
    const char* word;
    bool printout;
  } cases[] = {{"pdf", false}, {"rtf", false}, {"rtf", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.word) + (c.printout ? " printout" : ""));
    const TCompileResult result = Compile(QLatin1String(c.word), c.printout);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    QString text;
    if (QLatin1String(c.word) == QLatin1String("pdf")) {
      text = PdfText(result.outputFile);
    } else if (c.printout) {
      rv::TRichViewEdit printout;
      ASSERT_TRUE(printout.LoadRVF(result.outputFile));
      text = printout.RVData()->GetPlainText(1000);
    } else {
      QFile file(result.outputFile);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      text = QString::fromLatin1(file.readAll());
    }
    EXPECT_TRUE(text.contains(u"Reference 40 of Zeruzi Pro"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"apple for Zeruzi Pro"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Index of Zeruzi Pro"_s)) << text.toStdString();
  }
}

TEST_F(DocumentContentsTest, LongContentsAndLongPageListsRunOnWithEveryNumber) {
  if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  // Eighty more topics, all carrying one keyword: the contents runs over two
  // pages and the keyword's page numbers over several lines.
  constexpr int kTopics = 80;
  module->db->Execute(u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (50, 0, 50, 'everywhere')"_s);
  for (int i = 0; i < kTopics; ++i) {
    module->db->Execute(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ContextString, HelpID, RV) "
                        "VALUES (?, 0, ?, ?, 'T', ?, ?, ?)"_s,
                        {100 + i, 10 + i, u"Topic %1"_s.arg(i), u"T%1"_s.arg(i), 100 + i,
                         PageDocument(u"Body of topic %1x."_s.arg(i))});
    module->db->Execute(u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('everywhere', ?, 'x')"_s,
                        {u"T%1"_s.arg(i)});
  }
  const TCompileResult result = Compile(u"pdf"_s);
  ASSERT_TRUE(result.ok) << result.message.toStdString();
  Keep(result.outputFile, u"contents-long.pdf"_s);
  const TPdfWords words = ReadWords(result.outputFile);
  const QStringList pages = LayoutText(result.outputFile).split(u'\f');

  // Where each topic's body is, and its contents line giving that page.
  QSet<int> topicPages;
  int contentsPages = 0;
  for (int i = 0; i < kTopics; ++i) {
    const int page = words.PageOf(u"%1x."_s.arg(i));
    ASSERT_GT(page, 0) << i;
    topicPages.insert(page);
    const QRegularExpression line(u"Topic %1 [ .]*%2\\n"_s.arg(i).arg(page));
    int found = 0;
    for (int p = 0; p < pages.size() && p < 4; ++p)
      if (line.match(pages[p]).hasMatch()) found = p + 1;
    EXPECT_GT(found, 0) << "no contents line for topic " << i;
    contentsPages = std::max(contentsPages, found);
  }
  EXPECT_EQ(contentsPages, 3) << "the contents runs on to a second page";
  int titles = 0;
  for (const TPdfWord& w : words.words) titles += w.text == u"Contents"_s;
  EXPECT_EQ(titles, 1) << "the title heads the first contents page only";

  // Every page of the keyword in the index, none past the right margin.
  const int index = words.PageOf(u"everywhere"_s);
  ASSERT_GT(index, 0);
  const double right = words.pages[size_t(index - 1)].width() - 20 * 72 / 25.4;
  const double bottom = words.pages[size_t(index - 1)].height() - 20 * 72 / 25.4;
  QSet<int> listed;
  int lines = 0;
  double lastY = -1;
  for (const TPdfWord& w : words.words) {
    if (w.page < index || w.y1 > bottom) continue;  // the page-number line below the print area
    bool number = false;
    const int value = QString(w.text).remove(u',').toInt(&number);
    if (!number) continue;
    listed.insert(value);
    EXPECT_LE(w.x1, right + 1) << value;
    if (w.y0 > lastY + 1) ++lines;
    lastY = w.y0;
  }
  EXPECT_TRUE(listed.contains(topicPages)) << "every page of the keyword is listed";
  EXPECT_GE(lines, 3) << "the numbers run on over lines of their own";
}

TEST_F(DocumentContentsTest, LetterHeadingsComeAndGoWithTheirBox) {
  for (const bool ticked : {true, false}) {
    SCOPED_TRACE(ticked);
    SetUpDocumentation([ticked](QDialog& d) {
      Click(d, "btnIndex");
      SetChecked(d, "grpUseAH", ticked);
    });
    const TCompileResult pdf = Compile(u"pdf"_s);
    ASSERT_TRUE(pdf.ok) << pdf.message.toStdString();
    const TPdfWords words = ReadWords(pdf.outputFile);
    const int index = words.PageOf(u"Avocado"_s);
    ASSERT_GT(index, 0);
    for (const char* letter : {"A", "I", "é"}) {
      EXPECT_EQ(words.Find(QString::fromUtf8(letter), index) != nullptr, ticked) << letter;
    }
    const TCompileResult rtf = Compile(u"rtf"_s);
    ASSERT_TRUE(rtf.ok) << rtf.message.toStdString();
    QFile file(rtf.outputFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().contains(" - A -\\par"), ticked);
  }
}

}  // namespace
}  // namespace zeruzi::test
