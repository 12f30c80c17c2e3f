// winhelp_compiler_test.cpp
//
// The WinHelp pass on a real project made from the template: the sources it
// writes, the compiler named by "Settings"/HCW (missing, a fake that writes
// a help file and an error log, one that writes none), the split of topic
// files, and the pure pieces (window lines, link codes, the error-log filter).
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "common/page_document.h"
#include "compile/compile_registry.h"
#include "compile/compile_session.h"
#include "output/winhelp/winhelp_compiler.h"
#include "pages/page_documents.h"
#include "pages/tq_hot_image.h"
#include "platform/richview/richview.h"
#include "platform/richview/rvcontrol.h"
#include "platform/richview/rvdata.h"
#include "platform/db/connection.h"
#include "platform/image/image.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"
#include "translation/store/tr_language_create.h"
#include "translation/store/tr_language_load.h"
#include "store_fixture.h"

using namespace Qt::StringLiterals;

namespace zeruzi::test {
namespace {

// A file that cannot be opened reads as empty. Checks that something is absent would then pass by
// themselves, so they need a check beside them that the file exists or contains something.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds the form in which the project texts are stored: the mark FF FE, then two bytes for each
// UTF-16 unit in the machine's own order. On a little-endian machine "?" becomes FF FE 3F 00.
QByteArray Utf16Stored(const QString& text) {
  QByteArray bytes("\xFF\xFE", 2);
  bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  return bytes;
}

// Each test gets a small project with known rows. Most tests either go through Compile(), which
// takes the registered route of a command-line compile, or build a TWinHelpCompiler themselves
// when they need its clock, its file limit or its error text.
class WinHelpTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    rv::RegisterGenericControlClasses();
    project = MakeProject(u"Guide"_s);
    // The rows that came with the template are removed, so the expected IDs, numbering and file
    // contents depend only on what is inserted here.
    Exec(project, u"DELETE FROM Topics"_s);
    Exec(project, u"DELETE FROM Popups"_s);
    Exec(project, u"DELETE FROM Windows"_s);
    struct Row { int id, parent, seq; const char* title; const char* type; const char* cs; int help; int excluded; int revised; };
    // Only Intro and Reference reach the topic file. Getting Started is a heading and appears in
    // the contents alone, Setup is excluded by its flag, and Legacy is left out because Revised is
    // 1.
    const Row rows[] = {
        {1, 0, 1, "Getting Started", "H", "GettingStarted", 10, 0, 0},
        {2, 1, 1, "Intro", "T", "Intro", 11, 0, 0},
        {3, 1, 2, "Setup", "T", "Setup", 12, 1, 0},
        {4, 0, 2, "Legacy", "T", "Legacy", 13, 0, 1},
        {5, 0, 3, "Reference", "T", "Reference", 14, 0, 0},
    };
    for (const Row& r : rows) {
      // The values are pasted into the SQL text, which works because none of the titles or context
      // strings holds a quote or a percent sign.
      Exec(project, u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ImageIndex, ContextString, HelpID, "
                    "ExcludeWinHelp, Revised, ModifiedDateTime) VALUES (%1, %2, %3, '%4', '%5', 9, '%6', %7, %8, %9, "
                    "'2026-12-01 10:00:00')"_s
                        .arg(r.id).arg(r.parent).arg(r.seq).arg(QLatin1String(r.title)).arg(QLatin1String(r.type))
                        .arg(QLatin1String(r.cs)).arg(r.help).arg(r.excluded).arg(r.revised));
    }
    Exec(project, u"INSERT INTO Popups (ID, Title, ContextString, HelpID, Revised, ExcludeWinHelp) "
                  "VALUES (1, 'Term', 'Term', 20, 0, 0)"_s);
    // The counterpart of Term: ExcludeWinHelp is 1, so its context string must not turn up in the
    // popup file.
    Exec(project, u"INSERT INTO Popups (ID, Title, ContextString, HelpID, Revised, ExcludeWinHelp) "
                  "VALUES (2, 'Hidden', 'HiddenTerm', 21, 0, 1)"_s);
    // The button flags set here are Help Topics, Options and Browse, along with automatic height
    // and keep on top. They lead to the 4868 and the f3 in the expected [WINDOWS] line.
    Exec(project, u"INSERT INTO Windows (Name, Title, Left, Top, Width, Height, BackColorScroll, BackColorNonscroll, "
                  "WAutoSizeHeight, WMaximizeWindow, WKeepOnTop, WBContents, WBIndex, WBHelpTopics, WBFind, WBPrint, "
                  "WBBack, WBOptions, WBBrowse) VALUES ('main', 'My Help', 10, 20, 500, 400, 16777215, 16750950, "
                  "1, 0, 1, 0, 0, 1, 0, 0, 0, 1, 1)"_s);
    Exec(project, u"DELETE FROM Keys"_s);
    Exec(project, u"DELETE FROM KeysTopics"_s);
    Exec(project, u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (1, 0, 1, 'install')"_s);
    Exec(project, u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('install', 'Intro', 'x')"_s);
    ASSERT_TRUE(module->OpenProjectDatabase(project, false));
    // Page contents are binary, so they are bound as parameters. [$TITLE] is a real variable and
    // must be replaced by the topic title, while the two other bracketed pieces only look like the
    // pass's own markers and must come out as typed.
    module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = ?"_s,
                        {PageDocument(u"Intro text [$TITLE] and typed [$#2BAR] with [$X$IF_CON3] kept"_s), 2});
    module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = ?"_s, {PageDocument(u"Reference text"_s), 5});
    // Only Reference gets a nonscrolling region, so the \keepn paragraph expected in the topic
    // file can come from this topic alone.
    module->db->Execute(u"UPDATE Topics SET RVNonscroll = ? WHERE ID = ?"_s, {PageDocument(u"Reference heading"_s), 5});
    module->db->Execute(u"UPDATE Popups SET RV = ? WHERE ID = ?"_s, {PageDocument(u"A term explained"_s), 1});
    module->db->Execute(u"UPDATE Project SET HpjCitation = ?"_s, {Utf16Stored(u"First line\r\nSecond line"_s)});
    module->db->Execute(u"UPDATE Project SET HpjConfig = ?"_s, {Utf16Stored(u"?"_s)});
    // The part after the dot does not reach the names of the written files, which are Guide.hpj,
    // Guide.cnt and so on. The heading comment in the .bas file still shows the full Guide.Manual.
    module->SetProjectProperty(ProjectProp::OutputFileName, u"Guide.Manual"_s);
    module->SetProjectProperty(ProjectProp::HelpTitle, u"The Guide"_s);
    module->SetProjectProperty(ProjectProp::HelpLanguage, u"English (United States)"_s);
    module->SetProjectProperty(ProjectProp::MapFileHh, u"Y"_s);
    module->SetProjectProperty(ProjectProp::MapFileBas, u"Y"_s);
    module->SetProjectProperty(ProjectProp::MapFileConstantText, u"Global Const"_s);
    module->SetProjectProperty(ProjectProp::MapFileConstantPrefix, u"HH_"_s);
    folder = plIni.DirWinHelp;
    // The key must be the same string that Compile() passes to the session, because the output is
    // asked for by that name.
    outputs.Add({u"winhelp"_s, [](TCompileSession& s) { return CompileWinHelpOutput(s); }});
  }

  // Runs a whole compile with a fresh session, so no cancel request or translation setting carries
  // over from an earlier one. The copy box follows copyTo at the time of the call.
  TCompileResult Compile() {
    TCompileSession session(*module, outputs);
    session.FCommandLineFormat = u"winhelp"_s;
    session.Controls.SetChecked(u"xbxCopyWinHelpFilesTo"_s, copyTo);
    return session.Compile(u"winhelp"_s);
  }

  QString Out(const QString& name) const { return folder + u'/' + name; }

  // A compiler stand-in: a script that writes what the real one would.
  QString FakeCompiler(const QString& body) {
    // Writes the script, makes it executable and enters it as the HCW setting, so the next compile
    // starts it. The file is closed first because a program still open for writing cannot be
    // started on Linux.
    const QString path = tmp.filePath(u"hcw.sh"_s);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(("#!/bin/sh\n" + body + "\n").toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    IniWriteString(plIni.IniFile, u"Settings"_s, u"HCW"_s, path);
    return path;
  }

  // The language French added to the project and loaded, as the window does.
  void AddFrench() {
    TNewTrLanguage request;
    request.language = u"French"_s;
    request.lid = u"0x040c"_s;
    // A failed ASSERT leaves only this helper and not the test that called it. Callers therefore
    // check HasFatalFailure() before they use the translation database.
    ASSERT_TRUE(AddTranslationLanguage(*module, request).ok);
    TTrLanguageViews views;
    ASSERT_TRUE(LoadTranslationLanguage(*module, u"French"_s, views));
  }

  QString project, folder;
  TOutputRegistry outputs;
  bool copyTo = false;
};

// The lack of a compiler is no error: the compile succeeds, writes its sources and reports the
// missing setting in the message. The rest of the test compares those sources with the rows from
// SetUp.
TEST_F(WinHelpTest, WithoutACompilerEverySourceIsWrittenAndTheSettingIsNamed) {
  const TCompileResult result = Compile();
  ASSERT_TRUE(result.ok) << result.message.toStdString();
  // The author is told which Program Settings box to fill, never an internal key.
  EXPECT_EQ(result.message, GetUIText(u"IDS_2_HCW_COMPILER_MISSING"_s)
                                .replace(u"%s"_s, u"the \"WinHelp compiler (program or folder)\" box in Program Settings is empty"_s));
  EXPECT_FALSE(result.message.contains(u"HCW"_s)) << result.message.toStdString();
  // Without a compiler there is no .hlp file to name, so the project file is given as the result.
  EXPECT_EQ(result.outputFile, Out(u"Guide.hpj"_s));
  // The popup file is number 002 because its count goes on from the single topic file. The P only
  // marks it as a popup file.
  for (const char* name : {"Guide001.rtf", "GuideP002.rtf", "Guide.hpj", "Guide.cnt", "Guide.hh", "Guide.bas"}) {
    EXPECT_TRUE(QFileInfo::exists(Out(QLatin1String(name)))) << name;
  }
  const QByteArray topics = ReadAll(Out(u"Guide001.rtf"_s));
  const QByteArray popups = ReadAll(Out(u"GuideP002.rtf"_s));
  // The author's own text that reads like a marker comes out as typed; no marker of the pass is left.
  const QByteArray typed = "Intro text Intro and typed [$#2BAR] with [$X$IF_CON3] kept";
  EXPECT_TRUE(topics.contains(typed)) << topics.constData();
  // The loop works on copies, so the typed sentence can be taken out before the search for
  // leftover markers without changing the arrays checked further down. An unequal count of braces
  // would mean a group that was never opened or closed.
  for (QByteArray rtf : {topics, popups}) {
    rtf.replace(typed, "");
    EXPECT_FALSE(rtf.contains("[$#")) << rtf.constData();
    EXPECT_FALSE(rtf.contains("[$X$")) << rtf.constData();
    EXPECT_EQ(rtf.count('{'), rtf.count('}'));
  }
  // A footnote per compiled topic; excluded ones (flag, condition) and the heading have none.
  EXPECT_TRUE(topics.contains("{\\cs16\\super #} Intro}}"));
  // The closing braces in the pattern tie the match to the end of a footnote. Body text containing
  // the same word would not satisfy it.
  EXPECT_TRUE(topics.contains("{\\cs16\\super #} Reference}}"));
  EXPECT_FALSE(topics.contains("Setup}}"));
  EXPECT_FALSE(topics.contains("Legacy}}"));
  EXPECT_FALSE(topics.contains("GettingStarted"));
  EXPECT_TRUE(topics.contains("{\\cs16\\super K} install}}"));
  EXPECT_TRUE(topics.contains("{\\cs16\\super $} Intro}}"));
  // The region of Reference keeps with the next paragraph; the body's variables are replaced.
  EXPECT_TRUE(topics.contains("{\\pard\\plain \\keepn {"));
  // A page break stands between topics and not after each one, so two topics give exactly one.
  EXPECT_EQ(topics.count("\\page"), 1);  // no page break after the last topic
  EXPECT_TRUE(popups.contains("{\\cs16\\super #} Term}}"));
  EXPECT_FALSE(popups.contains("HiddenTerm"));

  const QString hpj = QString::fromLatin1(ReadAll(Out(u"Guide.hpj"_s)));
  // The fragments span several lines so that the order of entries is checked too. [MAP] lists just
  // the three compiled items with their help IDs, the citation keeps its line break, and the "?"
  // stored for the configuration leaves a line with a single space.
  for (const char* line : {"ERRORLOG=Guide.err\r\n", "LCID=0x0409 0x0 0x0 ;English (United States)\r\n",
                           "REPORT=Yes\r\nTITLE=The Guide\r\n", "CNT=Guide.cnt\r\nCITATION=First line\r\nSecond line\r\n",
                           "BMROOT=..\\Images\r\nHLP=Guide.hlp\r\n", "[FILES]\r\nGuide001.rtf\r\nGuideP002.rtf\r\n",
                           "[MAP]\r\nIntro 11\r\nReference 14\r\nTerm 20\r\n",
                           "[WINDOWS]\r\nmain=\"My Help\",(10,20,500,400),4868,(r16777215),(r16750950),f3\r\n",
                           "[CONFIG]\r\n \r\n[ALIAS]\r\n"}) {
    EXPECT_TRUE(hpj.contains(QLatin1String(line))) << line << "\n" << hpj.toStdString();
  }
  const QString cnt = QString::fromLatin1(ReadAll(Out(u"Guide.cnt"_s)));
  // The first number is the depth in the tree. A heading has no "=" target, while a topic names
  // its context string after it. Setup and Legacy are missing, so Reference follows Intro
  // directly.
  EXPECT_TRUE(cnt.startsWith(u":Base Guide.hlp\r\n:Title The Guide\r\n1 Getting Started\r\n2 Intro=Intro\r\n1 Reference=Reference\r\n"_s))
      << cnt.toStdString();
  const QString bas = QString::fromLatin1(ReadAll(Out(u"Guide.bas"_s)));
  EXPECT_TRUE(bas.contains(u"' Help Context Strings and HelpIDs for Guide.Manual\r\n"_s));
  // Each line joins the constant text, a space, the prefix and the context string, so "Global
  // Const" and "HH_" give "Global Const HH_Intro = 11". The .hh file below uses the bare context
  // string.
  EXPECT_TRUE(bas.contains(u"Global Const HH_Intro = 11\r\nGlobal Const HH_Reference = 14\r\nGlobal Const HH_Term = 20\r\n"_s));
  const QString hh = QString::fromLatin1(ReadAll(Out(u"Guide.hh"_s)));
  EXPECT_TRUE(hh.contains(u"#define Intro 11\r\n#define Reference 14\r\n#define Term 20\r\n"_s)) << hh.toStdString();
  // Every file was renamed into place: no temporary file is left.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files).filter(QRegularExpression(u"\\.[A-Za-z0-9]{6}$"_s)), QStringList());
}

// The project, contents and map files against their expected forms (fixed
// clock); ZERUZI_UPDATE_GOLDEN=1 rewrites them. The language was chosen under
// another UI language: its name still gives its code.
TEST_F(WinHelpTest, ProjectContentsAndMapFilesMatchTheirExpectedForms) {
  module->SetProjectProperty(ProjectProp::HelpLanguage, u"Deutsch (Deutschland)"_s);
  // The map files are made in two passes, each with the other form switched off, because the
  // options dialog lets an author choose only one of them.
  module->SetProjectProperty(ProjectProp::MapFileBas, u"N"_s);
  TCompileSession session(*module, outputs);
  session.FCommandLineFormat = u"winhelp"_s;
  TWinHelpCompiler compiler(*module, &session);
  // The clock is fixed because a moving date would make the comparison with the expected files
  // fail on every other run.
  compiler.Now = [] { return QDateTime(QDate(2026, 12, 17), QTime(9, 30, 0)); };
  ASSERT_EQ(compiler.Compile32bit(), 1) << compiler.FErrorText.toStdString();
  module->SetProjectProperty(ProjectProp::MapFileHh, u"N"_s);
  module->SetProjectProperty(ProjectProp::MapFileBas, u"Y"_s);
  // The second pass writes the project and contents files again in the same folder, so the
  // comparison sees its versions of those two. Guide.hh is still the one from the first pass.
  TWinHelpCompiler basic(*module, &session);
  basic.Now = compiler.Now;
  ASSERT_EQ(basic.Compile32bit(), 1);
  for (const char* name : {"Guide.hpj", "Guide.cnt", "Guide.hh", "Guide.bas"}) {
    SCOPED_TRACE(name);
    const QByteArray actual = ReadAll(Out(QLatin1String(name)));
    // An empty result stops the test here, before an update run could store it as the new expected
    // form.
    ASSERT_FALSE(actual.isEmpty());
    const QString golden = QStringLiteral(ZERUZI_WINHELP_GOLDEN_DIR) + u'/' + QLatin1String(name);
    // In update mode the file object goes out of scope at the end of this block and is thereby
    // closed. The comparison that follows then reads the complete new file and agrees with it.
    if (qEnvironmentVariableIsSet("ZERUZI_UPDATE_GOLDEN")) {
      QDir().mkpath(QStringLiteral(ZERUZI_WINHELP_GOLDEN_DIR));
      QFile f(golden);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(actual);
    }
    EXPECT_EQ(actual, ReadAll(golden));
  }
  EXPECT_TRUE(ReadAll(Out(u"Guide.hpj"_s)).contains("\r\nLCID=0x0407 0x0 0x0 ;Deutsch (Deutschland)\r\n"));
}

// Gives the files to an independent RTF reader, which catches broken structure that searching for
// fragments would miss. Where no soffice is found the test is skipped and not failed.
TEST_F(WinHelpTest, LibreOfficeReadsEachWrittenFileWithItsFootnotes) {
  const QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
  if (soffice.isEmpty()) GTEST_SKIP() << "soffice is not installed";
  ASSERT_TRUE(Compile().ok);
  QProcess lo;
  // A profile folder of its own keeps this run apart from an office that is already open, which
  // would otherwise take over the request and end this process at once.
  lo.start(soffice, {u"-env:UserInstallation="_s + QUrl::fromLocalFile(tmp.filePath(u"lo"_s)).toString(), u"--headless"_s,
                     u"--norestore"_s, u"--convert-to"_s, u"html"_s, u"--outdir"_s, tmp.filePath(u"html"_s),
                     Out(u"Guide001.rtf"_s), Out(u"GuideP002.rtf"_s)});
  // The limit is 240000 ms, or four minutes, since a first start also has to create the profile.
  // The call tells only that the process ended; whether the conversion worked shows in the texts
  // below.
  ASSERT_TRUE(lo.waitForFinished(240000));
  // Tags are removed and runs of white space become one space, so "# Intro" is found even when the
  // footnote mark and its text stood in different elements.
  const auto text = [this](const char* name) {
    return QString::fromUtf8(ReadAll(tmp.filePath(u"html/"_s + QLatin1String(name))))
        .remove(QRegularExpression(u"<[^>]*>"_s))
        .simplified();
  };
  const QString topics = text("Guide001.html");
  for (const char* note : {"# Intro", "$ Intro", "K install", "# Reference", "$ Reference"}) {
    EXPECT_TRUE(topics.contains(QLatin1String(note))) << note << "\n" << topics.toStdString();
  }
  EXPECT_TRUE(topics.contains(u"Reference heading"_s));
  EXPECT_TRUE(topics.contains(u"typed [$#2BAR] with [$X$IF_CON3] kept"_s));
  const QString popups = text("GuideP002.html");
  EXPECT_TRUE(popups.contains(u"# Term"_s)) << popups.toStdString();
  EXPECT_TRUE(popups.contains(u"A term explained"_s));
}

TEST_F(WinHelpTest, AFakeCompilerGivesAHelpFileAFilteredLogAndACopy) {
  // The script leaves with code 3 and writes nothing unless it gets /c and /e as its first two
  // arguments, so a wrong command line shows up as a missing help file. It writes to bare file
  // names, which land in the output folder only if the pass starts it there.
  FakeCompiler(u"test \"$1\" = /c && test \"$2\" = /e || exit 3\n"
               "printf 'help' > Guide.hlp\n"
               "printf 'HC3071: Warning: a picture\\r\\ncontinued here\\r\\n' > Guide.err"_s);
  const QString copies = tmp.filePath(u"copies"_s);
  // The target folder exists before the compile, so the test covers the copying itself and not the
  // creation of a folder.
  QDir().mkpath(copies);
  module->SetProjectProperty(ProjectProp::WinHelpCopyFolder, copies);
  copyTo = true;
  const TCompileResult result = Compile();
  ASSERT_TRUE(result.ok) << result.message.toStdString();
  EXPECT_EQ(result.outputFile, Out(u"Guide.hlp"_s));
  EXPECT_TRUE(result.message.isEmpty()) << result.message.toStdString();
  // Both lines of the fake log belong to one warning and are filtered out. What is left is rule,
  // title and rule, each ending in a line break, so the split gives three parts and an empty
  // fourth.
  const QList<QByteArray> log = ReadAll(Out(u"Guide.err"_s)).split('\n');
  ASSERT_EQ(log.size(), 4);  // the header's three lines and the final line end
  // Splitting at the line feed leaves the carriage return on each part, hence the extra character
  // after the 71 dashes.
  EXPECT_EQ(log[0], QByteArray(71, '-') + '\r');
  EXPECT_TRUE(log[1].startsWith(" Created with Zeruzi on "));
  // The contents file has to travel with the help file, so both are expected in the copy folder.
  EXPECT_TRUE(QFileInfo::exists(copies + u"/Guide.hlp"_s));
  EXPECT_TRUE(QFileInfo::exists(copies + u"/Guide.cnt"_s));
}

// The result is still ok because the pass itself finished. The failure of the external compiler is
// told through the message, and its error line stays in the log, as the filter drops warnings and
// not errors.
TEST_F(WinHelpTest, ACompilerThatLeavesNoHelpFileEndsWithTheFailureNotice) {
  FakeCompiler(u"printf 'HC5011: Error: cannot open\\r\\n' > Guide.err"_s);
  const TCompileResult result = Compile();
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.message, GetUIText(u"IDS_COMPILE_WAS_UNSUCCESSFUL"_s));
  EXPECT_TRUE(ReadAll(Out(u"Guide.err"_s)).contains("HC5011: Error: cannot open"));
}

TEST_F(WinHelpTest, ANonExecutableCompilerCountsAsMissing) {
  const QString path = FakeCompiler(u"exit 0"_s);
  // This takes away the execute right that FakeCompiler gave. The file still exists and is still
  // named in the settings, so the message must give its path and not call the box empty.
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
  const TCompileResult result = Compile();
  ASSERT_TRUE(result.ok);
  EXPECT_TRUE(result.message.contains(u"(the program \""_s + path +
                                      u"\" named in the \"WinHelp compiler (program or folder)\" box in Program Settings cannot be run)"_s))
      << result.message.toStdString();
}

TEST_F(WinHelpTest, TopicFilesSplitAtTheirLimitAndPopupsContinueTheNumbering) {
  TCompileSession session(*module, outputs);
  session.FCommandLineFormat = u"winhelp"_s;
  TWinHelpCompiler compiler(*module, &session);
  // With one topic to a file, Intro and Reference need files 001 and 002, and the popups go on
  // with 003. At the normal limit both topics share 001 and the popup file is 002.
  compiler.TopicsPerFile = 1;
  ASSERT_EQ(compiler.Compile32bit(), 1) << compiler.FErrorText.toStdString();
  EXPECT_EQ(compiler.FRtfFiles, (QStringList{u"Guide001.rtf"_s, u"Guide002.rtf"_s, u"GuideP003.rtf"_s}));
  EXPECT_TRUE(ReadAll(Out(u"Guide001.rtf"_s)).contains("Intro}}"));
  EXPECT_TRUE(ReadAll(Out(u"Guide002.rtf"_s)).contains("Reference}}"));
}

TEST_F(WinHelpTest, AnOldHelpFileThatCannotGoStopsBeforeAnythingIsWritten) {
  QDir().mkpath(Out(u"Guide.hlp"_s) + u"/locked"_s);  // a folder of that name cannot be removed as a file
  const TCompileResult result = Compile();
  EXPECT_FALSE(result.ok);
  // The old help file is removed before the first source is written. A failure there must end the
  // pass with this message and leave no project file behind.
  EXPECT_EQ(result.message, GetUIText(u"IDS_2_CLOSE_HELP_FILE_BEFORE_COMPILE"_s));
  EXPECT_FALSE(QFileInfo::exists(Out(u"Guide.hpj"_s)));
}

TEST_F(WinHelpTest, ChecksRefuseBeforeAnythingIsWritten) {
  // Each case changes one thing in a project or session that is otherwise valid and names the text
  // it must lead to.
  struct Case {
    const char* name;
    std::function<void(Tdm&, TCompileSession&)> arrange;
    const char* key;
  };
  const Case cases[] = {
      {"missing icon", [](Tdm& m, TCompileSession&) { m.SetProjectProperty(ProjectProp::WinHelpIcon, u"/nowhere/help.ico"_s); },
       "IDS_2_ICON_DOESNT_EXIST"},
      {"no file name", [](Tdm& m, TCompileSession&) { m.SetProjectProperty(ProjectProp::OutputFileName, QString()); },
       "IDS_2_ENTER_FILENAME_TITLE"},
      {"umlaut in the name", [](Tdm& m, TCompileSession&) { m.SetProjectProperty(ProjectProp::OutputFileName, u"Hilfe\u00e4"_s); },
       "IDS_2_WINHELP_PLAIN_CHARS_IN_FILENAME"},
      {"translation", [](Tdm&, TCompileSession& s) {
         s.CompileTranslation = true;
         s.TranslationLanguage = u"German"_s;
       }, "IDS_WINHELP_TRANSLATION_NOT_AVAILABLE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The name and icon are put back on every round because the previous case left its bad value
    // in the project. The session is new each time for the same reason, as the last case alters
    // the session itself.
    module->SetProjectProperty(ProjectProp::OutputFileName, u"Guide"_s);
    module->SetProjectProperty(ProjectProp::WinHelpIcon, QString());
    TCompileSession session(*module, outputs);
    session.FCommandLineFormat = u"winhelp"_s;
    c.arrange(*module, session);
    TWinHelpCompiler compiler(*module, &session);
    EXPECT_EQ(compiler.Compile32bit(), 0);
    QString expected = GetUIText(QLatin1String(c.key));
    // Only a text with a %s placeholder is changed by this, so the same line serves the cases that
    // have none.
    expected.replace(u"%s"_s, u"German"_s);
    EXPECT_EQ(compiler.FErrorText, expected);
    EXPECT_FALSE(QFileInfo::exists(Out(u"Guide.hpj"_s)));
  }
}

TEST_F(WinHelpTest, CancelStopsThePassBeforeTheCompilerAndKeepsEarlierFiles) {
  TCompileSession session(*module, outputs);
  session.FCommandLineFormat = u"winhelp"_s;
  // The author presses Cancel while the popup is processed.
  session.OnStatus = [&](const QString& status) {
    // The status text is the hook for the cancel: it is sent while the popup Term is being
    // handled, when the topics are done and the popup file is not yet complete.
    if (status == GetUIText(u"IDS_2_PROCESSING"_s) + u" Term"_s) session.FCancelRequested = true;
  };
  TWinHelpCompiler compiler(*module, &session);
  // With one topic to a file both topic files are finished before the popups begin, so there are
  // earlier files whose survival can be checked.
  compiler.TopicsPerFile = 1;
  EXPECT_EQ(compiler.Compile32bit(), 0);
  // The topic files written before the cancel stay; the popup file is not written.
  EXPECT_TRUE(QFileInfo::exists(Out(u"Guide001.rtf"_s)));
  EXPECT_TRUE(QFileInfo::exists(Out(u"Guide002.rtf"_s)));
  EXPECT_FALSE(QFileInfo::exists(Out(u"GuideP003.rtf"_s)));
  EXPECT_FALSE(QFileInfo::exists(Out(u"Guide.hpj"_s)));
}

// The title of the window "main" fills the gap. It is also saved to the project and not just used
// for this one file, so later compiles find it there.
TEST_F(WinHelpTest, AnEmptyHelpTitleIsTakenFromTheFirstWindow) {
  module->SetProjectProperty(ProjectProp::HelpTitle, QString());
  ASSERT_TRUE(Compile().ok);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::HelpTitle), u"My Help"_s);
  EXPECT_TRUE(ReadAll(Out(u"Guide.hpj"_s)).contains("\r\nTITLE=My Help\r\n"));
}

TEST(WinHelpWindowLine, FlagsAndPlacement) {
  TWinHelpWindow w;
  w.name = u"main"_s;
  w.title = u"My Help"_s;
  w.left = 10;
  w.top = 20;
  w.width = 500;
  w.height = 400;
  w.backColorScroll = 16777215;
  w.backColorNonscroll = 16750950;
  // With no buttons chosen the flag value is 4, and with neither automatic height nor keep on top
  // the line ends after the second colour.
  EXPECT_EQ(WinHelpWindowLine(w), u"main=\"My Help\",(10,20,500,400),4,(r16777215),(r16750950)"_s);
  // The three buttons together add 4864 (256 + 512 + 4096) to the base value of 4, which gives
  // 4868.
  w.helpTopics = w.options = w.browse = true;
  // The last field combines keep on top as 1 and automatic height as 2. Both give f3 and height
  // alone gives f2, but keep on top alone is written as a plain 1 without the f.
  w.keepOnTop = w.autoSizeHeight = true;
  EXPECT_EQ(WinHelpWindowLine(w), u"main=\"My Help\",(10,20,500,400),4868,(r16777215),(r16750950),f3"_s);
  w.autoSizeHeight = false;
  EXPECT_TRUE(WinHelpWindowLine(w).endsWith(u"),1"_s));
  w.keepOnTop = false;
  w.autoSizeHeight = true;
  EXPECT_TRUE(WinHelpWindowLine(w).endsWith(u"),f2"_s));
}

TEST(WinHelpLinkCode, ByLinkType) {
  struct Case {
    const char *type, *to, *bookmark, *window, *file, *code;
  };
  // In the first case the bookmark loses its bracketed part and is joined to the target, giving
  // SetupIntro, and then come >window and @file. The file is kept only for a .hlp extension in
  // either letter case, so Other.chm drops out. A leading % is removed, a macro gets its "!" if it
  // lacks one, and a closing brace is escaped so that it cannot end the RTF group early. The
  // unknown type X gives a single space.
  const Case cases[] = {
      {"T", "Setup", "Intro [see below]", "main2", "Other.HLP", "\\uldb\\v SetupIntro>main2@Other.HLP}"},
      {"T", "Setup", "Intro [see below]", "main2", "Other.chm", "\\uldb\\v SetupIntro>main2}"},
      {"T", "%Overview", "", "", "", "\\uldb\\v Overview}"},
      {"P", "Term", "", "", "", "\\ul\\v Term}"},
      {"M", "!CloseWindow(main)", "", "", "", "\\v !CloseWindow(main)}"},
      {"M", "CloseWindow(main)", "", "", "", "\\v !CloseWindow(main)}"},
      {"I", "http://example.com", "", "", "", "\\uldb\\v !EF(\"http://example.com\",\"\",5,\"\")}"},
      {"I", "notes.txt", "", "", "", "\\uldb\\v !EF(\"notes.txt\",\"\",5,\"\")}"},
      {"I", "ftp://example.com/a.zip", "", "", "", "\\uldb\\v ftp://example.com/a.zip}"},
      {"X", "anything", "", "", "", " "},
      {"T", "odd}name", "", "", "", "\\uldb\\v odd\\}name}"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WinHelpLinkCode(QLatin1String(c.type), QLatin1String(c.to), QLatin1String(c.bookmark),
                              QLatin1String(c.window), QLatin1String(c.file)),
              QLatin1String(c.code))
        << c.type << " " << c.to;
  }
}

TEST(WinHelpErrorLog, WarningsAndTheirContinuationLinesGo) {
  const QByteArray rule(71, '-');
  // The filter always puts this three-line heading first, even when nothing of the log is kept.
  const QByteArray header = rule + "\r\nH\r\n" + rule + "\r\n";
  struct Case {
    const char* log;
    QByteArray filtered;
  };
  // A warning takes the one line after it along. In the second case the line after HC1012 is
  // itself a warning, so "next" goes with HC4012 and "Kept line" stays. In the third the border
  // message goes although it has no code, and the note goes together with the blank line after it.
  const Case cases[] = {
      {"HC3071: Warning\r\ncontinued\r\n", header},
      {"HC1012: Warning\r\nHC4012: Warning\r\nnext\r\nKept line\r\n", header + "Kept line\r\n"},
      {"Table cell borders are not supported.\r\nHC2002: Note: x\r\n\r\nTopics: 3\r\n", header + "Topics: 3\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(FilterWinHelpErrorLog(c.log, u"H"_s), c.filtered) << c.log;
}

// The lone "?" and a column without any bytes both count as no text. The carriage return and line
// feed together make one break, so "a" and "b" come out with no empty line between them.
TEST(WinHelpStoredText, EmptyOrQuestionMarkGivesNoLine) {
  EXPECT_TRUE(WinHelpStoredTextLines(Utf16Stored(u"?"_s)).isEmpty());
  EXPECT_TRUE(WinHelpStoredTextLines(QByteArray()).isEmpty());
  EXPECT_EQ(WinHelpStoredTextLines(Utf16Stored(u"a\r\nb"_s)), (QStringList{u"a"_s, u"b"_s}));
}

TEST_F(WinHelpTest, ATranslationCompileTakesTheLanguagesTitlesAndPages) {
  AddFrench();
  if (HasFatalFailure()) return;
  // The translated topics, popups and windows are reached through this second connection, which
  // AddFrench has opened by loading the language. TranslatedProject is updated through the
  // project's own connection.
  zdb::TADOConnection& tr = *module->dbTr;
  tr.Execute(u"UPDATE TranslatedTopics SET TranslatedTitle = 'Presentation', RVTranslation = ? WHERE ID = 2"_s,
             {PageDocument(u"Texte traduit de [$TITLE]"_s)});
  // The language leaves Reference out of its WinHelp file; the project keeps it.
  tr.Execute(u"UPDATE TranslatedTopics SET ExcludeWinHelp = 1 WHERE ID = 5"_s);
  // The help ID 30 differs from the project's 20, so the [MAP] entry checked below shows which of
  // the two was used.
  tr.Execute(u"UPDATE TranslatedPopups SET TranslatedTitle = 'Terme', HelpID = 30, RVTranslation = ? WHERE ID = 1"_s,
             {PageDocument(u"Un terme traduit"_s)});
  module->db->Execute(u"UPDATE TranslatedProject SET TranslatedHelpTitle = 'Le Guide', TranslatedCopyright = 'Droits', "
             "FontName = 'Tahoma', FontSize = 9, FontCharset = 'ANSI'"_s);
  tr.Execute(u"UPDATE TranslatedWindows SET TranslatedTitle = 'Mon aide' WHERE Name = 'main'"_s);
  const QString base = plIni.DirWinHelp;
  const QString language = plIni.DirTrWinHelp;
  ASSERT_FALSE(language.isEmpty());
  // The folders must differ, or the checks that a file is in one and not in the other would
  // contradict each other.
  ASSERT_NE(language, base);

  TCompileSession session(*module, outputs);
  session.FCommandLineFormat = u"winhelp"_s;
  session.CompileTranslation = true;
  session.TranslationLanguage = u"French"_s;
  TWinHelpCompiler compiler(*module, &session);
  ASSERT_EQ(compiler.Compile32bit(), 1) << compiler.FErrorText.toStdString();
  EXPECT_EQ(compiler.FFolder, language);

  // Sources in the language's folder, the map files in the project's.
  const auto in = [](const QString& folder, const char* name) { return folder + u'/' + QLatin1String(name); };
  for (const char* name : {"Guide.hpj", "Guide.cnt", "Guide001.rtf", "GuideP002.rtf"}) {
    EXPECT_TRUE(QFileInfo::exists(in(language, name))) << name;
    EXPECT_FALSE(QFileInfo::exists(in(base, name))) << name;
  }
  EXPECT_TRUE(QFileInfo::exists(in(base, "Guide.hh")));
  EXPECT_FALSE(QFileInfo::exists(in(language, "Guide.hh")));

  const QByteArray hpj = ReadAll(in(language, "Guide.hpj"));
  for (const char* line : {"\r\nLCID=0x040c 0x0 0x0 ;French\r\n", "\r\nTITLE=Le Guide\r\n", "\r\nCOPYRIGHT=Droits\r\n",
                           "\r\nDEFFONT=Tahoma,9,0\r\n", "\r\nmain=\"Mon aide\",(10,20,500,400)", "\r\nTerm 30\r\n"}) {
    EXPECT_TRUE(hpj.contains(line)) << line << "\n" << hpj.constData();
  }
  const QByteArray topics = ReadAll(in(language, "Guide001.rtf"));
  EXPECT_TRUE(topics.contains("{\\cs16\\super $} Presentation}")) << topics.constData();
  EXPECT_TRUE(topics.contains("Texte traduit de Presentation"));
  // The page must be taken from the translation as a whole; the project's text must not appear
  // beside it.
  EXPECT_FALSE(topics.contains("Intro text"));
  // The search is for the bare word, so neither the title, the context string nor the body of the
  // excluded topic may remain.
  EXPECT_FALSE(topics.contains("Reference")) << topics.constData();
  const QByteArray popups = ReadAll(in(language, "GuideP002.rtf"));
  EXPECT_TRUE(popups.contains("{\\cs16\\super #} Term}") && popups.contains("{\\cs16\\super $} Terme}")) << popups.constData();
  EXPECT_TRUE(popups.contains("Un terme traduit"));
  const QByteArray contents = ReadAll(in(language, "Guide.cnt"));
  EXPECT_TRUE(contents.contains(":Title Le Guide\r\n")) << contents.constData();
  // The shown title is translated but the target after "=" is not, since context strings are
  // shared by all languages and links depend on them.
  EXPECT_TRUE(contents.contains(" Presentation=Intro\r\n")) << contents.constData();
  EXPECT_FALSE(contents.contains("=Reference"));
}

// A page of pictures of the images folder, each shown at its own size or at shown.
QByteArray PicturesDocument(const QStringList& names, const QSize& size, const QSize& shown = {}) {
  rv::TRichView view;
  rv::TCustomRVData& d = *view.RVData();
  d.AddNL(u"Pictures:"_s, 0, 0);
  for (const QString& name : names) {
    auto image = std::make_unique<TtqHotImage>();
    // The document holds just the file name and the sizes. The picture itself must lie in the
    // images folder when the compile looks for it.
    image->ImageName = name;
    image->ImageType = QFileInfo(name).suffix();
    image->ActualWidth = image->Width = size.width();
    image->ActualHeight = image->Height = size.height();
    // A default QSize is invalid, so callers that leave out the last argument keep the picture's
    // own size.
    if (shown.isValid()) {
      image->Width = shown.width();
      image->Height = shown.height();
      image->HelpContext = 1;
    }
    image->WinHelpAlignment = 1;
    // The view takes over ownership of the control here, so all its values have to be set before
    // this call.
    d.AddControl(u"HotImage"_s, std::move(image), 0, rv::rvvaBaseline);
  }
  view.Format();
  QByteArray stored;
  EXPECT_TRUE(StorePageDocument(view, stored));
  return stored;
}

// The sources of a translation live in the language's folder, so its
// "BMROOT=..\Images" names the language's own pictures folder: the converted
// bitmap and a copy of a bitmap taken as it is must be there, readable.
TEST_F(WinHelpTest, ATranslationCompileWritesItsBitmapsWhereItsProjectFileLooks) {
  AddFrench();
  if (HasFatalFailure()) return;
  // The language's own pictures folder is used if one is set, otherwise the project's. The
  // pictures are put where the compile will look for them.
  const QString images = plIni.DirTrSharedImages.isEmpty() ? plIni.DirSharedImages : plIni.DirTrSharedImages;
  QDir().mkpath(images);
  QImage picture(30, 20, QImage::Format_ARGB32);
  picture.fill(QColor(0, 128, 0));
  ASSERT_TRUE(picture.save(images + u"/logo.png"_s, "PNG"));
  // The PNG has to be converted, while the BMP can be copied as it is, so both ways into the
  // bitmap folder are covered.
  ASSERT_TRUE(picture.save(images + u"/plain.bmp"_s, "BMP"));
  module->dbTr->Execute(u"UPDATE TranslatedTopics SET TranslatedTitle = 'Presentation', RVTranslation = ? WHERE ID = 2"_s,
                        {PicturesDocument({u"logo.png"_s, u"plain.bmp"_s}, picture.size())});
  TCompileSession session(*module, outputs);
  session.FCommandLineFormat = u"winhelp"_s;
  session.CompileTranslation = true;
  session.TranslationLanguage = u"French"_s;
  TWinHelpCompiler compiler(*module, &session);
  ASSERT_EQ(compiler.Compile32bit(), 1) << compiler.FErrorText.toStdString();
  const QByteArray topics = ReadAll(compiler.FFolder + u"/Guide001.rtf"_s);
  EXPECT_TRUE(topics.contains("\\{bmc logo.bmp\\}")) << topics.constData();
  EXPECT_TRUE(topics.contains("\\{bmc plain.bmp\\}")) << topics.constData();
  // This follows the relative path in BMROOT from the folder of the project file. It is compared
  // with the source folder next, because if both were the same, the author's own plain.bmp would
  // pass for the copy.
  const QString bitmaps = QDir::cleanPath(compiler.FFolder + u"/../Images"_s);
  ASSERT_NE(bitmaps, QDir::cleanPath(images));
  for (const char* name : {"logo.bmp", "plain.bmp"}) {
    // A file that is missing or cannot be read gives a null image of size 0 x 0, so the size check
    // covers that case too.
    const QImage written(bitmaps + u'/' + QLatin1String(name), "BMP");
    EXPECT_EQ(written.size(), picture.size()) << name << " in " << bitmaps.toStdString();
  }
  // Byte 28 of a BMP file starts the two-byte colour depth: 14 bytes of file header, then 14 bytes
  // into the info header. The bytes 18 00 read as 24, although the source was saved with 32 bits a
  // pixel.
  EXPECT_EQ(ReadAll(bitmaps + u"/logo.bmp"_s).mid(28, 2), QByteArray("\x18\x00", 2));  // 24 bits a pixel
  // The author's pictures stay as they are.
  EXPECT_EQ(ReadAll(images + u"/plain.bmp"_s), ReadAll(bitmaps + u"/plain.bmp"_s));
  // The converted bitmap must not be left beside the author's originals.
  EXPECT_FALSE(QFileInfo::exists(images + u"/logo.bmp"_s));
}

// A picture the author sized up on the page is written at that size,
// resampled with the Mitchell filter: next to a sharp edge between two greys
// the filter's negative lobes overshoot (a darker band on the dark side, a
// lighter one on the light side), which a smooth, bilinear scaling never does.
TEST_F(WinHelpTest, AResizedPictureIsWrittenResampledWithTheMitchellFilter) {
  QDir().mkpath(plIni.DirSharedImages);
  QImage picture(8, 4, QImage::Format_RGB32);
  // The left four columns are 64 and the right four are 192, so the picture has one upright edge
  // and the overshoot has room on both sides of it.
  picture.fill(QColor(64, 64, 64));
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 4; x < picture.width(); ++x) picture.setPixelColor(x, y, QColor(192, 192, 192));
  ASSERT_TRUE(picture.save(plIni.DirSharedImages + u"/edge.png"_s, "PNG"));
  // Four times the stored size in both directions, which forces a resampling and leaves several
  // output columns for each lobe.
  const QSize shown(32, 16);
  module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 2"_s,
                      {PicturesDocument({u"edge.png"_s}, picture.size(), shown)});
  TCompileSession session(*module, outputs);
  session.FCommandLineFormat = u"winhelp"_s;
  TWinHelpCompiler compiler(*module, &session);
  ASSERT_EQ(compiler.Compile32bit(), 1) << compiler.FErrorText.toStdString();
  EXPECT_TRUE(ReadAll(compiler.FFolder + u"/Guide001.rtf"_s).contains("\\{bmc edge.bmp\\}"));
  const QString bitmaps = QDir::cleanPath(compiler.FFolder + u"/../Images"_s);
  const QImage written = QImage(bitmaps + u"/edge.bmp"_s, "BMP").convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(written.size(), shown) << bitmaps.toStdString();
  // The reference is made from the original picture and not from the written file, so the
  // comparison covers the pass's reading, scaling and saving together.
  const QImage mitchell = image::ResampleMitchell(picture, shown).convertToFormat(QImage::Format_RGB32);
  // The extremes start at the opposite ends of the grey range, so the first pixel replaces both.
  int worst = 0, darkest = 255, lightest = 0;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      // With equal red, green and blue, qGray gives back that same value, so the numbers can be
      // compared directly with 64 and 192.
      const int grey = qGray(written.pixel(x, y));
      worst = std::max(worst, std::abs(grey - qGray(mitchell.pixel(x, y))));
      darkest = std::min(darkest, grey);
      lightest = std::max(lightest, grey);
    }
  }
  EXPECT_LE(worst, 2) << "the Mitchell filter's result, within rounding";
  // Bilinear scaling mixes neighbours and stays between 64 and 192. The limits 62 and 194 lie two
  // steps outside that range, so a small rounding difference is not taken for an overshoot.
  EXPECT_LT(darkest, 62) << "the overshoot on the dark side of the edge";
  EXPECT_GT(lightest, 194) << "the overshoot on the light side of the edge";
}

}  // namespace
}  // namespace zeruzi::test
