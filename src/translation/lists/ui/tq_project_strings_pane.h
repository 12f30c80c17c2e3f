// tq_project_strings_pane.h
//
// The project strings pane of the strings tab: the project's own strings
// (StringID and String) with their fields, and the buttons that add, edit and
// delete a string, and the shown string's notes for the translator; and the
// add and edit dialog, which checks the typed texts before the pane writes them.
#pragma once

#include <QDialog>
#include <QList>
#include <QWidget>

#include <memory>

#include "platform/richview/richviewedit.h"
#include "platform/richview/rvstyle.h"
#include "translation/lists/tr_project_strings.h"

class QLabel;
class QLineEdit;
class QToolButton;
class QTreeWidget;

namespace zeruzi {

namespace rv {
class TRichViewEditWidget;
}

class Tdm;

class TfrmAddString : public QDialog {
  Q_OBJECT
 public:
  // Edit mode when originalId is not empty.
  TfrmAddString(QList<TProjectString> strings, const QString& originalId, QWidget* parent = nullptr);
  QLineEdit* fldStringID = nullptr;
  QLineEdit* fldString = nullptr;
  QToolButton* btnPaste = nullptr;   // pastes into fldStringID
  QToolButton* btnPaste2 = nullptr;  // pastes into fldString
  QLabel* labStringSize = nullptr;
  void btnOKClick();

 private:
  void ShowSize();
  QList<TProjectString> FStrings;
  QString FOriginalId;
};

class TfrmProjectStrings : public QWidget {
  Q_OBJECT
 public:
  TfrmProjectStrings(Tdm& dm, QWidget* parent = nullptr);
  ~TfrmProjectStrings() override;
  // Refills the list (after a language load) and shows the first string.
  void Fill(int focusId = 0);
  // Writes the String field and the notes of the shown string when they changed.
  void SaveChanges();
  void btnAddStringClick();
  void btnEditStringClick();
  void btnDeleteStringClick();
  // Captions and hints in the UI language: when built and after the UI
  // language changed.
  void LoadInternationalStrings();

  QLabel* labProjectStrings = nullptr;
  QLabel *labStringID = nullptr, *labString = nullptr, *labNotes = nullptr;
  QToolButton *btnAddString = nullptr, *btnEditString = nullptr, *btnDeleteString = nullptr;
  QTreeWidget* vtS = nullptr;
  QLineEdit* fldStringID = nullptr;
  QLineEdit* fldString = nullptr;
  // The notes for the translator, which the cascade gives each translation.
  rv::TRVStyle rvsNotes;
  rv::TRichViewEdit rvNotes;
  rv::TRichViewEditWidget* rvNotesView = nullptr;
  int ShownID() const { return FShownID; }

 private:
  void Show(int id);
  int FocusedId() const;
  void ShowCount();
  Tdm& FDm;
  QList<TProjectString> FStrings;
  int FShownID = -1;
  bool FReady = false;
};

}  // namespace zeruzi
