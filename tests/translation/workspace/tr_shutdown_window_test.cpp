// tr_shutdown_window_test.cpp
//
// A termination request (a real SIGTERM to this process) while the real main
// window shows a translated page with an unsaved change: nobody answers the
// dialogs of a program that is being ended, so no test responder stands in
// for the user here. The program ends within its time limit, without a save
// question, and the change is in the language's database.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <csignal>

#include "common/demo_french.h"
#include "common/demo_window_test.h"
#include "main/orderly_shutdown.h"
#include "mainwindow/tq_main_translation_pages.h"
#include "pages/page_documents.h"
#include "platform/richview/rvdata.h"
#include "platform/ui/modal.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

class TrShutdownWindow : public DemoWindowTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    qputenv("ZERUZI_PROGRAM_DATA_DIR", QByteArray(ZERUZI_PROGRAM_DATA_DIR));
    DemoWindowTest::SetUp();
  }
};

TEST_P(TrShutdownWindow, ATerminationRequestSavesTheChangedTranslatedPageAndEndsInTime) {
  const bool whileAsked = GetParam();
  Open();
  const QString trDb = AddDemoFrench(*dm);
  ASSERT_FALSE(trDb.isEmpty());
  window->pcMain->setCurrentWidget(window->tsTranslations);
  QCoreApplication::processEvents();
  TTrPageViews* pages = window->TrPages;
  ASSERT_NE(pages, nullptr);
  TVTree& list = *pages->vtTrT;
  TVNode* node = list.Model().FindNodeByTableID(1);
  ASSERT_NE(node, nullptr);
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.GetDisplayRect(node, 1, false).center());
  QCoreApplication::processEvents();
  ASSERT_EQ(pages->Core->I_CURRENTLY_LOADED_TR_TOPIC_ID, 1);
  QTest::mouseClick(pages->rvTrScrollView->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
  QTest::keyClick(pages->rvTrScrollView, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(pages->rvTrScrollView, u" bonjour"_s);
  QCoreApplication::processEvents();
  ASSERT_TRUE(pages->Core->Modified());

  // The real dialogs from here on, as in the running program.
  InstallDialogResponder(nullptr);
  SetHeadlessGuard(false);
  const auto guarded = qScopeGuard([] { SetHeadlessGuard(true); });
  InstallOrderlyShutdown(qApp);
  QStringList hung;
  // A guard: a program that waits on a question nobody sees would hang here.
  QTimer::singleShot(20000, qApp, [&hung] {
    for (QWidget* modal = QApplication::activeModalWidget(); modal; modal = QApplication::activeModalWidget()) {
      hung << modal->objectName() + u": "_s + modal->windowTitle();
      modal->close();
      if (QApplication::activeModalWidget() == modal) break;
    }
    QCoreApplication::exit(2);
  });
  QElapsedTimer since;
  since.start();
  QString asked;
  if (whileAsked) {
    // Translations › Language Manager first asks about the page; the request
    // comes while that question is up.
    QAction* manager = window->Action(u"mnuLanguageManager"_s);
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->isEnabled());
    QTimer::singleShot(0, manager, [manager] { manager->trigger(); });
    QTimer::singleShot(300, [&asked] {
      if (QWidget* modal = QApplication::activeModalWidget()) asked = modal->objectName();
      ::raise(SIGTERM);
    });
  } else {
    QTimer::singleShot(0, [] { ::raise(SIGTERM); });
  }
  const int code = QApplication::exec();  // the program's own loop
  if (whileAsked) {
    EXPECT_EQ(asked, u"TfrmSave"_s) << "the request came while the save question was up";
  }
  EXPECT_TRUE(OrderlyShutdownRequested());
  EXPECT_TRUE(hung.isEmpty()) << hung.join(u'\n').toStdString();
  EXPECT_EQ(code, 0) << "the loop ended by the shut-down, not by the guard";
  EXPECT_LT(since.elapsed(), 8000);
  EXPECT_FALSE(window->isVisible());

  const QByteArray stored = ScalarIn(trDb, u"select RVTranslation from TranslatedTopics where ID = 1"_s).toByteArray();
  rv::TRichViewEdit probe;
  ASSERT_TRUE(LoadPageDocument(probe, stored));
  EXPECT_TRUE(probe.RVData()->GetPlainText().contains(u"bonjour"_s));
}

INSTANTIATE_TEST_SUITE_P(Moments, TrShutdownWindow, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("WhileTheLanguageManagerAsksAboutThePage") : std::string("AtWork");
                         });

}  // namespace
}  // namespace zeruzi::test
