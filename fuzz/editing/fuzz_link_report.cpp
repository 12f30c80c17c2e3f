// fuzz_link_report.cpp
//
// Arbitrary UTF-8 as what a project made elsewhere puts into the link
// analyzer's report: page titles, link texts and link targets, one a line,
// grouped in threes. The report is built and read back by the program's RTF
// reader. A finding, beside a crash or a sanitizer report: a report whose
// groups do not balance, one the reader refuses, or a link text (of printable
// characters) that does not come back as the text of its cell.
#include <QBuffer>
#include <QGuiApplication>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "editing/link_analysis_report.h"
#include "editing/link_analyzer.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvrtfread.h"
#include "platform/richview/rvstyle.h"

using namespace zeruzi;

namespace {

bool Printable(const QString& text) {
  for (const QChar c : text)
    if (c.unicode() < 0x20 || c.isSurrogate() || c.unicode() == 0x7F || c.unicode() >= 0xFFF0) return false;
  return !text.trimmed().isEmpty() && text.trimmed() == text;
}

// Group depth over the RTF: never below zero, zero at the end.
bool Balanced(const QByteArray& rtf) {
  int depth = 0;
  for (qsizetype i = 0; i < rtf.size(); ++i) {
    if (rtf[i] == '\\') {
      ++i;  // an escaped character or the first letter of a control word
    } else if (rtf[i] == '{') {
      ++depth;
    } else if (rtf[i] == '}' && --depth < 0) {
      return false;
    }
  }
  return depth == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QStringList fields =
      QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)).split(u'\n').mid(0, 60);
  TLinkAnalysis analysis;
  analysis.ProjectName = fields.value(0);
  analysis.HasPopups = true;
  for (qsizetype i = 1; i + 2 < fields.size(); i += 3) {
    TAnalysedPage page;
    page.Popup = (i / 3) % 2 == 1;
    page.Title = fields[i];
    page.Links.append({QStringLiteral("T"), fields[i + 1], fields[i + 2], QStringLiteral("Verified OK"), (i / 3) % 3 != 0});
    analysis.Pages.append(page);
  }
  const QByteArray rtf = LinkAnalysisRtf(analysis);
  if (!Balanced(rtf)) std::abort();
  rv::TRVStyle style;
  rv::TCustomRVData doc;
  doc.SetRVStyle(&style);
  rv::TRVRTFReader reader;
  if (!reader.ReadToData(rtf, style, doc)) std::abort();
  const QString text = doc.GetPlainText();
  for (const TAnalysedPage& page : analysis.Pages) {
    const QString& linkText = page.Links[0].Text;
    if (Printable(linkText) && !text.contains(QStringLiteral("...") + linkText + QStringLiteral("..."))) std::abort();
  }
  return 0;
}
