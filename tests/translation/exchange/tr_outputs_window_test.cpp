// tr_outputs_window_test.cpp
//
// Opening the loaded language's compiled HTML Help file and its error log from
// the real main window's Translations menu: a missing file is named by its
// message, an existing one goes to the desktop through the shell.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>

#include "app/plini.h"
#include "common/demo_window_test.h"
#include "platform/sys/shell.h"
#include "platform/ui/scripted_responder.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"
#include "translation/store/tr_language_create.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

class TrOutputsWindow : public DemoWindowTest {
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

TEST_F(TrOutputsWindow, TheTranslatedHelpFileAndItsLogOpenOrAreReportedMissing) {
  Open();
  TNewTrLanguage request;
  request.language = u"Italian (Italy)"_s;
  request.lid = u"0x0410"_s;
  ASSERT_TRUE(AddTranslationLanguage(*dm, request).ok);
  dm->Hooks.LoadTranslationLanguage(request.language);
  ASSERT_EQ(dm->mw.fldTrLanguage, request.language);
  if (auto* menu = window->findChild<QMenu*>(u"mnuTranslations"_s)) {
    menu->adjustSize();
    Shot(menu, "translations-menu");
  }
  auto shell = std::make_shared<RecordingShell>();
  InstallShellLauncher(shell);
  const QString base = dm->GetProjectProperty(ProjectProp::OutputFileName).section(u'.', 0, 0);
  ASSERT_FALSE(base.isEmpty());
  const QString folder = plIni.CurrentTrProjectDataPath + u"/HtmlHelp"_s;
  struct TCase {
    const char* command;
    const char* extension;
    const char* missingKey;
  };
  const TCase cases[] = {{"mnuTrDisplayCHM", ".chm", "IDS_MSG_COMPILED_FILE_NOT_FOUND"},
                         {"mnuTrViewHtmlHelpErrorLog", ".err", "IDS_MSG_ERROR_LOG_NOT_FOUND"}};
  for (const TCase& c : cases) {
    QAction* command = Item(c.command);
    ASSERT_NE(command, nullptr) << c.command;
    ASSERT_TRUE(command->isEnabled()) << c.command;
    const QString file = folder + u'/' + base + QLatin1String(c.extension);
    QFile::remove(file);
    dialogs->Expect(TDialogKind::MessageBox, QLatin1String(c.missingKey), Ok());
    command->trigger();
    EXPECT_TRUE(dialogs->AllConsumed()) << c.command << Dump(dialogs->Shown());
    EXPECT_TRUE(shell->Calls.isEmpty()) << c.command;
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write("x");
    written.close();
    command->trigger();
    ASSERT_EQ(shell->Calls.size(), 1) << c.command;
    EXPECT_EQ(shell->Calls[0].target, file);
    shell->Calls.clear();
  }
}

}  // namespace
}  // namespace zeruzi::test
