// fuzz_html_importer.cpp
//
// Reads the language arbitrary bytes tell as an HTML file, decodes them (by
// their byte-order mark, meta charset or the Japanese code page) and imports
// them into a document, then numbers its lists and takes its text. Any
// outcome but a clean return (crash, hang, sanitizer report) is a finding.
#include "import/html_importer.h"

#include "platform/richview/richview.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvstyle.h"

#include <QGuiApplication>
#include <QTemporaryDir>


using namespace zeruzi;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int argc = 1;
  static char name[] = "fuzz_html_importer";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
  static QTemporaryDir pictures;  // empty: picture sources resolve to nothing
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  (void)HtmlFileLanguage(bytes);
  rv::TRVStyle style;
  rv::TCustomRichView view(nullptr, &style);
  TRvHtmlImporter importer;
  importer.BasePath = pictures.path() + QLatin1Char('/');
  importer.LoadHtml(DecodeHtmlBytes(bytes, 932), view);
  view.RefreshListMarkers();
  // Every item must be reachable by the walkers the page import uses.
  int items = 0;
  view.RVData()->ForEachItem([&](rv::TCustomRVData*, int) { return ++items > 0; });
  (void)view.RVData()->GetPlainText();
  return 0;
}
