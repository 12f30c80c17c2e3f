// html_style_classes.cpp
//
// One pass over the tags, the page's text copied once with what is added:
// each block or span naming a known class gets the
// class's start tags right after itself and its end tags right before the
// element's own end tag (the first one of its name that closes it, nested
// elements of the same name counted). Sizes in points become the nearest of
// the seven HTML font sizes the importer knows. The search for an element's
// end goes at most kMaxElementLength characters ahead, so a page of many
// styled blocks costs what its blocks hold, not its length for each block.
#include "import/html_style_classes.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zeruzi {

namespace {

constexpr qsizetype kMaxElementLength = 64 * 1024;

struct TClassLook {
  QString start, end;  // tags around the text, "" when the class sets no font
  QString align;       // "left", "right", "center" or ""
};

// "14pt", "18px", "1.2em", "large", "4" → an HTML font size 1..7, 0 when unknown.
int HtmlFontSize(const QString& value) {
  static const int points[7] = {8, 10, 12, 14, 18, 24, 36};
  const QString v = value.trimmed().toLower();
  static const QRegularExpression number(QStringLiteral("^([0-9]*\\.?[0-9]+)\\s*(pt|px|em|%)?$"));
  const QRegularExpressionMatch m = number.match(v);
  if (!m.hasMatch()) {
    static const QHash<QString, int> named = {{QStringLiteral("xx-small"), 1}, {QStringLiteral("x-small"), 1},
                                              {QStringLiteral("small"), 2},    {QStringLiteral("medium"), 3},
                                              {QStringLiteral("large"), 4},    {QStringLiteral("x-large"), 5},
                                              {QStringLiteral("xx-large"), 6}};
    return named.value(v, 0);
  }
  double size = m.captured(1).toDouble();
  const QString unit = m.captured(2);
  if (unit.isEmpty() && size >= 1 && size <= 7 && size == std::floor(size)) return int(size);
  if (unit == u"px") size *= 0.75;
  else if (unit == u"em") size *= 12;
  else if (unit == u"%") size *= 0.12;
  int best = 1;
  for (int i = 0; i < 7; ++i)
    if (std::abs(points[i] - size) < std::abs(points[best - 1] - size)) best = i + 1;
  return best;
}

QString Quoted(QString value) {
  value.remove(u'"');
  value.remove(u'\'');
  return value.trimmed();
}

TClassLook LookOf(const QString& declarations) {
  TClassLook look;
  QString font, outer, outerEnd;
  for (const QString& declaration : declarations.split(u';', Qt::SkipEmptyParts)) {
    const qsizetype colon = declaration.indexOf(u':');
    if (colon < 0) continue;
    const QString name = declaration.left(colon).trimmed().toLower();
    QString value = declaration.mid(colon + 1).trimmed();
    value.remove(QRegularExpression(QStringLiteral("\\s*!important$"), QRegularExpression::CaseInsensitiveOption));
    const QString lower = value.toLower();
    if (name == u"font-size") {
      if (const int size = HtmlFontSize(value)) font += QStringLiteral(" size=\"%1\"").arg(size);
    } else if (name == u"font-family") {
      const QString face = Quoted(value.section(u',', 0, 0));
      if (!face.isEmpty()) font += QStringLiteral(" face=\"%1\"").arg(face);
    } else if (name == u"color") {
      if (!value.isEmpty()) font += QStringLiteral(" color=\"%1\"").arg(Quoted(value));
    } else if (name == u"font-weight") {
      if (lower == u"bold" || lower == u"bolder" || lower.toInt() >= 600) outer += QStringLiteral("<b>"), outerEnd.prepend(QStringLiteral("</b>"));
    } else if (name == u"font-style") {
      if (lower == u"italic" || lower == u"oblique") outer += QStringLiteral("<i>"), outerEnd.prepend(QStringLiteral("</i>"));
    } else if (name == u"text-align") {
      if (lower == u"left" || lower == u"right" || lower == u"center") look.align = lower;
    }
  }
  look.start = outer + (font.isEmpty() ? QString() : QStringLiteral("<font") + font + u'>');
  look.end = (font.isEmpty() ? QString() : QStringLiteral("</font>")) + outerEnd;
  return look;
}

// The classes of the page's style sheets; later rules of a class add to it.
QHash<QString, TClassLook> ReadClasses(const QString& html) {
  QHash<QString, TClassLook> classes;
  static const QRegularExpression sheet(QStringLiteral("<style[^>]*>(.*?)</style\\s*>"),
                                        QRegularExpression::CaseInsensitiveOption |
                                            QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression comment(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression rule(QStringLiteral("([^{}]+)\\{([^}]*)\\}"));
  static const QRegularExpression lastClass(QStringLiteral("\\.([A-Za-z_][A-Za-z0-9_-]*)\\s*$"));
  for (auto s = sheet.globalMatch(html); s.hasNext();) {
    QString text = s.next().captured(1);
    text.remove(comment);
    text.remove(QStringLiteral("<!--"));
    text.remove(QStringLiteral("-->"));
    for (auto r = rule.globalMatch(text); r.hasNext();) {
      const QRegularExpressionMatch m = r.next();
      const TClassLook look = LookOf(m.captured(2));
      if (look.start.isEmpty() && look.align.isEmpty()) continue;
      for (const QString& selector : m.captured(1).split(u',')) {
        const QString sel = selector.trimmed();
        // Pseudo-classes (a:hover) describe states the page never shows.
        if (sel.contains(u':')) continue;
        const QRegularExpressionMatch c = lastClass.match(sel);
        if (!c.hasMatch()) continue;
        TClassLook& known = classes[c.captured(1).toLower()];
        known.start += look.start;
        known.end.prepend(look.end);
        if (!look.align.isEmpty()) known.align = look.align;
      }
    }
  }
  return classes;
}

}  // namespace

QString ApplyHtmlStyleClasses(const QString& html) {
  if (!html.contains(QLatin1String("<style"), Qt::CaseInsensitive)) return html;
  const QHash<QString, TClassLook> classes = ReadClasses(html);
  if (classes.isEmpty()) return html;
  static const QRegularExpression tag(
      QStringLiteral("<(p|span|div|h[1-6]|li|td|th|dt|dd)(\\s[^>]*)?>"), QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression classAttr(QStringLiteral("\\sclass\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
                                            QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression alignAttr(QStringLiteral("\\salign\\s*="), QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression any(QStringLiteral("<(/?)(p|span|div|h[1-6]|li|td|th|dt|dd)(?=[\\s>/])"),
                                      QRegularExpression::CaseInsensitiveOption);
  // What goes where in the page as it was read: start tags (and alignment
  // attributes) before the end tags at one place, end tags there last in,
  // first out, so nested elements that end together close inside out.
  struct TInsertion {
    qsizetype at;
    bool end;
    int order;
    QString text;
  };
  std::vector<TInsertion> insertions;
  const qsizetype bodyEnd = [&] {
    const qsizetype at = html.lastIndexOf(QLatin1String("</body"), -1, Qt::CaseInsensitive);
    return at < 0 ? html.size() : at;
  }();
  for (auto it = tag.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const qsizetype from = m.capturedEnd();
    const QString attributes = m.captured(2);
    const QRegularExpressionMatch c = classAttr.match(attributes);
    if (!c.hasMatch()) continue;
    const QString value = c.captured(1) + c.captured(2) + c.captured(3);
    TClassLook look;
    for (const QString& name : value.split(u' ', Qt::SkipEmptyParts)) {
      const auto known = classes.find(name.toLower());
      if (known == classes.end()) continue;
      look.start += known->start;
      look.end.prepend(known->end);
      if (!known->align.isEmpty()) look.align = known->align;
    }
    const QString element = m.captured(1).toLower();
    const int order = int(insertions.size());
    if (!look.align.isEmpty() && element != u"span" && !alignAttr.match(attributes).hasMatch())
      insertions.push_back({from - 1, false, order, QStringLiteral(" align=\"%1\"").arg(look.align)});
    if (look.start.isEmpty()) continue;
    // The element's own end: the first end tag of its name that is not an
    // inner element's; without one, the end of the body.
    const qsizetype limit = std::min(html.size(), from + kMaxElementLength);
    qsizetype endAt = -1;
    int depth = 0;
    for (auto e = any.globalMatch(QStringView(html).left(limit), from); e.hasNext();) {
      const QRegularExpressionMatch n = e.next();
      if (n.captured(2).toLower() != element) {
        // A new block ends an unclosed paragraph.
        if (element == u"p" && n.captured(1).isEmpty() && n.captured(2).toLower() != u"span") {
          endAt = n.capturedStart();
          break;
        }
        continue;
      }
      if (n.captured(1).isEmpty()) {
        if (element == u"p" || element == u"li") {  // these never nest: a new one ends this one
          endAt = n.capturedStart();
          break;
        }
        ++depth;
      } else if (depth-- == 0) {
        endAt = n.capturedStart();
        break;
      }
    }
    if (endAt < 0) {
      // An element longer than any a page's look is given to (a division
      // that wraps the whole page) keeps the page's text as it is, so the
      // pass stays linear in the page's length.
      if (limit < html.size()) continue;
      endAt = std::max(from, bodyEnd);
    }
    insertions.push_back({from, false, order, look.start});
    insertions.push_back({endAt, true, order, look.end});
  }
  if (insertions.empty()) return html;
  std::stable_sort(insertions.begin(), insertions.end(), [](const TInsertion& a, const TInsertion& b) {
    if (a.at != b.at) return a.at < b.at;
    if (a.end != b.end) return !a.end;
    return a.end ? a.order > b.order : a.order < b.order;
  });
  QString text;
  qsizetype added = 0;
  for (const TInsertion& i : insertions) added += i.text.size();
  text.reserve(html.size() + added);
  qsizetype copied = 0;
  for (const TInsertion& i : insertions) {
    text += QStringView(html).mid(copied, i.at - copied);
    text += i.text;
    copied = i.at;
  }
  text += QStringView(html).mid(copied);
  return text;
}

}  // namespace zeruzi
