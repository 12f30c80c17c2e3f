// jetsql.cpp
//
// A tokenizer and a handful of rewrites; no full SQL parser. Rewrites never look
// inside string literals, so values written into SQL by hand cannot change the
// statement's structure more than they did before.
#include "platform/db/jetsql.h"

#include "platform/db/errors.h"
#include "platform/db/jettext.h"

#include <QRegularExpression>

namespace zdb {
namespace {

// Delimited tokens keep their quotes, brackets or # marks in text until Unquote or DateLiteral
// strips them. Blanks and comments are tokens too, so joining all texts gives back the input
// exactly; RewriteDml and ReplaceColumnInCreate depend on that.
enum class Tok { Space, Comment, Ident, Bracket, DQuote, SQuote, Date, Number, Param, Punct };

struct Token {
  Tok type;
  QString text;
  // Matches bare identifiers only, so a column written as [Order] or "From" is not taken for the
  // keyword.
  bool Is(const char* word) const { return type == Tok::Ident && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0; }
  bool IsP(char c) const { return type == Tok::Punct && text.size() == 1 && text[0] == QLatin1Char(c); }
  bool Blank() const { return type == Tok::Space || type == Tok::Comment; }
};

// [[noreturn]] lets functions that return a value, such as MapType and AlterTable, end in this
// call without a return statement.
[[noreturn]] void SyntaxError() { throw EDatabaseError(EDatabaseError::Code::Syntax, msg::Syntax()); }

bool IdentStart(QChar c) { return c.isLetter() || c == u'_'; }
bool IdentChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// Each pass consumes at least one character, so the loop ends. An unclosed string, bracket or date
// literal throws the syntax error instead of running to the end of the text.
QList<Token> Tokenize(const QString& s) {
  QList<Token> out;
  qsizetype i = 0;
  const qsizetype n = s.size();
  while (i < n) {
    const QChar c = s[i];
    const qsizetype start = i;
    if (c.isSpace()) {
      while (i < n && s[i].isSpace()) ++i;
      out.append({Tok::Space, s.mid(start, i - start)});
    } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
      while (i < n && s[i] != u'\n') ++i;
      out.append({Tok::Comment, s.mid(start, i - start)});
    } else if (c == u'\'' || c == u'"') {
      ++i;
      while (true) {
        if (i >= n) SyntaxError();
        if (s[i] == c) {
          // A doubled quote is part of the literal: 'it''s' becomes one token, with the doubling
          // still in its text.
          if (i + 1 < n && s[i + 1] == c) { i += 2; continue; }
          ++i;
          break;
        }
        ++i;
      }
      out.append({c == u'\'' ? Tok::SQuote : Tok::DQuote, s.mid(start, i - start)});
    } else if (c == u'[') {
      // The first ] closes the name; there is no escape for a ] inside brackets.
      const qsizetype close = s.indexOf(u']', i);
      if (close < 0) SyntaxError();
      i = close + 1;
      out.append({Tok::Bracket, s.mid(start, i - start)});
    } else if (c == u'#') {
      const qsizetype close = s.indexOf(u'#', i + 1);
      if (close < 0) SyntaxError();
      i = close + 1;
      out.append({Tok::Date, s.mid(start, i - start)});
    } else if (c == u':' && i + 1 < n && IdentChar(s[i + 1])) {
      // The colon stays in the text, so RewriteDml passes a parameter such as :id through
      // unchanged.
      ++i;
      while (i < n && (s[i].isLetterOrNumber() || s[i] == u'_')) ++i;
      out.append({Tok::Param, s.mid(start, i - start)});
    } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
      while (i < n && (s[i].isLetterOrNumber() || s[i] == u'.')) ++i;
      // Letters are taken in as well, so 1e5 is one token. A sign is a separate Punct token, which
      // RewriteDml joins again without adding a space.
      out.append({Tok::Number, s.mid(start, i - start)});
    } else if (IdentStart(c)) {
      while (i < n && IdentChar(s[i])) ++i;
      out.append({Tok::Ident, s.mid(start, i - start)});
    } else {
      // Two-character operators stay together so "<>" is never split.
      if (i + 1 < n) {
        const QString two = s.mid(i, 2);
        if (two == u"<>" || two == u"<=" || two == u">=" || two == u"!=" || two == u"||" || two == u"==") {
          i += 2;
          out.append({Tok::Punct, two});
          continue;
        }
      }
      ++i;
      out.append({Tok::Punct, QString(c)});
    }
  }
  return out;
}

// Strips the delimiters of a name: [Order Id] gives Order Id, and "a""b" gives a"b. Other token
// types, including single-quoted strings, come back as they were written.
QString Unquote(const Token& t) {
  switch (t.type) {
    case Tok::Bracket: return t.text.mid(1, t.text.size() - 2);
    case Tok::DQuote: return t.text.mid(1, t.text.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    default: return t.text;
  }
}

// Keywords are Ident tokens too and pass this test, so callers must rule them out by position or
// by word, as Select does with IsClauseWord.
bool IsName(const Token& t) { return t.type == Tok::Ident || t.type == Tok::Bracket || t.type == Tok::DQuote; }

// Doubling the inner quotes keeps the value inside one literal: O'Brien becomes 'O''Brien'.
QString SqlString(const QString& value) {
  QString v = value;
  return QLatin1Char('\'') + v.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Jet's US date literal #m/d/yyyy[ h:nn[:ss][ AM|PM]]# or an ISO one.
QString DateLiteral(const QString& token) {
  const QString body = token.mid(1, token.size() - 2).trimmed();
  static const QRegularExpression us(QStringLiteral(
      "^(\\d{1,2})/(\\d{1,2})/(\\d{2,4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*([AaPp][Mm])?)?$"));
  const auto m = us.match(body);
  QDateTime dt;
  if (m.hasMatch()) {
    int year = m.captured(3).toInt();
    // Two-digit years split at 30: 29 becomes 2029 and 30 becomes 1930.
    if (year < 100) year += year < 30 ? 2000 : 1900;
    // A group that did not match is an empty string and toInt() makes it 0, so a date without a
    // time gets midnight.
    int hour = m.captured(4).toInt();
    const QString ampm = m.captured(7).toUpper();
    // Only 12 needs care on the 12-hour clock: 3 PM becomes 15, 12 PM stays 12 and 12 AM becomes
    // 0.
    if (ampm == u"PM" && hour < 12) hour += 12;
    if (ampm == u"AM" && hour == 12) hour = 0;
    dt = QDateTime(QDate(year, m.captured(1).toInt(), m.captured(2).toInt()),
                   QTime(hour, m.captured(5).toInt(), m.captured(6).toInt()));
  } else {
    dt = DateFromStorage(body);
  }
  // The pattern checks only digits and separators, so 2/30/2024 gets this far and is rejected here
  // as an invalid QDate.
  if (!dt.isValid()) SyntaxError();
  return SqlString(DateToStorage(dt));
}

// What a Jet type becomes in SQLite. The default and the NOT NULL are kept apart from base so that
// ColumnDefinition can leave them out when the statement spells out its own.
struct TypeMapping {
  QString base;         // without default
  QString defaultValue; // "" = none
  bool notNull = false;
  FieldKind kind = FieldKind::Unknown;
};

// The Jet type word (and its "(n)") at tokens[i…]; advances i past them.
TypeMapping MapType(const QList<Token>& toks, qsizetype& i) {
  if (i >= toks.size() || toks[i].type != Tok::Ident) SyntaxError();
  const QString word = toks[i].text.toUpper();
  ++i;
  int size = -1;
  if (i < toks.size() && toks[i].IsP('(')) {
    // The size must be exactly one number in parentheses; a precision and scale pair such as
    // (10,2) is a syntax error. Only the text types use the value.
    if (i + 2 >= toks.size() || toks[i + 1].type != Tok::Number || !toks[i + 2].IsP(')')) SyntaxError();
    size = toks[i + 1].text.toInt();
    i += 3;
  }
  // Compares case-sensitively, which works because word was upper-cased above.
  const auto is = [&](std::initializer_list<const char*> words) {
    for (const char* w : words)
      if (word == QLatin1String(w)) return true;
    return false;
  };
  // The key clause is already part of the base text, so ColumnDefinition must not add a PRIMARY
  // KEY written in the statement a second time.
  if (is({"COUNTER", "AUTOINCREMENT", "IDENTITY"})) return {QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"), {}, false, FieldKind::AutoInc};
  if (is({"INTEGER", "INT", "LONG", "SHORT", "SMALLINT", "BYTE", "TINYINT", "INTEGER1", "INTEGER2", "INTEGER4"}))
    return {QStringLiteral("INTEGER"), QStringLiteral("0"), false, FieldKind::Integer};
  if (is({"LOGICAL", "YESNO", "BIT", "BOOLEAN", "LOGICAL1"})) return {QStringLiteral("BOOLEAN"), QStringLiteral("0"), true, FieldKind::Boolean};
  if (is({"DATETIME", "DATE", "TIME", "TIMESTAMP"})) return {QStringLiteral("DATETIME"), {}, false, FieldKind::DateTime};
  // The declared size is held to 1..255: TEXT(50) stays 50, while TEXT(1000) and plain TEXT both
  // become 255. KindFromDeclType later reads this number back from the declared type.
  if (is({"TEXT", "VARCHAR", "CHAR", "CHARACTER", "NVARCHAR", "NCHAR", "STRING", "ALPHANUMERIC"}))
    return {QStringLiteral("TEXT(%1) COLLATE JETTEXT").arg(size > 0 ? std::min(size, 255) : 255), {}, false, FieldKind::WideString};
  // Has no "(n)" on purpose: that absence is how KindFromDeclType tells a memo from a sized text
  // column.
  if (is({"MEMO", "LONGTEXT", "LONGCHAR", "NOTE", "NTEXT"})) return {QStringLiteral("TEXT COLLATE JETTEXT"), {}, false, FieldKind::WideMemo};
  if (is({"OLEOBJECT", "LONGBINARY", "IMAGE", "GENERAL", "BINARY", "VARBINARY", "BLOB"}))
    return {QStringLiteral("BLOB"), {}, false, FieldKind::Blob};
  if (is({"DOUBLE", "FLOAT", "REAL", "SINGLE", "CURRENCY", "MONEY", "NUMERIC", "DECIMAL", "FLOAT4", "FLOAT8", "NUMBER"}))
    return {QStringLiteral("REAL"), QStringLiteral("0"), false, FieldKind::Float};
  SyntaxError();
}

// A column definition: name, type, then what follows up to the end of `toks`.
QString ColumnDefinition(const QList<Token>& toks, bool* isCounter, QString* columnName) {
  qsizetype i = 0;
  if (toks.isEmpty() || !IsName(toks[0])) SyntaxError();
  *columnName = Unquote(toks[0]);
  i = 1;
  const TypeMapping t = MapType(toks, i);
  *isCounter = t.kind == FieldKind::AutoInc;
  QString def = t.base;
  bool hasDefault = false, hasNotNull = false;
  QStringList extra;
  // Copies the clauses after the type while noting which ones are present. "Active YESNO DEFAULT
  // True" ends as "Active" BOOLEAN NOT NULL DEFAULT 1: the mapping supplies NOT NULL, and its own
  // default of 0 gives way to the written one.
  for (; i < toks.size(); ++i) {
    if (toks[i].Is("PRIMARY") && i + 1 < toks.size() && toks[i + 1].Is("KEY")) {
      ++i;
      // For a counter the words are dropped, since SQLite rejects a second primary key in the same
      // table.
      if (!*isCounter) extra << QStringLiteral("PRIMARY KEY");
      continue;
    }
    if (toks[i].Is("DEFAULT")) hasDefault = true;
    if (toks[i].Is("NOT") && i + 1 < toks.size() && toks[i + 1].Is("NULL")) hasNotNull = true;
    // Double quotes mark a string here, as in DEFAULT "n/a". SQLite reads them as a name first, so
    // the value is rewritten in single quotes.
    if (toks[i].type == Tok::DQuote) extra << SqlString(Unquote(toks[i]));
    else if (toks[i].Is("True")) extra << QStringLiteral("1");
    else if (toks[i].Is("False")) extra << QStringLiteral("0");
    else extra << toks[i].text;
  }
  if (t.notNull && !hasNotNull) def += QStringLiteral(" NOT NULL");
  if (!t.defaultValue.isEmpty() && !hasDefault) def += QStringLiteral(" DEFAULT ") + t.defaultValue;
  if (!extra.isEmpty()) def += QLatin1Char(' ') + extra.join(QLatin1Char(' '));
  // The result always starts with the quoted name and one space; AlterTable cuts off exactly that
  // prefix for ALTER COLUMN.
  return QuoteName(*columnName) + QLatin1Char(' ') + def;
}

// Dropping blanks and comments lets the DDL functions address tokens by fixed position, such as
// sig[2] for the table name.
QList<Token> Significant(const QList<Token>& toks) {
  QList<Token> out;
  for (const Token& t : toks)
    if (!t.Blank()) out.append(t);
  return out;
}

// Splits toks[from, to) on commas at depth 0.
QList<QList<Token>> SplitCommas(const QList<Token>& toks, qsizetype from, qsizetype to) {
  // Starting with one empty part keeps last() valid from the first token on. An empty range or a
  // stray comma therefore yields an empty part, which callers have to check for.
  QList<QList<Token>> parts(1);
  int depth = 0;
  for (qsizetype i = from; i < to; ++i) {
    if (toks[i].IsP('(')) ++depth;
    if (toks[i].IsP(')')) --depth;
    // "A TEXT(5), UNIQUE (A, B)" gives two parts, because the comma inside the parentheses is met
    // at depth 1.
    if (depth == 0 && toks[i].IsP(',')) { parts.append(QList<Token>()); continue; }
    parts.last().append(toks[i]);
  }
  return parts;
}

TranslatedStatement CreateTable(const QList<Token>& sig, const TableLookup&) {
  // CREATE TABLE name ( defs )
  if (sig.size() < 5 || !IsName(sig[2]) || !sig[3].IsP('(') || !sig.last().IsP(')')) SyntaxError();
  TranslatedStatement st;
  st.kind = StatementKind::CreateTable;
  st.table = Unquote(sig[2]);
  QStringList defs;
  bool anyCounter = false;
  // The range leaves out the outer parentheses at sig[3] and at the end, so the commas between
  // definitions lie at depth 0.
  for (const auto& part : SplitCommas(sig, 4, sig.size() - 1)) {
    if (part.isEmpty()) SyntaxError();
    // Table constraints are copied word for word except for delimited names, which are requoted in
    // SQLite's form.
    if (part[0].Is("CONSTRAINT") || part[0].Is("PRIMARY") || part[0].Is("UNIQUE")) {
      QStringList words;
      for (const Token& t : part) words << (t.type == Tok::Bracket || t.type == Tok::DQuote ? QuoteName(Unquote(t)) : t.text);
      defs << words.join(QLatin1Char(' '));
      continue;
    }
    bool counter = false;
    QString name;
    defs << ColumnDefinition(part, &counter, &name);
    anyCounter = anyCounter || counter;
  }
  // A table without a counter gets a hidden auto-number column. It goes in front because SQLite
  // wants all columns before any table constraint.
  if (!anyCounter) defs.prepend(QuoteName(QLatin1String(kHiddenRowKey)) + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT"));
  st.sql = QStringLiteral("CREATE TABLE ") + QuoteName(st.table) + QStringLiteral(" (") + defs.join(QStringLiteral(", ")) + u')';
  return st;
}

// Covers ADD PRIMARY KEY, ADD, ALTER and DROP, with COLUMN optional in the last three. ALTER
// COLUMN returns no SQL, only the column and its new definition, because SQLite has no statement
// for changing a column's type.
TranslatedStatement AlterTable(const QList<Token>& sig, const TableLookup& lookup) {
  if (sig.size() < 5 || !IsName(sig[2])) SyntaxError();
  TranslatedStatement st;
  st.table = Unquote(sig[2]);
  qsizetype i = 3;
  if (sig[i].Is("ADD")) {
    ++i;
    if (i + 1 < sig.size() && sig[i].Is("PRIMARY") && sig[i + 1].Is("KEY")) {
      i += 2;
      if (i >= sig.size() || !sig[i].IsP('(') || !sig.last().IsP(')')) SyntaxError();
      QStringList cols;
      for (const auto& part : SplitCommas(sig, i + 1, sig.size() - 1)) {
        if (part.size() != 1 || !IsName(part[0])) SyntaxError();
        cols << Unquote(part[0]);
      }
      st.kind = StatementKind::AddPrimaryKey;
      // Both a missing lookup and an unknown table end as null and raise NoSuchTable below.
      const TableInfo* info = lookup ? lookup(st.table) : nullptr;
      if (!info) throw EDatabaseError(EDatabaseError::Code::NoSuchTable, msg::NoSuchTable(st.table));
      // Naming the existing counter as the key needs no work. The hidden key is excluded because
      // it is not a column the statement is expected to name.
      if (cols.size() == 1 && cols[0].compare(info->keyColumn, Qt::CaseInsensitive) == 0 &&
          info->keyColumn != QLatin1String(kHiddenRowKey)) {
        st.kind = StatementKind::Noop;   // the auto-number already is the table's key
        return st;
      }
      QStringList quoted;
      for (const QString& c : cols) {
        if (!info->Column(c)) throw EDatabaseError(EDatabaseError::Code::NoSuchColumn, msg::MissingParameter());
        quoted << QuoteName(c);
      }
      // SQLite cannot add a primary key to an existing table, so a unique index stands in for it:
      // Orders gets "Orders_PK". With IF NOT EXISTS, repeating the statement does nothing once an
      // index of that name exists.
      st.sql = QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ") + QuoteName(st.table + QStringLiteral("_PK")) + QStringLiteral(" ON ") +
               QuoteName(st.table) + QStringLiteral(" (") + quoted.join(QStringLiteral(", ")) + u')';
      return st;
    }
    if (sig[i].Is("COLUMN")) ++i;
    const QList<Token> def = sig.mid(i);
    bool counter = false;
    QString name;
    const QString column = ColumnDefinition(def, &counter, &name);
    // SQLite's ADD COLUMN does not accept a PRIMARY KEY column, which is what a counter maps to.
    if (counter) throw EDatabaseError(EDatabaseError::Code::Syntax, msg::Syntax() + QStringLiteral(" (a counter column cannot be added)"));
    st.kind = StatementKind::AlterAddColumn;
    st.addedColumn = name;
    st.sql = QStringLiteral("ALTER TABLE ") + QuoteName(st.table) + QStringLiteral(" ADD COLUMN ") + column;
    return st;
  }
  if (sig[i].Is("ALTER")) {
    ++i;
    if (i < sig.size() && sig[i].Is("COLUMN")) ++i;
    bool counter = false;
    QString name;
    const QString column = ColumnDefinition(sig.mid(i), &counter, &name);
    if (counter) SyntaxError();
    st.kind = StatementKind::AlterColumn;
    st.column = name;
    // Skips the quoted name and the space after it: for Qty that is 5 + 1 characters, leaving for
    // example INTEGER DEFAULT 0. This is the form ReplaceColumnInCreate takes as its definition,
    // since it writes the name itself.
    st.columnDefinition = column.mid(QuoteName(name).size() + 1);
    return st;
  }
  if (sig[i].Is("DROP")) {
    ++i;
    if (i < sig.size() && sig[i].Is("COLUMN")) ++i;
    if (i >= sig.size() || !IsName(sig[i])) SyntaxError();
    st.kind = StatementKind::Other;
    st.sql = QStringLiteral("ALTER TABLE ") + QuoteName(st.table) + QStringLiteral(" DROP COLUMN ") + QuoteName(Unquote(sig[i]));
    return st;
  }
  SyntaxError();
}

// Rewrites the Jet literals and names of a DML statement, token by token.
QString RewriteDml(QList<Token>& toks, bool doubleQuotedIsString = true) {
  QString out;
  for (qsizetype i = 0; i < toks.size(); ++i) {
    // Blanks, comments, numbers, parameters and single-quoted strings are copied as they are, so
    // spacing survives. [First] & "x" becomes "First" || 'x' when double quotes mean strings; with
    // doubleQuotedIsString false, "x" stays a name.
    Token& t = toks[i];
    switch (t.type) {
      case Tok::DQuote: out += doubleQuotedIsString ? SqlString(Unquote(t)) : QuoteName(Unquote(t)); break;
      case Tok::Bracket: out += QuoteName(Unquote(t)); break;
      case Tok::Date: out += DateLiteral(t.text); break;
      case Tok::Ident:
        if (t.Is("True")) out += QStringLiteral("1");
        else if (t.Is("False")) out += QStringLiteral("0");
        else out += t.text;
        break;
      case Tok::Punct: out += t.text == u"&" ? QStringLiteral("||") : t.text; break;
      default: out += t.text;
    }
  }
  return out;
}

// Keeps Select from reading the word after a table name as its alias: in "FROM Orders WHERE ..."
// WHERE must not become the qualifier.
bool IsClauseWord(const Token& t) {
  static const char* const words[] = {"WHERE", "ORDER", "GROUP", "HAVING", "UNION", "JOIN", "INNER", "LEFT", "RIGHT",
                                      "OUTER", "CROSS", "LIMIT", "ON", "FULL", "NATURAL", "EXCEPT", "INTERSECT"};
  for (const char* w : words)
    if (t.Is(w)) return true;
  return false;
}

// Select counts these words only when a parenthesis follows, so a column simply called Count does
// not make the query an aggregate.
bool IsAggregate(const Token& t) {
  static const char* const words[] = {"SUM", "COUNT", "MIN", "MAX", "AVG", "FIRST", "LAST", "TOTAL", "GROUP_CONCAT",
                                      "STDEV", "VAR"};
  for (const char* w : words)
    if (t.Is(w)) return true;
  return false;
}

// Decides whether rows can be traced back to one known table. If so, the query gains a row key and
// a fixed order and is marked updatable; otherwise only its literals and names are rewritten.
// Expects SELECT as the first significant token.
TranslatedStatement Select(QList<Token> toks, const TableLookup& lookup) {
  TranslatedStatement st;
  st.kind = StatementKind::Select;
  // Index the significant tokens at depth 0.
  QList<qsizetype> top;
  int depth = 0;
  bool subquery = false, aggregate = false, distinct = false;
  qsizetype prevSig = -1;
  for (qsizetype i = 0; i < toks.size(); ++i) {
    const Token& t = toks[i];
    if (t.Blank()) continue;
    if (t.IsP('(')) {
      // prevSig skips blanks, so "COUNT (*)" is recognised like "COUNT(*)". This applies at any
      // depth.
      if (prevSig >= 0 && IsAggregate(toks[prevSig])) aggregate = true;
      ++depth;
    } else if (t.IsP(')')) {
      --depth;
    } else if (t.Is("SELECT") && depth > 0) {
      subquery = true;
    }
    // An opening parenthesis has already raised depth and a closing one is filtered out, so
    // nothing of a parenthesised group enters top. A FROM inside a subquery therefore cannot be
    // taken for the outer one.
    if (depth == 0 && !t.IsP(')')) top.append(i);
    prevSig = i;
  }
  qsizetype fromPos = -1;
  for (qsizetype k = 0; k < top.size(); ++k) {
    const Token& t = toks[top[k]];
    if (k == 1 && (t.Is("DISTINCT") || t.Is("DISTINCTROW") || t.Is("TOP"))) distinct = true;
    if (t.Is("FROM")) { fromPos = k; break; }
  }
  bool single = fromPos > 0 && !subquery && !aggregate && !distinct;
  QString table, qualifier;
  qsizetype afterTable = -1;   // index in `top` of the first token after the table reference
  if (single) {
    if (fromPos + 1 >= top.size() || !IsName(toks[top[fromPos + 1]])) single = false;
    else {
      table = Unquote(toks[top[fromPos + 1]]);
      qualifier = table;
      qsizetype k = fromPos + 2;
      if (k < top.size() && toks[top[k]].Is("AS")) ++k;
      // "FROM Orders AS o" and "FROM Orders o" both give table Orders with qualifier o; without an
      // alias the qualifier stays Orders. A comma after the table fails the next check, so a list
      // of tables is not treated as single.
      if (k < top.size() && IsName(toks[top[k]]) && !IsClauseWord(toks[top[k]])) {
        qualifier = Unquote(toks[top[k]]);
        ++k;
      }
      afterTable = k;
      // After the table reference only WHERE and ORDER BY may follow.
      if (k < top.size() && !toks[top[k]].Is("WHERE") && !toks[top[k]].Is("ORDER")) single = false;
      for (qsizetype j = k; j < top.size(); ++j) {
        const Token& t = toks[top[j]];
        if (t.Is("JOIN") || t.Is("GROUP") || t.Is("HAVING") || t.Is("UNION") || t.Is("EXCEPT") || t.Is("INTERSECT") ||
            t.Is("LIMIT"))
          single = false;
      }
    }
  }
  const TableInfo* info = single && lookup ? lookup(table) : nullptr;
  if (!info) {
    st.sql = RewriteDml(toks);
    // Bare "select x from T" still gets insertion order when T is known.
    return st;
  }
  // Takes the name from the table info, not the spelling used in the statement.
  st.table = info->name;
  st.updatable = true;
  bool hasOrder = false;
  for (qsizetype j = afterTable; j < top.size(); ++j)
    if (toks[top[j]].Is("ORDER")) hasOrder = true;
  // Select list: tokens between SELECT and FROM.
  QString list;
  const QList<Token> listToks = toks.mid(top[0] + 1, top[fromPos] - top[0] - 1);
  const QList<Token> listSig = Significant(listToks);
  // Replaces * with the visible columns and also fills st.lazyBlobs. A blob is fetched as its
  // length only: Id and a blob Photo give "Id",length("Photo") AS "Photo". Blobs named one by one
  // in the select list do not pass through here and are read in full.
  const auto expand = [&]() {
    QStringList cols;
    for (const ColumnInfo& c : info->columns) {
      if (c.hidden) continue;
      if (c.kind == FieldKind::Blob) {
        cols << QStringLiteral("length(%1) AS %1").arg(QuoteName(c.name));
        st.lazyBlobs << c.name;
      } else {
        cols << QuoteName(c.name);
      }
    }
    return cols.join(QLatin1Char(','));
  };
  if (listSig.size() == 1 && listSig[0].IsP('*')) {
    list = expand();
  } else if (listSig.size() == 3 && IsName(listSig[0]) && listSig[1].IsP('.') && listSig[2].IsP('*')) {
    list = expand();
  } else {
    QList<Token> copy = listToks;
    list = RewriteDml(copy).trimmed();
  }
  // Trailing blanks, comments and semicolons must go before ORDER BY is appended; a closing "--"
  // comment would otherwise swallow it.
  QList<Token> rest = toks.mid(top[fromPos]);
  while (!rest.isEmpty() && (rest.last().Blank() || rest.last().IsP(';'))) rest.removeLast();
  // The key is qualified by the alias when there is one, because SQLite no longer accepts the
  // table's own name once it is aliased. For "FROM Orders o" the statement starts with SELECT
  // "o".rowid.
  QString sql = QStringLiteral("SELECT ") + QuoteName(qualifier) + QStringLiteral(".rowid AS ") + QLatin1String(kRowKeyAlias) +
                QStringLiteral(", ") + list + QLatin1Char(' ') + RewriteDml(rest);
  // Without a requested order, rows come in rowid order, so repeated reads list them the same way.
  if (!hasOrder) sql += QStringLiteral(" ORDER BY ") + QuoteName(qualifier) + QStringLiteral(".rowid");
  st.sql = sql;
  return st;
}

}  // namespace

// Ignores case and also finds hidden columns. The pointer refers into columns and is valid only
// while that list is unchanged; null means there is no such column.
const ColumnInfo* TableInfo::Column(const QString& n) const {
  for (const ColumnInfo& c : columns)
    if (c.name.compare(n, Qt::CaseInsensitive) == 0) return &c;
  return nullptr;
}

QStringList TableInfo::VisibleNames() const {
  QStringList out;
  for (const ColumnInfo& c : columns)
    if (!c.hidden) out << c.name;
  return out;
}

// Doubles inner quotes, so a"b becomes "a""b" and any Jet name, with spaces or reserved words, can
// be used in SQLite.
QString QuoteName(const QString& name) {
  QString n = name;
  return QLatin1Char('"') + n.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Reads back the declared types that MapType writes. A counter comes back as Integer, since its
// declared type is just INTEGER. size may be null; it is set to 0 except for TEXT(n).
FieldKind KindFromDeclType(const QString& declType, int* size) {
  const QString t = declType.trimmed().toUpper();
  if (size) *size = 0;
  if (t.startsWith(QLatin1String("INTEGER")) || t == u"INT") return FieldKind::Integer;
  if (t.startsWith(QLatin1String("BOOLEAN"))) return FieldKind::Boolean;
  if (t.startsWith(QLatin1String("DATETIME"))) return FieldKind::DateTime;
  if (t.startsWith(QLatin1String("REAL")) || t.startsWith(QLatin1String("DOUBLE")) || t.startsWith(QLatin1String("FLOAT")))
    return FieldKind::Float;
  if (t.startsWith(QLatin1String("BLOB"))) return FieldKind::Blob;
  if (t.startsWith(QLatin1String("TEXT"))) {
    // Not anchored at the end, so text after the size is ignored: TEXT(50) gives WideString with
    // size 50, and TEXT without a number falls through to WideMemo.
    static const QRegularExpression sized(QStringLiteral("^TEXT\\s*\\(\\s*(\\d+)\\s*\\)"));
    const auto m = sized.match(t);
    if (m.hasMatch()) {
      if (size) *size = m.captured(1).toInt();
      return FieldKind::WideString;
    }
    return FieldKind::WideMemo;
  }
  return FieldKind::Unknown;
}

TranslatedStatement TranslateJetSql(const QString& jet, const TableLookup& lookup) {
  QList<Token> toks = Tokenize(jet);
  // One statement only: a ";" may end it, nothing may follow.
  for (qsizetype i = 0; i < toks.size(); ++i) {
    // Semicolons inside strings, brackets or comments belong to those tokens, so only a real
    // terminator matches. Cutting toks here keeps it out of the SQL built below.
    if (toks[i].IsP(';')) {
      for (qsizetype j = i + 1; j < toks.size(); ++j)
        if (!toks[j].Blank()) throw EDatabaseError(EDatabaseError::Code::TrailingText, msg::TrailingText());
      toks = toks.mid(0, i);
      break;
    }
  }
  const QList<Token> sig = Significant(toks);
  if (sig.isEmpty()) SyntaxError();
  const Token& first = sig[0];
  if (first.Is("SELECT")) return Select(toks, lookup);
  if (first.Is("CREATE") && sig.size() > 1 && sig[1].Is("TABLE")) return CreateTable(sig, lookup);
  if (first.Is("ALTER") && sig.size() > 1 && sig[1].Is("TABLE")) return AlterTable(sig, lookup);
  TranslatedStatement st;
  if (first.Is("DELETE")) {
    st.kind = StatementKind::Delete;
    // Jet's "DELETE * FROM" and "DELETE T.* FROM".
    for (qsizetype i = 0; i < toks.size(); ++i) {
      if (toks[i].Blank() || toks[i].Is("DELETE")) continue;
      // Texts are emptied rather than tokens removed, so RewriteDml simply writes nothing for
      // them. Only the first token after DELETE is examined, which leaves a * in the WHERE clause
      // alone.
      if (toks[i].IsP('*')) { toks[i].text.clear(); break; }
      if (IsName(toks[i]) && i + 2 < toks.size() && toks[i + 1].IsP('.') && toks[i + 2].IsP('*')) {
        toks[i].text.clear(); toks[i + 1].text.clear(); toks[i + 2].text.clear();
      }
      break;
    }
  } else if (first.Is("INSERT")) {
    st.kind = StatementKind::Insert;
  } else if (first.Is("UPDATE")) {
    st.kind = StatementKind::Update;
  } else if (first.Is("CREATE")) {
    // CREATE TABLE has already returned above, so any other CREATE lands here.
    st.kind = StatementKind::CreateIndex;
  } else if (first.Is("DROP")) {
    st.kind = StatementKind::Drop;
  }
  if (st.kind == StatementKind::Delete || st.kind == StatementKind::Update || st.kind == StatementKind::Insert) {
    // sig was copied before the DELETE texts were cleared, so names are still intact. The first
    // name that is not one of these words is the table: INSERT INTO [Orders] (Id) gives Orders.
    for (const Token& t : sig)
      if (IsName(t) && !t.Is("DELETE") && !t.Is("FROM") && !t.Is("UPDATE") && !t.Is("INSERT") && !t.Is("INTO")) {
        st.table = Unquote(t);
        break;
      }
  }
  const bool dml = st.kind == StatementKind::Delete || st.kind == StatementKind::Update || st.kind == StatementKind::Insert;
  // Outside DML, double quotes delimit names, as in CREATE INDEX "ix" ON "T", and must not turn
  // into strings.
  st.sql = RewriteDml(toks, dml).trimmed();
  return st;
}

QString ReplaceColumnInCreate(const QString& createSql, const QString& newTable, const QString& column,
                              const QString& definition) {
  // Works on all tokens, not just the significant ones, so definitions that are not replaced keep
  // their original text, inner spacing and comments included.
  const QList<Token> toks = Tokenize(createSql);
  qsizetype open = -1;
  for (qsizetype i = 0; i < toks.size(); ++i)
    if (toks[i].IsP('(')) { open = i; break; }
  // Searches backwards for the last closing parenthesis, so those of TEXT(50) or of a constraint
  // inside the list are not mistaken for the end.
  qsizetype close = toks.size() - 1;
  while (close > open && !toks[close].IsP(')')) --close;
  if (open < 0 || close <= open) SyntaxError();
  QStringList parts;
  bool found = false;
  for (const auto& part : SplitCommas(toks, open + 1, close)) {
    const QList<Token> sig = Significant(part);
    QString text;
    for (const Token& t : part) text += t.text;
    // The column is matched by the first name in its definition, ignoring case, and keeps its
    // existing spelling: qty with REAL DEFAULT 0 turns "Qty" INTEGER into "Qty" REAL DEFAULT 0.
    if (!sig.isEmpty() && IsName(sig[0]) && Unquote(sig[0]).compare(column, Qt::CaseInsensitive) == 0) {
      text = QuoteName(Unquote(sig[0])) + QLatin1Char(' ') + definition;
      found = true;
    }
    parts << text.trimmed();
  }
  // Without a match the result would be a plain copy of the old table, so the caller gets an error
  // instead of a change that did nothing.
  if (!found) throw EDatabaseError(EDatabaseError::Code::NoSuchColumn, msg::MissingParameter());
  return QStringLiteral("CREATE TABLE ") + QuoteName(newTable) + QStringLiteral(" (") + parts.join(QStringLiteral(", ")) + u')';
}

}  // namespace zdb
