// tree_nodes.cpp
//
// Shared node records, lookups, comparisons and pictures of the navigation trees.
#include "mainwindow/navigation/tree_nodes.h"

#include <QPainter>
#include <QPixmap>
#include <QPrinter>

#include <stdexcept>

#include "app/diagnostic_log.h"
#include "platform/db/dataset.h"
#include "platform/sys/codepage.h"
#include "platform/ui/modal.h"
#include "platform/vt/vt_print.h"

namespace zeruzi {

// Turns table rows into the node records of the navigation trees, finds and focuses nodes, and
// picks and draws their pictures. vtdbInitNode fills a record from the current row, using
// TPageRecordReader for pages and popups. The record's ImageIndex, PageKind and Completed then
// decide the picture index, and its ExtraText the status index; both count into the lists built at
// the end. Index numbers are shared between the choosing and the drawing functions, so a change to
// one must be matched in the other.
TPageRecordReader::TPageRecordReader(zdb::TDataSet& ds, bool popups) : ds_(ds) {
  id_ = Find("ID");
  title_ = Find("Title");
  imageIndex_ = popups ? nullptr : Find("ImageIndex");
  contextString_ = Find("ContextString");
  helpId_ = Find("HelpID");
  revised_ = Find("Revised");
  pageType_ = popups ? nullptr : Find("PageType");
  completed_ = Find("Completed");
  statusIndex_ = Find("StatusIndex");
  referencedProject_ = Find("ReferencedProject");
  const char* excludes[9] = {"ExcludeHtmlHelp", "ExcludeWinHelp", "ExcludeWebsiteHelp",
                             "ExcludePrintable", "ExcludeRTF",     "ExcludePDF",
                             "ExcludePocketPC",  "ExcludeEBook",   "ExcludeWxWidgets"};
  for (int i = 0; i < 9; ++i) exclude_[i] = Find(excludes[i]);
}

zdb::TField* TPageRecordReader::Find(const char* name) { return ds_.FindField(QString::fromLatin1(name)); }

// Reads through the field pointers found by the constructor, so the data set has to stand on the
// wanted row first. A column that was not found leaves its member of the record as it was.
void TPageRecordReader::Read(TDBVTData& d) {
  if (id_) d.TableID = id_->AsInteger();
  if (title_) d.Title = title_->AsString();
  if (imageIndex_) d.ImageIndex = imageIndex_->AsInteger();
  if (contextString_) d.ContextString = contextString_->AsString().toUtf8();
  if (helpId_) d.HelpID = helpId_->AsString().toUtf8();
  if (revised_) d.Revised = revised_->AsBoolean();
  if (pageType_) {
    const QString type = pageType_->AsString();
    // Any type other than "H" or "T", empty text included, becomes 2. The picture functions treat
    // 0 as a heading and everything else as a page.
    d.PageKind = type == QStringLiteral("H") ? 0 : type == QStringLiteral("T") ? 1 : 2;
  }
  // The order must match the column names in the constructor, as the two arrays are paired by
  // position alone.
  bool* flags[9] = {&d.ExcludeHtmlHelp,  &d.ExcludeWinHelp, &d.ExcludeWebsiteHelp,
                    &d.ExcludePrintable, &d.ExcludeRTF,     &d.ExcludePDF,
                    &d.ExcludePocketPC,  &d.ExcludeEBook,   &d.ExcludeWxWidgets};
  for (int i = 0; i < 9; ++i) {
    if (exclude_[i]) *flags[i] = exclude_[i]->AsBoolean();
  }
  if (completed_) d.Completed = completed_->AsBoolean();
  // A null status becomes empty text, which StatusStateImage turns into -1, no picture.
  if (statusIndex_) d.ExtraText = statusIndex_->IsNull() ? QString() : statusIndex_->AsString();
  // Read from the same row instead of positioning the Topics data set again.
  if (referencedProject_ && !referencedProject_->IsNull()) {
    const int referenced = referencedProject_->AsInteger();
    // Negative numbers are stored as 0, so a test for > 0 is enough to recognise a referenced
    // page.
    d.ReferencedProject = referenced > 0 ? referenced : 0;
  }
}

// The view field name selects which columns are read and which members hold them; several members
// carry other data than their names say. A name that matches no branch sets TableID alone, and a
// null node is ignored.
void vtdbInitNode(TVNode* node, zdb::TDataSet& ds, const QString& viewFieldName, const QString& imageFieldName) {
  if (!node) return;
  TDBVTData& d = node->Data;
  // The tree is filled from the row just read, so that row is the source for
  // every kind of tree.
  auto text = [&ds](const char* name) { return ds.FieldByName(QString::fromLatin1(name)).AsString(); };
  auto number = [&ds](const char* name) { return ds.FieldByName(QString::fromLatin1(name)).AsInteger(); };
  auto translation = [&] {
    // In translation trees ImageIndex holds the status number, not an index into the page
    // pictures.
    d.ImageIndex = number("StatusIndex");
    d.TrRevision = text("TrRevision").toUtf8();
  };
  d.TableID = number("ID");
  if (viewFieldName == QStringLiteral("Title")) {
    TPageRecordReader(ds).Read(d);
  } else if (viewFieldName == QStringLiteral("Keyword")) {
    d.ExtraText = text("Keyword");
  } else if (viewFieldName == QStringLiteral("Condition")) {
    d.Title = text("Condition");
    // Conditions borrow members of the page record: PageKind holds the colour, HelpID the font
    // colour and Revised the Use flag. Code that reads these nodes has to follow the same mapping.
    d.PageKind = number("Color");
    d.HelpID = text("FontColor").toUtf8();
    d.ImageIndex = 0;
    d.Revised = ds.FieldByName(QStringLiteral("Use")).AsBoolean();
  } else if (viewFieldName == QStringLiteral("KeywordTranslated")) {
    d.ExtraText = text("KeywordTranslated");
    d.OriginalTitle = text("KeywordOriginal");
    translation();
  } else if (viewFieldName == QStringLiteral("StringID")) {
    d.Title = text("StringID");
    d.OriginalTitle = text("String");
  } else if (viewFieldName == QStringLiteral("TranslatedString")) {
    d.ExtraText = text("StringID");
    d.Title = text("TranslatedString");
    d.OriginalTitle = text("OriginalString");
    translation();
  } else if (viewFieldName == QStringLiteral("Name")) {
    d.Title = text("Name");
    translation();
  } else if (viewFieldName == QStringLiteral("Variable")) {
    d.Title = text("Variable");
    // The status and revision columns are read for variables only when the caller names
    // StatusIndex as the image field.
    if (imageFieldName == QStringLiteral("StatusIndex")) translation();
  } else if (viewFieldName == QStringLiteral("ReferencedProject")) {
    d.Title = text("ReferencedProject");
  } else if (viewFieldName == QStringLiteral("TranslatedTitle")) {
    // The general read has to come first, because the lines after it replace the Title and
    // ImageIndex it may have set.
    TPageRecordReader(ds).Read(d);
    d.Title = text("TranslatedTitle");
    d.OriginalTitle = text("OriginalTitle");
    translation();
  }
}

TVNode* FindNodeWithID(const TVTreeModel& tree, int id) {
  try {
    return tree.FindNodeByTableID(id);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("FindNodeWithID exception: ") + QString::fromUtf8(e.what()));
    // A failed lookup looks the same to the caller as an id that is not in the tree; only the log
    // tells them apart.
    return nullptr;
  }
}

TVNode* FindTreeNodeWithID(const TVTreeModel& tree, int id) { return FindNodeWithID(tree, id); }

QList<int> PageIdsOf(TVTree& tree) {
  QList<int> ids;
  TVTreeModel& model = tree.Model();
  for (TVNode* n = model.GetFirst(); n; n = model.GetNext(n))
    if (n->Data.TableID > 0) ids << n->Data.TableID;
  return ids;
}

// Returns true after falling back to the first node as well, so the result says that some node was
// there to focus, not that id was found.
bool GetNodeWithIDAndMakeCurrent(TVTree& tree, int id) {
  TVNode* node = id != 0 ? FindNodeWithID(tree.Model(), id) : nullptr;
  if (!node) node = tree.Model().GetFirst();
  if (!node) return false;
  tree.SetFocusedNode(node);
  tree.ScrollIntoView(node, false);
  return true;
}

// Blanks around the number are accepted, so " 12 " gives 12. Empty text, "12a" and a number too
// large for int all give 0, which cannot be told from a real "0".
int TextToIntOrZero(const QString& text) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  return ok ? v : 0;
}

int TextToIntStrict(const QString& text) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  // The message quotes the text as it was given, before trimming.
  if (!ok) throw std::runtime_error("'" + text.toStdString() + "' is not a valid integer value");
  return v;
}

int Sign(int value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }

int CompareTitles(const QString& a, const QString& b) { return Sign(CompareText(a, b)); }

// Statuses count from 1 and pictures from 0, so "3" gives 2. Both "0" and text that is no number
// give -1.
int StatusStateImage(const QString& extraText) {
  bool ok = false;
  const int status = extraText.trimmed().toInt(&ok);
  return ok ? status - 1 : -1;
}

int ContentsImageIndex(const TDBVTData& d, bool expanded) {
  const int stored = d.ImageIndex;
  if (d.PageKind != 0) {
    if (d.Completed && stored == 9) return 48;
    if (d.Completed && stored == 46) return 52;
    return stored;
  }
  // Pictures 1 and 2 are the closed and open form of one heading, 3 and 4 those of another. The
  // stored number only selects the pair and expanded selects the form: a stored 2 on a collapsed
  // node shows 1. Completed headings of either pair share 50 closed and 49 open.
  if (stored == 1 || stored == 2) return d.Completed ? (expanded ? 49 : 50) : (expanded ? 2 : 1);
  if (stored == 3 || stored == 4) return d.Completed ? (expanded ? 49 : 50) : (expanded ? 4 : 3);
  if (d.Completed && stored == 21) return 51;
  if (d.Completed && stored == 46) return 52;
  return stored;
}

int NavigationImageIndex(const TDBVTData& d) {
  int shown = d.ImageIndex;
  if (d.PageKind != 0) {
    if (d.Completed && shown == 9) return 48;
    if (d.Completed && shown == 46) return 52;
    return shown;
  }
  // There is no expanded state here, so a stored 1 shows as 2 and a stored 3 as 4, or 49 when
  // completed. None of these results is 21 or 46, so the tests below leave them alone.
  if (shown == 1 || shown == 2) shown = d.Completed ? 49 : 2;
  else if (shown == 3 || shown == 4) shown = d.Completed ? 49 : 4;
  if (d.Completed && shown == 21) return 51;
  if (d.Completed && shown == 46) return 52;
  return shown;
}

int PopupImageIndex(const TDBVTData& d) {
  // Tested before Completed, so a referenced popup shows 56 whether or not it is completed.
  if (d.ReferencedProject > 0) return 56;
  return d.Completed ? 54 : 53;
}

void SortByHeaderClick(TVTree& tree, int column) {
  TVTreeModel& m = tree.Model();
  const int old = m.SortColumn();
  // The old tint is cleared before the new one is set. On a second click both are the same column,
  // and the other order would leave it without a tint. A negative column means nothing was sorted
  // yet.
  if (old >= 0) tree.SetColumnColor(old, QColor());
  TSortDirection dir = TSortDirection::Ascending;
  // Only a click on the column already sorted ascending turns the order, so repeated clicks
  // alternate: ascending, descending, ascending.
  if (old == column && m.SortDirection() == TSortDirection::Ascending) dir = TSortDirection::Descending;
  m.SetSortColumn(column, dir);
  tree.SetColumnColor(column, QColor(0xF7, 0xF7, 0xF7));
  m.SortTree(column, dir);
}

void PrintTreeWithDialog(TVTree& tree, const QString& errorName) {
  try {
    QPrinter printer;
    TDialogRequest request;
    request.kind = TDialogKind::Print;
    request.formName = QStringLiteral("PrintDialog1");
    // The dialog gets the same printer object that PrintTree uses below.
    request.printer = &printer;
    // Leaving the dialog without OK ends here: nothing is printed and the focus is not moved.
    if (RunDialog(request).result != mrOk) return;
    if (!PrintTree(tree, printer, false)) MainLog().LogError(errorName + QStringLiteral(" exception: printer not ready"));
    tree.setFocus();
  } catch (const std::exception& e) {
    MainLog().LogError(errorName + QStringLiteral(" exception: ") + QString::fromUtf8(e.what()));
  }
}

// Since the model's sort column is not set, the next header click still compares with the column
// chosen by the last one.
void SortOnceBy(TVTree& tree, int column) { tree.Model().SortTree(column, TSortDirection::Ascending); }

namespace {

// The last picture of the list: a referenced page not found in its project.
constexpr int kMissingReferencedPicture = 58;

// Simple drawn pictures: the indexes are fixed, the pictures are ours.
QIcon PagePicture(int index) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const bool heading = (index >= 1 && index <= 4) || index == 21 || index == 49 || index == 50 || index == 51;
  const bool locked = index >= 48 && index <= 52 && index != 53;
  const bool popup = index >= 53 && index <= 56;
  const bool referenced = index == 55 || index == 56 || index == 57;
  QColor fill = heading ? QColor(0xE8, 0xC0, 0x50) : popup ? QColor(0xFF, 0xF4, 0xB0) : QColor(0xFF, 0xFF, 0xFF);
  // These fills come after the general choice because they replace it: 52 is a completed page's
  // picture, yet it keeps the grey of 46.
  if (index == 46 || index == 52) fill = QColor(0xDD, 0xDD, 0xDD);
  if (index == 45) fill = QColor(0xC8, 0xE6, 0xC9);
  p.setPen(QColor(0x44, 0x55, 0x77));
  p.setBrush(fill);
  p.drawRect(QRectF(2.5, 1.5, 11, 13));
  if (index == 2 || index == 4 || index == 49) p.drawLine(QPointF(8, 1.5), QPointF(8, 14.5));
  // The red square marks the pictures that the index functions return for completed pages,
  // headings and popups.
  if (locked || index == 54) {
    p.setBrush(QColor(0xCC, 0x33, 0x33));
    p.drawRect(QRectF(9.5, 9.5, 5, 5));
  }
  if (referenced) {
    p.setBrush(QColor(0x33, 0x66, 0xCC));
    p.drawEllipse(QRectF(9, 9, 6, 6));
  }
  if (index == kMissingReferencedPicture) {
    // A referenced page its project no longer holds: the page with a red cross.
    p.setPen(QPen(QColor(0xCC, 0x22, 0x22), 2));
    p.drawLine(QPointF(5, 4.5), QPointF(11, 11.5));
    p.drawLine(QPointF(11, 4.5), QPointF(5, 11.5));
  }
  return QIcon(pm);
}

QIcon StatusPicture(QColor color) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(color.darker(150));
  p.setBrush(color);
  p.drawEllipse(QRectF(3, 3, 10, 10));
  return QIcon(pm);
}

}  // namespace

TImageList MakePageImages() {
  TImageList list;
  // The position in the list is the picture index, so numbers without a picture of their own are
  // filled too, and the last one is included.
  for (int i = 0; i <= kMissingReferencedPicture; ++i) list << PagePicture(i);
  return list;
}

// The order is the status number: the first entry belongs to status 1, which StatusStateImage
// turns into index 0. Reordering the entries would change the picture of statuses already stored.
TImageList MakeStatusImages() {
  // Six pictures: statuses 7 to 20 have none.
  return {StatusPicture(QColor(0x4C, 0xAF, 0x50)), StatusPicture(QColor(0xFF, 0xC1, 0x07)),
          StatusPicture(QColor(0xF4, 0x43, 0x36)), StatusPicture(QColor(0x21, 0x96, 0xF3)),
          StatusPicture(QColor(0x9C, 0x27, 0xB0)), StatusPicture(QColor(0x79, 0x55, 0x48))};
}

}  // namespace zeruzi
