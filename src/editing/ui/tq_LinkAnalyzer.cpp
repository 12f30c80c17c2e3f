// tq_LinkAnalyzer.cpp
//
// The link analyzer options dialog's layout, its setting and the link to the
// last report.
#include "editing/ui/tq_LinkAnalyzer.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "editing/ui/open_report.h"
#include "platform/ui/modal.h"

namespace zeruzi {
namespace {

// Shows the options for a link check: explanatory notes, a box that limits the report to broken
// links, and a link that opens the last report. The box is backed by a setting in the ini file,
// read each time the dialog is shown and written at each click by the user. The report link is
// likewise shown or hidden on each show, depending on whether the report file exists. OK and
// Cancel just close the dialog; the check itself is not run here. A caller that wants the
// translation wording calls ForTranslation after construction, since the constructor puts in the
// project texts.
const QString kPreferences = QStringLiteral("Preferences");
const QString kBrokenOnly = QStringLiteral("ReportOnBrokenLinksOnly");

QString T(const char* key, const char* english) {
  return GetUITextOrDefault(QString::fromLatin1(key), QString::fromLatin1(english));
}

// The label has no parent until it is added to a layout that belongs to the dialog, which then
// owns it. Word wrap lets long translated texts grow downwards instead of widening the window.
QLabel* Note(const QString& text, const char* name) {
  auto* label = new QLabel(text);
  label->setObjectName(QString::fromLatin1(name));
  label->setWordWrap(true);
  return label;
}

}  // namespace

TfrmLinkAnalyzer::TfrmLinkAnalyzer(const QString& iniFile, const QString& reportFile, QWidget* parent)
    : QDialog(parent), FIniFile(iniFile), FReportFile(reportFile) {
  setObjectName(QStringLiteral("TfrmLinkAnalyzer"));
  setWindowTitle(WithoutAcceleratorMark(T("IDS_LINK_ANALYZER", "Link Analyzer")));
  auto* root = new QVBoxLayout(this);
  root->setSpacing(10);
  labThis = Note(T("IDS_LINK_ANALYZER_HINT1",
                   "This feature will check all the links in your Project. All links to Topics and Popups are verified."),
                 "labThis");
  labUrls = Note(T("IDS_LINK_ANALYZER_HINT2", "Internet links and links between external help files are not verified."),
                 "labUrls");
  labDisplayOnscreen =
      Note(T("IDS_REPORT_DISPLAYED_ONSCREEN", "This report will be displayed on-screen when finished."), "labDisplayOnscreen");
  labReportsFolder = Note(LoadStrWV(QStringLiteral("IDS_REPORT_SAVED_TO_FOLDER"), GetUIText(QStringLiteral("IDS_PROJECT"))),
                          "labReportsFolder");
  for (QLabel* label : {labThis, labUrls, labDisplayOnscreen, labReportsFolder}) root->addWidget(label);
  xbxBrokenOnly = new QCheckBox(T("IDS_ONLY_REPORT_ON_BROKEN_LINKS", "Only report on Broken Links"));
  xbxBrokenOnly->setObjectName(QStringLiteral("xbxBrokenOnly"));
  root->addWidget(xbxBrokenOnly);
  // The href is only a token that makes the text clickable; the handler ignores it and opens
  // FReportFile. The caption is escaped because the label reads it as rich text: an "&" in a
  // translation becomes "&amp;" and is shown as a plain character.
  labClickLoadReport = new QLabel(QStringLiteral("<a href=\"report\">%1</a>")
                                      .arg(T("IDS_CLICK_VIEW_LAST_REPORT", "Click here to view the last report").toHtmlEscaped()));
  labClickLoadReport->setObjectName(QStringLiteral("labClickLoadReport"));
  // Keyboard access has to be asked for along with the mouse, so that the link can be reached and
  // activated without a pointer.
  labClickLoadReport->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  root->addWidget(labClickLoadReport);
  auto* buttons = new QDialogButtonBox;
  btnOK = buttons->addButton(T("IDS_OK", "&OK"), QDialogButtonBox::AcceptRole);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnCancel = buttons->addButton(T("IDS_CANCEL", "&Cancel"), QDialogButtonBox::RejectRole);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  auto* btnHelp = NewHelpButton(this);
  buttons->addButton(btnHelp, QDialogButtonBox::HelpRole);
  InstallWindowHelp(this, {10345, QStringLiteral("TfrmLinkAnalyzer")}, btnHelp);
  root->addWidget(buttons);
  // clicked is the user's change only; the box set from the setting stores nothing.
  connect(xbxBrokenOnly, &QCheckBox::clicked, this, &TfrmLinkAnalyzer::xbxBrokenOnlyClick);
  connect(labClickLoadReport, &QLabel::linkActivated, this, &TfrmLinkAnalyzer::labClickLoadReportClick);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  setMinimumWidth(460);
}

// Replaces two of the four notes; the other two serve both uses. There is no way back to the
// project wording short of a new dialog.
void TfrmLinkAnalyzer::ForTranslation() {
  labThis->setText(GetUIText(QStringLiteral("IDS_LINK_ANALYZER_HINT1_TR")));
  labReportsFolder->setText(LoadStrWV(QStringLiteral("IDS_REPORT_SAVED_TO_FOLDER"), GetUIText(QStringLiteral("IDS_TRANSLATION"))));
}

// Reads the box, not the ini file. The stored setting reaches the box in showEvent, so before the
// first show this returns false whatever the file holds.
bool TfrmLinkAnalyzer::BrokenOnly() const { return xbxBrokenOnly->isChecked(); }

// Runs on every show, so a dialog object used again picks up a report written in the meantime and
// the setting as it is now stored. The controls are set before the base class handles the event.
void TfrmLinkAnalyzer::showEvent(QShowEvent* event) {
  labClickLoadReport->setVisible(QFileInfo::exists(FReportFile));
  xbxBrokenOnly->setChecked(IniReadBool(FIniFile, kPreferences, kBrokenOnly));
  btnOK->setFocus();
  QDialog::showEvent(event);
}

// Saves at once, not on OK, so a changed box stays changed in the ini file even when the dialog is
// then cancelled.
void TfrmLinkAnalyzer::xbxBrokenOnlyClick() {
  IniWriteBool(FIniFile, kPreferences, kBrokenOnly, xbxBrokenOnly->isChecked());
}

// The file may have gone since showEvent looked for it, so the call used here also covers a report
// that is not found.
void TfrmLinkAnalyzer::labClickLoadReportClick() {
  OpenReportOrSayNotFound(FReportFile, this, QStringLiteral("TfrmLinkAnalyzer.labClickLoadReportClick"));
}

}  // namespace zeruzi
