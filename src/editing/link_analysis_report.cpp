// link_analysis_report.cpp
//
// A small RTF builder for the link analyzer's report: plain RTF 1.x tables
// with shaded cells and coloured text, Unicode text as \u escapes, and the
// good and broken marks as 11 by 11 PNG pictures drawn here. Widths are
// shares of an A4 text width, so the tables fill the page in any reader.
#include "editing/link_analysis_report.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QSaveFile>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "editing/link_analyzer.h"

namespace zeruzi {
namespace {

// Turns a finished link analysis into one RTF byte string and saves it as the report.
// LinkAnalysisRtf writes the document head first, then the title row, the topic pages, the popup
// pages and the summary, each appended to the same buffer. Text goes through Run, which escapes it
// and wraps it in a formatted group; those groups become cells, and AppendRow lays the cells out
// as a table row. Colour numbers used on the way refer to the colour table in the head, so the two
// must change together.
constexpr int kTextWidth = 9638;  // twips: A4 less two 2 cm margins

// Colour table entries.
enum TColourNo { cBlack = 1, cWhite = 2, cGreen = 3, cPaleGreen = 4, cSilver = 5, cRed = 6 };

QString Text(const char* key, const char* english) {
  return WithoutAcceleratorMark(GetUITextOrDefault(QString::fromLatin1(key), QString::fromLatin1(english)));
}

// Gives pure ASCII whatever the text holds. Backslash and braces get a backslash because RTF would
// read them as markup, and control characters other than tab and line ends are dropped.
QByteArray Escaped(const QString& text) {
  QByteArray out;
  out.reserve(text.size());
  for (const QChar c : text) {
    const ushort u = c.unicode();
    if (u == '\\' || u == '{' || u == '}') {
      out += '\\';
      out += char(u);
    } else if (u == '\t') {
      out += "\\tab ";
    } else if (u == '\n' || u == '\r') {
      out += "\\line ";
    } else if (u >= 0x20 && u < 0x80) {
      out += char(u);
    } else if (u >= 0x20) {
      out += "\\u" + QByteArray::number(qint16(u)) + '?';
    }
  }
  return out;
}

// Character formats of the report (the style sheet of the report editor).
enum TRunStyle { rsNormal, rsNormalBold, rsHeader, rsSection, rsTitles, rsText, rsTextBad };

// TRunStyle is the index into kFormats, so both must keep the same order. The braces end the
// formatting with the run, and the space closing each format ends its last control word: without
// it a text such as "5" after \cf1 would be read as colour 15.
QByteArray Run(TRunStyle style, const QString& text) {
  static const char* const kFormats[] = {
      "\\f0\\fs20\\cf1 ",          // Normal
      "\\f0\\fs20\\b\\cf1 ",       // NormalBold: page heading
      "\\f0\\fs28\\b\\cf2 ",       // LinkHeader: report title, section headings
      "\\f0\\fs20\\b\\cf4 ",       // LinkHeadingSection: summary totals
      "\\f0\\fs16\\cf2 ",          // LinkHeadingTitles: date, column headings
      "\\f0\\fs16\\cf1 ",          // LinkText: a good link
      "\\f0\\fs16\\b\\cf6 ",       // LinkTextBad: a bad link
  };
  return QByteArray("{") + kFormats[style] + Escaped(text) + '}';
}

QByteArray MarkPicture(bool good) {
  QImage image(11, 11, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  {
    // The inner block destroys the painter, and so ends the painting, before the image is saved.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(good ? QColor(0, 153, 0) : QColor(220, 0, 0));
    p.drawEllipse(QRectF(0.5, 0.5, 10, 10));
    p.setPen(QPen(Qt::white, 1.6));
    if (good) {
      p.drawPolyline(QPolygonF({QPointF(3, 5.5), QPointF(4.8, 7.5), QPointF(8, 3.5)}));
    } else {
      p.drawLine(QPointF(3.5, 3.5), QPointF(7.5, 7.5));
      p.drawLine(QPointF(7.5, 3.5), QPointF(3.5, 7.5));
    }
  }
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  // The picture goes in as hex digits. The goal size is in twips: 11 pixels at 96 dpi, 15 twips
  // each, make 165.
  return "{\\pict\\pngblip\\picw11\\pich11\\picwgoal165\\pichgoal165 " + png.toHex() + "}";
}

// The values index kAlign in AppendRow, so the order must match there.
enum TAlign { aLeft, aIndented, aCentre, aRight };
enum TBorders { bBlack, bSilver };

// Content must be finished RTF, as from Run or MarkPicture, since AppendRow inserts it without
// escaping. The shares of a row should add up to 100 so that it ends at the right margin.
struct TCell {
  QByteArray Content;  // runs (and pictures)
  int Share = 0;       // percent of the text width
  int Shade = 0;       // colour number, 0 for none
  TAlign Align = aLeft;
};

// RTF wants all cell definitions of a row before the contents, hence two passes over the same list
// in the same order.
void AppendRow(QByteArray& out, const QList<TCell>& cells, TBorders borders) {
  const QByteArray border = borders == bBlack ? "\\brdrs\\brdrw30\\brdrcf1" : "\\brdrs\\brdrw10\\brdrcf5";
  out += "\\trowd\\trgaph30\\trleft0";
  // Edges from the shares summed so far: rounding each cell on its own would
  // end rows of different shares a few twips apart, which readers draw as a
  // thin empty column at the right.
  int share = 0;
  for (const TCell& cell : cells) {
    share += cell.Share;
    // Shares 5, 10, 30, 35 and 20 give the edges 481, 1445, 4337, 7710 and 9638. Rounded one by
    // one, the same widths would add up to only 9635.
    const int right = kTextWidth * share / 100;
    out += "\\clvertalc";
    for (const char* side : {"\\clbrdrt", "\\clbrdrl", "\\clbrdrb", "\\clbrdrr"}) out += side + border;
    if (cell.Shade) out += "\\clcbpat" + QByteArray::number(cell.Shade);
    out += "\\cellx" + QByteArray::number(right);
  }
  out += '\n';
  for (const TCell& cell : cells) {
    static const char* const kAlign[] = {"\\ql", "\\ql\\li750", "\\qc", "\\qr"};
    // \pard clears what the previous cell set, including its table membership, so \intbl has to be
    // repeated for each cell.
    out += QByteArray("\\pard\\intbl") + kAlign[cell.Align] + ' ' + cell.Content + "\\cell\n";
  }
  out += "\\row\n";
}

// Also keeps tables apart: rows that follow each other directly would read as one table.
void EmptyParagraph(QByteArray& out) { out += "\\pard\\plain\\f0\\fs20\\par\n"; }

// A full-width green bar with one heading (the popups and summary sections).
void SectionHeading(QByteArray& out, const QString& text) {
  EmptyParagraph(out);
  EmptyParagraph(out);
  AppendRow(out, {{Run(rsHeader, text), 100, cGreen, aCentre}}, bBlack);
}

// TB is a topic link with a bookmark. T and any code not tested here fall through to Topic.
QString TypeName(const QString& code) {
  if (code == u"TB") return Text("IDS_TOPIC", "Topic") + QStringLiteral(" - ") + Text("IDS_BOOKMARK", "Anchor");
  if (code == u"P") return Text("IDS_POPUP", "Popup");
  if (code == u"I") return Text("IDS_INTERNET", "Internet");
  if (code == u"M") return Text("IDS_MACRO", "Macro");
  return Text("IDS_TOPIC", "Topic");
}

void PageSection(QByteArray& out, const TAnalysedPage& page, const QByteArray& good, const QByteArray& broken) {
  EmptyParagraph(out);
  const QString kind = page.Popup ? Text("IDS_POPUP", "Popup") : Text("IDS_TOPIC", "Topic");
  AppendRow(out, {{Run(rsNormalBold, u'[' + kind + QStringLiteral("]: ") + page.Title), 100, 0, aLeft}}, bSilver);
  AppendRow(out,
            {{Run(rsTitles, {}), 5, cGreen, aCentre},
             {Run(rsTitles, Text("IDS_TYPE", "Type")), 10, cGreen, aCentre},
             {Run(rsTitles, Text("IDS_LINK_TEXT", "Link Text")), 30, cGreen, aCentre},
             {Run(rsTitles, Text("IDS_LINKS_TO", "Links to") + QStringLiteral("...")), 35, cGreen, aCentre},
             {Run(rsTitles, Text("IDS_ANALYSIS", "Analysis")), 20, cGreen, aCentre}},
            bSilver);
  for (int i = 0; i < page.Links.size(); ++i) {
    const TAnalysedLink& link = page.Links[i];
    // Shades every second row: link 0 stays plain, link 1 is pale green.
    const int shade = i % 2 == 1 ? cPaleGreen : 0;
    const TRunStyle style = link.Good ? rsText : rsTextBad;
    AppendRow(out,
              {{(link.Good ? good : broken) + ' ', 5, shade, aCentre},
               {Run(style, TypeName(link.Code)), 10, shade, aLeft},
               {Run(style, QStringLiteral("...") + link.Text + QStringLiteral("...")), 30, shade, aLeft},
               {Run(style, link.LinksTo), 35, shade, aLeft},
               {Run(style, link.Analysis), 20, shade, aLeft}},
              bSilver);
  }
}

// Counts come from the analysis totals, not from the rows listed above. When the analyzer reports
// broken links only, good links are still counted here though no page lists them.
void Summary(QByteArray& out, const TLinkAnalysis& analysis) {
  SectionHeading(out, Text("IDS_SUMMARY", "Summary"));
  AppendRow(out,
            {{Run(rsTitles, Text("IDS_TYPE", "Type")), 70, cGreen, aCentre},
             {Run(rsTitles, Text("IDS_BAD_LINKS", "Bad Links")), 15, cGreen, aCentre},
             {Run(rsTitles, Text("IDS_GOOD_LINKS", "Good Links")), 15, cGreen, aCentre}},
            bSilver);
  // Label g stands beside Bad[g] and Good[g], which the analyzer indexes by TLinkGroup, so the
  // order must follow that enum.
  const QString labels[] = {Text("IDS_TOPICS", "Topics"), Text("IDS_POPUPS", "Popups"), Text("IDS_INTERNET", "Internet"),
                            Text("IDS_MACRO", "Macro")};
  for (int g = 0; g < 4; ++g) {
    const int shade = g % 2 == 1 ? cPaleGreen : 0;
    AppendRow(out,
              {{Run(rsNormal, labels[g]), 70, shade, aIndented},
               {Run(rsNormal, QString::number(analysis.Bad[g])), 15, shade, aRight},
               {Run(rsNormal, QString::number(analysis.Good[g])), 15, shade, aRight}},
              bSilver);
  }
  AppendRow(out,
            {{Run(rsSection, {}), 70, cGreen, aRight},
             {Run(rsSection, QString::number(analysis.BadTotal())), 15, cGreen, aRight},
             {Run(rsSection, QString::number(analysis.GoodTotal())), 15, cGreen, aRight}},
            bSilver);
}

}  // namespace

QByteArray LinkAnalysisRtf(const TLinkAnalysis& analysis) {
  QByteArray out;
  // The empty first entry of the colour table is number 0, the automatic colour, so black is 1 as
  // in TColourNo. The page width less both margins, 11906 - 2 * 1134, is kTextWidth.
  out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n"
         "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial Unicode MS;}}\n"
         "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green255\\blue255;\\red0\\green153\\blue0;"
         "\\red204\\green255\\blue204;\\red192\\green192\\blue192;\\red255\\green0\\blue0;}\n"
         "\\paperw11906\\paperh16838\\margl1134\\margr1134\\margt1134\\margb1134\n";
  QString title = Text("IDS_LINK_ANALYZER", "Link Analyzer") + QStringLiteral(" [") + analysis.ProjectName + u']';
  if (!analysis.TranslationLanguage.isEmpty()) title += u' ' + analysis.TranslationLanguage;
  const QString when = QLocale::system().toString(analysis.Started, QLocale::ShortFormat);
  AppendRow(out, {{Run(rsHeader, title), 80, cGreen, aCentre}, {Run(rsTitles, when), 20, cGreen, aCentre}}, bBlack);
  // Drawn once and reused for every link row.
  const QByteArray good = MarkPicture(true), broken = MarkPicture(false);
  for (const TAnalysedPage& page : analysis.Pages)
    if (!page.Popup) PageSection(out, page, good, broken);
  // HasPopups tells that the project has popups, so the bar can appear with no page under it when
  // none of them has a listed link.
  if (analysis.HasPopups) {
    SectionHeading(out, Text("IDS_POPUPS", "Popups"));
    for (const TAnalysedPage& page : analysis.Pages)
      if (page.Popup) PageSection(out, page, good, broken);
  }
  Summary(out, analysis);
  // Closes the last table with a normal paragraph, then the group opened by the document head.
  out += "\\pard\\par\n}\n";
  return out;
}

QString LinkAnalysisReportFile(const QString& projectDataPath) {
  return QDir(projectDataPath).filePath(QStringLiteral("Reports/LinkAnalysis.rtf"));
}

// On failure the reason goes to the log and, when error is not null, to the caller; on success
// error is left untouched.
bool WriteLinkAnalysisReport(const TLinkAnalysis& analysis, const QString& reportFile, QString* error) {
  const auto fail = [&](const QString& why) {
    MainLog().LogError(QStringLiteral("WriteLinkAnalysisReport: ") + why);
    if (error) *error = why;
    return false;
  };
  if (!QDir().mkpath(QFileInfo(reportFile).absolutePath()))
    return fail(QStringLiteral("the folder ") + QFileInfo(reportFile).absolutePath() + QStringLiteral(" cannot be made"));
  QSaveFile file(reportFile);
  if (!file.open(QIODevice::WriteOnly)) return fail(reportFile + QStringLiteral(": ") + file.errorString());
  // The result needs no check here: QSaveFile remembers a failed write, and commit then returns
  // false.
  file.write(LinkAnalysisRtf(analysis));
  if (!file.commit()) return fail(reportFile + QStringLiteral(": ") + file.errorString());
  return true;
}

// With 12 good links, 1 bad and 2 repairs the line ends in "(12 good, 1 bad link; 2 rows
// repaired)".
QString LinkAnalysisSummaryLine(const TLinkAnalysis& analysis, const QString& reportFile) {
  const int bad = analysis.BadTotal();
  const int repaired = analysis.RepairedFromCS + analysis.RepairedType + analysis.RemovedOrphans;
  return QStringLiteral("linkanalyzer: %1 (%2 good, %3 bad %4; %5 %6 repaired)")
      .arg(reportFile)
      .arg(analysis.GoodTotal())
      .arg(bad)
      .arg(bad == 1 ? QStringLiteral("link") : QStringLiteral("links"))
      .arg(repaired)
      .arg(repaired == 1 ? QStringLiteral("row") : QStringLiteral("rows"));
}

}  // namespace zeruzi
