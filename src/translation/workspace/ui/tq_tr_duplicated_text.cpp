// tq_tr_duplicated_text.cpp
#include "translation/workspace/ui/tq_tr_duplicated_text.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/ui_texts.h"
#include "app/window_help.h"

namespace zeruzi {

namespace {

// Dialog for choosing where the translation of duplicated text is taken from and which texts it is
// applied to. The constructor builds the widgets under fixed object names, connects them and loads
// the default options. SetOptions and Options translate between a TDupOptions and the widgets,
// which hold the only copy of the choices. Whenever the source changes, the apply box for that
// same kind of text is disabled.
template <class T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

QString Text(const char* key) { return GetUIText(QString::fromLatin1(key)); }

}  // namespace

TfrmTrDuplicatedText::TfrmTrDuplicatedText(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmTrDuplicatedText"));
  // The UI text may carry an & as a shortcut mark, which a window title would show as a plain
  // character.
  setWindowTitle(Text("IDS_DEALING_WITH_DUPLICATED_TEXT").remove(u'&'));
  auto* layout = new QVBoxLayout(this);
  for (const auto& [name, key] : {std::pair{"labSomeText", "IDS_DUP_SOME_TEXT"}, std::pair{"labOne", "IDS_DUP_ONE"},
                                  std::pair{"labTwo", "IDS_DUP_TWO"}, std::pair{"labThree", "IDS_DUP_THREE"},
                                  std::pair{"labFour", "IDS_DUP_FOUR"}}) {
    auto* label = Named(new QLabel(Text(key), this), name);
    label->setWordWrap(true);
    layout->addWidget(label);
  }
  auto* labRules = Named(new QLabel(Text("IDS_RULES"), this), "labRules");
  // Starts from a copy of the label's own font, so only the weight changes.
  QFont bold = labRules->font();
  bold.setBold(true);
  labRules->setFont(bold);
  layout->addSpacing(6);
  layout->addWidget(labRules);

  auto* grpUse = Named(new QGroupBox(Text("IDS_DUP_TR_TEXT_FROM"), this), "grpUse");
  auto* use = new QVBoxLayout(grpUse);
  // The three radio buttons share grpUse as parent, and Qt makes such siblings exclusive: checking
  // one clears the others. The check box in the same group is not part of that.
  cbxSearchTitles = Named(new QRadioButton(Text("IDS_TITLES"), grpUse), "cbxSearchTitles");
  cbxSearchNonscroll = Named(new QRadioButton(Text("IDS_DUP_NONSCROLL_ABOVE_HT"), grpUse), "cbxSearchNonscroll");
  cbxSearchIndex = Named(new QRadioButton(Text("IDS_INDEX_KEYWORDS"), grpUse), "cbxSearchIndex");
  xbxUsePartToo = Named(new QCheckBox(Text("IDS_DUP_USE_PART_TOO"), grpUse), "xbxUsePartToo");
  for (QWidget* w : {static_cast<QWidget*>(cbxSearchTitles), static_cast<QWidget*>(cbxSearchNonscroll),
                     static_cast<QWidget*>(cbxSearchIndex)})
    use->addWidget(w);
  use->addSpacing(4);
  use->addWidget(xbxUsePartToo);
  layout->addWidget(grpUse);

  auto* grpApply = Named(new QGroupBox(Text("IDS_DUP_APPLY"), this), "grpApply");
  auto* apply = new QVBoxLayout(grpApply);
  xbxApplyTitles = Named(new QCheckBox(Text("IDS_DUP_APPLY_TITLES"), grpApply), "xbxApplyTitles");
  xbxApplyNonscroll = Named(new QCheckBox(Text("IDS_DUP_APPLY_NS"), grpApply), "xbxApplyNonscroll");
  xbxApplyIndex = Named(new QCheckBox(Text("IDS_DUP_APPLY_INDEX"), grpApply), "xbxApplyIndex");
  xbxApplyHelpText = Named(new QCheckBox(Text("IDS_DUP_APPLY_HT"), grpApply), "xbxApplyHelpText");
  xbxApplyStrings = Named(new QCheckBox(Text("IDS_DUP_APPLY_STRINGS"), grpApply), "xbxApplyStrings");
  for (QCheckBox* box : {xbxApplyTitles, xbxApplyNonscroll, xbxApplyIndex, xbxApplyHelpText, xbxApplyStrings})
    apply->addWidget(box);
  apply->addSpacing(4);
  auto* statuses = new QHBoxLayout;
  xbxApplyToTranslated = Named(new QCheckBox(Text("IDS_DUP_APPLY_TR"), grpApply), "xbxApplyToTranslated");
  xbxApplyToPartTranslated = Named(new QCheckBox(Text("IDS_DUP_APPLY_PART"), grpApply), "xbxApplyToPartTranslated");
  statuses->addWidget(xbxApplyToTranslated);
  statuses->addWidget(xbxApplyToPartTranslated);
  // Takes up the spare width, so the two boxes stay together at the left.
  statuses->addStretch(1);
  apply->addLayout(statuses);
  layout->addWidget(grpApply);

  btnOK = Named(new QPushButton(Text("IDS_OK"), this), "btnOK");
  btnOK->setDefault(true);
  btnCancel = Named(new QPushButton(Text("IDS_CANCEL"), this), "btnCancel");
  btnHelp = Named(new QPushButton(Text("IDS_HELP"), this), "btnHelp");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  buttons->addWidget(btnHelp);
  layout->addLayout(buttons);

  // Closing stores nothing. After Cancel, Options still returns what was last ticked, so the
  // caller must look at the dialog's result first.
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  InstallWindowHelp(this, {10309, QStringLiteral("TfrmTrDuplicatedText")}, btnHelp);
  // The clicked signal comes from the user's action and not from setChecked, so SetOptions has to
  // call the handler itself.
  for (QRadioButton* source : {cbxSearchTitles, cbxSearchNonscroll, cbxSearchIndex})
    connect(source, &QRadioButton::clicked, this, [this] { cbxSearchTitlesClick(); });
  // Must come after all widgets are made, since it touches each choice. It also gives the dialog a
  // consistent state if the caller sets no options.
  SetOptions(TDupOptions{});
}

// Picks one button from the source, with Titles for anything other than Nonscroll or Index;
// checking it unchecks the other two.
void TfrmTrDuplicatedText::SetOptions(const TDupOptions& o) {
  (o.Source == TDupSource::Nonscroll ? cbxSearchNonscroll
   : o.Source == TDupSource::Index   ? cbxSearchIndex
                                     : cbxSearchTitles)
      ->setChecked(true);
  xbxUsePartToo->setChecked(o.UsePartToo);
  xbxApplyTitles->setChecked(o.ApplyTitles);
  xbxApplyNonscroll->setChecked(o.ApplyNonscroll);
  xbxApplyIndex->setChecked(o.ApplyIndex);
  xbxApplyHelpText->setChecked(o.ApplyHelpText);
  xbxApplyStrings->setChecked(o.ApplyStrings);
  xbxApplyToTranslated->setChecked(o.ApplyToTranslated);
  xbxApplyToPartTranslated->setChecked(o.ApplyToPartTranslated);
  cbxSearchTitlesClick();
}

// The reverse of SetOptions; a field added to one must be added to the other. Boxes are read by
// their tick alone, so a disabled box that is ticked still reports true.
TDupOptions TfrmTrDuplicatedText::Options() const {
  TDupOptions o;
  o.Source = cbxSearchNonscroll->isChecked() ? TDupSource::Nonscroll
             : cbxSearchIndex->isChecked()   ? TDupSource::Index
                                             : TDupSource::Titles;
  o.UsePartToo = xbxUsePartToo->isChecked();
  o.ApplyTitles = xbxApplyTitles->isChecked();
  o.ApplyNonscroll = xbxApplyNonscroll->isChecked();
  o.ApplyIndex = xbxApplyIndex->isChecked();
  o.ApplyHelpText = xbxApplyHelpText->isChecked();
  o.ApplyStrings = xbxApplyStrings->isChecked();
  o.ApplyToTranslated = xbxApplyToTranslated->isChecked();
  o.ApplyToPartTranslated = xbxApplyToPartTranslated->isChecked();
  return o;
}

// Serves all three radio buttons, whichever was clicked. With Index as the source, xbxApplyIndex
// is disabled and the title and nonscroll boxes are enabled. Ticks are left alone, so a box shows
// its earlier choice when enabled again. Help text and strings are not possible sources, so their
// boxes are not switched here.
void TfrmTrDuplicatedText::cbxSearchTitlesClick() {
  xbxApplyTitles->setEnabled(!cbxSearchTitles->isChecked());
  xbxApplyNonscroll->setEnabled(!cbxSearchNonscroll->isChecked());
  xbxApplyIndex->setEnabled(!cbxSearchIndex->isChecked());
}

}  // namespace zeruzi
