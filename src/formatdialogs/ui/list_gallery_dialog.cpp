// list_gallery_dialog.cpp
#include "formatdialogs/ui/list_gallery_dialog.h"

#include <algorithm>


#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "formatdialogs/custom_lists.h"
#include "formatdialogs/format_rules.h"
#include "formatdialogs/ui/rv_widgets.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"

namespace zeruzi::fmt {

using namespace rv;

namespace {

// Lets the user pick a list style, or none, and reports the pick through Result. Row 0 of a tab is
// "None", so row n shows FLists[tab][n - 1], and FTemplates, FPlaced and FStart use the same
// index. FPlaced holds the editor's list number a slot was filled from, and FStart the value its
// numbering restarts at; -1 means neither. Code that changes a slot redraws it and then runs
// EntryChosen, which brings the buttons and numbering controls into line with it.
constexpr int kEntries = 7;
const QSize kPicture(67, 93);

}  // namespace

// A bullet's text is returned as it stands, the wide string first. For other types the
// placeholders %0:s to %8:s are filled with counters in this level's own style.
QString ListMarkerText(const TRVListLevel& level, int levelNo, int item) {
  if (level.ListType == rvlstBullet || level.ListType == rvlstUnicodeBullet)
    return !level.FormatStringW.isEmpty() ? level.FormatStringW : level.FormatString;
  QString text = level.FormatStringW.isEmpty() ? level.FormatString : level.FormatStringW;
  // The first three counters of each list type, as a preview of a few items shows them.
  static const char* const kCounters[][3] = {{"", "", ""},    {"", "", ""},       {"", "", ""},
                                             {"1", "2", "3"}, {"a", "b", "c"},    {"A", "B", "C"},
                                             {"i", "ii", "iii"}, {"I", "II", "III"}, {"1", "2", "3"},
                                             {"", "", ""}};
  const int type = std::clamp(int(level.ListType), 0, 9);
  const int shown = std::clamp(item, 0, 2);
  // The level's own placeholder takes the asked item, the others the first counter: with counters
  // 1, 2, 3, level 1 and item 2, "%0:s.%1:s" becomes "1.3". With levelNo -1 no placeholder
  // matches, so they all take the first.
  for (int k = 0; k < 9; ++k)
    text.replace(QStringLiteral("%%1:s").arg(k), QString::fromLatin1(kCounters[type][k == levelNo ? shown : 0]));
  return text;
}

namespace {

QIcon EntryPicture(const TRVListInfo* list) {
  QPixmap picture(kPicture);
  picture.fill(Qt::white);
  QPainter p(&picture);
  if (!list) {
    p.setFont(QFont(QStringLiteral("Arial"), 12));
    p.drawText(picture.rect(), Qt::AlignCenter, Msg(453));
  } else if (!list->Levels.isEmpty()) {
    // Three paragraphs at levels 0, 1, 2 (or all at level 0), indents halved.
    for (int i = 0; i < 3; ++i) {
      // Wraps round when the list has fewer than three levels: with two, the rows show levels 0, 1
      // and 0.
      const int levelNo = list->OneLevelPreview ? 0 : i % list->Levels.size();
      // A bullet of a font this machine lacks shows as the character it stands for.
      const TRVListLevel level = WithUnicodeBullet(list->Levels[levelNo]);
      const int y = 10 + i * 28;
      QFont marker(level.Font.Name, 7);
      p.setFont(marker);
      p.setPen(Qt::black);
      p.drawText(QPoint(4 + level.MarkerIndent / 4, y + 6),
                 ListMarkerText(level, levelNo, list->OneLevelPreview ? i : 0));
      p.setPen(QPen(Qt::gray, 2));
      // Indents are drawn at a quarter. With LeftIndent 48 and MarkerIndent 24 the marker starts
      // at x 10, this line at 22 and the one below at 16; the 12 keeps room for the marker when
      // the text indent is small.
      const int left = 4 + std::max(level.LeftIndent, level.MarkerIndent + 12) / 4 + 6;
      p.drawLine(left, y + 3, kPicture.width() - 4, y + 3);
      p.drawLine(4 + level.LeftIndent / 4, y + 11, kPicture.width() - 4, y + 11);
    }
  }
  return QIcon(picture);
}

// The first item of the paragraph holding the caret, when it is a marker.
const TRVMarkerItemInfo* CaretMarker(const TCustomRichViewEdit& edit) {
  const TRVPosition caret = edit.CaretPosition();
  const TCustomRVData* d = caret.Data;
  if (!d || d->ItemCount() == 0) return nullptr;
  int i = std::clamp(caret.ItemNo, 0, d->ItemCount() - 1);
  while (i > 0 && !d->GetItem(i)->IsParaStart()) --i;
  const TCustomRVItemInfo* first = d->GetItem(i);
  // The Kind test makes the cast valid. The pointer refers to an item the document owns.
  return first->Kind() == TRVItemKind::Marker ? static_cast<const TRVMarkerItemInfo*>(first) : nullptr;
}

}  // namespace

TfrmRVListGallery::TfrmRVListGallery(QVector<TRVListInfo> bulleted, QVector<TRVListInfo> numbered, QWidget* parent)
    : TfrmRVBase(parent) {
  setObjectName(QStringLiteral("TfrmRVListGallery"));
  HelpContext = 91100;
  setWindowTitle(Msg(446));
  FLists[0] = std::move(bulleted);
  FLists[1] = std::move(numbered);
  FTemplates[0] = BulletedTemplates();
  FTemplates[1] = NumberedTemplates();
  for (int t = 0; t < 2; ++t) {
    // Slots are indexed by entry from here on, so a shorter list is padded with empty styles and a
    // longer one cut.
    FLists[t].resize(kEntries);
    for (int e = 0; e < kEntries; ++e) FPlaced[t][e] = -1;
  }
  std::fill(std::begin(FStart), std::end(FStart), -1);

  pc = Named<QTabWidget>(this, "pc");
  for (int t = 0; t < 2; ++t) {
    auto* tab = new QWidget;
    auto* group = new QGroupBox(RVGroupCaption(t == 0 ? 449 : 450), tab);
    lv[t] = Named<QListWidget>(group, t == 0 ? "lvBulleted" : "lvNumbered");
    lv[t]->setViewMode(QListView::IconMode);
    lv[t]->setIconSize(kPicture);
    const QSize cell = kPicture + QSize(12, 12);
    lv[t]->setGridSize(cell);
    lv[t]->setMovement(QListView::Static);
    lv[t]->setResizeMode(QListView::Adjust);
    lv[t]->setWrapping(true);
    lv[t]->setSpacing(0);
    lv[t]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lv[t]->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lv[t]->setFixedSize(4 * cell.width() + 2 * lv[t]->frameWidth() + 4, 2 * cell.height() + 2 * lv[t]->frameWidth() + 4);
    for (int e = 0; e <= kEntries; ++e) new QListWidgetItem(lv[t]);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(lv[t]);
    btnCustomize[t] = Named<QPushButton>(tab, t == 0 ? "btnCustomizeB" : "btnCustomizeN", Msg(451));
    auto* row = new QHBoxLayout;
    if (t == 1) {
      cmbNumbering = Named<QComboBox>(tab, "cmbNumbering");
      seStart = NamedSpin(tab, "seStart", 0, 1000);
      lblNumbering = BuddyLabel(QStringLiteral("&Numbering:"), cmbNumbering);
      lblNumbering->setObjectName(QStringLiteral("lblNumbering"));
      row->addWidget(lblNumbering);
      row->addWidget(cmbNumbering);
      row->addWidget(seStart);
    }
    row->addStretch();
    row->addWidget(btnCustomize[t]);
    auto* tabLayout = new QVBoxLayout(tab);
    tabLayout->addWidget(group);
    tabLayout->addLayout(row);
    pc->addTab(tab, Msg(t == 0 ? 447 : 448));
    for (int e = 0; e <= kEntries; ++e) Redraw(t, e);
    connect(lv[t], &QListWidget::currentRowChanged, this, [this, t] { EntryChosen(t); });
    connect(lv[t], &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(btnCustomize[t], &QPushButton::clicked, this, [this, t] { CustomizeClicked(t); });
  }
  // The activated signal reports the user's choice alone, so EntryChosen calls NumberingChosen
  // itself after setting the row in code.
  connect(cmbNumbering, &QComboBox::activated, this, [this] { NumberingChosen(); });
  btnReset = Named<QPushButton>(this, "btnReset", Msg(452));
  connect(btnReset, &QPushButton::clicked, this, [this] { ResetClicked(); });
  // Connected after both tabs and btnReset exist: adding the first tab already changes the current
  // one, and EntryChosen needs widgets made later.
  connect(pc, &QTabWidget::currentChanged, this, [this](int t) { EntryChosen(t); });
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(btnReset);
  bottom->addStretch();
  bottom->addWidget(Buttons());
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pc);
  layout->addLayout(bottom);
  Choose(0, 0);
  // The numbered tab has no current row yet; -1 counts as "None" and hides its numbering controls.
  EntryChosen(1);
  EntryChosen(0);
}

int TfrmRVListGallery::Entry(int tab) const { return lv[tab]->currentRow(); }

void TfrmRVListGallery::Redraw(int tab, int entry) {
  lv[tab]->item(entry)->setIcon(EntryPicture(entry == 0 ? nullptr : &FLists[tab][entry - 1]));
}

void TfrmRVListGallery::Choose(int tab, int entry) {
  pc->setCurrentIndex(tab);
  lv[tab]->setCurrentRow(entry);
  // Called outright because setCurrentRow sends no signal when the row is already current, as when
  // its list has just been replaced.
  EntryChosen(tab);
}

void TfrmRVListGallery::FillFromEditor(TCustomRichViewEdit& edit) {
  const TRVMarkerItemInfo* marker = CaretMarker(edit);
  const TRVStyle& style = *edit.Style();
  if (!marker || marker->ListNo < 0 || marker->ListNo >= style.ListStyles.size()) {
    Choose(0, 0);
    return;
  }
  const TRVListInfo& list = style.ListStyles[marker->ListNo];
  const int tab = IsNumberedList(list) ? 1 : 0;
  bool ok = false;
  int entry = list.StyleName.toInt(&ok);
  // A style name that is a number from 1 to 7 gives the slot, so "3" goes to entry 3; other names
  // go to the last one.
  if (!ok || entry < 1 || entry > kEntries) entry = kEntries;
  // A slot already holding a list from the editor is spared while another is free, searching from
  // entry 7 down. With none free it is overwritten.
  if (FPlaced[tab][entry - 1] >= 0)
    for (int e = kEntries; e >= 1; --e)
      if (FPlaced[tab][e - 1] < 0) {
        entry = e;
        break;
      }
  FPlaced[tab][entry - 1] = marker->ListNo;
  if (tab == 1 && marker->Reset) FStart[entry - 1] = marker->StartFrom;
  FLists[tab][entry - 1] = list;
  Redraw(tab, entry);
  Choose(tab, entry);
}

void TfrmRVListGallery::EntryChosen(int tab) {
  const int entry = Entry(tab);
  btnCustomize[tab]->setEnabled(entry >= 1);
  // btnReset serves both tabs, so it follows the visible one; it is enabled when the slot differs
  // from its template.
  if (tab == pc->currentIndex())
    btnReset->setEnabled(entry >= 1 && !(FLists[tab][entry - 1] == FTemplates[tab][entry - 1]));
  if (tab != 1) return;
  cmbNumbering->clear();
  // "None" has no numbering to set: no empty box and field.
  for (QWidget* w : {static_cast<QWidget*>(lblNumbering), static_cast<QWidget*>(cmbNumbering), static_cast<QWidget*>(seStart)})
    w->setVisible(entry >= 1);
  if (entry < 1) {
    cmbNumbering->setEnabled(false);
    seStart->SetValue(std::nullopt);
    seStart->setEnabled(false);
    return;
  }
  const bool placed = FPlaced[1][entry - 1] >= 0;
  // Continuing or restarting needs a list that came from the editor; without one the sole choice
  // is a new list. The item data is 0 to continue, 1 to restart and 2 for a new list.
  if (placed) {
    cmbNumbering->addItem(Msg(454), 0);
    cmbNumbering->addItem(Msg(455), 1);
  }
  cmbNumbering->addItem(Msg(456), 2);
  cmbNumbering->setEnabled(true);
  if (!placed) cmbNumbering->setCurrentIndex(cmbNumbering->findData(2));
  else cmbNumbering->setCurrentIndex(cmbNumbering->findData(FStart[entry - 1] >= 0 ? 1 : 0));
  NumberingChosen();
}

void TfrmRVListGallery::NumberingChosen() {
  const int choice = cmbNumbering->currentData().toInt();
  const int entry = Entry(1);
  if (choice == 0) {
    seStart->SetValue(std::nullopt);
    seStart->setEnabled(false);
  } else {
    // The stored start belongs to restarting: with FStart at 5, choice 1 shows 5 and choice 2
    // shows 1.
    seStart->SetValue(choice == 1 && entry >= 1 && FStart[entry - 1] >= 0 ? FStart[entry - 1] : 1);
    seStart->setEnabled(true);
  }
}

void TfrmRVListGallery::CustomizeClicked(int tab) {
  const int entry = Entry(tab);
  if (entry < 1 || !Customize) return;
  TRVListInfo list = FLists[tab][entry - 1];
  if (!Customize(list)) return;
  // Customizing can turn a bullet into a numbering: the result from bulleted entry 3 then replaces
  // numbered entry 3, and the bulleted slot keeps its old list.
  const int target = IsNumberedList(list) ? 1 : 0;
  FLists[target][entry - 1] = list;
  // The slot no longer matches the editor's list, so Result gives -1 as its number.
  FPlaced[target][entry - 1] = -1;
  Redraw(target, entry);
  Choose(target, entry);
  accept();
}

void TfrmRVListGallery::ResetClicked() {
  const int tab = pc->currentIndex();
  const int entry = Entry(tab);
  if (entry < 1) return;
  FLists[tab][entry - 1] = FTemplates[tab][entry - 1];
  FPlaced[tab][entry - 1] = -1;
  Redraw(tab, entry);
  EntryChosen(tab);
}

TRVListGalleryResult TfrmRVListGallery::Result() const {
  TRVListGalleryResult result;
  const int tab = pc->currentIndex();
  const int entry = Entry(tab);
  if (entry < 1) {
    result.None = true;
    return result;
  }
  result.ListStyle = FLists[tab][entry - 1];
  result.EditorListNo = FPlaced[tab][entry - 1];
  if (tab == 1) {
    const int choice = cmbNumbering->currentData().toInt();
    const int start = seStart->IntValue().value_or(1);
    // A new list starting at 1 needs no restart, while one starting at 5 sets Restart and
    // StartFrom 5. The bulleted tab leaves these three fields at their defaults.
    result.Restart = choice == 1 || (choice == 2 && start != 1);
    result.StartFrom = choice == 0 ? 1 : start;
    result.NewList = choice == 2;
  }
  return result;
}

}  // namespace zeruzi::fmt
