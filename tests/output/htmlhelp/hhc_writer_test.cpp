// hhc_writer_test.cpp
#include <QRegularExpression>

#include "app/diagnostic_log.h"
#include "compile/compile_registry.h"
#include "compile/compile_session.h"
#include "htmlhelp_fixture.h"
#include "output/htmlhelp/htmlhelp_compiler.h"
#include "store/property_indexes.h"

using namespace zeruzi;
using namespace zeruzi::test;
using namespace Qt::StringLiterals;

namespace {

// Checks the contents file that the compiler writes for a topic tree. The rows of a case go into
// the Topics table, a fresh compiler loads them and writes the file, and Skeleton reduces the text
// to entry names, merge entries and list tags, so a case states the nesting without the other
// markup. The cases share one database, so the table is emptied before each of them. A second test
// writes contents and index with the diacritics option on and off and reads the effect from the
// log.
struct TreeRow {
  // A parent of 0 puts the row at the top level; otherwise it is the id of another row in the same
  // case.
  int id, parent;
  const char* type;
  int image;
  const char* title;
  bool excluded, revised;
};
struct ContentsCase {
  const char* name;
  std::vector<TreeRow> rows;
  QStringList skeleton;  // entry names (N:), merge entries (M:) and list lines, in order
  // Shows whether the top list was still open at the end: if so, its </UL> shares this line with
  // the closing body and html tags.
  QString lastLine;
};

// The entries and list lines of a contents file, without the head and the last line.
QStringList Skeleton(const QString& hhc, QString& lastLine) {
  QStringList lines = hhc.split(u"\r\n"_s);
  while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  lastLine = lines.isEmpty() ? QString() : lines.takeLast();
  // Skips the end of the head object and the line after it, which opens the top list. A skeleton
  // can therefore hold one more </UL> than <UL>.
  const qsizetype start = lines.indexOf(u"</OBJECT>"_s) + 2;
  QStringList result;
  static const QRegularExpression value(u"name=\"(Name|Merge)\" value=\"([^\"]*)\""_s);
  for (qsizetype i = start; i < lines.size(); ++i) {
    const QString t = lines[i].trimmed();
    if (t == u"<UL>"_s || t == u"</UL>"_s) {
      result << t;
    } else if (const auto m = value.match(t); m.hasMatch()) {
      result << (m.captured(1) == u"Name"_s ? u"N:"_s : u"M:"_s) + m.captured(2);
    }
  }
  return result;
}

// In the case with all children excluded by the flag, the top list is closed after H and a new one
// opened for Z. With the skipped first <UL> that makes two opened and two closed.
const ContentsCase contentsCases[] = {
    {"no pages", {}, {}, u"</UL></body></html>"_s},
    {"last top-level topic closes the top list",
     {{1, 0, "H", 1, "A", false, false}, {2, 1, "T", 9, "B", false, false}, {3, 0, "T", 9, "C", false, false}},
     {u"N:A"_s, u"<UL>"_s, u"N:B"_s, u"</UL>"_s, u"N:C"_s, u"</UL>"_s}, u"</body></html>"_s},
    {"last top-level heading leaves the top list to the end",
     {{1, 0, "H", 1, "A", false, false}, {2, 1, "T", 9, "B", false, false}},
     {u"N:A"_s, u"<UL>"_s, u"N:B"_s, u"</UL>"_s}, u"</UL></body></html>"_s},
    {"three nested last children close three lists",
     {{1, 0, "H", 1, "H1", false, false}, {2, 1, "H", 1, "H2", false, false}, {3, 2, "H", 1, "H3", false, false},
      {4, 3, "T", 9, "T", false, false}, {5, 0, "T", 9, "X", false, false}},
     {u"N:H1"_s, u"<UL>"_s, u"N:H2"_s, u"<UL>"_s, u"N:H3"_s, u"<UL>"_s, u"N:T"_s, u"</UL>"_s, u"</UL>"_s, u"</UL>"_s,
      u"N:X"_s, u"</UL>"_s},
     u"</body></html>"_s},
    {"heading whose children are all excluded by the flag",
     {{1, 0, "H", 1, "H", false, false}, {2, 1, "T", 9, "S", true, false}, {3, 0, "T", 9, "Z", false, false}},
     {u"N:H"_s, u"</UL>"_s, u"<UL>"_s, u"N:Z"_s, u"</UL>"_s}, u"</body></html>"_s},
    {"heading whose only child is excluded by its conditions",
     {{1, 0, "H", 1, "H", false, false}, {2, 1, "T", 9, "S", false, true}},
     {u"N:H"_s, u"<UL>"_s, u"</UL>"_s}, u"</UL></body></html>"_s},
    {"ghost topic writes nothing but closes its parent's list",
     {{1, 0, "H", 1, "H", false, false}, {2, 1, "T", 9, "A", false, false}, {3, 1, "T", 46, "G", false, false}},
     {u"N:H"_s, u"<UL>"_s, u"N:A"_s, u"</UL>"_s}, u"</UL></body></html>"_s},
    {"topic under a heading its conditions leave out, then a top-level topic",
     {{1, 0, "H", 1, "H", false, true}, {2, 1, "T", 9, "T", false, false}, {3, 0, "T", 9, "X", false, false}},
     {u"N:T"_s, u"</UL>"_s, u"N:X"_s}, u"</body></html>"_s},
    {"merge entries: with :: at the top level, without :: nothing",
     {{1, 0, "I", 45, "other.chm::/other.hhc", false, false}, {2, 0, "I", 45, "plain", false, false}},
     {u"M:other.chm::/other.hhc"_s, u"</UL>"_s}, u"</body></html>"_s},
};

TEST_F(HtmlHelpTest, ContentsListsFollowTheTree) {
  for (const ContentsCase& c : contentsCases) {
    SCOPED_TRACE(c.name);
    module->db->Execute(u"DELETE FROM Topics"_s);
    // Counts on through the whole case, so siblings are ordered as their rows are listed.
    int sequence = 0;
    for (const TreeRow& r : c.rows) {
      module->db->Execute(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ImageIndex, ContextString, "
                          "HelpID, ExcludeHtmlHelp, Revised) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                          {r.id, r.parent, ++sequence, QLatin1String(r.title), QLatin1String(r.type), r.image,
                           u"P%1"_s.arg(r.id), r.id, r.excluded, r.revised});
    }
    auto compiler = NewCompiler();
    compiler->PrepareRun();
    compiler->LoadTrees();
    const QString file = Out(u"Case.hhc"_s);
    ASSERT_TRUE(compiler->SaveHtmlHelpContents(file));
    QString last;
    EXPECT_EQ(Skeleton(QString::fromUtf8(ReadAll(file)), last), c.skeleton);
    EXPECT_EQ(last, c.lastLine);
    // Unlike the skeleton, this count takes in the head and the last line, and upper case makes it
    // catch tags in either spelling.
    const QByteArray text = ReadAll(file).toUpper();
    EXPECT_EQ(text.count("<UL>"), text.count("</UL>"));
  }
}


}  // namespace

// Project Settings' "Convert known Diactric accents" box: every name of the
// contents and the index passes through the diacritics conversion, none
// without the box.
TEST_F(HtmlHelpTest, KnownDiacriticsPassEveryContentsAndIndexName) {
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "ticked" : "not ticked");
    // Set before the session loads its project flags and the compiler prepares its run, so both
    // start from the new value.
    module->SetProjectProperty(ProjectProp::DiacriticsToEntities, on ? u"Yes"_s : u"No"_s);
    TOutputRegistry outputs;
    TCompileSession session(*module, outputs);
    session.LoadProjectFlags();
    THtmlHelpCompiler compiler(*module, &session);
    compiler.PrepareRun();
    compiler.LoadTrees();
    QStringList log;
    MainLog().SetMemorySink(&log);
    const bool written = compiler.SaveHtmlHelpContents(Out(u"Case.hhc"_s)) && compiler.SaveHtmlHelpIndex(Out(u"Case.hhk"_s));
    // The sink points to a local list, so it is removed before the ASSERT below, which would leave
    // the function on failure.
    MainLog().SetMemorySink(nullptr);
    ASSERT_TRUE(written);
    const QString all = log.join(u'\n');
    for (const char* name : {"Getting Started", "Intro & \"Overview\"", "Reference", "install", "first steps"}) {
      // These names have no accented letters, so the conversion returns them unchanged and the log
      // shows the same text on both sides.
      const QString line = u"ConvertDiactricsToHtml: "_s + QLatin1String(name) + u" = "_s + QLatin1String(name);
      EXPECT_EQ(all.contains(line), on) << name;
    }
  }
}
