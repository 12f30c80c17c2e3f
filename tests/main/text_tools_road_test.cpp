// text_tools_road_test.cpp
//
// The text tools as a person uses them on the demo project in the real main
// window, with the real en_US dictionary and thesaurus: a typed "Teh" gets a
// red wave, the editors' menu offers at most ten suggestions and the chosen
// one replaces the word; a word added to the dictionary loses its marks and
// is still accepted after the program starts again; F7 walks the page in the
// spelling dialog; the all-topics check stops at the author's Cancel; the
// thesaurus gives synonyms of "big" and puts the chosen one in. The page's
// own files: the HTML passes Python's html.parser with every element closed,
// LibreOffice reads the RTF, the template pair is written only with a
// non-empty non-scrolling region, and the XML saved and loaded again gives
// the page back.
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QMimeData>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QListWidget>
#include <QMenu>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QTreeWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QCheckBox>
#include <QToolButton>
#include <QTest>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextLayout>

#include "app/program_folders.h"
#include "compile/topic_html_writer.h"
#include "compile/topic_rtf_writer.h"
#include "common/demo_window_test.h"
#include "editing/ui/tq_EditLink.h"
#include "editing/ui/tq_spell_check.h"
#include "editing/ui/tq_thesaurus.h"
#include "mainwindow/tq_main.h"
#include "mainwindow/tq_main_road.h"
#include "store/tq_project.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvtable.h"
#include "platform/richview/view/rvspell.h"
#include "platform/spell/spell.h"
#include "platform/ui/modal.h"
#include "store/tq_dm.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

QStringList MarkedWords(const QTextBlock& block) {
  QStringList words;
  for (const QTextLayout::FormatRange& r : block.layout()->formats())
    if (r.format.underlineStyle() == QTextCharFormat::WaveUnderline) words << block.text().mid(r.start, r.length);
  return words;
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TDialogAnswer Ok(const QString& text = {}) {
  TDialogAnswer a;
  a.result = mrOk;
  a.text = text;
  return a;
}

class TextToolsRoadTest : public test::DemoWindowTest {
 protected:
  void OpenAtPage() {
    // What the program installs at its start: the topic writers Save As uses.
    InstallTopicHtmlWriter();
    InstallTopicRtfWriter();
    Open();
    Select(PageId(u"Writing pages"_s));
    StartOfBody();
  }
  QStringList FirstBlockMarks() {
    QCoreApplication::processEvents();
    return MarkedWords(Body()->document()->firstBlock());
  }
  void OpenPopRV() { emit window->popRV->aboutToShow(); }
  int Tables() {
    int n = 0;
    for (int i = 0; i < BodyEditor().RVData()->ItemCount(); ++i)
      if (BodyEditor().RVData()->GetItem(i)->Kind() == rv::TRVItemKind::Table) ++n;
    return n;
  }
  QStringList VisibleSuggestions() {
    QStringList out;
    for (int i = 1; i <= 10; ++i) {
      QAction* item = Item(QStringLiteral("mnuPopSpellSuggest%1").arg(i).toLatin1().constData());
      if (item->isVisible()) out << item->data().toString();
    }
    return out;
  }
  // A script for the spelling dialog: the buttons named, in order.
  static std::function<int(QDialog&)> Press(std::vector<const char*> buttons) {
    return [buttons](QDialog& d) {
      for (const char* name : buttons) {
        auto* b = d.findChild<QPushButton*>(QString::fromLatin1(name));
        EXPECT_NE(b, nullptr) << name;
        if (!b || !d.isVisible()) return d.result();
        b->click();
      }
      return d.isVisible() ? int(mrCancel) : d.result();
    };
  }
};

TEST_F(TextToolsRoadTest, LiveSpellingMarksAndTheMenuCorrects) {
  OpenAtPage();
  ASSERT_NE(window->SpellChecker, nullptr);
  Type(u"Teh zorblax "_s);
  EXPECT_EQ(FirstBlockMarks(), (QStringList{u"Teh"_s, u"zorblax"_s}));
  Shot("spelling-1-marked");

  // The caret in "Teh": its suggestions, at most ten, and the fix.
  StartOfBody();
  Key(Qt::Key_Right);
  OpenPopRV();
  const QStringList suggestions = VisibleSuggestions();
  EXPECT_LE(suggestions.size(), 10);
  ASSERT_TRUE(suggestions.contains(u"The"_s)) << suggestions.join(u',').toStdString();
  EXPECT_TRUE(Item("mnuPopAddToDictionary")->isVisible());
  EXPECT_TRUE(Item("mnuPopIgnoreAll")->isVisible());
  window->popRV->popup(Body()->mapToGlobal(QPoint(40, 20)));
  QCoreApplication::processEvents();
  Shot(window->popRV, "spelling-3-menu");
  window->popRV->hide();
  Item(QStringLiteral("mnuPopSpellSuggest%1").arg(suggestions.indexOf(u"The"_s) + 1).toLatin1().constData())->trigger();
  EXPECT_TRUE(BodyText().startsWith(u"The zorblax "_s)) << BodyText().toStdString();
  EXPECT_EQ(FirstBlockMarks(), QStringList{u"zorblax"_s});

  // Add to Dictionary with nothing selected takes the marked word at the caret.
  Key(Qt::Key_Right, Qt::ControlModifier);
  Key(Qt::Key_Right);
  OpenPopRV();
  ASSERT_TRUE(Item("mnuPopAddToDictionary")->isVisible());
  Item("mnuPopAddToDictionary")->trigger();
  EXPECT_TRUE(FirstBlockMarks().isEmpty());
  // A correct word offers no spelling items.
  StartOfBody();
  OpenPopRV();
  EXPECT_FALSE(Item("mnuPopAddToDictionary")->isVisible());
  EXPECT_FALSE(Item("mnuPopSpellSuggest1")->isVisible());
  QFile dictionary(SettingsFolder() + u"/UserDictionary.dic"_s);
  ASSERT_TRUE(dictionary.open(QIODevice::ReadOnly));
  EXPECT_TRUE(dictionary.readAll().contains("zorblax"));
  dictionary.close();

  // The program starts again: the word is still the author's.
  window->btnSaveProjectClick();
  Close();
  Open();
  ASSERT_NE(window->SpellChecker, nullptr);
  EXPECT_TRUE(window->SpellChecker->IsWordAcceptable(u"zorblax"_s));
  EXPECT_FALSE(window->SpellChecker->IsWordAcceptable(u"zorblaxx"_s));
}

// A variable marker names a variable: live spelling leaves the name inside
// "[$…]" unmarked, and F7 passes over it to the next misspelled word, while
// the same made-up word outside a marker is marked.
TEST_F(TextToolsRoadTest, SpellingPassesOverTheNamesInVariableMarkers) {
  OpenAtPage();
  ASSERT_NE(window->SpellChecker, nullptr);
  Type(u"[$ProdNamx] and [$DATE_AND_TIME] zorblax "_s);
  EXPECT_EQ(FirstBlockMarks(), QStringList{u"zorblax"_s});
  Shot("spelling-variable-markers");
  StartOfBody();
  dialogs->ExpectForm(u"TfrmSpellCheck"_s, [](QDialog& d) {
    auto& dialog = static_cast<TfrmSpellCheck&>(d);
    EXPECT_EQ(dialog.labWord->text(), u"zorblax"_s) << "the first word the dialog stops at";
    dialog.btnCancel->click();
    return d.result();
  });
  Key(Qt::Key_F7);
  EXPECT_TRUE(dialogs->AllConsumed());
}

// The checker's own rules besides the dictionary: an Internet address and an
// abbreviation are not words to check; a word said twice and two capitals at
// the start of a word are reported. Live spelling marks what F7 stops at.
TEST_F(TextToolsRoadTest, SpellingSkipsAddressesAndAbbreviationsAndReportsRepeatsAndCapitals) {
  OpenAtPage();
  ASSERT_NE(window->SpellChecker, nullptr);
  Type(u"See www.exampel.org or mail help@zorblax.org about the NASA and FTPX pages in the the list. THe end "_s);
  EXPECT_EQ(FirstBlockMarks(), (QStringList{u"the"_s, u"THe"_s}));
  Shot("spelling-rules");
  StartOfBody();
  QStringList stops, reasons;
  dialogs->ExpectForm(u"TfrmSpellCheck"_s, [&](QDialog& d) {
    auto& dialog = static_cast<TfrmSpellCheck&>(d);
    // The first two stops are in the typed text; later pages of the demo hold names of their own.
    for (int i = 0; i < 2 && d.isVisible(); ++i) {
      stops << dialog.labWord->text();
      reasons << dialog.labNotInDictionary->text();
      if (dialog.labWord->text() == u"THe"_s) {
        EXPECT_EQ(dialog.fldChangeTo->text(), u"The"_s);
      }
      dialog.btnIgnore->click();
    }
    if (d.isVisible()) dialog.btnCancel->click();
    return d.result();
  });
  Key(Qt::Key_F7);
  EXPECT_TRUE(dialogs->AllConsumed());
  EXPECT_EQ(stops, (QStringList{u"the"_s, u"THe"_s}));
  EXPECT_EQ(reasons, (QStringList{u"Repeated word:"_s, u"Two capitals at the start:"_s}));
}

TEST_F(TextToolsRoadTest, LiveSpellingOffMarksNothing) {
  OpenAtPage();
  window->Project->Hooks.SetLiveSpelling(false);
  Type(u"Teh "_s);
  EXPECT_TRUE(FirstBlockMarks().isEmpty());
  StartOfBody();
  OpenPopRV();
  EXPECT_FALSE(Item("mnuPopSpellSuggest1")->isVisible());
  window->Project->Hooks.SetLiveSpelling(true);
  EXPECT_EQ(FirstBlockMarks(), QStringList{u"Teh"_s});
}

TEST_F(TextToolsRoadTest, F7ChangesTheWordInTheSpellingDialog) {
  OpenAtPage();
  Type(u"Teh "_s);
  StartOfBody();
  dialogs->ExpectForm(u"TfrmSpellCheck"_s, [this](QDialog& d) {
    auto& dialog = static_cast<TfrmSpellCheck&>(d);
    EXPECT_EQ(dialog.labWord->text(), u"Teh"_s);
    EXPECT_LE(dialog.lstSuggestions->count(), 10);
    Shot(&d, "spelling-2-dialog");
    dialog.fldChangeTo->setText(u"The"_s);
    dialog.btnChange->click();
    if (d.isVisible()) dialog.btnCancel->click();
    return d.result();
  });
  Key(Qt::Key_F7);
  EXPECT_TRUE(BodyText().startsWith(u"The "_s)) << BodyText().toStdString();
  EXPECT_TRUE(window->PageEditors->Modified());
}

TEST_F(TextToolsRoadTest, AllTopicsStopsAtCancel) {
  OpenAtPage();
  Type(u"Teh "_s);
  window->btnSaveProjectClick();
  // The first stop is cancelled: no other page is checked and no end message shows.
  dialogs->ExpectForm(u"TfrmSpellCheck"_s, Press({"btnCancel"}));
  Item("AllTopics1")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed());
  EXPECT_EQ(window->pcLeft->currentWidget(), window->tsC);
}

TEST_F(TextToolsRoadTest, ThesaurusGivesSynonymsOfBig) {
  OpenAtPage();
  Type(u"big "_s);
  StartOfBody();
  Key(Qt::Key_Right);
  dialogs->ExpectForm(u"TfrmThesaurus"_s, [this](QDialog& d) {
    auto& dialog = static_cast<TfrmThesaurus&>(d);
    EXPECT_EQ(dialog.fldLookedUp->text(), u"big"_s);
    QStringList synonyms;
    for (int m = 0; m < dialog.lstMeanings->count(); ++m) {
      dialog.lstMeanings->setCurrentRow(m);
      for (int i = 0; i < dialog.lstSynonyms->count(); ++i) synonyms << dialog.lstSynonyms->item(i)->text();
    }
    EXPECT_TRUE(synonyms.contains(u"large"_s)) << synonyms.join(u',').toStdString();
    Shot(&d, "thesaurus");
    dialog.fldReplaceWith->setText(u"large"_s);
    dialog.btnReplace->click();
    return d.result();
  });
  Key(Qt::Key_F7, Qt::ShiftModifier);
  EXPECT_TRUE(BodyText().startsWith(u"large "_s)) << BodyText().toStdString();
}

TEST_F(TextToolsRoadTest, PageFilesAreReadByOtherPrograms) {
  OpenAtPage();
  Type(u"Zebra crossing "_s);
  const QString out = tmp.filePath(u"out"_s);
  QDir().mkpath(out);

  // HTML: Python's parser sees every element it opens closed again, and the text.
  dialogs->Expect(TDialogKind::SaveFile, u"SaveDialog1"_s, Ok(out + u"/page"_s));
  Item("mnuSavePageAsHtml")->trigger();
  ASSERT_TRUE(QFileInfo::exists(out + u"/page.html"_s));
  QProcess python;
  python.start(u"python3"_s, {u"-c"_s, uR"(
import sys, html.parser
VOID = {"br", "img", "hr", "meta", "link", "input", "col", "area", "base", "param", "wbr"}
class P(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(); self.stack = []; self.text = []
    def handle_starttag(self, tag, attrs):
        if tag not in VOID: self.stack.append(tag)
    def handle_endtag(self, tag):
        if tag in VOID: return
        assert self.stack and self.stack[-1] == tag, (tag, self.stack[-5:])
        self.stack.pop()
    def handle_data(self, data): self.text.append(data)
p = P(); p.feed(open(sys.argv[1], encoding="utf-8").read()); p.close()
assert not p.stack, p.stack
assert "Zebra crossing" in " ".join("".join(p.text).split()), "text"
print("ok")
)"_s, out + u"/page.html"_s});
  ASSERT_TRUE(python.waitForFinished(30000));
  EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();

  // RTF: LibreOffice reads it and finds the text.
  dialogs->Expect(TDialogKind::SaveFile, u"SaveDialog1"_s, Ok(out + u"/page.rtf"_s));
  Item("mnuSavePageAsRTF")->trigger();
  ASSERT_TRUE(QFileInfo::exists(out + u"/page.rtf"_s));
  QProcess office;
  office.start(u"soffice"_s, {u"-env:UserInstallation=file://"_s + tmp.filePath(u"lo"_s), u"--headless"_s,
                              u"--convert-to"_s, u"txt:Text (encoded):UTF8"_s, u"--outdir"_s, out + u"/lo"_s,
                              out + u"/page.rtf"_s});
  ASSERT_TRUE(office.waitForFinished(120000));
  QFile text(out + u"/lo/page.txt"_s);
  ASSERT_TRUE(text.open(QIODevice::ReadOnly)) << office.readAllStandardError().toStdString();
  EXPECT_TRUE(QString::fromUtf8(text.readAll()).contains(u"Zebra crossing"_s));

  // Template: the pair only when the non-scrolling region holds something.
  const bool topEmpty = window->PageEditors->rvNonscroll.RVData()->ItemCount() == 0 ||
                        window->PageEditors->rvNonscroll.RVData()->GetPlainText(255).trimmed().isEmpty();
  dialogs->Expect(TDialogKind::SaveFile, u"SaveDialog1"_s, Ok(out + u"/Page"_s));
  Item("mnuSavePageAsTemplate")->trigger();
  EXPECT_TRUE(QFileInfo::exists(out + u"/Page.tqt"_s));
  if (!topEmpty) { EXPECT_TRUE(QFileInfo::exists(out + u"/PageNonscroll.tqt"_s)); }

  // A folder that cannot be written is reported.
  dialogs->Expect(TDialogKind::SaveFile, u"SaveDialog1"_s, Ok(out + u"/page.html/inside.html"_s));
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_FILE_COULD_NOT_BE_SAVED"_s, Ok());
  Item("mnuSavePageAsHtml")->trigger();
}

// A page saved as HTML or RTF keeps its picture (the HTML beside it in an
// Images folder, the RTF inside it), its links lead to real files or to
// nothing rather than to link numbers, and a line after a list closes it.
TEST_F(TextToolsRoadTest, PagesSavedAsHtmlOrRtfKeepPicturesAndRealLinks) {
  OpenAtPage();
  const QString out = tmp.filePath(u"pages"_s);
  QDir().mkpath(out);
  static const QRegularExpression numberLink(u"href=\"\\d+\""_s);

  Select(PageId(u"Welcome to Zeruzi"_s));
  dialogs->Expect(TDialogKind::SaveFile, u"SaveDialog1"_s, Ok(out + u"/welcome.html"_s));
  Item("mnuSavePageAsHtml")->trigger();
  const QString welcome = QString::fromUtf8(ReadAll(out + u"/welcome.html"_s));
  static const QRegularExpression imageSource(u"<img [^>]*src=\"([^\"]+)\""_s);
  int pictures = 0;
  for (const QRegularExpressionMatch& m : imageSource.globalMatch(welcome)) {
    ++pictures;
    EXPECT_TRUE(m.captured(1).startsWith(u"Images/"_s)) << m.captured(1).toStdString();
    EXPECT_FALSE(QImage(out + u'/' + m.captured(1)).isNull()) << m.captured(1).toStdString();
  }
  EXPECT_GE(pictures, 1) << welcome.toStdString();
  EXPECT_TRUE(welcome.contains(u"href=\"writing_pages."_s)) << "a topic link names the page file";
  EXPECT_TRUE(welcome.contains(u"href=\"what_is_a_popup."_s)) << "a popup link names the popup's file";
  EXPECT_FALSE(welcome.contains(numberLink)) << welcome.toStdString();

  dialogs->Expect(TDialogKind::SaveFile, u"SaveDialog1"_s, Ok(out + u"/welcome.rtf"_s));
  Item("mnuSavePageAsRTF")->trigger();
  const QByteArray rtf = ReadAll(out + u"/welcome.rtf"_s);
  EXPECT_TRUE(rtf.contains("{\\pict\\pngblip\\picw")) << "the picture is inside the RTF";

  Select(PageId(u"Expandable paragraphs"_s));
  dialogs->Expect(TDialogKind::SaveFile, u"SaveDialog1"_s, Ok(out + u"/expand.html"_s));
  Item("mnuSavePageAsHtml")->trigger();
  const QString expand = QString::fromUtf8(ReadAll(out + u"/expand.html"_s));
  ASSERT_FALSE(expand.isEmpty());
  EXPECT_FALSE(expand.contains(numberLink)) << expand.toStdString();

  // Nesting: no line stands inside a list, in any of the demo's pages written here.
  for (const QString& page : {welcome, expand}) {
    qsizetype open = page.indexOf(u"<ul"_s);
    while (open >= 0) {
      const qsizetype close = page.indexOf(u"</ul>"_s, open);
      ASSERT_GE(close, 0);
      EXPECT_FALSE(page.mid(open, close - open).contains(u"<hr"_s)) << page.mid(open, close - open).toStdString();
      open = page.indexOf(u"<ul"_s, close);
    }
  }
}

TEST_F(TextToolsRoadTest, XmlSavedAndLoadedGivesThePageBack) {
  OpenAtPage();
  Type(u"Saved words "_s);
  const QString before = BodyText();
  const QString file = tmp.filePath(u"page.xml"_s);
  dialogs->Expect(TDialogKind::SaveFile, u"SaveDialog1"_s, Ok(file));
  Item("mnuSavePageAsXML")->trigger();
  ASSERT_TRUE(QFileInfo::exists(file));
  // The XML tab shows the same form.
  window->pcRtf->setCurrentWidget(window->tsXML);
  QCoreApplication::processEvents();
  EXPECT_TRUE(window->fldXML->toPlainText().contains(u"helptextscroll"_s));
  Shot("xml-tab");
  window->pcRtf->setCurrentWidget(window->tsRvEdit);

  StartOfBody();
  Type(u"Later "_s);
  ASSERT_NE(BodyText(), before);
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Ok(file));
  Item("mnuLoadPageFromXML")->trigger();
  EXPECT_EQ(BodyText(), before);
  // The load is one step: Undo gives back what the author had typed since.
  ASSERT_TRUE(Item("mnuEditUndo")->isEnabled()) << "loading a page from XML can be undone";
  Item("mnuEditUndo")->trigger();
  EXPECT_TRUE(BodyText().startsWith(u"Later "_s)) << BodyText().toStdString();
  Item("mnuEditRedo")->trigger();
  EXPECT_EQ(BodyText(), before);

  // Another file is refused and the page stays.
  QFile other(tmp.filePath(u"other.xml"_s));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.write("<?xml version=\"1.0\"?><page><helptextscroll/></page>");
  other.close();
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Ok(other.fileName()));
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_THIS_FILE_IS_NOT_OUR_XML"_s, Ok());
  Item("mnuLoadPageFromXML")->trigger();
  EXPECT_EQ(BodyText(), before);
}

// The XML tab as an author edits in it: clicked open, the words changed with
// the bar's Replace, Save Changes puts them on the page (one step the
// editors' Undo takes back, and saved); broken XML is refused with the line of the
// fault, the caret on it and the author's text kept; cut, paste and undo work
// on the memo; another page chosen while the tab shows is shown there.
TEST_F(TextToolsRoadTest, XmlTabEditsAndSavesThePage) {
  OpenAtPage();
  Type(u"Saved words "_s);
  const QString typed = BodyText();
  QTabBar* tabs = window->pcRtf->tabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(window->pcRtf->indexOf(window->tsXML)).center());
  QCoreApplication::processEvents();
  ASSERT_EQ(window->pcRtf->currentWidget(), window->tsXML);
  QPlainTextEdit* memo = window->fldXML;
  ASSERT_TRUE(memo->isVisible());
  EXPECT_FALSE(memo->isReadOnly());
  const auto button = [this](const char* name) {
    auto* b = window->tsXML->findChild<QToolButton*>(QString::fromLatin1(name));
    EXPECT_NE(b, nullptr) << name;
    EXPECT_TRUE(b && b->isVisible()) << name;
    return b;
  };
  QToolButton* save = button("btnSaveXML");
  EXPECT_EQ(save->toolTip(), u"Save changes to XML"_s);
  EXPECT_FALSE(save->isEnabled()) << "nothing to save before the XML is edited";
  EXPECT_TRUE(memo->toPlainText().contains(u"Saved words"_s));

  // Replace All in the bar's find-and-replace dialog.
  dialogs->ExpectForm(u"AdvMemoFindReplaceDialog1"_s, [](QDialog& d) {
    d.findChild<QLineEdit*>(u"edFind"_s)->setText(u"Saved words"_s);
    d.findChild<QLineEdit*>(u"edReplace"_s)->setText(u"Edited words"_s);
    QTest::mouseClick(d.findChild<QPushButton*>(u"btnReplaceAll"_s), Qt::LeftButton);
    QTest::mouseClick(d.findChild<QPushButton*>(u"btnClose"_s), Qt::LeftButton);
    return d.result();
  });
  // One replacement is told in the singular.
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_FINISHED_SEARCHING_FOUND_ONE"_s, Ok());
  QTest::mouseClick(button("btnXMLReplace"), Qt::LeftButton);
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  QString told;
  for (const auto& shown : dialogs->Shown())
    if (shown.request.textKey == u"IDS_FINISHED_SEARCHING_FOUND_ONE"_s) told = shown.request.text;
  EXPECT_TRUE(told.endsWith(u"has made 1 replacement."_s)) << told.toStdString();
  EXPECT_TRUE(memo->toPlainText().contains(u"Edited words"_s));
  EXPECT_FALSE(memo->toPlainText().contains(u"Saved words"_s));
  EXPECT_EQ(BodyText(), typed) << "the page changes only with Save Changes";
  ASSERT_TRUE(save->isEnabled());
  Shot("xml-tab-edited");
  QTest::mouseClick(save, Qt::LeftButton);
  EXPECT_TRUE(BodyText().startsWith(u"Edited words "_s)) << BodyText().toStdString();
  EXPECT_FALSE(save->isEnabled());
  EXPECT_TRUE(memo->toPlainText().contains(u"Edited words"_s));
  // One step the editors' Undo takes back.
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(window->pcRtf->indexOf(window->tsRvEdit)).center());
  StartOfBody();
  ASSERT_TRUE(Item("mnuEditUndo")->isEnabled());
  Item("mnuEditUndo")->trigger();
  EXPECT_EQ(BodyText(), typed);
  Item("mnuEditRedo")->trigger();
  EXPECT_TRUE(BodyText().startsWith(u"Edited words "_s)) << BodyText().toStdString();
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(window->pcRtf->indexOf(window->tsXML)).center());

  // Saved: the page read again from its row shows the edit (the undo and
  // redo just made count as a change the author is asked about).
  const int page = PageId(u"Writing pages"_s);
  dialogs->ExpectForm(u"TfrmSave"_s, [](QDialog&) { return int(mrNo); });
  Select(PageId(u"Welcome to Zeruzi"_s));
  QCoreApplication::processEvents();
  ASSERT_EQ(window->pcRtf->currentWidget(), window->tsXML);
  EXPECT_FALSE(memo->toPlainText().contains(u"Edited words"_s)) << "the memo follows the page chosen";
  Select(page);
  QCoreApplication::processEvents();
  EXPECT_TRUE(BodyText().startsWith(u"Edited words "_s)) << BodyText().toStdString();
  EXPECT_TRUE(memo->toPlainText().contains(u"Edited words"_s));

  // Broken XML: refused, the line named, the caret on it, the text kept.
  const QString good = memo->toPlainText();
  const int endLine = int(good.left(good.indexOf(u"</helptextscroll>"_s)).count(u'\n'));
  QTextCursor at(memo->document()->findBlockByNumber(endLine));
  memo->setTextCursor(at);
  memo->setFocus();
  QTest::keyClicks(memo, u"<oops>"_s);
  const QString broken = memo->toPlainText();
  ASSERT_TRUE(save->isEnabled());
  const QString before = BodyText();
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_XML_HAS_AN_ERROR"_s, Ok());
  QTest::mouseClick(save, Qt::LeftButton);
  ASSERT_FALSE(dialogs->Shown().empty());
  const QString said = dialogs->Shown().back().request.text;
  EXPECT_TRUE(said.contains(u"line "_s + QString::number(endLine + 1))) << said.toStdString();
  EXPECT_EQ(BodyText(), before);
  EXPECT_EQ(memo->toPlainText(), broken);
  EXPECT_EQ(memo->textCursor().blockNumber(), endLine);

  // The memo's own undo, cut and paste.
  QTest::mouseClick(button("btnXMLUndo"), Qt::LeftButton);
  EXPECT_EQ(memo->toPlainText(), good);
  QTextCursor word = memo->document()->find(u"Edited"_s);
  ASSERT_FALSE(word.isNull());
  memo->setTextCursor(word);
  QTest::mouseClick(button("btnXMLCut"), Qt::LeftButton);
  EXPECT_FALSE(memo->toPlainText().contains(u"Edited words"_s));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), u"Edited"_s);
  QTest::mouseClick(button("btnXMLPaste"), Qt::LeftButton);
  EXPECT_EQ(memo->toPlainText(), good);

}

// Find in the XML: from the caret down, round the end, up, and a word that
// is not there is reported.
TEST_F(TextToolsRoadTest, XmlTabFindsText) {
  OpenAtPage();
  Type(u"needle one needle "_s);
  window->pcRtf->setCurrentWidget(window->tsXML);
  QCoreApplication::processEvents();
  QPlainTextEdit* memo = window->fldXML;
  const QString text = memo->toPlainText();
  const qsizetype first = text.indexOf(u"needle"_s);
  const qsizetype second = text.indexOf(u"needle"_s, first + 1);
  ASSERT_GT(second, first);
  ASSERT_EQ(text.indexOf(u"needle"_s, second + 1), -1);
  auto* find = window->tsXML->findChild<QToolButton*>(u"btnXMLFind"_s);
  ASSERT_TRUE(find && find->isEnabled());
  std::vector<qsizetype> found;
  dialogs->ExpectForm(u"AdvMemoFindDialog1"_s, [&](QDialog& d) {
    EXPECT_EQ(d.findChild<QLineEdit*>(u"edReplace"_s), nullptr);
    d.findChild<QLineEdit*>(u"edFind"_s)->setText(u"NEEDLE"_s);
    auto* next = d.findChild<QPushButton*>(u"btnFindNext"_s);
    for (int i = 0; i < 3; ++i) {
      QTest::mouseClick(next, Qt::LeftButton);
      found.push_back(memo->textCursor().selectionStart());
    }
    QTest::mouseClick(d.findChild<QRadioButton*>(u"rbUp"_s), Qt::LeftButton);
    QTest::mouseClick(next, Qt::LeftButton);
    found.push_back(memo->textCursor().selectionStart());
    QTest::mouseClick(d.findChild<QCheckBox*>(u"cbMatchCase"_s), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(next, Qt::LeftButton);  // "NEEDLE" in capitals is nowhere
    QTest::mouseClick(d.findChild<QPushButton*>(u"btnClose"_s), Qt::LeftButton);
    return d.result();
  });
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_FINISHED_SEARCHING_NOT_FOUND"_s, Ok());
  QTest::mouseClick(find, Qt::LeftButton);
  EXPECT_EQ(found, (std::vector<qsizetype>{first, second, first, second}));
}

TEST_F(TextToolsRoadTest, PasteAsPlainTextDropsBoldAndTables) {
  OpenAtPage();
  // RTF with a bold word and a 2x2 table on the clipboard, as a word processor puts it there.
  rv::TRichViewEdit source;
  rv::TFontInfo bold = source.Style()->TextStyles.value(0);
  bold.Style = rv::fsBold;
  source.Style()->AddTextStyle(bold);
  source.RVData()->AddNL(u"Loud"_s, 1, 0);
  source.RVData()->Add(u" words"_s, 0);
  auto table = std::make_unique<rv::TRVTableItemInfo>(2, 2);
  table->Cells(0, 0)->SetItemText(0, u"a1"_s);
  table->Cells(0, 1)->SetItemText(0, u"b1"_s);
  table->Cells(1, 0)->SetItemText(0, u"a2"_s);
  table->Cells(1, 1)->SetItemText(0, u"b2"_s);
  source.RVData()->AddItem(std::move(table));
  source.Format();
  QBuffer rtf;
  rtf.open(QIODevice::WriteOnly);
  ASSERT_TRUE(source.SaveRTFToStream(rtf));
  auto* mime = new QMimeData;
  mime->setData(u"text/rtf"_s, rtf.data());
  QGuiApplication::clipboard()->setMimeData(mime);

  const int tablesBefore = Tables();
  StartOfBody();
  const int caretStyle = BodyEditor().RVData()->GetItem(0)->StyleNo();
  emit window->popRV->aboutToShow();
  ASSERT_TRUE(Item("mnuPopPasteAsPlainText")->isEnabled());
  Item("mnuPopPasteAsPlainText")->trigger();
  const QStringList lines = BodyText().split(u"\r\n"_s);
  ASSERT_GE(lines.size(), 4);
  EXPECT_EQ(lines[0], u"Loud words"_s);
  EXPECT_TRUE(BodyText().contains(u"a1"_s) && BodyText().contains(u"b2"_s)) << BodyText().toStdString();
  EXPECT_EQ(Tables(), tablesBefore);
  const rv::TCustomRVItemInfo* first = BodyEditor().RVData()->GetItem(0);
  EXPECT_EQ(first->StyleNo(), caretStyle);
  EXPECT_FALSE(BodyEditor().Style()->TextStyles[first->StyleNo()].Style & rv::fsBold);

  // The edit-field menu pastes plain text into a one-line field.
  QGuiApplication::clipboard()->setText(u"two\nlines"_s);
  window->pcMain->setCurrentWidget(window->tsIndexMain);
  window->fldIndexComment->clear();
  window->fldIndexComment->setFocus();
  QApplication::setActiveWindow(window.get());
  QCoreApplication::processEvents();
  window->findChild<QAction*>(u"mnuPPasteAsPlainText"_s)->trigger();
  EXPECT_EQ(window->fldIndexComment->text(), u"two lines"_s);
  window->findChild<QAction*>(u"mnuPSelectAll"_s)->trigger();
  window->findChild<QAction*>(u"mnuPCut"_s)->trigger();
  EXPECT_TRUE(window->fldIndexComment->text().isEmpty());
  EXPECT_EQ(QGuiApplication::clipboard()->text(), u"two lines"_s);
}

TEST_F(TextToolsRoadTest, SelectedTextBecomesAKeywordOfThePage) {
  OpenAtPage();
  Type(u"Gizmos "_s);
  StartOfBody();
  Key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
  const QString cs = Scalar(u"select ContextString from Topics where Title = ?"_s, {u"Writing pages"_s}).toString();
  ASSERT_FALSE(cs.isEmpty());
  dialogs->ExpectForm(u"TfrmAddKeyword"_s, [&](QDialog& d) {
    EXPECT_EQ(d.findChild<QLineEdit*>(u"fldKeyword"_s)->text(), u"Gizmos"_s);
    EXPECT_EQ(d.findChild<QLabel*>(u"labCS"_s)->text(), cs);
    d.findChild<QPushButton*>(u"btnOK"_s)->click();
    return d.result();
  });
  emit window->popRV->aboutToShow();
  Item("mnuPopAddKeyword")->trigger();
  EXPECT_EQ(Scalar(u"select count(*) from Keys where Keyword = ?"_s, {u"Gizmos"_s}).toInt(), 1);
  EXPECT_EQ(Scalar(u"select count(*) from KeysTopics where Keyword = ? and ContextString = ?"_s, {u"Gizmos"_s, cs}).toInt(), 1);
  EXPECT_EQ(Scalar(u"select Title from KeysTopics where Keyword = ?"_s, {u"Gizmos"_s}).toString(), u"Writing pages"_s);
}

TEST_F(TextToolsRoadTest, AddKeywordPicksItsTopicInTheLinkDialog) {
  OpenAtPage();
  const QString cs = Scalar(u"select ContextString from Topics where Title = ?"_s, {u"Tables and pictures"_s}).toString();
  window->pcMain->setCurrentWidget(window->tsIndexMain);
  QCoreApplication::processEvents();
  dialogs->ExpectForm(u"TfrmAddKeyword"_s, [&](QDialog& d) {
    d.findChild<QLineEdit*>(u"fldKeyword"_s)->setText(u"Grids"_s);
    d.findChild<QPushButton*>(u"btnPickTopic"_s)->click();
    EXPECT_EQ(d.findChild<QLineEdit*>(u"fldTopicTitle"_s)->text(), cs);
    d.findChild<QPushButton*>(u"btnOK"_s)->click();
    return d.result();
  });
  dialogs->ExpectForm(u"TfrmEditLink"_s, [&](QDialog& d) {
    auto& picker = static_cast<TfrmEditLink&>(d);
    EXPECT_EQ(picker.windowTitle(), u"Pick Topic"_s);
    for (int i = 0; i < picker.pcLink->count(); ++i)
      if (picker.pcLink->widget(i)->isAncestorOf(picker.vtP)) { EXPECT_FALSE(picker.pcLink->isTabVisible(i)); }
    picker.fldLinkTo->setText(cs);
    return int(mrOk);
  });
  Item("btnIndexAdd")->trigger();
  EXPECT_EQ(Scalar(u"select ContextString from KeysTopics where Keyword = ?"_s, {u"Grids"_s}).toString(), cs);
  EXPECT_EQ(Scalar(u"select Title from KeysTopics where Keyword = ?"_s, {u"Grids"_s}).toString(), u"Tables and pictures"_s);
}

}  // namespace
}  // namespace zeruzi
