// insert_image_road_test.cpp
//
// Insert > Image as the author uses it, on the demo project a first start
// opens: the real main window offscreen, the insert-image dialog filled by
// the scripted responder. The picture is copied into the project's Images
// folder keeping its time and goes in at the caret as a page image; the page
// is marked modified, saved, comes back from the file when loaded again, and
// the real program compiles it into the .chm (read back with chmlib), where
// headless Chromium shows it at its size. A same-name picture that differs
// from the one in the folder is never written over it: No inserts nothing,
// Yes inserts it under a free name.
#include <QApplication>
#include <QClipboard>
#include <QTabBar>
#include <QCheckBox>
#include <QCompleter>
#include <QTabWidget>
#include <QComboBox>
#include <QAbstractItemView>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QContextMenuEvent>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <chm_lib.h>

#include "common/mouse_resize.h"
#include "app/globals.h"
#include "app/plini.h"
#include "common/program_settings.h"
#include "common/demo_window_test.h"
#include "common/print_to_pdf.h"
#include "mainwindow/navigation/navigation_panes.h"
#include "mainwindow/stored_control_classes.h"
#include "common/menu_watch.h"
#include "main/settings_wiring.h"
#include "mainwindow/tq_main.h"
#include "settings/tq_settings.h"
#include "pageprops/ui/tq_main_props.h"
#include "mainwindow/tq_main_road.h"
#include "editing/ui/tq_insert_image.h"
#include "editing/ui/tq_save_image.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include "app/ini_helpers.h"
#include "pages/page_documents.h"
#include "pages/tq_hot_image.h"
#include "platform/image/image.h"
#include "platform/image/shg.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/richview/richview.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/ui/modal.h"
#include "store/tq_dm.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

class InsertImageRoadTest : public test::DemoWindowTest {
 protected:
  void SetUp() override {
    DemoWindowTest::SetUp();
    // As the program does at start: stored pages and undo steps know the page image class.
    RegisterStoredControlClasses();
  }
  // The page images of the body, in document order.
  std::vector<TtqHotImage*> PageImages() const {
    std::vector<TtqHotImage*> found;
    rv::TCustomRVData& d = *BodyEditor().RVData();
    for (int i = 0; i < d.ItemCount(); ++i)
      if (auto* item = dynamic_cast<rv::TRVControlItemInfo*>(d.GetItem(i)))
        if (auto* image = dynamic_cast<TtqHotImage*>(item->Control.get())) found.push_back(image);
    return found;
  }
  // The body's item number of image, or -1.
  int ItemOf(const TtqHotImage* image) const {
    rv::TCustomRVData* d = BodyEditor().RVData();
    for (int i = 0; i < d->ItemCount(); ++i)
      if (auto* item = dynamic_cast<rv::TRVControlItemInfo*>(d->GetItem(i)); item && item->Control.get() == image)
        return i;
    return -1;
  }
  // Where image is drawn in the body's viewport.
  QRect RectOf(const TtqHotImage* image) const {
    const int itemNo = ItemOf(image);
    return itemNo < 0 ? QRect() : Body()->ItemRect(BodyEditor().RVData(), itemNo);
  }
  QString MakePicture(const QString& name, QColor colour, QSize size) {
    const QString path = tmp.path() + u"/pictures/"_s + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    EXPECT_TRUE(image.save(path));
    return path;
  }
  // On "Writing pages", a new picture file of that colour and size inserted
  // at the start of the body as the author does; nullptr when it was not.
  TtqHotImage* InsertNewPicture(const QString& name, QColor colour, QSize size) {
    Select(PageId(u"Writing pages"_s));
    StartOfBody();
    ScriptDialog(MakePicture(name, colour, size));
    dialogs->ExpectForm(u"InsertImageCopied"_s, [](QDialog&) { return int(mrOk); });
    Item("mnuInsertImage")->trigger();
    const std::vector<TtqHotImage*> images = PageImages();
    EXPECT_EQ(images.size(), 1u);
    return images.size() == 1 ? images[0] : nullptr;
  }
  // An ellipse hotspot at 2,2-20,12 jumping to IDH_CHART, as a page made elsewhere may carry.
  static void AddEllipseHotspot(TtqHotImage& image) {
    THotSpot* ellipse = image.HotSpots().Add();
    ellipse->SetShapeType(stEllipse);
    ellipse->SetBounds(2, 2, 20, 12);
    ellipse->Hint = u"IDH_CHART"_s;
  }
  // The body of page id as the project file holds it.
  std::unique_ptr<rv::TRichView> StoredBody(int id) {
    auto stored = std::make_unique<rv::TRichView>();
    EXPECT_TRUE(LoadPageDocument(*stored, Scalar(u"select RV from Topics where ID = ?"_s, {id}).toByteArray()));
    return stored;
  }
  // The author picks path in the dialog and presses OK.
  void ScriptDialog(const QString& path) {
    dialogs->ExpectForm(u"TfrmInsertImage"_s, [path](QDialog& d) {
      SetText(d, "fldFilename", path);
      Click(d, "btnOK");
      return int(mrCancel);
    });
  }

  // The real program compiles the project to HTML Help; the .chm's path, or empty.
  QString CompileChm(const QString& demo, QString& folder) {
    QString printed;
    EXPECT_EQ(CompileToHtmlHelp(demo, printed), 0) << printed.toStdString();
    folder = QFileInfo(demo).absolutePath() + u"/HtmlHelp"_s;
    for (const QFileInfo& chm : QDir(folder).entryInfoList({u"*.chm"_s}, QDir::Files)) return chm.absoluteFilePath();
    ADD_FAILURE() << "no .chm: " << printed.toStdString();
    return {};
  }
};

QByteArray ChmFile(const QString& chmPath, const QString& inside) {
  chmFile* chm = chm_open(QFile::encodeName(chmPath).constData());
  if (!chm) return {};
  chmUnitInfo unit;
  QByteArray bytes;
  if (chm_resolve_object(chm, inside.toUtf8().constData(), &unit) == CHM_RESOLVE_SUCCESS) {
    bytes.resize(qsizetype(unit.length));
    const LONGINT64 read =
        chm_retrieve_object(chm, &unit, reinterpret_cast<unsigned char*>(bytes.data()), 0, unit.length);
    bytes.resize(qsizetype(std::max<LONGINT64>(read, 0)));
  }
  chm_close(chm);
  return bytes;
}

QString Chromium() {
  for (const char* name : {"chromium", "chromium-browser", "google-chrome"}) {
    const QString path = QStandardPaths::findExecutable(QLatin1String(name));
    if (!path.isEmpty()) return path;
  }
  return {};
}

TEST_F(InsertImageRoadTest, APictureFromElsewhereIsCopiedInsertedSavedReloadedAndCompiledIntoTheChm) {
  Open();
  const int page = PageId(u"Writing pages"_s);
  const int other = PageId(u"Keywords and the index"_s);
  ASSERT_GT(page, 0);
  Select(page);
  StartOfBody();
  EXPECT_TRUE(Item("mnuInsertImage")->isEnabled());

  const QString source = MakePicture(u"chart-pic.png"_s, QColor(200, 40, 40), {48, 32});
  const QDateTime taken(QDate(2021, 3, 4), QTime(5, 6, 7));
  {
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(taken, QFileDevice::FileModificationTime));
  }
  const QString images = plIni.DirSharedImages;
  ASSERT_FALSE(images.isEmpty());
  ASSERT_FALSE(QFileInfo::exists(images + u"/chart-pic.png"_s));
  ScriptDialog(source);
  dialogs->ExpectForm(u"InsertImageCopied"_s, [](QDialog&) { return int(mrOk); });
  Item("mnuInsertImage")->trigger();

  const QString copy = images + u"/chart-pic.png"_s;
  ASSERT_TRUE(QFileInfo::exists(copy));
  EXPECT_EQ(QFileInfo(copy).lastModified(), taken) << "the copy keeps the picture's time";
  std::vector<TtqHotImage*> found = PageImages();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->ImageName, u"chart-pic.png"_s);
  EXPECT_EQ(found[0]->ImageType, u"png"_s);
  EXPECT_TRUE(found[0]->Transparent);
  EXPECT_EQ(found[0]->Hint, u"The current image is [chart-pic.png]. You can double-click it to change its properties"_s);
  EXPECT_EQ(QSize(found[0]->Width, found[0]->Height), QSize(48, 32));
  EXPECT_TRUE(window->PageEditors->Modified()) << "the insertion marks the page modified";
  EXPECT_TRUE(window->PageEditors->Core->PageImageFiles.contains(u"chart-pic.png"_s));
  EXPECT_EQ(QApplication::focusWidget(), Body()) << "the author goes on typing in the page";
  Shot("inserted-picture");

  // Undo takes it out again as one step; redo puts it back.
  BodyEditor().Undo();
  EXPECT_TRUE(PageImages().empty());
  BodyEditor().Redo();
  ASSERT_EQ(PageImages().size(), 1u);
  EXPECT_EQ(PageImages()[0]->Picture.Image().size(), QSize(48, 32)) << "the picture is shown after redo";

  // Saved, left and loaded again: the picture comes back from its file.
  Item("mnuFileSaveProject")->trigger();
  EXPECT_FALSE(window->PageEditors->Modified());
  Select(other);
  Select(page);
  found = PageImages();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->Picture.Image().size(), QSize(48, 32));
  EXPECT_EQ(found[0]->Picture.Image().pixelColor(10, 10), QColor(200, 40, 40));
  const QString demo = project;
  window->close();
  window.reset();

  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  QString folder;
  const QString chm = CompileChm(demo, folder);
  ASSERT_FALSE(chm.isEmpty());
  QString pageFile;
  const QString html =
      FindCompiledPage(folder, [](const QString& text) { return text.contains(u"chart-pic.png"_s); }, &pageFile);
  ASSERT_FALSE(html.isEmpty()) << "a compiled page shows the picture";
  const QRegularExpression img(u"<img[^>]*src=\"([^\"]*chart-pic\\.png)\"[^>]*>"_s,
                               QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = img.match(html);
  ASSERT_TRUE(match.hasMatch()) << html.toStdString();
  // The picture inside the .chm, where the page's reference leads.
  const QString reference = QDir::cleanPath(QFileInfo(QDir(folder).relativeFilePath(pageFile)).path() + u'/' +
                                            match.captured(1));
  const QByteArray inChm = ChmFile(chm, u"/"_s + reference);
  ASSERT_FALSE(inChm.isEmpty()) << "the .chm holds " << reference.toStdString();
  EXPECT_EQ(QImage::fromData(inChm).size(), QSize(48, 32));

  if (const QString dir = qEnvironmentVariable("ZERUZI_SCREENSHOT_DIR"); !dir.isEmpty() && !Chromium().isEmpty()) {
    QProcess browser;
    browser.start(Chromium(), {u"--headless"_s, u"--no-sandbox"_s, u"--disable-gpu"_s, u"--window-size=900,700"_s,
                               u"--screenshot="_s + dir + u"/compiled-page.png"_s, QUrl::fromLocalFile(pageFile).toString()});
    browser.waitForFinished(60000);
  }
  if (Chromium().isEmpty()) GTEST_SKIP() << "Chromium is not installed";
  // Chromium lays the page out: the picture loads at its size.
  const QString probe = QFileInfo(pageFile).absolutePath() + u"/~probe.htm"_s;
  {
    QFile f(probe);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QString withProbe = html;
    // Measured once the page and its pictures have loaded.
    withProbe.replace(u"</body>"_s, u"<script>window.addEventListener('load',()=>{document.title=[...document.images]"
                                    ".filter(i=>i.src.endsWith('chart-pic.png'))"
                                    ".map(i=>i.naturalWidth+'x'+i.naturalHeight+'/'+i.width+'x'+i.height).join(',')})"
                                    "</script></body>"_s,
                      Qt::CaseInsensitive);
    f.write(withProbe.toUtf8());
  }
  QProcess browser;
  browser.start(Chromium(), {u"--headless"_s, u"--no-sandbox"_s, u"--disable-gpu"_s, u"--allow-file-access-from-files"_s,
                             u"--virtual-time-budget=3000"_s, u"--dump-dom"_s, QUrl::fromLocalFile(probe).toString()});
  ASSERT_TRUE(browser.waitForFinished(60000));
  const QString dom = QString::fromUtf8(browser.readAllStandardOutput());
  EXPECT_TRUE(dom.contains(u"<title>48x32/48x32</title>"_s)) << dom.left(400).toStdString();
}

// Each page load brings the pictures back from their files: a file changed on
// disk comes back at its new size (or at the size the author gave it) and the
// page is marked modified so the new time is saved; a missing file shows the
// placeholder and changes nothing.
// File > Print Page prints a page's picture from its file in the images
// folder; a picture whose file has gone stops the print with a warning
// naming the file, and nothing reaches the printer.
TEST_F(InsertImageRoadTest, APrintedPageTakesItsPictureFromItsFileAndAMissingFileStopsThePrint) {
  Open();
  TtqHotImage* image = InsertNewPicture(u"redbox.png"_s, Qt::red, QSize(120, 80));
  ASSERT_NE(image, nullptr);
  const QString stored = QDir(plIni.DirSharedImages).filePath(image->ImageName);
  ASSERT_TRUE(QFileInfo::exists(stored));
  QTemporaryDir out;
  const auto print = [&](const QString& pdf) {
    InstallDialogResponder(std::make_shared<test::PrintToPdf>(pdf, dialogs));
    Item("mnuFilePrint")->trigger();
    InstallDialogResponder(dialogs);
  };
  const QString first = out.filePath(u"page.pdf"_s);
  print(first);
  ASSERT_GT(QFileInfo(first).size(), 0);
  QProcess render;
  render.start(u"pdftoppm"_s, {u"-png"_s, u"-r"_s, u"36"_s, u"-f"_s, u"1"_s, u"-singlefile"_s, first, out.filePath(u"page"_s)});
  ASSERT_TRUE(render.waitForFinished(60000));
  const QImage page(out.filePath(u"page.png"_s));
  ASSERT_FALSE(page.isNull());
  int red = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) {
      const QColor c = page.pixelColor(x, y);
      red += c.red() > 200 && c.green() < 60 && c.blue() < 60;
    }
  EXPECT_GT(red, 100) << "the picture prints";

  ASSERT_TRUE(QFile::remove(stored));
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_2_COMPILE_WAS_UNSUCCESSFUL_WITH_ERROR"_s, Ok());
  const QString second = out.filePath(u"missing.pdf"_s);
  print(second);
  EXPECT_TRUE(dialogs->AllConsumed()) << "the author is warned";
  ASSERT_FALSE(dialogs->Shown().empty());
  const QString told = dialogs->Shown().back().request.text;
  EXPECT_TRUE(told.contains(QDir::toNativeSeparators(stored))) << told.toStdString();
  EXPECT_FALSE(QFileInfo::exists(second)) << "the page is not printed";
}

TEST_F(InsertImageRoadTest, APageLoadBringsEveryPictureBackFromItsFile) {
  Open();
  const int page = PageId(u"Writing pages"_s);
  const int other = PageId(u"Keywords and the index"_s);
  Select(page);
  StartOfBody();
  const QString source = MakePicture(u"reload-pic.png"_s, Qt::red, {48, 32});
  ScriptDialog(source);
  dialogs->ExpectForm(u"InsertImageCopied"_s, [](QDialog&) { return int(mrOk); });
  Item("mnuInsertImage")->trigger();
  ASSERT_EQ(PageImages().size(), 1u);
  Item("mnuFileSaveProject")->trigger();
  const QString file = plIni.DirSharedImages + u"/reload-pic.png"_s;
  auto replaceFile = [&](QColor colour, QSize size, QDateTime when) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
  };
  auto reload = [&] {
    Select(other);
    Select(page);
  };

  replaceFile(Qt::blue, {60, 40}, QDateTime(QDate(2022, 1, 2), QTime(3, 4, 5)));
  reload();
  ASSERT_EQ(PageImages().size(), 1u);
  EXPECT_EQ(QSize(PageImages()[0]->Width, PageImages()[0]->Height), QSize(60, 40)) << "the new natural size";
  EXPECT_EQ(PageImages()[0]->Picture.Image().pixelColor(5, 5), QColor(Qt::blue));
  EXPECT_TRUE(window->PageEditors->Modified()) << "the new time is to be saved";
  Item("mnuFileSaveProject")->trigger();
  reload();
  EXPECT_FALSE(window->PageEditors->Modified()) << "an unchanged file changes nothing";

  // Resized by the author: the size stays when the file changes.
  TtqHotImage* image = PageImages()[0];
  image->Width = 30;
  image->Height = 20;
  window->PageEditors->Core->ControlResized(&BodyEditor(), ItemOf(image), image);
  Item("mnuFileSaveProject")->trigger();
  replaceFile(Qt::green, {80, 50}, QDateTime(QDate(2023, 1, 2), QTime(3, 4, 5)));
  reload();
  ASSERT_EQ(PageImages().size(), 1u);
  EXPECT_EQ(QSize(PageImages()[0]->Width, PageImages()[0]->Height), QSize(30, 20)) << "the author's size stays";
  EXPECT_EQ(QSize(PageImages()[0]->ActualWidth, PageImages()[0]->ActualHeight), QSize(80, 50));
  EXPECT_TRUE(PageImages()[0]->Stretch);
  EXPECT_TRUE(window->PageEditors->Modified());
  Item("mnuFileSaveProject")->trigger();

  // Missing: the placeholder, and the page is not changed by it.
  ASSERT_TRUE(QFile::remove(file));
  reload();
  ASSERT_EQ(PageImages().size(), 1u);
  EXPECT_TRUE(PageImages()[0]->FileMissing);
  EXPECT_FALSE(window->PageEditors->Modified());
  QImage drawn(30, 20, QImage::Format_RGB32);
  drawn.fill(Qt::white);
  {
    QPainter p(&drawn);
    PageImages()[0]->Paint(p, QRect(0, 0, 30, 20));
  }
  EXPECT_NE(drawn.pixelColor(15, 10), QColor(Qt::green)) << "the placeholder, not the last picture";
  Shot("missing-picture");
}

// A picture pasted from the clipboard becomes a file of the Images folder and
// a page image naming it, listed among the page's pictures.
TEST_F(InsertImageRoadTest, APastedPictureBecomesAFileOfTheImagesFolder) {
  Open();
  Select(PageId(u"Writing pages"_s));
  StartOfBody();
  QImage picture(36, 24, QImage::Format_RGB32);
  picture.fill(QColor(30, 160, 60));
  QApplication::clipboard()->setImage(picture);
  QCoreApplication::processEvents();
  const QStringList before = QDir(plIni.DirSharedImages).entryList(QDir::Files);
  QTest::keyClick(Body(), Qt::Key_V, Qt::ControlModifier);
  QCoreApplication::processEvents();
  ASSERT_EQ(PageImages().size(), 1u);
  const QString name = PageImages()[0]->ImageName;
  EXPECT_TRUE(name.endsWith(u".jpg"_s)) << name.toStdString();
  EXPECT_FALSE(before.contains(name)) << "a new file, not one already there";
  const QImage saved(plIni.DirSharedImages + u'/' + name);
  EXPECT_EQ(saved.size(), QSize(36, 24));
  EXPECT_EQ(QSize(PageImages()[0]->Width, PageImages()[0]->Height), QSize(36, 24));
  EXPECT_TRUE(window->PageEditors->Core->PageImageFiles.contains(name));
  EXPECT_TRUE(window->PageEditors->Modified());
  // The pointer resting on it says what it is and how to change it.
  QTest::mouseMove(Body()->viewport(), RectOf(PageImages()[0]).center());
  QCoreApplication::processEvents();
  EXPECT_EQ(Body()->viewport()->toolTip(),
            u"The current image is [%1]. You can double-click it to change its properties"_s.arg(name));
  EXPECT_TRUE(PageImages()[0]->Transparent);
  EXPECT_EQ(PageImages()[0]->WinHelpAlignment, 1);

  // Plain text on the clipboard is pasted as it is and the clipboard is left alone.
  QApplication::clipboard()->setText(u"Plain words"_s);
  QCoreApplication::processEvents();
  const QStringList formats = QApplication::clipboard()->mimeData()->formats();
  const QStringList files = QDir(plIni.DirSharedImages).entryList(QDir::Files);
  QTest::keyClick(Body(), Qt::Key_V, Qt::ControlModifier);
  QCoreApplication::processEvents();
  EXPECT_TRUE(BodyEditor().RVData()->GetPlainText().contains(u"Plain words"_s));
  EXPECT_EQ(QApplication::clipboard()->mimeData()->formats(), formats);
  EXPECT_EQ(QApplication::clipboard()->text(), u"Plain words"_s);
  EXPECT_EQ(QDir(plIni.DirSharedImages).entryList(QDir::Files), files) << "no file for text";
}

// The author resizes a picture by dragging its corner handle, then uses the
// picture's context menu: back to the natural size, refreshed from a file
// changed on disk, deleted (and undone); a refresh with the file gone warns
// and changes nothing.
TEST_F(InsertImageRoadTest, APictureIsResizedWithTheMouseAndItsContextMenuActsOnIt) {
  Open();
  Select(PageId(u"Writing pages"_s));
  StartOfBody();
  ScriptDialog(MakePicture(u"mouse-pic.png"_s, Qt::red, {48, 32}));
  dialogs->ExpectForm(u"InsertImageCopied"_s, [](QDialog&) { return int(mrOk); });
  Item("mnuInsertImage")->trigger();
  ASSERT_EQ(PageImages().size(), 1u);
  Item("mnuFileSaveProject")->trigger();
  ASSERT_FALSE(window->PageEditors->Modified());
  TtqHotImage* image = PageImages()[0];
  auto rectOf = [&] { return RectOf(image); };
  QRect r = rectOf();
  ASSERT_EQ(r.size(), QSize(48, 32));

  // Select it with a click, then drag its bottom-right handle 20 right and 10 down.
  QWidget* viewport = Body()->viewport();
  test::DragBottomRightCorner(viewport, r, QPoint(20, 10));
  EXPECT_EQ(QSize(image->Width, image->Height), QSize(68, 42));
  EXPECT_EQ(image->HelpContext, 1) << "resized by the author";
  EXPECT_EQ(image->Picture.Image().size(), QSize(68, 42)) << "the picture resampled from its file to the shown size";
  EXPECT_EQ(image->Picture.Image().pixelColor(30, 20), QColor(Qt::red));
  EXPECT_TRUE(window->PageEditors->Modified());
  Shot("resized-picture");

  // A right-click on the picture opens its menu.
  auto rightClick = [&] {
    const QPoint at = rectOf().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &event);
    QCoreApplication::processEvents();
    QMenu* menu = window->Menu(u"popImage"_s);
    EXPECT_TRUE(menu->isVisible());
    return menu;
  };
  QMenu* menu = rightClick();
  if (const QString dir = qEnvironmentVariable("ZERUZI_SCREENSHOT_DIR"); !dir.isEmpty()) {
    EXPECT_TRUE(menu->grab().save(dir + u"/picture-context-menu.png"_s));
  }
  EXPECT_TRUE(Item("mnuPopResetImagetoOriginalSize")->isEnabled());
  menu->close();
  Item("mnuPopResetImagetoOriginalSize")->trigger();
  EXPECT_EQ(QSize(image->Width, image->Height), QSize(48, 32));
  EXPECT_EQ(image->HelpContext, 0);
  rightClick()->close();
  EXPECT_FALSE(Item("mnuPopResetImagetoOriginalSize")->isEnabled()) << "already at its natural size";

  // Refreshed from a file changed on disk.
  const QString file = plIni.DirSharedImages + u"/mouse-pic.png"_s;
  QImage bigger(64, 64, QImage::Format_RGB32);
  bigger.fill(Qt::blue);
  ASSERT_TRUE(bigger.save(file));
  rightClick()->close();
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_IMAGE_REFRESHED"_s, Ok());
  Item("mnuPopRefreshImage")->trigger();
  EXPECT_EQ(QSize(image->Width, image->Height), QSize(64, 64));
  EXPECT_EQ(QSize(image->ActualWidth, image->ActualHeight), QSize(64, 64));
  EXPECT_EQ(image->Picture.Image().pixelColor(3, 3), QColor(Qt::blue));

  // With the file gone a refresh warns, naming it, and leaves the picture.
  ASSERT_TRUE(QFile::remove(file));
  rightClick()->close();
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_FILE_DOES_NOT_EXIST"_s, Ok());
  Item("mnuPopRefreshImage")->trigger();
  EXPECT_EQ(QSize(image->Width, image->Height), QSize(64, 64));
  EXPECT_TRUE(dialogs->Shown().back().request.text.contains(u"mouse-pic.png"_s));

  // Replaced by another picture, resized first: the new picture at its own
  // size. The replace form opens its chooser at once and shows both pictures.
  image->Width = 90;
  rightClick()->close();
  ScriptDialog(MakePicture(u"other-pic.png"_s, Qt::yellow, {30, 30}));
  dialogs->ExpectForm(u"InsertImageCopied"_s, [](QDialog&) { return int(mrOk); });
  dialogs->ExpectForm(u"TfrmSaveImage"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmSaveImage&>(d);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.windowTitle(), u"Replace Image"_s);
    EXPECT_EQ(form.labCurrentImageName->text(), u"mouse-pic.png"_s);
    EXPECT_EQ(form.labNewFileName->text(), u"other-pic.png"_s);
    EXPECT_FALSE(form.imgNew->pixmap().isNull());
    EXPECT_TRUE(form.btnReplace->isVisible());
    EXPECT_FALSE(form.btnOK->isVisible());
    EXPECT_FALSE(form.fldFilename->isVisible());
    EXPECT_FALSE(form.xbxDeleteOriginal->isChecked());
    d.grab().save(u"/tmp/zeruzi_replace_image.png"_s);
    form.btnReplace->click();
    return d.result();
  });
  Item("mnuPopReplaceImage")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed());
  EXPECT_EQ(image->ImageName, u"other-pic.png"_s);
  EXPECT_EQ(QSize(image->Width, image->Height), QSize(30, 30));
  EXPECT_EQ(image->ActualWidth, 30);
  EXPECT_EQ(image->HelpContext, 0);
  EXPECT_EQ(image->Picture.Image().pixelColor(3, 3), QColor(Qt::yellow));
  EXPECT_TRUE(QFileInfo::exists(plIni.DirSharedImages + u"/other-pic.png"_s));
  EXPECT_TRUE(window->PageEditors->Core->PageImageFiles.contains(u"other-pic.png"_s));
  // Undo and redo put copies in place: the picture is looked up again.
  BodyEditor().Undo();
  ASSERT_EQ(PageImages().size(), 1u);
  EXPECT_EQ(PageImages()[0]->ImageName, u"mouse-pic.png"_s) << "undo brings the replaced picture back";
  BodyEditor().Redo();
  ASSERT_EQ(PageImages().size(), 1u);
  image = PageImages()[0];
  EXPECT_EQ(image->ImageName, u"other-pic.png"_s);

  // Deleted, and back with undo.
  rightClick()->close();
  Item("mnuPopDeleteImage")->trigger();
  EXPECT_TRUE(PageImages().empty());
  QTest::keyClick(Body(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(PageImages().size(), 1u);
}

// A GIF picture the author made larger with the mouse reaches the .chm as a
// GIF at the size shown on the page.
TEST_F(InsertImageRoadTest, AResizedGifIsCompiledAsAGifAtTheShownSize) {
  Open();
  const int page = PageId(u"Writing pages"_s);
  Select(page);
  StartOfBody();
  // Qt writes no GIF: a 30 x 20 GIF as bytes.
  const QString gif = tmp.path() + u"/pictures/button-pic.gif"_s;
  QDir().mkpath(QFileInfo(gif).absolutePath());
  {
    QFile f(gif);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromHex("4749463839611e001400f0000020808000000021f90400000000002c000000001e001400000217848fa9"
                                "cbed0fa39cb4da8bb3debcfb0f86e24896665200003b"));
  }
  ScriptDialog(gif);
  dialogs->ExpectForm(u"InsertImageCopied"_s, [](QDialog&) { return int(mrOk); });
  Item("mnuInsertImage")->trigger();
  ASSERT_EQ(PageImages().size(), 1u);
  TtqHotImage* image = PageImages()[0];
  ASSERT_EQ(QSize(image->Width, image->Height), QSize(30, 20));
  const QRect r = RectOf(image);
  QWidget* viewport = Body()->viewport();
  QTest::mouseClick(viewport, Qt::LeftButton, {}, r.center());
  QTest::mousePress(viewport, Qt::LeftButton, {}, r.bottomRight());
  QTest::mouseMove(viewport, r.bottomRight() + QPoint(30, 20));
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, r.bottomRight() + QPoint(30, 20));
  ASSERT_EQ(QSize(image->Width, image->Height), QSize(60, 40));
  Item("mnuFileSaveProject")->trigger();
  const QString demo = project;
  window->close();
  window.reset();

  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  QString folder;
  const QString chm = CompileChm(demo, folder);
  ASSERT_FALSE(chm.isEmpty());
  QByteArray inChm;
  for (const char* place : {"/Images/button-pic.gif", "/images/button-pic.gif"})
    if (inChm.isEmpty()) inChm = ChmFile(chm, QString::fromLatin1(place));
  ASSERT_FALSE(inChm.isEmpty()) << "the .chm holds the picture";
  EXPECT_TRUE(inChm.startsWith("GIF8")) << "a GIF stays a GIF";
  EXPECT_EQ(QImage::fromData(inChm).size(), QSize(60, 40)) << "at the size shown on the page";
  // Written in the 216 web colours: the nearest of them to the picture's own.
  const QColor original = QImage(gif).pixelColor(15, 10);
  const QColor written = QImage::fromData(inChm).pixelColor(30, 20);
  for (const auto& [mine, theirs] : {std::pair{written.red(), original.red()}, std::pair{written.green(), original.green()},
                                     std::pair{written.blue(), original.blue()}}) {
    EXPECT_EQ(mine % 51, 0) << written.name().toStdString();
    EXPECT_LE(std::abs(mine - theirs), 26) << written.name().toStdString() << " for " << original.name().toStdString();
  }
}

// Replace Image: with no picture chosen yet Replace warns and the form stays;
// the picture chosen then replaces the page's, and the original goes when
// asked. Choosing the current picture itself never deletes it. The form
// comes back at the size the author gave it.
TEST_F(InsertImageRoadTest, ReplaceImageShowsBothPicturesAndDeletesTheOriginalWhenAsked) {
  Open();
  Select(PageId(u"Writing pages"_s));
  StartOfBody();
  ScriptDialog(MakePicture(u"old-pic.png"_s, Qt::red, {40, 30}));
  dialogs->ExpectForm(u"InsertImageCopied"_s, [](QDialog&) { return int(mrOk); });
  Item("mnuInsertImage")->trigger();
  ASSERT_EQ(PageImages().size(), 1u);
  const QString images = plIni.DirSharedImages;
  const auto openMenu = [&] {
    const QRect r = RectOf(PageImages()[0]);
    QContextMenuEvent event(QContextMenuEvent::Mouse, r.center(), Body()->viewport()->mapToGlobal(r.center()));
    QApplication::sendEvent(Body()->viewport(), &event);
    window->Menu(u"popImage"_s)->close();
  };

  openMenu();
  dialogs->ExpectForm(u"TfrmInsertImage"_s, [](QDialog&) { return int(mrCancel); });
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_FILE_DOES_NOT_EXIST"_s, Ok());
  ScriptDialog(MakePicture(u"new-pic.png"_s, Qt::green, {20, 20}));
  dialogs->ExpectForm(u"InsertImageCopied"_s, [](QDialog&) { return int(mrOk); });
  bool openAfterWarning = false;
  dialogs->ExpectForm(u"TfrmSaveImage"_s, [&](QDialog& d) {
    auto& form = static_cast<TfrmSaveImage&>(d);
    QCoreApplication::processEvents();  // the chooser opened at once and was cancelled
    EXPECT_TRUE(form.labNewFileName->text().isEmpty());
    form.btnReplace->click();
    openAfterWarning = d.result() == 0 && d.isVisible();
    form.btnSelectNewImage->click();
    EXPECT_EQ(form.labNewFileName->text(), u"new-pic.png"_s);
    EXPECT_EQ(form.imgNew->pixmap().toImage().pixelColor(5, 5), QColor(Qt::green));
    SetChecked(d, "xbxDeleteOriginal", true);
    d.resize(900, 640);
    form.btnReplace->click();
    return d.result();
  });
  Item("mnuPopReplaceImage")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed());
  EXPECT_TRUE(openAfterWarning);
  ASSERT_EQ(PageImages().size(), 1u);
  EXPECT_EQ(PageImages()[0]->ImageName, u"new-pic.png"_s);
  EXPECT_EQ(PageImages()[0]->Picture.Image().pixelColor(3, 3), QColor(Qt::green));
  EXPECT_FALSE(QFileInfo::exists(images + u"/old-pic.png"_s)) << "deleted as asked";
  EXPECT_EQ(IniReadInteger(plIni.IniFile, u"Preferences"_s, u"ReplaceImageWidth"_s, 0), 900);
  EXPECT_EQ(IniReadInteger(plIni.IniFile, u"Preferences"_s, u"ReplaceImageHeight"_s, 0), 640);

  openMenu();
  ScriptDialog(images + u"/new-pic.png"_s);
  QSize opened;
  dialogs->ExpectForm(u"TfrmSaveImage"_s, [&](QDialog& d) {
    auto& form = static_cast<TfrmSaveImage&>(d);
    opened = d.size();
    QCoreApplication::processEvents();
    EXPECT_EQ(form.labNewFileName->text(), u"new-pic.png"_s);
    SetChecked(d, "xbxDeleteOriginal", true);
    form.btnReplace->click();
    return d.result();
  });
  Item("mnuPopReplaceImage")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed());
  EXPECT_EQ(opened, QSize(900, 640));
  EXPECT_TRUE(QFileInfo::exists(images + u"/new-pic.png"_s)) << "the page's own picture is kept";
  EXPECT_EQ(PageImages()[0]->ImageName, u"new-pic.png"_s);
}

// "Save Image to a New File Name" on a resized picture: the same name is
// refused with the form open; a GIF is written as the page shows the picture,
// the original goes when asked, and the page names the new file at the same size.
TEST_F(InsertImageRoadTest, AResizedPictureIsSavedUnderANewNameAndType) {
  Open();
  Select(PageId(u"Writing pages"_s));
  StartOfBody();
  ScriptDialog(MakePicture(u"save-pic.png"_s, QColor(220, 20, 20), {48, 32}));
  dialogs->ExpectForm(u"InsertImageCopied"_s, [](QDialog&) { return int(mrOk); });
  Item("mnuInsertImage")->trigger();
  ASSERT_EQ(PageImages().size(), 1u);
  TtqHotImage* image = PageImages()[0];
  const int itemNo = ItemOf(image);
  ASSERT_GE(itemNo, 0);
  BodyEditor().ResizeControl(itemNo, 96, 64, true);  // what the end of a mouse drag does
  ASSERT_EQ(QSize(image->Width, image->Height), QSize(96, 64));
  ASSERT_EQ(image->HelpContext, 1);
  const QRect r = RectOf(image);
  QContextMenuEvent event(QContextMenuEvent::Mouse, r.center(), Body()->viewport()->mapToGlobal(r.center()));
  QApplication::sendEvent(Body()->viewport(), &event);
  window->Menu(u"popImage"_s)->close();

  QString proposed;
  bool openAfterSameName = false;
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_THE_NEW_FILE_NAME_IS_SAME_AS_OLD"_s, Ok());
  dialogs->ExpectForm(u"TfrmSaveImage"_s, [&](QDialog& d) {
    proposed = d.findChild<QLineEdit*>(u"fldFilename"_s)->text();
    if (const QString dir = qEnvironmentVariable("ZERUZI_SCREENSHOT_DIR"); !dir.isEmpty()) {
      EXPECT_TRUE(d.grab().save(dir + u"/save-image-dialog.png"_s));
    }
    SetText(d, "fldFilename", u"save-pic.png"_s);
    Click(d, "btnOK");
    openAfterSameName = d.result() == 0;
    SetText(d, "fldFilename", u"save-pic"_s);
    Click(d, "xbxGif");
    SetChecked(d, "xbxDeleteOriginal", true);
    Click(d, "btnOK");
    return int(mrCancel);
  });
  Item("mnuPopSaveImagetoanewname")->trigger();
  EXPECT_EQ(proposed, u"save-pic.jpg"_s) << "the last type used (JPG at first)";
  EXPECT_TRUE(openAfterSameName);
  const QString images = plIni.DirSharedImages;
  QImageReader reader(images + u"/save-pic.gif"_s);
  EXPECT_EQ(reader.format(), QByteArray("gif"));
  const QImage written = reader.read();
  EXPECT_EQ(written.size(), QSize(96, 64)) << "as the page shows it";
  EXPECT_NEAR(written.pixelColor(40, 30).red(), 220, 30);
  EXPECT_FALSE(QFileInfo::exists(images + u"/save-pic.png"_s)) << "the original was deleted as asked";
  ASSERT_EQ(PageImages().size(), 1u);
  image = PageImages()[0];
  EXPECT_EQ(image->ImageName, u"save-pic.gif"_s);
  EXPECT_EQ(QSize(image->Width, image->Height), QSize(96, 64));
  EXPECT_TRUE(window->PageEditors->Modified());
  // Saved, the page's pictures register names the new file only.
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(window->PageEditors->Modified());
  const QString pageKey = u"T"_s + QString::number(PageId(u"Writing pages"_s));
  EXPECT_EQ(Scalar(u"select group_concat(ImageName, ',') from Images where PageID = ?"_s, {pageKey}).toString(),
            u"save-pic.gif"_s);
}

// A double-click on a picture opens its properties: an invalid spacing is
// named with the form open and nothing written; OK writes every option as
// one undoable step and keeps the picture's hotspots.
TEST_F(InsertImageRoadTest, ADoubleClickOpensThePicturesPropertiesAndOkWritesThem) {
  Open();
  Select(PageId(u"Writing pages"_s));
  StartOfBody();
  ScriptDialog(MakePicture(u"props-pic.png"_s, Qt::red, {48, 32}));
  dialogs->ExpectForm(u"InsertImageCopied"_s, [](QDialog&) { return int(mrOk); });
  Item("mnuInsertImage")->trigger();
  ASSERT_EQ(PageImages().size(), 1u);
  TtqHotImage* image = PageImages()[0];
  THotSpot* spot = image->HotSpots().Add();
  spot->SetShapeType(stEllipse);
  spot->SetBounds(2, 2, 20, 12);
  spot->ContextString = u"IDH_CHART"_s;
  Item("mnuFileSaveProject")->trigger();

  bool openAfterBadSpacing = false;
  dialogs->Expect(TDialogKind::PlainMessage, u"horizontal spacing"_s, Ok());
  dialogs->ExpectForm(u"TfrmImageProperties"_s, [&](QDialog& d) {
    SetText(d, "fldHSpacing", u"wide"_s);
    Click(d, "btnOK");
    openAfterBadSpacing = d.result() == 0;
    SetText(d, "fldHSpacing", u"4"_s);
    SetText(d, "fldVSpacing", u"6"_s);
    SetText(d, "fldAltText", u"Sales chart"_s);
    SetText(d, "fldURL", u"https://example.com/sales"_s);
    SetText(d, "fldLayoutAlignment", u"Right"_s);
    SetText(d, "fldBorderThickness", u"2"_s);
    Click(d, "rbtRight");
    if (const QString dir = qEnvironmentVariable("ZERUZI_SCREENSHOT_DIR"); !dir.isEmpty()) {
      EXPECT_TRUE(d.grab().save(dir + u"/image-properties.png"_s));
    }
    Click(d, "btnOK");
    return int(mrCancel);
  });
  const QRect r = RectOf(image);
  QTest::mouseDClick(Body()->viewport(), Qt::LeftButton, {}, r.center());
  QCoreApplication::processEvents();
  EXPECT_TRUE(openAfterBadSpacing);
  ASSERT_EQ(PageImages().size(), 1u);
  image = PageImages()[0];
  EXPECT_EQ(image->HSpacing, 4);
  EXPECT_EQ(image->VSpacing, 6);
  EXPECT_EQ(image->HtmlAltText, u"Sales chart"_s);
  EXPECT_EQ(image->Url, u"https://example.com/sales"_s);
  EXPECT_EQ(image->HtmlAlignment, 2);
  EXPECT_EQ(image->BorderThickness, 2);
  EXPECT_EQ(image->WinHelpAlignment, 2);
  ASSERT_EQ(image->HotSpots().Count(), 1) << "the hotspots are kept";
  EXPECT_EQ(image->HotSpots().Items(0)->ShapeType(), stEllipse);
  EXPECT_TRUE(window->PageEditors->Modified());
  BodyEditor().Undo();
  ASSERT_EQ(PageImages().size(), 1u);
  EXPECT_EQ(PageImages()[0]->HtmlAltText, QString()) << "one undo takes the options back";
}

// Format > Object Properties on a picture the author inserted and clicked:
// the Image tab shows it, the Layout tab its own size; a width of 200 percent
// shows the picture twice as wide, resampled, with its alternate text for the
// web, and one undo takes it all back.
TEST_F(InsertImageRoadTest, ObjectPropertiesSizesAndDescribesAnInsertedPicture) {
  Open();
  TtqHotImage* image = InsertNewPicture(u"object-props.png"_s, Qt::darkGreen, {48, 32});
  ASSERT_NE(image, nullptr);
  QTest::mouseClick(Body()->viewport(), Qt::LeftButton, {}, RectOf(image).center());
  QCoreApplication::processEvents();
  QAction* command = MenuCommand({u"Format"_s, u"Object Properties"_s});
  ASSERT_NE(command, nullptr);
  ASSERT_TRUE(command->isEnabled()) << "offered for the picture the author clicked";

  QStringList tabs;
  QString defaultSize, widthShown, preview;
  dialogs->ExpectForm(u"TfrmRVItemProp"_s, [&](QDialog& d) {
    auto* pc = d.findChild<QTabWidget*>(u"pc"_s);
    for (int i = 0; i < pc->count(); ++i)
      if (pc->isTabVisible(i)) tabs << pc->tabText(i);
    auto* previewLabel = d.findChild<QLabel*>(u"imgPreview"_s);
    const QImage shown = previewLabel->pixmap().toImage();
    preview = shown.isNull() ? QString() : u"%1x%2"_s.arg(shown.width()).arg(shown.height());
    EXPECT_EQ(shown.isNull() ? QColor() : shown.pixelColor(10, 10), QColor(Qt::darkGreen));
    EXPECT_FALSE(d.findChild<QPushButton*>(u"btnChangeImage"_s)->isVisible())
        << "the page's picture is replaced by its own command";
    QTabBar* bar = pc->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    defaultSize = d.findChild<QLabel*>(u"lblDefSize"_s)->text();
    widthShown = d.findChild<QLineEdit*>(u"seImgWidth"_s)->text();
    auto* unit = d.findChild<QComboBox*>(u"cmbImgWidthUnit"_s);
    unit->setCurrentIndex(unit->findText(u"percent"_s));
    SetText(d, "seImgWidth", u"200"_s);
    SetText(d, "fldAlt", u"The green box"_s);
    Shot(&d, "object-properties-picture");
    Click(d, "btnOk");
    return int(mrCancel);
  });
  command->trigger();
  EXPECT_EQ(tabs, (QStringList{u"Image"_s, u"Layout"_s}));
  EXPECT_EQ(preview, u"48x32"_s);
  EXPECT_EQ(defaultSize, u"Default size: 48 x 32"_s);
  EXPECT_TRUE(widthShown.isEmpty()) << "shown at its own size";

  ASSERT_EQ(PageImages().size(), 1u);
  image = PageImages()[0];
  EXPECT_EQ(RectOf(image).size(), QSize(96, 32)) << "drawn twice as wide";
  EXPECT_EQ(image->Picture.Image().size(), QSize(96, 32)) << "resampled to the shown size";
  EXPECT_EQ(image->HelpContext, 1) << "sized by the author";
  EXPECT_EQ(image->HtmlAltText, u"The green box"_s);
  EXPECT_TRUE(window->PageEditors->Modified());
  Shot("object-properties-applied");
  BodyEditor().Undo();
  ASSERT_EQ(PageImages().size(), 1u);
  EXPECT_EQ(QSize(PageImages()[0]->Width, PageImages()[0]->Height), QSize(48, 32)) << "one undo takes it back";
  EXPECT_EQ(PageImages()[0]->HtmlAltText, QString());
}

TEST_F(InsertImageRoadTest, ASameNamePictureNeverReplacesTheOneInTheImagesFolder) {
  Open();
  Select(PageId(u"Writing pages"_s));
  StartOfBody();
  const QString images = plIni.DirSharedImages;
  QDir().mkpath(images);
  // A picture other pages may show, and a different one of the same name elsewhere.
  QImage theirs(20, 20, QImage::Format_RGB32);
  theirs.fill(Qt::green);
  ASSERT_TRUE(theirs.save(images + u"/shared-pic.png"_s));
  QFile original(images + u"/shared-pic.png"_s);
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  const QByteArray before = original.readAll();
  original.close();
  const QString mine = MakePicture(u"shared-pic.png"_s, Qt::blue, {30, 10});

  // No: nothing inserted, nothing copied.
  ScriptDialog(mine);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_IMAGE_NAME_TAKEN"_s, No());
  Item("mnuInsertImage")->trigger();
  EXPECT_TRUE(PageImages().empty());
  EXPECT_FALSE(window->PageEditors->Modified());
  EXPECT_FALSE(QFileInfo::exists(images + u"/shared-pic1.png"_s));

  // Yes: inserted under the free name the question named.
  ScriptDialog(mine);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_IMAGE_NAME_TAKEN"_s, Yes());
  dialogs->ExpectForm(u"InsertImageCopied"_s, [](QDialog&) { return int(mrOk); });
  Item("mnuInsertImage")->trigger();
  ASSERT_EQ(PageImages().size(), 1u);
  EXPECT_EQ(PageImages()[0]->ImageName, u"shared-pic1.png"_s);
  EXPECT_EQ(QSize(PageImages()[0]->Width, PageImages()[0]->Height), QSize(30, 10));
  for (const auto& record : dialogs->Shown())
    if (record.request.textKey == u"IDS_IMAGE_NAME_TAKEN"_s) {
      EXPECT_TRUE(record.request.text.contains(u"shared-pic1.png"_s)) << record.request.text.toStdString();
    }

  // The picture already in the folder: inserted as it lies, no question, no copy.
  ScriptDialog(images + u"/shared-pic.png"_s);
  Item("mnuInsertImage")->trigger();
  ASSERT_EQ(PageImages().size(), 2u);
  EXPECT_EQ(QDir(images).entryList({u"shared-pic*"_s}, QDir::Files).size(), 2);
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  EXPECT_EQ(original.readAll(), before) << "the picture other pages show is untouched";
}

TEST_F(InsertImageRoadTest, CancelInsertsNothingAndAReadOnlyPlaceOffersNoCommand) {
  Open();
  Select(PageId(u"Writing pages"_s));
  StartOfBody();
  dialogs->ExpectForm(u"TfrmInsertImage"_s, [](QDialog& d) {
    Click(d, "btnCancel");
    return int(mrCancel);
  });
  Item("mnuInsertImage")->trigger();
  EXPECT_TRUE(PageImages().empty());
  EXPECT_FALSE(window->PageEditors->Modified());

  BodyEditor().ReadOnly = true;
  window->UpdateEditingCommands();
  EXPECT_FALSE(Item("mnuInsertImage")->isEnabled());
  Item("mnuInsertImage")->trigger();  // no dialog: the strict responder would fail the test
  BodyEditor().ReadOnly = false;
  window->pcMain->setCurrentWidget(window->tsTasks);
  window->tsTasks->setFocus();
  QCoreApplication::processEvents();
  EXPECT_FALSE(Item("mnuInsertImage")->isEnabled()) << "no page editor to insert into";
}

// The hotspot editor from the picture's context menu, used with the mouse: a
// rectangle dragged from 50,50 to 45,45 is normalised and grows to 10 x 10; OK
// with an empty target names it and stays open; one drawn while zoomed in
// keeps picture pixels; OK writes the hotspots back (the page's ellipse the
// author never touched stays an ellipse) and Images/<name>.shg with them.
TEST_F(InsertImageRoadTest, TheHotspotEditorDrawsHotspotsWithTheMouseAndOkWritesThemAndTheShgFile) {
  Open();
  TtqHotImage* image = InsertNewPicture(u"map-pic.png"_s, QColor(40, 160, 90), {80, 60});
  ASSERT_NE(image, nullptr);
  AddEllipseHotspot(*image);
  const QRect r = RectOf(image);
  QContextMenuEvent event(QContextMenuEvent::Mouse, r.center(), Body()->viewport()->mapToGlobal(r.center()));
  QApplication::sendEvent(Body()->viewport(), &event);
  window->Menu(u"popImage"_s)->close();

  QString firstBox, zoomedBox;
  bool openWithoutTarget = false;
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_HOTSPOT_NEEDS_DESTINATION"_s, Ok());
  dialogs->ExpectForm(u"TfrmHotSpotEditor"_s, [&](QDialog& d) {
    QWidget* pb = d.findChild<QWidget*>(u"PB"_s);
    const auto box = [&d] {
      QStringList parts;
      for (const char* name : {"fldL", "fldT", "fldW", "fldH"})
        parts << d.findChild<QLineEdit*>(QString::fromLatin1(name))->text();
      return parts.join(u',');
    };
    Click(d, "btRect");
    QTest::mousePress(pb, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseMove(pb, QPoint(47, 47));
    QTest::mouseMove(pb, QPoint(45, 45));
    QTest::mouseRelease(pb, Qt::LeftButton, {}, QPoint(45, 45));
    firstBox = box();
    Click(d, "btnOK");
    openWithoutTarget = d.result() == 0;
    SetText(d, "fldJump", u"intro"_s);
    Click(d, "btZoomIn");  // the picture shows at 90 x 70
    Click(d, "btRect");
    QTest::mousePress(pb, Qt::LeftButton, {}, QPoint(9, 7));
    QTest::mouseMove(pb, QPoint(36, 35));
    QTest::mouseRelease(pb, Qt::LeftButton, {}, QPoint(36, 35));
    zoomedBox = box();
    SetText(d, "fldJump", u"www.example.com"_s);
    SetText(d, "fldType", u"Internet"_s);
    Shot(&d, "hotspot-editor");
    Click(d, "btnOK");
    return int(mrCancel);
  });
  Item("mnuPopEditHotSpots")->trigger();
  EXPECT_EQ(firstBox, u"45,45,10,10"_s);
  EXPECT_TRUE(openWithoutTarget);
  EXPECT_EQ(zoomedBox, u"8,6,24,24"_s) << "picture pixels at any zoom";
  ASSERT_EQ(PageImages().size(), 1u);
  image = PageImages()[0];
  ASSERT_EQ(image->HotSpots().Count(), 3);
  EXPECT_EQ(image->HotSpots().Items(0)->ShapeType(), stEllipse) << "a shape the author did not change is kept";
  EXPECT_EQ(image->HotSpots().Items(1)->GetBoundsRect(), QRect(QPoint(45, 45), QPoint(55, 55)));
  EXPECT_EQ(image->HotSpots().Items(1)->Hint, u"intro"_s);
  EXPECT_EQ(image->HotSpots().Items(2)->JumpType, 3);
  EXPECT_EQ(image->HotSpots().Items(2)->ID, 3);
  EXPECT_TRUE(window->PageEditors->Modified());

  QImage shgPicture;
  std::vector<image::TShgHotspot> records;
  QString error;
  ASSERT_TRUE(image::ReadShgFile(plIni.DirSharedImages + u"/map-pic.shg"_s, &shgPicture, &records, &error))
      << error.toStdString();
  EXPECT_EQ(shgPicture.size(), QSize(80, 60));
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(QRect(QPoint(records[1].Left, records[1].Top), QPoint(records[1].Right, records[1].Bottom)),
            QRect(QPoint(45, 45), QPoint(55, 55)));
  EXPECT_EQ(records[2].Target, u"www.example.com"_s);
  EXPECT_EQ(records[2].Type, image::ShgInternet);
  BodyEditor().Undo();
  ASSERT_EQ(PageImages().size(), 1u);
  EXPECT_EQ(PageImages()[0]->HotSpots().Count(), 1) << "one undo takes the hotspots back";
}

// The picture's properties and its hotspot editor open on a project saved
// with everything: the text typed just before is in the project file while
// either is shown, so the links the editor makes go with the page as it stands.
TEST_F(InsertImageRoadTest, ThePicturesDialogsOpenOnAProjectSavedWithEverything) {
  Open();
  TtqHotImage* image = InsertNewPicture(u"saved-pic.png"_s, QColor(90, 60, 200), {48, 32});
  ASSERT_NE(image, nullptr);
  Item("mnuFileSaveProject")->trigger();
  const int page = PageId(u"Writing pages"_s);
  const auto typeAtTheEnd = [this](const QString& text) {
    StartOfBody();
    Key(Qt::Key_End, Qt::ControlModifier);
    Type(text);
    ASSERT_TRUE(window->PageEditors->Modified());
    Key(Qt::Key_Home, Qt::ControlModifier);  // the picture in view again
  };
  QString storedWithProperties, storedWithHotspots;
  typeAtTheEnd(u" Typed before the properties"_s);
  dialogs->ExpectForm(u"TfrmImageProperties"_s, [&](QDialog& d) {
    storedWithProperties = StoredBody(page)->RVData()->GetPlainText();
    Click(d, "btnCancel");
    return d.result();
  });
  QRect r = RectOf(image);
  QTest::mouseDClick(Body()->viewport(), Qt::LeftButton, {}, r.center());
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_TRUE(storedWithProperties.contains(u"Typed before the properties"_s)) << storedWithProperties.toStdString();

  typeAtTheEnd(u" and before the hotspots"_s);
  dialogs->ExpectForm(u"TfrmHotSpotEditor"_s, [&](QDialog& d) {
    storedWithHotspots = StoredBody(page)->RVData()->GetPlainText();
    Click(d, "btnCancel");
    return d.result();
  });
  ASSERT_EQ(PageImages().size(), 1u);
  r = RectOf(PageImages()[0]);
  QContextMenuEvent event(QContextMenuEvent::Mouse, r.center(), Body()->viewport()->mapToGlobal(r.center()));
  QApplication::sendEvent(Body()->viewport(), &event);
  window->Menu(u"popImage"_s)->close();
  Item("mnuPopEditHotSpots")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_TRUE(storedWithHotspots.contains(u"and before the hotspots"_s)) << storedWithHotspots.toStdString();
}

// A picture whose alignment is stored as -1 (pages made elsewhere carry it)
// holds 0 once its properties were opened, even when they are cancelled, so
// the next save of the page stores 0.
TEST_F(InsertImageRoadTest, OpeningThePropertiesOfAPictureAlignedMinusOneMakesItZero) {
  Open();
  TtqHotImage* image = InsertNewPicture(u"align-pic.png"_s, QColor(200, 120, 40), {40, 24});
  ASSERT_NE(image, nullptr);
  image->HtmlAlignment = -1;
  Item("mnuFileSaveProject")->trigger();
  const int page = PageId(u"Writing pages"_s);
  const auto storedAlignment = [&] {
    const std::unique_ptr<rv::TRichView> stored = StoredBody(page);
    int alignment = 99;
    stored->RVData()->ForEachItem([&](rv::TCustomRVData* d, int i) {
      auto* item = dynamic_cast<rv::TRVControlItemInfo*>(d->GetItem(i));
      if (auto* picture = item ? dynamic_cast<TtqHotImage*>(item->Control.get()) : nullptr) {
        alignment = picture->HtmlAlignment;
        return false;
      }
      return true;
    });
    return alignment;
  };
  ASSERT_EQ(storedAlignment(), -1);

  int shown = -2;
  dialogs->ExpectForm(u"TfrmImageProperties"_s, [&](QDialog& d) {
    shown = d.findChild<QComboBox*>(u"fldLayoutAlignment"_s)->currentIndex();
    Click(d, "btnCancel");
    return d.result();
  });
  QTest::mouseDClick(Body()->viewport(), Qt::LeftButton, {}, RectOf(image).center());
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_EQ(shown, 0);
  ASSERT_EQ(PageImages().size(), 1u);
  EXPECT_EQ(PageImages()[0]->HtmlAlignment, 0);
  StartOfBody();
  Type(u"!"_s);
  Item("mnuFileSaveProject")->trigger();
  EXPECT_EQ(storedAlignment(), 0);
}

// The hotspot editor's Link To field offers the project's pages as the author
// types: topics while the type is Topic, popups while it is Popup, nothing for
// an address, which is still typed freely.
TEST_F(InsertImageRoadTest, TheHotspotTargetOffersTheProjectsPagesWhileTyping) {
  Open();
  TtqHotImage* image = InsertNewPicture(u"offer-pic.png"_s, QColor(90, 40, 160), {80, 60});
  ASSERT_NE(image, nullptr);
  const QRect r = RectOf(image);
  QContextMenuEvent event(QContextMenuEvent::Mouse, r.center(), Body()->viewport()->mapToGlobal(r.center()));
  QApplication::sendEvent(Body()->viewport(), &event);
  window->Menu(u"popImage"_s)->close();

  struct TOffer {
    const char* type;
    const char* typed;
    QStringList offered;
  };
  const TOffer cases[] = {
      {"Topic", "TABL", {u"tables_and_pictures"_s}},
      {"Topic", "pages", {u"writing_pages"_s}},
      {"Popup", "popup", {u"what_is_a_popup"_s}},
      {"Popup", "tabl", {}},
      {"Internet", "www", {}},
  };
  QString typedAddress;
  dialogs->ExpectForm(u"TfrmHotSpotEditor"_s, [&](QDialog& d) {
    QWidget* pb = d.findChild<QWidget*>(u"PB"_s);
    Click(d, "btRect");
    QTest::mousePress(pb, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(pb, QPoint(30, 30));
    QTest::mouseRelease(pb, Qt::LeftButton, {}, QPoint(30, 30));
    auto* jump = d.findChild<QLineEdit*>(u"fldJump"_s);
    for (const TOffer& c : cases) {
      SCOPED_TRACE(std::string(c.type) + " " + c.typed);
      SetText(d, "fldType", QString::fromLatin1(c.type));
      jump->clear();
      jump->setFocus();
      QTest::keyClicks(jump, QString::fromLatin1(c.typed));
      QCompleter* completer = jump->completer();
      if (!completer) {
        ADD_FAILURE() << "Link To offers nothing";
        continue;
      }
      QStringList offered;
      for (int i = 0; completer->setCurrentRow(i); ++i) offered << completer->currentCompletion();
      offered.sort();
      EXPECT_EQ(offered, c.offered);
      if (completer->popup()) completer->popup()->hide();
    }
    jump->clear();
    QTest::keyClicks(jump, u"https://example.org/x.html"_s);
    typedAddress = jump->text();
    return int(mrCancel);
  });
  Item("mnuPopEditHotSpots")->trigger();
  EXPECT_EQ(typedAddress, u"https://example.org/x.html"_s);
}

// A target typed into Link To leaves the offered pages open below it; the
// author's click on OK both closes that list and is OK's click.
TEST_F(InsertImageRoadTest, OkTakesTheFirstClickWhileLinkToOffersPages) {
  Open();
  TtqHotImage* image = InsertNewPicture(u"first-click-pic.png"_s, QColor(160, 90, 40), {80, 60});
  ASSERT_NE(image, nullptr);
  const QRect r = RectOf(image);
  QContextMenuEvent event(QContextMenuEvent::Mouse, r.center(), Body()->viewport()->mapToGlobal(r.center()));
  QApplication::sendEvent(Body()->viewport(), &event);
  window->Menu(u"popImage"_s)->close();

  bool listShown = false;
  int resultAfterOneClick = -1;
  dialogs->ExpectForm(u"TfrmHotSpotEditor"_s, [&](QDialog& d) {
    QWidget* pb = d.findChild<QWidget*>(u"PB"_s);
    Click(d, "btRect");
    QTest::mousePress(pb, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(pb, QPoint(30, 30));
    QTest::mouseRelease(pb, Qt::LeftButton, {}, QPoint(30, 30));
    // Off screen, the dialog's window stays where the window system put it:
    // the dialog is placed there too, so the window's and the widgets'
    // positions agree as they do on a screen.
    d.move(d.windowHandle()->position());
    auto* jump = d.findChild<QLineEdit*>(u"fldJump"_s);
    jump->setFocus();
    QTest::keyClicks(jump, u"writing"_s);
    listShown = jump->completer()->popup()->isVisible();
    auto* ok = d.findChild<QPushButton*>(u"btnOK"_s);
    // Through the dialog's window, as the window system delivers a click
    // while the list is open.
    const QPoint at = ok->mapTo(&d, ok->rect().center());
    QTest::mouseClick(d.windowHandle(), Qt::LeftButton, {}, at);
    resultAfterOneClick = d.result();
    return int(mrCancel);
  });
  Item("mnuPopEditHotSpots")->trigger();
  EXPECT_TRUE(listShown) << "the pages are offered while typing";
  EXPECT_EQ(resultAfterOneClick, int(QDialog::Accepted));
  ASSERT_EQ(PageImages().size(), 1u);
  ASSERT_EQ(PageImages()[0]->HotSpots().Count(), 1);
  EXPECT_EQ(PageImages()[0]->HotSpots().Items(0)->Hint, u"writing"_s);
}

// Choosing an SHG file in Insert Image: its picture is written as a PNG beside
// it, that PNG is inserted and the page image carries the SHG's hotspots.
TEST_F(InsertImageRoadTest, AnShgChosenInInsertImageBecomesAPngWithItsHotspots) {
  Open();
  Select(PageId(u"Writing pages"_s));
  StartOfBody();
  const QString shg = tmp.path() + u"/pictures/diagram.shg"_s;
  QDir().mkpath(QFileInfo(shg).absolutePath());
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(QColor(10, 20, 200));
  ASSERT_TRUE(image::WriteShgFile(shg, picture,
                                  {{1, 2, 21, 12, u"intro#top"_s, u"1"_s, image::ShgTopic},
                                   {20, 15, 39, 29, u"note"_s, u"2"_s, image::ShgPopup}}));
  dialogs->ExpectForm(u"TfrmInsertImage"_s, [&](QDialog& d) {
    static_cast<TfrmInsertImage&>(d).GoToFolder(QFileInfo(shg).absolutePath());
    static_cast<TfrmInsertImage&>(d).SelectFile(u"diagram.shg"_s);
    EXPECT_EQ(d.windowTitle(), u"Insert Image - diagram.shg"_s) << "the file's name, not its whole path";
    Click(d, "btnOK");
    return int(mrCancel);
  });
  dialogs->ExpectForm(u"InsertImageCopied"_s, [](QDialog&) { return int(mrOk); });
  Item("mnuInsertImage")->trigger();
  EXPECT_TRUE(QFileInfo(tmp.path() + u"/pictures/diagram.png"_s).isFile()) << "the PNG beside the SHG";
  ASSERT_EQ(PageImages().size(), 1u);
  TtqHotImage* image = PageImages()[0];
  EXPECT_EQ(image->ImageName, u"diagram.png"_s);
  EXPECT_EQ(QSize(image->Width, image->Height), QSize(40, 30));
  ASSERT_EQ(image->HotSpots().Count(), 2);
  EXPECT_EQ(image->HotSpots().Items(0)->GetBoundsRect(), QRect(QPoint(1, 2), QPoint(21, 12)));
  EXPECT_EQ(image->HotSpots().Items(0)->Hint, u"intro#top"_s);
  EXPECT_EQ(image->HotSpots().Items(1)->JumpType, 1);
}

// A resized GIF picture with two hotspots, saved, then compiled by the real
// program: the page inside the .chm has a map of two areas over its GIF,
// which has the shown size; headless Chromium draws the page.
TEST_F(InsertImageRoadTest, AResizedGifWithTwoHotspotsIsCompiledWithAMapOfTwoAreas) {
  Open();
  Select(PageId(u"Writing pages"_s));
  StartOfBody();
  const QString gif = tmp.path() + u"/pictures/map-button.gif"_s;
  QDir().mkpath(QFileInfo(gif).absolutePath());
  {
    QImage source(30, 20, QImage::Format_RGB32);
    source.fill(QColor(0, 102, 204));
    ASSERT_TRUE(image::SaveGif(source, gif, image::TGifPalette::Auto));
  }
  ScriptDialog(gif);
  dialogs->ExpectForm(u"InsertImageCopied"_s, [](QDialog&) { return int(mrOk); });
  Item("mnuInsertImage")->trigger();
  ASSERT_EQ(PageImages().size(), 1u);
  TtqHotImage* image = PageImages()[0];
  BodyEditor().ResizeControl(ItemOf(image), 60, 40, true);
  ASSERT_EQ(image->HelpContext, 1);
  const struct {
    QRect box;
    const char* target;
    int type;
  } spots[] = {{QRect(QPoint(2, 2), QPoint(28, 18)), "Keywords and the index", 0},
               {QRect(QPoint(30, 20), QPoint(58, 38)), "https://example.com/", 3}};
  for (const auto& s : spots) {
    THotSpot* spot = image->HotSpots().Add();
    spot->SetShapeType(stRectangle);
    spot->SetBounds(s.box.left(), s.box.top(), s.box.right(), s.box.bottom());
    spot->SetShapeType(stPolygon);
    spot->Hint = QString::fromUtf8(s.target);
    spot->JumpType = spot->ID = s.type;
  }
  window->PageEditors->Core->BO_RV_MODIFIED = true;
  Item("mnuFileSaveProject")->trigger();
  const QString demo = project;
  window->close();
  window.reset();

  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  QString folder;
  const QString chm = CompileChm(demo, folder);
  ASSERT_FALSE(chm.isEmpty());
  QString pageFile;
  FindCompiledPage(folder, [](const QString& text) { return text.contains(u"map-button.gif"_s); }, &pageFile);
  ASSERT_FALSE(pageFile.isEmpty());
  const QString inside = QDir(folder).relativeFilePath(pageFile);
  const QString page = QString::fromUtf8(ChmFile(chm, u"/"_s + inside));
  ASSERT_FALSE(page.isEmpty()) << "the .chm holds " << inside.toStdString();
  const QRegularExpression map(u"<map name=\"(map\\d+)\">(.*?)</map>"_s, QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch found = map.match(page);
  ASSERT_TRUE(found.hasMatch()) << page.toStdString();
  EXPECT_EQ(found.captured(2).count(u"<area"_s, Qt::CaseInsensitive), 2) << found.captured(2).toStdString();
  EXPECT_TRUE(page.contains(u"usemap=\"#"_s + found.captured(1) + u'"')) << "the picture uses the map";
  EXPECT_TRUE(found.captured(2).contains(u"coords=\"30,20,58,38,\""_s)) << found.captured(2).toStdString();
  EXPECT_TRUE(found.captured(2).contains(u"https://example.com/"_s));
  const QRegularExpression img(u"<img[^>]*src=\"([^\"]*map-button\\.gif)\""_s, QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch source = img.match(page);
  ASSERT_TRUE(source.hasMatch());
  const QString reference =
      QDir::cleanPath(QFileInfo(inside).path() + u'/' + source.captured(1));
  const QByteArray inChm = ChmFile(chm, u"/"_s + reference);
  EXPECT_TRUE(inChm.startsWith("GIF8"));
  EXPECT_EQ(QImage::fromData(inChm).size(), QSize(60, 40));
  if (const QString dir = qEnvironmentVariable("ZERUZI_SCREENSHOT_DIR"); !dir.isEmpty() && !Chromium().isEmpty()) {
    QProcess chromium;
    chromium.start(Chromium(), {u"--headless"_s, u"--no-sandbox"_s, u"--disable-gpu"_s,
                                u"--screenshot="_s + dir + u"/compiled-map-page.png"_s, u"--window-size=900,700"_s,
                                QUrl::fromLocalFile(pageFile).toString()});
    chromium.waitForFinished(60000);
  }
}

// Diagnosis > Convert all Images to JPGs on the demo project: the page's PNG
// picture is written as a JPEG beside it, the page names the JPEG at the same
// size once saved and loaded again, and the closing message shows.
TEST_F(InsertImageRoadTest, ConvertAllImagesToJpgsRepointsThePagesPngPictures) {
  Open();
  const int page = PageId(u"Writing pages"_s);
  TtqHotImage* image = InsertNewPicture(u"convert-pic.png"_s, QColor(30, 90, 200), {64, 48});
  ASSERT_NE(image, nullptr);
  BodyEditor().ResizeControl(ItemOf(image), 96, 72, true);
  Item("mnuFileSaveProject")->trigger();

  dialogs->Expect(TDialogKind::MessageBox, u"IDS_ALL_PNG_IMAGES_CONVERTED_TO_JPGS"_s, Ok());
  Item("ConvertallImagestoJPGs1")->trigger();
  const QString images = plIni.DirSharedImages;
  EXPECT_TRUE(QFileInfo(images + u"/convert-pic.jpg"_s).size() > 0);
  EXPECT_TRUE(QFileInfo::exists(images + u"/convert-pic.png"_s));
  Select(PageId(u"Keywords and the index"_s));
  Select(page);
  ASSERT_EQ(PageImages().size(), 1u);
  EXPECT_EQ(PageImages()[0]->ImageName, u"convert-pic.jpg"_s);
  EXPECT_EQ(QSize(PageImages()[0]->Width, PageImages()[0]->Height), QSize(96, 72)) << "the author's size stays";
  EXPECT_FALSE(window->PageEditors->Modified());
}

// The picture's double-click opens its properties, whose HotSpots... button
// leads to the hotspot editor: a press inside the ellipse and a drag of 10
// pixels moves it; a hotspot whose box the author changed is written back as
// a rectangle with that box, keeping its target.
TEST_F(InsertImageRoadTest, HotSpotsFromThePropertiesMovesAHotspotWithTheMouse) {
  Open();
  TtqHotImage* image = InsertNewPicture(u"move-pic.png"_s, QColor(250, 200, 40), {48, 32});
  ASSERT_NE(image, nullptr);
  AddEllipseHotspot(*image);

  dialogs->ExpectForm(u"TfrmImageProperties"_s, [](QDialog& d) {
    Click(d, "btnHotSpots");
    return int(mrCancel);
  });
  QString moved;
  dialogs->ExpectForm(u"TfrmHotSpotEditor"_s, [&](QDialog& d) {
    QWidget* pb = d.findChild<QWidget*>(u"PB"_s);
    QTest::mousePress(pb, Qt::LeftButton, {}, QPoint(11, 7));
    QTest::mouseMove(pb, QPoint(12, 8));  // within a pixel: stays
    QTest::mouseMove(pb, QPoint(21, 17));
    QTest::mouseRelease(pb, Qt::LeftButton, {}, QPoint(21, 17));
    moved = d.findChild<QLineEdit*>(u"fldL"_s)->text() + u',' + d.findChild<QLineEdit*>(u"fldT"_s)->text();
    Click(d, "btnOK");
    return int(mrCancel);
  });
  const QRect r = RectOf(image);
  QTest::mouseDClick(Body()->viewport(), Qt::LeftButton, {}, r.center());
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(moved, u"12,12"_s);
  ASSERT_EQ(PageImages().size(), 1u);
  image = PageImages()[0];
  ASSERT_EQ(image->HotSpots().Count(), 1);
  const THotSpot& spot = *image->HotSpots().Items(0);
  EXPECT_EQ(spot.ShapeType(), stPolygon);
  EXPECT_EQ(spot.GetBoundsRect(), QRect(QPoint(12, 12), QPoint(30, 22)));
  EXPECT_EQ(spot.Hint, u"IDH_CHART"_s);
  EXPECT_TRUE(QFileInfo::exists(plIni.DirSharedImages + u"/move-pic.shg"_s));
}


// A picture put into a table cell is a picture like any other: a double-click
// opens its properties and OK writes them, a right-click offers its commands.
TEST_F(InsertImageRoadTest, APictureInATableCellHasItsPropertiesAndCommands) {
  Open();
  Select(PageId(u"Tables and pictures"_s));
  rv::TCustomRVData* cell = nullptr;
  int textItem = -1;
  BodyEditor().RVData()->ForEachItem([&](rv::TCustomRVData* d, int i) {
    if (d != BodyEditor().RVData() && d->GetItem(i)->IsText() && d->GetItemText(i) == u"any browser"_s) {
      cell = d;
      textItem = i;
      return false;
    }
    return true;
  });
  ASSERT_NE(cell, nullptr) << "the demo's table has the cell";
  QTextCursor found = Body()->document()->find(u"any browser"_s);
  ASSERT_FALSE(found.isNull());
  found.setPosition(found.selectionStart() + 2);
  QTest::mouseClick(Body()->viewport(), Qt::LeftButton, {}, Body()->cursorRect(found).center());
  QCoreApplication::processEvents();
  ASSERT_TRUE(BodyEditor().CaretInTable());
  ScriptDialog(MakePicture(u"cell-pic.png"_s, Qt::blue, {40, 24}));
  dialogs->ExpectForm(u"InsertImageCopied"_s, [](QDialog&) { return int(mrOk); });
  Item("mnuInsertImage")->trigger();
  TtqHotImage* image = nullptr;
  int imageItem = -1;
  for (int i = 0; i < cell->ItemCount(); ++i)
    if (auto* item = dynamic_cast<rv::TRVControlItemInfo*>(cell->GetItem(i)))
      if (auto* found = dynamic_cast<TtqHotImage*>(item->Control.get())) {
        image = found;
        imageItem = i;
      }
  ASSERT_NE(image, nullptr) << "the picture went into the cell";
  Item("mnuFileSaveProject")->trigger();

  dialogs->ExpectForm(u"TfrmImageProperties"_s, [](QDialog& d) {
    SetText(d, "fldAltText", u"Browser"_s);
    Click(d, "btnOK");
    return int(mrCancel);
  });
  const QRect r = Body()->ItemRect(cell, imageItem);
  QTest::mouseDClick(Body()->viewport(), Qt::LeftButton, {}, r.center());
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialogs->AllConsumed()) << "the double-click opened the properties";
  EXPECT_EQ(image->HtmlAltText, u"Browser"_s);
  EXPECT_TRUE(window->PageEditors->Modified());

  // The right-click on it offers the picture's commands.
  QWidget* viewport = Body()->viewport();
  QContextMenuEvent event(QContextMenuEvent::Mouse, r.center(), viewport->mapToGlobal(r.center()));
  QApplication::sendEvent(viewport, &event);
  QCoreApplication::processEvents();
  QMenu* menu = window->Menu(u"popImage"_s);
  ASSERT_TRUE(menu->isVisible());
  EXPECT_TRUE(Item("mnuPopDeleteImage")->isEnabled());
  EXPECT_TRUE(Item("mnuPopImageProperties")->isEnabled());
  Shot("cell-picture-menu");
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(Item("mnuPopDeleteImage")).center());
  QCoreApplication::processEvents();
  bool left = false;
  for (int i = 0; i < cell->ItemCount(); ++i)
    if (auto* item = dynamic_cast<rv::TRVControlItemInfo*>(cell->GetItem(i)))
      left = left || dynamic_cast<TtqHotImage*>(item->Control.get());
  EXPECT_FALSE(left) << "Delete Image removed it from the cell";
  EXPECT_TRUE(BodyText().contains(u"any browser"_s)) << "and nothing else";
}

// A picture in a table cell is resized with its corner handle: that picture
// takes the new size, on screen and in the saved page, and no other item of
// the page changes.
TEST_F(InsertImageRoadTest, APictureInATableCellIsResizedWithItsCornerHandle) {
  Open();
  Select(PageId(u"Tables and pictures"_s));
  // The author's own picture at the start of the body, outside the table.
  StartOfBody();
  ScriptDialog(MakePicture(u"top-pic.png"_s, Qt::green, {48, 32}));
  dialogs->ExpectForm(u"InsertImageCopied"_s, [](QDialog&) { return int(mrOk); });
  Item("mnuInsertImage")->trigger();
  std::vector<QSize> before;
  for (const TtqHotImage* image : PageImages()) before.push_back({image->Width, image->Height});
  ASSERT_FALSE(before.empty());

  QTextCursor found = Body()->document()->find(u"any browser"_s);
  ASSERT_FALSE(found.isNull());
  found.setPosition(found.selectionStart() + 2);
  QTest::mouseClick(Body()->viewport(), Qt::LeftButton, {}, Body()->cursorRect(found).center());
  QCoreApplication::processEvents();
  ASSERT_TRUE(BodyEditor().CaretInTable());
  ScriptDialog(MakePicture(u"cell-resize.png"_s, Qt::blue, {40, 24}));
  dialogs->ExpectForm(u"InsertImageCopied"_s, [](QDialog&) { return int(mrOk); });
  Item("mnuInsertImage")->trigger();
  rv::TCustomRVData* cell = nullptr;
  TtqHotImage* image = nullptr;
  int imageItem = -1;
  BodyEditor().RVData()->ForEachItem([&](rv::TCustomRVData* d, int i) {
    if (d == BodyEditor().RVData()) return true;
    if (auto* item = dynamic_cast<rv::TRVControlItemInfo*>(d->GetItem(i)))
      if (auto* picture = dynamic_cast<TtqHotImage*>(item->Control.get()); picture && picture->Width == 40) {
        cell = d;
        image = picture;
        imageItem = i;
        return false;
      }
    return true;
  });
  ASSERT_NE(image, nullptr) << "the picture went into the cell";
  Key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_FALSE(window->PageEditors->Modified());

  const QRect shown = Body()->ItemRect(cell, imageItem);
  ASSERT_EQ(shown.size(), QSize(40, 24));
  test::DragBottomRightCorner(Body()->viewport(), shown, QPoint(20, 10));
  EXPECT_EQ(QSize(image->Width, image->Height), QSize(60, 34)) << "the picture dragged";
  EXPECT_EQ(Body()->ItemRect(cell, imageItem).size(), QSize(60, 34)) << "drawn at its new size";
  EXPECT_EQ(image->HelpContext, 1) << "resized by the author";
  std::vector<QSize> after;
  for (const TtqHotImage* other : PageImages()) after.push_back({other->Width, other->Height});
  EXPECT_EQ(after, before) << "the pictures outside the table keep their size";
  EXPECT_TRUE(window->PageEditors->Modified());
  Shot("cell-picture-resized");

  // Saved at that size: the page comes back with it.
  Key(Qt::Key_S, Qt::ControlModifier);
  Select(PageId(u"Writing pages"_s));
  Select(PageId(u"Tables and pictures"_s));
  QSize stored;
  BodyEditor().RVData()->ForEachItem([&](rv::TCustomRVData* d, int i) {
    if (d == BodyEditor().RVData()) return true;
    if (auto* item = dynamic_cast<rv::TRVControlItemInfo*>(d->GetItem(i)))
      if (auto* picture = dynamic_cast<TtqHotImage*>(item->Control.get())) stored = {picture->Width, picture->Height};
    return true;
  });
  EXPECT_EQ(stored, QSize(60, 34));
}

// A double-click on a picture of a locked page says why nothing opens.
TEST_F(InsertImageRoadTest, ADoubleClickedPictureOfALockedPageSaysThePageIsLocked) {
  Open();
  Select(PageId(u"Tables and pictures"_s));
  StartOfBody();
  ScriptDialog(MakePicture(u"locked-pic.png"_s, Qt::red, {40, 24}));
  dialogs->ExpectForm(u"InsertImageCopied"_s, [](QDialog&) { return int(mrOk); });
  Item("mnuInsertImage")->trigger();
  Item("mnuFileSaveProject")->trigger();
  rv::TCustomRVData* data = nullptr;
  int pictureItem = -1;
  BodyEditor().RVData()->ForEachItem([&](rv::TCustomRVData* d, int i) {
    auto* item = dynamic_cast<rv::TRVControlItemInfo*>(d->GetItem(i));
    if (item && dynamic_cast<TtqHotImage*>(item->Control.get())) {
      data = d;
      pictureItem = i;
      return false;
    }
    return true;
  });
  ASSERT_GE(pictureItem, 0) << "the picture is on the page";
  // Locked on the Properties tab, as the author does it.
  auto clickTab = [this](QWidget* page) {
    QTabBar* bar = window->pcRtf->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(window->pcRtf->indexOf(page)).center());
    QCoreApplication::processEvents();
  };
  clickTab(window->tsProperties);
  QCheckBox* lock = window->frmMainProps->xbxLock;
  ASSERT_TRUE(lock->isVisible());
  QTest::mouseClick(lock, Qt::LeftButton, {}, QPoint(6, lock->height() / 2));
  ASSERT_TRUE(window->PageEditors->rvScroll.ReadOnly);
  clickTab(window->tsRvEdit);

  dialogs->Expect(TDialogKind::MessageBox, u"IDS_PAGE_LOCKED"_s, Ok());
  const QRect r = Body()->ItemRect(data, pictureItem);
  QTest::mouseDClick(Body()->viewport(), Qt::LeftButton, {}, r.center());
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
}

// The page editor's menu as a person opens it: Add as a Keyword only with
// text selected; in a table, the Table sub-menu with the table commands; and
// Set Project Background Colors opens the project settings on their page.
TEST_F(InsertImageRoadTest, TheEditorMenuOffersTheTableCommandsKeywordsAndBackgroundColours) {
  Open();
  InstallSettingsDialogs(*window);
  Select(PageId(u"Tables and pictures"_s));
  StartOfBody();
  const QPoint at(20, 10);
  auto shown = [](const QList<test::TShownMenu>& menus, const QString& name) {
    // Closed, as Escape would, before the next keys reach the page.
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    QCoreApplication::processEvents();
    for (const test::TShownMenu& menu : menus)
      if (menu.name == name) return menu.items;
    return QStringList();
  };
  Type(u"Installing "_s);
  Key(Qt::Key_Home);
  for (int i = 0; i < 10; ++i) Key(Qt::Key_Right, Qt::ShiftModifier);
  ASSERT_TRUE(BodyEditor().SelectionExists());
  QTextCursor inWord = Body()->document()->find(u"Installing"_s);
  ASSERT_FALSE(inWord.isNull());
  inWord.setPosition(inWord.selectionStart() + 4);
  QStringList items = shown(test::RightClick(Body(), Body()->cursorRect(inWord).center()), u"popRV"_s);
  ASSERT_FALSE(items.isEmpty());
  EXPECT_TRUE(Item("mnuPopAddKeyword")->isEnabled()) << "a word is selected";

  // A click leaves the selection; without one there is nothing to add.
  QTest::mouseClick(Body()->viewport(), Qt::LeftButton, {}, at);
  QCoreApplication::processEvents();
  ASSERT_FALSE(BodyEditor().SelectionExists());
  items = shown(test::RightClick(Body(), at), u"popRV"_s);
  EXPECT_TRUE(items.contains(u"mnuPopSetProjectBackgroundColors"_s));
  EXPECT_FALSE(items.contains(u"mnuPopTableItem"_s)) << "the caret is not in a table";
  EXPECT_FALSE(Item("mnuPopAddKeyword")->isEnabled()) << "nothing is selected";

  QTextCursor found = Body()->document()->find(u"any browser"_s);
  ASSERT_FALSE(found.isNull());
  found.setPosition(found.selectionStart() + 2);
  const QPoint inCell = Body()->cursorRect(found).center();
  QTest::mouseClick(Body()->viewport(), Qt::LeftButton, {}, inCell);
  QCoreApplication::processEvents();
  ASSERT_TRUE(BodyEditor().CaretInTable());
  items = shown(test::RightClick(Body(), inCell), u"popRV"_s);
  EXPECT_TRUE(items.contains(u"mnuPopTableItem"_s));
  QStringList table;
  for (QAction* action : window->Menu(u"mnuPopTable"_s)->actions())
    if (!action->isSeparator()) table << action->objectName();
  EXPECT_TRUE(table.contains(u"mnuTableInsertRowAbove"_s)) << table.join(u", "_s).toStdString();
  EXPECT_TRUE(Item("mnuTableInsertRowAbove")->isEnabled()) << "the caret is in a table";

  bool onColours = false;
  dialogs->ExpectForm(u"TfrmSettings"_s, [&onColours](QDialog& d) {
    auto& form = static_cast<TfrmSettings&>(d);
    onColours = form.pcMain->currentWidget() == form.tsBackgroundColors;
    return int(mrCancel);
  });
  Item("mnuPopSetProjectBackgroundColors")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_TRUE(onColours) << "opened on the background colours";
}

}  // namespace
}  // namespace zeruzi
