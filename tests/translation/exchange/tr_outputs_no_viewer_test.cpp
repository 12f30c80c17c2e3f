// tr_outputs_no_viewer_test.cpp
//
// The translated HTML Help file and its error log on a desktop with no program
// to show them: the Translations menu commands say so and offer the folder,
// as the compile does, instead of leaving the author with nothing on screen.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>

#include "app/plini.h"
#include "common/chm_viewers.h"
#include "common/demo_french.h"
#include "common/demo_window_test.h"
#include "platform/sys/shell.h"
#include "platform/ui/scripted_responder.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"
#include "translation/store/tr_language_create.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

// Nothing on this desktop opens a document; folders do open.
class NoViewerShell : public RecordingShell {
 public:
  int OpenDocument(const QString& fileOrUrl) override {
    RecordingShell::OpenDocument(fileOrUrl);
    return QFileInfo(fileOrUrl).isDir() ? 42 : 31;
  }
};

class TrOutputsNoViewer : public DemoWindowTest {
 protected:
  void SetUp() override {
    qputenv("ZERUZI_PROGRAM_DATA_DIR", QByteArray(ZERUZI_PROGRAM_DATA_DIR));
    DemoWindowTest::SetUp();
  }
  void TearDown() override {
    InstallShellLauncher(nullptr);
    DemoWindowTest::TearDown();
  }
};

TEST_F(TrOutputsNoViewer, SaysNoProgramShowsTheFileAndOpensItsFolderOnYes) {
  const TChmViewersOnPath noViewer({});
  Open();
  RemoveShippedFrench(*dm);
  TNewTrLanguage request;
  request.language = u"Italian (Italy)"_s;
  request.lid = u"0x0410"_s;
  ASSERT_TRUE(AddTranslationLanguage(*dm, request).ok);
  dm->Hooks.LoadTranslationLanguage(request.language);
  auto shell = std::make_shared<NoViewerShell>();
  InstallShellLauncher(shell);
  const QString base = dm->GetProjectProperty(ProjectProp::OutputFileName).section(u'.', 0, 0);
  const QString folder = plIni.CurrentTrProjectDataPath + u"/HtmlHelp"_s;
  ASSERT_TRUE(QDir().mkpath(folder));
  struct TCase {
    const char* command;
    const char* extension;
    bool openFolder;
  };
  const TCase cases[] = {{"mnuTrDisplayCHM", ".chm", true}, {"mnuTrViewHtmlHelpErrorLog", ".err", false}};
  for (const TCase& c : cases) {
    const QString file = folder + u'/' + base + QLatin1String(c.extension);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write("x");
    written.close();
    shell->Calls.clear();
    dialogs->Expect(TDialogKind::MessageBox, u"IDS_NO_VIEWER_OPEN_FOLDER"_s, c.openFolder ? Yes() : No());
    QAction* command = Item(c.command);
    ASSERT_NE(command, nullptr) << c.command;
    command->trigger();
    EXPECT_TRUE(dialogs->AllConsumed()) << c.command << Dump(dialogs->Shown());
    ASSERT_EQ(shell->Calls.size(), c.openFolder ? 2 : 1) << c.command;
    EXPECT_EQ(shell->Calls[0].target, file);
    if (c.openFolder) { EXPECT_EQ(QDir(shell->Calls[1].target), QDir(folder)); }
  }
}

}  // namespace
}  // namespace zeruzi::test
