// tr_views_core_test.cpp
//
// The rules under the translation views, each as a table of cases: the
// pictures of combined statuses, the size a box saves, the items a box shows
// for a stored value, the repair of stored texts and the link text as the
// 8-bit code page holds it.
#include <gtest/gtest.h>

#include "translation/views/tr_general_rules.h"
#include "translation/views/tr_link_text.h"
#include "translation/views/tr_section_store.h"
#include "translation/views/tr_status_rules.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

TEST(TrStatusRules, TwoPartsAreRedOrGreenOnlyTogether) {
  const struct {
    int a, b, expected;
  } cases[] = {{0, 0, 0}, {2, 2, 2}, {2, 0, 1}, {0, 2, 1}, {1, 1, 1}, {2, 1, 1}, {0, 1, 1}};
  for (const auto& c : cases) EXPECT_EQ(TrPairStatus(c.a, c.b), c.expected) << c.a << "," << c.b;
}

TEST(TrStatusRules, ASectionIsGreenWhenEveryPartIs) {
  EXPECT_EQ(TrAllStatus({2, 2, 2, 2, 2, 2, 2, 2}), 2);
  EXPECT_EQ(TrAllStatus({2, 2, 2, 2, 2, 2, 2, 0}), 1);  // seven green, the header red
  EXPECT_EQ(TrAllStatus({0, 0, 0, 0, 0, 0, 0, 0}), 0);
  EXPECT_EQ(TrAllStatus({}), 0);
  // A stored value outside 0..2 never passes for red or green.
  EXPECT_EQ(TrAllStatus({3, 3}), 1);
}

TEST(TrStatusRules, AListByItsCounters) {
  const struct {
    int red, amber, green, expected;
  } cases[] = {{0, 0, 0, 0}, {3, 0, 0, 0}, {0, 0, 4, 2}, {1, 0, 1, 1}, {0, 2, 0, 1}, {0, 1, 5, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(TrCountersStatus(c.red, c.amber, c.green), c.expected) << c.red << "/" << c.amber << "/" << c.green;
}

TEST(TrSectionRules, ASizeBoxSavesItsNumberOrTheRowsDefault) {
  const struct {
    const char* text;
    int fallback, expected;
  } cases[] = {{"12", 20, 12}, {"", 20, 20}, {"", 14, 14}, {"", 10, 10}, {"13", 10, 13}, {"big", 14, 14}};
  for (const auto& c : cases) EXPECT_EQ(TrSizeToSave(QString::fromLatin1(c.text), c.fallback), c.expected) << c.text;
}

TEST(TrSectionRules, AStoredValueMissingFromTheBoxIsAdded) {
  const QStringList sizes = TrSizeItems();
  ASSERT_EQ(sizes.size(), 16);
  EXPECT_EQ(TrBoxItemsFor(sizes, u"12"_s), sizes);
  EXPECT_EQ(TrBoxItemsFor(sizes, u""_s), sizes);
  const QStringList withThirteen = TrBoxItemsFor(sizes, u"13"_s);
  EXPECT_EQ(withThirteen.size(), 17);
  EXPECT_EQ(withThirteen.last(), u"13"_s);
  // Exact and case-sensitive, as loading selects.
  EXPECT_EQ(TrBoxItemsFor({u"Arial"_s}, u"arial"_s), (QStringList{u"Arial"_s, u"arial"_s}));
}

TEST(TrSectionRules, EverySectionNamesDistinctControls) {
  for (const TTrSection* section :
       {&TrDocTitlesSection(), &TrDocPdfSection(), &TrWebMiscSection(), &TrGeneralTitlesSection()}) {
    QStringList names;
    for (const TTrSectionRow& row : section->rows) {
      EXPECT_FALSE(names.contains(QLatin1String(row.control))) << row.control;
      names << QLatin1String(row.control);
      if (row.kind == TTrFieldKind::Size) { EXPECT_GT(row.defaultSize, 0) << row.control; }
    }
  }
}

TEST(TrGeneralRules, StoredLineBreaksAreRepairedOnlyWithTheirMark) {
  const QString mark(QChar(0x266A)), breakMark(QChar(0x25D9));
  EXPECT_EQ(TrRepairedText(u"one"_s + mark + breakMark + u"two"_s), u"one\r\ntwo"_s);
  EXPECT_EQ(TrRepairedText(u"one"_s + breakMark + u"two"_s), u"one"_s + breakMark + u"two"_s);
  EXPECT_EQ(TrRepairedText(u"plain"_s), u"plain"_s);
}

TEST(TrLinkText, TheAnsiFormLosesWhatTheCodePageLacks) {
  EXPECT_EQ(TrLinkTextAsAnsi(u"caf\u00e9"_s, 1252), u"caf\u00e9"_s);
  EXPECT_EQ(TrLinkTextAsAnsi(u"\u03a9mega"_s, 1252), u"?mega"_s);
  EXPECT_EQ(TrLinkTextAsAnsi(u"\u03a9mega"_s, 1253), u"\u03a9mega"_s);
}

}  // namespace
}  // namespace zeruzi::test
