// page_setup_dialog.cpp
#include "formatdialogs/ui/page_setup_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "formatdialogs/format_rules.h"
#include "formatdialogs/ui/rv_widgets.h"
#include "platform/ui/modal.h"

namespace zeruzi::fmt {

namespace {

// Edits a TRVPrint in two tabs: SetValues loads it into the widgets the constructor built, and
// GetValues writes them back over the TRVPrint passed in. Header and footer share HFGroup and
// ChooseFont, with a THFControls for each. The chosen font is kept in THFControls::Font, because
// the text field shows it at a fixed 8 points. The page ids here fill the paper list in this
// order, and SetValues adds a size that is not among them.
const QPageSize::PageSizeId kPaperSizes[] = {QPageSize::A4,     QPageSize::Letter, QPageSize::Legal,
                                            QPageSize::A3,     QPageSize::A5,     QPageSize::B5,
                                            QPageSize::Executive, QPageSize::Tabloid, QPageSize::Envelope10,
                                            QPageSize::EnvelopeDL};

}  // namespace

TfrmRVPageSetup::TfrmRVPageSetup(QWidget* parent) : TfrmRVBase(parent) {
  setObjectName(QStringLiteral("TfrmRVPageSetup"));
  HelpContext = 91400;
  setWindowTitle(Msg(594));
  setPalette(QApplication::palette());
  pc = new QTabWidget(this);

  auto* page = new QWidget;
  auto* orientation = new QGroupBox(RVGroupCaption(604));
  rbPortrait = Named<QRadioButton>(orientation, "rbPortrait", Msg(605));
  rbLandscape = Named<QRadioButton>(orientation, "rbLandscape", Msg(606));
  auto* oLayout = new QVBoxLayout(orientation);
  oLayout->addWidget(rbPortrait);
  oLayout->addWidget(rbLandscape);

  auto* margins = new QGroupBox(RVGroupCaption(597));
  cbMirrorMargins = Named<QCheckBox>(margins, "cbMirrorMargins", Msg(603));
  // The edits run from 0 to 100, and SetValues puts the MM fields into them unconverted.
  const TSideEdits sides = SideEdits(margins, 0, 100, 600, 602, 599, 601, cbMirrorMargins);
  seTop = sides.Top;
  seBottom = sides.Bottom;
  seLeft = sides.Left;
  seRight = sides.Right;

  auto* paper = new QGroupBox(RVGroupCaption(607));
  cmbSize = Named<QComboBox>(paper, "cmbSize");
  // The page id travels as item data: SetValues searches for it and GetValues builds the page size
  // from it.
  for (QPageSize::PageSizeId id : kPaperSizes) cmbSize->addItem(QPageSize::name(id), int(id));
  cmbSize->setMaxVisibleItems(20);
  cmbSource = Named<QComboBox>(paper, "cmbSource");
  const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
  // The info is null when the system has no default printer; the list then holds a single note and
  // is disabled.
  if (printer.isNull()) {
    cmbSource->addItem(QStringLiteral("(no printer installed)"));
    cmbSource->setEnabled(false);
  } else {
    cmbSource->addItem(QStringLiteral("(printer default)"));
  }
  auto* pLayout = new QFormLayout(paper);
  pLayout->addRow(Msg(608), cmbSize);
  pLayout->addRow(Msg(609), cmbSource);

  auto* pageLayout = new QGridLayout(page);
  pageLayout->addWidget(orientation, 0, 0);
  pageLayout->addWidget(margins, 0, 1);
  pageLayout->addWidget(paper, 1, 0, 1, 2);
  pc->addTab(page, Msg(595));

  auto* hf = new QWidget;
  auto* hfLayout = new QVBoxLayout(hf);
  // The message numbers follow HFGroup's parameter order, where the font button's caption comes
  // before the first-page one.
  hfLayout->addWidget(HFGroup(Header, 610, 611, 614, 615, 616, 613, 612, "Header"));
  hfLayout->addWidget(HFGroup(Footer, 617, 618, 621, 622, 623, 620, 619, "Footer"));
  auto* numbers = new QGroupBox(RVGroupCaption(624));
  seStartFrom = NamedSpin(numbers, "seStartFrom", 0, 10000);
  auto* nLayout = new QHBoxLayout(numbers);
  nLayout->addWidget(BuddyLabel(Msg(625), seStartFrom));
  nLayout->addWidget(seStartFrom);
  nLayout->addStretch();
  hfLayout->addWidget(numbers);
  // A label without a buddy draws ampersands as they are, so doubled ones are halved; plain text
  // keeps Qt from reading the message as markup.
  auto* note = new QLabel(Msg(626).replace(QStringLiteral("&&"), QStringLiteral("&")));
  note->setTextFormat(Qt::PlainText);
  hfLayout->addWidget(note);
  pc->addTab(hf, Msg(596));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pc);
  layout->addWidget(Buttons());
}

// Stores the new widgets in hf. The prefix gives object names such as HeaderText and FooterText,
// which keep the two groups apart.
QWidget* TfrmRVPageSetup::HFGroup(THFControls& hf, int caption, int text, int left, int center, int right, int font,
                                  int first, const char* prefix) {
  auto* box = new QGroupBox(RVGroupCaption(caption));
  const QByteArray p(prefix);
  hf.Text = Named<QLineEdit>(box, (p + "Text").constData());
  hf.Left = Named<QRadioButton>(box, (p + "Left").constData(), Msg(left));
  hf.Center = Named<QRadioButton>(box, (p + "Center").constData(), Msg(center));
  hf.Right = Named<QRadioButton>(box, (p + "Right").constData(), Msg(right));
  hf.FirstPage = Named<QCheckBox>(box, (p + "FirstPage").constData(), Msg(first));
  auto* fontButton = Named<QPushButton>(box, (p + "Font").constData(), Msg(font));
  Group(box, {hf.Left, hf.Center, hf.Right});
  auto* grid = new QGridLayout(box);
  grid->addWidget(BuddyLabel(Msg(text), hf.Text), 0, 0);
  grid->addWidget(hf.Text, 0, 1, 1, 3);
  grid->addWidget(fontButton, 0, 4);
  grid->addWidget(hf.Left, 1, 1);
  grid->addWidget(hf.Center, 1, 2);
  grid->addWidget(hf.Right, 1, 3);
  grid->addWidget(hf.FirstPage, 2, 1, 1, 3);
  // hf is captured by reference and used on later clicks, so it has to live as long as the button;
  // the constructor passes the dialog's own Header and Footer.
  connect(fontButton, &QPushButton::clicked, this, [this, &hf] { ChooseFont(hf); });
  return box;
}

// The font goes out and comes back as QFont's string form. Cancel, or a string that fromString
// rejects, leaves hf unchanged.
void TfrmRVPageSetup::ChooseFont(THFControls& hf) {
  TDialogRequest request;
  request.kind = TDialogKind::Font;
  request.formName = QStringLiteral("FontDialog");
  request.initialPath = hf.Font.toString();
  request.owner = this;
  const TDialogAnswer answer = RunDialog(request);
  if (answer.result != mrOk) return;
  QFont chosen;
  if (!chosen.fromString(answer.text)) return;
  // The full size is kept here and a copy is reduced for the field: a 20-point font is stored as
  // 20 and shown at 8.
  hf.Font = chosen;
  QFont shown = chosen;
  shown.setPointSize(8);
  hf.Text->setFont(shown);
}

void TfrmRVPageSetup::SetValues(const rv::TRVPrint& print) {
  (print.Orientation == QPageLayout::Landscape ? rbLandscape : rbPortrait)->setChecked(true);
  seTop->SetValue(print.TopMarginMM);
  seBottom->SetValue(print.BottomMarginMM);
  seLeft->SetValue(print.LeftMarginMM);
  seRight->SetValue(print.RightMarginMM);
  cbMirrorMargins->setChecked(print.MirrorMargins);
  int size = cmbSize->findData(int(print.PageSize.id()));
  // A size missing from the list is added at the end so that it can be selected; a later call
  // finds it there.
  if (size < 0) {
    cmbSize->addItem(print.PageSize.name(), int(print.PageSize.id()));
    size = cmbSize->count() - 1;
  }
  cmbSize->setCurrentIndex(size);
  // Alignment is 0 for left, 1 for right and another value for centre, which is not the buttons'
  // order on screen. The lambda in GetValues uses the same code, with 2 for centre.
  auto fill = [](THFControls& c, const rv::THFInfo& info) {
    c.Text->setText(info.Text);
    c.FirstPage->setChecked(info.PrintOnFirstPage);
    (info.Alignment == 0 ? c.Left : info.Alignment == 1 ? c.Right : c.Center)->setChecked(true);
    c.Font = info.Font;
    QFont shown = info.Font;
    shown.setPointSize(8);
    c.Text->setFont(shown);
  };
  fill(Header, print.Header);
  fill(Footer, print.Footer);
  seStartFrom->SetValue(print.FirstPageNumber);
}

// Margins and the first page number keep what print came with when their edits are blank, so the
// caller should pass the current settings in.
void TfrmRVPageSetup::GetValues(rv::TRVPrint& print) const {
  auto margin = [](TRVSpinEdit* edit, double& field) {
    if (const std::optional<double> v = edit->Value()) field = *v;
  };
  margin(seTop, print.TopMarginMM);
  margin(seBottom, print.BottomMarginMM);
  margin(seLeft, print.LeftMarginMM);
  margin(seRight, print.RightMarginMM);
  print.MirrorMargins = cbMirrorMargins->isChecked();
  print.Orientation = rbLandscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;
  if (cmbSize->currentIndex() >= 0) print.PageSize = QPageSize(QPageSize::PageSizeId(cmbSize->currentData().toInt()));
  auto read = [](const THFControls& c, rv::THFInfo& info) {
    info.Text = c.Text->text();
    info.PrintOnFirstPage = c.FirstPage->isChecked();
    info.Alignment = c.Left->isChecked() ? 0 : c.Right->isChecked() ? 1 : 2;
    // Taken from the stored font, since the field's own font has the reduced size.
    info.Font = c.Font;
  };
  read(Header, print.Header);
  read(Footer, print.Footer);
  if (const std::optional<int> start = seStartFrom->IntValue()) print.FirstPageNumber = *start;
}

}  // namespace zeruzi::fmt
