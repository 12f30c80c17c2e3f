// tr_export_window_test.cpp
//
// Export to Translator from the real main window's Translations menu, on the
// demo project with a loaded language: the dialog writes TrData.zip holding
// the project's database and Images.zip, reports it and shows the folder; a
// folder that cannot be made is refused and the dialog stays open.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest/QTest>

#include "translation/exchange/progress_watch.h"
#include "app/ini_helpers.h"
#include "app/tq_smallforms.h"
#include "app/ui_texts.h"

#include "app/plini.h"
#include "common/demo_french.h"
#include "common/demo_window_test.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/sys/shell.h"
#include "platform/ui/scripted_responder.h"
#include "platform/zip/zip.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"
#include "translation/store/tr_language_create.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

class TrExportWindow : public DemoWindowTest {
 protected:
  void SetUp() override {
    qputenv("ZERUZI_PROGRAM_DATA_DIR", QByteArray(ZERUZI_PROGRAM_DATA_DIR));
    DemoWindowTest::SetUp();
    shell = std::make_shared<RecordingShell>();
    InstallShellLauncher(shell);
  }
  void TearDown() override {
    InstallShellLauncher(nullptr);
    DemoWindowTest::TearDown();
  }
  void OpenWithLanguage() {
    Open();
    RemoveShippedFrench(*dm);
    TNewTrLanguage request;
    request.language = u"Italian (Italy)"_s;
    request.lid = u"0x0410"_s;
    ASSERT_TRUE(AddTranslationLanguage(*dm, request).ok);
    dm->Hooks.LoadTranslationLanguage(request.language);
    ASSERT_EQ(dm->mw.fldTrLanguage, request.language);
    dm->dbTr->Execute(u"UPDATE TranslatedTopics SET TranslatedTitle = 'Benvenuti & <tutti>' WHERE TrLanguage = ?"_s, {request.language});
  }
  std::shared_ptr<RecordingShell> shell;
};

TEST_F(TrExportWindow, ExportWritesTrDataAndShowsTheFolder) {
  OpenWithLanguage();
  QAction* command = Item("mnuExportToTranslator");
  ASSERT_NE(command, nullptr);
  ASSERT_TRUE(command->isEnabled());
  const QString folder = tmp.path() + u"/handover/Export"_s;
  dialogs->ExpectForm(u"TfrmTrExport"_s, [&](QDialog& form) {
    auto* language = form.findChild<QLineEdit*>(u"fldLanguage"_s);
    EXPECT_EQ(language ? language->text() : QString(), u"Italian (Italy)"_s);
    form.findChild<QLineEdit*>(u"fldProjectDir"_s)->setText(folder);
    Shot(&form, "export-to-translator");
    form.findChild<QPushButton*>(u"btnOK"_s)->click();
    return form.result();
  });
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_TR_EXPORT_ALL_COMPLETE"_s, Ok());
  command->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());

  const QString package = folder + u"/TrData.zip"_s;
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{u"TrData.zip"_s});
  TZipStatus status;
  auto zip = TZipArchive::Open(package, &status);
  ASSERT_TRUE(zip);
  const QString projectName = dm->ds->FieldByName(u"Project"_s).AsString();
  EXPECT_EQ(zip->MemberNames(), (QStringList{projectName + u".mdb"_s, u"Images.zip"_s}));
  QStringList written;
  zip->ExtractMatching(u"*.mdb"_s, tmp.path() + u"/unpacked"_s, false, nullptr, &written);
  ASSERT_EQ(written.size(), 1);
  EXPECT_EQ(ScalarIn(written.first(), u"SELECT COUNT(*) FROM TranslatedTopics WHERE TranslatedTitle = 'Benvenuti & <tutti>'"_s).toInt(),
            ScalarIn(dm->dbTr->DatabasePath(), u"SELECT COUNT(*) FROM TranslatedTopics WHERE TrLanguage = 'Italian (Italy)'"_s).toInt());
  ASSERT_FALSE(shell->Calls.isEmpty());
  EXPECT_EQ(QDir::cleanPath(shell->Calls.last().target), QDir::cleanPath(folder));
}

TEST_F(TrExportWindow, AFolderThatCannotBeMadeIsRefusedAndTheDialogStays) {
  OpenWithLanguage();
  QFile blocker(tmp.path() + u"/plain-file"_s);
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  bool stayed = false;
  dialogs->ExpectForm(u"TfrmTrExport"_s, [&](QDialog& form) {
    form.findChild<QLineEdit*>(u"fldProjectDir"_s)->setText(blocker.fileName() + u"/Export"_s);
    form.findChild<QPushButton*>(u"btnOK"_s)->click();
    stayed = form.result() == 0;
    return int(mrCancel);
  });
  dialogs->Expect(TDialogKind::PlainMessage, u"This folder does not exist."_s, Ok());
  Item("mnuExportToTranslator")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_TRUE(stayed);
}

// Runs act on the progress window as soon as the export shows it.
void OnProgress(std::function<void(TfrmProgress&)> act) {
  auto* timer = new QTimer;
  timer->setInterval(0);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* progress = qobject_cast<TfrmProgress*>(w); progress && progress->isVisible()) {
        timer->stop();
        timer->deleteLater();
        act(*progress);
        return;
      }
  });
  timer->start();
}


// The package run makes the translation's Import folder, where the return
// package is later imported from, and shows its progress under the export
// title, ending with the zipping. An Import folder that cannot be made stops
// the run before anything is written; a language whose folder is not known
// stops before the zipping with the request to reload it, the filled
// database left in the export folder.
TEST_F(TrExportWindow, ThePackageRunMakesTheImportFolderAndShowsItsSteps) {
  OpenWithLanguage();
  const QString import = plIni.CurrentTrProjectDataPath + u"/Import"_s;
  QDir(import).removeRecursively();
  ASSERT_FALSE(QFileInfo::exists(import));
  QString title;
  QStringList statuses;
  bool running = true;
  WatchProgress([&](TfrmProgress& progress) {
    title = progress.labTitle->text();
    if (statuses.value(statuses.size() - 1) != progress.labStatus->text()) statuses << progress.labStatus->text();
    return !running;
  });
  const QString folder = tmp.path() + u"/handover/Export"_s;
  const auto exportTo = [&](const QString& target) {
    dialogs->ExpectForm(u"TfrmTrExport"_s, [&, target](QDialog& form) {
      form.findChild<QLineEdit*>(u"fldProjectDir"_s)->setText(target);
      form.findChild<QCheckBox*>(u"xbxDisplayFolder"_s)->setChecked(false);
      form.findChild<QPushButton*>(u"btnOK"_s)->click();
      return form.result() == QDialog::Accepted ? int(mrOk) : int(mrCancel);
    });
  };
  exportTo(folder);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_TR_EXPORT_ALL_COMPLETE"_s, Ok());
  Item("mnuExportToTranslator")->trigger();
  running = false;
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_TRUE(QFileInfo(import).isDir());
  EXPECT_TRUE(QFileInfo(folder + u"/TrData.zip"_s).isFile());
  EXPECT_EQ(title, GetUIText(u"IDS_EXPORTING_STATUS"_s));
  ASSERT_FALSE(statuses.isEmpty());
  EXPECT_EQ(statuses.first(), GetUIText(u"IDS_SAVING_CHANGES"_s));
  EXPECT_TRUE(statuses.contains(LoadStrWV(u"IDS_TR_EXPORTING"_s, GetUIText(u"IDS_TOPICS"_s)) + u"..."_s)) << statuses.join(u'|').toStdString();
  EXPECT_EQ(statuses.last(), GetUIText(u"IDS_ZIPPING_IMAGES_AND_DATA"_s) + u"..."_s);

  // Import is a plain file: refused with its name, nothing written.
  QDir(import).removeRecursively();
  {
    QFile blocker(import);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  }
  const QString second = tmp.path() + u"/handover/Second"_s;
  exportTo(second);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_TR_EXPORT_FOLDER_FAILED"_s, Ok());
  Item("mnuExportToTranslator")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  QString refusal;
  for (const auto& record : dialogs->Shown())
    if (record.request.textKey == u"IDS_TR_EXPORT_FOLDER_FAILED"_s) refusal = record.request.text;
  EXPECT_TRUE(refusal.contains(u"The Import folder could not be created"_s)) << refusal.toStdString();
  EXPECT_TRUE(QDir(second).entryList(QDir::Files).isEmpty());
  QFile::remove(import);

  // The language's folder is not known.
  const QString trFolder = plIni.CurrentTrProjectDataPath;
  plIni.CurrentTrProjectDataPath.clear();
  const QString third = tmp.path() + u"/handover/Third"_s;
  exportTo(third);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_RELOAD_TR_LANGUAGE_BEFORE_EXPORT"_s, Ok());
  Item("mnuExportToTranslator")->trigger();
  plIni.CurrentTrProjectDataPath = trFolder;
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  const QString projectName = dm->ds->FieldByName(u"Project"_s).AsString();
  EXPECT_EQ(QDir(third).entryList(QDir::Files), QStringList{projectName + u".mdb"_s});
}

TEST_F(TrExportWindow, TheXmlMethodWritesTheZippedSetAndIsRememberedWithItsFolder) {
  OpenWithLanguage();
  const QString folder = tmp.path() + u"/handover/XML"_s;
  // A cancel in the progress window leaves the dialog open and no zip.
  bool stayed = false;
  dialogs->ExpectForm(u"TfrmTrExport"_s, [&](QDialog& form) {
    form.findChild<QRadioButton*>(u"xbxXML"_s)->click();
    EXPECT_TRUE(form.findChild<QWidget*>(u"xbxOptions"_s)->isEnabled());
    form.findChild<QLineEdit*>(u"fldProjectDir"_s)->setText(folder);
    form.findChild<QLineEdit*>(u"fldZip"_s)->setText(u"Italian.zip"_s);
    OnProgress([](TfrmProgress& progress) { progress.btnCancelCompile->click(); });
    form.findChild<QPushButton*>(u"btnOK"_s)->click();
    stayed = form.result() == 0;
    // Website ticked by the user ticks Documentation; both are stored.
    auto* website = form.findChild<QCheckBox*>(u"xbxWebsite"_s);
    auto* documentation = form.findChild<QCheckBox*>(u"xbxDocumentation"_s);
    documentation->click();
    EXPECT_FALSE(website->isChecked());
    website->click();
    EXPECT_TRUE(documentation->isChecked());
    OnProgress([this](TfrmProgress& progress) { Shot(&progress, "export-xml-progress"); });
    Shot(&form, "export-xml");
    form.findChild<QPushButton*>(u"btnOK"_s)->click();
    return form.result();
  });
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_XML_TRANSLATION_EXPORTED"_s, Ok());
  Item("mnuExportToTranslator")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_TRUE(stayed);
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{u"Italian.zip"_s});
  TZipStatus status;
  auto zip = TZipArchive::Open(folder + u"/Italian.zip"_s, &status);
  ASSERT_TRUE(zip);
  const QString projectName = dm->ds->FieldByName(u"Project"_s).AsString();
  const QStringList members = zip->MemberNames();
  ASSERT_FALSE(members.isEmpty());
  EXPECT_EQ(members.first(), u"["_s + projectName + u"] Italian (Italy) Project Settings.xml"_s);
  EXPECT_GT(members.filter(u"[Topic] "_s).size(), 1);
  EXPECT_EQ(dm->GetTrProjectProperty(TrProjectProp::ExportWebsite), u"Yes"_s);
  EXPECT_EQ(dm->GetTrProjectProperty(TrProjectProp::ExportDocumentation), u"Yes"_s);
  EXPECT_EQ(IniReadInteger(plIni.IniFile, u"LastUsed"_s, u"ExportToTranslatorXML"_s, 0), 1);

  // Shown again: the XML method and its folder; showing stores nothing.
  dm->SetTrProjectProperty(TrProjectProp::ExportIndex, u"No"_s);
  dialogs->ExpectForm(u"TfrmTrExport"_s, [&](QDialog& form) {
    EXPECT_TRUE(form.findChild<QRadioButton*>(u"xbxXML"_s)->isChecked());
    EXPECT_EQ(form.findChild<QLineEdit*>(u"fldProjectDir"_s)->text(), folder);
    EXPECT_FALSE(form.findChild<QCheckBox*>(u"xbxIndex"_s)->isChecked());
    EXPECT_TRUE(form.findChild<QCheckBox*>(u"xbxContents"_s)->isChecked());
    return int(mrCancel);
  });
  Item("mnuExportToTranslator")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_EQ(dm->GetTrProjectProperty(TrProjectProp::ExportIndex), u"No"_s);
  EXPECT_EQ(dm->GetTrProjectProperty(TrProjectProp::ExportContents), QString());
}

// Each part's box of the XML method, unticked by the person, leaves that
// part out of the set: its files are not written (Topics and Popups: no page
// file of that kind), and without Website neither the settings file nor the
// documentation file carries the web site's texts. Every other part is still
// there.
TEST_F(TrExportWindow, EachUntickedPartIsLeftOutOfTheXmlSet) {
  OpenWithLanguage();
  const QString language = u"Italian (Italy)"_s;
  // The demo has no variables or strings, and those two boxes are offered
  // only for a language that has some: one row each, as the language holds them.
  dm->dbTr->Execute(u"INSERT INTO TranslatedVariables (ID, ParentID, TrLanguage, TrRevision, StatusIndex, Variable) "
                    u"VALUES (1, 0, ?, '1', 0, 'VAR1')"_s, {language});
  dm->dbTr->Execute(u"INSERT INTO TranslatedStrings (TrLanguage, ID, ParentID, StatusIndex, TrRevision, StringID, "
                    u"OriginalString, TranslatedString) VALUES (?, 1, 0, 0, '1', 'STR1', 'Open', 'Apri')"_s, {language});
  const QString projectName = dm->ds->FieldByName(u"Project"_s).AsString();
  const QString prefix = u"["_s + projectName + u"] "_s + language + u" "_s;
  const auto exportWith = [&](const char* untick, const QString& folder) {
    dialogs->ExpectForm(u"TfrmTrExport"_s, [&](QDialog& form) {
      form.findChild<QRadioButton*>(u"xbxXML"_s)->click();
      auto* zip = form.findChild<QCheckBox*>(u"xbxZip"_s);
      if (zip->isChecked()) zip->click();
      // Every part ticked, as a person would tick them, then the one left out.
      for (QCheckBox* box : form.findChild<QWidget*>(u"xbxOptions"_s)->findChildren<QCheckBox*>()) {
        EXPECT_TRUE(box->isEnabled()) << box->objectName().toStdString();
        if (!box->isChecked()) box->click();
      }
      if (untick) {
        auto* box = form.findChild<QCheckBox*>(QLatin1String(untick));
        box->click();
        EXPECT_FALSE(box->isChecked());
      }
      form.findChild<QLineEdit*>(u"fldProjectDir"_s)->setText(folder);
      form.findChild<QPushButton*>(u"btnOK"_s)->click();
      return form.result();
    });
    dialogs->Expect(TDialogKind::MessageBox, u"IDS_XML_TRANSLATION_EXPORTED"_s, Ok());
    Item("mnuExportToTranslator")->trigger();
    EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
    return QDir(folder).entryList(QDir::Files);
  };
  const auto read = [](const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  };
  const QString full = tmp.path() + u"/all"_s;
  const QStringList all = exportWith(nullptr, full);
  ASSERT_FALSE(all.filter(u"[Topic] "_s).isEmpty());
  ASSERT_FALSE(all.filter(u"[Popup] "_s).isEmpty());
  ASSERT_TRUE(read(full + u"/"_s + prefix + u"Project Settings.xml"_s).contains(u"websitetoctitle"_s));

  const struct {
    const char* box;
    QString leftOut;  // the start of every file name left out; empty: only the texts below
    QString textGone; // what no file of the set may hold any more
  } cases[] = {
      {"xbxTopics", u"[Topic] "_s, {}},
      {"xbxPopups", u"[Popup] "_s, {}},
      {"xbxContents", prefix + u"Contents.xml"_s, {}},
      {"xbxIndex", prefix + u"Index.xml"_s, {}},
      {"xbxVariables", prefix + u"Variables.xml"_s, {}},
      {"xbxDocumentation", prefix + u"Documentation.xml"_s, u"websitetoctitle"_s},
      {"xbxStrings", prefix + u"Strings.xml"_s, {}},
      {"xbxWebsite", {}, u"websitetoctitle"_s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    const QString folder = tmp.path() + u"/"_s + QLatin1String(c.box);
    const QStringList written = exportWith(c.box, folder);
    QStringList expected;
    for (const QString& file : all)
      if (c.leftOut.isEmpty() || !file.startsWith(c.leftOut)) expected << file;
    EXPECT_LT(expected.size(), c.leftOut.isEmpty() ? all.size() + 1 : all.size()) << "the part was in the full set";
    EXPECT_EQ(written.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    if (!c.textGone.isEmpty()) {
      for (const QString& file : written) EXPECT_FALSE(read(folder + u"/"_s + file).contains(c.textGone)) << file.toStdString();
    }
  }
}

// Choosing the other method in the shown dialog moves nothing below it: a
// click aimed at "display the folder" lands on it whichever method is chosen.
TEST_F(TrExportWindow, TheDisplayFolderBoxStaysPutWhenTheMethodChanges) {
  OpenWithLanguage();
  dialogs->ExpectForm(u"TfrmTrExport"_s, [&](QDialog& form) {
    form.show();
    QCoreApplication::processEvents();
    auto* package = form.findChild<QRadioButton*>(u"xbxTQTM"_s);
    auto* xml = form.findChild<QRadioButton*>(u"xbxXML"_s);
    auto* display = form.findChild<QCheckBox*>(u"xbxDisplayFolder"_s);
    EXPECT_TRUE(package->isChecked());
    const auto placeOf = [&form](QWidget* w) {
      QCoreApplication::processEvents();
      return QRect(w->mapTo(&form, QPoint(0, 0)), w->size());
    };
    const QRect before = placeOf(display);
    QTest::mouseClick(xml, Qt::LeftButton, {}, QPoint(8, xml->height() / 2));
    EXPECT_TRUE(xml->isChecked());
    const QRect afterXml = placeOf(display);
    EXPECT_EQ(afterXml, before);
    const bool ticked = display->isChecked();
    const QPoint aim = before.topLeft() + QPoint(8, before.height() / 2);
    QWidget* under = form.childAt(aim);
    EXPECT_NE(under, nullptr);
    if (under) QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&form, aim));
    EXPECT_NE(display->isChecked(), ticked) << "the click aimed at the box missed it";
    QTest::mouseClick(package, Qt::LeftButton, {}, QPoint(8, package->height() / 2));
    EXPECT_EQ(placeOf(display), before);
    return int(mrCancel);
  });
  Item("mnuExportToTranslator")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
}

}  // namespace
}  // namespace zeruzi::test
