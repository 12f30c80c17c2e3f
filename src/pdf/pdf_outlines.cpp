// pdf_outlines.cpp
//
// Actions, the outline tree and link annotations.
#include "pdf/pdf_outlines.h"

#include "pdf/pdf_document.h"
#include "pdf/pdf_helpers.h"
#include "pdf/pdf_page.h"
#include "platform/sys/codepage.h"

#include <cmath>

namespace zeruzi {

namespace {

// An indirect reference always carries generation 0, so object 12 gives "12 0 R".
QByteArray Ref(int number) { return QByteArray::number(number) + " 0 R"; }

// Hex digits of the text as big-endian UTF-16, led by the byte order mark FEFF: "A" gives
// FEFF0041. A QChar is one UTF-16 unit, so a character outside the basic plane takes two units.
// Empty text gives an empty result, without the mark.
QByteArray Utf16Hex(const QString& text) {
  if (text.isEmpty()) return QByteArray();
  QByteArray hex = "FEFF";
  for (QChar ch : text) hex += WordToHex(ch.unicode());
  return hex;
}

}  // namespace

void TPDFURLAction::SetURL(const QString& url) {
  if (url.isEmpty()) throw TPDFException("URL cannot be empty");
  url_ = url;
}

void TPDFURLAction::Write(TPDFDocument& document) {
  document.StartObject(ObjectNumber);
  // URIs are 7-bit by definition; anything else is percent-encoded.
  const QByteArray uri = url_.toUtf8().toPercentEncoding(":/?#[]@!$&'()*+,;=%~-._");
  // Encryption comes before escaping: encrypted bytes may happen to be parentheses or backslashes,
  // which would end or alter the literal string.
  document.Write("/S /URI /URI (" + EscapeString(document.EncryptText(uri, ObjectNumber)) + ")");
  document.CloseDictionary();
  document.CloseObject();
}

void TPDFGoToPageAction::SetPageIndex(int index) {
  if (index < 0) throw TPDFException("PageIndex cannot be negative");
  pageIndex_ = index;
}

void TPDFGoToPageAction::SetTopOffset(double offset) {
  if (offset < 0) throw TPDFException("Top Offset cannot be negative");
  topOffset_ = offset;
}

// The target page is looked up here, not when the action is made, so a link may name a page that
// is added later. A missing page raises before StartObject, which leaves no half-written object
// behind.
void TPDFGoToPageAction::Write(TPDFDocument& document) {
  TPDFPage* page = document.PageAt(pageIndex_);
  if (!page) throw TPDFException("Out of range");
  // The offset counts down from the top of the target page, while PDF counts up from the bottom:
  // 100 units at 72 per inch on a page 792 points high give 692. The conversion also fixes the
  // target page's size.
  const double y = page->UnitsToPointsY(topOffset_);
  document.StartObject(ObjectNumber);
  document.Write("/S /GoTo /D [" + Ref(page->PageObject) + " /FitH " + QByteArray::number(qint64(std::lround(y))) + "]");
  document.CloseDictionary();
  document.CloseObject();
}

TPDFOutlineNode::TPDFOutlineNode(TPDFOutlines* owner) : owner_(owner) {
  if (!owner) throw TPDFException("Outline node must have owner");
}

// Writes one entry with its links to parent, children and siblings. Those links are object
// numbers, so every entry, the root and the action must be numbered before this runs.
void TPDFOutlineNode::Write(TPDFDocument& document, int rootNumber) {
  document.StartObject(objectNumber_);
  const QByteArray ansi = WideToAnsi(title_);
  // Both conditions must hold for the short 8-bit form: character set 0, and a title that comes
  // through the 8-bit page unchanged.
  if (charset_ == 0 && SurvivesAnsiRoundTrip(title_)) {
    document.Write("/Title (" + EscapeString(document.EncryptText(ansi, objectNumber_)) + ")");
  } else {
    // Titles outside the 8-bit page go out as UTF-16, as titles of other
    // character sets do.
    const QByteArray hex = Utf16Hex(title_);
    document.Write("/Title <" + document.EncryptHexText(hex, objectNumber_) + ">");
  }
  if (!children_.empty()) {
    const QByteArray count = QByteArray::number(qsizetype(children_.size()));
    // The sign tells the viewer whether the entry starts open: three children give 3 when expanded
    // and -3 when collapsed. An entry without children gets no count at all.
    document.Write(expanded_ ? "/Count " + count : "/Count -" + count);
    TPDFOutlineNode* first = children_.front();
    TPDFOutlineNode* last = children_.back();
    document.Write("/First " + Ref(first->objectNumber_));
    document.Write("/Last " + Ref(last->objectNumber_));
  }
  // A top-level entry has no parent node, so it points to the outline root instead.
  document.Write("/Parent " + Ref(parent_ ? parent_->objectNumber_ : rootNumber));
  if (next_) document.Write("/Next " + Ref(next_->objectNumber_));
  if (prev_) document.Write("/Prev " + Ref(prev_->objectNumber_));
  if (action_) document.Write("/A " + Ref(action_->ObjectNumber));
  document.CloseDictionary();
  document.CloseObject();
}

// Creates the entry and links it as the last child of parent, or as the last top-level entry when
// parent is null. The links are raw pointers into nodes_; they survive growth of the vector
// because each node is held by its own unique_ptr.
TPDFOutlineNode* TPDFOutlines::Insert(TPDFOutlineNode* parent, const QString& title, TPDFAction* action,
                                      int charset) {
  if (action) document_->RegisterAction(action);
  auto node = std::make_unique<TPDFOutlineNode>(this);
  node->parent_ = parent;
  node->title_ = title;
  node->charset_ = charset;
  node->action_ = action;
  TPDFOutlineNode* raw = node.get();
  if (parent) {
    if (!parent->children_.empty()) {
      raw->prev_ = parent->children_.back();
      raw->prev_->next_ = raw;
    }
    parent->children_.push_back(raw);
  } else {
    // Top-level entries have no list of their own, so the tail of their chain is searched from the
    // back: an entry with neither parent nor next. With A and its child A1 stored, a new B skips
    // A1 and follows A. The new node is stored after the search, so it can't find itself.
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
      if (!(*it)->parent_ && !(*it)->next_) {
        raw->prev_ = it->get();
        (*it)->next_ = raw;
        break;
      }
    }
  }
  nodes_.push_back(std::move(node));
  return raw;
}

TPDFOutlineNode* TPDFOutlines::Add(TPDFOutlineNode* node, const QString& title, TPDFAction* action, int charset) {
  return Insert(node ? node->parent_ : nullptr, title, action, charset);
}

TPDFOutlineNode* TPDFOutlines::AddChild(TPDFOutlineNode* node, const QString& title, TPDFAction* action,
                                        int charset) {
  return Insert(node, title, action, charset);
}

// Destroys the entries, so pointers returned by Add or AddChild are dangling afterwards.
void TPDFOutlines::Clear() {
  nodes_.clear();
  rootNumber_ = 0;
}

int TPDFOutlines::Write(TPDFDocument& document) {
  rootNumber_ = document.GetNextObjectNumber();
  // All numbers are given out before any entry is written, because an entry refers to siblings and
  // children that come later in the list.
  for (auto& node : nodes_) node->objectNumber_ = document.GetNextObjectNumber();
  for (auto& node : nodes_) node->Write(document, rootNumber_);
  // The ends of the top-level chain are the entries without a previous or next one. Both stay null
  // for an empty outline, and the root then gets neither /First nor /Last.
  TPDFOutlineNode* first = nullptr;
  TPDFOutlineNode* last = nullptr;
  for (auto& node : nodes_) {
    if (node->parent_) continue;
    if (!node->prev_) first = node.get();
    if (!node->next_) last = node.get();
  }
  document.StartObject(rootNumber_);
  document.Write("/Type /Outlines");
  document.Write("/Count " + QByteArray::number(qsizetype(nodes_.size())));
  if (first) document.Write("/First " + Ref(first->objectNumber_));
  if (last) document.Write("/Last " + Ref(last->objectNumber_));
  document.CloseDictionary();
  document.CloseObject();
  return rootNumber_;
}

// Maps a Windows character set number to its code page, decodes the bytes with it and returns hex;
// 204 is read with code page 1251. Numbers not listed, 0 among them, use 1252.
QByteArray CharsetTextToUnicodeHex(const QByteArray& text, int charset) {
  int cp;
  switch (charset) {
    case 128: cp = 932; break;
    case 129: cp = 949; break;
    case 134: cp = 936; break;
    case 136: cp = 950; break;
    case 161: cp = 1253; break;
    case 162: cp = 1254; break;
    case 186: cp = 1257; break;
    case 204: cp = 1251; break;
    case 238: cp = 1250; break;
    default: cp = 1252;
  }
  return Utf16Hex(CodePageToWide(text, cp));
}

TPDFActionAnnotation::TPDFActionAnnotation(TPDFPage* page) : page_(page) {
  if (!page) throw TPDFException("Annotation must have TPDFPage as owner");
  ObjectNumber = page->Document()->GetNextObjectNumber();
}

// The corners are sorted in drawing units, where y grows downwards. After conversion Top is
// therefore the larger number: 100 and 150 on a page 792 points high, at 72 units per inch, become
// Top 692 and Bottom 642.
void TPDFActionAnnotation::SetRect(double left, double top, double right, double bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  Left = int(std::lround(page_->UnitsToPointsX(left)));
  Right = int(std::lround(page_->UnitsToPointsX(right)));
  Top = int(std::lround(page_->UnitsToPointsY(top)));
  Bottom = int(std::lround(page_->UnitsToPointsY(bottom)));
}

// Keeps the pointer that RegisterAction returns, not the argument.
void TPDFActionAnnotation::SetAction(TPDFAction* action) { Action = page_->Document()->RegisterAction(action); }

void TPDFActionAnnotation::Write(TPDFDocument& document) {
  document.StartObject(ObjectNumber);
  document.Write("/Type /Annot");
  document.Write("/Subtype /Link");
  document.Write("/Border " + Border);
  // Keeps the low seven flag bits; 200 is written as 72.
  document.Write("/F " + QByteArray::number(Flags & 127));
  // Red is the lowest byte of Color, then green, then blue, each scaled to 0..1. The default
  // 0x00FFFF gives 1 1 0, yellow.
  document.Write("/C [" + FormatNumber((Color & 0xFF) / 255.0) + " " + FormatNumber(((Color >> 8) & 0xFF) / 255.0) +
                 " " + FormatNumber(((Color >> 16) & 0xFF) / 255.0) + " ]");
  // The order is lower left corner, then upper right, hence Bottom before Top.
  document.Write("/Rect [" + QByteArray::number(Left) + " " + QByteArray::number(Bottom) + " " +
                 QByteArray::number(Right) + " " + QByteArray::number(Top) + "]");
  if (Action) document.Write("/A " + Ref(Action->ObjectNumber));
  document.CloseDictionary();
  document.CloseObject();
}

}  // namespace zeruzi
