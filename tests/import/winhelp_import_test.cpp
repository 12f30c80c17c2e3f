// winhelp_import_test.cpp
//
// The import of a hand-written WinHelp project into a project made from the
// template: the options, context numbers from [MAP] (with "#define" and hex),
// a page named by a number renamed through [ALIAS], help ids of a ForeHelp
// ".rtx" file, and a contents file that places some pages (one with a window
// after ">", one with "@" and a help file) and leaves one out.
#include "import/winhelp/winhelp_import.h"
#include "import/winhelp_sources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "store/property_indexes.h"
#include "store/property_store.h"
#include "store_fixture.h"
#include "common/project_rows.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

class WinHelpProjectData : public StoreTest {
 protected:
  void Write(const QString& name, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(source + u'/' + name).absolutePath());
    QFile f(source + u'/' + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QStringList Rows(const QString& sql) { return RowsFromProject(target, sql); }
  QString source, target;
};

TEST_F(WinHelpProjectData, OptionsMapAliasRtxAndContentsApplyToThePages) {
  source = tmp.path() + u"/src"_s;
  Write(u"hand.hpj"_s,
        "[OPTIONS]\r\nTITLE=Hand Made\r\nCOPYRIGHT=(c) Hand\r\nLCID=0x407 0x0 0x0 ;Deutsch (Deutschland)\r\n\r\n"
        "[FILES]\r\nsub\\A.RTF\r\n\r\n"
        "[MAP]\r\n#define first 0x10\r\nsecond\t20\r\nthird 30\r\npop 40\r\n\r\n"
        "[ALIAS]\r\n333=aliased\r\n");
  const QByteArray page = "#{\\footnote %1}K{\\footnote %1 key} Text of %1.\\par\\page\r\n";
  QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\r\n";
  for (const char* cs : {"first", "second", "333", "third"}) rtf += QByteArray(page).replace("%1", cs);
  rtf += "#{\\footnote pop}${\\footnote Pop} A popup.\\par}";
  Write(u"sub/a.rtf"_s, rtf);
  Write(u"hand.cnt"_s, ":Base hand.hlp\r\n1 Book\r\n2 First one=first>wide\r\n2 Second one=second@other.hlp\r\n"
                       "1 Aliased=aliased\r\n1 Ghost=nowhere\r\n");
  Write(u"hand.rtx"_s, "[Topic]\r\nContextID=\"third\"\r\ncontextNo=77\r\n");
  target = MakeProject(u"Hand"_s);

  TWinHelpImportRequest request;
  request.projectFile = source + u"/hand.hpj"_s;
  request.database = target;
  request.imagesFolder = QFileInfo(target).absolutePath() + u"/Images"_s;
  request.title = WinHelpProjectTitle(request.projectFile);
  const TWinHelpImportResult result = ImportWinHelpSources(request);
  ASSERT_TRUE(result.ok) << result.error.toStdString();
  EXPECT_TRUE(result.warnings.join(u'\n').contains(u"nowhere"_s));

  // A page named by a number takes its name from [ALIAS] and keeps the id
  // the import gave it; a page the contents leave out follows the placed
  // ones with its own image and its first keyword as title.
  EXPECT_EQ(Rows(u"select t.Title, t.ContextString, t.HelpID, coalesce(p.Title, ''), t.ImageIndex from Topics t "
                 "left join Topics p on p.ID = t.ParentID where t.PageType = 'T' order by t.ParentID <> 0, t.Sequence"_s),
            (QStringList{u"Aliased|aliased|10003||9"_s, u"third key|third|77||46"_s,
                         u"First one|first|16|Book|9"_s, u"Second one|second|20|Book|9"_s}));
  EXPECT_EQ(Rows(u"select ContextString, HelpID from Popups"_s), QStringList{u"pop|40"_s});
  TPropertyStore store;
  {
    zdb::TADOConnection db(nullptr, u"lookProjectData"_s);
    db.Open(target);
    zdb::TADODataSet project(nullptr, u"project"_s);
    project.SetConnection(&db);
    project.SetCommandText(u"select Properties from Project"_s);
    project.Open();
    store.LoadFromStoredBytes(project.Fields(0).AsBytes());
  }
  EXPECT_EQ(store.Item(ProjectProp::Copyright), u"(c) Hand"_s);
  EXPECT_EQ(store.Item(ProjectProp::HelpLanguage), u"Deutsch (Deutschland)"_s);
}

// [ALIAS] renames a page named by either side of an entry to the other name,
// and the jumps to it in every imported page (topics and popups, both
// regions, with their "%", "*", window and help file) follow, so no jump is
// left pointing at a name no page has.
TEST_F(WinHelpProjectData, AliasRenamesPagesTogetherWithTheirJumps) {
  source = tmp.path() + u"/alias"_s;
  Write(u"al.hpj"_s, "[OPTIONS]\r\nTITLE=Alias\r\n\r\n[FILES]\r\nal.rtf\r\n\r\n"
                     "[ALIAS]\r\nwelcome=intro\r\nsetup=install\r\n");
  QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\r\n"
                   "#{\\footnote intro}K{\\footnote start} Intro text.\\par\\page\r\n"
                   "#{\\footnote install}K{\\footnote setting up} Install text.\\par\\page\r\n"
                   "#{\\footnote other}K{\\footnote other} See {\\uldb Intro}{\\v intro}, "
                   "{\\uldb wide}{\\v %intro>wide}, {\\ul note}{\\v *install}, {\\uldb far}{\\v intro@far.hlp} "
                   "and {\\uldb introduction}{\\v introduction}.\\par\\page\r\n"
                   "#{\\footnote pop} Back to {\\uldb it}{\\v INTRO}.\\par}";
  Write(u"al.rtf"_s, rtf);
  target = MakeProject(u"Alias"_s);
  TWinHelpImportRequest request;
  request.projectFile = source + u"/al.hpj"_s;
  request.database = target;
  request.imagesFolder = QFileInfo(target).absolutePath() + u"/Images"_s;
  request.title = WinHelpProjectTitle(request.projectFile);
  const TWinHelpImportResult result = ImportWinHelpSources(request);
  ASSERT_TRUE(result.ok) << result.error.toStdString();
  EXPECT_EQ(Rows(u"select Title, ContextString from Topics order by ID"_s),
            (QStringList{u"start|welcome"_s, u"setting up|setup"_s, u"other|other"_s}));
  const QString other = Rows(u"select Rtf from Topics where ContextString = 'other'"_s).value(0);
  for (const char* jump : {"{\\v welcome}", "{\\v %welcome>wide}", "{\\v *setup}", "{\\v welcome@far.hlp}",
                           "{\\v introduction}"})
    EXPECT_TRUE(other.contains(QString::fromLatin1(jump))) << jump << "\n" << other.toStdString();
  EXPECT_FALSE(other.contains(u"\\v intro}"_s)) << other.toStdString();
  EXPECT_TRUE(Rows(u"select Rtf from Popups"_s).value(0).contains(u"{\\v welcome}"_s));
}

TEST(WinHelpJumps, RenamedJumpsKeepTheirMarksAndLeaveOtherWordsAlone) {
  const struct {
    const char* rtf;
    const char* renamed;
  } cases[] = {
      {"{\\uldb Go}{\\v intro}", "{\\uldb Go}{\\v welcome}"},
      {"{\\uldb Go}{\\v\\f1 intro>main}", "{\\uldb Go}{\\v\\f1 welcome>main}"},
      {"\\uldb Go\\v INTRO\\v0 ", "\\uldb Go\\v welcome\\v0 "},
      {"{\\v *intro@x.hlp}", "{\\v *welcome@x.hlp}"},
      {"{\\v introduction}", "{\\v introduction}"},
      {"{\\viewkind intro}", "{\\viewkind intro}"},
      {"intro text \\par", "intro text \\par"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RenameWinHelpJumps(QByteArray(c.rtf), u"intro"_s, u"welcome"_s), QByteArray(c.renamed)) << c.rtf;
}

}  // namespace
}  // namespace zeruzi::test
