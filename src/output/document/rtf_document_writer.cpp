// rtf_document_writer.cpp
//
// The Word RTF document: the body written by the topic RTF writer (its title
// checkpoints become the bookmarks "p<page id>"), with the page set-up in
// twips, a header and a footer group (the page number a PAGE field), a cover
// and a contents whose page numbers are PAGEREF fields placed before the
// first title, and the keyword index after the last page. Word works out the
// page numbers when it lays the document out. The file is written whole to a
// temporary file and committed, so a failure leaves no half file.
#include "compile/topic_rtf_writer.h"
#include "output/document/document_body.h"
#include "output/document/document_options.h"
#include "output/document/document_output.h"
#include "platform/richview/rvf.h"

#include <QBuffer>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace zeruzi {

namespace {

constexpr double kTwipsPerMM = 1440.0 / 25.4;

// Text as RTF, escaped as the topic writer escapes page text.
QByteArray RtfText(const QString& text) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    TRVRTFOut out(buffer);
    WriteRTFUnicodeText(out, text, false, false, 1252);
    out.Flush();
  }
  return buffer.data();
}

QByteArray PageRef(int pageId) {
  return "{\\field{\\*\\fldinst PAGEREF p" + QByteArray::number(pageId) + " \\\\h }{\\fldrslt 1}}";
}

}  // namespace

TCompileResult WriteRtfDocument(TDocumentBody& body, const TDocumentOptions& options, const QString& fileName) {
  TCompileResult result;
  const QSizeF paper = PaperSizeMM(options.paperSize);
  const QSizeF page = options.landscape ? paper.transposed() : paper;
  const auto margin = MarginOrDefaultMM;
  rv::TRVDocParameters parameters;
  parameters.Units = rv::rvuMillimeters;
  parameters.PageWidth = page.width();
  parameters.PageHeight = page.height();
  parameters.LeftMargin = margin(options.leftMM);
  parameters.RightMargin = margin(options.rightMM);
  parameters.TopMargin = margin(options.topMM);
  parameters.BottomMargin = margin(options.bottomMM);
  parameters.HeaderY = options.headerMM > 0 ? options.headerMM : 10;
  parameters.FooterY = options.footerMM > 0 ? options.footerMM : 10;
  parameters.Orientation = options.landscape ? 1 : 0;
  body.View.DocParameters = parameters;

  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  TTopicRtfOptions writerOptions;
  writerOptions.ListIdSeed = 1;
  if (!SaveTopicRtfToStream(body.View, buffer, QString(), writerOptions)) {
    result.message = QStringLiteral("The Word RTF document could not be written: the pages could not be converted.");
    return result;
  }
  QByteArray rtf = buffer.data();

  // Header, footer, cover and contents go where the first title's paragraph starts.
  QByteArray front;
  if (!options.helpTitle.isEmpty()) {
    front += "{\\header \\pard\\plain\\ql\\fs18 " + RtfText(options.helpTitle) + "\\par}\r\n";
  }
  if (options.includePageNumbers) {
    // The page number is a PAGE field where the format says "[PAGE_NO]" (after
    // its text when it does not say), the page count a NUMPAGES field.
    QString format = options.pageNumberFormat.isEmpty() ? QStringLiteral("[PAGE_NO]") : options.pageNumberFormat;
    if (!format.contains(QLatin1String("[PAGE_NO]"))) format += QStringLiteral(" [PAGE_NO]");
    QByteArray line;
    const QString noMarker = QStringLiteral("[PAGE_NO]"), totalMarker = QStringLiteral("[PAGE_TOTAL]");
    for (qsizetype at = 0; at < format.size();) {
      const qsizetype no = format.indexOf(noMarker, at), total = format.indexOf(totalMarker, at);
      qsizetype next = no < 0 ? total : total < 0 ? no : std::min(no, total);
      if (next < 0) {
        line += RtfText(format.mid(at));
        break;
      }
      line += RtfText(format.mid(at, next - at));
      const bool isNo = next == no;
      line += isNo ? "{\\field{\\*\\fldinst PAGE }{\\fldrslt 1}}" : "{\\field{\\*\\fldinst NUMPAGES }{\\fldrslt 1}}";
      at = next + (isNo ? noMarker.size() : totalMarker.size());
    }
    front += "{\\footer \\pard\\plain\\qc\\fs18 " + line + "\\par}\r\n";
  }
  if (options.includeFrontPage) {
    // The cover carries no header, footer or number.
    front += "\\titlepg{\\headerf \\pard\\plain\\par}{\\footerf \\pard\\plain\\par}\r\n";
  }
  if (options.includeFrontPage) {
    front += "\\pard\\plain\\qc\\sb3000\\b\\fs56 " + RtfText(options.helpTitle) + "\\par\\page\r\n";
  }
  const int textRight = int(std::lround((page.width() - parameters.LeftMargin - parameters.RightMargin) * kTwipsPerMM));
  if (options.includeToc) {
    const QString title = options.tocTitle.isEmpty() ? QStringLiteral("Contents") : options.tocTitle;
    front += "\\pard\\plain\\sa240\\b\\fs36 " + RtfText(title) + "\\par\r\n";
    for (const TDocumentEntry& entry : body.Entries) {
      front += "\\pard\\plain\\li" + QByteArray::number(360 * entry.level) + "\\tqr\\tldot\\tx" +
               QByteArray::number(textRight) + (entry.level == 0 ? "\\b" : "") + "\\fs22 " +
               RtfText(entry.number + QStringLiteral("  ") + entry.title);
      if (options.tocShowPageNumbers) front += "\\tab " + PageRef(entry.pageId);
      front += "\\par\r\n";
    }
    front += "\\page\r\n";
  }
  qsizetype at = -1;
  if (!body.Entries.empty()) {
    const qsizetype mark = rtf.indexOf("{\\*\\bkmkstart p" + QByteArray::number(body.Entries.front().pageId) + '}');
    if (mark >= 0) at = rtf.lastIndexOf("\\pard", mark);
  }
  const qsizetype close = rtf.lastIndexOf('}');
  if (close < 0) {
    result.message = QStringLiteral("The Word RTF document could not be written: the pages could not be converted.");
    return result;
  }
  if (options.includeIndex && !body.Keywords.empty()) {
    const QString title = options.indexTitle.isEmpty() ? QStringLiteral("Index") : options.indexTitle;
    QByteArray index = "\\page\\pard\\plain\\sa240\\b\\fs36 " + RtfText(title) + "\\par\r\n";
    for (const TDocumentKeyword& keyword : body.Keywords) {
      index += "\\pard\\plain\\tqr\\tldot\\tx" + QByteArray::number(textRight) + "\\fs22 " + RtfText(keyword.keyword) + "\\tab ";
      for (size_t i = 0; i < keyword.entries.size(); ++i) {
        if (i > 0) index += ", ";
        index += PageRef(body.Entries[size_t(keyword.entries[i])].pageId);
      }
      index += "\\par\r\n";
    }
    rtf.insert(close, index);
  }
  if (at < 0) at = rtf.lastIndexOf('}');
  rtf.insert(at, front);

  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(rtf) != rtf.size() || !file.commit()) {
    result.message = QStringLiteral("The Word RTF document could not be written: ") + file.errorString();
    return result;
  }
  result.ok = true;
  result.outputFile = fileName;
  return result;
}

}  // namespace zeruzi
