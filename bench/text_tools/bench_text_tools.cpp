// bench_text_tools.cpp
//
// The large page (1,000 paragraphs, pictures, tables, links) with the real
// en_US dictionary: a key press in the editor widget with live spelling
// marking the changed paragraph; the page written to its XML form and read
// back into two editors; and a dialog check from the top of a page of 10,000
// correctly spelled words, which finds nothing.
#include "common/bench_documents.h"
#include "common/bench_main.h"
#include "editing/page_forms.h"
#include "editing/spell_session.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/view/rvspell.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/spell/spell.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace zeruzi;
using namespace zeruzi::rv;

namespace {

// Measures editing, page conversion and spell checking on documents built in memory. The typing
// and XML benchmarks build their page from this shape, while the dialog check makes its own plain
// text. Both spelling benchmarks share the one checker that Checker opens on first use.
const bench::TLargePageShape kPage{.Pixels = bench::TPicturePixels::Plain};

spell::TSpellChecker& Checker() {
  // The folder is declared before the checker, so it is destroyed after it and User.dic keeps its
  // place for the checker's whole life. Cutting four characters from the .aff path leaves the stem
  // for the .dic file.
  static QTemporaryDir tmp;
  static spell::TSpellChecker checker;
  if (!checker.IsOpen()) {
    const QString aff = spell::FindDictionary(QStringLiteral("en_US"));
    checker.Open(aff, aff.left(aff.size() - 4) + QStringLiteral(".dic"), tmp.filePath(QStringLiteral("User.dic")));
  }
  return checker;
}

void SendKey(QWidget* w, int key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  // sendEvent delivers before it returns and does not take ownership, so the event can live on the
  // stack.
  QCoreApplication::sendEvent(w, &press);
}

void BM_TypeCharacterWithLiveSpelling(benchmark::State& state) {
  TRichViewEdit edit;
  bench::BuildLargePage(edit, kPage);
  TRichViewEditWidget widget(edit);
  TRVLiveSpelling spelling(widget, nullptr);
  spelling.OnSpellingCheck = [](TCustomRichViewEdit*, const QString& word, int, bool& misspelled) {
    misspelled = !Checker().IsWordAcceptable(word);
  };
  spelling.LiveSpellingMode = rvlspOnChange;
  spelling.StartLiveSpelling();
  widget.resize(800, 600);
  widget.show();
  // Handles the events of showing and resizing now, so that they don't fall into the first timed
  // key press.
  QApplication::processEvents();
  TCustomRVData* d = edit.RVData();
  int item = d->ItemCount() / 2;
  while (!d->GetItem(item)->IsText() || d->GetItemStyle(item) != 0) ++item;
  // The search above has no end test: the second half of the page must hold a text item of style
  // 0, long enough for offset 10. The caret is set in the model, so the widget has to be
  // synchronised afterwards.
  edit.SetCaretPosition({d, item, 10}, {d, item, 10});
  widget.SyncCaretFromModel();
  int typed = 0;
  for (auto _ : state) {
    SendKey(&widget, Qt::Key_X, QStringLiteral("x"));
    if (++typed == 200) {
      state.PauseTiming();
      // Takes the 200 typed characters out again off the clock, so the paragraph never grows by
      // more than 200. The loop also brings typed back to 0 for the next batch.
      for (; typed > 0; --typed) SendKey(&widget, Qt::Key_Backspace, QString());
      QApplication::processEvents();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_TypeCharacterWithLiveSpelling)->Unit(benchmark::kMicrosecond);

void BM_PageToXmlAndBack(benchmark::State& state) {
  TRichViewEdit top, body;
  top.RVData()->AddNL(QStringLiteral("A page heading"), 0, 0);
  top.Format();
  bench::BuildLargePage(body, kPage);
  for (auto _ : state) {
    const QByteArray xml = PageToXml(&top, body, QStringLiteral("Bench"));
    TRichViewEdit top2, body2;
    benchmark::DoNotOptimize(LoadPageXml(xml, top2, body2));
  }
}
BENCHMARK(BM_PageToXmlAndBack)->Unit(benchmark::kMillisecond);

void BM_DialogCheckOf10000Words(benchmark::State& state) {
  static const char* const words[] = {"the", "page", "shows", "a", "list", "of", "words", "that", "are", "spelled",
                                      "correctly", "and", "help", "authors", "write", "better", "pages", "today"};
  TRichViewEdit edit;
  int n = 0;
  for (int p = 0; n < 10000; ++p) {
    QStringList line;
    // Each paragraph starts seven words further on in the list: paragraph 0 begins with "the",
    // paragraph 1 with "that". Twenty words a paragraph give 500 paragraphs.
    for (int i = 0; i < 20 && n < 10000; ++i, ++n) line << QString::fromLatin1(words[(p * 7 + i) % 18]);
    edit.RVData()->AddNL(line.join(u' ') + u'.', 0, 0);
  }
  edit.Format();
  // Fetched before the loop so that opening the dictionary is not timed.
  spell::TSpellChecker& checker = Checker();
  for (auto _ : state) {
    // Every round starts at the top with a new session, so it covers the whole text again.
    edit.SetCaretPosition({edit.RVData(), 0, 0}, {edit.RVData(), 0, 0});
    TSpellSession session(edit, checker);
    benchmark::DoNotOptimize(session.FindNext());
  }
}
BENCHMARK(BM_DialogCheckOf10000Words)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return zeruzi::bench::RunBenchmarksOffscreen<QApplication>(argc, argv); }
