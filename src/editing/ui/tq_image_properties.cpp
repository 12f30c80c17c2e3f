// tq_image_properties.cpp
#include "editing/ui/tq_image_properties.h"

#include "app/ui_texts.h"
#include "app/window_help.h"
#include "platform/ui/modal.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zeruzi {

namespace {

// Gives a UI string for a resource key, with the English text beside it as the fallback. Both
// arguments are read as Latin-1, so a literal with characters outside that set would show wrongly.
QString Text(const char* key, const char* fallback) {
  return GetUITextOrDefault(QString::fromLatin1(key), QString::fromLatin1(fallback));
}

// The edit belongs to its Qt parent, so nobody deletes it by hand. The object name repeats the
// member's name, which lets the control be found by name.
QLineEdit* Field(QWidget* parent, const char* name) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(QString::fromLatin1(name));
  return field;
}

}  // namespace

// Builds both tabs and the button row, then fills the controls through SetOptions. Qt parents own
// all the widgets; the member pointers only refer to them.
TfrmImageProperties::TfrmImageProperties(const QString& imageName, QSize size, int hotspots, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("frmImageProperties"));
  InstallWindowHelp(this, {0, QStringLiteral("TfrmImageProperties")});
  setWindowTitle(Text("IDS_IMAGE_PROPERTIES", "Image Properties"));
  setMinimumWidth(460);
  auto* info = new QLabel(QStringLiteral("%1    %2 x %3    %4 hotspot(s)")
                              .arg(imageName)
                              .arg(size.width())
                              .arg(size.height())
                              .arg(hotspots),
                          this);
  info->setObjectName(QStringLiteral("fldFilename"));

  auto* tabs = new QTabWidget(this);
  auto* html = new QWidget(tabs);
  html->setObjectName(QStringLiteral("tsHtmlHelp"));
  auto* form = new QFormLayout(html);
  fldLayoutAlignment = new QComboBox(html);
  fldLayoutAlignment->setObjectName(QStringLiteral("fldLayoutAlignment"));
  // The position in this list is the stored HtmlAlignment value: 0 is Default, 3 is Top, 10 is
  // Center. Reordering or inserting an entry would change the meaning of saved options, and a
  // longer list also needs the upper limit of 10 in SetOptions raised.
  const std::pair<const char*, const char*> alignments[] = {
      {"IDS_DEFAULT", "Default"},   {"IDS_LEFT", "Left"},         {"IDS_RIGHT", "Right"},
      {"IDS_TOP", "Top"},           {"IDS_TEXTTOP", "Top of Text"}, {"IDS_MIDDLE", "Middle"},
      {"IDS_ABSMIDDLE", "Absolute middle"}, {"IDS_BASELINE", "Baseline"}, {"IDS_BOTTOM", "Bottom"},
      {"IDS_ABSBOTTOM", "Absolute bottom"}, {"IDS_CENTER", "Center"}};
  for (const auto& [key, fallback] : alignments) fldLayoutAlignment->addItem(Text(key, fallback));
  fldBorderThickness = new QComboBox(html);
  fldBorderThickness->setObjectName(QStringLiteral("fldBorderThickness"));
  // Offers 0 to 10. SetOptions and btnOKClick go by the item's text, not its index.
  for (int i = 0; i <= 10; ++i) fldBorderThickness->addItem(QString::number(i));
  fldHSpacing = Field(html, "fldHSpacing");
  fldVSpacing = Field(html, "fldVSpacing");
  fldLowRes = Field(html, "fldLowRes");
  fldAltText = Field(html, "fldAltText");
  fldURL = Field(html, "fldURL");
  fldFrame = Field(html, "fldFrame");
  fldEvent = Field(html, "fldEvent");
  fldStyle = Field(html, "fldStyle");
  form->addRow(Text("IDS_ALIGNMENT", "Alignment") + QLatin1Char(':'), fldLayoutAlignment);
  form->addRow(Text("IDS_BORDER_THICKNESS", "Border Thickness") + QLatin1Char(':'), fldBorderThickness);
  form->addRow(Text("IDS_HORIZONTAL_SPACING", "Horizontal Spacing") + QLatin1Char(':'), fldHSpacing);
  form->addRow(QStringLiteral("Vertical Spacing:"), fldVSpacing);
  form->addRow(QStringLiteral("Alternate text:"), fldAltText);
  form->addRow(QStringLiteral("Low-resolution picture:"), fldLowRes);
  form->addRow(QStringLiteral("URL:"), fldURL);
  form->addRow(Text("IDS_FRAME", "Frame") + QLatin1Char(':'), fldFrame);
  form->addRow(Text("IDS_EVENT", "Event") + QLatin1Char(':'), fldEvent);
  form->addRow(Text("IDS_STYLE", "Style") + QLatin1Char(':'), fldStyle);
  tabs->addTab(html, QStringLiteral("HtmlHelp"));

  auto* winhelp = new QWidget(tabs);
  winhelp->setObjectName(QStringLiteral("tsWinHelp"));
  auto* group = new QGroupBox(Text("IDS_ALIGNMENT", "Alignment"), winhelp);
  rbtLeft = new QRadioButton(Text("IDS_LEFT", "Left"), group);
  rbtCenter = new QRadioButton(Text("IDS_CENTER", "Center"), group);
  rbtRight = new QRadioButton(Text("IDS_RIGHT", "Right"), group);
  rbtLeft->setObjectName(QStringLiteral("rbtLeft"));
  rbtCenter->setObjectName(QStringLiteral("rbtCenter"));
  rbtRight->setObjectName(QStringLiteral("rbtRight"));
  auto* groupLayout = new QVBoxLayout(group);
  // The three buttons share the group box as parent, so Qt keeps them mutually exclusive and
  // checking one clears the others.
  for (QRadioButton* b : {rbtLeft, rbtCenter, rbtRight}) groupLayout->addWidget(b);
  auto* winLayout = new QVBoxLayout(winhelp);
  winLayout->addWidget(group);
  winLayout->addStretch();
  tabs->addTab(winhelp, QStringLiteral("WinHelp"));

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(Text("IDS_OK", "&OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("btnOK"));
  ok->setDefault(true);
  QPushButton* cancel = buttons->addButton(Text("IDS_CANCEL", "&Cancel"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  // OK runs the checks first; btnOKClick itself calls accept() once they pass.
  connect(ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // The hotspots have their own editor: this form closes (options unchanged) and the caller opens it.
  auto* btnHotSpots = new QPushButton(Text("IDS_HOTSPOTS", "HotSpots") + QStringLiteral("..."), this);
  btnHotSpots->setObjectName(QStringLiteral("btnHotSpots"));
  // Without this, Enter could press HotSpots while it has the focus; OK stays the default button.
  btnHotSpots->setAutoDefault(false);
  // The result 100 differs from Accepted (1) and Rejected (0), so the caller can tell the three
  // ways out apart.
  connect(btnHotSpots, &QPushButton::clicked, this, [this] { done(kEditHotSpots); });
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(btnHotSpots);
  bottom->addStretch();
  bottom->addWidget(buttons);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(info);
  layout->addWidget(tabs, 1);
  layout->addLayout(bottom);
  // Must come last, since it writes to every control made above. It shows the struct's defaults,
  // such as border 0 and WinHelp Center, until the caller passes real options.
  SetOptions({});
}

// Keeps the given options as they are and shows them. Options() returns them unaltered until OK
// replaces them, even where a control can't show a value.
void TfrmImageProperties::SetOptions(const TImageOptions& options) {
  FOptions = options;
  // A value outside the list shows as Default: 14 selects index 0, and OK would then store 0.
  fldLayoutAlignment->setCurrentIndex(options.HtmlAlignment >= 0 && options.HtmlAlignment <= 10 ? options.HtmlAlignment : 0);
  // A thickness that isn't listed, say 12, makes findText return -1 and leaves the box with no
  // selection. OK then asks for a border thickness instead of quietly changing it.
  fldBorderThickness->setCurrentIndex(fldBorderThickness->findText(QString::number(options.BorderThickness)));
  fldHSpacing->setText(QString::number(options.HSpacing));
  fldVSpacing->setText(QString::number(options.VSpacing));
  fldLowRes->setText(options.HtmlAltRes);
  fldAltText->setText(options.HtmlAltText);
  fldURL->setText(options.Url);
  fldFrame->setText(options.Target);
  fldEvent->setText(options.HtmlEvent);
  fldStyle->setText(options.HtmlStyle);
  (options.WinHelpAlignment == 0 ? rbtLeft : options.WinHelpAlignment == 2 ? rbtRight : rbtCenter)->setChecked(true);
}

// Reads the controls back into a new set of options and closes the form. Each failed check shows
// its message and returns before FOptions is touched, so the form stays open with the typed text.
void TfrmImageProperties::btnOKClick() {
  // Every number is checked before anything is taken, so OK never hands back half a change.
  bool ok = false;
  // With nothing selected the text is empty and toInt reports failure. The flag is overwritten by
  // each conversion, so it has to be tested before the next one.
  const int border = fldBorderThickness->currentText().toInt(&ok);
  if (!ok) return ShowMessage(QStringLiteral("Please choose a border thickness."));
  // Empty text, "1.5" and numbers too large for an int fail the conversion; "-3" converts but is
  // refused by the sign test. 0 is accepted.
  const int hspacing = fldHSpacing->text().trimmed().toInt(&ok);
  if (!ok || hspacing < 0) return ShowMessage(QStringLiteral("The horizontal spacing must be a whole number of pixels."));
  const int vspacing = fldVSpacing->text().trimmed().toInt(&ok);
  if (!ok || vspacing < 0) return ShowMessage(QStringLiteral("The vertical spacing must be a whole number of pixels."));
  // Starts from defaults, not from FOptions, so a field added to TImageOptions must also be copied
  // here or OK would reset it.
  TImageOptions options;
  options.HtmlAlignment = fldLayoutAlignment->currentIndex() < 0 ? 0 : fldLayoutAlignment->currentIndex();
  options.BorderThickness = border;
  options.HSpacing = hspacing;
  options.VSpacing = vspacing;
  options.HtmlAltRes = fldLowRes->text();
  options.HtmlAltText = fldAltText->text();
  // Outer spaces are dropped from the URL and the frame only; the other texts are kept exactly as
  // typed.
  options.Url = fldURL->text().trimmed();
  options.Target = fldFrame->text().trimmed();
  options.HtmlEvent = fldEvent->text();
  options.HtmlStyle = fldStyle->text();
  // The reverse of the mapping in SetOptions: 0 left, 1 center, 2 right.
  options.WinHelpAlignment = rbtLeft->isChecked() ? 0 : rbtRight->isChecked() ? 2 : 1;
  // Stored before accept(), so code that reacts to the dialog closing already reads the new
  // options.
  FOptions = options;
  accept();
}

}  // namespace zeruzi
