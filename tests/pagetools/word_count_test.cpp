// word_count_test.cpp
//
// The word count: the counting rule and the short-text rule on their edge
// cases, the count of a project made from the template with its figures kept
// as project properties 138-148 and read back after reopening, the report
// read by LibreOffice, and `zeruzi <project> -wordcount` printing the same
// figures the dialog shows.
#include "pagetools/word_count.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include "app/plini.h"
#include "common/page_document.h"
#include "common/run_program.h"
#include "pagetools/word_count_report.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvtable.h"
#include "store/property_indexes.h"
#include "store/store_fixture.h"
#include "store/tq_project.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

// Each row runs twice, through the plain text function and through an editor that holds the same
// text, so the two must follow one rule. A digit ends a word but is no word itself: "mp3player"
// gives "mp" and "player", so 2, while "3.14" gives 0. A single symbol counts as nothing, yet two
// together count, so "-- ::" gives 2. A tab does not separate words but a line break does.
TEST(CountRvWords, CountingRuleEdgeCases) {
  const struct {
    const char* name;
    QString text;
    int words;
  } cases[] = {
      {"two words and a number between", u"red 42 apples"_s, 2},
      {"a decimal number alone", u"3.14"_s, 0},
      {"a digit inside a word", u"mp3player"_s, 2},
      {"a hyphenated word", u"well-known"_s, 1},
      {"a lone hyphen between words", u"this - that"_s, 2},
      {"a drive path", u"C:\\Program\\Files"_s, 1},
      {"a pound sign and a number", u"\u00A3100"_s, 0},
      {"two words joined by a tab", u"one\ttwo"_s, 1},
      {"punctuation only", u"?!.,;()\""_s, 0},
      {"lone symbols", u"@ # ~ _ = + * & ^ % $ < > | : / \\ [ ] { }"_s, 0},
      {"two-letter symbols count", u"-- ::"_s, 2},
      {"apostrophes belong to the word", u"don't stop"_s, 2},
      {"Greek", u"\u03BA\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1 \u03BA\u03CC\u03C3\u03BC\u03B5"_s, 2},
      {"lines", u"first line\r\nsecond line"_s, 4},
      {"empty", QString(), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CountWordsInText(c.text), c.words);
    rv::TRichViewEdit editor;
    // Empty text adds no item, so this row checks an editor without any items.
    if (!c.text.isEmpty()) editor.RVData()->AddNL(c.text, 0, 0);
    EXPECT_EQ(CountRvWords(editor), c.words);
  }
}

// The count has to enter table cells and go on after the table: 3 words before it, 2 in the left
// cell, 1 in the right cell and 1 after it give 7.
TEST(CountRvWords, TableCellsAndParagraphsCount) {
  rv::TRichViewEdit editor;
  editor.RVData()->AddNL(u"Before the table"_s, 0, 0);
  auto table = std::make_unique<rv::TRVTableItemInfo>(1, 2);
  table->Cells(0, 0)->Clear();
  table->Cells(0, 0)->AddNL(u"left cell"_s, 0, 0);
  table->Cells(0, 1)->Clear();
  table->Cells(0, 1)->AddNL(u"right"_s, 0, 0);
  editor.RVData()->AddItem(std::move(table));
  editor.RVData()->AddNL(u"after"_s, 0, 0);
  EXPECT_EQ(CountRvWords(editor), 7);
}

// The short-text rule amounts to the number of spaces plus one, with 0 for empty text. Two spaces
// in a row therefore give 3 for "two  spaces", and the space at the start gives 2 for " leading".
// Hyphens and commas do not split, so "a-b,c" is 1.
TEST(CountShortText, OnlySpacesSeparate) {
  const struct {
    QString text;
    int words;
  } cases[] = {{QString(), 0}, {u"Title"_s, 1}, {u"two  spaces"_s, 3}, {u"a-b,c"_s, 1}, {u" leading"_s, 2}};
  for (const auto& c : cases) EXPECT_EQ(CountShortText(c.text), c.words) << c.text.toStdString();
}

// Negative figures are written in brackets and thousands get commas. Reading drops the commas
// again, and text that is not a number, or no text, reads as 0 instead of failing.
TEST(WordFigures, StoredTextReadsBack) {
  EXPECT_EQ(FormatWordFigure(1234567), u"1,234,567"_s);
  EXPECT_EQ(FormatWordFigure(-12), u"(12)"_s);
  EXPECT_EQ(ReadWordFigure(u"12,345"_s), 12345);
  EXPECT_EQ(ReadWordFigure(u"many"_s), 0);
  EXPECT_EQ(ReadWordFigure(QString()), 0);
}

// The fixture project holds two topics and one keyword, with no popups and no variables. The
// expected figures below depend on exactly these rows, so a changed text here changes the sums in
// the tests.
class WordCountProjectTest : public test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    path = MakeProject(u"Counted"_s);
    // The RV columns hold whole page documents, so the plain text is wrapped into one before it is
    // bound to the statement.
    const auto body = [](const QString& text) { return QVariant(test::PageDocument(text)); };
    ExecOnFile(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, RV, RVNonscroll) VALUES "
               u"(1, 0, 1, 'First page', 'T', ?, ?)"_s,
               {body(u"one two three"_s), body(u"Header words"_s)});
    // The child topic gets no RVNonscroll value, so it has no header words. The 5 in its body is a
    // number and does not count, which leaves 2 body words.
    ExecOnFile(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, RV) VALUES (2, 1, 1, 'Child', 'T', ?)"_s,
               {body(u"four 5 six"_s)});
    ExecOnFile(u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (1, 0, 1, 'alpha beta')"_s);
  }
  // Writes through a connection of its own and closes it again, so the rows are in the project
  // file before a test opens it with the module or hands it to the program.
  void ExecOnFile(const QString& sql, const QVariantList& values = {}) {
    zdb::TADOConnection db(nullptr, u"fixture"_s);
    db.Open(path);
    db.Execute(sql, values);
    db.Close();
  }
  QString path;
};

// Counts, stores, saves and reopens the project, then compares what was read back with the result
// of the count.
TEST_F(WordCountProjectTest, SectionsFiguresAndStoredProperties) {
  ASSERT_TRUE(module->OpenProjectDatabase(path, false));
  TWordCountResult result = CountProjectWords(*module);
  ASSERT_EQ(result.Sections.size(), 8);
  // Topics: "First page" 2 + header 2 + body 3; "Child" 1 + body 2.
  EXPECT_EQ(result.Sections[0].Figure, 10);
  ASSERT_EQ(result.Sections[0].Rows.size(), 2);
  // The cells are title, header and body words followed by the row's sum: 2 + 2 + 3 = 7. With the
  // child's 1 + 2 = 3 the section reaches its figure of 10.
  EXPECT_EQ(result.Sections[0].Rows[0].Cells, (QList<int>{2, 2, 3, 7}));
  EXPECT_EQ(result.Sections[0].Rows[1].Label, u"Child"_s);
  // A section with nothing to count is marked as skipped but keeps its place in the list with
  // figure 0, so the section indexes stay the same for every project.
  EXPECT_TRUE(result.Sections[1].Skipped);  // no popups
  EXPECT_EQ(result.Sections[1].Figure, 0);
  EXPECT_EQ(result.Sections[2].Figure, 2);  // "alpha beta"
  EXPECT_TRUE(result.Sections[3].Skipped);  // no variables
  EXPECT_EQ(result.Sections[7].Figure, 0);  // no translation open: no strings
  // The total is checked against the sections' own figures, so it has to be their plain sum,
  // skipped sections adding 0.
  int sum = 0;
  for (const auto& s : result.Sections) sum += s.Figure;
  EXPECT_EQ(result.Total, sum);
  EXPECT_FALSE(result.CountedAt.isEmpty());

  // No report is written in this test; a made-up path is enough to see that it is stored and read
  // back unchanged.
  result.ReportPath = u"/reports/Word Count.rtf"_s;
  StoreWordCount(*module, result);
  // Saving, closing and reopening come before the checks, so the properties are read from the
  // saved project and not from values still held in memory.
  TProjectCommands(*module).btnSaveProjectClick(TSaveSender::Other);
  module->CloseProjectDatabase();

  ASSERT_TRUE(module->OpenProjectDatabase(path, false));
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::WordCountTopics), u"10"_s);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::WordCountPopups), u"0"_s);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::WordCountIndex), u"2"_s);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::WordCountDate), result.CountedAt);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::WordCountDetails), result.ReportPath);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::WordCountTotal), FormatWordFigure(result.Total));
  // The typed reading has to give back numbers in the same order as the sections, with 0 for the
  // skipped ones.
  const TStoredWordCount stored = ReadStoredWordCount(*module);
  ASSERT_EQ(stored.Figures.size(), 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(stored.Figures[i], result.Sections[i].Figure) << i;
  EXPECT_EQ(stored.Total, result.Total);
}

// Converts the file to UTF-8 text in the given directory and returns true only for a normal exit
// with code 0. The user profile lies in the same temporary directory, so settings or a running
// office of the user do not interfere. After four minutes the process is killed and waited for, so
// it is not still running when the QProcess object goes away.
bool RunSoffice(const QString& program, const QTemporaryDir& dir, const QString& file) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, {u"-env:UserInstallation="_s + QUrl::fromLocalFile(dir.filePath(u"lo-profile"_s)).toString(),
                          u"--headless"_s, u"--norestore"_s, u"--convert-to"_s, u"txt:Text (encoded):UTF8"_s,
                          u"--outdir"_s, dir.path(), file});
  if (!process.waitForFinished(240000)) {
    process.kill();
    process.waitForFinished();
    return false;
  }
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Without an installed soffice the test is skipped, not failed. The title holds braces on purpose:
// they are group marks in RTF and must still arrive as plain characters in the converted text.
TEST_F(WordCountProjectTest, ReportOpensInLibreOffice) {
  const QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
  if (soffice.isEmpty()) GTEST_SKIP() << "soffice is not installed";
  ASSERT_TRUE(module->OpenProjectDatabase(path, false));
  TWordCountResult result = CountProjectWords(*module);
  QString error;
  const QString report = WriteWordCountReport(result, u"Counted {project}"_s, tmp.filePath(u"Reports"_s), &error);
  ASSERT_FALSE(report.isEmpty()) << error.toStdString();
  EXPECT_TRUE(QFileInfo(report).fileName().startsWith(u"Word Count "_s));
  QTemporaryDir out;
  ASSERT_TRUE(RunSoffice(soffice, out, report));
  // The converter keeps the file name and changes the extension. completeBaseName cuts at the last
  // dot only, so a name with further dots is still found.
  QFile text(out.filePath(QFileInfo(report).completeBaseName() + u".txt"_s));
  ASSERT_TRUE(text.open(QIODevice::ReadOnly));
  const QString read = QString::fromUtf8(text.readAll());
  for (const QString& expected : {u"Counted {project}"_s, u"First page"_s, u"Child"_s, u"alpha beta"_s, u"Summary"_s,
                                  u"This Report has been saved to:"_s})
    EXPECT_TRUE(read.contains(expected)) << expected.toStdString() << "\n" << read.toStdString();
  EXPECT_FALSE(read.contains(u"Popups\tTitle"_s));  // a skipped section has no table
}

// The program runs as a separate process on the closed project. The module opens the project only
// afterwards, so the figures read here are those the program itself has saved.
TEST_F(WordCountProjectTest, CommandLinePrintsTheStoredFigures) {
  QString printed;
  const int code = test::RunProgramOffscreen(QStringLiteral(ZERUZI_PROGRAM_FILE), {path, u"-wordcount"_s},
                                             tmp.filePath(u"home"_s), printed);
  ASSERT_EQ(code, 0) << printed.toStdString();
  for (const QString& line : {u"Topics: 10"_s, u"Popups: 0"_s, u"Index: 2"_s, u"Strings: 0"_s})
    EXPECT_TRUE(printed.contains(line)) << line.toStdString() << "\n" << printed.toStdString();
  ASSERT_TRUE(module->OpenProjectDatabase(path, false));
  const TStoredWordCount stored = ReadStoredWordCount(*module);
  EXPECT_TRUE(printed.contains(u"Total: "_s + FormatWordFigure(stored.Total))) << printed.toStdString();
  EXPECT_EQ(stored.Figures.value(0), 10);
  EXPECT_TRUE(QFileInfo::exists(stored.ReportPath)) << stored.ReportPath.toStdString();
  // The path is printed with the platform's separators, so the stored one is converted before the
  // comparison.
  EXPECT_TRUE(printed.contains(QDir::toNativeSeparators(stored.ReportPath)));
}

}  // namespace
}  // namespace zeruzi
