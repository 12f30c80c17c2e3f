// tq_delete_project.cpp
#include "store/ui/tq_delete_project.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "platform/ui/modal.h"

namespace zeruzi {

namespace {

// Builds the Delete Project dialog and returns the user's choices as a TDeleteProjectAnswer;
// nothing is deleted here. The constructor creates the widgets with English captions, sets the
// starting choices and then lets LoadInternationalStrings replace the captions. AskDeleteProject
// runs the form modally and calls Answer only after mrOk, while the form still exists. Named sets
// the object name and hands back the same pointer with its own type, so a widget can be created,
// named and stored in one expression.
template <typename T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

}  // namespace

// Uses up to four names from recentNames. A shorter list is fine, because value() gives an empty
// string past its end.
TfrmDeleteProject::TfrmDeleteProject(const QStringList& recentNames, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmDeleteProject"));
  setWindowTitle(QStringLiteral("Delete Project"));
  labWarning = Named(new QLabel(QStringLiteral("This action will permanently delete this Project!"), this), "labWarning");
  QFont bold = labWarning->font();
  bold.setBold(true);
  labWarning->setFont(bold);
  labCheck = Named(new QLabel(QStringLiteral("Please check the options below and click Delete to continue"), this),
                   "labCheck");
  xbxDeleteTranslations = Named(new QCheckBox(QStringLiteral("Delete any Translation Languages"), this), "xbxDeleteTranslations");
  xbxDeletePDF = Named(new QCheckBox(QStringLiteral("Delete your PDF folder and all files within it"), this), "xbxDeletePDF");
  xbxWeb = Named(new QCheckBox(QStringLiteral("Delete your Website folder and all files within it"), this), "xbxWeb");
  xbxDoc = Named(new QCheckBox(QStringLiteral("Delete your Documents folder and all files within it"), this), "xbxDoc");
  xbxHtmlHelp = Named(new QCheckBox(QStringLiteral("Delete your HtmlHelp folder and all files within it"), this), "xbxHtmlHelp");
  xbxWinHelp = Named(new QCheckBox(QStringLiteral("Delete your WinHelp folder and all files within it"), this), "xbxWinHelp");
  xbxImages = Named(new QCheckBox(QStringLiteral("Delete the Images folder and all images"), this), "xbxImages");
  xbxDeleteDatabase = Named(new QCheckBox(QStringLiteral("Delete your Projects .mdb Database file"), this), "xbxDeleteDatabase");
  // The images and the database box are left out, so these two start unchecked and must be ticked
  // on purpose.
  for (QCheckBox* box : {xbxDeleteTranslations, xbxDeletePDF, xbxWeb, xbxDoc, xbxHtmlHelp, xbxWinHelp}) box->setChecked(true);

  auto* group = Named(new QGroupBox(QStringLiteral("After deleting this Project, open the following Project"), this), "grpOpen");
  auto* groupLayout = new QVBoxLayout(group);
  // All five radio buttons have the group box as parent, which makes them exclude one another.
  cbxNew = Named(new QRadioButton(QStringLiteral("Create a New Project"), group), "cbxNew");
  cbx1 = Named(new QRadioButton(group), "cbx1");
  cbx2 = Named(new QRadioButton(group), "cbx2");
  cbx3 = Named(new QRadioButton(group), "cbx3");
  cbx4 = Named(new QRadioButton(group), "cbx4");
  QRadioButton* const recent[] = {cbx1, cbx2, cbx3, cbx4};
  for (int i = 0; i < 4; ++i) {
    QRadioButton* button = recent[i];
    const QString name = recentNames.value(i);
    // A project name may hold "&": shown as it stands, not as an accelerator.
    button->setText(QString(name).replace(u'&', QStringLiteral("&&")));
    // An empty name hides its button. With two names, cbx1 and cbx2 are shown and cbx3 and cbx4
    // are not.
    button->setVisible(!name.isEmpty());
    groupLayout->addWidget(button);
  }
  // Placed below the recent projects. It is the starting choice only when the first recent name is
  // empty; otherwise cbx1 is.
  groupLayout->addWidget(cbxNew);
  (recentNames.value(0).isEmpty() ? cbxNew : cbx1)->setChecked(true);

  auto* buttons = new QDialogButtonBox(this);
  btnDelete = Named(buttons->addButton(QStringLiteral("&Delete"), QDialogButtonBox::AcceptRole), "btnDelete");
  btnCancel = Named(buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole), "btnCancel");
  // Makes Enter cancel. Without an explicit default, the button box would pick its first accept
  // button, which is Delete.
  btnCancel->setDefault(true);
  auto* help = Named(buttons->addButton(QDialogButtonBox::Help), "btnHelp");
  InstallWindowHelp(this, {10280, QStringLiteral("TfrmDeleteProject")}, help);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(labWarning);
  layout->addWidget(labCheck);
  // Shown in the reverse of the order of creation, so that the database and the images come first.
  for (QCheckBox* box : {xbxDeleteDatabase, xbxImages, xbxWinHelp, xbxHtmlHelp, xbxDoc, xbxWeb, xbxDeletePDF,
                         xbxDeleteTranslations})
    layout->addWidget(box);
  layout->addWidget(group);
  layout->addWidget(buttons);
  // Must come after all widgets exist, since it reads their present captions as fallbacks and
  // writes to each of them.
  LoadInternationalStrings();
  // The first choice is the weightiest: it has the focus, unchecked.
  xbxDeleteDatabase->setFocus();
}

void TfrmDeleteProject::LoadInternationalStrings() {
  try {
    // A key without a text in the language keeps the caption built above.
    const auto caption = [](const char* key, const QString& current) {
      return GetUITextOrDefault(QString::fromLatin1(key), current);
    };
    // The key is also the menu caption: a window title has no accelerator.
    setWindowTitle(WithoutAcceleratorMark(caption("IDS_DELETE_PROJECT", windowTitle())));
    labWarning->setText(caption("IDS_3_DELPROJ_1", labWarning->text()));
    labCheck->setText(caption("IDS_3_DELPROJ_2", labCheck->text()));
    // The common base QAbstractButton lets check boxes, radio buttons and push buttons share one
    // loop. A new button with a translated caption needs a row here.
    const std::pair<const char*, QAbstractButton*> buttons[] = {
        {"IDS_3_DELPROJ_3", xbxDeleteDatabase}, {"IDS_3_DELPROJ_4", xbxImages},     {"IDS_3_DELPROJ_5", xbxWinHelp},
        {"IDS_3_DELPROJ_6", xbxHtmlHelp},       {"IDS_3_DELPROJ_7", xbxDoc},        {"IDS_3_DELPROJ_8", xbxWeb},
        {"IDS_3_DELPROJ_9", xbxDeletePDF},      {"IDS_3_DELPROJ_10", xbxDeleteTranslations},
        {"IDS_CREATE_NEW_PROJECT", cbxNew},     {"IDS_DELETE", btnDelete},          {"IDS_CANCEL", btnCancel}};
    for (const auto& [key, button] : buttons) button->setText(caption(key, button->text()));
    // The group box is not kept as a member, so it is found by the object name given in the
    // constructor; the two names must stay the same.
    if (auto* group = findChild<QGroupBox*>(QStringLiteral("grpOpen"))) group->setTitle(caption("IDS_3_DELPROJ_11", group->title()));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TfrmDeleteProject.LoadInternationalStrings exception: ") + QString::fromUtf8(e.what()));
  }
}

// Only reads the widgets, so it has to be called while the form is alive.
TDeleteProjectAnswer TfrmDeleteProject::Answer() const {
  TDeleteProjectAnswer answer;
  answer.DeleteTranslations = xbxDeleteTranslations->isChecked();
  answer.DeletePDF = xbxDeletePDF->isChecked();
  answer.Web = xbxWeb->isChecked();
  answer.Doc = xbxDoc->isChecked();
  answer.HtmlHelp = xbxHtmlHelp->isChecked();
  answer.WinHelp = xbxWinHelp->isChecked();
  answer.Images = xbxImages->isChecked();
  answer.DeleteDatabase = xbxDeleteDatabase->isChecked();
  // The number is the button's place among the recent names, counted from 1: cbx3 gives 3. Since
  // the names begin with the second recent entry, it is also that entry's index in the list
  // counted from 0. With none of the four checked the result is 0, meaning a new project.
  answer.OpenRecent = cbx1->isChecked() ? 1 : cbx2->isChecked() ? 2 : cbx3->isChecked() ? 3 : cbx4->isChecked() ? 4 : 0;
  return answer;
}

std::optional<TDeleteProjectAnswer> AskDeleteProject(const QStringList& recentNames, QWidget* owner) {
  TfrmDeleteProject form(recentNames, owner);
  // Cancel and closing the window give nullopt, which differs from an answer with every box
  // unchecked.
  if (ExecModal(form, QStringLiteral("TfrmDeleteProject")) != mrOk) return std::nullopt;
  return form.Answer();
}

}  // namespace zeruzi
