// symbol_dialog.cpp
#include "formatdialogs/ui/symbol_dialog.h"

#include <algorithm>

#include <QAbstractTableModel>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include "formatdialogs/ui/rv_widgets.h"

namespace zeruzi::fmt {

namespace {

constexpr int kColumns = 28;

struct TUniBlock {
  char16_t First, Last;
  const char* Name;
};

// The blocks offered; "All" is every code from the space on.
const TUniBlock kBlocks[] = {
    {0x0020, 0xFFFF, "All"},
    {0x0020, 0x007F, "Basic Latin"},
    {0x0080, 0x00FF, "Latin-1 Supplement"},
    {0x0100, 0x017F, "Latin Extended-A"},
    {0x0180, 0x024F, "Latin Extended-B"},
    {0x0250, 0x02AF, "IPA Extensions"},
    {0x02B0, 0x02FF, "Spacing Modifier Letters"},
    {0x0300, 0x036F, "Combining Diacritical Marks"},
    {0x0370, 0x03FF, "Greek and Coptic"},
    {0x0400, 0x04FF, "Cyrillic"},
    {0x0530, 0x058F, "Armenian"},
    {0x0590, 0x05FF, "Hebrew"},
    {0x0600, 0x06FF, "Arabic"},
    {0x0E00, 0x0E7F, "Thai"},
    {0x1E00, 0x1EFF, "Latin Extended Additional"},
    {0x1F00, 0x1FFF, "Greek Extended"},
    {0x2000, 0x206F, "General Punctuation"},
    {0x2070, 0x209F, "Superscripts and Subscripts"},
    {0x20A0, 0x20CF, "Currency Symbols"},
    {0x2100, 0x214F, "Letterlike Symbols"},
    {0x2150, 0x218F, "Number Forms"},
    {0x2190, 0x21FF, "Arrows"},
    {0x2200, 0x22FF, "Mathematical Operators"},
    {0x2300, 0x23FF, "Miscellaneous Technical"},
    {0x2460, 0x24FF, "Enclosed Alphanumerics"},
    {0x2500, 0x257F, "Box Drawing"},
    {0x2580, 0x259F, "Block Elements"},
    {0x25A0, 0x25FF, "Geometric Shapes"},
    {0x2600, 0x26FF, "Miscellaneous Symbols"},
    {0x2700, 0x27BF, "Dingbats"},
    {0x3000, 0x303F, "CJK Symbols and Punctuation"},
    {0xE000, 0xF8FF, "Private Use Area"},
    {0xFB00, 0xFB4F, "Alphabetic Presentation Forms"},
    {0xFE30, 0xFE4F, "CJK Compatibility Forms"},
    {0xFF00, 0xFFEF, "Halfwidth and Fullwidth Forms"},
    {0xFFF0, 0xFFFF, "Specials"},
};

}  // namespace

// The characters of one block, 28 to a row.
class TSymbolModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;
  char16_t First = 0x20, Last = 0xFFFF;
  QFont Font;

  void SetRange(char16_t first, char16_t last) {
    beginResetModel();
    First = first;
    Last = last;
    endResetModel();
  }
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : (Last - First) / kColumns + 1;
  }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kColumns; }
  // The code of a cell; -1 past the end of the block.
  int Code(const QModelIndex& index) const {
    const int code = First + index.row() * kColumns + index.column();
    return index.isValid() && code <= Last ? code : -1;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    const int code = Code(index);
    if (code < 0) return {};
    if (role == Qt::DisplayRole) {
      const QChar ch{char16_t(code)};
      return ch.isSurrogate() || !ch.isPrint() ? QVariant() : QVariant(QString(ch));
    }
    if (role == Qt::FontRole) return Font;
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    return {};
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    return Code(index) < 0 ? Qt::NoItemFlags : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  }
};

TfrmRVInsertSymbol::TfrmRVInsertSymbol(QWidget* parent) : TfrmRVBase(parent, 211) {
  setObjectName(QStringLiteral("TfrmRVInsertSymbol"));
  HelpContext = 90500;
  setWindowTitle(Msg(364));
  setSizeGripEnabled(true);
  setMinimumSize(630, 300);
  cmbFont = Named<QComboBox>(this, "cmbFont");
  cmbFont->addItems(QFontDatabase::families());
  cmbBlock = Named<QComboBox>(this, "cmbBlock");
  for (const TUniBlock& b : kBlocks) cmbBlock->addItem(QString::fromLatin1(b.Name));
  FModel = new TSymbolModel(this);
  dg = Named<QTableView>(this, "dg");
  dg->setModel(FModel);
  dg->horizontalHeader()->hide();
  dg->verticalHeader()->hide();
  dg->horizontalHeader()->setDefaultSectionSize(32);
  dg->verticalHeader()->setDefaultSectionSize(20);
  dg->setSelectionMode(QAbstractItemView::SingleSelection);
  dg->setMinimumSize(kColumns * 32 + 20, 8 * 20 + 4);
  Label1 = Named<QLabel>(this, "Label1");
  QFont bold = Label1->font();
  bold.setBold(true);
  Label1->setFont(bold);

  auto* top = new QGridLayout;
  top->addWidget(BuddyLabel(Msg(365), cmbFont), 0, 0);
  top->addWidget(cmbFont, 0, 1);
  top->addWidget(BuddyLabel(Msg(368), cmbBlock), 0, 2);
  top->addWidget(cmbBlock, 0, 3);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(dg, 1);
  layout->addWidget(Label1);
  layout->addWidget(Buttons());

  connect(cmbFont, &QComboBox::currentIndexChanged, this, [this] { FontChosen(); });
  connect(cmbBlock, &QComboBox::currentIndexChanged, this, [this] { BlockChosen(); });
  connect(dg->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { ShowCode(); });
  connect(dg, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    if (FModel->Code(index) >= 0) accept();
  });
  cmbBlock->setCurrentIndex(1);
  FontChosen();
  resize(kColumns * 32 + 60, 420);
  dg->setFocus();
}

void TfrmRVInsertSymbol::SetFontName(const QString& name) {
  int index = cmbFont->findText(name, Qt::MatchFixedString);
  // A face this machine lacks shows as the face that stands in for it.
  if (index < 0 && !name.isEmpty()) index = cmbFont->findText(QFontInfo(QFont(name)).family(), Qt::MatchFixedString);
  if (index >= 0) cmbFont->setCurrentIndex(index);
}

QString TfrmRVInsertSymbol::FontName() const { return cmbFont->currentText(); }

QChar TfrmRVInsertSymbol::Symbol() const {
  const int code = FModel->Code(dg->currentIndex());
  return code < 0 ? QChar() : QChar(char16_t(code));
}

void TfrmRVInsertSymbol::SelectSymbol(QChar ch) {
  const char16_t code = ch.unicode();
  const TUniBlock& shown = kBlocks[std::max(0, cmbBlock->currentIndex())];
  if (code < shown.First || code > shown.Last)
    for (int i = 1; i < int(std::size(kBlocks)); ++i)
      if (code >= kBlocks[i].First && code <= kBlocks[i].Last) cmbBlock->setCurrentIndex(i);
  const int offset = code - FModel->First;
  if (offset < 0 || code > FModel->Last) return;
  dg->setCurrentIndex(FModel->index(offset / kColumns, offset % kColumns));
}

void TfrmRVInsertSymbol::BlockChosen() {
  const TUniBlock& b = kBlocks[std::max(0, cmbBlock->currentIndex())];
  FModel->SetRange(b.First, b.Last);
  dg->setCurrentIndex(FModel->index(0, 0));
  ShowCode();
}

void TfrmRVInsertSymbol::FontChosen() {
  QFont font(cmbFont->currentText());
  font.setPointSize(12);
  FModel->Font = font;
  // Rows tall enough for accents on capitals and for the font's descent.
  const QFontMetrics metrics(font);
  dg->verticalHeader()->setDefaultSectionSize(std::max(20, metrics.height() + metrics.leading() + 10));
  FModel->SetRange(FModel->First, FModel->Last);
  dg->setCurrentIndex(FModel->index(0, 0));
  ShowCode();
}

void TfrmRVInsertSymbol::ShowCode() {
  const QChar ch = Symbol();
  Label1->setText(ch.isNull() ? QString()
                              : QStringLiteral("U+%1 (%2)")
                                    .arg(ch.unicode(), 4, 16, QChar(u'0'))
                                    .arg(ch.unicode())
                                    .toUpper());
}

}  // namespace zeruzi::fmt
