// tq_find.h
//
// TfrmFind: the one modeless find dialog of the run. "Search Help Text"
// finds the next hit in the two page editors and then page after page along
// the tree the author works in (a scan of the stored pages skips the pages
// without a hit), replaces the hit, or replaces every hit in the current page
// or in every page of the tree; "Search Other Fields" finds pages
// by title, context string or help id; "Within <TAG>s" replaces text in the
// tag lines of the tag panels; "Find Strings", shown alone while the
// translation's strings tab is in front, steps through the rows of the
// project's strings or of their translations. The dialog reaches the window
// only through TFindHost, which the main window fills each time it shows it.
#pragma once

#include <QDialog>

#include <functional>
#include <memory>

#include "pagetools/page_search.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace zdb {
class TADOConnection;
class TADOQuery;
}

namespace zeruzi {

namespace rv {
class TCustomRichViewEdit;
class TCustomRVData;
}

// What the dialog works on; set by the window's Find and Replace commands.
struct TFindHost {
  zdb::TADOConnection* Db = nullptr;
  rv::TCustomRichViewEdit* Body = nullptr;    // rvScroll
  rv::TCustomRichViewEdit* Region = nullptr;  // rvNonscroll
  std::function<bool()> RegionVisible;
  bool Popups = false;                        // the tree walked is the popups list
  // The page ids of the walked tree in its order, and the focused one (0 for none).
  std::function<QList<int>()> PageOrder;
  std::function<int()> FocusedPage;
  // Save All, then select, focus and load the page of the walked tree with the caret at its start.
  std::function<void(int id)> GoToPage;
  // Replace All (text or tag lines) over the pages; the window loads each
  // page through the page core and shows the start page again afterwards.
  std::function<TReplaceAllResult(const QList<int>& ids, const std::function<bool(int)>& wanted,
                                  const TPageWork& work)>
      RunOverPages;
  // Whether the stored page (of the walked tree) holds the text; the dialog
  // loads only pages that do. Unset: the page of Db's Topics or Popups.
  TPageHoldsText PageContains;
  // Set while the translation is searched: the field searches look in the
  // translated pages of this language (Db is then the translation database).
  QString TranslationLanguage;
  // A field search found a page: show it in the contents (popup false) or popups tree.
  std::function<bool(bool popup, int id)> ShowFoundPage;
  // Replaces within the tag lines of the tag panels of a page body; the lines changed.
  std::function<int(rv::TCustomRVData& body, const QString& find, const QString& with)> ReplaceWithinTags;
  // The changes made in the editors of the loaded page (Replace, Replace All in one page).
  std::function<void()> MarkPageModified;
  // Save All: a replacement within the tags of the page shown is kept at once.
  std::function<void()> SaveAll;
  // A hit was selected in the region (true) or the body: the editor on screen
  // shows the selection and scrolls it into view while the dialog keeps the focus.
  std::function<void(bool region)> ShowHit;
  // Set while the translation's strings tab is in front: the dialog then
  // shows "Find Strings" alone. The two grids are the project's own strings
  // (original true) and their translations; StringCells gives the text of
  // the chosen field of every row in the grid's order (the field is the
  // index in the tab's field list), FocusedString the focused row (-1 for
  // none), FocusString selects, focuses and shows a row.
  bool Strings = false;
  std::function<QStringList(bool original, int field)> StringCells;
  std::function<int(bool original)> FocusedString;
  std::function<void(bool original, int row)> FocusString;
};

// The first row from from on (or, up, from it back) whose cell holds text,
// compared with case; with fromCounts false the search begins at the row
// after (before) from. from -1 starts at the first row (the last one, up),
// which then counts. -1 when no such row holds it.
int NextStringRow(const QStringList& cells, int from, const QString& text, bool up, bool fromCounts);

class TfrmFind : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmFind(QWidget* parent = nullptr);
  ~TfrmFind() override;

  TFindHost Host;

  // Find shows no replace controls; Replace shows them. Clears the cancel
  // state, then shows the dialog modeless.
  void ShowFor(bool replace);
  void LoadInternationalStrings();

  QTabWidget* pc;
  QWidget *tsHelpText, *tsOther, *tsTags, *tsStrings;
  QLineEdit *fldFind, *fldReplace;
  QWidget* pnlReplace;
  QCheckBox *xbxWholeWord, *xbxMatchCase, *xbxJustCurrentTopic;
  QGroupBox* grpDirection;
  QRadioButton *rbtnUp, *rbtnDown;
  QPushButton *btnFindNext, *btnReplace, *btnReplaceAll, *btnCancel;
  QLabel *labFindWhat, *labReplace, *labLook, *labFindField;
  QComboBox* fldField;
  QLineEdit* fldFindField;
  QCheckBox* xbxFieldPartial;
  QPushButton *btnFindNextField, *btnCan;
  QLineEdit *fldFindTag, *fldReplaceTag;
  QCheckBox *xbxWholeWordTag, *xbxMatchCaseTag, *xbxJustCurrentTopicTag;
  QRadioButton *rbtnUpTag, *rbtnDownTag;
  QPushButton *btnFindNextTag, *RzButton2;
  QLabel *labLookString, *labFindWhatString;
  QComboBox* fldFindString;
  QLineEdit* fldFindStringField;
  QGroupBox *grpGrid, *grpDirectionString;
  QRadioButton *rbtnGridOriginal, *rbtnGridTranslation, *rbtnUpString, *rbtnDownString;
  QPushButton *btnFindNextString, *btnCancelString;

  // The dialog's state for the run (cleared when it shows).
  bool CancelRequested = false;
  bool LastHitInRegion = false;
  bool SomethingFound = false;
  bool NewPage = false;
  int ReplacementCount = 0;

  void btnFindNextClick();
  void btnReplaceClick();
  void btnReplaceAllClick();
  void btnFindNextFieldClick();
  void btnFindNextTagClick();
  void btnFindNextStringClick();
  void btnCancelClick();

 private:
  TTextSearch Search() const;
  bool SearchEditors(bool forceDown);
  // A message owned by the dialog, shown while it leaves the stay-on-top style.
  int Message(const QString& caption, const QString& text, const QString& argument = {});
  void EndMessage();
  void CountMessage(const QStringList& skipped, const QStringList& failed);
  // The count so far and the page where a cancelled walk stopped.
  void StoppedMessage(const TReplaceAllResult& result);
  QList<int> WalkIds() const;
  TPageHoldsText PageContainsText() const;
  // The field list of "Find Strings" for the chosen grid, item 1 chosen.
  void FillStringFields();
  std::unique_ptr<zdb::TADOQuery> FFieldResult;
  QString FLastFieldText;
  QString FLastFieldItem;
  int FLastRowId = 0;
  // The strings search the last click made: its grid, field, text and
  // direction, the row it found (-1 for none), and whether it ran past the
  // end, so the next click starts over at the first (last) row.
  struct TStringSearch {
    bool original = false;
    int field = -1;
    QString text;
    bool up = false;
    int found = -1;
    bool finished = false;
    bool operator==(const TStringSearch& o) const {
      return original == o.original && field == o.field && text == o.text && up == o.up;
    }
  };
  TStringSearch FLastStringSearch;
};

}  // namespace zeruzi
