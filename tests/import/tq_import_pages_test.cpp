// tq_import_pages_test.cpp
#include "import/tq_import_pages.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include "import_fixture.h"
#include "pages/page_controls.h"
#include "pages/page_documents.h"
#include "pages/tq_hot_image.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "store/tq_dm.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

// A page body: a line of text and one hyperlink per link id.
QByteArray PageWithLinks(const QString& text, const QList<int>& linkIds) {
  rv::TRichViewEdit editor;
  rv::TFontInfo link;
  link.Jump = true;
  const int linkStyle = editor.Style()->AddTextStyle(link);
  rv::TCustomRVData& d = *editor.RVData();
  d.AddNL(text, 0, 0);
  for (int id : linkIds) {
    d.Add(u" link %1"_s.arg(id), linkStyle);
    d.SetItemTag(d.ItemCount() - 1, QString::number(id));
  }
  editor.Format();
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  editor.SaveRVFToStream(out);
  return out.data();
}

// The link ids of a stored page body.
QList<int> LinkIds(const QByteArray& stored) {
  rv::TCustomRichView view;
  EXPECT_TRUE(LoadPageDocument(view, stored));
  QList<int> ids;
  view.RVData()->ForEachItem([&](rv::TCustomRVData* owner, int i) {
    if (owner->GetItem(i)->IsHyperlinkItem(view.Style())) ids << owner->GetItemTag(i).toInt();
    return true;
  });
  return ids;
}

class ImportPagesTest : public ImportTest {};

TEST_F(ImportPagesTest, ThreePagesOfBBecomeCopiesWithFreeIdsTheirStructureLinksAndVariables) {
  // B: a heading "intro" with a child "details", and a popup; the heading
  // links to the child and to a web page and uses the variable ProductName.
  Run(b, u"INSERT INTO Links (LinkFromCS, LinkToCS, LinkType, HelpFile, Window, Frame, Bookmark, HtmlPopupWidth) "
         "VALUES ('intro', 'details', 'T', '', 'main', '', 'top', '')"_s);
  const int toDetails = Value(b, u"SELECT max(LinkID) FROM Links"_s).toInt();
  Run(b, u"INSERT INTO Links (LinkFromCS, LinkToCS, LinkType, HelpFile, Window, Frame, Bookmark, HtmlPopupWidth) "
         "VALUES ('intro', 'https://example.org/', 'I', '', '', '', '', '')"_s);
  const int toWeb = Value(b, u"SELECT max(LinkID) FROM Links"_s).toInt();
  Run(b, u"INSERT INTO Variables (ParentID, Variable, Description, ReplaceWith, PlainText) "
         "VALUES (0, 'ProductName', 'the name', 'Gizmo', 1)"_s);
  Run(b, u"INSERT INTO Variables (ParentID, Variable, Description, ReplaceWith, PlainText) "
         "VALUES (0, 'NotUsed', '', 'x', 1)"_s);
  const int intro = AddPage(b, u"Intro"_s, PageWithLinks(u"About ProductName."_s, {toDetails, toWeb}), true, 7,
                            u"intro"_s);
  const int details = AddPage(b, u"Details"_s, PageWithLinks(u"More."_s, {}), true, 8, u"details"_s);
  Run(b, u"UPDATE Topics SET ParentID = ? WHERE ID = ?"_s, {intro, details});
  Run(b, u"INSERT INTO Keys (ParentID, Sequence, Keyword) VALUES (0, 1, 'kw')"_s);
  Run(b, u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('kw', 'details', 'Details')"_s);
  const int popup = AddPage(b, u"Tip"_s, PageWithLinks(u"Tip text."_s, {}), false, 9, u"tip"_s);
  // A already has help id 7 and the context string "intro".
  AddPage(a, u"A intro"_s, "a", true, 7, u"intro"_s);
  const QByteArray bBefore = [&] {
    QFile f(b);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  OpenA();

  Tdm2 source(nullptr, module.get());
  ASSERT_TRUE(source.OpenImportProjectDatabase(b));
  const auto result = ImportPagesFromProject(*module, source, {{intro, details}, {popup}});
  ASSERT_EQ(result.newTopicIds.size(), 2);
  ASSERT_EQ(result.newPopupIds.size(), 1);
  const int newIntro = result.newTopicIds[0], newDetails = result.newTopicIds[1];

  // Clashing ids are replaced, free ones kept.
  EXPECT_NE(LocalField(u"Topics"_s, newIntro, u"HelpID"_s).toInt(), 7);
  const QString introCs = LocalField(u"Topics"_s, newIntro, u"ContextString"_s).toString();
  EXPECT_FALSE(introCs.isEmpty());
  EXPECT_NE(introCs, u"intro"_s);
  EXPECT_EQ(LocalField(u"Topics"_s, newDetails, u"HelpID"_s).toInt(), 8);
  EXPECT_EQ(LocalField(u"Topics"_s, newDetails, u"ContextString"_s).toString(), u"details"_s);
  EXPECT_EQ(LocalField(u"Topics"_s, newDetails, u"ParentID"_s).toInt(), newIntro);
  EXPECT_EQ(LocalField(u"Popups"_s, result.newPopupIds[0], u"ContextString"_s).toString(), u"tip"_s);
  // A copy, not a reference, and editable.
  EXPECT_EQ(LocalField(u"Topics"_s, newIntro, u"ReferencedProject"_s).toInt(), 0);
  EXPECT_FALSE(LocalField(u"Topics"_s, newIntro, u"ReadOnly"_s).toBool());

  // Links: new rows of A from the new page, targets as they were in B.
  const QList<int> links = LinkIds(LocalField(u"Topics"_s, newIntro, u"RV"_s).toByteArray());
  ASSERT_EQ(links.size(), 2);
  zdb::TADODataSet rows(nullptr, u"links"_s);
  rows.SetConnection(module->db);
  rows.SetCommandText(u"select * from Links"_s);
  rows.Open();
  ASSERT_TRUE(rows.Locate(u"LinkID"_s, links[0]));
  EXPECT_EQ(rows.FieldByName(u"LinkFromCS"_s).AsString(), introCs);
  EXPECT_EQ(rows.FieldByName(u"LinkToCS"_s).AsString(), u"details"_s);
  EXPECT_EQ(rows.FieldByName(u"Bookmark"_s).AsString(), u"top"_s);
  ASSERT_TRUE(rows.Locate(u"LinkID"_s, links[1]));
  EXPECT_EQ(rows.FieldByName(u"LinkType"_s).AsString(), u"I"_s);
  rows.Close();

  // The used variable is defined in A, the unused one is not; keywords stay behind.
  rows.SetCommandText(u"select * from Variables"_s);
  rows.Open();
  EXPECT_TRUE(rows.Locate(u"Variable"_s, u"ProductName"_s));
  EXPECT_FALSE(rows.Locate(u"Variable"_s, u"NotUsed"_s));
  rows.Close();
  rows.SetCommandText(u"select * from KeysTopics"_s);
  rows.Open();
  EXPECT_TRUE(rows.IsEmpty());
  rows.Close();

  // B is only read.
  source.db3->Close();
  QFile f(b);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), bBefore);
}

TEST_F(ImportPagesTest, ImportingTheSamePageTwiceGivesTheSecondCopyNewIdsAndAnOrphanGoesToTheTop) {
  const int parent = AddPage(b, u"Parent"_s, QByteArray(), true, 20, u"parent"_s);
  const int child = AddPage(b, u"Child"_s, QByteArray(), true, 21, u"child"_s);
  Run(b, u"UPDATE Topics SET ParentID = ? WHERE ID = ?"_s, {parent, child});
  OpenA();
  Tdm2 source(nullptr, module.get());
  ASSERT_TRUE(source.OpenImportProjectDatabase(b));
  const auto first = ImportPagesFromProject(*module, source, {{child}, {}});
  const auto second = ImportPagesFromProject(*module, source, {{child}, {}});
  ASSERT_EQ(first.newTopicIds.size(), 1);
  ASSERT_EQ(second.newTopicIds.size(), 1);
  EXPECT_EQ(LocalField(u"Topics"_s, first.newTopicIds[0], u"HelpID"_s).toInt(), 21);
  EXPECT_EQ(LocalField(u"Topics"_s, first.newTopicIds[0], u"ParentID"_s).toInt(), 0);
  EXPECT_NE(LocalField(u"Topics"_s, second.newTopicIds[0], u"HelpID"_s).toInt(), 21);
  EXPECT_NE(LocalField(u"Topics"_s, second.newTopicIds[0], u"ContextString"_s).toString(), u"child"_s);
}

// A page body holding one page image per name.
QByteArray PageWithImages(const QStringList& names) {
  rv::TRichViewEdit editor;
  rv::TCustomRVData& d = *editor.RVData();
  d.AddNL(u"Pictures:"_s, 0, 0);
  for (const QString& name : names) {
    auto image = std::make_unique<TtqHotImage>();
    image->ImageName = name;
    d.AddControl(name, std::move(image), 0, rv::rvvaBaseline);
  }
  editor.Format();
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  editor.SaveRVFToStream(out);
  return out.data();
}

TEST_F(ImportPagesTest, MissingPicturesComeAlongButNothingElseAndNothingIsOverwritten) {
  RegisterPageControlClasses();
  const QString bImages = QFileInfo(b).absolutePath() + u"/Images/"_s;
  const QString aImages = QFileInfo(a).absolutePath() + u"/Images/"_s;
  QDir().mkpath(bImages);
  QDir().mkpath(aImages);
  QImage picture(4, 4, QImage::Format_RGB32);
  picture.fill(Qt::green);
  ASSERT_TRUE(picture.save(bImages + u"logo.png"_s));
  ASSERT_TRUE(picture.save(bImages + u"kept.png"_s));
  {
    QFile fake(bImages + u"notes.png"_s);
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("private notes");
    QFile own(aImages + u"kept.png"_s);
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("A's own picture");
  }
  const int page = AddPage(b, u"Pictures"_s, PageWithImages({u"logo.png"_s, u"kept.png"_s, u"notes.png"_s}), true,
                           30, u"pictures"_s);
  OpenA();
  Tdm2 source(nullptr, module.get());
  ASSERT_TRUE(source.OpenImportProjectDatabase(b));
  ASSERT_EQ(ImportPagesFromProject(*module, source, {{page}, {}}).newTopicIds.size(), 1);
  EXPECT_TRUE(QFile::exists(aImages + u"logo.png"_s));
  EXPECT_FALSE(QFile::exists(aImages + u"notes.png"_s));
  QFile own(aImages + u"kept.png"_s);
  ASSERT_TRUE(own.open(QIODevice::ReadOnly));
  EXPECT_EQ(own.readAll(), QByteArray("A's own picture"));
}

}  // namespace
}  // namespace zeruzi::test
