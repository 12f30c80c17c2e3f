// htmlhelp_compiler_test.cpp
#include "output/htmlhelp/htmlhelp_compiler.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <chm_lib.h>

#include <atomic>
#include <set>

#include "app/charsets.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "compile/command_line_compile.h"
#include "compile/compile_registry.h"
#include "compile/compile_session.h"
#include "compile/topic_html_writer.h"
#include "output/htmlhelp/chm_compiler.h"
#include "output/htmlhelp/htmlhelp_output.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvcontrol.h"
#include "platform/richview/rvtable.h"
#include "platform/sys/process.h"
#include "platform/sys/shell.h"
#include "platform/db/dataset.h"
#include "store/property_indexes.h"
#include "store_fixture.h"

using namespace zeruzi;
using namespace zeruzi::test;
using namespace Qt::StringLiterals;

namespace {

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TDialogAnswer Ok() {
  TDialogAnswer answer;
  answer.result = mrOk;
  return answer;
}

QByteArray PageDocument(const QString& text) {
  rv::TRichViewEdit editor;
  editor.RVData()->AddNL(text, 0, 0);
  editor.Format();
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  editor.SaveRVFToStream(out);
  return out.data();
}

// Every path inside a compiled file.
std::set<QString> ChmEntries(const QString& file) {
  std::set<QString> entries;
  chmFile* chm = chm_open(QFile::encodeName(file).constData());
  if (!chm) return entries;
  chm_enumerate(chm, CHM_ENUMERATE_ALL,
                [](chmFile*, chmUnitInfo* ui, void* context) {
                  static_cast<std::set<QString>*>(context)->insert(QString::fromUtf8(ui->path));
                  return CHM_ENUMERATOR_CONTINUE;
                },
                &entries);
  chm_close(chm);
  return entries;
}

class HtmlHelpTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    InstallTopicHtmlWriter();
    // As at start-up: stored anchor buttons load as buttons with their hints.
    rv::RegisterGenericControlClasses();
    project = MakeProject(u"Guide"_s);
    // A heading with two topics (one excluded from HTML Help by its flag), a
    // topic excluded by its conditions, and a top-level reference page.
    Exec(project, u"DELETE FROM Topics"_s);
    struct Row { int id, parent, seq; const char* title; const char* type; int image; const char* cs; int help; int flag; int revised; };
    const Row rows[] = {
        {1, 0, 1, "Getting Started", "H", 1, "GettingStarted", 10, 0, 0},
        {2, 1, 1, "Intro & \"Overview\"", "T", 9, "Intro", 11, 0, 0},
        {3, 1, 2, "Setup", "T", 9, "Setup", 12, 1, 0},
        {4, 0, 2, "Legacy", "T", 9, "Legacy", 13, 0, 1},
        {5, 0, 3, "Reference", "T", 9, "Reference", 14, 0, 0},
    };
    for (const Row& r : rows) {
      Exec(project, u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ImageIndex, ContextString, HelpID, "
                    "ExcludeHtmlHelp, Revised, ModifiedDateTime) VALUES (%1, %2, %3, '%4', '%5', %6, '%7', %8, %9, %10, "
                    "'2026-12-01 10:00:00')"_s
                        .arg(r.id).arg(r.parent).arg(r.seq).arg(QString::fromUtf8(r.title).replace(u"'"_s, u"''"_s))
                        .arg(QLatin1String(r.type)).arg(r.image).arg(QLatin1String(r.cs)).arg(r.help).arg(r.flag).arg(r.revised));
    }
    Exec(project, u"DELETE FROM Keys"_s);
    Exec(project, u"DELETE FROM KeysTopics"_s);
    Exec(project, u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (1, 0, 1, 'install')"_s);
    Exec(project, u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (2, 1, 1, 'first steps')"_s);
    Exec(project, u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (3, 0, 2, 'hidden')"_s);
    Exec(project, u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (4, 0, 3, 'reference')"_s);
    Exec(project, u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('install', 'Intro', 'x')"_s);
    Exec(project, u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('install', 'Setup', 'x')"_s);
    Exec(project, u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('first steps', 'Intro', 'x')"_s);
    Exec(project, u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('hidden', 'Legacy', 'x')"_s);
    Exec(project, u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('reference', 'Reference', 'x')"_s);
    ASSERT_TRUE(module->OpenProjectDatabase(project, false));
    for (int id = 1; id <= 5; ++id) {
      module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = ?"_s,
                          {PageDocument(u"Text of page %1 [$TITLE]"_s.arg(id)), id});
    }
    module->SetProjectProperty(ProjectProp::OutputFileName, u"Guide"_s);
    module->SetProjectProperty(ProjectProp::HelpTitle, u"The Guide"_s);
    module->SetProjectProperty(ProjectProp::MapFileHh, u"Y"_s);
    module->SetProjectProperty(ProjectProp::MapFileBas, u"Y"_s);
    module->SetProjectProperty(ProjectProp::MapFileConstantText, u"Public Const"_s);
    module->SetProjectProperty(ProjectProp::MapFileConstantPrefix, u"HH_"_s);
    module->mw.fldHelpTitle = u"The Guide"_s;
    output = QFileInfo(project).absolutePath() + u"/HtmlHelp"_s;
  }
  void TearDown() override {
    InstallProcessRunner(nullptr);
    StoreTest::TearDown();
  }
  std::unique_ptr<THtmlHelpCompiler> NewCompiler() {
    auto c = std::make_unique<THtmlHelpCompiler>(*module, nullptr);
    c->Now = [] { return QDateTime(QDate(2026, 12, 17), QTime(9, 30, 0)); };
    return c;
  }
  QString Out(const QString& name) const { return output + u'/' + name; }

  QString project, output;
};

void CompareWithGolden(const QString& written, const QString& goldenName) {
  const QByteArray actual = ReadAll(written);
  ASSERT_FALSE(actual.isEmpty()) << written.toStdString();
  const QString golden = QStringLiteral(ZERUZI_HTMLHELP_GOLDEN_DIR) + u'/' + goldenName;
  if (qEnvironmentVariableIsSet("ZERUZI_UPDATE_GOLDEN")) {
    QFile f(golden);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(actual);
  }
  EXPECT_EQ(actual, ReadAll(golden)) << goldenName.toStdString();
}

TEST_F(HtmlHelpTest, SourcesOfTheFixtureMatchTheExpectedFiles) {
  auto compiler = NewCompiler();
  compiler->PrepareRun();
  ASSERT_TRUE(compiler->CompileHtmlHelpCheckBasics());
  ASSERT_TRUE(compiler->WriteSources()) << compiler->FErrorText.toStdString();
  for (const char* name : {"Guide.hhp", "Guide.hhc", "Guide.hhk", "Guide.hh", "Guide.bas"}) {
    SCOPED_TRACE(name);
    CompareWithGolden(Out(QLatin1String(name)), QLatin1String(name));
  }
  for (const char* name : {"Guide.hhc", "Guide.hhk"}) {
    const QByteArray text = ReadAll(Out(QLatin1String(name))).toUpper();
    EXPECT_EQ(text.count("<UL>"), text.count("</UL>")) << name;
  }
  // One page per kept topic; excluded pages (flag, condition) and the heading have none.
  EXPECT_EQ(compiler->FWrittenPages, (QStringList{u"Intro"_s, u"Reference"_s}));
  EXPECT_TRUE(QFileInfo::exists(Out(u"Intro.html"_s)));
  EXPECT_FALSE(QFileInfo::exists(Out(u"Setup.html"_s)));
  EXPECT_FALSE(QFileInfo::exists(Out(u"Legacy.html"_s)));
  EXPECT_FALSE(QFileInfo::exists(Out(u"GettingStarted.html"_s)));
  const QByteArray page = ReadAll(Out(u"Intro.html"_s));
  EXPECT_TRUE(page.contains("<TITLE>Intro &amp; &quot;Overview&quot;</TITLE>")) << page.constData();
  EXPECT_TRUE(page.contains("Text of page 2 Intro &amp; &quot;Overview&quot;")) << page.constData();
  EXPECT_TRUE(page.contains("<body bgcolor=\"#")) << page.constData();
  EXPECT_TRUE(page.contains("TQUtilities.js"));
}

TEST_F(HtmlHelpTest, QuickCompileLeavesUnchangedPagesUntouched) {
  auto first = NewCompiler();
  first->PrepareRun();
  ASSERT_TRUE(first->CompileHtmlHelpCheckBasics());
  ASSERT_TRUE(first->WriteSources());
  const QString intro = Out(u"Intro.html"_s);
  {
    QFile touch(intro);
    ASSERT_TRUE(touch.open(QIODevice::ReadWrite));
    touch.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(0, 0)), QFileDevice::FileModificationTime);
  }
  const QDateTime stamp = QFileInfo(intro).lastModified();
  const QByteArray before = ReadAll(intro);
  // The reference page changed since; the other stays as it was.
  module->db->Execute(u"UPDATE Topics SET ModifiedDateTime = '2026-12-16 08:00:00' WHERE ID = 5"_s);
  module->SetProjectProperty(ProjectProp::QuickCompile, u"Y"_s);

  auto second = NewCompiler();
  second->PrepareRun();
  ASSERT_TRUE(second->CompileHtmlHelpCheckBasics());
  ASSERT_TRUE(second->WriteSources());
  EXPECT_EQ(second->FUnchangedPages, QStringList{u"Intro"_s});
  EXPECT_EQ(second->FWrittenPages, QStringList{u"Reference"_s});
  EXPECT_EQ(QFileInfo(intro).lastModified(), stamp);
  EXPECT_EQ(ReadAll(intro), before);
  // The unchanged page is still listed in the project file.
  EXPECT_TRUE(ReadAll(Out(u"Guide.hhp"_s)).contains("\r\nIntro.html\r\n"));
}

TEST_F(HtmlHelpTest, CancelAfterTheFirstPageEndsAsCancelled) {
  std::atomic_bool cancel{false};
  auto compiler = NewCompiler();
  compiler->PrepareRun();
  compiler->CancelFlag = &cancel;
  compiler->Hooks.AutoLink = [&](const QString&) { cancel = true; };
  ASSERT_TRUE(compiler->CompileHtmlHelpCheckBasics());
  EXPECT_FALSE(compiler->WriteSources());
  EXPECT_EQ(compiler->FFailure, THtmlHelpFailure::CancelBeforePage);
  EXPECT_EQ(compiler->FWrittenPages, QStringList{u"Intro"_s});
  EXPECT_FALSE(QFileInfo::exists(Out(u"Guide.hhp"_s)));
  // The page written before the cancel keeps its dates for the next quick compile.
  zdb::TADODataSet row(nullptr, u"row"_s);
  row.SetConnection(module->db);
  row.SetCommandText(u"select Properties, ModifiedDateTime from Topics where ID = 2"_s);
  row.Open();
  TPropertyStore store;
  store.LoadFromStoredBytes(row.FieldByName(u"Properties"_s).AsBytes());
  EXPECT_EQ(store.Item(PageProp::QuickCompileRowModified), row.FieldByName(u"ModifiedDateTime"_s).AsString());
  EXPECT_FALSE(store.Item(PageProp::QuickCompileRowModified).isEmpty());
}

TEST_F(HtmlHelpTest, MissingCompilerIsNamedAndNothingRuns) {
  auto fake = std::make_shared<FakeProcessRunner>();
  InstallProcessRunner(fake);
  IniWriteString(plIni.IniFile, u"Settings"_s, u"HHC"_s, u"/nowhere/chmcmd"_s);
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", "/nonexistent");
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_HTMLHELP_COMPILER_NOT_FOUND"_s, Ok());
  auto compiler = NewCompiler();
  const bool ok = compiler->CompileHtmlHelp();
  qputenv("PATH", path);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(compiler->FErrorText.contains(u"/nowhere/chmcmd"_s)) << compiler->FErrorText.toStdString();
  EXPECT_TRUE(compiler->FErrorText.contains(u"Settings/HHC"_s)) << compiler->FErrorText.toStdString();
  EXPECT_TRUE(fake->Calls.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(Out(u"Guide.hhp"_s)));
}

struct CheckCase {
  const char* name;
  const char* outputName;  // property 7
  const char* popupKind;
  const char* expectedKey;
};
const CheckCase checkCases[] = {
    {"hash in name", "My#Help", "Html", "IDS_INVALID_CHAR_IN_FILENAME"},
    {"full stop after .chm is cut", "My.Help.chm", "Html", "IDS_INVALID_CHAR_IN_FILENAME"},
    {"blank with WinHelp popups", "My Help", "WinHelp", "IDS_2_NO_SPACES_WHEN_USING_WINHELP_POPUPS"},
};

TEST_F(HtmlHelpTest, PreChecksRefuseAndKeepTheOldOutput) {
  for (const CheckCase& c : checkCases) {
    SCOPED_TRACE(c.name);
    auto compiler = NewCompiler();
    compiler->PrepareRun();
    module->SetProjectProperty(ProjectProp::OutputFileName, QLatin1String(c.outputName));
    module->SetProjectProperty(ProjectProp::HtmlPopupKind, QLatin1String(c.popupKind));
    QFile old(Out(u"Guide.chm"_s));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    dialogs->Expect(TDialogKind::MessageBox, QLatin1String(c.expectedKey), Ok());
    EXPECT_FALSE(compiler->CompileHtmlHelpCheckBasics());
    EXPECT_TRUE(QFileInfo::exists(Out(u"Guide.chm"_s)));
  }
  // No pages at all.
  module->db->Execute(u"DELETE FROM Topics"_s);
  module->SetProjectProperty(ProjectProp::OutputFileName, u"Guide"_s);
  auto compiler = NewCompiler();
  compiler->PrepareRun();
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_2_NO_TOPICS"_s, Ok());
  EXPECT_FALSE(compiler->CompileHtmlHelpCheckBasics());
}

TEST_F(HtmlHelpTest, CommandLineCompileMakesAChmWithEveryKeptPage) {
  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  module->db->Execute(u"UPDATE Project SET Properties = ?"_s, {module->rvProperties.ToStoredBytes()});
  module->CloseProjectDatabase();
  const QString settings = tmp.path() + u"/compile.ini"_s;
  {
    QFile f(settings);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Compile Options]\r\nFormatToCompileTo=htmlhelp\r\n");
  }
  TOutputRegistry outputs;
  RegisterHtmlHelpOutput(outputs);
  QString printed;
  QTextStream out(&printed);
  EXPECT_EQ(RunCommandLineCompile(project, settings, outputs, out), 0) << printed.toStdString();
  const QString chm = Out(u"Guide.chm"_s);
  ASSERT_TRUE(QFileInfo(chm).size() > 0) << printed.toStdString() << ReadAll(Out(u"Guide.err"_s)).constData();
  const std::set<QString> entries = ChmEntries(chm);
  for (const char* name : {"/Intro.html", "/Reference.html", "/Guide.hhc", "/Guide.hhk"}) {
    EXPECT_TRUE(entries.count(QLatin1String(name))) << name;
  }
  for (const char* name : {"/Setup.html", "/Legacy.html"}) EXPECT_FALSE(entries.count(QLatin1String(name))) << name;
  EXPECT_TRUE(ReadAll(Out(u"Guide.err"_s)).contains("Compiler exit code: 0"));
}

TEST(RunHtmlHelpCompiler, FailureOfTheCompilerIsNoSuccess) {
  QTemporaryDir dir;
  const QString hhp = dir.filePath(u"Book.hhp"_s);
  QFile f(hhp);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[OPTIONS]\r\nCompiled file=Book.chm\r\n[FILES]\r\nMissing.html\r\n");
  f.close();
  auto fake = std::make_shared<FakeProcessRunner>();
  fake->OnRun = [&](const FakeProcessRunner::TCall& call) {
    // The compiler leaves an empty file behind and fails.
    QFile chm(QDir(call.workingDir).filePath(u"Book.chm"_s));
    chm.open(QIODevice::WriteOnly);
    TProcessResult r;
    r.started = true;
    r.exitCode = 217;
    r.output = "chmcmd, a CHM compiler. (c) 2010-2019 Free Pascal core.\nAn unhandled exception occurred at $0000\n  $00401000\n";
    return r;
  };
  InstallProcessRunner(fake);
  const TChmRunResult result = RunHtmlHelpCompiler(hhp, u"/usr/bin/chmcmd"_s, nullptr);
  InstallProcessRunner(nullptr);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.droppedFiles, QStringList{u"Missing.html"_s});
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"Book.chm"_s)));
  const QByteArray log = ReadAll(dir.filePath(u"Book.err"_s));
  EXPECT_TRUE(log.contains("Warning: File Missing.html was listed but does not exist; it was left out."));
  EXPECT_TRUE(log.contains("Compiler exit code: 217"));
  EXPECT_TRUE(log.contains("Error: the HTML Help compiler failed; no compiled file was produced."));
  EXPECT_FALSE(log.contains("$00401000"));
  EXPECT_FALSE(log.contains("chmcmd, a CHM compiler."));
  EXPECT_FALSE(ReadAll(hhp).contains("Missing.html"));
}

}  // namespace

namespace {

struct TreeRow {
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
  QString lastLine;
};

// The entries and list lines of a contents file, without the head and the last line.
QStringList Skeleton(const QString& hhc, QString& lastLine) {
  QStringList lines = hhc.split(u"\r\n"_s);
  while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  lastLine = lines.isEmpty() ? QString() : lines.takeLast();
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
    {"merge entries: with :: at the top level, without :: nothing",
     {{1, 0, "I", 45, "other.chm::/other.hhc", false, false}, {2, 0, "I", 45, "plain", false, false}},
     {u"M:other.chm::/other.hhc"_s, u"</UL>"_s}, u"</body></html>"_s},
};

TEST_F(HtmlHelpTest, ContentsListsFollowTheTree) {
  for (const ContentsCase& c : contentsCases) {
    SCOPED_TRACE(c.name);
    module->db->Execute(u"DELETE FROM Topics"_s);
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
    const QByteArray text = ReadAll(file).toUpper();
    EXPECT_EQ(text.count("<UL>"), text.count("</UL>"));
  }
}

}  // namespace

namespace {

QByteArray PageWithAnchors() {
  rv::TRichViewEdit editor;
  rv::TCustomRVData& d = *editor.RVData();
  d.AddNL(u"Steps"_s, 0, 0);
  const auto anchor = [](const QString& hint) {
    auto button = std::make_unique<rv::TRVGenericControl>(u"TRzToolButton"_s);
    button->Hint = hint;
    return button;
  };
  d.AddControl(u"a1"_s, anchor(u"Step1 [25]"_s), 0, rv::rvvaBaseline);
  auto table = std::make_unique<rv::TRVTableItemInfo>(1, 2);
  table->Cells(0, 1)->AddControl(u"a2"_s, anchor(u"Step2 [0]"_s), 0, rv::rvvaBaseline);
  table->Cells(0, 0)->AddControl(u"a3"_s, anchor(u"InCell [26]"_s), 0, rv::rvvaBaseline);
  d.AddItem(std::move(table));
  editor.Format();
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  editor.SaveRVFToStream(out);
  return out.data();
}

TEST_F(HtmlHelpTest, AnchorButtonsGiveAnchorsAndBookmarkIds) {
  module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 5"_s, {PageWithAnchors()});
  auto compiler = NewCompiler();
  compiler->PrepareRun();
  ASSERT_TRUE(compiler->CompileHtmlHelpCheckBasics());
  ASSERT_TRUE(compiler->WriteSources());
  const QByteArray hhp = ReadAll(Out(u"Guide.hhp"_s));
  EXPECT_TRUE(hhp.contains("#define ReferenceStep1 25\r\n#define ReferenceInCell 26\r\n")) << hhp.constData();
  EXPECT_TRUE(hhp.contains("ReferenceStep1=Reference.html#Step1\r\nReferenceInCell=Reference.html#InCell\r\n"))
      << hhp.constData();
  EXPECT_FALSE(hhp.contains("Step2"));
  const QByteArray page = ReadAll(Out(u"Reference.html"_s));
  EXPECT_TRUE(page.contains("<a name=\"Step1\"></a>")) << page.constData();
  EXPECT_TRUE(page.contains("<a name=\"Step2\"></a>"));
}

}  // namespace

namespace {

TEST_F(HtmlHelpTest, BrowseSequenceStepsOverWhatIsNoTopicOfTheOutput) {
  module->db->Execute(u"DELETE FROM Topics"_s);
  struct Row { int id, parent; const char* type; int image; const char* cs; bool excluded; };
  const Row rows[] = {{1, 0, "H", 1, "A", false},  {2, 1, "T", 9, "T1", false}, {3, 1, "T", 46, "G", false},
                      {4, 1, "T", 9, "X", true},   {5, 1, "T", 9, "E", false},  {6, 1, "T", 9, "T2", false},
                      {7, 0, "T", 57, "T3", false}};
  int sequence = 0;
  for (const Row& r : rows) {
    TPropertyStore store;
    if (QLatin1String(r.cs) == u"E"_s) {
      store.SetItem(PageProp::IsExternalFile, u"Yes"_s);
      store.SetItem(PageProp::ExternalFile, u"outside.html"_s);
    }
    module->db->Execute(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ImageIndex, ContextString, "
                        "ExcludeHtmlHelp, Properties) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                        {r.id, r.parent, ++sequence, QLatin1String(r.cs), QLatin1String(r.type), r.image,
                         QLatin1String(r.cs), r.excluded, store.ToStoredBytes()});
  }
  auto compiler = NewCompiler();
  compiler->PrepareRun();
  compiler->LoadTrees();
  compiler->PrepareBrowseSequences();
  struct Expected { int id; const char* before; const char* after; };
  const Expected expected[] = {{1, "", ""},          {2, "", "T2.html"},        {3, "", ""}, {4, "", ""},
                               {5, "T1.html", "T2.html"}, {6, "T1.html", "T3.html"}, {7, "T2.html", ""}};
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.id);
    QString before, after;
    compiler->GetAutoBrowseBeforeAndAfter(e.id, before, after);
    EXPECT_EQ(before, QLatin1String(e.before));
    EXPECT_EQ(after, QLatin1String(e.after));
  }
}

TEST_F(HtmlHelpTest, NonScrollingRegionWithBrowseButtons) {
  module->db->Execute(u"UPDATE Topics SET RVNonscroll = ? WHERE ID = 2"_s, {PageDocument(u"Header of the page"_s)});
  module->SetProjectProperty(ProjectProp::HtmlNonscrollRegion, u"Y"_s);
  module->SetProjectProperty(ProjectProp::HtmlBrowseButtons, u"Y"_s);
  module->SetProjectProperty(ProjectProp::BrowseImagePrevious, u"prev.gif"_s);
  module->SetProjectProperty(ProjectProp::BrowseImageNext, u"next.gif"_s);
  auto compiler = NewCompiler();
  compiler->PrepareRun();
  ASSERT_TRUE(compiler->CompileHtmlHelpCheckBasics());
  ASSERT_TRUE(compiler->WriteSources());
  const QByteArray intro = ReadAll(Out(u"Intro.html"_s));
  EXPECT_TRUE(intro.contains("<div id=\"TQNonScroll\">")) << intro.constData();
  EXPECT_TRUE(intro.contains("Header of the page"));
  EXPECT_TRUE(intro.contains("<a href=\"Reference.html\"><img src=\"Images/next.gif\" border=\"0\" alt=\"Next topic\"></a>&nbsp;"));
  EXPECT_FALSE(intro.contains("prev.gif"));
  EXPECT_TRUE(intro.contains("src=\"TQNonscroll.js\""));
  EXPECT_TRUE(intro.contains("</div></body></html>"));
  // A page whose region is empty is written without the region's block.
  const QByteArray reference = ReadAll(Out(u"Reference.html"_s));
  EXPECT_FALSE(reference.contains("TQNonScroll")) << reference.constData();
  const QByteArray hhp = ReadAll(Out(u"Guide.hhp"_s));
  EXPECT_TRUE(hhp.contains("TQNonscroll.js\r\nImages/prev.gif\r\nImages/next.gif\r\n")) << hhp.constData();
}

}  // namespace

namespace {

TEST_F(HtmlHelpTest, KeywordFilterByOutput) {
  module->db->Execute(u"UPDATE Topics SET ExcludeWebsiteHelp = 1, ExcludeWxWidgets = 1 WHERE ID = 2"_s);
  module->db->Execute(u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('case', 'intro', 'x')"_s);
  struct Case { const char* keyword; const char* output; bool wx; bool expected; };
  const Case cases[] = {
      {"install", "HtmlHelp", false, true},       // one of two pages excluded by the flag
      {"hidden", "HtmlHelp", false, false},       // its only page is excluded by its conditions
      {"no such keyword", "HtmlHelp", false, true},
      {"first steps", "HtmlHelp", false, true},
      {"first steps", "Website", false, false},
      {"first steps", "Other", false, true},
      {"first steps", "HtmlHelp", true, false},   // the wxWidgets tab adds its own flag
      {"CASE", "HtmlHelp", false, false},         // keywords match in any case, context strings exactly
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keyword) + " " + c.output);
    EXPECT_EQ(IncludeKeyword(*module, QLatin1String(c.keyword), QLatin1String(c.output), c.wx), c.expected);
  }
}

TEST(RemoveWarningsFromCHMErrorLog, DropsTheNotCompiledNoise) {
  QTemporaryDir dir;
  const QString log = dir.filePath(u"Book.err"_s);
  QFile f(log);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("  first  \r\nHHC3015: Warning: An alias has been created to \"x\"\r\nHHC5003: Error: failed\r\nkept one\r\n"
          "The following files were not compiled:\r\nhttp://example.com/a.html\r\nkept two\r\n");
  f.close();
  RemoveWarningsFromCHMErrorLog(log);
  QStringList lines = QString::fromUtf8(ReadAll(log)).split(u"\r\n"_s);
  ASSERT_GE(lines.size(), 3);
  EXPECT_EQ(lines[0], QString(71, u'-'));
  EXPECT_TRUE(lines[1].startsWith(u" Created with Zeruzi on "_s));
  EXPECT_EQ(lines[2], QString(71, u'-'));
  lines = lines.mid(3);
  while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  EXPECT_EQ(lines, (QStringList{u"first"_s, u"kept one"_s, u"kept two"_s}));
  RemoveWarningsFromCHMErrorLog(dir.filePath(u"missing.err"_s));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"missing.err"_s)));
}

}  // namespace

namespace {

TEST_F(HtmlHelpTest, TranslationCompileIsRefusedNotReplacedByTheBaseLanguage) {
  TOutputRegistry outputs;
  RegisterHtmlHelpOutput(outputs);
  TCompileSession session(*module, outputs);
  session.CompileTranslation = true;
  session.TranslationLanguage = u"German"_s;
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_HTMLHELP_TRANSLATION_NOT_AVAILABLE"_s, Ok());
  const TCompileResult result = session.Compile(u"htmlhelp"_s);
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(result.message.contains(u"German"_s));
  EXPECT_FALSE(QFileInfo::exists(Out(u"Guide.hhp"_s)));
}

}  // namespace

namespace {

// A page whose hyperlinks carry the given link ids as their tags.
QByteArray PageWithLinks(const QList<int>& linkIds) {
  rv::TRichViewEdit editor;
  rv::TFontInfo link;
  link.Jump = true;
  const int linkStyle = editor.Style()->AddTextStyle(link);
  rv::TCustomRVData& d = *editor.RVData();
  d.AddNL(u"Links:"_s, 0, 0);
  for (int id : linkIds) {
    d.Add(u"link %1"_s.arg(id), linkStyle);
    d.SetItemTag(d.ItemCount() - 1, QString::number(id));
  }
  editor.Format();
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  editor.SaveRVFToStream(out);
  return out.data();
}

TEST_F(HtmlHelpTest, LinkTargetsByLinkKind) {
  struct Link { int id; const char* type; const char* to; const char* bookmark; const char* window; const char* href; };
  const Link links[] = {
      {101, "T", "Reference", "", "", "href=\"Reference.html\""},
      {102, "T", "Reference", "Step1 [25]", "", "href=\"Reference.html#Step1\""},
      {103, "T", "Intro", "Top", "", "href=\"#Top\""},
      {104, "T", "Reference", "", "Second", "href=\"JavaScript:TQHHSW104.Click()\""},
      {105, "I", "http://example.com/", "", "", "href=\"http://example.com/\""},
      {106, "P", "Pop", "", "", "DisplayHtmlPopup("},
      {107, "M", "ExecFile('mailto:someone@example.com')", "", "", "href=\"mailto:someone@example.com\""},
  };
  QList<int> ids;
  for (const Link& l : links) {
    module->db->Execute(u"INSERT INTO Links (LinkID, LinkToCS, LinkType, LinkFromCS, Bookmark, Window) "
                        "VALUES (?, ?, ?, 'Intro', ?, ?)"_s,
                        {l.id, QLatin1String(l.to), QLatin1String(l.type), QLatin1String(l.bookmark), QLatin1String(l.window)});
    ids << l.id;
  }
  module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 2"_s, {PageWithLinks(ids)});
  auto compiler = NewCompiler();
  compiler->PrepareRun();
  ASSERT_TRUE(compiler->CompileHtmlHelpCheckBasics());
  ASSERT_TRUE(compiler->WriteSources());
  const QByteArray page = ReadAll(Out(u"Intro.html"_s));
  for (const Link& l : links) {
    SCOPED_TRACE(l.id);
    EXPECT_TRUE(page.contains(l.href)) << page.constData();
  }
  // The secondary window's object stands before the end of the body, once.
  EXPECT_EQ(page.count("<object id=\"TQHHSW104\""), 1);
  EXPECT_TRUE(page.contains("<param name=\"Window\" value=\"Second\">"));
  EXPECT_TRUE(page.contains("<param name=\"Item1\" value=\";Guide.chm::/Reference.html\">"));
  EXPECT_TRUE(page.contains("src=\"TQHtmlPopups.js\""));
}

}  // namespace

namespace {

QByteArray PageWithMarkers() {
  rv::TRichViewEdit editor;
  rv::TCustomRVData& d = *editor.RVData();
  const auto control = [](const char* className, const QString& caption, const QString& hint) {
    auto c = std::make_unique<rv::TRVGenericControl>(QLatin1String(className));
    c->Caption = caption;
    c->Hint = hint;
    return c;
  };
  d.AddNL(u"before"_s, 0, 0);
  d.AddControl(u"c1"_s, control("TCondition", u"7"_s, u"IF"_s), 0, rv::rvvaBaseline);
  d.Add(u"hidden by condition"_s, 0);
  d.AddControl(u"c2"_s, control("TCondition", u"7"_s, u"END"_s), 0, rv::rvvaBaseline);
  d.AddControl(u"c3"_s, control("TCondition", u"8"_s, u"IF"_s), 0, rv::rvvaBaseline);
  d.Add(u"kept by condition"_s, 0);
  d.AddControl(u"c4"_s, control("TCondition", u"8"_s, u"END"_s), 0, rv::rvvaBaseline);
  d.AddNL(QString(), 0, 0);
  d.AddControl(u"e1"_s, control("TExpandablePara", u"300"_s, u"BEGIN"_s), 0, rv::rvvaBaseline);
  d.AddNL(u"expandable text"_s, 0, 0);
  d.AddControl(u"e2"_s, control("TExpandablePara", u"300"_s, u"END"_s), 0, rv::rvvaBaseline);
  auto tag = control("TorvButtonPanel", {}, {});
  tag->Extra.push_back({u"Lines.Strings"_s, rv::TStoredValue::FromStringList({u"<b>raw</b>"_s, u"<i>two</i>"_s})});
  d.AddNL(QString(), 0, 0);
  d.AddControl(u"t1"_s, std::move(tag), 0, rv::rvvaBaseline);
  editor.Format();
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  editor.SaveRVFToStream(out);
  return out.data();
}

TEST_F(HtmlHelpTest, ConditionsExpandableParagraphsAndTagButtons) {
  module->db->Execute(u"INSERT INTO Conditions (ID, Condition, Use) VALUES (7, 'Draft', 0)"_s);
  module->db->Execute(u"INSERT INTO Conditions (ID, Condition, Use) VALUES (8, 'Final', 1)"_s);
  module->db->Execute(u"INSERT INTO Links (LinkID, LinkToCS, LinkType, LinkFromCS, Bookmark) "
                      "VALUES (300, '', 'X', 'Intro', 'none')"_s);
  module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 2"_s, {PageWithMarkers()});
  auto compiler = NewCompiler();
  compiler->PrepareRun();
  ASSERT_TRUE(compiler->CompileHtmlHelpCheckBasics());
  ASSERT_TRUE(compiler->WriteSources());
  const QByteArray page = ReadAll(Out(u"Intro.html"_s));
  EXPECT_FALSE(page.contains("hidden by condition")) << page.constData();
  EXPECT_TRUE(page.contains("kept by condition"));
  EXPECT_FALSE(page.contains("[$X$"));
  EXPECT_TRUE(page.contains("<DIV ID=\"ExpPara300\" style=\"display:none\">")) << page.constData();
  EXPECT_FALSE(page.contains("[$BEGIN_DIV]"));
  EXPECT_FALSE(page.contains("[$END_DIV]"));
  EXPECT_EQ(page.count("<DIV ID=\"ExpPara300\""), 1);
  EXPECT_EQ(page.count("</DIV>"), 1);
  EXPECT_TRUE(page.contains("<b>raw</b>\r\n<i>two</i>\r\n")) << page.constData();
}

}  // namespace

namespace {

QByteArray Utf16Blob(const QString& text) {
  QByteArray blob("\xff\xfe", 2);
  blob.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  return blob;
}

TEST_F(HtmlHelpTest, CharacterSetAndUserSections) {
  const QString greek = CharsetNumberToCharsetName(u"161"_s);
  ASSERT_FALSE(greek.isEmpty());
  module->SetProjectProperty(ProjectProp::CharsetName, greek);
  module->SetProjectProperty(ProjectProp::DialogFontName, u"Arial"_s);
  module->SetProjectProperty(ProjectProp::DialogFontSize, u"10"_s);
  module->db->Execute(u"UPDATE Topics SET Title = ? WHERE ID = 5"_s, {QString::fromUtf8("Αναφορά")});
  // User sections are UTF-16 with a mark; one that reads "?" adds nothing.
  module->db->Execute(u"UPDATE Project SET HhpOptions = ?, HhpMergeFiles = ?, HhpAlias = ?"_s,
                      {Utf16Blob(u"Auto Index=Yes\r\n"_s), Utf16Blob(u"Other.chm"_s), Utf16Blob(u"?"_s)});
  auto compiler = NewCompiler();
  compiler->PrepareRun();
  ASSERT_TRUE(compiler->CompileHtmlHelpCheckBasics());
  ASSERT_TRUE(compiler->WriteSources());
  const QByteArray hhc = ReadAll(Out(u"Guide.hhc"_s));
  EXPECT_TRUE(hhc.contains("  <param name=\"Font\" value=\"Arial,10,161\">\r\n"));
  // The title in the code page of the character set (1253), not UTF-8.
  EXPECT_TRUE(hhc.contains("value=\"\xc1\xed\xe1\xf6\xef\xf1\xdc\"")) << hhc.constData();
  const QByteArray hhp = ReadAll(Out(u"Guide.hhp"_s));
  EXPECT_TRUE(hhp.contains("Default Font=Arial,10,161\r\n"));
  EXPECT_TRUE(hhp.contains("TITLE=The Guide\r\nAuto Index=Yes\r\n \r\n[WINDOWS]")) << hhp.constData();
  EXPECT_TRUE(hhp.contains("[MERGE FILES]\r\nOther.chm\r\n"));
  EXPECT_TRUE(hhp.contains("[ALIAS]\r\nIntro=Intro.html\r\nReference=Reference.html\r\n \r\n[TEXT POPUPS]"));
}

}  // namespace

namespace {

TEST_F(HtmlHelpTest, CompilerFailureIsShownWithItsLog) {
  auto fake = std::make_shared<FakeProcessRunner>();
  fake->OnRun = [](const FakeProcessRunner::TCall&) {
    TProcessResult r;
    r.started = true;
    r.exitCode = 1;
    r.output = "This HHP CHM project seems corrupt\n";
    return r;
  };
  InstallProcessRunner(fake);
  auto shell = std::make_shared<RecordingShell>();
  InstallShellLauncher(shell);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_HTMLHELP_COMPILE_FAILED"_s, Ok());
  auto compiler = NewCompiler();
  const bool ok = compiler->CompileHtmlHelp();
  InstallShellLauncher(nullptr);
  EXPECT_FALSE(ok);
  ASSERT_EQ(fake->Calls.size(), 1);
  EXPECT_EQ(fake->Calls[0].workingDir, output);
  EXPECT_EQ(fake->Calls[0].args, (QStringList{u"--html-scan"_s, Out(u"Guide.hhp"_s)}));
  ASSERT_EQ(shell->Calls.size(), 1);
  EXPECT_EQ(shell->Calls[0].target, Out(u"Guide.err"_s));
  const QByteArray log = ReadAll(Out(u"Guide.err"_s));
  EXPECT_TRUE(log.contains("This HHP CHM project seems corrupt"));
  EXPECT_TRUE(log.contains("Compiler exit code: 1"));
}

}  // namespace

namespace {

QByteArray PageWithHotImage() {
  rv::TRichViewEdit editor;
  rv::TCustomRVData& d = *editor.RVData();
  d.AddNL(u"Picture:"_s, 0, 0);
  auto image = std::make_unique<rv::TRVGenericControl>(u"TtqHotImage"_s);
  image->Width = 20;
  image->Height = 10;
  const auto spot = [](int id, const QString& hint, int x) {
    return rv::TStoredProperties{{u"Hint"_s, rv::TStoredValue::FromString(hint)},
                                 {u"ID"_s, rv::TStoredValue::FromInt(id)},
                                 {u"JumpType"_s, rv::TStoredValue::FromInt(id)},
                                 {u"X"_s, rv::TStoredValue::FromInt(x)},
                                 {u"Y"_s, rv::TStoredValue::FromInt(1)},
                                 {u"Width"_s, rv::TStoredValue::FromInt(5)},
                                 {u"Height"_s, rv::TStoredValue::FromInt(4)}};
  };
  image->Extra = {{u"ImageName"_s, rv::TStoredValue::FromString(u"pic.png"_s)},
                  {u"ActualWidth"_s, rv::TStoredValue::FromInt(40)},
                  {u"ActualHeight"_s, rv::TStoredValue::FromInt(20)},
                  {u"HtmlAltText"_s, rv::TStoredValue::FromString(u"A \"picture\""_s)},
                  {u"HtmlAlignment"_s, rv::TStoredValue::FromInt(2)},
                  {u"HotSpots"_s, rv::TStoredValue::FromCollection({spot(0, u"Reference#Step1"_s, 0),
                                                                    spot(1, u"Pop"_s, 6),
                                                                    spot(4, u"just a hint"_s, 12)})}};
  d.AddControl(u"img"_s, std::move(image), 0, rv::rvvaBaseline);
  editor.Format();
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  editor.SaveRVFToStream(out);
  return out.data();
}

TEST_F(HtmlHelpTest, PictureWithHotspotsBecomesAnImageMap) {
  QDir().mkpath(plIni.DirSharedImages);
  QImage picture(40, 20, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  ASSERT_TRUE(picture.save(plIni.DirSharedImages + u"/pic.png"_s));
  module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 2"_s, {PageWithHotImage()});
  auto compiler = NewCompiler();
  compiler->PrepareRun();
  ASSERT_TRUE(compiler->CompileHtmlHelpCheckBasics());
  ASSERT_TRUE(compiler->WriteSources());
  const QByteArray page = ReadAll(Out(u"Intro.html"_s));
  EXPECT_TRUE(page.contains("<img border=\"0\" src=\"Images/pic.png\" usemap=\"#map1\" alt=\"A &quot;picture&quot;\" "
                            "align=\"right\" width=\"20\" height=\"10\"><map name=\"map1\">"))
      << page.constData();
  EXPECT_TRUE(page.contains("<area shape=\"RECT\" coords=\"0,1,5,5,\" HREF=\"Reference.html#Step1\">"));
  EXPECT_TRUE(page.contains("<area shape=\"RECT\" coords=\"6,1,11,5,\" HREF=\"JavaScript:DisplayHtmlPopup("));
  EXPECT_TRUE(page.contains("<area shape=\"RECT\" coords=\"12,1,17,5,\" nohref alt=\"just a hint\"></map>"));
  // Shown at half its size: the output gets the picture as shown.
  EXPECT_EQ(QImage(Out(u"Images/pic.png"_s)).size(), QSize(20, 10));
  EXPECT_TRUE(ReadAll(Out(u"Guide.hhp"_s)).contains("\r\nImages/pic.png\r\n"));
}

}  // namespace
