// tree_nodes.h
//
// What every navigation tree shares: filling a node's record from the page,
// popup or keyword row just read (vtdbInitNode), the node lookups by table id,
// the 8-bit comparisons and number readings of the sort handlers, the status
// image of a node, and the picture lists the trees draw from.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

#include "platform/vt/vt_dbfill.h"
#include "platform/vt/vt_model.h"
#include "platform/vt/vt_tree.h"

namespace zdb {
class TDataSet;
class TField;
}  // namespace zdb

namespace zeruzi {

// Fills records of page and popup rows (view field "Title") from the current
// row of the data set the tree is filled from. The fields are found once per
// fill, not once per row.
class TPageRecordReader {
 public:
  // Popups keep PageKind and ImageIndex at 0.
  explicit TPageRecordReader(zdb::TDataSet& ds, bool popups = false);
  void Read(TDBVTData& data);

 private:
  zdb::TField* Find(const char* name);
  zdb::TDataSet& ds_;
  zdb::TField *id_, *title_, *imageIndex_, *contextString_, *helpId_, *revised_, *pageType_, *completed_,
      *statusIndex_, *referencedProject_;
  zdb::TField* exclude_[9];
};

// The node record of the row just read, by the view field of the tree:
// "Title" (pages, popups), "Keyword", "Condition", "KeywordTranslated",
// "StringID", "TranslatedString", "Name" (windows), "Variable",
// "ReferencedProject", "TranslatedTitle" (translated pages and popups).
// Conditions trees give their nodes a check box themselves (Revised holds Use).
void vtdbInitNode(TVNode* node, zdb::TDataSet& ds, const QString& viewFieldName, const QString& imageFieldName = {});

// The first node in pre-order whose TableID is id, or nullptr.
TVNode* FindNodeWithID(const TVTreeModel& tree, int id);
// The page ids of the tree's nodes in pre-order, nodes without a row left out.
QList<int> PageIdsOf(TVTree& tree);
TVNode* FindTreeNodeWithID(const TVTreeModel& tree, int id);
// Focuses the node with that TableID (the first node when id is 0 or nobody
// carries it) through the focus handshake; false for an empty tree.
bool GetNodeWithIDAndMakeCurrent(TVTree& tree, int id);

// The text read as an integer, 0 when it is not one.
int TextToIntOrZero(const QString& text);
// The text read as an integer; throws when it is not one.
int TextToIntStrict(const QString& text);
// -1, 0 or 1.
int Sign(int value);
// Compared as 8-bit text with only the letters A to Z folded.
int CompareTitles(const QString& a, const QString& b);
// The status image of a node: its status number minus 1, -1 when there is none.
int StatusStateImage(const QString& extraText);

// The picture a contents node shows (its stored ImageIndex adjusted for
// locked pages and open headings).
int ContentsImageIndex(const TDBVTData& data, bool expanded);
// The navigation list's picture: headings always show the open one.
int NavigationImageIndex(const TDBVTData& data);
// The popups list's picture.
int PopupImageIndex(const TDBVTData& data);

// A click on a list's header: the clicked column becomes the sort column
// (ascending), or the sort column's direction turns; the sort column is tinted.
void SortByHeaderClick(TVTree& tree, int column);
// Sorts once by a column, ascending, leaving the header's sort column alone.
void SortOnceBy(TVTree& tree, int column);

// The print dialog, then the tree printed without its header on the chosen
// printer; the focus is back on the tree afterwards. Errors are logged as
// errorName + " exception: ".
void PrintTreeWithDialog(TVTree& tree, const QString& errorName);

// The page pictures (imgCustom, indexes 0 to 58; 55 and 56 referenced pages,
// 58 a referenced page missing from its project) and the six status pictures
// (imgStatusImages).
TImageList MakePageImages();
TImageList MakeStatusImages();

}  // namespace zeruzi
