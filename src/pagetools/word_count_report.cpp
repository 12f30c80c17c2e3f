// word_count_report.cpp
#include "pagetools/word_count_report.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QSaveFile>

#include "app/tq_generic_text.h"
#include "app/ui_texts.h"
#include "pagetools/word_count.h"

namespace zeruzi {

namespace {

// Builds the report as RTF text by hand and saves it under a time-stamped name.
// WriteWordCountReport settles the path first, because the report names its own file in the
// closing lines, then has WordCountReportRtf join a title table, a SectionTable for each section
// that is not skipped, and a summary. Each table line goes through Row, which turns a list of
// TCell values into one RTF row and escapes the texts. Shade numbers point into the colour table
// in kHeader, so the two must change together.
QByteArray Escaped(const QString& text) { return RtfUnicodeText(text); }

// Colour table: 1 maroon, 2 heading background, 3 shaded rows, 4 silver.
constexpr const char* kHeader =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial Unicode MS;}}"
    "{\\colortbl;\\red128\\green0\\blue0;\\red255\\green204\\blue163;\\red254\\green222\\blue199;"
    "\\red192\\green192\\blue192;}\\paperw11906\\paperh16838\\margl1134\\margr1134\n";

// The paper width in kHeader less both margins: 11906 - 2 * 1134 = 9638. It has to follow any
// change of those values.
constexpr int kTableWidth = 9638;  // twips between the margins

// Cells are filled by position, as in {text, 75, 'c', true, 2, true}, so the order of these fields
// must not change. Percent is a share of kTableWidth.
struct TCell {
  QString Text;
  int Percent = 10;
  char Align = 'l';       // l, c, r
  bool Heading = false;   // bold maroon
  int Shade = 0;          // colour number or 0
  bool Title = false;     // 14 point
};

// RTF wants the definitions of all cells before the first cell's text, hence two passes over the
// list. A cell is defined by its right edge, not its width: shares of 58 and 8 give edges at 5590
// and 5590 + 771 = 6361. A border of 1 is a 15 twip silver line, a border of 2 a 30 twip maroon
// one.
QByteArray Row(const QList<TCell>& cells, int border) {
  QByteArray out = "\\trowd\\trgaph0";
  int right = 0;
  for (const TCell& c : cells) {
    right += kTableWidth * c.Percent / 100;
    const QByteArray b = QByteArray::number(border * 15);
    const QByteArray colour = border > 1 ? "1" : "4";
    for (const char* side : {"t", "l", "b", "r"})
      out += "\\clbrdr" + QByteArray(side) + "\\brdrs\\brdrw" + b + "\\brdrcf" + colour;
    if (c.Shade) out += "\\clcbpat" + QByteArray::number(c.Shade);
    out += "\\cellx" + QByteArray::number(right);
  }
  out += '\n';
  for (const TCell& c : cells) {
    out += "\\pard\\intbl\\q" + QByteArray(1, c.Align);
    // Sizes are in half points, so 28 is 14 point. The space at the end closes the control word
    // and is not printed. Title wins when Heading is set too.
    out += c.Title ? "\\fs28\\b\\cf1 " : c.Heading ? "\\fs20\\b\\cf1 " : "\\fs20\\cf0 ";
    out += Escaped(c.Text) + "\\b0\\cell\n";
  }
  out += "\\row\n";
  return out;
}

// The widths hold the label column first, then one entry per column title. Counts other than three
// or four get the two default widths, which are enough for one column at most, so a section with a
// new column count needs its own case.
QByteArray SectionTable(const TWordCountSection& s) {
  QList<int> widths;
  switch (s.Columns.size()) {
    case 4: widths = {58, 8, 10, 14, 10}; break;
    case 3: widths = {58, 8, 14, 10}; break;
    default: widths = {90, 10}; break;
  }
  QByteArray out;
  QList<TCell> heading{{s.Name, widths[0], 'l', true, 2}};
  for (int i = 0; i < s.Columns.size(); ++i) heading << TCell{s.Columns[i], widths[i + 1], 'c', true, 2};
  out += Row(heading, 1);
  bool shaded = false;
  for (const TWordCountRow& r : s.Rows) {
    QList<TCell> cells{{r.Label, widths[0], 'l', false, shaded ? 3 : 0}};
    // A row without figures gets blank cells, while a row with too few figures shows 0 for the
    // absent ones, because value(i) falls back to 0.
    for (int i = 0; i < s.Columns.size(); ++i)
      cells << TCell{r.Cells.isEmpty() ? QString() : FormatWordFigure(r.Cells.value(i)), widths[i + 1], 'r', false,
                     shaded ? 3 : 0};
    out += Row(cells, 1);
    shaded = !shaded;
  }
  QList<TCell> empty, total;
  // The section's figure goes into the last column and its label into the one before; with two
  // columns the label therefore stands in the first.
  for (int i = 0; i < widths.size(); ++i) {
    empty << TCell{QString(), widths[i]};
    if (i == widths.size() - 2)
      total << TCell{GetUIText(QStringLiteral("IDS_TOTAL")) + u':', widths[i], 'r', true};
    else if (i == widths.size() - 1)
      total << TCell{FormatWordFigure(s.Figure), widths[i], 'r', true, 2};
    else
      total << TCell{QString(), widths[i]};
  }
  out += Row(empty, 1) + Row(total, 1);
  return out;
}

}  // namespace

QByteArray WordCountReportRtf(const TWordCountResult& result, const QString& projectName, const QString& savedTo) {
  QByteArray out = kHeader;
  const QString now = QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
  out += Row({{GetUIText(QStringLiteral("IDS_PROJECT_WORD_COUNT")) + QStringLiteral(" [") + projectName + u']' +
                   (result.Language.isEmpty() ? QString() : u' ' + result.Language),
               75, 'c',
               true, 2, true},
              {now, 15, 'c', false, 2}},
             2);
  // A plain paragraph must stand between two tables, or a word processor joins their rows into one
  // table.
  out += "\\pard\\par\n";
  for (const TWordCountSection& s : result.Sections) {
    if (s.Skipped) continue;
    out += "\\pard\\par\\pard\\par\n" + SectionTable(s);
  }
  // Summary: items and figures of every section, then the total.
  out += "\\pard\\par\\pard\\par\n";
  out += Row({{GetUIText(QStringLiteral("IDS_SUMMARY")), 80, 'l', true, 2},
              {GetUIText(QStringLiteral("IDS_ITEMS")), 10, 'c', true, 2},
              {GetUIText(QStringLiteral("IDS_TOTAL")), 10, 'c', true, 2}},
             1);
  bool shaded = false;
  // Skipped sections are listed here as well, so their figures still appear. The total below is
  // printed as passed in, not added up from these rows.
  for (const TWordCountSection& s : result.Sections) {
    const int shade = shaded ? 3 : 0;
    out += Row({{s.Name, 80, 'l', false, shade},
                {s.Items < 0 ? QStringLiteral("-") : FormatWordFigure(s.Items), 10, 'r', false, shade},
                {FormatWordFigure(s.Figure), 10, 'r', false, shade}},
               1);
    shaded = !shaded;
  }
  out += Row({{QString(), 80}, {GetUIText(QStringLiteral("IDS_TOTAL")) + u':', 10, 'r', true},
              {FormatWordFigure(result.Total), 10, 'r', true, 2}},
             1);
  out += "\\pard\\fs16 \\par\n\\pard\\fs16 " + Escaped(GetUIText(QStringLiteral("IDS_THIS_REPORT_HAS_BEEN_SAVED_TO"))) +
         "\\par\n\\pard\\fs16 " + Escaped(QDir::toNativeSeparators(savedTo)) + "\\par\n}";
  return out;
}

// The error pointer may be null. The name carries the seconds, so a second report within the same
// second replaces the first.
QString WriteWordCountReport(const TWordCountResult& result, const QString& projectName, const QString& folder,
                             QString* error) {
  if (!QDir().mkpath(folder)) {
    if (error) *error = QStringLiteral("The folder %1 could not be created.").arg(folder);
    return {};
  }
  QString stamp = QLocale().toString(QDateTime::currentDateTime(), QStringLiteral("yyyy-MM-dd HHmmss"));
  stamp.replace(u'/', u'-').replace(u'\\', u'-').remove(u':');
  const QString path =
      QDir(folder).filePath(GetUIText(QStringLiteral("IDS_WORD_COUNT")) + u' ' + stamp + QStringLiteral(".rtf"));
  // QSaveFile writes to a temporary file and puts it in place only on commit, so a failed write
  // leaves no half report and keeps an older file of that name.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(WordCountReportRtf(result, projectName, path)) < 0 ||
      !file.commit()) {
    if (error) *error = file.errorString();
    return {};
  }
  return path;
}

}  // namespace zeruzi
