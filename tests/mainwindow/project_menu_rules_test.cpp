// project_menu_rules_test.cpp
#include "mainwindow/project_menu_rules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/plini.h"

namespace zeruzi {
namespace {

// Creates empty output files in a temporary project folder and checks which of them
// FindCompiledOutputs reports as something to display or as an error log. Each case starts with a
// fresh folder, so no file of an earlier case can be found. Existence under the expected name is
// enough, since nothing is written into the files.
TEST(FindCompiledOutputs, Table) {
  struct Case {
    const char* name;
    QStringList files;  // relative to the project folder
    bool display, errorLog;
  };
  // The PDF goes by the third name passed below, "Manual": PDF/Guide.pdf alone is not found, and
  // adding PDF/Manual.pdf makes the difference.
  const Case cases[] = {
      {"nothing compiled", {}, false, false},
      {"compiled HTML Help", {"HtmlHelp/Guide.chm"}, true, false},
      {"HTML Help error log only", {"HtmlHelp/Guide.err"}, false, true},
      {"WinHelp error log", {"WinHelp/Guide.err"}, false, true},
      {"web home page", {"Website/index.html"}, true, false},
      {"PDF under the base name only", {"PDF/Guide.pdf"}, false, false},
      {"PDF under both names", {"PDF/Guide.pdf", "PDF/Manual.pdf"}, true, false},
      {"Pocket PC without its own name", {"PocketPC/Guide.htm"}, true, false},
      {"wxWidgets book", {"wxWidgets/Guide.htb"}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir project;
    QDir root(project.path());
    for (const QString& file : c.files) {
      // QFile does not create folders, so the subfolder has to exist before the open.
      root.mkpath(QFileInfo(file).path());
      QFile f(root.filePath(file));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    TIniSettings folders;
    // PocketPC and wxWidgets get no folder setting of their own here; only this path, with its
    // closing slash, leads to them.
    folders.CurrentProjectDataPath = project.path() + u'/';
    folders.DirHtmlHelp = root.filePath(QStringLiteral("HtmlHelp"));
    folders.DirWinHelp = root.filePath(QStringLiteral("WinHelp"));
    folders.DirWeb = root.filePath(QStringLiteral("Website"));
    folders.DirDoc = root.filePath(QStringLiteral("Documents"));
    folders.DirPDF = root.filePath(QStringLiteral("PDF"));
    const TCompiledOutputs found = FindCompiledOutputs(
        folders, {QStringLiteral("Guide"), QStringLiteral("index.html"), QStringLiteral("Manual"), QStringLiteral("x")});
    EXPECT_EQ(found.display, c.display);
    EXPECT_EQ(found.errorLog, c.errorLog);
  }
}

}  // namespace
}  // namespace zeruzi
