// table_editing_test.cpp
//
// Typing into tables in the real main window as an author does: a new
// autosized table spreads its columns over the editor with the caret in its
// first cell, Tab and Shift+Tab walk the cells, Tab in the last cell adds a
// row, and the keys never leave the page for the formatting bar.
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>

#include "formatdialogs/format_window_fixture.h"
#include "formatdialogs/ui/preview_dialog.h"
#include "formatdialogs/ui/table_dialogs.h"
#include "platform/richview/print/rvpreview.h"
#include "platform/richview/print/rvprint.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;
using test::FormatWindowTest;

class TableEditingTest : public FormatWindowTest {
 protected:
  // Table > Insert Table with the dialog's layout left at "Autosize".
  void InsertAutosizedTable(int columns, int rows) {
    Run("mnuTableInsert", "TfrmInsTable", [columns, rows](QDialog& d) {
      auto& form = static_cast<fmt::TfrmInsTable&>(d);
      EXPECT_TRUE(form.rbAutosize->isChecked());
      form.seColumns->setText(QString::number(columns));
      form.seRows->setText(QString::number(rows));
      Click(form, "btnOk");
    });
  }
  // The (row, column) of the cell holding the caret; (-1, -1) outside a table.
  std::pair<int, int> CaretCell() const {
    auto* cell = dynamic_cast<rv::TRVTableCellData*>(BodyEditor().CaretPosition().Data);
    int r = -1, c = -1;
    if (!cell || !cell->ParentTable()->FindCell(cell, r, c)) return {-1, -1};
    return {r, c};
  }
  QString CellText(int r, int c) const {
    const rv::TRVTableCellData* cell = FirstTable()->Cells(r, c);
    QString text;
    for (int i = 0; cell && i < cell->ItemCount(); ++i) text += cell->GetItemText(i);
    return text;
  }
  // The drawn table in the editor's view.
  QTextTable* ShownTable() const {
    for (QTextFrame* frame : Body()->document()->rootFrame()->childFrames())
      if (auto* table = qobject_cast<QTextTable*>(frame)) return table;
    return nullptr;
  }
  // Where a cell of the drawn table begins, in document coordinates.
  qreal CellLeft(QTextTable* table, int r, int c) const {
    QTextCursor at = table->cellAt(r, c).firstCursorPosition();
    return Body()->document()->documentLayout()->blockBoundingRect(at.block()).left();
  }
};

TEST_F(TableEditingTest, AnAutosizedTableSpreadsOverThePageWithTheCaretInItsFirstCell) {
  Open();
  TypeAndSelect(u"Before"_s);
  Key(Qt::Key_End);
  InsertAutosizedTable(3, 2);
  rv::TRVTableItemInfo* table = FirstTable();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->BestWidth, 0);
  EXPECT_EQ(CaretCell(), std::make_pair(0, 0)) << "the caret lands in the first cell";

  // Equal columns that together take most of the editor's width.
  QTextTable* shown = ShownTable();
  ASSERT_NE(shown, nullptr);
  const qreal viewWidth = Body()->viewport()->width();
  const qreal first = CellLeft(shown, 0, 1) - CellLeft(shown, 0, 0);
  const qreal second = CellLeft(shown, 0, 2) - CellLeft(shown, 0, 1);
  EXPECT_GT(first, viewWidth / 3 * 0.8) << first << " of " << viewWidth;
  EXPECT_NEAR(first, second, 2.0);
  EXPECT_GT(table->Cells(0, 0)->BestWidth, int(viewWidth / 3 * 0.8)) << "from the editor's width, not a constant";

  Type(u"Name"_s);
  EXPECT_EQ(CellText(0, 0), u"Name"_s);
  EXPECT_NEAR(CellLeft(ShownTable(), 0, 1) - CellLeft(ShownTable(), 0, 0), first, 2.0) << "typing keeps the widths";
  Shot("autosized-table");
}

// An autosized table made in an editor wider than the paper, then File >
// Print Page Preview: the preview draws the whole table inside the print
// area, its right border included, as the page's PDF does.
TEST_F(TableEditingTest, PrintPagePreviewFitsAWideAutosizedTableIntoThePrintArea) {
  Open();
  window->resize(1600, 900);
  QCoreApplication::processEvents();
  TypeAndSelect(u"Before"_s);
  Key(Qt::Key_End);
  InsertAutosizedTable(3, 2);
  Type(u"Name"_s);
  rv::TRVTableItemInfo* table = FirstTable();
  ASSERT_NE(table, nullptr);
  QImage page;
  QRectF area;
  dialogs->ExpectForm(u"TfrmRVPreview"_s, [&](QDialog& d) {
    rv::TRVPrint& print = *static_cast<fmt::TfrmRVPreview&>(d).rvpp->RVPrint;
    const QSizeF size = print.PageSizePixels();
    page = QImage(size.toSize(), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    print.DrawPage(1, painter, QRectF(QPointF(0, 0), size), true);
    painter.end();
    area = print.PrintAreaRect(1);
    if (const QString dir = qEnvironmentVariable("ZERUZI_SCREENSHOT_DIR"); !dir.isEmpty())
      page.save(dir + u"/print-page-preview-table.png"_s);
    return int(mrCancel);
  });
  Item("mnuFilePrintPreview")->trigger();
  ASSERT_TRUE(dialogs->AllConsumed());
  ASSERT_FALSE(page.isNull());
  ASSERT_GT(table->Cells(0, 0)->BestWidth * 3, int(area.width())) << "the editor is wider than the paper";
  // The table's outer borders are the only dark lines that run down both of
  // its rows: the rightmost of them is its right border, which a table cut
  // at the margin does not show.
  const auto longestRun = [&](int x) {
    int longest = 0, run = 0;
    for (int y = int(area.top()); y < int(area.bottom()); ++y) {
      run = qGray(page.pixel(x, y)) < 160 ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    return longest;
  };
  int right = -1;
  for (int x = page.width() - 1; x >= 0 && right < 0; --x)
    if (longestRun(x) >= 30) right = x;
  EXPECT_GT(right, int(area.center().x())) << "no right border: the table is cut at the margin";
  EXPECT_LE(right, int(area.right()) + 1) << "the table runs past the right margin at " << area.right();
}

// Headless Chromium showing file in a window width pixels wide: the page's
// scroll width, the window's width, the width of each table of the scrolling
// region and that region's scroll and client widths, as
// "scroll/window/table,table/regionScroll/regionClient".
QString ChromiumLayout(const QString& file, int width) {
  QString chromium;
  for (const char* name : {"chromium", "chromium-browser", "google-chrome"})
    if (chromium.isEmpty()) chromium = QStandardPaths::findExecutable(QLatin1String(name));
  if (chromium.isEmpty()) return {};
  QFile page(file);
  if (!page.open(QIODevice::ReadOnly)) return {};
  QString html = QString::fromUtf8(page.readAll());
  page.close();
  const QString probe = file + u"~probe.htm"_s;
  html.replace(u"</body>"_s,
               u"<script>window.addEventListener('load',()=>{const r=document.getElementById('TQScroll')||document.body;"
               "document.title=[document.documentElement.scrollWidth,innerWidth,[...r.querySelectorAll('table')]"
               ".map(t=>t.offsetWidth).join(','),r.scrollWidth,r.clientWidth].join('/')})</script></body>"_s,
               Qt::CaseInsensitive);
  QFile out(probe);
  if (!out.open(QIODevice::WriteOnly)) return {};
  out.write(html.toUtf8());
  out.close();
  if (const QString dir = qEnvironmentVariable("ZERUZI_SCREENSHOT_DIR"); !dir.isEmpty()) {
    QProcess shot;
    shot.start(chromium, {u"--headless"_s, u"--no-sandbox"_s, u"--disable-gpu"_s, u"--virtual-time-budget=3000"_s,
                          u"--window-size=%1,700"_s.arg(width), u"--screenshot=%1/compiled-table-%2.png"_s.arg(dir).arg(width),
                          QUrl::fromLocalFile(file).toString()});
    shot.waitForFinished(60000);
  }
  QProcess browser;
  browser.start(chromium, {u"--headless"_s, u"--no-sandbox"_s, u"--disable-gpu"_s, u"--virtual-time-budget=3000"_s,
                           u"--window-size=%1,700"_s.arg(width), u"--dump-dom"_s, QUrl::fromLocalFile(probe).toString()});
  if (!browser.waitForFinished(60000)) return {};
  const QString dom = QString::fromUtf8(browser.readAllStandardOutput());
  const QRegularExpressionMatch m = QRegularExpression(u"<title>([0-9/,]+)</title>"_s).match(dom);
  return m.hasMatch() ? m.captured(1) : QString();
}

// An autosized table made in an editor wider than the window its page is read
// in (the help viewer's page pane, a narrower browser): the compiled page
// shows the whole table inside that window, with its columns as even as in
// the editor. A table the author gave a width in pixels keeps it.
TEST_F(TableEditingTest, AnAutosizedTableFitsACompiledPageNarrowerThanTheEditor) {
  Open();
  window->resize(1600, 900);
  QCoreApplication::processEvents();
  TypeAndSelect(u"Before"_s);
  Key(Qt::Key_End);
  InsertAutosizedTable(2, 2);
  Type(u"Gridword"_s);
  ASSERT_NE(FirstTable(), nullptr);
  ASSERT_GT(FirstTable()->Cells(0, 0)->BestWidth * 2, 1000) << "the editor is wider than the window below";
  // A second table, 300 pixels wide, after the first.
  Key(Qt::Key_End, Qt::ControlModifier);
  Run("mnuTableInsert", "TfrmInsTable", [](QDialog& d) {
    auto& form = static_cast<fmt::TfrmInsTable&>(d);
    form.rbCustom->click();
    form.seWidth->setText(u"300"_s);
    form.cmbWidthUnit->setCurrentIndex(form.cmbWidthUnit->findText(u"pixels"_s));
    Click(form, "btnOk");
  });
  Type(u"Fixedword"_s);

  window->Action(u"mnuFileSaveProject"_s)->trigger();
  Close();
  QString printed, pageFile;
  ASSERT_EQ(CompileToHtmlHelp(project, printed), 0) << printed.toStdString();
  const QString html = FindCompiledPage(QFileInfo(project).absolutePath() + u"/HtmlHelp"_s,
                                        [](const QString& text) { return text.contains(u"Gridword"_s); }, &pageFile);
  ASSERT_FALSE(pageFile.isEmpty());
  // The two tables of the page's body, each up to its end.
  const auto tableOf = [&html](const QString& word) {
    const qsizetype start = html.lastIndexOf(u"<table"_s, html.indexOf(word));
    return start < 0 ? QString() : html.mid(start, html.indexOf(u"</table>"_s, start) - start);
  };
  const QString grid = tableOf(u"Gridword"_s), fixed = tableOf(u"Fixedword"_s);
  ASSERT_FALSE(grid.isEmpty()) << html.toStdString();
  ASSERT_FALSE(fixed.isEmpty()) << html.toStdString();
  // No column of the autosized table is held to the editor's pixels.
  EXPECT_FALSE(grid.contains(QRegularExpression(u"<td[^>]*width[:=] *\\d+(px)?[ >;]"_s))) << grid.toStdString();
  EXPECT_EQ(grid.count(u"<td width=\"50%\""_s), 4) << "each column half of the table: " << grid.toStdString();
  EXPECT_TRUE(fixed.startsWith(u"<table width=300 "_s)) << fixed.left(200).toStdString();

  const QString wide = ChromiumLayout(pageFile, 1600);
  if (wide.isEmpty()) GTEST_SKIP() << "Chromium is not installed";
  const QString narrow = ChromiumLayout(pageFile, 800);
  const QStringList n = narrow.split(u'/'), w = wide.split(u'/');
  ASSERT_EQ(n.size(), 5) << narrow.toStdString();
  ASSERT_EQ(w.size(), 5) << wide.toStdString();
  EXPECT_LE(n[0].toInt(), n[1].toInt()) << "the page scrolls sideways at 800 pixels: " << narrow.toStdString();
  const QStringList tablesNarrow = n[2].split(u','), tablesWide = w[2].split(u',');
  ASSERT_EQ(tablesNarrow.size(), 2);
  ASSERT_EQ(tablesWide.size(), 2);
  EXPECT_LE(tablesNarrow[0].toInt(), 800) << narrow.toStdString();
  EXPECT_GT(tablesNarrow[0].toInt(), 600) << "the table spreads over the window: " << narrow.toStdString();
  EXPECT_GT(tablesWide[0].toInt(), 1200) << "and over a wide one: " << wide.toStdString();
  EXPECT_EQ(tablesNarrow[1], u"300"_s) << narrow.toStdString();
  EXPECT_EQ(tablesWide[1], u"300"_s) << wide.toStdString();
}

TEST_F(TableEditingTest, TabWalksTheCellsAndAddsARowAtTheEnd) {
  Open();
  TypeAndSelect(u"Before"_s);
  Key(Qt::Key_End);
  InsertAutosizedTable(2, 2);
  ASSERT_EQ(CaretCell(), std::make_pair(0, 0));

  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::pair<int, int> cell;
  } steps[] = {
      {Qt::Key_Tab, Qt::NoModifier, {0, 1}},
      {Qt::Key_Tab, Qt::NoModifier, {1, 0}},
      {Qt::Key_Backtab, Qt::ShiftModifier, {0, 1}},
      {Qt::Key_Tab, Qt::ShiftModifier, {0, 0}},
      {Qt::Key_Backtab, Qt::ShiftModifier, {0, 0}},  // the first cell stays
  };
  for (const auto& step : steps) {
    Key(step.key, step.modifiers);
    EXPECT_EQ(QApplication::focusWidget(), Body()) << "the key stays in the page";
    EXPECT_EQ(CaretCell(), step.cell);
  }
  EXPECT_EQ(FirstTable()->RowCount(), 2) << "walking adds nothing";

  Type(u"A1"_s);
  Key(Qt::Key_Tab);
  Type(u"B1"_s);
  Key(Qt::Key_Tab);
  Key(Qt::Key_Tab);
  Type(u"B2"_s);
  // Tab in the last cell: a new row, the caret in its first cell.
  Key(Qt::Key_Tab);
  EXPECT_EQ(FirstTable()->RowCount(), 3);
  EXPECT_EQ(CaretCell(), std::make_pair(2, 0));
  EXPECT_EQ(QApplication::focusWidget(), Body());
  Type(u"A3"_s);
  EXPECT_EQ(CellText(0, 0), u"A1"_s);
  EXPECT_EQ(CellText(0, 1), u"B1"_s);
  EXPECT_EQ(CellText(1, 1), u"B2"_s);
  EXPECT_EQ(CellText(2, 0), u"A3"_s);
  EXPECT_TRUE(CellText(2, 1).isEmpty()) << "the new row starts empty";
  EXPECT_TRUE(BodyEditor().Modified);
  Shot("table-tabbed");

  // Undo takes the typing, then the added row, back.
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(CellText(2, 0).isEmpty());
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(FirstTable()->RowCount(), 2);
  EXPECT_EQ(CellText(1, 1), u"B2"_s);
}

}  // namespace
}  // namespace zeruzi
