// rvf_test.cpp
//
// The stored form: byte-identical round trip of a document of every item
// kind, refusal of damaged and hostile input, forward compatibility, and the
// fix-up of numbers outside the style tables.
#include "platform/richview/rvf.h"

#include "platform/richview/richview.h"
#include "platform/richview/rvbytes.h"
#include "platform/richview/rvtable.h"
#include "rv_fixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstring>

namespace zeruzi::rv {
namespace {

using test::BuildEveryKindDocument;
using test::LoadFromBytes;
using test::SaveToBytes;

// Saves a document, loads it into a fresh view and saves that again. The content and table
// comparisons show which part was lost. The final byte comparison also catches a difference that
// SameContent does not look at.
TEST(RVF, EveryKindRoundTripIsByteIdentical) {
  TRichView original;
  BuildEveryKindDocument(original);
  const QByteArray first = SaveToBytes(original);
  ASSERT_TRUE(IsRVF(first));

  TRichView loaded;
  ASSERT_TRUE(LoadFromBytes(loaded, first));
  EXPECT_TRUE(loaded.RVData()->SameContent(*original.RVData()))
      << test::DumpItems(*loaded.RVData()).toStdString() << "\n" << test::DumpItems(*original.RVData()).toStdString();
  EXPECT_EQ(loaded.Style()->TextStyles, original.Style()->TextStyles);
  EXPECT_EQ(loaded.Style()->ParaStyles, original.Style()->ParaStyles);
  EXPECT_EQ(loaded.DocumentProps(), original.DocumentProps());
  const QByteArray second = SaveToBytes(loaded);
  EXPECT_EQ(second, first);

  // The unregistered control keeps its class and every property.
  bool foundUnknown = false, foundHotImage = false;
  // The control pointer stays null until GetControlInfo fills it, so it is used only inside the
  // branch where that call returned true.
  loaded.RVData()->ForEachItem([&](TCustomRVData* d, int i) {
    QString name, tag;
    TRVControl* control = nullptr;
    TRVVAlign va;
    if (d->GetControlInfo(i, name, control, va, tag)) {
      if (control->ClassName() == QLatin1String("TNobodyKnowsMe")) {
        foundUnknown = true;
        EXPECT_EQ(StoredPropertiesOf(*control).size(), 6u);
        EXPECT_TRUE(d->GetItem(i)->DeleteProtect);
      }
      if (control->ClassName() == QLatin1String("TTestHotImage")) {
        foundHotImage = true;
        const TStoredProperties bag = StoredPropertiesOf(*control);
        const TStoredValue* spots = FindStoredProperty(bag, QStringLiteral("HotSpots"));
        // The size is tested first, because && then keeps Collection[0] from being read when the
        // collection is empty.
        EXPECT_TRUE(spots && spots->Collection.size() == 1u &&
                    FindStoredProperty(spots->Collection[0], QStringLiteral("PolyPoints"))->Numbers.size() == 8u);
      }
    }
    return true;
  });
  // The checks inside the walk run only for controls that are met. Without these two flags a load
  // that dropped both controls would pass them unnoticed.
  EXPECT_TRUE(foundUnknown);
  EXPECT_TRUE(foundHotImage);
  EXPECT_EQ(loaded.RVData()->TrailingCheckpoint->Name, QStringLiteral("end"));
}

TEST(RVF, StoredFixtureLoadsAndSavesUnchanged) {
  // The stored file of every item kind pins the format: a change of the
  // writer that breaks files already in projects shows here.
  const QString path = QStringLiteral(ZERUZI_TEST_DATA_DIR "/richview/every_kind.rvf");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  const QByteArray stored = file.readAll();
  // No document is built here, so the test's control classes are registered explicitly, before the
  // load.
  test::RegisterTestControls();
  TRichView view;
  ASSERT_TRUE(LoadFromBytes(view, stored));
  EXPECT_EQ(SaveToBytes(view), stored);
}

// A document of `depth` tables, each nested in the first cell of the previous one.
QByteArray NestedTables(int depth) {
  TRichView view;
  // Builds from the outside in. The loop starts at 1 because the outermost table already counts as
  // one level: a depth of 40 gives this table and 39 inner ones.
  auto top = std::make_unique<TRVTableItemInfo>(1, 1);
  TRVTableItemInfo* current = top.get();
  for (int i = 1; i < depth; ++i) {
    auto inner = std::make_unique<TRVTableItemInfo>(1, 1);
    // The raw pointer is taken before the move. Moving the unique_ptr hands over ownership but
    // leaves the table where it is, so the next pass can still fill its cell.
    TRVTableItemInfo* next = inner.get();
    current->Cells(0, 0)->AddItem(std::move(inner));
    current = next;
  }
  view.RVData()->AddItem(std::move(top));
  return WriteRVF(*view.RVData(), *view.Style(), view.DocumentProps());
}

// Makes a file whose table claims a row count it does not have. The best width serves as a marker
// to search for in the saved bytes, and the count is then overwritten in place. This relies on the
// writer's field order and on the pattern occurring nowhere earlier in the file.
QByteArray TableWithRows(quint32 rows) {
  TRichView view;
  auto table = std::make_unique<TRVTableItemInfo>(1, 1);
  table->BestWidth = 0x5A5A5A5A;
  view.RVData()->AddItem(std::move(table));
  QByteArray bytes = WriteRVF(*view.RVData(), *view.Style(), view.DocumentProps());
  const qsizetype at = bytes.indexOf(QByteArray("\x5A\x5A\x5A\x5A", 4));
  // The row count starts eight bytes before the width; the four bytes between them stay as saved.
  // A field added to the writer between the two would shift this distance.
  std::memcpy(bytes.data() + at - 8, &rows, 4);
  return bytes;
}

// Overwrites the length that follows the first occurrence of a four-character chunk tag.
// Everything else stays valid, so a refusal can only come from the false length.
QByteArray WithChunkLength(const char* tag, quint32 length) {
  TRichView view;
  BuildEveryKindDocument(view);
  QByteArray bytes = SaveToBytes(view);
  const qsizetype at = bytes.indexOf(tag);
  std::memcpy(bytes.data() + at + 4, &length, 4);
  return bytes;
}

TEST(RVF, DamagedInputIsRefusedAndLeavesTheEditorEmpty) {
  TRichView good;
  BuildEveryKindDocument(good);
  const QByteArray valid = SaveToBytes(good);
  QByteArray higherMajor = valid;
  // Byte 4, right after the four magic bytes, holds the major version. A higher one must be
  // refused, while a higher minor in byte 5 is accepted, as the test of newer chunks shows.
  higherMajor[4] = 2;
  QByteArray wrongMagic = valid;
  wrongMagic[0] = 'X';

  struct Case {
    std::string name;
    QByteArray bytes;
  };
  // The two row counts test different things: 2^31 turns negative in a signed 32-bit int, while
  // 10001 is an ordinary positive number that only an upper limit can refuse. The last entry drops
  // eight bytes, which are the END! tag and its zero length.
  std::vector<Case> cases = {
      {"empty", {}},
      {"wrong magic", wrongMagic},
      {"higher major", higherMajor},
      {"length past the end", WithChunkLength("DOCU", 0x7FFFFFF0)},
      {"style chunk length past the end", WithChunkLength("STYL", 0xFFFFFFFF)},
      {"nesting 40 deep", NestedTables(40)},
      {"rows 2^31", TableWithRows(0x80000000u)},
      {"rows 10001", TableWithRows(10001)},
      {"no end marker", valid.left(valid.size() - 8)},
  };
  // Cuts at 97, 194, 291 and so on, always short of the full size. As 97 is odd, the cuts fall at
  // changing alignments and not just on field boundaries.
  for (qsizetype cut = 97; cut < valid.size(); cut += 97)
    cases.push_back({"truncated at " + std::to_string(cut), valid.left(cut)});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRichView view;
    // The view starts with an item so that a count of 0 afterwards proves the failed load cleared
    // it. An empty view would pass without any clearing.
    view.RVData()->AddNL(QStringLiteral("old content"), 0, 0);
    EXPECT_FALSE(LoadFromBytes(view, c.bytes));
    EXPECT_EQ(view.RVData()->ItemCount(), 0);
  }
  // Nesting at the limit still loads.
  TRichView deep;
  // The limit itself is inclusive. NestedTables counts the outermost table as level one, so the
  // constant means the total number of tables inside one another.
  EXPECT_TRUE(LoadFromBytes(deep, NestedTables(kRVFMaxTableNesting)));
}

// Writes a version 1.1 file by hand: an unknown chunk, then a document chunk with an item of
// unknown kind between two text items. The reader has to use the stored lengths to step over what
// it does not know and still find what follows.
TEST(RVF, NewerMinorChunksAndItemKindsAreSkipped) {
  TRVByteWriter w;
  w.Bytes.append("ZRVF", 4);
  w.U8(1);
  w.U8(1);
  w.U16(0);
  w.Bytes.append("XTRA", 4);
  const qsizetype xtra = w.BeginRecord();
  w.Str(QStringLiteral("something new"));
  w.EndRecord(xtra);
  w.Bytes.append("DOCU", 4);
  const qsizetype docu = w.BeginRecord();
  // The item count includes the one of unknown kind, so three are announced and two are loaded.
  w.U32(3);
  // Writes one text item, kind 1, with four extra bytes at its end. They lie inside the record, so
  // a reader that stopped after the text instead of moving to the record's end would take them for
  // the start of the next item.
  auto textItem = [&](const QString& text, quint8 flags) {
    const qsizetype at = w.BeginRecord();
    w.U8(1);
    w.U8(flags);
    w.I32(0);
    w.Str({});
    w.Str({});
    w.I32(0);
    w.Str(text);
    w.U32(0xDEADBEEF);  // a field of a later minor
    w.EndRecord(at);
  };
  textItem(QStringLiteral("before"), 0);
  const qsizetype unknown = w.BeginRecord();
  w.U8(200);
  w.U8(0);
  w.I32(0);
  w.Str({});
  w.Str({});
  w.Bytes.append("future payload");
  w.EndRecord(unknown);
  textItem(QStringLiteral("after"), 0);
  w.Bool(false);
  w.EndRecord(docu);
  w.Bytes.append("END!", 4);
  w.U32(0);

  TRichView view;
  ASSERT_TRUE(LoadFromBytes(view, w.Bytes));
  ASSERT_EQ(view.RVData()->ItemCount(), 2);
  EXPECT_EQ(view.RVData()->GetItemText(0), QStringLiteral("before"));
  EXPECT_EQ(view.RVData()->GetItemText(1), QStringLiteral("after"));
}

// Style, paragraph and list number 99 lie outside the tables. The first two come back as 0 and the
// list number as -1, which refers to no list at all, whereas 0 would be a usable index. The item
// with style 1 shows that valid numbers are left alone.
TEST(RVF, NumbersOutsideTheTablesLoadAsDefaults) {
  TRichView source;
  test::AddTestStyles(*source.Style());
  source.RVData()->AddNL(QStringLiteral("x"), 99, 99);
  source.RVData()->AddItem(std::make_unique<TRVMarkerItemInfo>(99, 0));
  source.RVData()->Add(QStringLiteral("y"), 1);
  const QByteArray bytes = WriteRVF(*source.RVData(), *source.Style(), source.DocumentProps());

  TRichView view;
  ASSERT_TRUE(LoadFromBytes(view, bytes));
  ASSERT_EQ(view.RVData()->ItemCount(), 3);
  EXPECT_EQ(view.RVData()->GetItemStyle(0), 0);
  EXPECT_EQ(view.RVData()->GetItemPara(0), 0);
  EXPECT_EQ(static_cast<TRVMarkerItemInfo*>(view.RVData()->GetItem(1))->ListNo, -1);
  EXPECT_EQ(view.RVData()->GetItemStyle(2), 1);
}

// Style numbers are only meaningful with their own table, so insertion has to renumber. Here
// italic goes from 1 to 2, as it is new to the target, and bold goes from 2 to 1, where the target
// already has it. The default style is shared too, which leaves three entries.
TEST(RVF, LoadReplacesStylesAndInsertionMergesThem) {
  TRichView source;
  TFontInfo italic;
  italic.StyleName = QStringLiteral("Italic");
  italic.Style = fsItalic;
  TFontInfo bold;
  bold.StyleName = QStringLiteral("Bold");
  bold.Style = fsBold;
  source.Style()->AddTextStyle(italic);  // 1
  source.Style()->AddTextStyle(bold);    // 2
  source.RVData()->AddNL(QStringLiteral("i"), 1, 0);
  source.RVData()->Add(QStringLiteral("b"), 2);
  const QByteArray bytes = SaveToBytes(source);

  TRichView target;
  target.Style()->AddTextStyle(bold);  // 1
  target.RVData()->AddNL(QStringLiteral("t"), 1, 0);
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  ASSERT_TRUE(target.InsertRVFFromStream(buffer, 1));
  ASSERT_EQ(target.Style()->TextStyles.size(), 3);
  EXPECT_EQ(target.Style()->TextStyles[2].StyleName, QStringLiteral("Italic"));
  EXPECT_EQ(target.RVData()->GetItemStyle(1), 2);  // italic appended
  EXPECT_EQ(target.RVData()->GetItemStyle(2), 1);  // bold reused

  // Starts with four text styles against the three in the file, so equal tables prove that the old
  // entries are gone and not merged.
  TRichView replaced;
  replaced.Style()->AddTextStyle(italic);
  replaced.Style()->AddTextStyle(italic);
  replaced.Style()->AddTextStyle(italic);
  ASSERT_TRUE(LoadFromBytes(replaced, bytes));
  EXPECT_EQ(replaced.Style()->TextStyles, source.Style()->TextStyles);
}

TEST(RVF, FailedInsertionLeavesTheDocumentUnchanged) {
  TRichView view;
  view.RVData()->AddNL(QStringLiteral("keep"), 0, 0);
  const int styles = int(view.Style()->TextStyles.size());
  QBuffer buffer;
  // The explicit size is needed because the literal contains zero bytes, at which a plain C string
  // would end. The 14 bytes are an eight-byte header, the STYL tag and only half of its four-byte
  // length.
  buffer.setData(QByteArray("ZRVF\x01\x00\x00\x00STYL\xFF\xFF", 14));
  buffer.open(QIODevice::ReadOnly);
  EXPECT_FALSE(view.InsertRVFFromStream(buffer, 0));
  // Unlike a failed load, which empties the view, a failed insertion must keep both the items and
  // the style table.
  EXPECT_EQ(view.RVData()->ItemCount(), 1);
  EXPECT_EQ(view.Style()->TextStyles.size(), styles);
}

}  // namespace
// Insertion normalizes only what it can change; the result must equal a
// normalization of the whole document, wherever the part goes: at the start,
// inside a paragraph (the paragraph's later items continue it), before a
// line break and at the end, and with a table whose empty cell needs an item.
TEST(RVF, InsertionNormalizesAsTheWholeDocumentWould) {
  TRichView part;
  TParaInfo indented;
  indented.LeftIndent = 20;
  part.Style()->ParaStyles.append(indented);  // 1
  part.RVData()->AddNL(QStringLiteral("p1"), 0, 1);
  part.RVData()->Add(QStringLiteral("p1b"), 0);
  auto table = std::make_unique<TRVTableItemInfo>(1, 2);
  table->Cells(0, 0)->SetItemText(0, QStringLiteral("cell"));
  // The other cell could take text at index 0 because a new cell already has an item. Clear
  // removes that item, leaving this cell with none.
  table->Cells(0, 1)->Clear();
  part.RVData()->AddItem(std::move(table));
  part.RVData()->AddNL(QStringLiteral("p2"), 0, 1);
  const QByteArray bytes = SaveToBytes(part);
  // Reduces each top-level item to its text, paragraph number and two line-start flags, so that
  // two states of a document can be compared as string lists. Items inside table cells are not
  // included.
  const auto shape = [](TCustomRVData& d) {
    QStringList out;
    for (int i = 0; i < d.ItemCount(); ++i) {
      const TCustomRVItemInfo* item = d.GetItem(i);
      out << QStringLiteral("%1|%2|%3|%4").arg(d.GetItemText(i)).arg(item->ParaNo).arg(item->SameAsPrev).arg(item->BR);
    }
    return out;
  };
  // The target has four items, so the positions run from 0, before the first, to 4, after the
  // last. Positions 1 and 2 split the first line, and 3 is just before the line break.
  for (int at = 0; at <= 4; ++at) {
    SCOPED_TRACE(at);
    TRichView target;
    TCustomRVData& d = *target.RVData();
    d.AddNL(QStringLiteral("a"), 0, 0);
    d.Add(QStringLiteral("a2"), 0);
    d.Add(QStringLiteral("a3"), 0);
    d.AddNL(QStringLiteral("b"), 0, 0);
    d.GetItem(3)->BR = true;   // a line break inside the first paragraph
    d.GetItem(3)->SameAsPrev = false;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    ASSERT_TRUE(target.InsertRVFFromStream(buffer, at));
    // The shape is taken before the whole document is normalized. If that pass then changes a
    // recorded field, the insertion had left something undone.
    const QStringList inserted = shape(d);
    d.NormalizeItems(true);
    EXPECT_EQ(inserted, shape(d));
    for (int i = 0; i < d.ItemCount(); ++i)
      if (d.GetItem(i)->Kind() == TRVItemKind::Table) {
        for (TRVTableCellData* cell : static_cast<TRVTableItemInfo*>(d.GetItem(i))->MainCells())
          EXPECT_GT(cell->ItemCount(), 0);
      }
  }
}

}  // namespace zeruzi::rv
