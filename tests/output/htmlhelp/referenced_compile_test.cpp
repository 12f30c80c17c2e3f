// referenced_compile_test.cpp
//
// Compiles of a project (the fixture's Guide) that references two pages of
// another project B: the pages are written from B's current documents with
// B's links and pictures, and a B that cannot be read leaves them to the
// copies the Guide keeps, without a byte of B changing.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>
#include <QTextStream>

#include "compile/command_line_compile.h"
#include "compile/compile_registry.h"
#include "htmlhelp_fixture.h"
#include "import/referenced_compile_source.h"
#include "import/referenced_page_adding.h"
#include "import/tq_dm2.h"
#include "output/htmlhelp/htmlhelp_output.h"
#include "pages/stored_page_container.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvcontrol.h"
#include "platform/sys/shell.h"
#include "store/property_indexes.h"

using namespace zeruzi;
using namespace zeruzi::test;
using namespace Qt::StringLiterals;

namespace {

// A stored page of B: its text, hyperlinks with the given LinkIDs and, when
// picture is set, a picture from B's Images folder shown at its own size.
QByteArray StoredPage(const QString& text, const QList<int>& linkIds, const QString& picture = {}) {
  rv::TRichViewEdit editor;
  rv::TFontInfo link;
  link.Jump = true;
  const int linkStyle = editor.Style()->AddTextStyle(link);
  rv::TCustomRVData& d = *editor.RVData();
  d.AddNL(text, 0, 0);
  for (int id : linkIds) {
    d.Add(u"link %1"_s.arg(id), linkStyle);
    d.SetItemTag(d.ItemCount() - 1, QString::number(id));
  }
  if (!picture.isEmpty()) {
    auto image = std::make_unique<rv::TRVGenericControl>(u"TtqHotImage"_s);
    image->Width = 16;
    image->Height = 8;
    image->Extra = {{u"ImageName"_s, rv::TStoredValue::FromString(picture)},
                    {u"ActualWidth"_s, rv::TStoredValue::FromInt(16)},
                    {u"ActualHeight"_s, rv::TStoredValue::FromInt(8)}};
    d.AddControl(u"img"_s, std::move(image), 0, rv::rvvaBaseline);
  }
  editor.Format();
  QBuffer document;
  document.open(QIODevice::ReadWrite);
  editor.SaveRVFToStream(document);
  document.seek(0);
  QBuffer container;
  CompressStreamVar(document, container);
  return container.data();
}

void RunOn(const QString& path, const QString& sql, const QVariantList& values = {}) {
  zdb::TADOConnection db(nullptr, u"fixture"_s);
  db.Open(path);
  db.Execute(sql, values);
  db.Close();
}

class ReferencedCompileTest : public HtmlHelpTest {
 protected:
  void SetUp() override {
    HtmlHelpTest::SetUp();
    I_REFERENCED_PROJECT_IDS.fill(0);
    BO_NOTIFY_REFERENCED_UNAVAILABLE = false;
    b = MakeProject(u"B"_s);
    RunOn(b, u"DELETE FROM Topics"_s);
    RunOn(b, u"DELETE FROM Links"_s);
    const QString images = QFileInfo(b).absolutePath() + u"/Images"_s;
    QDir().mkpath(images);
    QImage picture(16, 8, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(images + u"/bpic.png"_s));
    // Link 900 exists only in B; link 901 exists in both projects with different targets.
    RunOn(b, u"INSERT INTO Links (LinkID, LinkToCS, LinkType, LinkFromCS) VALUES (900, 'BTwo', 'T', 'BOne')"_s);
    RunOn(b, u"INSERT INTO Links (LinkID, LinkToCS, LinkType, LinkFromCS, Bookmark) "
           "VALUES (901, 'BTwo', 'T', 'BOne', 'Part2')"_s);
    module->db->Execute(u"DELETE FROM Links WHERE LinkID IN (900, 901)"_s);
    module->db->Execute(u"INSERT INTO Links (LinkID, LinkToCS, LinkType, LinkFromCS) VALUES (901, 'Intro', 'T', 'BOne')"_s);
    for (const auto& [id, cs, text, picture] :
         {std::tuple{11, "BOne", "Old text of B one", u"bpic.png"_s}, std::tuple{12, "BTwo", "Old text of B two", QString()}}) {
      RunOn(b, u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ImageIndex, HelpID, ContextString, RV, "
             "ReferencedProject, ReferencedID, StatusIndex, ModifiedDateTime) "
             "VALUES (?, 0, ?, ?, 'T', 9, ?, ?, ?, 0, 0, 2, '2026-12-01 10:00:00')"_s,
          {id, id, QLatin1String(cs), 500 + id, QLatin1String(cs),
           StoredPage(QLatin1String(text), id == 11 ? QList<int>{900, 901} : QList<int>{}, picture)});
    }
    registerId = RegisterB();
    Tdm2 chosen(nullptr, module.get());
    ASSERT_TRUE(chosen.OpenProjectDatabase(b, true));
    TAddReferencedPagesRequest request;
    request.registerId = registerId;
    request.projectName = u"B"_s;
    request.sourceIds = {11, 12};
    ASSERT_EQ(AddReferencedPages(*module, chosen, request).newIds.size(), 2);
    // B's author changes the first page after it was referenced; the Guide's copy is not refreshed.
    RunOn(b, u"UPDATE Topics SET RV = ? WHERE ID = 11"_s,
        {StoredPage(u"Current text of B one"_s, {900, 901}, u"bpic.png"_s)});
  }

  int RegisterB() {
    zdb::TDataSet& reg = *module->dsRegister;
    reg.Insert();
    reg.FieldByName(u"ReferencedProject"_s).SetAsString(u"?"_s);
    reg.FieldByName(u"FolderPath"_s).SetAsString(b);
    reg.FieldByName(u"FolderPath2"_s).SetAsString(QString());
    for (const char* count : {"AvailableTopics", "AvailablePopups", "UsedTopics", "UsedPopups"})
      reg.FieldByName(QLatin1String(count)).SetAsInteger(0);
    reg.Post();
    return reg.FieldByName(u"ID"_s).AsInteger();
  }

  // A compiler that reaches B the way start-up wires it.
  std::unique_ptr<THtmlHelpCompiler> ReferencingCompiler() {
    auto compiler = NewCompiler();
    compiler->Hooks.ReferencedProjects = &ReferencedProjectsForCompile;
    return compiler;
  }

  // Compiles with the real compiler through the open data module; true when a .chm was made.
  bool Compile() {
    auto shell = std::make_shared<RecordingShell>();
    InstallShellLauncher(shell);
    auto compiler = ReferencingCompiler();
    // A compile from the window says what it wrote.
    dialogs->Expect(TDialogKind::MessageBox, u"IDS_COMPILE_FINISHED"_s, Ok());
    const bool ok = compiler->CompileHtmlHelp();
    InstallShellLauncher(nullptr);
    EXPECT_TRUE(ok) << compiler->FErrorText.toStdString() << ReadAll(Out(u"Guide.err"_s)).constData();
    return ok && QFileInfo(Out(u"Guide.chm"_s)).size() > 0;
  }

  QString b;
  int registerId = 0;
};

bool HaveChmcmd() { return !QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty(); }

TEST_F(ReferencedCompileTest, CommandLineCompileWritesReferencedPagesFromTheirProject) {
  if (!HaveChmcmd()) GTEST_SKIP() << "chmcmd is not installed";
  const QByteArray bBefore = ReadAll(b);
  module->db->Execute(u"UPDATE Project SET Properties = ?"_s, {module->rvProperties.ToStoredBytes()});
  module->CloseProjectDatabase();
  const QString settings = tmp.path() + u"/compile.ini"_s;
  {
    QFile f(settings);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Compile Options]\r\nFormatToCompileTo=htmlhelp\r\n");
  }
  TOutputRegistry outputs;
  THtmlHelpHooks hooks;
  hooks.ReferencedProjects = &ReferencedProjectsForCompile;
  RegisterHtmlHelpOutput(outputs, hooks);
  QString printed;
  QTextStream out(&printed);
  ASSERT_EQ(RunCommandLineCompile(project, settings, outputs, out), 0) << printed.toStdString();

  const QByteArray one = ReadAll(Out(u"BOne.html"_s));
  EXPECT_TRUE(one.contains("Current text of B one")) << one.constData();
  EXPECT_FALSE(one.contains("Old text of B one"));
  EXPECT_TRUE(ReadAll(Out(u"BTwo.html"_s)).contains("Old text of B two"));
  // Both links are answered by B's Links, also the one the Guide has a link of its own for.
  EXPECT_TRUE(one.contains("href=\"BTwo.html\"")) << one.constData();
  EXPECT_TRUE(one.contains("href=\"BTwo.html#Part2\""));
  EXPECT_FALSE(one.contains("Intro.html"));
  const QString folder = u"Images/Referenced0%1Images"_s.arg(registerId);
  EXPECT_TRUE(one.contains((u"src=\""_s + folder + u"/bpic.png\""_s).toUtf8())) << one.constData();
  EXPECT_EQ(QImage(Out(folder + u"/bpic.png"_s)).size(), QSize(16, 8));
  EXPECT_FALSE(QFileInfo::exists(Out(u"Images/bpic.png"_s)));

  const std::set<QString> entries = ChmEntries(Out(u"Guide.chm"_s));
  for (const QString& name : {u"/BOne.html"_s, u"/BTwo.html"_s, u"/Intro.html"_s, u'/' + folder + u"/bpic.png"_s}) {
    EXPECT_TRUE(entries.count(name)) << name.toStdString();
  }
  EXPECT_EQ(ReadAll(b), bBefore);
}

TEST_F(ReferencedCompileTest, ReferencedProjectsStayOpenInTheMainWindowsModule) {
  RunOn(b, u"UPDATE Topics SET RVNonscroll = ? WHERE ID = 11"_s, {StoredPage(u"Current header of B one"_s, {})});
  module->SetProjectProperty(ProjectProp::HtmlNonscrollRegion, u"Y"_s);
  Tdm2 main(nullptr, module.get());
  dm2 = &main;
  auto compiler = ReferencingCompiler();
  compiler->PrepareRun();
  ASSERT_TRUE(compiler->CompileHtmlHelpCheckBasics());
  const bool written = compiler->WriteSources();
  dm2 = nullptr;
  ASSERT_TRUE(written) << compiler->FErrorText.toStdString();
  EXPECT_TRUE(compiler->FReferencedProjectsOpen);
  const QByteArray one = ReadAll(Out(u"BOne.html"_s));
  EXPECT_TRUE(one.contains("Current text of B one")) << one.constData();
  EXPECT_TRUE(one.contains("Current header of B one")) << one.constData();
  // The compile used the main window's slots and left them open for the next one.
  ASSERT_NE(main.GetReferencedDataSet(registerId, true), nullptr);
  EXPECT_TRUE(main.GetReferencedDataSet(registerId, true)->Active());
}

TEST_F(ReferencedCompileTest, WithoutAReferencedProjectsSourceThePagesComeFromTheStoredCopies) {
  const QByteArray bBefore = ReadAll(b);
  auto compiler = NewCompiler();
  compiler->PrepareRun();
  ASSERT_TRUE(compiler->CompileHtmlHelpCheckBasics());
  ASSERT_TRUE(compiler->WriteSources()) << compiler->FErrorText.toStdString();
  EXPECT_FALSE(compiler->FReferencedProjectsOpen);
  const QByteArray one = ReadAll(Out(u"BOne.html"_s));
  EXPECT_TRUE(one.contains("Old text of B one")) << one.constData();
  EXPECT_TRUE(one.contains("href=\"Intro.html\"")) << one.constData();
  EXPECT_EQ(ReadAll(b), bBefore);
}

TEST_F(ReferencedCompileTest, ProjectLockedByItsAuthorIsPassedOver) {
  const QByteArray bBefore = ReadAll(b);
  zdb::TADOConnection author(nullptr, u"author"_s);
  author.Open(b);
  author.Execute(u"BEGIN EXCLUSIVE"_s);
  Tdm2 main(nullptr, module.get());
  main.SetSlotBusyTimeout(0);
  dm2 = &main;
  auto compiler = ReferencingCompiler();
  compiler->PrepareRun();
  ASSERT_TRUE(compiler->CompileHtmlHelpCheckBasics());
  const bool written = compiler->WriteSources();
  dm2 = nullptr;
  author.Execute(u"ROLLBACK"_s);
  author.Close();
  ASSERT_TRUE(written) << compiler->FErrorText.toStdString();
  const QByteArray one = ReadAll(Out(u"BOne.html"_s));
  EXPECT_TRUE(one.contains("Old text of B one")) << one.constData();
  EXPECT_FALSE(one.contains("Current text of B one"));
  EXPECT_EQ(ReadAll(b), bBefore);
}

enum class Damage { Moved, Garbage, NotAProject, PageGone };
struct UnreadableCase {
  const char* name;
  Damage damage;
  bool notify;              // project property 209: tell the author about a project that does not open
  const char* message;      // the plain message expected, or nullptr
  const char* sharedLink;   // href of the link both projects have: B's when B's Links are readable
};
const UnreadableCase unreadableCases[] = {
    {"moved", Damage::Moved, false, "was not found", "href=\"Intro.html\""},
    {"garbage bytes, author notified", Damage::Garbage, true, "could not be opened", "href=\"Intro.html\""},
    {"garbage bytes, silent", Damage::Garbage, false, nullptr, "href=\"Intro.html\""},
    {"SQLite without the project tables", Damage::NotAProject, false, nullptr, "href=\"Intro.html\""},
    {"page deleted in B", Damage::PageGone, false, nullptr, "href=\"BTwo.html#Part2\""},
};

TEST_F(ReferencedCompileTest, UnreadableProjectLeavesThePagesToTheirStoredCopies) {
  if (!HaveChmcmd()) GTEST_SKIP() << "chmcmd is not installed";
  const QByteArray pristine = ReadAll(b);
  for (const UnreadableCase& c : unreadableCases) {
    SCOPED_TRACE(c.name);
    {
      QFile restore(b);
      ASSERT_TRUE(restore.open(QIODevice::WriteOnly));
      restore.write(pristine);
    }
    switch (c.damage) {
      case Damage::Moved:
        ASSERT_TRUE(QFile::rename(b, b + u".moved"_s));
        break;
      case Damage::Garbage: {
        QFile f(b);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("These bytes are no database at all.\n").repeated(64));
        break;
      }
      case Damage::NotAProject:
        // Its Topics still hold the current page, but a database without the
        // other project tables is nobody's project.
        for (const char* table : {"Project", "Popups", "Links"}) RunOn(b, u"DROP TABLE "_s + QLatin1String(table));
        break;
      case Damage::PageGone:
        RunOn(b, u"DELETE FROM Topics WHERE ID = 11"_s);
        break;
    }
    BO_NOTIFY_REFERENCED_UNAVAILABLE = c.notify;
    if (c.message) dialogs->Expect(TDialogKind::PlainMessage, QLatin1String(c.message), Ok());
    const QByteArray bBefore = ReadAll(b);
    ASSERT_TRUE(Compile());
    const QByteArray one = ReadAll(Out(u"BOne.html"_s));
    EXPECT_TRUE(one.contains("Old text of B one")) << one.constData();
    EXPECT_FALSE(one.contains("Current text of B one"));
    // Without B's Links the Guide's own answer the link they share.
    EXPECT_TRUE(one.contains(c.sharedLink)) << one.constData();
    EXPECT_TRUE(ReadAll(Out(u"BTwo.html"_s)).contains("Old text of B two"));
    if (c.damage == Damage::Moved) {
      // Nothing is made in B's place.
      EXPECT_FALSE(QFileInfo::exists(b));
      ASSERT_TRUE(QFile::rename(b + u".moved"_s, b));
    } else {
      EXPECT_EQ(ReadAll(b), bBefore);
    }
  }
}

}  // namespace
