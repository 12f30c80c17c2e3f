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
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "formatdialogs/format_rules.h"
#include "formatdialogs/ui/rv_widgets.h"

namespace zeruzi::fmt {

using namespace rv;

// Builds three tabs and then connects the signals. Handlers that set other fields themselves rely
// on FUpdating, or on signals that only user input sends, to avoid calling each other in a circle.
TfrmRVPara::TfrmRVPara(QWidget* parent) : TfrmRVBase(parent) {
  setObjectName(QStringLiteral("TfrmRVPara"));
  HelpContext = 91700;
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
  // The lower limits of both side indents are replaced in SetAttributes, which lets them go
  // negative by the width of the page margin.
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
  // The index is what counts: entry 3 is the one that takes its factor from seAt, and the handlers
  // and SetAttributes test for that number.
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

  tsTabs = new QWidget;
  seTabPos = NamedSpin(tsTabs, "seTabPos", 0, 1000);
  lstTabs = Named<QListWidget>(tsTabs, "lstTabs");
  lstTabs->setIconSize(QSize(16, 16));
  auto* tabAlign = new QGroupBox(RVGroupCaption(542));
  rbTabLeft = Named<QRadioButton>(tabAlign, "rbTabLeft", Msg(543));
  rbTabRight = Named<QRadioButton>(tabAlign, "rbTabRight", Msg(544));
  rbTabCenter = Named<QRadioButton>(tabAlign, "rbTabCenter", Msg(545));
  FTabAlign = new QButtonGroup(this);
  // The ids are TRVTabAlign values: TabClicked finds the button by them and SetTab casts them
  // back.
  FTabAlign->addButton(rbTabLeft, rvtaLeft);
  FTabAlign->addButton(rbTabRight, rvtaRight);
  FTabAlign->addButton(rbTabCenter, rvtaCenter);
  auto* tabAlignLayout = new QHBoxLayout(tabAlign);
  for (QRadioButton* b : {rbTabLeft, rbTabRight, rbTabCenter}) tabAlignLayout->addWidget(b);
  auto* leader = new QGroupBox(RVGroupCaption(546));
  FLeader = new QButtonGroup(this);
  auto* leaderLayout = new QGridLayout(leader);
  // The fifth character of a caption is the leader itself, read by SetTab and LeaderEntry, so
  // captions 1 to 4 need at least five equal characters. Entry 0 stands for no leader.
  const QString leaders[5] = {Msg(547), QStringLiteral(".........."), QStringLiteral("----------"),
                              QStringLiteral("______"), QString(10, QChar(0x00B7))};
  for (int i = 0; i < 5; ++i) {
    rbLeader[i] = new QRadioButton(leaders[i], leader);
    rbLeader[i]->setObjectName(QStringLiteral("rbLeader%1").arg(i));
    FLeader->addButton(rbLeader[i], i);
    // Fills columns of three: entry 4 lands in row 1, column 1.
    leaderLayout->addWidget(rbLeader[i], i % 3, i / 3);
  }
  btnSet = Named<QPushButton>(tsTabs, "btnSet", Msg(539));
  btnDelete = Named<QPushButton>(tsTabs, "btnDelete", Msg(540));
  btnDeleteAll = Named<QPushButton>(tsTabs, "btnDeleteAll", Msg(541));
  lblDeleted = Named<QLabel>(tsTabs, "lblDeleted", Msg(549));
  auto* tabButtons = new QVBoxLayout;
  for (QPushButton* b : {btnSet, btnDelete, btnDeleteAll}) {
    // Set and Delete wait for a position, given by TabClicked or TabPosEdited; RebuildTabs decides
    // on Delete All.
    b->setEnabled(false);
    tabButtons->addWidget(b);
  }
  tabButtons->addStretch();
  auto* stops = new QVBoxLayout;
  stops->addWidget(BuddyLabel(Msg(538), seTabPos));
  stops->addWidget(seTabPos);
  stops->addWidget(lstTabs, 1);
  auto* kinds = new QVBoxLayout;
  kinds->addWidget(tabAlign);
  kinds->addWidget(leader);
  kinds->addStretch();
  auto* columns = new QHBoxLayout;
  columns->addLayout(stops, 1);
  columns->addLayout(kinds, 2);
  columns->addLayout(tabButtons);
  auto* deletedRow = new QHBoxLayout;
  deletedRow->addWidget(new QLabel(Msg(548)));
  deletedRow->addWidget(lblDeleted, 1);
  auto* tabsLayout = new QVBoxLayout(tsTabs);
  tabsLayout->addLayout(columns, 1);
  tabsLayout->addLayout(deletedRow);
  pc->addTab(tsTabs, Msg(536));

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
  // These fields only affect the picture. The first-line and left indents limit each other and
  // have handlers of their own below.
  for (TRVSpinEdit* e : {seRight, seBefore, seAfter}) connect(e, &QLineEdit::textChanged, this, refresh);
  connect(seFirst, &QLineEdit::textChanged, this, [this] { FirstLineEdited(); });
  connect(seLeft, &QLineEdit::textChanged, this, [this] { LeftEdited(); });
  connect(FFirstKind, &QButtonGroup::buttonClicked, this, [this] { FirstKindClicked(); });
  // activated is sent only for a choice by the user, so AtEdited can select entry 3 without coming
  // back through LineSpacingChosen.
  connect(cmbLineSpacing, &QComboBox::activated, this, [this] { LineSpacingChosen(); });
  // textEdited is sent for typing but not for text set by the program, so the value
  // LineSpacingChosen puts in doesn't trigger AtEdited.
  connect(seAt, &QLineEdit::textEdited, this, [this] { AtEdited(); });
  // Selecting a row from the program sends no itemClicked, so RebuildTabs can move the selection
  // without overwriting the position, alignment and leader shown.
  connect(lstTabs, &QListWidget::itemClicked, this, [this] { TabClicked(); });
  connect(seTabPos, &QLineEdit::textEdited, this, [this] { TabPosEdited(); });
  connect(btnSet, &QPushButton::clicked, this, [this] { SetTab(); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteTab(); });
  connect(btnDeleteAll, &QPushButton::clicked, this, [this] { DeleteAllTabs(); });
  // A double click on an alignment or on the first-line kind is OK.
  for (QRadioButton* b : {rbLeft, rbRight, rbCenter, rbJustify, rbIndented, rbHanging}) b->installEventFilter(this);
}

// Loads the paragraph values, showing each one not marked valid as empty, unchecked or partly
// checked. The margins bound how far the indents may go negative.
void TfrmRVPara::SetAttributes(const TRVParaAttributes& attrs, int leftMargin, int rightMargin) {
  FUpdating = true;
  const TRVParaInfoProperties v = attrs.ValidProperties;
  const TParaInfo& p = attrs.Para;
  // The ranges come before the values, so a negative indent meets the right limits: a left margin
  // of 20 allows indents from -20.
  seLeft->SetRange(-leftMargin, 1000);
  seRight->SetRange(-rightMargin, 1000);
  ClearGroup(FAlign);
  if (v & rvpiAlignment)
    if (QAbstractButton* b = FAlign->button(int(p.Alignment))) b->setChecked(true);
  ClearGroup(FFirstKind);
  seFirst->SetValue(std::nullopt);
  if (v & rvpiFirstIndent) {
    // The field shows the size and the radio buttons the sign: -15 becomes 15 with hanging
    // checked. A zero indent checks neither.
    seFirst->SetValue(std::abs(p.FirstIndent));
    if (p.FirstIndent > 0) rbIndented->setChecked(true);
    if (p.FirstIndent < 0) rbHanging->setChecked(true);
  }
  seLeft->SetValue((v & rvpiLeftIndent) ? std::optional<double>(p.LeftIndent) : std::nullopt);
  seRight->SetValue((v & rvpiRightIndent) ? std::optional<double>(p.RightIndent) : std::nullopt);
  seBefore->SetValue((v & rvpiSpaceBefore) ? std::optional<double>(p.SpaceBefore) : std::nullopt);
  seAfter->SetValue((v & rvpiSpaceAfter) ? std::optional<double>(p.SpaceAfter) : std::nullopt);
  seAt->SetValue(std::nullopt);
  // Only percent spacing can be shown here. A spacing of 0 in another type counts as 100 percent;
  // any other value in such a type is treated as undetermined.
  const bool spacingValid = (v & rvpiLineSpacing) && (p.LineSpacingType == rvlsPercent || p.LineSpacing == 0);
  const int percent = p.LineSpacingType == rvlsPercent ? p.LineSpacing : 100;
  if (spacingValid) {
    cmbLineSpacing->setCurrentIndex(LineSpacingEntry(percent));
    // seAt holds a factor, not a percentage: 250 percent is shown as 2.5.
    if (LineSpacingEntry(percent) == 3) seAt->SetValue(percent / 100.0);
  } else {
    // An undetermined spacing is shown as entry 3 with seAt left empty.
    cmbLineSpacing->setCurrentIndex(3);
  }
  SetTristate(cbKeepWithNext, v & rvpiKeepWithNext, p.Options & rvpaoKeepWithNext);
  SetTristate(cbKeepLinesTogether, v & rvpiKeepLinesTogether, p.Options & rvpaoKeepLinesTogether);
  // A style sheet that writes tabs as spaces has no stops to edit.
  pc->setTabVisible(pc->indexOf(tsTabs), v & rvpiTabs);
  // Called even when the tab is hidden, so stops and deletions from an earlier load don't stay
  // behind.
  SetTabs(p.Tabs);
  // Must be cleared before UpdateSample, which returns at once while it is set.
  FUpdating = false;
  UpdateSample();
}

// The reverse of SetAttributes: a field is written and flagged only when its control holds a
// value, and the rest of attrs.Para keeps what the caller passed in.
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
    // Only hanging makes the indent negative: 15 with hanging checked is stored as -15. With
    // neither kind checked the value is stored as typed.
    p.FirstIndent = rbHanging->isChecked() ? -*first : *first;
    v |= rvpiFirstIndent;
  }
  if (const std::optional<int> spacing = LineSpacingPercent(cmbLineSpacing->currentIndex(), seAt->Value())) {
    p.LineSpacing = *spacing;
    p.LineSpacingType = rvlsPercent;
    v |= rvpiLineSpacing;
  }
  auto option = [&](QCheckBox* box, quint32 property, quint16 bit) {
    // A partly checked box means the paragraphs differ, so neither the option bit nor its flag is
    // touched.
    if (box->checkState() == Qt::PartiallyChecked) return;
    p.Options = box->isChecked() ? (p.Options | bit) : (p.Options & ~bit);
    v |= property;
  };
  option(cbKeepWithNext, rvpiKeepWithNext, rvpaoKeepWithNext);
  option(cbKeepLinesTogether, rvpiKeepLinesTogether, rvpaoKeepLinesTogether);
  // Tabs are reported only after Set, Delete or Delete All; merely looking at the stops leaves
  // those of the paragraphs alone.
  if (FTabsModified) {
    p.Tabs = FTabs;
    attrs.DeleteAllTabs = FAllTabsDeleted;
    // Once all stops are deleted, a list of single positions would add nothing, so it is passed
    // empty.
    attrs.DeletedTabs = FAllTabsDeleted ? QVector<int>() : FDeletedTabs;
    v |= rvpiTabs;
  }
  attrs.ValidProperties = v;
}

bool TfrmRVPara::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick && qobject_cast<QRadioButton*>(watched)) {
    // The button is clicked before the dialog closes, so the option under the pointer is the one
    // accepted. Returning true keeps the event from the button itself.
    static_cast<QRadioButton*>(watched)->click();
    accept();
    return true;
  }
  return TfrmRVBase::eventFilter(watched, event);
}

// Adjusts the left indent when a hanging first line would reach past the lowest allowed position.
// Needs both numbers and does nothing without them. Both callers set FUpdating first, so the
// change to seLeft doesn't run LeftEdited, which would adjust the first line in turn.
void TfrmRVPara::CorrectLeftForHanging() {
  const std::optional<int> first = seFirst->IntValue();
  const std::optional<int> left = seLeft->IntValue();
  if (!rbHanging->isChecked() || !first || !left) return;
  const int corrected = HangingLeftIndent(*left, *first, int(seLeft->Minimum()));
  if (corrected != *left) seLeft->SetValue(corrected);
}

void TfrmRVPara::FirstLineEdited() {
  // textChanged also fires for values set by the program; those are ignored here, during loading
  // and while another handler is correcting fields.
  if (FUpdating) return;
  FUpdating = true;
  const std::optional<int> first = seFirst->IntValue();
  // An empty or zero indent has no kind, so both buttons are cleared; a number typed with no kind
  // checked becomes an indented first line.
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
  // With a minimum of -20, a left indent of 5 and a hanging 30, the line would start at -25, so
  // the first-line value is cut to 5 + 20 = 25. Here the field being edited wins and the other one
  // yields.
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
  // An empty field gets 0 so that the kind has a number to apply to. FUpdating must be set by now:
  // otherwise FirstLineEdited would see the 0 and uncheck the kind just clicked.
  if (!seFirst->Value()) seFirst->SetValue(0);
  CorrectLeftForHanging();
  FUpdating = false;
  UpdateSample();
}

void TfrmRVPara::LineSpacingChosen() {
  // The other entries have a fixed spacing, so the factor is emptied. Entry 3 keeps a factor
  // already there and otherwise starts at 3.
  if (cmbLineSpacing->currentIndex() != 3) seAt->SetValue(std::nullopt);
  else if (!seAt->Value()) seAt->SetValue(3);
  UpdateSample();
}

void TfrmRVPara::AtEdited() {
  // Typing a factor switches to entry 3, the only one that uses it; emptying the field leaves the
  // entry as it is.
  if (seAt->Value()) cmbLineSpacing->setCurrentIndex(3);
  UpdateSample();
}

void TfrmRVPara::UpdateSample() {
  if (FUpdating) return;
  // The sample at half size: the edited paragraph between two grey ones.
  const QString text = Msg(534);
  // Whole-number halves, so 25 becomes 12. Undetermined fields count as 0, and negative side
  // indents are drawn as 0 further down.
  const int left = seLeft->IntValue().value_or(0) / 2, right = seRight->IntValue().value_or(0) / 2;
  // The sign is applied before the division, which rounds toward zero: a hanging 25 gives -12.
  const int first = (rbHanging->isChecked() ? -1 : 1) * seFirst->IntValue().value_or(0) / 2;
  const int before = seBefore->IntValue().value_or(0) / 2, after = seAfter->IntValue().value_or(0) / 2;
  static const char* const kAlign[] = {"left", "right", "center", "justify"};
  // No checked alignment gives -1, which is drawn as entry 0, left. The ids index kAlign, so its
  // order must match the alignment values.
  const int a = std::max(0, FAlign->checkedId());
  const int line = LineSpacingPercent(cmbLineSpacing->currentIndex(), seAt->Value()).value_or(100);
  // Each arg fills the lowest place marker still left, so the order of the calls matters; %1 takes
  // the text in all three paragraphs. In %8% the last sign is a literal percent for line-height.
  // The text is escaped because the label reads the string as HTML.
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

// ---------------------------------------------------------------- tabs

namespace {

// The leader entry whose fifth character is leader ("(None)" for none); -1 when none matches.
int LeaderEntry(const QString& leader, QRadioButton* const entries[5]) {
  // Entry 0 is handled here and left out of the loop, because the fifth character of its caption
  // is part of a message and not a leader.
  if (leader.isEmpty()) return 0;
  for (int i = 1; i < 5; ++i)
    if (entries[i]->text().mid(4, 1) == leader.left(1)) return i;
  return -1;
}

// A stop's picture: its stem, and its foot toward the side the text runs.
QIcon TabIcon(TRVTabAlign align) {
  QPixmap p(16, 16);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setPen(QPen(QColor(0, 0, 128), 2));
  // The foot runs from 4 to 12 for each alignment, so it is the place of the stem that tells them
  // apart: 4 for left, 12 for right, 8 for centre.
  const int x = align == rvtaLeft ? 4 : align == rvtaRight ? 12 : 8;
  g.drawLine(x, 3, x, 12);
  g.drawLine(align == rvtaRight ? 4 : align == rvtaCenter ? 4 : x, 12, align == rvtaRight ? x : 12, 12);
  return QIcon(p);
}

}  // namespace

// Starts a new editing session on a copy of the stops, with no deletions recorded and nothing
// modified. SetTab inserts by binary search, so the copy has to be sorted by position first.
void TfrmRVPara::SetTabs(const QVector<TRVTabInfo>& tabs) {
  FTabs = tabs;
  std::sort(FTabs.begin(), FTabs.end(), [](const TRVTabInfo& a, const TRVTabInfo& b) { return a.Position < b.Position; });
  FDeletedTabs.clear();
  FAllTabsDeleted = FTabsModified = false;
  lblDeleted->setText(Msg(549));
  RebuildTabs(-1);
}

// Fills the list anew from FTabs in the same order, so that a list row is also an index into
// FTabs, as TabClicked expects. A negative row asks it to find a row to select.
void TfrmRVPara::RebuildTabs(int row) {
  lstTabs->clear();
  for (const TRVTabInfo& t : FTabs) {
    // Passing lstTabs to the item adds it to the list, which then owns it; clear() above deletes
    // the old items.
    auto* item = new QListWidgetItem(TabIcon(t.Align), QString::number(t.Position), lstTabs);
    item->setData(Qt::UserRole, t.Position);
  }
  // Disabled only when everything has been deleted and no stop set since. An empty list alone
  // leaves it enabled.
  btnDeleteAll->setEnabled(!(FAllTabsDeleted && FTabs.isEmpty()));
  // Without a given row, the stop at the position in seTabPos is selected, or the first stop if
  // that field is empty. A position that matches no stop selects nothing.
  if (row < 0) {
    const std::optional<int> pos = seTabPos->IntValue();
    if (!pos && !FTabs.isEmpty()) row = 0;
    else if (pos)
      for (int i = 0; i < FTabs.size(); ++i)
        if (FTabs[i].Position == *pos) row = i;
  }
  if (row >= 0 && row < lstTabs->count()) lstTabs->setCurrentRow(row);
}

void TfrmRVPara::TabClicked() {
  const int row = lstTabs->currentRow();
  if (row < 0 || row >= FTabs.size()) return;
  const TRVTabInfo& t = FTabs[row];
  seTabPos->SetValue(t.Position);
  FTabAlign->button(int(t.Align))->setChecked(true);
  // Cleared first, so a leader that matches no entry leaves the group unchecked, and SetTab then
  // keeps the leader of that stop.
  ClearGroup(FLeader);
  if (const int entry = LeaderEntry(t.Leader, rbLeader); entry >= 0) rbLeader[entry]->setChecked(true);
  btnSet->setEnabled(true);
  btnDelete->setEnabled(true);
}

void TfrmRVPara::TabPosEdited() {
  const bool determined = seTabPos->IntValue().has_value();
  btnSet->setEnabled(determined);
  btnDelete->setEnabled(determined);
  // A typed position starts without a leader, so the one from the last clicked stop isn't carried
  // over. The alignment stays as chosen.
  rbLeader[0]->setChecked(true);
}

void TfrmRVPara::SetTab() {
  const std::optional<int> pos = seTabPos->IntValue();
  if (!pos) {
    QApplication::beep();
    return;
  }
  FTabsModified = true;
  // A stop already at this position is changed in place, so setting a tab never adds a second one
  // there.
  auto it = std::find_if(FTabs.begin(), FTabs.end(), [&](const TRVTabInfo& t) { return t.Position == *pos; });
  if (it == FTabs.end()) {
    TRVTabInfo t;
    t.Position = *pos;
    // Inserting at the upper bound keeps the order: 150 among 50, 100 and 200 goes in at index 2.
    // insert returns the iterator to the new stop, which the lines below fill in.
    it = FTabs.insert(std::upper_bound(FTabs.begin(), FTabs.end(), t,
                                       [](const TRVTabInfo& a, const TRVTabInfo& b) { return a.Position < b.Position; }),
                      t);
  }
  // An unchecked group leaves the alignment of the stop as it is; the same goes for the leader,
  // whose id is then -1.
  if (FTabAlign->checkedId() >= 0) it->Align = TRVTabAlign(FTabAlign->checkedId());
  if (FLeader->checkedId() == 0) it->Leader.clear();
  else if (FLeader->checkedId() > 0) it->Leader = rbLeader[FLeader->checkedId()]->text().mid(4, 1);
  RebuildTabs(int(it - FTabs.begin()));
}

void TfrmRVPara::DeleteTab() {
  const std::optional<int> pos = seTabPos->IntValue();
  if (!pos) {
    QApplication::beep();
    return;
  }
  FTabsModified = true;
  // After Delete All the single positions no longer matter, so neither the list nor the label is
  // changed.
  if (!FAllTabsDeleted) {
    // Positions are recorded once, in ascending order, and also when FTabs has no stop there: a
    // typed 70 is still passed on as deleted.
    if (!FDeletedTabs.contains(*pos)) {
      FDeletedTabs.insert(std::upper_bound(FDeletedTabs.begin(), FDeletedTabs.end(), *pos), *pos);
    }
    QStringList shown;
    for (int p : FDeletedTabs) shown << QString::number(p);
    lblDeleted->setText(shown.join(QStringLiteral("; ")) + u'.');
  }
  int row = lstTabs->currentRow();
  for (int i = 0; i < FTabs.size(); ++i)
    if (FTabs[i].Position == *pos) {
      FTabs.removeAt(i);
      row = i;
      // Stops at once because removeAt has shifted the later stops; row now names the one that
      // followed.
      break;
    }
  // Selects the stop that moved into the freed row, or the last one if the end was deleted. With
  // no stops left this is -1, and nothing is selected.
  RebuildTabs(std::min(row, int(FTabs.size()) - 1));
}

// Drops the single deletions, which this covers. Stops set afterwards are collected in FTabs again
// while FAllTabsDeleted stays set, so GetAttributes reports both the clearing and the new stops.
void TfrmRVPara::DeleteAllTabs() {
  FTabsModified = FAllTabsDeleted = true;
  FDeletedTabs.clear();
  lblDeleted->setText(Msg(550));
  FTabs.clear();
  RebuildTabs(-1);
}

}  // namespace zeruzi::fmt
