// rvxmlbase.h
//
// A small in-memory XML element tree: elements with attributes, text and
// children, a writer of one fixed layout (one element per line, optional tab
// indentation, a one-line declaration) and a reader for documents of that
// shape. It carries the rich-text XML form (richviewxml.h) and the
// translators' XML files. The reader sits on QXmlStreamReader with no DTD and
// no entity expansion, since these files come from outside; a malformed
// document leaves the tree built up to the fault.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <vector>

namespace zeruzi::rv {

class TXMLTag;
class TXMLTree;

class TXMLAttr {
 public:
  QString Name;
  QString Value;
};

class TXMLAttrList {
 public:
  int Count() const { return int(FItems.size()); }
  TXMLAttr* AddAttr(const QString& name, const QString& value);
  TXMLAttr* GetAttr(int index) const;
  // First attribute of that name, compared without regard to case.
  TXMLAttr* FindAttrByName(const QString& name) const;
  void Clear() { FItems.clear(); }

 private:
  // A deque keeps attribute pointers valid while more are appended.
  std::deque<TXMLAttr> FItems;
};

class TXMLTagList {
 public:
  int Count() const { return int(FItems.size()); }
  // The name may carry attributes as a start tag does ("a x=\"1\"").
  TXMLTag* AddTag(const QString& name, TXMLTag* parent, TXMLTree* tree);
  TXMLTag* InsertTag(int index, const QString& name, TXMLTree* tree, TXMLTag* parent);
  TXMLTag* GetTag(int index) const;
  TXMLTag* FindTagByName(const QString& name) const;
  void Clear();
  // Takes a tag made elsewhere (copies of elements).
  TXMLTag* Append(std::unique_ptr<TXMLTag> tag);

 private:
  std::vector<std::unique_ptr<TXMLTag>> FItems;
};

class TXMLTag {
 public:
  TXMLTag() = default;
  virtual ~TXMLTag();
  TXMLTag(const TXMLTag&) = delete;
  TXMLTag& operator=(const TXMLTag&) = delete;

  QString Name;
  QString Text;
  int Level = 0;
  bool IsCData = false;
  // 0 text in a code page, 1 Unicode ("utext"), 2 UTF-8; all held as QString here.
  quint8 TextKind = 0;
  int NameCodePage = 0, TextCodePage = 0;
  TXMLTagList Items;
  TXMLAttrList Attr;
  TXMLTag* Parent = nullptr;
  TXMLTree* Tree = nullptr;

  // The first attribute's value of that name; found tells whether there is one.
  QString AttrValue(const QString& name, bool* found = nullptr) const;
  // A deep copy, free-standing (no parent, no tree).
  std::unique_ptr<TXMLTag> Copy() const;
};

class TXMLTree : public TXMLTag {
 public:
  explicit TXMLTree(const QString& encoding = QStringLiteral("UTF-8"));

  QString Encoding;
  QString BaseFilePath;

  // Reading never fails on content: a malformed document gives the tree built
  // before the fault. Files that cannot be opened give false.
  bool LoadFromXmlFile(const QString& fileName);
  bool LoadFromStream(QIODevice& stream);
  void Parse(const QByteArray& text, int codePage = 0);

  bool SaveToXmlFile(const QString& fileName, bool indent) const;
  bool SaveToStream(QIODevice& stream, bool indent) const;
  // The element lines without the declaration, as bytes of the document's encoding.
  QList<QByteArray> SaveToLines(bool indent) const;
  // The same lines as text (for showing a document).
  void SaveToStrings(QStringList& lines, bool indent) const;
  // Declaration and lines, each ended by CR LF.
  QByteArray SaveToBytes(bool indent) const;

  static constexpr qsizetype kMaxDocumentBytes = qsizetype(256) * 1024 * 1024;
  static constexpr int kMaxDepth = 256;

 private:
  bool IsUtf8() const;
};

// Escaping as the writer applies it (attribute values also escape the double quote).
QString XMLEscape(const QString& text, bool attribute);

}  // namespace zeruzi::rv
