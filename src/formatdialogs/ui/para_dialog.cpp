// para_dialog.cpp
#include "formatdialogs/ui/para_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "formatdialogs/format_rules.h"
#include "formatdialogs/ui/rv_widgets.h"

namespace zeruzi::fmt {

using namespace rv;

TfrmRVPara::TfrmRVPara(QWidget* parent) : TfrmRVBase(parent) {
  setObjectName(QStringLiteral("TfrmRVPara"));
  setWindowTitle(Msg(512));
  pc = new QTabWidget(this);

  auto* indentsTab = new QWidget;
  auto* align = new QGroupBox(RVGroupCaption(513));
  rbLeft = Named<QRadioButton>(align, "rbLeft", Msg(514));
  rbRight = Named<QRadioButton>(align, "rbRight", Msg(515));
  rbCenter = Named<QRadioButton>(align, "rbCenter", Msg(516));
  rbJustify = Named<QRadioButton>(align, "rbJustify", Msg(517));
  // Ids are the alignment values.
  FAlign = new QButtonGroup(this);
  FAlign->addButton(rbLeft, rvaLeft);
  FAlign->addButton(rbRight, rvaRight);
  FAlign->addButton(rbCenter, rvaCenter);
  FAlign->addButton(rbJustify, rvaJustify);
  auto* alignLayout = new QHBoxLayout(align);
  for (QRadioButton* b : {rbLeft, rbRight, rbCenter, rbJustify}) alignLayout->addWidget(b);

  auto* indent = new QGroupBox(RVGroupCaption(523));
  seLeft = NamedSpin(indent, "seLeft", 0, 1000);
  seRight = NamedSpin(indent, "seRight", 0, 1000);
  seFirst = NamedSpin(indent, "seFirst", 0, 100);
  rbIndented = Named<QRadioButton>(indent, "rbIndented", Msg(527));
  rbHanging = Named<QRadioButton>(indent, "rbHanging", Msg(528));
  FFirstKind = Group(this, {rbIndented, rbHanging});
  auto* indentLayout = new QGridLayout(indent);
  indentLayout->addWidget(BuddyLabel(Msg(524), seLeft), 0, 0);
  indentLayout->addWidget(seLeft, 0, 1);
  indentLayout->addWidget(BuddyLabel(Msg(525), seRight), 1, 0);
  indentLayout->addWidget(seRight, 1, 1);
  indentLayout->addWidget(BuddyLabel(Msg(526), seFirst), 0, 2);
  indentLayout->addWidget(seFirst, 0, 3);
  indentLayout->addWidget(rbIndented, 1, 3);
  indentLayout->addWidget(rbHanging, 2, 3);

  auto* spacing = new QGroupBox(RVGroupCaption(518));
  seBefore = NamedSpin(spacing, "seBefore", 0, 100);
  seAfter = NamedSpin(spacing, "seAfter", 0, 100);
  cmbLineSpacing = Named<QComboBox>(spacing, "cmbLineSpacing");
  cmbLineSpacing->addItems({Msg(530), Msg(531), Msg(532), Msg(533)});
  seAt = NamedSpin(spacing, "seAt", 1, 100, true);
  auto* spacingLayout = new QGridLayout(spacing);
  spacingLayout->addWidget(BuddyLabel(Msg(519), seBefore), 0, 0);
  spacingLayout->addWidget(seBefore, 0, 1);
  spacingLayout->addWidget(BuddyLabel(Msg(520), seAfter), 1, 0);
  spacingLayout->addWidget(seAfter, 1, 1);
  spacingLayout->addWidget(BuddyLabel(Msg(521), cmbLineSpacing), 0, 2);
  spacingLayout->addWidget(cmbLineSpacing, 0, 3);
  spacingLayout->addWidget(BuddyLabel(Msg(522), seAt), 1, 2);
  spacingLayout->addWidget(seAt, 1, 3);

  auto* sample = new QGroupBox(RVGroupCaption(529));
  lblSample = Named<QLabel>(sample, "lblSample");
  lblSample->setWordWrap(true);
  lblSample->setMinimumSize(380, 110);
  lblSample->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  QFont small = lblSample->font();
  small.setPointSize(6);
  lblSample->setFont(small);
  auto* sampleLayout = new QVBoxLayout(sample);
  sampleLayout->addWidget(lblSample);

  auto* indentsLayout = new QVBoxLayout(indentsTab);
  for (QGroupBox* g : {align, indent, spacing, sample}) indentsLayout->addWidget(g);
  pc->addTab(indentsTab, Msg(535));

  auto* flowTab = new QWidget;
  auto* pagination = new QGroupBox(RVGroupCaption(551));
  cbKeepLinesTogether = Tristate(pagination, "cbKeepLinesTogether", Msg(553));
  cbKeepWithNext = Tristate(pagination, "cbKeepWithNext", Msg(552));
  auto* paginationLayout = new QVBoxLayout(pagination);
  paginationLayout->addWidget(cbKeepLinesTogether);
  paginationLayout->addWidget(cbKeepWithNext);
  auto* flowLayout = new QVBoxLayout(flowTab);
  flowLayout->addWidget(pagination);
  flowLayout->addStretch();
  pc->addTab(flowTab, Msg(537));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pc);
  layout->addWidget(Buttons());

  auto refresh = [this] { UpdateSample(); };
  connect(FAlign, &QButtonGroup::buttonClicked, this, refresh);
  for (TRVSpinEdit* e : {seRight, seBefore, seAfter}) connect(e, &QLineEdit::textChanged, this, refresh);
  connect(seFirst, &QLineEdit::textChanged, this, [this] { FirstLineEdited(); });
  connect(seLeft, &QLineEdit::textChanged, this, [this] { LeftEdited(); });
  connect(FFirstKind, &QButtonGroup::buttonClicked, this, [this] { FirstKindClicked(); });
  connect(cmbLineSpacing, &QComboBox::activated, this, [this] { LineSpacingChosen(); });
  connect(seAt, &QLineEdit::textEdited, this, [this] { AtEdited(); });
  // A double click on an alignment or on the first-line kind is OK.
  for (QRadioButton* b : {rbLeft, rbRight, rbCenter, rbJustify, rbIndented, rbHanging}) b->installEventFilter(this);
}

void TfrmRVPara::SetAttributes(const TRVParaAttributes& attrs, int leftMargin, int rightMargin) {
  FUpdating = true;
  const TRVParaInfoProperties v = attrs.ValidProperties;
  const TParaInfo& p = attrs.Para;
  seLeft->SetRange(-leftMargin, 1000);
  seRight->SetRange(-rightMargin, 1000);
  ClearGroup(FAlign);
  if (v & rvpiAlignment)
    if (QAbstractButton* b = FAlign->button(int(p.Alignment))) b->setChecked(true);
  ClearGroup(FFirstKind);
  seFirst->SetValue(std::nullopt);
  if (v & rvpiFirstIndent) {
    seFirst->SetValue(std::abs(p.FirstIndent));
    if (p.FirstIndent > 0) rbIndented->setChecked(true);
    if (p.FirstIndent < 0) rbHanging->setChecked(true);
  }
  seLeft->SetValue((v & rvpiLeftIndent) ? std::optional<double>(p.LeftIndent) : std::nullopt);
  seRight->SetValue((v & rvpiRightIndent) ? std::optional<double>(p.RightIndent) : std::nullopt);
  seBefore->SetValue((v & rvpiSpaceBefore) ? std::optional<double>(p.SpaceBefore) : std::nullopt);
  seAfter->SetValue((v & rvpiSpaceAfter) ? std::optional<double>(p.SpaceAfter) : std::nullopt);
  seAt->SetValue(std::nullopt);
  const bool spacingValid = (v & rvpiLineSpacing) && (p.LineSpacingType == rvlsPercent || p.LineSpacing == 0);
  const int percent = p.LineSpacingType == rvlsPercent ? p.LineSpacing : 100;
  if (spacingValid) {
    cmbLineSpacing->setCurrentIndex(LineSpacingEntry(percent));
    if (LineSpacingEntry(percent) == 3) seAt->SetValue(percent / 100.0);
  } else {
    cmbLineSpacing->setCurrentIndex(3);
  }
  SetTristate(cbKeepWithNext, v & rvpiKeepWithNext, p.Options & rvpaoKeepWithNext);
  SetTristate(cbKeepLinesTogether, v & rvpiKeepLinesTogether, p.Options & rvpaoKeepLinesTogether);
  FUpdating = false;
  UpdateSample();
}

void TfrmRVPara::GetAttributes(TRVParaAttributes& attrs) const {
  TParaInfo& p = attrs.Para;
  TRVParaInfoProperties v = 0;
  if (FAlign->checkedId() >= 0) {
    p.Alignment = TRVAlignment(FAlign->checkedId());
    v |= rvpiAlignment;
  }
  auto number = [&v](TRVSpinEdit* edit, quint32 property, int& field) {
    if (const std::optional<int> value = edit->IntValue()) {
      field = *value;
      v |= property;
    }
  };
  number(seBefore, rvpiSpaceBefore, p.SpaceBefore);
  number(seAfter, rvpiSpaceAfter, p.SpaceAfter);
  number(seLeft, rvpiLeftIndent, p.LeftIndent);
  number(seRight, rvpiRightIndent, p.RightIndent);
  if (const std::optional<int> first = seFirst->IntValue()) {
    p.FirstIndent = rbHanging->isChecked() ? -*first : *first;
    v |= rvpiFirstIndent;
  }
  if (const std::optional<int> spacing = LineSpacingPercent(cmbLineSpacing->currentIndex(), seAt->Value())) {
    p.LineSpacing = *spacing;
    p.LineSpacingType = rvlsPercent;
    v |= rvpiLineSpacing;
  }
  auto option = [&](QCheckBox* box, quint32 property, quint16 bit) {
    if (box->checkState() == Qt::PartiallyChecked) return;
    p.Options = box->isChecked() ? (p.Options | bit) : (p.Options & ~bit);
    v |= property;
  };
  option(cbKeepWithNext, rvpiKeepWithNext, rvpaoKeepWithNext);
  option(cbKeepLinesTogether, rvpiKeepLinesTogether, rvpaoKeepLinesTogether);
  attrs.ValidProperties = v;
}

bool TfrmRVPara::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick && qobject_cast<QRadioButton*>(watched)) {
    static_cast<QRadioButton*>(watched)->click();
    accept();
    return true;
  }
  return TfrmRVBase::eventFilter(watched, event);
}

void TfrmRVPara::CorrectLeftForHanging() {
  const std::optional<int> first = seFirst->IntValue();
  const std::optional<int> left = seLeft->IntValue();
  if (!rbHanging->isChecked() || !first || !left) return;
  const int corrected = HangingLeftIndent(*left, *first, int(seLeft->Minimum()));
  if (corrected != *left) seLeft->SetValue(corrected);
}

void TfrmRVPara::FirstLineEdited() {
  if (FUpdating) return;
  FUpdating = true;
  const std::optional<int> first = seFirst->IntValue();
  if (!first || *first == 0) ClearGroup(FFirstKind);
  else if (!FFirstKind->checkedButton()) rbIndented->setChecked(true);
  CorrectLeftForHanging();
  FUpdating = false;
  UpdateSample();
}

void TfrmRVPara::LeftEdited() {
  if (FUpdating) return;
  FUpdating = true;
  const std::optional<int> first = seFirst->IntValue();
  const std::optional<int> left = seLeft->IntValue();
  // The first line gives way when the left indent moves left of it.
  if (rbHanging->isChecked() && first && *first > 0 && left && *left - *first < seLeft->Minimum())
    seFirst->SetValue(*left - seLeft->Minimum());
  FUpdating = false;
  UpdateSample();
}

void TfrmRVPara::FirstKindClicked() {
  if (FUpdating) return;
  FUpdating = true;
  if (!seFirst->Value()) seFirst->SetValue(0);
  CorrectLeftForHanging();
  FUpdating = false;
  UpdateSample();
}

void TfrmRVPara::LineSpacingChosen() {
  if (cmbLineSpacing->currentIndex() != 3) seAt->SetValue(std::nullopt);
  else if (!seAt->Value()) seAt->SetValue(3);
  UpdateSample();
}

void TfrmRVPara::AtEdited() {
  if (seAt->Value()) cmbLineSpacing->setCurrentIndex(3);
  UpdateSample();
}

void TfrmRVPara::UpdateSample() {
  if (FUpdating) return;
  // The sample at half size: the edited paragraph between two grey ones.
  const QString text = Msg(534);
  const int left = seLeft->IntValue().value_or(0) / 2, right = seRight->IntValue().value_or(0) / 2;
  const int first = (rbHanging->isChecked() ? -1 : 1) * seFirst->IntValue().value_or(0) / 2;
  const int before = seBefore->IntValue().value_or(0) / 2, after = seAfter->IntValue().value_or(0) / 2;
  static const char* const kAlign[] = {"left", "right", "center", "justify"};
  const int a = std::max(0, FAlign->checkedId());
  const int line = LineSpacingPercent(cmbLineSpacing->currentIndex(), seAt->Value()).value_or(100);
  lblSample->setText(QStringLiteral("<p style='color:gray'>%1</p>"
                                    "<p style='margin-left:%2px; margin-right:%3px; text-indent:%4px; "
                                    "margin-top:%5px; margin-bottom:%6px; text-align:%7; line-height:%8%; "
                                    "background:#ffffe1'>%1</p><p style='color:gray'>%1</p>")
                         .arg(text.toHtmlEscaped())
                         .arg(std::max(0, left))
                         .arg(std::max(0, right))
                         .arg(first)
                         .arg(before)
                         .arg(after)
                         .arg(QString::fromLatin1(kAlign[a]))
                         .arg(line));
}

}  // namespace zeruzi::fmt
