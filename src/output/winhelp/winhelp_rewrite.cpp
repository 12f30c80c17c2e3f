// winhelp_rewrite.cpp
#include "output/winhelp/winhelp_rewrite.h"

#include <QStringView>

namespace zeruzi {

namespace {

// Lower-case ASCII copy of the same length: searches ignore letter case
// without changing positions.
QByteArray Lower(const QByteArray& text) { return text.toLower(); }

// Every occurrence of marker (any letter case) replaced by replacement.
QByteArray ReplaceAllCI(const QByteArray& text, QByteArrayView marker, QByteArrayView replacement,
                        int* count = nullptr) {
  const QByteArray lower = Lower(text);
  const QByteArray needle = marker.toByteArray().toLower();
  QByteArray out;
  qsizetype from = 0;
  int n = 0;
  for (qsizetype at = lower.indexOf(needle); at >= 0; at = lower.indexOf(needle, from)) {
    if (n == 0) out.reserve(text.size() + 64);
    out.append(text.constData() + from, at - from);
    out.append(replacement);
    from = at + needle.size();
    ++n;
  }
  if (count) *count = n;
  if (n == 0) return text;
  out.append(text.constData() + from, text.size() - from);
  return out;
}

// Last occurrence of needle in text at or before from, any letter case. The
// needles here begin with a backslash, so the first byte is compared as is.
qsizetype LastIndexOfCI(const QByteArray& text, QByteArrayView needle, qsizetype from) {
  const qsizetype n = needle.size();
  const char first = needle[0];
  const char* data = text.constData();
  for (qsizetype at = std::min(from, text.size() - n); at >= 0; --at) {
    if (data[at] == first && qstrnicmp(data + at, needle.data(), n) == 0) return at;
  }
  return -1;
}

// Whether text holds marker (any letter case) at position at.
bool MarkerAt(const QByteArray& text, qsizetype at, QByteArrayView marker) {
  return text.size() - at >= marker.size() && qstrnicmp(text.constData() + at, marker.data(), marker.size()) == 0;
}

struct TMarkerReplacement {
  QByteArrayView marker;  // begins with "[$"
  QByteArray replacement;
};

// Every marker of the list replaced in one pass: all markers begin with "[$"
// and end with "]", and no replacement holds "[", so the result is the same as
// replacing them one after another.
QByteArray ReplaceMarkers(const QByteArray& text, const std::vector<TMarkerReplacement>& markers) {
  QByteArray out;
  qsizetype copied = 0;
  bool changed = false;
  for (qsizetype at = text.indexOf("[$"); at >= 0; at = text.indexOf("[$", at + 1)) {
    for (const TMarkerReplacement& m : markers) {
      if (!MarkerAt(text, at, m.marker)) continue;
      if (!changed) out.reserve(text.size() + text.size() / 4);
      changed = true;
      out.append(text.constData() + copied, at - copied);
      out.append(m.replacement);
      copied = at + m.marker.size();
      at = copied - 1;
      break;
    }
  }
  if (!changed) return text;
  out.append(text.constData() + copied, text.size() - copied);
  return out;
}

}  // namespace

QString ShieldAuthorMarkers(const QString& text) {
  if (!text.contains(QLatin1String("[$"))) return text;
  QString shielded = text;
  shielded.replace(QLatin1String("[$"), QString(u'[') + QChar(AuthorDollar));
  return shielded;
}

QByteArray RemoveKeepWithNext(const QByteArray& text) { return ReplaceAllCI(text, "\\keepn", ""); }

QByteArray RewriteNonscrollRegions(const QByteArray& text, int* regions) {
  static constexpr QByteArrayView open = "[$#KEEPN]";
  static constexpr QByteArrayView close = "[$#ENDKEEPN]";
  // The next marker at or after from, any letter case.
  const auto find = [&text](QByteArrayView marker, qsizetype from) {
    for (qsizetype at = text.indexOf("[$", from); at >= 0; at = text.indexOf("[$", at + 1)) {
      if (MarkerAt(text, at, marker)) return at;
    }
    return qsizetype(-1);
  };
  QByteArray out;
  qsizetype copied = 0;
  int counter = 0;
  for (qsizetype at = find(open, 0); at >= 0; at = find(open, copied)) {
    const qsizetype end = find(close, at + open.size());
    if (end < 0) break;  // this opening marker stays; no later one can close either
    if (counter++ == 0) out.reserve(text.size() + text.size() / 8);
    out.append(text.constData() + copied, at - copied);
    // The region's paragraphs keep with the next one inside one group; their
    // own paragraph starts would end that, so they go.
    out.append("{\\pard\\plain \\keepn {");
    qsizetype from = at + open.size();
    for (qsizetype pard = text.indexOf("\\pard", from); pard >= 0 && pard < end; pard = text.indexOf("\\pard", from)) {
      out.append(text.constData() + from, pard - from);
      from = pard + 5;
    }
    out.append(text.constData() + from, end - from);
    out.append("}\\par\\pard }");
    copied = end + close.size();
  }
  if (regions) *regions = counter;
  if (counter == 0) return text;
  out.append(text.constData() + copied, text.size() - copied);
  return out;
}

QByteArray ReplaceFootnoteMarkers(const QByteArray& text) {
  static const char* const kOpen = "{\\*\\footnote \\pard\\plain \\s15\\widctlpar {\\cs16\\super ";
  struct Marker {
    const char* marker;
    QByteArray replacement;
  };
  const auto footnote = [](const char* c) {
    return QByteArray("{\\cs16\\super ") + c + kOpen + c + "} ";
  };
  const Marker markers[] = {
      {"[$#FOOTNOTE]", footnote("#")},
      {"[$#FOOTNOTE_TITLE]", footnote("$")},
      {"[$#FOOTNOTE_KEYS]", footnote("K")},
      {"[$#FOOTNOTE_BROWSE]", footnote("+")},
      {"[$#FOOTNOTE_A]", footnote("A")},
      {"[$#FOOTNOTE_B]", footnote("B")},
      {"[$#FOOTNOTE_TOPICMACRO]", footnote("!")},
      {"[$#FOOTNOTE_CUSTOM_PART1]", "{\\cs16\\super "},
      {"[$#FOOTNOTE_CUSTOM_PART2]", kOpen},
      {"[$#FOOTNOTE_CUSTOM_PART3]", "} "},
      {"[$#2BAR]", "}}"},
  };
  std::vector<TMarkerReplacement> list;
  for (const Marker& m : markers) list.push_back({QByteArrayView(m.marker), m.replacement});
  return ReplaceMarkers(text, list);
}

QByteArray ReplaceAlignmentMarkers(const QByteArray& text) {
  QByteArray result = text;
  // A region marker goes; the paragraph that opens the region takes the alignment.
  for (const auto& [marker, word] : {std::pair{"[$#2QC]", "\\qc"}, std::pair{"[$#2QR]", "\\qr"}}) {
    const QByteArrayView needle(marker);
    QByteArray out;
    qsizetype copied = 0;
    bool changed = false;
    for (qsizetype at = result.indexOf("[$"); at >= 0; at = result.indexOf("[$", at + 1)) {
      if (!MarkerAt(result, at, needle)) continue;
      if (!changed) out.reserve(result.size());
      changed = true;
      out.append(result.constData() + copied, at - copied);
      copied = at + needle.size();
      const qsizetype pard = LastIndexOfCI(out, "\\pard", out.size() - 1);
      if (pard >= 0) out.insert(pard + 5, word);
    }
    if (!changed) continue;
    out.append(result.constData() + copied, result.size() - copied);
    result = std::move(out);
  }
  return ReplaceMarkers(result, {{"[$#2QC2]", "\\pard \\qc "}, {"[$#2QR2]", "\\pard \\qr "}});
}

QByteArray RemoveConditionalText(const QByteArray& text, const QStringList& conditionIds) {
  // Most files hold no conditional text at all: one quick look spares a pass per condition.
  bool any = false;
  for (qsizetype at = text.indexOf("[$"); at >= 0 && !any; at = text.indexOf("[$", at + 1)) {
    any = MarkerAt(text, at, "[$X$IF_CON");
  }
  if (!any) return text;
  QByteArray result = text;
  for (const QString& id : conditionIds) {
    const QByteArray open = "[$x$if_con" + id.toLatin1().toLower() + ']';
    const QByteArray close = "[$x$end_con" + id.toLatin1().toLower() + ']';
    const QByteArray lower = Lower(result);
    QByteArray out;
    qsizetype copied = 0;
    bool changed = false;
    for (qsizetype at = lower.indexOf(open); at >= 0; at = lower.indexOf(open, copied)) {
      const qsizetype end = lower.indexOf(close, at + open.size());
      if (end < 0) break;  // an opening marker without its closing one stays
      out.append(result.constData() + copied, at - copied);
      copied = end + close.size();
      changed = true;
    }
    if (!changed) continue;
    out.append(result.constData() + copied, result.size() - copied);
    result = std::move(out);
  }
  return result;
}

QByteArray MendListParagraphs(const QByteArray& text) {
  static const QByteArray listText = "{\\listtext";
  const QByteArray lower = Lower(text);
  if (!lower.contains(listText)) return text;
  QByteArray out;
  out.reserve(text.size() + 1024);
  qsizetype copied = 0;
  qsizetype from = 0;
  for (qsizetype at = lower.indexOf(listText, from); at >= 0; at = lower.indexOf(listText, from)) {
    const qsizetype noted = at + listText.size();
    out.append(text.constData() + copied, noted - copied);
    copied = noted;
    // A list paragraph needs its tab stop, or WinHelp runs the marker into the text.
    const qsizetype par = LastIndexOfCI(out, "\\par\\", out.size() - 5);
    int inserted = 0;
    if (par >= 0) {
      out.insert(par, "\\tx360");
      inserted = 6;
    }
    // The next search starts 50 characters on, counted as the text stood before the insertion.
    from = std::max(noted, noted + 50 - inserted);
  }
  out.append(text.constData() + copied, text.size() - copied);
  return out;
}

QByteArray BalanceBraces(const QByteArray& text, bool firstFile) {
  const qsizetype opening = text.count('{');
  const qsizetype closing = text.count('}');
  if (opening <= closing) return text;
  const qsizetype missing = opening - closing - (firstFile ? 1 : 0);
  if (missing <= 0) return text;
  return text + QByteArray(missing, '}');
}

QByteArray RewriteWinHelpRtf(QByteArray text, const TWinHelpRewriteOptions& options) {
  const auto status = [&](const QString& s) {
    if (options.status) options.status(s);
  };
  text = RemoveKeepWithNext(text);
  status(QStringLiteral("IDS_ADJUSTING_NONSCROLL_REGIONS"));
  text = RewriteNonscrollRegions(text);
  status(QStringLiteral("IDS_2_REPLACING"));
  text = ReplaceFootnoteMarkers(text);
  text = ReplaceAlignmentMarkers(text);
  text = RemoveConditionalText(text, options.conditionIds);
  text = MendListParagraphs(text);
  text = BalanceBraces(text, options.firstFile);
  text = ReplaceAllCI(text, "\\plain\\tx", "\\tx");
  // The author's own "[$" comes back as typed.
  text.replace(AuthorDollarRtf, "[$");
  return text;
}

}  // namespace zeruzi
