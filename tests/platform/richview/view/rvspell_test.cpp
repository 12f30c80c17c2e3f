// rvspell_test.cpp
//
// Live spelling against the installed English dictionary: misspelled words
// of text items get a wave underline without touching the mirror's
// fragments, the hook overrides the dictionary, validated words lose their
// marks, and the word walker steps through text items and cells. A page of
// tens of thousands of paragraphs keeps the event loop live while it is
// checked, and its last paragraph gets its marks all the same.
#include "platform/richview/view/rvspell.h"

#include "platform/richview/rvtable.h"
#include "platform/richview/view/rvwidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <gtest/gtest.h>

using namespace zeruzi::rv;

namespace {

// The words of a block drawn with a wave underline.
QStringList MarkedWords(const QTextBlock& block) {
  QStringList words;
  for (const QTextLayout::FormatRange& r : block.layout()->formats())
    if (r.format.underlineStyle() == QTextCharFormat::WaveUnderline) words << block.text().mid(r.start, r.length);
  return words;
}

struct TSpellFixture : ::testing::Test {
  TRichViewEdit edit;
  std::unique_ptr<THunspellChecker> checker;
  std::unique_ptr<TRichViewEditWidget> widget;
  void SetUp() override {
    const QString base = THunspellChecker::DictionaryBase(QStringLiteral("en_US"));
    checker = std::make_unique<THunspellChecker>(base + QStringLiteral(".aff"), base + QStringLiteral(".dic"));
    ASSERT_TRUE(checker->IsValid());
    TFontInfo bold;
    bold.Style = fsBold;
    edit.Style()->AddTextStyle(bold);
    TCustomRVData& d = *edit.RVData();
    d.AddNL(QStringLiteral("Thiss text has a "), 0, 0);
    d.Add(QStringLiteral("mistaek"), 1);
    d.Add(QStringLiteral(" and don't worry."), 0);
    d.AddNL(QStringLiteral("Second paragrapf here"), 0, 0);
    auto table = std::make_unique<TRVTableItemInfo>(1, 2);
    table->Cells(0, 1)->SetItemText(0, QStringLiteral("cel wordz"));
    d.AddItem(std::move(table));
    edit.Format();
    widget = std::make_unique<TRichViewEditWidget>(edit);
  }
};

}  // namespace

TEST_F(TSpellFixture, MisspelledWordsAreUnderlinedAndFragmentsStay) {
  TRVLiveSpelling spelling(*widget, checker.get());
  const QTextBlock first = widget->document()->firstBlock();
  const int fragmentsBefore = [&] {
    int n = 0;
    for (auto it = first.begin(); !it.atEnd(); ++it) ++n;
    return n;
  }();
  EXPECT_TRUE(MarkedWords(first).isEmpty());  // nothing before the start
  spelling.StartLiveSpelling();
  EXPECT_EQ(MarkedWords(first), (QStringList{QStringLiteral("Thiss"), QStringLiteral("mistaek")}));
  EXPECT_EQ(MarkedWords(first.next()), QStringList{QStringLiteral("paragrapf")});
  int fragmentsAfter = 0;
  for (auto it = first.begin(); !it.atEnd(); ++it) ++fragmentsAfter;
  EXPECT_EQ(fragmentsAfter, fragmentsBefore);
  // A typed correction is checked again as the block changes.
  TCustomRVData& d = *edit.RVData();
  edit.SetCaretPosition({&d, 0, 4}, {&d, 0, 5});
  ASSERT_TRUE(edit.DeleteSelection());
  EXPECT_EQ(MarkedWords(widget->document()->firstBlock()), QStringList{QStringLiteral("mistaek")});
  spelling.LiveSpellingValidateWord(QStringLiteral("mistaek"));
  EXPECT_TRUE(MarkedWords(widget->document()->firstBlock()).isEmpty());
  spelling.ClearLiveSpellingResults();
  EXPECT_TRUE(MarkedWords(widget->document()->firstBlock().next()).isEmpty());
}

TEST_F(TSpellFixture, TheHookDecidesWithTheStyleOfTheWord) {
  TRVLiveSpelling spelling(*widget, checker.get());
  QStringList asked;
  spelling.OnSpellingCheck = [&](TCustomRichViewEdit* sender, const QString& word, int styleNo, bool& misspelled) {
    EXPECT_EQ(sender, &edit);
    asked << word + QLatin1Char('/') + QString::number(styleNo);
    misspelled = styleNo == 1;
  };
  spelling.StartLiveSpelling();
  EXPECT_TRUE(asked.contains(QStringLiteral("mistaek/1")));
  EXPECT_TRUE(asked.contains(QStringLiteral("don't/0")));
  EXPECT_EQ(MarkedWords(widget->document()->firstBlock()), QStringList{QStringLiteral("mistaek")});
  // Each word is asked once until validated.
  const int count = asked.size();
  spelling.rehighlight();
  EXPECT_EQ(asked.size(), count);
}

TEST_F(TSpellFixture, CurrentMisspellingAndWordWalker) {
  TRVLiveSpelling spelling(*widget, checker.get());
  TCustomRVData& d = *edit.RVData();
  edit.SetCaretPosition({&d, 1, 3}, {&d, 1, 3});
  QString word;
  int styleNo = -1;
  ASSERT_TRUE(spelling.GetCurrentMisspelling(true, word, styleNo));
  EXPECT_EQ(word, QStringLiteral("mistaek"));
  EXPECT_EQ(styleNo, 1);
  EXPECT_EQ(edit.GetSelText(), QStringLiteral("mistaek"));
  edit.SetCaretPosition({&d, 2, 2}, {&d, 2, 2});
  EXPECT_FALSE(spelling.GetCurrentMisspelling(false, word, styleNo));

  edit.SetCaretPosition({&d, 0, 0}, {&d, 0, 0});
  QStringList words;
  while (SelectNextWord(&edit, word)) {
    words << word;
    const TRVPosition c = edit.CaretPosition();
    edit.SetCaretPosition(c, c);
  }
  EXPECT_EQ(words, (QStringList{QStringLiteral("Thiss"), QStringLiteral("text"), QStringLiteral("has"),
                                QStringLiteral("a"), QStringLiteral("mistaek"), QStringLiteral("and"),
                                QStringLiteral("don't"), QStringLiteral("worry"), QStringLiteral("Second"),
                                QStringLiteral("paragrapf"), QStringLiteral("here"), QStringLiteral("cel"),
                                QStringLiteral("wordz")}));
}

namespace {

// Red wave pixels drawn in the viewport as it shows now.
int RedPixels(TRichViewEditWidget& widget) {
  const QImage shot = widget.viewport()->grab().toImage();
  int red = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      if (c.red() > 180 && c.green() < 90 && c.blue() < 90) ++red;
    }
  return red;
}

}  // namespace

// The size of a large imported HTML page: the first screen is marked at once,
// the rest is checked while the event loop keeps serving timers, and nothing
// is lost on the way. The bounds are loose on purpose (ten times the cost of
// building the view, at least seconds); checking the whole page in one go
// took minutes.
TEST(TLiveSpellingLargePage, TheLoopStaysLiveAndTheLastParagraphIsMarked) {
  const QString base = THunspellChecker::DictionaryBase(QStringLiteral("en_US"));
  THunspellChecker checker(base + QStringLiteral(".aff"), base + QStringLiteral(".dic"));
  ASSERT_TRUE(checker.IsValid());
  TRichViewEdit edit;
  TCustomRVData& d = *edit.RVData();
  constexpr int kParagraphs = 20000;
  const QStringList wrong{QStringLiteral("teh"), QStringLiteral("recieve"), QStringLiteral("seperate"),
                          QStringLiteral("occured")};
  for (int p = 0; p < kParagraphs - 1; ++p)
    d.AddNL(QStringLiteral("Paragraph %1 of a long page, where %2 words are spelled as written in the %3 text.")
                .arg(p)
                .arg(wrong[p % 4], wrong[(p + 1) % 4]),
            0, 0);
  d.AddNL(QStringLiteral("The last paragraph ends with a lastwrongg word."), 0, 0);
  edit.Format();
  edit.SetCaretPosition({&d, 0, 0}, {&d, 0, 0});  // a page opens at its top

  QElapsedTimer clock;
  clock.start();
  TRichViewEditWidget widget(edit);
  widget.resize(800, 600);
  widget.show();
  QApplication::processEvents();
  const qint64 buildMs = clock.elapsed();
  const qint64 bound = std::max<qint64>(3000, 10 * buildMs);

  TRVLiveSpelling spelling(widget, &checker);
  clock.restart();
  spelling.StartLiveSpelling();
  const qint64 startMs = clock.elapsed();
  EXPECT_LT(startMs, bound) << "building the view took " << buildMs << " ms";
  EXPECT_EQ(MarkedWords(widget.document()->firstBlock()), (QStringList{QStringLiteral("teh"), QStringLiteral("recieve")}));
  EXPECT_GT(RedPixels(widget), 0) << "the first screen shows its marks";

  // A timer due in 50 ms fires while the page is still being checked.
  bool fired = false;
  qint64 firedAt = -1;
  clock.restart();
  QTimer::singleShot(50, &widget, [&] {
    fired = true;
    firedAt = clock.elapsed();
  });
  const QTextBlock last = widget.document()->lastBlock();
  qint64 longestGap = 0, previous = 0;
  while (MarkedWords(last).isEmpty() && clock.elapsed() < 30 * bound) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    longestGap = std::max(longestGap, clock.elapsed() - previous);
    previous = clock.elapsed();
  }
  EXPECT_TRUE(fired);
  EXPECT_LT(firedAt, bound);
  EXPECT_LT(longestGap, bound);
  EXPECT_EQ(MarkedWords(last), QStringList{QStringLiteral("lastwrongg")});
  EXPECT_FALSE(spelling.PassPending());

  // The end of the page, laid out after its marks were set, shows them too.
  widget.verticalScrollBar()->setValue(widget.verticalScrollBar()->maximum());
  QApplication::processEvents();
  EXPECT_GT(RedPixels(widget), 0) << "the end of the page shows its marks";
  // A paragraph in the middle kept its lines when it got its marks.
  const QTextBlock middle = widget.document()->findBlockByNumber(kParagraphs / 2);
  EXPECT_EQ(MarkedWords(middle).size(), 2);
  EXPECT_GT(middle.layout()->lineCount(), 0);
}
