// tq_settings_test.cpp
#include "settings/tq_settings.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QWidget>
#include <QCoreApplication>

#include "app/globals.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "common/dialog_captions.h"
#include "common/htmlhelp_sources.h"
#include "common/page_document.h"
#include "compile/topic_html_writer.h"
#include "platform/db/connection.h"
#include "settings_fixture.h"
#include "visible_clicks.h"
#include "store/property_indexes.h"
#include "store/tq_project.h"

using namespace zeruzi;
using namespace zeruzi::test;
using namespace Qt::StringLiterals;

namespace {

using SettingsDialog = SettingsTest;

// Opens the page by its tab and clicks the chooser beside a field.
void ClickPicker(QDialog& d, const char* page, const char* button) {
  // The tab has to be opened first, because a button on a hidden page is not visible and could not
  // be clicked as a user would.
  OpenTab(d, page);
  ClickVisible(d, button);
}

TEST_F(SettingsDialog, AFolderThatCannotBeMadeIsRefusedAndNothingIsStored) {
  const QString themes = plIni.DirThemes;
  // Stored as No so that the tick made in the dialog would show up if any of it were saved.
  module->SetProjectProperty(ProjectProp::AutoSortIndex, u"No"_s);
  dialogs->ExpectForm(u"TfrmSettings"_s, [](QDialog& d) {
    SetChecked(d, "xbxAutoSortIndex", true);
    // A relative path is the folder that gets refused; the tick above is valid by itself.
    SetText(d, "fldThemes", u"relative/themes"_s);
    Click(d, "btnOK");
    EXPECT_EQ(d.result(), 0);  // still open
    return int(mrCancel);
  });
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_FOLDER_CANNOT_BE_CREATED"_s, Ok());
  EXPECT_FALSE(ShowProjectSettings(*module, {}, {}, {}));
  // One bad folder holds back the whole dialog: neither the path nor the valid tick has been
  // stored.
  EXPECT_EQ(plIni.DirThemes, themes);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::AutoSortIndex), u"No"_s);
  const auto& shown = dialogs->Shown();
  // The expectation above matches the message by its key, so the recorded request is searched to
  // check that the text names the refused path.
  const auto refusal = std::find_if(shown.begin(), shown.end(), [](const auto& r) {
    return r.request.textKey == u"IDS_FOLDER_CANNOT_BE_CREATED"_s;
  });
  ASSERT_NE(refusal, shown.end());
  EXPECT_TRUE(refusal->request.text.contains(u"relative/themes"_s));
}

// Shown over the main window, the dialog is sized with its captions before it
// is placed, so it is on the screen with OK and Cancel; a language chosen in it
// keeps it there; in no UI language is it wider than a 1280-pixel screen.
TEST_F(SettingsDialog, TheDialogStaysOnTheScreenInEveryLanguage) {
  QWidget window;
  const QRect screen = window.screen()->availableGeometry();
  // The parent fills the available screen, so a dialog placed relative to it has the whole area to
  // fit in.
  window.setGeometry(screen);
  window.show();
  const auto onScreen = [&screen](TfrmSettings& d, const QString& language) {
    // Pending layout and move events must run first, or the frame would be measured before it has
    // its final size and place.
    QCoreApplication::processEvents();
    const QRect frame = d.frameGeometry();
    EXPECT_LE(frame.width(), 1280) << language.toStdString();
    EXPECT_LE(d.minimumSizeHint().width(), 1280) << language.toStdString();
    // A frame larger than this screen can never lie inside it, so the placement checks are skipped
    // there; the 1280-pixel limits have been checked by then.
    if (frame.width() > screen.width() || frame.height() > screen.height()) return;
    EXPECT_TRUE(screen.contains(frame)) << language.toStdString() << ": " << frame.x() << "," << frame.y() << " "
                                        << frame.width() << "x" << frame.height();
    // Button positions are relative to their parent, so they are mapped to global coordinates
    // before being compared with the screen.
    for (QPushButton* b : {d.btnOK, d.btnCancel})
      EXPECT_TRUE(screen.contains(QRect(b->mapToGlobal(QPoint(0, 0)), b->size()))) << language.toStdString();
  };
  // A new dialog is built for each language after the switch, which tests the size it gets from
  // captions present from the start.
  for (const QString& language : UILanguageNames()) {
    UseUILanguage(language);
    TfrmSettings d(*module, {}, {}, &window);
    d.show();
    onScreen(d, language);
  }
  // The loop leaves its last language in use, so English is set again before the second part
  // changes languages inside one open dialog.
  UseUILanguage(u"English"_s);
  TfrmSettings d(*module, {}, {}, &window);
  d.show();
  onScreen(d, u"English"_s);
  auto* box = d.findChild<QComboBox*>(u"fldGUILanguage"_s);
  ASSERT_NE(box, nullptr);
  for (int item = box->count() - 1; item >= 0; --item) {
    box->setCurrentIndex(item);
    // Setting the index from code does not send activated, which Qt keeps for a user's choice, so
    // the signal is emitted by hand.
    emit box->activated(item);
    onScreen(d, box->itemText(item));
  }
  // OK was never clicked, so the languages tried in the box have not reached plIni.
  EXPECT_EQ(plIni.Language, u"English"_s);
}

// Loading the dialog fills in defaults for options never set (the strings
// patterns); Cancel takes those back with everything else.
TEST_F(SettingsDialog, CancelLeavesTheProjectsOptionsAsTheyWere) {
  module->LoadWindowNames();
  // Emptied so that loading the dialog has a default to fill in, which Cancel must then take back.
  module->SetProjectProperty(ProjectProp::StringsImportPattern, QString());
  const QByteArray before = module->rvProperties.ToStoredBytes();
  dialogs->ExpectForm(u"TfrmSettings"_s, [](QDialog& d) {
    Click(d, "cbxCSSpacesHyphen");
    SetText(d, "fldCSPrefix", u"cs_"_s);
    return int(mrCancel);
  });
  EXPECT_FALSE(ShowProjectSettings(*module, {}, {}, {}));
  // Comparing the stored bytes covers the whole property set, including options this test does not
  // name.
  EXPECT_EQ(module->rvProperties.ToStoredBytes(), before);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::StringsImportPattern), QString());
}

TEST_F(SettingsDialog, OkStoresTheBoxesAndOpensOnTheColoursWhenAsked) {
  module->LoadWindowNames();
  module->SetProjectProperty(ProjectProp::CsRemoveSpaces, QString());
  dialogs->ExpectForm(u"TfrmSettings"_s, [](QDialog& d) {
    EXPECT_EQ(d.findChild<QTabWidget*>(u"pcMain"_s)->currentWidget()->objectName(), u"tsBackgroundColors"_s);
    // With CsRemoveSpaces empty the dialog falls back to the choice that leaves spaces alone.
    EXPECT_TRUE(d.findChild<QRadioButton*>(u"cbxCSSpacesNothing"_s)->isChecked());
    Click(d, "cbxCSSpacesHyphen");
    SetText(d, "fldCSPrefix", u"cs_"_s);
    Click(d, "btnOK");
    return int(mrNone);
  });
  // The final true asks for the dialog to open on the background colours page.
  EXPECT_TRUE(ShowProjectSettings(*module, {}, {}, {}, true));
  // One radio choice is stored as two properties: picking the hyphen writes Yes for it and an
  // explicit No for removal, replacing the empty value.
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::CsRemoveSpaces), u"No"_s);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::CsSpacesToHyphen), u"Yes"_s);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::CsPrefix), u"cs_"_s);
}

TEST_F(SettingsDialog, ABackgroundPictureFromElsewhereIsCopiedIntoTheProject) {
  plIni.DirSharedImages = tmp.path() + u"/Guide/Images"_s;
  QDir().mkpath(plIni.DirSharedImages);
  const QString picked = tmp.path() + u"/outside/paper.png"_s;
  QDir().mkpath(tmp.path() + u"/outside"_s);
  QFile file(picked);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // These three bytes are no real picture; the test only needs a file that can be copied.
  file.write("png");
  file.close();
  dialogs->ExpectForm(u"TfrmSettings"_s, [](QDialog& d) {
    ClickPicker(d, "tsHtml", "fldBackImageButton");
    // The field holds the bare file name, without the outside folder it was picked from.
    EXPECT_EQ(d.findChild<QLineEdit*>(u"fldBackImage"_s)->text(), u"paper.png"_s);
    Click(d, "btnOK");
    return int(mrNone);
  });
  // Queued after the form but before the dialog is shown, so the answer is ready when the chooser
  // is clicked inside it.
  dialogs->Expect(TDialogKind::OpenFile, u"odImg"_s, Path(picked));
  EXPECT_TRUE(ShowProjectSettings(*module, {}, {}, {}));
  EXPECT_TRUE(QFileInfo::exists(plIni.DirSharedImages + u"/paper.png"_s));
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::BackgroundImage), u"paper.png"_s);
}

}  // namespace

namespace {

// The outside programs the outputs run are shown and chosen here: what the
// settings file holds is shown, the "..." picks a program, OK stores both.
TEST_F(SettingsDialog, TheCompilerProgramsAreShownPickedAndStored) {
  IniWriteString(plIni.IniFile, u"Settings"_s, u"HHC"_s, u"/usr/bin/chmcmd"_s);
  // One program is set and the other empty, so the test sees both a stored path shown and an empty
  // one filled.
  IniWriteString(plIni.IniFile, u"Settings"_s, u"HCW"_s, QString());
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(u"/opt/hcw/hcrtf"_s));
  dialogs->ExpectForm(u"TfrmSettings"_s, [](QDialog& d) {
    EXPECT_EQ(d.findChild<QLineEdit*>(u"fldHtmlHelpCompiler"_s)->text(), u"/usr/bin/chmcmd"_s);
    EXPECT_TRUE(d.findChild<QLineEdit*>(u"fldWinHelpCompiler"_s)->text().isEmpty());
    ClickPicker(d, "tsPaths", "fldWinHelpCompilerButton");
    EXPECT_EQ(d.findChild<QLineEdit*>(u"fldWinHelpCompiler"_s)->text(), u"/opt/hcw/hcrtf"_s);
    Click(d, "btnOK");
    return int(mrNone);
  });
  EXPECT_TRUE(ShowProjectSettings(*module, {}, {}, {}));
  EXPECT_EQ(IniReadString(plIni.IniFile, u"Settings"_s, u"HCW"_s, QString()), u"/opt/hcw/hcrtf"_s);
  // The compiler that was not touched must come through OK with its old path.
  EXPECT_EQ(IniReadString(plIni.IniFile, u"Settings"_s, u"HHC"_s, QString()), u"/usr/bin/chmcmd"_s);
}

}  // namespace

namespace {

// Every path of the dialog has its chooser beside it, drawn and clickable, and
// what is chosen there lands in that path's own field.
TEST_F(SettingsDialog, EveryPathHasAVisibleChooserThatFillsItsOwnField) {
  const struct {
    const char *page, *field;
    TDialogKind kind;
    const char* form;
    QString answer;
  } cases[] = {
      {"tsPaths", "fldProjects", TDialogKind::PickFolder, "fd2", tmp.path() + u"/projects"_s},
      {"tsPaths", "fldTemplates", TDialogKind::PickFolder, "fd2", tmp.path() + u"/templates"_s},
      {"tsPaths", "fldThemes", TDialogKind::PickFolder, "fd2", tmp.path() + u"/themes"_s},
      {"tsPaths", "fldStatusImages", TDialogKind::PickFolder, "fd2", tmp.path() + u"/status"_s},
      {"tsPaths", "fldHelpViewer", TDialogKind::OpenFile, "od", u"/opt/viewer/helpview"_s},
      {"tsPaths", "fldHtmlHelpCompiler", TDialogKind::OpenFile, "od", u"/opt/chm/chmcmd"_s},
      {"tsPaths", "fldWinHelpCompiler", TDialogKind::OpenFile, "od", u"/opt/hcw/hcrtf"_s},
  };
  // The answers are queued in table order, the same order in which the form below clicks the
  // choosers.
  for (const auto& c : cases) {
    dialogs->Expect(c.kind, QString::fromLatin1(c.form), Path(c.answer));
  }
  dialogs->ExpectForm(u"TfrmSettings"_s, [&cases](QDialog& d) {
    for (const auto& c : cases) {
      // A chooser is named after its field, so fldThemes has fldThemesButton. The temporary byte
      // array lives until the call returns, which keeps the pointer valid.
      ClickPicker(d, c.page, (QByteArray(c.field) + "Button").constData());
      EXPECT_EQ(d.findChild<QLineEdit*>(QLatin1String(c.field))->text(), c.answer) << c.field;
    }
    return int(mrCancel);
  });
  ShowProjectSettings(*module, {}, {}, {});
  // A chooser that asked for nothing would leave its answer in the queue, and this check would
  // report it.
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
}

}  // namespace

namespace {

// "Write HTML pages from right to left", ticked here, turns the compiled pages.
TEST_F(SettingsDialog, RightToLeftHtmlTickedHereTurnsTheCompiledPages) {
  InstallTopicHtmlWriter();
  // Puts a known topic in the project so that the compile has a page to write; the page document
  // is bound to the placeholder.
  module->db->Execute(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ImageIndex, ContextString, RV) "
                      "VALUES (1, 0, 1, 'Welcome', 'T', 0, 'Welcome', ?)"_s,
                      {PageDocument(u"Shalom"_s)});
  // Writes the sources anew on each call and joins their HTML files, so the result reflects the
  // current options and no page name has to be known.
  const auto pages = [this] {
    QString html;
    const QMap<QString, QByteArray> files = HtmlHelpSourcesWithoutStamp(*module);
    for (auto it = files.begin(); it != files.end(); ++it)
      if (it.key().endsWith(u".htm"_s) || it.key().endsWith(u".html"_s)) html += QString::fromUtf8(it.value());
    return html;
  };
  const QString before = pages();
  // Without any HTML the next check would pass for nothing, so the test stops here if the text is
  // empty.
  ASSERT_FALSE(before.isEmpty());
  EXPECT_FALSE(before.contains(u"<html dir=rtl>"_s));
  dialogs->ExpectForm(u"TfrmSettings"_s, [](QDialog& d) {
    OpenTab(d, "tsGeneral");
    ClickVisible(d, "xbxHtmlDirection");
    ClickVisible(d, "btnOK");
    return int(mrNone);
  });
  ASSERT_TRUE(ShowProjectSettings(*module, {}, {}, {}));
  EXPECT_TRUE(pages().contains(u"<html dir=rtl>"_s));
}

}  // namespace

