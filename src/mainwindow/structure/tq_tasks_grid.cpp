// tq_tasks_grid.cpp
#include "mainwindow/structure/tq_tasks_grid.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/questions.h"
#include "app/ui_texts.h"
#include "mainwindow/structure/tq_tasks.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// Turns presses and cell moves on a tasks table into calls on the tasks model. The toolbar
// handlers take the current row, hide the calendar where rows will change, and call the model. A
// cell move reaches gridTasksColEnter, which toggles a done mark and queues a move to the To Do
// column. A press on a date cell goes to ShowDatePickerFor, which remembers the cell in
// FPickerCell so that the calendar's handlers know where to write. FEntering is set while the code
// itself changes rows or moves the selection, so those moves are not taken for the user's.
const QColor kGridBackground(236, 245, 255);
const QColor kGridFixed(102, 153, 255);
// Indexed by priority minus one, so the order matters: priority 2 takes entry 1, the orange.
const QColor kPriorityColours[] = {QColor(214, 40, 40), QColor(240, 160, 20), QColor(60, 150, 60)};

bool IsDateColumn(int column) {
  return column == TTasksModel::ColDateDue || column == TTasksModel::ColDateCompleted ||
         column == TTasksModel::ColDateAdded;
}

// The cell pictures: a coloured disc with the priority's digit; a ticked or an
// empty box for done and open.
QPixmap PriorityPicture(int priority) {
  // The priority must be 1, 2 or 3, since nothing in here checks it before it picks a colour. The
  // constructor passes these three literally and paint tests the range first.
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(kPriorityColours[priority - 1]);
  // The one pixel left free around the 14-pixel disc gives its smoothed edge room inside the
  // 16-pixel picture.
  p.drawEllipse(QRectF(1, 1, 14, 14));
  QFont font = p.font();
  font.setPixelSize(10);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString::number(priority));
  return pixmap;
}

QPixmap DonePicture(bool done) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(90, 90, 90), 1));
  p.setBrush(Qt::white);
  // The half-pixel corners keep the box sharp under antialiasing: a line one pixel wide centred on
  // 2.5 fills exactly pixel 2, and 2.5 + 11 = 13.5 fills pixel 13.
  p.drawRect(QRectF(2.5, 2.5, 11, 11));
  if (done) {
    QPainterPath tick;
    tick.moveTo(4.5, 8);
    tick.lineTo(7, 11);
    tick.lineTo(12, 4.5);
    p.setPen(QPen(QColor(30, 140, 30), 2));
    // drawPath also fills with the current brush and closes an open path to do so, so the white
    // brush would paint a triangle behind the tick.
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
  }
  return pixmap;
}

}  // namespace

void TTasksCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  try {
    const int column = index.column();
    if (column != TTasksModel::ColPriority && column != TTasksModel::ColDone) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    // The base class is not called for the two picture columns, so their background and selection
    // colour have to be painted here, before the picture.
    painter->fillRect(option.rect, option.state & QStyle::State_Selected ? option.palette.highlight()
                                                                         : option.palette.base());
    const QVariant value = index.data(Qt::EditRole);
    if (column == TTasksModel::ColDone) {
      // A tick needs the value 1 exactly. An empty value converts to 0 and shows the open box.
      painter->drawPixmap(option.rect.topLeft(), DonePicture(value.toInt() == 1));
    } else if (value.isValid() && value.toInt() >= 1 && value.toInt() <= 3) {
      // The range test above keeps the colour index within 0 to 2. A stored 0 or 4 gets the
      // background only.
      painter->drawPixmap(option.rect.topLeft(), PriorityPicture(value.toInt()));
    }
  } catch (const std::exception& e) {
    // The error is logged and ends here, because Qt does not support exceptions passing out
    // through its event handling.
    MainLog().LogError(QStringLiteral("gridTasksDrawColumnCell exception: ") + QString::fromUtf8(e.what()));
    MainLog().LogMessage(QStringLiteral("* gridTasksDrawColumnCell Exception: ") + QString::fromUtf8(e.what()));
  }
}

QWidget* TTasksCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
  // Dates are set through the calendar only.
  if (IsDateColumn(index.column())) return nullptr;
  return QStyledItemDelegate::createEditor(parent, option, index);
}

TTasksGrid::TTasksGrid(Tdm& dataModule, QWidget* parent) : QWidget(parent), dm(dataModule) {
  setObjectName(QStringLiteral("TasksGrid"));
  // The model is a child of this widget and is freed with it. It has to exist before the view is
  // given it and before the titles are loaded at the end.
  Model = new TTasksModel(dm, this);

  const auto button = [this](const char* name, const QPixmap& picture) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(QIcon(picture));
    b->setAutoRaise(true);
    return b;
  };
  QPixmap plus(16, 16);
  plus.fill(Qt::transparent);
  {
    // The inner block ends the painter before the pixmap is copied into a button's icon.
    QPainter p(&plus);
    p.setPen(QPen(QColor(30, 140, 30), 3));
    p.drawLine(8, 2, 8, 14);
    p.drawLine(2, 8, 14, 8);
  }
  QPixmap cross(16, 16);
  cross.fill(Qt::transparent);
  {
    QPainter p(&cross);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 30, 30), 3));
    p.drawLine(3, 3, 13, 13);
    p.drawLine(13, 3, 3, 13);
  }
  btnAddTask = button("btnAddTask", plus);
  btnDeleteTask = button("btnDeleteTask", cross);
  btnTaskPri1 = button("btnTaskPri1", PriorityPicture(1));
  btnTaskPri2 = button("btnTaskPri2", PriorityPicture(2));
  btnTaskPri3 = button("btnTaskPri3", PriorityPicture(3));

  gridTasks = new QTableView(this);
  gridTasks->setObjectName(QStringLiteral("gridTasks"));
  gridTasks->setModel(Model);
  // A view does not take ownership of its delegate, so the delegate gets the grid as its parent.
  gridTasks->setItemDelegate(new TTasksCellDelegate(gridTasks));
  gridTasks->verticalHeader()->setVisible(false);
  // Single cells are selected, not rows, because the column entered decides what happens: toggle,
  // move on, edit or pick a date.
  gridTasks->setSelectionBehavior(QAbstractItemView::SelectItems);
  gridTasks->setSelectionMode(QAbstractItemView::SingleSelection);
  // CurrentChanged lets an editable cell open its editor as soon as it becomes current. A new task
  // can therefore be typed into without another click.
  gridTasks->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked |
                             QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  gridTasks->setTabKeyNavigation(true);
  // One width for each column, in the order of the model's Column enumeration. A new column needs
  // an entry here too, or the loop reads past the end. Each gets 6 pixels more, so the priority
  // column becomes 16 + 6 = 22 wide.
  const int widths[] = {16, 16, 394, 70, 87, 78, 76};
  for (int c = 0; c < TTasksModel::ColumnCount; ++c) gridTasks->setColumnWidth(c, widths[c] + 6);
  gridTasks->horizontalHeader()->setStretchLastSection(true);
  gridTasks->setStyleSheet(
      QStringLiteral("QTableView { background-color: %1; }"
                     "QHeaderView::section { background-color: %2; color: white; font-weight: bold; }")
          .arg(kGridBackground.name(), kGridFixed.name()));

  // The picker is a child of this widget but in none of its layouts, so it can be moved freely
  // over the grid.
  pnlDatePicker = new QFrame(this);
  pnlDatePicker->setObjectName(QStringLiteral("pnlDatePicker"));
  pnlDatePicker->setFrameShape(QFrame::Box);
  pnlDatePicker->setAutoFillBackground(true);
  rxCalendar = new QCalendarWidget(pnlDatePicker);
  rxCalendar->setObjectName(QStringLiteral("rxCalendar"));
  btnCalOk = new QPushButton(QStringLiteral("&OK"), pnlDatePicker);
  btnCalOk->setObjectName(QStringLiteral("btnCalOk"));
  btnCalCancel = new QPushButton(QStringLiteral("&Cancel"), pnlDatePicker);
  btnCalCancel->setObjectName(QStringLiteral("btnCalCancel"));
  auto* pickerLayout = new QVBoxLayout(pnlDatePicker);
  pickerLayout->setContentsMargins(4, 4, 4, 4);
  pickerLayout->addWidget(rxCalendar);
  auto* pickerButtons = new QHBoxLayout;
  pickerButtons->addWidget(btnCalOk);
  pickerButtons->addWidget(btnCalCancel);
  pickerLayout->addLayout(pickerButtons);
  // No outer layout sizes the picker, so it takes the size of its contents here, once they are all
  // in place.
  pnlDatePicker->adjustSize();
  pnlDatePicker->hide();

  auto* toolbar = new QHBoxLayout;
  toolbar->setContentsMargins(0, 0, 0, 0);
  for (QToolButton* b : {btnAddTask, btnDeleteTask, btnTaskPri1, btnTaskPri2, btnTaskPri3}) toolbar->addWidget(b);
  toolbar->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(toolbar);
  layout->addWidget(gridTasks);

  connect(btnAddTask, &QToolButton::clicked, this, &TTasksGrid::btnAddTaskClick);
  connect(btnDeleteTask, &QToolButton::clicked, this, &TTasksGrid::btnDeleteTaskClick);
  connect(btnTaskPri1, &QToolButton::clicked, this, [this] { btnTaskPriClick(1); });
  connect(btnTaskPri2, &QToolButton::clicked, this, [this] { btnTaskPriClick(2); });
  connect(btnTaskPri3, &QToolButton::clicked, this, [this] { btnTaskPriClick(3); });
  // The selection model comes with setModel, so this connection must follow it. Setting another
  // model later would bring a new selection model without this connection.
  connect(gridTasks->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { gridTasksColEnter(current); });
  // pressed also comes for the cell that is already current, where currentChanged stays silent, so
  // a second press on the same date cell opens the picker again.
  connect(gridTasks, &QTableView::pressed, this, &TTasksGrid::ShowDatePickerFor);
  connect(rxCalendar, &QCalendarWidget::clicked, this, &TTasksGrid::rxCalendarClick);
  connect(btnCalOk, &QPushButton::clicked, this, &TTasksGrid::btnCalOkClick);
  connect(btnCalCancel, &QPushButton::clicked, this, &TTasksGrid::btnCalCancelClick);
  LoadInternationalStrings();
}

TTasksGrid::~TTasksGrid() = default;

void TTasksGrid::LoadInternationalStrings() {
  btnAddTask->setToolTip(GetUIText(QStringLiteral("IDS_ADD_NEW_TASK")));
  btnDeleteTask->setToolTip(GetUIText(QStringLiteral("IDS_DELETE_TASK")));
  btnTaskPri1->setToolTip(LoadStrWV(QStringLiteral("IDS_SET_TASK_PRIORITY"), QStringLiteral("1")));
  btnTaskPri2->setToolTip(LoadStrWV(QStringLiteral("IDS_SET_TASK_PRIORITY"), QStringLiteral("2")));
  btnTaskPri3->setToolTip(LoadStrWV(QStringLiteral("IDS_SET_TASK_PRIORITY"), QStringLiteral("3")));
  // Makes the view ask the model again for the titles of columns 0 to 6.
  emit Model->headerDataChanged(Qt::Horizontal, 0, TTasksModel::ColumnCount - 1);
}

void TTasksGrid::Reload() {
  // The picker belongs to a cell of the rows about to be replaced.
  pnlDatePicker->hide();
  FEntering = true;
  Model->Reload();
  FEntering = false;
}

void TTasksGrid::TabChanged(bool tasksActive) {
  pnlDatePicker->hide();
  if (tasksActive && Model->rowCount() > 0) {
    // Without a current cell CurrentRow gives -1, which becomes row 0. A current row 4 stays 4.
    // The caller's test for rows makes row 0 exist.
    const int row = std::max(CurrentRow(), 0);
    gridTasks->setCurrentIndex(Model->index(row, TTasksModel::ColToDo));
  }
}

int TTasksGrid::CurrentRow() const { return gridTasks->currentIndex().isValid() ? gridTasks->currentIndex().row() : -1; }

void TTasksGrid::btnAddTaskClick() {
  try {
    pnlDatePicker->hide();
    FEntering = true;
    const int row = Model->AddTask();
    FEntering = false;
    // The guard is already off, but entering To Do only hides the calendar in gridTasksColEnter. A
    // negative row means that nothing was added, and the selection stays where it is.
    if (row >= 0) gridTasks->setCurrentIndex(Model->index(row, TTasksModel::ColToDo));
  } catch (const std::exception& e) {
    // A guard left on would make gridTasksColEnter ignore each later cell move, so the failure
    // path clears it too.
    FEntering = false;
    MainLog().LogError(QStringLiteral("btnAddTaskClick exception: ") + QString::fromUtf8(e.what()));
  }
}

void TTasksGrid::btnDeleteTaskClick() {
  try {
    if (dm.mw.Busy || Model->rowCount() == 0) return;
    const int row = CurrentRow();
    if (row < 0) return;
    MainLog().LogMessage(QStringLiteral("btnDeleteTaskClick"));
    // The answer 0 means go ahead. Any other result leaves the task in place.
    if (ConfirmWithDontAskAgain(QStringLiteral("IDS_CONFIRM"), QStringLiteral("IDS_MSG_CONFIRM_DELETE_TASK"),
                                QStringLiteral("DeleteTask")) != 0)
      return;
    pnlDatePicker->hide();
    // When the current row is removed the view makes a neighbouring cell current. Without the
    // guard this could count as an entry and toggle another task's done mark.
    FEntering = true;
    Model->DeleteTask(row);
    FEntering = false;
  } catch (const std::exception& e) {
    FEntering = false;
    MainLog().LogError(QStringLiteral("btnDeleteTaskClick exception: ") + QString::fromUtf8(e.what()));
  }
}

void TTasksGrid::btnTaskPriClick(int priority) {
  try {
    if (dm.mw.Busy || Model->rowCount() == 0) return;
    const int row = CurrentRow();
    if (row < 0) return;
    // A cell still being typed into loses the focus and so is written first.
    gridTasks->setFocus();
    Model->SetTaskPriority(row, priority);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnTaskPri1Click exception: ") + QString::fromUtf8(e.what()));
  }
}

void TTasksGrid::gridTasksColEnter(const QModelIndex& current) {
  // An invalid index arrives when no cell is current any more, for example after the last row is
  // gone.
  if (FEntering || !current.isValid()) return;
  try {
    // Moving into a text cell (and so into its editor) closes the calendar.
    if (!IsDateColumn(current.column())) pnlDatePicker->hide();
    if (current.column() != TTasksModel::ColDone && current.column() != TTasksModel::ColPriority) return;
    // Stays set past the end of this method, until the queued step has moved the selection. Cell
    // changes in between are ignored.
    FEntering = true;
    const int row = current.row();
    // Pressing Done in row 4 toggles it here, then the queued step makes To Do of row 4 current.
    // The next press on Done is a new entry and toggles it back. If Done stayed current, that
    // press would raise no currentChanged.
    if (current.column() == TTasksModel::ColDone) Model->ToggleTaskDone(row);
    // The priority changes only through the toolbar; the done mark toggles
    // once per entry, so the selection moves on to the task's text.
    QMetaObject::invokeMethod(
        this,
        [this, row] {
          // The move is queued because the view is still handling the current change. Rows may go
          // before it runs: with three rows left, a remembered row 3 fails the test and the
          // selection stays.
          if (row < Model->rowCount()) gridTasks->setCurrentIndex(Model->index(row, TTasksModel::ColToDo));
          FEntering = false;
        },
        Qt::QueuedConnection);
  } catch (const std::exception& e) {
    FEntering = false;
    MainLog().LogError(QStringLiteral("gridTasksColEnter exception: ") + QString::fromUtf8(e.what()));
  }
}

void TTasksGrid::ShowDatePickerFor(const QModelIndex& index) {
  try {
    // Hiding comes before the tests, so that a press on any other kind of cell closes an open
    // picker.
    pnlDatePicker->hide();
    if (!index.isValid() || !IsDateColumn(index.column())) return;
    // Kept as a persistent index, which follows its row when others are inserted or removed and
    // turns invalid when the row itself goes. The calendar handlers test for that before they
    // write.
    FPickerCell = index;
    const QRect cell = gridTasks->visualRect(index);
    // visualRect counts from the viewport, the picker's position from this widget, hence the
    // mapping. QRect's bottom is its last line, so one is added: a cell at 40 with height 30 ends
    // at 69 and the picker starts at 70.
    const QPoint below = gridTasks->viewport()->mapTo(this, cell.bottomLeft() + QPoint(0, 1));
    pnlDatePicker->move(below);
    const QDate date = index.data(Qt::EditRole).toDate();
    // An empty date cell leaves the calendar on the date it had before.
    if (date.isValid()) rxCalendar->setSelectedDate(date);
    pnlDatePicker->raise();
    pnlDatePicker->show();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("AppMessages exception: ") + QString::fromUtf8(e.what()));
  }
}

void TTasksGrid::rxCalendarClick(QDate date) {
  try {
    // A click on a day is stored at once and the picker stays open, so another day can be tried.
    if (FPickerCell.isValid()) Model->setData(FPickerCell, date);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("rxCalendarClick exception: ") + QString::fromUtf8(e.what()));
  }
}

void TTasksGrid::btnCalOkClick() {
  try {
    // Writes the selected date even if no day was clicked, which covers a date reached with the
    // keyboard or the one the picker opened with.
    if (FPickerCell.isValid()) Model->setData(FPickerCell, rxCalendar->selectedDate());
    pnlDatePicker->hide();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnCalOkClick exception: ") + QString::fromUtf8(e.what()));
  }
}

// Writes nothing and takes nothing back: a day clicked before has already been stored by
// rxCalendarClick.
void TTasksGrid::btnCalCancelClick() { pnlDatePicker->hide(); }

}  // namespace zeruzi
