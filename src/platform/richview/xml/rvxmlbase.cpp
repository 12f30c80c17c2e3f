// rvxmlbase.cpp
//
// The XML tree's data structure, its line writer and its reader. The reader
// hands the bytes to QXmlStreamReader (no DTD, no entities beyond the five
// predefined ones and character references) and applies the tree's own rules
// on top: only the last text segment of an element is kept, CDATA text is
// flagged, and a raw CR LF or TAB in text reads as one space.
#include "platform/richview/xml/rvxmlbase.h"

#include "platform/richview/rvtypes.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamReader>

#include <cstring>

#include <utility>

namespace zeruzi::rv {

// ------------------------------------------------------------------ lists

TXMLAttr* TXMLAttrList::AddAttr(const QString& name, const QString& value) {
  FItems.push_back(TXMLAttr{name, value});
  return &FItems.back();
}

TXMLAttr* TXMLAttrList::GetAttr(int index) const {
  return index >= 0 && index < Count() ? const_cast<TXMLAttr*>(&FItems[size_t(index)]) : nullptr;
}

TXMLAttr* TXMLAttrList::FindAttrByName(const QString& name) const {
  for (const TXMLAttr& a : FItems)
    if (a.Name.compare(name, Qt::CaseInsensitive) == 0) return const_cast<TXMLAttr*>(&a);
  return nullptr;
}

namespace {

// Start-tag text: the name up to the first space, then name="value" pairs.
// Parsing stops at the first pair without "=" or without two double quotes.
void ParseStartTag(const QString& raw, QString& name, TXMLAttrList* attrs) {
  const QString text = raw.trimmed();
  qsizetype space = text.indexOf(QLatin1Char(' '));
  if (space < 0) {
    name = text;
    return;
  }
  name = text.left(space);
  if (!attrs) return;
  qsizetype pos = space;
  while (pos < text.size()) {
    const qsizetype eq = text.indexOf(QLatin1Char('='), pos);
    if (eq < 0) break;
    const qsizetype q1 = text.indexOf(QLatin1Char('"'), eq + 1);
    if (q1 < 0) break;
    const qsizetype q2 = text.indexOf(QLatin1Char('"'), q1 + 1);
    if (q2 < 0) break;
    // Only spaces may lie between "=" and the opening quote; an apostrophe ends parsing.
    if (!text.mid(eq + 1, q1 - eq - 1).trimmed().isEmpty()) break;
    attrs->AddAttr(text.mid(pos, eq - pos).trimmed(), text.mid(q1 + 1, q2 - q1 - 1));
    pos = q2 + 1;
  }
}

}  // namespace

TXMLTag* TXMLTagList::AddTag(const QString& name, TXMLTag* parent, TXMLTree* tree) {
  return InsertTag(Count(), name, tree, parent);
}

TXMLTag* TXMLTagList::InsertTag(int index, const QString& name, TXMLTree* tree, TXMLTag* parent) {
  auto tag = std::make_unique<TXMLTag>();
  ParseStartTag(name, tag->Name, &tag->Attr);
  tag->Parent = parent;
  tag->Tree = tree;
  tag->Level = parent ? parent->Level + 1 : 0;
  index = std::clamp(index, 0, Count());
  FItems.insert(FItems.begin() + index, std::move(tag));
  return FItems[size_t(index)].get();
}

TXMLTag* TXMLTagList::GetTag(int index) const {
  return index >= 0 && index < Count() ? FItems[size_t(index)].get() : nullptr;
}

TXMLTag* TXMLTagList::FindTagByName(const QString& name) const {
  for (const auto& t : FItems)
    if (t->Name.compare(name, Qt::CaseInsensitive) == 0) return t.get();
  return nullptr;
}

void TXMLTagList::Clear() {
  // Children are freed iteratively so that a deep tree cannot exhaust the stack.
  std::vector<std::unique_ptr<TXMLTag>> pending = std::move(FItems);
  FItems.clear();
  while (!pending.empty()) {
    std::unique_ptr<TXMLTag> tag = std::move(pending.back());
    pending.pop_back();
    for (auto& child : tag->Items.FItems) pending.push_back(std::move(child));
    tag->Items.FItems.clear();
  }
}

TXMLTag* TXMLTagList::Append(std::unique_ptr<TXMLTag> tag) {
  FItems.push_back(std::move(tag));
  return FItems.back().get();
}

// ------------------------------------------------------------------ tags

TXMLTag::~TXMLTag() { Items.Clear(); }

QString TXMLTag::AttrValue(const QString& name, bool* found) const {
  const TXMLAttr* a = Attr.FindAttrByName(name);
  if (found) *found = a != nullptr;
  return a ? a->Value : QString();
}

std::unique_ptr<TXMLTag> TXMLTag::Copy() const {
  auto copy = std::make_unique<TXMLTag>();
  copy->Name = Name;
  copy->Text = Text;
  copy->Level = Level;
  copy->IsCData = IsCData;
  copy->TextKind = TextKind;
  copy->NameCodePage = NameCodePage;
  copy->TextCodePage = TextCodePage;
  for (int i = 0; i < Attr.Count(); ++i) copy->Attr.AddAttr(Attr.GetAttr(i)->Name, Attr.GetAttr(i)->Value);
  for (int i = 0; i < Items.Count(); ++i) {
    TXMLTag* child = copy->Items.Append(Items.GetTag(i)->Copy());
    child->Parent = copy.get();
  }
  return copy;
}

// ------------------------------------------------------------------ writing

QString XMLEscape(const QString& text, bool attribute) {
  QString out;
  out.reserve(text.size() + 8);
  for (QChar ch : text) {
    const char16_t c = ch.unicode();
    if (c == '&') out += QStringLiteral("&amp;");
    else if (c == '<') out += QStringLiteral("&lt;");
    else if (c == '>') out += QStringLiteral("&gt;");
    else if (c == '"' && attribute) out += QStringLiteral("&quot;");
    else if (c < 32) out += QStringLiteral("&#%1;").arg(int(c));
    else out += ch;
  }
  return out;
}

TXMLTree::TXMLTree(const QString& encoding) : Encoding(encoding) { Level = -1; }

bool TXMLTree::IsUtf8() const { return Encoding.toUpper() == QLatin1String("UTF-8"); }

namespace {

// Text of an 8-bit document: characters of the tag's code page as bytes, and
// (for Unicode text) every other character as a decimal reference.
QByteArray EightBit(const QString& escaped, quint8 textKind, int codePage) {
  if (textKind == 0) return RVToCodePage(escaped, codePage);
  QByteArray out;
  out.reserve(escaped.size());
  for (QChar ch : escaped) {
    if (ch.unicode() < 256) out += char(ch.unicode());
    else out += "&#" + QByteArray::number(ch.unicode()) + ';';
  }
  return out;
}

void WriteTag(const TXMLTag& tag, bool utf8, bool indent, QList<QByteArray>& lines) {
  // Iterative over the tree: a stack of (tag, next child index).
  struct TFrame {
    const TXMLTag* Tag;
    int Next;
    QByteArray Prefix;
  };
  std::vector<TFrame> stack;
  auto open = [&](const TXMLTag& t) {
    const QByteArray prefix = indent ? QByteArray(std::max(0, t.Level), '\t') : QByteArray();
    QString head = QLatin1Char('<') + t.Name;
    for (int i = 0; i < t.Attr.Count(); ++i) {
      const TXMLAttr* a = t.Attr.GetAttr(i);
      head += QLatin1Char(' ') + a->Name + QStringLiteral("=\"") + XMLEscape(a->Value, true) + QLatin1Char('"');
    }
    const QByteArray headBytes = utf8 ? head.toUtf8() : RVToCodePage(head, t.NameCodePage);
    if (t.Text.isEmpty() && t.Items.Count() == 0) {
      lines << prefix + headBytes + " />";
      return false;
    }
    QByteArray line = prefix + headBytes + '>';
    if (!t.Text.isEmpty()) {
      const QString escaped = XMLEscape(t.Text, false);
      line += utf8 ? escaped.toUtf8() : EightBit(escaped, t.TextKind, t.TextCodePage);
    }
    const QByteArray close = "</" + (utf8 ? t.Name.toUtf8() : RVToCodePage(t.Name, t.NameCodePage)) + '>';
    if (t.Items.Count() == 0) {
      lines << line + close;
      return false;
    }
    lines << line;
    stack.push_back({&t, 0, prefix});
    return true;
  };
  open(tag);
  while (!stack.empty()) {
    TFrame& f = stack.back();
    if (f.Next < f.Tag->Items.Count()) {
      const TXMLTag* child = f.Tag->Items.GetTag(f.Next++);
      open(*child);
      continue;
    }
    lines << f.Prefix + "</" + (utf8 ? f.Tag->Name.toUtf8() : RVToCodePage(f.Tag->Name, f.Tag->NameCodePage)) + '>';
    stack.pop_back();
  }
}

}  // namespace

QList<QByteArray> TXMLTree::SaveToLines(bool indent) const {
  QList<QByteArray> lines;
  if (const TXMLTag* root = Items.GetTag(0)) WriteTag(*root, IsUtf8(), indent, lines);
  return lines;
}

void TXMLTree::SaveToStrings(QStringList& lines, bool indent) const {
  lines.clear();
  const bool utf8 = IsUtf8();
  for (const QByteArray& line : SaveToLines(indent)) lines << (utf8 ? QString::fromUtf8(line) : QString::fromLatin1(line));
}

QByteArray TXMLTree::SaveToBytes(bool indent) const {
  QByteArray out = "<?xml version=\"1.0\" encoding=\"" + Encoding.toLatin1() + "\"?>\r\n";
  for (const QByteArray& line : SaveToLines(indent)) {
    out += line;
    out += "\r\n";
  }
  return out;
}

bool TXMLTree::SaveToStream(QIODevice& stream, bool indent) const {
  const QByteArray bytes = SaveToBytes(indent);
  return stream.write(bytes) == bytes.size();
}

bool TXMLTree::SaveToXmlFile(const QString& fileName, bool indent) const {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (!SaveToStream(file, indent)) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

// ------------------------------------------------------------------ reading

bool TXMLTree::LoadFromXmlFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  return LoadFromStream(file);
}

bool TXMLTree::LoadFromStream(QIODevice& stream) {
  Parse(stream.read(kMaxDocumentBytes), 0);
  return true;
}

namespace {

// Raw CR LF pairs and TABs in the document (outside CDATA sections) read as
// one space each; references to them stay what they are.
QByteArray FoldRawWhitespace(const QByteArray& in) {
  QByteArray out(in.size(), Qt::Uninitialized);
  const char* src = in.constData();
  const qsizetype n = in.size();
  char* dst = out.data();
  qsizetype o = 0;
  qsizetype i = 0;
  while (i < n) {
    const char c = src[i];
    if (c == '<' && i + 9 <= n && qstrnicmp(src + i, "<![CDATA[", 9) == 0) {
      const qsizetype end = in.indexOf("]]>", i + 9);
      const qsizetype stop = end < 0 ? n : end + 3;
      memcpy(dst + o, src + i, size_t(stop - i));
      o += stop - i;
      i = stop;
      continue;
    }
    if (c == '\r' && i + 1 < n && src[i + 1] == '\n') {
      dst[o++] = ' ';
      i += 2;
      continue;
    }
    dst[o++] = c == '\t' ? ' ' : c;
    ++i;
  }
  out.truncate(o);
  return out;
}

}  // namespace

void TXMLTree::Parse(const QByteArray& input, int codePage) {
  Items.Clear();
  Attr.Clear();
  const QByteArray bytes = FoldRawWhitespace(input.left(kMaxDocumentBytes));
  // The declaration decides how bytes become characters: UTF-8 (and UTF-16)
  // through the XML reader, "windows-NNNN" through that code page, any other
  // label through the 8-bit code page setting.
  static const QRegularExpression decl(QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([^\"']*)[\"']"),
                                       QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = decl.match(QString::fromLatin1(bytes.left(200)));
  QXmlStreamReader reader;
  if (m.hasMatch()) {
    Encoding = m.captured(1);
    const QString enc = Encoding.toUpper();
    if (enc == QLatin1String("UTF-8") || enc.startsWith(QLatin1String("UTF-16"))) {
      reader.addData(bytes);
    } else {
      int cp = codePage;
      if (enc.startsWith(QLatin1String("WINDOWS-"))) cp = enc.mid(8).toInt();
      else if (enc == QLatin1String("ISO-8859-1")) cp = 28591;
      reader.addData(RVFromCodePage(bytes, cp));
    }
  } else {
    reader.addData(RVFromCodePage(bytes, codePage));
  }
  reader.setNamespaceProcessing(false);
  reader.setEntityExpansionLimit(0);

  TXMLTag* current = this;
  int depth = 0;
  bool textGoesOn = false;  // the reader may hand one text segment over in pieces
  while (!reader.atEnd()) {
    const QXmlStreamReader::TokenType token = reader.readNext();
    const bool wasText = std::exchange(textGoesOn, false);
    if (token == QXmlStreamReader::Invalid || token == QXmlStreamReader::DTD ||
        token == QXmlStreamReader::EntityReference)
      break;
    if (token == QXmlStreamReader::StartElement) {
      if (depth >= kMaxDepth) break;
      TXMLTag* tag = current->Items.AddTag(QString(), current, this);
      tag->Name = reader.qualifiedName().toString();
      for (const QXmlStreamAttribute& a : reader.attributes())
        tag->Attr.AddAttr(a.qualifiedName().toString(), a.value().toString());
      current = tag;
      ++depth;
    } else if (token == QXmlStreamReader::EndElement) {
      if (current == this) break;
      current = current->Parent;
      --depth;
    } else if (token == QXmlStreamReader::Characters) {
      const QString text = reader.text().toString();
      if (text.isEmpty()) continue;
      // Only the last text segment of an element survives.
      if (wasText && !reader.isCDATA() && !current->IsCData) current->Text += text;
      else if (current->Text != text) current->Text = text;
      current->IsCData = reader.isCDATA();
      textGoesOn = true;
      current->TextKind = current->Name.compare(QLatin1String("utext"), Qt::CaseInsensitive) == 0 ? 1 : 0;
    }
  }
}

}  // namespace zeruzi::rv
