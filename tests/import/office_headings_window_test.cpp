// office_headings_window_test.cpp
//
// File > Import > MS Office Document on a .docx LibreOffice saved with three
// "Heading 1" paragraphs and no page breaks: each heading gets a topic marker
// titled with its text, and Add offers the text of the paragraph at the caret.
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

#include "app/tntpxedit.h"
#include "app/tq_smallforms.h"
#include "common/demo_window_test.h"
#include "import/office/topic_markers.h"
#include "import/office/tq_import_word.h"
#include "platform/richview/rvdata.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

class OfficeHeadingsWindowTest : public DemoWindowTest {};

TEST_F(OfficeHeadingsWindowTest, EachHeadingBecomesAPageAndAddOffersTheCaretsParagraph) {
  Open();
  const QString document = QStringLiteral(ZERUZI_OFFICE_FIXTURES) + u"/headings.docx"_s;
  ASSERT_TRUE(QFileInfo::exists(document));
  dialogs->ExpectForm(u"TfrmGetResponse"_s, [](QDialog& d) {
    auto& prompt = static_cast<TfrmGetResponse&>(d);
    EXPECT_EQ(prompt.editText->text(), u"The second page tells how to write."_s);
    return int(mrCancel);
  });
  dialogs->ExpectForm(u"frmImportWord"_s, [&](QDialog& d) {
    auto& form = static_cast<TfrmImportWord&>(d);
    QTest::keyClicks(form.fldFile, document);
    Click(form, "btnNext");
    EXPECT_EQ(form.pc->currentWidget(), form.tsTopicMarkers);
    QStringList titles;
    for (const TTopicMarkerPlace& p : CollectTopicMarkers(*form.rvDOC.RVData(), QString())) titles << p.title;
    EXPECT_EQ(titles, (QStringList{u"Getting Started"_s, u"Writing Pages"_s, u"Compiling Help"_s}));
    Shot(&form, "office-import-headings");
    rv::TCustomRVData& data = *form.rvDOC.RVData();
    int second = -1;
    for (int i = 0; i < data.ItemCount(); ++i)
      if (data.GetItemText(i).startsWith(u"The second page"_s)) second = i;
    EXPECT_GE(second, 0);
    if (second < 0) return int(mrCancel);
    form.rvDOC.SetSelectionBounds(second, 4, second, 4);
    Click(form, "btnAdd");
    EXPECT_EQ(CollectTopicMarkers(data, QString()).size(), 3) << "Cancel adds no marker";
    return int(mrCancel);
  });
  Item("mnuImportMSOffice")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
}

}  // namespace
}  // namespace zeruzi::test
