// settings_captions_test.cpp
//
// The settings dialogs as a person reads them: on no page of the project
// settings, the HTML Help options or the new-project dialog do two controls
// show the same caption, in any UI language, nor is a caption clipped. With
// ZERUZI_SHOT_DIR set, pictures of every tab are saved there for a person to
// look at.
#include <QAbstractButton>
#include <QDialog>
#include <QFormLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QSpinBox>

#include "app/plini.h"
#include "app/ui_texts.h"
#include "common/dialog_captions.h"
#include "settings/tq_hhp.h"
#include "settings/tq_newproject.h"
#include "settings/tq_settings.h"
#include "settings_fixture.h"

using namespace zeruzi;
using namespace zeruzi::test;
using namespace Qt::StringLiterals;

namespace {

class SettingsCaptions : public SettingsTest {
 protected:
  // Looks at the dialog the responder is given, then cancels it.
  void ExpectDistinctCaptions(const QString& form, const QString& shot, const QString& language = u"English"_s) {
    dialogs->ExpectForm(form, [shot, language](QDialog& d) {
      const QStringList english = EnglishLeft(d, language);
      EXPECT_TRUE(english.isEmpty()) << english.join(u'\n').toStdString();
      const QStringList shared = SharedCaptions(d);
      EXPECT_TRUE(shared.isEmpty()) << shared.join(u'\n').toStdString();
      const QStringList clipped = ClippedCaptions(d);
      EXPECT_TRUE(clipped.isEmpty()) << clipped.join(u'\n').toStdString();
      SaveDialogShots(d, shot);
      return int(mrCancel);
    });
  }
};

TEST_F(SettingsCaptions, NoPageOfTheSettingsDialogsShowsOneCaptionTwice) {
  module->LoadWindowNames();
  dialogs->Always(TDialogKind::PlainMessage, u"This Theme no longer exists"_s, Ok());
  for (const QString& language : UILanguageNames()) {
    SCOPED_TRACE(language.toStdString());
    UseUILanguage(language);
    ExpectDistinctCaptions(u"TfrmSettings"_s, ShotName(u"project_settings"_s, language), language);
    EXPECT_FALSE(ShowProjectSettings(*module, {}, {}, {}));
    ExpectDistinctCaptions(u"TfrmHHP"_s, ShotName(u"htmlhelp_options"_s, language), language);
    EXPECT_FALSE(ShowHtmlHelpOptions(*module, {}));
    ExpectDistinctCaptions(u"TfrmNewProject"_s, ShotName(u"new_project"_s, language), language);
    EXPECT_FALSE(AskNewProject({}, false, {}).has_value());
  }
  UseUILanguage(u"English"_s);
}

TEST_F(SettingsCaptions, EverySpinBoxOfTheProjectSettingsHasItsLabel) {
  dialogs->ExpectForm(u"TfrmSettings"_s, [](QDialog& d) -> int {
    EXPECT_FALSE(d.findChildren<QSpinBox*>().isEmpty());
    for (QSpinBox* spin : d.findChildren<QSpinBox*>()) {
      SCOPED_TRACE(spin->objectName().toStdString());
      auto* form = qobject_cast<QFormLayout*>(spin->parentWidget()->layout());
      auto* label = form ? qobject_cast<QLabel*>(form->labelForField(spin)) : nullptr;
      EXPECT_TRUE(label && !label->text().trimmed().isEmpty()) << "a spin box without its label";
    }
    return int(mrCancel);
  });
  EXPECT_FALSE(ShowProjectSettings(*module, {}, {}, {}));
}

// Two boxes on the General page concern right to left: the one for the
// editors and window must not read like the one for the written HTML pages.
TEST_F(SettingsCaptions, TheRightToLeftBoxesSayWhatEachChanges) {
  dialogs->Always(TDialogKind::PlainMessage, u"This Theme no longer exists"_s, Ok());
  dialogs->ExpectForm(u"TfrmSettings"_s, [](QDialog& d) -> int {
    auto* editing = d.findChild<QAbstractButton*>(u"xbxR2L"_s);
    auto* html = d.findChild<QAbstractButton*>(u"xbxHtmlDirection"_s);
    EXPECT_TRUE(editing && html);
    if (!editing || !html) return int(mrCancel);
    EXPECT_TRUE(editing->text().contains(u"edit"_s, Qt::CaseInsensitive)) << editing->text().toStdString();
    EXPECT_FALSE(editing->text().contains(u"HTML"_s)) << editing->text().toStdString();
    EXPECT_TRUE(html->text().contains(u"HTML"_s)) << html->text().toStdString();
    return int(mrCancel);
  });
  EXPECT_FALSE(ShowProjectSettings(*module, {}, {}, {}));
}

// The folder paths page: a long caption stands above its field, so each
// path field keeps most of the page's width instead of being squeezed.
TEST_F(SettingsCaptions, FolderPathFieldsKeepThePageWidthUnderTheirCaptions) {
  dialogs->Always(TDialogKind::PlainMessage, u"This Theme no longer exists"_s, Ok());
  dialogs->ExpectForm(u"TfrmSettings"_s, [](QDialog& d) -> int {
    auto* page = d.findChild<QWidget*>(u"tsPaths"_s);
    auto* tabs = d.findChild<QTabWidget*>(u"pcMain"_s);
    EXPECT_TRUE(page && tabs);
    if (!page || !tabs) return int(mrCancel);
    d.resize(640, 480);
    d.show();
    tabs->setCurrentWidget(page);
    QCoreApplication::processEvents();
    auto* form = qobject_cast<QFormLayout*>(page->layout());
    EXPECT_NE(form, nullptr);
    if (!form) return int(mrCancel);
    const QList<QLineEdit*> fields = page->findChildren<QLineEdit*>();
    EXPECT_GE(fields.size(), 3);
    for (QLineEdit* field : fields) {
      if (!field->isVisibleTo(page)) continue;
      SCOPED_TRACE(field->objectName().toStdString());
      EXPECT_GT(field->width(), page->width() * 3 / 4);
      if (QWidget* label = form->labelForField(field)) {
        EXPECT_LE(label->geometry().bottom(), field->geometry().top()) << "the caption stands above its field";
      }
    }
    return int(mrCancel);
  });
  EXPECT_FALSE(ShowProjectSettings(*module, {}, {}, {}));
}

}  // namespace
