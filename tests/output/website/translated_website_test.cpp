// translated_website_test.cpp
//
// The web site of a translation, compiled on a project with a French
// language added and loaded: the language's own web folder, its page titles,
// pages and flags in the contents data and the pages, its keyword index
// (translated texts, sorted, a text met twice once), its search records, site
// title, copyright and help title; the contents pane drawn by headless
// Chromium; and the refusal when the language is not loaded.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "app/plini.h"
#include "compile/compile_registry.h"
#include "compile/compile_session.h"
#include "htmlhelp_fixture.h"
#include "output/website/website_compiler.h"
#include "platform/db/connection.h"
#include "store/property_indexes.h"
#include "common/loaded_language.h"

using namespace Qt::StringLiterals;

namespace zeruzi::test {
namespace {

class TranslatedWebsiteTest : public HtmlHelpTest {
 protected:
  const QString language = u"French (France)"_s;

  void SetUp() override {
    HtmlHelpTest::SetUp();
    plIni.DirTemplates = QStringLiteral(ZERUZI_TEMPLATES_DIR);
    plIni.DirWeb = QFileInfo(project).absolutePath() + u"/Website"_s;
    plIni.DefaultHtmlExtension = u".html"_s;
    // A keyword of its own for Setup, translated as another keyword's text is.
    module->db->Execute(u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (5, 0, 4, 'setup')"_s);
    module->db->Execute(u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('setup', 'Setup', 'x')"_s);
    module->db->Execute(u"UPDATE Website SET TitleText = 'The online guide', CopyrightText = '(c) Zeruzi'"_s);
    session = std::make_unique<TCompileSession>(*module, outputs);
    session->FCommandLineFormat = u"website"_s;  // nothing opens the site
    session->Controls.SetText(u"fldWebsiteHomePage"_s, u"index.html"_s);
    session->CompileTranslation = true;
    session->TranslationLanguage = language;
  }

  void LoadLanguage() { AddAndLoadLanguage(*module, language, u"0x040c"_s); }
  void Tr(const QString& sql, const QVariantList& values = {}) { module->dbTr->Execute(sql, values); }

  bool Compile() {
    TWebsiteCompiler compiler(*module, session.get());
    const bool ok = compiler.CompileWebsite();
    error = compiler.FErrorText;
    site = compiler.FDestination;
    return ok;
  }
  QString Text(const QString& name) const { return QString::fromUtf8(ReadAll(site + u'/' + name)); }

  TOutputRegistry outputs;
  std::unique_ptr<TCompileSession> session;
  QString site, error;
};

TEST_F(TranslatedWebsiteTest, ALanguageNotLoadedIsRefusedAndNothingIsWritten) {
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_WEBSITE_TRANSLATION_NOT_AVAILABLE"_s, Ok());
  EXPECT_FALSE(Compile());
  EXPECT_TRUE(error.contains(language)) << error.toStdString();
  EXPECT_TRUE(error.contains(u"web site"_s)) << "the message names the output it refuses: " << error.toStdString();
  EXPECT_FALSE(QFileInfo::exists(plIni.DirWeb + u"/index.html"_s));
}

TEST_F(TranslatedWebsiteTest, TheSiteIsTheLanguagesInItsOwnFolder) {
  LoadLanguage();
  module->db->Execute(u"UPDATE TranslatedProject SET TranslatedHelpTitle = 'Le Guide' WHERE TrLanguage = ?"_s, {language});
  Tr(u"UPDATE TranslatedWebsite SET TitleTextTranslated = 'Le guide en ligne', CopyrightTextTranslated = 'Zeruzi France'"_s);
  Tr(u"UPDATE TranslatedTopics SET TranslatedTitle = 'Pour commencer' WHERE ID = 1"_s);
  Tr(u"UPDATE TranslatedTopics SET TranslatedTitle = 'Présentation', RVTranslation = ? WHERE ID = 2"_s,
     {PageDocument(u"Texte de présentation"_s)});
  // Setup is left out of the project's site, not of the translation's;
  // Reference the other way round.
  module->db->Execute(u"UPDATE Topics SET ExcludeWebsiteHelp = 1 WHERE ID = 3"_s);
  Tr(u"UPDATE TranslatedTopics SET TranslatedTitle = 'Installation', ExcludeWebsiteHelp = 0, RVTranslation = ? WHERE ID = 3"_s,
     {PageDocument(u"Installer le programme"_s)});
  Tr(u"UPDATE TranslatedTopics SET TranslatedTitle = 'Référence', ExcludeWebsiteHelp = 1 WHERE ID = 5"_s);
  Tr(u"UPDATE TranslatedKeys SET KeywordTranslated = 'installer' WHERE ID = 1"_s);
  Tr(u"UPDATE TranslatedKeys SET KeywordTranslated = 'premiers pas' WHERE ID = 2"_s);
  Tr(u"UPDATE TranslatedKeys SET KeywordTranslated = 'caché' WHERE ID = 3"_s);
  Tr(u"UPDATE TranslatedKeys SET KeywordTranslated = 'Renvois' WHERE ID = 4"_s);
  Tr(u"UPDATE TranslatedKeys SET KeywordTranslated = 'Installer' WHERE ID = 5"_s);

  ASSERT_TRUE(Compile()) << error.toStdString();
  EXPECT_TRUE(site.contains(u"/Translations/"_s)) << site.toStdString();
  EXPECT_TRUE(QFileInfo::exists(site + u"/index.html"_s));
  EXPECT_FALSE(QFileInfo::exists(plIni.DirWeb + u"/index.html"_s)) << "the project's own site stays untouched";

  // Pages: the language's documents, its flags.
  // Pages are written in the code page they declare.
  const QString intro = QString::fromLatin1(ReadAll(site + u"/Intro.html"_s));
  EXPECT_TRUE(intro.contains(u"charset=Windows-1252"_s)) << intro.toStdString();
  EXPECT_TRUE(intro.contains(u"<p>Texte de présentation</p>"_s)) << intro.toStdString();
  EXPECT_TRUE(intro.contains(u"<title>Présentation</title>"_s));
  EXPECT_TRUE(QFileInfo::exists(site + u"/Setup.html"_s));
  EXPECT_FALSE(QFileInfo::exists(site + u"/Reference.html"_s));
  EXPECT_FALSE(QFileInfo::exists(site + u"/Legacy.html"_s)) << "the project's conditions hold in every language";

  const QString toc = QString::fromLatin1(ReadAll(site + u"/TQTocTab.js"_s));
  EXPECT_TRUE(toc.contains(u"\"Top\", \"Le guide en ligne\""_s)) << toc.toStdString();
  EXPECT_TRUE(toc.contains(u"\"Pour commencer\""_s));
  EXPECT_TRUE(toc.contains(u"\"Pr&#233;sentation\""_s)) << toc.toStdString();
  EXPECT_TRUE(toc.contains(u"\"Installation\", \"Setup.html\""_s));
  EXPECT_FALSE(toc.contains(u"Getting Started"_s));
  EXPECT_FALSE(toc.contains(u"Reference"_s)) << toc.toStdString();

  // The index: translated texts in order, a text met twice once, keywords of
  // pages left out of the translation's site gone.
  const QString index = QString::fromLatin1(ReadAll(site + u"/TQKeywords.html"_s));
  const qsizetype installer = index.indexOf(u"<b><i>installer</i></b>"_s);
  const qsizetype steps = index.indexOf(u">premiers pas</font></a>"_s);
  EXPECT_GE(installer, 0) << index.toStdString();
  EXPECT_GT(steps, installer) << "the sub-keyword follows its keyword";
  EXPECT_TRUE(index.contains(u"href=\"Intro.html\""_s));
  EXPECT_EQ(index.count(u"nstaller"_s, Qt::CaseInsensitive), 1) << "the second \"Installer\" goes";
  EXPECT_FALSE(index.contains(u"Renvois"_s)) << "its only page is left out of the translation's site";
  EXPECT_FALSE(index.contains(u"cach"_s)) << "its only page is left out by the project's conditions";
  EXPECT_FALSE(index.contains(u"install<"_s));
  EXPECT_FALSE(index.contains(u"first steps"_s));

  // Search records, the frameset's title and the copyright under the contents.
  const QString search = Text(u"TQSearch.js"_s);
  EXPECT_TRUE(search.contains(u"Pr\u00e9sentation^Intro.html^Texte de pr\u00e9sentation"_s)) << search.toStdString();
  EXPECT_TRUE(search.contains(u"installer;"_s)) << "the records carry the translated keywords";
  EXPECT_FALSE(search.contains(u"first steps"_s));
  EXPECT_TRUE(QString::fromLatin1(ReadAll(site + u"/index.html"_s)).contains(u"<title>Le Guide</title>"_s));
  const QString display = Text(u"TQDisplayToc.js"_s);
  EXPECT_TRUE(display.contains(u"Zeruzi France"_s)) << display.toStdString();
  EXPECT_FALSE(display.contains(u"(c) Zeruzi"_s));

  // The contents pane as a browser draws it from disk.
  if (Chromium().isEmpty()) return;
  const QString dom = DumpDom(site + u"/TQContents.html"_s);
  EXPECT_TRUE(dom.contains(u"Pour commencer"_s)) << dom.toStdString();
  EXPECT_TRUE(dom.contains(u"Le guide en ligne"_s));
  EXPECT_FALSE(dom.contains(u"Getting Started"_s));
}

// A translation's search leaves out its own language's stop words, kept in
// the language's folder of the project, not the project's English list.
TEST_F(TranslatedWebsiteTest, TheSearchLeavesOutTheLanguagesOwnStopWords) {
  LoadLanguage();
  session->Controls.SetChecked(u"xbxWebFTS"_s, true);
  Tr(u"UPDATE TranslatedTopics SET TranslatedTitle = 'Présentation', RVTranslation = ? WHERE ID = 2"_s,
     {PageDocument(u"Texte avec quelques mots choisis"_s)});
  const auto write = [](const QString& path, const QByteArray& words) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(words);
  };
  write(plIni.CurrentProjectDataPath + u"/ExcludeWordList.txt"_s, "Texte\nthe\n");
  write(plIni.CurrentProjectDataPath + u"/Translations/"_s + language + u"/ExcludeWordList.txt"_s, "avec\nquelques\n");
  ASSERT_TRUE(Compile()) << error.toStdString();
  const QString search = Text(u"TQSearch.js"_s);
  const QRegularExpressionMatch record = QRegularExpression(u"Pr\u00e9sentation\\^Intro\\.html\\^[^\n]*"_s).match(search);
  ASSERT_TRUE(record.hasMatch()) << search.toStdString();
  const QString words = record.captured(0).section(u'^', 4);
  EXPECT_TRUE(words.contains(u"Texte"_s)) << words.toStdString();
  EXPECT_TRUE(words.contains(u"mots"_s)) << words.toStdString();
  EXPECT_FALSE(words.contains(u"avec"_s)) << words.toStdString();
  EXPECT_FALSE(words.contains(u"quelques"_s)) << words.toStdString();
}

// The copyright under the contents: the language's own notice shows in the
// translated site though the project has none, and the project's in its own.
TEST_F(TranslatedWebsiteTest, TheCopyrightUnderTheContentsIsTheLanguagesOwnEvenWhenTheProjectHasNone) {
  LoadLanguage();
  module->db->Execute(u"UPDATE Website SET CopyrightText = ''"_s);
  Tr(u"UPDATE TranslatedWebsite SET CopyrightTextTranslated = ?"_s, {u"Tous droits réservés"_s});
  ASSERT_TRUE(Compile()) << error.toStdString();
  const QString display = Text(u"TQDisplayToc.js"_s);
  EXPECT_TRUE(display.contains(u"Tous droits r&#233;serv&#233;s"_s)) << display.toStdString();
  EXPECT_FALSE(display.contains(u"[$X$COPYRIGHT]"_s));
  const QString translatedSite = site;

  session->CompileTranslation = false;
  session->TranslationLanguage.clear();
  module->db->Execute(u"UPDATE Website SET CopyrightText = 'All rights reserved'"_s);
  ASSERT_TRUE(Compile()) << error.toStdString();
  ASSERT_NE(site, translatedSite);
  const QString own = Text(u"TQDisplayToc.js"_s);
  EXPECT_TRUE(own.contains(u"All rights reserved"_s)) << own.toStdString();
  EXPECT_FALSE(own.contains(u"Tous droits"_s));

  // As a browser draws both contents panes.
  if (Chromium().isEmpty()) return;
  EXPECT_TRUE(DumpDom(translatedSite + u"/TQContents.html"_s).contains(u"Tous droits réservés"_s));
  EXPECT_TRUE(DumpDom(site + u"/TQContents.html"_s).contains(u"All rights reserved"_s));
}

}  // namespace
}  // namespace zeruzi::test
