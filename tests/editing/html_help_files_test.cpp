// html_help_files_test.cpp
//
// Pictures chosen in the tag editor on a project made from the template: a
// Related Topics button picture from another folder is copied into the HTML
// Help folder's Images and listed once in the project's HTML Help files; one
// already there is neither copied nor listed; other pages copy their picture
// into the HTML Help folder itself and say so.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>

#include "editing/html_help_files.h"
#include "editing/ui/tq_TagEditor.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/ui/modal.h"
#include "store_fixture.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

class HtmlHelpFilesTest : public test::StoreTest {
 protected:
  QStringList Listed(zdb::TADOConnection& db) {
    zdb::TADODataSet rows(nullptr, u"look"_s);
    rows.SetConnection(&db);
    rows.SetCommandText(u"select HhpFiles from Project"_s);
    rows.Open();
    return HtmlHelpFileLines(rows.FieldByName(u"HhpFiles"_s).AsBytes());
  }
  static QString Picture(const QString& folder, const QString& name) {
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    QImage(8, 8, QImage::Format_RGB32).save(path, "BMP");
    return path;
  }
};

TEST_F(HtmlHelpFilesTest, ARelatedTopicsPictureIsCopiedAndListedOnce) {
  const QString project = MakeProject(u"Files"_s);
  zdb::TADOConnection db(nullptr, u"files"_s);
  db.Open(project);
  const QString htmlHelp = tmp.filePath(u"HtmlHelp"_s);
  QDir().mkpath(htmlHelp);
  db.Execute(u"UPDATE Project SET HhpFiles = ?"_s, {StoredHtmlHelpFileLines({u"?extra.txt"_s, u"IMAGES\\Old.bmp"_s})});
  TTagEditorHost host;
  host.DirHtmlHelp = htmlHelp;
  host.RegisterHtmlHelpFile = [&db](const QString& entry) { AddHtmlHelpProjectFile(db, entry); };
  TfrmTagEditor editor(host);
  editor.OpenKind(u"Related Topics"_s);
  editor.RT.Bitmap->setChecked(true);

  const QString outside = Picture(tmp.filePath(u"elsewhere"_s), u"Button.bmp"_s);
  for (int time = 0; time < 2; ++time) {
    dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(outside));
    editor.BrowseButtonPicture(editor.RT);
  }
  EXPECT_EQ(editor.RT.Edit->text(), u"Images\\Button.bmp"_s);
  EXPECT_TRUE(QFileInfo::exists(htmlHelp + u"/Images/Button.bmp"_s));
  EXPECT_EQ(Listed(db), (QStringList{u"?extra.txt"_s, u"IMAGES\\Old.bmp"_s, u"Images\\Button.bmp"_s})) << "listed once";

  // A picture listed in another case, or already in the Images folder: nothing more.
  const QString old = Picture(tmp.filePath(u"elsewhere"_s), u"old.bmp"_s);
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(old));
  editor.BrowseButtonPicture(editor.RT);
  const QString inside = Picture(htmlHelp + u"/Images"_s, u"Inside.bmp"_s);
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(inside));
  editor.BrowseButtonPicture(editor.RT);
  EXPECT_EQ(editor.RT.Edit->text(), u"Images\\Inside.bmp"_s);
  EXPECT_EQ(Listed(db).size(), 3);
  EXPECT_TRUE(dialogs->AllConsumed());
}

TEST_F(HtmlHelpFilesTest, ASplashPictureFromElsewhereIsCopiedIntoTheHtmlHelpFolderWithANote) {
  const QString htmlHelp = tmp.filePath(u"HtmlHelp"_s);
  QDir().mkpath(htmlHelp);
  TTagEditorHost host;
  host.DirHtmlHelp = htmlHelp;
  TfrmTagEditor editor(host);
  editor.OpenKind(u"Splash"_s);
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(Picture(tmp.filePath(u"elsewhere"_s), u"Splash.bmp"_s)));
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_HHWIZ_SPLASH_INFO"_s, Ok());
  editor.BrowseSplash();
  EXPECT_EQ(editor.editSplash->text(), u"Splash.bmp"_s);
  EXPECT_TRUE(QFileInfo::exists(htmlHelp + u"/Splash.bmp"_s));
  // Chosen from the HTML Help folder itself: no copy and no note.
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(Picture(htmlHelp, u"Here.bmp"_s)));
  editor.BrowseSplash();
  EXPECT_EQ(editor.editSplash->text(), u"Here.bmp"_s);
  EXPECT_TRUE(dialogs->AllConsumed());
}

}  // namespace
}  // namespace zeruzi
