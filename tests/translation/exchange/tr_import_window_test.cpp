// tr_import_window_test.cpp
//
// Import from Translator in the real main window, on the demo project with a
// loaded language: a return package made from the program's import template
// with the translator's titles is taken, and the language shows them; a
// package whose first entry is Images.zip is refused and the dialog stays.
// XML files from one zip are taken after a backup of the language, and the
// import log is shown in the program's own preview; a backup that fails
// stops the import before it changes anything. The documentation parts typed in the Documentation tab
// go out in an XML set and come back readable in their panes, and parts an
// earlier import stored in the stored-page container are shown again.
#include <gtest/gtest.h>

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

#include <sqlite3.h>

#include "app/plini.h"
#include "common/demo_french.h"
#include "common/demo_window_test.h"
#include "compile/topic_rtf_writer.h"
#include "formatdialogs/ui/preview_dialog.h"
#include "pages/page_documents.h"
#include "platform/db/dataset.h"
#include "platform/sys/shell.h"
#include "platform/db/connection.h"
#include "platform/db/jettext.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/print/rvprint.h"
#include "platform/richview/print/rvpreview.h"
#include "platform/richview/richview.h"
#include "platform/ui/scripted_responder.h"
#include "platform/zip/zip.h"
#include "store/tq_dm.h"
#include "translation/exchange/tr_xml_set.h"
#include "translation/store/tr_language_create.h"
#include "translation/views/ui/tq_tr_doc_pair.h"
#include "translation/views/ui/tq_tr_doc_view.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

// Fixture for the import tests. OpenWithLanguage gives a project with Italian loaded,
// ReturnPackage builds what a translator would send back, and the documentation helpers pair what
// a pane shows (PaneText) with what the database holds (StoredPart, Bare). There is no TearDown
// here, so a test that installs a recording shell takes it out again itself.
class TrImportWindow : public DemoWindowTest {
 protected:
  const QString language = u"Italian (Italy)"_s;

  void SetUp() override {
    // Set before the base set-up runs, so that whatever it starts already finds the program data
    // folder.
    qputenv("ZERUZI_PROGRAM_DATA_DIR", QByteArray(ZERUZI_PROGRAM_DATA_DIR));
    DemoWindowTest::SetUp();
  }
  // Call this first in a test: the helpers below use the project and the language it opens. Adding
  // the language only stores it; the LoadTranslationLanguage hook is what makes it the current
  // one, which the last assertion confirms.
  void OpenWithLanguage() {
    Open();
    RemoveShippedFrench(*dm);
    TNewTrLanguage request;
    request.language = language;
    request.lid = u"0x0410"_s;
    ASSERT_TRUE(AddTranslationLanguage(*dm, request).ok);
    dm->Hooks.LoadTranslationLanguage(language);
    ASSERT_EQ(dm->mw.fldTrLanguage, language);
  }
  // The language's rows in a copy of the import template, every page titled
  // by the translator and green, zipped with the members in the given order.
  QString ReturnPackage(bool imagesFirst) {
    const QString work = tmp.path() + u"/return"_s;
    QDir().mkpath(work);
    const QString db = work + u"/MasterImport.mdb"_s;
    // One test builds two packages in the same work folder, and QFile::copy refuses to overwrite,
    // so the copy from the earlier call has to go first.
    QFile::remove(db);
    EXPECT_TRUE(QFile::copy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + u"/Templates/MasterImport.mdb"_s, db));
    // QFile::copy carries the template's permissions over. If the template is read-only, the copy
    // would be too, and the inserts below would fail.
    QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
    // Order matters: both databases are attached before rows are read from them. TranslatedProject
    // comes from the project database, TranslatedTopics from the translation database. SELECT *
    // needs the template's columns to match the source tables in number and order. The UPDATE
    // touches only main, the copy, so the open project keeps its titles; the page with ID 12
    // becomes 'Tradotto 12' in the package.
    const QStringList statements = {
        u"ATTACH DATABASE '%1' AS tr"_s.arg(dm->dbTr->DatabasePath()), u"ATTACH DATABASE '%1' AS proj"_s.arg(dm->db->DatabasePath()),
        u"INSERT INTO main.TranslatedProject SELECT * FROM proj.TranslatedProject"_s,
        u"INSERT INTO main.TranslatedTopics SELECT * FROM tr.TranslatedTopics"_s,
        u"UPDATE main.TranslatedTopics SET TranslatedTitle = 'Tradotto ' || ID, StatusIndex = 2"_s};
    sqlite3* handle = nullptr;
    EXPECT_EQ(sqlite3_open(QFile::encodeName(db).constData(), &handle), SQLITE_OK);
    // SQLite keeps added functions per connection, so this directly opened handle needs its own
    // registration before the statements run.
    zdb::RegisterJetFunctions(handle);
    for (const QString& sql : statements) {
      // Stays null when the statement succeeds. sqlite3_free accepts null, so the release below
      // needs no test.
      char* error = nullptr;
      EXPECT_EQ(sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK)
          << sql.toStdString() << (error ? error : "");
      sqlite3_free(error);
    }
    // Closed before BuildZip reads the file; closing also detaches the two project databases.
    sqlite3_close(handle);
    QFile images(work + u"/Images.zip"_s);
    EXPECT_TRUE(images.open(QIODevice::WriteOnly));
    images.write("not really");
    images.close();
    TZipBuildSpec zip;
    zip.namedMembers = {{u"MasterImport.mdb"_s, db}};
    // With true, Images.zip stands ahead of the database, which is the order the import refuses.
    // With false it is not packed at all and the database is the only member. Its bytes are no
    // real archive.
    if (imagesFirst) zip.namedMembers.prepend({u"Images.zip"_s, images.fileName()});
    zip.archivePath = tmp.path() + (imagesFirst ? u"/Wrong.zip"_s : u"/Return.zip"_s);
    EXPECT_TRUE(BuildZip(zip));
    return zip.archivePath;
  }

  // The Documentation tab brought to the front, as a click on it does.
  TfrmMainTrDoc* ShowDocumentation() {
    // The outer tab is chosen before the inner one, because a page inside a tab that is not in
    // front stays hidden. The checks are EXPECT with a null return, since ASSERT cannot be used in
    // a function that returns a value; callers assert on the pointer.
    window->pcMain->setCurrentWidget(window->tsTranslations);
    QWidget* page = window->pcTranslations->findChild<QWidget*>(u"tsTrDoc"_s);
    EXPECT_NE(page, nullptr);
    if (!page) return nullptr;
    window->pcTranslations->setCurrentWidget(page);
    QCoreApplication::processEvents();
    TfrmMainTrDoc* doc = page->findChild<TfrmMainTrDoc*>();
    EXPECT_NE(doc, nullptr);
    return doc;
  }
  // Each documentation pane with its field and the tab that holds it.
  struct TPane {
    TTrDocPair* pair;
    QWidget* tab;
    // Column name in TranslatedDocumentation. StoredPart puts it into its SQL, and the round trip
    // test uses it as the key for the typed text.
    QString field;
  };
  // The order is fixed: header, footer, then the pages in DocPages order, so index 2 is the first
  // of DocPages. Header and footer share one tab. The pointers belong to the form, so the list is
  // built again whenever the form is looked up again.
  static QList<TPane> Panes(TfrmMainTrDoc& doc) {
    QList<TPane> panes{{doc.Header, doc.tsDocHF, u"HeaderTranslated"_s}, {doc.Footer, doc.tsDocHF, u"FooterTranslated"_s}};
    for (const TfrmMainTrDoc::TDocPage& page : doc.DocPages)
      panes.append({page.pair, page.page, QString::fromLatin1(page.translated)});
    return panes;
  }
  // Trimmed, so that line ends or blanks around the text do not decide a comparison.
  static QString PaneText(const TPane& pane) { return pane.pair->rvTr.RVData()->GetPlainText().trimmed(); }
  // Reads the column from the database, not from the pane, so it shows what a save or an import
  // really stored. A column name cannot be a bound parameter and is therefore set in by arg; the
  // language is bound.
  QByteArray StoredPart(const QString& field) {
    return ScalarIn(dm->dbTr->DatabasePath(), u"SELECT %1 FROM TranslatedDocumentation WHERE TrLanguage = ?"_s.arg(field), {language})
        .toByteArray();
  }
  // True when stored is a bare document, the form the panes, the cascade and
  // the documentation options write.
  static bool Bare(const QByteArray& stored) {
    // Tries the plain RVF load on a fresh editor and reports whether it worked. A part wrapped by
    // StorePageDocument fails here, which the front cover test asserts before it relies on the
    // difference.
    rv::TRichViewEdit editor;
    QBuffer buffer;
    buffer.setData(stored);
    buffer.open(QIODevice::ReadOnly);
    return editor.LoadRVFFromStream(buffer);
  }
};

// Types into the six panes, saves, exports through one dialog and imports the zip through the
// other, then compares each pane with the text remembered before the export. The comparison is
// made twice, right after the import and after a reload.
TEST_F(TrImportWindow, DocumentationPartsComeBackReadableFromAnXmlRoundTrip) {
  OpenWithLanguage();
  InstallTopicRtfWriter();
  auto shell = std::make_shared<RecordingShell>();
  InstallShellLauncher(shell);
  TfrmMainTrDoc* doc = ShowDocumentation();
  ASSERT_NE(doc, nullptr);
  const QList<TPane> panes = Panes(*doc);
  // Header and footer plus four entries of DocPages. A part added to or dropped from the form
  // shows up here first.
  ASSERT_EQ(panes.size(), 6);
  // The translator's words, typed into every part and saved.
  for (const TPane& pane : panes) {
    // The pane's tab is brought to the front first, because a widget on a hidden tab cannot take
    // the focus.
    doc->pcTrDoc->setCurrentWidget(pane.tab);
    QCoreApplication::processEvents();
    pane.pair->rvTrView->setFocus();
    // Ctrl+End puts the caret behind the demo's own text, so the words are appended. The endsWith
    // check below depends on that.
    QTest::keyClick(pane.pair->rvTrView, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(pane.pair->rvTrView, u" Tradotto "_s + pane.field);
  }
  window->btnSaveProjectClick();
  // Keyed by field name and not by pane, because the panes are fetched again after the import.
  QHash<QString, QString> typed;
  for (const TPane& pane : panes) {
    typed.insert(pane.field, PaneText(pane));
    ASSERT_TRUE(typed[pane.field].endsWith(u"Tradotto "_s + pane.field)) << typed[pane.field].toStdString();
  }

  const QString folder = tmp.path() + u"/handover"_s;
  // Answers are queued before trigger(), since the command runs its dialogs inside that call. The
  // handler fills in the form, presses OK and passes on the result the form itself reached.
  dialogs->ExpectForm(u"TfrmTrExport"_s, [&](QDialog& form) {
    form.findChild<QRadioButton*>(u"xbxXML"_s)->click();
    auto* documentation = form.findChild<QCheckBox*>(u"xbxDocumentation"_s);
    // A click toggles, so a box that is already ticked must be left alone.
    if (!documentation->isChecked()) documentation->click();
    form.findChild<QLineEdit*>(u"fldProjectDir"_s)->setText(folder);
    form.findChild<QLineEdit*>(u"fldZip"_s)->setText(u"Italian.zip"_s);
    form.findChild<QPushButton*>(u"btnOK"_s)->click();
    return form.result();
  });
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_XML_TRANSLATION_EXPORTED"_s, Ok());
  Item("mnuExportToTranslator")->trigger();
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  ASSERT_TRUE(QFileInfo::exists(folder + u"/Italian.zip"_s));

  dialogs->ExpectForm(u"TfrmTrImport"_s, [&](QDialog& form) {
    auto* xml = form.findChild<QCheckBox*>(u"xbxImportXml"_s);
    if (!xml->isChecked()) xml->click();
    // In this dialog xbxTQTM goes with the XML zip field and xbxXML with the XML folder field,
    // while in the export dialog xbxXML chooses the XML method itself.
    form.findChild<QRadioButton*>(u"xbxTQTM"_s)->click();
    form.findChild<QLineEdit*>(u"fldXmlZipFile"_s)->setText(folder + u"/Italian.zip"_s);
    form.findChild<QPushButton*>(u"btnOK"_s)->click();
    return form.result();
  });
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_IMPORT_XML_SUCCESSFUL"_s, Ok());
  // The import log the import then shows.
  dialogs->ExpectForm(u"TfrmRVPreview"_s, [](QDialog&) { return int(mrCancel); });
  Item("mnuImportFromTranslator")->trigger();
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());

  // Stored in the one form every reader takes, and shown in every pane,
  // also after the language is loaded afresh.
  for (int pass = 0; pass < 2; ++pass) {
    doc = ShowDocumentation();
    ASSERT_NE(doc, nullptr);
    for (const TPane& pane : Panes(*doc)) {
      EXPECT_TRUE(Bare(StoredPart(pane.field))) << pane.field.toStdString();
      doc->pcTrDoc->setCurrentWidget(pane.tab);
      QCoreApplication::processEvents();
      EXPECT_EQ(PaneText(pane), typed[pane.field]) << pane.field.toStdString() << " pass " << pass;
    }
    // The first pass checks the state the import left. Only then is the language loaded again, so
    // the second pass checks what a load makes of the stored parts.
    if (pass == 0) {
      Shot("documentation-after-xml-import");
      dm->Hooks.LoadTranslationLanguage(language);
    }
  }
  InstallShellLauncher(nullptr);
}

// Puts a StorePageDocument container straight into the column, as an earlier import would have
// left it, and follows it through load, display, one typed character and save. The pane must show
// the text, and the save must turn the container into a bare document.
TEST_F(TrImportWindow, AFrontCoverAnEarlierImportStoredZippedIsShownAndSavedBare) {
  OpenWithLanguage();
  rv::TRichViewEdit editor;
  editor.RVData()->AddNL(u"Copertina tradotta"_s, 0, 0);
  editor.Format();
  QByteArray container;
  ASSERT_TRUE(StorePageDocument(editor, container));
  // Precondition: if the container already loaded as a bare document, the Bare check after the
  // save would prove nothing.
  ASSERT_FALSE(Bare(container));
  dm->dbTr->Execute(u"UPDATE TranslatedDocumentation SET FrontCoverTranslated = ? WHERE TrLanguage = ?"_s, {container, language});
  // The UPDATE went past the window, so the language is loaded again to bring the new bytes into
  // the panes.
  dm->Hooks.LoadTranslationLanguage(language);
  TfrmMainTrDoc* doc = ShowDocumentation();
  ASSERT_NE(doc, nullptr);
  // Index 0 is the header and 1 the footer, so 2 is the first page of DocPages. The field check
  // below catches a changed order.
  const TPane front = Panes(*doc)[2];
  ASSERT_EQ(front.field, u"FrontCoverTranslated"_s);
  doc->pcTrDoc->setCurrentWidget(front.tab);
  QCoreApplication::processEvents();
  EXPECT_EQ(PaneText(front), u"Copertina tradotta"_s);
  front.pair->rvTrView->setFocus();
  QTest::keyClick(front.pair->rvTrView, Qt::Key_End, Qt::ControlModifier);
  // One typed character gives the save an edit to write: "Copertina tradotta" must come back as
  // "Copertina tradotta!".
  QTest::keyClicks(front.pair->rvTrView, u"!"_s);
  window->btnSaveProjectClick();
  const QByteArray stored = StoredPart(front.field);
  EXPECT_TRUE(Bare(stored));
  rv::TRichViewEdit back;
  ASSERT_TRUE(LoadPageDocument(back, stored));
  EXPECT_EQ(back.RVData()->GetPlainText().trimmed(), u"Copertina tradotta!"_s);
}

// Two runs of the same command: first a package with Images.zip in front, which must change
// nothing, then a good one. The refused run comes first so that a count of zero 'Tradotto' titles
// can show that it left the table alone.
TEST_F(TrImportWindow, ThePackageIsTakenAndARefusedOneLeavesTheDialogOpen) {
  OpenWithLanguage();
  QAction* command = Item("mnuImportFromTranslator");
  ASSERT_NE(command, nullptr);
  ASSERT_TRUE(command->isEnabled());

  const QString wrong = ReturnPackage(true);
  bool stayed = false;
  dialogs->ExpectForm(u"TfrmTrImport"_s, [&](QDialog& form) {
    form.findChild<QLineEdit*>(u"fldFilename"_s)->setText(wrong);
    form.findChild<QPushButton*>(u"btnOK"_s)->click();
    // A dialog's result is 0 until it is accepted, so 0 after the OK click means the refusal kept
    // it open. The handler then returns mrCancel to end the dialog.
    stayed = form.result() == 0;
    return int(mrCancel);
  });
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_IMPORT_FILE_NOT_CREATED_WITH_TM"_s, Ok());
  command->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_TRUE(stayed);
  // ReturnPackage wrote these titles only into its copy, so one found here could only have come
  // from the import.
  EXPECT_EQ(ScalarIn(dm->dbTr->DatabasePath(), u"SELECT COUNT(*) FROM TranslatedTopics WHERE TranslatedTitle LIKE 'Tradotto %'"_s).toInt(), 0);

  const QString package = ReturnPackage(false);
  dialogs->ExpectForm(u"TfrmTrImport"_s, [&](QDialog& form) {
    form.findChild<QLineEdit*>(u"fldFilename"_s)->setText(package);
    Shot(&form, "import-from-translator");
    form.findChild<QPushButton*>(u"btnOK"_s)->click();
    return form.result();
  });
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_IMPORT_SUCCESSFUL"_s, Ok());
  command->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  const QString trDb = dm->dbTr->DatabasePath();
  const int pages = ScalarIn(trDb, u"SELECT COUNT(*) FROM TranslatedTopics WHERE TrLanguage = ?"_s, {language}).toInt();
  // Guards the comparisons below, which would also hold with zero on both sides.
  ASSERT_GT(pages, 0);
  EXPECT_EQ(ScalarIn(trDb, u"SELECT COUNT(*) FROM TranslatedTopics WHERE TranslatedTitle = 'Tradotto ' || ID"_s).toInt(), pages);
  // The package gave its pages StatusIndex 2, and TopicsG is the stored count for that status.
  // Equality with the page count shows that the import brought the totals up to date along with
  // the rows.
  EXPECT_EQ(ScalarIn(trDb, u"SELECT TopicsG FROM TranslatedStatus WHERE TrLanguage = ?"_s, {language}).toInt(), pages);
  EXPECT_EQ(dm->mw.fldTrLanguage, language) << "the language is loaded again";
}

// Exports a set with new titles, overwrites those titles in the database, then imports twice: once
// with the backup blocked, which must leave the old titles, and once with it possible, which must
// bring the new ones back.
TEST_F(TrImportWindow, XmlFromAZipIsTakenAfterABackupAndAFailedBackupStopsIt) {
  OpenWithLanguage();
  InstallTopicRtfWriter();  // the program's start-up installs the RTF writer the log is saved with
  auto shell = std::make_shared<RecordingShell>();
  InstallShellLauncher(shell);
  const QString trDb = dm->dbTr->DatabasePath();
  // The translator's work: every title changed in the exported set.
  dm->dbTr->Execute(u"UPDATE TranslatedTopics SET TranslatedTitle = 'Tradotto ' || ID, StatusIndex = 0 WHERE TrLanguage = ?"_s, {language});
  TTrXmlExportRequest request;
  request.scope = TrXmlScope(*dm, language);
  request.folder = tmp.path() + u"/xml"_s;
  request.zipName = u"Back.zip"_s;
  const TTrXmlExportResult written = ExportTranslationToXml(*dm, request);
  ASSERT_EQ(written.outcome, TTrXmlExportResult::Outcome::Exported) << written.message.toStdString();
  // Overwritten after the export, so 'Tradotto' titles found later can only have come out of the
  // zip, and 'Vecchio' marks a page the import has not touched.
  dm->dbTr->Execute(u"UPDATE TranslatedTopics SET TranslatedTitle = 'Vecchio' WHERE TrLanguage = ?"_s, {language});
  const int pages = ScalarIn(trDb, u"SELECT COUNT(*) FROM TranslatedTopics WHERE TrLanguage = ?"_s, {language}).toInt();
  ASSERT_GT(pages, 0);

  // A Backups folder that cannot be made: the import does not start.
  const QString backups = plIni.CurrentTrProjectDataPath + u"/Backups"_s;
  QDir(backups).removeRecursively();
  {
    // The file is closed at the end of the block but stays on disk, and no folder can be made
    // under a name that a file holds.
    QFile blocker(backups);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  }
  // Shared by the blocked and the successful run, so that they differ only in the state of the
  // Backups path. The backup box is set outright, whatever state the dialog opened with.
  const auto chooseXml = [&](QDialog& form) {
    auto* xml = form.findChild<QCheckBox*>(u"xbxImportXml"_s);
    if (!xml->isChecked()) xml->click();
    form.findChild<QRadioButton*>(u"xbxTQTM"_s)->click();
    form.findChild<QLineEdit*>(u"fldXmlZipFile"_s)->setText(written.zipPath);
    form.findChild<QCheckBox*>(u"xbxBackup"_s)->setChecked(true);
  };
  bool stayed = false;
  dialogs->ExpectForm(u"TfrmTrImport"_s, [&](QDialog& form) {
    chooseXml(form);
    EXPECT_FALSE(form.findChild<QLineEdit*>(u"fldFilename"_s)->isEnabled());
    form.findChild<QPushButton*>(u"btnOK"_s)->click();
    stayed = form.result() == 0;
    return int(mrCancel);
  });
  dialogs->Expect(TDialogKind::PlainMessage, u"The backup of the translation could not be made"_s, Ok());
  Item("mnuImportFromTranslator")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_TRUE(stayed);
  // Still the full page count: the failed backup stopped the import before it changed a title.
  EXPECT_EQ(ScalarIn(trDb, u"SELECT COUNT(*) FROM TranslatedTopics WHERE TranslatedTitle = 'Vecchio'"_s).toInt(), pages);

  // Clears the blocking file, so that the second run can make the Backups folder.
  QFile::remove(backups);
  // The log shows in the program's own preview, never through the desktop's opener.
  int logPages = 0;
  QString logText;
  // Queued ahead of the import form, although the log is shown after the import. Page count and
  // text are copied out inside the handler, while the preview is there to be read.
  dialogs->ExpectForm(u"TfrmRVPreview"_s, [&](QDialog& d) {
    auto& preview = static_cast<fmt::TfrmRVPreview&>(d);
    logPages = preview.rvpp->PageCount();
    // If there is no print source, logText stays empty and the text checks at the end fail with a
    // message instead of the test crashing.
    if (preview.rvpp->RVPrint && preview.rvpp->RVPrint->rv())
      logText = preview.rvpp->RVPrint->rv()->RVData()->GetPlainText();
    Shot(&preview, "xml-import-log");
    return int(mrCancel);
  });
  dialogs->ExpectForm(u"TfrmTrImport"_s, [&](QDialog& form) {
    EXPECT_TRUE(form.findChild<QCheckBox*>(u"xbxImportXml"_s)->isChecked()) << "the XML kind is remembered";
    chooseXml(form);
    Shot(&form, "import-xml");
    form.findChild<QPushButton*>(u"btnOK"_s)->click();
    return form.result();
  });
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_IMPORT_XML_SUCCESSFUL"_s, Ok());
  // Moves away from the translations tab, so that finding it in front afterwards shows that the
  // import switched to it.
  window->pcMain->setCurrentWidget(window->tsContentsTopics);
  Item("mnuImportFromTranslator")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_EQ(ScalarIn(trDb, u"SELECT COUNT(*) FROM TranslatedTopics WHERE TranslatedTitle = 'Tradotto ' || ID"_s).toInt(), pages);
  // The three counts must add up to the page count: a page missed or counted twice would break the
  // sum. The next check ties TopicsA to the rows with StatusIndex 1.
  EXPECT_EQ(ScalarIn(trDb, u"SELECT TopicsR + TopicsA + TopicsG FROM TranslatedStatus WHERE TrLanguage = ?"_s, {language}).toInt(), pages);
  EXPECT_EQ(ScalarIn(trDb, u"SELECT TopicsA FROM TranslatedStatus WHERE TrLanguage = ?"_s, {language}).toInt(),
            ScalarIn(trDb, u"SELECT COUNT(*) FROM TranslatedTopics WHERE TrLanguage = ? AND StatusIndex = 1"_s, {language}).toInt());
  // (Brackets are a character class in a name filter: compare the names instead.)
  const QStringList made = QDir(backups).entryList(QDir::Files).filter(QRegularExpression(u"^Backup of \\[Italian \\(Italy\\)\\] .+\\.zip$"_s));
  // Exactly one: the blocked run left no backup behind and the successful run made one.
  EXPECT_EQ(made.size(), 1) << QDir(backups).entryList(QDir::Files).join(u',').toStdString();
  // The translated pages are in front, the first one shown.
  EXPECT_EQ(window->pcMain->currentWidget(), window->tsTranslations);
  // The streamed text is evaluated only when the check fails, so last() is not called on an empty
  // list.
  EXPECT_TRUE(shell->Calls.isEmpty()) << shell->Calls.last().target.toStdString();
  EXPECT_GT(logPages, 0);
  EXPECT_TRUE(logText.contains(u"IMPORTING TRANSLATION. Project=["_s)) << logText.toStdString();
  EXPECT_TRUE(logText.contains(u"Successfully Imported - "_s)) << logText.toStdString();
  EXPECT_TRUE(QFileInfo::exists(plIni.CurrentTrProjectDataPath + u"/Reports/XML Import Log.rtf"_s));
  InstallShellLauncher(nullptr);
}

// A translator's set brought back through Import from Translator > Import
// an XML Translation from a folder: an item the translator left as it was
// keeps its status, one the translator changed is translated in part, and
// a zip holding only the two files the translator changed is refused with
// the name of the file it lacks.
TEST_F(TrImportWindow, AnXmlSetMovesOnlyTheStatusesOfWhatTheTranslatorChanged) {
  OpenWithLanguage();
  InstallTopicRtfWriter();
  auto shell = std::make_shared<RecordingShell>();
  InstallShellLauncher(shell);
  // Every status of the language, item by item, as the Translations tabs show them.
  const auto Statuses = [&](const QString& trDb, const QString& language) {
  // Builds one text line per table, such as "TranslatedPopups: 7=0" for ID 7 with status 0. Rows
  // are ordered by ID and a missing status reads as 0, so two snapshots can be compared as plain
  // strings.
  QStringList parts;
  for (const char* table : {"TranslatedTopics", "TranslatedPopups", "TranslatedVariables", "TranslatedWindows", "TranslatedKeys"})
    parts << QString::fromLatin1(table) + u": "_s +
                 ScalarIn(trDb,
                                          u"SELECT group_concat(ID || '=' || COALESCE(StatusIndex, 0), ' ') FROM "
                                          u"(SELECT * FROM %1 WHERE TrLanguage = ? ORDER BY ID)"_s.arg(QString::fromLatin1(table)),
                                          {language})
                     .toString();
  // The eight statuses are joined into one run of digits. Each needs its COALESCE, because in SQL
  // joining with a null makes the whole result null.
  parts << u"Documentation: "_s +
               ScalarIn(trDb,
                                        u"SELECT COALESCE(MiscStatusIndex,0) || COALESCE(HeaderStatusIndex,0) || COALESCE(FooterStatusIndex,0) || "
                                        u"COALESCE(FrontCoverStatusIndex,0) || COALESCE(ForewordStatusIndex,0) || COALESCE(AppendixStatusIndex,0) || "
                                        u"COALESCE(BackCoverStatusIndex,0) || COALESCE(PDFStatusIndex,0) FROM TranslatedDocumentation WHERE TrLanguage = ?"_s,
                                        {language})
                   .toString();
  parts << u"Website: "_s +
               ScalarIn(trDb, u"SELECT COALESCE(MiscStatusIndex,0) || COALESCE(TopStatusIndex,0) FROM TranslatedWebsite WHERE TrLanguage = ?"_s,
                                        {language})
                   .toString();
  // Must stay the last line: the pattern "General: 0$" used below finds it by the end of the text.
  parts << u"General: "_s +
               ScalarIn(trDb, u"SELECT COALESCE(GeneralTitles, 0) FROM TranslatedStatus WHERE TrLanguage = ?"_s, {language}).toString();
  return parts.join(u'\n');
};
  const QString trDb = dm->dbTr->DatabasePath();
  ASSERT_GT(ScalarIn(trDb, u"SELECT COUNT(*) FROM TranslatedPopups WHERE TrLanguage = ?"_s, {language}).toInt(), 0);
  TTrXmlExportRequest request;
  request.scope = TrXmlScope(*dm, language);
  request.folder = tmp.path() + u"/handover"_s;
  // Loose files instead of a zip, since the test edits single files of the set and imports the
  // folder again.
  request.zip = false;
  const TTrXmlExportResult written = ExportTranslationToXml(*dm, request);
  ASSERT_EQ(written.outcome, TTrXmlExportResult::Outcome::Exported) << written.message.toStdString();
  const QString before = Statuses(trDb, language);

  // Drives the dialog with mouse and keys as a person would, and expects success. The clicks aim
  // near the left edge, where the indicator is, because the centre of a wide box can lie beyond
  // its label. selectAll makes the typed path replace whatever the field already holds.
  const auto importFolder = [&](const QString& folder) {
    dialogs->ExpectForm(u"TfrmTrImport"_s, [&](QDialog& form) {
      auto* xml = form.findChild<QCheckBox*>(u"xbxImportXml"_s);
      if (!xml->isChecked()) QTest::mouseClick(xml, Qt::LeftButton, {}, QPoint(4, xml->height() / 2));
      QTest::mouseClick(form.findChild<QRadioButton*>(u"xbxXML"_s), Qt::LeftButton, {}, QPoint(4, 4));
      auto* field = form.findChild<QLineEdit*>(u"fldXmlFolder"_s);
      field->selectAll();
      QTest::keyClicks(field, folder);
      QTest::mouseClick(form.findChild<QPushButton*>(u"btnOK"_s), Qt::LeftButton);
      return form.result();
    });
    dialogs->Expect(TDialogKind::MessageBox, u"IDS_IMPORT_XML_SUCCESSFUL"_s, Ok());
    // The import log the import then shows.
    dialogs->ExpectForm(u"TfrmRVPreview"_s, [](QDialog&) { return int(mrCancel); });
    Item("mnuImportFromTranslator")->trigger();
    EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  };

  // The set as it went out: nothing moves.
  importFolder(request.folder);
  // The baseline: bringing back an untouched set must not move a status, so any later difference
  // comes from the edit made just before it.
  EXPECT_EQ(Statuses(trDb, language).toStdString(), before.toStdString());

  // The translator typed the help title: the General tab moves, nothing else.
  const QString settingsName = TrXmlSectionFileName(request.scope, u"IDS_PROJECT_SETTINGS"_s);
  QFile settings(request.folder + u'/' + settingsName);
  ASSERT_TRUE(settings.open(QIODevice::ReadOnly)) << settings.fileName().toStdString();
  QString text = QString::fromUtf8(settings.readAll());
  settings.close();
  // The two groups keep the opening tag with its attributes and the closing tag. Only the text
  // between them is replaced.
  static const QRegularExpression title(u"(<projecttitle[^>]*>)[^<]*(</projecttitle>)"_s);
  ASSERT_TRUE(title.match(text).hasMatch()) << text.toStdString();
  text.replace(title, u"\\1Guida di prova\\2"_s);
  // Truncated, because the new text can be shorter than the old and would otherwise leave its tail
  // behind.
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
  settings.write(text.toUtf8());
  settings.close();
  importFolder(request.folder);
  // Carried forward through the rest of the test: each edit changes one entry, and the whole
  // snapshot is compared, so a status that moved by mistake shows up too.
  QString expected = before;
  expected.replace(QRegularExpression(u"General: 0$"_s), u"General: 1"_s);
  EXPECT_EQ(Statuses(trDb, language).toStdString(), expected.toStdString());
  // The help title lives in the project database, not in the translation database that the
  // snapshots read.
  EXPECT_EQ(ScalarIn(dm->db->DatabasePath(), u"SELECT TranslatedHelpTitle FROM TranslatedProject WHERE TrLanguage = ?"_s, {language}).toString(),
            u"Guida di prova"_s);

  // The translator rewrote the popup's words: the popup moves to translated
  // in part, nothing else does.
  const QStringList popups = QDir(request.folder).entryList(QDir::Files).filter(QRegularExpression(u"^\\[Popup\\] "_s));
  ASSERT_EQ(popups.size(), 1) << QDir(request.folder).entryList(QDir::Files).join(u", "_s).toStdString();
  QFile popup(request.folder + u'/' + popups.first());
  ASSERT_TRUE(popup.open(QIODevice::ReadOnly));
  QString page = QString::fromUtf8(popup.readAll());
  popup.close();
  // Finds the first run of at least four characters after a helptextscroll tag that starts with a
  // letter and reaches up to the next tag. The dot also matches line ends, so the tag may be
  // spread over several lines.
  static const QRegularExpression words(u"(<helptextscroll.*?>[^<]*?)([A-Za-z][^<>]{3,}?)(<)"_s,
                                        QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch run = words.match(page);
  ASSERT_TRUE(run.hasMatch()) << page.toStdString();
  // Replaced by position, so the same words elsewhere in the file stay as they are.
  page.replace(run.capturedStart(2), run.capturedLength(2), u"Testo del traduttore"_s);
  ASSERT_TRUE(popup.open(QIODevice::WriteOnly | QIODevice::Truncate));
  popup.write(page.toUtf8());
  popup.close();
  importFolder(request.folder);
  // For example "TranslatedPopups: 7=0" becomes "TranslatedPopups: 7=1". The General entry keeps
  // the 1 from the step before.
  expected.replace(QRegularExpression(u"TranslatedPopups: (\\d+)=0"_s), u"TranslatedPopups: \\1=1"_s);
  EXPECT_EQ(Statuses(trDb, language).toStdString(), expected.toStdString());

  // Only two page files come back: the file the set lacks is named.
  QStringList pages = QDir(request.folder).entryList({u"*.xml"_s}, QDir::Files);
  pages.removeAll(settingsName);
  // Keeps only popup and topic pages, so neither of the two files packed below is the settings
  // file that the refusal has to name.
  pages = pages.filter(QRegularExpression(u"^\\[(Popup|Topic)\\] "_s));
  ASSERT_GE(pages.size(), 2);
  TZipBuildSpec zip;
  for (const QString& page : pages.mid(0, 2)) zip.namedMembers.append({page, request.folder + u'/' + page});
  zip.archivePath = tmp.path() + u"/two.zip"_s;
  ASSERT_TRUE(BuildZip(zip));
  dialogs->ExpectForm(u"TfrmTrImport"_s, [&](QDialog& form) {
    // The XML box is not touched here: the dialog remembers the kind chosen in the imports above.
    QTest::mouseClick(form.findChild<QRadioButton*>(u"xbxTQTM"_s), Qt::LeftButton, {}, QPoint(4, 4));
    auto* field = form.findChild<QLineEdit*>(u"fldXmlZipFile"_s);
    field->selectAll();
    QTest::keyClicks(field, zip.archivePath);
    QTest::mouseClick(form.findChild<QPushButton*>(u"btnOK"_s), Qt::LeftButton);
    return int(mrCancel);
  });
  // Matched by a piece of the message text, not by a key as for the other message boxes. The loop
  // below picks the full text out by the same words.
  dialogs->Expect(TDialogKind::MessageBox, u"do not hold"_s, Ok());
  Item("mnuImportFromTranslator")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  QString said;
  for (const auto& record : dialogs->Shown())
    if (record.request.text.contains(u"do not hold"_s)) said = record.request.text;
  EXPECT_TRUE(said.contains(u"\""_s + settingsName + u"\""_s)) << said.toStdString();
  // Same snapshot as before the refused zip, so its two pages were not taken in part.
  EXPECT_EQ(Statuses(trDb, language).toStdString(), expected.toStdString());
  InstallShellLauncher(nullptr);
}

}  // namespace
}  // namespace zeruzi::test
