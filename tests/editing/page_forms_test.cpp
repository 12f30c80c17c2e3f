// page_forms_test.cpp
//
// The page XML round trip and its refusals, on documents with styles, a
// list with a middle-dot bullet and a table: what goes out comes back with the
// same text and styles; a root in other letter case is accepted, another root,
// a file without "helptextscroll", a DTD or entities change nothing; a file
// without "helptextnonscroll" leaves that region as it was. Also the template
// pair's names, when the non-scrolling region counts as empty, and the names
// the Save As kinds complete.
#include "editing/page_forms.h"

#include <gtest/gtest.h>

#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvstyle.h"
#include "platform/richview/rvtable.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

// The fixture fills a heading region and a body with the features a page must carry through XML: a
// second text style, a bulleted paragraph and a table. The tests turn the two into XML, sometimes
// damage the bytes, and load them into fresh editors to compare text, styles and result codes.
// Tests of refusals fill the target editors first, so that a change would show. The last test
// needs no page and checks file names only.
struct PageFormsTest : ::testing::Test {
  rv::TRichViewEdit top, body;
  void SetUp() override {
    top.RVData()->AddNL(u"Heading text"_s, 0, 0);
    top.Format();
    // Taking a copy of style 0 means the new style differs from it in just the weight and the font
    // name.
    rv::TFontInfo bold = body.Style()->TextStyles.value(0);
    bold.Style = rv::fsBold;
    bold.FontName = u"Verdana"_s;
    body.Style()->AddTextStyle(bold);
    rv::TRVListInfo list;
    rv::TRVListLevel level;
    level.ListType = rv::rvlstBullet;
    level.FormatString = QString(QChar(0x00B7));
    list.Levels << level;
    body.Style()->ListStyles << list;
    body.RVData()->AddNL(u"Plain and "_s, 0, 0);
    // The 1 is the number of the bold style added above, so that style has to be in the list
    // before this text is of use to the checks.
    body.RVData()->Add(u"bold Ünïcödé"_s, 1);
    body.RVData()->AddItem(std::make_unique<rv::TRVMarkerItemInfo>(0, 0));  // a new paragraph in the list
    body.RVData()->Add(u"bulleted"_s, 0);
    auto table = std::make_unique<rv::TRVTableItemInfo>(1, 2);
    table->Cells(0, 1)->SetItemText(0, u"cell"_s);
    body.RVData()->AddItem(std::move(table));
    body.Format();
  }
  // Plain text says nothing of fonts or bullets, so the round trip test checks those separately.
  static QString TextOf(rv::TCustomRichView& v) { return v.RVData()->GetPlainText(255); }
};

TEST_F(PageFormsTest, RoundTripKeepsTextStylesAndBullets) {
  const QByteArray xml = PageToXml(&top, body, u"Demo"_s);
  EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\""));
  EXPECT_TRUE(xml.contains("<topic project=\"Demo\">"));
  rv::TRichViewEdit top2, body2;
  ASSERT_EQ(LoadPageXml(xml, top2, body2), TPageXmlResult::Loaded);
  EXPECT_EQ(TextOf(top2), TextOf(top));
  EXPECT_EQ(TextOf(body2), TextOf(body));
  bool boldFound = false;
  // The walk hands over the data that holds the item together with its index, because an index
  // means something only within its own data. Returning true carries the walk on.
  body2.RVData()->ForEachItem([&](rv::TCustomRVData* d, int i) {
    const rv::TCustomRVItemInfo* item = d->GetItem(i);
    // The item is found by its text, and its style is then looked up through the reread page's own
    // style list, so the test doesn't depend on the style keeping its old number.
    if (item->IsText() && static_cast<const rv::TRVTextItemInfo*>(item)->Text == u"bold Ünïcödé"_s) {
      const rv::TFontInfo& f = body2.Style()->TextStyles.value(item->StyleNo());
      boldFound = (f.Style & rv::fsBold) && f.FontName == u"Verdana"_s;
    }
    return true;
  });
  EXPECT_TRUE(boldFound);
  // This has to stop the test when the list is empty, since first() on an empty list is not
  // allowed.
  ASSERT_FALSE(body2.Style()->ListStyles.isEmpty());
  EXPECT_EQ(body2.Style()->ListStyles.first().Levels.value(0).FormatString, QString(QChar(0x00B7)));
}

TEST_F(PageFormsTest, APopupWritesAnEmptyNonscrollElement) {
  // A null heading editor stands for a page that has no such region, and the element is still
  // expected in the output.
  const QByteArray xml = PageToXml(nullptr, body, u"Demo"_s);
  // The three spellings mean the same in XML, so the test doesn't tie the writer to one of them.
  EXPECT_TRUE(xml.contains("<helptextnonscroll></helptextnonscroll>") || xml.contains("<helptextnonscroll/>") ||
              xml.contains("<helptextnonscroll />"))
      << xml.left(400).toStdString();
}

TEST_F(PageFormsTest, RefusedFilesChangeNothing) {
  const QByteArray good = PageToXml(&top, body, u"Demo"_s);
  // Each case damages its own copy of one good page, as replace() changes the array it is called
  // on. Renaming both the opening and closing tags keeps the XML well formed, so those cases are
  // refused for their names. The cut falls midway between the two body tags: with them at 200 and
  // 1000, the first 600 bytes remain.
  const struct {
    const char* what;
    QByteArray xml;
    TPageXmlResult result;
  } cases[] = {
      {"another root", QByteArray(good).replace("<topic ", "<page ").replace("</topic>", "</page>"),
       TPageXmlResult::NotOurXml},
      {"no body", QByteArray(good).replace("helptextscroll", "somethingelse"), TPageXmlResult::NotOurXml},
      {"a DTD", QByteArray(good).replace("<topic ", "<!DOCTYPE topic [<!ENTITY x \"y\">]>\n<topic "),
       TPageXmlResult::Refused},
      {"not XML", QByteArray("just text"), TPageXmlResult::NotOurXml},
      // Cut short half way through the body: the tree would give the page's first half.
      {"cut short", good.left((good.indexOf("<helptextscroll") + good.indexOf("</helptextscroll>")) / 2),
       TPageXmlResult::Malformed},
      {"a tag left open", QByteArray(good).replace("</helptextscroll>", ""), TPageXmlResult::Malformed},
  };
  for (const auto& c : cases) {
    rv::TRichViewEdit top2, body2;
    // Known text in both regions shows whether a refused load emptied or partly filled either of
    // them.
    top2.RVData()->AddNL(u"keep top"_s, 0, 0);
    body2.RVData()->AddNL(u"keep body"_s, 0, 0);
    QString why;
    EXPECT_EQ(LoadPageXml(c.xml, top2, body2, &why), c.result) << c.what;
    EXPECT_FALSE(why.isEmpty()) << c.what;
    EXPECT_EQ(TextOf(top2), u"keep top"_s) << c.what;
    EXPECT_EQ(TextOf(body2), u"keep body"_s) << c.what;
  }
}

TEST_F(PageFormsTest, AMalformedTextSaysWhereItGoesWrong) {
  const QByteArray xml = PageToXml(&top, body, u"Demo"_s);
  // Splitting at the line feed alone leaves a carriage return, where there is one, at the end of
  // its line, so joining with a line feed gives the same bytes back.
  const QList<QByteArray> lines = xml.split('\n');
  qsizetype bodyLine = -1;  // from 0
  for (qsizetype i = 0; i < lines.size() && bodyLine < 0; ++i)
    if (lines[i].contains("<helptextscroll")) bodyLine = i;
  // Besides a body tag that wasn't found, which leaves -1, this rules out one on the very first
  // line.
  ASSERT_GT(bodyLine, 0);
  // One line after the body's start, an element closed by the wrong name.
  QList<QByteArray> broken = lines;
  broken.insert(bodyLine + 1, "<para></wrong>\r");
  TXmlFault fault;
  EXPECT_FALSE(XmlIsWellFormed(broken.join('\n'), &fault));
  EXPECT_EQ(fault.Line, bodyLine + 2);
  EXPECT_FALSE(fault.Message.isEmpty());
  rv::TRichViewEdit top2, body2;
  TXmlFault fromLoad;
  QString why;
  // Loading must report the same line as the separate check, both in the fault and within the
  // message text.
  EXPECT_EQ(LoadPageXml(broken.join('\n'), top2, body2, &why, &fromLoad), TPageXmlResult::Malformed);
  EXPECT_EQ(fromLoad.Line, fault.Line);
  EXPECT_TRUE(why.contains(QString::number(fault.Line))) << why.toStdString();
  EXPECT_TRUE(XmlIsWellFormed(xml));
}

TEST_F(PageFormsTest, RootInOtherCaseLoadsAndAMissingNonscrollKeepsTheRegion) {
  QByteArray xml = PageToXml(&top, body, u"Demo"_s).replace("<topic ", "<TOPIC ").replace("</topic>", "</TOPIC>");
  const qsizetype from = xml.indexOf("<helptextnonscroll");
  // The end position takes in the closing tag's own length, so the whole element goes and the rest
  // stays well formed. The heading has text here, so the element has a separate closing tag to
  // search for.
  const qsizetype to = xml.indexOf("</helptextnonscroll>") + qsizetype(strlen("</helptextnonscroll>"));
  ASSERT_GT(from, 0);
  xml.remove(from, to - from);
  rv::TRichViewEdit top2, body2;
  top2.RVData()->AddNL(u"keep top"_s, 0, 0);
  ASSERT_EQ(LoadPageXml(xml, top2, body2), TPageXmlResult::Loaded);
  EXPECT_EQ(TextOf(top2), u"keep top"_s);
  EXPECT_EQ(TextOf(body2), TextOf(body));
}

TEST(PageFormNames, TemplatePairAndExtensions) {
  EXPECT_EQ(NonscrollTemplateName(u"/t/Page.tqt"_s), u"/t/PageNonscroll.tqt"_s);
  // A missing extension is added and one already there is kept, even if it is foreign to the kind,
  // as in "a.b". The dot in the folder "/x.d" doesn't count as an extension, so "page" still gets
  // one. The RVF kind adds nothing.
  const struct {
    const char* kind;
    const char* chosen;
    const char* written;
  } cases[] = {{"HTML", "/x/manual", "/x/manual.html"}, {"HTML", "/x/a.b", "/x/a.b"},
               {"RTF", "/x.d/page", "/x.d/page.rtf"},  {"TQT", "/t/Page", "/t/Page.tqt"},
               {"RVF", "/x/body", "/x/body"}};
  for (const auto& c : cases) {
    const TSaveAsKind* kind = SaveAsKind(QString::fromLatin1(c.kind));
    ASSERT_NE(kind, nullptr) << c.kind;
    EXPECT_EQ(WithSaveAsExtension(*kind, QString::fromLatin1(c.chosen)), QString::fromLatin1(c.written)) << c.chosen;
  }
  // An unknown kind gives null, so a caller has to test the pointer before using it.
  EXPECT_EQ(SaveAsKind(u"PDF"_s), nullptr);
}

}  // namespace
}  // namespace zeruzi
