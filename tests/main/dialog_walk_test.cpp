// dialog_walk_test.cpp
//
// A walk over the dialogs the real main window opens, each from the command
// a person uses, on the shipped demo (and on a French translation of it for
// the translation commands). Every dialog that shows is looked at as a
// person meets it:
// - each action of a line edit shows a visible, enabled button with a
//   picture (an action without one is drawn as nothing);
// - the title is not a menu caption with its accelerator mark;
// - a right-click on each list or tree opens at most one menu;
// - Enter presses the dialog's default button (OK unless the table names
//   another), never a picker or another helper button.
// The table of commands is the one place to add a dialog to the walk.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <cstdio>
#include <functional>
#include <map>
#include <set>

#include "common/demo_french.h"
#include "common/demo_window_test.h"
#include "common/menu_watch.h"
#include "compile/compile_registry.h"
#include "main/settings_wiring.h"
#include "pageprops/ui/tq_main_props.h"
#include "platform/ui/modal.h"
#include "store/tq_dm.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

// The push button Enter presses: what the dialog's key handling picks, the
// first visible default button among its children.
QPushButton* EnterButton(QDialog& dialog) {
  for (QPushButton* button : dialog.findChildren<QPushButton*>())
    if (button->isDefault() && button->isVisible()) return button;
  return nullptr;
}

QString Named(const QObject* object) {
  if (!object) return u"nothing"_s;
  return object->objectName().isEmpty() ? QString::fromLatin1(object->metaObject()->className()) : object->objectName();
}

// Each action of a line edit needs its button shown with a picture; Qt's
// own clear action shows only over text and is left alone.
void CheckLineEditButtons(QDialog& dialog, QStringList& findings) {
  for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
    if (!edit->isVisibleTo(&dialog) || !edit->isEnabled()) continue;
    for (QAction* action : edit->actions()) {
      if (action->objectName().startsWith(u"_q_"_s) || !action->isVisible()) continue;
      QToolButton* shown = nullptr;
      for (QToolButton* button : edit->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        if (button->defaultAction() == action) shown = button;
      const QString what = Named(edit) + u": \""_s + action->text() + u"\" "_s;
      if (!shown || !shown->isVisible()) findings << what + u"has no visible button"_s;
      else if (action->icon().isNull()) findings << what + u"has a button without a picture, drawn as nothing"_s;
      else if (action->isEnabled() != shown->isEnabled()) findings << what + u"has a disabled button"_s;
    }
  }
}

// A right-click on the first row (or the empty top) of each list and tree.
void CheckRightClicks(QDialog& dialog, QStringList& findings) {
  for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>()) {
    if (!view->isVisibleTo(&dialog) || qobject_cast<QAbstractItemView*>(view->parentWidget())) continue;
    if (view->inherits("QComboBoxListView")) continue;  // a combo box's drop-down, not a list of the dialog
    QPoint at(8, 8);
    if (view->model() && view->model()->rowCount() > 0) at = view->visualRect(view->model()->index(0, 0)).center();
    const QList<TShownMenu> shown = RightClick(view, at);
    if (shown.size() > 1) {
      QStringList names;
      for (const TShownMenu& menu : shown) names << menu.name;
      findings << Named(view) + u": a right-click opens "_s + QString::number(shown.size()) + u" menus ("_s +
                      names.join(u", "_s) + u")"_s;
    }
  }
}

// Enter from the first field a person types into presses the default button.
void CheckEnter(QDialog& dialog, const char* expected, QStringList& findings) {
  if (expected && !*expected) return;  // this dialog has no default button
  const QString wanted = QLatin1String(expected ? expected : "btnOK");
  auto* button = dialog.findChild<QPushButton*>(wanted);
  for (QLineEdit* edit : dialog.findChildren<QLineEdit*>())
    if (edit->isVisibleTo(&dialog) && edit->isEnabled() && !edit->isReadOnly()) {
      edit->setFocus();
      break;
    }
  QCoreApplication::processEvents();
  QPushButton* pressed = EnterButton(dialog);
  if (!button || !button->isVisible()) {
    if (expected) findings << u"no visible "_s + wanted;
    // Without a named default Enter may press nothing, but never a helper.
    else if (pressed && pressed->objectName() == u"btnHelp"_s) findings << u"Enter presses btnHelp"_s;
    return;
  }
  if (pressed != button) findings << u"Enter presses "_s + Named(pressed) + u", not "_s + wanted;
}

// A window title is no menu caption: it shows no accelerator mark ("&&" is a
// real ampersand).
void CheckTitle(QDialog& dialog, QStringList& findings) {
  const QString title = dialog.windowTitle();
  if (QString(title).remove(u"&&"_s).contains(u'&')) findings << u"the title shows an accelerator mark: "_s + title;
}

// One dialog the walk reaches: the form's name, how a person opens it, and
// its default button (nullptr: btnOK where the dialog has one; "": none).
struct TWalkEntry {
  const char* form;
  std::function<void()> open;
  const char* defaultButton = nullptr;
};

// Answers every request as a person who only looks: each form is checked
// and cancelled, every other dialog gets the answer Escape would give.
class TWalkResponder : public IDialogResponder {
 public:
  std::map<QString, QStringList> findings;  // by form
  std::set<QString> seen;
  const char* defaultButton = nullptr;

  TDialogAnswer Respond(TDialogRequest& request) override {
    if (request.kind != TDialogKind::ModalForm || !request.dialog) return SafeAnswer(request);
    const QString form = request.formName;
    seen.insert(form);
    if (FDepth > 0) {
      findings[FCurrent] << u"opened "_s + form + u" while being looked at"_s;
      return SafeAnswer(request);
    }
    Check(*request.dialog, form);
    return SafeAnswer(request);
  }

  // Looks at a dialog shown now, modal or not.
  void Check(QDialog& dialog, const QString& form) {
    seen.insert(form);
    ++FDepth;
    FCurrent = form;
    dialog.activateWindow();
    QApplication::setActiveWindow(&dialog);
    QCoreApplication::processEvents();
    QStringList& found = findings[form];
    // Every page of every tab widget, tabs within tabs too, as a person
    // clicks through them.
    const std::function<void(QWidget&)> walkPages = [&](QWidget& within) {
      CheckLineEditButtons(dialog, found);
      CheckRightClicks(dialog, found);
      for (QTabWidget* tabs : within.findChildren<QTabWidget*>()) {
        if (!tabs->isVisible()) continue;
        QWidget* outer = tabs->parentWidget();
        while (outer && outer != &within && !qobject_cast<QTabWidget*>(outer)) outer = outer->parentWidget();
        if (outer != &within) continue;  // reached through the tab widget it sits in
        const int shown = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
          if (!tabs->isTabVisible(i) || !tabs->isTabEnabled(i)) continue;
          tabs->setCurrentIndex(i);
          QCoreApplication::processEvents();
          walkPages(*tabs->widget(i));
        }
        tabs->setCurrentIndex(shown);
      }
    };
    walkPages(dialog);
    CheckTitle(dialog, found);
    found.removeDuplicates();
    CheckEnter(dialog, defaultButton, found);
    --FDepth;
  }

 private:
  int FDepth = 0;
  QString FCurrent;
};

class DialogWalk : public DemoWindowTest {
 protected:
  void SetUp() override {
    qputenv("ZERUZI_PROGRAM_DATA_DIR", QByteArray(ZERUZI_PROGRAM_DATA_DIR));
    DemoWindowTest::SetUp();
    walker = std::make_shared<TWalkResponder>();
  }
  void TearDown() override {
    InstallDialogResponder(dialogs);
    DemoWindowTest::TearDown();
  }
  // The window as start-up builds it, with the settings dialogs behind its
  // commands, on the demo a first start opens.
  void OpenAsTheProgramDoes() {
    window = std::make_unique<TfrmMain>();
    InstallSettingsDialogs(*window);
    window->UseOutputs(outputs);
    window->resize(1280, 800);
    window->show();
    QCoreApplication::processEvents();
    ASSERT_NE(dm, nullptr);
    project = dm->ProjectFile();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  // A command chosen as a person chooses it: it must be there and enabled.
  std::function<void()> Command(const char* name) {
    return [this, name] {
      QAction* action = Item(name);
      ASSERT_TRUE(action->isEnabled()) << name << " is disabled";
      action->trigger();
      QCoreApplication::processEvents();
    };
  }
  // The same with the caret in the body of a page.
  std::function<void()> OnPage(const char* name) {
    return [this, name] {
      window->pcMain->setCurrentIndex(0);
      Select(PageId(u"Writing pages"_s));
      StartOfBody();
      Command(name)();
    };
  }
  // The same with the first word of the body selected.
  std::function<void()> OnWord(const char* name) {
    return [this, name] {
      window->pcMain->setCurrentIndex(0);
      Select(PageId(u"Writing pages"_s));
      StartOfBody();
      Key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
      Command(name)();
    };
  }
  // A "..." button of the page's general properties, on the Properties tab.
  std::function<void()> PropertiesButton(QToolButton* TfrmMainProps::*button) {
    return [this, button] {
      window->pcMain->setCurrentIndex(0);
      Select(PageId(u"Writing pages"_s));
      window->pcRtf->setCurrentWidget(window->tsProperties);
      window->frmMainProps->pcProperties->setCurrentWidget(window->frmMainProps->tsPPGeneral);
      QCoreApplication::processEvents();
      QToolButton* dots = window->frmMainProps->*button;
      ASSERT_TRUE(dots->isVisible() && dots->isEnabled());
      QTest::mouseClick(dots, Qt::LeftButton);
      QCoreApplication::processEvents();
      window->pcRtf->setCurrentWidget(window->tsRvEdit);
    };
  }
  void Walk(const std::vector<TWalkEntry>& entries) {
    InstallDialogResponder(walker);
    for (const TWalkEntry& entry : entries) {
      SCOPED_TRACE(entry.form);
      walker->defaultButton = entry.defaultButton;
      walker->seen.clear();
      QApplication::setActiveWindow(window.get());
      QCoreApplication::processEvents();
      entry.open();
      const QString form = QString::fromLatin1(entry.form);
      // A window that stays open beside the main window (Find) is looked at
      // where it shows, then closed.
      if (!walker->seen.count(form))
        for (QWidget* top : QApplication::topLevelWidgets())
          if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible() && dialog->objectName() == form) {
            walker->Check(*dialog, form);
            dialog->close();
          }
      EXPECT_TRUE(walker->seen.count(form)) << "the command did not open " << entry.form;
    }
    InstallDialogResponder(dialogs);
    QStringList covered;
    for (const auto& [form, found] : walker->findings) {
      covered << form;
      EXPECT_TRUE(found.isEmpty()) << form.toStdString() << ":\n  " << found.join(u"\n  "_s).toStdString();
    }
    RecordProperty("dialogs", covered.join(u' ').toStdString());
  }
  TOutputRegistry outputs;
  std::shared_ptr<TWalkResponder> walker;
};

TEST_F(DialogWalk, TheDialogsOfTheProjectAndPageCommands) {
  OpenAsTheProgramDoes();
  Walk({
      // File
      {"TfrmNewProject", Command("mnuFileNewProject")},
      {"TfrmGetResponse", Command("mnuFileRenameProject")},
      {"TfrmBackups", Command("mnuBackupRestore")},
      {"TfrmDeleteProject", Command("mnuFileDeleteProject")},
      {"TfrmRVPreview", Command("mnuFilePrintPreview")},
      {"frmImportWinHelp", Command("mnuImportWinHelp"), "btnNext"},
      {"frmImportHtmlHelp", Command("mnuImportHtmlHelp")},
      {"frmImportHtmlFiles", Command("mnuImportHtmlFiles")},
      {"frmImportWord", Command("mnuImportMSOffice")},
      {"frmImportPages", Command("mnuImportOtherProjects")},
      {"frmImportList", Command("mnuImportHM")},
      // Edit and Insert
      {"TfrmAddTopic", Command("mnuAddTopicHeading")},
      {"frmAddReferencedPage", Command("mnuAddaPagefromanotherProject")},
      {"TfrmInsertImage", OnPage("mnuInsertImage")},
      {"TfrmEditLink", OnWord("mnuInsertLink")},
      {"TfrmRVInsertSymbol", OnPage("mnuInsertSymbol")},
      {"TfrmTagEditor", OnPage("mnuHHTag"), ""},  // its form names no default button
      {"TfrmInsertVariable", OnPage("mnuInsertVariable")},
      {"TfrmBookmarks", OnPage("mnuInsertAnchor")},
      {"TfrmExpandableParagraph", OnWord("mnuInsertExpandablePara")},
      {"TfrmAddKeyword", Command("btnIndexAdd")},
      {"TfrmEditKeyword", Command("btnEditKeyword")},
      {"frmFind", OnPage("mnuEditFind"), "btnFindNext"},
      {"TfrmSpellCheck",
       [this] {
         window->pcMain->setCurrentIndex(0);
         Select(PageId(u"Writing pages"_s));
         StartOfBody();
         Type(u"Teh "_s);
         Command("mnuSpell")();
       },
       "btnChange"},
      // Page properties
      {"TfrmChangeTitle", PropertiesButton(&TfrmMainProps::btnPPTitle)},
      {"TfrmChangeHelpID", PropertiesButton(&TfrmMainProps::btnPPHelpID)},
      {"TfrmChangeCS", PropertiesButton(&TfrmMainProps::btnPPCS)},
      // Format
      {"TfrmRVFont", OnPage("mnuFormatFont")},
      {"TfrmParagraphProperties", OnPage("mnuFormatParagraph")},
      {"TfrmRVListGallery", OnPage("mnuFormatBulletsAndNumbering")},
      {"TfrmStyleGallery", OnPage("mnuStyleGallery")},
      {"TfrmFormatGlobalChanges", Command("mnuFormatGlobalChanges"), "btnNext"},
      {"TfrmInsTable", OnPage("mnuTableInsert")},
      // Project
      {"TfrmCompile", Command("mnuCompile")},
      {"TfrmHHP", Command("mnuProjectHtmlHelpOptions")},
      {"TfrmHPJ", Command("mnuProjectCompilerOptions")},
      {"TfrmWebsite", Command("mnuProjectWebsiteOptions")},
      {"TfrmDoc", Command("mnuProjectDocOptions")},
      {"TfrmPDF", Command("mnuProjectPDFOptions")},
      {"TfrmPPC", Command("mnuProjectPocketPCOptions")},
      {"TfrmSettings", Command("mnuProjectSettings")},
      {"TfrmAutoLinkSettings", Command("mnuAutoLinkSettings")},
      {"frmProjectRegister", Command("mnuProjectRegister")},
      // Tools
      {"TfrmThesaurus", OnPage("mnuThesaurus"), "btnReplace"},
      {"TfrmVariables", Command("mnuVariables")},
      {"TfrmConditions", Command("mnuConditions")},
      {"TfrmTemplates", Command("mnuTemplates"), "btnClose"},
      {"TfrmStatusImages", Command("mnuStatusImages")},
      {"TfrmResetHelpIDs", Command("mnuResetHelpIDs")},
      {"TfrmLinkAnalyzer", Command("mnuLinkAnalyzer")},
      {"TfrmWordCount", Command("mnuWordCount")},
      {"TfrmReportImages", Command("mnuImagesReport")},
      {"TfrmSendLog", Command("mnuSendDiagnosticLog"), "btnSend"},
      {"TfrmLanguageManager", Command("mnuLanguageManager")},
      {"TfrmSplash", Command("mnuAbout")},
  });
}

TEST_F(DialogWalk, TheDialogsOfTheTranslationCommands) {
  OpenAsTheProgramDoes();
  AddDemoFrench(*dm);
  dm->Hooks.LoadTranslationLanguage(u"French"_s);
  window->pcMain->setCurrentWidget(window->tsTranslations);
  QCoreApplication::processEvents();
  Walk({
      {"TfrmTrCascade", Command("mnuCascadeChanges")},
      {"TfrmTrRevisions", Command("mnuRevisions")},
      {"TfrmLinkAnalyzer", Command("mnuTrLinkAnalyzer")},
      {"TfrmWordCount", Command("mnuTrWordCount")},
      {"TfrmTrDuplicatedText", Command("mnuTrDealwithDuplicatedText")},
      {"TfrmTrExport", Command("mnuExportToTranslator")},
      {"TfrmTrImport", Command("mnuImportFromTranslator")},
      {"TfrmTrToCustomer", Command("mnuTrSendToCustomer")},
      {"TfrmNewProject", Command("mnuSaveTranslationToNewProject")},
  });
}

}  // namespace
}  // namespace zeruzi::test
