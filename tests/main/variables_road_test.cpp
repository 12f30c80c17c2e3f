// variables_road_test.cpp
//
// Variables as a person puts them into a page of the demo project in the
// real main window, compiled by the real program with -compile= into every
// output that replaces variables. A variable made in the Variables window and
// put in with Insert > Variable is compiled in the style of the text around
// its marker, not in the marker's blue on yellow: in the HTML Help and web
// pages, the Word RTF document and the PDF as drawn. A variable whose stored
// value cannot be read leaves its marker and the rest of the page as they
// were, and the run says which page and which variable.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QCheckBox>
#include <QTest>
#include <QToolButton>

#include "app/tntpxedit.h"
#include "app/tq_smallforms.h"
#include "common/demo_window_test.h"
#include "common/menu_watch.h"
#include "editing/ui/tq_Variables.h"
#include "formatdialogs/ui/preview_dialog.h"
#include "mainwindow/tq_main.h"
#include "pages/tq_hot_image.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvstyle.h"
#include "platform/db/connection.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/print/rvpreview.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/ui/scripted_responder.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

bool Have(const char* program) { return !QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty(); }

QString ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Every file under folder whose name ends with one of the suffixes, read as text.
QStringList FilesUnder(const QString& folder, const QStringList& patterns) {
  QStringList texts;
  for (QDirIterator it(folder, patterns, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
    texts << ReadFile(it.next());
  return texts;
}

QString OutputOf(const QString& program, const QStringList& args) {
  QProcess process;
  process.start(program, args);
  if (!process.waitForFinished(120000)) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

class VariablesRoadTest : public test::DemoWindowTest {
 protected:
  // The name the Variables window asks for when Add is pressed.
  void ExpectName(const QString& name) {
    dialogs->ExpectForm(u"TfrmGetResponse"_s, [name](QDialog& d) {
      static_cast<TfrmGetResponse&>(d).editText->setText(name);
      return int(QDialog::Accepted);
    });
  }
  // Tools > Variables: Add, the name, the value typed, OK.
  void AddVariableInTheWindow(const QString& name, const QString& value) {
    ExpectName(name);
    dialogs->ExpectForm(u"TfrmVariables"_s, [value](QDialog& d) -> int {
      auto& form = static_cast<TfrmVariables&>(d);
      Click(form, "btnAdd");
      form.rvVDocument->InsertText(value);
      Click(form, "btnOK");
      return form.result();
    });
    window->Action(u"mnuVariables"_s)->trigger();
    ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  }
  // Insert > Variable with marker chosen, at the caret of the body.
  void InsertVariable(const QString& marker) {
    dialogs->ExpectForm(u"TfrmInsertVariable"_s, [marker](QDialog& d) {
      auto& form = static_cast<TfrmInsertVariable&>(d);
      form.vtV->setCurrentItem(form.vtV->findItems(marker, Qt::MatchExactly).value(0));
      Click(form, "btnOK");
      return form.result();
    });
    window->Action(u"mnuInsertVariable"_s)->trigger();
    ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  }
  // The real program compiles the project to each output word in turn from one settings file.
  int CompileTo(const QStringList& words, QString& printed) {
    static const char* const keys[] = {"FormatToCompileTo", "SecondCompile", "ThirdCompile", "FourthCompile",
                                       "FifthCompile",      "SixthCompile",  "SeventhCompile"};
    QByteArray text = "[Compile Options]\r\n";
    for (qsizetype i = 0; i < words.size(); ++i) text += QByteArray(keys[i]) + '=' + words[i].toUtf8() + "\r\n";
    const QString settings = tmp.path() + u"/outputs.ini"_s;
    QFile f(settings);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) < 0) return -103;
    f.close();
    return RunProgram({project, u"-compile="_s + settings}, printed);
  }
  QString Folder() const { return QFileInfo(project).absolutePath(); }
  // With ZERUZI_SCREENSHOT_DIR set, the compiled outputs are copied there
  // (under name) for a person to look at.
  void KeepCompiledOutputs(const char* name) {
    const QString dir = qEnvironmentVariable("ZERUZI_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    for (const char* output : {"HtmlHelp", "Website", "PDF", "Documentation", "WinHelp", "PocketPC"}) {
      const QString from = Folder() + u'/' + QLatin1String(output);
      for (QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString file = it.next();
        const QString to = dir + u'/' + QLatin1String(name) + u'/' + QLatin1String(output) + file.mid(from.size());
        QDir().mkpath(QFileInfo(to).absolutePath());
        QFile::copy(file, to);
      }
    }
  }
  // The one compiled page of folder (HTML, in subfolders too) that holds text.
  QString PageHolding(const QString& folder, const QString& text) {
    return FindCompiledPage(folder, [&text](const QString& page) { return page.contains(text); });
  }
};

// In the PDF as drawn, the box of the word following "Version" on its page:
// the page number (from 1) and the box in points; page 0 when not found.
struct TWordBox {
  int page = 0;
  QRectF box;
};

TWordBox WordAfter(const QString& pdf, const QString& before, const QString& word) {
  const QString xml = OutputOf(u"pdftotext"_s, {u"-bbox"_s, pdf, u"-"_s});
  static const QRegularExpression token(
      uR"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"_s);
  TWordBox found;
  int page = 0;
  QString previous;
  for (auto it = token.globalMatch(xml); it.hasNext();) {
    const auto m = it.next();
    if (m.captured(0).startsWith(u"<page"_s)) {
      ++page;
      continue;
    }
    if (m.captured(5) == word && previous == before) {
      found.page = page;
      found.box = QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                         QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
      return found;
    }
    previous = m.captured(5);
  }
  return found;
}

// Tools > Variables makes VERSION with the text 2.4; Insert > Variable puts
// its marker after the typed "Version " (the marker shows blue on yellow in
// the editor). Every output writes "Version 2.4" as one run of the page's text.
TEST_F(VariablesRoadTest, AnInsertedVariableIsCompiledInTheStyleOfTheTextAroundIt) {
  if (!Have("chmcmd")) GTEST_SKIP() << "chmcmd is not installed";
  Open();
  AddVariableInTheWindow(u"VERSION"_s, u"2.4"_s);
  Select(PageId(u"Writing pages"_s));
  StartOfBody();
  Type(u"Version "_s);
  InsertVariable(u"[$VERSION]"_s);
  ASSERT_TRUE(BodyText().startsWith(u"Version [$VERSION] "_s)) << BodyText().left(80).toStdString();
  window->Action(u"mnuFileSaveProject"_s)->trigger();
  Close();

  QString printed;
  ASSERT_EQ(CompileTo({u"htmlhelp"_s, u"website"_s, u"rtf"_s, u"pdf"_s}, printed), 0) << printed.toStdString();
  KeepCompiledOutputs("inserted-variable");
  for (const char* output : {"HtmlHelp", "Website"}) {
    SCOPED_TRACE(output);
    const QString html = PageHolding(Folder() + u'/' + QLatin1String(output), u"This page shows the ways"_s);
    ASSERT_FALSE(html.isEmpty()) << printed.toStdString();
    EXPECT_FALSE(html.contains(u"[$VERSION]"_s));
    const qsizetype at = html.indexOf(u"2.4"_s);
    EXPECT_TRUE(html.contains(u"Version 2.4"_s)) << html.mid(std::max<qsizetype>(0, at - 300), 400).toStdString();
  }

  const QStringList rtf = FilesUnder(Folder() + u"/Documentation"_s, {u"*.rtf"_s});
  ASSERT_EQ(rtf.size(), 1) << printed.toStdString();
  const qsizetype at = rtf[0].indexOf(u"2.4"_s);
  EXPECT_TRUE(rtf[0].contains(u"Version 2.4"_s)) << rtf[0].mid(std::max<qsizetype>(0, at - 300), 400).toStdString();

  if (!Have("pdftotext") || !Have("pdftoppm")) GTEST_SKIP() << "poppler's tools are not installed";
  const QString pdf = Folder() + u"/PDF/Demo.pdf"_s;
  const TWordBox word = WordAfter(pdf, u"Version"_s, u"2.4"_s);
  ASSERT_GT(word.page, 0) << "the PDF shows \"Version 2.4\"";
  // The page drawn at 72 dots per inch: one pixel per point, as the boxes are measured.
  QTemporaryDir shots;
  const QString prefix = shots.path() + u"/page"_s;
  OutputOf(u"pdftoppm"_s, {u"-r"_s, u"72"_s, u"-f"_s, QString::number(word.page), u"-l"_s, QString::number(word.page),
                      u"-singlefile"_s, u"-png"_s, pdf, prefix});
  const QImage image(prefix + u".png"_s);
  ASSERT_FALSE(image.isNull());
  int yellow = 0, blue = 0, ink = 0;
  const QRect box = word.box.toAlignedRect().intersected(image.rect());
  for (int y = box.top(); y <= box.bottom(); ++y) {
    for (int x = box.left(); x <= box.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 200 && c.green() > 200 && c.blue() < 120) ++yellow;
      if (c.blue() > 150 && c.red() < 100 && c.green() < 100) ++blue;
      if (c.lightness() < 128) ++ink;
    }
  }
  EXPECT_EQ(yellow, 0) << "no marker background behind the value";
  EXPECT_EQ(blue, 0) << "the value is not in the marker's blue";
  EXPECT_GT(ink, 0) << "the value is drawn in the page's dark text";
}

// Insert > Variable puts the marker and a space after it in as one step:
// Ctrl+Z right after takes both away, and the redo key brings both back.
TEST_F(VariablesRoadTest, OneUndoTakesAnInsertedVariableAway) {
  Open();
  AddVariableInTheWindow(u"VERSION"_s, u"2.4"_s);
  Select(PageId(u"Writing pages"_s));
  StartOfBody();
  const QString before = BodyText();
  Type(u"Version "_s);
  Key(Qt::Key_Left);
  Key(Qt::Key_Right);
  InsertVariable(u"[$VERSION]"_s);
  ASSERT_TRUE(BodyText().startsWith(u"Version [$VERSION] "_s)) << BodyText().left(80).toStdString();
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_FALSE(BodyText().contains(u"[$VERSION]"_s)) << BodyText().left(80).toStdString();
  EXPECT_TRUE(BodyText().startsWith(u"Version "_s)) << "the typing before stays";
  EXPECT_FALSE(Body()->document()->toPlainText().contains(u"[$VERSION]"_s)) << "nor is the marker drawn";
  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_TRUE(BodyText().startsWith(u"Version [$VERSION] "_s)) << BodyText().left(80).toStdString();
  Key(Qt::Key_Z, Qt::ControlModifier);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(BodyText().toStdString(), before.toStdString());
}

// The page holding an inserted variable is left, opened again and edited
// once more (opening a page brings its styles in line with the project's),
// then saved: the value still compiles in the style of the text around it,
// with no trace of the marker's yellow.
TEST_F(VariablesRoadTest, AVariableKeepsThePagesStyleAfterItsPageIsOpenedAndSavedAgain) {
  if (!Have("chmcmd")) GTEST_SKIP() << "chmcmd is not installed";
  Open();
  AddVariableInTheWindow(u"VERSION"_s, u"2.4"_s);
  const int page = PageId(u"Writing pages"_s);
  Select(page);
  StartOfBody();
  Type(u"Version "_s);
  InsertVariable(u"[$VERSION]"_s);
  window->Action(u"mnuFileSaveProject"_s)->trigger();
  Select(PageId(u"Welcome to Zeruzi"_s));
  Select(page);
  ASSERT_TRUE(BodyText().startsWith(u"Version [$VERSION] "_s)) << BodyText().left(80).toStdString();
  StartOfBody();
  Type(u"Release "_s);
  window->Action(u"mnuFileSaveProject"_s)->trigger();
  Close();

  QString printed;
  ASSERT_EQ(CompileTo({u"htmlhelp"_s, u"website"_s, u"rtf"_s}, printed), 0) << printed.toStdString();
  KeepCompiledOutputs("variable-after-reload");
  for (const char* output : {"HtmlHelp", "Website"}) {
    SCOPED_TRACE(output);
    const QString html = PageHolding(Folder() + u'/' + QLatin1String(output), u"This page shows the ways"_s);
    ASSERT_FALSE(html.isEmpty()) << printed.toStdString();
    const qsizetype at = html.indexOf(u"Release Version"_s);
    ASSERT_GE(at, 0) << html.left(2000).toStdString();
    const QString line = html.mid(at, html.indexOf(u"</p>"_s, at) - at);
    EXPECT_TRUE(line.startsWith(u"Release Version 2.4"_s)) << line.toStdString();
    EXPECT_FALSE(line.contains(u"ffff00"_s, Qt::CaseInsensitive)) << line.toStdString();
  }
  const QStringList rtf = FilesUnder(Folder() + u"/Documentation"_s, {u"*.rtf"_s});
  ASSERT_EQ(rtf.size(), 1) << printed.toStdString();
  const qsizetype at = rtf[0].indexOf(u"2.4"_s);
  EXPECT_TRUE(rtf[0].contains(u"Release Version 2.4"_s)) << rtf[0].mid(std::max<qsizetype>(0, at - 300), 400).toStdString();
}

// A variable whose stored value cannot be read (a damaged row): each output
// keeps the page whole with the marker where the author typed it, the run
// succeeds, and says once which page and variable could not be replaced.
TEST_F(VariablesRoadTest, AValueThatCannotBeReadLeavesThePageAndSaysWhichVariableOnWhichPage) {
  Open();
  Select(PageId(u"Writing pages"_s));
  StartOfBody();
  Type(u"Damaged [$Bad] value and [$BadText] text. "_s);
  window->Action(u"mnuFileSaveProject"_s)->trigger();
  Close();
  {
    zdb::TADOConnection db(nullptr, u"damage"_s);
    db.Open(project);
    // One value inserted as a document, one as plain text.
    for (const auto& [marker, plainText] : {std::pair{u"[$Bad]"_s, false}, std::pair{u"[$BadText]"_s, true}}) {
      db.Execute(u"INSERT INTO Variables (Variable, Description, ReplaceWith, PlainText) VALUES (?, ?, ?, ?)"_s,
                 {marker, u"damaged"_s, QByteArray::fromHex("00112233445566778899AABBCCDDEEFF0102030405"), plainText});
    }
    db.Close();
  }
  QStringList words = {u"website"_s, u"rtf"_s, u"pdf"_s, u"winhelp"_s, u"pocketpc"_s};
  if (Have("chmcmd")) words.prepend(u"htmlhelp"_s);
  QString printed;
  ASSERT_EQ(CompileTo(words, printed), 0) << printed.toStdString();
  KeepCompiledOutputs("damaged-variable");
  RecordProperty("printed", printed.toStdString());
  // One warning per output run, each naming the page and the variable once.
  EXPECT_EQ(printed.count(u"Writing pages ([$Bad])"_s), words.size()) << printed.toStdString();
  EXPECT_EQ(printed.count(u"Writing pages ([$BadText])"_s), words.size()) << printed.toStdString();
  EXPECT_FALSE(printed.contains(u"\n[$Bad]\n"_s)) << "a marker a page names is not named again alone";

  const auto keepsThePage = [](const QString& text) {
    return text.contains(u"Damaged [$Bad] value and [$BadText] text."_s) && text.contains(u"This page shows the ways"_s);
  };
  if (words.contains(u"htmlhelp"_s)) {
    EXPECT_TRUE(keepsThePage(PageHolding(Folder() + u"/HtmlHelp"_s, u"Damaged"_s))) << "HTML Help";
  }
  EXPECT_TRUE(keepsThePage(PageHolding(Folder() + u"/Website"_s, u"Damaged"_s))) << "web site";
  bool pocket = false, word = false, winHelp = false;
  for (const QString& text : FilesUnder(Folder() + u"/PocketPC"_s, {u"*.htm"_s})) pocket |= keepsThePage(text);
  for (const QString& text : FilesUnder(Folder() + u"/Documentation"_s, {u"*.rtf"_s})) word |= keepsThePage(text);
  for (const QString& text : FilesUnder(Folder() + u"/WinHelp"_s, {u"*.rtf"_s})) winHelp |= keepsThePage(text);
  EXPECT_TRUE(pocket) << "Pocket PC";
  EXPECT_TRUE(word) << "Word RTF";
  EXPECT_TRUE(winHelp) << "WinHelp sources";
  if (Have("pdftotext")) {
    const QString text = OutputOf(u"pdftotext"_s, {Folder() + u"/PDF/Demo.pdf"_s, u"-"_s});
    EXPECT_TRUE(keepsThePage(text)) << text.toStdString();
  }
}

// The picture of the first page image of a document, or a null image.
QImage FirstPicture(rv::TCustomRVData& data) {
  for (int i = 0; i < data.ItemCount(); ++i)
    if (auto* item = dynamic_cast<rv::TRVControlItemInfo*>(data.GetItem(i)))
      if (auto* image = dynamic_cast<TtqHotImage*>(item->Control.get())) return image->Picture.Image();
  return {};
}

// The Variables window's bar as the author uses it: the text made a bulleted
// list in red on yellow and a picture put in with Insert Image (copied into
// the project's images folder). Opened again, the window shows the picture
// from its file and the colours; compiled, the page holds the list and the
// picture.
// A right-click in the value of a variable opens the program's edit menu; its
// Paste as Plain Text puts bold text from elsewhere into the value without
// the bold, at the caret, and the page behind the manager is not touched.
TEST_F(VariablesRoadTest, TheValuesRightClickMenuPastesPlainTextIntoTheValue) {
  Open();
  Select(PageId(u"Writing pages"_s));
  const QString pageBefore = BodyText();
  ExpectName(u"EDITION"_s);
  QStringList offered;
  QString value;
  bool bold = true;
  dialogs->ExpectForm(u"TfrmVariables"_s, [&](QDialog& d) -> int {
    auto& form = static_cast<TfrmVariables&>(d);
    Click(form, "btnAdd");
    QTest::mouseClick(form.rvV->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::keyClicks(form.rvV, u"Pro "_s);
    auto* mime = new QMimeData;
    mime->setHtml(u"<b>Gold Edition</b>"_s);
    mime->setText(u"Gold Edition"_s);
    QGuiApplication::clipboard()->setMimeData(mime);
    // The menu opens on the right-click; the author clicks its item.
    test::TMenuPick pick(u"Paste as Plain Text"_s);
    const QPoint at(40, 10);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, form.rvV->viewport()->mapToGlobal(at));
    QApplication::sendEvent(form.rvV->viewport(), &event);
    QCoreApplication::processEvents();
    offered = pick.offered;
    Shot(&form, "variables-value-pasted");
    const rv::TCustomRVData& data = *form.rvVDocument->RVData();
    value.clear();
    for (int i = 0; i < data.ItemCount(); ++i)
      if (data.GetItem(i)->IsText()) {
        value += data.GetItemText(i);
        if (data.GetItemText(i).contains(u"Gold"_s))
          bold = form.rvVDocument->Style()->TextStyles[data.GetItem(i)->StyleNo()].Style & rv::fsBold;
      }
    Click(form, "btnOK");
    return form.result();
  });
  MenuCommand({u"Tools"_s, u"Variables"_s})->trigger();
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_EQ(offered, (QStringList{u"Cut"_s, u"Copy"_s, u"Paste"_s, u"Paste as Plain Text"_s, u"Select All"_s}));
  EXPECT_EQ(value, u"Pro Gold Edition"_s);
  EXPECT_FALSE(bold) << "pasted without its formatting";
  EXPECT_EQ(BodyText(), pageBefore) << "the page behind the manager is not pasted into";
}

TEST_F(VariablesRoadTest, TheManagersBarGivesListsColoursAndPictures) {
  if (!Have("chmcmd")) GTEST_SKIP() << "chmcmd is not installed";
  Open();
  const QString picked = tmp.filePath(u"var-chart.png"_s);
  QImage picture(30, 20, QImage::Format_RGB32);
  picture.fill(QColor(0, 0, 139));
  ASSERT_TRUE(picture.save(picked));

  ExpectName(u"NOTE"_s);
  dialogs->Expect(TDialogKind::Color, u"ColorDialog"_s, ColorAnswer(QColor(255, 0, 0)));
  dialogs->Expect(TDialogKind::Color, u"ColorDialog"_s, ColorAnswer(QColor(255, 255, 0)));
  dialogs->ExpectForm(u"TfrmInsertImage"_s, [picked](QDialog& d) {
    SetText(d, "fldFilename", picked);
    Click(d, "btnOK");
    return int(mrCancel);
  });
  dialogs->ExpectForm(u"InsertImageCopied"_s, [](QDialog&) { return int(mrOk); });
  bool bulletsShown = false;
  dialogs->ExpectForm(u"TfrmVariables"_s, [this, &bulletsShown](QDialog& d) -> int {
    auto& form = static_cast<TfrmVariables&>(d);
    const auto press = [&form](const char* name) {
      auto* b = form.findChild<QToolButton*>(QString::fromLatin1(name));
      EXPECT_TRUE(b && b->isVisible() && b->isEnabled()) << name;
      if (b) QTest::mouseClick(b, Qt::LeftButton);
    };
    Click(form, "btnAdd");
    // Formatted, not plain text: the compile keeps what the bar set.
    QTest::mouseClick(form.xbxPlainText, Qt::LeftButton, {}, QPoint(4, form.xbxPlainText->height() / 2));
    EXPECT_FALSE(form.xbxPlainText->isChecked());
    form.rvV->setFocus();
    QTest::keyClicks(form.rvV, u"Mind the gap"_s);
    form.rvVDocument->SelectAll();
    press("btnBullets");
    bulletsShown = form.findChild<QToolButton*>(u"btnBullets"_s)->isChecked();
    press("btnTextColor");
    press("btnBackColor");
    QTest::keyClick(form.rvV, Qt::Key_End, Qt::ControlModifier);
    press("btnImage");
    Shot(&form, "variables-manager-bar");
    Click(form, "btnOK");
    return form.result();
  });
  window->Action(u"mnuVariables"_s)->trigger();
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_TRUE(bulletsShown) << "the bullets button shows the caret's list";
  EXPECT_TRUE(QFileInfo::exists(Folder() + u"/Images/var-chart.png"_s));

  // Opened again: the picture comes from its file.
  dialogs->ExpectForm(u"TfrmVariables"_s, [](QDialog& d) -> int {
    auto& form = static_cast<TfrmVariables&>(d);
    form.vtV->setCurrentItem(form.vtV->findItems(u"[$NOTE]"_s, Qt::MatchExactly).value(0));
    const QImage shown = FirstPicture(*form.rvVDocument->RVData());
    EXPECT_FALSE(shown.isNull());
    if (!shown.isNull()) { EXPECT_EQ(shown.pixelColor(3, 3), QColor(0, 0, 139)); }
    const rv::TRVStyle& style = *form.rvVDocument->Style();
    bool bullet = false;
    for (const rv::TRVListInfo& list : style.ListStyles)
      bullet = bullet || (!list.Levels.isEmpty() && list.Levels.first().ListType == rv::rvlstBullet);
    EXPECT_TRUE(bullet);
    rv::TCustomRVData& data = *form.rvVDocument->RVData();
    bool coloured = false;
    for (int i = 0; i < data.ItemCount(); ++i)
      if (data.GetItem(i)->IsText() && data.GetItemText(i) == u"Mind the gap"_s) {
        const rv::TFontInfo& font = style.TextStyles[data.GetItem(i)->StyleNo()];
        coloured = font.Color == rv::QColorToTColor(QColor(255, 0, 0)) &&
                   font.BackColor == rv::QColorToTColor(QColor(255, 255, 0));
      }
    EXPECT_TRUE(coloured) << "the text keeps its colours";
    Click(form, "btnCancel");
    return form.result();
  });
  window->Action(u"mnuVariables"_s)->trigger();
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());

  Select(PageId(u"Writing pages"_s));
  StartOfBody();
  InsertVariable(u"[$NOTE]"_s);
  window->Action(u"mnuFileSaveProject"_s)->trigger();
  Close();

  QString printed;
  ASSERT_EQ(CompileTo({u"htmlhelp"_s}, printed), 0) << printed.toStdString();
  KeepCompiledOutputs("manager-bar");
  QString file;
  const QString html = FindCompiledPage(Folder() + u"/HtmlHelp"_s,
                                        [](const QString& page) { return page.contains(u"Mind the gap"_s); }, &file);
  ASSERT_FALSE(html.isEmpty()) << printed.toStdString();
  // In a list item, with the picture beside it.
  const QRegularExpression item(uR"re(<li[^>]*>\s*<span class=(\w+)>Mind the gap</span>)re"_s);
  const QRegularExpressionMatch inList = item.match(html);
  ASSERT_TRUE(inList.hasMatch()) << html.mid(html.indexOf(u"<body"_s), 1200).toStdString();
  const QString around = inList.captured(0);
  const QRegularExpression img(uR"re(<img[^>]*src="([^"]*var-chart[^"]*)")re"_s);
  const QRegularExpressionMatch m = img.match(html);
  ASSERT_TRUE(m.hasMatch()) << around.toStdString();
  EXPECT_TRUE(QFileInfo::exists(QFileInfo(file).absoluteDir().filePath(m.captured(1)))) << m.captured(1).toStdString();
}

bool IsMarkerYellow(QColor c) { return c.red() > 200 && c.green() > 200 && c.blue() < 120; }
bool IsMarkerInk(QColor c) { return c.blue() > 180 && c.red() < 90 && c.green() < 90; }
bool IsPictureGreen(QColor c) { return c.red() < 60 && c.green() > 90 && c.green() < 160 && c.blue() < 60; }

// The longest unbroken column of pixels that wanted accepts inside area of image.
int TallestRun(const QImage& image, const QRect& area, bool (*wanted)(QColor)) {
  int best = 0;
  const QRect inside = area.intersected(image.rect());
  for (int x = inside.left(); x <= inside.right(); ++x) {
    int run = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
      run = wanted(image.pixelColor(x, y)) ? run + 1 : 0;
      best = std::max(best, run);
    }
  }
  return best;
}

int Count(const QImage& image, const QRect& area, bool (*wanted)(QColor)) {
  int n = 0;
  const QRect inside = area.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x) n += wanted(image.pixelColor(x, y)) ? 1 : 0;
  return n;
}

// Pixels of the marker's ink with marker yellow on both sides in their row: its text drawn over its band.
int InkOnYellow(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      if (!IsMarkerInk(image.pixelColor(x, y))) continue;
      bool left = false, right = false;
      for (int d = 1; d <= 60 && !(left && right); ++d) {
        left = left || (x - d >= 0 && IsMarkerYellow(image.pixelColor(x - d, y)));
        right = right || (x + d < image.width() && IsMarkerYellow(image.pixelColor(x + d, y)));
      }
      n += left && right ? 1 : 0;
    }
  return n;
}

// A tall picture at the start of a paragraph makes its line tall; a variable
// marker put in after it on the same line keeps its yellow to the height of
// its own text, in the editor and in the printout, as the same marker on a
// line of plain text does.
TEST_F(VariablesRoadTest, AMarkersHighlightKeepsToItsTextOnALineWithATallPicture) {
  Open();
  AddVariableInTheWindow(u"VERSION"_s, u"2.4"_s);
  const QString picked = tmp.filePath(u"tall-pillar.png"_s);
  QImage pillar(24, 140, QImage::Format_RGB32);
  pillar.fill(QColor(0, 128, 0));
  ASSERT_TRUE(pillar.save(picked));

  Select(PageId(u"Writing pages"_s));
  StartOfBody();
  dialogs->ExpectForm(u"TfrmInsertImage"_s, [picked](QDialog& d) {
    SetText(d, "fldFilename", picked);
    Click(d, "btnOK");
    return int(mrCancel);
  });
  dialogs->ExpectForm(u"InsertImageCopied"_s, [](QDialog&) { return int(mrOk); });
  Item("mnuInsertImage")->trigger();
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  Key(Qt::Key_Home);
  Key(Qt::Key_Right);
  Type(u"Version "_s);
  InsertVariable(u"[$VERSION]"_s);
  Key(Qt::Key_End, Qt::ControlModifier);
  Key(Qt::Key_Return);
  Type(u"Plain "_s);
  InsertVariable(u"[$VERSION]"_s);

  rv::TRichViewEditWidget* body = Body();
  QTextDocument* doc = body->document();
  const QTextCursor tall = doc->find(u"[$VERSION]"_s);
  const QTextCursor plain = doc->find(u"[$VERSION]"_s, tall);
  ASSERT_FALSE(tall.isNull());
  ASSERT_FALSE(plain.isNull());
  ASSERT_NE(tall.block(), plain.block());
  const auto markerArea = [body](const QTextCursor& found) {
    QTextCursor start(found), end(found);
    start.setPosition(found.selectionStart());
    end.setPosition(found.selectionEnd());
    body->ensureCursorVisible();
    const QRect a = body->cursorRect(start), b = body->cursorRect(end);
    return QRect(QPoint(a.left() + 1, a.top()), QPoint(b.left() - 1, a.bottom()));
  };
  QTextCursor show(plain);
  show.clearSelection();
  body->setTextCursor(show);
  QApplication::processEvents();
  const QRect tallArea = markerArea(tall), plainArea = markerArea(plain);
  ASSERT_GT(tallArea.height(), 100) << "the picture makes the marker's line tall";
  QTextCursor inMarker(tall);
  inMarker.setPosition(tall.selectionStart() + 1);
  const QFontMetricsF metrics(inMarker.charFormat().font(), body->viewport());
  const double textHeight = metrics.ascent() + metrics.descent();

  const QImage shown = body->viewport()->grab().toImage();
  Shot(body, "marker-beside-tall-picture");
  const int tallBand = TallestRun(shown, tallArea, IsMarkerYellow);
  const int plainBand = TallestRun(shown, plainArea, IsMarkerYellow);
  EXPECT_GT(plainBand, 0);
  EXPECT_LE(std::abs(tallBand - plainBand), 1) << "beside the picture " << tallBand << ", on plain text " << plainBand;
  EXPECT_NEAR(tallBand, textHeight, 2.0) << "the line is " << tallArea.height() << " high";
  EXPECT_GT(Count(shown, tallArea, IsMarkerInk), 20) << "the marker's text shows on its band";
  EXPECT_GT(Count(shown, plainArea, IsMarkerInk), 20) << "the marker's text shows on its band";

  // The caret put just before the marker still shows across the band.
  QTextCursor before(plain);
  before.setPosition(plain.selectionStart());
  body->setTextCursor(before);
  body->setFocus();
  QApplication::processEvents();
  const int caretX = body->cursorRect().left();
  const QImage withCaret = body->viewport()->grab().toImage();
  int caretRows = 0;
  for (int y = plainArea.top(); y <= plainArea.bottom(); ++y) {
    const QColor c = withCaret.pixelColor(caretX, y);
    caretRows += c.red() < 90 && c.green() < 90 ? 1 : 0;
  }
  EXPECT_GE(caretRows, plainBand - 2) << "the caret at " << caretX << " shows over the band";
  // Selected, the marker shows the selection's colour over its band, not its yellow.
  body->setTextCursor(plain);
  QApplication::processEvents();
  const QImage selected = body->viewport()->grab().toImage();
  EXPECT_EQ(TallestRun(selected, plainArea, IsMarkerYellow), 0);
  const QColor highlight = body->palette().color(QPalette::Active, QPalette::Highlight);
  int highlighted = 0;
  for (int y = plainArea.top(); y <= plainArea.bottom(); ++y)
    for (int x = plainArea.left(); x <= plainArea.right(); ++x)
      highlighted += selected.pixelColor(x, y) == highlight ? 1 : 0;
  EXPECT_GT(highlighted, plainArea.width() * plainBand / 2) << "the selection's colour fills the marker's band";

  // The printout of the page draws the marker the same way.
  int printedBand = -1, printedPicture = -1, printedInk = -1;
  dialogs->ExpectForm(u"TfrmRVPreview"_s, [&](QDialog& d) {
    rv::TRVPrintPreview* preview = static_cast<fmt::TfrmRVPreview&>(d).rvpp;
    preview->SetZoomPercent(100);
    preview->resize(preview->sizeHint().expandedTo(QSize(1000, 1200)));
    QApplication::processEvents();
    const QImage page = preview->grab().toImage();
    Shot(preview, "marker-beside-tall-picture-printout");
    printedPicture = TallestRun(page, page.rect(), IsPictureGreen);
    printedBand = TallestRun(page, page.rect(), IsMarkerYellow);
    printedInk = InkOnYellow(page);
    return int(mrCancel);
  });
  Item("mnuFilePrintPreview")->trigger();
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  ASSERT_GT(printedPicture, 60) << "the picture is on the previewed page";
  EXPECT_GT(printedBand, 0);
  EXPECT_LT(printedBand, printedPicture / 3) << "the printed marker's yellow is " << printedBand << " high beside a "
                                             << printedPicture << " high picture";
  EXPECT_GT(printedInk, 40) << "both markers' text shows on their bands";
}

}  // namespace
}  // namespace zeruzi
