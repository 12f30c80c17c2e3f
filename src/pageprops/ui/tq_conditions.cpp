// tq_conditions.cpp
#include "pageprops/ui/tq_conditions.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "pageprops/page_conditions.h"
#include "pageprops/ui/tq_main_props.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/ui/modal.h"

namespace zeruzi {

namespace {

// The tick box of a list item, ticked or not, as the style draws it.
QPixmap CheckBoxPicture(QWidget& list, bool ticked) {
  // The picture is a square with the style's indicator width as its side: a width of 13 gives 13
  // by 13 pixels.
  QStyle* style = list.style();
  const int side = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &list);
  QPixmap picture(side, side);
  // A new pixmap holds undefined pixels, and the style may not paint the corners of the box.
  picture.fill(Qt::transparent);
  QStyleOptionButton option;
  option.initFrom(&list);
  option.rect = QRect(0, 0, side, side);
  // Replaces the state that initFrom took from the list, so the legend looks the same whether or
  // not the list is enabled or focused.
  option.state = QStyle::State_Enabled | (ticked ? QStyle::State_On : QStyle::State_Off);
  {
    // The inner block ends the painter before the pixmap is returned; a pixmap must not be handed
    // on while it is still being painted.
    QPainter painter(&picture);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, &list);
  }
  return picture;
}

// An item without a background has an empty brush whose colour reads as black. Such rows appear
// when the stored colour is 0, and they count as white here.
QColor BackgroundOf(const QListWidgetItem* item) {
  return item->background().style() == Qt::NoBrush ? QColor(Qt::white) : item->background().color();
}

// Every row is erased in its condition's colour and written in its font
// colour, the selected one too: a condition just added must show its colours
// at once, so the selection is drawn as a frame around the row instead of a
// fill over it.
class TConditionColourDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The option is const, so the selected flag is taken off a copy. The base class then paints the
  // row as unselected, and the frame goes on top.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem own = option;
    const bool selected = own.state & QStyle::State_Selected;
    own.state &= ~QStyle::State_Selected;
    QStyledItemDelegate::paint(painter, own, index);
    if (!selected) return;
    // The view uses the same painter for the following rows, so pen and brush must be put back.
    painter->save();
    // Taken from the active palette, so the frame keeps its colour when the list loses the focus.
    QPen frame(option.palette.color(QPalette::Active, QPalette::Highlight), 2);
    frame.setJoinStyle(Qt::MiterJoin);
    painter->setPen(frame);
    painter->setBrush(Qt::NoBrush);
    // A pen 2 wide covers 1 pixel on each side of its line. Moving the line in by 1 keeps the
    // frame inside the row: for a row from 0 to 20 it runs from 1 to 19 and paints 0 to 20,
    // leaving the neighbours untouched.
    painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
    painter->restore();
  }
};

// In pixels. ToolButton takes 10 off for the margins, so a caption line may be 89 wide.
constexpr int kToolButtonWidth = 99;

// A caption broken at blanks into lines that fit a tool button of the bar's
// fixed width; a single word longer than that keeps a line of its own.
QString WrappedCaption(const QString& caption, const QFontMetrics& metrics, int width) {
  // Fills lines greedily: each word joins the last line if the result still fits, else it starts a
  // new one. With a width of 89, if "Refresh All" measures 70 and "Refresh All Pages" 110, the
  // result is "Refresh All" above "Pages".
  QStringList lines;
  for (const QString& word : caption.split(u' ', Qt::SkipEmptyParts)) {
    const QString joined = lines.isEmpty() ? word : lines.last() + u' ' + word;
    // Measured without the accelerator mark, which takes no room on the button. The first word
    // finds no line to join and always opens one.
    if (!lines.isEmpty() && metrics.horizontalAdvance(WithoutAcceleratorMark(joined)) <= width)
      lines.last() = joined;
    else
      lines << word;
  }
  return lines.join(u'\n');
}

QToolButton* ToolButton(QToolBar* bar, const char* name, const QString& caption, const char* hintKey) {
  auto* button = new QToolButton(bar);
  button->setObjectName(QString::fromLatin1(name));
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // Seven buttons side by side: long captions wrap instead of being cut.
  button->setText(WrappedCaption(caption, button->fontMetrics(), kToolButtonWidth - 10));
  button->setToolTip(GetUIText(QString::fromLatin1(hintKey)));
  button->setMinimumHeight(40);
  bar->addWidget(button);
  return button;
}

// The OK (default) and Cancel buttons of both dialogs, in a right-aligned
// row the caller places under its content.
QHBoxLayout* OkCancelRow(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel) {
  // Both pointers are references to the dialog's own members, so they are set for the caller. The
  // row has no parent until the caller adds it to a layout, and more buttons can be appended to
  // its right end before that.
  ok = new QPushButton(GetUIText(QStringLiteral("IDS_OK")), dialog);
  ok->setObjectName(QStringLiteral("btnOK"));
  ok->setDefault(true);
  cancel = new QPushButton(GetUIText(QStringLiteral("IDS_CANCEL")), dialog);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  return row;
}

}  // namespace

// Shared by both dialogs. Filling raises itemChanged for the rows, so a caller that listens to
// this signal must block it meanwhile, as LoadVConditionsTree does. Errors from the database pass
// through to the caller.
void FillConditionList(QListWidget* list, zdb::TADOConnection& db) {
  // Set once per list: setItemDelegate does not delete the delegate it replaces, so every reload
  // would leave another one behind.
  if (!dynamic_cast<TConditionColourDelegate*>(list->itemDelegate()))
    list->setItemDelegate(new TConditionColourDelegate(list));
  list->clear();
  for (const TConditionRow& condition : ReadConditions(db)) {
    // Given the list as parent, the item is appended at once and owned by it; the settings below
    // therefore already count as changes to a listed item.
    auto* item = new QListWidgetItem(condition.Name, list);
    // The row's ID travels with the item. Every later database call takes it from here, never from
    // the row number.
    item->setData(Qt::UserRole, condition.ID);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(condition.Use ? Qt::Checked : Qt::Unchecked);
    // Rows made before colours were kept hold 0: no colour of their own.
    if (condition.Color != 0) item->setBackground(ColourFromStored(uint(condition.Color)));
    item->setForeground(ColourFromStored(uint(condition.FontColor)));
  }
}

// Builds the controls, connects them and loads the list last, when all that FocusChanged touches
// exists. The host's functions are optional: each is tested before it is called.
TfrmConditions::TfrmConditions(zdb::TADOConnection& db, TConditionsDialogHost host, QWidget* parent)
    : QDialog(parent), FDb(db), FHost(std::move(host)) {
  setObjectName(QStringLiteral("frmConditions"));
  setWindowTitle(WithoutAcceleratorMark(GetUIText(QStringLiteral("IDS_CONDITIONS"))));
  auto* bar = new QToolBar(this);
  btnAdd1 = ToolButton(bar, "btnAdd1", QStringLiteral("&") + GetUIText(QStringLiteral("IDS_ADD")), "IDS_ADD_CONDITION_HINT");
  btnDelete1 = ToolButton(bar, "btnDelete1", GetUIText(QStringLiteral("IDS_DELETE")), "IDS_DELETE_CONDITION_HINT");
  btnRefresh1 = ToolButton(bar, "btnRefresh1", GetUITextOrDefault(QStringLiteral("IDS_REFRESH_ALL_PAGES"), QStringLiteral("Refresh All Pages")),
                           "IDS_REFRESH_ALL_PAGES_HINT");
  btnGloballyAdd = ToolButton(bar, "btnGloballyAdd", GetUIText(QStringLiteral("IDS_GLOBALLY_APPLY")), "IDS_GLOBALLY_APPLY_HINT");
  btnGloballyRemove = ToolButton(bar, "btnGloballyRemove", GetUIText(QStringLiteral("IDS_GLOBALLY_REMOVE")),
                                 "IDS_GLOBALLY_REMOVE_HINT");
  // The colours are the condition marker's, not the page's: the captions are
  // the short forms of the buttons' hints ("Background Color", "Text Color").
  const auto shortHint = [](const char* key) { return GetUIText(QString::fromLatin1(key)).section(u'|', 0, 0); };
  btnBackColor = ToolButton(bar, "btnBackColor", shortHint("IDS_BACK_COLOR_CONDITION_HINT"), "IDS_BACK_COLOR_CONDITION_HINT");
  btnFontColor = ToolButton(bar, "btnFontColor", shortHint("IDS_FONT_COLOR_CONDITION_HINT"), "IDS_FONT_COLOR_CONDITION_HINT");
  labConditions = new QLabel(WithoutAcceleratorMark(GetUIText(QStringLiteral("IDS_CONDITIONS"))), this);
  vtCon = new QListWidget(this);
  vtCon->setObjectName(QStringLiteral("vtCon"));
  vtCon->setFixedWidth(193);
  labNotes = new QLabel(GetUIText(QStringLiteral("IDS_NOTES")) + QLatin1Char(':'), this);
  rvNotesDocument = new rv::TRichViewEdit(this);
  // The document holds the notes and the view shows them; loading, saving and the Modified flag
  // all go through the document.
  rvNotes = rv::CreateView(*rvNotesDocument, this);
  rvNotes->setObjectName(QStringLiteral("rvNotes"));
  labEffects = new QLabel(QStringLiteral("The Effects of Checking/Un-checking a Condition"), this);
  labInclude = new QLabel(GetUIText(QStringLiteral("IDS_INCLUDE_CONDITION")), this);
  labExclude = new QLabel(GetUIText(QStringLiteral("IDS_EXCLUDE_CONDITION")), this);
  // Each line of the legend beside the tick the list shows for it.
  const auto legendLine = [this](QLabel* text, const char* name, bool ticked) {
    auto* picture = new QLabel(this);
    picture->setObjectName(QString::fromLatin1(name));
    // Drawn with the list's own style, so vtCon has to exist before the legend is built.
    picture->setPixmap(CheckBoxPicture(*vtCon, ticked));
    auto* line = new QHBoxLayout;
    line->addWidget(picture);
    line->addWidget(text, 1);
    return line;
  };
  QHBoxLayout* buttons = OkCancelRow(this, btnOK, btnCancel);
  auto* btnHelp = NewHelpButton(this);
  buttons->addWidget(btnHelp);
  InstallWindowHelp(this, {10225, QStringLiteral("TfrmConditions")}, btnHelp);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(bar);
  auto* grid = new QGridLayout;
  grid->addWidget(labConditions, 0, 0);
  grid->addWidget(labNotes, 0, 1);
  // Spans the four rows beside it, from the notes down to the second legend line.
  grid->addWidget(vtCon, 1, 0, 4, 1);
  grid->addWidget(rvNotes, 1, 1);
  grid->addWidget(labEffects, 2, 1);
  grid->addLayout(legendLine(labInclude, "imgInclude", true), 3, 1);
  grid->addLayout(legendLine(labExclude, "imgExclude", false), 4, 1);
  // Extra height goes to the row of the notes; the legend lines below keep theirs.
  grid->setRowStretch(1, 1);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  resize(735, 397);

  connect(btnAdd1, &QToolButton::clicked, this, &TfrmConditions::btnAddClick);
  connect(btnDelete1, &QToolButton::clicked, this, &TfrmConditions::btnDeleteClick);
  connect(btnRefresh1, &QToolButton::clicked, this, [this] {
    if (FHost.RefreshAllPages) FHost.RefreshAllPages();
  });
  connect(btnGloballyAdd, &QToolButton::clicked, this, [this] {
    if (vtCon->currentItem() && FHost.AddToAll) FHost.AddToAll(vtCon->currentItem()->text());
  });
  connect(btnGloballyRemove, &QToolButton::clicked, this, [this] {
    if (vtCon->currentItem() && FHost.RemoveFromAll) FHost.RemoveFromAll(vtCon->currentItem()->text());
  });
  connect(btnBackColor, &QToolButton::clicked, this, [this] { ChooseColour(false); });
  connect(btnFontColor, &QToolButton::clicked, this, [this] { ChooseColour(true); });
  connect(vtCon, &QListWidget::currentItemChanged, this, &TfrmConditions::FocusChanged);
  // Qt raises this for any change to an item, not just its tick. FLoaded and the signal blockers
  // keep filling and recolouring from being taken for a switch.
  connect(vtCon, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    if (!FLoaded) return;
    try {
      // The pages that carry the condition leave (or rejoin) the outputs at
      // once, as the page's Conditions tab and the trees then show.
      SwitchCondition(FDb, item->data(Qt::UserRole).toInt(), item->checkState() == Qt::Checked);
    } catch (const std::exception& e) {
      Failed("vtConChecked", e);
    }
  });
  connect(btnOK, &QPushButton::clicked, this, &TfrmConditions::btnOKClick);
  // Drops only the unsaved notes of the current row. Added and deleted conditions, ticks and
  // colours were written when they were made.
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  LoadVConditionsTree();
}

TfrmConditions::~TfrmConditions() = default;

// For failed changes to the database: the handler's name goes to the log only, the user sees the
// rollback message with the exception's text.
void TfrmConditions::Failed(const char* handler, const std::exception& e) {
  MainLog().LogError(QString::fromLatin1(handler) + QStringLiteral(" exception: ") + QString::fromUtf8(e.what()));
  TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_PAGE_CHANGE_ROLLED_BACK"),
                       QString::fromUtf8(e.what()), MB_OK | MB_ICONWARNING, this);
}

// 0 stands for no current row; SaveNotes treats it as nothing to save.
int TfrmConditions::FocusedId() const {
  return vtCon->currentItem() ? vtCon->currentItem()->data(Qt::UserRole).toInt() : 0;
}

// Rebuilds the list and selects its first row. Unsaved notes are not written here, so a caller
// that may have some calls SaveNotes first.
void TfrmConditions::LoadVConditionsTree() {
  MainLog().LogMessage(QStringLiteral("LoadVConditionsTree"));
  // While this is false, FocusChanged and the tick handler return at once, so a half-filled list
  // cannot cause any writes.
  FLoaded = false;
  try {
    const QSignalBlocker block(vtCon);
    FillConditionList(vtCon, FDb);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("LoadVConditionsTree exception: ") + QString::fromUtf8(e.what()));
  }
  // Matches no condition, so FocusChanged loads the notes of the first row even if that condition
  // was shown before the reload.
  FLastFocusedId = -1;
  FLoaded = true;
  if (vtCon->count() > 0) {
    vtCon->setCurrentRow(0);
    // Usually setCurrentRow has already led here through its signal, and the ID test makes this
    // second call return early. It matters when the row was current before and no signal came.
    FocusChanged(vtCon->currentItem(), nullptr);
  }
}

// Saves the notes of the row left, then loads those of the row entered. The order matters, as both
// use the same document.
void TfrmConditions::FocusChanged(QListWidgetItem* current, QListWidgetItem* previous) {
  if (!FLoaded) return;
  try {
    // The notes of the condition left are kept.
    if (previous && previous != current) SaveNotes(previous->data(Qt::UserRole).toInt());
    const int id = current ? current->data(Qt::UserRole).toInt() : 0;
    // The same condition is not loaded twice, which would also throw away edits begun since.
    if (id == FLastFocusedId) return;
    FLastFocusedId = id;
    rvNotesDocument->Clear();
    const QByteArray notes = id ? ConditionNotes(FDb, id) : QByteArray();
    if (!notes.isEmpty()) {
      QBuffer buffer;
      buffer.setData(notes);
      buffer.open(QIODevice::ReadOnly);
      if (!rvNotesDocument->LoadRVFFromStream(buffer)) {
        // A failed load may leave part of the notes behind, so the document is emptied again.
        rvNotesDocument->Clear();
        MainLog().LogMessage(QStringLiteral("LoadRVFFromStream ABC57 exception: unreadable notes"));
      }
    }
    // The layout has to be computed anew after the content was replaced, also when it is now
    // empty.
    rvNotesDocument->Format();
    // Notes just loaded are no edit. If the flag stayed set, SaveNotes would write them back on
    // the next change of row.
    rvNotesDocument->Modified = false;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("vtConFocusChanged exception: ") + QString::fromUtf8(e.what()));
  }
}

// True also when there was nothing to save; false only after a failure the user has been told of.
// btnOKClick relies on this to decide whether to close.
bool TfrmConditions::SaveNotes(int id) {
  if (!rvNotesDocument->Modified || id <= 0) return true;
  try {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // Thrown into the catch below, so a failed stream is reported like a failed database write and
    // nothing is stored.
    if (!rvNotesDocument->SaveRVFToStream(buffer)) throw std::runtime_error("the notes could not be written");
    SetConditionNotes(FDb, id, buffer.data());
    // Cleared only after the write succeeded, so after a failure the notes still count as unsaved.
    rvNotesDocument->Modified = false;
    return true;
  } catch (const std::exception& e) {
    Failed("vtConChange", e);
    return false;
  }
}

void TfrmConditions::btnAddClick() {
  MainLog().LogMessage(QStringLiteral("btnAddClick"));
  try {
    if (!FHost.GetResponse) return;
    const std::optional<QString> name = FHost.GetResponse(GetUIText(QStringLiteral("IDS_NEW_CONDITION")),
                                                          GetUIText(QStringLiteral("IDS_CONDITION_NAME")), QString());
    if (!name || name->trimmed().isEmpty()) return;
    // The reload below replaces the document's content, so the current notes are written first.
    SaveNotes(FocusedId());
    int id = 0;
    // An empty answer means the row was added and id holds its key; otherwise it is the key of the
    // message to show, and the list stays as it is.
    const QString refusal = AddConditionRow(FDb, *name, &id);
    if (!refusal.isEmpty()) {
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), refusal, {}, MB_OK | MB_ICONWARNING, this);
      return;
    }
    LoadVConditionsTree();
    // Looked up by ID because the new row may stand anywhere in the order ReadConditions gives.
    // Making it current loads its notes through FocusChanged.
    for (int row = 0; row < vtCon->count(); ++row) {
      if (vtCon->item(row)->data(Qt::UserRole).toInt() == id) vtCon->setCurrentRow(row);
    }
  } catch (const std::exception& e) {
    Failed("btnAddClick", e);
  }
}

void TfrmConditions::btnDeleteClick() {
  if (vtCon->count() == 0 || !vtCon->currentItem()) return;
  if (TranslatedMessageBox(QStringLiteral("IDS_CONFIRM"), QStringLiteral("IDS_CONFIRM_DELETE_CONDITION"), {},
                           MB_YESNO | MB_ICONQUESTION, this) != mrYes)
    return;
  try {
    const int row = vtCon->currentRow();
    // The database comes first: if this throws, the item is still in the list and nothing on
    // screen has changed.
    DeleteConditionRow(FDb, FocusedId());
    // Taking the item out moves the current row. Without this, FocusChanged would run in the
    // middle and try to save notes for the condition just deleted.
    FLoaded = false;
    // Edits to the deleted condition's notes have no row left to go to.
    rvNotesDocument->Modified = false;
    // takeItem passes ownership to the caller, so the item has to be deleted here.
    delete vtCon->takeItem(row);
    MainLog().LogMessage(QStringLiteral("vtCon entry deleted"));
    FLoaded = true;
    FLastFocusedId = -1;
    if (vtCon->count() > 0) {
      // Stays at the same position, or goes to the new last row: deleting row 2 of 3 leaves 2
      // rows, and min(2, 1) selects row 1.
      vtCon->setCurrentRow(std::min(row, vtCon->count() - 1));
      FocusChanged(vtCon->currentItem(), nullptr);
    } else {
      rvNotesDocument->Clear();
      rvNotesDocument->Format();
    }
  } catch (const std::exception& e) {
    Failed("btnDeleteClick", e);
  }
}

// Serves both colour buttons; font chooses which of the two colours is asked for and replaced.
void TfrmConditions::ChooseColour(bool font) {
  QListWidgetItem* item = vtCon->currentItem();
  if (!item) return;
  TDialogRequest request;
  request.kind = TDialogKind::Color;
  request.formName = font ? QStringLiteral("cobFontColor") : QStringLiteral("cobColor");
  // The colour goes to the dialog as a name such as "#ff0000", and the answer's text is read back
  // as a colour below.
  request.initialPath = (font ? item->foreground().color() : BackgroundOf(item)).name();
  request.owner = this;
  const TDialogAnswer answer = RunDialog(request);
  const QColor colour(answer.text);
  if (answer.result != mrOk || !colour.isValid()) return;
  try {
    // Both colours are stored together, so the one not chosen is carried over from the item. For a
    // row without a background of its own, choosing a font colour therefore stores white as well.
    const QColor back = font ? BackgroundOf(item) : colour;
    const QColor fore = font ? colour : item->foreground().color();
    SetConditionColours(FDb, FocusedId(), int(ColourToStored(back)), int(ColourToStored(fore)));
    // Recolouring raises itemChanged, which the tick handler would answer with a needless
    // SwitchCondition.
    const QSignalBlocker block(vtCon);
    item->setBackground(back);
    item->setForeground(fore);
  } catch (const std::exception& e) {
    Failed(font ? "cobFontColorChange" : "cobColorChange", e);
  }
}

// Only the current row's notes can still be unsaved. If writing them fails, the dialog stays open
// and the text is not lost.
void TfrmConditions::btnOKClick() {
  if (SaveNotes(FocusedId())) done(mrOk);
}

// A plain picker over the same list; it changes nothing in the database and leaves the choice in
// ChosenId.
TfrmInsertCondition::TfrmInsertCondition(zdb::TADOConnection& db, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmInsertCondition"));
  setWindowTitle(GetUIText(QStringLiteral("IDS_INSERT_CONDITION")));
  vtCon = new QListWidget(this);
  vtCon->setObjectName(QStringLiteral("vtCon"));
  QHBoxLayout* buttons = OkCancelRow(this, btnOK, btnCancel);
  auto* btnHelp = NewHelpButton(this);
  buttons->addWidget(btnHelp);
  InstallWindowHelp(this, {10225, QStringLiteral("TfrmInsertCondition")}, btnHelp);
  auto* layout = new QVBoxLayout(this);
  auto* prompt = new QLabel(GetUIText(QStringLiteral("IDS_INSERT_CONDITION_PROMPT")), this);
  prompt->setObjectName(QStringLiteral("labPrompt"));
  prompt->setWordWrap(true);
  prompt->setBuddy(vtCon);
  layout->addWidget(prompt);
  layout->addWidget(vtCon);
  layout->addLayout(buttons);
  resize(234, 255);
  try {
    FillConditionList(vtCon, db);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("LoadVConditionsTree exception: ") + QString::fromUtf8(e.what()));
  }
  // The boxes show Use; switching is the manager's.
  for (int row = 0; row < vtCon->count(); ++row) vtCon->item(row)->setFlags(vtCon->item(row)->flags() & ~Qt::ItemIsUserCheckable);
  // With the first row current, OK works without a click in the list.
  if (vtCon->count() > 0) vtCon->setCurrentRow(0);
  connect(btnOK, &QPushButton::clicked, this, &TfrmInsertCondition::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmInsertCondition::btnOKClick() {
  if (!vtCon->currentItem()) return;
  // Set before done(), since the caller reads it once the dialog has closed. Without a current row
  // OK does nothing.
  ChosenId = vtCon->currentItem()->data(Qt::UserRole).toInt();
  done(mrOk);
}

int ShowConditionsDialog(zdb::TADOConnection& db, TConditionsDialogHost host, QWidget* owner) {
  TfrmConditions dialog(db, std::move(host), owner);
  return ExecModal(dialog, QStringLiteral("TfrmConditions"));
}

std::optional<int> ChooseConditionToInsert(zdb::TADOConnection& db, QWidget* owner) {
  // The constructor already fills the list, so it can be tested for rows before the dialog is
  // shown.
  TfrmInsertCondition dialog(db, owner);
  // An empty list would leave the author guessing where conditions come from.
  if (dialog.vtCon->count() == 0) {
    TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_NO_CONDITIONS_YET"), QString(),
                         MB_OK | MB_ICONINFORMATION, owner);
    return std::nullopt;
  }
  // Anything but OK with a real ID counts as no choice, so callers that get a value can rely on it
  // being above 0.
  if (ExecModal(dialog, QStringLiteral("TfrmInsertCondition")) != mrOk || dialog.ChosenId <= 0) return std::nullopt;
  return dialog.ChosenId;
}

}  // namespace zeruzi
