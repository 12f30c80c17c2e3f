// tq_newproject_test.cpp
#include "settings/tq_newproject.h"

#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>

#include "app/globals.h"
#include "app/plini.h"
#include "settings_fixture.h"
#include "store/property_indexes.h"

using namespace zeruzi;
using namespace zeruzi::test;
using namespace Qt::StringLiterals;

namespace {

// Drives the New Project form as a user would, through the menu command, and for Save As by
// calling AskNewProject directly. SetUp gives the commands a hook that shows the real form, so one
// click runs from the question to the opened project. The form and the messages it raises are
// queued on dialogs before the command starts, because the form's lambda runs while the command is
// still waiting. A lambda returns mrNone when its click on btnOK has ended the form, and mrCancel
// when the form is still open.
class NewProjectDialog : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    plIni.DirTemplates = QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + u"/Templates"_s;
    commands = std::make_unique<TProjectCommands>(*module);
    commands->Hooks.AskNewProject = [](const TNewProjectAnswer& preset, bool saveAs) {
      return AskNewProject(preset, saveAs, u"Save Project &As..."_s);
    };
  }
  std::unique_ptr<TProjectCommands> commands;
};

TEST_F(NewProjectDialog, NewProjectCreatesAndOpensTheProjectOfTheChosenValues) {
  dialogs->ExpectForm(u"TfrmNewProject"_s, [](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), u"New Project"_s);
    SetText(d, "fldProjectName", u"Manual"_s);
    // The title follows the name as long as nothing else was typed there; the different title set
    // next must then win over it.
    EXPECT_EQ(d.findChild<QLineEdit*>(u"fldTitle"_s)->text(), u"Manual"_s);
    SetText(d, "fldTitle", u"The Manual ♪"_s);
    Click(d, "btnOK");
    return int(mrNone);
  });
  commands->mnuFileNewProjectClick();
  const QString file = WS_PROJECTS_FOLDER + u"Manual/Manual.mdb"_s;
  ASSERT_TRUE(QFileInfo(file).isFile());
  // Canonical paths are compared, so two spellings of the same file, such as one through a
  // symbolic link, still match.
  EXPECT_EQ(QFileInfo(module->ProjectFile()).canonicalFilePath(), QFileInfo(file).canonicalFilePath());
  EXPECT_EQ(module->mw.fldProject, u"Manual"_s);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::HelpTitle), u"The Manual ♪"_s);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::OutputFileName), u"Manual"_s);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::DocumentFile), u"Manual"_s);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::HtmlPopupKind), u"Flyover"_s);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::AutoSortIndex), u"Yes"_s);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::TemplatesFolder), plIni.DirTemplates);
}

TEST_F(NewProjectDialog, RefusalsKeepTheDialogOpen) {
  const QString existing = MakeProject(u"Old"_s);
  dialogs->ExpectForm(u"TfrmNewProject"_s, [&existing](QDialog& d) {
    // A name of blanks only counts as no name.
    SetText(d, "fldProjectName", u"   "_s);
    Click(d, "btnOK");
    EXPECT_EQ(d.result(), 0);
    SetText(d, "fldProjectName", u"../Escape"_s);
    Click(d, "btnOK");
    SetText(d, "fldProjectName", u"a/b"_s);
    Click(d, "btnOK");
    // Old is an acceptable name, so this click gets past the name checks and the empty folder is
    // what stops it.
    SetText(d, "fldProjectName", u"Old"_s);
    SetText(d, "fldProjectDir", QString());
    Click(d, "btnOK");
    SetText(d, "fldProjectDir", QFileInfo(existing).absolutePath());
    Click(d, "btnOK");  // answered No: stays open
    EXPECT_EQ(d.result(), 0);
    return int(mrCancel);
  });
  // Five clicks on OK meet five messages in this order: blank name, "../Escape", "a/b", empty
  // folder, existing project.
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_TYPE_NEW_PROJECT_NAME"_s, Ok());
  // A name the project file cannot have says what it may not hold.
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_NEW_PROJECT_NAME_NOT_ALLOWED"_s, Ok());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_NEW_PROJECT_NAME_NOT_ALLOWED"_s, Ok());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_TYPE_NEW_PROJECT_FOLDER"_s, Ok());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_PROJECT_ALREADY_EXISTS"_s, No());
  commands->mnuFileNewProjectClick();
  EXPECT_TRUE(module->ProjectFile().isEmpty());
}

// The name and folder of the project open now: the question says that it is
// the open project that would be replaced, naming it; No keeps it.
TEST_F(NewProjectDialog, ReplacingTheOpenProjectIsAskedAsSuch) {
  const QString open = MakeProject(u"Atlas"_s);
  ASSERT_TRUE(module->OpenProjectDatabase(open, false));
  // Replaces the hook from SetUp with one that also passes the open project's file, which the form
  // needs to recognise that project.
  commands->Hooks.AskNewProject = [this](const TNewProjectAnswer& preset, bool saveAs) {
    return AskNewProject(preset, saveAs, u"Save Project &As..."_s, nullptr, module->ProjectFile());
  };
  const QString other = MakeProject(u"Other"_s);
  dialogs->ExpectForm(u"TfrmNewProject"_s, [&](QDialog& d) {
    SetText(d, "fldProjectName", u"Atlas"_s);
    // The added "/." spells the same folder differently, so a plain text comparison of the paths
    // would miss that this is the open project.
    SetText(d, "fldProjectDir", QFileInfo(open).absolutePath() + u"/."_s);
    Click(d, "btnOK");  // No: stays open
    EXPECT_EQ(d.result(), 0);
    SetText(d, "fldProjectName", u"Other"_s);
    SetText(d, "fldProjectDir", QFileInfo(other).absolutePath());
    Click(d, "btnOK");  // another project: the usual question
    return int(mrCancel);
  });
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_NEW_PROJECT_REPLACES_OPEN_PROJECT"_s, No());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_PROJECT_ALREADY_EXISTS"_s, No());
  commands->mnuFileNewProjectClick();
  EXPECT_TRUE(dialogs->AllConsumed());
  QString asked;
  // The queued answer names only the message key, so the wording is checked on the recorded
  // request.
  for (const auto& record : dialogs->Shown())
    if (record.request.textKey == u"IDS_NEW_PROJECT_REPLACES_OPEN_PROJECT"_s) asked = record.request.text;
  EXPECT_TRUE(asked.contains(u"Atlas is the project that is open now"_s)) << asked.toStdString();
  EXPECT_EQ(module->ProjectFile(), open);
}

TEST_F(NewProjectDialog, SaveAsModeKeepsTheCallersTitle) {
  TNewProjectAnswer preset;
  preset.ProjectName = u"Guide1"_s;
  preset.Title = u"Guide Help"_s;
  dialogs->ExpectForm(u"TfrmNewProject"_s, [](QDialog& d) {
    // The caption is the menu text passed to AskNewProject without its "&" shortcut mark.
    EXPECT_EQ(d.windowTitle(), u"Save Project As..."_s);
    SetText(d, "fldProjectName", u"Guide2"_s);
    Click(d, "btnOK");
    return int(mrNone);
  });
  const std::optional<TNewProjectAnswer> answer = AskNewProject(preset, true, u"Save Project &As..."_s);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->ProjectName, u"Guide2"_s);
  EXPECT_EQ(answer->Title, u"Guide Help"_s);
  // The preset names no folder, so the answer's folder is built from the new name, Guide2, and not
  // from the preset's Guide1.
  EXPECT_EQ(answer->ProjectDir, WS_PROJECTS_FOLDER + u"Guide2"_s);
}

}  // namespace
