// tq_Bookmarks.h
//
// TfrmBookmarks, the Insert Anchor dialog: the new anchor's name and HelpID
// (Get HelpID takes the project's next free one), and the anchors the page
// already has. Insert checks the anchor against them and the naming rules.
// An anchor of the list can be renamed through Edit Anchor; the dialog only
// keeps the new texts, which the caller applies to the page. Its advanced
// layout (the list) is shown or hidden, as the author left it last time.
#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace zeruzi {

class TfrmBookmarks : public QDialog {
  Q_OBJECT
 public:
  // existingTexts: the anchor texts of the page; nextHelpId gives (and reserves) the next free HelpID.
  TfrmBookmarks(const QStringList& existingTexts, std::function<int()> nextHelpId, QWidget* parent = nullptr);

  QLineEdit *fldBookmark, *fldHelpID;
  QPushButton *btnGetHelpID, *btnOK, *btnCancel, *btnEditAnchor, *btnAdvanced;
  QTreeWidget* vt;
  QFrame* pnlDivider;

  void btnOKClick();
  void btnGetHelpIDClick();
  // Edit Anchor on the list's current row (also a double-click on a row).
  void btnEditAnchorClick();
  void btnAdvancedClick();
  // The anchor text Insert makes: the name, and " [HelpID]" when one is typed.
  QString NewAnchorText() const;

  // True once an anchor of the list was changed.
  bool AnchorsChanged() const { return FAnchorsChanged; }
  // The page's anchor texts, sorted without regard to case, one per list row,
  // and the texts the rows now give (same order): an anchor whose text is
  // existing[i] becomes changed[i].
  const QStringList& ExistingTexts() const { return FExisting; }
  const QStringList& ChangedTexts() const { return FChanged; }

 private:
  void ShowAdvanced(bool advanced);

  QStringList FExisting, FChanged;
  std::function<int()> FNextHelpId;
  QLabel* FListLabel;
  bool FAdvanced = false;
  bool FAnchorsChanged = false;
};

}  // namespace zeruzi
