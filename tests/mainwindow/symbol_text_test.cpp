// symbol_text_test.cpp
//
// What the main window's page editor draws for the Windows symbol faces and
// what its status bar says of Unicode pages, on the real window over a project
// made from the template: Format > Bullets chosen in the menu bar draws a
// bullet left of the paragraph; list markers and text runs in Symbol and
// Wingdings show the same pixels as their Unicode look-alikes typed in an
// installed face; the Unicode indicator follows the page clicked in the
// contents tree.
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "app/globals.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "common/page_document.h"
#include "common/program_settings.h"
#include "common/project_rows.h"
#include "common/seam_test.h"
#include "mainwindow/navigation/navigation_panes.h"
#include "mainwindow/tq_main.h"
#include "mainwindow/tq_main_road.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvgraphic.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvstyle.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/sys/files.h"
#include "platform/vt/vt_tree.h"
#include "store/tq_dm.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

// Pixels dark enough to be ink in the rectangle of the image.
int DarkPixels(const QImage& image, const QRect& rect) {
  int dark = 0;
  const QRect r = rect.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (qGray(image.pixel(x, y)) < 160) ++dark;
  return dark;
}

// A page whose paragraphs each hold one run of (text, face) after an optional
// list marker; the faces become the document's text styles and list levels.
struct TRun {
  const char* Face;
  QString Text;
  bool Unicode = false;
};
struct TMarker {
  const char* Face = nullptr;  // no marker
  QString Text;
  bool UnicodeBullet = false;
};

QByteArray Document(const QList<std::pair<TMarker, TRun>>& paragraphs, bool pictureFirst = false) {
  rv::TRichViewEdit editor;
  rv::TRVStyle& style = *editor.Style();
  style.TextStyles.resize(1);
  style.TextStyles[0].FontName = u"Arial"_s;
  style.TextStyles[0].Size = 10;
  rv::TCustomRVData& data = *editor.RVData();
  if (pictureFirst) {
    QImage picture(12, 12, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const rv::TRVGraphic graphic = rv::TRVGraphic::FromImage(picture, u"TPNGObject"_s);
    data.AddPicture(u"logo"_s, graphic, 0, rv::rvvaBaseline);
  }
  for (const auto& [marker, run] : paragraphs) {
    rv::TFontInfo font = style.TextStyles[0];
    font.FontName = QString::fromLatin1(run.Face);
    font.Unicode = run.Unicode;
    font.Charset = font.FontName == u"Symbol"_s || font.FontName == u"Wingdings"_s ? rv::SYMBOL_CHARSET : rv::DEFAULT_CHARSET;
    const int styleNo = style.AddTextStyle(font);
    if (marker.Face) {
      rv::TRVListLevel level;
      level.ListType = marker.UnicodeBullet ? rv::rvlstUnicodeBullet : rv::rvlstBullet;
      (marker.UnicodeBullet ? level.FormatStringW : level.FormatString) = marker.Text;
      level.Font.Name = QString::fromLatin1(marker.Face);
      level.Font.Size = 10;
      level.LeftIndent = 24;
      rv::TRVListInfo list;
      list.Levels << level;
      style.ListStyles << list;
      data.AddItem(std::make_unique<rv::TRVMarkerItemInfo>(int(style.ListStyles.size()) - 1, 0));
      data.Add(run.Text, styleNo);
    } else {
      data.AddNL(run.Text, styleNo, 0);
    }
  }
  return test::StoredDocument(editor);
}

class SymbolTextTest : public test::SeamTest {
 protected:
  void SetUp() override {
    SeamTest::SetUp();
    ASSERT_TRUE(tmp.isValid());
    test::UsePrivateProgramSettings(tmp.path());
    BO_PROGRAM_CLOSING = false;
    const QString folder = tmp.path() + u"/Fixture"_s;
    QDir().mkpath(folder);
    project = folder + u"/Fixture.mdb"_s;
    ASSERT_TRUE(FileCopy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + u"/Templates/MasterDatabase.mdb"_s, project));
    for (const char* table : {"Topics", "Popups", "Keys", "KeysTopics"})
      test::ExecOnProject(project, u"DELETE FROM "_s + QLatin1String(table));
    IniWriteString(plIni.IniFile, u"IDE"_s, u"LastProject"_s, project);
  }
  void TearDown() override {
    if (window) window->close();
    window.reset();
    SeamTest::TearDown();
  }
  int AddTopic(const QString& title, int sequence, const QByteArray& body) {
    test::ExecOnProject(project,
                        u"INSERT INTO Topics (ParentID, Sequence, Title, PageType, ImageIndex, HelpID, ContextString, RV) "
                        "VALUES (0, ?, ?, 'T', 9, ?, ?, ?)"_s,
                        {sequence, title, sequence, u"page_%1"_s.arg(sequence), body});
    return test::ValueFromProject(project, u"SELECT max(ID) FROM Topics"_s).toInt();
  }
  void Open() {
    window = std::make_unique<TfrmMain>();
    window->resize(1200, 800);
    window->show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_EQ(dm->ProjectFile(), project);
  }
  // A left click on the page's title in the contents tree.
  void ClickPage(int id) {
    TVTree& tree = *window->Navigation->Contents->vtC;
    TVNode* node = tree.Model().FindNodeByTableID(id);
    ASSERT_NE(node, nullptr) << id;
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.GetDisplayRect(node, 0, true).center());
    QCoreApplication::processEvents();
    ASSERT_EQ(I_V5_CURRENTLY_LOADED_TOPIC_ID, id);
  }
  // Format > Bullets, chosen with the mouse in the menu bar.
  void ChooseFormatBullets() {
    QMenuBar* bar = window->menuBar();
    auto* format = window->findChild<QMenu*>(u"mnuFormat"_s);
    ASSERT_NE(format, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(format->menuAction()).center());
    QCoreApplication::processEvents();
    ASSERT_TRUE(format->isVisible());
    QAction* bullets = window->findChild<QAction*>(u"mnuFormatBullets"_s);
    ASSERT_NE(bullets, nullptr);
    ASSERT_TRUE(bullets->isVisible() && bullets->isEnabled());
    QTest::mouseClick(format, Qt::LeftButton, {}, format->actionGeometry(bullets).center());
    QCoreApplication::processEvents();
  }
  rv::TRichViewEditWidget& Editor() { return *window->PageEditors->rvScrollView; }
  QImage Shot() { return Editor().viewport()->grab().toImage(); }
  // The rectangle a paragraph takes on the editor's viewport.
  QRect ParagraphRect(int n) {
    QTextDocument& doc = *Editor().document();
    const QRectF r = doc.documentLayout()->blockBoundingRect(doc.findBlockByNumber(n));
    return r.toAlignedRect().translated(0, -Editor().verticalScrollBar()->value());
  }

  QTemporaryDir tmp;
  QString project;
  std::unique_ptr<TfrmMain> window;
};

TEST_F(SymbolTextTest, FormatBulletsFromTheMenuDrawsABulletLeftOfTheText) {
  AddTopic(u"Listed"_s, 1, test::PageDocument(u"Listed paragraph"_s));
  Open();
  rv::TRichViewEditWidget& editor = Editor();
  QTest::mouseClick(editor.viewport(), Qt::LeftButton, {}, editor.cursorRect().center());
  ChooseFormatBullets();
  rv::TRichViewEdit& body = window->PageEditors->rvScroll;
  ASSERT_EQ(body.RVData()->GetItem(0)->Kind(), rv::TRVItemKind::Marker);
  // Everything left of the text on its line is the marker's.
  const QTextBlock block = editor.document()->firstBlock();
  const QTextLine line = block.layout()->lineAt(0);
  const QPointF origin = block.layout()->position();
  const int textLeft = int(origin.x() + line.cursorToX(1));
  ASSERT_GT(textLeft, 12) << "the paragraph is indented";
  const QRect band(0, int(origin.y() + line.y()), textLeft - 1, int(line.height()));
  // The caret blinks at the paragraph's start: its columns are left out.
  QImage shot = Shot();
  const QRect caret = editor.cursorRect().adjusted(-1, 0, 1, 0);
  for (int y = caret.top(); y <= caret.bottom(); ++y)
    for (int x = caret.left(); x <= caret.right(); ++x)
      if (shot.rect().contains(x, y)) shot.setPixel(x, y, qRgb(255, 255, 255));
  // A bullet, not a speck: several pixels of ink, standing within the text's
  // height rather than above it.
  int bottom = band.top();
  for (int y = band.top(); y <= band.bottom(); ++y)
    if (DarkPixels(shot, QRect(band.left(), y, band.width(), 1)) > 0) bottom = y;
  EXPECT_GE(DarkPixels(shot, band), 6) << "a bullet is drawn left of the text";
  const int baseline = int(origin.y() + line.y() + line.ascent());
  EXPECT_GE(bottom, baseline - int(line.ascent() / 2)) << "the bullet stands near the baseline, not above the text";
}

// Each case: a paragraph in a symbol face next to one typed in an installed
// face with the characters the symbol face stands for; both draw alike.
TEST_F(SymbolTextTest, SymbolAndWingdingsDrawAsTheirUnicodeLookAlikes) {
  const QList<std::pair<TMarker, TRun>> paragraphs = {
      {{"Wingdings", QString(QChar(0x6E))}, {"Arial", u"Square item"_s}},              // black square
      {{"DejaVu Sans", QString(QChar(0x25A0)), true}, {"Arial", u"Square item"_s}},
      {{"Wingdings", QString(QChar(0xFC))}, {"Arial", u"Checked item"_s}},             // check mark
      {{"DejaVu Sans", QString(QChar(0x2714)), true}, {"Arial", u"Checked item"_s}},
      {{}, {"Symbol", u"abgW \xB7 \xA5"_s}},                                          // Greek, bullet, infinity
      {{}, {"DejaVu Sans", u"\u03B1\u03B2\u03B3\u03A9 \u2022 \u221E"_s}},
      {{}, {"Wingdings", u"\xFC\xD8"_s}},                                              // typed in Wingdings
      {{}, {"DejaVu Sans", u"\u2714\u27A2"_s}},
      {{}, {"Symbol", QString(QChar(0xF061)) + QChar(0xF0B7)}},                      // the private-use form
      {{}, {"DejaVu Sans", u"\u03B1\u2022"_s}},
  };
  AddTopic(u"Other"_s, 1, test::PageDocument(u"Another page"_s));
  const int symbols = AddTopic(u"Symbols"_s, 2, Document(paragraphs));
  Open();
  ClickPage(symbols);
  const QImage shot = Shot();
  shot.save(tmp.path() + u"/symbols.png"_s);
  for (int n = 0; n + 1 < paragraphs.size(); n += 2) {
    SCOPED_TRACE(n);
    const QRect first = ParagraphRect(n), second = ParagraphRect(n + 1);
    ASSERT_EQ(first.size(), second.size());
    const QImage a = shot.copy(first), b = shot.copy(second);
    EXPECT_GT(DarkPixels(a, a.rect()), 10);
    EXPECT_EQ(a, b) << "paragraph " << n << " does not draw as its look-alike";
  }
}

TEST_F(SymbolTextTest, TheUnicodeIndicatorFollowsThePageClickedInTheContents) {
  const QByteArray plain = Document({{{}, {"Arial", u"Plain text"_s}}});
  const QByteArray unicode = Document({{{}, {"Arial", u"\u03A9\u03BC\u03AD\u03B3\u03B1 \u03BA\u03B5\u03AF\u03BC\u03B5\u03BD\u03BF"_s, true}}});
  const QByteArray pictureFirst = Document({{{}, {"Arial", u"\u6F22\u5B57\u30C6\u30B9\u30C8"_s, true}}}, true);
  const QByteArray listFirst =
      Document({{{"DejaVu Sans", QString(QChar(0x2022)), true}, {"Arial", u"\u0421\u043F\u0440\u0430\u0432\u043A\u0430"_s, true}}});
  const int plainPage = AddTopic(u"Plain"_s, 1, plain);
  const struct {
    const char* title;
    QByteArray body;
    bool unicode;
  } cases[] = {{"Greek", unicode, true}, {"Picture first", pictureFirst, true}, {"List first", listFirst, true},
               {"Plain again", plain, false}};
  QList<int> ids;
  int sequence = 2;
  for (const auto& c : cases) ids << AddTopic(QString::fromLatin1(c.title), sequence++, c.body);
  Open();
  QLabel* indicator = window->statusUnicode;
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].title);
    ClickPage(plainPage);
    EXPECT_TRUE(indicator->isHidden());
    ClickPage(ids[int(i)]);
    EXPECT_EQ(!indicator->isHidden(), cases[i].unicode);
  }
}

}  // namespace
}  // namespace zeruzi
