// ui_texts_test.cpp
#include "app/ui_texts.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "common/seam_test.h"
#include "platform/ui/modal.h"

using namespace Qt::StringLiterals;

namespace zeruzi {
namespace {

// Follows UI texts from stored bytes to the message box: parsing a resource into "KEY=text" lines,
// looking keys up in the current and English tables, filling placeholders, and loading whole
// languages. The parser tests work on bytes built in memory, while the last two tests check the
// real resources and the keys found in the source tree. The lookup tests share two global tables,
// which must exist before they are filled; the fixture creates them before each test and frees
// them afterwards. Tests that read the log point it at a local list and detach it again.
QByteArray Utf16Resource(const QString& text, bool bom = true) {
  QByteArray data = bom ? QByteArray("\xFF\xFE", 2) : QByteArray();
  // utf16() gives code units in the machine's byte order, so the data agrees with the FF FE mark
  // on a little-endian machine. size() counts code units, hence two bytes for each.
  data.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  return data;
}

// Tables set from lines, restored after each test.
class UITextsTest : public test::SeamTest {
 protected:
  void SetUp() override {
    SeamTest::SetUp();
    CreateUITextTables();
  }
  // Undoes SetUp in reverse order, so the tables are gone before the base fixture closes down.
  void TearDown() override {
    FreeUITextTables();
    SeamTest::TearDown();
  }
  // Replaces the contents of both tables and keeps the table objects, so it works only between
  // SetUp and TearDown. The current language comes first, the English fallback second.
  static void Tables(QStringList current, QStringList english) {
    *SL_UI_TEXTS = std::move(current);
    *SL_UI_TEXTS_ENGLISH = std::move(english);
  }
};

TEST(ReadUITextResource, StoredForm) {
  const QStringList lines =
      ReadUITextResource(Utf16Resource(u"IDS_OK=&OK\r\nIDS_X_PAGES_IMPORTED=%s pages were imported.\r\n$THE_END\r\nIDS_AFTER=x\r\n"_s));
  // Neither the marker nor IDS_AFTER behind it is returned, and "%s" stays unfilled at this stage.
  EXPECT_EQ(lines, (QStringList{u"IDS_OK=&OK"_s, u"IDS_X_PAGES_IMPORTED=%s pages were imported."_s}));
}

TEST(ReadUITextResource, EndsAtTheThirdEmptyLineCountedOverTheWholeData) {
  // The empty lines follow A, B and C. They need not be adjacent: the third one stops the reading,
  // so D=4 is lost, and the two before it are skipped without leaving entries.
  const QStringList lines = ReadUITextResource(Utf16Resource(u"A=1\r\n\r\nB=2\r\n\r\nC=3\r\n\r\nD=4\r\n"_s));
  EXPECT_EQ(lines, (QStringList{u"A=1"_s, u"B=2"_s, u"C=3"_s}));
}

TEST(ReadUITextResource, BadInputFallsBackAndIsLogged) {
  struct Case { const char* name; QByteArray data; QStringList lines; };
  // In each case the readable lines must survive and something must be logged, even for empty
  // data. The odd-count case also lacks an end marker; its stray last byte must not add a
  // character to the value.
  const Case cases[] = {
      {"no end marker", Utf16Resource(u"IDS_A=a\r\nIDS_B=b"_s), {u"IDS_A=a"_s, u"IDS_B=b"_s}},
      {"no byte-order mark", Utf16Resource(u"IDS_A=a\r\n$THE_END\r\n"_s, false), {u"IDS_A=a"_s}},
      {"UTF-8 without mark", QByteArray("IDS_A=\xC3\xA4\r\n$THE_END\r\n"), {u"IDS_A=ä"_s}},
      {"empty", QByteArray(), {}},
      {"odd byte count", Utf16Resource(u"IDS_A=a"_s) + 'x', {u"IDS_A=a"_s}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList memory;
    MainLog().SetMemorySink(&memory);
    EXPECT_EQ(ReadUITextResource(c.data, u"TEST"_s), c.lines);
    // The sink points at a list local to this pass, so it is detached before that list goes out of
    // scope.
    MainLog().SetMemorySink(nullptr);
    EXPECT_FALSE(memory.isEmpty());
  }
}

// A lookup answers from the table as it is now, whatever changed it since the
// last lookup: a line put in front, a line edited in place, the whole table
// assigned, a key met twice (the first line wins), any case.
TEST_F(UITextsTest, LookupsFollowEveryChangeOfTheTable) {
  Tables({u"IDS_A=first"_s, u"IDS_B=bee"_s, u"IDS_A=second"_s}, {});
  EXPECT_EQ(GetUIText(u"ids_a"_s), u"first"_s);
  EXPECT_EQ(GetUIText(u"IDS_B"_s), u"bee"_s);
  // The new line wins over "IDS_B=bee" because it now comes first, although its key is in lower
  // case. It also moves "IDS_A=first" to index 1, the line edited next.
  SL_UI_TEXTS->prepend(u"ids_b=in front"_s);
  EXPECT_EQ(GetUIText(u"IDS_B"_s), u"in front"_s);
  (*SL_UI_TEXTS)[1] = u"IDS_A=edited"_s;
  EXPECT_EQ(GetUIText(u"IDS_A"_s), u"edited"_s);
  *SL_UI_TEXTS = {u"IDS_C=new table"_s};
  EXPECT_EQ(GetUIText(u"IDS_C"_s), u"new table"_s);
  EXPECT_EQ(GetUITextOrDefault(u"IDS_A"_s, u"gone"_s), u"gone"_s);
  // Removing one line and appending another leaves the size at one, so a lookup that noticed only
  // size changes would still answer "new table".
  SL_UI_TEXTS->removeFirst();
  SL_UI_TEXTS->append(u"IDS_C=appended"_s);
  EXPECT_EQ(GetUIText(u"IDS_C"_s), u"appended"_s);
}

TEST_F(UITextsTest, GetUITextFallsBackToEnglish) {
  Tables({u"IDS_A=Current"_s, u"IDS_B=Unknown"_s, u"IDS_C="_s, u"IDS_E="_s, u"IDS_F=x=y"_s},
         {u"IDS_A=English A"_s, u"IDS_B=English B"_s, u"IDS_C=English C"_s, u"IDS_D=English D"_s});
  struct Case { const char* key; QString text; };
  const Case cases[] = {
      {"IDS_A", u"Current"_s},    // the current language
      {"ids_a", u"Current"_s},    // keys match in any case
      {"IDS_B", u"English B"_s},  // "Unknown" in the current table
      {"IDS_C", u"English C"_s},  // empty in the current table
      {"IDS_D", u"English D"_s},  // missing in the current table
      {"IDS_E", u""_s},           // empty and missing in English: empty, not "Unknown"
      {"IDS_MISSING", u""_s},
      {"IDS_F", u"x=y"_s},        // everything after the first "="
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(GetUIText(QString::fromLatin1(c.key)), c.text);
  }
}

// IDS_D stands only in the English table, so one function returns the caller's default and the
// other an empty string. LoadStrWV puts the same argument into each placeholder, one pass at a
// time. With "<%s>" the first pass gives "Compact <%s>? A backup of %s is kept."; the second fills
// the first "%s" it meets, the one just inserted, and the last placeholder remains.
TEST_F(UITextsTest, OrDefaultAndLoadStrWVHaveNoEnglishFallback) {
  Tables({u"IDS_A=Current"_s, u"IDS_MSG_COMPACT_REPAIR=Compact %s? A backup of %s is kept."_s, u"IDS_WORD=page"_s},
         {u"IDS_D=English D"_s});
  EXPECT_EQ(GetUITextOrDefault(u"IDS_A"_s, u"def"_s), u"Current"_s);
  EXPECT_EQ(GetUITextOrDefault(u"IDS_D"_s, u"def"_s), u"def"_s);
  EXPECT_EQ(LoadStrWV(u"IDS_D"_s, u"x"_s), u""_s);
  EXPECT_EQ(LoadStrWV(u"IDS_MSG_COMPACT_REPAIR"_s, u"P"_s), u"Compact P? A backup of P is kept."_s);
  // An argument that is itself a key is looked up before it is filled in: IDS_WORD becomes "page".
  EXPECT_EQ(LoadStrWV(u"IDS_MSG_COMPACT_REPAIR"_s, u"IDS_WORD"_s), u"Compact page? A backup of page is kept."_s);
  // An argument holding "%s" is filled in again by the later pass.
  EXPECT_EQ(LoadStrWV(u"IDS_MSG_COMPACT_REPAIR"_s, u"<%s>"_s), u"Compact <<%s>>? A backup of %s is kept."_s);
}

// Uses no fixture, since that would create the tables. Freeing them first makes the result
// independent of the tests run before.
TEST(UITexts, BeforeTheTablesExist) {
  FreeUITextTables();
  QStringList memory;
  MainLog().SetMemorySink(&memory);
  // Without tables the answer is "Unknown", whereas a key missing from existing tables gives an
  // empty text.
  EXPECT_EQ(GetUIText(u"IDS_OK"_s), u"Unknown"_s);
  EXPECT_EQ(GetUITextOrDefault(u"IDS_OK"_s, u"OK"_s), u"OK"_s);
  EXPECT_EQ(LoadStrWV(u"IDS_OK"_s, {}), u"Unknown"_s);
  MainLog().SetMemorySink(nullptr);
  EXPECT_TRUE(memory.filter(u"LoadStrWV exception: "_s).size() == 1);
}

// Matches may overlap: "aa" starts at positions 0, 1 and 2 of "aaaa", which makes 3. An empty part
// counts as 0.
TEST(CountSubstring, Table) {
  struct Case { QString text, part; int count; };
  const Case cases[] = {{u"aaaa"_s, u"aa"_s, 3}, {u"%s and %s"_s, u"%s"_s, 2}, {u"abc"_s, u"x"_s, 0},
                        {u""_s, u"a"_s, 0},      {u"abc"_s, u""_s, 0}};
  for (const auto& c : cases) EXPECT_EQ(CountSubstring(c.text, c.part), c.count) << c.text.toStdString();
}

TEST_F(UITextsTest, TranslatedMessageBoxShowsTextsAfterLookupAndReplacement) {
  Tables({u"IDS_CONFIRM=Please Confirm"_s, u"IDS_X_PAGES_IMPORTED=%s pages were imported."_s,
          u"IDS_TWICE=%s or %s"_s, u"IDS_WARNING=Warning"_s},
         {});
  // The answers are queued in the order of the five calls below. The last is named by words of its
  // message, because that call passes an empty text key and relies on its default text.
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_X_PAGES_IMPORTED"_s, Ok())
      .Expect(TDialogKind::MessageBox, u"IDS_TWICE"_s, Yes())
      .Expect(TDialogKind::MessageBox, u"IDS_TWICE"_s, No())
      .Expect(TDialogKind::MessageBox, u"IDS_TWICE"_s, Ok())
      .Expect(TDialogKind::MessageBox, u"pages were imported"_s, Ok());
  EXPECT_EQ(TranslatedMessageBox(u"IDS_CONFIRM"_s, u"IDS_X_PAGES_IMPORTED"_s, u"12"_s, MB_OK), mrOk);
  EXPECT_EQ(TranslatedMessageBox(u"Please Confirm"_s, u"IDS_TWICE"_s, u"%s"_s, MB_YESNO), mrYes);
  EXPECT_EQ(TranslatedMessageBox(u"IDS_WARNING"_s, u"IDS_TWICE"_s, QString(), MB_YESNO), mrNo);
  // The argument goes into the caption as well as the text, and a caption that is not a key is
  // used as it stands.
  EXPECT_EQ(TranslatedMessageBox(u"Title %s"_s, u"IDS_TWICE"_s, u"x"_s, MB_OK), mrOk);
  EXPECT_EQ(TranslatedMessageBoxWithDefault(u"IDS_CONFIRM"_s, u""_s, u"%s pages were imported."_s, u"12"_s, MB_OK), mrOk);

  const auto& shown = dialogs->Shown();
  // Stops the test on a wrong count, since the lines below index up to shown[4].
  ASSERT_EQ(shown.size(), 5u);
  EXPECT_EQ(shown[0].request.caption, u"Please Confirm"_s);
  EXPECT_EQ(shown[0].request.text, u"12 pages were imported."_s);
  EXPECT_EQ(shown[1].request.caption, u"Please Confirm"_s);
  EXPECT_EQ(shown[1].request.text, u"%s or %s"_s);  // an argument "%s" shows as itself
  EXPECT_EQ(shown[2].request.caption, u"Warning"_s);
  EXPECT_EQ(shown[2].request.text, u"%s or %s"_s);  // no argument: placeholders stay
  EXPECT_EQ(shown[3].request.caption, u"Title x"_s);
  EXPECT_EQ(shown[3].request.text, u"x or x"_s);
  EXPECT_EQ(shown[4].request.text, u"12 pages were imported."_s);
}

TEST_F(UITextsTest, LoadLanguageFillsTheTablesFromTheResources) {
  // Loading another language also fills the English table, which the fallback needs.
  LoadLanguage(u"German"_s, *SL_UI_TEXTS);
  EXPECT_GT(SL_UI_TEXTS->size(), 2000);
  // The language's table also holds the formatting dialogs' texts.
  EXPECT_GT(SL_UI_TEXTS->size(), SL_UI_TEXTS_ENGLISH->size());
  EXPECT_GT(SL_UI_TEXTS_ENGLISH->size(), 2000);
  EXPECT_TRUE(SL_UI_TEXTS->first().startsWith(u"IDS_"_s));  // the byte-order mark is not part of the key
  EXPECT_EQ(UITextValue(*SL_UI_TEXTS_ENGLISH, u"IDS_CONFIRM"_s), u"Please Confirm"_s);
  EXPECT_EQ(GetUIText(u"IDS_CONFIRM"_s), UITextOfLanguage(u"German"_s, u"IDS_CONFIRM"_s));
  EXPECT_NE(GetUIText(u"IDS_CONFIRM"_s), u"Please Confirm"_s);

  LoadLanguage(u"English"_s, *SL_UI_TEXTS);
  // With English as the current language there is no separate fallback to hold, so the second
  // table is emptied.
  EXPECT_TRUE(SL_UI_TEXTS_ENGLISH->isEmpty());
  const qsizetype englishCount = SL_UI_TEXTS->size();

  QStringList memory;
  MainLog().SetMemorySink(&memory);
  // An unknown language must be logged once and leave the loaded texts alone; the check below
  // compares the number of lines.
  LoadLanguage(u"Klingon"_s, *SL_UI_TEXTS);
  MainLog().SetMemorySink(nullptr);
  EXPECT_EQ(SL_UI_TEXTS->size(), englishCount);  // the table keeps what it held
  EXPECT_EQ(memory.filter(u"LoadLanguage exception: "_s).size(), 1);
}

TEST(UITextResources, EveryLanguageIsStoredInTheExactForm) {
  for (const QString& language : UILanguageNames()) {
    SCOPED_TRACE(language.toStdString());
    QFile file(u":/translations/"_s + language.toUpper() + u".txt"_s);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    EXPECT_TRUE(data.startsWith("\xFF\xFE"));
    // The expected ending is built without a byte-order mark, because the mark stands only at the
    // start of the data.
    EXPECT_TRUE(data.endsWith(Utf16Resource(u"\r\n$THE_END\r\n"_s, false)));
    const QStringList lines = ReadUITextResource(data, language);
    EXPECT_GT(lines.size(), 2000);
    for (const QString& line : lines) ASSERT_TRUE(line.startsWith(u"IDS_"_s) && line.contains(u'=')) << line.toStdString();
  }
}

TEST(UITextResources, EveryKeyTheSourcesUseIsInEnglish) {
  QFile file(u":/translations/ENGLISH.txt"_s);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QSet<QString> english;
  for (const QString& line : ReadUITextResource(file.readAll())) english.insert(line.left(line.indexOf(u'=')).toUpper());

  // The sources are read from disk when the test runs, so the source directory of the build must
  // still be there.
  const QString srcRoot = QStringLiteral(ZERUZI_SOURCE_DIR "/src");
  // A key ending in "_" is a prefix the code completes (language and
  // character-set names).
  const QRegularExpression keyPattern(u"IDS_[A-Z0-9_]*[A-Z0-9]"_s);
  QStringList missing;
  int used = 0;
  QDirIterator it(srcRoot, {u"*.cpp"_s, u"*.h"_s}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromUtf8(source.readAll());
    for (auto match = keyPattern.globalMatch(text); match.hasNext();) {
      const auto m = match.next();
      // The pattern cannot end in an underscore, so a prefix such as "IDS_ABC_" matches as
      // "IDS_ABC" with "_" right behind it. Such matches are skipped, as the full key is not in
      // the text.
      if (m.capturedEnd() < text.size() && text[m.capturedEnd()] == u'_') continue;
      ++used;
      if (!english.contains(m.captured())) missing.append(path.mid(srcRoot.size() + 1) + u": "_s + m.captured());
    }
  }
  // Guards against an empty pass: if no source file were found, nothing would be missing either.
  EXPECT_GT(used, 0);
  EXPECT_TRUE(missing.isEmpty()) << missing.join(u'\n').toStdString();
}

}  // namespace
}  // namespace zeruzi
