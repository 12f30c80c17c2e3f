// insert_image_dialog_test.cpp
//
// The insert-image dialog as the author uses it, shown through the modal seam
// with the scripted responder filling its fields and pressing its buttons: a
// name without an extension and a file that does not exist are refused with
// the dialog still open; a typed name is taken in the folder shown, a typed
// full path as it stands; size and favourites reach the settings file only
// through OK, at most twenty favourites.
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include "app/globals.h"
#include "app/ini_helpers.h"
#include "app/ui_texts.h"
#include "common/seam_test.h"
#include "editing/ui/tq_insert_image.h"
#include "platform/ui/modal.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

class InsertImageDialogTest : public test::SeamTest {
 protected:
  void SetUp() override {
    SeamTest::SetUp();
    if (!SL_UI_TEXTS) CreateUITextTables();
    LoadLanguage(u"English"_s, *SL_UI_TEXTS);
    ASSERT_TRUE(tmp.isValid());
    pictures = tmp.path() + u"/pictures"_s;
    QDir().mkpath(pictures);
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    ASSERT_TRUE(image.save(pictures + u"/sun.png"_s));
    QFile noExtension(pictures + u"/sun"_s);
    ASSERT_TRUE(noExtension.open(QIODevice::WriteOnly));
    settings = tmp.path() + u"/settings.ini"_s;
  }
  // Shows a dialog opened on the pictures folder; act plays the author.
  int Show(TfrmInsertImage& dialog, std::function<void(TfrmInsertImage&)> act) {
    dialog.SetStartFolder(pictures);
    dialogs->ExpectForm(u"TfrmInsertImage"_s, [act](QDialog& d) {
      act(static_cast<TfrmInsertImage&>(d));
      return int(mrCancel);
    });
    return ExecModal(dialog, u"TfrmInsertImage"_s);
  }
  QTemporaryDir tmp;
  QString pictures, settings;
};

TEST_F(InsertImageDialogTest, ANameWithoutExtensionAndAMissingFileKeepTheDialogOpen) {
  TfrmInsertImage dialog(settings);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_INSERT_IMAGE_NO_EXTENSION"_s, Ok());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_FILE_DOES_NOT_EXIST"_s, Ok());
  bool openAfterRefusals = false;
  const int result = Show(dialog, [&](TfrmInsertImage& d) {
    SetText(d, "fldFilename", u"sun"_s);  // the file exists, but its type cannot be known
    Click(d, "btnOK");
    SetText(d, "fldFilename", u"moon.png"_s);
    Click(d, "btnOK");
    openAfterRefusals = d.result() == 0;
    SetText(d, "fldFilename", u"sun.png"_s);
    Click(d, "btnOK");
  });
  EXPECT_TRUE(openAfterRefusals);
  EXPECT_EQ(result, int(mrOk));
  EXPECT_EQ(dialog.FileName(), pictures + u"/sun.png"_s);
  bool named = false;
  for (const auto& record : dialogs->Shown())
    if (record.request.textKey == u"IDS_FILE_DOES_NOT_EXIST"_s) named = record.request.text.contains(u"moon.png"_s);
  EXPECT_TRUE(named) << "the message names the missing file: " << Dump(dialogs->Shown());
}

TEST_F(InsertImageDialogTest, ATypedFullPathIsTakenAsItStands) {
  const QString elsewhere = tmp.path() + u"/other"_s;
  QDir().mkpath(elsewhere);
  QFile::copy(pictures + u"/sun.png"_s, elsewhere + u"/star.png"_s);
  TfrmInsertImage dialog(settings);
  EXPECT_EQ(Show(dialog, [&](TfrmInsertImage& d) {
              SetText(d, "fldFilename", elsewhere + u"/star.png"_s);
              Click(d, "btnOK");
            }),
            int(mrOk));
  EXPECT_EQ(dialog.FileName(), elsewhere + u"/star.png"_s);
}

TEST_F(InsertImageDialogTest, SettingsAreWrittenOnlyByOkWithTwentyFavouritesAtMost) {
  {
    TfrmInsertImage dialog(settings);
    Show(dialog, [](TfrmInsertImage& d) {
      d.resize(700, 600);
      Click(d, "btnCancel");
    });
    EXPECT_FALSE(QFile::exists(settings)) << "Cancel writes nothing";
  }
  TfrmInsertImage dialog(settings);
  Show(dialog, [&](TfrmInsertImage& d) {
    for (int i = 0; i < 25; ++i) d.fldFavorites->addItem(u"/folder%1"_s.arg(i, 2, 10, QLatin1Char('0')));
    Click(d, "btnAddFavorite");
    Click(d, "btnAddFavorite");  // the same folder again changes nothing
    d.SelectFile(u"sun.png"_s);
    Click(d, "btnOK");
  });
  EXPECT_EQ(IniReadString(settings, u"InsertImageFavorites"_s, u"0"_s, {}), u"/folder00"_s);
  EXPECT_EQ(IniReadString(settings, u"InsertImageFavorites"_s, u"19"_s, {}), u"/folder19"_s);
  EXPECT_EQ(IniReadString(settings, u"InsertImageFavorites"_s, u"20"_s, u"none"_s), u"none"_s);
  EXPECT_EQ(dialog.fldFavorites->findItems(QDir::toNativeSeparators(pictures), Qt::MatchExactly).size(), 1);
  EXPECT_EQ(IniReadInteger(settings, u"Preferences"_s, u"InsertImageWidth"_s, 0), dialog.width());
}

TEST_F(InsertImageDialogTest, TheViewAndTypeSetBeforeShowingAreWhatOkReports) {
  TfrmInsertImage dialog(settings);
  dialog.SetView(2);
  dialog.SetFileType(u"*.png"_s);
  Show(dialog, [](TfrmInsertImage& d) {
    d.SelectFile(u"sun.png"_s);
    EXPECT_FALSE(d.imgPreview->pixmap().isNull()) << "the chosen picture is previewed";
    // With ZERUZI_SCREENSHOT_DIR set, the dialog as the author sees it.
    if (const QString dir = qEnvironmentVariable("ZERUZI_SCREENSHOT_DIR"); !dir.isEmpty()) {
      QDir().mkpath(dir);
      for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();  // the file list fills in the background
      EXPECT_TRUE(d.grab().save(dir + u"/insert-image-dialog.png"_s));
    }
    Click(d, "btnOK");
  });
  EXPECT_EQ(dialog.View(), 2);
  EXPECT_TRUE(dialog.BtnViewDetails->isChecked());
  EXPECT_EQ(dialog.FileType(), u"*.png"_s);
  EXPECT_EQ(dialog.Folder(), QFileInfo(pictures).absoluteFilePath());
  EXPECT_EQ(dialog.windowTitle(), u"Insert Image - sun.png"_s) << "the chosen file's name beside the title";
}

}  // namespace
}  // namespace zeruzi
