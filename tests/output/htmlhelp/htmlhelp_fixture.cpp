// htmlhelp_fixture.cpp
#include "htmlhelp_fixture.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>
#include <QUrl>

#include <chm_lib.h>

#include "compile/command_line_compile.h"
#include "compile/compile_registry.h"
#include "compile/topic_html_writer.h"
#include "output/htmlhelp/htmlhelp_output.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvcontrol.h"
#include "platform/sys/process.h"
#include "store/property_indexes.h"

using namespace Qt::StringLiterals;

namespace zeruzi::test {

// Sets up the project that the HTML Help tests compile and gives them the means to read back what
// was written. SetUp first fills the project file through Exec, then opens it through module and
// stores page texts and options there, so a test can change rows before it makes a compiler.
// NewCompiler works on that open module, while CompileFromSettingsFile stores the options, closes
// the project and goes through the command line's own path. ReadAll reads single output files and
// ChmEntries lists a compiled one.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::set<QString> ChmEntries(const QString& file) {
  std::set<QString> entries;
  chmFile* chm = chm_open(QFile::encodeName(file).constData());
  // A file that cannot be opened gives an empty set, so callers check for that before they look
  // for an entry.
  if (!chm) return entries;
  // The library takes a plain function pointer, so the lambda captures nothing and gets the set
  // through the context argument.
  chm_enumerate(chm, CHM_ENUMERATE_ALL,
                [](chmFile*, chmUnitInfo* ui, void* context) {
                  static_cast<std::set<QString>*>(context)->insert(QString::fromUtf8(ui->path));
                  return CHM_ENUMERATOR_CONTINUE;
                },
                &entries);
  chm_close(chm);
  return entries;
}

void CompareWithGolden(const QString& written, const QString& goldenName) {
  const QByteArray actual = ReadAll(written);
  // A missing or empty output stops here, before it could replace the golden file. The assertion
  // leaves only this function; the calling test goes on.
  ASSERT_FALSE(actual.isEmpty()) << written.toStdString();
  const QString golden = QStringLiteral(ZERUZI_HTMLHELP_GOLDEN_DIR) + u'/' + goldenName;
  if (qEnvironmentVariableIsSet("ZERUZI_UPDATE_GOLDEN")) {
    // The inner scope closes the file, so the new content is on disk before the comparison below
    // reads it.
    QFile f(golden);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(actual);
  }
  EXPECT_EQ(actual, ReadAll(golden)) << goldenName.toStdString();
}

QString Chromium() {
  for (const char* name : {"chromium", "chromium-browser", "google-chrome"}) {
    const QString path = QStandardPaths::findExecutable(QLatin1String(name));
    if (!path.isEmpty()) return path;
  }
  return {};
}

// The DOM Chromium holds after loading file and running its scripts.
QString DumpDom(const QString& file) {
  // Without a browser the program name is empty, nothing starts and the wait below fails at once,
  // giving an empty result.
  QProcess browser;
  browser.start(Chromium(), {u"--headless"_s, u"--no-sandbox"_s, u"--disable-gpu"_s, u"--allow-file-access-from-files"_s,
                             u"--virtual-time-budget=3000"_s, u"--dump-dom"_s, QUrl::fromLocalFile(file).toString()});
  if (!browser.waitForFinished(60000)) {
    browser.kill();
    // The second wait lets the killed process end before its QProcess object is destroyed.
    browser.waitForFinished();
    return {};
  }
  return QString::fromUtf8(browser.readAllStandardOutput());
}

void HtmlHelpTest::SetUp() {
  StoreTest::SetUp();
  InstallTopicHtmlWriter();
  // As at start-up: stored anchor buttons load as buttons with their hints.
  rv::RegisterGenericControlClasses();
  project = MakeProject(u"Guide"_s);
  // A heading with two topics (one excluded from HTML Help by its flag), a
  // topic excluded by its conditions, and a top-level reference page.
  Exec(project, u"DELETE FROM Topics"_s);
  // The fields flag and revised fill ExcludeHtmlHelp and Revised. Topics 2 and 3 lie below heading
  // 1; the others stand at the top level.
  struct Row { int id, parent, seq; const char* title; const char* type; int image; const char* cs; int help; int flag; int revised; };
  const Row rows[] = {
      {1, 0, 1, "Getting Started", "H", 1, "GettingStarted", 10, 0, 0},
      {2, 1, 1, "Intro & \"Overview\"", "T", 9, "Intro", 11, 0, 0},
      {3, 1, 2, "Setup", "T", 9, "Setup", 12, 1, 0},
      {4, 0, 2, "Legacy", "T", 9, "Legacy", 13, 0, 1},
      {5, 0, 3, "Reference", "T", 9, "Reference", 14, 0, 0},
  };
  for (const Row& r : rows) {
    // Each arg call replaces the lowest marker left, so a title must not hold a percent sign
    // followed by a digit. Doubling the single quotes keeps a title inside its SQL literal.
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
  // These rows name a keyword by its text and a topic by its context string, not by IDs. The
  // keyword install leads to Intro and to the flagged Setup, while hidden leads to Legacy alone.
  Exec(project, u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('install', 'Intro', 'x')"_s);
  Exec(project, u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('install', 'Setup', 'x')"_s);
  Exec(project, u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('first steps', 'Intro', 'x')"_s);
  Exec(project, u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('hidden', 'Legacy', 'x')"_s);
  Exec(project, u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('reference', 'Reference', 'x')"_s);
  ASSERT_TRUE(module->OpenProjectDatabase(project, false));
  for (int id = 1; id <= 5; ++id) {
    // The document is bound as a value, so its bytes need no SQL quoting.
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
  // The folder lies beside the project file; Out builds its paths from it.
  output = QFileInfo(project).absolutePath() + u"/HtmlHelp"_s;
}

void HtmlHelpTest::TearDown() {
  // Takes out a runner that a test installed, so that it does not stay for the next test.
  InstallProcessRunner(nullptr);
  StoreTest::TearDown();
}

std::unique_ptr<THtmlHelpCompiler> HtmlHelpTest::NewCompiler() {
  auto c = std::make_unique<THtmlHelpCompiler>(*module, nullptr);
  // A fixed time keeps output that carries the date the same from run to run.
  c->Now = [] { return QDateTime(QDate(2026, 12, 17), QTime(9, 30, 0)); };
  return c;
}

int HtmlHelpTest::CompileFromSettingsFile(QString& printed) {
  // The run below reads the project from disk, so options set only in memory have to be stored
  // before the project closes.
  module->db->Execute(u"UPDATE Project SET Properties = ?"_s, {module->rvProperties.ToStoredBytes()});
  module->CloseProjectDatabase();
  const QString settings = tmp.path() + u"/compile.ini"_s;
  QFile f(settings);
  if (!f.open(QIODevice::WriteOnly) || f.write("[Compile Options]\r\nFormatToCompileTo=htmlhelp\r\n") < 0) return -1;
  // Closing writes out the buffered text before the run opens the file by its path.
  f.close();
  TOutputRegistry outputs;
  RegisterHtmlHelpOutput(outputs);
  QTextStream out(&printed);
  const int code = RunCommandLineCompile(project, settings, outputs, out);
  out.flush();
  return code;
}

QByteArray PageWithHotImage(const std::vector<TSpotCase>& targets) {
  rv::TRichViewEdit editor;
  rv::TCustomRVData& d = *editor.RVData();
  d.AddNL(u"Picture:"_s, 0, 0);
  auto image = std::make_unique<rv::TRVGenericControl>(u"TtqHotImage"_s);
  image->Width = 20;
  image->Height = 10;
  // The kind serves as both ID and JumpType, and the target goes into Hint. Every spot is 5 wide
  // and 4 high, at Y 1.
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
                  {u"HotSpots"_s, rv::TStoredValue::FromCollection([&] {
                     std::vector<rv::TStoredProperties> spots;
                     // The position is worked out before the spot is added: three targets start at
                     // X 0, 6 and 12, with a gap of 1 between them.
                     for (const TSpotCase& target : targets)
                       spots.push_back(spot(target.kind, target.target, 6 * int(spots.size())));
                     return spots;
                   }())}};
  // The control is handed over here, so all its properties have to be set before.
  d.AddControl(u"img"_s, std::move(image), 0, rv::rvvaBaseline);
  editor.Format();
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  editor.SaveRVFToStream(out);
  return out.data();
}

}  // namespace zeruzi::test
