// v2_command_line_test.cpp
//
// A build script compiles a project still in the version-2 form: the real
// program, offscreen, converts it first (links, pictures, buttons, protected
// variables) and then compiles the converted pages.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "common/run_program.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "store/store_fixture.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

// Runs the real program as a separate process with -compile= on a generated version-2 project,
// then checks the exit code, the printed text, the database and the compiled files. The Language
// field of Project tells the two states apart: "Migratev2" before the conversion, empty after it.
// One test follows a conversion that works; the other blocks it, checks that the project is still
// in its old form, then clears the way and runs again on the same file.
class V2CommandLineTest : public test::StoreTest {
 protected:
  // A version-2 project of six pages made by the generator in folder/Old.mdb.
  QString MakeV2Project(const QString& folder) {
    QDir().mkpath(folder);
    const QString project = folder + u"/Old.mdb"_s;
    // EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a value. A
    // generator that fails or cannot start is recorded as a failure, and the test still goes on
    // with the path.
    EXPECT_EQ(QProcess::execute(QStringLiteral(ZERUZI_MAKE_PROJECT), {u"--v2"_s, u"--pages"_s, u"6"_s, u"--popups"_s,
                                                                    u"2"_s, u"--doc-size"_s, u"100"_s, project}),
              0);
    return project;
  }
  QString SettingsFile() {
    const QString settings = tmp.path() + u"/compile.ini"_s;
    // The local QFile closes when the function returns, so the text is flushed to disk before the
    // program reads it.
    QFile f(settings);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Compile Options]\r\nFormatToCompileTo=htmlhelp\r\n");
    return settings;
  }

  QVariant Value(const QString& path, const QString& sql) {
    zdb::TADOConnection db;
    db.Open(path);
    // Declared after the connection it points to, so it is destroyed first.
    zdb::TADOQuery q(nullptr, u"q"_s);
    q.SetConnection(&db);
    q.SetCommandText(sql);
    q.Open();
    // No row gives an invalid QVariant, whose toString() and toByteArray() are empty, so callers
    // see a missing row and an empty value alike.
    return q.IsEmpty() ? QVariant() : q.Fields(0).Value();
  }
};

TEST_F(V2CommandLineTest, TheProjectIsConvertedBeforeItIsCompiled) {
  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  const QString folder = tmp.path() + u"/Old"_s;
  const QString project = MakeV2Project(folder);
  const QString settings = SettingsFile();
  QString printed;
  ASSERT_EQ(test::RunProgramOffscreen(QStringLiteral(ZERUZI_PROGRAM_FILE), {project, u"-compile="_s + settings},
                                      tmp.path() + u"/home"_s, printed, 120000),
            0)
      << printed.toStdString();
  EXPECT_TRUE(printed.contains(u"brought up to date successfully"_s)) << printed.toStdString();
  EXPECT_EQ(Value(project, u"select Language from Project"_s).toString(), QString());
  // The project is converted in place, and the copy beside it still holds the version-2 form.
  EXPECT_EQ(Value(folder + u"/Old (version 2).mdb"_s, u"select Language from Project"_s).toString(), u"Migratev2"_s);

  const QString output = folder + u"/HtmlHelp/"_s;
  // size() is 0 for a missing file too, so this one check covers both a missing and an empty .chm.
  EXPECT_GT(QFileInfo(output + u"Version 2 Guide.chm"_s).size(), 0) << printed.toStdString();
  QFile page(output + u"page_2.html"_s);
  ASSERT_TRUE(page.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(page.readAll());
  // Only the opening characters of each marker are searched for, so a leftover is found whatever
  // name or arguments follow.
  EXPECT_FALSE(html.contains(u"[$"_s));
  EXPECT_FALSE(html.contains(u"{button"_s));
  EXPECT_FALSE(html.contains(u"{bmc"_s));
  EXPECT_TRUE(html.contains(u"href=\"page_3.html\">the next page</a>"_s)) << html.toStdString();
  EXPECT_TRUE(html.contains(u"href=\"http://example.com/1\">our site</a>"_s));
  EXPECT_TRUE(html.contains(u"DisplayHtmlPopup('Version 2 Guide.chm::/popup_1.html'"_s));
  // "Convert BMPs to JPGs" is on until the author unticks it.
  EXPECT_TRUE(html.contains(u"src=\"Images/pic.jpg\""_s)) << html.toStdString();
  EXPECT_TRUE(QFileInfo::exists(output + u"Images/pic.jpg"_s));
  // Exactly one, so both a lost text and a doubled one fail.
  EXPECT_EQ(html.count(u"ACME Corporation"_s), 1);
}

// A conversion that fails (here: its safety copy cannot be written) leaves
// the project as it was, and the compile stops instead of compiling empty pages.
TEST_F(V2CommandLineTest, AFailedConversionCompilesNothingAndTheNextRunConverts) {
  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  const QString folder = tmp.path() + u"/Old"_s;
  const QString project = MakeV2Project(folder);
  const QString blocker = folder + u"/Old (version 2).mdb.part"_s;
  // A folder now stands where the safety copy's .part file would be written, and the subfolder
  // keeps it from being removed as an empty directory.
  ASSERT_TRUE(QDir().mkpath(blocker + u"/in-the-way"_s));
  QString printed;
  EXPECT_EQ(test::RunProgramOffscreen(QStringLiteral(ZERUZI_PROGRAM_FILE), {project, u"-compile="_s + SettingsFile()},
                                      tmp.path() + u"/home"_s, printed, 120000),
            2)
      << printed.toStdString();
  EXPECT_TRUE(printed.contains(u"could not be brought up to date"_s)) << printed.toStdString();
  EXPECT_EQ(Value(project, u"select Language from Project"_s).toString(), u"Migratev2"_s);
  // The old page text must survive the failed run, or the second run would have nothing to
  // convert.
  EXPECT_FALSE(Value(project, u"select Rtf from Topics where ContextString = 'page_2'"_s).toByteArray().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(folder + u"/HtmlHelp/Version 2 Guide.chm"_s));

  ASSERT_TRUE(QDir(blocker).removeRecursively());
  // The project is not generated again: success here shows that the failed run left it
  // convertible.
  ASSERT_EQ(test::RunProgramOffscreen(QStringLiteral(ZERUZI_PROGRAM_FILE), {project, u"-compile="_s + SettingsFile()},
                                      tmp.path() + u"/home"_s, printed, 120000),
            0)
      << printed.toStdString();
  EXPECT_EQ(Value(project, u"select Language from Project"_s).toString(), QString());
  EXPECT_TRUE(QFileInfo::exists(folder + u"/HtmlHelp/Version 2 Guide.chm"_s));
}

}  // namespace
}  // namespace zeruzi
