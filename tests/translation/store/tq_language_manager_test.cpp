// tq_language_manager_test.cpp
//
// The language manager in the real main window on the demo project: adding a
// language through the manager and its add dialog, as a person would, gives
// the language database and loads the language; deleting it removes it again.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFileInfo>

#include "app/plini.h"
#include "common/demo_window_test.h"
#include "platform/ui/scripted_responder.h"
#include "store/tq_dm.h"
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
};

TEST_F(LanguageManagerWindow, AddingFrenchGivesItsDatabaseAndLoadsIt) {
  Open();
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
    // The manager stays open and shows the new language selected.
    EXPECT_EQ(manager.vtL->count(), 1);
    EXPECT_EQ(manager.vtL->currentItem() ? manager.vtL->currentItem()->text() : QString(), u"French (France)"_s);
    EXPECT_TRUE(manager.grpProps->isEnabled());
    Click(manager, "btnOK");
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

// Moving between languages writes the shown one back; a font this machine
// lacks keeps its stored name, a size that is no number stores 10.
TEST_F(LanguageManagerWindow, EditingALanguageKeepsAMissingFontAndFallsBackToSize10) {
  Open();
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
  TNewTrLanguage request;
  request.language = u"Dutch (Netherlands)"_s;
  request.lid = u"0x0413"_s;
  ASSERT_TRUE(AddTranslationLanguage(*dm, request).ok);
  dm->mw.fldTrLanguage = request.language;
  dm->Hooks.LoadTranslationLanguage(request.language);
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

// Opening a project whose folder holds a revision package merges it in the
// main window (its progress shown) before the language loads.
TEST_F(LanguageManagerWindow, OpeningAProjectMergesAWaitingRevisionPackage) {
  Open();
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
