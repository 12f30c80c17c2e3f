// tq_language_manager_test.cpp
//
// The language manager in the real main window on the demo project: adding a
// language through the manager and its add dialog, as a person would, gives
// the language database and loads the language; deleting it removes it again.
#include <gtest/gtest.h>

#include <functional>

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QComboBox>
#include <QPushButton>
#include <QLabel>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTimer>

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/tq_smallforms.h"
#include "common/demo_window_test.h"
#include "formatdialogs/ui/preview_dialog.h"
#include "platform/richview/print/rvpreview.h"
#include "platform/richview/print/rvprint.h"
#include "mainwindow/navigation/navigation_panes.h"
#include "mainwindow/navigation/popups_list.h"
#include "mainwindow/tq_main.h"
#include "mainwindow/tq_main_translation_pages.h"
#include "pageprops/ui/tq_main_props.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/vt/vt_tree.h"
#include "platform/ui/scripted_responder.h"
#include "store/tq_dm.h"
#include "store/tq_project.h"
#include "common/page_document.h"
#include "translation/store/tr_language_create.h"
#include "translation/store/ui/tq_language_manager.h"
#include "translation/store/ui/tq_tr_cascade.h"
#include "translation/store/ui/tq_tr_revisions.h"
#include "tr_package_fixture.h"
#include "compile/topic_rtf_writer.h"
#include "platform/richview/rvdata.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

class LanguageManagerWindow : public DemoWindowTest {
 protected:
  void SetUp() override {
    // Two folders deeper than the program's own: the shipped files are found by name.
    qputenv("ZERUZI_PROGRAM_DATA_DIR", QByteArray(ZERUZI_PROGRAM_DATA_DIR));
    DemoWindowTest::SetUp();
  }
  // A language added to the open demo and loaded, as the Language Manager leaves it.
  void AddAndLoad(const QString& language, const QString& lid) {
    TNewTrLanguage request;
    request.language = language;
    request.lid = lid;
    ASSERT_TRUE(AddTranslationLanguage(*dm, request).ok);
    dm->mw.fldTrLanguage = request.language;
    dm->Hooks.LoadTranslationLanguage(request.language);
  }
};

TEST_F(LanguageManagerWindow, AddingFrenchGivesItsDatabaseAndLoadsIt) {
  Open();
  DeleteTheDemoLanguage();
  const QString data = QFileInfo(project).absolutePath();
  const QString name = Scalar(u"select Project from Project"_s).toString();
  QAction* command = Item("mnuLanguageManager");
  ASSERT_NE(command, nullptr);
  ASSERT_TRUE(command->isEnabled());

  dialogs->ExpectForm(u"TfrmLanguageManager"_s, [this](QDialog& d) {
    auto& manager = static_cast<TfrmLanguageManager&>(d);
    EXPECT_EQ(manager.vtL->count(), 0);
    Shot(&manager, "language-manager-empty");
    Click(manager, "btnAddLanguage");
    // A language added closes the manager with OK: the window loads it at once.
    EXPECT_EQ(manager.result(), QDialog::Accepted);
    EXPECT_EQ(manager.SelectedLanguage(), u"French (France)"_s);
    return manager.result();
  });
  dialogs->ExpectForm(u"TfrmLanguages"_s, [this](QDialog& d) {
    auto& add = static_cast<TfrmLanguages&>(d);
    SetText(add, "cmbLanguage", u"French (France)"_s);
    EXPECT_EQ(add.fldLID->text(), u"0x040c"_s);
    EXPECT_TRUE(add.xbxUseBase->isChecked());
    EXPECT_FALSE(add.fldOtherTranslation->isEnabled());
    Shot(&add, "add-language");
    Click(add, "btnOK");
    return add.result();
  });
  command->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());

  const QString tr = data + u"/Translations/French (France)/["_s + name + u"] French (France).mdb"_s;
  EXPECT_TRUE(QFileInfo(tr).isFile()) << tr.toStdString();
  EXPECT_EQ(Scalar(u"select LID from TranslatedProject where TrLanguage=?"_s, {u"French (France)"_s}).toString(), u"0x040c"_s);
  EXPECT_EQ(dm->mw.fldTrLanguage, u"French (France)"_s);
  ASSERT_TRUE(dm->dbTr->Connected());
  EXPECT_EQ(dm->dsTrT->Connection(), dm->dbTr);
  EXPECT_TRUE(dm->dsTrT->Active());
  EXPECT_GT(dm->dsTrT->RecordCount(), 0);
  EXPECT_TRUE(QFileInfo(data + u"/Translations/French (France)/PDF"_s).isDir());

  // The manager again: French is listed, its properties shown; deleting it
  // (the current language) removes its folder and closes its database.
  dialogs->ExpectForm(u"TfrmLanguageManager"_s, [this](QDialog& d) {
    auto& manager = static_cast<TfrmLanguageManager&>(d);
    EXPECT_EQ(manager.vtL->count(), 1);
    EXPECT_EQ(manager.fldLID->text(), u"0x040c"_s);
    EXPECT_EQ(manager.cmbSize->currentText(), u"10"_s);
    Shot(&manager, "language-manager");
    Click(manager, "btnDeleteLanguage");
    EXPECT_EQ(manager.vtL->count(), 0);
    Click(manager, "btnCancel");
    return manager.result();
  });
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_CONFIRM_DELETE_TR_LANGUAGE"_s, Yes());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_LANG_DELETED"_s, Ok());
  command->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_FALSE(QFileInfo::exists(data + u"/Translations/French (France)"_s));
  EXPECT_FALSE(dm->dbTr->Connected());
  EXPECT_EQ(dm->mw.fldTrLanguage, QString());
  EXPECT_EQ(dm->GetProjectProperty(63), QString());
  EXPECT_EQ(Scalar(u"select count(*) from TranslatedProject"_s).toInt(), 0);
}

// Adds a language through Translations > Language Manager and its add dialog.
void AddThroughTheManager(ScriptedResponder& dialogs, QAction* command, const QString& language) {
  dialogs.ExpectForm(u"TfrmLanguageManager"_s, [](QDialog& d) {
    Click(d, "btnAddLanguage");
    return d.result();
  });
  dialogs.ExpectForm(u"TfrmLanguages"_s, [language](QDialog& d) {
    SetText(d, "cmbLanguage", language);
    Click(d, "btnOK");
    return d.result();
  });
  command->trigger();
  QCoreApplication::processEvents();
}

// Records every status text a shown progress window has, at each step of the
// work (the work handles pending events once per row).
class TProgressRecorder : public QObject {
 public:
  TProgressRecorder() {
    FTimer.setInterval(0);
    connect(&FTimer, &QTimer::timeout, this, [this] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* progress = qobject_cast<TfrmProgress*>(w); progress && progress->isVisible()) {
          title = progress->labTitle->text();
          if (statuses.value(statuses.size() - 1) != progress->labStatus->text()) statuses << progress->labStatus->text();
        }
    });
    FTimer.start();
  }
  QString title;
  QStringList statuses;

 private:
  QTimer FTimer;
};

// Adding a language shows the cascade's progress window naming each page,
// popup, keyword and string as it is copied; Cascade Changes names the help
// windows' two passes, the merge of the pages and each string.
TEST_F(LanguageManagerWindow, TheCascadeNamesEachPageAndKeywordAsItGoes) {
  Open();
  DeleteTheDemoLanguage();
  dm->db->Execute(u"INSERT INTO Strings (StringID, String) VALUES ('IDS_FIRST', 'First')"_s);
  const QString title = Scalar(u"select Title from Topics where PageType<>'I' order by ParentID, Sequence"_s).toString();
  const QString popup = Scalar(u"select ContextString from Popups where ContextString<>'' order by Title"_s).toString();
  const QString keyword = Scalar(u"select Keyword from Keys order by ParentID, Sequence"_s).toString();
  const QString link = Scalar(u"select Keyword from KeysTopics order by rowid"_s).toString();
  ASSERT_FALSE(title.isEmpty() || popup.isEmpty() || keyword.isEmpty() || link.isEmpty());
  {
    TProgressRecorder recorder;
    AddThroughTheManager(*dialogs, Item("mnuLanguageManager"), u"French (France)"_s);
    ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
    ASSERT_EQ(dm->mw.fldTrLanguage, u"French (France)"_s);
    EXPECT_EQ(recorder.title, u"Cascading..."_s);
    const QString seen = recorder.statuses.join(u'\n');
    for (const QString& status : {u"Saving changes..."_s, u"Cascading Project data..."_s, u"Cascading Topic: "_s + title,
                                  u"Cascading Popups: "_s + popup, u"Cascading Index: "_s + keyword,
                                  u"Cascading Index Stage 2: "_s + link, u"Cascading Documentation..."_s, u"Cascading Website..."_s,
                                  u"Cascading Strings Stage 2: IDS_FIRST"_s, u"Cascading Images"_s})
      EXPECT_TRUE(recorder.statuses.contains(status)) << status.toStdString() << " not in\n" << seen.toStdString();
  }
  TProgressRecorder recorder;
  dialogs->ExpectForm(u"TfrmTrCascade"_s, [](QDialog& d) {
    static_cast<TfrmTrCascade&>(d).xbxBackup->setChecked(false);
    SetText(d, "fldNewRevision", u"1.1"_s);
    Click(d, "btnOK");
    return d.result();
  });
  dialogs->ExpectForm(u"TfrmTrRevisions"_s, [](QDialog& d) {
    Click(d, "btnOK");
    return d.result();
  });
  Item("mnuCascadeChanges")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  const QString seen = recorder.statuses.join(u'\n');
  for (const QString& status : {u"Cascading Project data......"_s, u"Cascading Topic..."_s, u"Cascading Strings Stage 2: IDS_FIRST"_s})
    EXPECT_TRUE(recorder.statuses.contains(status)) << status.toStdString() << " not in\n" << seen.toStdString();
}


// The Status tab's switches are read again from each project at every
// language load: a new project (which leaves strings untranslated and has no
// variables) shows neither tab, and the demo opened after it shows both
// again, each switch ticked beside its tab.
TEST_F(LanguageManagerWindow, EachProjectsLanguageShowsTheTabsItsSwitchesSay) {
  Open();
  QTabWidget* tabs = window->pcTranslations;
  const auto tab = [tabs](const char* name) { return tabs->findChild<QWidget*>(QLatin1String(name)); };
  const auto box = [this](const char* name) { return window->TrPages->tsTrStatus->findChild<QCheckBox*>(QLatin1String(name)); };
  QWidget* strings = tab("splitStrings");
  QWidget* variables = tab("tsTrV");
  ASSERT_TRUE(strings && variables && box("xbxTrEnableS") && box("xbxTrEnableV"));
  // What the translator sees on the Translations tab: the tab bar's tabs.
  const auto shownTab = [tabs](QWidget* page) {
    const int index = tabs->indexOf(page);
    return tabs->isTabVisible(index) && tabs->tabBar()->tabRect(index).width() > 0;
  };
  const QString demo = dm->ProjectFile();
  ASSERT_GT(Scalar(u"select count(*) from Variables"_s).toInt(), 0);
  window->pcMain->setCurrentWidget(window->tsTranslations);
  QCoreApplication::processEvents();
  ASSERT_EQ(dm->mw.fldTrLanguage, u"French"_s);
  EXPECT_TRUE(shownTab(strings));
  EXPECT_TRUE(shownTab(variables));

  // File > New Project, then French added to it.
  const QString folder = tmp.path() + u"/Fresh"_s;
  window->Project->Hooks.AskNewProject = [&folder](const TNewProjectAnswer& preset, bool) {
    TNewProjectAnswer answer = preset;
    answer.ProjectName = u"Fresh"_s;
    answer.Title = u"Fresh"_s;
    answer.ProjectDir = folder;
    return std::optional<TNewProjectAnswer>(answer);
  };
  Item("mnuFileNewProject")->trigger();
  QCoreApplication::processEvents();
  ASSERT_EQ(QFileInfo(dm->ProjectFile()).fileName(), u"Fresh.mdb"_s);
  ASSERT_EQ(ScalarIn(dm->ProjectFile(), u"select count(*) from Variables"_s).toInt(), 0);
  AddThroughTheManager(*dialogs, Item("mnuLanguageManager"), u"French (France)"_s);
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  ASSERT_EQ(dm->mw.fldTrLanguage, u"French (France)"_s);
  window->pcMain->setCurrentWidget(window->tsTranslations);
  tabs->setCurrentWidget(window->TrPages->tsTrStatus);
  QCoreApplication::processEvents();
  Shot("fresh-project-status");
  EXPECT_FALSE(box("xbxTrEnableS")->isChecked());
  EXPECT_FALSE(shownTab(strings));
  // No variables to translate: their switch is off and their tab and row gone.
  EXPECT_FALSE(box("xbxTrEnableV")->isChecked());
  EXPECT_FALSE(shownTab(variables));
  EXPECT_FALSE(window->TrPages->tsTrStatus->findChild<QLabel*>(u"btnTrStatusV"_s)->isVisible());

  // File > Open Project, the demo: its French shows both tabs again.
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(demo));
  Item("mnuFileOpenProject")->trigger();
  QCoreApplication::processEvents();
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  ASSERT_EQ(QFileInfo(dm->ProjectFile()).canonicalFilePath(), QFileInfo(demo).canonicalFilePath());
  ASSERT_EQ(dm->mw.fldTrLanguage, u"French"_s);
  window->pcMain->setCurrentWidget(window->tsTranslations);
  tabs->setCurrentWidget(window->TrPages->tsTrStatus);
  QCoreApplication::processEvents();
  Shot("demo-after-fresh-status");
  EXPECT_TRUE(box("xbxTrEnableS")->isChecked());
  EXPECT_TRUE(shownTab(strings));
  EXPECT_TRUE(box("xbxTrEnableV")->isChecked());
  EXPECT_TRUE(shownTab(variables));
  EXPECT_TRUE(window->TrPages->tsTrStatus->findChild<QLabel*>(u"btnTrStatusV"_s)->isVisible());
}

// Records the text a message panel has when it is shown.
class TPanelShownRecorder : public QObject {
 public:
  QStringList shown;
  // With ZERUZI_SCREENSHOT_DIR set, the window as each panel shows, for a person to look at.
  QString shotName;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->objectName() == u"pnlMessages"_s)
      if (auto* label = qobject_cast<QLabel*>(watched)) {
        shown << label->text();
        const QString dir = qEnvironmentVariable("ZERUZI_SCREENSHOT_DIR");
        if (!shotName.isEmpty() && !dir.isEmpty() && label->window())
          label->window()->grab().save(dir + u'/' + shotName + u'-' + QString::number(shown.size()) + u".png"_s);
      }
    return false;
  }
};

// Loading a language names the translator's program and the project in the
// window's caption; OK in the manager brings the Translations tab to the
// front, where a panel says that the language is loading and then that it is
// completed, and the translated contents have a focused page.
TEST_F(LanguageManagerWindow, LoadingALanguageSaysSoAndSetsTheCaption) {
  Open();
  ASSERT_EQ(dm->mw.fldTrLanguage, u"French"_s);
  const QString caption = u"Transmere - ["_s + dm->mw.fldProject + u"]"_s;
  EXPECT_EQ(window->windowTitle(), caption);
  TPanelShownRecorder recorder;
  qApp->installEventFilter(&recorder);
  // The language is loaded as a person loads one: chosen in the manager, then OK.
  const auto reload = [this] {
    dialogs->ExpectForm(u"TfrmLanguageManager"_s, [](QDialog& d) {
      auto& manager = static_cast<TfrmLanguageManager&>(d);
      const QList<QListWidgetItem*> found = manager.vtL->findItems(u"French"_s, Qt::MatchExactly);
      EXPECT_EQ(found.size(), 1);
      if (found.isEmpty()) return int(QDialog::Rejected);
      QTest::mouseClick(manager.vtL->viewport(), Qt::LeftButton, {}, manager.vtL->visualItemRect(found.front()).center());
      Click(manager, "btnOK");
      return manager.result();
    });
    Item("mnuLanguageManager")->trigger();
    EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  };
  window->pcMain->setCurrentWidget(window->tsContentsTopics);
  QCoreApplication::processEvents();
  window->setWindowTitle(u"Zeruzi"_s);
  reload();
  qApp->removeEventFilter(&recorder);
  EXPECT_EQ(window->pcMain->currentWidget(), window->tsTranslations) << "the language chosen is the one worked on";
  EXPECT_EQ(recorder.shown, QStringList{u"Loading Translation Language..."_s});
  ASSERT_NE(window->TrPages, nullptr);
  ASSERT_NE(window->TrPages->vtTrT->FocusedNode(), nullptr);
  EXPECT_EQ(window->TrPages->vtTrT->FocusedNode(), window->TrPages->vtTrT->Model().GetFirst());
  auto* panel = window->findChild<QLabel*>(u"pnlMessages"_s);
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->text(), u"Completed"_s);
  const QRect area(window->pcMain->mapTo(window.get(), QPoint(0, 0)), window->pcMain->size());
  EXPECT_TRUE(area.contains(panel->geometry())) << panel->geometry().x() << "," << panel->geometry().y();
  EXPECT_EQ(window->windowTitle(), caption);
  Shot("language-loaded-panel");
}

// Cancel in the Language Manager loads nothing again: no loading panel, and
// the translated page the translator was on stays in the editors.
TEST_F(LanguageManagerWindow, CancelInTheLanguageManagerReloadsNothing) {
  Open();
  ASSERT_EQ(dm->mw.fldTrLanguage, u"French"_s);
  QTabBar* bar = window->pcMain->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(window->pcMain->indexOf(window->tsTranslations)).center());
  QCoreApplication::processEvents();
  ASSERT_EQ(window->pcMain->currentWidget(), window->tsTranslations);
  TTrPageViews* pages = window->TrPages;
  ASSERT_NE(pages, nullptr);
  ASSERT_GE(pages->vtTrT->Model().TotalCount(), 2);
  TVNode* first = pages->vtTrT->Model().GetFirst();
  ASSERT_NE(first, nullptr);
  TVNode* second = pages->vtTrT->Model().GetNext(first);
  ASSERT_NE(second, nullptr);
  const int id = second->Data.TableID;
  ClickNode(*pages->vtTrT, id);
  ASSERT_NE(pages->vtTrT->FocusedNode(), nullptr);
  ASSERT_EQ(pages->vtTrT->FocusedNode()->Data.TableID, id);
  const QString title = pages->fldTrTitle->text();
  // Let the panel of the first load go before watching.
  QTest::qWait(600);

  TPanelShownRecorder recorder;
  qApp->installEventFilter(&recorder);
  dialogs->ExpectForm(u"TfrmLanguageManager"_s, [](QDialog& d) {
    Click(d, "btnCancel");
    return d.result();
  });
  auto* button = window->tsTranslations->findChild<QToolButton*>(u"btnTrLanguage"_s);
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton);
  QCoreApplication::processEvents();
  qApp->removeEventFilter(&recorder);
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_TRUE(recorder.shown.isEmpty()) << recorder.shown.join(u'|').toStdString();
  EXPECT_EQ(dm->mw.fldTrLanguage, u"French"_s);
  ASSERT_NE(pages->vtTrT->FocusedNode(), nullptr);
  EXPECT_EQ(pages->vtTrT->FocusedNode()->Data.TableID, id);
  EXPECT_EQ(pages->fldTrTitle->text(), title);
  // The translation still takes input.
  EXPECT_TRUE(window->pcTranslations->isEnabled());
}

// Moving between languages writes the shown one back; a font this machine
// lacks keeps its stored name, a size that is no number stores 10.
TEST_F(LanguageManagerWindow, EditingALanguageKeepsAMissingFontAndFallsBackToSize10) {
  Open();
  DeleteTheDemoLanguage();
  const QString name = Scalar(u"select Project from Project"_s).toString();
  for (const char* language : {"Basque", "Catalan"}) {
    dm->db->Execute(u"INSERT INTO TranslatedProject (Project, TrLanguage, LID, FontName, FontSize, FontCharset) "
                    "VALUES (?, ?, '0x042d', 'No Such Font Anywhere', 12, 'ANSI')"_s,
                    {name, QString::fromLatin1(language)});
  }
  dialogs->ExpectForm(u"TfrmLanguageManager"_s, [](QDialog& d) {
    auto& manager = static_cast<TfrmLanguageManager&>(d);
    EXPECT_EQ(manager.vtL->count(), 2);
    EXPECT_EQ(manager.cmbSize->currentText(), u"12"_s);
    manager.cmbSize->setEditText(u"abc"_s);
    manager.vtL->setCurrentRow(1);
    Click(manager, "btnCancel");
    return manager.result();
  });
  Item("mnuLanguageManager")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_EQ(Scalar(u"select FontSize from TranslatedProject where TrLanguage='Basque'"_s).toInt(), 10);
  EXPECT_EQ(Scalar(u"select FontName from TranslatedProject where TrLanguage='Basque'"_s).toString(),
            u"No Such Font Anywhere"_s);
  EXPECT_EQ(Scalar(u"select FontCharset from TranslatedProject where TrLanguage='Basque'"_s).toString(), u"ANSI"_s);
}

// Revisions shows the language's revision "1.0" with the log the adding
// wrote; notes typed there are kept on that revision after OK.
TEST_F(LanguageManagerWindow, RevisionsShowTheLogAndKeepTheNotes) {
  Open();
  AddAndLoad(u"Dutch (Netherlands)"_s, u"0x0413"_s);
  ASSERT_TRUE(Item("mnuRevisions")->isEnabled());
  dialogs->ExpectForm(u"TfrmTrRevisions"_s, [this](QDialog& d) {
    auto& form = static_cast<TfrmTrRevisions&>(d);
    EXPECT_EQ(form.vtR->count(), 1);
    EXPECT_EQ(form.ShownRevision(), u"1.0"_s);
    EXPECT_EQ(form.fldLanguage->text(), u"Dutch (Netherlands)"_s);
    EXPECT_FALSE(form.fldAdded->text().isEmpty());
    const QString log = form.rvR.RVData()->GetPlainText();
    EXPECT_TRUE(log.contains(u"Creating New Translation. Language=[Dutch (Netherlands)] Revision=[1.0]"_s)) << log.toStdString();
    EXPECT_TRUE(log.contains(u"    Added Topics"_s));
    Shot(&form, "revisions");
    form.rvNotes.RVData()->AddNL(u"Sent to the translator."_s, 0, 0);
    form.rvNotes.Format();
    form.rvNotes.SetModified(true);
    Click(form, "btnOK");
    return form.result();
  });
  Item("mnuRevisions")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  const QStringList notes = RevisionLogLines(dm->dsTrR->FieldByName(u"Notes"_s).AsBytes());
  EXPECT_EQ(notes, QStringList{u"Sent to the translator."_s});
}

// Print in the revisions dialog previews the notes on the Notes tab and the
// log on the Log tab, as they stand in the dialog.
TEST_F(LanguageManagerWindow, RevisionsPrintPreviewsTheTabShown) {
  Open();
  AddAndLoad(u"Dutch (Netherlands)"_s, u"0x0413"_s);
  QStringList previewed;
  const auto preview = [this, &previewed](QDialog& d) {
    auto& form = static_cast<fmt::TfrmRVPreview&>(d);
    EXPECT_GE(form.rvpp->PageCount(), 1);
    previewed << (form.rvpp->PageCount() >= 1 ? u"shown"_s : QString());
    Shot(&d, "revisions-print-preview");
    return int(mrCancel);
  };
  QString notesPrinted, logPrinted;
  dialogs->ExpectForm(u"TfrmTrRevisions"_s, [&](QDialog& d) {
    auto& form = static_cast<TfrmTrRevisions&>(d);
    EXPECT_TRUE(form.btnPrint->isVisible());
    form.pc->setCurrentWidget(form.tsNotes);
    form.rvNotes.RVData()->AddNL(u"Notes for the printer."_s, 0, 0);
    form.rvNotes.Format();
    QTest::mouseClick(form.btnPrint, Qt::LeftButton);
    form.pc->setCurrentWidget(form.tsLog);
    QTest::mouseClick(form.btnPrint, Qt::LeftButton);
    Click(form, "btnCancel");
    return form.result();
  });
  dialogs->ExpectForm(u"TfrmRVPreview"_s, [&](QDialog& d) {
    notesPrinted = static_cast<fmt::TfrmRVPreview&>(d).rvpp->RVPrint->rv()->RVData()->GetPlainText();
    return preview(d);
  });
  dialogs->ExpectForm(u"TfrmRVPreview"_s, [&](QDialog& d) {
    logPrinted = static_cast<fmt::TfrmRVPreview&>(d).rvpp->RVPrint->rv()->RVData()->GetPlainText();
    return preview(d);
  });
  Item("mnuRevisions")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_EQ(previewed.size(), 2);
  EXPECT_TRUE(notesPrinted.contains(u"Notes for the printer."_s)) << notesPrinted.toStdString();
  EXPECT_TRUE(logPrinted.contains(u"Creating New Translation."_s)) << logPrinted.toStdString();
}

// Cascade Changes: a page retitled and a string and keyword changed in the
// base reach the language under a new revision, after a backup of the
// language; the revisions dialog then shows the log of every section.
TEST_F(LanguageManagerWindow, CascadeChangesCarriesARetitledPageAndShowsItsRevision) {
  Open();
  TNewTrLanguage request;
  request.language = u"Italian (Italy)"_s;
  request.lid = u"0x0410"_s;
  ASSERT_TRUE(AddTranslationLanguage(*dm, request).ok);
  dm->mw.fldTrLanguage = request.language;
  dm->Hooks.LoadTranslationLanguage(request.language);
  const int page = Scalar(u"select ID from Topics where PageType<>'I' order by ID"_s).toInt();
  ASSERT_GT(page, 0);
  dm->db->Execute(u"UPDATE Topics SET Title='Retitled in the base' WHERE ID=?"_s, {page});
  dm->db->Execute(u"INSERT INTO Strings (StringID, String) VALUES ('IDS_LATE', 'Added late')"_s);
  dm->db->Execute(u"INSERT INTO Keys (ParentID, Sequence, Keyword) VALUES (0, 99, 'Late keyword')"_s);

  dialogs->ExpectForm(u"TfrmTrCascade"_s, [this](QDialog& d) {
    auto& form = static_cast<TfrmTrCascade&>(d);
    EXPECT_EQ(form.fldLanguage->text(), u"Italian (Italy)"_s);
    EXPECT_EQ(form.fldRevision->currentText(), u"1.0"_s);
    EXPECT_TRUE(form.xbxUpdateImages->isChecked());
    EXPECT_TRUE(form.xbxBackup->isChecked());
    SetText(form, "fldNewRevision", u"1.1"_s);
    Shot(&form, "cascade-changes");
    Click(form, "btnOK");
    return form.result();
  });
  dialogs->ExpectForm(u"TfrmTrRevisions"_s, [this](QDialog& d) {
    auto& form = static_cast<TfrmTrRevisions&>(d);
    EXPECT_EQ(form.vtR->count(), 2);
    EXPECT_EQ(form.ShownRevision(), u"1.1"_s);
    const QString log = form.rvR.RVData()->GetPlainText();
    EXPECT_TRUE(log.contains(u"Revision=[1.1]"_s)) << log.toStdString();
    EXPECT_TRUE(log.contains(u"    Some Un-translated text was updated"_s)) << log.toStdString();
    for (const char* line : {"    No changes to Windows", "    NEW! Added Keyword: \"Late keyword\"",
                             "    Added New StringID: IDS_LATE", "Documentation", "Website", "Variables", "Images"})
      EXPECT_TRUE(log.contains(QString::fromLatin1(line))) << line;
    Shot(&form, "cascade-revision");
    Click(form, "btnOK");
    return form.result();
  });
  Item("mnuCascadeChanges")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  ASSERT_TRUE(dm->dsTrT->Locate(u"ID"_s, page));
  EXPECT_EQ(dm->dsTrT->FieldByName(u"OriginalTitle"_s).AsString(), u"Retitled in the base"_s);
  EXPECT_EQ(dm->dsTrT->FieldByName(u"TrRevision"_s).AsString(), u"1.1"_s);
  EXPECT_TRUE(dm->dsTrSt->Locate(u"StringID"_s, u"IDS_LATE"_s));
  // The safety copy is the zipped language in the project's Backups folder.
  const QString backups = QDir(plIni.CurrentProjectDataPath).filePath(u"Backups"_s);
  const QStringList copies = QDir(backups).entryList({u"Backup of Translation*.zip"_s}, QDir::Files);
  EXPECT_EQ(copies.size(), 1) << backups.toStdString();
}

// Cascade Changes with the backup box checked: while the language is backed
// up a panel over the window says "Backing up..."; the log names the status
// icons switch and the revision written to the revisions table.
TEST_F(LanguageManagerWindow, CascadeChangesSaysBackingUpAndLogsTheRevision) {
  Open();
  ASSERT_EQ(dm->mw.fldTrLanguage, u"French"_s);
  QTabBar* bar = window->pcMain->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(window->pcMain->indexOf(window->tsTranslations)).center());
  QCoreApplication::processEvents();
  QTest::qWait(600);
  TPanelShownRecorder recorder;
  recorder.shotName = u"cascade-panel"_s;
  qApp->installEventFilter(&recorder);
  QStringList log;
  MainLog().SetMemorySink(&log);
  dialogs->ExpectForm(u"TfrmTrCascade"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmTrCascade&>(d);
    EXPECT_TRUE(form.xbxBackup->isChecked());
    EXPECT_TRUE(form.xbxUpdateIcons->isChecked());
    SetText(form, "fldNewRevision", u"1.1"_s);
    Click(form, "btnOK");
    return form.result();
  });
  dialogs->ExpectForm(u"TfrmTrRevisions"_s, [](QDialog& d) {
    Click(d, "btnOK");
    return d.result();
  });
  QAction* command = MenuCommand({u"Translations"_s, u"Cascade Changes"_s});
  ASSERT_NE(command, nullptr);
  command->trigger();
  MainLog().SetMemorySink(nullptr);
  qApp->removeEventFilter(&recorder);
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  ASSERT_FALSE(recorder.shown.isEmpty());
  EXPECT_EQ(recorder.shown.front(), u"Backing up..."_s) << recorder.shown.join(u'|').toStdString();
  const auto at = [&log](const QString& text) {
    for (qsizetype i = 0; i < log.size(); ++i)
      if (log[i].contains(text)) return i;
    return qsizetype(-1);
  };
  const qsizetype icons = at(u"BO_CASCADE_UPDATE_ICONS = True"_s);
  const qsizetype revision = at(u"Updated Revision database: 1.1"_s);
  EXPECT_GE(icons, 0) << log.join(u'\n').toStdString();
  EXPECT_GT(revision, icons) << log.join(u'\n').toStdString();
  const QString backups = QDir(plIni.CurrentProjectDataPath).filePath(u"Backups"_s);
  const QStringList copies = QDir(backups).entryList({u"Backup of Translation*.zip"_s}, QDir::Files);
  ASSERT_EQ(copies.size(), 1);
  EXPECT_TRUE(copies.front().startsWith(u"Backup of Translation [French] Prior to Cascade Changes "_s)) << copies.front().toStdString();
}

// The cascade dialog starts on the revision last cascaded to; with no such
// setting (a settings file that never saw a cascade, as on another
// computer) on the language's first revision; and on a revision the
// language lacks (another language's) on the language's last revision.
TEST_F(LanguageManagerWindow, TheCascadeDialogStartsOnTheRevisionTheSettingsName) {
  Open();
  ASSERT_EQ(dm->mw.fldTrLanguage, u"French"_s);
  QAction* command = MenuCommand({u"Translations"_s, u"Cascade Changes"_s});
  ASSERT_NE(command, nullptr);
  dialogs->ExpectForm(u"TfrmTrCascade"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmTrCascade&>(d);
    form.xbxBackup->setChecked(false);
    SetText(form, "fldNewRevision", u"1.1"_s);
    Click(form, "btnOK");
    return form.result();
  });
  dialogs->ExpectForm(u"TfrmTrRevisions"_s, [](QDialog& d) {
    Click(d, "btnOK");
    return d.result();
  });
  command->trigger();
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  ASSERT_EQ(IniReadString(plIni.IniFile, u"Translations"_s, u"LastRevision"_s, QString()), u"1.1"_s);
  // Revisions 1.0 and 1.1 now; 1.1 was the last cascaded to.
  const auto dropLastRevision = [] {
    QFile file(plIni.IniFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    file.close();
    lines.removeIf([](const QString& line) { return line.startsWith(u"LastRevision="_s); });
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(lines.join(u'\n').toUtf8());
  };
  struct TCase {
    const char* what;
    std::function<void()> settings;
    QString shown;
  };
  const TCase cases[] = {
      {"the last cascaded to", [] {}, u"1.1"_s},
      {"no setting", dropLastRevision, u"1.0"_s},
      {"another language's revision",
       [] { IniWriteString(plIni.IniFile, u"Translations"_s, u"LastRevision"_s, u"2.0"_s); }, u"1.1"_s},
  };
  for (const TCase& c : cases) {
    c.settings();
    QString shown;
    QStringList offered;
    dialogs->ExpectForm(u"TfrmTrCascade"_s, [&shown, &offered](QDialog& d) {
      auto& form = static_cast<TfrmTrCascade&>(d);
      shown = form.fldRevision->currentText();
      for (int i = 0; i < form.fldRevision->count(); ++i) offered << form.fldRevision->itemText(i);
      Click(form, "btnCancel");
      return form.result();
    });
    command->trigger();
    EXPECT_TRUE(dialogs->AllConsumed()) << c.what << Dump(dialogs->Shown());
    EXPECT_EQ(offered, (QStringList{u"1.0"_s, u"1.1"_s})) << c.what;
    EXPECT_EQ(shown, c.shown) << c.what;
  }
}

// Cascade Changes with another translation as the "Original": the dialog's
// base choice is kept with the language, the pages take that translation's
// titles and documents as their originals (a red page as its translation
// too), and the log says which translation was the base. A base translation
// that lacks a page of the project is refused and nothing changes.
TEST_F(LanguageManagerWindow, CascadeChangesCanTakeTheOriginalsFromAnotherTranslation) {
  Open();
  DeleteTheDemoLanguage();
  const int page = Scalar(u"select ID from Topics where PageType='T' order by ID"_s).toInt();
  ASSERT_GT(page, 0);
  TNewTrLanguage italian;
  italian.language = u"Italian (Italy)"_s;
  italian.lid = u"0x0410"_s;
  ASSERT_TRUE(AddTranslationLanguage(*dm, italian).ok);
  dm->dbTr->Execute(u"UPDATE TranslatedTopics SET TranslatedTitle='Titolo italiano', RVTranslation=?, StatusIndex=2 WHERE ID=?"_s,
                    {PageDocument(u"Testo italiano"_s), page});
  TNewTrLanguage french;
  french.language = u"French (France)"_s;
  french.lid = u"0x040c"_s;
  ASSERT_TRUE(AddTranslationLanguage(*dm, french).ok);
  dm->mw.fldTrLanguage = french.language;
  dm->Hooks.LoadTranslationLanguage(french.language);

  // The first time the base language is chosen; the person picks Italian.
  // Afterwards the dialog opens with the choice the language kept.
  const auto cascade = [&](const QString& revision, bool firstTime, bool expectRevisions) {
    const bool refused = !expectRevisions;
    dialogs->ExpectForm(u"TfrmTrCascade"_s, [this, revision, firstTime](QDialog& d) {
      auto& form = static_cast<TfrmTrCascade&>(d);
      // Every language of the project, sorted.
      EXPECT_EQ(form.fldOtherTranslation->count(), 2);
      EXPECT_EQ(form.fldOtherTranslation->itemText(0), u"French (France)"_s);
      EXPECT_EQ(form.fldOtherTranslation->itemText(1), u"Italian (Italy)"_s);
      if (firstTime) {
        EXPECT_TRUE(form.xbxUseBase->isChecked());
        EXPECT_FALSE(form.fldOtherTranslation->isEnabled());
        Click(form, "xbxUseBase");
        EXPECT_TRUE(form.fldOtherTranslation->isEnabled());
        form.fldOtherTranslation->setCurrentIndex(form.fldOtherTranslation->findText(u"Italian (Italy)"_s));
      } else {
        EXPECT_FALSE(form.xbxUseBase->isChecked());
        EXPECT_TRUE(form.fldOtherTranslation->isEnabled());
        EXPECT_EQ(form.fldOtherTranslation->currentText(), u"Italian (Italy)"_s);
        Shot(&form, "cascade-other-base");
      }
      form.xbxBackup->setChecked(false);
      SetText(form, "fldNewRevision", revision);
      Click(form, "btnOK");
      return form.result();
    });
    if (refused) dialogs->Expect(TDialogKind::MessageBox, u"IDS_OTHER_LANGUAGE_AS_BASE_IS_OUT_OF_DATE"_s, Ok());
    if (expectRevisions) {
      dialogs->ExpectForm(u"TfrmTrRevisions"_s, [this](QDialog& d) {
        const QString log = static_cast<TfrmTrRevisions&>(d).rvR.RVData()->GetPlainText();
        EXPECT_TRUE(log.contains(u"Using the \"Italian (Italy)\" Translation as the Base Language"_s)) << log.toStdString();
        Click(d, "btnOK");
        return d.result();
      });
    }
    Item("mnuCascadeChanges")->trigger();
    EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  };
  const QString italianDb = QFileInfo(QFileInfo(dm->dbTr->DatabasePath()).absolutePath()).absolutePath() +
                            u"/Italian (Italy)/"_s +
                            QFileInfo(dm->dbTr->DatabasePath()).fileName().replace(u"French (France)"_s, u"Italian (Italy)"_s);
  ASSERT_TRUE(QFileInfo::exists(italianDb)) << italianDb.toStdString();
  const auto italianRow = [&](const QString& language) {
    zdb::TADOConnection db(nullptr, u"italian"_s);
    db.Open(italianDb);
    db.Execute(u"UPDATE TranslatedTopics SET TrLanguage=? WHERE ID=?"_s, {language, page});
    db.Close();
  };

  // The base translation misses a page: refused, nothing written.
  italianRow(u"Elsewhere"_s);
  cascade(u"1.1"_s, true, false);
  ASSERT_TRUE(dm->dsTrT->Locate(u"ID"_s, page));
  EXPECT_NE(dm->dsTrT->FieldByName(u"OriginalTitle"_s).AsString(), u"Titolo italiano"_s);
  italianRow(u"Italian (Italy)"_s);

  cascade(u"1.2"_s, false, true);
  ASSERT_TRUE(dm->dsTrT->Locate(u"ID"_s, page));
  EXPECT_EQ(dm->dsTrT->FieldByName(u"OriginalTitle"_s).AsString(), u"Titolo italiano"_s);
  EXPECT_EQ(dm->dsTrT->FieldByName(u"TranslatedTitle"_s).AsString(), u"Titolo italiano"_s) << "a red page takes it as well";
  EXPECT_EQ(dm->GetTrProjectProperty(22), u"No"_s);
  EXPECT_EQ(dm->GetTrProjectProperty(23), u"Italian (Italy)"_s);
  EXPECT_EQ(ScalarIn(dm->db->DatabasePath(), u"SELECT COUNT(*) FROM TranslatedProject WHERE TrLanguage='French (France)' "
                                            "AND Properties IS NOT NULL"_s).toInt(), 1);
}

// Cascade Changes carries where the base's pages stand and what they are
// called: a page moved up and one moved a level left with the contents tree
// bar, and a page and a popup given a new context string and HelpID, reach
// the language's rows whatever their status, and the translation's contents
// tree then has the project's shape.
TEST_F(LanguageManagerWindow, CascadeChangesCarriesMovedAndRenamedPagesIntoTheTranslation) {
  Open();
  TNewTrLanguage request;
  request.language = u"French (Belgium)"_s;
  request.lid = u"0x080c"_s;
  ASSERT_TRUE(AddTranslationLanguage(*dm, request).ok);
  dm->mw.fldTrLanguage = request.language;
  dm->Hooks.LoadTranslationLanguage(request.language);
  zdb::TADOConnection* trDb = dm->dsTrT->Connection();
  ASSERT_NE(trDb, nullptr);
  const int expandable = PageId(u"Expandable paragraphs"_s), tables = PageId(u"Tables and pictures"_s);
  ASSERT_GT(expandable, 0);
  ASSERT_GT(tables, 0);
  // A translated page the translator finished: its place follows all the same.
  trDb->Execute(u"UPDATE TranslatedTopics SET StatusIndex = 2 WHERE ID = ?"_s, {tables});

  const auto clickTreeBar = [this](const char* name) {
    auto* action = window->findChild<QAction*>(QString::fromLatin1(name));
    ASSERT_NE(action, nullptr) << name;
    QWidget* button = nullptr;
    for (QObject* o : action->associatedObjects())
      if (auto* bar = qobject_cast<QToolBar*>(o)) button = bar->widgetForAction(action);
    ASSERT_NE(button, nullptr) << name;
    ASSERT_TRUE(button->isVisible()) << name;
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
  };
  // "Expandable paragraphs" up twice: first under "Writing your help".
  Select(expandable);
  clickTreeBar("btnContentsMoveUp");
  clickTreeBar("btnContentsMoveUp");
  Select(tables);
  clickTreeBar("btnContentsMoveLeft");
  ASSERT_EQ(Scalar(u"SELECT ParentID FROM Topics WHERE ID = ?"_s, {tables}).toInt(), 0);
  // New names through the Properties of the page shown: its context string and HelpID buttons.
  const auto rename = [this](const QString& contextString, const QString& helpId) {
    dialogs->ExpectForm(u"TfrmChangeCS"_s, [this, contextString](QDialog& d) {
      SetText(d, "fldNewCS", contextString);
      Click(d, "btnOK");
      return d.result();
    });
    QTest::mouseClick(window->frmMainProps->btnPPCS, Qt::LeftButton);
    dialogs->ExpectForm(u"TfrmChangeHelpID"_s, [this, helpId](QDialog& d) {
      SetText(d, "fldNewHelpID", helpId);
      Click(d, "btnOK");
      return d.result();
    });
    QTest::mouseClick(window->frmMainProps->btnPPHelpID, Qt::LeftButton);
    ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  };
  rename(u"tables_images"_s, u"20003"_s);
  ASSERT_EQ(Scalar(u"SELECT ContextString || ' ' || HelpID FROM Topics WHERE ID = ?"_s, {tables}).toString(),
            u"tables_images 20003"_s);
  const int popup = Scalar(u"SELECT ID FROM Popups ORDER BY ID"_s).toInt();
  ASSERT_GT(popup, 0);
  QTabBar* leftTabs = window->pcLeft->tabBar();
  QTest::mouseClick(leftTabs, Qt::LeftButton, {}, leftTabs->tabRect(window->pcLeft->indexOf(window->tsP)).center());
  TVTree& popups = *window->Navigation->Popups->vtP;
  TVNode* popupNode = popups.Model().FindNodeByTableID(popup);
  ASSERT_NE(popupNode, nullptr);
  QTest::mouseClick(popups.viewport(), Qt::LeftButton, {}, popups.GetDisplayRect(popupNode, 0, false).center());
  QCoreApplication::processEvents();
  rename(u"popup_explained"_s, u"30001"_s);
  ASSERT_EQ(Scalar(u"SELECT ContextString || ' ' || HelpID FROM Popups WHERE ID = ?"_s, {popup}).toString(),
            u"popup_explained 30001"_s);

  dialogs->ExpectForm(u"TfrmTrCascade"_s, [this](QDialog& d) {
    SetText(d, "fldNewRevision", u"1.1"_s);
    Click(d, "btnOK");
    return d.result();
  });
  // The revision's log names each page that moved or got new IDs, though no text changed.
  dialogs->ExpectForm(u"TfrmTrRevisions"_s, [this](QDialog& d) {
    const QString log = static_cast<TfrmTrRevisions&>(d).rvR.RVData()->GetPlainText();
    for (const QString& line : {u"CHANGE! Topic moved or given new IDs: \"Expandable paragraphs\""_s,
                                u"CHANGE! Topic moved or given new IDs: \"Tables and pictures\""_s,
                                u"CHANGE! Popup moved or given new IDs: \"What is a popup?\""_s})
      EXPECT_TRUE(log.contains(line)) << line.toStdString() << "\n" << log.toStdString();
    Click(d, "btnOK");
    return d.result();
  });
  Item("mnuCascadeChanges")->trigger();
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());

  // The stored rows: the five columns of every page, and a popup's names, as the project has them.
  const auto rows = [](zdb::TADOConnection& c, const QString& sql, const QVariantList& values) {
    zdb::TADOQuery q(nullptr, u"qTest"_s);
    q.SetConnection(&c);
    q.SetCommandText(sql);
    for (int i = 0; i < values.size(); ++i) q.Parameters().Items(i).SetValue(values[i]);
    q.Open();
    QStringList out;
    for (q.First(); !q.Eof(); q.Next()) {
      QStringList fields;
      for (int i = 0; i < q.FieldCount(); ++i) fields << q.Fields(i).AsString();
      out << fields.join(u'|');
    }
    return out;
  };
  const QStringList projectTopics =
      rows(*dm->db, u"SELECT ID, Sequence, PageType, ParentID, ContextString, HelpID FROM Topics ORDER BY ID"_s, {});
  const QStringList trTopics = rows(*trDb, u"SELECT ID, Sequence, PageType, ParentID, ContextString, HelpID "
                                            "FROM TranslatedTopics WHERE TrLanguage = :L ORDER BY ID"_s, {request.language});
  EXPECT_EQ(trTopics.join(u'\n').toStdString(), projectTopics.join(u'\n').toStdString());
  EXPECT_EQ(rows(*trDb, u"SELECT ContextString, HelpID FROM TranslatedPopups WHERE TrLanguage = :L AND ID = :A"_s,
                 {request.language, popup}).join(u'\n').toStdString(),
            "popup_explained|30001");
  // The translator's work stays as it was.
  EXPECT_EQ(rows(*trDb, u"SELECT StatusIndex FROM TranslatedTopics WHERE TrLanguage = :L AND ID = :A"_s,
                 {request.language, tables}).join(u'\n').toStdString(),
            "2");

  // The translation's contents tree has the project's shape: the same pages
  // under the same parents in the same order.
  const auto shape = [](TVTree& tree) {
    QStringList out;
    TVTreeModel& model = tree.Model();
    for (TVNode* n = model.GetFirst(); n; n = model.GetNext(n))
      out << u"%1/%2"_s.arg(n->Parent() ? n->Parent()->Data.TableID : 0).arg(n->Data.TableID);
    return out;
  };
  ASSERT_NE(window->TrPages, nullptr);
  const QStringList translationTree = shape(*window->TrPages->vtTrC);
  EXPECT_EQ(translationTree.join(u' ').toStdString(), shape(*window->Navigation->Contents->vtC).join(u' ').toStdString());
  EXPECT_LT(translationTree.indexOf(u"2/%1"_s.arg(expandable)), translationTree.indexOf(u"2/%1"_s.arg(PageId(u"Writing pages"_s))));
  EXPECT_TRUE(translationTree.contains(u"0/%1"_s.arg(tables))) << translationTree.join(u' ').toStdString();
  TVNode* listed = window->TrPages->vtTrT->Model().FindNodeByTableID(tables);
  ASSERT_NE(listed, nullptr);
  EXPECT_EQ(listed->Data.ContextString, QByteArray("tables_images"));
  EXPECT_EQ(listed->Data.HelpID, QByteArray("20003"));
}

// Opening a project whose folder holds a revision package merges it in the
// main window (its progress shown) before the language loads.
TEST_F(LanguageManagerWindow, OpeningAProjectMergesAWaitingRevisionPackage) {
  Open();
  DeleteTheDemoLanguage();
  InstallTopicRtfWriter();   // as the program does at start-up
  TNewTrLanguage request;
  request.language = u"Basque"_s;
  request.lid = u"0x042d"_s;
  ASSERT_TRUE(AddTranslationLanguage(*dm, request).ok);
  const QString project = dm->db->DatabasePath();
  const QString languageDb = dm->dbTr->DatabasePath();
  const int page = Scalar(u"select ID from Topics where PageType<>'I' order by ID"_s).toInt();
  TRevisionPackageSpec spec{project, languageDb, tmp.path() + u"/package"_s,
                            QDir(plIni.CurrentProjectDataPath).filePath(u"TrRevision.zip"_s),
                            {u"UPDATE TranslatedTopics SET OriginalTitle='Retitled by the author', TrRevision='1.1' WHERE ID=%1"_s.arg(page)}};
  ASSERT_TRUE(BuildRevisionPackage(spec));
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_TR_REVISION_ADDED"_s, Ok());
  ASSERT_TRUE(dm->OpenProjectDatabase(project, false));
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_FALSE(QFileInfo::exists(spec.zipPath));
  EXPECT_EQ(dm->mw.fldTrLanguage, u"Basque"_s);
  ASSERT_TRUE(dm->dsTrT->Locate(u"ID"_s, page));
  EXPECT_EQ(dm->dsTrT->FieldByName(u"OriginalTitle"_s).AsString(), u"Retitled by the author"_s);
  // The log is named after the revision of the first row merged.
  EXPECT_EQ(QDir(QDir(plIni.CurrentProjectDataPath).filePath(u"Logs"_s)).entryList({u"Revision *.rtf"_s}, QDir::Files).size(), 1);
}

}  // namespace
}  // namespace zeruzi::test
