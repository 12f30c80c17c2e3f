// compile_settings_file_test.cpp
//
// The shared sections of a compile settings file applied to a real project:
// exclude flags, conditions and variable values change exactly the rows the
// file names, and keys that name nothing in the project are ignored.
#include "compile/compile_registry.h"
#include "compile/compile_session.h"
#include "compile_fixture.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

// Each test writes an INI file, points a session's FCommandLineIni at it, runs one of the
// session's apply calls and then checks what became of the rows. SetUp seeds topics, a popup,
// conditions and variables before the module opens the project, with start values picked so that a
// wrong change shows. The small query helpers read single flags back, and ReplaceDmVariables shows
// the variable values as a compile would get them. The two translation tests also fill a second
// database through ExecTr.
class CompileSettingsFileTest : public CompileTest {
 protected:
  void SetUp() override {
    CompileTest::SetUp();
    MakeProjectFile();
    // Intro starts with both flags off and Setup with both on, so Y and N each have something to
    // flip. Other starts with its HTML Help flag on, so taking "maybe" for N would show.
    const QString topic =
        u"INSERT INTO Topics (Title, ContextString, ExcludeHtmlHelp, ExcludeWinHelp) VALUES (?, ?, ?, ?)"_s;
    Exec(topic, {u"Intro"_s, u"intro"_s, false, false});
    Exec(topic, {u"Setup"_s, u"setup"_s, true, true});
    Exec(topic, {u"Other"_s, u"other"_s, true, false});
    Exec(u"INSERT INTO Popups (Title, ContextString, ExcludeHtmlHelp) VALUES ('Tip', 'tip', ?)"_s, {false});
    // Beta has to go from off to on and Internal from on to off. Kept is on and gets an empty
    // value in the file, which must not turn it off.
    const QString condition = u"INSERT INTO Conditions (Condition, Use) VALUES (?, ?)"_s;
    Exec(condition, {u"Beta"_s, false});
    Exec(condition, {u"Internal"_s, true});
    Exec(condition, {u"Kept"_s, true});
    // PlainText starts false in all three rows, so a true flag afterwards can only come from the
    // settings file.
    const QString variable = u"INSERT INTO Variables (Variable, ReplaceWith, PlainText) VALUES (?, ?, ?)"_s;
    Exec(variable, {u"[$Product]"_s, MakeValueDocument({u"Old product"_s}), false});
    Exec(variable, {u"[$Empty]"_s, MakeValueDocument({u"Kept value"_s}), false});
    Exec(variable, {u"[$Other]"_s, MakeValueDocument({u"Other value"_s}), false});
    ASSERT_TRUE(module->OpenProjectDatabase(projectPath, false));
  }

  // The field name becomes part of the SQL text because a column cannot be a bound parameter. A
  // query without a row also reads as false here, since toBool turns an invalid QVariant into
  // false.
  bool TopicFlag(const QString& contextString, const QString& field) {
    return Value(u"SELECT "_s + field + u" FROM Topics WHERE ContextString = '"_s + contextString + u"'"_s).toBool();
  }
  bool ConditionUse(const QString& condition) {
    return Value(u"SELECT Use FROM Conditions WHERE Condition = '"_s + condition + u"'"_s).toBool();
  }
  bool VariablePlain(const QString& marker) {
    return Value(u"SELECT PlainText FROM Variables WHERE Variable = '"_s + marker + u"'"_s).toBool();
  }

  // Sessions are built on this registry; as a fixture member it outlives the local session of each
  // test.
  TOutputRegistry outputs;
};

// Keys differ from the stored names on purpose: SETUP and beta differ in case, and a variable key
// is the bare name, so Product has to find the row [$Product]. Each section also carries a key or
// value that must have no effect, apart from the popups.
const QByteArray kSettings =
    "[Compile Options]\r\nFormatToCompileTo=htmlhelp\r\n"
    "[ExcludeTopics]\r\nintro=Y\r\nSETUP=N\r\nother=maybe\r\nnot-a-topic=Y\r\n"
    "[ExcludePopups]\r\ntip=Y\r\n"
    "[Conditions]\r\nbeta=Y\r\nInternal=N\r\nKept=\r\nUnknown=Y\r\n"
    "[Variables]\r\nProduct=   Zeruzi Pro   \r\nEmpty=\r\nNoSuchVariable=x\r\n";

TEST_F(CompileSettingsFileTest, SharedSectionsChangeExactlyTheRowsTheFileNames) {
  TCompileSession session(*module, outputs);
  session.FCommandLineIni = WriteFile(u"build.ini"_s, kSettings);
  session.ApplyCommandLineIniSharedSections(u"htmlhelp"_s);

  EXPECT_TRUE(TopicFlag(u"intro"_s, u"ExcludeHtmlHelp"_s));
  EXPECT_FALSE(TopicFlag(u"setup"_s, u"ExcludeHtmlHelp"_s)) << "keys match without regard to case";
  EXPECT_TRUE(TopicFlag(u"setup"_s, u"ExcludeWinHelp"_s)) << "other outputs' flags stay";
  EXPECT_TRUE(TopicFlag(u"other"_s, u"ExcludeHtmlHelp"_s)) << "a value other than Y or N leaves the row";
  EXPECT_TRUE(Value(u"SELECT ExcludeHtmlHelp FROM Popups WHERE ContextString = 'tip'"_s).toBool());

  EXPECT_TRUE(ConditionUse(u"Beta"_s));
  EXPECT_FALSE(ConditionUse(u"Internal"_s));
  EXPECT_TRUE(ConditionUse(u"Kept"_s));
  // Asks whether a row came back at all, because an added Unknown row with Use off would look the
  // same as no row through ConditionUse.
  EXPECT_FALSE(Value(u"SELECT Condition FROM Conditions WHERE Condition = 'Unknown'"_s).isValid())
      << "keys that name nothing in the project add nothing";

  // A value from the file is plain text, so the row's flag has to change along with the value.
  // Empty has a key without a value and Other has no key, so both keep their flag and their
  // document value.
  EXPECT_TRUE(VariablePlain(u"[$Product]"_s));
  EXPECT_FALSE(VariablePlain(u"[$Empty]"_s));
  EXPECT_FALSE(VariablePlain(u"[$Other]"_s));
  EXPECT_EQ(session.ReplaceDmVariables(u"[$Product]"_s), u"Zeruzi Pro"_s) << "stored without the spaces around it";
  EXPECT_EQ(session.ReplaceDmVariables(u"[$Empty]"_s), u"Kept value"_s);
  EXPECT_EQ(session.ReplaceDmVariables(u"[$Other]"_s), u"Other value"_s);

  // The data module's own cursors see the new flags, so a compile reading
  // them after the settings were applied honours them.
  ASSERT_TRUE(module->dsT->Locate(u"ContextString"_s, u"intro"_s));
  EXPECT_TRUE(module->dsT->FieldByName(u"ExcludeHtmlHelp"_s).AsBoolean());
}

TEST_F(CompileSettingsFileTest, ExcludesOfAnotherOutputTouchOnlyItsField) {
  TCompileSession session(*module, outputs);
  session.FCommandLineIni = WriteFile(u"build.ini"_s, kSettings);
  // Calls the excludes step directly. With the same file as above, the format name alone moves the
  // change from ExcludeHtmlHelp to ExcludeWinHelp: intro goes from off to on, setup from on to
  // off, and the HTML Help flags keep their seeded values.
  session.ProcessCommandLineIniExcludes(u"winhelp"_s);
  EXPECT_TRUE(TopicFlag(u"intro"_s, u"ExcludeWinHelp"_s));
  EXPECT_FALSE(TopicFlag(u"setup"_s, u"ExcludeWinHelp"_s));
  EXPECT_FALSE(TopicFlag(u"intro"_s, u"ExcludeHtmlHelp"_s));
  EXPECT_TRUE(TopicFlag(u"setup"_s, u"ExcludeHtmlHelp"_s));
}

TEST_F(CompileSettingsFileTest, TranslatedVariablesTakeTheValueAndMarkTheProjectVariablePlain) {
  // The translated row carries the ID of the project's variable, so that ID is read before the row
  // is inserted.
  const QVariant productId = Value(u"SELECT ID FROM Variables WHERE Variable = '[$Product]'"_s);
  OpenTranslation();
  ExecTr(u"INSERT INTO TranslatedVariables (ID, TrLanguage, Variable, ReplaceWithTranslated) VALUES (?, ?, ?, ?)"_s,
       {productId, u"German"_s, u"[$Product]"_s, MakeValueDocument({u"Altes Produkt"_s})});
  TCompileSession session(*module, outputs);
  session.TranslationLanguage = u"German"_s;
  // The test sets only the language; CompileTranslation is left to the file's own section.
  session.FCommandLineIni = WriteFile(
      u"build.ini"_s, "[Translations]\r\nCompileTranslation=Y\r\n[Variables]\r\nProduct=Zeruzi Profi\r\n");
  session.ApplyCommandLineIniSharedSections(u"htmlhelp"_s);

  EXPECT_TRUE(session.CompileTranslation);
  EXPECT_TRUE(VariablePlain(u"[$Product]"_s));
  EXPECT_EQ(session.ReplaceDmVariables(u"[$Product]"_s), u"Zeruzi Profi"_s);
  // With the flag off, the same call reads the project's row again. Its old value shows that the
  // new one went to the German row only, although the plain-text flag checked above sits on the
  // project's row.
  session.CompileTranslation = false;
  EXPECT_EQ(session.ReplaceDmVariables(u"[$Product]"_s), u"Old product"_s) << "the project's value stays";
}

TEST_F(CompileSettingsFileTest, ATranslationRunExcludesTheTranslatedPages) {
  OpenTranslation();
  // Both rows share ID and context string, so only TrLanguage tells them apart and an update that
  // ignored it would change French too.
  ExecTr(u"INSERT INTO TranslatedTopics (ID, TrLanguage, TranslatedTitle, ContextString, ExcludeHtmlHelp) VALUES (?, ?, ?, ?, ?)"_s,
         {1, u"German"_s, u"Einleitung"_s, u"intro"_s, false});
  ExecTr(u"INSERT INTO TranslatedTopics (ID, TrLanguage, TranslatedTitle, ContextString, ExcludeHtmlHelp) VALUES (?, ?, ?, ?, ?)"_s,
         {1, u"French"_s, u"Introduction"_s, u"intro"_s, false});
  TCompileSession session(*module, outputs);
  session.TranslationLanguage = u"German"_s;
  session.FCommandLineIni =
      WriteFile(u"build.ini"_s, "[Translations]\r\nCompileTranslation=Y\r\n[ExcludeTopics]\r\nintro=Y\r\n");
  // The excludes step runs alone, so it has to respect the file's CompileTranslation=Y without
  // ApplyCommandLineIniSharedSections having run first.
  session.ProcessCommandLineIniExcludes(u"htmlhelp"_s);

  // Reads the translation file through a connection of its own, so the check sees what was really
  // written there.
  zdb::TADOConnection db(nullptr, u"check"_s);
  db.Open(translationPath);
  zdb::TADODataSet rows(nullptr, u"rows"_s);
  rows.SetConnection(&db);
  // The ordering fixes which row comes first: French, then German after Next.
  rows.SetCommandText(u"select TrLanguage, ExcludeHtmlHelp from TranslatedTopics order by TrLanguage"_s);
  rows.Open();
  ASSERT_EQ(rows.RecordCount(), 2);
  EXPECT_FALSE(rows.FieldByName(u"ExcludeHtmlHelp"_s).AsBoolean()) << "French";
  rows.Next();
  EXPECT_TRUE(rows.FieldByName(u"ExcludeHtmlHelp"_s).AsBoolean()) << "German";
  rows.Close();
  db.Close();
  EXPECT_FALSE(TopicFlag(u"intro"_s, u"ExcludeHtmlHelp"_s)) << "the project's page stays";
}

// FCommandLineIni is never set here. The three flags checked are ones that kSettings would have
// turned on.
TEST_F(CompileSettingsFileTest, WithoutASettingsFileNothingChanges) {
  TCompileSession session(*module, outputs);
  session.ApplyCommandLineIniSharedSections(u"htmlhelp"_s);
  EXPECT_FALSE(TopicFlag(u"intro"_s, u"ExcludeHtmlHelp"_s));
  EXPECT_FALSE(ConditionUse(u"Beta"_s));
  EXPECT_FALSE(VariablePlain(u"[$Product]"_s));
}

}  // namespace
}  // namespace zeruzi::test
