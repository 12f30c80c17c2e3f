// tq_hpj_test.cpp
//
// The WinHelp options dialog offscreen, driven as an author drives it through
// the strict scripted responder: defaults on opening, the coupled boxes, the
// project texts, the window rows (add, refuse, delete, switch) and OK and
// Cancel. Under ZERUZI_SCREENSHOT_DIR the pages are grabbed to look at.
#include "settings/outputs/winhelp/tq_hpj.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include "app/plini.h"
#include "platform/db/dataset.h"
#include "platform/ui/scripted_responder.h"
#include "store/property_indexes.h"
#include "store_fixture.h"

using namespace Qt::StringLiterals;

namespace zeruzi::test {
namespace {

// Searches the whole child tree by object name. A missing widget is recorded as a failure with its
// name, but the null pointer still comes back, so a caller that uses the result at once crashes
// right after the message.
template <typename T>
T* Find(QDialog& d, const char* name) {
  T* w = d.findChild<T*>(QLatin1String(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

class HpjDialog : public StoreTest {
 protected:
  // The window names are loaded only once the project database is open. A failed ASSERT leaves
  // SetUp early, so the names stay unloaded.
  void SetUp() override {
    StoreTest::SetUp();
    project = MakeProject(u"Guide"_s);
    ASSERT_TRUE(module->OpenProjectDatabase(project, false));
    module->LoadWindowNames();
  }
  // Reads the raw column bytes so a test can look at the byte order mark as well as the decoded
  // lines. The refresh comes first because the data set may still hold the row as it was before
  // the dialog wrote to it.
  QByteArray Stored(const char* column) {
    module->ds->Refresh();
    return module->ds->FieldByName(QLatin1String(column)).AsBytes();
  }
  QString project;
};

// Language and character set are written to the project when the dialog opens, so they survive
// Cancel. The title typed by the author is written only on OK, so the old one must still be there.
TEST_F(HpjDialog, OpeningFillsLanguageAndCharacterSetEvenWhenCancelled) {
  module->SetProjectProperty(ProjectProp::HelpLanguage, QString());
  module->SetProjectProperty(ProjectProp::CharsetName, QString());
  module->SetProjectProperty(ProjectProp::HelpTitle, u"Before"_s);
  dialogs->ExpectForm(u"TfrmHPJ"_s, [](QDialog& d) {
    EXPECT_EQ(Find<QComboBox>(d, "cbxLanguage")->currentText(), u"English (United States)"_s);
    EXPECT_EQ(Find<QComboBox>(d, "cbxCharSet")->currentText(), u"ANSI"_s);
    SetText(d, "fldHelpTitle", u"Changed"_s);
    Click(d, "btnCancel");
    // The button click has already decided the outcome, so the handler returns mrNone. The prompt
    // handlers in the window test click nothing and return mrOk instead.
    return int(mrNone);
  });
  EXPECT_FALSE(ShowWinHelpOptions(*module));
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::HelpLanguage), u"English (United States)"_s);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::CharsetName), u"ANSI"_s);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::HelpTitle), u"Before"_s);
}

TEST_F(HpjDialog, OkStoresTheOptionsAndTheTextsWithTheirCoupling) {
  // A stored "?" stands for an empty text: the dialog shows nothing for it, and after OK the
  // column still decodes to no lines.
  module->db->Execute(u"UPDATE Project SET HpjConfig = ?"_s, {WinHelpTextToStore(u"?"_s)});
  // An older stored text: line breaks as U+25D9 with U+266A.
  module->db->Execute(u"UPDATE Project SET HpjAlias = ?"_s,
                      {WinHelpTextToStore(u"a=b"_s + QChar(0x25D9) + QChar(0x266A) + u"c=d"_s)});
  // The updates went straight through the connection, so the data set has to be read again before
  // the dialog takes its texts from it.
  module->ds->Refresh();
  dialogs->ExpectForm(u"TfrmHPJ"_s, [](QDialog& d) {
    EXPECT_EQ(Find<QPlainTextEdit>(d, "rvConfig")->toPlainText(), QString());
    EXPECT_EQ(Find<QPlainTextEdit>(d, "rvAlias")->toPlainText(), u"a=b\nc=d"_s);
    SetText(d, "fldHelpTitle", u"My Help"_s);
    SetChecked(d, "xbxCompress", false);
    // A real click also emits clicked(), as a press by the author does. Compress was unticked just
    // before, so its tick can only come from the coupling.
    Find<QCheckBox>(d, "xbxFTS")->click();  // full-text search ticks Compress
    EXPECT_TRUE(Find<QCheckBox>(d, "xbxCompress")->isChecked());
    SetChecked(d, "xbxGenerateBasFile", true);
    SetChecked(d, "xbxGenerateHhFile", true);  // the two map forms exclude each other
    EXPECT_FALSE(Find<QCheckBox>(d, "xbxGenerateBasFile")->isChecked());
    SetText(d, "rvOptions", u"OLDKEYPHRASE=No\nWARNING=3"_s);
    SetText(d, "rvCitation", u"From the Guide"_s);
    SetText(d, "fldCopyright", u"(c) 2026"_s);
    Click(d, "btnOK");
    return int(mrNone);
  });
  ASSERT_TRUE(ShowWinHelpOptions(*module));
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::HelpTitle), u"My Help"_s);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::FullTextSearch), u"Y"_s);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::CompressCompiled), u"Y"_s);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::MapFileHh), u"Y"_s);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::MapFileBas), u"N"_s);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::Copyright), u"(c) 2026"_s);
  // The line break typed in the editor separates two entries once the stored bytes are decoded.
  EXPECT_EQ(WinHelpStoredTextLines(Stored("HpjOptions")), (QStringList{u"OLDKEYPHRASE=No"_s, u"WARNING=3"_s}));
  // FF FE is the little-endian UTF-16 byte order mark, which shows that the text is stored as
  // UTF-16 and not in an 8-bit encoding.
  EXPECT_EQ(Stored("HpjOptions").left(2), QByteArray("\xFF\xFE"));
  EXPECT_TRUE(WinHelpStoredTextLines(Stored("HpjConfig")).isEmpty());
  EXPECT_EQ(WinHelpStoredTextLines(Stored("HpjCitation")), QStringList{u"From the Guide"_s});
  EXPECT_TRUE(module->ds->FieldByName(u"HpjCitationModified"_s).AsDateTime().isValid());
}

// The dialog handler is only registered at first. It runs inside ShowWinHelpOptions, and by then
// the prompts and message boxes queued below it must stand in the order in which its clicks raise
// them.
TEST_F(HpjDialog, WindowsAreAddedRefusedSwitchedAndDeleted) {
  dialogs->ExpectForm(u"TfrmHPJ"_s, [](QDialog& d) {
    EXPECT_EQ(Find<QComboBox>(d, "cmbWindows")->currentText(), u"Main"_s);
    EXPECT_FALSE(Find<QCheckBox>(d, "xbxAutoSize")->isEnabled());
    // This edit is not saved by hand. It must outlive the two Add clicks and the later switches,
    // and it is read back from the store at the end.
    SetText(d, "fldWindowTitle", u"Edited main"_s);
    Click(d, "btnAddWindow");  // nine characters: refused
    Click(d, "btnAddWindow");  // eight characters: added and shown
    EXPECT_EQ(Find<QComboBox>(d, "cmbWindows")->currentText(), u"Eight_ch"_s);
    EXPECT_TRUE(Find<QCheckBox>(d, "xbxAutoSize")->isEnabled());
    Click(d, "btnAddWindow");  // the same name again: refused
    // Help Topics and Contents shut each other out: ticking either one disables the other, and
    // unticking it enables the other again. Both directions are tried.
    SetChecked(d, "xbxHelpTopics", true);
    EXPECT_FALSE(Find<QCheckBox>(d, "xbxContents")->isEnabled());
    SetChecked(d, "xbxHelpTopics", false);
    EXPECT_TRUE(Find<QCheckBox>(d, "xbxContents")->isEnabled());
    SetChecked(d, "xbxContents", true);
    EXPECT_FALSE(Find<QCheckBox>(d, "xbxHelpTopics")->isEnabled());
    // The width belongs to Eight_ch. Going to Main and back must bring 640 again, which shows that
    // switching stores the old row before it loads the new one.
    Find<QSpinBox>(d, "fldWidth")->setValue(640);
    SetText(d, "cmbWindows", u"Main"_s);  // switching saves the shown window
    EXPECT_EQ(Find<QLineEdit>(d, "fldWindowTitle")->text(), u"Edited main"_s);
    SetText(d, "cmbWindows", u"Eight_ch"_s);
    EXPECT_EQ(Find<QSpinBox>(d, "fldWidth")->value(), 640);
    SetText(d, "cmbWindows", u"Main"_s);
    Click(d, "btnDeleteWindow");  // Main: refused
    SetText(d, "cmbWindows", u"Eight_ch"_s);
    Click(d, "btnDeleteWindow");  // asked, answered No
    Click(d, "btnDeleteWindow");  // asked, answered Yes: Main shows again
    EXPECT_EQ(Find<QComboBox>(d, "cmbWindows")->currentText(), u"Main"_s);
    EXPECT_EQ(Find<QComboBox>(d, "cmbWindows")->findText(u"Eight_ch"_s), -1);
    Click(d, "btnOK");
    return int(mrNone);
  });
  // The answers meet the three Add clicks in turn: Nine_char has nine characters and raises the
  // limit message, Eight_ch has eight and is added, and the second Eight_ch raises the message
  // about an existing window.
  dialogs->ExpectForm(u"TfrmGetResponse"_s, [](QDialog& prompt) {
    SetText(prompt, "editText", u"Nine_char"_s);
    return int(mrOk);
  });
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_WINDOW_LIMIT8"_s, Ok());
  dialogs->ExpectForm(u"TfrmGetResponse"_s, [](QDialog& prompt) {
    SetText(prompt, "editText", u"Eight_ch"_s);
    return int(mrOk);
  });
  dialogs->ExpectForm(u"TfrmGetResponse"_s, [](QDialog& prompt) {
    SetText(prompt, "editText", u"Eight_ch"_s);
    return int(mrOk);
  });
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_WINDOW_EXISTS"_s, Ok());
  // Deleting Main is refused without a question. The next two entries answer the two delete clicks
  // on Eight_ch, and only the second of them removes it.
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_CANNOT_DELETE_MAIN_WINDOW"_s, Ok());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_CONFIRM_DELETE_WINDOW"_s, No());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_CONFIRM_DELETE_WINDOW"_s, Yes());
  ASSERT_TRUE(ShowWinHelpOptions(*module));
  TWinHelpWindow main;
  ASSERT_TRUE(LoadWinHelpWindow(*module, u"Main"_s, main));
  EXPECT_EQ(main.title, u"Edited main"_s);
  // A false result means that no such row is left in the store, so the deletion reached the
  // project and not just the combo box.
  EXPECT_FALSE(LoadWinHelpWindow(*module, u"Eight_ch"_s, main));
}

TEST_F(HpjDialog, PagesAsTheAuthorSeesThem) {
  const QString dir = qEnvironmentVariable("ZERUZI_SCREENSHOT_DIR");
  dialogs->ExpectForm(u"TfrmHPJ"_s, [dir](QDialog& d) {
    // The cast is unchecked and holds because this handler is registered for the form named
    // TfrmHPJ.
    auto& form = static_cast<TfrmHPJ&>(d);
    // The order of this list must match the page order of the stacked widget, since the loop uses
    // one index for both.
    const QList<QToolButton*> buttons = {form.btnGS, form.btnCI, form.btnWI, form.btnAS, form.btnCP, form.btnAO};
    for (int page = 0; page < 6; ++page) {
      buttons[page]->click();
      EXPECT_EQ(form.pages->currentIndex(), page);
      // Above every page the dialog names itself; the page's own heading is its button's.
      const QLabel* heading = Find<QLabel>(d, "labHeading");
      EXPECT_EQ(heading ? heading->text() : QString(), u"WinHelp Compiler Options"_s);
      const QList<QLabel*> labels = form.pages->currentWidget()->findChildren<QLabel*>();
      // The empty check has to come first, because first() on an empty list is not allowed.
      EXPECT_TRUE(!labels.isEmpty() && labels.first()->text() == buttons[page]->text()) << page;
      // Pictures are written only when the environment variable names a folder; otherwise the
      // checks run alone.
      if (!dir.isEmpty()) d.grab().save(dir + u"/hpj_page"_s + QString::number(page) + u".png"_s);
    }
    Click(d, "btnCancel");
    return int(mrNone);
  });
  EXPECT_FALSE(ShowWinHelpOptions(*module));
}

TEST_F(HpjDialog, TheIconIsPreviewedAndHelpOpensAtTheShownPage) {
  QImage picture(32, 32, QImage::Format_ARGB32);
  picture.fill(Qt::darkCyan);
  const QString icon = tmp.filePath(u"help.ico"_s);
  ASSERT_TRUE(picture.save(icon, "ICO"));
  const QString notAnIcon = tmp.filePath(u"text.ico"_s);
  // The file exists and carries an icon's extension but holds plain text, so the preview has to
  // judge the content. It is closed so that the bytes are on disk before the form reads them.
  QFile text(notAnIcon);
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not a picture");
  text.close();
  module->SetProjectProperty(ProjectProp::WinHelpIcon, icon);
  // The form is built directly and not through ShowWinHelpOptions, so no scripted answer is
  // needed. The icon property is set beforehand because the preview must already be there after
  // construction.
  TfrmHPJ form(*module);
  EXPECT_FALSE(form.imgIcon->pixmap().isNull());
  // The good icon comes last, to show that the preview returns after three failures and to leave a
  // picture in place for the screenshot.
  const struct {
    QString file;
    bool shown;
  } cases[] = {{QString(), false}, {u"/nowhere/help.ico"_s, false}, {notAnIcon, false}, {icon, true}};
  for (const auto& c : cases) {
    form.fldIcon->setText(c.file);
    EXPECT_EQ(!form.imgIcon->pixmap().isNull(), c.shown) << c.file.toStdString();
  }
  const QString dir = qEnvironmentVariable("ZERUZI_SCREENSHOT_DIR");
  form.ShowPage(1);
  if (!dir.isEmpty()) form.grab().save(dir + u"/hpj_icon.png"_s);
  // Help opens the topic of the page shown.
  for (int page = 0; page < 6; ++page) {
    // The help context follows the page index: page 0 logs 10194 and page 5 logs 10199. Moving a
    // page therefore changes the topic it opens.
    form.ShowPage(page);
    form.btnHelp->click();
    EXPECT_TRUE(Logged(u"ShowProgramHelp context="_s + QString::number(10194 + page))) << page;
  }
}

}  // namespace
}  // namespace zeruzi::test
