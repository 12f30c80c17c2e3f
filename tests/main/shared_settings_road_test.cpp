// shared_settings_road_test.cpp
//
// Two authors on one project: the real main window on the shipped demo (the
// author who opened it first) and a second data module on the same file
// that changes a project setting through the real settings dialog. A save of
// one never puts back a setting the other saved; a setting both changed is
// told to the author whose save replaces the other's value.
#include <QAction>
#include <QDialog>
#include <QSpinBox>

#include <QScopeGuard>
#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/program_folders.h"
#include "common/demo_window_test.h"
#include "main/settings_wiring.h"
#include "platform/db/dataset.h"
#include "settings/tq_settings.h"
#include "store/property_indexes.h"
#include "store/property_store.h"
#include "store/tq_project.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

class SharedSettingsTest : public DemoWindowTest {
 protected:
  void SetUp() override {
    DemoWindowTest::SetUp();
    Open();
    InstallSettingsDialogs(*window);
  }
  void TearDown() override {
    if (other) other->CloseProjectDatabase();
    other.reset();
    DemoWindowTest::TearDown();
  }
  // The second author opens the project the window shows.
  void OpenSecondAuthor() {
    other = std::make_unique<Tdm>();
    other->Hooks.Sleep = [](int) {};
    ASSERT_TRUE(other->OpenProjectDatabase(project, false));
  }
  // The next settings dialog gets "Restore points to keep" set to value (a
  // negative value leaves the box as it is) and OK.
  void ExpectRestorePointsSetTo(int value) {
    dialogs->ExpectForm(u"TfrmSettings"_s, [value](QDialog& d) {
      auto* spin = d.findChild<QSpinBox*>(u"fldRestorePoints"_s);
      EXPECT_NE(spin, nullptr);
      if (spin && value >= 0) spin->setValue(value);
      Click(d, "btnOK");
      return int(mrNone);
    });
  }
  // The second author's settings dialog, then its Save All.
  void SecondAuthorSetsRestorePoints(int value) {
    ExpectRestorePointsSetTo(value);
    ASSERT_TRUE(ShowProjectSettings(*other, {}, {}, {}, false, nullptr));
    TProjectCommands(*other).btnSaveProjectClick(TSaveSender::SaveAllButton);
  }
  // The window's author opens the settings, sets the box (or not), OK, Save All.
  void WindowSetsRestorePoints(int value) {
    ExpectRestorePointsSetTo(value);
    window->Action(u"mnuProjectSettings"_s)->trigger();
    Item("mnuFileSaveProject")->trigger();
  }
  // An item of the project store as the project file holds it.
  QString StoredProjectItem(int index) {
    TPropertyStore store;
    store.LoadFromStoredBytes(Scalar(u"select Properties from Project"_s).toByteArray());
    return store.Item(index);
  }
  // The window's author goes to a page, types into it and presses Save All.
  void WindowSavesAPageEdit(int page, const QString& typed) {
    Select(PageId(u"Keywords and the index"_s));
    Select(page);
    StartOfBody();
    Type(typed);
    Item("mnuFileSaveProject")->trigger();
  }

  std::unique_ptr<Tdm> other;
};

// The window opened the project first; the second author sets "Restore
// points to keep" to 7 and saves; the window's author then saves a page
// edit. The 7 stays, and the window's program takes it over.
TEST_F(SharedSettingsTest, ASettingAnotherAuthorSavedSurvivesAPageSave) {
  const int page = PageId(u"Writing pages"_s);
  ASSERT_GT(page, 0);
  ASSERT_NE(StoredProjectItem(ProjectProp::RestorePointsKept), u"7"_s);
  OpenSecondAuthor();
  SecondAuthorSetsRestorePoints(7);
  ASSERT_EQ(StoredProjectItem(ProjectProp::RestorePointsKept), u"7"_s);

  WindowSavesAPageEdit(page, u"Shared "_s);
  EXPECT_EQ(StoredProjectItem(ProjectProp::RestorePointsKept), u"7"_s) << "the page save put the old value back";
  EXPECT_EQ(dm->GetProjectProperty(ProjectProp::RestorePointsKept), u"7"_s);
  EXPECT_EQ(dm->mw.I_RESTORE_POINTS_KEPT, 7);
  // The page edit itself was saved.
  Select(PageId(u"Keywords and the index"_s));
  Select(page);
  EXPECT_TRUE(BodyText().startsWith(u"Shared "_s)) << BodyText().toStdString();

  // And the other way round: the second author's next save, after OK in a
  // settings dialog that still shows 7, keeps the 4 the window saved meanwhile.
  WindowSetsRestorePoints(4);
  ASSERT_EQ(StoredProjectItem(ProjectProp::RestorePointsKept), u"4"_s);
  SecondAuthorSetsRestorePoints(-1);
  EXPECT_EQ(StoredProjectItem(ProjectProp::RestorePointsKept), u"4"_s);
  EXPECT_EQ(other->GetProjectProperty(ProjectProp::RestorePointsKept), u"4"_s);
}

// Both authors change the same setting: the window's author sets 4 in the
// settings dialog (Project Settings saves first, so the dialog shows what
// the file holds), the second author sets 9 and saves, then the window's
// author saves. The one who saves last is told that the other had saved
// another value, and which value now stands.
TEST_F(SharedSettingsTest, ASettingBothAuthorsChangedIsTold) {
  OpenSecondAuthor();
  ExpectRestorePointsSetTo(4);
  window->Action(u"mnuProjectSettings"_s)->trigger();
  SecondAuthorSetsRestorePoints(9);
  ASSERT_EQ(StoredProjectItem(ProjectProp::RestorePointsKept), u"9"_s);

  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_PROJECT_SETTINGS_CHANGED_BY_OTHER"_s, Ok());
  // The message calls the author's value saved: the file holds it by the
  // time the message is on screen (a crash while it waits loses nothing).
  struct TWatch : IDialogResponder {
    std::shared_ptr<IDialogResponder> inner;
    std::function<void(const TDialogRequest&)> seen;
    TDialogAnswer Respond(TDialogRequest& request) override {
      seen(request);
      return inner->Respond(request);
    }
  };
  auto watch = std::make_shared<TWatch>();
  watch->inner = dialogs;
  QString storedWhileTold;
  watch->seen = [&](const TDialogRequest& request) {
    if (request.textKey == u"IDS_MSG_PROJECT_SETTINGS_CHANGED_BY_OTHER"_s)
      storedWhileTold = StoredProjectItem(ProjectProp::RestorePointsKept);
  };
  InstallDialogResponder(watch);
  Item("mnuFileSaveProject")->trigger();
  InstallDialogResponder(dialogs);
  EXPECT_EQ(storedWhileTold, u"4"_s);
  ASSERT_FALSE(dialogs->Shown().empty());
  const TDialogRequest& told = dialogs->Shown().back().request;
  EXPECT_EQ(told.textKey, u"IDS_MSG_PROJECT_SETTINGS_CHANGED_BY_OTHER"_s);
  EXPECT_TRUE(told.text.contains(u"Restore points to keep: \"4\" (the other author saved \"9\")"_s))
      << told.text.toStdString();
  EXPECT_EQ(StoredProjectItem(ProjectProp::RestorePointsKept), u"4"_s);
  // Saved again by both with the setting left as each dialog shows it,
  // nobody is told anything and the 4 stands.
  WindowSetsRestorePoints(-1);
  SecondAuthorSetsRestorePoints(-1);
  EXPECT_EQ(StoredProjectItem(ProjectProp::RestorePointsKept), u"4"_s);
}

// Author A's save stored A's own templates folder (below A's home) in the
// shared project. Author B, pressing OK in Project Settings without touching
// the folders, is offered no copy into A's folder and keeps B's own; opened
// again, the project leaves B with B's folder too.
TEST_F(SharedSettingsTest, AnotherAuthorsOwnTemplatesFolderStaysTheirs) {
  // This author's home holds the settings folder, as a real home does.
  const QByteArray home = qgetenv("HOME");
  qputenv("HOME", tmp.path().toUtf8());
  const auto restore = qScopeGuard([&home] { qputenv("HOME", home); });
  const QString own = QDir::cleanPath(UserTemplatesFolder());
  ASSERT_TRUE(own.startsWith(tmp.path() + u'/')) << own.toStdString();
  // Another author's home is beside this one, not inside it.
  QTemporaryDir homeA;
  ASSERT_TRUE(homeA.isValid());
  const QString theirs = homeA.path() + own.mid(tmp.path().size());
  ASSERT_TRUE(QDir().mkpath(theirs));
  OpenSecondAuthor();
  other->SetProjectProperty(ProjectProp::TemplatesFolder, theirs);
  TProjectCommands(*other).btnSaveProjectClick(TSaveSender::SaveAllButton);
  ASSERT_EQ(StoredProjectItem(ProjectProp::TemplatesFolder), theirs);

  const size_t before = dialogs->Shown().size();
  ExpectRestorePointsSetTo(-1);
  window->Action(u"mnuProjectSettings"_s)->trigger();
  for (size_t i = before; i < dialogs->Shown().size(); ++i)
    EXPECT_NE(dialogs->Shown()[i].request.textKey, u"IDS_COPY_TEMPLATE_FILES_NOW"_s) << "offered a copy into A's folder";
  EXPECT_EQ(QDir::cleanPath(plIni.DirTemplates), own);
  EXPECT_TRUE(QDir(theirs).entryList(QDir::Files).isEmpty()) << "nothing was copied into A's folder";

  other->CloseProjectDatabase();
  other.reset();
  Close();
  Open();
  EXPECT_EQ(QDir::cleanPath(plIni.DirTemplates), own);
}

// An author's own templates folder lies in the author's home: OK in Project
// Settings and a save keep it in that author's program settings, and the
// shared project keeps what it held, so no other author is sent to a path
// in this home, nor shown it as a setting both changed.
TEST_F(SharedSettingsTest, AnAuthorsOwnTemplatesFolderNeverReachesTheProject) {
  const QByteArray home = qgetenv("HOME");
  qputenv("HOME", tmp.path().toUtf8());
  const auto restore = qScopeGuard([&home] { qputenv("HOME", home); });
  const QString own = QDir::cleanPath(UserTemplatesFolder());
  ASSERT_TRUE(own.startsWith(tmp.path() + u'/')) << own.toStdString();
  const QString before = StoredProjectItem(ProjectProp::TemplatesFolder);
  WindowSetsRestorePoints(2);
  ASSERT_EQ(StoredProjectItem(ProjectProp::RestorePointsKept), u"2"_s);
  EXPECT_EQ(StoredProjectItem(ProjectProp::TemplatesFolder), before);
  EXPECT_FALSE(StoredProjectItem(ProjectProp::TemplatesFolder).startsWith(tmp.path())) << "a path in this author's home";
  EXPECT_EQ(QDir::cleanPath(IniReadString(plIni.IniFile, u"Preferences"_s, u"OwnTemplatesFolder"_s, {})), own);
  EXPECT_EQ(QDir::cleanPath(plIni.DirTemplates), own);
  // Opened again, the author still works with the folder of their settings.
  Close();
  Open();
  EXPECT_EQ(QDir::cleanPath(plIni.DirTemplates), own);
}

}  // namespace
}  // namespace zeruzi::test
