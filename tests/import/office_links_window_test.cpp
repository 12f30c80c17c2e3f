// office_links_window_test.cpp
//
// File > Import > MS Office Document on a .docx whose first chapter links to
// a bookmark of the second and holds a Windows metafile drawing, chosen and
// imported through the real wizard into the demo project: the link becomes a
// page link to the second chapter's anchor, and the drawing a picture file.
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QStackedWidget>
#include <QTest>

#include "app/plini.h"
#include "common/demo_window_test.h"
#include "import/office/tq_import_word.h"
#include "office_fixtures.h"
#include "platform/ui/scripted_responder.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

class OfficeLinksWindowTest : public DemoWindowTest {};

TEST_F(OfficeLinksWindowTest, LinksBetweenChaptersAndDrawingsComeThroughTheWizard) {
  Open();
  const QString source = tmp.path() + u"/doc/guide.rtf"_s;
  QDir().mkpath(tmp.path() + u"/doc"_s);
  {
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n"
            "\\pard\\b Linked Start\\b0\\par\n\\pard Read {\\field{\\*\\fldinst HYPERLINK \\\\l \"fine\"}"
            "{\\fldrslt the fine print}} first.\\par\n"
            "\\pard{\\pict\\wmetafile8\\picw3528\\pich1764\\picwgoal1500\\pichgoal750 " + RectangleWmf().toHex() + "}\\par\n"
            "\\page\\pard\\b Linked End\\b0\\par\\pard Some text.\\par\n"
            "\\pard {\\*\\bkmkstart fine}The fine print{\\*\\bkmkend fine} is here.\\par}");
  }
  QProcess run;
  run.start(u"soffice"_s, {u"--headless"_s, u"--norestore"_s, u"-env:UserInstallation=file://"_s + tmp.path() + u"/lo"_s,
                            u"--convert-to"_s, u"docx"_s, u"--outdir"_s, tmp.path() + u"/doc"_s, source});
  ASSERT_TRUE(run.waitForFinished(120000));
  const QString document = tmp.path() + u"/doc/guide.docx"_s;
  ASSERT_TRUE(QFileInfo::exists(document));
  const QStringList picturesBefore = QDir(plIni.DirSharedImages).entryList(QDir::Files);

  dialogs->ExpectForm(u"frmImportWord"_s, [&](QDialog& d) {
    auto& form = static_cast<TfrmImportWord&>(d);
    form.show();
    QTest::keyClicks(form.fldFile, document);
    Click(form, "btnNext");
    EXPECT_EQ(form.pc->currentWidget(), form.tsTopicMarkers);
    QApplication::processEvents();
    Shot(&form, "office-links-markers");
    Click(form, "btnNext");
    Click(form, "btnNext");
    return form.result();
  });
  Item("mnuImportMSOffice")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());

  const QString start = Scalar(u"select ContextString from Topics where Title = 'Linked Start'"_s).toString();
  const QString end = Scalar(u"select ContextString from Topics where Title = 'Linked End'"_s).toString();
  ASSERT_FALSE(start.isEmpty());
  ASSERT_FALSE(end.isEmpty());
  EXPECT_EQ(Scalar(u"select LinkToCS || ' #' || Bookmark from Links where LinkFromCS = ? and LinkType = 'T'"_s, {start})
                .toString(),
            end + u" #fine"_s);
  EXPECT_EQ(Scalar(u"select Bookmarks from Topics where ContextString = ?"_s, {end}).toString(), u"fine"_s);
  // The drawing is a picture file of the images folder, drawn, not a placeholder.
  QStringList added = QDir(plIni.DirSharedImages).entryList(QDir::Files);
  for (const QString& f : picturesBefore) added.removeAll(f);
  ASSERT_EQ(added.size(), 1);
  const QImage picture(QDir(plIni.DirSharedImages).filePath(added.first()));
  ASSERT_FALSE(picture.isNull());
  const QColor middle = picture.pixelColor(picture.width() / 2, picture.height() / 2);
  EXPECT_LT(std::abs(middle.red() - 0x30) + std::abs(middle.green() - 0x60) + std::abs(middle.blue() - 0xC0), 24)
      << middle.name().toStdString();
  Shot("office-links-imported");
}

}  // namespace
}  // namespace zeruzi::test
