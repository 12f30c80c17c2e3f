// compiled_pages_test.cpp
//
// Compiled pages as a reader meets them: the demo project compiled by the real
// chmcmd, every file its pages name found inside the .chm (read back with
// chmlib); and a page with an expandable paragraph rendered by headless
// Chromium, whose hidden text shows after a click on its link.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <chm_lib.h>

#include "app/plini.h"
#include "compile/topic_html_writer.h"
#include "platform/db/dataset.h"
#include "htmlhelp_fixture.h"
#include "output/htmlhelp/chm_compiler.h"
#include "output/htmlhelp/htmlhelp_compiler.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvcontrol.h"
#include "platform/zip/zip.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

using namespace zeruzi;
using namespace zeruzi::test;
using namespace Qt::StringLiterals;

namespace {

// A page with an expandable paragraph: the link text that opens it (its tag
// is the Links row), then the hidden block between its two markers.
QByteArray PageWithExpandableParagraph(int linkId, const QString& hiddenText, int popupLinkId = 0) {
  // The document is built item by item without a window. The link's tag and the captions of both
  // markers carry the same number, linkId, and the caller has to add a Links row with that LinkID.
  // A popupLinkId of 0 leaves the popup link out.
  rv::TRichViewEdit editor;
  rv::TFontInfo link;
  link.Jump = true;
  const int linkStyle = editor.Style()->AddTextStyle(link);
  rv::TCustomRVData& d = *editor.RVData();
  d.AddNL(u"Before the paragraph."_s, 0, 0);
  d.AddNL(u"Show more"_s, linkStyle, 0);
  // The tag goes on the item just added, hence the last index. It is the link's number as text,
  // for example "9300".
  d.SetItemTag(d.ItemCount() - 1, QString::number(linkId));
  // Makes a new control on each call, as the document takes over the one it is given. Caption ties
  // the marker to its link, and Hint tells the start of the hidden block from its end.
  const auto marker = [&](const QString& hint) {
    auto c = std::make_unique<rv::TRVGenericControl>(u"TExpandablePara"_s);
    c->Caption = QString::number(linkId);
    c->Hint = hint;
    return c;
  };
  // The order of the items matters: what lies between the BEGIN and the END marker is the block
  // that opens, so the text after END has to stay visible.
  d.AddControl(u"e1"_s, marker(u"BEGIN"_s), 0, rv::rvvaBaseline);
  d.AddNL(hiddenText, 0, 0);
  d.AddControl(u"e2"_s, marker(u"END"_s), 0, rv::rvvaBaseline);
  d.AddNL(u"After the paragraph."_s, 0, 0);
  if (popupLinkId > 0) {
    d.AddNL(u"What is a popup?"_s, linkStyle, 0);
    d.SetItemTag(d.ItemCount() - 1, QString::number(popupLinkId));
  }
  return StoredDocument(editor);
}

// A page showing the same picture twice.
QByteArray PageWithLogo() {
  rv::TRichViewEdit editor;
  rv::TCustomRVData& d = *editor.RVData();
  d.AddNL(u"Our logo:"_s, 0, 0);
  QImage logo(12, 8, QImage::Format_RGB32);
  logo.fill(QColor(20, 90, 160));
  d.AddPicture(u"logo"_s, rv::TRVGraphic::FromImage(logo, u"TPNGObject"_s), 0, rv::rvvaBaseline);
  // Paragraph number -1 puts this picture in the same line as the one before. Both come from the
  // same image and so have equal content, which is what allows the output to keep a single file
  // for them.
  d.AddPicture(u"logo"_s, rv::TRVGraphic::FromImage(logo, u"TPNGObject"_s), -1, rv::rvvaBaseline);
  return StoredDocument(editor);
}

QByteArray ChmFile(chmFile* chm, const QByteArray& path) {
  chmUnitInfo unit;
  if (chm_resolve_object(chm, path.constData(), &unit) != CHM_RESOLVE_SUCCESS) return {};
  // Sized by the length in the directory, then cut to what was read; the maximum with 0 keeps a
  // negative result from being used as a size.
  QByteArray bytes(qsizetype(unit.length), '\0');
  const LONGINT64 read = chm_retrieve_object(chm, &unit, reinterpret_cast<unsigned char*>(bytes.data()), 0, unit.length);
  bytes.resize(qsizetype(std::max<LONGINT64>(read, 0)));
  return bytes;
}

// Every src, href and background of every page in the compiled file that
// names no file in it; outside addresses, script calls, mail and anchors count as found.
QStringList MissingReferences(const QString& chmPath, int& pages) {
  // Entry names and targets are both compared in lower case, so "Images/Logo.png" finds
  // "/images/logo.png". Each miss is returned as "page -> target", and pages tells the caller how
  // many pages were looked at.
  const std::set<QString> entries = ChmEntries(chmPath);
  std::set<QString> lower;
  for (const QString& e : entries) lower.insert(e.toLower());
  QStringList missing;
  pages = 0;
  chmFile* chm = chm_open(QFile::encodeName(chmPath).constData());
  // A file that does not open is returned as a miss; an empty list would read as "everything
  // found".
  if (!chm) return {u"cannot open "_s + chmPath};
  static const QRegularExpression reference(QStringLiteral(R"re((?:src|href|background)\s*=\s*"([^"]*)")re"),
                                            QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression outside(u"^(https?:|ftp:|mailto:|javascript:|#|ms-its:)"_s,
                                          QRegularExpression::CaseInsensitiveOption);
  // Captures the page after "::/": from DisplayHtmlPopup('Demo.chm::/demo_popup.html') it takes
  // demo_popup.html. Such a name stands in a script call, where the pattern for src and href does
  // not see it.
  static const QRegularExpression popup(u"DisplayHtmlPopup\\('[^']*::/([^']*)'"_s);
  for (const QString& entry : entries) {
    if (!entry.endsWith(u".html"_s, Qt::CaseInsensitive)) continue;
    ++pages;
    // Latin-1 turns each byte into one character and cannot fail, which is enough for finding
    // attributes and ASCII file names.
    const QString text = QString::fromLatin1(ChmFile(chm, entry.toUtf8()));
    const QString folder = QFileInfo(entry).path();
    for (auto it = reference.globalMatch(text); it.hasNext();) {
      QString target = it.next().captured(1);
      if (target.isEmpty() || outside.match(target).hasMatch()) continue;
      // The anchor and the query are cut off and backslashes turned before the path is joined. On
      // a page /Sub/Page.html the target "..\Images\a.png#top" becomes "../Images/a.png", then
      // "/Sub/../Images/a.png", and cleanPath makes that "/Images/a.png". For a page at the root,
      // cleanPath also removes the doubled slash.
      target = target.section(u'#', 0, 0).section(u'?', 0, 0).replace(u'\\', u'/');
      const QString path = QDir::cleanPath(folder + u'/' + target).toLower();
      if (!lower.count(path)) missing << entry + u" -> "_s + target;
    }
    // A popup link names its popup page inside the script call.
    for (auto it = popup.globalMatch(text); it.hasNext();) {
      // This name is looked up from the root of the compiled file and not from the page's folder,
      // because it follows "::/".
      const QString target = it.next().captured(1);
      if (!lower.count(u'/' + target.toLower())) missing << entry + u" -> popup "_s + target;
    }
  }
  chm_close(chm);
  return missing;
}

// Unpacks the demo project from its archive into the test's temporary folder and opens it there,
// so a test may change its database and add files without touching the archive.
class CompiledDemoTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // The page writer and the control classes are registered before the project is opened, and so
    // before a test stores or compiles a page with expandable paragraph markers.
    InstallTopicHtmlWriter();
    rv::RegisterGenericControlClasses();
    TZipStatus status{};
    auto package = TZipArchive::Open(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + u"/TrData.zip"_s, &status);
    // A failed assertion in SetUp also keeps the test body from running, so no test works on a
    // project that was not opened.
    ASSERT_TRUE(package);
    folder = tmp.path() + u"/Demo"_s;
    ASSERT_GT(package->ExtractMatching(u"*"_s, folder, false), 0);
    ASSERT_TRUE(module->OpenProjectDatabase(folder + u"/Demo.mdb"_s, false));
  }

  QString folder;
};

TEST_F(CompiledDemoTest, EveryFileThePagesNameIsInsideTheCompiledFile) {
  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  // The demo as an author who tried everything leaves it: a non-scrolling
  // region with browse buttons, a background picture, a logo on a page twice,
  // an expandable paragraph, and a title with text markers.
  module->SetProjectProperty(ProjectProp::HtmlNonscrollRegion, u"Y"_s);
  module->SetProjectProperty(ProjectProp::HtmlBrowseButtons, u"Y"_s);
  module->SetProjectProperty(ProjectProp::HasExpandableParagraph, u"Yes"_s);
  // QImage::save does not create folders, so the shared images folder has to exist first.
  ASSERT_TRUE(QDir().mkpath(plIni.DirSharedImages));
  QImage paper(16, 16, QImage::Format_RGB32);
  paper.fill(QColor(250, 248, 235));
  ASSERT_TRUE(paper.save(plIni.DirSharedImages + u"/paper.png"_s));
  module->SetProjectProperty(ProjectProp::BackgroundImage, u"paper.png"_s);
  // The topics are looked up, as the demo's numbers and names are not fixed here; the test needs
  // two, one for each kind of page. The block ends the query before the rows are changed.
  std::vector<std::pair<int, QString>> topics;
  {
    zdb::TADODataSet rows(nullptr, u"dsDemoTopics"_s);
    rows.SetConnection(module->db);
    rows.SetCommandText(u"select ID, ContextString from Topics where PageType='T' order by ID"_s);
    rows.Open();
    for (rows.First(); !rows.Eof(); rows.Next()) {
      topics.push_back({rows.FieldByName(u"ID"_s).AsInteger(), rows.FieldByName(u"ContextString"_s).AsString()});
    }
  }
  ASSERT_GE(topics.size(), 2u);
  // These names refer into the vector, so topics must not grow or shrink from here on.
  const auto& [firstId, firstPage] = topics[0];
  const auto& [secondId, secondPage] = topics[1];
  // Two text markers in a title: [$HELPID] is to be replaced by the 4711 set in the next
  // statement, while [$TiTle] would put the title into itself and is expected to stay as written.
  module->db->Execute(u"UPDATE Topics SET RVNonscroll = ?, Title = ? WHERE ID = ?"_s,
                      {PageDocument(u"Zeruzi Demo"_s), u"Writing [$HELPID] [$TiTle]"_s, firstId});
  module->db->Execute(u"UPDATE Topics SET HelpID = 4711 WHERE ID = ?"_s, {firstId});
  module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = ?"_s, {PageWithLogo(), firstId});
  // LinkID 9300 has to equal the number passed to PageWithExpandableParagraph below, since that
  // number is all that ties the text to this row; the same goes for 9301 and the popup link.
  module->db->Execute(u"INSERT INTO Links (LinkID, LinkToCS, LinkType, LinkFromCS, Bookmark) "
                      "VALUES (9300, '', 'X', ?, 'none')"_s, {secondPage});
  // A popup link to the demo's popup, which gets a page of its own.
  module->db->Execute(u"INSERT INTO Popups (ID, Title, ContextString, HelpID) VALUES (9400, 'A popup', 'demo_popup', 9400)"_s);
  module->db->Execute(u"UPDATE Popups SET RV = ? WHERE ID = 9400"_s, {PageDocument(u"Popup text of [$TITLE]."_s)});
  module->db->Execute(u"INSERT INTO Links (LinkID, LinkToCS, LinkType, LinkFromCS) VALUES (9301, 'demo_popup', 'P', ?)"_s,
                      {secondPage});
  module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = ?"_s,
                      {PageWithExpandableParagraph(9300, u"The hidden text."_s, 9301), secondId});

  // The second run compiles over the output of the first. It shows that files already there do no
  // harm and that a picture is not written again under a new name.
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    THtmlHelpCompiler compiler(*module, nullptr);
    compiler.PrepareRun();
    ASSERT_TRUE(compiler.CompileHtmlHelpCheckBasics());
    ASSERT_TRUE(compiler.WriteSources()) << compiler.FErrorText.toStdString();
    const TChmRunResult result = RunHtmlHelpCompiler(compiler.HhpPath(), compiler.CompilerPath, nullptr);
    ASSERT_TRUE(result.ok);
    const QString log = QString::fromUtf8(ReadAll(result.errPath));
    // The compiler's own complaints are checked as well as the references read back, as the two
    // find missing files in different ways.
    EXPECT_FALSE(log.contains(u"couldn't find"_s, Qt::CaseInsensitive)) << log.toStdString();
    int pages = 0;
    const QStringList missing = MissingReferences(result.chmPath, pages);
    // Without this, a compiled file with no pages in it would pass, because its list of misses is
    // empty too.
    EXPECT_GE(pages, 2);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u'\n').toStdString();
    const std::set<QString> entries = ChmEntries(result.chmPath);
    for (const char* file : {"/demo_popup.html", "/TQUtilities.js", "/TQNonscroll.js", "/TQHtmlPopups.js", "/Images/BrowseBlueLeft.png",
                             "/Images/BrowseBlueRight.png", "/Images/paper.png", "/Images/ParagraphHidden.png",
                             "/Images/ParagraphVisible.png"}) {
      EXPECT_TRUE(entries.count(QLatin1String(file))) << file;
    }
    // The logo shown twice, compiled twice, is one file.
    int logos = 0;
    // Each comparison adds 0 or 1, so the sum is the number of entries with this prefix. Two
    // pictures on the page and two runs still have to give one.
    for (const QString& e : entries) logos += e.startsWith(u"/Images/TQBullets"_s);
    EXPECT_EQ(logos, 1);
    // Text markers of the title, in the contents and in the page's title.
    const QByteArray hhc = ReadAll(compiler.FDestination + u"/"_s + compiler.FBaseName + u".hhc"_s);
    EXPECT_TRUE(hhc.contains("value=\"Writing 4711 [$TiTle]\"")) << hhc.constData();
    const QByteArray page = ReadAll(compiler.PageFile(firstPage));
    EXPECT_TRUE(page.contains("<title>Writing 4711 [$TiTle]</title>")) << page.constData();
  }
}

// ---------------------------------------------------------------- Chromium

TEST_F(HtmlHelpTest, ExpandableParagraphOpensInABrowser) {
  if (Chromium().isEmpty()) GTEST_SKIP() << "Chromium is not installed (scripts/install-deps installs it)";
  // The Links rows 300 and 301 belong to the two numbers given to PageWithExpandableParagraph
  // below; the page Intro, topic 2, is the source of both.
  module->db->Execute(u"INSERT INTO Links (LinkID, LinkToCS, LinkType, LinkFromCS, Bookmark) "
                      "VALUES (300, '', 'X', 'Intro', 'none')"_s);
  module->SetProjectProperty(ProjectProp::HasExpandableParagraph, u"Yes"_s);
  module->db->Execute(u"INSERT INTO Popups (ID, Title, ContextString, HelpID) VALUES (40, 'Pop', 'PopOne', 40)"_s);
  module->db->Execute(u"UPDATE Popups SET RV = ? WHERE ID = 40"_s, {PageDocument(u"Text of the popup."_s)});
  module->db->Execute(u"INSERT INTO Links (LinkID, LinkToCS, LinkType, LinkFromCS) VALUES (301, 'PopOne', 'P', 'Intro')"_s);
  module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 2"_s,
                      {PageWithExpandableParagraph(300, u"The hidden text."_s, 301)});
  auto compiler = NewCompiler();
  compiler->PrepareRun();
  ASSERT_TRUE(compiler->CompileHtmlHelpCheckBasics());
  ASSERT_TRUE(compiler->WriteSources());
  const QByteArray page = ReadAll(Out(u"Intro.html"_s));
  // The compiled page as it stands, with a script after it that reports the
  // block's state, clicks the link as a reader would, and reports again.
  QByteArray probe = page;
  // The script goes in front of the last closing tag, after all the page's content, so the
  // elements it asks for already exist when it runs.
  const qsizetype end = probe.lastIndexOf("</body>");
  ASSERT_GT(end, 0) << page.constData();
  // A block counts as shown when it has a height; a missing block reads as "hidden" and a missing
  // picture as "-". The first link with a click handler opens the paragraph, the one calling
  // DisplayHtmlPopup opens the popup. The report waits 200 ms to give the popup's frame time to
  // appear, and is added to the page so that it can be read from the dumped DOM.
  probe.insert(end, R"(<script>
    function TQState() {
      var block = document.getElementById("ExpPara300");
      var picture = document.getElementById("ExpParaStateImage300");
      return (block && block.offsetHeight > 0 ? "shown" : "hidden") + "," + (picture ? picture.getAttribute("src") : "-");
    }
    var before = TQState();
    var link = document.querySelector("a[onclick]");
    if (link) link.click();
    var after = TQState();
    var popupLink = document.querySelector("a[onclick^='return DisplayHtmlPopup']");
    if (popupLink) popupLink.click();
    setTimeout(function () {
      var box = document.querySelector("#TQHtmlPopupBox iframe");
      var report = document.createElement("pre");
      report.id = "TQReport";
      report.textContent = "before=" + before + " after=" + after + " at=" + location.hash +
                           " popup=" + (box ? box.getAttribute("src") : "none");
      document.body.appendChild(report);
    }, 200);
  </script>)");
  // Saved beside the real page, because its scripts, pictures and popup page are named by relative
  // paths.
  const QString probeFile = Out(u"Intro_probe.html"_s);
  QFile out(probeFile);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(probe);
  // Closing writes out what is still buffered; Chromium reads the file from disk right after.
  out.close();
  const QString dom = DumpDom(probeFile);
  ASSERT_FALSE(dom.isEmpty()) << "Chromium gave no DOM";
  static const QRegularExpression report(u"<pre id=\"TQReport\">([^<]*)</pre>"_s);
  const QRegularExpressionMatch match = report.match(dom);
  ASSERT_TRUE(match.hasMatch()) << dom.toStdString();
  // The click has to change both the block and its picture. The empty "at=" means that neither
  // click moved the page to an anchor, and the popup's frame has to point to the popup's own page.
  EXPECT_EQ(match.captured(1),
            u"before=hidden,Images/ParagraphHidden.png after=shown,Images/ParagraphVisible.png at= popup=PopOne.html"_s)
      << dom.toStdString();
  EXPECT_TRUE(dom.contains(u"The hidden text."_s));
  // The report shows only names, so the files behind them are looked for in the output folder too.
  for (const char* file : {"TQUtilities.js", "TQHtmlPopups.js", "PopOne.html", "Images/ParagraphHidden.png",
                           "Images/ParagraphVisible.png"}) {
    EXPECT_TRUE(QFileInfo::exists(Out(QLatin1String(file)))) << file;
  }
}

}  // namespace
