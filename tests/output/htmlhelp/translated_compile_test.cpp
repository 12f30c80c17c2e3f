// translated_compile_test.cpp
//
// The HTML Help compile of a translation: the language's own folder, its
// titles, pages, keywords, output flags and project row, compiled by the real
// chmcmd; and the keyword order and duplicates of a translated index.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "app/plini.h"
#include "compile/compile_registry.h"
#include "compile/compile_session.h"
#include "htmlhelp_fixture.h"
#include "output/htmlhelp/htmlhelp_output.h"
#include "output/winhelp/winhelp_compiler.h"
#include "platform/db/connection.h"
#include "store/property_indexes.h"
#include "common/loaded_language.h"

using namespace zeruzi;
using namespace zeruzi::test;
using namespace Qt::StringLiterals;

namespace {

// Tests that run a whole compile session for one language instead of driving a compiler object
// step by step. Each test first changes the project through module->db, then loads the language,
// then edits the language's rows through module->dbTr, and compiles last.
class TranslatedHtmlHelpTest : public HtmlHelpTest {
 protected:
  const QString language = u"French (France)"_s;

  // Has to run before a test updates translated rows, because an UPDATE that matches no row
  // changes nothing and reports no error. The code 0x040c comes back in the Language line of the
  // .hhp and the LCID line of the popups' .hpj.
  void LoadLanguage() { AddAndLoadLanguage(*module, language, u"0x040c"_s); }

  // Each call builds its own registry and session, so a test can compile twice without carrying
  // session settings over. The registry is declared first and so outlives the session that refers
  // to it.
  TCompileResult Compile(THtmlHelpHooks hooks = {}) {
    TOutputRegistry outputs;
    RegisterHtmlHelpOutput(outputs, std::move(hooks));
    TCompileSession session(*module, outputs);
    session.FCommandLineFormat = u"htmlhelp"_s;  // nothing is opened afterwards
    session.CompileTranslation = true;
    session.TranslationLanguage = language;
    return session.Compile(u"htmlhelp"_s);
  }
};

TEST_F(TranslatedHtmlHelpTest, ALanguageNotLoadedIsRefusedAndNothingIsWritten) {
  // Queued before the compile because the message comes up while it runs. LoadLanguage is left out
  // here on purpose: the language being absent is the condition under test.
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_HTMLHELP_TRANSLATION_NOT_AVAILABLE"_s, Ok());
  const TCompileResult result = Compile();
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(result.message.contains(language)) << result.message.toStdString();
  // Out names the project's own folder, so this also catches a refused translation that falls back
  // to compiling the project itself.
  EXPECT_FALSE(QFileInfo::exists(Out(u"Guide.hhp"_s)));
}

TEST_F(TranslatedHtmlHelpTest, TheTranslationIsCompiledIntoItsOwnFolderWithItsOwnTexts) {
  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  LoadLanguage();
  // Page, keyword, popup and window translations are edited through dbTr, while the
  // TranslatedProject row is reached through the project's connection and picked by language.
  const auto exec = [&](const QString& sql, const QVariantList& values = {}) { module->dbTr->Execute(sql, values); };
  module->db->Execute(u"UPDATE TranslatedProject SET TranslatedHelpTitle = 'Le Guide' WHERE TrLanguage = ?"_s, {language});
  exec(u"UPDATE TranslatedTopics SET TranslatedTitle = 'Pour commencer' WHERE ID = 1"_s);
  // The title carries a double quote, an ampersand and angle brackets to exercise the escaping in
  // the contents file, and the flag is cleared so that only the translation's own setting counts.
  exec(u"UPDATE TranslatedTopics SET TranslatedTitle = 'Présentation \"A\" & <b>', ExcludeHtmlHelp = 0, "
       "RVTranslation = ? WHERE ID = 2"_s, {PageDocument(u"Texte de présentation"_s)});
  // Setup is left out of the project's help but not of the translation's;
  // Reference the other way round.
  exec(u"UPDATE TranslatedTopics SET TranslatedTitle = 'Installation', ExcludeHtmlHelp = 0, RVTranslation = ? "
       "WHERE ID = 3"_s, {PageDocument(u"Installer"_s)});
  // Excluding page 5 also decides the fate of keyword 4 below: with its only page gone, 'Renvois'
  // must not reach the index although it has a translation.
  exec(u"UPDATE TranslatedTopics SET TranslatedTitle = 'Référence', ExcludeHtmlHelp = 1 WHERE ID = 5"_s);
  // No flag is set for this page, so its absence from the .chm can only come from the project's
  // conditions.
  exec(u"UPDATE TranslatedTopics SET TranslatedTitle = 'Ancien' WHERE ID = 4"_s);
  exec(u"UPDATE TranslatedKeys SET KeywordTranslated = 'installer' WHERE ID = 1"_s);
  exec(u"UPDATE TranslatedKeys SET KeywordTranslated = 'premiers pas' WHERE ID = 2"_s);
  exec(u"UPDATE TranslatedKeys SET KeywordTranslated = 'caché' WHERE ID = 3"_s);
  exec(u"UPDATE TranslatedKeys SET KeywordTranslated = 'Renvois' WHERE ID = 4"_s);

  const TCompileResult result = Compile();
  ASSERT_TRUE(result.ok) << result.message.toStdString();
  const QString folder = plIni.DirTrHtmlHelp;
  EXPECT_TRUE(folder.contains(u"/Translations/"_s)) << folder.toStdString();
  const QString chm = folder + u"/Guide.chm"_s;
  ASSERT_GT(QFileInfo(chm).size(), 0) << ReadAll(folder + u"/Guide.err"_s).constData();
  EXPECT_FALSE(QFileInfo::exists(Out(u"Guide.chm"_s))) << "the project's own folder stays untouched";
  const std::set<QString> entries = ChmEntries(chm);
  for (const char* name : {"/Intro.html", "/Setup.html", "/Guide.hhc", "/Guide.hhk"}) {
    EXPECT_TRUE(entries.count(QLatin1String(name))) << name;
  }
  // Left out by the translation's flag, and by the project's conditions.
  for (const char* name : {"/Reference.html", "/Legacy.html"}) EXPECT_FALSE(entries.count(QLatin1String(name))) << name;

  // Latin-1 turns every byte into one character, so reading cannot fail on accented text. The
  // expected strings stop short of accented letters, as 'sentation' does for 'Présentation', and
  // so do not depend on how those are encoded.
  const QString hhc = QString::fromLatin1(ReadAll(folder + u"/Guide.hhc"_s));
  EXPECT_TRUE(hhc.contains(u"value=\"Pour commencer\""_s)) << hhc.toStdString();
  EXPECT_TRUE(hhc.contains(u"value=\"Installation\""_s));
  // Each double quote of the title becomes two apostrophes, since a plain one would end the value
  // attribute: "A" & <b> is written as ''A'' &amp; &lt;b&gt;.
  EXPECT_TRUE(hhc.contains(u"sentation ''A'' &amp; &lt;b&gt;"_s)) << hhc.toStdString();
  EXPECT_FALSE(hhc.contains(u"Getting Started"_s));
  EXPECT_FALSE(hhc.contains(u"Reference"_s));
  // Pages left out of the tree must not leave a list open or close one twice.
  EXPECT_EQ(hhc.count(u"<UL>"_s), hhc.count(u"</UL>"_s));

  const QString hhk = QString::fromLatin1(ReadAll(folder + u"/Guide.hhk"_s));
  EXPECT_TRUE(hhk.contains(u"value=\"installer\""_s)) << hhk.toStdString();
  EXPECT_FALSE(hhk.contains(u"Renvois"_s)) << "its only page is left out of the translation";
  EXPECT_TRUE(hhk.contains(u"value=\"premiers pas\""_s));
  EXPECT_FALSE(hhk.contains(u"cach"_s)) << "its only page is left out by the project's conditions";
  // The quotes belong to the search: "installer" contains install but not "install" with its
  // closing quote, so only the untranslated keyword would match.
  EXPECT_FALSE(hhk.contains(u"\"install\""_s));

  const QString hhp = QString::fromLatin1(ReadAll(folder + u"/Guide.hhp"_s));
  EXPECT_TRUE(hhp.contains(u"TITLE=Le Guide"_s)) << hhp.toStdString();
  EXPECT_TRUE(hhp.contains(u"Language=0x040c French (France)"_s));
  const QString page = QString::fromLatin1(ReadAll(folder + u"/Intro.html"_s));
  EXPECT_TRUE(page.contains(u"Texte de pr"_s)) << page.toStdString();
  EXPECT_FALSE(page.contains(u"Text of page 2"_s));
}

// Popups and help-window titles of a translation: HTML and text popups
// carry the translated text, a popup the language has no row for keeps the
// project's, the translation's own flag leaves one out, and a window without a
// translated row gets an empty title.
TEST_F(TranslatedHtmlHelpTest, PopupsAndWindowTitlesAreTheTranslations) {
  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  // Help IDs are 9000 plus the popup's ID, so popup 61 gets 9061. The popups are made before
  // LoadLanguage because the later statements update and delete translated rows for these same
  // IDs.
  const auto popup = [&](int id, const QString& title, const QString& cs, const QString& text) {
    module->db->Execute(u"INSERT INTO Popups (ID, Title, ContextString, HelpID) VALUES (?, ?, ?, ?)"_s, {id, title, cs, 9000 + id});
    module->db->Execute(u"UPDATE Popups SET RV = ? WHERE ID = ?"_s, {PageDocument(text), id});
  };
  popup(61, u"Note"_s, u"PopNote"_s, u"Original note"_s);
  popup(62, u"Hint"_s, u"PopHint"_s, u"Original hint"_s);
  popup(63, u"Draft"_s, u"PopDraft"_s, u"Draft text"_s);
  module->db->Execute(u"DELETE FROM Windows"_s);
  module->db->Execute(u"INSERT INTO Windows (ID, Name, Title) VALUES (1, 'Main', 'Guide window'), (2, 'Side', 'Side window')"_s);
  LoadLanguage();
  const auto exec = [&](const QString& sql, const QVariantList& values = {}) { module->dbTr->Execute(sql, values); };
  exec(u"UPDATE TranslatedPopups SET TranslatedTitle = 'Remarque', RVTranslation = ? WHERE ID = 61"_s,
       {PageDocument(u"Note traduite"_s)});
  exec(u"DELETE FROM TranslatedPopups WHERE ID = 62"_s);
  exec(u"UPDATE TranslatedPopups SET ExcludeHtmlHelp = 1 WHERE ID = 63"_s);
  // Emptied first so that window 1 is the only one with a translated row, which leaves 'Side' as
  // the window without one.
  exec(u"DELETE FROM TranslatedWindows"_s);
  exec(u"INSERT INTO TranslatedWindows (TrLanguage, ID, Name, OriginalTitle, TranslatedTitle) "
       "VALUES (?, 1, 'Main', 'Guide window', 'Fenetre du guide')"_s, {language});

  // Both kinds compile the same rows into the same folder. The text round looks only at .txt files
  // and is therefore not misled by popup pages the HTML round wrote there.
  for (const char* kind : {"Html", "Text"}) {
    SCOPED_TRACE(kind);
    module->SetProjectProperty(ProjectProp::HtmlPopupKind, QLatin1String(kind));
    const TCompileResult result = Compile();
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    const QString folder = plIni.DirTrHtmlHelp;
    ASSERT_GT(QFileInfo(folder + u"/Guide.chm"_s).size(), 0) << ReadAll(folder + u"/Guide.err"_s).constData();
    const std::set<QString> entries = ChmEntries(folder + u"/Guide.chm"_s);
    if (QLatin1String(kind) == u"Html") {
      const QString note = QString::fromUtf8(ReadAll(folder + u"/PopNote.html"_s));
      EXPECT_TRUE(note.contains(u"Note traduite"_s)) << note.toStdString();
      EXPECT_FALSE(note.contains(u"Original note"_s));
      EXPECT_TRUE(QString::fromUtf8(ReadAll(folder + u"/PopHint.html"_s)).contains(u"Original hint"_s));
      EXPECT_TRUE(entries.count(u"/PopNote.html"_s));
      EXPECT_TRUE(entries.count(u"/PopHint.html"_s));
      EXPECT_FALSE(entries.count(u"/PopDraft.html"_s)) << "left out by the translation's flag";
    } else {
      // All text files are joined, so the checks do not depend on which file holds the popup
      // texts.
      QString texts;
      for (const QString& name : QDir(folder).entryList({u"*.txt"_s}, QDir::Files))
        texts += QString::fromUtf8(ReadAll(folder + u'/' + name));
      EXPECT_TRUE(texts.contains(u"Note traduite"_s)) << texts.toStdString();
      EXPECT_FALSE(texts.contains(u"Original note"_s));
      EXPECT_TRUE(texts.contains(u"Original hint"_s));
      EXPECT_FALSE(texts.contains(u"Draft text"_s));
    }
    const QString hhp = QString::fromLatin1(ReadAll(folder + u"/Guide.hhp"_s));
    EXPECT_TRUE(hhp.contains(u"Main=\"Fenetre du guide\","_s)) << hhp.toStdString();
    // The empty title is expected rather than the project's 'Side window': unlike a popup, a
    // window without a translated row does not fall back to the project's text.
    EXPECT_TRUE(hhp.contains(u"Side=\"\","_s)) << hhp.toStdString();
    EXPECT_FALSE(hhp.contains(u"Guide window"_s));
  }
}

// WinHelp popups of a translation: the popups help file's sources hold the
// language's popup texts and titles and name the language's code and
// character set, not the project's.
TEST_F(TranslatedHtmlHelpTest, WinHelpPopupsAreTheLanguagesInItsLanguageAndCharacterSet) {
  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  // The project's language and character set differ from the translation's, so a value taken from
  // the wrong side shows up in the .hpj.
  module->SetProjectProperty(ProjectProp::HtmlPopupKind, u"WinHelp"_s);
  module->SetProjectProperty(ProjectProp::HelpLanguage, u"English (United States)"_s);
  module->SetProjectProperty(ProjectProp::CharsetName, u"ANSI"_s);
  module->db->Execute(u"INSERT INTO Popups (ID, Title, ContextString, HelpID) VALUES (61, 'Note', 'PopNote', 9061)"_s);
  module->db->Execute(u"UPDATE Popups SET RV = ? WHERE ID = 61"_s, {PageDocument(u"Original note"_s)});
  LoadLanguage();
  // EASTEUROPE is Windows character set 238, the number expected in the CHARSET line; the
  // project's ANSI would give a different one.
  module->db->Execute(u"UPDATE TranslatedProject SET FontCharset = 'EASTEUROPE' WHERE TrLanguage = ?"_s, {language});
  module->dbTr->Execute(u"UPDATE TranslatedPopups SET TranslatedTitle = 'Remarque', RVTranslation = ? WHERE ID = 61"_s,
                        {PageDocument(u"Note traduite"_s)});
  THtmlHelpHooks hooks;
  // The hook supplies the writer of the popup sources. The checks below read its .hpj and .rtf
  // files, not a compiled popups file.
  hooks.WriteWinHelpPopups = &WriteWinHelpPopupSources;
  const TCompileResult result = Compile(hooks);
  ASSERT_TRUE(result.ok) << result.message.toStdString();
  const QString folder = plIni.DirTrHtmlHelp;
  const QString hpj = QString::fromLatin1(ReadAll(folder + u"/GuidePopups.hpj"_s));
  // The line breaks on both sides make this match the whole line, so extra text before or after
  // the language would fail.
  EXPECT_TRUE(hpj.contains(u"\r\nLCID=0x040c 0x0 0x0 ;French (France)\r\n"_s)) << hpj.toStdString();
  EXPECT_TRUE(hpj.contains(u"\r\nCHARSET=238\r\n"_s)) << hpj.toStdString();
  EXPECT_FALSE(hpj.contains(u"English"_s));
  // The context string and help ID stay the project's; only the texts and the title are
  // translated.
  EXPECT_TRUE(hpj.contains(u"PopNote 9061"_s));
  const QByteArray rtf = ReadAll(folder + u"/GuidePopups.rtf"_s);
  EXPECT_TRUE(rtf.contains("Note traduite")) << rtf.constData();
  EXPECT_TRUE(rtf.contains("Remarque"));
  EXPECT_FALSE(rtf.contains("Original note"));
  EXPECT_FALSE(QFileInfo::exists(Out(u"GuidePopups.rtf"_s))) << "the project's own folder stays untouched";
}

TEST(TranslatedKeywordOrder, LevelsAreSortedAndLaterDuplicatesGoWithTheirSubKeywords) {
  // Both lists are flattened trees: an entry's sub-keywords are the deeper entries that follow it
  // directly.
  struct TCase {
    const char* name;
    std::vector<std::pair<int, const char*>> in;   // level, shown text
    std::vector<std::pair<int, const char*>> out;
  };
  // In the first case b brings z and y along, so sorting moves a ahead of the whole group and then
  // orders the group itself: a, b, y, z. The third case shows that duplicates are matched across
  // levels: the later top-level 'same' goes, and 'child' with it.
  const TCase cases[] = {
      {"sorted at every level", {{0, "b"}, {1, "z"}, {1, "y"}, {0, "a"}}, {{0, "a"}, {0, "b"}, {1, "y"}, {1, "z"}}},
      {"case-only duplicate takes its children along",
       {{0, "Word"}, {1, "kept"}, {0, "word"}, {1, "gone"}},
       {{0, "Word"}, {1, "kept"}}},
      {"a sub-keyword met first wins over a later top-level one",
       {{0, "a"}, {1, "same"}, {0, "same"}, {1, "child"}},
       {{0, "a"}, {1, "same"}}},
      {"two empty texts keep one", {{0, ""}, {0, ""}, {0, "x"}}, {{0, ""}, {0, "x"}}},
  };
  for (const TCase& c : cases) {
    std::vector<THtmlHelpKeyword> keywords;
    int id = 0;
    for (const auto& [level, text] : c.in) {
      THtmlHelpKeyword k;
      k.id = ++id;
      // Every base keyword is different (base1, base2 and so on), so entries can only count as
      // duplicates through their shown text.
      k.keyword = u"base%1"_s.arg(id);
      k.shown = QString::fromUtf8(text);
      // Keeps an empty text distinct from a null string, so the last case tests texts that are
      // present but empty.
      if (k.shown.isNull()) k.shown = u""_s;
      k.level = level;
      keywords.push_back(k);
    }
    SortTranslatedKeywords(keywords);
    // Stops here on a wrong count, because the loop indexes the expected list by the position in
    // the result.
    ASSERT_EQ(keywords.size(), c.out.size()) << c.name;
    for (size_t i = 0; i < keywords.size(); ++i) {
      EXPECT_EQ(keywords[i].level, c.out[i].first) << c.name << " #" << i;
      // The comparison is case-sensitive, so it also proves that 'Word', the first spelling,
      // survived and not 'word'.
      EXPECT_EQ(keywords[i].shown, QString::fromUtf8(c.out[i].second)) << c.name << " #" << i;
      // The flag must fit the final order: an entry has children only if the next one is deeper.
      // For a, b, y, z that is true for b alone; the last entry has no successor and must be
      // false.
      EXPECT_EQ(keywords[i].hasChildren, i + 1 < keywords.size() && keywords[i + 1].level > keywords[i].level) << c.name;
    }
  }
}

}  // namespace
