// global_changes_test.cpp
//
// The global changes on one loaded document: a text-format search with one
// criterion changes every style that meets it and moves the items of style 0
// to a copy; a style criterion with no button down matches plain styles
// only; paragraph indents match only when all three agree; a word replaced by
// a variable only as a whole word, in any case, and never the variable's own
// text again; a snippet added at the top of an empty page stands alone. And
// the settings-file reader refuses what it cannot run.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include "platform/richview/richview.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "projecttools/global_changes.h"
#include "projecttools/project_backups.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

// A document with text styles of the given sizes and one text item per style.
std::unique_ptr<rv::TCustomRichView> Document(const QList<std::pair<int, quint8>>& styles) {
  auto doc = std::make_unique<rv::TCustomRichView>();
  // Whatever styles a new view brings are dropped first, so the number of each added style is its
  // position in the given list. Tests rely on this when they index TextStyles by hand.
  doc->Style()->TextStyles.clear();
  for (const auto& [size, fontStyle] : styles) {
    rv::TFontInfo font;
    font.Size = size;
    font.Style = fontStyle;
    doc->Style()->AddTextStyle(font);
  }
  // Item i takes text style i, and all items share paragraph style 0. The list {12, 10, 12 bold}
  // thus gives word0 in style 0, word1 in style 1 and word2 in style 2, so each style is in use
  // before the change runs.
  for (int i = 0; i < styles.size(); ++i) doc->RVData()->AddNL(u"word%1"_s.arg(i), i, 0);
  doc->Format();
  return doc;
}

TEST(GlobalChangesTest, TextFormatWithOneCriterionChangesEveryMatchAndMovesStyleZeroItems) {
  // Styles 0 and 2 meet the size of 12 and style 1 does not. Style 2 is bold as well, which must
  // not keep it from matching, because size is the single criterion switched on.
  auto doc = Document({{12, 0}, {10, 0}, {12, rv::fsBold}});
  TGlobalChangeSettings s;
  s.Operation = TGlobalOperation::FindTextStyles;
  s.FindFontOn = false;
  s.FindSizeOn = true;
  s.FindSize = 12;
  s.ReplaceFontOn = s.ReplaceSizeOn = false;
  s.ReplaceColorOn = true;
  s.ReplaceColor = 0x0000FF;
  ASSERT_TRUE(ApplyGlobalChange(*doc, s));
  const auto& styles = doc->Style()->TextStyles;
  // 0, 1, 2, the copy appended before the search, the copy made after style 0 changed.
  ASSERT_EQ(styles.size(), 5);
  EXPECT_EQ(styles[0].Color, 0x0000FFu);
  EXPECT_NE(styles[1].Color, 0x0000FFu);
  EXPECT_EQ(styles[2].Color, 0x0000FFu);
  EXPECT_EQ(styles[3].Color, 0x0000FFu);
  // Item 0 was added with style 0. The run has to give it another number while keeping the new
  // look, so the test follows the item to its style instead of expecting one fixed index.
  const int first = doc->RVData()->GetItemStyle(0);
  EXPECT_NE(first, 0);
  EXPECT_EQ(styles[first].Color, 0x0000FFu);
}

TEST(GlobalChangesTest, StyleCriterionWithNoButtonDownMatchesPlainStylesOnly) {
  auto doc = Document({{10, 0}, {10, rv::fsBold}, {10, rv::fsStrikeOut}});
  TGlobalChangeSettings s;
  s.Operation = TGlobalOperation::FindTextStyles;
  s.FindFontOn = s.FindSizeOn = false;
  s.FindStyleOn = true;
  // Zero is compared as a value, no style bit set, and does not mean "any style". If it were taken
  // as no condition, the bold and the struck-out style would also go from 10 to 20.
  s.FindStyle = 0;
  s.ReplaceFontOn = false;
  s.ReplaceSizeOn = true;
  s.ReplaceSize = 20;
  ApplyGlobalChange(*doc, s);
  EXPECT_EQ(doc->Style()->TextStyles[0].Size, 20);
  EXPECT_EQ(doc->Style()->TextStyles[1].Size, 10);
  EXPECT_EQ(doc->Style()->TextStyles[2].Size, 10);
}

TEST(GlobalChangesTest, ParagraphIndentsMatchOnlyWhenAllThreeAgree) {
  rv::TCustomRichView doc;
  doc.Style()->ParaStyles.clear();
  for (const auto& [left, right, first] : {std::tuple{10, 0, 0}, std::tuple{10, 5, 0}, std::tuple{10, 0, 0}}) {
    rv::TParaInfo para;
    para.LeftIndent = left;
    para.RightIndent = right;
    para.FirstIndent = first;
    doc.Style()->AddParaStyle(para);
  }
  // The one item uses paragraph style 1, which must not match. Styles 0 and 2 are used by no item
  // and are still expected to change, so the search goes over the style list and not over the
  // paragraphs of the text.
  doc.RVData()->AddNL(u"text"_s, 0, 1);
  TGlobalChangeSettings s;
  s.Operation = TGlobalOperation::FindParaStyles;
  s.FindIndentsOn = true;
  // The right and first-line indents to find are left at the defaults of the settings, and the
  // expectations need those to be 0. Style 1 has the same left indent of 10, but its right indent
  // of 5 rules it out.
  s.FindLeftIndent = 10;
  s.ReplaceAlignmentOn = true;
  s.ReplaceAlignment = rv::rvaCenter;
  ApplyGlobalChange(doc, s);
  EXPECT_EQ(doc.Style()->ParaStyles[0].Alignment, rv::rvaCenter);
  EXPECT_EQ(doc.Style()->ParaStyles[1].Alignment, rv::rvaLeft);
  EXPECT_EQ(doc.Style()->ParaStyles[2].Alignment, rv::rvaCenter);
}

TEST(GlobalChangesTest, VariableReplacesWholeWordsInAnyCaseAndNotItsOwnText) {
  struct Case {
    QString text;
    QString expected;
  };
  // The cases are, in order: two spellings in one text, a longer word that merely begins with the
  // search text, a full stop as the end of the word, and Greek letters around it, where positions
  // must be counted in characters and not in UTF-8 bytes.
  const Case cases[] = {
      {u"Acme makes acme tools"_s, u"[Acme Corp] makes [Acme Corp] tools"_s},
      {u"Acmeware is not it"_s, u"Acmeware is not it"_s},
      {u"acme."_s, u"[Acme Corp]."_s},
      {u"Γειά acme Γειά"_s, u"Γειά [Acme Corp] Γειά"_s},
  };
  for (const Case& c : cases) {
    rv::TCustomRichView doc;
    doc.RVData()->AddNL(c.text, 0, 0);
    TGlobalChangeSettings s;
    s.Operation = TGlobalOperation::ReplaceTextWithVariable;
    s.FindText = u"acme"_s;
    // The variable holds the search word itself. A search that went on inside the inserted text
    // would find "Acme" again and nest the brackets, so it has to continue behind the replacement.
    s.VariableText = u"[Acme Corp]"_s;
    ApplyGlobalChange(doc, s);
    QString text;
    // The text is put together from all items, so the comparison holds whether the replacement
    // stays in one item or splits the line into several.
    for (int i = 0; i < doc.RVData()->ItemCount(); ++i) text += doc.RVData()->GetItemText(i);
    EXPECT_EQ(text, c.expected) << c.text.toStdString();
  }
}

TEST(GlobalChangesTest, SnippetAtTheTopOfAnEmptyPageStandsAlone) {
  rv::TCustomRichView snippet;
  snippet.RVData()->AddNL(u"Draft"_s, 0, 0);
  QByteArray bytes;
  // The buffer writes straight into bytes, which is then handed to every run below as the stored
  // form of the snippet.
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  ASSERT_TRUE(snippet.SaveRVFToStream(out));
  // With no text on the page there is no paragraph to stand above or to join, so both placements
  // must lead to the same result.
  for (TAddPlacement placement : {TAddPlacement::NewParagraphAtTop, TAddPlacement::BeginningOfFirstParagraph}) {
    rv::TCustomRichView empty;
    TGlobalChangeSettings s;
    s.Operation = TGlobalOperation::Add;
    s.Snippet = bytes;
    s.Placement = placement;
    ApplyGlobalChange(empty, s);
    EXPECT_EQ(empty.RVData()->GetPlainText().trimmed(), u"Draft"_s);
  }
  // On a page with text the beginning of the first paragraph joins it.
  rv::TCustomRichView page;
  page.RVData()->AddNL(u"Body"_s, 0, 0);
  // Placement is not set here, so the run uses the default of the settings. The expected
  // "DraftBody" has no line break, which means that default must be the beginning of the first
  // paragraph.
  TGlobalChangeSettings s;
  s.Operation = TGlobalOperation::Add;
  s.Snippet = bytes;
  ApplyGlobalChange(page, s);
  EXPECT_EQ(page.RVData()->GetPlainText().trimmed(), u"DraftBody"_s);
}

TEST(GlobalChangesTest, SettingsFileRefusesWhatCannotRun) {
  QTemporaryDir tmp;
  struct Case {
    const char* body;
    bool ok;
  };
  // Most refused bodies name an operation but lack something it needs: the new font, the variable,
  // a replacement or a usable snippet. The pair of FindParaStyles cases shows the limit: a
  // criterion alone is refused, and the same criterion with a replacement is accepted.
  const Case cases[] = {
      {"[Global Changes]\r\nOperation=ChangeFontTo\r\nNewFontName=DejaVu Serif\r\n", true},
      {"[Global Changes]\r\nOperation=ChangeFontTo\r\n", false},
      {"[Global Changes]\r\nOperation=ConvertProjectToUnicode\r\n", false},
      {"[Global Changes]\r\nOperation=Delete\r\n", false},
      {"[Global Changes]\r\nOperation=ReplaceTextWithVariable\r\nFindText=acme\r\n", false},
      {"[Global Changes]\r\nOperation=FindParaStyles\r\nGlobalChangesFindAlignmentChecked=1\r\n", false},
      {"[Global Changes]\r\nOperation=FindParaStyles\r\nGlobalChangesFindAlignmentChecked=1\r\n"
       "GlobalChangesReplaceAlignmentChecked=1\r\nGlobalChangesReplaceAlignment=1\r\n",
       true},
      {"[Global Changes]\r\nOperation=Add\r\nSnippetFile=missing.tq\r\nGlobalChangesAddToScroll=1\r\n", false},
      {"[Global Changes]\r\nOperation=Add\r\nSnippetFile=snippet.tq\r\nGlobalChangesAddToScroll=1\r\n", false},
  };
  {
    // This file exists but holds no document, so the last case tests unreadable content while the
    // one before it tests a missing file. The block closes the file before the reader is called.
    QFile garbage(tmp.filePath(u"snippet.tq"_s));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a document of the editor");
  }
  for (const Case& c : cases) {
    const QString path = tmp.filePath(u"changes.ini"_s);
    QFile f(path);
    // Every case reuses the same path. Truncate removes the rest of a longer body from the case
    // before, and the close below writes the data out before the reader opens the file.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(c.body);
    f.close();
    TGlobalChangeSettings s;
    QString error;
    EXPECT_EQ(ReadGlobalChangesFile(path, s, error), c.ok) << c.body << " " << error.toStdString();
    if (c.ok) {
      EXPECT_TRUE(error.isEmpty());
    }
  }
}

TEST(ProjectBackupsTest, WhatEachTypeOfBackupTakes) {
  QTemporaryDir tmp;
  const QString data = tmp.path();
  const QString settings = data + u"/Guide.HelpSettings"_s;
  {
    QFile f(settings);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // Builds a full backup with every part off except, if asked, the translations. Project and
  // Images keep their defaults, and the last case still expects nothing, so those two boxes must
  // not count for a full backup.
  auto fullWithOnly = [](bool translations, bool open) {
    TBackupChoice c;
    c.Type = TBackupType::Full;
    c.ProjectFull = c.ImagesFull = c.Documents = c.HtmlHelp = c.Pdf = c.Reports = c.RestorePoints = c.Website =
        c.WinHelp = false;
    c.Translations = translations;
    c.TranslationOpen = open;
    return c;
  };
  TBackupChoice minimum;
  TBackupChoice minimumNothing;
  minimumNothing.Project = minimumNothing.Images = false;
  TBackupChoice full;
  full.Type = TBackupType::Full;
  struct Case {
    const char* name;
    TBackupChoice choice;
    bool database;
    QStringList entries;
  };
  // The database column does not simply follow the project box: an open translation alone also
  // sets it, while the same choice with none open leaves it false. The entries are compared as a
  // list, so their order counts too.
  const Case cases[] = {
      {"minimum", minimum, true, {u"Guide.HelpSettings"_s, u"Images/*.*"_s}},
      {"minimum, nothing checked", minimumNothing, false, {}},
      {"full: no settings file, every folder", full, true,
       {u"Images/*.*"_s, u"Documents/*.*"_s, u"HtmlHelp/*.*"_s, u"PDF/*.*"_s, u"Reports/*.*"_s, u"Restore Points/*.*"_s,
        u"Website/*.*"_s, u"WinHelp/*.*"_s, u"Translations/*.*"_s}},
      {"full, only translations, one open", fullWithOnly(true, true), true, {u"Translations/*.*"_s}},
      {"full, only translations, none open", fullWithOnly(true, false), false, {u"Translations/*.*"_s}},
      {"full, nothing", fullWithOnly(false, false), false, {}},
  };
  for (const Case& c : cases) {
    const TBackupContents contents = BackupContents(c.choice, data, data + u"/Guide.mdb"_s, settings, data + u"/Images"_s);
    EXPECT_EQ(contents.IncludesDatabase, c.database) << c.name;
    EXPECT_EQ(contents.Entries, c.entries) << c.name;
  }
  // A name with a dot loses it; the date and time separators become "-".
  const QString name = ProposedBackupName(u"My.Guide"_s, QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
  EXPECT_TRUE(name.startsWith(u"Backup of [MyGuide] "_s)) << name.toStdString();
  EXPECT_FALSE(name.contains(u':') || name.contains(u'/') || name.contains(u'.')) << name.toStdString();
}

}  // namespace
}  // namespace zeruzi
