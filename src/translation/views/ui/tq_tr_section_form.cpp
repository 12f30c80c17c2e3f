// tq_tr_section_form.cpp
#include "translation/views/ui/tq_tr_section_form.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "app/ui_texts.h"

namespace zeruzi {

namespace {

// Builds a grid of labelled fields from a section's rows, each with an editable translation beside
// its read-only original. The constructor makes one FRows entry per section row, and Load and
// Values match values to rows by position alone, so the lists must keep the section's order. Font
// and size rows use combo boxes, which ShowInBox refills when their choices differ from those a
// stored value needs.
QString Text(const char* key, const char* english) {
  return GetUITextOrDefault(QLatin1String(key), QLatin1String(english));
}

// Shows stored in the box, adding it when the box lacks it; an empty value
// leaves the box without a choice.
void ShowInBox(QComboBox* box, const QStringList& items, const QString& stored) {
  const QStringList shown = TrBoxItemsFor(items, stored);
  // The items, not only their number: a value added for the previous load
  // is replaced by this load's own.
  bool same = box->count() == shown.size();
  // If the box has three standard items plus an added one and the next load adds another, both
  // counts are 4 and only the texts reveal the difference.
  for (int i = 0; same && i < shown.size(); ++i) same = box->itemText(i) == shown[i];
  if (!same) {
    box->clear();
    box->addItems(shown);
  }
  box->setCurrentIndex(stored.isEmpty() ? -1 : box->findText(stored, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

}  // namespace

TTrSectionForm::TTrSectionForm(const TTrSection& section, QWidget* parent, const char* captionName)
    : QWidget(parent), FSection(section) {
  setObjectName(QStringLiteral("pnl") + QLatin1String(section.key));
  // The font families are fetched once, and only for a section that has a font row.
  for (const TTrSectionRow& row : section.rows)
    if (row.kind == TTrFieldKind::Font && FFonts.isEmpty()) FFonts = QFontDatabase::families();
  auto* grid = new QGridLayout(this);
  grid->setColumnStretch(2, 1);
  grid->setColumnStretch(3, 1);
  int line = 0;
  // Which column is the translator's and which only shows the original.
  labTranslation = new QLabel(this);
  labTranslation->setObjectName(QStringLiteral("lab") + QLatin1String(captionName) + QStringLiteral("Translation"));
  labOriginal = new QLabel(this);
  labOriginal->setObjectName(QStringLiteral("lab") + QLatin1String(captionName) + QStringLiteral("Original"));
  grid->addWidget(labTranslation, line, 2);
  grid->addWidget(labOriginal, line, 3);
  ++line;
  for (const TTrSectionRow& row : section.rows) {
    // The entry points into the section's rows, so they must outlive the form.
    Row shown{&row};
    if (row.groupKey) {
      shown.group = new QLabel(this);
      QFont bold = shown.group->font();
      bold.setBold(true);
      shown.group->setFont(bold);
      grid->addWidget(shown.group, line++, 0, 1, 4);
    }
    shown.label = new QLabel(this);
    grid->addWidget(shown.label, line, 1);
    QWidget* control = nullptr;
    if (row.kind == TTrFieldKind::Text) {
      shown.edit = new QLineEdit(this);
      shown.edit->setMaxLength(row.limit);
      control = shown.edit;
    } else {
      shown.box = new QComboBox(this);
      shown.box->setEditable(false);
      shown.box->addItems(row.kind == TTrFieldKind::Font ? FFonts : TrSizeItems());
      // Filling an empty box selects its first item, which would look like a stored choice.
      shown.box->setCurrentIndex(-1);
      control = shown.box;
    }
    control->setObjectName(QLatin1String(row.control));
    grid->addWidget(control, line, 2);
    shown.original = new QLineEdit(this);
    shown.original->setObjectName(QLatin1String(row.control) + QStringLiteral("Original"));
    shown.original->setReadOnly(true);
    // The Tab key passes over the originals, but a click still allows selecting and copying their
    // text.
    shown.original->setFocusPolicy(Qt::ClickFocus);
    grid->addWidget(shown.original, line, 3);
    FRows << shown;
    ++line;
  }
  // The empty line below the last field takes the spare height and keeps the rows together at the
  // top.
  grid->setRowStretch(line, 1);
  grid->setColumnMinimumWidth(0, 8);
  LoadInternationalStrings();
}

void TTrSectionForm::LoadInternationalStrings() {
  labTranslation->setText(Text("IDS_TRANSLATION", "TRANSLATION").toUpper());
  labOriginal->setText(Text("IDS_ORIGINAL", "Original").toUpper());
  for (Row& row : FRows) {
    if (row.group) row.group->setText(Text(row.row->groupKey, row.row->groupText));
    row.label->setText(Text(row.row->labelKey, row.row->labelText) + u':');
  }
}

void TTrSectionForm::Clear() {
  for (Row& row : FRows) {
    if (row.edit) row.edit->clear();
    if (row.box) row.box->setCurrentIndex(-1);
    row.original->clear();
  }
}

void TTrSectionForm::Load(const QList<TTrSectionValue>& values) {
  for (int i = 0; i < FRows.size(); ++i) {
    Row& row = FRows[i];
    // A list shorter than the form yields default values here, so the remaining rows are shown
    // empty.
    const TTrSectionValue value = values.value(i);
    if (row.edit) {
      row.edit->setText(value.translated);
      // setText leaves the cursor at the end, which would show the tail of a long text.
      row.edit->setCursorPosition(0);
    } else {
      ShowInBox(row.box, row.row->kind == TTrFieldKind::Font ? FFonts : TrSizeItems(), value.translated);
    }
    row.original->setText(value.original);
    row.original->setCursorPosition(0);
  }
}

QStringList TTrSectionForm::Values() const {
  QStringList values;
  // A box without a choice gives an empty string, so there is still one value per row.
  for (const Row& row : FRows) values << (row.edit ? row.edit->text() : row.box->currentText());
  return values;
}

QWidget* TTrSectionForm::Control(const char* name) const {
  for (const Row& row : FRows)
    if (QLatin1String(row.row->control) == QLatin1String(name)) return row.edit ? static_cast<QWidget*>(row.edit) : row.box;
  return nullptr;
}

}  // namespace zeruzi
