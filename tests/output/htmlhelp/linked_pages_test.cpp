// linked_pages_test.cpp
//
// Links to pages that have no file of their own, compiled from a compile
// settings file by the real chmcmd: a link to a heading without a page of its
// own opens the first page below it that the help file holds (past a page left
// out, through a heading below it, without an anchor the heading cannot hold);
// an editable heading keeps its own page, and a page that stands for an
// outside file opens that file. Links the help file has no page for
// (an empty heading, a page left out, a context string no page has) keep their
// address and are named in the compile's end message, on the command line and
// in the message the window shows when the compile finished. A picture's
// hotspot that jumps to a heading opens the same page as a link.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QStandardPaths>

#include "app/plini.h"
#include "compile/compile_registry.h"
#include "compile/compile_session.h"
#include "htmlhelp_fixture.h"
#include "output/htmlhelp/htmlhelp_output.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/sys/shell.h"
#include "store/property_indexes.h"
#include "store/property_store.h"
#include "store/tq_dm.h"

using namespace zeruzi;
using namespace zeruzi::test;
using namespace Qt::StringLiterals;

namespace {

struct TLinkCase {
  int linkId;
  const char* to;
  const char* bookmark;
  const char* href;    // the address the compiled page gives the link
  const char* nowhere; // the end message's line for it, or nullptr when it leads to a page
};
const TLinkCase linkCases[] = {
    {701, "GettingStarted", "", "Intro.html", nullptr},
    // The first page below is left out of HTML Help: the next one opens.
    {702, "Tools", "", "Hammer.html", nullptr},
    {703, "Tools", "Nails [3]", "Hammer.html", nullptr},
    // A heading below a heading, neither with a page: the page below both.
    {704, "Outer", "", "Deep.html", nullptr},
    {705, "Editable", "", "Editable.html", nullptr},
    {706, "Intro", "Top", "Intro.html#Top", nullptr},
    {707, "Empty", "", "Empty.html", "Reference \u2192 Empty (a heading without a page of its own, and no page below it)"},
    {708, "Setup", "", "Setup.html", "Reference \u2192 Setup (the page is left out of this output)"},
    // No page by that name (deleted with others): its words stand as plain text, with no address.
    {709, "NoSuchPage", "", "", "Reference \u2192 NoSuchPage (no page has this context string)"},
    // A page that stands for an outside file opens that file, at its anchor.
    {710, "Vendor", "", "vendor.html#prices", nullptr},
};

QByteArray PageLinkingTo(const TLinkCase* cases, int count) {
  rv::TRichViewEdit editor;
  rv::TFontInfo link;
  link.Jump = true;
  const int linkStyle = editor.Style()->AddTextStyle(link);
  rv::TCustomRVData& d = *editor.RVData();
  for (int i = 0; i < count; ++i) {
    d.AddNL(u"See "_s, 0, 0);
    d.Add(u"link%1"_s.arg(cases[i].linkId), linkStyle);
    d.SetItemTag(d.ItemCount() - 1, QString::number(cases[i].linkId));
  }
  return StoredDocument(editor);
}

// The address of each link of a compiled page, by its text.
QHash<QString, QString> Addresses(const QString& html) {
  static const QRegularExpression anchor(u"<a [^>]*href=\"([^\"]*)\"[^>]*>(link\\d+)</a>"_s);
  QHash<QString, QString> found;
  for (auto it = anchor.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    found.insert(m.captured(2), m.captured(1));
  }
  return found;
}

class LinkedPagesTest : public HtmlHelpTest {
 protected:
  void SetUp() override {
    HtmlHelpTest::SetUp();
    // Beside the fixture's pages: headings without pages of their own, one
    // with a page left out first, one holding another, an empty one, and an
    // editable heading.
    struct Row { int id, parent, seq; const char* title; const char* type; const char* cs; int excluded; };
    const Row rows[] = {
        {6, 0, 4, "Tools", "H", "Tools", 0},        {7, 6, 1, "Hidden tool", "T", "HiddenTool", 1},
        {8, 6, 2, "Hammer", "T", "Hammer", 0},      {9, 0, 5, "Empty", "H", "Empty", 0},
        {10, 0, 6, "Outer", "H", "Outer", 0},       {11, 10, 1, "Inner", "H", "Inner", 0},
        {12, 11, 1, "Deep", "T", "Deep", 0},        {13, 0, 7, "Editable", "H", "Editable", 0},
        {14, 13, 1, "Chisel", "T", "Chisel", 0},      {15, 0, 8, "Vendor", "T", "Vendor", 0},
    };
    for (const Row& r : rows) {
      module->db->Execute(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ImageIndex, ContextString, "
                          "HelpID, ExcludeHtmlHelp, Revised, ModifiedDateTime, RV) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, "
                          "'2026-12-01 10:00:00', ?)"_s,
                          {r.id, r.parent, r.seq, QString::fromLatin1(r.title), QString::fromLatin1(r.type),
                           r.type[0] == 'H' ? 1 : 9, QString::fromLatin1(r.cs), 100 + r.id, r.excluded,
                           PageDocument(u"Text of "_s + QString::fromLatin1(r.title))});
    }
    TPropertyStore editable;
    editable.SetItem(PageProp::EditableHeading, u"Yes"_s);
    module->db->Execute(u"UPDATE Topics SET Properties = ? WHERE ID = 13"_s, {editable.ToStoredBytes()});
    TPropertyStore outside;
    outside.SetItem(PageProp::IsExternalFile, u"Yes"_s);
    outside.SetItem(PageProp::ExternalFile, u" vendor.html#prices "_s);
    module->db->Execute(u"UPDATE Topics SET Properties = ?, ExternalOnly = 1 WHERE ID = 15"_s, {outside.ToStoredBytes()});
    // The outside file lies in the output folder, where the compiler finds it.
    QDir().mkpath(output);
    QFile vendor(Out(u"vendor.html"_s));
    ASSERT_TRUE(vendor.open(QIODevice::WriteOnly));
    vendor.write("<html><body><a name=\"prices\"></a>Prices</body></html>");
    for (const TLinkCase& c : linkCases) {
      module->db->Execute(u"INSERT INTO Links (LinkID, LinkToCS, LinkType, LinkFromCS, Bookmark) VALUES (?, ?, 'T', "
                          "'Reference', ?)"_s,
                          {c.linkId, QString::fromLatin1(c.to), QString::fromLatin1(c.bookmark)});
    }
    module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 5"_s,
                        {PageLinkingTo(linkCases, int(std::size(linkCases)))});
  }
};

TEST_F(LinkedPagesTest, LinksToHeadingsOpenTheFirstPageBelowAndLinksToNoPageAreNamed) {
  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  QString printed;
  ASSERT_EQ(CompileFromSettingsFile(printed), 0) << printed.toStdString();

  const std::set<QString> entries = ChmEntries(Out(u"Guide.chm"_s));
  ASSERT_FALSE(entries.empty()) << printed.toStdString();
  const QHash<QString, QString> addresses = Addresses(QString::fromUtf8(ReadAll(Out(u"Reference.html"_s))));
  for (const TLinkCase& c : linkCases) {
    SCOPED_TRACE(c.linkId);
    const QString href = QString::fromLatin1(c.href);
    EXPECT_EQ(addresses.value(u"link%1"_s.arg(c.linkId)).toStdString(), href.toStdString());
    // A link to a page opens a page of the compiled file; the others are named.
    if (!href.isEmpty()) {
      EXPECT_EQ(entries.count(u'/' + href.section(u'#', 0, 0)) == 1, c.nowhere == nullptr) << href.toStdString();
    }
    if (c.nowhere) { EXPECT_TRUE(printed.contains(QString::fromUtf8(c.nowhere))) << printed.toStdString(); }
  }
  EXPECT_TRUE(printed.contains(u"These links lead to no page of the help file"_s)) << printed.toStdString();
  // Links that open a page are not named.
  for (const char* fine : {"\u2192 Tools", "\u2192 Outer", "\u2192 GettingStarted", "\u2192 Editable", "\u2192 Intro"})
    EXPECT_FALSE(printed.contains(QString::fromUtf8(fine))) << fine;
}

TEST_F(LinkedPagesTest, TheWindowsCompileNamesTheLinksInItsFinishedMessage) {
  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  auto shell = std::make_shared<RecordingShell>();
  InstallShellLauncher(shell);
  TOutputRegistry outputs;
  RegisterHtmlHelpOutput(outputs);
  TCompileSession session(*module, outputs);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_COMPILE_FINISHED"_s, Ok());
  const TCompileResult result = session.Compile(u"htmlhelp"_s);
  InstallShellLauncher(nullptr);
  ASSERT_TRUE(result.ok) << result.message.toStdString();
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  // The message that the compile finished names them before the file opens.
  QString shown;
  for (const auto& record : dialogs->Shown()) shown += record.request.text;
  for (const TLinkCase& c : linkCases) {
    if (c.nowhere) { EXPECT_TRUE(shown.contains(QString::fromUtf8(c.nowhere))) << shown.toStdString(); }
  }
  EXPECT_EQ(shown.count(u'\u2192'), 3) << shown.toStdString();
  EXPECT_EQ(shell->Calls.size(), 1);
}

// A hotspot of a picture that jumps to a page opens what a link to it opens.
TEST_F(LinkedPagesTest, AHotspotToAHeadingOpensTheFirstPageBelowIt) {
  QDir().mkpath(plIni.DirSharedImages);
  QImage picture(40, 20, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  ASSERT_TRUE(picture.save(plIni.DirSharedImages + u"/pic.png"_s));
  const struct {
    const char* target;
    const char* href;
  } spots[] = {{"Tools", "Hammer.html"}, {"Tools#Nails", "Hammer.html"}, {"Editable#Top", "Editable.html#Top"},
               {"Empty", "Empty.html"}};
  std::vector<TSpotCase> targets;
  for (const auto& spot : spots) targets.push_back({0, QString::fromLatin1(spot.target)});
  module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 5"_s, {PageWithHotImage(targets)});
  auto compiler = NewCompiler();
  compiler->PrepareRun();
  ASSERT_TRUE(compiler->CompileHtmlHelpCheckBasics());
  ASSERT_TRUE(compiler->WriteSources()) << compiler->FErrorText.toStdString();
  const QString page = QString::fromUtf8(ReadAll(Out(u"Reference.html"_s)));
  static const QRegularExpression area(u"<area [^>]*HREF=\"([^\"]*)\""_s);
  QStringList hrefs;
  for (auto it = area.globalMatch(page); it.hasNext();) hrefs << it.next().captured(1);
  ASSERT_EQ(hrefs.size(), int(std::size(spots))) << page.toStdString();
  for (size_t i = 0; i < std::size(spots); ++i) EXPECT_EQ(hrefs[int(i)].toStdString(), spots[i].href);
  EXPECT_EQ(compiler->FLinksLeadingNowhere,
            QStringList{u"Reference \u2192 Empty (a heading without a page of its own, and no page below it)"_s});
}

}  // namespace
