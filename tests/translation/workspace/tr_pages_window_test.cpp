// tr_pages_window_test.cpp
//
// The Help Text tab of the translation mode in the real main window on the
// demo project, with a French translation made for the test and cut down to
// three topics (a page, a heading and a page under it): the trees, loading a
// page beside its original, the first key that turns a red page amber, the
// save question when the page is left, restore points, a save that fails,
// protected links, unprotected editing and the output exclusion boxes.
#include <gtest/gtest.h>
#include <algorithm>
#include <sqlite3.h>

#include <QHeaderView>
#include <QGuiApplication>
#include <QMimeData>
#include <QClipboard>
#include <QAction>
#include <QScopeGuard>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "common/demo_french.h"
#include "common/demo_window_test.h"
#include "editing/anchors.h"
#include "editing/html_help_tags.h"
#include "editing/ui/tq_Variables.h"
#include "pages/orv_controls.h"
#include "editing/ui/tq_spell_check.h"
#include "common/menu_watch.h"
#include "mainwindow/tq_main_road.h"
#include "pages/editor_utils.h"
#include "compile/compiled_output.h"
#include "mainwindow/tq_main_translation_pages.h"
#include "pages/page_controls.h"
#include "pages/page_documents.h"
#include "pagetools/ui/tq_find.h"
#include "pages/tq_hot_image.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvtable.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvstyle.h"
#include "platform/ui/scripted_responder.h"
#include "settings/tq_newproject.h"
#include "app/tntpxedit.h"
#include "app/tq_smallforms.h"
#include "translation/views/ui/tq_get_tr_response.h"
#include "translation/store/ui/tq_tr_cascade.h"
#include "translation/store/ui/tq_tr_revisions.h"
#include "translation/lists/ui/tq_tr_list_view.h"
#include "translation/views/ui/tq_tr_status_group.h"
#include "translation/workspace/tr_backup.h"
#include "mainwindow/startup_rules.h"
#include "platform/sys/process.h"
#include "store/tq_project.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"
#include "translation/store/tr_language_create.h"
#include "translation/workspace/tr_protection.h"
#include "translation/workspace/tr_duplicated_text.h"
#include "translation/workspace/ui/tq_tr_duplicated_text.h"
#include "formatdialogs/ui/preview_dialog.h"
#include "platform/richview/rvrtfread.h"
#include "platform/richview/print/rvpreview.h"
#include <QTimer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextCursor>
#include <QTreeWidget>
#include "editing/ui/tq_EditLink.h"
#include <QImage>
#include <QListWidget>
#include "pageprops/ui/tq_restore_point.h"
#include <QPrinter>
#include <QProcess>
#include <QApplication>
#include <QKeySequence>
#include <QSignalSpy>

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

class TrPagesWindow : public DemoWindowTest {
 protected:
  void SetUp() override {
    qputenv("ZERUZI_PROGRAM_DATA_DIR", QByteArray(ZERUZI_PROGRAM_DATA_DIR));
    DemoWindowTest::SetUp();
  }

  // The demo with a French translation of "Welcome to Zeruzi" (1), the
  // heading "Writing your help" (2) and "Writing pages" (3) under it, all red.
  void OpenWithFrench(const std::function<void(zdb::TADOConnection&)>& prepare = {}) {
    Open();
    trDb = AddDemoFrench(*dm, prepare);
    ASSERT_FALSE(trDb.isEmpty());
    window->pcMain->setCurrentWidget(window->tsTranslations);
    QCoreApplication::processEvents();
    pages = window->TrPages;
    ASSERT_NE(pages, nullptr);
  }

  QVariant TrScalar(const QString& sql, const QVariantList& values = {}) { return ScalarIn(trDb, sql, values); }

  int Status(int id) { return TrScalar(u"select StatusIndex from TranslatedTopics where ID = ?"_s, {id}).toInt(); }
  int Counter(const char* field) {
    return TrScalar(u"select "_s + QLatin1String(field) + u" from TranslatedStatus"_s).toInt();
  }
  QByteArray Stored(int id) {
    return TrScalar(u"select RVTranslation from TranslatedTopics where ID = ?"_s, {id}).toByteArray();
  }

  // A click on the page's row of the navigation list.
  void ClickTopic(int id) {
    TVTree& list = *pages->vtTrT;
    TVNode* node = list.Model().FindNodeByTableID(id);
    ASSERT_NE(node, nullptr);
    list.ScrollIntoView(node);
    const QRect rect = list.GetDisplayRect(node, 1, false);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rect.center());
    QCoreApplication::processEvents();
  }

  // Clicks into the translated body and types at its end.
  void TypeIntoBody(const QString& text) {
    QTest::mouseClick(pages->rvTrScrollView->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QCoreApplication::processEvents();
    QTest::keyClick(pages->rvTrScrollView, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(pages->rvTrScrollView, text);
    QCoreApplication::processEvents();
  }

  QString TrBodyText() const { return pages->rvTrScroll.RVData()->GetPlainText(); }

  // French, with "Welcome to Zeruzi" translated as "Voir " and a link (tag
  // 4711) whose text is linkText.
  // "Voir " and a link (tag 4711) whose text is linkText, as the first paragraph of doc.
  static void AddLinkParagraph(rv::TRichViewEdit& doc, const QString& linkText) {
    rv::TFontInfo link = doc.Style()->TextStyles[0];
    link.Jump = true;
    doc.Style()->TextStyles.append(link);
    doc.RVData()->AddNL(u"Voir "_s, 0, 0);
    doc.RVData()->AddNL(linkText, doc.Style()->TextStyles.size() - 1, -1);
    doc.RVData()->SetItemTag(1, u"4711"_s);
  }
  void OpenWithLinkPage(const QString& linkText) {
    QByteArray stored;
    {
      rv::TRichViewEdit doc;
      AddLinkParagraph(doc, linkText);
      doc.Format();
      ASSERT_TRUE(StorePageDocument(doc, stored));
    }
    OpenWithFrench([&stored](zdb::TADOConnection& c) {
      c.Execute(u"UPDATE TranslatedTopics SET RVTranslation = ? WHERE ID = 1"_s, {stored});
    });
  }

  // The cascade dialog answered with a new revision.
  void ExpectCascadeTo(const QString& revision) {
    dialogs->ExpectForm(u"TfrmTrCascade"_s, [revision](QDialog& d) {
      auto& form = static_cast<TfrmTrCascade&>(d);
      SetText(form, "fldNewRevision", revision);
      Click(form, "btnOK");
      return form.result();
    });
  }

  QString trDb;
  TTrPageViews* pages = nullptr;
};

TEST_F(TrPagesWindow, TheTreesListTheLanguageAndTheFirstPageLoadsBesideItsOriginal) {
  OpenWithFrench();
  EXPECT_EQ(pages->pcTrContents->tabText(0), u"Contents (3)"_s);
  EXPECT_EQ(pages->pcTrContents->tabText(1), u"Popups (1)"_s);
  EXPECT_EQ(pages->vtTrT->Model().TotalCount(), 3);
  EXPECT_EQ(pages->vtTrC->Model().TotalCount(), 3);
  // The contents tree keeps the hierarchy: "Writing pages" under its heading.
  TVNode* page3 = pages->vtTrC->Model().FindNodeByTableID(3);
  ASSERT_NE(page3, nullptr);
  ASSERT_NE(page3->Parent(), nullptr);
  EXPECT_EQ(page3->Parent()->Data.TableID, 2);
  EXPECT_EQ(pages->pcTrC->currentWidget(), pages->tsTrNav);

  // The list is sorted by status, then title: "FR Welcome to Zeruzi" is last
  // and "FR Writing pages" ... the first node is focused and shown.
  TVNode* first = pages->vtTrT->Model().GetFirst();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(pages->vtTrT->FocusedNode(), first);
  EXPECT_EQ(pages->Core->I_CURRENTLY_LOADED_TR_TOPIC_ID, first->Data.TableID);
  EXPECT_EQ(pages->vtTrT->Model().NodeText(first, 0), u"Untranslated"_s);

  ClickTopic(1);
  EXPECT_EQ(pages->Core->I_CURRENTLY_LOADED_TR_TOPIC_ID, 1);
  EXPECT_EQ(pages->fldTrTitle->text(), u"FR Welcome to Zeruzi"_s);
  EXPECT_EQ(pages->fldTrTitleOriginal->text(), u"Welcome to Zeruzi"_s);
  EXPECT_EQ(pages->fldRevisionT->currentText(), u"1.0"_s);
  EXPECT_TRUE(pages->btnTrStatusRed->isChecked());
  EXPECT_FALSE(pages->pnlTrRvEdits->isHidden());
  const QString original = pages->rvTrOriginal.RVData()->GetPlainText();
  EXPECT_FALSE(original.trimmed().isEmpty());
  // A new translation starts as a copy of the original, and the original
  // editor cannot be changed.
  EXPECT_EQ(TrBodyText(), original);
  EXPECT_TRUE(pages->rvTrOriginal.ReadOnly);
  EXPECT_FALSE(pages->rvTrScroll.ReadOnly);
  // No header of the page lists is cut ("Stat", "Original T").
  for (TVTree* list : {pages->vtTrT, pages->vtTrP}) {
    const QHeaderView& header = *list->header();
    for (int c = 0; c < header.count(); ++c)
      EXPECT_GE(header.sectionSize(c), header.sectionSizeHint(c))
          << list->model()->headerData(c, Qt::Horizontal).toString().toStdString();
  }
  Shot(window.get(), "translations-tab");
}

// The status bar's Unicode indicator follows the translated page clicked in
// the list: lit for a body in Unicode text styles, dark for one that is not.
TEST_F(TrPagesWindow, TheUnicodeIndicatorFollowsTheTranslatedPageClicked) {
  const auto stored = [](const QString& text, bool unicode) {
    rv::TRichViewEdit doc;
    doc.Style()->TextStyles[0].Unicode = unicode;
    doc.RVData()->AddNL(text, 0, 0);
    doc.Format();
    QByteArray bytes;
    EXPECT_TRUE(StorePageDocument(doc, bytes));
    return bytes;
  };
  const QByteArray greek = stored(u"\u03A9\u03BC\u03AD\u03B3\u03B1 \u03BA\u03B5\u03AF\u03BC\u03B5\u03BD\u03BF"_s, true);
  const QByteArray plain = stored(u"Pages d'aide"_s, false);
  OpenWithFrench([&](zdb::TADOConnection& c) {
    c.Execute(u"UPDATE TranslatedTopics SET RVTranslation = ? WHERE ID = 1"_s, {greek});
    c.Execute(u"UPDATE TranslatedTopics SET RVTranslation = ? WHERE ID = 3"_s, {plain});
  });
  ASSERT_NE(dm->GetProjectProperty(ProjectProp::TrEditorUnicodeOnly), u"Yes"_s);
  QLabel* indicator = window->statusUnicode;
  ClickTopic(1);
  ASSERT_EQ(pages->Core->I_CURRENTLY_LOADED_TR_TOPIC_ID, 1);
  EXPECT_FALSE(indicator->isHidden());
  ClickTopic(3);
  ASSERT_EQ(pages->Core->I_CURRENTLY_LOADED_TR_TOPIC_ID, 3);
  EXPECT_TRUE(indicator->isHidden());
  ClickTopic(1);
  EXPECT_FALSE(indicator->isHidden());
}

// A translated page looks as the project's pages do: it reads right to left
// once the General tab's box says the language does (and back), it has the
// project's body colour and background picture behind the translation and the
// original, and its style tables hold the project's master styles.
TEST_F(TrPagesWindow, ALoadedPageTakesTheLanguagesDirectionAndTheProjectsLook) {
  OpenWithFrench();
  // A picture in the shared images folder as the project's background, and a pale body colour.
  QImage tile(8, 8, QImage::Format_RGB32);
  tile.fill(QColor(0xEE, 0xDD, 0xCC));
  ASSERT_TRUE(tile.save(QDir(plIni.DirSharedImages).filePath(u"tile.png"_s)));
  dm->SetProjectProperty(ProjectProp::BackgroundImage, u"tile.png"_s);
  const unsigned pale = 0xE0F0FF;
  dm->SetProjectProperty(ProjectProp::BackColorScroll, QString::number(pale));
  const rv::TRVStyle* master = window->PageEditors->Core->MasterStyles;
  ASSERT_NE(master, nullptr);
  // The master styles the stored translation does not carry yet.
  QStringList missing;
  {
    rv::TRichViewEdit stored;
    ASSERT_TRUE(LoadPageDocument(stored, Stored(3)));
    for (const rv::TFontInfo& style : master->TextStyles)
      if (stored.Style()->FindTextStyleByName(style.StyleName) < 0) missing << style.StyleName;
  }
  ASSERT_FALSE(missing.isEmpty());

  auto* r2l = window->findChild<QCheckBox*>(u"xbxTrR2L"_s);
  ASSERT_NE(r2l, nullptr);
  ClickTopic(3);
  ASSERT_EQ(pages->Core->I_CURRENTLY_LOADED_TR_TOPIC_ID, 3);
  EXPECT_EQ(pages->rvTrScroll.BiDiMode, rv::rvbdLeftToRight);
  EXPECT_EQ(pages->rvTrScroll.Color, rv::TColor(pale));
  for (rv::TRichViewEdit* editor : {&pages->rvTrScroll, &pages->rvTrOriginal}) {
    EXPECT_EQ(editor->BackgroundStyle, rv::bsTiled);
    EXPECT_FALSE(editor->BackgroundBitmap.IsEmpty());
  }
  for (const QString& name : missing)
    EXPECT_GE(pages->rvTrScroll.Style()->FindTextStyleByName(name), 0) << name.toStdString();

  // The translator ticks Right-to-left on the General tab: the page turns at
  // once, and every page loads so (the box itself then stands on the right).
  const auto showGeneralTab = [&] {
    for (int i = 0; i < window->pcTranslations->count(); ++i)
      if (window->pcTranslations->widget(i)->isAncestorOf(r2l)) window->pcTranslations->setCurrentIndex(i);
    QCoreApplication::processEvents();
  };
  showGeneralTab();
  QTest::mouseClick(r2l, Qt::LeftButton, {}, QPoint(r2l->isRightToLeft() ? r2l->width() - 6 : 6, r2l->height() / 2));
  QCoreApplication::processEvents();
  ASSERT_TRUE(r2l->isChecked());
  EXPECT_EQ(pages->rvTrScroll.BiDiMode, rv::rvbdRightToLeft);
  EXPECT_EQ(pages->rvTrScrollView->layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(pages->fldTrTitle->layoutDirection(), Qt::RightToLeft);
  window->pcTranslations->setCurrentIndex(0);
  ClickTopic(1);
  ASSERT_EQ(pages->Core->I_CURRENTLY_LOADED_TR_TOPIC_ID, 1);
  EXPECT_EQ(pages->rvTrScroll.BiDiMode, rv::rvbdRightToLeft);
  EXPECT_EQ(pages->rvTrNonscroll.BiDiMode, rv::rvbdRightToLeft);
  EXPECT_EQ(pages->rvTrNonscrollView->layoutDirection(), Qt::RightToLeft);
  Shot("translated-page-right-to-left");

  showGeneralTab();
  QTest::mouseClick(r2l, Qt::LeftButton, {}, QPoint(r2l->isRightToLeft() ? r2l->width() - 6 : 6, r2l->height() / 2));
  QCoreApplication::processEvents();
  EXPECT_EQ(pages->rvTrScroll.BiDiMode, rv::rvbdLeftToRight);
  EXPECT_EQ(pages->fldTrTitle->layoutDirection(), Qt::LeftToRight);
}

// Where ink is drawn in a band of rows of a widget: the leftmost and the
// rightmost dark pixel (-1 when the band is blank).
struct TInk {
  int left = -1, right = -1;
};
TInk InkIn(const QImage& image, int top, int bottom) {
  TInk ink;
  for (int y = std::max(0, top); y <= std::min(image.height() - 1, bottom); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 110) {
        if (ink.left < 0 || x < ink.left) ink.left = x;
        ink.right = std::max(ink.right, x);
      }
  return ink;
}

// Types text as a keyboard of its script sends it: a key press carrying the
// character (QTest's own typing knows only ASCII letters).
void TypeScript(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &release);
  }
  QCoreApplication::processEvents();
}

// The band of a text item's first line in an editor's viewport.
QRect LineOf(rv::TRichViewEditWidget* view, const rv::TCustomRVData* data, int itemNo) {
  QTextCursor cursor(view->document());
  cursor.setPosition(view->Mirror().ItemPosition(data, itemNo));
  return view->cursorRect(cursor);
}

// "Right-To-Left?" lays the translated text out from the right, as a reader
// of the language reads it: a bulleted paragraph has its bullet at the right
// of its text, and a line typed in Hebrew or in Latin letters stands against
// the right edge; the title too, and so does a translated popup's body.
TEST_F(TrPagesWindow, RightToLeftDrawsTheTranslationFromTheRight) {
  OpenWithFrench();
  ClickTopic(3);
  ASSERT_EQ(pages->Core->I_CURRENTLY_LOADED_TR_TOPIC_ID, 3);
  auto* r2l = window->findChild<QCheckBox*>(u"xbxTrR2L"_s);
  ASSERT_NE(r2l, nullptr);
  ShowTranslationTab(r2l);
  if (auto* general = window->findChild<QTabWidget*>(u"pcTrGeneral"_s))
    for (int i = 0; i < general->count(); ++i)
      if (general->widget(i)->isAncestorOf(r2l)) general->setCurrentIndex(i);
  QCoreApplication::processEvents();
  QTest::mouseClick(r2l, Qt::LeftButton, {}, QPoint(r2l->isRightToLeft() ? r2l->width() - 6 : 6, r2l->height() / 2));
  ASSERT_TRUE(r2l->isChecked());
  ShowTranslationTab(pages->rvTrScrollView);
  ClickTopic(1);
  ClickTopic(3);
  rv::TRichViewEditWidget* body = pages->rvTrScrollView;
  const int width = body->viewport()->width();

  // The first bulleted paragraph: its marker and its text.
  rv::TCustomRVData* data = pages->rvTrScroll.RVData();
  int marker = -1;
  for (int i = 0; i + 1 < data->ItemCount() && marker < 0; ++i)
    if (data->GetItem(i)->Kind() == rv::TRVItemKind::Marker && data->GetItemText(i + 1).contains(u"Type into the body"_s))
      marker = i;
  ASSERT_GE(marker, 0) << "the page has its list";
  body->ScrollTo(0);
  QCoreApplication::processEvents();
  Shot("translated-page-right-to-left-drawn");
  const QRect bullet = body->ItemRect(data, marker);
  ASSERT_FALSE(bullet.isEmpty());
  EXPECT_GT(bullet.left(), width / 2) << "the bullet stands at the right";
  // A new item of the list, typed after the first one: the short line with
  // its bullet stands at the right edge.
  QTest::mouseClick(body->viewport(), Qt::LeftButton, {}, QPoint(width / 2, bullet.center().y()));
  QTest::keyClick(body, Qt::Key_End);
  QTest::keyClick(body, Qt::Key_Return);
  QTest::keyClicks(body, u"Un"_s);
  QCoreApplication::processEvents();
  int shortItem = -1;
  for (int i = 1; i < data->ItemCount() && shortItem < 0; ++i)
    if (data->GetItem(i - 1)->Kind() == rv::TRVItemKind::Marker && data->GetItemText(i) == u"Un"_s) shortItem = i;
  ASSERT_GE(shortItem, 0) << "Return in a list item starts the next item";
  QImage drawn = body->viewport()->grab().toImage();
  const QRect shortLine = LineOf(body, data, shortItem);
  const TInk listLine = InkIn(drawn, shortLine.top(), shortLine.bottom());
  EXPECT_GT(listLine.left, width / 2) << listLine.left << " of " << width;
  EXPECT_GT(listLine.right, width - 40) << listLine.right << " of " << width;
  EXPECT_GT(body->ItemRect(data, shortItem - 1).left(), width / 2);

  // Lines typed at the end of the page, in Hebrew and in French.
  QTest::mouseClick(body->viewport(), Qt::LeftButton, {}, QPoint(width - 20, 10));
  QTest::keyClick(body, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(body, Qt::Key_Return);
  TypeScript(body, u"\u05e9\u05dc\u05d5\u05dd"_s);
  QTest::keyClick(body, Qt::Key_Return);
  QTest::keyClicks(body, u"Fin"_s);
  QCoreApplication::processEvents();
  ASSERT_TRUE(TrBodyText().endsWith(u"\u05e9\u05dc\u05d5\u05dd\nFin"_s) || TrBodyText().endsWith(u"\u05e9\u05dc\u05d5\u05dd\r\nFin"_s))
      << TrBodyText().right(40).toStdString();
  Shot("translated-page-right-to-left-typed");
  drawn = body->viewport()->grab().toImage();
  for (const int back : {2, 1}) {
    SCOPED_TRACE(back == 2 ? "Hebrew" : "French");
    const QRect line = LineOf(body, data, data->ItemCount() - back);
    const TInk ink = InkIn(drawn, line.top(), line.bottom());
    EXPECT_GT(ink.left, width / 2) << ink.left << " of " << width;
    EXPECT_GT(ink.right, width - 40) << ink.right << " of " << width;
  }

  // The title reads from the right too.
  const QImage title = pages->fldTrTitle->grab().toImage();
  const TInk titleInk = InkIn(title, 0, title.height() - 1);
  EXPECT_GT(titleInk.left, title.width() / 2);

  // A popup: its body typed into stands against the right edge.
  dialogs->ExpectForm(u"TfrmSave"_s, [](QDialog&) { return int(mrNo); });
  QTest::mouseClick(pages->pcTrContents->tabBar(), Qt::LeftButton, {},
                    pages->pcTrContents->tabBar()->tabRect(pages->pcTrContents->indexOf(pages->tsTrPopups)).center());
  QCoreApplication::processEvents();
  TVNode* popup = pages->vtTrP->Model().GetFirst();
  ASSERT_NE(popup, nullptr);
  ClickNode(*pages->vtTrP, popup->Data.TableID);
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  ASSERT_EQ(pages->Core->Shown, TTrPageKind::Popup);
  QTest::mouseClick(body->viewport(), Qt::LeftButton, {}, QPoint(width - 20, 10));
  QTest::keyClick(body, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(body, Qt::Key_Return);
  TypeScript(body, u"\u05e9\u05dc\u05d5\u05dd"_s);
  drawn = body->viewport()->grab().toImage();
  const QRect line = LineOf(body, data, data->ItemCount() - 1);
  const TInk ink = InkIn(drawn, line.top(), line.bottom());
  EXPECT_GT(ink.left, width / 2) << ink.left << " of " << width;
  EXPECT_GT(ink.right, width - 40) << ink.right << " of " << width;
  Shot("translated-popup-right-to-left");
}

// The page images of a document, table cells included.
QList<const TtqHotImage*> PageImages(rv::TCustomRVData& data) {
  QList<const TtqHotImage*> images;
  for (int i = 0; i < data.ItemCount(); ++i) {
    if (auto* item = dynamic_cast<rv::TRVControlItemInfo*>(data.GetItem(i))) {
      if (auto* image = dynamic_cast<const TtqHotImage*>(item->Control.get())) images << image;
    } else if (auto* table = dynamic_cast<rv::TRVTableItemInfo*>(data.GetItem(i))) {
      for (rv::TRVTableCellData* cell : table->MainCells())
        if (cell) images << PageImages(*cell);
    }
  }
  return images;
}

// The logo of "Welcome to Zeruzi" shows its picture in the translation and
// in the original, as it does on the Help Text tab; the translation saved
// still stores only the file name.
TEST_F(TrPagesWindow, PageImagesShowTheirPicturesInBothPanes) {
  OpenWithFrench();
  ClickTopic(1);
  ASSERT_EQ(pages->Core->I_CURRENTLY_LOADED_TR_TOPIC_ID, 1);
  const struct {
    const char* pane;
    rv::TRichViewEdit* nonscroll;
    rv::TRichViewEdit* scroll;
  } panes[] = {{"translation", &pages->rvTrNonscroll, &pages->rvTrScroll},
               {"original", &pages->rvTrOriginalNonscroll, &pages->rvTrOriginal}};
  for (const auto& pane : panes) {
    SCOPED_TRACE(pane.pane);
    QList<const TtqHotImage*> images = PageImages(*pane.nonscroll->RVData());
    images << PageImages(*pane.scroll->RVData());
    ASSERT_FALSE(images.isEmpty());
    for (const TtqHotImage* image : images) {
      EXPECT_FALSE(image->Picture.IsEmpty()) << image->ImageName.toStdString();
      EXPECT_FALSE(image->FileMissing) << image->ImageName.toStdString();
    }
  }
  Shot(window.get(), "translations-tab-logo");

  // Saved and loaded again: the row keeps no picture bytes, the editor shows the picture.
  TypeIntoBody(u" x"_s);
  dialogs->ExpectForm(u"TfrmSave"_s, [](QDialog&) { return int(mrYes); });
  ClickTopic(3);
  EXPECT_TRUE(dialogs->AllConsumed());
  rv::TRichView stored;
  ASSERT_TRUE(LoadPageDocument(stored, Stored(1)));
  ASSERT_FALSE(PageImages(*stored.RVData()).isEmpty());
  ClickTopic(1);
  QList<const TtqHotImage*> shown = PageImages(*pages->rvTrNonscroll.RVData());
  shown << PageImages(*pages->rvTrScroll.RVData());
  ASSERT_FALSE(shown.isEmpty());
  for (const TtqHotImage* image : shown) EXPECT_FALSE(image->Picture.IsEmpty());
  for (const TtqHotImage* image : PageImages(*stored.RVData())) EXPECT_TRUE(image->Picture.IsEmpty());
}

TEST_F(TrPagesWindow, AHeadingWithoutTextHidesTheEditors) {
  OpenWithFrench();
  ClickTopic(2);
  EXPECT_EQ(pages->Core->I_CURRENTLY_LOADED_TR_TOPIC_ID, 2);
  EXPECT_TRUE(pages->pnlTrRvEdits->isHidden());
  EXPECT_TRUE(pages->Core->BO_TR_DOCS_LOADED);
  ClickTopic(3);
  EXPECT_FALSE(pages->pnlTrRvEdits->isHidden());
}

TEST_F(TrPagesWindow, TheFirstKeyInARedPageMakesItAmberAndMovesTheCounters) {
  OpenWithFrench();
  ClickTopic(1);
  ASSERT_EQ(Status(1), 0);
  TypeIntoBody(u"x"_s);
  EXPECT_EQ(Status(1), 1);
  EXPECT_EQ(Counter("TopicsR"), 2);
  EXPECT_EQ(Counter("TopicsA"), 1);
  EXPECT_TRUE(pages->btnTrStatusAmber->isChecked());
  EXPECT_EQ(pages->vtTrT->Model().FindNodeByTableID(1)->Data.ImageIndex, 1);
  EXPECT_EQ(pages->vtTrC->Model().FindNodeByTableID(1)->Data.ImageIndex, 1);
  // The Status tab follows the counters.
  const auto count = [this](const char* name) {
    auto* label = pages->tsTrStatus->findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QString();
  };
  EXPECT_EQ(count("labTrStatusT0"), u"2"_s);
  EXPECT_EQ(count("labTrStatusT1"), u"1"_s);
  EXPECT_EQ(count("labTrStatusT2"), u"0"_s);
  window->pcTranslations->setCurrentWidget(pages->tsTrStatus);
  Shot(window.get(), "translations-status");
  window->pcTranslations->setCurrentWidget(window->tsZeDaziText);
  // Later keys change nothing more.
  TypeIntoBody(u"yz"_s);
  EXPECT_EQ(Counter("TopicsR"), 2);
  EXPECT_EQ(Counter("TopicsA"), 1);

  // Green, then the same status again: one decrement and one increment.
  pages->btnTrStatusGreen->click();
  EXPECT_EQ(Status(1), 2);
  EXPECT_EQ(Counter("TopicsA"), 0);
  EXPECT_EQ(Counter("TopicsG"), 1);
  pages->btnTrStatusGreen->click();
  EXPECT_EQ(Counter("TopicsG"), 1);
  // A green page stays green whatever is typed.
  TypeIntoBody(u"!"_s);
  EXPECT_EQ(Status(1), 2);
}

// Leaving a changed page asks; Yes saves (with a restore point of what was
// stored), No drops the change, Cancel keeps the page and the change.
struct TLeaveCase {
  const char* name;
  int answer;
  bool saved;
  bool stays;
};

class TrPagesLeaving : public TrPagesWindow, public ::testing::WithParamInterface<TLeaveCase> {};

TEST_P(TrPagesLeaving, LeavingAChangedPageAsksFirst) {
  const TLeaveCase& c = GetParam();
  OpenWithFrench();
  ClickTopic(1);
  const QByteArray before = Stored(1);
  TypeIntoBody(u" bonjour"_s);
  ASSERT_TRUE(pages->Core->Modified());
  const int answer = c.answer;
  dialogs->ExpectForm(u"TfrmSave"_s, [answer](QDialog&) { return answer; });
  ClickTopic(3);
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_EQ(pages->Core->I_CURRENTLY_LOADED_TR_TOPIC_ID, c.stays ? 1 : 3);
  EXPECT_EQ(pages->vtTrT->FocusedNode()->Data.TableID, c.stays ? 1 : 3);
  EXPECT_EQ(Stored(1) != before, c.saved);
  const QString folder = QFileInfo(trDb).absolutePath() + u"/Restore Points/T1"_s;
  EXPECT_EQ(QDir(folder).entryList({u"TS*.tqr"_s}, QDir::Files).size(), c.saved ? 1 : 0);
  if (c.stays) {
    EXPECT_TRUE(TrBodyText().contains(u"bonjour"_s));
    EXPECT_TRUE(pages->Core->Modified());
  }
  if (c.saved) {
    // What was stored reads back with the typed text.
    rv::TRichViewEdit probe;
    ASSERT_TRUE(LoadPageDocument(probe, Stored(1)));
    EXPECT_TRUE(probe.RVData()->GetPlainText().contains(u"bonjour"_s));
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, TrPagesLeaving,
                         ::testing::Values(TLeaveCase{"Yes", mrYes, true, false}, TLeaveCase{"No", mrNo, false, false},
                                           TLeaveCase{"Cancel", mrCancel, false, true}),
                         [](const ::testing::TestParamInfo<TLeaveCase>& info) { return std::string(info.param.name); });

TEST_F(TrPagesWindow, TheProjectLimitKeepsTheNewestRestorePoints) {
  OpenWithFrench();
  dm->SetProjectProperty(ProjectProp::RestorePointsKept, u"2"_s);
  dm->SetProjectProperty(ProjectProp::AutoSave, u"Yes"_s);
  ClickTopic(1);
  for (int i = 0; i < 3; ++i) {
    TypeIntoBody(QString::number(i));
    ClickTopic(3);
    ClickTopic(1);
  }
  const QDir folder(QFileInfo(trDb).absolutePath() + u"/Restore Points/T1"_s);
  EXPECT_EQ(folder.entryList({u"TS*.tqr"_s}, QDir::Files).size(), 2);
  EXPECT_EQ(folder.entryList({u"TN*.tqr"_s}, QDir::Files).size(), 2);
  EXPECT_TRUE(TrBodyText().endsWith(u"012"_s)) << TrBodyText().toStdString();
}

// A save the database refuses keeps the translator on the page with the
// edits, and the row as it was.
TEST_F(TrPagesWindow, AFailedSaveKeepsThePageAndItsEdits) {
  OpenWithFrench();
  // The rows of the pages can no longer be written, as on a full disk (the
  // program's connections run no triggers; this one is let run the refusal).
  sqlite3* handle = dm->dsTrT->Connection()->Handle();
  ASSERT_EQ(sqlite3_db_config(handle, SQLITE_DBCONFIG_ENABLE_TRIGGER, 1, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(handle,
                         "CREATE TRIGGER refuse BEFORE UPDATE OF RVTranslation ON TranslatedTopics "
                         "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  ClickTopic(1);
  const QByteArray before = Stored(1);
  TypeIntoBody(u" perdu?"_s);
  dialogs->ExpectForm(u"TfrmSave"_s, [](QDialog&) { return int(mrYes); });
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_OUT_OF_RESOURCES"_s, Ok());
  ClickTopic(3);
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_EQ(pages->Core->I_CURRENTLY_LOADED_TR_TOPIC_ID, 1);
  EXPECT_TRUE(TrBodyText().contains(u"perdu?"_s));
  EXPECT_TRUE(pages->Core->Modified());
  EXPECT_EQ(Stored(1), before);
  EXPECT_NE(dm->dsTrT->State(), zdb::DsState::Edit);
}

TEST_F(TrPagesWindow, TheExclusionBoxWritesTheRowAndBothTreesAndLoadingWritesNothing) {
  OpenWithFrench();
  ClickTopic(1);
  pages->pcTrEdit->setCurrentWidget(pages->tsTrPropProperties);
  QCheckBox* pdf = pages->xbxTrExcludes[5];
  ASSERT_EQ(pdf->objectName(), u"xbxTrPDF"_s);
  QTest::mouseClick(pdf, Qt::LeftButton, {}, QPoint(8, pdf->height() / 2));
  EXPECT_TRUE(TrScalar(u"select ExcludePDF from TranslatedTopics where ID = 1"_s).toBool());
  EXPECT_TRUE(pages->vtTrT->Model().FindNodeByTableID(1)->Data.ExcludePDF);
  EXPECT_TRUE(pages->vtTrC->Model().FindNodeByTableID(1)->Data.ExcludePDF);
  EXPECT_FALSE(Scalar(u"select ExcludePDF from Topics where ID = 1"_s).toBool());

  zdb::TADOConnection* connection = dm->dsTrT->Connection();
  const quint64 writes = connection->WriteCounter();
  ClickTopic(3);
  EXPECT_FALSE(pdf->isChecked());
  ClickTopic(1);
  EXPECT_TRUE(pdf->isChecked());
  EXPECT_EQ(connection->WriteCounter(), writes);
  QTest::mouseClick(pdf, Qt::LeftButton, {}, QPoint(8, pdf->height() / 2));
  EXPECT_FALSE(TrScalar(u"select ExcludePDF from TranslatedTopics where ID = 1"_s).toBool());
  Shot(window.get(), "translations-properties");
}

// The revision box lists the language's revisions; choosing one assigns it
// to the page shown (row and nodes); showing a page assigns nothing.
TEST_F(TrPagesWindow, ChoosingARevisionAssignsItToThePage) {
  OpenWithFrench([](zdb::TADOConnection& c) {
    c.Execute(u"INSERT INTO TranslatedRevisions (TrLanguage, TrRevision) VALUES ('French', '1.1')"_s);
  });
  ClickTopic(1);
  ASSERT_EQ(pages->fldRevisionT->count(), 2);
  EXPECT_EQ(pages->fldRevisionT->currentText(), u"1.0"_s);
  pages->fldRevisionT->setFocus();
  QTest::keyClick(pages->fldRevisionT, Qt::Key_Down);
  QCoreApplication::processEvents();
  EXPECT_EQ(TrScalar(u"select TrRevision from TranslatedTopics where ID = 1"_s).toString(), u"1.1"_s);
  EXPECT_EQ(pages->vtTrT->Model().FindNodeByTableID(1)->Data.TrRevision, QByteArray("1.1"));
  EXPECT_EQ(pages->vtTrC->Model().FindNodeByTableID(1)->Data.TrRevision, QByteArray("1.1"));
  ClickTopic(3);
  EXPECT_EQ(pages->fldRevisionT->currentText(), u"1.0"_s);
  EXPECT_EQ(TrScalar(u"select TrRevision from TranslatedTopics where ID = 3"_s).toString(), u"1.0"_s);
}

// A link of the translated page: its text cannot be deleted while the page is
// protected; with unprotected editing (a stored setting) the page is read
// again and the link may be edited.
TEST_F(TrPagesWindow, ProtectedLinksAndUnprotectedEditing) {
  OpenWithLinkPage(u"la page"_s);
  ClickTopic(1);
  ASSERT_EQ(TrBodyText(), u"Voir la page"_s);
  TypeIntoBody(QString());
  QTest::keyClick(pages->rvTrScrollView, Qt::Key_Backspace);
  QCoreApplication::processEvents();
  EXPECT_EQ(TrBodyText(), u"Voir la page"_s);

  QAction* unprotect = Item("mnuTrUnprotect");
  ASSERT_TRUE(unprotect->isEnabled());
  ASSERT_FALSE(unprotect->isChecked());
  dm->SetProjectProperty(ProjectProp::AutoSave, u"Yes"_s);
  unprotect->trigger();
  EXPECT_TRUE(IniReadBool(plIni.IniFile, u"Translations"_s, u"AllowUnprotectedEditing"_s));
  for (const rv::TFontInfo& style : pages->rvTrScroll.Style()->TextStyles) EXPECT_EQ(style.Protection, 0);
  TypeIntoBody(QString());
  QTest::keyClick(pages->rvTrScrollView, Qt::Key_Backspace);
  QCoreApplication::processEvents();
  EXPECT_EQ(TrBodyText(), u"Voir la pag"_s);
  unprotect->trigger();
  EXPECT_FALSE(IniReadBool(plIni.IniFile, u"Translations"_s, u"AllowUnprotectedEditing"_s));
  for (const rv::TFontInfo& style : pages->rvTrScroll.Style()->TextStyles)
    if (style.Jump) { EXPECT_EQ(style.Protection, kProtectedLink); }
}

// Contents and Popups: the page being left is asked about first (Cancel keeps
// the tab and the page); the popups tab shows a popup without a
// non-scrolling region, and coming back shows the topic again.
TEST_F(TrPagesWindow, SwitchingToPopupsAsksAboutThePageAndShowsAPopup) {
  OpenWithFrench();
  ClickTopic(1);
  TypeIntoBody(u" encore"_s);
  dialogs->ExpectForm(u"TfrmSave"_s, [](QDialog&) { return int(mrCancel); });
  pages->pcTrContents->setCurrentWidget(pages->tsTrPopups);
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_EQ(pages->pcTrContents->currentWidget(), pages->tsTrContents);
  EXPECT_EQ(pages->Core->Shown, TTrPageKind::Topic);
  EXPECT_TRUE(TrBodyText().contains(u"encore"_s));

  dialogs->ExpectForm(u"TfrmSave"_s, [](QDialog&) { return int(mrYes); });
  pages->pcTrContents->setCurrentWidget(pages->tsTrPopups);
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  const int popup = TrScalar(u"select ID from TranslatedPopups"_s).toInt();
  EXPECT_EQ(pages->Core->Shown, TTrPageKind::Popup);
  EXPECT_EQ(pages->Core->I_CURRENTLY_LOADED_TR_POPUP_ID, popup);
  EXPECT_TRUE(pages->rvTrNonscrollView->isHidden());
  EXPECT_EQ(pages->fldTrTitleOriginal->text(), TrScalar(u"select OriginalTitle from TranslatedPopups"_s).toString());
  Shot(window.get(), "translations-popups");

  pages->pcTrContents->setCurrentWidget(pages->tsTrContents);
  QCoreApplication::processEvents();
  EXPECT_EQ(pages->Core->Shown, TTrPageKind::Topic);
  EXPECT_EQ(pages->Core->I_CURRENTLY_LOADED_TR_TOPIC_ID, 1);
  EXPECT_FALSE(pages->rvTrNonscrollView->isHidden());
  EXPECT_TRUE(TrBodyText().contains(u"encore"_s));
}

// A double-click on a protected link asks for its translated text; the link
// takes it and keeps its target.
TEST_F(TrPagesWindow, ALinkTranslatedInThePromptKeepsItsTarget) {
  OpenWithLinkPage(u"the page"_s);
  ClickTopic(1);
  ASSERT_EQ(TrBodyText(), u"Voir the page"_s);
  // The caret into the link, then a double-click there.
  TypeIntoBody(QString());
  QTest::keyClick(pages->rvTrScrollView, Qt::Key_Left);
  QTest::keyClick(pages->rvTrScrollView, Qt::Key_Left);
  QCoreApplication::processEvents();
  dialogs->ExpectForm(u"TfrmGetTrResponse"_s, [](QDialog& d) {
    auto& prompt = static_cast<TfrmGetTrResponse&>(d);
    EXPECT_EQ(prompt.fldText->text(), u"the page"_s);
    EXPECT_FALSE(prompt.xbxAnsi->isChecked());
    prompt.fldTr->setText(u"la page"_s);
    prompt.btnOK->click();
    return int(mrOk);
  });
  const QPoint at = pages->rvTrScrollView->cursorRect().center();
  QTest::mouseDClick(pages->rvTrScrollView->viewport(), Qt::LeftButton, {}, at);
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_EQ(TrBodyText(), u"Voir la page"_s);
  const rv::TCustomRVData& data = *pages->rvTrScroll.RVData();
  bool found = false;
  for (int i = 0; i < data.ItemCount(); ++i) {
    if (data.GetItemText(i) != u"la page"_s) continue;
    found = true;
    EXPECT_TRUE(pages->rvTrScroll.Style()->TextStyles[data.GetItemStyle(i)].Jump);
    EXPECT_EQ(data.GetItemTag(i), u"4711"_s);
  }
  EXPECT_TRUE(found);
  EXPECT_TRUE(pages->Core->Modified());
}

// The translation saved as a project of its own: the copy is named after the
// project and the language, holds the translated titles and documents and no
// translation languages, and becomes the project in the window; the project
// it came from is unchanged.
TEST_F(TrPagesWindow, SavingTheTranslationAsAProjectOpensTheTranslatedCopy) {
  QByteArray body;
  {
    rv::TRichViewEdit doc;
    doc.RVData()->AddNL(u"Bonjour tout le monde"_s, 0, 0);
    doc.Format();
    ASSERT_TRUE(StorePageDocument(doc, body));
  }
  OpenWithFrench([&body](zdb::TADOConnection& c) {
    c.Execute(u"UPDATE TranslatedTopics SET TranslatedTitle = 'Bienvenue', RVTranslation = ? WHERE ID = 1"_s, {body});
  });
  const QString original = project;
  window->Project->Hooks.AskNewProject = [](const TNewProjectAnswer& preset, bool saveAs) {
    return AskNewProject(preset, saveAs, {}, nullptr);
  };
  const QString folder = tmp.path() + u"/French edition"_s;
  dialogs->ExpectForm(u"TfrmNewProject"_s, [&folder](QDialog& d) {
    auto& form = static_cast<TfrmNewProject&>(d);
    EXPECT_EQ(form.fldProjectName->text(), u"Demo - French"_s);
    form.fldProjectDir->setText(folder);
    return int(mrOk);
  });
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_TRANSLATION_SAVED_AS_PROJECT"_s, Ok());
  QAction* command = Item("mnuSaveTranslationToNewProject");
  ASSERT_TRUE(command->isEnabled());
  command->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  // A short confirmation names the new project, and the window shows its
  // pages, not the Translations tab of a project that has no translation.
  ASSERT_FALSE(dialogs->Shown().empty());
  EXPECT_TRUE(dialogs->Shown().back().request.text.contains(u"Demo - French"_s))
      << dialogs->Shown().back().request.text.toStdString();
  EXPECT_EQ(window->pcMain->currentWidget(), window->tsContentsTopics);
  const QString copy = folder + u"/Demo - French.mdb"_s;
  ASSERT_TRUE(QFileInfo(copy).isFile());
  EXPECT_EQ(QFileInfo(dm->ProjectFile()).canonicalFilePath(), QFileInfo(copy).canonicalFilePath());
  EXPECT_EQ(ScalarIn(copy, u"select Title from Topics where ID = 1"_s).toString(), u"Bienvenue"_s);
  EXPECT_EQ(ScalarIn(copy, u"select Title from Topics where ID = 3"_s).toString(), u"FR Writing pages"_s);
  EXPECT_EQ(ScalarIn(copy, u"select Project from Project"_s).toString(), u"Demo - French"_s);
  EXPECT_EQ(ScalarIn(copy, u"select count(*) from TranslatedProject"_s).toInt(), 0);
  rv::TRichViewEdit stored;
  ASSERT_TRUE(LoadPageDocument(stored, ScalarIn(copy, u"select RV from Topics where ID = 1"_s).toByteArray()));
  EXPECT_EQ(stored.RVData()->GetPlainText(), u"Bonjour tout le monde"_s);
  EXPECT_EQ(ScalarIn(original, u"select Title from Topics where ID = 1"_s).toString(), u"Welcome to Zeruzi"_s);
  EXPECT_EQ(ScalarIn(original, u"select count(*) from TranslatedProject"_s).toInt(), 1);
  // Nothing of the French translation stays on the copy's Translations tab:
  // no pages in its trees, no counts on its tabs.
  TTrPageViews* views = window->TrPages;
  ASSERT_NE(views, nullptr);
  for (TVTree* tree : {views->vtTrC, views->vtTrT, views->vtTrP}) EXPECT_EQ(tree->Model().TotalCount(), 0);
  EXPECT_EQ(views->pcTrContents->tabText(views->pcTrContents->indexOf(views->tsTrContents)),
            GetUIText(u"IDS_CONTENTS"_s));
  EXPECT_EQ(views->pcTrContents->tabText(views->pcTrContents->indexOf(views->tsTrPopups)), GetUIText(u"IDS_POPUPS"_s));
}

// The saved translation compiles into its own folder under its own name, even
// after the project it came from was compiled (which settles the output
// folders) and had its document and PDF named.
TEST_F(TrPagesWindow, TheSavedTranslationCompilesIntoItsOwnFolder) {
  OpenWithFrench();
  const QString source = QFileInfo(project).absolutePath();
  plIni.DirHtmlHelp = source + u"/HtmlHelp"_s;
  plIni.DirWeb = source + u"/Website"_s;
  plIni.DirPDF = source + u"/PDF"_s;
  plIni.DirDoc = source + u"/Documentation"_s;
  dm->SetProjectProperty(ProjectProp::DocumentFile, u"Demo manual"_s);
  dm->SetProjectProperty(ProjectProp::PdfFile, u"Demo manual"_s);
  const QString folder = tmp.path() + u"/French edition"_s;
  window->Project->Hooks.AskNewProject = [&folder](const TNewProjectAnswer& preset, bool) {
    TNewProjectAnswer answer = preset;
    answer.ProjectDir = folder;
    return std::optional<TNewProjectAnswer>(answer);
  };
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_TRANSLATION_SAVED_AS_PROJECT"_s, Ok());
  Item("mnuSaveTranslationToNewProject")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  const QString own = QFileInfo(folder).canonicalFilePath();
  const struct {
    TCompiledOutput output;
    QString file;
  } cases[] = {
      {TCompiledOutput::HtmlHelp, u"/HtmlHelp/Demo - French.chm"_s},
      {TCompiledOutput::Website, u"/Website/"_s + dm->GetProjectProperty(ProjectProp::WebHomePage)},
      {TCompiledOutput::PdfDocument, u"/PDF/Demo - French.pdf"_s},
      {TCompiledOutput::RtfDocument, u"/Documentation/Demo - French.rtf"_s},
  };
  for (const auto& c : cases)
    EXPECT_EQ(QDir::cleanPath(CompiledOutputFile(*dm, c.output)).toStdString(), QDir::cleanPath(own + c.file).toStdString());
  EXPECT_NE(dm->GetProjectProperty(ProjectProp::DocumentFile), u"Demo manual"_s);
}

// A name that would reach another folder is refused and nothing is written.
TEST_F(TrPagesWindow, AnUnsafeProjectNameIsRefused) {
  OpenWithFrench();
  window->Project->Hooks.AskNewProject = [this](const TNewProjectAnswer& preset, bool) {
    TNewProjectAnswer answer = preset;
    answer.ProjectName = u"../Elsewhere"_s;
    answer.ProjectDir = tmp.path() + u"/out"_s;
    return std::optional<TNewProjectAnswer>(answer);
  };
  const QString before = dm->ProjectFile();
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_PROJECT_FOLDER_NOT_CREATED"_s, Ok());
  Item("mnuSaveTranslationToNewProject")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_FALSE(QFileInfo::exists(tmp.path() + u"/Elsewhere.mdb"_s));
  EXPECT_EQ(dm->ProjectFile(), before);
}

// "Writing pages" (3) is referenced from the registered project "Other",
// whose French translation has it as page 50, part-translated.
class TrReferencedPages : public TrPagesWindow {
 protected:
  void OpenWithReferencedPage() {
    const QString other = tmp.path() + u"/other/"_s;
    otherTr = other + u"Translations/French/[Other] French.mdb"_s;
    QByteArray body;
    {
      rv::TRichViewEdit doc;
      doc.RVData()->AddNL(u"Texte de l'autre projet"_s, 0, 0);
      doc.Format();
      ASSERT_TRUE(StorePageDocument(doc, body));
    }
    OpenWithFrench([&](zdb::TADOConnection& c) {
      c.Execute(u"UPDATE TranslatedTopics SET ReferencedProject = 7, ReferencedID = 50 WHERE ID = 3"_s);
      dm->db->Execute(u"INSERT INTO ProjectRegister (ID, ReferencedProject, FolderPath, FolderPath2) VALUES (7, 'Other', ?, 'Other.mdb')"_s,
                      {other});
      dm->dsRegister->Requery();
      ASSERT_TRUE(QDir().mkpath(QFileInfo(otherTr).absolutePath()));
      ASSERT_TRUE(QFile::copy(c.DatabasePath(), otherTr));
      zdb::TADOConnection theirs(nullptr, u"other"_s);
      theirs.Open(otherTr);
      theirs.Execute(u"UPDATE TranslatedTopics SET ID = 50, StatusIndex = 1, TranslatedTitle = 'Autre page', "
                     "RVTranslation = ? WHERE ID = 1"_s,
                     {body});
      theirs.Close();
    });
  }
  QString otherTr;
};

TEST_F(TrReferencedPages, RefreshFromOriginalCopiesTheirTranslationAndStoresStatusPlusNine) {
  OpenWithReferencedPage();
  ClickTopic(3);
  EXPECT_TRUE(pages->rvTrScroll.ReadOnly);
  EXPECT_FALSE(pages->labReferenced->isHidden());
  EXPECT_TRUE(pages->labReferenced->text().contains(u"Other"_s)) << pages->labReferenced->text().toStdString();
  pages->pcTrEdit->setCurrentWidget(pages->tsTrPropProperties);
  ASSERT_FALSE(pages->btnRefresh->isHidden());
  Shot(window.get(), "translations-referenced");
  QTest::mouseClick(pages->btnRefresh, Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(Status(3), 10);
  EXPECT_EQ(TrScalar(u"select TranslatedTitle from TranslatedTopics where ID = 3"_s).toString(), u"Autre page"_s);
  EXPECT_EQ(TrBodyText(), u"Texte de l'autre projet"_s);
  EXPECT_TRUE(pages->btnTrStatusAmber->isChecked());
  EXPECT_EQ(pages->vtTrT->Model().FindNodeByTableID(3)->Data.ImageIndex, 10);
  // The list names the status the stored 10 stands for, as it does for a page of this project.
  EXPECT_EQ(pages->vtTrT->Model().NodeText(pages->vtTrT->Model().FindNodeByTableID(3), 0), u"Part-Translated"_s);
  EXPECT_EQ(pages->pcTrEdit->currentWidget(), pages->tsTrPropEdit);
  // The status buttons refuse a referenced page and say why.
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_THIS_PAGE_IS_REFERENCED_EDIT_FROM_PROPERTIES"_s, Ok());
  pages->btnTrStatusGreen->click();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_EQ(Status(3), 10);
  EXPECT_TRUE(pages->btnTrStatusAmber->isChecked());
}

TEST_F(TrReferencedPages, EditTheOriginalStartsTheOtherProjectAndKeepsThisOneAsTheLast) {
  OpenWithReferencedPage();
  auto runner = std::make_shared<FakeProcessRunner>();
  runner->DetachedResult = true;
  InstallProcessRunner(runner);
  const auto restore = qScopeGuard([] { InstallProcessRunner(nullptr); });
  dm->Hooks.Sleep = [this](int) {
    // Meanwhile the second instance records its own project.
    IniWriteString(plIni.IniFile, u"IDE"_s, u"LastProject"_s, tmp.path() + u"/other/Other.mdb"_s);
  };
  IniWriteString(plIni.IniFile, u"IDE"_s, u"LastProject"_s, project);
  ClickTopic(3);
  pages->pcTrEdit->setCurrentWidget(pages->tsTrPropProperties);
  QTest::mouseClick(pages->btnEditOriginal, Qt::LeftButton);
  ASSERT_EQ(runner->Calls.size(), 1);
  EXPECT_TRUE(runner->Calls[0].detached);
  EXPECT_EQ(runner->Calls[0].args, (QStringList{tmp.path() + u"/other/Other.mdb"_s, u"-opentrtopic=50:French"_s}));
  EXPECT_EQ(IniReadString(plIni.IniFile, u"IDE"_s, u"LastProject"_s, {}), project);
}

// The receiving side: a second instance started with the page and the
// language loads the language and focuses the page.
TEST_F(TrPagesWindow, ASecondInstanceAskedForATranslatedPageFocusesIt) {
  OpenWithFrench();
  window->pcMain->setCurrentWidget(window->tsContentsTopics);
  const TInstanceArguments args = ParseInstanceArguments({project, u"-opentrtopic=3:French"_s});
  ASSERT_EQ(args.kind, TInstanceArguments::Kind::TrTopic);
  ASSERT_TRUE(window->Hooks.OpenRequestedPage);
  window->Hooks.OpenRequestedPage(args);
  EXPECT_EQ(window->pcMain->currentWidget(), window->tsTranslations);
  EXPECT_EQ(pages->Core->I_CURRENTLY_LOADED_TR_TOPIC_ID, 3);
  EXPECT_EQ(pages->VisibleTopicsTree()->FocusedNode()->Data.TableID, 3);
  EXPECT_EQ(pages->fldTrTitle->text(), u"FR Writing pages"_s);
}

// Cascade Changes backs the translation up first: the archive's name holds
// no ":", "/", "\" or "." of the date; then the cascade runs, the language
// is reloaded and the revisions dialog shows the new revision.
TEST_F(TrPagesWindow, CascadeChangesBacksUpTheTranslationFirst) {
  OpenWithFrench();
  const QString name = TranslationBackupName(u"French"_s, QDateTime(QDate(2026, 12, 17), QTime(23, 5, 9)));
  EXPECT_TRUE(name.startsWith(u"Backup of Translation [French] Prior to Cascade Changes "_s)) << name.toStdString();
  const QString stamp = name.mid(name.indexOf(u"Changes "_s) + 8);
  for (const QChar c : {QChar(u':'), QChar(u'/'), QChar(u'\\'), QChar(u'.')}) EXPECT_FALSE(stamp.contains(c)) << name.toStdString();

  dm->db->Execute(u"UPDATE Topics SET Title = 'Welcome, again' WHERE ID = 1"_s);
  ExpectCascadeTo(u"1.1"_s);
  dialogs->ExpectForm(u"TfrmTrRevisions"_s, [](QDialog& d) {
    EXPECT_EQ(static_cast<TfrmTrRevisions&>(d).ShownRevision(), u"1.1"_s);
    return int(mrOk);
  });
  Item("mnuCascadeChanges")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  const QStringList archives =
      QDir(QFileInfo(project).absolutePath() + u"/Backups"_s).entryList({u"*.zip"_s}, QDir::Files);
  ASSERT_EQ(archives.size(), 1) << archives.join(u", "_s).toStdString();
  EXPECT_TRUE(archives[0].startsWith(u"Backup of Translation [French] Prior to Cascade Changes "_s)) << archives[0].toStdString();
  EXPECT_EQ(TrScalar(u"select OriginalTitle from TranslatedTopics where ID = 1"_s).toString(), u"Welcome, again"_s);
  // The reloaded trees show the new original title.
  ClickTopic(1);
  EXPECT_EQ(pages->fldTrTitleOriginal->text(), u"Welcome, again"_s);
}

// After Cascade Changes the left pane stays as the user had it: the contents
// tree with the page they were on, whose revision box shows the new revision.
TEST_F(TrPagesWindow, CascadeChangesKeepsTheTreeAndPageAndShowsTheNewRevision) {
  OpenWithFrench();
  QTest::mouseClick(pages->btnShowTrC, Qt::LeftButton);
  QCoreApplication::processEvents();
  ASSERT_EQ(pages->VisibleTopicsTree(), pages->vtTrC);
  ASSERT_TRUE(pages->FocusPage(false, 3));
  QCoreApplication::processEvents();
  ASSERT_EQ(pages->fldTrTitle->text(), u"FR Writing pages"_s);

  dm->db->Execute(u"UPDATE Topics SET Title = 'Writing pages, again' WHERE ID = 3"_s);
  ExpectCascadeTo(u"1.1"_s);
  dialogs->ExpectForm(u"TfrmTrRevisions"_s, [](QDialog&) { return int(mrOk); });
  Item("mnuCascadeChanges")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());

  EXPECT_EQ(pages->VisibleTopicsTree(), pages->vtTrC);
  EXPECT_TRUE(pages->btnShowTrC->isChecked());
  ASSERT_NE(pages->vtTrC->FocusedNode(), nullptr);
  EXPECT_EQ(pages->vtTrC->FocusedNode()->Data.TableID, 3);
  EXPECT_EQ(pages->fldTrTitleOriginal->text(), u"Writing pages, again"_s);
  EXPECT_EQ(pages->fldRevisionT->currentText(), u"1.1"_s);
}

// Cascade Changes with another translation as the base says which of its
// causes stops it: no translation chosen, the language itself chosen, or a
// translation whose database is gone (with its path). Nothing is cascaded.
TEST_F(TrPagesWindow, CascadeChangesNamesWhyTheChosenBaseCannotBeUsed) {
  OpenWithFrench();
  // Italian added, then its database lost from the disk.
  TNewTrLanguage italian;
  italian.language = u"Italian"_s;
  italian.lid = u"0x0410"_s;
  const TTrAddResult added = AddTranslationLanguage(*dm, italian);
  ASSERT_TRUE(added.ok) << added.message.toStdString();
  dm->mw.fldTrLanguage = u"French"_s;
  dm->Hooks.LoadTranslationLanguage(u"French"_s);
  ASSERT_TRUE(dm->dbTr->Connected());
  ASSERT_TRUE(QFile::remove(added.databasePath));
  const QString french = QFileInfo(trDb).absoluteFilePath();
  const QString before = TrScalar(u"select group_concat(TranslatedTitle, '|') from TranslatedTopics"_s).toString();

  const struct {
    const char* name;
    const char* base;  // "" chooses none
    QString said;
    bool withPath;
  } cases[] = {
      {"none chosen", "", u"No Translation is chosen as the base for this translation"_s, false},
      {"the language itself", "French",
       u"The \"French\" Translation cannot be the base of its own changes. Please choose another Translation"_s, false},
      {"its database gone", "Italian",
       u"The other Translation language does not exist, so you cannot use it as a base for this translation."_s, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs->ExpectForm(u"TfrmTrCascade"_s, [&c, this](QDialog& d) {
      auto& form = static_cast<TfrmTrCascade&>(d);
      if (form.xbxUseBase->isChecked()) Click(form, "xbxUseBase");
      EXPECT_TRUE(form.fldOtherTranslation->isEnabled());
      form.fldOtherTranslation->setCurrentIndex(form.fldOtherTranslation->findText(QLatin1String(c.base)));
      SetText(form, "fldNewRevision", u"1.1"_s);
      if (qstrcmp(c.base, "French") == 0) Shot(&form, "cascade-itself-as-base");
      Click(form, "btnOK");
      return form.result();
    });
    dialogs->Expect(TDialogKind::PlainMessage, c.said, Ok());
    Item("mnuCascadeChanges")->trigger();
    EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
    QString shown;
    for (const auto& seen : dialogs->Shown())
      if (seen.request.kind == TDialogKind::PlainMessage) shown = seen.request.text;
    EXPECT_TRUE(shown.contains(c.said)) << shown.toStdString();
    // Only a missing file is named by its path; the open language's own
    // database is never said not to exist.
    EXPECT_EQ(shown.contains(u"Italian.mdb"_s), c.withPath) << shown.toStdString();
    EXPECT_FALSE(shown.contains(french)) << shown.toStdString();
  }
  EXPECT_EQ(TrScalar(u"select group_concat(TranslatedTitle, '|') from TranslatedTopics"_s).toString(), before);
  EXPECT_EQ(dm->mw.fldTrLanguage, u"French"_s);
}

// A backup that cannot be made stops the cascade: nothing of the language changes.
TEST_F(TrPagesWindow, ACascadeWhoseBackupFailsChangesNothing) {
  OpenWithFrench();
  // A file where the backups folder should be.
  const QString backups = QFileInfo(project).absolutePath() + u"/Backups"_s;
  QDir(backups).removeRecursively();
  QFile blocker(backups);
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  dm->db->Execute(u"UPDATE Topics SET Title = 'Welcome, again' WHERE ID = 1"_s);
  ExpectCascadeTo(u"1.1"_s);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_TRANSLATION_BACKUP_FAILED"_s, Ok());
  QStringList log;
  MainLog().SetMemorySink(&log);
  Item("mnuCascadeChanges")->trigger();
  MainLog().SetMemorySink(nullptr);
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_TRUE(log.filter(u"BackupTranslationNow exception: "_s).size() == 1 &&
              log.filter(u"EXCEPTION: BackupTranslationNow: "_s).size() == 1)
      << log.join(u'\n').toStdString();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass is gone";
  EXPECT_EQ(TrScalar(u"select OriginalTitle from TranslatedTopics where ID = 1"_s).toString(), u"Welcome to Zeruzi"_s);
  EXPECT_EQ(TrScalar(u"select count(*) from TranslatedRevisions where TrRevision = '1.1'"_s).toInt(), 0);
}

// Clear Protection Settings shows on the page editors' shortcut menu only
// while the text at the caret is protected, and empties that protection.
TEST_F(TrPagesWindow, ClearProtectionSettingsEmptiesTheProtectionAtTheCaret) {
  Open();
  Select(PageId(u"Welcome to Zeruzi"_s));
  StartOfBody();
  QAction* clear = Item("mnuClearProtectionSettings");
  ASSERT_NE(clear, nullptr);
  rv::TRVStyle* style = BodyEditor().Style();
  const int styleNo = BodyEditor().CurTextStyleNo();
  ASSERT_GE(styleNo, 0);
  style->TextStyles[styleNo].Protection = 1;
  emit window->popRV->aboutToShow();
  EXPECT_TRUE(clear->isVisible());
  clear->trigger();
  EXPECT_EQ(style->TextStyles[styleNo].Protection, 0);
  emit window->popRV->aboutToShow();
  EXPECT_FALSE(clear->isVisible());
}

// The Windows viewer's remembered settings do not exist here: the command says so.
TEST_F(TrPagesWindow, ClearingTheRememberedHtmlHelpSettingsSaysThereAreNone) {
  Open();
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_HH_DAT_NOT_ON_THIS_SYSTEM"_s, Ok());
  Item("mnuClearHHDat")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
}

// --- Deal with Duplicated Text ---

QByteArray DocumentOf(const QStringList& paragraphs) {
  rv::TRichViewEdit doc;
  for (const QString& p : paragraphs) doc.RVData()->AddNL(p, 0, 0);
  doc.Format();
  QByteArray stored;
  EXPECT_TRUE(StorePageDocument(doc, stored));
  return stored;
}

QString TextOf(const QByteArray& stored) {
  rv::TRichView doc;
  EXPECT_TRUE(LoadPageDocument(doc, stored));
  doc.Format();  // list markers are numbered by the layout
  return doc.RVData()->GetPlainText();
}

// Two source titles: "Writing pages" (green) and a Greek one (amber, a
// heading); the red page "Welcome to Zeruzi" holds both originals in its
// regions; a red keyword and a red string still equal the original.
void PrepareDuplicates(zdb::TADOConnection& c) {
  c.Execute(u"UPDATE TranslatedTopics SET StatusIndex = 2, TranslatedTitle = 'Écrire des pages' WHERE ID = 3"_s);
  c.Execute(u"UPDATE TranslatedTopics SET StatusIndex = 1, OriginalTitle = 'Σελίδες', TranslatedTitle = 'Les pages' "
            "WHERE ID = 2"_s);
  // The body ends with a link whose whole text is an original title.
  QByteArray body;
  {
    rv::TRichViewEdit doc;
    rv::TFontInfo link = doc.Style()->TextStyles[0];
    link.Jump = true;
    doc.Style()->TextStyles.append(link);
    for (const QString& p : {u"See Writing pages here."_s, u"Writing pagesque stays."_s, u"Όλες οι Σελίδες."_s})
      doc.RVData()->AddNL(p, 0, 0);
    doc.RVData()->AddNL(u"Read "_s, 0, 0);
    doc.RVData()->AddNL(u"Writing pages"_s, doc.Style()->TextStyles.size() - 1, -1);
    doc.RVData()->SetItemTag(doc.RVData()->ItemCount() - 1, u"4711"_s);
    doc.Format();
    EXPECT_TRUE(StorePageDocument(doc, body));
  }
  c.Execute(u"UPDATE TranslatedTopics SET RVNonscrollTranslation = ?, RVTranslation = ? WHERE ID = 1"_s,
            {DocumentOf({u"Chapter: writing PAGES"_s}), body});
  c.Execute(u"UPDATE TranslatedStatus SET TopicsR = 1, TopicsA = 1, TopicsG = 1, IndexR = 2, IndexA = 0, IndexG = 0"_s);
  c.Execute(u"DELETE FROM TranslatedKeys"_s);
  c.Execute(u"INSERT INTO TranslatedKeys (ID, TrLanguage, StatusIndex, KeywordOriginal, KeywordTranslated) VALUES "
            "(901, 'French', 0, 'Writing pages', 'Writing pages'), (902, 'French', 0, 'Writing pages', 'Pages écrites')"_s);
  c.Execute(u"DELETE FROM TranslatedStrings"_s);
  c.Execute(u"INSERT INTO TranslatedStrings (ID, TrLanguage, StatusIndex, StringID, OriginalString, TranslatedString) "
            "VALUES (801, 'French', 0, 'S1', 'Σελίδες', 'Σελίδες')"_s);
}

// Titles as the source, every target but titles: the red page's regions, the
// keyword and the string take the translations (Unicode text found as it
// stands, help text by whole words only), the language is loaded again, and
// the report is written into the language's Reports folder and previewed.
TEST_F(TrPagesWindow, DuplicatedTitlesAreWrittenWhereTheOriginalStillStands) {
  OpenWithFrench(PrepareDuplicates);
  QAction* command = Item("mnuTrDealwithDuplicatedText");
  ASSERT_NE(command, nullptr);
  ASSERT_TRUE(command->isEnabled());
  // It stands on the Translations menu before Compact and Repair.
  auto* menu = window->findChild<QMenu*>(u"mnuTranslations"_s);
  ASSERT_NE(menu, nullptr);
  const QList<QAction*> items = menu->actions();
  const qsizetype at = items.indexOf(command);
  ASSERT_GE(at, 0);
  EXPECT_EQ(items.value(at + 1)->objectName(), u"mnuTrCompactandRepair"_s);

  dialogs->ExpectForm(u"TfrmTrDuplicatedText"_s, [this](QDialog& d) {
    auto& form = static_cast<TfrmTrDuplicatedText&>(d);
    EXPECT_TRUE(form.cbxSearchTitles->isChecked());
    EXPECT_FALSE(form.xbxApplyTitles->isEnabled());
    form.cbxSearchIndex->click();
    EXPECT_TRUE(form.xbxApplyTitles->isEnabled());
    EXPECT_FALSE(form.xbxApplyIndex->isEnabled());
    form.cbxSearchTitles->click();
    form.xbxApplyHelpText->setChecked(true);
    Shot(&form, "duplicated-text-dialog");
    Click(form, "btnOK");
    return form.result();
  });
  int previewPages = 0;
  dialogs->ExpectForm(u"TfrmRVPreview"_s, [this, &previewPages](QDialog& d) {
    previewPages = static_cast<fmt::TfrmRVPreview&>(d).rvpp->PageCount();
    Shot(&d, "duplicated-text-report");
    return int(mrCancel);
  });
  command->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_GE(previewPages, 1);

  EXPECT_EQ(TextOf(TrScalar(u"select RVNonscrollTranslation from TranslatedTopics where ID = 1"_s).toByteArray()),
            u"Chapter: Écrire des pages"_s);
  EXPECT_EQ(TextOf(Stored(1)),
            u"See Écrire des pages here.\r\nWriting pagesque stays.\r\nΌλες οι Les pages.\r\nRead Écrire des pages"_s);
  {
    // The link whose whole text was replaced is still a link to its target.
    rv::TRichView stored;
    ASSERT_TRUE(LoadPageDocument(stored, Stored(1)));
    const int last = stored.RVData()->ItemCount() - 1;
    EXPECT_EQ(stored.RVData()->GetItemText(last), u"Écrire des pages"_s);
    EXPECT_EQ(stored.RVData()->GetItemTag(last), u"4711"_s);
    EXPECT_TRUE(stored.Style()->TextStyles[stored.RVData()->GetItemStyle(last)].Jump);
  }
  EXPECT_EQ(Status(1), 0);
  EXPECT_EQ(TrScalar(u"select KeywordTranslated || '/' || StatusIndex from TranslatedKeys where ID = 901"_s).toString(),
            u"Écrire des pages/2"_s);
  EXPECT_EQ(TrScalar(u"select KeywordTranslated || '/' || StatusIndex from TranslatedKeys where ID = 902"_s).toString(),
            u"Pages écrites/0"_s);
  EXPECT_EQ(TrScalar(u"select IndexR || '/' || IndexG from TranslatedStatus"_s).toString(), u"1/1"_s);
  EXPECT_EQ(TrScalar(u"select TranslatedString || '/' || StatusIndex from TranslatedStrings where ID = 801"_s).toString(),
            u"Les pages/2"_s);
  // The titles were not a target.
  EXPECT_EQ(TrScalar(u"select TranslatedTitle from TranslatedTopics where ID = 1"_s).toString(), u"FR Welcome to Zeruzi"_s);
  // The language was loaded again: the page shown holds the new text.
  ClickTopic(1);
  EXPECT_TRUE(pages->rvTrNonscroll.RVData()->GetPlainText().contains(u"Écrire des pages"_s));

  // The report: in the Reports folder, a name without ":", the counts.
  const QString report = window->LastDuplicatedTextReport;
  ASSERT_FALSE(report.isEmpty());
  EXPECT_EQ(QFileInfo(report).absolutePath(), QDir(plIni.CurrentTrProjectDataPath).absoluteFilePath(u"Reports"_s));
  EXPECT_TRUE(QFileInfo(report).fileName().startsWith(u"DuplicatedText "_s));
  EXPECT_FALSE(QFileInfo(report).fileName().contains(u':'));
  rv::TRichViewEdit shown;
  ASSERT_TRUE(rv::LoadRTF(shown, report));
  const QString text = shown.RVData()->GetPlainText();
  for (const QString& line :
       {u"Searching for Translated Text in Titles"_s, u"Using Title \"Écrire des pages\"."_s,
        u"[Nonscroll] Original Topic Title = \"Welcome to Zeruzi\""_s, u"[Index] Original Keyword = \"Writing pages\""_s,
        u"[String] Original String = \"Σελίδες\""_s, u"There was 1 change made to Nonscroll regions."_s,
        u"There were 3 changes made in Help Text."_s, u"There was 1 change made to Keywords in the Index."_s,
        u"There was 1 change made to Strings."_s, u"This Report has been saved to:"_s})
    EXPECT_TRUE(text.contains(line)) << line.toStdString() << "\n" << text.toStdString();
}

// Only red targets unless the rules say otherwise; "Translated Items" takes
// every status whatever "Part-Translated Items" says.
TEST_F(TrPagesWindow, DuplicatedTextTargetsFollowTheirStatus) {
  OpenWithFrench(PrepareDuplicates);
  zdb::TADOConnection& c = *(dm->dsTrT->Connection() ? dm->dsTrT->Connection() : dm->db);
  c.Execute(u"UPDATE TranslatedStrings SET StatusIndex = 1"_s);
  const struct {
    bool translated, part;
    bool changed;
  } cases[] = {{false, false, false}, {false, true, true}, {true, false, true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.translated << k.part);
    c.Execute(u"UPDATE TranslatedStrings SET StatusIndex = 1, TranslatedString = 'Σελίδες'"_s);
    TDupOptions o;
    o.ApplyNonscroll = o.ApplyIndex = o.ApplyHelpText = false;
    o.ApplyToTranslated = k.translated;
    o.ApplyToPartTranslated = k.part;
    const TDupResult r = DealWithDuplicatedText(c, u"French"_s, o, {});
    EXPECT_EQ(r.Counts[dupStrings], k.changed ? 1 : 0);
    EXPECT_EQ(TrScalar(u"select TranslatedString from TranslatedStrings"_s).toString(),
              k.changed ? u"Les pages"_s : u"Σελίδες"_s);
  }
}

// The other two sources: a translated keyword renames matching titles; a
// non-scrolling region's whole text is the pair, and one of several
// paragraphs is never found inside another document.
TEST_F(TrPagesWindow, DuplicatedTextFromKeywordsAndNonscrollRegions) {
  OpenWithFrench(PrepareDuplicates);
  zdb::TADOConnection& c = *(dm->dsTrT->Connection() ? dm->dsTrT->Connection() : dm->db);
  c.Execute(u"UPDATE TranslatedKeys SET StatusIndex = 2 WHERE ID = 902"_s);
  c.Execute(u"UPDATE TranslatedTopics SET TranslatedTitle = 'Writing pages' WHERE ID = 1"_s);
  TDupOptions fromIndex;
  fromIndex.Source = TDupSource::Index;
  fromIndex.ApplyTitles = true;
  fromIndex.ApplyNonscroll = fromIndex.ApplyHelpText = fromIndex.ApplyStrings = false;
  TDupResult r = DealWithDuplicatedText(c, u"French"_s, fromIndex, {});
  ASSERT_EQ(r.Pairs.size(), 1);  // 901 still equals its original
  EXPECT_EQ(r.Counts[dupTitles], 1);
  EXPECT_EQ(TrScalar(u"select TranslatedTitle from TranslatedTopics where ID = 1"_s).toString(), u"Pages écrites"_s);

  const struct {
    QStringList original, translated;
    int replaced;
  } cases[] = {{{u"Writing pages"_s}, {u"Pages"_s}, 1}, {{u"Writing"_s, u"pages"_s}, {u"Les"_s, u"pages"_s}, 0}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.original.join(u'|').toStdString());
    c.Execute(u"UPDATE TranslatedTopics SET RVTranslation = ? WHERE ID = 1"_s, {DocumentOf({u"See Writing pages."_s})});
    c.Execute(u"UPDATE TranslatedTopics SET RVNonscrollOriginal = ?, RVNonscrollTranslation = ? WHERE ID = 3"_s,
              {DocumentOf(k.original), DocumentOf(k.translated)});
    TDupOptions fromNonscroll;
    fromNonscroll.Source = TDupSource::Nonscroll;
    fromNonscroll.ApplyHelpText = true;
    fromNonscroll.ApplyIndex = fromNonscroll.ApplyStrings = false;
    r = DealWithDuplicatedText(c, u"French"_s, fromNonscroll, {});
    EXPECT_EQ(r.Counts[dupHelpText], k.replaced);
  }
}

// Cancel on the progress window: what was changed before stays, the report
// says the run was cancelled, the language is loaded again.
TEST_F(TrPagesWindow, ACancelledDuplicatedTextRunKeepsAndReportsItsChanges) {
  OpenWithFrench(PrepareDuplicates);
  dialogs->ExpectForm(u"TfrmTrDuplicatedText"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmTrDuplicatedText&>(d);
    form.xbxApplyHelpText->setChecked(true);
    // Cancel once the progress window reaches the help text.
    auto* timer = new QTimer(&d);
    timer->setParent(nullptr);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [timer] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* progress = qobject_cast<TfrmProgress*>(w);
        if (progress && progress->isVisible() && progress->labStatus->text().startsWith(u"Checking Help Text"_s)) {
          progress->btnCancelCompile->click();
          timer->stop();
          timer->deleteLater();
        }
      }
    });
    timer->start();
    Click(form, "btnOK");
    return form.result();
  });
  dialogs->ExpectForm(u"TfrmRVPreview"_s, [](QDialog&) { return int(mrCancel); });
  Item("mnuTrDealwithDuplicatedText")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  // The non-scrolling region (searched first) changed; the help text, whose
  // search was cancelled, did not.
  EXPECT_EQ(TextOf(TrScalar(u"select RVNonscrollTranslation from TranslatedTopics where ID = 1"_s).toByteArray()),
            u"Chapter: Écrire des pages"_s);
  EXPECT_TRUE(TextOf(Stored(1)).startsWith(u"See Writing pages here."_s));
  const QString report = window->LastDuplicatedTextReport;
  ASSERT_FALSE(report.isEmpty());
  rv::TRichViewEdit shown;
  ASSERT_TRUE(rv::LoadRTF(shown, report));
  const QString text = shown.RVData()->GetPlainText();
  EXPECT_TRUE(text.contains(u"The run was cancelled"_s)) << text.toStdString();
  EXPECT_TRUE(text.contains(u"There was 1 change made to Nonscroll regions."_s)) << text.toStdString();
  EXPECT_FALSE(text.contains(u"Help Text."_s)) << text.toStdString();
  ClickTopic(1);
  EXPECT_TRUE(pages->rvTrNonscroll.RVData()->GetPlainText().contains(u"Écrire des pages"_s));
}

// While Deal with Duplicated Text runs, the window handles pending clicks
// between its steps: a click on the language field's button then opens no
// Language Manager, and the run ends with the language it started on.
TEST_F(TrPagesWindow, TheLanguageManagerDoesNotOpenWhileDuplicatedTextRuns) {
  OpenWithFrench(PrepareDuplicates);
  auto* button = window->tsTranslations->findChild<QToolButton*>(u"btnTrLanguage"_s);
  ASSERT_NE(button, nullptr);
  bool clicked = false;
  dialogs->ExpectForm(u"TfrmTrDuplicatedText"_s, [button, &clicked](QDialog& d) {
    auto& form = static_cast<TfrmTrDuplicatedText&>(d);
    form.xbxApplyHelpText->setChecked(true);
    // The click once the progress window names the first step of the run.
    auto* timer = new QTimer;
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [timer, button, &clicked] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* progress = qobject_cast<TfrmProgress*>(w);
        if (progress && progress->isVisible() && !progress->labStatus->text().isEmpty() && !clicked) {
          clicked = true;
          QTest::mouseClick(button, Qt::LeftButton);
          timer->stop();
          timer->deleteLater();
        }
      }
    });
    timer->start();
    Click(form, "btnOK");
    return form.result();
  });
  dialogs->ExpectForm(u"TfrmRVPreview"_s, [](QDialog&) { return int(mrCancel); });
  Item("mnuTrDealwithDuplicatedText")->trigger();
  EXPECT_TRUE(clicked);
  for (const auto& shown : dialogs->Shown()) EXPECT_NE(shown.request.formName, u"TfrmLanguageManager"_s);
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_EQ(dm->mw.fldTrLanguage, u"French"_s);
  EXPECT_FALSE(window->LastDuplicatedTextReport.isEmpty());
}

// The padlock at the original title: locking keeps the original from
// cascades (CascadeLock of the row) and makes it editable; an edited
// original title is stored at once and turns the red page amber; the lock
// shows again when the page comes back; unlocking makes it read-only.
TEST_F(TrPagesWindow, TheCascadeLockMakesTheOriginalEditableAndIsStored) {
  OpenWithFrench();
  ClickTopic(1);
  ASSERT_EQ(pages->Core->I_CURRENTLY_LOADED_TR_TOPIC_ID, 1);
  EXPECT_FALSE(pages->imgUnlocked->isHidden());
  EXPECT_TRUE(pages->imgLocked->isHidden());
  EXPECT_TRUE(pages->fldTrTitleOriginal->isReadOnly());
  EXPECT_TRUE(pages->rvTrOriginal.ReadOnly);

  QTest::mouseClick(pages->imgUnlocked, Qt::LeftButton);
  EXPECT_EQ(TrScalar(u"select CascadeLock from TranslatedTopics where ID = 1"_s).toInt(), 1);
  EXPECT_TRUE(pages->imgUnlocked->isHidden());
  EXPECT_FALSE(pages->imgLocked->isHidden());
  EXPECT_FALSE(pages->fldTrTitleOriginal->isReadOnly());
  EXPECT_FALSE(pages->rvTrOriginal.ReadOnly);
  EXPECT_FALSE(pages->rvTrOriginalNonscroll.ReadOnly);
  Shot(window.get(), "translations-tab-locked");

  const int red = Counter("TopicsR");
  pages->fldTrTitleOriginal->setFocus();
  pages->fldTrTitleOriginal->selectAll();
  QTest::keyClicks(pages->fldTrTitleOriginal, u"Hello"_s);
  EXPECT_EQ(TrScalar(u"select OriginalTitle from TranslatedTopics where ID = 1"_s).toString(), u"Hello"_s);
  EXPECT_EQ(Status(1), 1);
  EXPECT_EQ(Counter("TopicsR"), red - 1);
  EXPECT_EQ(pages->vtTrT->Model().NodeText(pages->vtTrT->Model().FindNodeByTableID(1), 2), u"Hello"_s);

  // Another page and back: the row's lock is shown again.
  ClickTopic(3);
  EXPECT_TRUE(pages->imgLocked->isHidden());
  EXPECT_TRUE(pages->rvTrOriginal.ReadOnly);
  ClickTopic(1);
  EXPECT_FALSE(pages->imgLocked->isHidden());
  EXPECT_FALSE(pages->rvTrOriginal.ReadOnly);

  QTest::mouseClick(pages->imgLocked, Qt::LeftButton);
  EXPECT_EQ(TrScalar(u"select CascadeLock from TranslatedTopics where ID = 1"_s).toInt(), 0);
  EXPECT_TRUE(pages->fldTrTitleOriginal->isReadOnly());
  EXPECT_TRUE(pages->rvTrOriginal.ReadOnly);
  // A read-only original title: typing stores nothing.
  QTest::keyClicks(pages->fldTrTitleOriginal, u"X"_s);
  EXPECT_EQ(TrScalar(u"select OriginalTitle from TranslatedTopics where ID = 1"_s).toString(), u"Hello"_s);
}

// On the popups tab the lock belongs to the focused popup's row.
TEST_F(TrPagesWindow, LockingAPopupWritesThePopupRow) {
  OpenWithFrench();
  pages->pcTrContents->setCurrentWidget(pages->tsTrPopups);
  QCoreApplication::processEvents();
  ASSERT_EQ(pages->Core->Shown, TTrPageKind::Popup);
  const int popup = pages->Core->I_CURRENTLY_LOADED_TR_POPUP_ID;
  ASSERT_GE(popup, 0);
  const int topicLocks = TrScalar(u"select count(*) from TranslatedTopics where CascadeLock"_s).toInt();
  QTest::mouseClick(pages->imgUnlocked, Qt::LeftButton);
  EXPECT_EQ(TrScalar(u"select CascadeLock from TranslatedPopups where ID = ?"_s, {popup}).toInt(), 1);
  EXPECT_EQ(TrScalar(u"select count(*) from TranslatedTopics where CascadeLock"_s).toInt(), topicLocks);
  EXPECT_FALSE(pages->rvTrOriginal.ReadOnly);
}

// Copy Original Text to the Translation asks first: No keeps the
// translation; Yes puts the original's documents in its place as a change
// that the save question then offers.
TEST_F(TrPagesWindow, CopyingTheOriginalIntoTheTranslationAsksFirst) {
  OpenWithFrench([](zdb::TADOConnection& c) {
    c.Execute(u"UPDATE TranslatedTopics SET RVTranslation = ? WHERE ID = 1"_s, {DocumentOf({u"Bonjour"_s})});
  });
  ClickTopic(1);
  ASSERT_EQ(TrBodyText(), u"Bonjour"_s);
  const QString original = pages->rvTrOriginal.RVData()->GetPlainText();
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_CONFIRM_ORIGINAL_TO_TRANSLATION"_s, No());
  QTest::mouseClick(pages->btnCopyOriginalToTr, Qt::LeftButton);
  EXPECT_EQ(TrBodyText(), u"Bonjour"_s);
  EXPECT_FALSE(pages->Core->Modified());

  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_CONFIRM_ORIGINAL_TO_TRANSLATION"_s, Yes());
  QTest::mouseClick(pages->btnCopyOriginalToTr, Qt::LeftButton);
  EXPECT_EQ(TrBodyText(), original);
  EXPECT_EQ(pages->rvTrNonscroll.RVData()->GetPlainText(), pages->rvTrOriginalNonscroll.RVData()->GetPlainText());
  EXPECT_TRUE(pages->Core->Modified());
  dialogs->ExpectForm(u"TfrmSave"_s, [](QDialog&) { return int(mrYes); });
  ClickTopic(3);
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_EQ(TextOf(Stored(1)).toStdString(), original.toStdString());
}

// The print dialog answered with a PDF file as the printer; everything else
// goes to the test's strict responder.
class PrintToPdf : public IDialogResponder {
 public:
  PrintToPdf(QString path, std::shared_ptr<IDialogResponder> rest) : FPath(std::move(path)), FRest(std::move(rest)) {}
  TDialogAnswer Respond(TDialogRequest& request) override {
    if (request.kind != TDialogKind::Print || !request.printer) return FRest->Respond(request);
    request.printer->setOutputFormat(QPrinter::PdfFormat);
    request.printer->setOutputFileName(FPath);
    return Ok();
  }

 private:
  QString FPath;
  std::shared_ptr<IDialogResponder> FRest;
};

// Print Page on the Translations tab prints the translated page, its
// non-scrolling region above its body, not the page of the Help Text tab.
TEST_F(TrPagesWindow, PrintPagePrintsTheTranslatedPage) {
  OpenWithFrench([](zdb::TADOConnection& c) {
    c.Execute(u"UPDATE TranslatedTopics SET RVNonscrollTranslation = ?, RVTranslation = ? WHERE ID = 3"_s,
              {DocumentOf({u"Titre traduit"_s}), DocumentOf({u"Texte traduit de la page"_s})});
  });
  ClickTopic(3);
  int previewPages = 0;
  dialogs->ExpectForm(u"TfrmRVPreview"_s, [this, &previewPages](QDialog& d) {
    previewPages = static_cast<fmt::TfrmRVPreview&>(d).rvpp->PageCount();
    Shot(&d, "translated-page-preview");
    return int(mrCancel);
  });
  Item("mnuFilePrintPreview")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_GE(previewPages, 1);

  const QString pdf = tmp.path() + u"/page.pdf"_s;
  InstallDialogResponder(std::make_shared<PrintToPdf>(pdf, dialogs));
  Item("mnuFilePrint")->trigger();
  InstallDialogResponder(dialogs);
  ASSERT_TRUE(QFileInfo(pdf).size() > 0);
  QProcess text;
  text.start(u"pdftotext"_s, {pdf, u"-"_s});
  ASSERT_TRUE(text.waitForFinished(30000));
  const QString printed = QString::fromUtf8(text.readAllStandardOutput()).simplified();
  EXPECT_TRUE(printed.contains(u"Titre traduit"_s)) << printed.toStdString();
  EXPECT_TRUE(printed.contains(u"Texte traduit de la page"_s)) << printed.toStdString();
  EXPECT_FALSE(printed.contains(u"Type into the body"_s)) << printed.toStdString();
}

// The translated contents tree's shortcut menu collapses and expands the
// whole tree and prints it, as the Help Text tab's tree does; its XML
// commands stay on it.
TEST_F(TrPagesWindow, TheContentsTreeMenuExpandsCollapsesAndPrintsTheTree) {
  OpenWithFrench();
  QTest::mouseClick(pages->btnShowTrC, Qt::LeftButton);
  QCoreApplication::processEvents();
  TVTree& tree = *pages->vtTrC;
  ASSERT_EQ(pages->VisibleTopicsTree(), &tree);
  TVNode* heading = tree.Model().FindNodeByTableID(2);
  TVNode* child = tree.Model().FindNodeByTableID(3);
  ASSERT_TRUE(heading && child);
  ASSERT_FALSE(tree.GetDisplayRect(child, 0, false).isEmpty());
  const QPoint onHeading = tree.GetDisplayRect(heading, 0, false).center();

  const QList<TShownMenu> menus = RightClick(&tree, onHeading);
  ASSERT_EQ(menus.size(), 1);
  EXPECT_EQ(menus.back().name, u"popTrContents"_s);
  const QStringList expected{u"popTrContentsExpand"_s, u"popTrContentsCollapse"_s, u"popTrContentsPrint"_s,
                             u"mnuTr2ExportToXML"_s, u"mnuTr2ImportFromXML"_s};
  ASSERT_EQ(menus.back().items, expected);
  // The items of the menu that opened on the tree.
  auto* menu = tree.findChild<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_NE(menu, nullptr);
  const auto item = [menu](const char* name) {
    QAction* action = menu->findChild<QAction*>(QLatin1String(name));
    EXPECT_NE(action, nullptr) << name;
    EXPECT_TRUE(action && action->isEnabled()) << name;
    return action;
  };
  // They read as the Help Text tab's tree's items.
  for (const char* name : {"Expand", "Collapse", "Print"}) {
    QAction* own = window->findChild<QAction*>(u"popContents"_s + QLatin1String(name));
    ASSERT_NE(own, nullptr) << name;
    EXPECT_EQ(item((u"popTrContents"_s + QLatin1String(name)).toLatin1().constData())->text(), own->text()) << name;
  }
  EXPECT_EQ(item("popTrContentsExpand")->text(), GetUIText(u"IDS_EXPAND_CONTENTS_TREE"_s));

  item("popTrContentsCollapse")->trigger();
  QCoreApplication::processEvents();
  EXPECT_FALSE(heading->Expanded());
  EXPECT_TRUE(tree.GetDisplayRect(child, 0, false).isEmpty()) << "the page under the heading is folded away";
  Shot("tr_contents_collapsed");
  RightClick(&tree, onHeading);
  item("popTrContentsExpand")->trigger();
  QCoreApplication::processEvents();
  EXPECT_TRUE(heading->Expanded());
  EXPECT_FALSE(tree.GetDisplayRect(child, 0, false).isEmpty());

  // Printed: the translated titles reach the paper.
  const QString pdf = tmp.path() + u"/contents.pdf"_s;
  InstallDialogResponder(std::make_shared<PrintToPdf>(pdf, dialogs));
  RightClick(&tree, onHeading);
  item("popTrContentsPrint")->trigger();
  InstallDialogResponder(dialogs);
  ASSERT_TRUE(QFileInfo(pdf).size() > 0);
  QProcess text;
  text.start(u"pdftotext"_s, {pdf, u"-"_s});
  ASSERT_TRUE(text.waitForFinished(30000));
  const QString printed = QString::fromUtf8(text.readAllStandardOutput()).simplified();
  for (const QString& title : {u"FR Welcome to Zeruzi"_s, u"FR Writing your help"_s, u"FR Writing pages"_s})
    EXPECT_TRUE(printed.contains(title)) << printed.toStdString();
}

// The translation editors' shortcut menu: Restore to an earlier point puts
// the chosen restore point's text back as a change the next save stores; a
// project that keeps no points disables the item.
TEST_F(TrPagesWindow, ATranslatedPageIsRestoredFromItsShortcutMenu) {
  OpenWithFrench([](zdb::TADOConnection& c) {
    c.Execute(u"UPDATE TranslatedTopics SET RVTranslation = ? WHERE ID = 1"_s, {DocumentOf({u"Bonjour"_s})});
  });
  dm->SetProjectProperty(ProjectProp::RestorePointsKept, u"2"_s);
  ClickTopic(1);
  TypeIntoBody(u" x"_s);
  dialogs->ExpectForm(u"TfrmSave"_s, [](QDialog&) { return int(mrYes); });
  ClickTopic(3);
  ClickTopic(1);
  ASSERT_EQ(TrBodyText(), u"Bonjour x"_s);

  QAction* restore = pages->popTrRv->findChild<QAction*>(u"mnuTrPopRestoretoanearlierPoint"_s);
  ASSERT_NE(restore, nullptr);
  bool handled = false;
  pages->rvTrScrollView->OnContextPopup(pages->rvTrScrollView, QPoint(5, 5), handled);
  EXPECT_TRUE(restore->isEnabled());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_RESTORE_OVERWRITES"_s, Yes());
  dialogs->ExpectForm(u"TfrmRestorePoint"_s, [this](QDialog& dialog) {
    auto& form = static_cast<TfrmRestorePoint&>(dialog);
    EXPECT_EQ(form.listRP->count(), 1);
    EXPECT_EQ(form.rvPreviewScrollDocument->RVData()->GetPlainText(), u"Bonjour"_s);
    EXPECT_EQ(form.rvScrollDocument->RVData()->GetPlainText(), u"Bonjour x"_s);
    Shot(&dialog, "translated-restore-point");
    Click(dialog, "btnOK");
    return dialog.result();
  });
  restore->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_EQ(TrBodyText(), u"Bonjour"_s);
  EXPECT_TRUE(pages->Core->Modified());

  dm->SetProjectProperty(ProjectProp::RestorePointsKept, u"0"_s);
  pages->rvTrScrollView->OnContextPopup(pages->rvTrScrollView, QPoint(5, 5), handled);
  EXPECT_FALSE(restore->isEnabled());
}

// On the Translations tab the formatting bar follows the translation editor
// at the caret and acts on it, not on the page editors.
TEST_F(TrPagesWindow, TheFormattingBarActsOnTheTranslationEditor) {
  OpenWithFrench([](zdb::TADOConnection& c) {
    c.Execute(u"UPDATE TranslatedTopics SET RVTranslation = ? WHERE ID = 1"_s, {DocumentOf({u"Bonjour"_s})});
  });
  ClickTopic(1);
  QTest::mouseClick(pages->rvTrScrollView->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
  QCoreApplication::processEvents();
  EXPECT_EQ(window->FormatBarEditor(), pages->rvTrScrollView);
  rv::TCustomRichViewEdit& edit = pages->rvTrScroll;
  const rv::TFontInfo& before = edit.Style()->TextStyles[edit.CurTextStyleNo()];
  EXPECT_EQ(window->cmbSizes->currentText(), QString::number(before.Size));
  EXPECT_EQ(window->cmbFont->currentText(), before.FontName);

  const QString pageBody = window->PageEditors->rvScroll.RVData()->GetPlainText();
  const int pageStyles = int(window->PageEditors->rvScroll.Style()->TextStyles.size());
  QTest::keyClick(pages->rvTrScrollView, Qt::Key_A, Qt::ControlModifier);
  window->cmbSizes->setEditText(u"23"_s);
  QTest::keyClick(window->cmbSizes->lineEdit(), Qt::Key_Return);
  pages->rvTrScroll.SetSelectionBounds(0, 1, 0, 1);
  EXPECT_EQ(edit.Style()->TextStyles[edit.CurTextStyleNo()].Size, 23);
  EXPECT_TRUE(pages->Core->Modified());
  EXPECT_EQ(int(window->PageEditors->rvScroll.Style()->TextStyles.size()), pageStyles);
  EXPECT_EQ(window->PageEditors->rvScroll.RVData()->GetPlainText(), pageBody);
}

// The main bar's Undo and Cut follow the translation editor as it is typed
// in, as they follow the page editors, without a menu being opened first.
TEST_F(TrPagesWindow, UndoAndCutOnTheBarFollowTheTranslationEditor) {
  OpenWithFrench([](zdb::TADOConnection& c) {
    c.Execute(u"UPDATE TranslatedTopics SET RVTranslation = ? WHERE ID = 1"_s, {DocumentOf({u"Bonjour"_s})});
  });
  ClickTopic(1);
  auto* undo = window->findChild<QToolButton*>(u"btnUndo"_s);
  auto* cut = window->findChild<QToolButton*>(u"btnRvCut"_s);
  ASSERT_NE(undo, nullptr);
  ASSERT_NE(cut, nullptr);
  TypeIntoBody(u" tout le monde"_s);
  EXPECT_TRUE(undo->isEnabled());
  EXPECT_FALSE(cut->isEnabled());
  QTest::keyClick(pages->rvTrScrollView, Qt::Key_Home, Qt::ShiftModifier);
  QCoreApplication::processEvents();
  EXPECT_TRUE(cut->isEnabled());
  QTest::mouseClick(undo, Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_FALSE(TrBodyText().contains(u"monde"_s)) << TrBodyText().toStdString();
}

// Shortcuts that change nothing leave a red page red and unchanged; a key
// that changes the text (Backspace) makes it amber; Exit's Ctrl+Q works from the
// translation editor as from anywhere in the window.
// The project's Unicode settings reach the translation editors: the translation
// opens in Unicode text styles, and Alt+X types a character by its code.
TEST_F(TrPagesWindow, TheProjectsUnicodeSettingsReachTheTranslationEditors) {
  OpenWithFrench();
  dm->SetProjectProperty(ProjectProp::TrEditorUnicodeOnly, u"Yes"_s);
  dm->SetProjectProperty(ProjectProp::AdvancedUnicodeKeyboard, u"Yes"_s);
  ClickTopic(3);
  ClickTopic(1);
  for (const rv::TFontInfo& f : pages->rvTrScroll.Style()->TextStyles) EXPECT_TRUE(f.Unicode);
  TypeIntoBody(u" 3a9"_s);
  Key(Qt::Key_X, Qt::AltModifier);
  EXPECT_TRUE(TrBodyText().trimmed().endsWith(u" \u03A9"_s)) << TrBodyText().toStdString();
  // Switched off, the same keys leave the code as typed.
  dm->SetProjectProperty(ProjectProp::AdvancedUnicodeKeyboard, u"No"_s);
  TypeIntoBody(u" 3a9"_s);
  Key(Qt::Key_X, Qt::AltModifier);
  EXPECT_TRUE(TrBodyText().contains(u"\u03A9 3a9"_s)) << TrBodyText().toStdString();
  EXPECT_FALSE(TrBodyText().trimmed().endsWith(u"\u03A9"_s));
}

TEST_F(TrPagesWindow, OnlyKeysThatChangeTheTextMakeARedPageAmberAndCtrlQQuits) {
  OpenWithFrench();
  ClickTopic(1);
  ASSERT_EQ(Status(1), 0);
  QTest::mouseClick(pages->rvTrScrollView->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), pages->rvTrScrollView);
  const QString body = TrBodyText();
  struct TShortcut {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  };
  for (const TShortcut& k : {TShortcut{Qt::Key_C, Qt::ControlModifier}, TShortcut{Qt::Key_Home, Qt::ControlModifier},
                             TShortcut{Qt::Key_Right, Qt::ControlModifier}, TShortcut{Qt::Key_Z, Qt::ControlModifier},
                             TShortcut{Qt::Key_Y, Qt::ControlModifier}, TShortcut{Qt::Key_End, Qt::ShiftModifier},
                             TShortcut{Qt::Key_C, Qt::ControlModifier}}) {
    SCOPED_TRACE(QKeySequence(k.key | k.modifiers).toString().toStdString());
    Key(k.key, k.modifiers);
    EXPECT_EQ(Status(1), 0);
    EXPECT_TRUE(pages->btnTrStatusRed->isChecked());
  }
  EXPECT_EQ(Counter("TopicsR"), 3);
  EXPECT_EQ(Counter("TopicsA"), 0);
  EXPECT_EQ(pages->vtTrT->Model().FindNodeByTableID(1)->Data.ImageIndex, 0);
  EXPECT_EQ(TrBodyText(), body);
  EXPECT_FALSE(pages->Core->Modified());

  // Backspace at the end of the text takes its last character (the full stop) away.
  ASSERT_TRUE(body.trimmed().endsWith(u"help viewer."_s));
  Key(Qt::Key_End, Qt::ControlModifier);
  Key(Qt::Key_Backspace);
  EXPECT_TRUE(TrBodyText().trimmed().endsWith(u"help viewer"_s));
  EXPECT_EQ(Status(1), 1);
  EXPECT_EQ(Counter("TopicsR"), 2);
  EXPECT_EQ(Counter("TopicsA"), 1);

  // Exit asks about the changed page, saves it and closes the window.
  QSignalSpy exits(Item("mnuFileExit"), &QAction::triggered);
  dialogs->ExpectForm(u"TfrmSave"_s, [](QDialog&) { return int(mrYes); });
  ASSERT_EQ(QApplication::focusWidget(), pages->rvTrScrollView);
  Key(Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(exits.count(), 1);
  EXPECT_FALSE(window->isVisible());
  rv::TRichViewEdit probe;
  ASSERT_TRUE(LoadPageDocument(probe, Stored(1)));
  EXPECT_TRUE(probe.RVData()->GetPlainText().trimmed().endsWith(u"help viewer"_s));
}

// The find dialog on the Translations tab works on the translated pages: the
// toolbar's Find goes to the translated page with the next hit, Replace All
// changes the stored translation (never the author's page), and the title
// search finds a translated page by its original's title.
TEST_F(TrPagesWindow, FindAndReplaceWorkOnTheTranslatedPages) {
  QByteArray stored;
  {
    rv::TRichViewEdit doc;
    doc.RVData()->AddNL(u"Le mot quokka ici."_s, 0, 0);
    doc.Format();
    ASSERT_TRUE(StorePageDocument(doc, stored));
  }
  OpenWithFrench([&stored](zdb::TADOConnection& c) {
    c.Execute(u"UPDATE TranslatedTopics SET RVTranslation = ? WHERE ID = 3"_s, {stored});
  });
  // The search goes down the list from the first page.
  const int first = pages->vtTrT->Model().GetFirst()->Data.TableID;
  ClickTopic(first);
  const auto toolButton = [this](const char* name) {
    auto* button = window->barMain->findChild<QToolButton*>(QString::fromLatin1(name));
    EXPECT_NE(button, nullptr) << name;
    return button;
  };
  QToolButton* findButton = toolButton("btnRvFind");
  ASSERT_NE(findButton, nullptr);
  ASSERT_TRUE(findButton->isEnabled());
  QTest::mouseClick(findButton, Qt::LeftButton);
  QCoreApplication::processEvents();
  TfrmFind& find = *window->frmFind;
  ASSERT_TRUE(find.isVisible());
  QTest::keyClicks(find.fldFind, u"quokka"_s);
  if (find.xbxJustCurrentTopic->isChecked()) QTest::mouseClick(find.xbxJustCurrentTopic, Qt::LeftButton);
  QTest::mouseClick(find.btnFindNext, Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  ASSERT_NE(pages->vtTrT->FocusedNode(), nullptr);
  EXPECT_EQ(pages->vtTrT->FocusedNode()->Data.TableID, 3);
  EXPECT_EQ(pages->Core->I_CURRENTLY_LOADED_TR_TOPIC_ID, 3);
  EXPECT_EQ(pages->rvTrScroll.GetSelText(), u"quokka"_s);
  Shot(window.get(), "translations-find-hit");
  find.close();

  ClickTopic(1);
  QToolButton* replaceButton = toolButton("btnReplace");
  ASSERT_NE(replaceButton, nullptr);
  QTest::mouseClick(replaceButton, Qt::LeftButton);
  QCoreApplication::processEvents();
  ASSERT_TRUE(find.isVisible());
  ASSERT_TRUE(find.btnReplaceAll->isVisible());
  QTest::keyClicks(find.fldReplace, u"numbat"_s);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_FINISHED_SEARCHING_FOUND_ONE"_s, Ok());
  QTest::mouseClick(find.btnReplaceAll, Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  {
    rv::TRichViewEdit probe;
    ASSERT_TRUE(LoadPageDocument(probe, Stored(3)));
    EXPECT_EQ(probe.RVData()->GetPlainText().trimmed(), u"Le mot numbat ici."_s);
  }
  {
    rv::TRichViewEdit author;
    ASSERT_TRUE(LoadPageDocument(author, Scalar(u"select RV from Topics where ID = 3"_s).toByteArray()));
    EXPECT_FALSE(author.RVData()->GetPlainText().contains(u"numbat"_s)) << "the author's page is not changed";
  }
  // The translator is back on the page the walk started from.
  EXPECT_EQ(pages->Core->I_CURRENTLY_LOADED_TR_TOPIC_ID, 1);

  // "Search Other Fields": the translated page whose original is "Writing pages".
  QTest::mouseClick(findButton, Qt::LeftButton);
  QCoreApplication::processEvents();
  find.pc->setCurrentWidget(find.tsOther);
  QTest::keyClicks(find.fldFindField, u"Writing pages"_s);
  QTest::mouseClick(find.btnFindNextField, Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(pages->Core->I_CURRENTLY_LOADED_TR_TOPIC_ID, 3);
  find.fldField->setCurrentText(u"Context String"_s);
  find.fldFindField->clear();
  QTest::keyClicks(find.fldFindField, u"no_such_page"_s);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_FINISHED_SEARCHING_NOT_FOUND_TR_FIELD"_s, Ok());
  QTest::mouseClick(find.btnFindNextField, Qt::LeftButton);
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_TRUE(dialogs->Shown().back().request.text.contains(u"Context String"_s));
  find.close();
}

// Format > Convert to Unicode on the Translations tab converts the translated
// page shown (not the author's page on the other tab); leaving it saves it.
TEST_F(TrPagesWindow, ConvertToUnicodeConvertsTheTranslatedPage) {
  QByteArray stored;
  {
    rv::TRichViewEdit doc;
    doc.Style()->TextStyles[0].Unicode = false;
    doc.RVData()->AddNL(u"Texte fran\u00e7ais"_s, 0, 0);
    doc.Format();
    ASSERT_TRUE(StorePageDocument(doc, stored));
  }
  OpenWithFrench([&stored](zdb::TADOConnection& c) {
    c.Execute(u"UPDATE TranslatedTopics SET RVTranslation = ? WHERE ID = 1"_s, {stored});
  });
  ClickTopic(1);
  ASSERT_FALSE(pages->rvTrScroll.Style()->TextStyles[0].Unicode);
  ASSERT_FALSE(pages->Core->Modified());
  ASSERT_TRUE(window->statusUnicode->isHidden());
  const auto authorBefore = Scalar(u"select RV from Topics where ID = 1"_s).toByteArray();
  QAction* convert = window->Action(u"mnuConvertToUnicode"_s);
  ASSERT_TRUE(convert->isEnabled());
  convert->trigger();
  QCoreApplication::processEvents();
  for (const rv::TFontInfo& style : pages->rvTrScroll.Style()->TextStyles) EXPECT_TRUE(style.Unicode);
  EXPECT_TRUE(pages->Core->Modified());
  EXPECT_EQ(window->labStatus->text(), GetUIText(u"IDS_TOPIC_CONVERTED_TO_UNICODE"_s));
  EXPECT_FALSE(window->statusUnicode->isHidden()) << "the indicator shows the page is Unicode now";
  // The Help Text tab in front: the indicator speaks of the author's page there.
  const auto clickMainTab = [this](QWidget* tab) {
    QTabBar* bar = window->pcMain->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(window->pcMain->indexOf(tab)).center());
    QCoreApplication::processEvents();
  };
  clickMainTab(window->tsContentsTopics);
  ASSERT_EQ(window->pcMain->currentWidget(), window->tsContentsTopics);
  ASSERT_FALSE(PageUsesUnicodeStyle(window->PageEditors->rvScroll)) << "the author's page is not Unicode";
  EXPECT_TRUE(window->statusUnicode->isHidden()) << "the indicator still speaks of the translated page";
  clickMainTab(window->tsTranslations);
  EXPECT_FALSE(window->statusUnicode->isHidden()) << "back on the translated page, which is Unicode";
  dialogs->ExpectForm(u"TfrmSave"_s, [](QDialog&) { return int(mrYes); });
  ClickTopic(3);
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  rv::TRichViewEdit probe;
  ASSERT_TRUE(LoadPageDocument(probe, Stored(1)));
  EXPECT_TRUE(probe.Style()->TextStyles[0].Unicode);
  EXPECT_EQ(probe.RVData()->GetPlainText().trimmed(), u"Texte fran\u00e7ais"_s);
  EXPECT_EQ(Scalar(u"select RV from Topics where ID = 1"_s).toByteArray(), authorBefore);
}

// The translation editors' shortcut menu offers Paste as Plain Text: the
// clipboard's formatted text goes in as plain text in the caret's style, and
// the page then waits to be saved.
TEST_F(TrPagesWindow, PasteAsPlainTextFromTheShortcutMenuInsertsTheTextUnformatted) {
  OpenWithFrench([](zdb::TADOConnection& c) {
    c.Execute(u"UPDATE TranslatedTopics SET RVTranslation = ? WHERE ID = 1"_s, {DocumentOf({u"Bonjour"_s})});
  });
  ClickTopic(1);
  ASSERT_FALSE(pages->Core->Modified());
  auto* mime = new QMimeData;
  mime->setHtml(u"<b>coll\u00e9</b>"_s);
  mime->setText(u"coll\u00e9"_s);
  QGuiApplication::clipboard()->setMimeData(mime);
  QTest::mouseClick(pages->rvTrScrollView->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
  QTest::keyClick(pages->rvTrScrollView, Qt::Key_End, Qt::ControlModifier);
  const int stylesBefore = int(pages->rvTrScroll.Style()->TextStyles.size());
  const QList<TShownMenu> menus = RightClick(pages->rvTrScrollView, QPoint(20, 10));
  ASSERT_FALSE(menus.isEmpty());
  EXPECT_EQ(menus.back().name, u"popTrRv"_s);
  EXPECT_TRUE(menus.back().items.contains(u"mnuPopTrPasteAsPlainText"_s));
  QAction* plain = pages->popTrRv->findChild<QAction*>(u"mnuPopTrPasteAsPlainText"_s);
  ASSERT_NE(plain, nullptr);
  ASSERT_TRUE(plain->isEnabled());
  plain->trigger();
  QCoreApplication::processEvents();
  EXPECT_TRUE(TrBodyText().contains(u"Bonjourcoll\u00e9"_s)) << TrBodyText().toStdString();
  EXPECT_EQ(int(pages->rvTrScroll.Style()->TextStyles.size()), stylesBefore) << "no bold style came with the text";
  EXPECT_TRUE(pages->Core->Modified());
}

// A status button of the Index list moves the counts of the Status tab and
// the Index tab's picture at once; the Status tab's enable switches show and
// hide their tabs and rows and keep the choice in the project.
TEST_F(TrPagesWindow, TheStatusTabFollowsTheListsAndItsSwitchesShowTheTabs) {
  OpenWithFrench();
  QTabWidget* tabs = window->pcTranslations;
  auto* index = tabs->findChild<TfrmMainTrList*>(u"tsTrIndex"_s);
  ASSERT_NE(index, nullptr);
  auto* greenCount = pages->tsTrStatus->findChild<QLabel*>(u"labTrStatusK2"_s);
  auto* redCount = pages->tsTrStatus->findChild<QLabel*>(u"labTrStatusK0"_s);
  ASSERT_NE(greenCount, nullptr);
  ASSERT_NE(redCount, nullptr);
  const int red = redCount->text().toInt(), green = greenCount->text().toInt();
  ASSERT_GT(red, 1);
  const auto sameIcon = [](const QIcon& a, const QIcon& b) {
    return a.pixmap(16, 16).toImage() == b.pixmap(16, 16).toImage();
  };
  EXPECT_TRUE(sameIcon(tabs->tabIcon(tabs->indexOf(index)), TrStatusIcon(0)));

  QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tabs->indexOf(index)).center());
  QCoreApplication::processEvents();
  ASSERT_EQ(tabs->currentWidget(), index);
  ASSERT_NE(index->vtTr->FocusedNode(), nullptr);
  QTest::mouseClick(index->btnStatusGreen, Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(greenCount->text().toInt(), green + 1);
  EXPECT_EQ(redCount->text().toInt(), red - 1);
  EXPECT_TRUE(sameIcon(tabs->tabIcon(tabs->indexOf(index)), TrStatusIcon(1)));

  // The General, Website and Documentation rows show their views' pictures.
  for (const char* row : {"btnTrStatusG", "btnTrStatusWeb", "btnTrStatusDoc"}) {
    auto* image = pages->tsTrStatus->findChild<QLabel*>(QLatin1String(row));
    ASSERT_NE(image, nullptr) << row;
    EXPECT_FALSE(image->pixmap().isNull()) << row;
  }

  QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tabs->indexOf(pages->tsTrStatus)).center());
  QCoreApplication::processEvents();
  ASSERT_EQ(tabs->currentWidget(), pages->tsTrStatus);
  Shot(window.get(), "translations-status-after-change");
  auto* variables = pages->tsTrStatus->findChild<QCheckBox*>(u"xbxTrEnableV"_s);
  ASSERT_NE(variables, nullptr);
  ASSERT_TRUE(variables->isVisible());
  ASSERT_TRUE(variables->isChecked());
  QWidget* variablesTab = tabs->findChild<QWidget*>(u"tsTrV"_s);
  ASSERT_NE(variablesTab, nullptr);
  EXPECT_TRUE(tabs->isTabVisible(tabs->indexOf(variablesTab)));
  QTest::mouseClick(variables, Qt::LeftButton, {}, QPoint(8, variables->height() / 2));
  EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(variablesTab)));
  EXPECT_FALSE(pages->tsTrStatus->findChild<QLabel*>(u"btnTrStatusV"_s)->isVisible());
  EXPECT_EQ(dm->GetProjectProperty(ProjectProp::TranslateVariables), u"No"_s);
  QTest::mouseClick(variables, Qt::LeftButton, {}, QPoint(8, variables->height() / 2));
  EXPECT_TRUE(tabs->isTabVisible(tabs->indexOf(variablesTab)));
  EXPECT_EQ(dm->GetProjectProperty(ProjectProp::TranslateVariables), u"Yes"_s);
}

// The expandable-paragraph markers of a translated page read as on the Help
// Text tab (their words and arrows are rebuilt after the load), in the
// translation and in the original beside it.
TEST_F(TrPagesWindow, MarkersOfATranslatedPageReadAsOnTheHelpTextTab) {
  OpenWithFrench([this](zdb::TADOConnection& c) {
    const QByteArray page = Scalar(u"select RV from Topics where Title = 'Expandable paragraphs'"_s).toByteArray();
    ASSERT_FALSE(page.isEmpty());
    c.Execute(u"UPDATE TranslatedTopics SET RVTranslation = ?, RVOriginal = ? WHERE ID = 3"_s, {page, page});
  });
  ClickTopic(3);
  for (rv::TRichViewEdit* editor : {&pages->rvTrScroll, &pages->rvTrOriginal}) {
    QStringList labels;
    editor->RVData()->ForEachItem([&labels](rv::TCustomRVData* d, int i) {
      if (auto* item = dynamic_cast<rv::TRVControlItemInfo*>(d->GetItem(i)))
        if (auto* marker = dynamic_cast<TExpandablePara*>(item->Control.get())) labels << marker->LabelText;
      return true;
    });
    ASSERT_EQ(labels.size(), 2) << labels.join(u", "_s).toStdString();
    EXPECT_TRUE(labels[0].startsWith(u"BEGIN ExpandableParagraph"_s)) << labels[0].toStdString();
    EXPECT_TRUE(labels[1].contains(u"END ExpandableParagraph"_s)) << labels[1].toStdString();
  }
  Shot(window.get(), "translations-expandable-markers");
}

// Ctrl+S in the translation body saves the page without asking, as on the
// Help Text tab (the author asked to save); saving again (as Compile does
// first) and leaving the page afterwards ask nothing.
TEST_F(TrPagesWindow, CtrlSSavesThePageSoLeavingItAndCompilingAskNothing) {
  OpenWithFrench();
  ClickTopic(1);
  TypeIntoBody(u" enregistre"_s);
  ASSERT_TRUE(pages->Core->Modified());
  QTest::keyClick(pages->rvTrScrollView, Qt::Key_S, Qt::ControlModifier);
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  {
    rv::TRichViewEdit probe;
    ASSERT_TRUE(LoadPageDocument(probe, Stored(1)));
    EXPECT_TRUE(probe.RVData()->GetPlainText().contains(u"enregistre"_s));
  }
  EXPECT_FALSE(pages->Core->Modified());

  // Compile (F8) saves everything first: that save, like a second Ctrl+S,
  // finds nothing to ask about.
  QTest::keyClick(pages->rvTrScrollView, Qt::Key_S, Qt::ControlModifier);
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());

  ClickTopic(3);
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_EQ(pages->Core->I_CURRENTLY_LOADED_TR_TOPIC_ID, 3);
}

// With no language loaded the translation tabs take no input: a click into
// the translation body and typing put nothing anywhere, the status buttons
// are off, and the line above the tabs says how to add a language; its
// button opens the Language Manager. Loading a language turns them on.
TEST_F(TrPagesWindow, WithNoLanguageTheTabTakesNoInputAndSaysHowToAddOne) {
  Open();
  DeleteTheDemoLanguage();
  window->pcMain->setCurrentWidget(window->tsTranslations);
  QCoreApplication::processEvents();
  pages = window->TrPages;
  ASSERT_NE(pages, nullptr);
  QTest::mouseClick(pages->rvTrScrollView->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
  QCoreApplication::processEvents();
  EXPECT_NE(QApplication::focusWidget(), pages->rvTrScrollView);
  QTest::keyClicks(pages->rvTrScrollView, u"lost"_s);
  QCoreApplication::processEvents();
  EXPECT_FALSE(TrBodyText().contains(u"lost"_s));
  EXPECT_FALSE(pages->Core->Modified());
  for (QWidget* w : std::initializer_list<QWidget*>{pages->rvTrScrollView, pages->rvTrNonscrollView, pages->fldTrTitle,
                                                    pages->btnTrStatusRed, pages->btnTrStatusAmber,
                                                    pages->btnTrStatusGreen})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();

  // Every tab is red, the red button is down and the formatting bar is off
  // while this tab shows (it is on again on the Help Text tab).
  for (int i = 0; i < window->pcTranslations->count(); ++i) {
    SCOPED_TRACE(window->pcTranslations->tabText(i).toStdString());
    EXPECT_EQ(window->pcTranslations->tabIcon(i).pixmap(16, 16).toImage(),
              pages->btnTrStatusRed->icon().pixmap(16, 16).toImage());
  }
  EXPECT_TRUE(pages->btnTrStatusRed->isChecked());
  EXPECT_FALSE(window->Action(u"mnuEditFind"_s)->isEnabled());
  auto* formatBar = window->findChild<QToolBar*>(u"barFormat"_s);
  ASSERT_NE(formatBar, nullptr);
  EXPECT_FALSE(formatBar->isEnabled());
  // Its buttons are off with it, drawn greyed, and their commands do nothing.
  for (const char* name : {"btnBold", "btnItalic", "btnUnderline", "btnAlignLeft", "btnAlignCenter", "btnAlignRight",
                           "btnNumbering", "btnBullets", "btnTextBackColor", "btnTextColor"}) {
    SCOPED_TRACE(name);
    auto* button = formatBar->findChild<QToolButton*>(QLatin1String(name));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(button->defaultAction() && button->defaultAction()->isEnabled());
  }
  window->pcMain->setCurrentWidget(window->tsContentsTopics);
  QCoreApplication::processEvents();
  EXPECT_TRUE(formatBar->isEnabled());
  window->pcMain->setCurrentWidget(window->tsTranslations);
  QCoreApplication::processEvents();
  EXPECT_FALSE(formatBar->isEnabled());

  // The language field is empty; the help tip says how to add a language.
  auto* field = window->tsTranslations->findChild<QLineEdit*>(u"fldTrLanguage"_s);
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(field->isVisible());
  EXPECT_TRUE(field->isReadOnly());
  EXPECT_TRUE(field->text().isEmpty());
  auto* notice = window->tsTranslations->findChild<QWidget*>(u"pnlTrNoLanguage"_s);
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->isVisible());
  auto* words = notice->findChild<QLabel*>(u"labTrNoLanguage"_s);
  ASSERT_NE(words, nullptr);
  EXPECT_TRUE(words->text().contains(u"Help Tip"_s));
  EXPECT_TRUE(words->text().contains(u"<b>&quot;Language Manager&quot;</b>"_s)) << words->text().toStdString();
  Shot(window.get(), "translations-no-language");

  // "click here" and the language field's button both open the Language
  // Manager (in a window tall enough for the tip's two lines).
  window->resize(1100, 900);
  QCoreApplication::processEvents();
  auto* link = notice->findChild<QLabel*>(u"labTrAddNow"_s);
  ASSERT_NE(link, nullptr);
  ASSERT_TRUE(link->isVisible());
  EXPECT_EQ(link->text(), u"<a href=\"addnow\">click here</a>"_s);
  const QPoint onLink = link->rect().center();
  auto* button = window->tsTranslations->findChild<QToolButton*>(u"btnTrLanguage"_s);
  ASSERT_NE(button, nullptr);
  for (const char* way : {"link", "button"}) {
    SCOPED_TRACE(way);
    dialogs->ExpectForm(u"TfrmLanguageManager"_s, [](QDialog& d) {
      d.reject();
      return int(QDialog::Rejected);
    });
    if (QByteArray(way) == "link") {
      QTest::mousePress(link, Qt::LeftButton, {}, onLink);
      QTest::mouseRelease(link, Qt::LeftButton, {}, onLink);
    } else {
      QTest::mouseClick(button, Qt::LeftButton);
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
    EXPECT_TRUE(notice->isVisible());
  }

  trDb = AddDemoFrench(*dm);
  ASSERT_FALSE(trDb.isEmpty());
  QCoreApplication::processEvents();
  EXPECT_FALSE(notice->isVisible());
  EXPECT_EQ(field->text(), u"French"_s);
  EXPECT_TRUE(formatBar->isEnabled());
  EXPECT_TRUE(pages->rvTrScrollView->isEnabled());
  EXPECT_TRUE(pages->btnTrStatusGreen->isEnabled());
  Shot(window.get(), "translations-french-loaded");
}

// A stored page document of plain paragraphs.
QByteArray PlainDocument(const QStringList& paragraphs) {
  QByteArray stored;
  rv::TRichViewEdit doc;
  for (const QString& text : paragraphs) doc.RVData()->AddNL(text, 0, 0);
  doc.Format();
  EXPECT_TRUE(StorePageDocument(doc, stored));
  return stored;
}

// Spell Check on the Translations tab checks the translation shown with the
// dictionary of the translation's language (French here, under an English
// interface), changes the word in the translated page and leaves the
// author's page alone.
TEST_F(TrPagesWindow, SpellCheckChecksTheTranslationInItsOwnLanguage) {
  OpenWithFrench([](zdb::TADOConnection& c) {
    c.Execute(u"UPDATE TranslatedTopics SET RVTranslation = ?, RVNonscrollTranslation = ? WHERE ID = 1"_s,
              {PlainDocument({u"Le chatt dort dans la maison."_s}), PlainDocument({u"Bienvenue"_s})});
  });
  ClickTopic(1);
  TypeIntoBody(QString());
  auto* spellButton = window->barMain->findChild<QToolButton*>(u"btnSpell"_s);
  ASSERT_NE(spellButton, nullptr);
  ASSERT_TRUE(spellButton->isVisible() && spellButton->isEnabled());
  QStringList suggestions;
  dialogs->ExpectForm(u"TfrmSpellCheck"_s, [this, &suggestions](QDialog& d) {
    auto& dialog = static_cast<TfrmSpellCheck&>(d);
    EXPECT_EQ(dialog.labWord->text(), u"chatt"_s) << "French words pass, the English dictionary would stop at Le";
    for (int i = 0; i < dialog.lstSuggestions->count(); ++i) suggestions << dialog.lstSuggestions->item(i)->text();
    Shot(&d, "translations-spelling");
    dialog.fldChangeTo->setText(u"chat"_s);
    dialog.btnChange->click();
    if (d.isVisible()) dialog.btnCancel->click();
    return d.result();
  });
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_SPELLING_COMPLETE"_s, Ok());
  QTest::mouseClick(spellButton, Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_TRUE(suggestions.contains(u"chat"_s)) << suggestions.join(u", "_s).toStdString();
  EXPECT_EQ(TrBodyText().trimmed(), u"Le chat dort dans la maison."_s);
  EXPECT_TRUE(pages->Core->Modified());
  {
    rv::TRichViewEdit author;
    ASSERT_TRUE(LoadPageDocument(author, Scalar(u"select RV from Topics where ID = 1"_s).toByteArray()));
    EXPECT_FALSE(author.RVData()->GetPlainText().contains(u"chat"_s));
  }
}

// All Topics on the Translations tab loads every translated topic of the
// navigation list in turn, checks its translation and saves the change;
// Cancel ends the walk without the end message.
TEST_F(TrPagesWindow, AllTopicsWalksTheTranslatedPagesAndSavesEachChange) {
  OpenWithFrench([](zdb::TADOConnection& c) {
    const QByteArray title = PlainDocument({u"Bienvenue"_s});
    c.Execute(u"UPDATE TranslatedTopics SET RVTranslation = ?, RVNonscrollTranslation = ? WHERE ID = 1"_s,
              {PlainDocument({u"Le chatt dort."_s}), title});
    c.Execute(u"UPDATE TranslatedTopics SET RVTranslation = ?, RVNonscrollTranslation = ? WHERE ID = 3"_s,
              {PlainDocument({u"Une maisonn blanche."_s}), title});
  });
  ClickTopic(1);
  QStringList stops;
  dialogs->ExpectForm(u"TfrmSpellCheck"_s, [&stops](QDialog& d) {
    auto& dialog = static_cast<TfrmSpellCheck&>(d);
    stops << dialog.labWord->text();
    dialog.fldChangeTo->setText(u"chat"_s);
    dialog.btnChange->click();
    return d.result();
  });
  dialogs->ExpectForm(u"TfrmSpellCheck"_s, [&stops](QDialog& d) {
    auto& dialog = static_cast<TfrmSpellCheck&>(d);
    stops << dialog.labWord->text();
    dialog.btnCancel->click();
    return d.result();
  });
  Item("AllTopics1")->trigger();
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_EQ(stops, (QStringList{u"chatt"_s, u"maisonn"_s}));
  EXPECT_EQ(window->pcMain->currentWidget(), window->tsTranslations);
  rv::TRichViewEdit probe;
  ASSERT_TRUE(LoadPageDocument(probe, Stored(1)));
  EXPECT_EQ(probe.RVData()->GetPlainText().trimmed(), u"Le chat dort."_s) << "saved before the next page loaded";
}

// Ctrl+double-click on a link to an anchor of the same translated page puts
// the caret on the anchor (no prompt); with Allow Unprotected Editing the
// double-click opens the link dialog instead of the translate prompt.
TEST_F(TrPagesWindow, CtrlDoubleClickGoesToTheAnchorAndUnprotectedEditingOpensTheLinkDialog) {
  Open();
  const QString context = Scalar(u"select ContextString from Topics where ID = 1"_s).toString();
  ASSERT_FALSE(context.isEmpty());
  int anchorItem = -1;
  QByteArray stored;
  {
    rv::TRichViewEdit doc;
    AddLinkParagraph(doc, u"plus bas"_s);
    for (int i = 0; i < 40; ++i) doc.RVData()->AddNL(u"Ligne "_s + QString::number(i), 0, 0);
    anchorItem = doc.RVData()->ItemCount();
    doc.RVData()->AddControl(u"Bookmark"_s, MakeAnchorControl(u"bas"_s, context), 0, rv::rvvaBaseline);
    doc.RVData()->AddNL(u"Fin"_s, 0, -1);
    doc.Format();
    ASSERT_TRUE(StorePageDocument(doc, stored));
  }
  dm->db->Execute(u"INSERT INTO Links (LinkID, LinkFromCS, LinkToCS, LinkType, Bookmark) VALUES (4711, ?, ?, 'T', 'bas')"_s,
                  {context, context});
  trDb = AddDemoFrench(*dm, [&stored](zdb::TADOConnection& c) {
    c.Execute(u"UPDATE TranslatedTopics SET RVTranslation = ? WHERE ID = 1"_s, {stored});
  });
  ASSERT_FALSE(trDb.isEmpty());
  window->pcMain->setCurrentWidget(window->tsTranslations);
  QCoreApplication::processEvents();
  pages = window->TrPages;
  ClickTopic(1);
  const auto caretIntoLink = [this] {
    QTest::mouseClick(pages->rvTrScrollView->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QTest::keyClick(pages->rvTrScrollView, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 8; ++i) QTest::keyClick(pages->rvTrScrollView, Qt::Key_Right);
    QCoreApplication::processEvents();
    ASSERT_EQ(pages->rvTrScroll.GetCurrentItemNo(), 1);
  };
  caretIntoLink();
  QTest::mouseDClick(pages->rvTrScrollView->viewport(), Qt::LeftButton, Qt::ControlModifier,
                     pages->rvTrScrollView->cursorRect().center());
  QCoreApplication::processEvents();
  EXPECT_EQ(pages->rvTrScroll.GetCurrentItemNo(), anchorItem);
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_FALSE(pages->Core->Modified());

  QAction* unprotect = Item("mnuTrUnprotect");
  unprotect->trigger();
  ASSERT_TRUE(unprotect->isChecked());
  caretIntoLink();
  bool linkDialog = false;
  dialogs->ExpectForm(u"TfrmEditLink"_s, [&linkDialog](QDialog&) {
    linkDialog = true;
    return int(QDialog::Rejected);
  });
  QTest::mouseDClick(pages->rvTrScrollView->viewport(), Qt::LeftButton, {}, pages->rvTrScrollView->cursorRect().center());
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_TRUE(linkDialog);
  EXPECT_TRUE(TrBodyText().startsWith(u"Voir plus bas"_s));
  unprotect->trigger();
}

// The demo's French "Bienvenue dans Zeruzi" shares its links' rows with the
// English page. In the protected editor F4 and Insert › Link say how links
// are edited and change nothing; with unprotected editing, F4 on "Rédiger
// des pages", another page and OK give the translation a row of its own: the
// English page keeps its row, so its compiled page still links where it did.
TEST_F(TrPagesWindow, EditingATranslatedLinkMakesItsOwnRowAndLeavesTheAuthorsLink) {
  Open();
  window->pcMain->setCurrentWidget(window->tsTranslations);
  QCoreApplication::processEvents();
  pages = window->TrPages;
  ASSERT_NE(pages, nullptr);
  ASSERT_EQ(dm->mw.fldTrLanguage, u"French"_s);
  trDb = dm->dbTr->DatabasePath();
  ClickTopic(1);
  ASSERT_EQ(pages->Core->I_CURRENTLY_LOADED_TR_TOPIC_ID, 1);
  const QString linkWords = u"R\u00e9diger des pages"_s;
  const auto caretIntoLink = [this, &linkWords] {
    QTextCursor found = pages->rvTrScrollView->document()->find(linkWords);
    ASSERT_FALSE(found.isNull()) << TrBodyText().toStdString();
    found.setPosition(found.selectionStart() + 3);
    QTest::mouseClick(pages->rvTrScrollView->viewport(), Qt::LeftButton, {}, pages->rvTrScrollView->cursorRect(found).center());
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), pages->rvTrScrollView);
  };
  const auto tagAtCaret = [this] {
    rv::TCustomRichViewEdit* inner = rv::RVInnermostEditor(&pages->rvTrScroll);
    return inner ? inner->GetCurrentTag() : QString();
  };
  const auto row = [this](int id) {
    return Scalar(u"select LinkFromCS || '>' || LinkToCS || '>' || LinkType from Links where LinkID = ?"_s, {id}).toString();
  };
  caretIntoLink();
  const int authorsLink = tagAtCaret().toInt();
  ASSERT_GT(authorsLink, 0);
  const QString authorsRow = row(authorsLink);
  ASSERT_EQ(authorsRow, u"welcome>writing_pages>T"_s);
  const int rowsBefore = Scalar(u"select count(*) from Links"_s).toInt();

  // Protected: the message, from both ways in, and no change.
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_LINKS_CANNOT_BE_EDITED_IN_PROTECTED_EDITOR"_s, Ok());
  Key(Qt::Key_F4);
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_LINKS_CANNOT_BE_EDITED_IN_PROTECTED_EDITOR"_s, Ok());
  if (QAction* insertLink = MenuCommand({u"Insert"_s, u"Link"_s})) insertLink->trigger();
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_EQ(Scalar(u"select count(*) from Links"_s).toInt(), rowsBefore);
  EXPECT_FALSE(pages->Core->Modified());

  QAction* unprotect = MenuCommand({u"Translations"_s, u"Allow Unprotected Editing"_s});
  ASSERT_NE(unprotect, nullptr);
  unprotect->trigger();
  ASSERT_TRUE(unprotect->isChecked());
  // Cancel in the dialog changes nothing.
  caretIntoLink();
  dialogs->ExpectForm(u"TfrmEditLink"_s, [](QDialog& d) {
    d.reject();
    return int(QDialog::Rejected);
  });
  Key(Qt::Key_F4);
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_EQ(Scalar(u"select count(*) from Links"_s).toInt(), rowsBefore);
  caretIntoLink();
  EXPECT_EQ(tagAtCaret(), QString::number(authorsLink));
  EXPECT_FALSE(pages->Core->Modified());

  dialogs->ExpectForm(u"TfrmEditLink"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmEditLink&>(d);
    const QList<QTreeWidgetItem*> found = form.vtC->findItems(u"Tables and pictures"_s, Qt::MatchExactly | Qt::MatchRecursive);
    EXPECT_EQ(found.size(), 1);
    if (found.isEmpty()) return int(QDialog::Rejected);
    form.vtC->setCurrentItem(found.first());
    Click(form, "btnOK");
    return form.result();
  });
  Key(Qt::Key_F4);
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());

  EXPECT_EQ(row(authorsLink), authorsRow) << "the English page's link row is left as it was";
  ASSERT_EQ(Scalar(u"select count(*) from Links"_s).toInt(), rowsBefore + 1) << "the translation's link has a row of its own";
  const int ownLink = Scalar(u"select max(LinkID) from Links"_s).toInt();
  EXPECT_EQ(row(ownLink), u"welcome>tables_and_pictures>T"_s);
  caretIntoLink();
  EXPECT_EQ(tagAtCaret(), QString::number(ownLink));
  EXPECT_TRUE(TrBodyText().contains(linkWords));
  EXPECT_TRUE(pages->Core->Modified());

  // Saved, the translated page keeps its own link.
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_FALSE(pages->Core->Modified());
  {
    rv::TRichViewEdit probe;
    ASSERT_TRUE(LoadPageDocument(probe, Stored(1)));
    QStringList tags;
    for (int i = 0; i < probe.RVData()->ItemCount(); ++i)
      if (probe.RVData()->GetItemText(i) == linkWords) tags << probe.RVData()->GetItemTag(i);
    EXPECT_EQ(tags, QStringList{QString::number(ownLink)});
  }
  unprotect->trigger();

  // The English page, compiled, still leads to "Writing pages".
  window.reset();
  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  QString printed;
  ASSERT_EQ(CompileToHtmlHelp(project, printed), 0) << printed.toStdString();
  const QString folder = QFileInfo(project).absolutePath() + u"/HtmlHelp"_s;
  const QString html = FindCompiledPage(folder, [](const QString& text) { return text.contains(u"Welcome to Zeruzi"_s); });
  ASSERT_FALSE(html.isEmpty());
  const QRegularExpressionMatch link =
      QRegularExpression(u"<a [^>]*href=\"([^\"#]+)[^\"]*\"[^>]*>\\s*(<[^>]+>\\s*)*Writing pages"_s).match(html);
  ASSERT_TRUE(link.hasMatch()) << html.toStdString();
  EXPECT_TRUE(link.captured(1).contains(u"writing_pages"_s)) << link.captured(1).toStdString();
}

// Translations › Language Manager asks about the typed page first. Cancel
// keeps the translator on the page with the typed text, and the manager is
// not opened; Yes saves the page and then opens it.
TEST_F(TrPagesWindow, CancelAtTheLanguageManagersQuestionKeepsTheTypedPage) {
  OpenWithFrench();
  ClickTopic(1);
  TypeIntoBody(u" TERMC9"_s);
  ASSERT_TRUE(pages->Core->Modified());
  QAction* manager = MenuCommand({u"Translations"_s, u"Language Manager"_s});
  ASSERT_NE(manager, nullptr);
  dialogs->ExpectForm(u"TfrmSave"_s, [](QDialog&) { return int(mrCancel); });
  manager->trigger();
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  for (const auto& shown : dialogs->Shown()) EXPECT_NE(shown.request.formName, u"TfrmLanguageManager"_s);
  EXPECT_TRUE(TrBodyText().contains(u"TERMC9"_s)) << TrBodyText().toStdString();
  EXPECT_TRUE(pages->Core->Modified());
  EXPECT_EQ(pages->Core->I_CURRENTLY_LOADED_TR_TOPIC_ID, 1);

  bool managerShown = false;
  dialogs->ExpectForm(u"TfrmSave"_s, [](QDialog&) { return int(mrYes); });
  dialogs->ExpectForm(u"TfrmLanguageManager"_s, [&managerShown](QDialog& d) {
    managerShown = true;
    d.reject();
    return int(QDialog::Rejected);
  });
  manager->trigger();
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_TRUE(managerShown);
  rv::TRichViewEdit probe;
  ASSERT_TRUE(LoadPageDocument(probe, Stored(1)));
  EXPECT_TRUE(probe.RVData()->GetPlainText().contains(u"TERMC9"_s));
}

// A window title typed over a red one turns it amber as it is saved: the
// Status tab's Windows counts and the Windows tab's picture move with it,
// as they do for a status button.
TEST_F(TrPagesWindow, ATypedWindowTitleMovesTheStatusTabAndTheTabPicture) {
  OpenWithFrench();
  QTabWidget* tabs = window->pcTranslations;
  auto* windows = tabs->findChild<TfrmMainTrList*>(u"tsTrW"_s);
  ASSERT_NE(windows, nullptr);
  auto* redCount = pages->tsTrStatus->findChild<QLabel*>(u"labTrStatusW0"_s);
  auto* amberCount = pages->tsTrStatus->findChild<QLabel*>(u"labTrStatusW1"_s);
  ASSERT_NE(redCount, nullptr);
  ASSERT_NE(amberCount, nullptr);
  const int red = redCount->text().toInt(), amber = amberCount->text().toInt();
  ASSERT_GE(red, 1);
  const auto sameIcon = [](const QIcon& a, const QIcon& b) {
    return a.pixmap(16, 16).toImage() == b.pixmap(16, 16).toImage();
  };
  // The Windows list is a tab of the General tab; its picture is that tab's.
  QTabWidget* host = nullptr;
  for (QWidget* w = windows->parentWidget(); w && !host; w = w->parentWidget()) host = qobject_cast<QTabWidget*>(w);
  ASSERT_NE(host, nullptr);
  int windowsTab = -1;
  for (int i = 0; i < host->count(); ++i)
    if (host->widget(i) == windows || host->widget(i)->isAncestorOf(windows)) windowsTab = i;
  ASSERT_GE(windowsTab, 0);
  ASSERT_TRUE(sameIcon(host->tabIcon(windowsTab), TrStatusIcon(0)));

  ShowTranslationTab(windows);
  host->setCurrentIndex(windowsTab);
  QCoreApplication::processEvents();
  ASSERT_TRUE(windows->isVisible());
  TVNode* node = windows->vtTr->FocusedNode();
  ASSERT_NE(node, nullptr);
  ASSERT_TRUE(windows->btnStatusRed->isChecked());
  QLineEdit* title = windows->fldTranslated[0];
  QTest::mouseClick(title, Qt::LeftButton);
  QTest::keyClicks(title, u"Principale"_s);
  QCoreApplication::processEvents();
  EXPECT_TRUE(windows->btnStatusAmber->isChecked());
  EXPECT_EQ(TrScalar(u"select StatusIndex from TranslatedWindows where ID = ?"_s, {node->Data.TableID}).toInt(), 1);
  EXPECT_EQ(redCount->text().toInt(), red - 1);
  EXPECT_EQ(amberCount->text().toInt(), amber + 1);
  EXPECT_TRUE(sameIcon(host->tabIcon(windowsTab), TrStatusIcon(1)));
  QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tabs->indexOf(pages->tsTrStatus)).center());
  QCoreApplication::processEvents();
  Shot(window.get(), "translations-status-after-typed-title");
}

// The first key typed into a red keyword or string turns it green when the
// key is a punctuation key too ("!" to "("), as for a letter; Space and the
// cursor keys leave it red.
TEST_F(TrPagesWindow, APunctuationKeyTranslatesARedKeywordOrStringLikeALetter) {
  OpenWithFrench();
  const struct {
    const char* list;
    const char* table;
  } lists[] = {{"tsTrIndex", "TranslatedKeys"}, {"tsTrStrings", "TranslatedStrings"}};
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* name;
    bool translates;
  } keys[] = {
      {Qt::Key_Exclam, Qt::ShiftModifier, "!", true},    {Qt::Key_QuoteDbl, Qt::ShiftModifier, "\"", true},
      {Qt::Key_NumberSign, Qt::ShiftModifier, "#", true}, {Qt::Key_Dollar, Qt::ShiftModifier, "$", true},
      {Qt::Key_Percent, Qt::ShiftModifier, "%", true},    {Qt::Key_Ampersand, Qt::ShiftModifier, "&", true},
      {Qt::Key_Apostrophe, Qt::NoModifier, "'", true},    {Qt::Key_ParenLeft, Qt::ShiftModifier, "(", true},
      {Qt::Key_A, Qt::NoModifier, "a", true},             {Qt::Key_Space, Qt::NoModifier, "Space", false},
      {Qt::Key_Left, Qt::NoModifier, "Left", false},      {Qt::Key_Home, Qt::NoModifier, "Home", false},
  };
  for (const auto& l : lists) {
    SCOPED_TRACE(l.list);
    auto* list = window->pcTranslations->findChild<TfrmMainTrList*>(QLatin1String(l.list));
    ASSERT_NE(list, nullptr);
    ShowTranslationTab(list);
    ASSERT_TRUE(list->isVisible());
    TVNode* node = list->vtTr->FocusedNode();
    ASSERT_NE(node, nullptr);
    const int id = node->Data.TableID;
    QLineEdit* field = list->fldTranslated[0];
    const auto status = [this, id, &l] {
      return TrScalar(u"select StatusIndex from "_s + QLatin1String(l.table) + u" where ID = ?"_s, {id}).toInt();
    };
    for (const auto& k : keys) {
      SCOPED_TRACE(k.name);
      QTest::mouseClick(list->btnStatusRed, Qt::LeftButton);
      QCoreApplication::processEvents();
      ASSERT_EQ(status(), 0);
      QTest::mouseClick(field, Qt::LeftButton);
      QTest::keyClick(field, k.key, k.modifiers);
      QCoreApplication::processEvents();
      EXPECT_EQ(list->btnStatusGreen->isChecked(), k.translates);
      EXPECT_EQ(status(), k.translates ? 2 : 0);
    }
  }
}

// The controls of a document, in their order (table cells left out).
template <typename T>
QList<T*> ControlsOf(rv::TCustomRVData& data) {
  QList<T*> found;
  for (int i = 0; i < data.ItemCount(); ++i)
    if (auto* item = dynamic_cast<rv::TRVControlItemInfo*>(data.GetItem(i)))
      if (auto* control = dynamic_cast<T*>(item->Control.get())) found << control;
  return found;
}

// Insert > Variable and Insert > HtmlHelp Control put their markers into the
// translation editor on the Translations tab (the author's page is left as
// it is) and mark the translated page changed; a double-click on the tag
// object, also after the page is loaded again, reopens it and marks the
// translation changed.
TEST_F(TrPagesWindow, VariablesAndTagObjectsGoIntoTheTranslatedPage) {
  OpenWithFrench([](zdb::TADOConnection& c) {
    c.Execute(u"UPDATE TranslatedTopics SET RVTranslation = ? WHERE ID = 3"_s, {PlainDocument({u"Le produit."_s})});
  });
  if (Scalar(u"select count(*) from Variables where Variable = '[$Product]'"_s).toInt() == 0)
    dm->db->Execute(u"INSERT INTO Variables (Variable, Description) VALUES ('[$Product]', 'Product')"_s);
  const QByteArray author = Scalar(u"select RV from Topics where ID = 3"_s).toByteArray();
  ClickTopic(3);
  TypeIntoBody(u" "_s);
  dialogs->ExpectForm(u"TfrmInsertVariable"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmInsertVariable&>(d);
    form.vtV->setCurrentItem(form.vtV->findItems(u"[$Product]"_s, Qt::MatchExactly).value(0));
    Click(form, "btnOK");
    return form.result();
  });
  QAction* insertVariable = Item("mnuInsertVariable");
  ASSERT_TRUE(insertVariable->isEnabled());
  insertVariable->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_TRUE(TrBodyText().contains(u"[$Product]"_s)) << TrBodyText().toStdString();
  EXPECT_TRUE(pages->Core->Modified());
  EXPECT_FALSE(window->PageEditors->Modified());

  dialogs->ExpectForm(u"TfrmGetResponse"_s, [](QDialog& d) {
    static_cast<TfrmGetResponse&>(d).editText->setText(u"Premier"_s);
    return int(QDialog::Accepted);
  });
  Item("mnuHHALinkName")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  ASSERT_EQ(ControlsOf<TorvButtonPanel>(*pages->rvTrScroll.RVData()).size(), 1);
  // File > Save Project saves the page without asking.
  window->Action(u"mnuFileSaveProject"_s)->trigger();
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_FALSE(pages->Core->Modified());
  {
    rv::TRichViewEdit probe;
    ASSERT_TRUE(LoadPageDocument(probe, Stored(3)));
    EXPECT_TRUE(probe.RVData()->GetPlainText().contains(u"[$Product]"_s));
    EXPECT_EQ(ControlsOf<TorvButtonPanel>(*probe.RVData()).size(), 1);
  }
  EXPECT_EQ(Scalar(u"select RV from Topics where ID = 3"_s).toByteArray(), author) << "the author's page is not changed";

  // Loaded again, the tag object answers a double-click.
  ClickTopic(1);
  ClickTopic(3);
  const QList<TorvButtonPanel*> tags = ControlsOf<TorvButtonPanel>(*pages->rvTrScroll.RVData());
  ASSERT_EQ(tags.size(), 1);
  rv::TCustomRVData* data = pages->rvTrScroll.RVData();
  int tagItem = -1;
  for (int i = 0; i < data->ItemCount(); ++i)
    if (auto* item = dynamic_cast<rv::TRVControlItemInfo*>(data->GetItem(i)); item && item->Control.get() == tags[0])
      tagItem = i;
  ASSERT_GE(tagItem, 0);
  const QRect at = pages->rvTrScrollView->ItemRect(data, tagItem);
  ASSERT_FALSE(at.isEmpty());
  dialogs->ExpectForm(u"TfrmGetResponse"_s, [](QDialog& d) {
    auto& prompt = static_cast<TfrmGetResponse&>(d);
    EXPECT_EQ(prompt.editText->text(), u"Premier"_s);
    prompt.editText->setText(u"Second"_s);
    return int(QDialog::Accepted);
  });
  QTest::mouseDClick(pages->rvTrScrollView->viewport(), Qt::LeftButton, {}, at.center());
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_EQ(ALinkNameOf(tags[0]->Lines), u"Second"_s);
  EXPECT_TRUE(pages->Core->Modified());
  EXPECT_FALSE(window->PageEditors->Modified());
}

}  // namespace
}  // namespace zeruzi::test
