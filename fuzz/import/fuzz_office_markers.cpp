// fuzz_office_markers.cpp
//
// Reads arbitrary bytes as the RTF an office converter made, places the topic
// markers, ignores every second one, and cuts the pages of the kept markers
// as the Office document import does, each saved in the stored form. Any
// outcome but a clean return (crash, hang, sanitizer report) is a finding;
// a page must never hold a marker.
#include "import/office/office_import.h"
#include "import/office/topic_markers.h"

#include "platform/richview/richview.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvrtfread.h"
#include "platform/richview/rvstyle.h"

#include <QBuffer>
#include <QGuiApplication>

#include <cstdlib>

using namespace zeruzi;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int argc = 1;
  static char name[] = "fuzz_office_markers";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
  RegisterTopicMarkerClass();
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  rv::TRVStyle style;
  rv::TRichView document(nullptr, &style);
  rv::TRVRTFReader reader;
  if (!reader.LoadInto(bytes, document)) return 0;
  const QString ignore = QStringLiteral("Ignore this Topic");
  if (FindPageBreaks(*document.RVData(), QStringLiteral("BEGIN TOPIC")) == 0) return 0;
  QList<TTopicMarkerPlace> all = CollectTopicMarkers(*document.RVData(), QString());
  for (int i = 1; i < all.size(); i += 2)
    if (TTopicMarker* marker = TopicMarkerAt(*document.RVData(), all[i].itemNo)) marker->SetTitle(ignore, QStringLiteral("B"));
  const QList<TTopicMarkerPlace> kept = CollectTopicMarkers(*document.RVData(), ignore);
  for (int k = 0; k < kept.size(); ++k) {
    const int last = k + 1 < kept.size() ? kept[k + 1].itemNo - 1 : document.RVData()->ItemCount() - 1;
    rv::TRVStyle pageStyle;
    rv::TRichView page(nullptr, &pageStyle);
    if (!CutOfficePage(document, kept[k].itemNo, last, page)) std::abort();
    page.RVData()->ForEachItem([](rv::TCustomRVData* d, int i) {
      if (TopicMarkerAt(*d, i)) std::abort();
      return true;
    });
    page.Format();
    QBuffer stored;
    stored.open(QIODevice::WriteOnly);
    page.SaveRVFToStream(stored);
  }
  return 0;
}
