// project_settings_test.cpp
#include "settings/project_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/globals.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "settings_fixture.h"
#include "store/property_indexes.h"

using namespace zeruzi;
using namespace zeruzi::test;
using namespace Qt::StringLiterals;

namespace {

// Checks how the project settings are loaded, stored and validated, and how the interface language
// is chosen. Tests load a set of values, change some and store them, then look at the project
// properties, the settings file and the global folders for the effect. Since plIni and the
// language are global, the fixture points the folders into the temporary directory and puts
// English back afterwards.
class ProjectSettings : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    plIni.DirTemplates = tmp.path() + u"/Templates"_s;
    plIni.DirThemes = tmp.path() + u"/Themes"_s;
    plIni.DirStatusImages = tmp.path() + u"/Status"_s;
    for (const QString& d : {plIni.DirTemplates, plIni.DirThemes, plIni.DirStatusImages}) QDir().mkpath(d);
    // The one template that the copy test later expects to find in the old folder and, under
    // another name, in the new one.
    QFile file(plIni.DirTemplates + u"/Page.tpl"_s);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("template");
  }
  void TearDown() override {
    // The language test loads German into the shared texts, which would otherwise carry over into
    // later tests.
    LoadLanguage(u"English"_s, *SL_UI_TEXTS);
    plIni.Language = u"English"_s;
    SettingsTest::TearDown();
  }
  // Refreshes before locating, so the value comes from the window's row as it is now stored and
  // not from an earlier read.
  QString Main(const char* field) {
    module->dsW->Refresh();
    module->dsW->Locate(u"Name"_s, u"Main"_s);
    return module->dsW->FieldByName(QLatin1String(field)).AsString();
  }
};

TEST_F(ProjectSettings, ShowingReadsTheBoxesAndWritesBackItsDefaults) {
  module->SetProjectProperty(ProjectProp::StringsImportPattern, QString());
  module->SetProjectProperty(ProjectProp::WebForceFrameSet, QString());
  // With the underscore option on, an unset remove-spaces option loads as off, so the two ways of
  // treating spaces aren't both ticked.
  module->SetProjectProperty(ProjectProp::CsRemoveSpaces, QString());
  module->SetProjectProperty(ProjectProp::CsSpacesToUnderscore, u"Yes"_s);
  // Text that is not a number falls back to 3 restore points.
  module->SetProjectProperty(ProjectProp::RestorePointsKept, u"many"_s);
  module->SetProjectProperty(ProjectProp::RightToLeft, u"Yes"_s);  // only "Y" counts
  const TProjectSettingsValues v = LoadProjectSettings(*module);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::StringsImportPattern), u"[STRING_ID]=[STRING]"_s);
  EXPECT_TRUE(v.Boxes.value(u"xbxForceWebFramework"_s));
  EXPECT_FALSE(v.Boxes.value(u"cbxCSSpacesNothing"_s));
  EXPECT_TRUE(v.Boxes.value(u"cbxCSSpacesUnderscore"_s));
  EXPECT_FALSE(v.Boxes.value(u"xbxR2L"_s));
  EXPECT_TRUE(v.Boxes.value(u"xbxAddTitleToPopupHelpText"_s));
  EXPECT_FALSE(v.Boxes.value(u"xbxShowWinHelpOptionsUnderVista"_s));
  EXPECT_EQ(v.RestorePoints, 3);
  // The projects folder key is written when it was empty, so OK finds no change.
  EXPECT_EQ(IniReadString(plIni.IniFile, u"Preferences"_s, u"DefaultProjectsAndSettingsFolder"_s, QString()), WS_PROJECTS_FOLDER);
}

TEST_F(ProjectSettings, StoringKeepsTheRulesOfEachValue) {
  // Both keys are set beforehand to show that storing the settings leaves them as they were.
  IniWriteInteger(plIni.IniFile, u"IDE"_s, u"EnableTopicHints"_s, 1);
  IniWriteInteger(plIni.IniFile, u"IDE"_s, u"CloseTopicHintsAfterXseconds"_s, 7);
  module->LoadWindowNames();
  module->SetProjectProperty(ProjectProp::BackColorScroll, u"16777215"_s);
  module->SetProjectProperty(ProjectProp::BackColorNonscroll, u"16750950"_s);
  TProjectSettingsValues v = LoadProjectSettings(*module);
  ASSERT_TRUE(v.ColoursValid);
  // Black is stored as 1 instead of 0, both in the project property and in the Main window's row.
  v.NonscrollColour = 0;  // black
  v.RestorePoints = 9;
  v.Boxes[u"xbxAutoSave"_s] = true;
  int applied = 0;
  // Kept for comparison, because storing the settings must not move the next help ID.
  const qint64 nextHelpId = module->ds->FieldByName(u"NextHelpID"_s).AsLargeInt();
  StoreProjectSettings(*module, v, {{}, [&applied] { ++applied; }});
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::BackColorNonscroll), u"1"_s);
  EXPECT_EQ(Main("BackColorNonscroll"), u"1"_s);
  EXPECT_EQ(applied, 1);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::RestorePointsKept), u"9"_s);
  EXPECT_EQ(module->mw.I_RESTORE_POINTS_KEPT, 9);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::AutoSave), u"Yes"_s);
  EXPECT_TRUE(module->mw.BO_AUTO_SAVE);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::WebForceFrameSet), u"Yes"_s);
  EXPECT_EQ(module->ds->FieldByName(u"NextHelpID"_s).AsLargeInt(), nextHelpId);
  EXPECT_EQ(IniReadInteger(plIni.IniFile, u"IDE"_s, u"EnableTopicHints"_s, 0), 1);
  EXPECT_EQ(IniReadInteger(plIni.IniFile, u"IDE"_s, u"CloseTopicHintsAfterXseconds"_s, 0), 7);
  // The default x differs from anything expected, so a key that was never written would fail here.
  EXPECT_EQ(IniReadString(plIni.IniFile, u"Preferences"_s, u"ShowWinHelpOptionsUnderVista"_s, u"x"_s), u"0"_s);
}

TEST_F(ProjectSettings, ANewTemplatesFolderIsCreatedAndFilledOnYes) {
  TProjectSettingsValues v = LoadProjectSettings(*module);
  const QString old = plIni.DirTemplates;
  v.TemplatesFolder = tmp.path() + u"/New Templates"_s;
  v.ThemesFolder = tmp.path() + u"/New Themes"_s;
  // A file of the same name already there: both are kept.
  QDir().mkpath(v.TemplatesFolder);
  QFile mine(v.TemplatesFolder + u"/Page.tpl"_s);
  ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
  mine.write("mine");
  mine.close();
  int saved = 0;
  // Storing asks these questions while it runs, so the answers have to be lined up before the
  // call.
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_COPY_TEMPLATE_FILES_NOW"_s, Yes());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_COPY_THEME_FILES_NOW"_s, No());
  StoreProjectSettings(*module, v, {[&saved] { ++saved; }, {}});
  EXPECT_EQ(plIni.DirTemplates, v.TemplatesFolder);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::TemplatesFolder), v.TemplatesFolder);
  // One file is the user's own, still under its name and with its content; the other is the copied
  // template, which had to take a different name.
  EXPECT_EQ(QDir(v.TemplatesFolder).entryList(QDir::Files).size(), 2);
  QFile kept(v.TemplatesFolder + u"/Page.tpl"_s);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("mine"));
  // The templates are copied, not moved.
  EXPECT_TRUE(QFileInfo::exists(old + u"/Page.tpl"_s));
  // Two folders changed, but the first callback runs only once.
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(plIni.DirThemes, v.ThemesFolder);
  EXPECT_TRUE(QFileInfo(v.ThemesFolder).isDir());  // created, left empty on No
  EXPECT_TRUE(QDir(v.ThemesFolder).isEmpty());
}

TEST_F(ProjectSettings, ANewProjectsFolderSwitchesTheSettingsFile) {
  // Written to the old settings file. Reading it back after the switch, when plIni.IniFile names
  // the new one, shows that existing settings come along.
  IniWriteString(plIni.IniFile, u"IDE"_s, u"Marker"_s, u"kept"_s);
  TProjectSettingsValues v = LoadProjectSettings(*module);
  v.ProjectsFolder = tmp.path() + u"/Elsewhere"_s;
  StoreProjectSettings(*module, v, {});
  // The folder was entered without a closing slash; storing adds it.
  EXPECT_EQ(WS_PROJECTS_FOLDER, tmp.path() + u"/Elsewhere/"_s);
  EXPECT_EQ(plIni.IniFile, tmp.path() + u"/Elsewhere/ZeDaziSettings.ini"_s);
  EXPECT_EQ(IniReadString(plIni.IniFile, u"IDE"_s, u"Marker"_s, QString()), u"kept"_s);
}

TEST_F(ProjectSettings, FoldersThatCannotBeMadeAreFound) {
  TProjectSettingsValues v = LoadProjectSettings(*module);
  EXPECT_EQ(FirstInvalidFolder(v), QString());
  // A plain file where a folder would be needed: /file/sub can't be created beneath it. A relative
  // path is refused as well, and in both cases the offending path itself is returned.
  QFile blocker(tmp.path() + u"/file"_s);
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  v.ThemesFolder = u"relative/themes"_s;
  EXPECT_EQ(FirstInvalidFolder(v), u"relative/themes"_s);
  v.ThemesFolder = tmp.path() + u"/file/sub"_s;
  EXPECT_EQ(FirstInvalidFolder(v), v.ThemesFolder);
}

TEST_F(ProjectSettings, LanguageListFollowsTheKeyboardRegion) {
  // The region code decides which country stands beside German, French and Italian, while the
  // order of the languages stays fixed. With 0C07 the second entry becomes German (Austria).
  EXPECT_EQ(UILanguageLabels(u"0807"_s),
            (QStringList{u"English (United States)"_s, u"German (Switzerland)"_s, u"French (Switzerland)"_s,
                         u"Italian (Switzerland)"_s, u"Hungarian"_s, u"Chinese (Taiwan)"_s, u"Chinese (PRC)"_s, u"Polish"_s,
                         u"Japanese"_s}));
  EXPECT_EQ(UILanguageLabels(u"0C07"_s).value(1), u"German (Austria)"_s);
  EXPECT_EQ(UILanguageItem(u"Spanish"_s), -1);
  // Japanese is the last of nine entries, at index 8, so choosing 9 below is out of range and
  // returns false.
  EXPECT_EQ(UILanguageItem(u"Japanese"_s), 8);
  ASSERT_TRUE(ChooseUILanguage(1));
  // The setting keeps the bare language name, without the region shown in the list.
  EXPECT_EQ(plIni.Language, u"German"_s);
  EXPECT_TRUE(Logged(u"LoadLanguage: German"_s));
  EXPECT_FALSE(ChooseUILanguage(9));
}

}  // namespace
