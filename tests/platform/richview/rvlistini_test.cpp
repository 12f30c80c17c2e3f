// rvlistini_test.cpp
//
// The list-style ini form: key names and the defaults-omitted rule, pictures
// in pieces, the font value, and reading back what was written.
#include "platform/richview/rvlistini.h"

#include <QMap>

#include <gtest/gtest.h>

namespace zeruzi::rv {
namespace {

// Gives two lists that leave their defaults in different fields, so each test key shows up for one
// list and is absent for the other. The second list repeats one level to check level numbering.
QVector<TRVListInfo> SampleLists() {
  TRVListInfo bullets;
  bullets.StyleName = QStringLiteral("1");
  bullets.OneLevelPreview = true;
  TRVListLevel bullet;
  bullet.FormatString = QString(QChar(0xB7));
  bullet.LeftIndent = 24;
  // Zero is not the default here: a level without stored values reads back 10, so this 0 has to be
  // written out.
  bullet.FirstIndent = 0;
  bullet.Font.Name = QStringLiteral("Symbol");
  bullet.Font.Size = 12;
  bullet.Font.Style = fsBold | fsUnderline;
  bullet.Font.Color = 0x0000FF;
  bullet.Font.Charset = SYMBOL_CHARSET;
  bullet.Picture.ClassName = QStringLiteral("TPNGObject");
  bullet.Picture.Data = QByteArray(300, '\x5A');  // 600 hex digits: two pieces
  bullets.Levels = {bullet};
  TRVListInfo numbers;
  numbers.StyleName = QStringLiteral("2");
  numbers.Standard = false;
  numbers.ListId = 4711;
  TRVListLevel decimal;
  decimal.ListType = rvlstDecimal;
  decimal.FormatString = QStringLiteral("%0:s.");
  decimal.Options = rvloContinuous;
  decimal.FormatStringW = QStringLiteral("•");
  numbers.Levels = {decimal, decimal};
  return {bullets, numbers};
}

TEST(ListStylesIni, WritesOnlyWhatDiffersAndReadsItBack) {
  const QVector<TRVListInfo> lists = SampleLists();
  const auto pairs = ListStylesToIni(lists);
  QMap<QString, QString> ini;
  // A later pair with the same key replaces an earlier one. That matters for keys without a list
  // number, which both lists share.
  for (const auto& [key, value] : pairs) ini[key] = value;
  EXPECT_EQ(ini.value(QStringLiteral("ListCount")), QStringLiteral("2"));
  EXPECT_EQ(ini.value(QStringLiteral("ListStyleName0")), QStringLiteral("1"));
  EXPECT_EQ(ini.value(QStringLiteral("ListStandard1")), QStringLiteral("0"));
  EXPECT_FALSE(ini.contains(QStringLiteral("ListStandard0")));
  EXPECT_EQ(ini.value(QStringLiteral("ListLevelsCount1")), QStringLiteral("2"));
  EXPECT_EQ(ini.value(QStringLiteral("List1LvlListType1")), QStringLiteral("3"));
  EXPECT_FALSE(ini.contains(QStringLiteral("List0LvlListType0")));
  EXPECT_EQ(ini.value(QStringLiteral("List0LvlFirstIndent0")), QStringLiteral("0"));
  EXPECT_FALSE(ini.contains(QStringLiteral("List1LvlFirstIndent0")));
  // Size 12 becomes -16, a pixel height at 96 dpi: 12 * 96 / 72 = 16, negated. Bold and underline
  // give BU, 0x0000FF has red in its low byte and so gives clRed, and the last 2 is
  // SYMBOL_CHARSET.
  EXPECT_EQ(ini.value(QStringLiteral("List0LvlFont0")), QStringLiteral("Symbol,-16,BU,0,clRed,2"));
  // The 300 bytes make 600 hex digits, split into 500 and 100. The number after the underscore
  // counts the pieces.
  EXPECT_EQ(ini.value(QStringLiteral("List0LvlPicture0_0")).size(), 500);
  EXPECT_EQ(ini.value(QStringLiteral("List0LvlPicture0_1")).size(), 100);
  // Both options are on by default. The sample keeps only the continuous one, so just the cleared
  // level reset is written.
  EXPECT_EQ(ini.value(QStringLiteral("List1LvlLevelReset0")), QStringLiteral("No"));
  EXPECT_FALSE(ini.contains(QStringLiteral("List1LvlContinuous0")));
  // The bullet is U+2022, written as UTF-16 bytes in hex with the low byte first: 22, then 20.
  EXPECT_EQ(ini.value(QStringLiteral("List1LvlFormatStringW0")), QStringLiteral("2220"));
  // Comes from the first list. The second has the default and writes nothing, so it does not
  // overwrite the Yes.
  EXPECT_EQ(ini.value(QStringLiteral("OneLevelPreview")), QStringLiteral("Yes"));
  EXPECT_EQ(ini.value(QStringLiteral("ListId")), QStringLiteral("4711"));

  const QVector<TRVListInfo> back = ListStylesFromIni([&](const QString& key) { return ini.value(key); });
  ASSERT_EQ(back.size(), 2);
  // The unprefixed keys are shared: both lists read the last written values.
  for (const TRVListInfo& list : back) {
    EXPECT_TRUE(list.OneLevelPreview);
    EXPECT_EQ(list.ListId, 4711);
  }
  // Each list needs only one field adjusted, the shared value that the other list supplied; it
  // already holds the second one itself.
  TRVListInfo expected0 = lists[0];
  expected0.ListId = 4711;
  TRVListInfo expected1 = lists[1];
  expected1.OneLevelPreview = true;
  EXPECT_TRUE(back[0] == expected0);
  EXPECT_TRUE(back[1] == expected1);
}

TEST(ListStylesIni, MissingAndHostileValuesFallBackToDefaults) {
  QMap<QString, QString> ini = {{QStringLiteral("ListCount"), QStringLiteral("99999999")},
                                {QStringLiteral("ListLevelsCount0"), QStringLiteral("3")},
                                {QStringLiteral("List0LvlListType0"), QStringLiteral("77")},
                                {QStringLiteral("List0LvlFont0"), QStringLiteral("garbage")}};
  // QMap returns an empty string for an absent key, so the reader sees missing values as empty
  // ones.
  const QVector<TRVListInfo> lists = ListStylesFromIni([&](const QString& key) { return ini.value(key); });
  // The claimed count is cut to 1000, which bounds the work a damaged value can cause.
  ASSERT_EQ(lists.size(), 1000);
  EXPECT_EQ(lists[0].StyleName, QStringLiteral("List Style"));
  ASSERT_EQ(lists[0].Levels.size(), 3);
  // Type 77 and the unreadable font each fall back on their own, without dropping the level or the
  // list.
  EXPECT_EQ(lists[0].Levels[0].ListType, rvlstUnicodeBullet);
  EXPECT_EQ(lists[0].Levels[0].Font, TRVMarkerFont());
  // Level 1 exists only through the level count; none of its keys are present, so it shows the
  // plain defaults.
  EXPECT_EQ(lists[0].Levels[1].FirstIndent, 10);
  EXPECT_EQ(lists[0].Levels[1].Options, rvloContinuous | rvloLevelReset);
  // List 1 has no level count key, which means no levels rather than one default level.
  EXPECT_TRUE(lists[1].Levels.isEmpty());
}

}  // namespace
}  // namespace zeruzi::rv
