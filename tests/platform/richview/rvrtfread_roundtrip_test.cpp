// rvrtfread_roundtrip_test.cpp
//
// The program's own topic RTF writer and the RTF reader together: the shared
// writer fixture page (styles, Unicode, lists with a restart, a table with
// merged cells and a nested table, pictures) written to RTF and read back
// keeps its texts, its table shape, its lists and its pictures.
#include "platform/richview/rvrtfread.h"

#include "compile/topic_rtf_writer.h"
#include "platform/richview/rvtable.h"
#include "rtf_fixture.h"

#include <gtest/gtest.h>

namespace zeruzi::rv {
namespace {

struct TCounts {
  int Markers = 0, Pictures = 0, Tables = 0;
};

void Count(TCustomRVData& data, TCounts& counts) {
  data.ForEachItem([&](TCustomRVData* d, int i) {
    switch (d->GetItem(i)->Kind()) {
      case TRVItemKind::Marker: ++counts.Markers; break;
      case TRVItemKind::Picture:
      case TRVItemKind::HotPicture: ++counts.Pictures; break;
      case TRVItemKind::Table: ++counts.Tables; break;
      default: break;
    }
    return true;
  });
}

TEST(RVRTFReaderRoundTrip, TopicWriterFixtureReadsBack) {
  for (const bool winHelp : {false, true}) {
    SCOPED_TRACE(winHelp ? "WinHelp" : "Word");
    TRichView source;
    test::BuildRtfFixture(source, winHelp);
    TTopicRtfOptions options;
    options.WinHelpLinks = winHelp;
    options.ListIdSeed = 7;
    bool ok = false;
    const QByteArray rtf = test::WriteRtf(source, options, &ok);
    ASSERT_TRUE(ok);

    TRichView target;
    TRVRTFReader reader;
    ASSERT_TRUE(reader.LoadInto(rtf, target)) << reader.ErrorText().toStdString();
    const QString text = target.RVData()->GetPlainText();
    for (const char* expected :
         {"Getting started", "Plain text with {braces} and \\ backslash and a link.", "Ünïcödé “quotes” — Привет € 漢字",
          "First bullet", "Restarted step", "Cell A1", "Cell C1", "Inner 1", "Inner 2", "Cell A3", "Pictures follow.",
          "After the break"})
      EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();

    TCounts before, after;
    Count(*source.RVData(), before);
    Count(*target.RVData(), after);
    EXPECT_EQ(after.Markers, before.Markers);
    EXPECT_EQ(after.Tables, before.Tables);
    EXPECT_GE(after.Pictures, 3);

    // The 3 x 3 table keeps its merges: C1 over two rows, A3 over two columns.
    const TRVTableItemInfo* table = nullptr;
    for (int i = 0; i < target.RVData()->ItemCount() && !table; ++i)
      if (target.RVData()->GetItem(i)->Kind() == TRVItemKind::Table)
        table = static_cast<const TRVTableItemInfo*>(target.RVData()->GetItem(i));
    ASSERT_TRUE(table);
    ASSERT_EQ(table->RowCount(), 3);
    ASSERT_EQ(table->ColCount(), 3);
    ASSERT_TRUE(table->Cells(0, 2));
    EXPECT_EQ(table->Cells(0, 2)->RowSpan, 2);
    ASSERT_TRUE(table->Cells(2, 0));
    EXPECT_EQ(table->Cells(2, 0)->ColSpan, 2);
    EXPECT_EQ(table->Cells(1, 2), nullptr);
  }
}

}  // namespace
}  // namespace zeruzi::rv
