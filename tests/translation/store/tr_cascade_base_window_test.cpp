// tr_cascade_base_window_test.cpp
//
// Cascade Changes with another translation as the "Original", in the real
// main window on the demo project: French was made from Italian; Italian's
// translator then changed a text of every section and the author changed the
// project. Translations > Cascade Changes, Italian chosen in the dialog,
// brings each of Italian's new texts into French (the strings excepted, which
// always follow the project), the revisions dialog shows a log that names
// Italian as the base and reports each change, and Italian's database is only
// read.
#include <gtest/gtest.h>

#include <QAction>
#include <QCryptographicHash>
#include <QFile>
#include <QTest>

#include "common/demo_window_test.h"
#include "common/page_document.h"
#include "platform/db/connection.h"
#include "platform/richview/rvdata.h"
#include "platform/ui/scripted_responder.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"
#include "translation/store/tr_language_create.h"
#include "translation/store/ui/tq_tr_cascade.h"
#include "translation/store/ui/tq_tr_revisions.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

// The language names double as keys: they go into TNewTrLanguage, select the TranslatedProject
// row, and are compared with the text shown in the dialog.
const QString kItalian = u"Italian (Italy)"_s;
const QString kFrench = u"French (France)"_s;
// Modified stamps for the project's dated parts: kEarlier is set before the translations are made
// and kLater replaces it afterwards, so those parts count as changed when the cascade runs.
const QString kEarlier = u"2026-01-01T00:00:00.000"_s;
const QString kLater = u"2026-06-01T00:00:00.000"_s;

// The fixture adds direct access to a language's own database file, beside the project database
// that the tests reach through dm. Run prepares the file's rows and Hash fingerprints it.
class CascadeBaseWindow : public DemoWindowTest {
 protected:
  void SetUp() override {
    // Set before the base SetUp so that whatever the base class starts already sees the directory.
    qputenv("ZERUZI_PROGRAM_DATA_DIR", QByteArray(ZERUZI_PROGRAM_DATA_DIR));
    DemoWindowTest::SetUp();
  }
  // Executes one statement in the given file, binding values to its ? marks in order. The
  // connection lives only for that statement, so none of the test's own stays open on the file
  // when it is hashed or when the cascade starts.
  static void Run(const QString& file, const QString& sql, const QVariantList& values = {}) {
    zdb::TADOConnection db(nullptr, u"prepare"_s);
    db.Open(file);
    db.Execute(sql, values);
    db.Close();
  }
  // Digests the whole file, so a change in a table the test never queries still shows. A file that
  // cannot be opened gives an empty array.
  static QByteArray Hash(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
  }
};

// Uppercase because SQLite's hex() returns uppercase digits; page documents are binary and are
// compared in this form.
QString Hex(const QString& text) { return QString::fromLatin1(PageDocument(text).toHex().toUpper()); }

TEST_F(CascadeBaseWindow, EverySectionTakesTheOtherTranslationsTexts) {
  Open();
  // The lowest ID among the 'T' topics serves as the page throughout. An empty result converts to
  // 0, which the next check rejects.
  const int page = Scalar(u"select ID from Topics where PageType='T' order by ID"_s).toInt();
  ASSERT_GT(page, 0);
  // The project's texts of the sections the demo leaves empty.
  dm->db->Execute(u"UPDATE Windows SET Title='Help', HJump1Caption='Home'"_s);
  dm->db->Execute(u"UPDATE Documentation SET TOCTitle='Contents', PDFTitle='Manual', Footer=?, FooterModified=?, "
                  "FrontCover=?, FrontCoverModified=?"_s,
                  {PageDocument(u"Footer"_s), kEarlier, PageDocument(u"Cover"_s), kEarlier});
  dm->db->Execute(u"UPDATE Website SET TitleText='Atlas', RV=?, RVModified=?"_s, {PageDocument(u"Top"_s), kEarlier});
  dm->db->Execute(u"INSERT INTO Variables (Variable, Description, ReplaceWith, Modified) VALUES ('<%Product%>', 'name', ?, ?)"_s,
                  {PageDocument(u"Product"_s), kEarlier});
  dm->db->Execute(u"INSERT INTO Strings (StringID, String) VALUES ('IDS_OK', 'OK')"_s);
  dm->SetProjectProperty(ProjectProp::HelpTitle, u"Atlas Help"_s);

  // Italian keeps the default base settings, unlike French further down, which turns useBase off
  // and names Italian.
  TNewTrLanguage italian;
  italian.language = kItalian;
  italian.lid = u"0x0410"_s;
  const TTrAddResult italianAdded = AddTranslationLanguage(*dm, italian);
  ASSERT_TRUE(italianAdded.ok);
  const QString it = italianAdded.databasePath;
  // Italian's translation, the originals French is made from.
  const auto italianTexts = [&](const QString& n) {
    // The suffix n tells the two rounds apart: an empty n writes "Benvenuto", and " 2" writes
    // "Benvenuto 2" over it.
    Run(it, u"UPDATE TranslatedTopics SET TranslatedTitle=? WHERE ID=?"_s, {u"Benvenuto"_s + n, page});
    Run(it, u"UPDATE TranslatedWindows SET TranslatedTitle=?"_s, {u"Guida"_s + n});
    // Rows are found by the project's keyword, which neither round alters, so the second call
    // reaches the same rows as the first.
    Run(it, u"UPDATE TranslatedKeys SET KeywordTranslated=? WHERE KeywordOriginal='welcome'"_s, {u"benvenuto"_s + n});
    Run(it, u"UPDATE TranslatedKeys SET KeywordTranslated=? WHERE KeywordOriginal='pages'"_s, {u"pagine"_s + n});
    Run(it, u"UPDATE TranslatedDocumentation SET TOCTitleTranslated=?, PDFTitleTranslated=?, FooterTranslated=?, FrontCoverTranslated=?"_s,
        {u"Sommario"_s + n, u"Manuale"_s + n, PageDocument(u"Piè di pagina"_s + n), PageDocument(u"Copertina"_s + n)});
    Run(it, u"UPDATE TranslatedWebsite SET TitleTextTranslated=?, RVTranslated=?"_s,
        {u"Atlante"_s + n, PageDocument(u"Sezione in alto"_s + n)});
    Run(it, u"UPDATE TranslatedVariables SET ReplaceWithTranslated=?"_s, {PageDocument(u"Prodotto"_s + n)});
    Run(it, u"UPDATE TranslatedStrings SET TranslatedString=?"_s, {u"Va bene"_s + n});
    // The help title sits in the project database with one row per language, hence dm->db and the
    // language filter instead of Run.
    dm->db->Execute(u"UPDATE TranslatedProject SET TranslatedHelpTitle=? WHERE TrLanguage=?"_s, {u"Guida di Atlas"_s + n, kItalian});
  };
  italianTexts({});
  // Kept out of the lambda so that "modifica" stays the same in the second round: this is the
  // keyword whose base text does not change.
  Run(it, u"UPDATE TranslatedKeys SET KeywordTranslated='modifica' WHERE KeywordOriginal='editing'"_s);

  TNewTrLanguage french;
  french.language = kFrench;
  french.lid = u"0x040c"_s;
  // Both settings are needed for French to take its originals from Italian's translated texts.
  french.useBase = false;
  french.otherLanguage = kItalian;
  const TTrAddResult frenchAdded = AddTranslationLanguage(*dm, french);
  ASSERT_TRUE(frenchAdded.ok);
  const QString fr = frenchAdded.databasePath;
  // Proves the starting point: the project's window title is "Help", so "Guida" can only have come
  // from Italian.
  ASSERT_EQ(ScalarIn(fr, u"select OriginalTitle from TranslatedWindows"_s).toString(), u"Guida"_s);
  // French's translator finished some items and left others red.
  Run(fr, u"UPDATE TranslatedTopics SET StatusIndex=2, TranslatedTitle='Bienvenue' WHERE ID=?"_s, {page});
  Run(fr, u"UPDATE TranslatedWindows SET StatusIndex=2, TranslatedTitle='Aide'"_s);
  // French's KeywordOriginal holds Italian's word, so the filter is "benvenuto", not the project's
  // "welcome". "pagine" is not touched here and stays red.
  Run(fr, u"UPDATE TranslatedKeys SET StatusIndex=2, KeywordTranslated='bienvenue' WHERE KeywordOriginal='benvenuto'"_s);
  Run(fr, u"UPDATE TranslatedKeys SET StatusIndex=2, KeywordTranslated='édition' WHERE KeywordOriginal='modifica'"_s);
  // Status 2 marks a finished part and 0 a red one. The front cover is left red so that its
  // translated text should be replaced, while the finished footer is checked through its original.
  Run(fr, u"UPDATE TranslatedDocumentation SET MiscStatusIndex=2, PDFStatusIndex=2, FooterStatusIndex=2, FrontCoverStatusIndex=0"_s);
  Run(fr, u"UPDATE TranslatedWebsite SET MiscStatusIndex=2, TopStatusIndex=0"_s);
  Run(fr, u"UPDATE TranslatedVariables SET StatusIndex=2"_s);
  Run(fr, u"UPDATE TranslatedStrings SET StatusIndex=2, TranslatedString='D''accord'"_s);

  // Italian's translator changes every text; the author changes the dated
  // parts, a string, and adds a keyword Italian does not have yet.
  italianTexts(u" 2"_s);
  // Only the stamps move; the project's own documents stay as they were, so the new text expected
  // in French has to come from Italian.
  dm->db->Execute(u"UPDATE Documentation SET FooterModified=?, FrontCoverModified=?"_s, {kLater, kLater});
  dm->db->Execute(u"UPDATE Website SET RVModified=?"_s, {kLater});
  dm->db->Execute(u"UPDATE Variables SET Modified=?"_s, {kLater});
  // Italian now holds "Va bene 2" for this string, so finding "Okay" in French shows that the
  // project was the source.
  dm->db->Execute(u"UPDATE Strings SET String='Okay'"_s);
  // Added after both translations were created, so there is no Italian text for it and French is
  // expected to get the project's word itself.
  dm->db->Execute(u"INSERT INTO Keys (ParentID, Sequence, Keyword) VALUES (0, 99, 'glossary')"_s);
  // French must be the current language before the command runs, since the cascade dialog is
  // expected to show it as its target.
  dm->mw.fldTrLanguage = kFrench;
  dm->Hooks.LoadTranslationLanguage(kFrench);
  // Taken after the last write to Italian's file and before the command, so any difference later
  // comes from the cascade.
  const QByteArray italianBefore = Hash(it);

  QString log;
  // Both dialogs are scripted before the trigger, because they open and are answered while the
  // command runs.
  dialogs->ExpectForm(u"TfrmTrCascade"_s, [this](QDialog& d) {
    auto& form = static_cast<TfrmTrCascade&>(d);
    EXPECT_EQ(form.fldLanguage->text(), kFrench);
    // Switching the base option is what makes the list of other translations available, so this
    // click has to precede the typing.
    Click(form, "xbxUseBase");
    EXPECT_TRUE(form.fldOtherTranslation->isEnabled());
    // Typing the first letter selects the matching entry, as a user would at the keyboard.
    QTest::keyClicks(form.fldOtherTranslation, u"I"_s);
    EXPECT_EQ(form.fldOtherTranslation->currentText(), kItalian);
    Click(form, "xbxBackup");
    SetText(form, "fldNewRevision", u"1.1"_s);
    Shot(&form, "cascade-other-translation-base");
    Click(form, "btnOK");
    return form.result();
  });
  dialogs->ExpectForm(u"TfrmTrRevisions"_s, [this, &log](QDialog& d) {
    auto& form = static_cast<TfrmTrRevisions&>(d);
    // Copied out while the form is open, so the text can be checked after the command returns.
    log = form.rvR.RVData()->GetPlainText();
    Shot(&form, "cascade-other-translation-log");
    Click(form, "btnOK");
    return form.result();
  });
  QAction* command = MenuCommand({u"Translations"_s, u"Cascade Changes"_s});
  ASSERT_NE(command, nullptr);
  command->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_TRUE(log.contains(u"Using the \"Italian (Italy)\" Translation as the Base Language"_s)) << log.toStdString();

  // One row per section. The query yields a single value; joining original and translated text
  // with '|' lets it check both at once.
  struct TSection {
    const char* name;
    bool inProject;          // the project's language list rather than French's database
    QString sql, expected;
    QString line;            // what the log says of it ("" none)
  };
  // Finished items get the new original but keep the French text, as in "Guida 2|Aide". Red ones
  // have their translated text replaced too, so "pagine" becomes "pagine 2". The keyword link is
  // still found by the project's "editing" and carries the finished "édition".
  const TSection sections[] = {
      {"general texts", true, u"select OriginalHelpTitle || '|' || TranslatedHelpTitle from TranslatedProject where TrLanguage='French (France)'"_s,
       u"Guida di Atlas 2|Guida di Atlas 2"_s, u"    Help Title Changed"_s},
      {"help window", false, u"select OriginalTitle || '|' || TranslatedTitle from TranslatedWindows"_s, u"Guida 2|Aide"_s,
       u"    CHANGE! Window: \"Guida\" has changed to \"Guida 2\""_s},
      {"page", false, u"select OriginalTitle || '|' || TranslatedTitle from TranslatedTopics where ID=%1"_s.arg(page),
       u"Benvenuto 2|Bienvenue"_s, u"    CHANGE! Topic Title: \"Benvenuto\" has changed to \"Benvenuto 2\""_s},
      {"finished keyword", false, u"select KeywordOriginal || '|' || KeywordTranslated from TranslatedKeys where KeywordTranslated='bienvenue'"_s,
       u"benvenuto 2|bienvenue"_s, u"    CHANGE! Keyword: \"benvenuto\" has changed to \"benvenuto 2\""_s},
      {"red keyword", false, u"select KeywordTranslated from TranslatedKeys where KeywordOriginal='pagine 2'"_s, u"pagine 2"_s, {}},
      {"keyword Italian lacks", false, u"select KeywordOriginal from TranslatedKeys where KeywordOriginal='glossary'"_s, u"glossary"_s,
       u"    NEW! Added Keyword: \"glossary\""_s},
      {"link of a finished keyword", false,
       u"select KeywordTranslated from TranslatedKeysTopics where KeywordOriginal='editing' order by rowid limit 1"_s, u"édition"_s, {}},
      {"contents title", false, u"select TOCTitleOriginal from TranslatedDocumentation"_s, u"Sommario 2"_s,
       u"    CHANGE! TOC Title has changed from \"Sommario\" to \"Sommario 2\""_s},
      {"PDF title", false, u"select PDFTitleOriginal from TranslatedDocumentation"_s, u"Manuale 2"_s,
       u"    CHANGE! PDF Title has changed from \"Manuale\" to \"Manuale 2\""_s},
      {"footer", false, u"select hex(FooterOriginal) from TranslatedDocumentation"_s, Hex(u"Piè di pagina 2"_s),
       u"    CHANGE! Footer has changed"_s},
      {"red front cover", false, u"select hex(FrontCoverTranslated) from TranslatedDocumentation"_s, Hex(u"Copertina 2"_s), {}},
      {"web-site title", false, u"select TitleTextOriginal from TranslatedWebsite"_s, u"Atlante 2"_s,
       u"    CHANGE! Title has changed from \"Atlante\" to \"Atlante 2\""_s},
      {"red top section", false, u"select hex(RVTranslated) from TranslatedWebsite"_s, Hex(u"Sezione in alto 2"_s),
       u"    Some Un-translated text was changed"_s},
      {"variable", false, u"select hex(ReplaceWithOriginal) from TranslatedVariables"_s, Hex(u"Prodotto 2"_s),
       u"    CHANGE! Variable: \"<%Product%>\" has changed\""_s},
      {"string, from the project", false, u"select OriginalString || '|' || TranslatedString from TranslatedStrings"_s, u"Okay|D'accord"_s,
       u"    CHANGE! StringID: [IDS_OK] String has changed from \"OK\" to \"Okay\""_s},
  };
  for (const TSection& s : sections) {
    SCOPED_TRACE(s.name);
    // A mismatch does not stop the loop, so one run reports every failing section under its name.
    EXPECT_EQ((s.inProject ? Scalar(s.sql) : ScalarIn(fr, s.sql)).toString().toStdString(), s.expected.toStdString());
    // A substring match, leading spaces included; rows with an empty line check the database only.
    if (!s.line.isEmpty()) { EXPECT_TRUE(log.contains(s.line)) << s.line.toStdString(); }
  }
  EXPECT_EQ(Hash(it), italianBefore) << "the base translation is only read";
}

}  // namespace
}  // namespace zeruzi::test
