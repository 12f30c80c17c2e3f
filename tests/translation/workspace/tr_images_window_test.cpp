// tr_images_window_test.cpp
//
// The picture items of the translation editors' shortcut menu and the Cut,
// Copy and Paste items of the original editors' menus, in the real main
// window on the demo project with a French translation made for the test:
// which items show over a picture (protected or not, resized or not), reset,
// delete and replace as undoable steps that make leaving the page ask to
// save, and pasting into an original that is locked against cascades.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <memory>

#include "app/plini.h"
#include "common/demo_french.h"
#include "common/demo_window_test.h"
#include "common/mouse_resize.h"
#include "mainwindow/tq_main.h"
#include "mainwindow/tq_main_road.h"
#include "mainwindow/tq_main_translation_pages.h"
#include "pages/page_documents.h"
#include "pages/tq_hot_image.h"
#include "platform/db/connection.h"
#include "platform/image/image.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvcontrol.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvtable.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/ui/scripted_responder.h"
#include "store/tq_dm.h"
#include "translation/store/tr_language_create.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

// A page image and where it stands (the document or a table cell).
struct TPicture {
  TtqHotImage* image = nullptr;
  rv::TCustomRVData* data = nullptr;
  int itemNo = -1;
};

// The page images of a document, table cells included.
QList<TPicture> Pictures(rv::TCustomRVData& data) {
  QList<TPicture> images;
  for (int i = 0; i < data.ItemCount(); ++i) {
    if (auto* item = dynamic_cast<rv::TRVControlItemInfo*>(data.GetItem(i))) {
      if (auto* image = dynamic_cast<TtqHotImage*>(item->Control.get())) images << TPicture{image, &data, i};
    } else if (auto* table = dynamic_cast<rv::TRVTableItemInfo*>(data.GetItem(i))) {
      for (rv::TRVTableCellData* cell : table->MainCells())
        if (cell) images << Pictures(*cell);
    }
  }
  return images;
}

class TrImagesWindow : public DemoWindowTest {
 protected:
  void SetUp() override {
    qputenv("ZERUZI_PROGRAM_DATA_DIR", QByteArray(ZERUZI_PROGRAM_DATA_DIR));
    DemoWindowTest::SetUp();
  }

  // The demo with a French translation of "Welcome to Zeruzi" (1, whose
  // body shows the logo), "Writing your help" (2) and
  // "Writing pages" (3), all red; topic 1 is shown. prepare may change the
  // language's rows before it loads.
  void OpenWithFrench(const std::function<void(zdb::TADOConnection&)>& prepare = {}) {
    Open();
    trDb = AddDemoFrench(*dm, prepare);
    ASSERT_FALSE(trDb.isEmpty());
    window->pcMain->setCurrentWidget(window->tsTranslations);
    QCoreApplication::processEvents();
    pages = window->TrPages;
    ASSERT_NE(pages, nullptr);
    ClickTopic(1);
    ASSERT_EQ(pages->Core->I_CURRENTLY_LOADED_TR_TOPIC_ID, 1);
  }

  void ClickTopic(int id) {
    TVTree& list = *pages->vtTrT;
    TVNode* node = list.Model().FindNodeByTableID(id);
    ASSERT_NE(node, nullptr);
    list.ScrollIntoView(node);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.GetDisplayRect(node, 1, false).center());
    QCoreApplication::processEvents();
  }

  // The logo in the translated body.
  TtqHotImage* Logo() { return LogoAt().image; }
  TPicture LogoAt() {
    const QList<TPicture> images = Pictures(*pages->rvTrScroll.RVData());
    return images.isEmpty() ? TPicture{} : images.first();
  }

  // A right-click on the picture, as the editor passes it to the menu's
  // preparation (the menu itself is not opened here).
  void RightClickOn(TtqHotImage* image) {
    rv::TRichViewEditWidget* view = pages->rvTrScrollView;
    const TPicture at = LogoAt();
    ASSERT_EQ(at.image, image);
    const QRect rect = view->ItemRect(at.data, at.itemNo);
    ASSERT_FALSE(rect.isEmpty());
    bool handled = false;
    view->OnContextPopup(view, rect.center(), handled);
  }
  // A right-click in the body away from any picture, the caret at the end of its text.
  void RightClickOnText() {
    rv::TRichViewEditWidget* view = pages->rvTrScrollView;
    const QPoint empty(view->viewport()->width() - 4, view->viewport()->height() - 4);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, empty);
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    bool handled = false;
    view->OnContextPopup(view, empty, handled);
  }

  QAction* TrItem(const char* name) { return pages->popTrRv->findChild<QAction*>(QLatin1String(name)); }
  QString Shown() {
    QStringList shown;
    for (const char* name : {"mnuPopTrDeleteImage", "mnuPopTrResetImagetoOriginalSize", "mnuPopTrReplaceImage"})
      if (TrItem(name)->isVisible()) shown << QString::fromLatin1(name).mid(8);
    return shown.join(u' ');
  }

  void SetUnprotected(bool on) {
    QAction* unprotect = Item("mnuTrUnprotect");
    if (unprotect->isChecked() != on) unprotect->trigger();
    QCoreApplication::processEvents();
  }

  // The file of the logo in the translation's images folder.
  QString LogoFile() {
    TtqHotImage* logo = Logo();
    return logo ? QDir(plIni.DirTrSharedImages).filePath(QFileInfo(logo->ImageName).fileName()) : QString();
  }

  // The translator types into topic 1 and leaves it with Yes: the stored
  // translation's pictures now carry their files' dates.
  void SaveTopicOneOnce() {
    rv::TRichViewEditWidget* view = pages->rvTrScrollView;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      QPoint(view->viewport()->width() - 4, view->viewport()->height() - 4));
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(view, u" ok"_s);
    ASSERT_TRUE(pages->Core->Modified());
    dialogs->ExpectForm(u"TfrmSave"_s, [](QDialog&) { return int(mrYes); });
    ClickTopic(3);
    ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  }

  // The logo of the stored translation of topic 1.
  std::unique_ptr<rv::TRichView> StoredTopicOne() {
    auto stored = std::make_unique<rv::TRichView>();
    EXPECT_TRUE(LoadPageDocument(
        *stored, ScalarIn(trDb, u"select RVTranslation from TranslatedTopics where ID = 1"_s).toByteArray()));
    return stored;
  }

  // What the editor draws of a picture: its place and the colour at its middle.
  static QColor DrawnColour(rv::TRichViewEditWidget* view, const TPicture& at, QRect& rect) {
    view->RefreshView();
    rect = view->ItemRect(at.data, at.itemNo);
    if (rect.isEmpty()) return {};
    return view->viewport()->grab().toImage().pixelColor(rect.center());
  }

  QString trDb;
  TTrPageViews* pages = nullptr;
};

// A picture of the same name, another size and colour, written with a date
// that differs from the one the page stored.
void ReplacePictureFile(const QString& file, QSize size, const QColor& colour) {
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(colour);
  ASSERT_TRUE(picture.save(file, "PNG"));
  QFile written(file);
  ASSERT_TRUE(written.open(QIODevice::ReadWrite));
  ASSERT_TRUE(written.setFileTime(QDateTime::currentDateTime().addSecs(3600), QFileDevice::FileModificationTime));
}

// Which picture items the menu shows: none away from a picture; over one,
// Replace always, Delete only with unprotected editing, Reset then or when
// the picture is not at its own size (and enabled only then).
TEST_F(TrImagesWindow, ThePictureItemsShowOverAPictureAsTheProtectionAndSizeAllow) {
  OpenWithFrench();
  TtqHotImage* logo = Logo();
  ASSERT_NE(logo, nullptr);
  const QSize natural(logo->ActualWidth, logo->ActualHeight);
  ASSERT_EQ(QSize(logo->Width, logo->Height), natural);

  RightClickOnText();
  EXPECT_EQ(Shown(), QString());
  EXPECT_FALSE(TrItem("mnuPopTrBarImage")->isVisible());

  const struct {
    bool unprotected;
    bool resized;
    const char* shown;
    bool resetEnabled;
  } cases[] = {{false, false, "ReplaceImage", false},
               {false, true, "ResetImagetoOriginalSize ReplaceImage", true},
               {true, false, "DeleteImage ResetImagetoOriginalSize ReplaceImage", false},
               {true, true, "DeleteImage ResetImagetoOriginalSize ReplaceImage", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "unprotected " << c.unprotected << ", resized " << c.resized);
    SetUnprotected(c.unprotected);
    logo = Logo();
    ASSERT_NE(logo, nullptr);
    logo->Width = c.resized ? natural.width() + 10 : natural.width();
    RightClickOn(logo);
    EXPECT_EQ(window->rvTrCurrent(), pages->rvTrScrollView);
    EXPECT_TRUE(pages->rvTrScroll.SelectionExists()) << "the right-click selects the picture";
    EXPECT_EQ(Shown(), QString::fromLatin1(c.shown));
    EXPECT_TRUE(TrItem("mnuPopTrBarImage")->isVisible());
    EXPECT_EQ(TrItem("mnuPopTrResetImagetoOriginalSize")->isEnabled(), c.resetEnabled);
  }
  logo->Width = natural.width();
}

// Reset and Delete: each one step that undo takes back; the page is marked
// changed, leaving it asks to save, and the saved translation holds the result.
TEST_F(TrImagesWindow, ResetAndDeleteAreUndoableAndTheSavedPageKeepsThem) {
  OpenWithFrench();
  SetUnprotected(true);
  TtqHotImage* logo = Logo();
  ASSERT_NE(logo, nullptr);
  const QSize natural(logo->ActualWidth, logo->ActualHeight);
  // Made larger by the author: the caret on the picture, resized in its container.
  RightClickOn(logo);
  rv::TCustomRichViewEdit* container = rv::RVInnermostEditor(&pages->rvTrScroll);
  ASSERT_TRUE(container->ResizeControl(LogoAt().itemNo, natural.width() * 2, natural.height() * 2, true));
  pages->Core->BO_TR_RV_MODIFIED = false;
  pages->rvTrScroll.Modified = false;
  pages->rvTrScroll.Modified = false;
  ASSERT_FALSE(pages->Core->Modified());

  RightClickOn(logo);
  TrItem("mnuPopTrResetImagetoOriginalSize")->trigger();
  logo = Logo();
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(QSize(logo->Width, logo->Height), natural);
  EXPECT_EQ(logo->HelpContext, 0);
  EXPECT_TRUE(pages->Core->Modified());
  pages->rvTrScroll.Undo();
  ASSERT_NE(Logo(), nullptr);
  EXPECT_EQ(Logo()->Width, natural.width() * 2) << "undo gives the author's size back";
  pages->rvTrScroll.Redo();
  EXPECT_EQ(Logo()->Width, natural.width());

  RightClickOn(Logo());
  TrItem("mnuPopTrDeleteImage")->trigger();
  EXPECT_EQ(Logo(), nullptr);
  pages->rvTrScroll.Undo();
  ASSERT_NE(Logo(), nullptr) << "undo brings the picture back";
  RightClickOn(Logo());
  TrItem("mnuPopTrDeleteImage")->trigger();
  ASSERT_EQ(Logo(), nullptr);
  Shot(window.get(), "translation-picture-deleted");

  // Leaving the page asks; Yes stores the region without the picture.
  dialogs->ExpectForm(u"TfrmSave"_s, [](QDialog&) { return int(mrYes); });
  ClickTopic(3);
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  rv::TRichView stored;
  ASSERT_TRUE(LoadPageDocument(
      stored, ScalarIn(trDb, u"select RVTranslation from TranslatedTopics where ID = 1"_s).toByteArray()));
  EXPECT_TRUE(Pictures(*stored.RVData()).isEmpty());
  // The original beside it keeps its logo.
  ClickTopic(1);
  EXPECT_FALSE(Pictures(*pages->rvTrOriginal.RVData()).isEmpty());
}

// Replace: the author picks another picture in the insert-image dialog; it is
// brought into the translation's images folder and shown at its own size in
// place of the logo, in the translation only.
TEST_F(TrImagesWindow, ReplaceImagePutsAnotherPictureInTheTranslation) {
  OpenWithFrench();
  TtqHotImage* logo = Logo();
  ASSERT_NE(logo, nullptr);
  const QString oldName = logo->ImageName;
  const QString picked = QDir(tmp.path()).filePath(u"logo-fr.png"_s);
  QImage picture(40, 24, QImage::Format_RGB32);
  picture.fill(Qt::darkGreen);
  ASSERT_TRUE(picture.save(picked));

  RightClickOn(logo);
  ASSERT_TRUE(TrItem("mnuPopTrReplaceImage")->isVisible());
  dialogs->ExpectForm(u"TfrmInsertImage"_s, [picked](QDialog& d) {
    SetText(d, "fldFilename", picked);
    Click(d, "btnOK");
    return int(mrCancel);
  });
  dialogs->ExpectForm(u"InsertImageCopied"_s, [](QDialog&) { return int(mrOk); });
  TrItem("mnuPopTrReplaceImage")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  logo = Logo();
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->ImageName, u"logo-fr.png"_s);
  EXPECT_EQ(QSize(logo->Width, logo->Height), QSize(40, 24));
  EXPECT_EQ(logo->ActualWidth, 40);
  EXPECT_EQ(logo->Picture.Image().pixelColor(3, 3), QColor(Qt::darkGreen));
  EXPECT_TRUE(QFileInfo::exists(QDir(plIni.DirTrSharedImages).filePath(u"logo-fr.png"_s)));
  EXPECT_TRUE(pages->Core->Modified());
  ASSERT_FALSE(Pictures(*pages->rvTrOriginal.RVData()).isEmpty());
  EXPECT_EQ(Pictures(*pages->rvTrOriginal.RVData()).first().image->ImageName, oldName);
  // The page editors' page is not touched by a translation's picture.
  EXPECT_FALSE(window->PageEditors->Core->PageImageFiles.contains(u"logo-fr.png"_s));
  Shot(window.get(), "translation-picture-replaced");

  pages->rvTrScroll.Undo();
  ASSERT_NE(Logo(), nullptr);
  EXPECT_EQ(Logo()->ImageName, oldName) << "undo brings the logo back";
}

// Insert > Image while the author works in the translated body: the picture
// is brought into the translation's images folder and goes in at the caret
// of the translation, which is marked changed (leaving asks to save, and the
// saved translation keeps it); the page editors' page is not touched.
TEST_F(TrImagesWindow, InsertImageGoesIntoTheTranslation) {
  OpenWithFrench();
  const QString picked = QDir(tmp.path()).filePath(u"chart-fr.png"_s);
  QImage picture(30, 20, QImage::Format_RGB32);
  picture.fill(Qt::darkBlue);
  ASSERT_TRUE(picture.save(picked));
  const int before = int(Pictures(*pages->rvTrScroll.RVData()).size());
  const int originalBefore = int(Pictures(*pages->rvTrOriginal.RVData()).size());
  // The caret at the end of the translated body's text.
  rv::TRichViewEditWidget* view = pages->rvTrScrollView;
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(view->viewport()->width() - 4, view->viewport()->height() - 4));
  QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
  ASSERT_EQ(window->rvTrCurrent(), view);
  pages->Core->BO_TR_RV_MODIFIED = false;
  pages->rvTrScroll.Modified = false;
  ASSERT_FALSE(pages->Core->Modified());

  emit window->Menu(u"mnuInsert"_s)->aboutToShow();
  ASSERT_TRUE(Item("mnuInsertImage")->isEnabled());
  dialogs->ExpectForm(u"TfrmInsertImage"_s, [picked](QDialog& d) {
    SetText(d, "fldFilename", picked);
    Click(d, "btnOK");
    return int(mrCancel);
  });
  dialogs->ExpectForm(u"InsertImageCopied"_s, [](QDialog&) { return int(mrOk); });
  Item("mnuInsertImage")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());

  const QList<TPicture> images = Pictures(*pages->rvTrScroll.RVData());
  ASSERT_EQ(images.size(), before + 1);
  const auto inserted = std::find_if(images.begin(), images.end(),
                                     [](const TPicture& p) { return p.image->ImageName == u"chart-fr.png"_s; });
  ASSERT_NE(inserted, images.end());
  EXPECT_EQ(inserted->image->Picture.Image().pixelColor(3, 3), QColor(Qt::darkBlue));
  EXPECT_TRUE(QFileInfo::exists(QDir(plIni.DirTrSharedImages).filePath(u"chart-fr.png"_s)));
  EXPECT_TRUE(pages->Core->Modified()) << "the translation is marked changed";
  EXPECT_EQ(Pictures(*pages->rvTrOriginal.RVData()).size(), originalBefore);
  EXPECT_FALSE(window->PageEditors->Core->PageImageFiles.contains(u"chart-fr.png"_s));
  EXPECT_FALSE(window->PageEditors->Core->BO_RV_MODIFIED) << "the page editors' page is not touched";
  Shot(window.get(), "translation-picture-inserted");

  // The new picture answers a double-click as the loaded ones do.
  QCoreApplication::processEvents();
  const QRect rect = pages->rvTrScrollView->ItemRect(inserted->data, inserted->itemNo);
  ASSERT_FALSE(rect.isEmpty());
  dialogs->ExpectForm(u"TfrmImageProperties"_s, [](QDialog& d) {
    Click(d, "btnCancel");
    return d.result();
  });
  QTest::mouseDClick(pages->rvTrScrollView->viewport(), Qt::LeftButton, {}, rect.center());
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());

  // Leaving the page asks to save; the saved translation holds the picture.
  dialogs->ExpectForm(u"TfrmSave"_s, [](QDialog&) { return int(mrYes); });
  ClickTopic(3);
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  ClickTopic(1);
  const QList<TPicture> again = Pictures(*pages->rvTrScroll.RVData());
  EXPECT_TRUE(std::any_of(again.begin(), again.end(),
                          [](const TPicture& p) { return p.image->ImageName == u"chart-fr.png"_s; }));
}

// The original's menu: Copy only while the original is read-only; once it is
// locked, Cut and Paste too, and Paste puts the clipboard's text into the
// original, which the save stores.
TEST_F(TrImagesWindow, TheLockedOriginalsMenuPastesAndCuts) {
  OpenWithFrench();
  rv::TRichViewEditWidget* view = pages->rvTrOriginalView;
  QMenu* menu = pages->popTrOrig;
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(view->PopupMenu, menu);
  const auto item = [menu](const char* name) { return menu->findChild<QAction*>(QLatin1String(name)); };
  const auto prepare = [view] {
    bool handled = false;
    view->OnContextPopup(view, QPoint(10, 10), handled);
  };
  QGuiApplication::clipboard()->setText(u"Collé "_s);

  prepare();
  EXPECT_TRUE(item("popTrOrigCopy")->isVisible());
  EXPECT_FALSE(item("popTrOrigPaste")->isVisible());
  EXPECT_FALSE(item("popTrOrigCut")->isVisible());
  const QString before = pages->rvTrOriginal.RVData()->GetPlainText();
  item("popTrOrigPaste")->trigger();
  EXPECT_EQ(pages->rvTrOriginal.RVData()->GetPlainText(), before) << "a read-only original takes nothing";

  QTest::mouseClick(pages->imgUnlocked, Qt::LeftButton);
  ASSERT_FALSE(pages->rvTrOriginal.ReadOnly);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
  QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
  prepare();
  EXPECT_TRUE(item("popTrOrigPaste")->isVisible());
  EXPECT_TRUE(item("popTrOrigPaste")->isEnabled());
  EXPECT_TRUE(item("popTrOrigCut")->isVisible());
  EXPECT_FALSE(item("popTrOrigCut")->isEnabled()) << "nothing selected";
  EXPECT_TRUE(item("popTrOrigPaste")->text().endsWith(u"\tCtrl+V"_s)) << "the key shown beside it";
  item("popTrOrigPaste")->trigger();
  EXPECT_EQ(pages->rvTrOriginal.RVData()->GetPlainText(), u"Collé "_s + before);
  EXPECT_TRUE(pages->Core->Modified());

  // Cut: the pasted word selected, cut, back on the clipboard.
  QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
  for (int i = 0; i < 5; ++i) QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
  prepare();
  ASSERT_TRUE(item("popTrOrigCut")->isEnabled());
  item("popTrOrigCut")->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), u"Collé"_s);
  EXPECT_EQ(pages->rvTrOriginal.RVData()->GetPlainText(), u" "_s + before);
  pages->rvTrOriginal.Undo();
  EXPECT_EQ(pages->rvTrOriginal.RVData()->GetPlainText(), u"Collé "_s + before);

  // The non-scrolling region's menu pastes into its own editor.
  QMenu* ns = pages->popTrOrigNS;
  ASSERT_NE(ns, nullptr);
  bool handled = false;
  pages->rvTrOriginalNonscrollView->OnContextPopup(pages->rvTrOriginalNonscrollView, QPoint(5, 5), handled);
  EXPECT_TRUE(ns->findChild<QAction*>(u"popTrOrigPasteNS"_s)->isVisible());

  // Leaving the page saves the edited original.
  dialogs->ExpectForm(u"TfrmSave"_s, [](QDialog&) { return int(mrYes); });
  ClickTopic(3);
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  rv::TRichView stored;
  ASSERT_TRUE(LoadPageDocument(
      stored, ScalarIn(trDb, u"select RVOriginal from TranslatedTopics where ID = 1"_s).toByteArray()));
  EXPECT_TRUE(stored.RVData()->GetPlainText().startsWith(u"Collé "_s));
}

// The real right-click on the locked original opens its menu with Paste; the
// menu as the author sees it.
TEST_F(TrImagesWindow, ARightClickOnTheLockedOriginalOpensItsMenu) {
  OpenWithFrench();
  QTest::mouseClick(pages->imgUnlocked, Qt::LeftButton);
  QGuiApplication::clipboard()->setText(u"x"_s);
  rv::TRichViewEditWidget* view = pages->rvTrOriginalView;
  QStringList seen;
  QTimer::singleShot(200, [&] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      for (QAction* a : menu->actions())
        if (a->isVisible() && a->isEnabled()) seen << a->objectName();
      Shot(menu, "original-locked-menu");
      menu->close();
    }
  });
  const QPoint at(20, 10);
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
  QApplication::sendEvent(view->viewport(), &event);
  QCoreApplication::processEvents();
  EXPECT_TRUE(seen.contains(u"popTrOrigPaste"_s)) << seen.join(u',').toStdString();
}

// A double-click on a picture of a loaded translated page opens its
// properties; what is chosen there changes the translated picture and marks
// the translation changed, not the page editors' page.
TEST_F(TrImagesWindow, ADoubleClickOnATranslatedPictureOpensItsProperties) {
  OpenWithFrench();
  const TPicture at = LogoAt();
  ASSERT_NE(at.image, nullptr);
  pages->Core->BO_TR_RV_MODIFIED = false;
  pages->rvTrScroll.Modified = false;
  dialogs->ExpectForm(u"TfrmImageProperties"_s, [](QDialog& d) {
    SetText(d, "fldAltText", u"Logo du produit"_s);
    Click(d, "btnOK");
    return d.result();
  });
  const QRect rect = pages->rvTrScrollView->ItemRect(at.data, at.itemNo);
  ASSERT_FALSE(rect.isEmpty());
  QTest::mouseDClick(pages->rvTrScrollView->viewport(), Qt::LeftButton, {}, rect.center());
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  ASSERT_NE(Logo(), nullptr);
  EXPECT_EQ(Logo()->HtmlAltText, u"Logo du produit"_s);
  EXPECT_TRUE(pages->Core->Modified());
  EXPECT_FALSE(window->PageEditors->Core->BO_RV_MODIFIED) << "the page editors' page is not touched";
}


// Hotspots drawn on a translated picture, reached as the translator does
// (double-click, Image Properties, Hot Spots): the editor shows the picture
// of the translation's images folder and writes its SHG file there, and OK
// marks the translated page modified, so leaving it asks to save and the
// translation keeps the hotspot; the page of the help-text tab is not touched.
TEST_F(TrImagesWindow, HotspotsOfATranslatedPictureGoIntoTheTranslation) {
  OpenWithFrench();
  SaveTopicOneOnce();
  ClickTopic(1);
  const TPicture at = LogoAt();
  ASSERT_NE(at.image, nullptr);
  ASSERT_FALSE(pages->Core->Modified());
  ASSERT_FALSE(window->PageEditors->Core->BO_RV_MODIFIED);
  const QString logo = LogoFile();
  const QImage file(logo);
  ASSERT_FALSE(file.isNull()) << logo.toStdString();

  dialogs->ExpectForm(u"TfrmImageProperties"_s, [](QDialog& d) {
    Click(d, "btnHotSpots");
    return int(mrCancel);
  });
  QString size;
  dialogs->ExpectForm(u"TfrmHotSpotEditor"_s, [&](QDialog& d) {
    size = d.findChild<QLineEdit*>(u"fldWidth"_s)->text() + u'x' + d.findChild<QLineEdit*>(u"fldHeight"_s)->text();
    QWidget* pb = d.findChild<QWidget*>(u"PB"_s);
    Click(d, "btRect");
    QTest::mousePress(pb, Qt::LeftButton, {}, QPoint(4, 4));
    QTest::mouseMove(pb, QPoint(20, 14));
    QTest::mouseRelease(pb, Qt::LeftButton, {}, QPoint(20, 14));
    SetText(d, "fldJump", u"www.example.fr"_s);
    SetText(d, "fldType", u"Internet"_s);
    Click(d, "btnOK");
    return int(mrCancel);
  });
  const QRect rect = pages->rvTrScrollView->ItemRect(at.data, at.itemNo);
  ASSERT_FALSE(rect.isEmpty());
  QTest::mouseDClick(pages->rvTrScrollView->viewport(), Qt::LeftButton, {}, rect.center());
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_EQ(size, QString::number(file.width()) + u'x' + QString::number(file.height()));
  ASSERT_NE(Logo(), nullptr);
  ASSERT_EQ(Logo()->HotSpots().Count(), 1);
  const QString shg = QDir(plIni.DirTrSharedImages).filePath(QFileInfo(logo).completeBaseName() + u".shg"_s);
  EXPECT_TRUE(QFileInfo::exists(shg)) << shg.toStdString();
  EXPECT_TRUE(pages->Core->BO_TR_RV_MODIFIED) << "the translated page waits to be saved";
  EXPECT_FALSE(window->PageEditors->Core->BO_RV_MODIFIED) << "the page editors' page is not touched";

  dialogs->ExpectForm(u"TfrmSave"_s, [](QDialog&) { return int(mrYes); });
  ClickTopic(3);
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  const std::unique_ptr<rv::TRichView> stored = StoredTopicOne();
  const QList<TPicture> kept = Pictures(*stored->RVData());
  ASSERT_FALSE(kept.isEmpty());
  ASSERT_EQ(kept.first().image->HotSpots().Count(), 1);
  EXPECT_EQ(kept.first().image->HotSpots().Items(0)->Hint, u"www.example.fr"_s);
}

// The picture's file was changed after the translation was saved (another
// picture of the same name, another size): loading the translated page shows
// the new picture at its own size, the page waits to be saved, and the save
// stores the new size and the file's date, so the next load is quiet again.
// The original beside it shows the new picture too but is not changed.
TEST_F(TrImagesWindow, APictureFileChangedSinceTheSaveShowsItsNewSizeAndTheSaveKeepsIt) {
  OpenWithFrench();
  SaveTopicOneOnce();
  ClickTopic(1);
  ASSERT_FALSE(pages->Core->Modified()) << "the stored dates match the files";
  TtqHotImage* logo = Logo();
  ASSERT_NE(logo, nullptr);
  const QSize natural(logo->ActualWidth, logo->ActualHeight);
  const QSize bigger = natural + QSize(30, 20);
  const QString file = LogoFile();
  ASSERT_TRUE(QFileInfo::exists(file));

  ClickTopic(3);
  ReplacePictureFile(file, bigger, Qt::magenta);
  ClickTopic(1);
  ASSERT_EQ(pages->Core->I_CURRENTLY_LOADED_TR_TOPIC_ID, 1);
  logo = Logo();
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(QSize(logo->Width, logo->Height), bigger);
  EXPECT_EQ(QSize(logo->ActualWidth, logo->ActualHeight), bigger);
  QRect drawn;
  EXPECT_EQ(DrawnColour(pages->rvTrScrollView, LogoAt(), drawn), QColor(Qt::magenta));
  EXPECT_EQ(drawn.size(), bigger) << "the editor draws the new picture at its own size";
  EXPECT_TRUE(pages->Core->Modified()) << "the page waits to be saved with its new picture";
  EXPECT_TRUE(pages->rvTrScroll.Modified);
  EXPECT_FALSE(pages->rvTrOriginal.Modified) << "the original is not changed by a picture file";
  const QList<TPicture> original = Pictures(*pages->rvTrOriginal.RVData());
  ASSERT_FALSE(original.isEmpty());
  EXPECT_EQ(QSize(original.first().image->Width, original.first().image->Height), bigger);
  Shot(window.get(), "translation-picture-file-changed");

  dialogs->ExpectForm(u"TfrmSave"_s, [](QDialog&) { return int(mrYes); });
  ClickTopic(3);
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  const auto stored = StoredTopicOne();
  const QList<TPicture> kept = Pictures(*stored->RVData());
  ASSERT_FALSE(kept.isEmpty());
  EXPECT_EQ(QSize(kept.first().image->Width, kept.first().image->Height), bigger);
  EXPECT_NEAR(kept.first().image->ModifiedDateTime, DateTimeToDayNumber(QFileInfo(file).lastModified()),
              1.0 / 86400.0);

  ClickTopic(1);
  EXPECT_FALSE(pages->Core->Modified()) << "saved with the file's date: nothing to save again";
}

// A popup's picture file changed: the popup is marked changed after its load
// as a topic is, and the mark does not wait to fall on the next topic.
TEST_F(TrImagesWindow, APopupsChangedPictureMarksThePopupNotTheNextTopic) {
  OpenWithFrench();
  SaveTopicOneOnce();
  // The logo put into a popup's stored translation with the file's date.
  ClickTopic(1);
  const QByteArray withLogo = ScalarIn(trDb, u"select RVTranslation from TranslatedTopics where ID = 1"_s).toByteArray();
  const QString file = LogoFile();
  {
    zdb::TADOConnection c(nullptr, u"popup"_s);
    c.Open(trDb);
    c.Execute(u"UPDATE TranslatedPopups SET RVTranslation = ?"_s, {withLogo});
    c.Close();
  }
  ClickTopic(3);
  ReplacePictureFile(file, QSize(20, 10), Qt::cyan);
  pages->pcTrContents->setCurrentWidget(pages->tsTrPopups);
  QCoreApplication::processEvents();
  ASSERT_GT(pages->Core->I_CURRENTLY_LOADED_TR_POPUP_ID, 0) << "a popup is shown";
  ASSERT_NE(Logo(), nullptr);
  EXPECT_EQ(QSize(Logo()->Width, Logo()->Height), QSize(20, 10));
  EXPECT_TRUE(pages->Core->Modified()) << "the popup waits to be saved";
  EXPECT_FALSE(pages->Core->BO_TR_PENDING_MODIFIED) << "nothing left for the next page";
}

// A picture the translator sized with the mouse keeps that size: the save
// stores it as sized, and the next load draws it anew from its file at that
// size with the Mitchell filter (the picture holds pixels of that size, not
// the file's picture stretched).
TEST_F(TrImagesWindow, ASizedPictureStaysAtItsSizeDrawnFromItsFile) {
  OpenWithFrench();
  SetUnprotected(true);
  const QString file = LogoFile();
  QImage pattern(40, 40, QImage::Format_RGB32);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) pattern.setPixelColor(x, y, ((x / 4 + y / 4) % 2) ? Qt::black : Qt::yellow);
  ASSERT_TRUE(pattern.save(file, "PNG"));
  // The new file is read with the page.
  pages->Core->I_CURRENTLY_LOADED_TR_TOPIC_ID = -1;
  ClickTopic(3);
  ClickTopic(1);
  TPicture at = LogoAt();
  ASSERT_NE(at.image, nullptr);
  ASSERT_EQ(QSize(at.image->Width, at.image->Height), QSize(40, 40));
  pages->Core->BO_TR_RV_MODIFIED = false;
  pages->rvTrScroll.Modified = false;

  rv::TRichViewEditWidget* view = pages->rvTrScrollView;
  test::DragBottomRightCorner(view->viewport(), view->ItemRect(at.data, at.itemNo), QPoint(30, 20));
  at = LogoAt();
  ASSERT_NE(at.image, nullptr);
  const QSize sized(70, 60);
  ASSERT_EQ(QSize(at.image->Width, at.image->Height), sized);
  EXPECT_EQ(at.image->HelpContext, 1) << "sized by the translator";
  EXPECT_EQ(at.image->Picture.Image().size(), sized) << "drawn anew from the file at its new size";
  EXPECT_TRUE(pages->Core->Modified());

  dialogs->ExpectForm(u"TfrmSave"_s, [](QDialog&) { return int(mrYes); });
  ClickTopic(3);
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  ClickTopic(1);
  at = LogoAt();
  ASSERT_NE(at.image, nullptr);
  EXPECT_EQ(QSize(at.image->Width, at.image->Height), sized) << "the size of its own is kept";
  EXPECT_FALSE(at.image->FileMissing);
  const QImage shown = at.image->Picture.Image().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.size(), sized) << "not the file's 40 x 40 picture stretched";
  const QImage expected = image::ResampleMitchell(pattern, sized).convertToFormat(QImage::Format_RGB32);
  int worst = 0;
  for (int y = 0; y < sized.height(); ++y)
    for (int x = 0; x < sized.width(); ++x) {
      const QColor a = shown.pixelColor(x, y), b = expected.pixelColor(x, y);
      worst = std::max({worst, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
    }
  EXPECT_LE(worst, 8) << "the Mitchell resample of the file";
  EXPECT_FALSE(pages->Core->Modified()) << "loading a sized picture changes nothing";
  Shot(window.get(), "translation-picture-sized");
}


// An anchor shows the anchor picture in the translation and in the original,
// also one whose page stored it without its picture.
TEST_F(TrImagesWindow, AnchorsShowTheirPictureInBothEditors) {
  QByteArray page;
  {
    rv::TRichViewEdit editor;
    editor.RVData()->AddNL(u"Start here "_s, 0, 0);
    auto anchor = std::make_unique<rv::TRVGenericControl>(u"TRzToolButton"_s);
    anchor->Hint = u"Start"_s;
    anchor->Width = anchor->Height = 24;
    editor.RVData()->AddControl(u"Bookmark"_s, std::move(anchor), -1, rv::rvvaBaseline);
    editor.Format();
    ASSERT_TRUE(StorePageDocument(editor, page));
  }
  OpenWithFrench([&page](zdb::TADOConnection& c) {
    c.Execute(u"UPDATE TranslatedTopics SET RVTranslation = ?, RVOriginal = ? WHERE ID = 1"_s, {page, page});
  });
  const struct {
    rv::TRichViewEdit* editor;
    rv::TRichViewEditWidget* view;
  } panes[] = {{&pages->rvTrScroll, pages->rvTrScrollView}, {&pages->rvTrOriginal, pages->rvTrOriginalView}};
  for (const auto& pane : panes) {
    SCOPED_TRACE(pane.view->objectName().toStdString());
    rv::TRVGenericControl* anchor = nullptr;
    int itemNo = -1;
    for (int i = 0; i < pane.editor->RVData()->ItemCount() && !anchor; ++i)
      if (auto* item = dynamic_cast<rv::TRVControlItemInfo*>(pane.editor->RVData()->GetItem(i)))
        if ((anchor = dynamic_cast<rv::TRVGenericControl*>(item->Control.get()))) itemNo = i;
    ASSERT_NE(anchor, nullptr);
    EXPECT_GE(anchor->ImageIndex, 0);
    pane.view->RefreshView();
    const QRect rect = pane.view->ItemRect(pane.editor->RVData(), itemNo);
    ASSERT_FALSE(rect.isEmpty());
    const QImage drawn = pane.view->viewport()->grab(rect).toImage();
    bool picture = false;
    for (int y = 0; y < drawn.height() && !picture; ++y)
      for (int x = 0; x < drawn.width() && !picture; ++x) {
        const QColor c = drawn.pixelColor(x, y);
        picture = std::abs(c.red() - rv::kAnchorPictureColour.red()) < 24 &&
                  std::abs(c.green() - rv::kAnchorPictureColour.green()) < 24 &&
                  std::abs(c.blue() - rv::kAnchorPictureColour.blue()) < 24;
      }
    EXPECT_TRUE(picture) << "the anchor picture is drawn";
  }
}

}  // namespace
}  // namespace zeruzi::test
