// pdf_outlines.h
//
// Bookmarks (the outline tree), the actions they and page links point to, and
// the link annotation of a page. The document owns outline entries and actions
// and writes them at the end; a page owns and writes its annotations.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace zeruzi {

class TPDFDocument;
class TPDFPage;

class TPDFAction {
 public:
  virtual ~TPDFAction() = default;
  // Writes the action object; raises when it cannot (a page index past the end).
  virtual void Write(TPDFDocument& document) = 0;
  int ObjectNumber = 0;
};

class TPDFURLAction : public TPDFAction {
 public:
  explicit TPDFURLAction(const QString& url) { SetURL(url); }
  const QString& URL() const { return url_; }
  void SetURL(const QString& url);  // raises "URL cannot be empty"
  void Write(TPDFDocument& document) override;

 private:
  QString url_;
};

class TPDFGoToPageAction : public TPDFAction {
 public:
  TPDFGoToPageAction(int pageIndex, double topOffset) {
    SetPageIndex(pageIndex);
    SetTopOffset(topOffset);
  }
  int PageIndex() const { return pageIndex_; }
  void SetPageIndex(int index);       // raises "PageIndex cannot be negative"
  double TopOffset() const { return topOffset_; }
  void SetTopOffset(double offset);   // raises "Top Offset cannot be negative"
  void Write(TPDFDocument& document) override;

 private:
  int pageIndex_ = 0;
  double topOffset_ = 0;
};

class TPDFOutlines;

class TPDFOutlineNode {
 public:
  explicit TPDFOutlineNode(TPDFOutlines* owner);  // raises "Outline node must have owner" without one
  void SetExpanded(bool expanded) { expanded_ = expanded; }
  bool Expanded() const { return expanded_; }
  const QString& Title() const { return title_; }
  TPDFOutlineNode* Parent() const { return parent_; }
  const std::vector<TPDFOutlineNode*>& Children() const { return children_; }

 private:
  friend class TPDFOutlines;
  void Write(TPDFDocument& document, int rootNumber);

  TPDFOutlines* owner_;
  int objectNumber_ = 0;
  TPDFOutlineNode* parent_ = nullptr;
  TPDFOutlineNode* prev_ = nullptr;
  TPDFOutlineNode* next_ = nullptr;
  std::vector<TPDFOutlineNode*> children_;
  QString title_;
  int charset_ = 0;
  bool expanded_ = false;
  TPDFAction* action_ = nullptr;
};

class TPDFOutlines {
 public:
  explicit TPDFOutlines(TPDFDocument* document) : document_(document) {}
  // A new last sibling of node (top level when node is null or top level).
  TPDFOutlineNode* Add(TPDFOutlineNode* node, const QString& title, TPDFAction* action, int charset = 0);
  // A new last child of node (top level when node is null).
  TPDFOutlineNode* AddChild(TPDFOutlineNode* node, const QString& title, TPDFAction* action, int charset = 0);
  void Clear();
  int Count() const { return int(nodes_.size()); }
  // Numbers and writes every entry and the root; returns the root's number.
  int Write(TPDFDocument& document);
  int RootNumber() const { return rootNumber_; }

 private:
  TPDFOutlineNode* Insert(TPDFOutlineNode* parent, const QString& title, TPDFAction* action, int charset);

  TPDFDocument* document_;
  int rootNumber_ = 0;
  std::vector<std::unique_ptr<TPDFOutlineNode>> nodes_;
};

// "FEFF" and four hex digits per UTF-16 unit of 8-bit text of a character set.
QByteArray CharsetTextToUnicodeHex(const QByteArray& text, int charset);

class TPDFActionAnnotation {
 public:
  explicit TPDFActionAnnotation(TPDFPage* page);  // raises without a page
  void SetRect(double left, double top, double right, double bottom);  // drawing units, any corner order
  void SetAction(TPDFAction* action);
  void Write(TPDFDocument& document);

  int ObjectNumber = 0;
  int Left = 0, Top = 0, Right = 0, Bottom = 0;  // points
  int Flags = 0;
  QByteArray Border = "[0 0 1]";
  uint32_t Color = 0x00FFFF;
  TPDFAction* Action = nullptr;

 private:
  TPDFPage* page_;
};

}  // namespace zeruzi
