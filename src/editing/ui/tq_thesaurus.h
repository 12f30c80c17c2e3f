// tq_thesaurus.h
//
// TfrmThesaurus, the thesaurus dialog: the meanings of the word looked up and
// the synonyms of the chosen meaning; a synonym can be looked up in turn, and
// Replace returns the chosen word to put in place of the original.
#pragma once

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace zeruzi {

namespace spell {
class TThesaurus;
}

class TfrmThesaurus : public QDialog {
  Q_OBJECT
 public:
  TfrmThesaurus(const spell::TThesaurus& thesaurus, const QString& word, QWidget* parent = nullptr);

  QLineEdit *fldLookedUp, *fldReplaceWith;
  QListWidget *lstMeanings, *lstSynonyms;
  QPushButton *btnLookUp, *btnReplace, *btnCancel;

  void LookUp(const QString& word);
  QString Replacement() const;

 private:
  const spell::TThesaurus& FThesaurus;
  QList<QStringList> FSynonyms;
};

}  // namespace zeruzi
