// tq_page_element_dialogs.cpp
#include "pageprops/ui/tq_page_element_dialogs.h"
#include "pageprops/ui/dialog_parts.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "pageprops/status_image_lists.h"
#include "platform/ui/modal.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// The label of a form field: the UI text with one colon after it, whether
// or not the text brings its own.
QString FieldLabel(const char* key) {
  // Trimming comes first, so that a colon followed by blanks is still found at the end. The loop
  // removes several colons, including the full-width one: "Width::" gives "Width:".
  QString text = GetUIText(QString::fromLatin1(key)).trimmed();
  while (text.endsWith(u':') || text.endsWith(u'\uFF1A')) text.chop(1);
  return text + u':';
}

// One row of the list of common images: the key of its caption and the part of the file name that
// its two pictures share.
struct TReadyPair {
  const char* key;
  const char* name;  // between "ParagraphHidden"/"ParagraphVisible" and ".gif"
};
// The list is filled in this order and its row number is used to index this table, so the list
// must not be sorted or filtered. The empty name in the first row stands for the plain pair, which
// ShowDefaults also uses.
constexpr TReadyPair kReadyPairs[] = {
    {"IDS_EXP_ARROW_BLACK", ""},           {"IDS_EXP_ARROW_BLUE", "ArrowBlue"},
    {"IDS_EXP_ARROW_GREEN", "ArrowGreen"}, {"IDS_EXP_ARROW_RED", "ArrowRed"},
    {"IDS_EXP_ARROW_YELLOW", "ArrowYellow"}, {"IDS_EXP_ARROW_ORANGE", "ArrowOrange"},
    {"IDS_EXP_ARROW_GOLD", "ArrowGold"},   {"IDS_EXP_LONG_ARROW_GREEN", "LongArrowGreen"},
    {"IDS_EXP_SQUARE_GREY", "SquareGrey"}, {"IDS_EXP_SQUARE_BLUE", "SquareBlue"},
    {"IDS_EXP_SQUARE_GREEN", "SquareGreen"}, {"IDS_EXP_SQUARE_RED", "SquareRed"},
    {"IDS_EXP_SQUARE_YELLOW", "SquareYellow"}, {"IDS_EXP_SQUARE_ORANGE", "SquareOrange"},
    {"IDS_EXP_SQUARE_BLACK", "SquareBlack"}, {"IDS_EXP_PLUS_MINUS_GREEN", "PlusMinusGreen"},
    {"IDS_EXP_BALL_BLUE", "BallBlue"},     {"IDS_EXP_BALL_GREEN", "BallGreen"},
    {"IDS_EXP_BALL_RED", "BallRed"},       {"IDS_EXP_BALL_YELLOW", "BallYellow"},
    {"IDS_EXP_TICK_CROSS", "TickCross"},   {"IDS_EXP_FOLDERS", "Folders"},
};

// Example: true with "ArrowBlue" gives "ParagraphHiddenArrowBlue.gif", and false with an empty
// name gives "ParagraphVisible.gif".
QString PairFile(bool hidden, const char* name) {
  return (hidden ? QStringLiteral("ParagraphHidden") : QStringLiteral("ParagraphVisible")) + QLatin1String(name) +
         QStringLiteral(".gif");
}

// Each width entry is its line, in the chosen colour.
class TLineWidthDelegate : public QStyledItemDelegate {
 public:
  // Keeps the address of the colour, not a copy, so each painting uses the present value. The
  // colour must outlive the delegate.
  TLineWidthDelegate(const QColor* colour, QObject* parent) : QStyledItemDelegate(parent), FColour(colour) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    painter->save();
    // The clip keeps a thick line from running into the neighbouring rows.
    painter->setClipRect(option.rect);
    painter->fillRect(option.rect, option.palette.base());
    const int y = (option.rect.top() + option.rect.bottom()) / 2;
    // The row number sets the thickness: row 0 is drawn 1 wide and row 5 is drawn 6 wide. This
    // fits only while the entries run upwards from 1 without gaps.
    painter->setPen(QPen(*FColour, index.row() + 1, Qt::SolidLine, Qt::FlatCap));
    painter->drawLine(option.rect.left() + 2, y, option.rect.right() - 2, y);
    // Selection is shown as an outline, not a filled background, so the line stays visible in its
    // own colour. Moving the rectangle in by 1 keeps the pen of width 2 inside the row.
    if (option.state & QStyle::State_Selected) {
      painter->setPen(QPen(option.palette.highlight().color(), 2));
      painter->setBrush(Qt::NoBrush);
      painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
    }
    // The view goes on using this painter for other rows, so pen, brush and clip have to be put
    // back.
    painter->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // A fixed height of 16 leaves room for the thickest line, 6, and for the selection outline
    // above and below it.
    return {QStyledItemDelegate::sizeHint(option, index).width(), 16};
  }

 private:
  const QColor* FColour;
};

// The closed width box shows the chosen entry as its line too, never the
// entry's number: the frame and arrow as the style draws them, the line in
// the field where the text would be.
class TLineWidthBox : public QComboBox {
 public:
  // As in the delegate, only the address is kept, so a change of colour needs an update() before
  // the closed box shows it.
  TLineWidthBox(const QColor* colour, QWidget* parent) : QComboBox(parent), FColour(colour) {}

 protected:
  // Replaces the base painting completely; calling the base as well would draw the entry's number
  // over the line.
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Text and icon are removed from the option so that the style has neither to draw.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // Without a chosen entry only the empty frame appears, which tells "no width" apart from width
    // 1.
    if (currentIndex() < 0) return;
    // The style reports where the text would go, so the line stays clear of the arrow in whatever
    // style is active.
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    painter.save();
    painter.setClipRect(field);
    painter.fillRect(field, palette().base());
    const int y = (field.top() + field.bottom()) / 2;
    // The same rule as in the list: index 2 is drawn 3 wide.
    painter.setPen(QPen(*FColour, currentIndex() + 1, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(field.left(), y, field.right(), y);
    painter.restore();
  }

 private:
  const QColor* FColour;
};

}  // namespace

// Builds the window with empty image fields. The caller fills them and then calls ShowDefaults,
// which completes them and draws the previews.
TfrmExpandableParagraph::TfrmExpandableParagraph(Tdm& dataModule, const QString& imagesFolder, QWidget* parent)
    : QDialog(parent), dm(dataModule), FFolder(imagesFolder) {
  setObjectName(QStringLiteral("frmExpandableParagraph"));
  setWindowTitle(WithoutAcceleratorMark(GetUIText(QStringLiteral("IDS_EXPANDABLE_PARAGRAPH"))));
  auto* initial = new QGroupBox(GetUIText(QStringLiteral("IDS_INITIAL_PARAGRAP_STATE")), this);
  rbtHidden = new QRadioButton(GetUIText(QStringLiteral("IDS_HIDDEN")), initial);
  rbtHidden->setObjectName(QStringLiteral("rbtHidden"));
  rbtHidden->setChecked(true);
  rbtVisible = new QRadioButton(GetUIText(QStringLiteral("IDS_VISIBLE")), initial);
  rbtVisible->setObjectName(QStringLiteral("rbtVisible"));
  auto* initialLayout = new QHBoxLayout(initial);
  initialLayout->addWidget(rbtHidden);
  initialLayout->addWidget(rbtVisible);
  auto* images = new QGroupBox(GetUIText(QStringLiteral("IDS_IMAGES")), this);
  auto* imagesLayout = new QFormLayout(images);
  // One pass for each state. The references below are bound to the member pointers, so assigning
  // to them sets the members that Preview and Browse use later.
  for (bool hidden : {true, false}) {
    auto* row = new QHBoxLayout;
    QLabel*& preview = hidden ? imgHidden : imgVisible;
    QLineEdit*& field = hidden ? fldHiddenImage : fldVisibleImage;
    QToolButton*& button = hidden ? btnHiddenImage : btnVisibleImage;
    preview = new QLabel(images);
    preview->setFixedSize(25, 25);
    field = new QLineEdit(images);
    field->setObjectName(hidden ? QStringLiteral("fldHiddenImage") : QStringLiteral("fldVisibleImage"));
    button = new QToolButton(images);
    button->setText(QStringLiteral("..."));
    row->addWidget(preview);
    row->addWidget(field, 1);
    row->addWidget(button);
    imagesLayout->addRow(GetUIText(hidden ? QStringLiteral("IDS_HIDDEN") : QStringLiteral("IDS_VISIBLE")) + QLatin1Char(':'), row);
    // The state is captured by value, so each button keeps its own side after the loop has ended.
    connect(button, &QToolButton::clicked, this, [this, hidden] { Browse(hidden); });
  }
  auto* common = new QGroupBox(GetUIText(QStringLiteral("IDS_COMMON_IMAGES")), this);
  listImages = new QListWidget(common);
  listImages->setObjectName(QStringLiteral("listImages"));
  // A pair whose visible picture is missing still gets its row, only without an icon; leaving it
  // out would shift the later rows against the table.
  for (const TReadyPair& pair : kReadyPairs) {
    auto* item = new QListWidgetItem(GetUIText(QString::fromLatin1(pair.key)), listImages);
    const QString visible = QDir(FFolder).filePath(PairFile(false, pair.name));
    if (QFileInfo::exists(visible)) item->setIcon(QIcon(visible));
  }
  auto* commonLayout = new QVBoxLayout(common);
  commonLayout->addWidget(listImages);
  labNote = new QLabel(GetUIText(QStringLiteral("IDS_EXP_NOTE")), this);
  labNote->setWordWrap(true);
  btnOK = DialogButton(this, "btnOK", "IDS_OK");
  btnOK->setDefault(true);
  btnCancel = DialogButton(this, "btnCancel", "IDS_CANCEL");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(initial);
  layout->addWidget(images);
  layout->addWidget(common, 1);
  layout->addWidget(labNote);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  auto* btnHelp = NewHelpButton(this);
  buttons->addWidget(btnHelp);
  InstallWindowHelp(this, {10257, QStringLiteral("TfrmExpandableParagraph")}, btnHelp);
  layout->addLayout(buttons);
  resize(309, 495);
  // This signal also follows the arrow keys. It does not come again when the row that is already
  // current is clicked.
  connect(listImages, &QListWidget::currentRowChanged, this, &TfrmExpandableParagraph::listImagesSelectItem);
  // The window closes with mrOk itself, because that is the value the Edit function compares with.
  connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Nothing redraws the picture when a field is set from code, so the methods here call this after
// each setText. An empty name, or a file that cannot be loaded, clears the preview.
void TfrmExpandableParagraph::Preview(bool hidden) {
  const QString name = (hidden ? fldHiddenImage : fldVisibleImage)->text().trimmed();
  (hidden ? imgHidden : imgVisible)->setPixmap(name.isEmpty() ? QPixmap() : QPixmap(QDir(FFolder).filePath(name)));
}

// Runs after the fields have been filled, since only an empty one receives the standard picture.
// An exception is logged and does not keep the window from opening.
void TfrmExpandableParagraph::ShowDefaults() {
  try {
    for (bool hidden : {true, false}) {
      QLineEdit* field = hidden ? fldHiddenImage : fldVisibleImage;
      const QString standard = PairFile(hidden, "");
      // A name already present is kept, and a standard file that does not exist is not entered, so
      // the field may stay empty.
      if (field->text().isEmpty() && QFileInfo::exists(QDir(FFolder).filePath(standard))) {
        field->setText(standard);
        // The project property is written here, before OK, so cancelling the window does not undo
        // it.
        dm.SetProjectProperty(hidden ? ProjectProp::ExpandHiddenImage : ProjectProp::ExpandVisibleImage, standard);
      }
      // Outside the condition, so a name handed in by the caller gets its preview too.
      Preview(hidden);
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("FormShow exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmExpandableParagraph::Browse(bool hidden) {
  try {
    TDialogRequest request;
    request.kind = TDialogKind::OpenFile;
    request.formName = QStringLiteral("odImg");
    request.caption = GetUIText(QStringLiteral("IDS_SELECT_IMAGE"));
    request.filter = QStringLiteral("Images|*.gif;*.png;*.jpg;*.jpeg;*.bmp|All Files|*.*");
    request.initialPath = FFolder;
    request.owner = this;
    const TDialogAnswer answer = RunDialog(request);
    // A cancelled search changes neither field nor property.
    if (answer.result != mrOk || answer.text.isEmpty()) return;
    QString error;
    // The field keeps a name relative to the images folder, which is how Preview looks it up. An
    // empty result means failure, with the reason in error; the earlier picture then stays.
    const QString name = TakePictureIntoFolder(FFolder, answer.text, error);
    if (name.isEmpty()) {
      MainLog().LogError(QStringLiteral("FileCopy Failed: ") + error);
      return;
    }
    (hidden ? fldHiddenImage : fldVisibleImage)->setText(name);
    // As in ShowDefaults, this is written at once and does not wait for OK.
    dm.SetProjectProperty(hidden ? ProjectProp::ExpandHiddenImage : ProjectProp::ExpandVisibleImage, name);
    Preview(hidden);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("fldHiddenImageButtonClick exception: ") + QString::fromUtf8(e.what()));
  }
}

// Unlike Browse, this fills only the fields and writes no project property, so the choice leaves
// the window only through OK.
void TfrmExpandableParagraph::listImagesSelectItem(int item) {
  // The list reports -1 when no row is current, and that must not index the table.
  if (item < 0 || item >= int(std::size(kReadyPairs))) return;
  for (bool hidden : {true, false}) {
    // The two sides are handled separately. Row 1 enters "ParagraphHiddenArrowBlue.gif" and
    // "ParagraphVisibleArrowBlue.gif", and if only one of them exists, only that field changes.
    const QString file = PairFile(hidden, kReadyPairs[item].name);
    if (!QFileInfo::exists(QDir(FFolder).filePath(file))) continue;  // a missing file changes nothing
    (hidden ? fldHiddenImage : fldVisibleImage)->setText(file);
    Preview(hidden);
  }
}

// Returns nothing when the window is cancelled, so the caller can tell that from an unchanged OK.
std::optional<TExpandableParagraphSettings> EditExpandableParagraph(Tdm& dm, const QString& imagesFolder,
                                                                    const TExpandableParagraphSettings& settings,
                                                                    QWidget* owner) {
  TfrmExpandableParagraph dialog(dm, imagesFolder, owner);
  (settings.Hidden ? dialog.rbtHidden : dialog.rbtVisible)->setChecked(true);
  dialog.fldHiddenImage->setText(settings.HiddenImage);
  dialog.fldVisibleImage->setText(settings.VisibleImage);
  // Has to follow the two setText calls: before them both fields are empty and would be given the
  // standard pictures.
  dialog.ShowDefaults();
  if (ExecModal(dialog, QStringLiteral("TfrmExpandableParagraph")) != mrOk) return std::nullopt;
  // The names are trimmed and may still be empty, when no standard file was found or the user
  // cleared the field.
  return TExpandableParagraphSettings{dialog.rbtHidden->isChecked(), dialog.fldHiddenImage->text().trimmed(),
                                      dialog.fldVisibleImage->text().trimmed()};
}

TfrmHorizontalLine::TfrmHorizontalLine(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmHorizontalLine"));
  InstallWindowHelp(this, {10163, QStringLiteral("TfrmHorizontalLine")});
  setWindowTitle(QStringLiteral("Horizontal Line Properties"));
  cob = new QPushButton(this);
  cob->setObjectName(QStringLiteral("cob"));
  cob->setFixedWidth(100);
  // The box and its delegate both read this dialog's Colour through its address, so one assignment
  // serves both.
  fldWidth = new TLineWidthBox(&Colour, this);
  fldWidth->setObjectName(QStringLiteral("fldWidth"));
  // A view does not take ownership of its delegate, so the box is made its parent and deletes it.
  fldWidth->setItemDelegate(new TLineWidthDelegate(&Colour, fldWidth));
  // The entry at index i has to be width i + 1: both painters and EditHorizontalLine calculate
  // with that and never read the text.
  for (int width = 1; width <= 6; ++width) fldWidth->addItem(QString::number(width));
  // Adding the first entry selects it, so the choice is removed again to start with no width.
  fldWidth->setCurrentIndex(-1);
  fldWidth->setMaxVisibleItems(20);
  btnOK = DialogButton(this, "btnOK", "IDS_OK");
  btnOK->setDefault(true);
  btnCancel = DialogButton(this, "btnCancel", "IDS_CANCEL");
  auto* form = new QFormLayout;
  form->addRow(FieldLabel("IDS_COLOR"), cob);
  form->addRow(FieldLabel("IDS_WIDTH"), fldWidth);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);
  // Comes after the button and the width box exist, because SetColour uses both.
  SetColour(Qt::black);
  connect(cob, &QPushButton::clicked, this, [this] {
    TDialogRequest request;
    request.kind = TDialogKind::Color;
    request.formName = QStringLiteral("cob");
    request.initialPath = Colour.name();
    request.owner = this;
    const TDialogAnswer answer = RunDialog(request);
    // A cancelled or unreadable answer keeps the present colour.
    if (answer.result == mrOk && QColor(answer.text).isValid()) SetColour(QColor(answer.text));
  });
  connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The single way to change the colour: it keeps the value, the button's sample and the drawn line
// in step. The width box holds only an address and notices no change, hence the update().
void TfrmHorizontalLine::SetColour(const QColor& colour) {
  Colour = colour;
  cob->setStyleSheet(QStringLiteral("background-color: %1;").arg(colour.name()));
  fldWidth->update();
}

// Returns nothing on cancel. After OK the colour is always set, while the width may be absent.
std::optional<THorizontalLineChoice> EditHorizontalLine(const QColor& colour, int width, QWidget* owner) {
  TfrmHorizontalLine dialog(owner);
  dialog.SetColour(colour);
  // Width 3 selects index 2. A width outside 1 to 6, such as 0 or 9, selects nothing instead of
  // the nearest entry.
  dialog.fldWidth->setCurrentIndex(width >= 1 && width <= 6 ? width - 1 : -1);
  if (ExecModal(dialog, QStringLiteral("TfrmHorizontalLine")) != mrOk) return std::nullopt;
  THorizontalLineChoice choice{dialog.Colour, std::nullopt};
  // Index 2 gives width 3. With no entry chosen the width stays unset, so the caller can tell "not
  // chosen" from a real value.
  if (dialog.fldWidth->currentIndex() >= 0) choice.Width = dialog.fldWidth->currentIndex() + 1;
  return choice;
}

}  // namespace zeruzi
