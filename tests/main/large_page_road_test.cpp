// large_page_road_test.cpp
//
// A large HTML page (twenty thousand paragraphs with misspellings, a few
// tables) brought in by File > Import > Html Files into the demo in the real
// main window, with live spelling on as it is by default. The import ends
// with the page shown; the window then keeps serving its event loop while
// the spelling marks the page, and the last paragraph gets its mark.
// Checking the page used to take the window for many minutes.
#include "common/demo_window_test.h"

#include "import/htmlfiles/tq_import_html_files.h"
#include "platform/richview/view/rvspell.h"
#include "platform/ui/scripted_responder.h"
#include "store/tq_dm.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <gtest/gtest.h>

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

QByteArray LargePage(int paragraphs) {
  static const char* const wrong[] = {"teh", "recieve", "seperate", "occured"};
  QByteArray html = "<html><head><title>Large Page</title></head><body><h1>Large Page</h1>\n";
  for (int p = 0; p < paragraphs; ++p) {
    html += "<p>Paragraph " + QByteArray::number(p) + " of a long imported page, where " + wrong[p % 4] +
            " and " + wrong[(p + 1) % 4] + " are spelled as the author typed them in the old text.</p>\n";
    if (p % 5000 == 2500) {
      html += "<table border=\"1\">";
      for (int r = 0; r < 8; ++r) html += "<tr><td>cell " + QByteArray::number(r) + "</td><td>teh cell</td></tr>";
      html += "</table>\n";
    }
  }
  html += "<p>The last paragraph ends with a lastwrongg word.</p></body></html>";
  return html;
}

QStringList MarkedWords(const QTextBlock& block) {
  QStringList words;
  for (const QTextLayout::FormatRange& r : block.layout()->formats())
    if (r.format.underlineStyle() == QTextCharFormat::WaveUnderline) words << block.text().mid(r.start, r.length);
  return words;
}

// The last block that holds text (the mirror may end with an empty one).
QTextBlock LastTextBlock(QTextDocument* doc) {
  QTextBlock block = doc->lastBlock();
  while (block.isValid() && block.text().trimmed().isEmpty()) block = block.previous();
  return block;
}

class LargePageRoadTest : public DemoWindowTest {};

TEST_F(LargePageRoadTest, AnImportedLargePageIsShownAndMarkedWhileTheWindowStaysLive) {
  Open();
  rv::TRVLiveSpelling* spelling = Body()->LiveSpelling();
  ASSERT_NE(spelling, nullptr);
  ASSERT_TRUE(spelling->Active()) << "live spelling is on by default with an English dictionary";
  const QString folder = tmp.path() + u"/site"_s;
  QDir().mkpath(folder);
  {
    QFile page(folder + u"/large.htm"_s);
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write(LargePage(20000));
  }
  dialogs->ExpectForm(u"frmImportHtmlFiles"_s, [&](QDialog& d) {
    auto& form = static_cast<TfrmImportHtmlFiles&>(d);
    form.SetFolder(folder);
    Click(form, "btnNext");
    Click(form, "btnNext");
    form.rbtnCurrenProject->click();
    Click(form, "btnNext");  // Finish
    return form.result();
  });
  QElapsedTimer clock;
  clock.start();
  Item("mnuImportHtmlFiles")->trigger();
  const qint64 importMs = clock.elapsed();
  ASSERT_TRUE(dialogs->AllConsumed());
  ASSERT_GT(PageId(u"Large Page"_s), 0);
  ASSERT_TRUE(BodyText().contains(u"Paragraph 19999 of a long imported page"_s));
  // Far beyond what storing and showing the page take; checking it all at
  // once took minutes.
  const qint64 bound = std::max<qint64>(5000, 3 * importMs);

  bool fired = false;
  qint64 firedAt = -1;
  clock.restart();
  QTimer::singleShot(50, window.get(), [&] {
    fired = true;
    firedAt = clock.elapsed();
  });
  qint64 longestGap = 0, previous = 0;
  const QTextBlock last = LastTextBlock(Body()->document());
  ASSERT_TRUE(last.text().contains(u"lastwrongg"_s));
  while (MarkedWords(last).isEmpty() && clock.elapsed() < 20 * bound) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    longestGap = std::max(longestGap, clock.elapsed() - previous);
    previous = clock.elapsed();
  }
  EXPECT_TRUE(fired);
  EXPECT_LT(firedAt, bound) << "import took " << importMs << " ms";
  EXPECT_LT(longestGap, bound) << "import took " << importMs << " ms";
  EXPECT_EQ(MarkedWords(last), QStringList{u"lastwrongg"_s});
  const QTextBlock first = Body()->document()->findBlockByNumber(1);
  EXPECT_FALSE(MarkedWords(first).isEmpty()) << first.text().toStdString();
  Shot("large-page-imported");
}

}  // namespace
}  // namespace zeruzi::test
