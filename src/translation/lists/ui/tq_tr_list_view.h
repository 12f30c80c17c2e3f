// tq_tr_list_view.h
//
// A docked translation list (help windows, index keywords, project strings):
// the items of the loaded language with their status, name and revision; the
// focused item's translation fields beside its read-only originals; the red,
// amber and green buttons and the revision box. The item being left is saved
// before the next one loads; the rows live in TTrListStore. The strings show
// the author's notes for the translator, read-only, when a string has any.
#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

#include "platform/richview/richviewedit.h"
#include "platform/richview/rvstyle.h"
#include "platform/vt/vt_tree.h"
#include "translation/lists/tr_list_core.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace zeruzi {

namespace rv {
class TRichViewEditWidget;
}

class TVNode;

// What every translation list's tree does: status pictures in column 0, full
// rows with grid lines, typing searches, and a left click on a column header
// sorts by it (again: the other way), by status number in column 0 and by
// text, ignoring case, elsewhere.
void PrepareTrListTree(TVTree& tree, const TImageList& statusImages);

// Widens column 0 of a translation list so its status picture and the
// longest status word show whole ("Part-Translated" is the longest in
// English); never narrower than the column's caption. Widths the user sets
// by dragging are kept until the next call.
void FitTrStatusColumn(TVTree& tree);

class TfrmMainTrList : public QWidget {
  Q_OBJECT
 public:
  TfrmMainTrList(Tdm& dm, const TTrListKind& kind, QWidget* parent = nullptr);
  ~TfrmMainTrList() override;

  // Empties the fields; nothing loads or saves until Fill.
  void ClearFields();
  // Refills the list from the language's rows and the revision box from its
  // revisions, then loads the first item.
  void Fill(const QStringList& revisions);
  // Writes the shown item's translation and revision when they changed.
  void SaveChanges();
  // Status 0, 1, 2 for the focused item (the status buttons).
  void SetStatus(int status);
  // Next and Previous: moves the focus one item on; false at the end.
  bool Step(bool forward);
  void LoadInternationalStrings();

  TVTree* vtTr = nullptr;
  QToolButton *btnStatusRed = nullptr, *btnStatusAmber = nullptr, *btnStatusGreen = nullptr;
  QComboBox* fldRevision = nullptr;
  QList<QLineEdit*> fldTranslated;
  QList<QLineEdit*> fldOriginal;
  QLabel* labCounters = nullptr;
  // Strings only: the sizes of the translation and the original, and the
  // copy, paste and select-all buttons beside them.
  QLabel *labStringSize = nullptr, *labOriginalStringSize = nullptr;
  QToolButton *btnCopyTranslationString = nullptr, *btnPasteTranslation = nullptr, *btnCopyOriginalString = nullptr,
              *btnSelectAll = nullptr;
  void btnPasteTranslationClick();
  int ShownID() const { return FShownID; }
  int ShownStatus() const { return FShownStatus; }
  // Strings only: machine translation of the original and the check of the
  // translation; hidden until the window gives them their handlers.
  QToolButton *btnTranslateString = nullptr, *btnCheckTranslation = nullptr;
  std::function<void()> OnTranslateString, OnCheckTranslation;
  // A status button changed the status of the item shown.
  std::function<void()> OnStatusChanged;
  // Strings only: the notes of the string shown; pnlTrNotes is hidden while they are empty.
  QWidget* pnlTrNotes = nullptr;
  rv::TRVStyle rvsTrNotes;
  rv::TRichViewEdit rvTrNotes;
  rv::TRichViewEditWidget* rvTrNotesView = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Load(TVNode* node);
  void SaveShown();
  void ShowStatus(int status);
  void ShowCounters();
  void ShowSizes();
  void ShowNotes(const QByteArray& notes);
  void TextEdited();
  TVNode* NodeOf(int id) const;

  TTrListStore FStore;
  bool FReady = false;
  bool FLoading = false;
  int FShownID = -1;
  int FShownStatus = 0;
  QList<QLabel*> FTextLabels, FOriginalLabels;
  QLabel *labRevision = nullptr, *labNotes = nullptr;
};

}  // namespace zeruzi
