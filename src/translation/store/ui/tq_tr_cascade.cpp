// tq_tr_cascade.cpp
#include "translation/store/ui/tq_tr_cascade.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/tq_smallforms.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/ui/modal.h"
#include "store/property_indexes.h"
#include "store/property_store.h"
#include "store/tq_dm.h"
#include "translation/store/tr_cascade.h"
#include "translation/store/tr_language_files.h"
#include "translation/workspace/tr_backup.h"

namespace zeruzi {

namespace {

// Takes a cascade from question to result: RunCascadeChanges fills the dialog from the database,
// the ini file and the language's own properties, shows it, and acts only after OK. The dialog's
// handlers check the revision and enable the other-translation box; they store nothing. After OK
// the order is base choice, backup, ini choices, cascade, so a failed backup leaves the base
// choice saved but the ini choices unchanged and no cascade run. Captions go through Text, which
// falls back to English when the lookup gives nothing or just the key.
QString Text(const char* key, const char* fallback) {
  const QString text = GetUIText(QString::fromLatin1(key));
  return text.isEmpty() || text == QString::fromLatin1(key) ? QString::fromLatin1(fallback) : text;
}

// Writes the language's translation project properties into its row of the language list.
void SaveTranslationProjectProperties(Tdm& dm, const QString& language) {
  try {
    // With the language list closed there is no row to write to, and the properties are left
    // unsaved.
    if (!dm.dsTr->Active()) return;
    // Eof is tested first because past the last row there is no row whose field could be compared.
    // Locate moves the cursor of dm.dsTr, which other code shares, and leaves it on the language's
    // row.
    if (dm.dsTr->Eof() || dm.dsTr->FieldByName(QStringLiteral("TrLanguage")).AsString() != language) {
      if (!dm.dsTr->Locate(QStringLiteral("TrLanguage"), language)) return;
    }
    // A row already being edited keeps its pending changes, and the Post below stores them
    // together with the properties.
    if (dm.dsTr->State() != zdb::DsState::Edit) dm.dsTr->Edit();
    SaveStoreToField(dm.rvTrProperties, dm.dsTr->FieldByName(QStringLiteral("Properties")));
    dm.dsTr->Post();
  } catch (const std::exception& e) {
    // A failed write is only logged. The cascade can still follow the user's choice, because
    // RunCascadeChanges passes it in the request.
    MainLog().LogError(QStringLiteral("SaveTrPropjectProperties exception: ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace

// The values set here are defaults: RunCascadeChanges replaces the selected revision, the check
// boxes and the base choice before the dialog shows. The widgets belong to the dialog through
// their Qt parents, so none is deleted by hand.
TfrmTrCascade::TfrmTrCascade(const QString& language, const QStringList& revisions, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmTrCascade"));
  // An & marks the shortcut letter in a menu or button caption, but a window title would show it
  // as a plain character.
  setWindowTitle(Text("IDS_CASCADE_CHANGES", "Cascade Changes").remove(u'&'));
  fldLanguage = new QLineEdit(language, this);
  fldLanguage->setObjectName(QStringLiteral("fldLanguage"));
  fldLanguage->setReadOnly(true);
  xbxUpdateIcons = new QCheckBox(Text("IDS_TR_UPDATE_STATUS_ICONS", "Update Status Icons"), this);
  xbxUpdateIcons->setObjectName(QStringLiteral("xbxUpdateIcons"));
  xbxUpdateIcons->setChecked(true);
  xbxUpdateImages = new QCheckBox(Text("IDS_TR_UPDATE_IMAGES", "Update Images"), this);
  xbxUpdateImages->setObjectName(QStringLiteral("xbxUpdateImages"));
  xbxUpdateImages->setChecked(true);
  auto* grpMisc = new QGroupBox(QStringLiteral("Revision Details"), this);
  fldRevision = new QComboBox(grpMisc);
  fldRevision->setObjectName(QStringLiteral("fldRevision"));
  fldRevision->addItems(revisions);
  // Selects the last entry, index 2 of three revisions. An empty list gives -1, no selection, and
  // the user then has to type a label.
  fldRevision->setCurrentIndex(revisions.isEmpty() ? -1 : int(revisions.size()) - 1);
  fldNewRevision = new QLineEdit(grpMisc);
  fldNewRevision->setObjectName(QStringLiteral("fldNewRevision"));
  fldNewRevision->setMaxLength(5);
  auto* misc = new QFormLayout(grpMisc);
  misc->addRow(Text("IDS_TR_SELECT_REVISION", "Please select an existing Revision:"), fldRevision);
  misc->addRow(Text("IDS_TR_NEW_REVISION", "OR type in a New Revision:"), fldNewRevision);
  // What gives the "Original" text the language is compared with.
  auto* grpBase = new QGroupBox(QStringLiteral("What do you want to use as the \"Original\" Help Text?"), this);
  xbxUseBase = new QCheckBox(QStringLiteral("Use the Base Language"), grpBase);
  xbxUseBase->setObjectName(QStringLiteral("xbxUseBase"));
  xbxUseBase->setChecked(true);
  fldOtherTranslation = new QComboBox(grpBase);
  fldOtherTranslation->setObjectName(QStringLiteral("fldOtherTranslation"));
  // Starts disabled to match the ticked xbxUseBase above.
  fldOtherTranslation->setEnabled(false);
  auto* base = new QVBoxLayout(grpBase);
  base->addWidget(xbxUseBase);
  base->addWidget(new QLabel(QStringLiteral("Or choose an existing Translation"), grpBase));
  base->addWidget(fldOtherTranslation);
  xbxBackup = new QCheckBox(Text("IDS_AUTO_BACKUP_TRANSLATION_FIRST", "Automatically Backup my Translation first."), this);
  xbxBackup->setObjectName(QStringLiteral("xbxBackup"));
  xbxBackup->setChecked(true);
  btnOK = new QPushButton(QStringLiteral("&OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));

  auto* form = new QFormLayout;
  form->addRow(Text("IDS_CURRENT_LANGUAGE", "Current Translation Language:"), fldLanguage);
  form->addRow(xbxUpdateIcons);
  form->addRow(xbxUpdateImages);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  auto* btnHelp = NewHelpButton(this);
  buttons->addWidget(btnHelp);
  InstallWindowHelp(this, {10098, QStringLiteral("TfrmTrCascade")}, btnHelp);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(grpMisc);
  layout->addWidget(grpBase);
  layout->addWidget(xbxBackup);
  layout->addLayout(buttons);
  // The clicked signal comes from the user's click and not from setChecked, which is why SetBase
  // calls xbxUseBaseClick itself.
  connect(xbxUseBase, &QCheckBox::clicked, this, [this] { xbxUseBaseClick(); });
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmTrCascade::SetBase(const QStringList& languages, bool useBase, const QString& other) {
  QStringList sorted = languages;
  sorted.sort();
  fldOtherTranslation->clear();
  fldOtherTranslation->addItems(sorted);
  // The index is looked up in the sorted copy because the box holds that order: German and French
  // become French, German, so German is index 1. A name that is not in the list gives -1 and shows
  // no choice.
  fldOtherTranslation->setCurrentIndex(other.isEmpty() ? -1 : int(sorted.indexOf(other)));
  xbxUseBase->setChecked(useBase);
  xbxUseBaseClick();
}

// Disabling the box keeps its selection, so RunCascadeChanges stores the other translation even
// while the base language is in use.
void TfrmTrCascade::xbxUseBaseClick() { fldOtherTranslation->setEnabled(!xbxUseBase->isChecked()); }

QString TfrmTrCascade::Revision() const {
  // Blanks alone do not count as a typed label and the selection is used; " 1.2 " gives "1.2"
  // whatever is selected.
  const QString typed = fldNewRevision->text().trimmed();
  return typed.isEmpty() ? fldRevision->currentText() : typed;
}

void TfrmTrCascade::btnOKClick() {
  // Reached with nothing typed and no revision selected. The dialog stays open, with the focus
  // where a label can be entered.
  if (Revision().isEmpty()) {
    TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_TR_SELECT_REVISION_OR_ADD_ONE"), {},
                         MB_OK | MB_ICONWARNING, this);
    fldNewRevision->setFocus();
    return;
  }
  // Only a typed label is measured; an existing revision picked from the list is accepted at its
  // own length.
  if (fldNewRevision->text().trimmed().size() > 5) {
    TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_TR_REVISIONS_5CHARS"), {}, MB_OK | MB_ICONWARNING, this);
    fldNewRevision->setFocus();
    return;
  }
  accept();
}

QString RunCascadeChanges(Tdm& dm, const QString& language, QWidget* owner, const TCascadeMessages& messages) {
  static const QString section = QStringLiteral("Translations");
  QStringList revisions;
  // With the dataset closed the list stays empty. The loop leaves dsTrR past its last row, so code
  // after it can't count on the earlier position.
  if (dm.dsTrR->Active()) {
    for (dm.dsTrR->First(); !dm.dsTrR->Eof(); dm.dsTrR->Next())
      revisions << dm.dsTrR->FieldByName(QStringLiteral("TrRevision")).AsString();
  }
  TfrmTrCascade ask(language, revisions, owner);
  // The revision last cascaded to, else the language's first; one the
  // language lacks (it was another language's) gives way to its last revision.
  QString shown = IniReadString(plIni.IniFile, section, QStringLiteral("LastRevision"), revisions.value(0));
  // With revisions 1.0 and 1.1 and a remembered 2.0, 1.1 is selected. For an empty list value(-1)
  // gives an empty string, and the index below becomes -1.
  if (!revisions.contains(shown)) shown = revisions.value(revisions.size() - 1);
  ask.fldRevision->setCurrentIndex(int(revisions.indexOf(shown)));
  // A missing entry reads as 1, so both boxes start ticked until the user has chosen otherwise.
  ask.xbxUpdateIcons->setChecked(IniReadInteger(plIni.IniFile, section, QStringLiteral("UpdateIcons"), 1) == 1);
  ask.xbxUpdateImages->setChecked(IniReadInteger(plIni.IniFile, section, QStringLiteral("UpdateImages"), 1) == 1);
  // Only the exact word No, blanks aside, unticks the backup; an unset property leaves it ticked.
  ask.xbxBackup->setChecked(dm.GetTrProjectProperty(24).trimmed() != u"No");
  {
    // Every language of the project may give the originals; the cascade refuses this one itself.
    QStringList languages;
    // A query of its own leaves the cursor of dm.dsTr where it is, and the enclosing block ends it
    // before the dialog opens.
    zdb::TADODataSet rows(nullptr, QStringLiteral("dsX"));
    rows.SetConnection(dm.db);
    rows.SetCommandText(QStringLiteral("select TrLanguage from TranslatedProject"));
    rows.Open();
    for (rows.First(); !rows.Eof(); rows.Next()) languages << rows.Fields(0).AsString();
    const TTrCascadeBase stored = StoredCascadeBase(dm);
    ask.SetBase(languages, stored.useBase, stored.otherLanguage);
  }
  // Nothing has been written up to here, so Cancel leaves the stored choices as they were.
  if (ExecModal(ask, QStringLiteral("TfrmTrCascade")) != QDialog::Accepted) return {};

  // The base choice is the language's own and lasts with it.
  const bool useBase = ask.xbxUseBase->isChecked();
  const QString otherLanguage = ask.fldOtherTranslation->currentIndex() < 0 ? QString() : ask.fldOtherTranslation->currentText();
  // Both properties are set before the save, because the save writes the property store as a
  // whole.
  dm.SetTrProjectProperty(TrProjectProp::CascadeUseBase, useBase ? QStringLiteral("Yes") : QStringLiteral("No"));
  dm.SetTrProjectProperty(TrProjectProp::CascadeOtherLanguage, otherLanguage);
  SaveTranslationProjectProperties(dm, language);

  // The safety copy comes first; when it cannot be made nothing is cascaded.
  if (ask.xbxBackup->isChecked()) {
    // Both callbacks are optional and empty by default; calling an empty std::function would
    // throw.
    if (messages.ShowMessage) messages.ShowMessage(GetUIText(QStringLiteral("IDS_BACKING_UP")));
    // Qt keeps override cursors on a stack, so this call needs exactly one restore on the normal
    // path and one on the failing path.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
      BackupTranslationNow(dm, language);
      QApplication::restoreOverrideCursor();
      if (messages.EndMessage) messages.EndMessage(true);
    } catch (const std::exception& e) {
      // The cursor is restored before the warning, so the message box doesn't appear under a wait
      // cursor.
      QApplication::restoreOverrideCursor();
      if (messages.EndMessage) messages.EndMessage(false);
      const QString message = QString::fromUtf8(e.what());
      MainLog().LogError(QStringLiteral("BackupTranslationNow exception: ") + message);
      MainLog().LogMessage(QStringLiteral("EXCEPTION: BackupTranslationNow: ") + message);
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_MSG_TRANSLATION_BACKUP_FAILED"),
                           QString::fromUtf8(e.what()), MB_OK | MB_ICONWARNING, owner);
      return {};
    }
  }
  // Written after the backup but before the run, so the choices are remembered even when the
  // cascade fails.
  IniWriteInteger(plIni.IniFile, section, QStringLiteral("UpdateIcons"), ask.xbxUpdateIcons->isChecked() ? 1 : 0);
  IniWriteInteger(plIni.IniFile, section, QStringLiteral("UpdateImages"), ask.xbxUpdateImages->isChecked() ? 1 : 0);
  MainLog().LogBoolean(QStringLiteral("BO_CASCADE_UPDATE_ICONS"), ask.xbxUpdateIcons->isChecked());
  // A newly typed label is remembered too, and is preselected next time if the language has that
  // revision by then.
  IniWriteString(plIni.IniFile, section, QStringLiteral("LastRevision"), ask.Revision());

  TfrmProgress progress(owner);
  progress.SetTitle(Text("IDS_CASCADING", "Cascading..."));
  progress.labStatus->setText(Text("IDS_SAVING_CHANGES", "Saving changes..."));
  progress.btnCancelCompile->hide();   // a run is one transaction and is not cancelled
  progress.show();
  // Paints at once, because the cascade below occupies this thread and a queued paint would have
  // to wait for the event loop.
  progress.repaint();
  TTrCascadeRequest request{.language = language,
                            .revision = ask.Revision(),
                            .updateStatusIcons = ask.xbxUpdateIcons->isChecked(),
                            .updateImages = ask.xbxUpdateImages->isChecked()};
  request.useBase = useBase;
  request.otherLanguage = otherLanguage;
  // The lambda holds a reference to the local progress window, so the request must not be kept
  // beyond this function. An empty status leaves the last text standing, and a repeated one costs
  // no repaint.
  request.progress = [&progress](const QString& status) {
    if (!status.isEmpty() && progress.labStatus->text() != status) {
      progress.labStatus->setText(status);
      progress.repaint();
    }
  };
  const TTrCascadeResult result = CascadeTrPageChanges(dm, request);
  progress.hide();
  return result.ok ? request.revision : QString();
}

}  // namespace zeruzi
