// rvexport_test.cpp
//
// The export entry points with a writer installed the way the topic writers
// install themselves: hyperlink ids reach OnURLNeeded and map back to their
// tags, controls reach OnSaveComponentToFile, the control actions surround
// the writer, and without a writer the entry points fail.
#include "platform/richview/rvexport.h"

#include "platform/richview/richview.h"
#include "rv_fixture.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zeruzi::rv {
namespace {

// A minimal HTML writer: paragraphs of text, links through OnURLNeeded and
// OnWriteHyperlink, controls through OnSaveComponentToFile.
bool StubSaveHTMLEx(TCustomRichView& view, const QString& fileName, const QString& title, const QString&,
                    const QString&, const QString&, const QString&, TRVSaveOptions) {
  QString html = QStringLiteral("<html><title>") + title + QStringLiteral("</title><body>");
  const QString path = QFileInfo(fileName).absolutePath();
  // The index belongs to the data object passed in, so items are read through d and not through
  // the view's root data.
  view.RVData()->ForEachItem([&](TCustomRVData* d, int i) {
    const TCustomRVItemInfo* item = d->GetItem(i);
    // Links are tested first, since a text link would otherwise match the text branch and lose its
    // address. A negative JumpIndex marks an item that is no link.
    if (item->JumpIndex >= 0) {
      // With FirstJumpNo at 10 the links get ids 10 and 11, the numbers GetJumpTag takes back.
      const int id = view.FirstJumpNo + item->JumpIndex;
      QString url;
      if (view.OnURLNeeded) view.OnURLNeeded(&view, id, url);
      // The target starts as the address from OnURLNeeded, so a missing or passive
      // OnWriteHyperlink leaves it as it is. Extras go right after the closing quote and need
      // their own leading space.
      QString target = url, extras;
      if (view.OnWriteHyperlink) view.OnWriteHyperlink(&view, id, d, i, rvsfHTML, target, extras);
      html += QStringLiteral("<a href=\"%1\"%2>%3</a>").arg(target, extras, d->GetItemText(i));
    } else if (item->Kind() == TRVItemKind::Control) {
      QString out;
      // Without a handler the control adds nothing to the page. The handler is given the folder,
      // not the file name.
      if (view.OnSaveComponentToFile)
        view.OnSaveComponentToFile(&view, path, static_cast<const TRVControlItemInfo*>(item)->Control.get(), rvsfHTML, out);
      html += out;
    } else if (item->IsText()) {
      html += d->GetItemText(i);
    }
    // Returning true keeps the walk going to the next item.
    return true;
  });
  html += QStringLiteral("</body></html>");
  QFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(html.toUtf8());
  return true;
}

class ExportTest : public ::testing::Test {
 protected:
  // Installed writers outlive a test, and the lambdas here capture local variables by reference.
  // Clearing them also gives the test without a writer its starting state, and TearDown runs even
  // when an ASSERT ends a test early.
  void TearDown() override { RVSetExportWriters({}); }
};

TEST_F(ExportTest, SaveHTMLExRaisesTheEventsAroundTheWriter) {
  test::RegisterTestControls();
  std::vector<QString> calls;
  TRVExportWriters writers;
  // Wraps the stub to record when the writer runs relative to the control actions.
  writers.SaveHTMLEx = [&](TCustomRichView& v, const QString& f, const QString& t, const QString& p, const QString& e,
                           const QString& c, const QString& cp, TRVSaveOptions o) {
    calls.push_back(QStringLiteral("writer"));
    return StubSaveHTMLEx(v, f, t, p, e, c, cp, o);
  };
  RVSetExportWriters(writers);

  TRichView view;
  test::AddTestStyles(*view.Style());
  TCustomRVData& d = *view.RVData();
  d.AddNL(QStringLiteral("see "), 0, 0);
  d.Add(QStringLiteral("first"), 2);
  // Items 1 and 3 are the two links; 0 and 2 are the plain text around them.
  d.SetItemTag(1, QStringLiteral("99"));
  d.Add(QStringLiteral(" and "), 0);
  d.Add(QStringLiteral("the page"), 2);
  d.SetItemTag(3, QStringLiteral("137"));
  d.AddControl(QStringLiteral("b1"), CreateStoredControl(QStringLiteral("TRzToolButton"), {}), -1, rvvaBaseline);
  d.AddControl(QStringLiteral("b2"), CreateStoredControl(QStringLiteral("TNobodyKnowsMe"), {}), -1, rvvaBaseline);
  // A base other than 0 makes ids differ from jump indices, so passing one for the other would
  // fail the checks below.
  view.FirstJumpNo = 10;

  // The document holds two controls, so either action may be recorded more than once. The checks
  // below therefore look at the first and last entries and count only the writer.
  view.OnControlAction = [&](TCustomRichView*, TRVControlAction action, int, TRVControl*) {
    if (action == rvcaBeforeRVFSave) calls.push_back(QStringLiteral("before"));
    if (action == rvcaAfterRVFSave) calls.push_back(QStringLiteral("after"));
  };
  std::vector<std::pair<int, QString>> urls;
  view.OnURLNeeded = [&](TCustomRichView* sender, int id, QString& url) {
    // Turns the id back into the tag, so id 11 gives 137 and the address topic_137.htm.
    const QString tag = sender->GetJumpTag(id);
    urls.push_back({id, tag});
    url = QStringLiteral("topic_") + tag + QStringLiteral(".htm");
  };
  int components = 0;
  view.OnSaveComponentToFile = [&](TCustomRichView*, const QString&, TRVControl* control, TRVSaveFormat format,
                                   QString& out) {
    ++components;
    EXPECT_EQ(format, rvsfHTML);
    out = QStringLiteral("[") + control->ClassName() + QStringLiteral("]");
  };

  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("page.htm"));
  ASSERT_TRUE(view.SaveHTMLEx(file, QString(), QStringLiteral("Images/TQBullets"), {}, {}, {}, rvsoMarkersAsText));
  EXPECT_EQ(urls, (std::vector<std::pair<int, QString>>{{10, QStringLiteral("99")}, {11, QStringLiteral("137")}}));
  EXPECT_EQ(components, 2);
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls.front(), QStringLiteral("before"));
  EXPECT_EQ(std::count(calls.begin(), calls.end(), QStringLiteral("writer")), 1);
  EXPECT_EQ(calls.back(), QStringLiteral("after"));
  QFile written(file);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(written.readAll());
  EXPECT_TRUE(html.contains(QStringLiteral("<a href=\"topic_137.htm\">the page</a>"))) << html.toStdString();
  EXPECT_TRUE(html.contains(QStringLiteral("[TNobodyKnowsMe]")));
}

TEST_F(ExportTest, WithoutAWriterTheEntryPointsFail) {
  TRichView view;
  view.RVData()->AddNL(QStringLiteral("x"), 0, 0);
  QTemporaryDir dir;
  QStringList logged;
  // The logger keeps a reference to the local list, so it has to be removed before the test
  // returns. The checks up to that point are EXPECTs, which do not leave the function early.
  RVSetLogger([&](TRVLogLevel, const QString& text) { logged << text; });
  EXPECT_FALSE(view.SaveHTML(dir.filePath(QStringLiteral("a.htm")), {}, {}, 0));
  EXPECT_FALSE(view.SaveHTMLEx(dir.filePath(QStringLiteral("b.htm")), {}, {}, {}, {}, {}, 0));
  EXPECT_FALSE(view.SaveRTF(dir.filePath(QStringLiteral("c.rtf"))));
  QBuffer buffer;
  EXPECT_FALSE(view.SaveRTFToStream(buffer));
  RVSetLogger({});
  // One message for each of the four entry points called above.
  EXPECT_EQ(logged.size(), 4);
  EXPECT_TRUE(logged[0].contains(QStringLiteral("no topic writer installed")));
  // A failed save must not leave an empty file behind.
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("c.rtf"))));
}

TEST_F(ExportTest, SaveRTFPassesTheFolderAndWritesThroughTheStream) {
  // Both start with values the writer should never be given here, so the checks fail if it is not
  // called.
  QString seenPath = QStringLiteral("unset");
  bool seenSelection = true;
  TRVExportWriters writers;
  writers.SaveRTFToStream = [&](TCustomRichView& v, QIODevice& out, const QString& path, bool selectionOnly) {
    seenPath = path;
    seenSelection = selectionOnly;
    out.write("{\\rtf1 ");
    out.write(v.RVData()->GetPlainText().toUtf8());
    out.write("}");
    return true;
  };
  RVSetExportWriters(writers);
  TRichView view;
  view.RVData()->AddNL(QStringLiteral("body"), 0, 0);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("t.rtf"));
  ASSERT_TRUE(view.SaveRTF(file));
  // The writer gets the folder of the target file, not the file name.
  EXPECT_EQ(seenPath, dir.path());
  EXPECT_FALSE(seenSelection);
  QFile written(file);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), QByteArray("{\\rtf1 body}"));
  QBuffer stream;
  stream.open(QIODevice::ReadWrite);
  ASSERT_TRUE(view.SaveRTFToStream(stream));
  // A bare stream has no folder, so the path arrives empty and replaces the one from the first
  // save.
  EXPECT_EQ(seenPath, QString());
  // Writing left the position at the end. IsRTFStream looks at the start and must put the position
  // back, so that a loader can read from there.
  stream.seek(0);
  EXPECT_TRUE(TCustomRichView::IsRTFStream(stream));
  EXPECT_EQ(stream.pos(), 0);
}

}  // namespace
}  // namespace zeruzi::rv
