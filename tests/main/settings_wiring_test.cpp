// settings_wiring_test.cpp
//
// The settings dialogs behind the real main window's commands: the wiring that
// start-up installs once the window exists.
#include "main/settings_wiring.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>

#include <sys/stat.h>

#include "app/globals.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/private_settings.h"
#include "app/ui_texts.h"
#include "mainwindow/tq_main.h"
#include "platform/spell/spell.h"
#include "platform/db/dataset.h"
#include "settings_fixture.h"
#include "store/property_indexes.h"
#include "store/tq_project.h"

using namespace zeruzi;
using namespace zeruzi::test;
using namespace Qt::StringLiterals;

namespace {

class SettingsDialog : public SettingsTest {
 protected:
  void TearDown() override {
    window.reset();
    LoadLanguage(u"English"_s, *SL_UI_TEXTS);
    plIni.Language = u"English"_s;
    SettingsTest::TearDown();
  }
  // The main window of the run, with the settings dialogs behind its commands.
  void MakeMainWindow() {
    plIni.Language = u"English"_s;
    window = std::make_unique<TfrmMain>();
    InstallSettingsDialogs(*window);
    plIni.DirTemplates = QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + u"/Templates"_s;
    ASSERT_TRUE(window->OwnedDm->OpenProjectDatabase(MakeProject(u"Shown"_s), false));
  }
  std::unique_ptr<TfrmMain> window;
};

TEST_F(SettingsDialog, ChoosingALanguageRelabelsTheMainWindowAtOnceAndOkKeepsIt) {
  MakeMainWindow();
  QAction* item = window->Action(u"mnuProjectSettings"_s);
  ASSERT_NE(item, nullptr);
  item->setText(u"stale caption"_s);
  dialogs->ExpectForm(u"TfrmSettings"_s, [item](QDialog& d) {
    auto* box = d.findChild<QComboBox*>(u"fldGUILanguage"_s);
    EXPECT_EQ(box->currentIndex(), 0);
    box->setCurrentIndex(1);
    emit box->activated(1);  // the author's choice
    EXPECT_EQ(plIni.Language, u"German"_s);
    EXPECT_EQ(item->text(), GetUIText(u"IDS_PROJECT_SETTINGS"_s));
    Click(d, "btnOK");
    return int(mrNone);
  });
  window->Project->mnuProjectSettingsClick();
  EXPECT_EQ(IniReadString(plIni.IniFile, u"IDE"_s, u"Language"_s, QString()), u"German"_s);
  // The new language brings its own spelling dictionary.
  EXPECT_TRUE(window->Action(u"mnuSpell"_s)->isVisible());
  ASSERT_TRUE(window->SpellChecker);
  EXPECT_TRUE(window->SpellChecker->IsWordAcceptable(u"Häuser"_s));
  EXPECT_FALSE(window->SpellChecker->IsWordAcceptable(u"houses"_s));
}

TEST_F(SettingsDialog, TheMainWindowsCommandsOpenTheDialogs) {
  MakeMainWindow();
  // A project that names no themes folder reads the themes the program ships,
  // as the compile does: its theme is there and nothing says it is missing.
  plIni.DirThemes.clear();
  ASSERT_TRUE(window->OwnedDm->GetProjectProperty(ProjectProp::ThemesFolder).trimmed().isEmpty());
  dialogs->ExpectForm(u"TfrmHHP"_s, [](QDialog& d) {
    SetText(d, "fldChmFileName", u"Wired.chm"_s);
    Click(d, "btnOK");
    return int(mrNone);
  });
  window->Action(u"mnuProjectHtmlHelpOptions"_s)->trigger();
  EXPECT_EQ(window->OwnedDm->GetProjectProperty(ProjectProp::OutputFileName), u"Wired"_s);
}

// A project that named no themes folder uses the shipped themes; choosing a
// folder of its own and answering Yes copies them there, so the project's
// theme is still found.
TEST_F(SettingsDialog, AFirstThemesFolderGetsTheShippedThemes) {
  MakeMainWindow();
  plIni.DirThemes.clear();
  const QString mine = tmp.path() + u"/My Themes"_s;
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_COPY_THEME_FILES_NOW"_s, Yes());
  dialogs->ExpectForm(u"TfrmSettings"_s, [&](QDialog& d) {
    SetText(d, "fldThemes", mine);
    Click(d, "btnOK");
    return int(mrNone);
  });
  window->Action(u"mnuProjectSettings"_s)->trigger();
  EXPECT_EQ(plIni.DirThemes, mine);
  EXPECT_TRUE(QFile::exists(mine + u"/Long Arrow Pale Blue.HelpTheme"_s));
}

TEST_F(SettingsDialog, TheFlyoverThemeEditorOpensFromTheHtmlHelpOptions) {
  MakeMainWindow();
  plIni.DirThemes = QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + u"/Templates/Themes"_s;
  dialogs->ExpectForm(u"TfrmHHP"_s, [this](QDialog& d) {
    dialogs->ExpectForm(u"TfrmFlyoverPopups"_s, [](QDialog& themes) {
      // The theme the program ships is listed and chosen.
      auto* list = themes.findChild<QListWidget*>(u"vt"_s);
      EXPECT_EQ(list->count(), 1);
      EXPECT_EQ(list->currentItem() ? list->currentItem()->text() : QString(), u"Long Arrow Pale Blue"_s);
      Click(themes, "btnOK");
      return int(mrNone);
    });
    Click(d, "btnFlyoverThemes");
    Click(d, "btnOK");
    return int(mrNone);
  });
  window->Action(u"mnuProjectHtmlHelpOptions"_s)->trigger();
  EXPECT_EQ(window->OwnedDm->GetProjectProperty(ProjectProp::FlyoverTheme), u"Long Arrow Pale Blue"_s);
  EXPECT_TRUE(bool(window->Hooks.ShowFlyoverThemes));  // the compile dialog's link opens the same editor
}

TEST_F(SettingsDialog, TheProjectMenusWebsiteOptionsOpenTheDialogAndOkStoresIt) {
  MakeMainWindow();
  QAction* item = window->Action(u"mnuProjectWebsiteOptions"_s);
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isEnabled());
  dialogs->ExpectForm(u"TfrmWebsite"_s, [](QDialog& d) {
    if (qEnvironmentVariableIsSet("ZERUZI_SHOT_DIR")) {
      auto* tabs = d.findChild<QTabWidget*>(u"pcMain"_s);
      for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        d.grab().save(qEnvironmentVariable("ZERUZI_SHOT_DIR") + u"/website-options-%1.png"_s.arg(i));
      }
    }
    SetText(d, "fldTOCTitle", u"Wired Site"_s);
    SetText(d, "fldCWidth", u"260"_s);
    Click(d, "btnOK");
    return int(mrNone);
  });
  item->trigger();
  zdb::TADODataSet row(nullptr, u"row"_s);
  row.SetConnection(window->OwnedDm->db);
  row.SetCommandText(u"select TitleText, Width from Website"_s);
  row.Open();
  EXPECT_EQ(row.FieldByName(u"TitleText"_s).AsString(), u"Wired Site"_s);
  EXPECT_EQ(row.FieldByName(u"Width"_s).AsInteger(), 260);
}

TEST_F(SettingsDialog, TheProjectMenusPdfOptionsOpenTheDialogAndOkStoresIt) {
  MakeMainWindow();
  QAction* item = window->Action(u"mnuProjectPDFOptions"_s);
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isEnabled());
  dialogs->ExpectForm(u"TfrmPDF"_s, [](QDialog& d) {
    if (qEnvironmentVariableIsSet("ZERUZI_SHOT_DIR")) {
      auto* tabs = d.findChild<QTabWidget*>(u"pcMain"_s);
      for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        d.grab().save(qEnvironmentVariable("ZERUZI_SHOT_DIR") + u"/pdf-options-%1.png"_s.arg(i));
      }
      tabs->setCurrentIndex(0);
    }
    SetText(d, "fldKeywords", u"help, guide"_s);
    Click(d, "btnOK");
    return int(mrNone);
  });
  item->trigger();
  EXPECT_EQ(window->OwnedDm->dsDoc->FieldByName(u"PDFKeywords"_s).AsString(), u"help, guide"_s);
}

TEST_F(SettingsDialog, TheProjectMenusDocumentationOptionsOpenTheDialogAndOkStoresIt) {
  MakeMainWindow();
  QAction* item = window->Action(u"mnuProjectDocOptions"_s);
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isEnabled());
  dialogs->ExpectForm(u"TfrmDoc"_s, [](QDialog& d) {
    Click(d, "btnTOC");
    SetText(d, "fldTocTitle", u"In This Guide"_s);
    Click(d, "btnOK");
    return int(mrNone);
  });
  item->trigger();
  EXPECT_EQ(window->OwnedDm->dsDoc->FieldByName(u"TOCTitle"_s).AsString(), u"In This Guide"_s);
}

TEST_F(SettingsDialog, TheWinHelpCompilerOptionsCommandOpensItsDialogAndOkIsSaved) {
  MakeMainWindow();
  dialogs->ExpectForm(u"TfrmHPJ"_s, [](QDialog& d) {
    SetText(d, "fldHelpTitle", u"Wired Help"_s);
    SetChecked(d, "xbxGenerateHhFile", true);
    Click(d, "btnOK");
    return int(mrNone);
  });
  QAction* command = window->Action(u"mnuProjectCompilerOptions"_s);
  ASSERT_NE(command, nullptr);
  EXPECT_TRUE(command->isEnabled());
  command->trigger();
  EXPECT_EQ(window->OwnedDm->GetProjectProperty(ProjectProp::HelpTitle), u"Wired Help"_s);
  EXPECT_EQ(window->OwnedDm->GetProjectProperty(ProjectProp::MapFileHh), u"Y"_s);
}

TEST_F(SettingsDialog, ThePocketPcOptionsCommandOpensItsDialogAndOkStoresIt) {
  MakeMainWindow();
  QAction* command = window->Action(u"mnuProjectPocketPCOptions"_s);
  ASSERT_NE(command, nullptr);
  EXPECT_TRUE(command->isEnabled());
  dialogs->ExpectForm(u"TfrmPPC"_s, [](QDialog& d) {
    SetText(d, "fldLSize", u"8"_s);
    Click(d, "btnOK");
    return int(mrNone);
  });
  command->trigger();
  EXPECT_EQ(window->OwnedDm->GetProjectProperty(ProjectProp::PocketPcIndexItemsSize), u"8"_s);
}

// The machine-translation service's key, typed into Project Settings as a
// person types it: kept in a file only its owner can read, never in the
// program settings file that others on the machine can read.
int FileMode(const QString& path) {
  struct stat info {};
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(SettingsDialog, TheTranslationServiceKeyTypedInProjectSettingsIsReadableByItsOwnerOnly) {
  MakeMainWindow();
  const QString privateFile = PrivateSettingsFile(plIni.IniFile);
  auto typeKey = [this](const QString& shownBefore, const QString& typed) {
    dialogs->ExpectForm(u"TfrmSettings"_s, [shownBefore, typed](QDialog& d) {
      auto* field = d.findChild<QLineEdit*>(u"fldTranslationServiceKey"_s);
      EXPECT_EQ(field->text().toStdString(), shownBefore.toStdString());
      field->selectAll();
      QTest::keyClick(field, Qt::Key_Delete);
      QTest::keyClicks(field, typed);
      Click(d, "btnOK");
      return int(mrNone);
    });
    window->Action(u"mnuProjectSettings"_s)->trigger();
  };

  typeKey(QString(), u"mt-key-7731"_s);
  EXPECT_EQ(FileMode(privateFile), 0600);
  EXPECT_EQ(ReadTranslationServiceKey(plIni.IniFile).toStdString(), "mt-key-7731");
  EXPECT_FALSE(FileBytes(plIni.IniFile).contains("mt-key-7731"));
  // A changed key replaces the old one in the same private file.
  typeKey(u"mt-key-7731"_s, u"mt-key-8842"_s);
  EXPECT_EQ(FileMode(privateFile), 0600);
  EXPECT_EQ(ReadTranslationServiceKey(plIni.IniFile).toStdString(), "mt-key-8842");
  EXPECT_FALSE(FileBytes(privateFile).contains("mt-key-7731"));
}

// What earlier versions and copied files leave behind: the key in the clear in
// the program settings file, and a private file with a mode others can read.
TEST_F(SettingsDialog, AKeyLeftReadableByOthersIsMadeOwnerOnlyWhenTheDialogOpens) {
  MakeMainWindow();
  const QString privateFile = PrivateSettingsFile(plIni.IniFile);
  struct TCase {
    const char* name;
    QString inSettingsFile;  // "Settings"/TranslationServiceKey of the program settings file
    QByteArray privateText;  // the private file at mode 0644; empty: no such file
    QString shown;
  } cases[] = {
      {"the key in the program settings file", u"old-key-5510"_s, {}, u"old-key-5510"_s},
      {"a private file readable by others", {}, "[Settings]\nTranslationServiceKey=copied-key-6620\n",
       u"copied-key-6620"_s},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(privateFile);
    if (!c.inSettingsFile.isEmpty()) {
      ASSERT_TRUE(IniWriteString(plIni.IniFile, u"Settings"_s, u"TranslationServiceKey"_s, c.inSettingsFile));
    }
    if (!c.privateText.isEmpty()) {
      QFile f(privateFile);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.privateText);
      f.close();
      ASSERT_EQ(::chmod(QFile::encodeName(privateFile).constData(), 0644), 0);
    }
    dialogs->ExpectForm(u"TfrmSettings"_s, [&c, &privateFile](QDialog& d) {
      EXPECT_EQ(d.findChild<QLineEdit*>(u"fldTranslationServiceKey"_s)->text().toStdString(), c.shown.toStdString());
      // Already while the dialog shows it, no one else can read it.
      EXPECT_EQ(FileMode(privateFile), 0600);
      EXPECT_FALSE(FileBytes(plIni.IniFile).contains(c.shown.toUtf8()));
      Click(d, "btnOK");
      return int(mrNone);
    });
    window->Action(u"mnuProjectSettings"_s)->trigger();
    EXPECT_EQ(FileMode(privateFile), 0600);
    EXPECT_EQ(ReadTranslationServiceKey(plIni.IniFile).toStdString(), c.shown.toStdString());
    EXPECT_FALSE(FileBytes(plIni.IniFile).contains(c.shown.toUtf8()));
  }
}

}  // namespace
