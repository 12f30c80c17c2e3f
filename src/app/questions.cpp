// questions.cpp
#include "app/questions.h"

#include <QCheckBox>
#include <QLabel>

#include "app/check_box_question.h"
#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/settings_keys.h"
#include "app/ui_texts.h"
#include "platform/ui/application.h"
#include "platform/ui/modal.h"

namespace zeruzi {

// Asks a question in a modal check-box dialog, unless the settings file already holds a true value
// under questionKey; then it returns before a dialog is built. The answer starts as No and changes
// only on OK, so a closed dialog or a standard exception, which is logged and goes no further,
// counts as No.
int ConfirmWithDontAskAgain(const QString& caption, const QString& text, const QString& questionKey) {
  int result = mrNo;
  try {
    const QString shownCaption = caption.startsWith(QLatin1String("IDS_")) ? GetUIText(caption) : caption;
    const QString shownText = text.startsWith(QLatin1String("IDS_")) ? GetUIText(text) : text;
    if (IniFileReadBool(plIni.IniFile, kCheckBoxQuestionsSection, questionKey, false)) return 0;
    TfrmCheckBoxQuestion dialog(ApplicationMainForm());
    dialog.setWindowTitle(shownCaption);
    dialog.lab->setText(shownText);
    if (ExecModal(dialog, QStringLiteral("TfrmCheckBoxQuestion"), questionKey, shownText) == mrOk) {
      if (dialog.xbxDontAskAgain->isChecked()) IniWriteBool(plIni.IniFile, kCheckBoxQuestionsSection, questionKey, true);
      // A silenced question gives the same 0, so callers cannot tell the two apart.
      result = 0;
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("ConfirmWithDontAskAgain exception: ") + QString::fromUtf8(e.what()));
  }
  return result;
}

}  // namespace zeruzi
