// settings_captions_test.cpp
//
// The settings dialogs as a person reads them: on no page of the project
// settings, the HTML Help options or the new-project dialog do two controls
// show the same caption. With ZERUZI_SHOT_DIR set, pictures of every tab are
// saved there for a person to look at.
#include <QAbstractButton>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>

#include "app/plini.h"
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
  void ExpectDistinctCaptions(const QString& form, const QString& shot) {
    dialogs->ExpectForm(form, [shot](QDialog& d) {
      const QStringList shared = SharedCaptions(d);
      EXPECT_TRUE(shared.isEmpty()) << shared.join(u'\n').toStdString();
      SaveDialogShots(d, shot);
      return int(mrCancel);
    });
  }
};

TEST_F(SettingsCaptions, NoPageOfTheSettingsDialogsShowsOneCaptionTwice) {
  module->LoadWindowNames();
  dialogs->Always(TDialogKind::PlainMessage, u"This Theme no longer exists"_s, Ok());
  ExpectDistinctCaptions(u"TfrmSettings"_s, u"project_settings"_s);
  EXPECT_FALSE(ShowProjectSettings(*module, {}, {}, {}));
  ExpectDistinctCaptions(u"TfrmHHP"_s, u"htmlhelp_options"_s);
  EXPECT_FALSE(ShowHtmlHelpOptions(*module, {}));
  ExpectDistinctCaptions(u"TfrmNewProject"_s, u"new_project"_s);
  EXPECT_FALSE(AskNewProject({}, false, {}).has_value());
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

}  // namespace
