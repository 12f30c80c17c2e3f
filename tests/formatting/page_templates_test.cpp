// page_templates_test.cpp
//
// Template files as the add-page dialog, the template editor and a new page
// read them: which files of a folder are listed, a pair written and read back
// whole (styles, a picture-free table), a file that is not a document, and
// the title put where the documents say "[Title]", in table cells too and
// whatever the case.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "formatting/page_templates.h"
#include "platform/richview/richview.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvstyle.h"
#include "platform/richview/rvtable.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

void Touch(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

TEST(PageTemplates, TheListShowsBodyFilesAndLeavesOutTheNonscrollingHalves) {
  QTemporaryDir dir;
  for (const QString& name : {u"Intro.tqt"_s, u"IntroNonscroll.tqt"_s, u"Nonscroll.tqt"_s, u"Upper.TQT"_s,
                              u"notes.txt"_s, u"a.tqt"_s, u"XNonscroll.tqt"_s})
    Touch(dir.filePath(name));
  const QStringList names = TemplateNames(dir.path());
  // "Nonscroll" alone is nine characters and listed; "XNonscroll" is a half.
  EXPECT_TRUE(names.contains(u"Intro"_s));
  EXPECT_TRUE(names.contains(u"Nonscroll"_s));
  EXPECT_TRUE(names.contains(u"Upper"_s));
  EXPECT_TRUE(names.contains(u"a"_s));
  EXPECT_FALSE(names.contains(u"IntroNonscroll"_s));
  EXPECT_FALSE(names.contains(u"XNonscroll"_s));
  EXPECT_FALSE(names.join(u',').contains(u"notes"_s));
  EXPECT_TRUE(TemplateNames(dir.filePath(u"missing"_s)).isEmpty());
  EXPECT_TRUE(TemplateNames(QString()).isEmpty());
}

// A chosen non-scrolling half (its ending in any case) leads to its body;
// any other choice is the body beside its "Nonscroll" half.
TEST(PageTemplates, EitherHalfChosenGivesTheBodyAndTheNonscrollingFile) {
  const QString d = u"/t"_s;
  const struct {
    const char* chosen;
    const char* body;
    const char* nonscroll;
  } cases[] = {
      {"NavyTitle.tqt", "/t/NavyTitle.tqt", "/t/NavyTitleNonscroll.tqt"},
      {"NavyTitleNonscroll.tqt", "/t/NavyTitle.tqt", "/t/NavyTitleNonscroll.tqt"},
      {"Quicknonscroll.TQT", "/t/Quick.tqt", "/t/Quicknonscroll.TQT"},
      {"Nonscroll.tqt", "/t/.tqt", "/t/Nonscroll.tqt"},
      {"Plain", "/t/Plain.tqt", "/t/PlainNonscroll.tqt"},
  };
  for (const auto& c : cases) {
    const TTemplateFiles files = TemplateFilesFor(d, QString::fromUtf8(c.chosen));
    EXPECT_EQ(files.Body.toStdString(), c.body) << c.chosen;
    EXPECT_EQ(files.Nonscroll.toStdString(), c.nonscroll) << c.chosen;
  }
}

TEST(PageTemplates, APairWrittenIsReadBackWithItsStylesAndAMissingFileIsEmpty) {
  QTemporaryDir dir;
  rv::TRichView body;
  rv::TFontInfo navy;
  navy.FontName = u"Verdana"_s;
  navy.Size = 16;
  navy.Color = 0x800000;
  body.Style()->TextStyles.append(navy);
  body.RVData()->AddNL(u"About [Title]"_s, 1, 0);
  body.RVData()->AddNL(u"second"_s, 0, 0);
  body.Format();
  ASSERT_TRUE(SaveTemplateFile(body, TemplateBodyPath(dir.path(), u"T"_s)));

  rv::TRichView read;
  ASSERT_TRUE(LoadTemplateFile(read, TemplateBodyPath(dir.path(), u"T"_s)));
  EXPECT_EQ(read.RVData()->GetPlainText().trimmed(), body.RVData()->GetPlainText().trimmed());
  ASSERT_EQ(read.RVData()->GetItemStyle(0), 1);
  EXPECT_EQ(read.Style()->TextStyles[1].FontName, u"Verdana"_s);
  EXPECT_EQ(read.Style()->TextStyles[1].Size, 16);

  // The pair's other half does not exist: an empty document, no failure.
  read.RVData()->AddNL(u"left over"_s, 0, 0);
  EXPECT_TRUE(LoadTemplateFile(read, TemplateNonscrollPath(dir.path(), u"T"_s)));
  EXPECT_EQ(read.RVData()->ItemCount(), 0);

  // A file that is not a document fails and leaves the editor empty.
  QFile junk(dir.filePath(u"Junk.tqt"_s));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("this is no document");
  junk.close();
  read.RVData()->AddNL(u"left over"_s, 0, 0);
  EXPECT_FALSE(LoadTemplateFile(read, dir.filePath(u"Junk.tqt"_s)));
  EXPECT_EQ(read.RVData()->ItemCount(), 0);

  // A folder that cannot be written keeps what was there.
  EXPECT_FALSE(SaveTemplateFile(body, dir.filePath(u"no/such/folder/T.tqt"_s)));
}

TEST(PageTemplates, TheTitleReplacesEveryPlaceholderInTextAndTableCells) {
  rv::TRichView doc;
  doc.RVData()->AddNL(u"[Title] and [TITLE]"_s, 0, 0);
  doc.RVData()->AddNL(u"[Titel] in the UI language"_s, 0, 0);
  auto owned = std::make_unique<rv::TRVTableItemInfo>(1, 2);
  rv::TRVTableItemInfo* table = owned.get();
  table->Cells(0, 0)->Clear();
  table->Cells(0, 0)->AddNL(u"cell [title]"_s, 0, 0);
  doc.RVData()->AddItem(std::move(owned));
  const int count = ReplaceTitlePlaceholders(*doc.RVData(), u"[Titel]"_s, u"My Page"_s);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(table->Cells(0, 0)->GetItemText(table->Cells(0, 0)->ItemCount() - 1), u"cell My Page"_s);
  const QString text = doc.RVData()->GetItemText(0) + u'\n' + doc.RVData()->GetItemText(1);
  EXPECT_TRUE(text.contains(u"My Page and My Page"_s)) << text.toStdString();
  EXPECT_TRUE(text.contains(u"My Page in the UI language"_s)) << text.toStdString();
  EXPECT_FALSE(text.contains(u"[Title"_s, Qt::CaseInsensitive)) << text.toStdString();
  // A title that itself reads "[Title]" is put in once, not replaced forever.
  rv::TRichView again;
  again.RVData()->AddNL(u"[Title]"_s, 0, 0);
  EXPECT_EQ(ReplaceTitlePlaceholders(*again.RVData(), u"[Title]"_s, u"[Title]"_s), 1);
}

}  // namespace
}  // namespace zeruzi
