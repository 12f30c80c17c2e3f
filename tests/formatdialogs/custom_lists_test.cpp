// custom_lists_test.cpp
//
// The gallery's custom lists file: the fourteen lists written and read back
// with the keys of the list-style ini form (a picture bullet as hexadecimal
// pieces, a Unicode marker as FormatStringW), written whole through a
// temporary file, and damaged files read as far as they can be without a
// crash, the gallery's own lists standing in for what they cannot give.
#include "formatdialogs/custom_lists.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/richview/rvgraphic.h"
#include "platform/sys/profile.h"

namespace zeruzi::fmt {
namespace {

using namespace rv;
using namespace Qt::StringLiterals;

TEST(CustomLists, TemplatesAreSevenOfEachKind) {
  const QVector<TRVListInfo> bulleted = BulletedTemplates(), numbered = NumberedTemplates();
  ASSERT_EQ(bulleted.size(), 7);
  ASSERT_EQ(numbered.size(), 7);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(bulleted[i].StyleName, QString::number(i + 1));
    EXPECT_FALSE(IsNumberedList(bulleted[i])) << i;
    EXPECT_TRUE(IsNumberedList(numbered[i])) << i;
    EXPECT_EQ(numbered[i].Levels.size(), 9) << i;
  }
  EXPECT_EQ(numbered[0].Levels[2].FormatString, u"%0:s.%1:s.%2:s."_s);
  EXPECT_EQ(numbered[3].Levels[4].FormatString, u"(%4:s)"_s);
  EXPECT_EQ(bulleted[1].Levels[1].Font.Name, u"Courier New"_s);
  EXPECT_EQ(bulleted[0].Levels[1].LeftIndent, 72);
}

// Symbol and Wingdings are not installed here: every bullet of the gallery is
// a Unicode character that a face on this machine draws, and a list made
// elsewhere with those fonts shows the characters its codes stand for.
TEST(CustomLists, BulletsAreUnicodeCharactersOfAnInstalledFace) {
  for (const TRVListInfo& list : BulletedTemplates())
    for (const TRVListLevel& level : list.Levels) {
      SCOPED_TRACE(list.StyleName.toStdString() + " " + level.Font.Name.toStdString());
      EXPECT_NE(level.Font.Name, u"Symbol"_s);
      EXPECT_NE(level.Font.Name, u"Wingdings"_s);
      if (level.ListType != rvlstUnicodeBullet) continue;
      ASSERT_EQ(level.FormatStringW.size(), 1);
      EXPECT_TRUE(QFontMetrics(QFont(level.Font.Name)).inFont(level.FormatStringW[0]))
          << std::hex << int(level.FormatStringW[0].unicode());
    }
  const struct {
    const char* font;
    char16_t code, shown;
  } cases[] = {{"Symbol", 0xB7, 0x2022}, {"Wingdings", 0xD8, 0x27A2}, {"Wingdings", u'v', 0x2756},
               {"Wingdings", u'q', 0x2751}, {"Wingdings", 0xFC, 0x2714}, {"Symbol", 0xA8, 0x2666}};
  for (const auto& c : cases) {
    TRVListLevel level;
    level.ListType = rvlstBullet;
    level.Font.Name = QString::fromLatin1(c.font);
    level.FormatString = QString(QChar(c.code));
    const TRVListLevel shown = WithUnicodeBullet(level);
    EXPECT_EQ(shown.ListType, rvlstUnicodeBullet) << c.font;
    EXPECT_EQ(shown.FormatStringW, QString(QChar(c.shown))) << c.font << " " << std::hex << int(c.code);
    EXPECT_TRUE(QFontMetrics(QFont(shown.Font.Name)).inFont(QChar(c.shown))) << std::hex << int(c.shown);
  }
  // A letter of an ordinary face stays as it is.
  TRVListLevel plain;
  plain.ListType = rvlstBullet;
  plain.Font.Name = u"Courier New"_s;
  plain.FormatString = u"o"_s;
  EXPECT_EQ(WithUnicodeBullet(plain).ListType, rvlstBullet);
  EXPECT_EQ(WithUnicodeBullet(plain).FormatString, u"o"_s);
}

TEST(CustomLists, WrittenWithTheIniKeysAndReadBack) {
  QTemporaryDir tmp;
  const QString file = tmp.filePath(u"Misc/CustomLists.ini"_s);
  QVector<TRVListInfo> bulleted = BulletedTemplates(), numbered = NumberedTemplates();
  bulleted[2].Levels[0].ListType = rvlstUnicodeBullet;
  bulleted[2].Levels[0].FormatStringW = QString(QChar(0x27A4));
  // Varied pixels, so the stored picture takes more than one 500-character piece.
  QImage image(40, 40, QImage::Format_RGB32);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) image.setPixel(x, y, qRgb(x * 6, y * 6, (x * y) % 256));
  bulleted[5].Levels[0].ListType = rvlstPicture;
  bulleted[5].Levels[0].Picture = TRVGraphic::FromImage(image, u"TPNGObject"_s);
  ASSERT_TRUE(WriteCustomLists(file, bulleted, numbered));

  const TIniFileText ini(file);
  EXPECT_EQ(ini.ReadString(u"BulletedLists"_s, u"ListCount"_s, {}), u"7"_s);
  EXPECT_EQ(ini.ReadString(u"NumberedLists"_s, u"ListCount"_s, {}), u"7"_s);
  EXPECT_EQ(ini.ReadString(u"BulletedLists"_s, u"ListStyleName2"_s, {}), u"3"_s);
  EXPECT_EQ(ini.ReadString(u"BulletedLists"_s, u"List2LvlFormatStringW0"_s, {}), u"A427"_s);
  EXPECT_EQ(ini.ReadString(u"BulletedLists"_s, u"List2LvlListType0"_s, {}), u"9"_s);
  const QString piece = ini.ReadString(u"BulletedLists"_s, u"List5LvlPicture0_0"_s, {}, 1 << 20);
  EXPECT_EQ(piece.size(), 500);
  EXPECT_TRUE(QRegularExpression(u"^[0-9A-F]+$"_s).match(piece).hasMatch());
  EXPECT_EQ(ini.ReadString(u"NumberedLists"_s, u"List0LvlFormatString1"_s, {}), u"%0:s.%1:s."_s);

  QVector<TRVListInfo> b2 = BulletedTemplates(), n2 = NumberedTemplates();
  ASSERT_TRUE(ReadCustomLists(file, b2, n2));
  EXPECT_EQ(b2[2].Levels[0].FormatStringW, QString(QChar(0x27A4)));
  EXPECT_EQ(b2[5].Levels[0].ListType, rvlstPicture);
  EXPECT_FALSE(b2[5].Levels[0].Picture.IsEmpty());
  // Levels come back as written; the one-level-preview flag is shared by a
  // section's lists, so it is not compared.
  ASSERT_EQ(n2[4].Levels.size(), numbered[4].Levels.size());
  for (int k = 0; k < n2[4].Levels.size(); ++k) {
    EXPECT_EQ(n2[4].Levels[k].FormatString, numbered[4].Levels[k].FormatString) << k;
    EXPECT_EQ(n2[4].Levels[k].ListType, numbered[4].Levels[k].ListType) << k;
    EXPECT_EQ(n2[4].Levels[k].LeftIndent, numbered[4].Levels[k].LeftIndent) << k;
    EXPECT_EQ(n2[4].Levels[k].FirstIndent, numbered[4].Levels[k].FirstIndent) << k;
    EXPECT_EQ(n2[4].Levels[k].Font.Name, numbered[4].Levels[k].Font.Name) << k;
  }
  // No temporary file is left beside it.
  EXPECT_EQ(QDir(tmp.filePath(u"Misc"_s)).entryList(QDir::Files), QStringList{u"CustomLists.ini"_s});
}

TEST(CustomLists, DamagedFilesReadWhatTheyCan) {
  QTemporaryDir tmp;
  const QString file = tmp.filePath(u"CustomLists.ini"_s);
  const struct {
    const char* name;
    QByteArray text;
  } cases[] = {
      {"empty", ""},
      {"binary", QByteArray("\x00\xff\xfe[Bull\x01\n=\n", 14)},
      {"huge counts", "[BulletedLists]\nListCount=99999999\nListLevelsCount0=2147483647\n"
                      "List0LvlListType0=77\nList0LvlFont0=,,,,,\nList0LvlPicture0_0=ZZ\n"},
      {"odd hex", "[BulletedLists]\nListCount=1\nListLevelsCount0=1\nList0LvlFormatStringW0=ABC\n"
                  "List0LvlGraphicClass0=TPNGObject\nList0LvlPicture0_0=0102030\n"},
      {"negative", "[NumberedLists]\nListCount=-5\n"},
  };
  for (const auto& c : cases) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(c.text);
    f.close();
    QVector<TRVListInfo> bulleted = BulletedTemplates(), numbered = NumberedTemplates();
    EXPECT_TRUE(ReadCustomLists(file, bulleted, numbered)) << c.name;
    EXPECT_EQ(bulleted.size(), 7) << c.name;
    EXPECT_EQ(numbered.size(), 7) << c.name;
    for (const TRVListInfo& list : numbered) EXPECT_FALSE(list.Levels.isEmpty()) << c.name;
  }
  QVector<TRVListInfo> bulleted, numbered;
  EXPECT_FALSE(ReadCustomLists(tmp.filePath(u"missing.ini"_s), bulleted, numbered));
}

}  // namespace
}  // namespace zeruzi::fmt
