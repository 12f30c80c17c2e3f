// tq_ppc.cpp
#include "settings/outputs/pocketpc/tq_ppc.h"

#include <QButtonGroup>
#include <QColor>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "platform/ui/modal.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// Builds the Pocket PC options dialog, which sets font, size, colour, style and alignment for four
// kinds of text. The constructor makes four like groups of controls from one table and notes in
// each group the five project properties it stands for. FormCreate then fills the groups from
// those properties, with defaults for missing values, and sets the translated texts. The user's
// changes stay in the controls until btnOKClick writes all groups back, so the reading in
// FormCreate and the writing there must agree on the form of each value.
QString LeftTrimmed(const QString& s) {
  qsizetype i = 0;
  while (i < s.size() && s[i].isSpace()) ++i;
  // For text that is all blanks the index reaches the end and the result is empty, so the callers'
  // isEmpty tests treat such a property like one that was never set.
  return s.mid(i);
}

// Shows the desktop theme's icon when it has one and the given letter otherwise. A button that got
// a letter keeps a null icon, which the constructor tests for later.
QToolButton* NewToolButton(QWidget* parent, const QString& name, const char* icon, const QString& text, bool checkable) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setCheckable(checkable);
  button->setAutoRaise(true);
  const QString theme = QString::fromLatin1(icon);
  if (icon && QIcon::hasThemeIcon(theme)) {
    button->setIcon(QIcon::fromTheme(theme));
  } else {
    button->setText(text);
  }
  return button;
}

// The short form of a hint text ("Bold|Makes the selected text bold").
QString HintText(const char* key) { return GetUIText(QLatin1String(key)).section(u'|', 0, 0); }

}  // namespace

// Creates the controls without any visible captions, then calls FormCreate for the values and
// texts. The object names come from the table, so each group's controls can be told apart by name.
TfrmPPC::TfrmPPC(Tdm& module, QWidget* parent) : QDialog(parent), dm(module) {
  setObjectName(QStringLiteral("frmPPC"));
  setFixedSize(409, 514);
  auto* layout = new QVBoxLayout(this);
  labInfo = new QLabel(this);
  labInfo->setObjectName(QStringLiteral("labInfo"));
  labInfo->setWordWrap(true);
  layout->addWidget(labInfo);
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("sbxPPC"));
  // The dialog has a fixed size, so the groups sit in a scroll area; this setting makes the inner
  // widget follow the width of the view.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* inner = new QWidget(scroll);
  auto* groupsLayout = new QVBoxLayout(inner);
  groupsLayout->setContentsMargins(0, 0, 0, 0);
  scroll->setWidget(inner);
  layout->addWidget(scroll, 1);

  using namespace ProjectProp;
  // One row of the table below: the object names of a group's controls and its project properties.
  // The values in props are taken by position as font, size, colour, style and alignment.
  struct TNames {
    const char *label, *font, *size, *colour, *bold, *italic, *underline, *left, *centre, *right;
    const char *fontLabel, *sizeLabel, *colourLabel, *styleLabel;
    int props[5];
  };
  // The order of the rows matters beyond this table: FormCreate gives the headings by the same
  // index, and row 0 is the one whose style defaults to bold. A row that is moved or added needs
  // the same change there.
  const TNames names[4] = {
      {"labCT", "cmbTOCFont", "fldTOCSize", "fldCTOCColor", "btnTitleBold", "btnTitleItalic", "btnTitleUnderline",
       "btnTitleAlignL", "btnTitleAlignC", "btnTitleAlignR", "labCFont", "labCSize", "labCColor", "labCStyle",
       {PocketPcContentsTitleFont, PocketPcContentsTitleSize, PocketPcContentsTitleColor, PocketPcContentsTitleStyle,
        PocketPcContentsTitleAlign}},
      {"labCItems", "cmbFont", "fldSize", "fldColor", "btnBold", "btnItalic", "btnUnderline", "btnAlignL", "btnAlignC",
       "btnAlignR", "labTFont", "labTSize", "labTColor", "labTStyle",
       {PocketPcContentsItemsFont, PocketPcContentsItemsSize, PocketPcContentsItemsColor, PocketPcContentsItemsStyle,
        PocketPcContentsItemsAlign}},
      {"labIItems", "cmbIFont", "fldISize", "fldIColor", "btnIBold", "btnIItalic", "btnIUnderline", "btnIAlignL",
       "btnIAlignC", "btnIAlignR", "labIFont", "labISize", "labIColor", "labIStyle",
       {PocketPcIndexTitleFont, PocketPcIndexTitleSize, PocketPcIndexTitleColor, PocketPcIndexTitleStyle,
        PocketPcIndexTitleAlign}},
      {"labEOT", "cmbLFont", "fldLSize", "fldLColor", "btnLBold", "btnLItalic", "btnLUnderline", "btnLAlignL",
       "btnLAlignC", "btnLAlignR", "labLFont", "labLSize", "labLColor", "labLStyle",
       {PocketPcIndexItemsFont, PocketPcIndexItemsSize, PocketPcIndexItemsColor, PocketPcIndexItemsStyle,
        PocketPcIndexItemsAlign}},
  };
  // Asked for once, outside the loop, as the four font lists are the same.
  const QStringList families = QFontDatabase::families();
  for (int i = 0; i < 4; ++i) {
    const TNames& n = names[i];
    TGroup& g = Groups[size_t(i)];
    auto* box = new QGroupBox(inner);
    box->setObjectName(QLatin1String(n.label) + QStringLiteral("Group"));
    auto* grid = new QGridLayout(box);
    g.label = new QLabel(box);
    g.label->setObjectName(QLatin1String(n.label));
    QFont bold = g.label->font();
    bold.setBold(true);
    g.label->setFont(bold);
    grid->addWidget(g.label, 0, 0, 1, 3);
    // Puts a caption in column 0 of the given grid row and remembers it. Rows count from 1 because
    // the heading has row 0, so the colour caption in row 3 goes to fieldLabels[2], and
    // FormCreate's texts must follow that order.
    const auto fieldLabel = [&](const char* name, int row) {
      auto* label = new QLabel(box);
      label->setObjectName(QLatin1String(name));
      grid->addWidget(label, row, 0);
      g.fieldLabels[size_t(row - 1)] = label;
    };
    fieldLabel(n.fontLabel, 1);
    g.font = new QComboBox(box);
    g.font->setObjectName(QLatin1String(n.font));
    // Editable: a face this machine lacks is kept as the project names it.
    g.font->setEditable(true);
    g.font->addItems(families);
    grid->addWidget(g.font, 1, 1, 1, 2);
    fieldLabel(n.sizeLabel, 2);
    g.size = new QLineEdit(box);
    g.size->setObjectName(QLatin1String(n.size));
    g.size->setMaximumWidth(60);
    grid->addWidget(g.size, 2, 1);
    fieldLabel(n.colourLabel, 3);
    auto* colourRow = new QHBoxLayout;
    g.colour = new QLineEdit(box);
    g.colour->setObjectName(QLatin1String(n.colour));
    g.colour->setMaximumWidth(90);
    g.colourButton = new QToolButton(box);
    g.colourButton->setObjectName(QLatin1String(n.colour) + QStringLiteral("Button"));
    g.colourButton->setText(QStringLiteral("..."));
    colourRow->addWidget(g.colour);
    colourRow->addWidget(g.colourButton);
    colourRow->addStretch();
    grid->addLayout(colourRow, 3, 1, 1, 2);
    fieldLabel(n.styleLabel, 4);
    auto* buttons = new QHBoxLayout;
    g.bold = NewToolButton(box, QLatin1String(n.bold), "format-text-bold", QStringLiteral("B"), true);
    g.italic = NewToolButton(box, QLatin1String(n.italic), "format-text-italic", QStringLiteral("I"), true);
    g.underline = NewToolButton(box, QLatin1String(n.underline), "format-text-underline", QStringLiteral("U"), true);
    g.alignLeft = NewToolButton(box, QLatin1String(n.left), "format-justify-left", QStringLiteral("L"), true);
    g.alignCentre = NewToolButton(box, QLatin1String(n.centre), "format-justify-center", QStringLiteral("C"), true);
    g.alignRight = NewToolButton(box, QLatin1String(n.right), "format-justify-right", QStringLiteral("R"), true);
    if (g.bold->icon().isNull()) {
      QFont f = g.bold->font();
      f.setBold(true);
      g.bold->setFont(f);
      f = g.italic->font();
      f.setItalic(true);
      g.italic->setFont(f);
      f = g.underline->font();
      f.setUnderline(true);
      g.underline->setFont(f);
    }
    for (QToolButton* b : {g.bold, g.italic, g.underline}) buttons->addWidget(b);
    buttons->addSpacing(12);
    // Bold, italic and underline can be combined and stay outside this group. The alignment
    // buttons exclude each other, so pressing one releases the one that was down.
    g.alignment = new QButtonGroup(box);
    g.alignment->setExclusive(true);
    for (QToolButton* b : {g.alignLeft, g.alignCentre, g.alignRight}) {
      buttons->addWidget(b);
      g.alignment->addButton(b);
    }
    buttons->addStretch();
    grid->addLayout(buttons, 4, 1, 1, 2);
    grid->setColumnStretch(2, 1);
    g.fontProp = n.props[0];
    g.sizeProp = n.props[1];
    g.colourProp = n.props[2];
    g.styleProp = n.props[3];
    g.alignProp = n.props[4];
    // True for the first group alone, the contents title; FormCreate uses it when the project
    // holds no usable style.
    g.boldWhenUnset = i == 0;
    groupsLayout->addWidget(box);
    // The index is captured by value because the loop variable is gone by the time of the click,
    // and the group is looked up again in the member array.
    connect(g.colourButton, &QToolButton::clicked, this, [this, i] { ColourButtonClick(Groups[size_t(i)]); });
  }
  // Takes up the spare height, so the groups keep their natural size at the top.
  groupsLayout->addStretch();

  auto* bottom = new QHBoxLayout;
  btnHelp = new QToolButton(this);
  btnHelp->setObjectName(QStringLiteral("btnHelp"));
  btnHelp->setText(QStringLiteral("?"));
  bottom->addWidget(btnHelp);
  bottom->addStretch();
  btnOK = new QPushButton(this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnCancel = new QPushButton(this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  bottom->addWidget(btnOK);
  bottom->addWidget(btnCancel);
  layout->addLayout(bottom);
  connect(btnOK, &QPushButton::clicked, this, &TfrmPPC::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  InstallWindowHelp(this, {10307, QStringLiteral("TfrmPPC")}, btnHelp);
  // Comes last because it writes to the controls made above, including the OK and Cancel buttons.
  FormCreate();
}

// Works in two passes: first the stored values for each group, then the window's texts and hints.
// An exception is logged and ends the filling, but the dialog is still created.
void TfrmPPC::FormCreate() {
  try {
    for (TGroup& g : Groups) {
      QString font = LeftTrimmed(dm.GetProjectProperty(g.fontProp));
      if (font.isEmpty()) font = QStringLiteral("Verdana");
      g.font->setCurrentText(font);
      bool isNumber = false;
      // The whole text must be a number: " 12 " gives 12, while an empty property or "12pt" gives
      // the default of 10. btnOKClick applies the same rule to what the user typed.
      const int size = dm.GetProjectProperty(g.sizeProp).trimmed().toInt(&isNumber);
      g.size->setText(QString::number(isNumber ? size : 10));
      QString colour = LeftTrimmed(dm.GetProjectProperty(g.colourProp));
      g.colour->setText(colour.isEmpty() ? QStringLiteral("#000000") : colour);
      const QString style = LeftTrimmed(dm.GetProjectProperty(g.styleProp));
      g.bold->setChecked(false);
      g.italic->setChecked(false);
      g.underline->setChecked(false);
      // The style is three digits for bold, italic and underline, so "101" is bold and underlined.
      // Shorter text is treated as unset, which also keeps the three index accesses within the
      // string.
      if (style.size() > 2) {
        g.bold->setChecked(style[0] == u'1');
        g.italic->setChecked(style[1] == u'1');
        g.underline->setChecked(style[2] == u'1');
      } else if (g.boldWhenUnset) {
        // A project that never stored the title's style shows it bold.
        g.bold->setChecked(true);
      }
      // Left is stored as an empty value, so a project that never set the alignment shows left.
      // Any text other than "C" or "R" presses no button, and btnOKClick then leaves the property
      // as it was.
      const QString alignment = LeftTrimmed(dm.GetProjectProperty(g.alignProp));
      if (alignment.isEmpty()) g.alignLeft->setChecked(true);
      else if (alignment == QLatin1String("C")) g.alignCentre->setChecked(true);
      else if (alignment == QLatin1String("R")) g.alignRight->setChecked(true);
    }
    setWindowTitle(GetUIText(QStringLiteral("IDS_POCKETPC_OPTIONS")));
    labInfo->setText(GetUIText(QStringLiteral("IDS_PPC_INFO")));
    // Headings in the order of the groups in the constructor's table.
    const char* const labels[] = {"IDS_CONTENTS_TITLE", "IDS_CONTENTS_ITEMS", "IDS_INDEX_ITEMS", "IDS_PPC_EOT_LINKS"};
    for (int i = 0; i < 4; ++i) {
      TGroup& g = Groups[size_t(i)];
      g.label->setText(GetUIText(QLatin1String(labels[i])));
      // In the order of the caption rows: font, size, colour, style. The colour text is used as it
      // comes, while the other three get a colon added.
      const QString texts[] = {GetUIText(QStringLiteral("IDS_FONT")) + u':', GetUIText(QStringLiteral("IDS_SIZE")) + u':',
                               GetUIText(QStringLiteral("IDS_COLOR")),
                               GetUIText(QStringLiteral("IDS_STYLE_AND_ALIGNMENT")) + u':'};
      for (size_t f = 0; f < g.fieldLabels.size(); ++f) g.fieldLabels[f]->setText(texts[f]);
      g.bold->setToolTip(HintText("IDS_BOLD_HINT"));
      g.italic->setToolTip(HintText("IDS_ITALIC_HINT"));
      g.underline->setToolTip(HintText("IDS_UNDERLINE_HINT"));
      g.alignLeft->setToolTip(HintText("IDS_ALIGN_LEFT_HINT"));
      g.alignCentre->setToolTip(HintText("IDS_ALIGN_CENTER_HINT"));
      g.alignRight->setToolTip(HintText("IDS_ALIGN_RIGHT_HINT"));
    }
    btnOK->setText(GetUIText(QStringLiteral("IDS_OK")));
    btnCancel->setText(GetUIText(QStringLiteral("IDS_CANCEL")));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TfrmPPC.FormCreate exception: ") + QString::fromUtf8(e.what()));
  }
}

// Writes every group back to the project and closes the dialog. Accept comes after the loop, so an
// exception is logged and leaves the dialog open.
void TfrmPPC::btnOKClick() {
  try {
    for (TGroup& g : Groups) {
      // Takes the text and not the selected entry, so a typed font that is not in the list is
      // stored as it stands.
      dm.SetProjectProperty(g.fontProp, g.font->currentText());
      bool isNumber = false;
      const int size = g.size->text().trimmed().toInt(&isNumber);
      // Text that is not a whole number is replaced by 10 here without a message, the same default
      // FormCreate shows.
      dm.SetProjectProperty(g.sizeProp, QString::number(isNumber ? size : 10));
      dm.SetProjectProperty(g.colourProp, g.colour->text());
      const auto bit = [](const QToolButton* b) { return b->isChecked() ? u'1' : u'0'; };
      // The first digit is made a QString so that the others are appended to it; adding the bare
      // characters would sum their codes, 49 + 49 = 98 for two pressed buttons. Bold and underline
      // without italic give "101", the form FormCreate reads.
      dm.SetProjectProperty(g.styleProp, QString(bit(g.bold)) + bit(g.italic) + bit(g.underline));
      // Left is written as an empty value to match FormCreate. There is no final else: with no
      // button pressed the stored alignment is kept.
      if (g.alignLeft->isChecked()) dm.SetProjectProperty(g.alignProp, QString());
      else if (g.alignCentre->isChecked()) dm.SetProjectProperty(g.alignProp, QStringLiteral("C"));
      else if (g.alignRight->isChecked()) dm.SetProjectProperty(g.alignProp, QStringLiteral("R"));
    }
    accept();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnOKClick exception: ") + QString::fromUtf8(e.what()));
  }
}

// Opens the colour dialog for one group and puts the choice in its field. The project property is
// not touched until btnOKClick.
void TfrmPPC::ColourButtonClick(TGroup& group) {
  TDialogRequest request;
  request.kind = TDialogKind::Color;
  request.formName = group.colour->objectName();
  // The field can hold any typed text, so the dialog starts at black when that text is not a
  // colour Qt knows.
  request.initialPath = QColor(group.colour->text().trimmed()).isValid() ? group.colour->text().trimmed()
                                                                          : QStringLiteral("#000000");
  request.owner = this;
  const TDialogAnswer answer = RunDialog(request);
  // On Cancel, or when the answer is not a valid colour, the field keeps its text.
  if (answer.result != mrOk || !QColor(answer.text).isValid()) return;
  // Brings the answer to one form, a "#" and six capital hex digits: an answer of "red" would
  // become "#FF0000".
  group.colour->setText(QColor(answer.text).name(QColor::HexRgb).toUpper());
}


// Runs the dialog for the menu command and returns true only when it closed with OK. An exception
// that gets this far is logged and reported as false, like a cancelled dialog.
bool ShowPocketPcOptions(Tdm& module, QWidget* owner) {
  MainLog().LogMessage(QStringLiteral("mnuPocketPCOptionsClick"));
  try {
    TfrmPPC dialog(module, owner);
    return ExecModal(dialog, QStringLiteral("TfrmPPC")) == mrOk;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuPocketPCOptionsClick exception: ") + QString::fromUtf8(e.what()));
    return false;
  }
}

}  // namespace zeruzi
