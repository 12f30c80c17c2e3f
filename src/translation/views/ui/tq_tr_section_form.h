// tq_tr_section_form.h
//
// The rows of a one-row section laid out from its table: a label, the
// translation control (a text field, a font box or a size box) and the
// original in a read-only field the Tab key skips. A stored font or size the
// box does not offer is added to it, so it is shown and saved back unchanged.
#pragma once

#include <QList>
#include <QWidget>

#include "translation/views/tr_section_store.h"

class QComboBox;
class QLineEdit;
class QLabel;

namespace zeruzi {

class TTrSectionForm : public QWidget {
  Q_OBJECT
 public:
  // The two columns are headed "TRANSLATION" and "ORIGINAL"; their labels are
  // named lab + captionName + Translation / Original.
  TTrSectionForm(const TTrSection& section, QWidget* parent = nullptr, const char* captionName = "");
  void Load(const QList<TTrSectionValue>& values);
  // The translations in the table's order (a box gives its text).
  QStringList Values() const;
  void Clear();
  void LoadInternationalStrings();
  // The translation control of a row by its object name, or nullptr.
  QWidget* Control(const char* name) const;
  QLabel* labTranslation = nullptr;
  QLabel* labOriginal = nullptr;

 private:
  struct Row {
    const TTrSectionRow* row;
    QLineEdit* edit = nullptr;
    QComboBox* box = nullptr;
    QLineEdit* original = nullptr;
    QLabel* label = nullptr;
    QLabel* group = nullptr;
  };
  const TTrSection& FSection;
  QList<Row> FRows;
  QStringList FFonts;
};

}  // namespace zeruzi
