// winhelp_rewrite.h
//
// The rewriting of one saved WinHelp topic or popup file. The compile pass
// assembles each file with plain-text markers ("[$#FOOTNOTE]" … "[$#2BAR]",
// "[$#KEEPN]" … "[$#ENDKEEPN]", alignment markers and the condition markers
// the RTF writer leaves for conditions not in use); the RTF writer writes
// them as ordinary text. Here they become WinHelp RTF in fixed stages:
// keep-with-next removal, non-scrolling regions, footnotes, alignments,
// conditional text, list paragraphs, brace balance and "\plain\tx".
//
// Author text never reads as a marker: the pass hands the writer every "[$"
// of the author's text as "[" + AuthorDollar, a control character the writer
// always escapes, so the written file holds AuthorDollarRtf there; only after
// all stages is it turned back into "[$". The work is one pass over the text per marker, so it stays linear
// in the size of the file.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

#include <functional>

namespace zeruzi {

// Stands for an author's "$" after "[" while a file is assembled.
inline constexpr char16_t AuthorDollar = u'\x01';
// How the topic RTF writer writes "[" + AuthorDollar.
inline constexpr char AuthorDollarRtf[] = "[\\'01";
// text with every "[$" turned into "[" + AuthorDollar, so it cannot match a
// marker of the pass.
QString ShieldAuthorMarkers(const QString& text);

struct TWinHelpRewriteOptions {
  // Ids of the conditions not in use, in the order of the condition names.
  QStringList conditionIds;
  // The first file of the pass keeps one "{" unmatched less (stage 7).
  bool firstFile = false;
  // Told each stage's status text, for the progress panel.
  std::function<void(const QString&)> status;
};

// Runs all stages over text (8-bit, one line per paragraph) and returns the result.
QByteArray RewriteWinHelpRtf(QByteArray text, const TWinHelpRewriteOptions& options);

// The stages one by one, for tests; each works over the whole text.
QByteArray RemoveKeepWithNext(const QByteArray& text);
QByteArray RewriteNonscrollRegions(const QByteArray& text, int* regions = nullptr);
QByteArray ReplaceFootnoteMarkers(const QByteArray& text);
QByteArray ReplaceAlignmentMarkers(const QByteArray& text);
QByteArray RemoveConditionalText(const QByteArray& text, const QStringList& conditionIds);
QByteArray MendListParagraphs(const QByteArray& text);
QByteArray BalanceBraces(const QByteArray& text, bool firstFile);

}  // namespace zeruzi
