// para_list_dialog.cpp
#include "formatdialogs/ui/para_list_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFont>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "formatdialogs/format_rules.h"
#include "formatdialogs/ui/list_gallery_dialog.h"
#include "formatdialogs/ui/picture_panel.h"
#include "formatdialogs/ui/rv_widgets.h"
#include "formatdialogs/ui/symbol_dialog.h"
#include "platform/ui/modal.h"
#include "platform/sys/symbol_fonts.h"

namespace zeruzi::fmt {

using namespace rv;

namespace {

// List type entries, in the order of the drop-down, and the type each sets.
const TRVListType kTypes[] = {rvlstBullet,     rvlstDecimal,    rvlstUpperRoman, rvlstLowerRoman,
                              rvlstUpperAlpha, rvlstLowerAlpha, rvlstPicture};
const char* const kTypeNames[] = {"", "1, 2, 3, ...", "I, II, III, ...", "i, ii, iii, ...", "A, B, C, ...",
                                  "a, b, c, ...", ""};

bool IsNumbered(TRVListType t) { return t >= rvlstDecimal && t <= rvlstUpperRoman; }
bool IsBullet(TRVListType t) { return t == rvlstBullet || t == rvlstUnicodeBullet; }

// The six bullet characters: kept for the whole run, so a character chosen
// once is offered again the next time the dialog opens.
struct TBulletEntry {
  QString Font;
  int Charset;
  QChar Char;
  bool Unicode;
};
TBulletEntry gBullets[6] = {{QStringLiteral("Symbol"), 2, QChar(0xB7), false},
                            {QStringLiteral("Courier New"), 0, QChar(u'o'), false},
                            {QStringLiteral("Wingdings"), 2, QChar(0xA7), false},
                            {QStringLiteral("Wingdings"), 2, QChar(u'q'), false},
                            {QStringLiteral("Wingdings"), 2, QChar(u'v'), false},
                            {QStringLiteral("Wingdings"), 2, QChar(0xFC), false}};

// The families of a marker's face in the preview's style sheet, as the editor draws them.
QString PreviewFamilies(const QString& face) {
  QStringList quoted;
  for (const QString& family : SymbolFontDrawingFamilies(face))
    quoted << QLatin1Char('\'') + family.toHtmlEscaped() + QLatin1Char('\'');
  return quoted.join(QLatin1Char(','));
}

// A marker's text as the page shows it: an 8-bit bullet of a symbol face is
// the character it stands for (a Unicode bullet is its own character).
QString PreviewMarkerText(const TRVListLevel& level, int levelNo, int item) {
  const QString text = ListMarkerText(level, levelNo, item);
  return level.ListType == rvlstUnicodeBullet ? text : SymbolFontTextToUnicode(level.Font.Name, text);
}

QString MarkerOf(const TRVListLevel& level) {
  return level.ListType == rvlstUnicodeBullet ? level.FormatStringW : level.FormatString;
}

void SetBulletMarker(TRVListLevel& level, QChar ch, bool unicode) {
  level.ListType = unicode ? rvlstUnicodeBullet : rvlstBullet;
  if (unicode) {
    level.FormatStringW = QString(ch);
    level.FormatString.clear();
  } else {
    level.FormatString = QString(ch);
    level.FormatStringW.clear();
  }
}

// "%0:s.%1:s." on level 2 shows as "<L1>.<L2>.": counters of levels above
// and at this one; the others stay as they are.
QString ShownFormat(QString format, int levelNo) {
  for (int k = 0; k <= levelNo; ++k) format.replace(QStringLiteral("%%1:s").arg(k), QStringLiteral("<L%1>").arg(k + 1));
  return format;
}

QString StoredFormat(QString shown, int levelNo) {
  for (int k = 1; k <= levelNo + 1; ++k) shown.replace(QStringLiteral("<L%1>").arg(k), QStringLiteral("%%1:s").arg(k - 1));
  return shown;
}

}  // namespace

TfrmRVParaList::TfrmRVParaList(QWidget* parent) : TfrmRVBase(parent) {
  setObjectName(QStringLiteral("TfrmRVParaList"));
  HelpContext = 91600;
  setWindowTitle(Msg(457));
  auto* levels = new QGroupBox(RVGroupCaption(458), this);
  seCount = NamedSpin(levels, "seCount", 1, 9);
  lstLevels = Named<QListWidget>(levels, "lstLevels");
  lstLevels->setMaximumWidth(90);
  auto* levelsLayout = new QVBoxLayout(levels);
  auto* countRow = new QHBoxLayout;
  countRow->addWidget(BuddyLabel(Msg(459), seCount));
  countRow->addWidget(seCount);
  levelsLayout->addLayout(countRow);
  levelsLayout->addWidget(lstLevels);

  auto* props = new QGroupBox(RVGroupCaption(460), this);
  cmbListType = Named<QComboBox>(props, "cmbListType");
  cmbListType->addItem(Msg(462));
  for (int i = 1; i < 6; ++i) cmbListType->addItem(QString::fromLatin1(kTypeNames[i]));
  cmbListType->addItem(Msg(463));
  nb = Named<QStackedWidget>(props, "nb");

  // Bullet page.
  auto* bulletPage = new QGroupBox(RVGroupCaption(470), nb);
  auto* bullets = new QButtonGroup(bulletPage);
  auto* bulletGrid = new QGridLayout(bulletPage);
  for (int i = 0; i < 6; ++i) {
    rbBullet[i] = new QRadioButton(bulletPage);
    rbBullet[i]->setObjectName(QStringLiteral("rbBullet%1").arg(i));
    bullets->addButton(rbBullet[i], i);
    bulletGrid->addWidget(rbBullet[i], i / 2, i % 2);
    rbBullet[i]->installEventFilter(this);
  }
  btnBullet = Named<QPushButton>(bulletPage, "btnBullet", Msg(471));
  btnBulletFont = Named<QPushButton>(bulletPage, "btnBulletFont", Msg(468));
  bulletGrid->addWidget(btnBullet, 3, 0);
  bulletGrid->addWidget(btnBulletFont, 3, 1);
  connect(bullets, &QButtonGroup::idClicked, this, [this](int id) { BulletChosen(id); });
  connect(btnBullet, &QPushButton::clicked, this, [this] { EditBullet(); });
  connect(btnBulletFont, &QPushButton::clicked, this, [this] { ChooseBulletFont(); });

  // Number page.
  auto* numberPage = new QWidget(nb);
  txtFormat = Named<QLineEdit>(numberPage, "txtFormat");
  auto* numberBox = new QGroupBox(RVGroupCaption(466), numberPage);
  cmbLevel = Named<QComboBox>(numberBox, "cmbLevel");
  btnInsert = Named<QPushButton>(numberBox, "btnInsert", QStringLiteral("+"));
  btnInsert->setToolTip(Msg(464).section(u'|', 0, 0));
  auto* numberRow = new QHBoxLayout(numberBox);
  numberRow->addWidget(cmbLevel, 1);
  numberRow->addWidget(btnInsert);
  seStart = NamedSpin(numberPage, "seStart", 0, 1000);
  lblStart = BuddyLabel(Msg(467), seStart);
  btnNumberFont = Named<QPushButton>(numberPage, "btnNumberFont", Msg(468));
  auto* numberForm = new QFormLayout(numberPage);
  numberForm->addRow(BuddyLabel(Msg(465), txtFormat), txtFormat);
  numberForm->addRow(numberBox);
  numberForm->addRow(lblStart, seStart);
  numberForm->addRow(btnNumberFont);
  connect(btnNumberFont, &QPushButton::clicked, this, [this] { ChooseNumberFont(); });
  connect(txtFormat, &QLineEdit::textEdited, this, [this] { FormatEdited(); });
  connect(cmbLevel, &QComboBox::currentIndexChanged, this, [this](int i) { btnInsert->setEnabled(i >= 0); });
  connect(btnInsert, &QPushButton::clicked, this, [this] { InsertNumber(); });
  connect(seStart, &QLineEdit::textEdited, this, [this] {
    if (TRVListLevel* level = Level(); level && !FUpdating) {
      if (auto v = seStart->IntValue()) level->StartFrom = *v;
      Preview();
    }
  });

  // Image page.
  auto* imagePage = new QWidget(nb);
  imgPicture = Named<QLabel>(imagePage, "imgPicture");
  imgPicture->setAlignment(Qt::AlignCenter);
  imgPicture->setMinimumSize(60, 40);
  imgPicture->installEventFilter(this);
  btnImage = Named<QPushButton>(imagePage, "btnImage", Msg(469));
  auto* imageRow = new QHBoxLayout(imagePage);
  imageRow->addWidget(imgPicture, 1);
  imageRow->addWidget(btnImage);
  connect(btnImage, &QPushButton::clicked, this, [this] { ChooseImage(); });

  nb->addWidget(bulletPage);
  nb->addWidget(numberPage);
  nb->addWidget(imagePage);
  nb->addWidget(new QWidget(nb));
  auto* propsLayout = new QFormLayout(props);
  propsLayout->addRow(BuddyLabel(Msg(461), cmbListType), cmbListType);
  propsLayout->addRow(nb);

  gbPosition = new QGroupBox(RVGroupCaption(473), this);
  seMarkerIndent = NamedSpin(gbPosition, "seMarkerIndent", 0, 1000);
  cmbAlignment = Named<QComboBox>(gbPosition, "cmbAlignment");
  for (int m : {484, 485, 486}) cmbAlignment->addItem(Msg(m));
  auto* positionRow = new QHBoxLayout(gbPosition);
  positionRow->addWidget(BuddyLabel(Msg(477), seMarkerIndent));
  positionRow->addWidget(seMarkerIndent);
  positionRow->addWidget(cmbAlignment);
  auto* textBox = new QGroupBox(RVGroupCaption(476), this);
  seLeftIndent = NamedSpin(textBox, "seLeftIndent", 0, 1000);
  seFirstIndent = NamedSpin(textBox, "seFirstIndent", 0, 1000);
  auto* textRow = new QHBoxLayout(textBox);
  textRow->addWidget(BuddyLabel(Msg(478), seLeftIndent));
  textRow->addWidget(seLeftIndent);
  textRow->addWidget(BuddyLabel(Msg(479), seFirstIndent));
  textRow->addWidget(seFirstIndent);
  textRow->addWidget(new QLabel(Msg(480), textBox));
  for (TRVSpinEdit* e : {seMarkerIndent, seLeftIndent, seFirstIndent})
    connect(e, &QLineEdit::textEdited, this, [this] { PositionChanged(); });
  connect(cmbAlignment, &QComboBox::activated, this, [this] { PositionChanged(); });

  auto* previewBox = new QGroupBox(RVGroupCaption(482), this);
  rvPreview = Named<QTextBrowser>(previewBox, "rvPreview");
  rvPreview->setOpenLinks(false);
  rvPreview->setMinimumHeight(140);
  auto* previewLayout = new QVBoxLayout(previewBox);
  previewLayout->addWidget(rvPreview);
  connect(rvPreview, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
    bool ok = false;
    const int row = url.fragment().toInt(&ok);
    if (ok && row >= 0 && row < lstLevels->count()) lstLevels->setCurrentRow(row);
  });
  cbOneLevel = Named<QCheckBox>(this, "cbOneLevel", Msg(481));

  auto* top = new QHBoxLayout;
  top->addWidget(levels);
  top->addWidget(props, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(gbPosition);
  layout->addWidget(textBox);
  layout->addWidget(previewBox, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(cbOneLevel);
  bottom->addStretch();
  bottom->addWidget(Buttons());
  layout->addLayout(bottom);
  connect(lstLevels, &QListWidget::currentRowChanged, this, [this] {
    if (!FUpdating) LevelChosen();
  });
  connect(seCount, &QLineEdit::editingFinished, this, [this] { CountChanged(); });
  connect(cmbListType, &QComboBox::activated, this, [this] { TypeChanged(); });
}

TRVListLevel* TfrmRVParaList::Level() {
  return FShown >= 0 && FShown < FList.Levels.size() ? &FList.Levels[FShown] : nullptr;
}

int TfrmRVParaList::ListedCount() const { return lstLevels->count(); }

void TfrmRVParaList::SetList(const TRVListInfo& list) {
  FList = list;
  if (FList.Levels.isEmpty()) FList.Levels << TRVListLevel();
  FUpdating = true;
  seCount->SetRange(1, std::max<int>(9, FList.Levels.size()));
  seCount->SetValue(FList.Levels.size());
  lstLevels->clear();
  for (int k = 0; k < FList.Levels.size(); ++k) lstLevels->addItem(QString::number(k + 1));
  lstLevels->setCurrentRow(0);
  cbOneLevel->setChecked(FList.OneLevelPreview);
  FUpdating = false;
  ShowLevel();
}

void TfrmRVParaList::LevelChosen() {
  FBulletChar = QChar();
  FBulletFont.clear();
  FBulletEntry = 5;
  FNumberFormat = QStringLiteral("%%1:s.").arg(lstLevels->currentRow());
  FNumberFont = QStringLiteral("Arial");
  FNumberCharset = 0;
  ShowLevel();
}

void TfrmRVParaList::CountChanged() {
  const int count = seCount->IntValue().value_or(ListedCount());
  if (count == ListedCount()) return;
  // A lower count lists fewer levels but keeps the others in the style.
  while (FList.Levels.size() < count) {
    TRVListLevel next = FList.Levels.last();
    next.LeftIndent += 24;
    next.MarkerIndent += 24;
    if (IsNumbered(next.ListType)) next.FormatString = QStringLiteral("%%1:s.").arg(FList.Levels.size());
    next.FormatStringW.clear();
    if (next.ListType == rvlstUnicodeBullet) next.FormatStringW = FList.Levels.last().FormatStringW;
    FList.Levels << next;
  }
  const int row = std::min(lstLevels->currentRow(), count - 1);
  FUpdating = true;
  lstLevels->clear();
  for (int k = 0; k < count; ++k) lstLevels->addItem(QString::number(k + 1));
  lstLevels->setCurrentRow(std::max(0, row));
  FUpdating = false;
  ShowLevel();
}

void TfrmRVParaList::ShowLevel() {
  FShown = lstLevels->currentRow();
  TRVListLevel* level = Level();
  if (!level) return;
  FUpdating = true;
  const auto* it = std::find(std::begin(kTypes), std::end(kTypes), level->ListType);
  cmbListType->setCurrentIndex(level->ListType == rvlstUnicodeBullet ? 0 : it != std::end(kTypes) ? int(it - kTypes) : -1);
  if (IsBullet(level->ListType)) {
    const int entry = FBulletEntry >= 0 && FBulletEntry < 6 ? FBulletEntry : 5;
    TBulletEntry& e = gBullets[entry];
    e.Font = level->Font.Name;
    const QString marker = MarkerOf(*level);
    if (marker.size() == 1)
      e.Char = marker[0];
    else
      SetBulletMarker(*level, e.Char, level->ListType == rvlstUnicodeBullet);
    e.Unicode = level->ListType == rvlstUnicodeBullet;
    FBulletEntry = entry;
    rbBullet[entry]->setChecked(true);
    RedrawBullets();
    nb->setCurrentIndex(pgBullet);
    gbPosition->setTitle(RVGroupCaption(473));
  } else if (level->ListType == rvlstPicture) {
    const QImage image = level->Picture.Image();
    imgPicture->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
    nb->setCurrentIndex(pgImage);
    gbPosition->setTitle(RVGroupCaption(475));
  } else if (IsNumbered(level->ListType)) {
    txtFormat->setText(ShownFormat(level->FormatString, FShown));
    txtFormat->setFont(QFont(level->Font.Name, 8));
    cmbLevel->clear();
    for (int k = 0; k < FShown; ++k) cmbLevel->addItem(Msg(487).arg(k + 1));
    cmbLevel->addItem(Msg(488));
    cmbLevel->setCurrentIndex(-1);
    btnInsert->setEnabled(false);
    seStart->SetValue(level->StartFrom);
    lblStart->setVisible(level->StartFrom != 1);
    seStart->setVisible(level->StartFrom != 1);
    nb->setCurrentIndex(pgNumber);
    gbPosition->setTitle(RVGroupCaption(474));
  } else {
    nb->setCurrentIndex(pgOther);
  }
  cmbAlignment->setCurrentIndex(std::min<int>(level->MarkerAlignment, 2));
  seMarkerIndent->SetValue(level->MarkerIndent);
  seLeftIndent->SetValue(level->LeftIndent);
  seFirstIndent->SetValue(level->FirstIndent);
  FUpdating = false;
  Preview();
}

void TfrmRVParaList::TypeChanged() {
  TRVListLevel* level = Level();
  const int entry = cmbListType->currentIndex();
  if (!level || entry < 0) return;
  // Remember what the level was, to give it back when the type returns.
  if (IsNumbered(level->ListType)) {
    FNumberFormat = level->FormatString;
    FNumberFont = level->Font.Name;
    FNumberCharset = level->Font.Charset;
  } else if (IsBullet(level->ListType)) {
    const QString marker = MarkerOf(*level);
    FBulletChar = marker.size() == 1 ? marker[0] : QChar();
    FBulletFont = level->Font.Name;
    FBulletCharset = level->Font.Charset;
    FBulletUnicode = level->ListType == rvlstUnicodeBullet;
  }
  const TRVListType type = kTypes[entry];
  if (!IsNumbered(level->ListType) && IsNumbered(type)) {
    level->FormatString = FNumberFormat;
    level->FormatStringW.clear();
    level->Font.Name = FNumberFont;
    level->Font.Charset = FNumberCharset;
  }
  if (type == rvlstBullet) {
    if (!IsBullet(level->ListType)) {
      const QChar ch = FBulletChar.isNull() ? QChar(0xB7) : FBulletChar;
      if (!FBulletFont.isEmpty()) {
        // A symbol face's byte is only that symbol under the face's own set.
        level->Font.Name = FBulletFont;
        level->Font.Charset = FBulletCharset;
      }
      SetBulletMarker(*level, ch, FBulletUnicode);
    }
  } else {
    level->ListType = type;
  }
  ShowLevel();
}

void TfrmRVParaList::RedrawBullets() {
  // Each entry as the page will show it: a symbol face's byte as the
  // character it stands for, in a face that has it.
  for (int i = 0; i < 6; ++i) {
    const TBulletEntry& e = gBullets[i];
    const QString shown = e.Unicode ? QString(e.Char) : SymbolFontTextToUnicode(e.Font, QString(e.Char));
    rbBullet[i]->setText(shown);
    QFont font;
    font.setFamilies(SymbolFontDrawingFamilies(e.Font));
    font.setPointSize(12);
    rbBullet[i]->setFont(font);
  }
}

void TfrmRVParaList::BulletChosen(int entry) {
  TRVListLevel* level = Level();
  if (!level || FUpdating) return;
  FBulletEntry = entry;
  const TBulletEntry& e = gBullets[entry];
  level->Font.Name = e.Font;
  level->Font.Charset = e.Unicode ? 1 : e.Charset;
  SetBulletMarker(*level, e.Char, e.Unicode);
  Preview();
}

void TfrmRVParaList::EditBullet() {
  TRVListLevel* level = Level();
  if (!level) return;
  TBulletEntry& e = gBullets[FBulletEntry];
  TfrmRVInsertSymbol dialog(this);
  dialog.setWindowTitle(Msg(489));
  dialog.HelpContext = 90501;
  dialog.btnOk->setText(Msg(208));
  dialog.SetUp(true, true, true);
  dialog.Preselect(e.Char.unicode(), e.Font, e.Unicode || e.Charset == 1 || e.Char.unicode() >= 0x100 ? 1 : e.Charset);
  if (ExecModal(dialog, dialog.objectName()) != mrOk || dialog.Symbol().isNull()) return;
  e.Font = dialog.FontName();
  e.Char = dialog.Symbol();
  // A character of a Unicode block below 256 is kept as an 8-bit Western one.
  if (dialog.Charset() == 1) {
    e.Unicode = e.Char.unicode() >= 0x100;
    e.Charset = e.Unicode ? 1 : 0;
  } else {
    e.Unicode = false;
    e.Charset = dialog.Charset();
  }
  level->Font.Name = e.Font;
  level->Font.Charset = e.Charset;
  SetBulletMarker(*level, e.Char, e.Unicode);
  RedrawBullets();
  Preview();
}

// The font dialog opens on the marker's face, size and style; the colour and
// character set stay as they are.
bool TfrmRVParaList::ChooseMarkerFont(TRVMarkerFont& font) {
  QFont start(font.Name, std::max(1, font.Size));
  start.setBold(font.Style & fsBold);
  start.setItalic(font.Style & fsItalic);
  start.setUnderline(font.Style & fsUnderline);
  start.setStrikeOut(font.Style & fsStrikeOut);
  TDialogRequest request;
  request.kind = TDialogKind::Font;
  request.formName = QStringLiteral("FontDialog");
  request.initialPath = start.toString();
  request.owner = this;
  const TDialogAnswer answer = RunDialog(request);
  QFont chosen;
  if (answer.result != mrOk || !chosen.fromString(answer.text) || chosen.family().isEmpty()) return false;
  font.Name = chosen.family();
  if (chosen.pointSize() > 0) font.Size = chosen.pointSize();
  font.Style = quint8((chosen.bold() ? fsBold : 0) | (chosen.italic() ? fsItalic : 0) |
                      (chosen.underline() ? fsUnderline : 0) | (chosen.strikeOut() ? fsStrikeOut : 0));
  return true;
}

void TfrmRVParaList::ChooseBulletFont() {
  TRVListLevel* level = Level();
  if (!level || FBulletEntry < 0 || FBulletEntry >= 6) return;
  TBulletEntry& e = gBullets[FBulletEntry];
  TRVMarkerFont font = level->Font;
  font.Name = e.Font;
  if (!ChooseMarkerFont(font)) return;
  e.Font = font.Name;
  level->Font = font;
  RedrawBullets();
  Preview();
}

void TfrmRVParaList::ChooseNumberFont() {
  TRVListLevel* level = Level();
  if (!level || !ChooseMarkerFont(level->Font)) return;
  txtFormat->setFont(QFont(level->Font.Name, 8));
  Preview();
}

void TfrmRVParaList::FormatEdited() {
  TRVListLevel* level = Level();
  if (!level || FUpdating) return;
  level->FormatString = StoredFormat(txtFormat->text(), FShown);
  level->FormatStringW.clear();
  Preview();
}

void TfrmRVParaList::InsertNumber() {
  if (cmbLevel->currentIndex() < 0) return;
  txtFormat->insert(QStringLiteral("<L%1>").arg(cmbLevel->currentIndex() + 1));
  txtFormat->setFocus();
  FormatEdited();
}

void TfrmRVParaList::ChooseImage() {
  TRVListLevel* level = Level();
  if (!level) return;
  const std::optional<TRVGraphic> picture = ChoosePicture(this, {});
  if (!picture) return;
  level->Picture = *picture;
  imgPicture->setPixmap(QPixmap::fromImage(picture->Image()));
  Preview();
}

void TfrmRVParaList::PositionChanged() {
  TRVListLevel* level = Level();
  if (!level || FUpdating) return;
  level->MarkerAlignment = quint8(std::max(0, cmbAlignment->currentIndex()));
  if (auto v = seMarkerIndent->IntValue()) level->MarkerIndent = *v;
  if (auto v = seLeftIndent->IntValue()) level->LeftIndent = *v;
  if (auto v = seFirstIndent->IntValue()) level->FirstIndent = *v;
  Preview();
}

bool TfrmRVParaList::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    if (watched == imgPicture) {
      ChooseImage();
      return true;
    }
    for (QRadioButton* rb : rbBullet)
      if (watched == rb) {
        rb->click();
        EditBullet();
        return true;
      }
  }
  return TfrmRVBase::eventFilter(watched, event);
}

void TfrmRVParaList::Preview() {
  if (FUpdating) return;
  // Indents at half size; the chosen level in bold, in three items so that
  // its counter is seen counting (a format without one repeats its text), the
  // others in one item that links to its level.
  static const char* const kAlign[] = {"left", "right", "center"};
  QString html;
  for (int k = 0; k < ListedCount() && k < FList.Levels.size(); ++k) {
    const TRVListLevel& level = FList.Levels[k];
    if (level.ListType == rvlstPicture && !level.Picture.IsEmpty())
      rvPreview->document()->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("level-picture:%1").arg(k)),
                                         level.Picture.Image());
    const QString sample = Msg(483).toHtmlEscaped();
    const int items = k == FShown ? 3 : 1;
    for (int item = 0; item < items; ++item) {
      QString marker;
      if (level.ListType == rvlstPicture)
        marker = QStringLiteral("<img src=\"level-picture:%1\">").arg(k);
      else
        marker = QStringLiteral("<span style=\"font-family:%1;font-weight:%2;font-style:%3\">%4</span>")
                     .arg(PreviewFamilies(level.Font.Name),
                          (level.Font.Style & fsBold) ? QStringLiteral("bold") : QStringLiteral("normal"),
                          (level.Font.Style & fsItalic) ? QStringLiteral("italic") : QStringLiteral("normal"),
                          PreviewMarkerText(level, k, item).toHtmlEscaped());
      const QString text = k == FShown ? QStringLiteral("<b>%1</b>").arg(sample)
                                       : QStringLiteral("<a href=\"#%1\">%2<br>%2</a>").arg(k).arg(sample);
      html += QStringLiteral("<table style=\"margin-left:%1px\" cellspacing=\"0\" cellpadding=\"0\"><tr>"
                             "<td width=\"%2\" align=\"%3\" valign=\"top\" style=\"white-space:nowrap\">%4&nbsp;</td><td style=\"font-size:6pt\">%5</td>"
                             "</tr></table>")
                  .arg(qRound(level.MarkerIndent / 2.0))
                  .arg(std::max(12, qRound((level.LeftIndent - level.MarkerIndent) / 2.0)))
                  .arg(QString::fromLatin1(kAlign[std::min<int>(level.MarkerAlignment, 2)]), marker, text);
    }
  }
  rvPreview->setHtml(html);
}

TRVListInfo TfrmRVParaList::List() const {
  TRVListInfo list = FList;
  list.OneLevelPreview = cbOneLevel->isChecked();
  return list;
}

}  // namespace zeruzi::fmt
