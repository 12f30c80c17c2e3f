// tq_Bookmarks.h
//
// TfrmBookmarks, the Insert Anchor dialog: the new anchor's name and HelpID
// (Get HelpID takes the project's next free one), and the anchors the page
// already has. Insert checks the anchor against them and the naming rules.
#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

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
  QPushButton *btnGetHelpID, *btnOK, *btnCancel;
  QTreeWidget* vt;

  void btnOKClick();
  void btnGetHelpIDClick();
  // The anchor text Insert makes: the name, and " [HelpID]" when one is typed.
  QString NewAnchorText() const;

 private:
  QStringList FExisting;
  std::function<int()> FNextHelpId;
};

}  // namespace zeruzi
