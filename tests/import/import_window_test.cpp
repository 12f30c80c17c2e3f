// import_window_test.cpp
//
// File > Import > .HM File in the real main window on the demo project, used
// as a person would: the dialog's own checks, the file chosen through the
// open dialog, the project changed and the report opened.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>

#include "common/demo_window_test.h"
#include "import/tq_import_list.h"
#include "import/v2_migration.h"
#include "mainwindow/navigation/keyword_tree.h"
#include "mainwindow/navigation/navigation_panes.h"
#include "platform/vt/vt_tree.h"
#include "store/tq_project.h"
#include "store/v2_migration_seam.h"
#include "platform/sys/shell.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

class ImportWindowTest : public DemoWindowTest {};

TEST_F(ImportWindowTest, MapFileImportChangesTheProjectAndOpensItsReport) {
  Open();
  const QString cs = Scalar(u"select ContextString from Topics where PageType = 'T' and ContextString <> '' "
                            "order by ID"_s).toString();
  ASSERT_FALSE(cs.isEmpty());
  const QString map = tmp.path() + u"/app.hm"_s;
  {
    QFile f(map);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#define " + cs.toUtf8() + " 0x7A69\r\n#define NoSuchPage 0x7A6A\r\n");
  }
  auto* shell = dynamic_cast<RecordingShell*>(&ShellLauncher());
  ASSERT_NE(shell, nullptr);
  shell->Calls.clear();

  dialogs->Expect(TDialogKind::PlainMessage, u"Please choose a .hm file."_s, Ok());
  dialogs->Expect(TDialogKind::PlainMessage, u"The .hm file you entered, could not be found."_s, Ok());
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(map));
  dialogs->ExpectForm(u"frmImportList"_s, [&](QDialog& d) {
    auto& form = static_cast<TfrmImportList&>(d);
    EXPECT_EQ(form.windowTitle(), u".HM Import"_s);
    Shot(&form, "hm-import");
    Click(form, "btnOK");
    form.fldFile->setText(tmp.path() + u"/none.hm"_s);
    Click(form, "btnOK");
    Click(form, "fldFileButton");
    EXPECT_EQ(form.fldFile->text(), map);
    Click(form, "btnOK");
    return form.result();
  });
  Item("mnuImportHM")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed());

  EXPECT_EQ(Scalar(u"select HelpID from Topics where ContextString = ?"_s, {cs}).toInt(), 0x7A69);
  const QString report = QFileInfo(project).absolutePath() + u"/Misc/HM File Import Results.txt"_s;
  QFile f(report);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(f.readAll());
  EXPECT_TRUE(text.startsWith(u"Reading in : "_s + map)) << text.toStdString();
  EXPECT_TRUE(text.contains(u"NOT FOUND: Neither ContextString [NoSuchPage] nor HelpID [31338]"_s)) << text.toStdString();
  ASSERT_EQ(shell->Calls.size(), 1);
  EXPECT_EQ(shell->Calls.first().target, report);
}

// File > Open Project on a version-2 project: it is converted, and the window
// shows the keywords the conversion filed.
TEST_F(ImportWindowTest, OpeningAVersion2ProjectConvertsItAndShowsItsIndex) {
  Open();
  InstallV2MigrationRoutine();
  const QString folder = tmp.path() + u"/Old"_s;
  QDir().mkpath(folder);
  const QString old = folder + u"/Old.mdb"_s;
  ASSERT_EQ(QProcess::execute(QStringLiteral(ZERUZI_MAKE_PROJECT),
                              {u"--v2"_s, u"--pages"_s, u"4"_s, u"--popups"_s, u"1"_s, u"--doc-size"_s, u"50"_s, old}),
            0);
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(old));
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_MIGRATE_PROJECT"_s, Ok());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_MIGRATION_OK"_s, Ok());
  window->Project->btnOpenProjectClick();
  InstallV2Migration({});
  InstallV2TranslationMigration({});
  EXPECT_TRUE(dialogs->AllConsumed());
  EXPECT_EQ(dm->ProjectFile(), old);
  TVTree& keywords = *window->Navigation->Keywords->vtI;
  QStringList shown;
  for (TVNode* n : keywords.Model().Roots()) shown << keywords.Model().NodeText(n, 0);
  EXPECT_TRUE(shown.contains(u"guide"_s)) << shown.join(u", "_s).toStdString();
  EXPECT_TRUE(shown.contains(u"page 2"_s)) << shown.join(u", "_s).toStdString();
  Shot("v2-opened");
}

}  // namespace
}  // namespace zeruzi::test
