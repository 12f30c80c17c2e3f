// tr_revision_window_test.cpp
//
// A translator's revision package (TrRevision.zip beside the project) whose
// database is damaged, met when the real main window opens the demo and when
// the real program compiles it or checks it from the command line. The
// package is the translator's file, not the project: the error is told (with
// the package named), the progress window closes, the project opens, and the
// package stays where it is. The damaged databases are inputs fuzzing found
// and one damaged by hand.
#include <gtest/gtest.h>

#include <cctype>

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QWidget>

#include "common/demo_window_test.h"
#include "mainwindow/navigation/contents_tree.h"
#include "mainwindow/navigation/navigation_panes.h"
#include "platform/ui/scripted_responder.h"
#include "platform/vt/vt_tree.h"
#include "platform/zip/zip.h"
#include "store/tq_dm.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

class TrRevisionWindow : public DemoWindowTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    qputenv("ZERUZI_PROGRAM_DATA_DIR", QByteArray(ZERUZI_PROGRAM_DATA_DIR));
    DemoWindowTest::SetUp();
  }
};

TEST_P(TrRevisionWindow, ADamagedPackageIsToldAndTheProjectOpens) {
  Open();
  const QString opened = project;
  const QString package = QFileInfo(project).absolutePath() + u"/TrRevision.zip"_s;
  Close();
  TZipBuildSpec zip;
  zip.namedMembers = {{u"package.mdb"_s, QStringLiteral(ZERUZI_TRANSLATOR_PACKAGE_FIXTURES "/") + QLatin1String(GetParam())}};
  zip.archivePath = package;
  ASSERT_TRUE(BuildZip(zip));

  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_TR_REVISION_FAILED"_s, Ok());
  Open();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  bool named = false;
  for (const auto& shown : dialogs->Shown())
    if (shown.request.textKey == u"IDS_MSG_TR_REVISION_FAILED"_s) named = shown.request.text.contains(u"TrRevision.zip"_s);
  EXPECT_TRUE(named) << "the message names the translator's file";
  EXPECT_EQ(project, opened);
  ASSERT_TRUE(dm->db->Connected());
  ASSERT_NE(window->Navigation, nullptr);
  EXPECT_NE(window->Navigation->Contents->vtC->Model().GetFirst(), nullptr) << "the contents tree shows the pages";
  EXPECT_EQ(dm->mw.fldTrLanguage, u"French"_s);
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_FALSE(w->objectName() == u"frmProgress"_s && w->isVisible()) << "the progress window is closed";
  EXPECT_TRUE(QFileInfo::exists(package)) << "the package stays for the translator to mend";
  Shot("revision-package-damaged-opened");
  Close();

  // From the command line the project compiles, and its check finds it sound.
  QString printed;
  EXPECT_EQ(CompileToHtmlHelp(opened, printed), 0) << printed.toStdString();
  EXPECT_TRUE(QFileInfo::exists(package));
  EXPECT_EQ(RunProgram({u"--check"_s, opened}, printed), 0) << printed.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Packages, TrRevisionWindow,
                         ::testing::Values("revision-package-crash-1.mdb", "revision-package-crash-2.mdb",
                                           "revision-package-damaged-page.mdb"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name;
                           for (const char* c = info.param; *c && *c != '.'; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

}  // namespace
}  // namespace zeruzi::test
