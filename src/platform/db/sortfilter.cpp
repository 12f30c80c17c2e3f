// sortfilter.cpp
//
// A recursive-descent parser for the filter grammar
//   expr := term {OR term};  term := factor {AND factor}
//   factor := NOT factor | ( expr ) | field op value | field IS [NOT] NULL
// and the comparison rules the in-memory cursor shares with Locate.
#include "platform/db/sortfilter.h"

#include "platform/db/errors.h"
#include "platform/db/field.h"
#include "platform/db/jettext.h"

namespace zdb {

// Parses filter and sort strings once, then applies them to rows of stored values in memory.
// FilterParser turns names into field indexes and literals into stored form, and links the
// conditions into a tree of these nodes. EvaluateFilter walks the tree for a row and settles its
// leaves with JetLike or CompareStored, while ParseSortString yields index and direction pairs.
// The tree holds indexes, not names, so a row's values must stand in the order the resolver used
// when the filter was parsed.
struct FilterNode {
  enum Type { And, Or, Not, Compare, IsNull, IsNotNull } type;
  // Not uses only left; comparisons and null tests use neither.
  std::shared_ptr<FilterNode> left, right;
  int field = -1;
  FieldKind kind = FieldKind::Unknown;
  QString op;
  QVariant value;   // stored form for the field's kind
  bool like = false;
};

namespace {

[[noreturn]] void FilterSyntax(const QString& text) {
  throw EDatabaseError(EDatabaseError::Code::Syntax, QStringLiteral("Filter cannot be opened: '%1'").arg(text));
}

bool IsNumberKind(FieldKind k) {
  return k == FieldKind::Integer || k == FieldKind::AutoInc || k == FieldKind::Boolean || k == FieldKind::Float;
}

class FilterParser {
 public:
  // The text is copied but the two callbacks are held by reference, so they must outlive the
  // parser.
  FilterParser(const QString& s, const FieldResolver& r, const KindOf& k) : s_(s), resolve_(r), kind_(k) {}

  std::shared_ptr<FilterNode> Parse() {
    auto n = Expr();
    Skip();
    // Anything left after a complete expression is an error, so "A=1 B=2" is refused instead of
    // losing its second half.
    if (pos_ != s_.size()) FilterSyntax(s_);
    return n;
  }

 private:
  void Skip() {
    while (pos_ < s_.size() && s_[pos_].isSpace()) ++pos_;
  }
  // Matches a whole word in any case and moves past it only on success. The check of the following
  // character keeps "ORDER" from being read as OR.
  bool Word(const char* w) {
    Skip();
    const QLatin1String word(w);
    if (s_.mid(pos_, word.size()).compare(word, Qt::CaseInsensitive) != 0) return false;
    const qsizetype end = pos_ + word.size();
    if (end < s_.size() && (s_[end].isLetterOrNumber() || s_[end] == u'_')) return false;
    pos_ = end;
    return true;
  }
  std::shared_ptr<FilterNode> Expr() {
    auto left = Term();
    // Each side of OR is a full Term, so AND binds tighter: "A=1 OR B=2 AND C=3" becomes Or(A,
    // And(B, C)). Repeated ORs nest to the left.
    while (Word("OR")) {
      auto n = std::make_shared<FilterNode>();
      n->type = FilterNode::Or;
      n->left = left;
      n->right = Term();
      left = n;
    }
    return left;
  }
  std::shared_ptr<FilterNode> Term() {
    auto left = Factor();
    while (Word("AND")) {
      auto n = std::make_shared<FilterNode>();
      n->type = FilterNode::And;
      n->left = left;
      n->right = Factor();
      left = n;
    }
    return left;
  }
  std::shared_ptr<FilterNode> Factor() {
    Skip();
    if (Word("NOT")) {
      auto n = std::make_shared<FilterNode>();
      n->type = FilterNode::Not;
      // NOT covers just the next factor: "NOT A=1 AND B=2" negates only the first comparison.
      n->left = Factor();
      return n;
    }
    if (pos_ < s_.size() && s_[pos_] == u'(') {
      ++pos_;
      auto n = Expr();
      Skip();
      if (pos_ >= s_.size() || s_[pos_] != u')') FilterSyntax(s_);
      ++pos_;
      return n;
    }
    auto n = std::make_shared<FilterNode>();
    n->field = resolve_(Name());
    n->kind = kind_(n->field);
    if (Word("IS")) {
      n->type = Word("NOT") ? FilterNode::IsNotNull : FilterNode::IsNull;
      if (!Word("NULL")) FilterSyntax(s_);
      return n;
    }
    n->type = FilterNode::Compare;
    Skip();
    if (Word("LIKE")) {
      n->op = QStringLiteral("LIKE");
      n->like = true;
    } else {
      // Two-character operators come first; otherwise "<=" would match as "<" and leave "=" at the
      // start of the value.
      static const char* const ops[] = {"<>", "<=", ">=", "=", "<", ">"};
      for (const char* op : ops) {
        const QLatin1String o(op);
        if (s_.mid(pos_, o.size()) == o) {
          n->op = o;
          pos_ += o.size();
          break;
        }
      }
      if (n->op.isEmpty()) FilterSyntax(s_);
    }
    n->value = Value(n->kind, n->like);
    return n;
  }
  QString Name() {
    Skip();
    // Brackets allow names with blanks or names equal to a keyword; a bare name ends at the first
    // character that is not a letter, digit or underscore.
    if (pos_ < s_.size() && s_[pos_] == u'[') {
      const qsizetype close = s_.indexOf(u']', pos_);
      if (close < 0) FilterSyntax(s_);
      const QString n = s_.mid(pos_ + 1, close - pos_ - 1);
      pos_ = close + 1;
      return n;
    }
    const qsizetype start = pos_;
    while (pos_ < s_.size() && (s_[pos_].isLetterOrNumber() || s_[pos_] == u'_')) ++pos_;
    if (pos_ == start) FilterSyntax(s_);
    return s_.mid(start, pos_ - start);
  }
  QVariant Value(FieldKind kind, bool like) {
    Skip();
    if (pos_ >= s_.size()) FilterSyntax(s_);
    const QChar c = s_[pos_];
    QString text;
    bool quoted = false;
    if (c == u'\'' || c == u'"' || c == u'#') {
      const QChar close = c;
      ++pos_;
      while (true) {
        if (pos_ >= s_.size()) FilterSyntax(s_);
        if (s_[pos_] == close) {
          // A doubled quote stands for one quote in the text, as in 'it''s'. Date literals have no
          // such form.
          if (close != u'#' && pos_ + 1 < s_.size() && s_[pos_ + 1] == close) { text += close; pos_ += 2; continue; }
          ++pos_;
          break;
        }
        text += s_[pos_++];
      }
      quoted = true;
      if (c == u'#') {
        // Any date form that DateFromStorage reads is rewritten to the stored form, so later
        // comparisons see one layout.
        const QDateTime dt = DateFromStorage(text);
        if (!dt.isValid()) FilterSyntax(s_);
        return DateToStorage(dt);
      }
    } else {
      const qsizetype start = pos_;
      while (pos_ < s_.size() && !s_[pos_].isSpace() && s_[pos_] != u')') ++pos_;
      // An unquoted value stops at a blank or closing parenthesis, which leaves the ")" of "(A=1)"
      // for Factor to consume.
      text = s_.mid(start, pos_ - start);
      if (text.compare(QStringLiteral("NULL"), Qt::CaseInsensitive) == 0) return {};
      if (text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return QVariant(qlonglong(1));
      if (text.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) return QVariant(qlonglong(0));
    }
    // A pattern stays text whatever the field's kind, since something like '1%' is no number.
    if (like) return text;
    // For text fields a bare word must at least be a number: Title=5 is accepted, Title=abc needs
    // quotes.
    if (!quoted && !IsNumberKind(kind) && kind != FieldKind::DateTime) {
      bool ok = false;
      text.toDouble(&ok);
      if (!ok) FilterSyntax(s_);
    }
    try {
      return TField::StoredFromString(text, kind == FieldKind::Unknown ? FieldKind::WideString : kind);
    } catch (const EDatabaseError&) {
      // A literal that does not fit the field's kind is reported as an error in the filter as a
      // whole.
      FilterSyntax(s_);
    }
  }

  QString s_;
  qsizetype pos_ = 0;
  const FieldResolver& resolve_;
  const KindOf& kind_;
};

bool IsNullish(const QVariant& v) { return !v.isValid() || v.isNull(); }

}  // namespace

QVector<SortKey> ParseSortString(const QString& sort, const FieldResolver& resolve) {
  QVector<SortKey> keys;
  for (QString part : sort.split(u',', Qt::SkipEmptyParts)) {
    part = part.trimmed();
    if (part.isEmpty()) continue;
    bool desc = false;
    const QStringList words = part.split(u' ', Qt::SkipEmptyParts);
    QString name = words.first();
    if (words.size() > 1) {
      const QString dir = words.last().toUpper();
      if (dir == u"DESC") desc = true;
      else if (dir != u"ASC") name = part;
      // The direction is cut off the end, so names may contain blanks: "Last Name DESC" gives
      // "Last Name" descending, and "Last Name" alone is taken whole.
      if (dir == u"DESC" || dir == u"ASC") name = part.left(part.size() - dir.size()).trimmed();
    }
    if (name.startsWith(u'[') && name.endsWith(u']')) name = name.mid(1, name.size() - 2);
    keys.append({resolve(name), desc});
  }
  return keys;
}

int CompareStored(const QVariant& a, const QVariant& b, FieldKind kind) {
  const bool an = IsNullish(a), bn = IsNullish(b);
  // Nulls equal each other and sort before every value.
  if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
  if (IsNumberKind(kind) || (a.typeId() != QMetaType::QString && b.typeId() != QMetaType::QString &&
                             a.typeId() != QMetaType::QByteArray && kind != FieldKind::Blob)) {
    // Flags compare by truth, so -1 and 1 are equal, and false sorts before true.
    if (kind == FieldKind::Boolean) {
      const bool x = a.toDouble() != 0, y = b.toDouble() != 0;
      return x == y ? 0 : (x ? 1 : -1);
    }
    // Two 64-bit integers are compared directly, because double cannot tell 9007199254740993 from
    // 9007199254740992.
    if (a.typeId() == QMetaType::LongLong && b.typeId() == QMetaType::LongLong) {
      const qlonglong x = a.toLongLong(), y = b.toLongLong();
      return x == y ? 0 : (x < y ? -1 : 1);
    }
    const double x = a.toDouble(), y = b.toDouble();
    return x == y ? 0 : (x < y ? -1 : 1);
  }
  if (kind == FieldKind::DateTime) {
    // Dates in stored form need no parsing here, as their text order is their time order.
    const QString x = a.toString(), y = b.toString();
    return x == y ? 0 : (x < y ? -1 : 1);
  }
  if (kind == FieldKind::Blob) {
    const QByteArray x = a.toByteArray(), y = b.toByteArray();
    return x == y ? 0 : (x < y ? -1 : 1);
  }
  return JetTextCompare(a.toString(), b.toString());
}

std::shared_ptr<FilterNode> ParseFilterString(const QString& filter, const FieldResolver& resolve, const KindOf& kind) {
  // A blank filter gives a null pointer. EvaluateFilter takes a reference, so the caller must test
  // for it first.
  if (filter.trimmed().isEmpty()) return nullptr;
  return FilterParser(filter, resolve, kind).Parse();
}

bool EvaluateFilter(const FilterNode& n, const QVector<QVariant>& values) {
  switch (n.type) {
    case FilterNode::And: return EvaluateFilter(*n.left, values) && EvaluateFilter(*n.right, values);
    case FilterNode::Or: return EvaluateFilter(*n.left, values) || EvaluateFilter(*n.right, values);
    // Results are plain true or false, without SQL's third state: where A is null, "A=5" is false
    // and "NOT A=5" is therefore true.
    case FilterNode::Not: return !EvaluateFilter(*n.left, values);
    case FilterNode::IsNull: return IsNullish(values[n.field]);
    case FilterNode::IsNotNull: return !IsNullish(values[n.field]);
    case FilterNode::Compare: break;
  }
  const QVariant& v = values[n.field];
  if (n.like) {
    if (IsNullish(v)) return false;
    QString pattern = n.value.toString();
    // Both * and % work as the any-run wildcard in filters, and no escape character is passed on.
    pattern.replace(u'*', u'%');
    return JetLike(pattern, TField::ToText(v, n.kind));
  }
  // Flags compare by truth, so "DefaultStyle=True" matches any non-zero value.
  QVariant value = v;
  // A null flag counts as 0, so "Flag=False" also finds rows where it was never set.
  if (n.kind == FieldKind::Boolean) value = QVariant(qlonglong(IsNullish(v) ? 0 : (v.toDouble() != 0 ? 1 : 0)));
  // With a null on either side only <> can hold, and only when the other side is not null: a null
  // A satisfies "A<>5" but not "A=NULL", which needs IS NULL.
  if (IsNullish(value) || IsNullish(n.value)) return n.op == u"<>" ? IsNullish(value) != IsNullish(n.value) : false;
  const int c = CompareStored(value, n.value, n.kind);
  if (n.op == u"=") return c == 0;
  if (n.op == u"<>") return c != 0;
  if (n.op == u"<") return c < 0;
  if (n.op == u">") return c > 0;
  if (n.op == u"<=") return c <= 0;
  // The parser accepts six operators, so what remains here is ">=".
  return c >= 0;
}

}  // namespace zdb
