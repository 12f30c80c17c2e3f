// property_store_test.cpp
#include "store/property_store.h"

#include <gtest/gtest.h>

#include "store/property_indexes.h"
#include "store/tq_dm.h"

using namespace zeruzi;
using namespace Qt::StringLiterals;

namespace {

// Checks a list of strings kept as one byte field: how it is written, read back, padded and
// flagged as modified. It then covers the page and translation page layouts built on that list and
// the module setters that write to them. Expected bytes come from this helper and not from the
// store, so the store's writer is not measured against itself. It puts the low byte of each UTF-16
// unit first, so é (0x00E9) becomes E9 00.
QByteArray Utf16Le(const QString& text, bool bom) {
  QByteArray out = bom ? QByteArray("\xFF\xFE", 2) : QByteArray();
  for (QChar c : text) {
    out.append(char(c.unicode() & 0xFF));
    out.append(char(c.unicode() >> 8));
  }
  return out;
}

}  // namespace

// The empty middle item shows as two line ends in a row, and no line end follows the last item.
// Loading counts as a clean state, so the flag must be off in the store that was read.
TEST(PropertyStore, StoredFormIsUtf16LeWithBomAndCrLf) {
  TPropertyStore store;
  store.SetItems({u"Yes"_s, QString(), u"Ünïcødé ♪ 中文"_s});
  const QByteArray bytes = store.ToStoredBytes();
  EXPECT_EQ(bytes, Utf16Le(u"Yes\r\n\r\nÜnïcødé ♪ 中文"_s, true));
  TPropertyStore back;
  back.LoadFromStoredBytes(bytes);
  EXPECT_EQ(back.Items(), store.Items());
  EXPECT_FALSE(back.Modified());
}

// Writing item 3 of an empty store also creates items 0 to 2, hence the count of 4 after the round
// trip.
TEST(PropertyStore, AnItemIsNeverCutOrWrapped) {
  TPropertyStore store;
  const QString longItem(1000, u'x');
  store.SetItem(3, longItem);
  TPropertyStore back;
  back.LoadFromStoredBytes(store.ToStoredBytes());
  EXPECT_EQ(back.Count(), 4);
  EXPECT_EQ(back.Item(3), longItem);
}

struct ParseCase {
  const char* name;
  QByteArray bytes;
  QStringList items;
};

TEST(PropertyStore, ReadsEveryAcceptedForm) {
  // The two unmarked forms can be told apart only by their content: N is 4E 00 in UTF-16 but the
  // single byte 4E in the code page. One line end after the last item closes that item and adds
  // none, so the bytes for a, b and a final line end give two items, not three.
  const ParseCase cases[] = {
      {"empty field", QByteArray(), {}},
      {"mark only", QByteArray("\xFF\xFE", 2), {}},
      {"with mark", Utf16Le(u"N\r\nY"_s, true), {u"N"_s, u"Y"_s}},
      {"without mark", Utf16Le(u"N\r\nabc"_s, false), {u"N"_s, u"abc"_s}},
      {"line end after the last item", Utf16Le(u"a\r\nb\r\n"_s, true), {u"a"_s, u"b"_s}},
      {"empty items kept", Utf16Le(u"a\r\n\r\n\r\nd"_s, true), {u"a"_s, QString(), QString(), u"d"_s}},
      {"8-bit code page", QByteArray("caf\xE9\r\nN"), {u"café"_s, u"N"_s}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TPropertyStore::ParseStoredBytes(c.bytes), c.items);
  }
}

TEST(PropertyStore, DamagedBytesAreRefused) {
  QStringList items;
  // The mark followed by one odd byte is half a UTF-16 unit.
  EXPECT_FALSE(TPropertyStore::TryParseStoredBytes(QByteArray("\xFF\xFE\x41", 3), items));
  // The _s literal takes its length from the array, so the zero character stays inside the string
  // and reaches the parser as a 00 00 unit.
  EXPECT_FALSE(TPropertyStore::TryParseStoredBytes(Utf16Le(QString(u"a\0b"_s), true), items));
  EXPECT_TRUE(TPropertyStore::TryParseStoredBytes(Utf16Le(u"a\r\nb"_s, true), items));
  EXPECT_EQ(items.size(), 2);
}

TEST(PropertyStore, ReadingPastTheEndIsEmptyAndWritingPads) {
  TPropertyStore store;
  for (int i = 0; i < 10; ++i) store.SetItem(i, QString::number(i));
  // Cleared after filling, so that the check further down sees only the write to item 200.
  store.SetModified(false);
  EXPECT_EQ(store.Item(10), QString());
  EXPECT_EQ(store.Item(-1), QString());
  // Index 200 makes 201 items: 0 to 9 keep their digits and the gap from 10 to 199 is filled with
  // empty strings.
  store.SetItem(200, u"Yes"_s);
  EXPECT_EQ(store.Count(), 201);
  EXPECT_TRUE(store.Modified());
  for (int i = 10; i < 200; ++i) EXPECT_TRUE(store.Item(i).isEmpty()) << i;
  EXPECT_EQ(store.Item(9), u"9"_s);
  EXPECT_EQ(store.Item(200), u"Yes"_s);
}

TEST(PropertyStore, GlyphRepairOnlyWhenTheNoteIsThere) {
  TPropertyStore store;
  store.SetItems({u"a\u25D9b"_s, u"c"_s});
  EXPECT_FALSE(store.RepairGlyphs());
  EXPECT_EQ(store.Item(0), u"a\u25D9b"_s);
  store.SetItems({u"a\u25D9b\u266A"_s, u"\u266Ac"_s});
  // Set on purpose, so the last check proves that the repair itself clears the flag.
  store.SetModified(true);
  EXPECT_TRUE(store.RepairGlyphs());
  EXPECT_EQ(store.Item(0), u"a\rb"_s);
  EXPECT_EQ(store.Item(1), u"c"_s);
  EXPECT_FALSE(store.Modified());
}

TEST(PageStore, EmptyStoreBecomes33Items) {
  TPropertyStore store;
  ASSERT_TRUE(InitialisePageStore(store, true));
  ASSERT_EQ(store.Count(), PageProp::Count);
  for (int i = 0; i <= 4; ++i) EXPECT_EQ(store.Item(i), u"N"_s);
  for (int i = 5; i <= 7; ++i) EXPECT_EQ(store.Item(i), QString());
  // The second argument decides the filler of these items: a single space when true, as here, and
  // an empty string when false, as item 20 of the second store shows.
  for (int i = 8; i <= 32; ++i) EXPECT_EQ(store.Item(i), u" "_s);
  EXPECT_TRUE(store.Modified());
  EXPECT_TRUE(IsTextPageStore(store));

  TPropertyStore second;
  InitialisePageStore(second, false);
  EXPECT_EQ(second.Item(20), QString());
}

// Nine items fill 0 to 8, so padding starts at 9 and nothing before it may change. A store that
// already has all its items returns false and stays unmodified.
TEST(PageStore, ShortStoreKeepsItsValuesWhenPadded) {
  TPropertyStore store;
  store.SetItems({u"Y"_s, u"N"_s, u"N"_s, u"N"_s, u"N"_s, u"footA"_s, u"footB"_s, u"!Macro()"_s, u"x"_s});
  ASSERT_TRUE(InitialisePageStore(store, true));
  EXPECT_EQ(store.Count(), PageProp::Count);
  EXPECT_EQ(store.Item(PageProp::WinHelpAFootnote), u"footA"_s);
  EXPECT_EQ(store.Item(PageProp::WinHelpEntryMacro), u"!Macro()"_s);
  EXPECT_EQ(store.Item(0), u"Y"_s);
  EXPECT_EQ(store.Item(9), u" "_s);

  TPropertyStore full;
  for (int i = 0; i < PageProp::Count; ++i) full.SetItem(i, u"v"_s);
  full.SetModified(false);
  EXPECT_FALSE(InitialisePageStore(full, true));
  EXPECT_FALSE(full.Modified());
}

// Of the items 0 to 39, those from 33 on are dropped. Item 32 still holds its own number, which
// shows that the cut is made at the end.
TEST(PageStore, TopicSaveSetsTheIdAndCutsTo33) {
  TPropertyStore store;
  for (int i = 0; i < 40; ++i) store.SetItem(i, QString::number(i));
  store.SetModified(false);
  PreparePageStoreForTopicSave(store, 1234);
  EXPECT_EQ(store.Count(), 33);
  EXPECT_EQ(store.Item(PageProp::PageID), u"1234"_s);
  EXPECT_EQ(store.Item(32), u"32"_s);
  EXPECT_TRUE(store.Modified());
}

TEST(PageStore, OlderDocumentIsNoTextStore) {
  TPropertyStore store;
  // Rows of numbers parse as items like any other text, so the store loads but must not be taken
  // for a text page store.
  store.LoadFromStoredBytes(QByteArray("-8 1 3\r\n0 1 0\r\n"));
  EXPECT_FALSE(IsTextPageStore(store));
  store.SetItems({u"Yes"_s});
  EXPECT_TRUE(IsTextPageStore(store));
}

TEST(TranslationPageStore, EmptyStoreBecomes101Items) {
  TPropertyStore store;
  ASSERT_TRUE(InitialiseTranslationPageStore(store));
  EXPECT_EQ(store.Count(), 101);
  EXPECT_EQ(store.Item(TrPageProp::Mark), u"TrProps"_s);
  EXPECT_EQ(store.Item(TrPageProp::EndMark), u"100"_s);
  EXPECT_TRUE(store.Modified());
  // A second call finds the store already set up, changes nothing and says so by returning false.
  EXPECT_FALSE(InitialiseTranslationPageStore(store));
}

TEST(PropertyAccessors, EverySetterMarksItsStore) {
  Tdm module;
  module.SetTrProjectProperty(TrProjectProp::WordCountTopics, u"12"_s);
  EXPECT_TRUE(module.rvTrProperties.Modified());
  module.SetProjectProperty(ProjectProp::SaveMark, u"R"_s);
  EXPECT_TRUE(module.rvProperties.Modified());
  EXPECT_EQ(module.GetProjectProperty(ProjectProp::SaveMark), u"R"_s);
  EXPECT_EQ(module.GetProjectProperty(ProjectProp::Last), QString());
  module.SetPageProjectProperty(PageProp::AutoLinkIgnore, u"Y"_s);
  // A single write to a new module's page store leaves it at the full 33 items.
  EXPECT_EQ(module.rvPageProperties.Count(), 33);
  module.SetTranslationPageProjectProperty(TrPageProp::LastSaved, u"x"_s);
  EXPECT_EQ(module.GetTranslationPageProperty(TrPageProp::LastSaved), u"x"_s);
  EXPECT_TRUE(module.rvTranslationPageProperties.Modified());
}
