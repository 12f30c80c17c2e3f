// tq_paragraph_properties.cpp
#include "formatting/ui/tq_paragraph_properties.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "formatting/ui/form_parts.h"
#include "formatting/paragraph_styles.h"
#include "formatting/ui/paragraph_controls.h"
#include "formatdialogs/ui/para_dialog.h"
#include "platform/richview/actions/rvattributes.h"
#include "platform/ui/modal.h"

namespace zeruzi {

// The order in which the parts are built matters: the direction box needs the Layout page that
// pcParagraph makes, and the tab-stop page needs pcParagraph as its new home.
TfrmParagraphProperties::TfrmParagraphProperties(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmParagraphProperties"));
  InstallWindowHelp(this, {0, QStringLiteral("TfrmParagraphProperties")});
  setWindowTitle(FormText("IDS_PARAGRAPH_PROPERTIES", "Paragraph Properties"));
  auto* layout = new QVBoxLayout(this);
  auto* body = new QHBoxLayout;
  pcParagraph = new TParagraphControls(TParagraphRanges{-100, 100, -500, 500, 0, 100}, this);
  xbxR2L = new QCheckBox(FormText("IDS_RIGHT_TO_LEFT", "Right-To-Left?"), pcParagraph->tsLayout);
  xbxR2L->setObjectName(QStringLiteral("xbxR2L"));
  // Index count - 1 puts the box just before the layout's last item: with four items it goes in at
  // index 3 and the fourth stays last.
  if (auto* tab = qobject_cast<QVBoxLayout*>(pcParagraph->tsLayout->layout())) tab->insertWidget(tab->count() - 1, xbxR2L);
  FTabStops = std::make_unique<fmt::TfrmRVPara>();
  tsTabs = FTabStops->tsTabs;
  // Index and caption are read before removeTab, since afterwards the page is no longer found
  // there. removeTab does not delete the page, and addTab makes it a child of pcParagraph.
  const int tabsAt = FTabStops->pc->indexOf(tsTabs);
  const QString tabsCaption = FTabStops->pc->tabText(tabsAt);
  FTabStops->pc->removeTab(tabsAt);
  pcParagraph->addTab(tsTabs, tabsCaption);
  body->addWidget(pcParagraph, 1);
  auto* grpSample = new QGroupBox(FormText("IDS_SAMPLE", "Sample"), this);
  auto* sample = new QVBoxLayout(grpSample);
  rvSample = new TParagraphSample(grpSample);
  sample->addWidget(rvSample);
  body->addWidget(grpSample);
  layout->addLayout(body, 1);
  auto* buttons = new QHBoxLayout;
  btnOK = new QPushButton(FormText("IDS_OK", "&OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnCancel = new QPushButton(FormText("IDS_CANCEL", "&Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);
  connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(pcParagraph, &TParagraphControls::Changed, this, [this] { rvSample->SetValues(pcParagraph->Values()); });
  resize(640, 480);
}

// Left to the base class destructor, the page would die as a child of pcParagraph after FTabStops
// had already gone. Deleting it here also takes it off its parent, so it is not deleted twice.
TfrmParagraphProperties::~TfrmParagraphProperties() {
  // The page goes before the dialog whose handlers serve it.
  delete tsTabs;
}

void TfrmParagraphProperties::Load(const rv::TParaInfo& style) {
  FStyle = style;
  rv::TRVParaAttributes attrs;
  attrs.Para = style;
  attrs.ValidProperties = rv::rvpiAll;
  FTabStops->SetAttributes(attrs, 0, 0);
  xbxR2L->setChecked(style.BiDiMode == rv::rvbdRightToLeft);
  const TParaStyleRow values = ParaRowFromStyle(style);
  pcParagraph->Load(values);
  // The sample gets the values read back from the controls, not the row itself, so it shows what
  // Result() would write.
  rvSample->SetValues(pcParagraph->Values());
  pcParagraph->setCurrentWidget(pcParagraph->tsLayout);
}

// Starts from the loaded style, so whatever no control covers survives. Tab stops are replaced
// only when the page reports them as valid; otherwise the loaded ones stay.
rv::TParaInfo TfrmParagraphProperties::Result() const {
  rv::TParaInfo style = FStyle;
  style.BiDiMode = xbxR2L->isChecked() ? rv::rvbdRightToLeft : rv::rvbdLeftToRight;
  WriteParaRow(pcParagraph->Values(), style);
  rv::TRVParaAttributes tabs;
  tabs.Para = FStyle;
  FTabStops->GetAttributes(tabs);
  if (tabs.ValidProperties & rv::rvpiTabs) style.Tabs = tabs.Para.Tabs;
  return style;
}

std::optional<rv::TParaInfo> EditParagraphProperties(const rv::TParaInfo& style, QWidget* owner) {
  TfrmParagraphProperties dialog(owner);
  dialog.Load(style);
  // Any modal result but mrOk discards the edits; Result() reads the controls, so it runs while
  // the dialog still exists.
  if (ExecModal(dialog, QStringLiteral("TfrmParagraphProperties")) != mrOk) return std::nullopt;
  return dialog.Result();
}

}  // namespace zeruzi
