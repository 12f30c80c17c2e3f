// tr_views_window_test.cpp
//
// The Variables, General, Documentation and Website tabs of the translation
// mode in the real main window on the demo project, with a French
// translation made for the test: a variable edited is saved on the variable
// left (by mouse, keys or Next), a failed read is never written back, a large
// stored translation is rewritten once, the status buttons store their parts
// and the tab pictures follow, Save All writes texts, fonts and sizes, and the
// link-text prompt of the translated pages.
#include <gtest/gtest.h>

#include <QBuffer>

#include <algorithm>
#include <functional>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QTabBar>
#include <QTextCursor>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "app/ini_helpers.h"
#include "app/plini.h"
#include "common/demo_french.h"
#include "common/demo_window_test.h"
#include "pagetools/ui/tq_find.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "pages/tq_hot_image.h"
#include "app/plini.h"
#include <QDir>
#include <QFileInfo>
#include "platform/richview/rvstyle.h"
#include "platform/ui/scripted_responder.h"
#include "platform/vt/vt_tree.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"
#include "store/tq_project.h"
#include "translation/store/tr_language_create.h"
#include "translation/views/ui/tq_get_tr_response.h"
#include "translation/views/ui/tq_tr_doc_pair.h"
#include "translation/views/ui/tq_tr_doc_view.h"
#include "translation/views/ui/tq_tr_general_view.h"
#include "translation/views/ui/tq_tr_section_form.h"
#include "translation/views/ui/tq_tr_status_group.h"
#include "translation/views/ui/tq_tr_variables_view.h"
#include "translation/views/ui/tq_tr_web_view.h"
#include "mainwindow/tq_main_translation_pages.h"
#include <QLabel>

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

// A stored document holding text in one paragraph.
// A second text style that no text uses rides along, as editing leaves them.
QByteArray Document(const QString& text) {
  rv::TRVStyle style;
  style.TextStyles.append(rv::TFontInfo());
  style.TextStyles.last().FontName = u"Courier New"_s;
  rv::TRichViewEdit editor(nullptr, &style);
  editor.RVData()->AddNL(text, 0, 0);
  editor.Format();
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  editor.SaveRVFToStream(buffer, false);
  return buffer.data();
}

// The text of a stored document; "<unreadable>" when it cannot be read.
QString DocumentText(const QByteArray& stored) {
  if (stored.isEmpty()) return {};
  rv::TRVStyle style;
  rv::TRichViewEdit editor(nullptr, &style);
  QBuffer buffer;
  buffer.setData(stored);
  buffer.open(QIODevice::ReadOnly);
  if (!editor.LoadRVFFromStream(buffer)) return u"<unreadable>"_s;
  QString text;
  for (int i = 0; i < editor.RVData()->ItemCount(); ++i) text += editor.RVData()->GetItemText(i);
  return text;
}

// A document of exactly size bytes, found by the length of its text.
QByteArray DocumentOfSize(qsizetype size) {
  const qsizetype base = Document(QString()).size();
  qsizetype length = size - base;
  for (int round = 0; round < 50 && length > 0; ++round) {
    const QByteArray made = Document(QString(length, u'a'));
    if (made.size() == size) return made;
    length += size - made.size();
  }
  return {};
}

class TrViewsWindow : public DemoWindowTest {
 protected:
  void SetUp() override {
    qputenv("ZERUZI_PROGRAM_DATA_DIR", QByteArray(ZERUZI_PROGRAM_DATA_DIR));
    DemoWindowTest::SetUp();
  }

  // French with three variables (the third one's stored translation given),
  // all red, and the documentation and web rows the cascade made.
  // prepare runs before the language first loads (a later load would first
  // write back what the views hold).
  void OpenWithFrench(const QByteArray& third = {}, const std::function<void()>& prepare = {},
                      const QByteArray& second = {}) {
    Open();
    RemoveShippedFrench(*dm);
    TNewTrLanguage request;
    request.language = u"French"_s;
    request.lid = u"0x040c"_s;
    const TTrAddResult added = AddTranslationLanguage(*dm, request);
    ASSERT_TRUE(added.ok) << added.message.toStdString();
    trDb = added.databasePath;
    Execute(u"DELETE FROM TranslatedVariables"_s);
    for (int id = 1; id <= 3; ++id) {
      const QByteArray translated = id == 3                       ? third
                                    : id == 2 && !second.isEmpty() ? second
                                                                   : Document(u"value %1"_s.arg(id));
      ExecuteWith(u"INSERT INTO TranslatedVariables (TrLanguage, ID, ParentID, StatusIndex, TrRevision, Variable, "
                  "ReplaceWithOriginal, ReplaceWithTranslated) VALUES ('French', ?, 0, 0, '1.0', ?, ?, ?)"_s,
                  {id, u"VAR%1"_s.arg(id), Document(u"value %1"_s.arg(id)), translated});
    }
    Execute(u"UPDATE TranslatedStatus SET VR = 3, VA = 0, VG = 0, GeneralTitles = 0"_s);
    if (prepare) prepare();
    Reload();
  }
  void Reload() {
    dm->mw.fldTrLanguage = u"French"_s;
    dm->Hooks.LoadTranslationLanguage(u"French"_s);
    window->pcMain->setCurrentWidget(window->tsTranslations);
    QCoreApplication::processEvents();
  }
  void Execute(const QString& sql) { ExecuteWith(sql, {}); }
  void ExecuteWith(const QString& sql, const QVariantList& values) {
    zdb::TADOConnection c(nullptr, u"prepare"_s);
    c.Open(trDb);
    c.Execute(sql, values);
    c.Close();
  }
  QVariant Tr(const QString& sql) { return ScalarIn(trDb, sql); }
  QByteArray StoredVariable(int id) {
    return Tr(u"select ReplaceWithTranslated from TranslatedVariables where ID = %1"_s.arg(id)).toByteArray();
  }
  int Counter(const char* field) { return Tr(u"select "_s + QLatin1String(field) + u" from TranslatedStatus"_s).toInt(); }

  template <class T>
  T* Show(const char* tab) {
    QWidget* page = window->pcTranslations->findChild<QWidget*>(QLatin1String(tab));
    EXPECT_NE(page, nullptr) << tab;
    if (!page) return nullptr;
    window->pcTranslations->setCurrentWidget(page);
    QCoreApplication::processEvents();
    T* view = page->findChild<T*>();
    EXPECT_NE(view, nullptr) << tab;
    return view;
  }
  void ClickVariable(TfrmMainTrV& view, int id) {
    TVTree& tree = *view.vtTrV;
    TVNode* node = tree.Model().FindNodeByTableID(id);
    ASSERT_NE(node, nullptr);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.GetDisplayRect(node, 1, false).center());
    QCoreApplication::processEvents();
  }
  // Types at the end of a translation editor.
  void TypeInto(rv::TRichViewEditWidget* editor, const QString& text) {
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QCoreApplication::processEvents();
  }
  void SaveAll() { window->Project->btnSaveProjectClick(TSaveSender::SaveAllButton); }
  QIcon TabIcon(const char* tab) {
    QWidget* page = window->pcTranslations->findChild<QWidget*>(QLatin1String(tab));
    return window->pcTranslations->tabIcon(window->pcTranslations->indexOf(page));
  }
  static bool SameIcon(const QIcon& a, const QIcon& b) {
    return a.pixmap(12, 12).toImage() == b.pixmap(12, 12).toImage();
  }

  QString trDb;
};

TEST_F(TrViewsWindow, AVariableEditedIsSavedOnTheVariableLeft) {
  OpenWithFrench(Document(u"value 3"_s));
  TfrmMainTrV* view = Show<TfrmMainTrV>("tsTrV");
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->ShownID(), 1);
  Shot("tr_variables");

  // Left by mouse: the edit lands on 1, never on 2.
  TypeInto(view->Pair->rvTrView, u" fr"_s);
  ClickVariable(*view, 2);
  EXPECT_EQ(view->ShownID(), 2);
  EXPECT_EQ(DocumentText(StoredVariable(1)), u"value 1 fr"_s);
  EXPECT_EQ(DocumentText(StoredVariable(2)), u"value 2"_s);

  // Left by the Down key.
  TypeInto(view->Pair->rvTrView, u" deux"_s);
  view->vtTrV->setFocus();
  QTest::keyClick(view->vtTrV, Qt::Key_Down);
  QCoreApplication::processEvents();
  EXPECT_EQ(view->ShownID(), 3);
  EXPECT_EQ(DocumentText(StoredVariable(2)), u"value 2 deux"_s);
  EXPECT_EQ(DocumentText(StoredVariable(3)), u"value 3"_s);

  // Left by Previous.
  TypeInto(view->Pair->rvTrView, u" trois"_s);
  EXPECT_TRUE(view->Step(false));
  EXPECT_EQ(DocumentText(StoredVariable(3)), u"value 3 trois"_s);

  // Save All writes the variable shown.
  TypeInto(view->Pair->rvTrView, u"!"_s);
  SaveAll();
  EXPECT_EQ(DocumentText(StoredVariable(2)), u"value 2 deux!"_s);
}

TEST_F(TrViewsWindow, GreenOnARedVariableMovesItsCounterOnce) {
  OpenWithFrench(Document(u"value 3"_s));
  TfrmMainTrV* view = Show<TfrmMainTrV>("tsTrV");
  ASSERT_NE(view, nullptr);
  TypeInto(view->Pair->rvTrView, u" vert"_s);
  QTest::mouseClick(view->Status->btnGreen, Qt::LeftButton);
  EXPECT_EQ(Counter("VR"), 2);
  EXPECT_EQ(Counter("VG"), 1);
  EXPECT_EQ(Tr(u"select StatusIndex from TranslatedVariables where ID = 1"_s).toInt(), 2);
  // The text is saved before the status is written.
  EXPECT_EQ(DocumentText(StoredVariable(1)), u"value 1 vert"_s);
  EXPECT_EQ(view->vtTrV->Model().FindNodeByTableID(1)->Data.ImageIndex, 2);
  QTest::mouseClick(view->Status->btnGreen, Qt::LeftButton);
  EXPECT_EQ(Counter("VR"), 2);
  EXPECT_EQ(Counter("VG"), 1);
}

TEST_F(TrViewsWindow, AStatusClickWithoutAVariableDoesNothing) {
  OpenWithFrench(Document(u"value 3"_s));
  Execute(u"DELETE FROM TranslatedVariables"_s);
  Execute(u"UPDATE TranslatedStatus SET VR = 0, VA = 0, VG = 0"_s);
  Reload();
  TfrmMainTrV* view = Show<TfrmMainTrV>("tsTrV");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->vtTrV->Model().GetFirst(), nullptr);
  QTest::mouseClick(view->Status->btnGreen, Qt::LeftButton);
  EXPECT_TRUE(view->Status->btnRed->isChecked());
  EXPECT_EQ(Counter("VG"), 0);
  EXPECT_EQ(Tr(u"select count(*) from TranslatedVariables"_s).toInt(), 0);
}

// A translation that cannot be read is shown empty and never written back,
// whatever the user types, until they copy the original over it.
TEST_F(TrViewsWindow, AnUnreadableTranslationIsNeverOverwritten) {
  const QByteArray damaged("not a document at all");
  OpenWithFrench(damaged);
  TfrmMainTrV* view = Show<TfrmMainTrV>("tsTrV");
  ASSERT_NE(view, nullptr);
  ClickVariable(*view, 3);
  ASSERT_EQ(view->ShownID(), 3);
  EXPECT_TRUE(view->Pair->LoadFailed());
  TypeInto(view->Pair->rvTrView, u"typed"_s);
  ClickVariable(*view, 1);
  SaveAll();
  EXPECT_EQ(StoredVariable(3), damaged);
}

// A stored translation above 100,000 bytes is rewritten without its unused
// styles when it is left, though nothing was typed; 100,000 bytes is not.
// (The editor's modified flag is what makes the next save write it.)
TEST_F(TrViewsWindow, OnlyATranslationAboveTheReductionSizeIsRewritten) {
  const QByteArray large = DocumentOfSize(100001), limit = DocumentOfSize(100000);
  ASSERT_EQ(large.size(), 100001);
  ASSERT_EQ(limit.size(), 100000);
  OpenWithFrench(large, {}, limit);
  TfrmMainTrV* view = Show<TfrmMainTrV>("tsTrV");
  ASSERT_NE(view, nullptr);
  // 100,000 bytes: loaded as stored, left unwritten.
  ClickVariable(*view, 2);
  EXPECT_FALSE(view->Pair->rvTr.Modified);
  // 100,001 bytes: reduced on loading and marked for writing.
  ClickVariable(*view, 3);
  EXPECT_TRUE(view->Pair->rvTr.Modified);
  ClickVariable(*view, 1);
  EXPECT_EQ(StoredVariable(2), limit);
  EXPECT_EQ(DocumentText(StoredVariable(3)), DocumentText(large));
  EXPECT_FALSE(view->Pair->rvTr.Modified);
}

// The documentation: status buttons store their page at once and the tab
// pictures add up; Save All writes a cover, titles, fonts and sizes.
TEST_F(TrViewsWindow, DocumentationStatusesAndTexts) {
  OpenWithFrench(Document(u"value 3"_s), [this] {
    Execute(u"UPDATE TranslatedDocumentation SET MiscStatusIndex = 0, HeaderStatusIndex = 0, FooterStatusIndex = 0, "
            "FrontCoverStatusIndex = 0, ForewordStatusIndex = 0, AppendixStatusIndex = 0, BackCoverStatusIndex = 0, "
            "PDFStatusIndex = 0, TOCTitleSize = NULL, TOCHSize = NULL, TOCTSize = NULL, KWFont = 'No Such Font Pro', "
            "KSize = 13"_s);
    ExecuteWith(u"UPDATE TranslatedDocumentation SET FrontCoverTranslated = ?, FrontCoverOriginal = ?"_s,
                {Document(u"Cover"_s), Document(u"Cover"_s)});
  });
  TfrmMainTrDoc* doc = Show<TfrmMainTrDoc>("tsTrDoc");
  ASSERT_NE(doc, nullptr);
  doc->pcTrDoc->setCurrentWidget(doc->tsDocMisc);
  QCoreApplication::processEvents();
  Shot("tr_documentation");

  // Header green, footer red: the header/footer tab is amber; both green, green.
  doc->pcTrDoc->setCurrentWidget(doc->tsDocHF);
  QCoreApplication::processEvents();
  QTest::mouseClick(doc->Header->Status->btnGreen, Qt::LeftButton);
  EXPECT_EQ(Tr(u"select HeaderStatusIndex from TranslatedDocumentation"_s).toInt(), 2);
  EXPECT_TRUE(SameIcon(doc->pcTrDoc->tabIcon(doc->pcTrDoc->indexOf(doc->tsDocHF)), TrStatusIcon(1)));
  EXPECT_TRUE(SameIcon(TabIcon("tsTrDoc"), TrStatusIcon(1)));
  QTest::mouseClick(doc->Footer->Status->btnGreen, Qt::LeftButton);
  EXPECT_TRUE(SameIcon(doc->pcTrDoc->tabIcon(doc->pcTrDoc->indexOf(doc->tsDocHF)), TrStatusIcon(2)));

  // Every page green: the Documentation tab turns green.
  for (TTrStatusGroup* group : {doc->MiscStatus, doc->PdfStatus}) QTest::mouseClick(group->btnGreen, Qt::LeftButton);
  for (const TfrmMainTrDoc::TDocPage& docPage : doc->DocPages) {
    doc->pcTrDoc->setCurrentWidget(docPage.page);
    QCoreApplication::processEvents();
    QTest::mouseClick(docPage.pair->Status->btnGreen, Qt::LeftButton);
  }
  EXPECT_TRUE(SameIcon(TabIcon("tsTrDoc"), TrStatusIcon(2)));

  // A cover typed, a title and the PDF title typed, then Save All.
  doc->pcTrDoc->setCurrentWidget(doc->DocPages[0].page);
  QCoreApplication::processEvents();
  TypeInto(doc->DocPages[0].pair->rvTrView, u" traduite"_s);
  doc->pcTrDoc->setCurrentWidget(doc->tsDocMisc);
  auto* title = qobject_cast<QLineEdit*>(doc->Titles->Control("fldTocTitle"));
  ASSERT_NE(title, nullptr);
  title->setText(u"Table des mati\u00e8res"_s);
  qobject_cast<QLineEdit*>(doc->Pdf->Control("fldTrPDFTitle"))->setText(u"Titre PDF"_s);
  SaveAll();
  EXPECT_EQ(DocumentText(Tr(u"select FrontCoverTranslated from TranslatedDocumentation"_s).toByteArray()),
            u"Cover traduite"_s);
  EXPECT_EQ(Tr(u"select TOCTitleTranslated from TranslatedDocumentation"_s).toString(), u"Table des mati\u00e8res"_s);
  EXPECT_EQ(Tr(u"select PDFTitleTranslated from TranslatedDocumentation"_s).toString(), u"Titre PDF"_s);
  // Sizes without a choice save their row's default; a font or size the box
  // did not offer is saved back unchanged.
  const struct {
    const char* field;
    const char* expected;
  } stored[] = {{"TOCTitleSize", "20"}, {"TOCHSize", "14"}, {"TOCTSize", "10"}, {"KWFont", "No Such Font Pro"},
                {"KSize", "13"}};
  for (const auto& s : stored)
    EXPECT_EQ(Tr(u"select "_s + QLatin1String(s.field) + u" from TranslatedDocumentation"_s).toString(),
              QLatin1String(s.expected))
        << s.field;
  auto* font = qobject_cast<QComboBox*>(doc->Titles->Control("cmbKFontK"));
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->currentText(), u"No Such Font Pro"_s);
}

// A stored document holding one page image of the images folder.
QByteArray PictureDocument(const QString& imageName, int width, int height, bool resized) {
  rv::TRichViewEdit editor;
  auto image = std::make_unique<TtqHotImage>();
  image->ImageName = imageName;
  image->Width = width;
  image->Height = height;
  image->HelpContext = resized ? 1 : 0;
  editor.RVData()->AddControl(u"Image"_s, std::move(image), 0, rv::rvvaBaseline);
  editor.Format();
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  editor.SaveRVFToStream(buffer, false);
  return buffer.data();
}

TtqHotImage* FirstPicture(rv::TCustomRVData& data, int* itemNo = nullptr) {
  for (int i = 0; i < data.ItemCount(); ++i)
    if (auto* item = dynamic_cast<rv::TRVControlItemInfo*>(data.GetItem(i)))
      if (auto* image = dynamic_cast<TtqHotImage*>(item->Control.get())) {
        if (itemNo) *itemNo = i;
        return image;
      }
  return nullptr;
}

// The documentation panes show their pictures from the images folders: one
// the translator resized is drawn from its file at that size, the original's
// at its own; a click on the translated picture gives it size handles, and a
// resize draws it anew from its file and changes the translation.
TEST_F(TrViewsWindow, DocumentationPanesShowTheirPicturesAndRedrawAResizedOne) {
  OpenWithFrench(Document(u"value 3"_s), [this] {
    ExecuteWith(u"UPDATE TranslatedDocumentation SET FrontCoverTranslated = ?, FrontCoverOriginal = ?"_s,
                {PictureDocument(u"zeruzi-logo.png"_s, 40, 30, true), PictureDocument(u"zeruzi-logo.png"_s, 40, 30, false)});
  });
  ASSERT_TRUE(QFileInfo::exists(QDir(plIni.DirTrSharedImages).filePath(u"zeruzi-logo.png"_s)));
  TfrmMainTrDoc* doc = Show<TfrmMainTrDoc>("tsTrDoc");
  ASSERT_NE(doc, nullptr);
  TTrDocPair& cover = *doc->DocPages[0].pair;
  doc->pcTrDoc->setCurrentWidget(doc->DocPages[0].page);
  QCoreApplication::processEvents();
  int itemNo = -1;
  TtqHotImage* translated = FirstPicture(*cover.rvTr.RVData(), &itemNo);
  TtqHotImage* original = FirstPicture(*cover.rvOriginal.RVData());
  ASSERT_NE(translated, nullptr);
  ASSERT_NE(original, nullptr);
  EXPECT_FALSE(translated->Picture.IsEmpty());
  EXPECT_EQ(translated->Picture.Image().size(), QSize(40, 30)) << "resampled to the translator's size";
  EXPECT_GT(translated->ActualWidth, 0);
  EXPECT_FALSE(original->Picture.IsEmpty());
  EXPECT_EQ(original->Width, original->ActualWidth) << "the original's picture at its own size";
  Shot("tr_documentation_picture");

  const QRect at = cover.rvTrView->ItemRect(cover.rvTr.RVData(), itemNo);
  ASSERT_FALSE(at.isEmpty());
  QTest::mouseClick(cover.rvTrView->viewport(), Qt::LeftButton, {}, at.center());
  QCoreApplication::processEvents();
  auto* item = dynamic_cast<rv::TRVControlItemInfo*>(cover.rvTr.RVData()->GetItem(itemNo));
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->Resizable);

  cover.rvTr.SetModified(false);
  ASSERT_TRUE(cover.rvTr.ResizeControl(itemNo, 20, 16, true));
  EXPECT_EQ(translated->Picture.Image().size(), QSize(20, 16)) << "drawn anew from its file";
  EXPECT_EQ(translated->HelpContext, 1);
  EXPECT_TRUE(cover.rvTr.Modified);
}

// The Documentation tab's panes take the main window's Find, Replace, Copy
// and Paste: a click on one of its tabs enables them; Find on the toolbar
// opens the find dialog on the front cover's translation, which finds a word
// there and selects it; a click into a pane gives it the keyboard, and Copy
// in the original and Paste in the translation carry a word across. The
// titles tab holds no document: Find and Replace are off there.
TEST_F(TrViewsWindow, TheDocumentationTabsFindCopyAndPasteActOnThePaneShown) {
  OpenWithFrench(Document(u"value 3"_s), [this] {
    ExecuteWith(u"UPDATE TranslatedDocumentation SET FrontCoverTranslated = ?, FrontCoverOriginal = ?"_s,
                {Document(u"Bienvenue dans le manuel"_s), Document(u"Welcome to the manual"_s)});
  });
  TfrmMainTrDoc* doc = Show<TfrmMainTrDoc>("tsTrDoc");
  ASSERT_NE(doc, nullptr);
  TTrDocPair& cover = *doc->DocPages[0].pair;
  QTabBar* tabs = doc->pcTrDoc->tabBar();
  const auto clickTab = [&](QWidget* page) {
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(doc->pcTrDoc->indexOf(page)).center());
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  };
  clickTab(doc->tsDocMisc);
  EXPECT_FALSE(Item("mnuEditFind")->isEnabled()) << "the titles tab holds no document";
  clickTab(doc->DocPages[0].page);
  for (const char* name : {"mnuEditFind", "mnuEditReplace"}) EXPECT_TRUE(Item(name)->isEnabled()) << name;

  auto* findButton = window->findChild<QToolButton*>(u"btnRvFind"_s);
  ASSERT_NE(findButton, nullptr);
  QTest::mouseClick(findButton, Qt::LeftButton);
  QCoreApplication::processEvents();
  TfrmFind* find = window->findChild<TfrmFind*>();
  ASSERT_NE(find, nullptr);
  ASSERT_TRUE(find->isVisible());
  find->fldFind->clear();
  QTest::keyClicks(find->fldFind, u"manuel"_s);
  QTest::mouseClick(find->btnFindNext, Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_EQ(cover.rvTr.GetSelText(), u"manuel"_s) << "found and selected in the front cover's translation";
  Shot("tr_documentation_find");
  find->close();
  // Back in the main window, as a click on it makes it active.
  window->activateWindow();
  QApplication::setActiveWindow(window.get());
  QCoreApplication::processEvents();

  // Copy in the original: the click puts the keyboard there.
  rv::TRichViewEditWidget* original = cover.rvOriginalView;
  QTest::mouseClick(original->viewport(), Qt::LeftButton, {}, QPoint(6, 8));
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), original) << "a click into the pane gives it the keyboard";
  // The first word selected with the mouse, as in a read-only text.
  QTextCursor at(original->document());
  const QPoint from = original->cursorRect(at).center() + QPoint(1, 0);
  at.setPosition(7);
  const QPoint to = original->cursorRect(at).center();
  QTest::mousePress(original->viewport(), Qt::LeftButton, {}, from);
  QTest::mouseMove(original->viewport(), (from + to) / 2);
  QTest::mouseMove(original->viewport(), to);
  QTest::mouseRelease(original->viewport(), Qt::LeftButton, {}, to);
  QCoreApplication::processEvents();
  ASSERT_EQ(cover.rvOriginal.GetSelText(), u"Welcome"_s);
  QGuiApplication::clipboard()->clear();
  ASSERT_TRUE(Item("mnuEditCopy")->isEnabled());
  QTest::mouseClick(window->findChild<QToolButton*>(u"btnRvCopy"_s), Qt::LeftButton);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), u"Welcome"_s);

  // Paste at the end of the translation.
  rv::TRichViewEditWidget* translation = cover.rvTrView;
  QTest::mouseClick(translation->viewport(), Qt::LeftButton, {}, QPoint(6, 8));
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), translation);
  QTest::keyClick(translation, Qt::Key_End, Qt::ControlModifier);
  cover.rvTr.SetModified(false);
  ASSERT_TRUE(Item("mnuEditPaste")->isEnabled());
  QTest::mouseClick(window->findChild<QToolButton*>(u"btnRvPaste"_s), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(cover.rvTr.RVData()->GetPlainText().trimmed(), u"Bienvenue dans le manuelWelcome"_s);
  EXPECT_EQ(cover.rvOriginal.RVData()->GetPlainText().trimmed(), u"Welcome to the manual"_s);
  EXPECT_TRUE(cover.rvTr.Modified);
  SaveAll();
  EXPECT_EQ(DocumentText(Tr(u"select FrontCoverTranslated from TranslatedDocumentation"_s).toByteArray()),
            u"Bienvenue dans le manuelWelcome"_s);
}

// The web site: the titles and fonts and the top section with their statuses.
TEST_F(TrViewsWindow, WebsiteStatusesBackgroundAndTexts) {
  OpenWithFrench(Document(u"value 3"_s), [this] {
    ExecuteWith(u"UPDATE TranslatedWebsite SET RVTranslated = ?, RVOriginal = ?, BackColor = '#FF0000', "
                "MiscStatusIndex = 0, TopStatusIndex = 0, TitleTextOriginal = 'Contents', TitleSizeTranslated = NULL"_s,
                {Document(u"Top"_s), Document(u"Top"_s)});
  });
  TfrmMainTrWeb* web = Show<TfrmMainTrWeb>("tsTrWebsite");
  ASSERT_NE(web, nullptr);
  Shot("tr_website");
  EXPECT_EQ(web->findChild<QLineEdit*>(u"fldTocTitleOriginal"_s)->text(), u"Contents"_s);

  QTest::mouseClick(web->MiscStatus->btnGreen, Qt::LeftButton);
  web->pcTrWeb->setCurrentWidget(web->tsTrWebTop);
  QCoreApplication::processEvents();
  Shot("tr_website_top");
  EXPECT_EQ(web->Top->rvTrView->palette().color(QPalette::Base), QColor(Qt::red));
  QTest::mouseClick(web->Top->Status->btnAmber, Qt::LeftButton);
  EXPECT_EQ(Tr(u"select MiscStatusIndex from TranslatedWebsite"_s).toInt(), 2);
  EXPECT_EQ(Tr(u"select TopStatusIndex from TranslatedWebsite"_s).toInt(), 1);
  EXPECT_TRUE(SameIcon(TabIcon("tsTrWebsite"), TrStatusIcon(1)));

  TypeInto(web->Top->rvTrView, u" haut"_s);
  qobject_cast<QLineEdit*>(web->Misc->Control("fldTocTitle"))->setText(u"Sommaire"_s);
  SaveAll();
  EXPECT_EQ(Tr(u"select TitleTextTranslated from TranslatedWebsite"_s).toString(), u"Sommaire"_s);
  EXPECT_EQ(Tr(u"select TitleSizeTranslated from TranslatedWebsite"_s).toInt(), 20);
  EXPECT_EQ(DocumentText(Tr(u"select RVTranslated from TranslatedWebsite"_s).toByteArray()), u"Top haut"_s);
}

// The General tab: the titles' status, a help title equal to the original is
// not written, the author sees the author's settings, and the stored
// direction is applied when the language loads.
TEST_F(TrViewsWindow, GeneralTitlesAndTheAuthorsSettings) {
  OpenWithFrench(Document(u"value 3"_s), [this] {
    // The language's row of the project file.
    ASSERT_TRUE(dm->dsTr->Locate(u"TrLanguage"_s, u"French"_s));
    dm->dsTr->Edit();
    dm->dsTr->FieldByName(u"OriginalHelpTitle"_s).SetAsString(u"Atlas"_s);
    dm->dsTr->FieldByName(u"TranslatedHelpTitle"_s).SetAsString(u"Atlas FR"_s);
    dm->dsTr->Post();
  });
  // Right to left stored in the language's properties, then loaded again.
  dm->SetTrProjectProperty(TrProjectProp::RightToLeft, u"Yes"_s);
  SaveAll();
  Reload();
  TfrmMainTrGeneral* general = Show<TfrmMainTrGeneral>("tsTrGeneral");
  ASSERT_NE(general, nullptr);
  general->pcTrGeneral->setCurrentWidget(general->tsTrGTitles);
  QCoreApplication::processEvents();
  Shot("tr_general");
  // An author's project: the settings tab is there, showing the stored direction.
  EXPECT_TRUE(general->pcTrGeneral->isTabVisible(general->pcTrGeneral->indexOf(general->tsTrGSettings)));
  EXPECT_TRUE(general->xbxTrR2L->isChecked());
  TfrmMainTrV* variables = window->pcTranslations->findChild<TfrmMainTrV*>();
  ASSERT_NE(variables, nullptr);
  EXPECT_EQ(variables->Pair->rvTr.BiDiMode, rv::rvbdRightToLeft);

  QTest::mouseClick(general->Status->btnAmber, Qt::LeftButton);
  EXPECT_EQ(Counter("GeneralTitles"), 1);

  auto* title = qobject_cast<QLineEdit*>(general->Titles->Control("fldZeDaziTitle"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), u"Atlas FR"_s);
  title->setText(u"Atlas"_s);  // the original: not written
  SaveAll();
  EXPECT_EQ(ScalarIn(project, u"select TranslatedHelpTitle from TranslatedProject where TrLanguage = 'French'"_s)
                .toString(),
            u"Atlas FR"_s);

  // The box clicked off: property 20 says so and the editors turn back.
  general->pcTrGeneral->setCurrentWidget(general->tsTrGSettings);
  QCoreApplication::processEvents();
  Shot("tr_general_author");
  // Right to left puts the box's square at its right edge.
  QCheckBox* box = general->xbxTrR2L;
  EXPECT_TRUE(box->isRightToLeft());
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 8, box->height() / 2));
  EXPECT_EQ(dm->GetTrProjectProperty(TrProjectProp::RightToLeft), u"No"_s);
  EXPECT_EQ(variables->Pair->rvTr.BiDiMode, rv::rvbdLeftToRight);
}

// The colour a status picture of the Status tab is drawn in: 0 red, 1 amber,
// 2 green, the colour most of its pixels have; -1 when none is drawn.
int DrawnStatus(QLabel* picture) {
  if (!picture || !picture->isVisible()) return -1;
  const QImage drawn = picture->grab().toImage();
  const QColor colours[] = {QColor(0xD0, 0x20, 0x20), QColor(0xF0, 0xA0, 0x10), QColor(0x20, 0xA0, 0x30)};
  int counts[3] = {0, 0, 0};
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x) {
      const QColor p = drawn.pixelColor(x, y);
      for (int status = 0; status < 3; ++status) {
        const QColor& c = colours[status];
        if (qAbs(p.red() - c.red()) + qAbs(p.green() - c.green()) + qAbs(p.blue() - c.blue()) < 30) ++counts[status];
      }
    }
  const int best = int(std::max_element(counts, counts + 3) - counts);
  return counts[best] > 10 ? best : -1;
}

// The Status tab shows, below General, Website and Documentation, a row for
// each of their parts: a translator sees which part is still to do without
// opening the tabs. A status clicked on a part's own tab turns its row at
// once; a section switched off hides its parts with it.
TEST_F(TrViewsWindow, TheStatusTabShowsEveryPartOfGeneralWebsiteAndDocumentation) {
  OpenWithFrench(Document(u"value 3"_s), [this] {
    Execute(u"UPDATE TranslatedDocumentation SET MiscStatusIndex = 0, HeaderStatusIndex = 0, FooterStatusIndex = 0, "
            "FrontCoverStatusIndex = 0, ForewordStatusIndex = 0, AppendixStatusIndex = 0, BackCoverStatusIndex = 0, "
            "PDFStatusIndex = 0"_s);
    Execute(u"UPDATE TranslatedWebsite SET MiscStatusIndex = 0, TopStatusIndex = 0"_s);
    Execute(u"UPDATE TranslatedWindows SET StatusIndex = 2"_s);
    Execute(u"UPDATE TranslatedStatus SET WR = 0, WA = 0, WG = (SELECT count(*) FROM TranslatedWindows), GeneralTitles = 0"_s);
  });
  ASSERT_GT(Tr(u"select count(*) from TranslatedWindows"_s).toInt(), 0);
  const auto clickTab = [](QTabWidget* tabs, QWidget* page) {
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tabs->indexOf(page)).center());
    QCoreApplication::processEvents();
  };
  // Documentation: the front cover done, the header and footer half done.
  TfrmMainTrDoc* doc = Show<TfrmMainTrDoc>("tsTrDoc");
  ASSERT_NE(doc, nullptr);
  clickTab(doc->pcTrDoc, doc->DocPages[0].page);
  QTest::mouseClick(doc->DocPages[0].pair->Status->btnGreen, Qt::LeftButton);
  clickTab(doc->pcTrDoc, doc->tsDocHF);
  QTest::mouseClick(doc->Header->Status->btnGreen, Qt::LeftButton);
  // Website: the top section part done.
  TfrmMainTrWeb* web = Show<TfrmMainTrWeb>("tsTrWebsite");
  ASSERT_NE(web, nullptr);
  clickTab(web->pcTrWeb, web->tsTrWebTop);
  QTest::mouseClick(web->Top->Status->btnAmber, Qt::LeftButton);
  // General: the titles done; the windows were done already.
  TfrmMainTrGeneral* general = Show<TfrmMainTrGeneral>("tsTrGeneral");
  ASSERT_NE(general, nullptr);
  clickTab(general->pcTrGeneral, general->tsTrGTitles);
  QTest::mouseClick(general->Status->btnGreen, Qt::LeftButton);

  TTrPageViews* pages = window->TrPages;
  ASSERT_NE(pages, nullptr);
  clickTab(window->pcTranslations, pages->tsTrStatus);
  ASSERT_EQ(window->pcTranslations->currentWidget(), pages->tsTrStatus);
  Shot("tr_status_parts");
  const auto picture = [pages](const char* name) { return pages->tsTrStatus->findChild<QLabel*>(QLatin1String(name)); };
  const auto caption = [pages](const char* section) {
    QLabel* label = pages->tsTrStatus->findChild<QLabel*>(u"labTrStatusSection"_s + QLatin1String(section));
    return label && label->isVisible() ? label->text() : QString();
  };
  const struct {
    const char* picture;
    const char* section;
    const char* caption;
    int status;
  } rows[] = {
      {"btnTrStatusG", "G", "General", 2},
      {"btnTrStatusGTitles", "GTitles", "Titles", 2},
      {"btnTrStatusGWindows", "W", "Windows", 2},
      {"btnTrStatusWeb", "Web", "Website", 1},
      {"btnTrStatusWebMisc", "WebMisc", "Titles and Fonts", 0},
      {"btnTrStatusWebTop", "WebTop", "Top Section", 1},
      {"btnTrStatusDoc", "Doc", "Documentation", 1},
      {"btnTrStatusDocMisc", "DocMisc", "Titles and Fonts", 0},
      {"btnTrStatusDocHF", "DocHF", "Header and Footer", 1},
      {"btnTrStatusDocFrontCover", "DocFrontCover", "Front Cover", 2},
      {"btnTrStatusDocForeword", "DocForeword", "Foreword", 0},
      {"btnTrStatusDocAppendix", "DocAppendix", "Appendix", 0},
      {"btnTrStatusDocBackCover", "DocBackCover", "Back Cover", 0},
      {"btnTrStatusDocPDF", "DocPDF", "PDF Options", 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.picture);
    EXPECT_EQ(DrawnStatus(picture(row.picture)), row.status);
    EXPECT_EQ(caption(row.section), QLatin1String(row.caption));
  }
  // The windows row keeps its counts.
  auto* windowsDone = pages->tsTrStatus->findChild<QLabel*>(u"labTrStatusW2"_s);
  ASSERT_NE(windowsDone, nullptr);
  EXPECT_EQ(windowsDone->text().toInt(), Tr(u"select count(*) from TranslatedWindows"_s).toInt());

  // Documentation switched off: its parts go with it, and come back with it.
  auto* documentation = pages->tsTrStatus->findChild<QCheckBox*>(u"xbxTrEnableD"_s);
  ASSERT_NE(documentation, nullptr);
  QTest::mouseClick(documentation, Qt::LeftButton, {}, QPoint(8, documentation->height() / 2));
  ASSERT_FALSE(documentation->isChecked());
  for (const char* part : {"btnTrStatusDoc", "btnTrStatusDocMisc", "btnTrStatusDocFrontCover", "btnTrStatusDocPDF"})
    EXPECT_EQ(DrawnStatus(picture(part)), -1) << part;
  EXPECT_EQ(DrawnStatus(picture("btnTrStatusWebTop")), 1);
  QTest::mouseClick(documentation, Qt::LeftButton, {}, QPoint(8, documentation->height() / 2));
  EXPECT_EQ(DrawnStatus(picture("btnTrStatusDocFrontCover")), 2);
}

// Above the rows of the titles and fonts, the PDF texts and the web site's
// titles, the translation's column and the original's are named.
TEST_F(TrViewsWindow, TheTitlesColumnsAreNamedTranslationAndOriginal) {
  OpenWithFrench(Document(u"value 3"_s));
  TfrmMainTrDoc* doc = Show<TfrmMainTrDoc>("tsTrDoc");
  ASSERT_NE(doc, nullptr);
  doc->pcTrDoc->setCurrentWidget(doc->tsDocMisc);
  QCoreApplication::processEvents();
  Shot("tr_documentation_titles");
  TfrmMainTrWeb* web = Show<TfrmMainTrWeb>("tsTrWebsite");
  ASSERT_NE(web, nullptr);
  const struct {
    TTrSectionForm* form;
    const char* translation;
    const char* original;
    const char* control;
  } forms[] = {{doc->Titles, "labTranslation", "labOriginal", "fldTocTitle"},
               {doc->Pdf, "labPTranslation", "labPOriginal", "fldTrPDFTitle"},
               {web->Misc, "labTTranslation", "labTOriginal", "fldTocTitle"}};
  for (const auto& f : forms) {
    SCOPED_TRACE(f.translation);
    if (f.form == web->Misc) Show<TfrmMainTrWeb>("tsTrWebsite");
    else {
      Show<TfrmMainTrDoc>("tsTrDoc");
      doc->pcTrDoc->setCurrentWidget(f.form == doc->Pdf ? doc->tsDocPDF : doc->tsDocMisc);
      QCoreApplication::processEvents();
    }
    auto* translation = f.form->findChild<QLabel*>(QLatin1String(f.translation));
    auto* original = f.form->findChild<QLabel*>(QLatin1String(f.original));
    QWidget* control = f.form->Control(f.control);
    QWidget* originalControl = f.form->findChild<QWidget*>(QLatin1String(f.control) + u"Original"_s);
    ASSERT_TRUE(translation && original && control && originalControl);
    EXPECT_TRUE(translation->isVisible());
    EXPECT_TRUE(original->isVisible());
    EXPECT_EQ(translation->text(), u"TRANSLATION"_s);
    EXPECT_EQ(original->text(), u"ORIGINAL"_s);
    // Each caption stands above its own column.
    const int translationX = translation->mapTo(f.form, QPoint(0, 0)).x();
    const int originalX = original->mapTo(f.form, QPoint(0, 0)).x();
    EXPECT_EQ(translationX, control->mapTo(f.form, QPoint(0, 0)).x());
    EXPECT_EQ(originalX, originalControl->mapTo(f.form, QPoint(0, 0)).x());
    EXPECT_LT(translation->mapTo(f.form, QPoint(0, 0)).y(), control->mapTo(f.form, QPoint(0, 0)).y());
  }
}

// The link-text prompt: OK without a translation warns and stays open; the
// Ansi box converts and is remembered.
TEST_F(TrViewsWindow, TheLinkPromptWarnsOnEmptyAndRemembersTheAnsiBox) {
  Open();
  IniWriteInteger(plIni.IniFile, u"Preferences"_s, u"TranslateLinkConvertToAnsi"_s, 0);
  dialogs->ExpectForm(u"TfrmGetTrResponse"_s, [this](QDialog& d) {
    auto& prompt = static_cast<TfrmGetTrResponse&>(d);
    EXPECT_EQ(prompt.fldText->text(), u"the page"_s);
    EXPECT_FALSE(prompt.xbxAnsi->isChecked());
    dialogs->Expect(TDialogKind::MessageBox, u"IDS_PLEASE_ENTER_TEXT"_s, Ok());
    prompt.fldTr->clear();
    prompt.btnOK->click();
    EXPECT_TRUE(prompt.isVisible() || prompt.result() == 0);
    prompt.fldTr->setText(u"\u03a9 page"_s);
    prompt.xbxAnsi->setChecked(true);
    prompt.btnOK->click();
    return int(mrOk);
  });
  EXPECT_EQ(AskTrLinkText(window.get(), u"the page"_s), std::optional<QString>(u"? page"_s));
  EXPECT_EQ(IniReadInteger(plIni.IniFile, u"Preferences"_s, u"TranslateLinkConvertToAnsi"_s, 0), 1);

  dialogs->ExpectForm(u"TfrmGetTrResponse"_s, [](QDialog& d) {
    auto& prompt = static_cast<TfrmGetTrResponse&>(d);
    EXPECT_TRUE(prompt.xbxAnsi->isChecked());
    return int(mrCancel);
  });
  EXPECT_EQ(AskTrLinkText(window.get(), u"the page"_s), std::nullopt);
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
}

}  // namespace
}  // namespace zeruzi::test
