// tr_strings_files_test.cpp
//
// Strings text files: the delimiter a pattern gives, the lines a file yields
// (UTF-16 little- and big-endian, an 8-bit file yielding none), the export
// of a language's translations, and the import into the project's strings
// of a project made from the template.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "store/store_fixture.h"
#include "store/tq_dm.h"
#include "translation/exchange/tr_strings_files.h"
#include "translation/store/tr_language_create.h"
#include "translation/store/tr_language_load.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

// Builds the expected bytes by hand, byte order mark first, so the tests do not rely on the
// encoder they check. For Ç, U+00C7, the little-endian pair is C7 00 and the big-endian pair 00
// C7.
QByteArray Utf16(const QString& text, bool bigEndian = false) {
  QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
  for (const QChar c : text) {
    const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
    bytes.append(bigEndian ? hi : lo);
    bytes.append(bigEndian ? lo : hi);
  }
  return bytes;
}

using TRows = QList<QPair<QString, QString>>;

// The delimiter is what remains once both words are taken out: "[STRING] = [STRING_ID];" leaves "
// = " and ";", which join to " = ;". A pattern without either word is replaced by the default "=",
// while one with a single word names the missing one and gives no delimiter.
TEST(StringsFiles, PatternsGiveTheirDelimiter) {
  const struct {
    const char* pattern;
    const char* delimiter;
    const char* missing;
    bool replaced;
  } cases[] = {
      {"[STRING_ID]=[STRING]", "=", "", false},
      {"", "=", "", true},
      {"=", "=", "", true},
      {"ab", "=", "", true},
      {"[STRING_ID],[STRING]", ",", "", false},
      {"[STRING] = [STRING_ID];", " = ;", "", false},  // order plays no part; text after the word joins in
      {"[STRING_ID][STRING]", "", "", false},
      {"ID=[STRING]", "", "[STRING_ID]", false},
      {"[STRING_ID]=", "", "[STRING]", false},
  };
  for (const auto& c : cases) {
    const TStringsPattern p = ReadStringsPattern(QString::fromUtf8(c.pattern));
    EXPECT_EQ(p.delimiter, QString::fromUtf8(c.delimiter)) << c.pattern;
    EXPECT_EQ(p.missingWord, QString::fromUtf8(c.missing)) << c.pattern;
    EXPECT_EQ(p.replaced, c.replaced) << c.pattern;
    // Usable needs both a delimiter and no missing word. "[STRING_ID][STRING]" misses no word but
    // leaves nothing between them, so it is not usable.
    EXPECT_EQ(p.Usable(), *c.delimiter && !*c.missing) << c.pattern;
  }
}

// In the mixed case six lines give three rows: "nodelimiter" has no delimiter, "=noid" has no
// identifier and "C=" has no text. "D=4" counts although no line end follows it.
TEST(StringsFiles, ALineSplitsAtItsFirstDelimiter) {
  const struct {
    const char* name;
    QByteArray bytes;
    const char* delimiter;
    TRows rows;
  } cases[] = {
      {"little-endian with a mark", Utf16(u"MSG_OK=Bien\r\n"_s), "=", {{u"MSG_OK"_s, u"Bien"_s}}},
      {"later delimiters stay in the text", Utf16(u"MSG_OK=A=B\r\n"_s), "=", {{u"MSG_OK"_s, u"A=B"_s}}},
      {"big-endian", Utf16(u"MSG_OK=Ça\n"_s, true), "=", {{u"MSG_OK"_s, u"Ça"_s}}},
      {"CR, LF and CR LF end lines; skipped lines",
       Utf16(u"A=1\rB=2\nnodelimiter\r\n=noid\r\nC=\r\nD=4"_s), "=", {{u"A"_s, u"1"_s}, {u"B"_s, u"2"_s}, {u"D"_s, u"4"_s}}},
      {"a longer delimiter, case-sensitive", Utf16(u"A -> x\r\nB -> y -> z\r\nC -X q\r\n"_s), " -> ", {{u"A"_s, u"x"_s}, {u"B"_s, u"y -> z"_s}}},
      {"an 8-bit file yields nothing", QByteArray("MSG_OK=Bien\r\nMSG_NO=Non\r\n"), "=", {}},
      {"empty", QByteArray(), "=", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseStringsTextFile(c.bytes, QString::fromUtf8(c.delimiter)), c.rows) << c.name;
}

TEST(StringsFiles, TheExportIsUtf16WithAMarkAndCrLf) {
  EXPECT_EQ(StringsTextFile({{u"MSG_OK"_s, u"Bien"_s}}, u"="_s), Utf16(u"MSG_OK=Bien\r\n"_s));
  // A line feed inside a text is written as CR LF, and a row with an empty text still gets its
  // line with the delimiter.
  EXPECT_EQ(StringsTextFile({{u"A"_s, u"un\ndeux"_s}, {u"B"_s, {}}}, u", "_s), Utf16(u"A, un\r\ndeux\r\nB, \r\n"_s));
  // What is written reads back.
  const TRows rows{{u"MSG_OK"_s, u"Bien & <ok>"_s}, {u"MSG_GREEK"_s, u"Καλά"_s}};
  EXPECT_EQ(ParseStringsTextFile(StringsTextFile(rows, u"="_s), u"="_s), rows);
}

class StringsImport : public StoreTest {};

TEST_F(StringsImport, KnownIdentifiersAreReplacedNewOnesAddedAndTheLastRepeatWins) {
  const QString path = MakeProject(u"Atlas"_s);
  // Seeds one identifier that the file replaces and one it does not mention; the second must
  // survive, so the import does not clear the table first.
  Exec(path, u"INSERT INTO Strings (StringID, String) VALUES ('MSG_OK', 'OK')"_s);
  Exec(path, u"INSERT INTO Strings (StringID, String) VALUES ('MSG_KEEP', 'Keep')"_s);
  ASSERT_TRUE(module->OpenProjectDatabase(path, false));
  const QString file = tmp.path() + u"/strings.txt"_s;
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Four lines with three distinct identifiers. The count expected below is 4, so it counts the
  // rows read, repeats included, and not the records that result.
  f.write(Utf16(u"MSG_OK=A=B\r\nMSG_NEW=Neu\r\nMSG_NEW=Neuer\r\nmsg_ok=lower\r\n"_s));
  f.close();
  const TStringsImportResult result = ImportProjectStringsFile(*module, file, u"="_s);
  EXPECT_TRUE(result.read);
  EXPECT_EQ(result.count, 4);
  zdb::TADODataSet q(nullptr, u"q"_s);
  q.SetConnection(module->db);
  q.SetCommandText(u"SELECT StringID, String FROM Strings ORDER BY StringID"_s);
  q.Open();
  QStringList rows;
  for (q.First(); !q.Eof(); q.Next()) rows << q.Fields(0).AsString() + u'=' + q.Fields(1).AsString();
  q.Close();
  // Identifiers are compared with their case, so msg_ok becomes a row of its own beside MSG_OK. It
  // sorts last because lower-case letters follow upper-case ones in byte order.
  EXPECT_EQ(rows, (QStringList{u"MSG_KEEP=Keep"_s, u"MSG_NEW=Neuer"_s, u"MSG_OK=A=B"_s, u"msg_ok=lower"_s}));

  // An 8-bit file changes nothing.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write("MSG_OK=Bien\r\n");
  f.close();
  const TStringsImportResult eightBit = ImportProjectStringsFile(*module, file, u"="_s);
  // A file that was opened but held no usable line is told apart from a missing one: the first
  // gives read with a count of 0, the second gives read as false.
  EXPECT_TRUE(eightBit.read);
  EXPECT_EQ(eightBit.count, 0);
  EXPECT_FALSE(ImportProjectStringsFile(*module, tmp.path() + u"/missing.txt"_s, u"="_s).read);
}

TEST_F(StringsImport, TheLanguageExportWritesItsTranslationsInStringIdOrder) {
  const QString path = MakeProject(u"Atlas"_s);
  ASSERT_TRUE(module->OpenProjectDatabase(path, false));
  TNewTrLanguage request;
  request.language = u"French"_s;
  request.lid = u"0x040c"_s;
  ASSERT_TRUE(AddTranslationLanguage(*module, request).ok);
  TTrLanguageViews views;
  // The language is loaded before the rows are inserted, because dbTr is then the connection to
  // its database.
  ASSERT_TRUE(LoadTranslationLanguage(*module, u"French"_s, views));
  // MSG_OK is inserted first but must be written second, so the order of insertion does not decide
  // the order in the file. The NULL translation must come out as an empty text after the
  // delimiter.
  module->dbTr->Execute(u"INSERT INTO TranslatedStrings (ID, TrLanguage, StringID, OriginalString, TranslatedString) VALUES "
                        "(2, 'French', 'MSG_OK', 'OK', 'Bien'), (1, 'French', 'MSG_NULL', 'Nothing', NULL)"_s);
  const QString file = tmp.path() + u"/out.txt"_s;
  ASSERT_TRUE(ExportTranslatedStrings(*module, u"French"_s, file, u"="_s));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), Utf16(u"MSG_NULL=\r\nMSG_OK=Bien\r\n"_s));
}

}  // namespace
}  // namespace zeruzi::test
