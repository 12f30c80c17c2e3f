// translated_command_line_compile_test.cpp
//
// A translation compiled by a build script: the real program, offscreen, on a
// project with a loaded language and a compile settings file that asks for
// the translation. The compiled file lands in the language's own HtmlHelp
// folder and its contents name the translated titles.
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <chm_lib.h>
#include <gtest/gtest.h>

#include "common/page_document.h"
#include "common/run_program.h"
#include "platform/db/connection.h"
#include "store/property_indexes.h"
#include "store/store_fixture.h"
#include "store/tq_dm.h"
#include "translation/store/tr_language_create.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

using test::PageDocument;

// One file inside a compiled help file; empty when it is not there.
QByteArray ChmFile(const QString& chmPath, const char* inside) {
  QByteArray data;
  chmFile* chm = chm_open(QFile::encodeName(chmPath).constData());
  // A file that is missing or can't be opened as a CHM gives the same empty result as a missing
  // entry, so callers check the content and not an error code.
  if (!chm) return data;
  chmUnitInfo unit{};
  if (chm_resolve_object(chm, inside, &unit) == CHM_RESOLVE_SUCCESS) {
    // The buffer gets its full size first, because the library writes through the raw pointer and
    // can't grow it.
    data.resize(qsizetype(unit.length));
    const LONGINT64 read = chm_retrieve_object(chm, &unit, reinterpret_cast<unsigned char*>(data.data()), 0,
                                               LONGINT64(unit.length));
    // Cuts the array to the bytes really delivered: if 500 of 800 came back, the 300 bytes never
    // filled are dropped.
    data.resize(qsizetype(read));
  }
  chm_close(chm);
  return data;
}

class TranslatedCommandLineCompileTest : public test::StoreTest {};

TEST_F(TranslatedCommandLineCompileTest, CompileTranslationMakesTheLanguagesChmWithItsTitles) {
  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  const QString project = MakeProject(u"Guide"_s);
  // Clears the table so the fixed IDs 1 to 3 can't clash with existing rows and the contents hold
  // just the topics below.
  Exec(project, u"DELETE FROM Topics"_s);
  // The parent of the two pages: they carry its ID, 1, as ParentID, and it gets no page body.
  Exec(project, u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ContextString, HelpID) "
                "VALUES (1, 0, 1, 'Chapter', 'H', 'Chapter', 9)"_s);
  Exec(project, u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ContextString, HelpID) "
                "VALUES (2, 1, 1, 'Welcome', 'T', 'Welcome', 10)"_s);
  Exec(project, u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ContextString, HelpID) "
                "VALUES (3, 1, 2, 'Next Steps', 'T', 'NextSteps', 11)"_s);
  ASSERT_TRUE(module->OpenProjectDatabase(project, false));
  module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 2"_s, {PageDocument(u"Welcome to the guide."_s)});
  module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 3"_s, {PageDocument(u"Then read on."_s)});
  module->SetProjectProperty(ProjectProp::OutputFileName, u"Guide"_s);
  module->SetProjectProperty(ProjectProp::HelpTitle, u"The Guide"_s);
  const QString language = u"German (Germany)"_s;
  TNewTrLanguage request;
  request.language = language;
  request.lid = u"0x0407"_s;
  // Comes after the topics are in place, since the updates below address TranslatedTopics by the
  // same IDs, and an UPDATE that matches no row changes nothing and raises no error.
  ASSERT_TRUE(AddTranslationLanguage(*module, request).ok);
  ASSERT_TRUE(module->dbTr->Connected());
  module->dbTr->Execute(u"UPDATE TranslatedTopics SET TranslatedTitle = 'Kapitel' WHERE ID = 1"_s);
  module->dbTr->Execute(u"UPDATE TranslatedTopics SET TranslatedTitle = 'Willkommen', RVTranslation = ? WHERE ID = 2"_s,
                        {PageDocument(u"Willkommen im Handbuch."_s)});
  module->dbTr->Execute(u"UPDATE TranslatedTopics SET TranslatedTitle = 'Weiter', RVTranslation = ? WHERE ID = 3"_s,
                        {PageDocument(u"Dann weiterlesen."_s)});
  // The settings file only switches translation on, so the language is named here, in the project.
  module->SetProjectProperty(ProjectProp::LastTranslationLanguage, language);
  // The program runs as another process and sees only what is stored, so the properties go into
  // the Project row before the database is closed.
  module->db->Execute(u"UPDATE Project SET Properties = ?"_s, {module->rvProperties.ToStoredBytes()});
  module->CloseProjectDatabase();

  // The inner block ends the life of the QFile, which flushes and closes it before the program
  // reads the settings.
  const QString settings = tmp.path() + u"/compile.ini"_s;
  {
    QFile f(settings);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Compile Options]\r\nFormatToCompileTo=htmlhelp\r\n[Translations]\r\nCompileTranslation=Y\r\n");
  }
  QString printed;
  ASSERT_EQ(test::RunProgramOffscreen(QStringLiteral(ZERUZI_PROGRAM_FILE), {project, u"-compile="_s + settings},
                                      tmp.path() + u"/home"_s, printed, 120000),
            0)
      << printed.toStdString();
  const QString data = QFileInfo(project).absolutePath();
  const QString chm = data + u"/Translations/"_s + language + u"/HtmlHelp/Guide.chm"_s;
  // QFileInfo gives size 0 for a missing file, so this one check covers both an absent and an
  // empty result.
  ASSERT_GT(QFileInfo(chm).size(), 0) << printed.toStdString();
  EXPECT_TRUE(printed.contains(u"htmlhelp: "_s + chm)) << printed.toStdString();
  EXPECT_FALSE(QFileInfo::exists(data + u"/HtmlHelp/Guide.chm"_s)) << "the project's own help is not written";
  const QString hhc = QString::fromLatin1(ChmFile(chm, "/Guide.hhc"));
  for (const QString& title : {u"Kapitel"_s, u"Willkommen"_s, u"Weiter"_s}) {
    EXPECT_TRUE(hhc.contains(u"<param name=\"Name\" value=\""_s + title + u"\">"_s)) << hhc.toStdString();
  }
  // An empty contents file would pass this check too; the loop above rules that out by requiring
  // the three translated titles.
  EXPECT_FALSE(hhc.contains(u"value=\"Welcome\""_s)) << "the project's titles are not named";
  // The page file keeps the name from ContextString, "Welcome", while its text comes from
  // RVTranslation.
  EXPECT_TRUE(ChmFile(chm, "/Welcome.html").contains("Willkommen im Handbuch."));
}

}  // namespace
}  // namespace zeruzi
