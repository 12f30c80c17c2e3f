// document_checks_test.cpp
//
// The shared document helpers: what counts as an empty region (blank lines,
// a style without text, a table with empty cells, a picture control), the
// removal of empty paragraphs in the body and in table cells without ever
// removing the last item, and a UTF-8 text file read into an editor.
#include "pages/document_checks.h"

#include "pages/page_controls.h"
#include "pages/tq_hot_image.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvtable.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

// Each case fills a new editor and compares the answer. Blank lines count as empty in whatever
// number or style, while a table or control counts as content even when it shows no text.
TEST(DocumentChecks, EmptyMeansNoTextNoTableAndNoControl) {
  struct Case {
    const char* name;
    std::function<void(rv::TRichViewEdit&)> fill;
    bool empty;
  } cases[] = {
      {"no item", [](rv::TRichViewEdit&) {}, true},
      {"one empty line", [](rv::TRichViewEdit& e) { e.RVData()->AddNL(QString(), 0, 0); }, true},
      {"two empty lines",
       [](rv::TRichViewEdit& e) {
         e.RVData()->AddNL(QString(), 0, 0);
         e.RVData()->AddNL(QString(), 0, 0);
       },
       true},
      {"an empty line in another style",
       [](rv::TRichViewEdit& e) {
         // A second text style is added first, so that the blank line below can use style number
         // 1.
         e.Style()->AddTextStyle(e.Style()->TextStyles.value(0));
         e.RVData()->AddNL(QString(), 1, 0);
       },
       true},
      {"text on the second line",
       [](rv::TRichViewEdit& e) {
         e.RVData()->AddNL(QString(), 0, 0);
         e.RVData()->AddNL(u"x"_s, 0, 0);
       },
       false},
      {"a table with empty cells",
       [](rv::TRichViewEdit& e) { e.RVData()->AddItem(std::make_unique<rv::TRVTableItemInfo>(1, 1)); }, false},
      {"a page image",
       [](rv::TRichViewEdit& e) {
         // The image has no name or picture set; the presence of the control alone must make the
         // document count as filled.
         e.RVData()->AddItem(std::make_unique<rv::TRVControlItemInfo>(std::make_unique<TtqHotImage>()));
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rv::TRichViewEdit editor;
    c.fill(editor);
    EXPECT_EQ(IsRVDocumentEmpty(editor), c.empty);
  }
}

// The body starts as blank, "first", blank, table, blank, and must end as "first" and the table.
// The first cell goes from three lines to one in the same call, which shows that the removal also
// enters tables.
TEST(DocumentChecks, EmptyParagraphsGoInTheBodyAndInCellsButNeverTheLastItem) {
  rv::TRichViewEdit editor;
  rv::TCustomRVData& data = *editor.RVData();
  data.AddNL(QString(), 0, 0);
  data.AddNL(u"first"_s, 0, 0);
  data.AddNL(QString(), 0, 0);
  auto table = std::make_unique<rv::TRVTableItemInfo>(1, 2);
  // A new cell already holds one empty line, as the second cell shows below, so it is cleared to
  // leave just the three lines added here.
  table->Cells(0, 0)->Clear();
  table->Cells(0, 0)->AddNL(QString(), 0, 0);
  table->Cells(0, 0)->AddNL(u"cell"_s, 0, 0);
  table->Cells(0, 0)->AddNL(QString(), 0, 0);
  // The pointer is taken before the table is moved into the document, because the unique_ptr is
  // null afterwards.
  rv::TRVTableItemInfo* cells = table.get();
  data.AddItem(std::move(table));
  data.AddNL(QString(), 0, 0);
  RemoveEmptyParagraphs(data);
  // This has to stop the test on failure, since the next lines read items 0 and 1.
  ASSERT_EQ(data.ItemCount(), 2);
  EXPECT_EQ(data.GetItemText(0), u"first"_s);
  EXPECT_EQ(data.GetItem(1)->Kind(), rv::TRVItemKind::Table);
  ASSERT_EQ(cells->Cells(0, 0)->ItemCount(), 1);
  EXPECT_EQ(cells->Cells(0, 0)->GetItemText(0), u"cell"_s);
  // The second cell held only its one empty line: it keeps it.
  EXPECT_EQ(cells->Cells(0, 1)->ItemCount(), 1);

  // In a body of one blank line the last item is also the only one, so nothing may go.
  rv::TRichViewEdit blank;
  blank.RVData()->AddNL(QString(), 0, 0);
  RemoveEmptyParagraphs(*blank.RVData());
  EXPECT_EQ(blank.RVData()->ItemCount(), 1);
}

TEST(DocumentChecks, AUtf8FileIsReadAsPlainLines) {
  QTemporaryDir tmp;
  const QString path = tmp.filePath(u"text.txt"_s);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The literal is split after the byte order mark because a hex escape takes in every hex digit
  // that follows, and the "Ca" of the word would become part of it. The mark must not show up in
  // the first line, and the CR LF must end that line without leaving a CR in it.
  file.write("\xEF\xBB\xBF" "Caf\xC3\xA9 \xD0\x94\r\nsecond");
  file.close();
  rv::TRichViewEdit editor;
  // This line must be gone after loading: two items are expected, not three.
  editor.RVData()->AddNL(u"old"_s, 0, 0);
  ASSERT_TRUE(LoadRvFromUTF8(editor, path, 0, 0));
  ASSERT_EQ(editor.RVData()->ItemCount(), 2);
  EXPECT_EQ(editor.RVData()->GetItemText(0), u"Café Д"_s);
  EXPECT_EQ(editor.RVData()->GetItemText(1), u"second"_s);
  EXPECT_FALSE(LoadRvFromUTF8(editor, tmp.filePath(u"missing.txt"_s), 0, 0));
  EXPECT_EQ(editor.RVData()->ItemCount(), 2) << "left as it was";
}

}  // namespace
}  // namespace zeruzi
