// tq_import_pages_test.cpp
#include "import/tq_import_pages.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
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
  // The link id of each hyperlink is kept as text in the item's tag, and that is where LinkIds
  // reads it back, so a body built here can be compared before and after an import.
  rv::TRichViewEdit editor;
  rv::TFontInfo link;
  link.Jump = true;
  const int linkStyle = editor.Style()->AddTextStyle(link);
  rv::TCustomRVData& d = *editor.RVData();
  d.AddNL(text, 0, 0);
  for (int id : linkIds) {
    d.Add(u" link %1"_s.arg(id), linkStyle);
    // The tag goes to the item just appended, which is the last one, so it must be set before
    // anything else is added.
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
  // EXPECT is used because ASSERT can only stand in a function that returns void. A body that
  // fails to load is reported, and the walk below still runs.
  EXPECT_TRUE(LoadPageDocument(view, stored));
  QList<int> ids;
  view.RVData()->ForEachItem([&](rv::TCustomRVData* owner, int i) {
    // The index belongs to the owner passed in, so item and tag are read from that owner and not
    // from the view. Plain text is skipped by its style, and a tag that is not a number comes out
    // as 0.
    if (owner->GetItem(i)->IsHyperlinkItem(view.Style())) ids << owner->GetItemTag(i).toInt();
    return true;
  });
  return ids;
}

// The plain text of a stored page body.
QString PlainText(const QByteArray& stored) {
  rv::TCustomRichView view;
  EXPECT_TRUE(LoadPageDocument(view, stored));
  return view.RVData()->GetPlainText();
}

// Used to compare a whole database file before and after an import. A file that cannot be opened
// fails the test and gives empty bytes.
QByteArray FileBytes(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  return f.readAll();
}

// The LinkToCS of each of the open project's links, by LinkID.
QHash<int, QString> LinkTargets(Tdm& module) {
  zdb::TADODataSet rows(nullptr, u"links"_s);
  rows.SetConnection(module.db);
  rows.SetCommandText(u"select * from Links"_s);
  rows.Open();
  QHash<int, QString> targets;
  // Looking up a LinkID that has no row later gives an empty string from QHash::value, so a
  // missing link shows up as a wrong target in the comparisons.
  for (rows.First(); !rows.Eof(); rows.Next())
    targets.insert(rows.FieldByName(u"LinkID"_s).AsInteger(), rows.FieldByName(u"LinkToCS"_s).AsString());
  return targets;
}

// In these tests b is the path of the project that pages are taken from, and a is the path of the
// project that is opened and receives them.
class ImportPagesTest : public ImportTest {
 protected:
  // Inserts one topic link and returns its number. The number is read as the highest LinkID, so
  // this relies on new rows being numbered upwards and on nothing else inserting in between.
  static int AddLink(const QString& path, const QString& from, const QString& to) {
    Run(path, u"INSERT INTO Links (LinkFromCS, LinkToCS, LinkType, HelpFile, Window, Frame, Bookmark, "
              "HtmlPopupWidth) VALUES (?, ?, 'T', '', '', '', '', '')"_s,
        {from, to});
    return Value(path, u"SELECT max(LinkID) FROM Links"_s).toInt();
  }
};

// Both files are filled by SQL first, then A is opened, B is opened as the source, and the import
// runs once. The checks read A's rows for the new ids and at the end compare B's file byte by
// byte.
TEST_F(ImportPagesTest, ThreePagesOfBBecomeCopiesWithFreeIdsTheirStructureLinksAndVariables) {
  // B: a heading "intro" with a child "details", and a popup; the heading
  // links to the child and to a web page and uses the variable ProductName.
  Run(b, u"INSERT INTO Links (LinkFromCS, LinkToCS, LinkType, HelpFile, Window, Frame, Bookmark, HtmlPopupWidth) "
         "VALUES ('intro', 'details', 'T', '', 'main', '', 'top', '')"_s);
  // Has to be read before the next insert, which would raise the maximum.
  const int toDetails = Value(b, u"SELECT max(LinkID) FROM Links"_s).toInt();
  Run(b, u"INSERT INTO Links (LinkFromCS, LinkToCS, LinkType, HelpFile, Window, Frame, Bookmark, HtmlPopupWidth) "
         "VALUES ('intro', 'https://example.org/', 'I', '', '', '', '', '')"_s);
  const int toWeb = Value(b, u"SELECT max(LinkID) FROM Links"_s).toInt();
  Run(b, u"INSERT INTO Variables (ParentID, Variable, Description, ReplaceWith, PlainText) "
         "VALUES (0, 'ProductName', 'the name', 'Gizmo', 1)"_s);
  Run(b, u"INSERT INTO Variables (ParentID, Variable, Description, ReplaceWith, PlainText) "
         "VALUES (0, 'NotUsed', '', 'x', 1)"_s);
  // The link rows must exist by now, because their numbers are written into the page body. The
  // body also holds the word ProductName as plain text, which is the only sign that the page uses
  // that variable.
  const int intro = AddPage(b, u"Intro"_s, PageWithLinks(u"About ProductName."_s, {toDetails, toWeb}), true, 7,
                            u"intro"_s);
  const int details = AddPage(b, u"Details"_s, PageWithLinks(u"More."_s, {}), true, 8, u"details"_s);
  // The parent can only be set once both pages exist, since AddPage hands out their IDs.
  Run(b, u"UPDATE Topics SET ParentID = ? WHERE ID = ?"_s, {intro, details});
  Run(b, u"INSERT INTO Keys (ParentID, Sequence, Keyword) VALUES (0, 1, 'kw')"_s);
  Run(b, u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('kw', 'details', 'Details')"_s);
  // False makes this page a popup instead of a topic. The number after it is the help id.
  const int popup = AddPage(b, u"Tip"_s, PageWithLinks(u"Tip text."_s, {}), false, 9, u"tip"_s);
  // A already has help id 7 and the context string "intro".
  AddPage(a, u"A intro"_s, "a", true, 7, u"intro"_s);
  // Taken after the last write to B and before the source is opened, so a difference at the end
  // can only come from the import.
  const QByteArray bBefore = [&] {
    QFile f(b);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  OpenA();

  Tdm2 source(nullptr, module.get());
  ASSERT_TRUE(source.OpenImportProjectDatabase(b));
  // The first inner list holds topic ids and the second popup ids, both as numbered in B.
  const auto result = ImportPagesFromProject(*module, source, {{intro, details}, {popup}});
  ASSERT_EQ(result.newTopicIds.size(), 2);
  ASSERT_EQ(result.newPopupIds.size(), 1);
  // The new ids come in the order of the request, so index 0 is the copy of intro and index 1 the
  // copy of details.
  const int newIntro = result.newTopicIds[0], newDetails = result.newTopicIds[1];

  // Clashing ids are replaced, free ones kept.
  EXPECT_NE(LocalField(u"Topics"_s, newIntro, u"HelpID"_s).toInt(), 7);
  const QString introCs = LocalField(u"Topics"_s, newIntro, u"ContextString"_s).toString();
  EXPECT_FALSE(introCs.isEmpty());
  EXPECT_NE(introCs, u"intro"_s);
  // Help id 8 and the string "details" are not used in A, so they must come through unchanged.
  // Only intro clashes, with its 7 and its "intro".
  EXPECT_EQ(LocalField(u"Topics"_s, newDetails, u"HelpID"_s).toInt(), 8);
  EXPECT_EQ(LocalField(u"Topics"_s, newDetails, u"ContextString"_s).toString(), u"details"_s);
  // The parent is B's ID of intro in the source and has to be translated to the ID that intro
  // received in A.
  EXPECT_EQ(LocalField(u"Topics"_s, newDetails, u"ParentID"_s).toInt(), newIntro);
  EXPECT_EQ(LocalField(u"Popups"_s, result.newPopupIds[0], u"ContextString"_s).toString(), u"tip"_s);
  // A copy, not a reference, and editable.
  EXPECT_EQ(LocalField(u"Topics"_s, newIntro, u"ReferencedProject"_s).toInt(), 0);
  EXPECT_FALSE(LocalField(u"Topics"_s, newIntro, u"ReadOnly"_s).toBool());

  // Links: new rows of A from the new page, targets as they were in B.
  const QList<int> links = LinkIds(LocalField(u"Topics"_s, newIntro, u"RV"_s).toByteArray());
  // Must stop the test on failure, as both entries are indexed below.
  ASSERT_EQ(links.size(), 2);
  zdb::TADODataSet rows(nullptr, u"links"_s);
  rows.SetConnection(module->db);
  rows.SetCommandText(u"select * from Links"_s);
  rows.Open();
  ASSERT_TRUE(rows.Locate(u"LinkID"_s, links[0]));
  // The link's origin follows the new context string of the copied page, although the row in B
  // says "intro". The target stays "details" because that page kept its string.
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
  // B has a keyword assigned to "details", which is one of the imported pages, so an empty table
  // shows that keyword assignments are not copied even for those.
  EXPECT_TRUE(rows.IsEmpty());
  rows.Close();

  // B is only read.
  source.db3->Close();
  QFile f(b);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), bBefore);
}

// Only the child is requested, so its parent in B has no counterpart in A and the copy gets
// ParentID 0. The first import takes help id 21 and "child", so the second one clashes with the
// first copy and needs new values for both.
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
    // The document takes ownership here and the local pointer is null afterwards, so the image
    // name has to be set before this call.
    d.AddControl(name, std::move(image), 0, rv::rvvaBaseline);
  }
  editor.Format();
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  editor.SaveRVFToStream(out);
  return out.data();
}

// The markers of a stored page body, by class: their captions.
QStringList MarkerCaptions(const QByteArray& stored, const QString& className) {
  // The caption is what matters for these controls: a TCondition keeps its condition ID there, and
  // a TExpandablePara its link number. Captions are returned in document order, which lets the
  // tests match them by index.
  rv::TCustomRichView view;
  EXPECT_TRUE(LoadPageDocument(view, stored));
  QStringList captions;
  view.RVData()->ForEachItem([&](rv::TCustomRVData* owner, int i) {
    QString name, tag;
    rv::TRVControl* control = nullptr;
    rv::TRVVAlign align{};
    // The control pointer is filled by GetControlInfo, so it may only be used after that call has
    // returned true. Text items fail the first test and are passed over.
    if (owner->GetControlInfo(i, name, control, align, tag) && control->ClassName() == className)
      captions << control->Caption;
    return true;
  });
  return captions;
}

// The page holds three condition markers, one link and one expandable paragraph. The numbers
// inside them are row IDs of B and must point to rows of A after the import.
TEST_F(ImportPagesTest, ConditionMarkersTakeTheOpenProjectsConditionAndExpandableParagraphsTheirNewLink) {
  RegisterPageControlClasses();
  Run(b, u"INSERT INTO Conditions (Condition, Use, Color, FontColor, ParentID) VALUES ('Beta', 1, 255, 0, 0)"_s);
  const int beta = Value(b, u"SELECT max(ID) FROM Conditions"_s).toInt();
  Run(b, u"INSERT INTO Conditions (Condition, Use, Color, FontColor, ParentID) VALUES ('Pro', 1, 65280, 0, 0)"_s);
  const int pro = Value(b, u"SELECT max(ID) FROM Conditions"_s).toInt();
  // This one row serves both the text "more" and the expandable paragraph on the page.
  Run(b, u"INSERT INTO Links (LinkFromCS, LinkToCS, LinkType, HelpFile, Window, Frame, Bookmark, HtmlPopupWidth) "
         "VALUES ('page', '', 'X', '', '', '', 'none', '')"_s);
  const int expandLink = Value(b, u"SELECT max(LinkID) FROM Links"_s).toInt();
  // A has "Pro" under another ID already, and links of its own.
  Run(a, u"INSERT INTO Conditions (Condition, Use, Color, FontColor, ParentID) VALUES ('Other', 1, 0, 0, 0)"_s);
  Run(a, u"INSERT INTO Conditions (Condition, Use, Color, FontColor, ParentID) VALUES ('Pro', 1, 0, 0, 0)"_s);
  const int aPro = Value(a, u"SELECT max(ID) FROM Conditions"_s).toInt();
  // These rows push A's link numbers ahead. The imported link therefore gets a number that differs
  // from the 1 it has in B, and an unconverted number would be noticed.
  for (int i = 0; i < 3; ++i)
    Run(a, u"INSERT INTO Links (LinkFromCS, LinkToCS, LinkType) VALUES ('x', 'y', 'T')"_s);

  rv::TRichViewEdit editor;
  rv::TFontInfo jump;
  jump.Jump = true;
  const int linkStyle = editor.Style()->AddTextStyle(jump);
  rv::TCustomRVData& d = *editor.RVData();
  d.AddNL(u"Text"_s, 0, 0);
  // The three cases are a condition A lacks, one it has by name, and an ID that has no row in B.
  for (int id : {beta, pro, 999}) {
    auto marker = std::make_unique<TCondition>();
    marker->Caption = QString::number(id);
    marker->Hint = u"IF"_s;
    d.AddControl(u"c"_s, std::move(marker), 0, rv::rvvaBaseline);
  }
  d.Add(u"more"_s, linkStyle);
  d.SetItemTag(d.ItemCount() - 1, QString::number(expandLink));
  auto para = std::make_unique<TExpandablePara>();
  // The same number as in the tag of "more" above; the two have to stay equal through the import.
  para->Caption = QString::number(expandLink);
  d.AddControl(u"e"_s, std::move(para), 0, rv::rvvaBaseline);
  editor.Format();
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  editor.SaveRVFToStream(out);
  const int page = AddPage(b, u"Page"_s, out.data(), true, 40, u"page"_s);

  OpenA();
  Tdm2 source(nullptr, module.get());
  ASSERT_TRUE(source.OpenImportProjectDatabase(b));
  const auto result = ImportPagesFromProject(*module, source, {{page}, {}});
  ASSERT_EQ(result.newTopicIds.size(), 1);
  const QByteArray body = LocalField(u"Topics"_s, result.newTopicIds[0], u"RV"_s).toByteArray();

  const QStringList conditions = MarkerCaptions(body, u"TCondition"_s);
  ASSERT_EQ(conditions.size(), 3);
  zdb::TADODataSet rows(nullptr, u"conditions"_s);
  rows.SetConnection(module->db);
  rows.SetCommandText(u"select * from Conditions"_s);
  rows.Open();
  ASSERT_TRUE(rows.Locate(u"Condition"_s, u"Beta"_s));
  // Beta did not exist in A, so its row is created there with B's colour 255, and the marker takes
  // the ID of that new row.
  EXPECT_EQ(conditions[0], rows.FieldByName(u"ID"_s).AsString());
  EXPECT_EQ(rows.FieldByName(u"Color"_s).AsInteger(), 255);
  // Pro is matched by name, so the marker takes the ID of A's own row.
  EXPECT_EQ(conditions[1], QString::number(aPro));
  EXPECT_EQ(conditions[2], u"999"_s);  // not in the source: left as it was
  // Other and Pro were there and Beta was added. A second Pro or a row made for 999 would raise
  // the count to 4.
  EXPECT_EQ(rows.RecordCount(), 3);
  rows.Close();

  const QStringList paras = MarkerCaptions(body, u"TExpandablePara"_s);
  ASSERT_EQ(paras.size(), 1);
  const QList<int> links = LinkIds(body);
  ASSERT_EQ(links.size(), 1);
  // Link and paragraph must share one new row. Converting each of them separately would give two
  // rows with different numbers.
  EXPECT_EQ(paras[0], QString::number(links[0]));
  EXPECT_NE(links[0], expandLink);
}

// The page names three files: logo.png is missing in A and is copied, kept.png exists in A and
// stays, and notes.png is not a picture and is left behind.
TEST_F(ImportPagesTest, MissingPicturesComeAlongButNothingElseAndNothingIsOverwritten) {
  RegisterPageControlClasses();
  // Pictures are looked for in an Images folder beside the project file, for the source and for
  // the open project alike.
  const QString bImages = QFileInfo(b).absolutePath() + u"/Images/"_s;
  const QString aImages = QFileInfo(a).absolutePath() + u"/Images/"_s;
  QDir().mkpath(bImages);
  QDir().mkpath(aImages);
  QImage picture(4, 4, QImage::Format_RGB32);
  picture.fill(Qt::green);
  ASSERT_TRUE(picture.save(bImages + u"logo.png"_s));
  ASSERT_TRUE(picture.save(bImages + u"kept.png"_s));
  {
    // Has the name of a picture but holds plain text, so a check of the extension alone would let
    // it through. Both files in this block are closed at its end, which puts their contents on
    // disk before the import reads them.
    QFile fake(bImages + u"notes.png"_s);
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("private notes");
    // The text differs from B's picture of the same name, so an overwritten file would be
    // recognised by its contents.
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

// B's links 1 and 3 are on the page, and A already has 1 and 2. Link 1 becomes row 3 in A. If that
// new number were converted again, it would be taken for B's link 3 and the first link would lead
// to "third".
TEST_F(ImportPagesTest, EachLinkIsConvertedOnceAlsoWhenItsNumberEqualsARowJustMade) {
  // A's next link number is 3; the page's second link in B is number 3 too.
  AddLink(a, u"x"_s, u"y"_s);
  AddLink(a, u"x"_s, u"y"_s);
  const int first = AddLink(b, u"page"_s, u"first"_s);
  // Not used on the page; it only fills number 2 so that the next link becomes 3.
  AddLink(b, u"page"_s, u"unused"_s);
  const int third = AddLink(b, u"page"_s, u"third"_s);
  // The whole case depends on this number, so the test stops if the numbering is different.
  ASSERT_EQ(third, 3);
  const int page = AddPage(b, u"Page"_s, PageWithLinks(u"Text"_s, {first, third}), true, 60, u"page"_s);
  OpenA();
  Tdm2 source(nullptr, module.get());
  ASSERT_TRUE(source.OpenImportProjectDatabase(b));
  const auto result = ImportPagesFromProject(*module, source, {{page}, {}});
  ASSERT_EQ(result.newTopicIds.size(), 1);
  const QList<int> links = LinkIds(LocalField(u"Topics"_s, result.newTopicIds[0], u"RV"_s).toByteArray());
  ASSERT_EQ(links.size(), 2);
  const QHash<int, QString> targets = LinkTargets(*module);
  EXPECT_EQ(targets.value(links[0]), u"first"_s);
  EXPECT_EQ(targets.value(links[1]), u"third"_s);
  EXPECT_NE(links[0], links[1]);
}

// Topics and popups share one set of context strings, and letter case does not make two strings
// different. Each case states whether the string of B may be kept.
TEST_F(ImportPagesTest, ContextStringsClashInAnyLetterCaseAndAcrossTopicsAndPopups) {
  AddPage(a, u"A intro"_s, "a", true, 1, u"intro"_s);
  AddPage(a, u"A tip"_s, "a", false, 2, u"tip"_s);
  struct Case {
    const char* name;
    QString contextString;
    bool topic;
    bool kept;
  };
  const Case cases[] = {
      {"same letters, other case", u"INTRO"_s, true, false},
      {"a topic named like a popup", u"Tip"_s, true, false},
      {"a popup named like a topic", u"intro"_s, false, false},
      {"free", u"free"_s, true, true},
  };
  QList<int> ids;
  int helpId = 100;
  // The help ids 100 to 103 are free in A, so only the context strings can clash.
  for (const Case& c : cases) ids << AddPage(b, QString::fromLatin1(c.name), QByteArray(), c.topic, helpId++, c.contextString);
  OpenA();
  Tdm2 source(nullptr, module.get());
  ASSERT_TRUE(source.OpenImportProjectDatabase(b));
  TImportPagesRequest request;
  // Sorts each page into its list, topics or popups, and keeps the order of the cases within each
  // list.
  for (int i = 0; i < int(std::size(cases)); ++i) (cases[i].topic ? request.topicIds : request.popupIds) << ids[i];
  const auto result = ImportPagesFromProject(*module, source, request);
  ASSERT_EQ(result.newTopicIds.size(), 3);
  ASSERT_EQ(result.newPopupIds.size(), 1);
  // Counts topic cases only. The popup is the third case and has no entry in newTopicIds, so the
  // case index would be one too high for "free".
  int topic = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int newId = c.topic ? result.newTopicIds[topic++] : result.newPopupIds[0];
    const QString cs = LocalField(c.topic ? u"Topics"_s : u"Popups"_s, newId, u"ContextString"_s).toString();
    if (c.kept) {
      EXPECT_EQ(cs, c.contextString);
    } else {
      EXPECT_FALSE(cs.isEmpty());
      // Compared in lower case, because a new string that differs from the old one only in case
      // would still clash.
      EXPECT_NE(cs.toLower(), c.contextString.toLower());
    }
  }
}

TEST_F(ImportPagesTest, AClashingPopupHelpIdComesFromTheTopicCounterAndIsFreeAmongPopups) {
  // The topic counter's next number, 11, is a popup's number in A.
  AddPage(a, u"A popup nine"_s, "a", false, 9, u"nine"_s);
  AddPage(a, u"A popup eleven"_s, "a", false, 11, u"eleven"_s);
  // The imported popup's 9 is taken in A. The counter then moves from 10 to 11, which the popup
  // "eleven" has, and on to 12, which is the number expected below.
  Run(a, u"UPDATE Project SET NextHelpID = 10"_s);
  const int popup = AddPage(b, u"Tip"_s, QByteArray(), false, 9, u"tip"_s);
  OpenA();
  Tdm2 source(nullptr, module.get());
  ASSERT_TRUE(source.OpenImportProjectDatabase(b));
  const auto result = ImportPagesFromProject(*module, source, {{}, {popup}});
  ASSERT_EQ(result.newPopupIds.size(), 1);
  EXPECT_EQ(LocalField(u"Popups"_s, result.newPopupIds[0], u"HelpID"_s).toInt(), 12);
}

// B's German translation: a heading with a child and a popup, with the
// translated texts; the heading links to the child and uses a variable.
TEST_F(ImportPagesTest, ATranslationGivesTranslatedTitlesBodiesAndVariablesAndNoProjectOnlyField) {
  // The link row is in B and not in the translation file, so the translated body can only be
  // resolved with the project at hand.
  const int toChild = AddLink(b, u"intro"_s, u"details"_s);
  const int intro = AddPage(b, u"Intro"_s, PageWithLinks(u"About Gizmo."_s, {toChild}), true, 70, u"intro"_s);
  const int details = AddPage(b, u"Details"_s, QByteArray(), true, 71, u"details"_s);
  const int popup = AddPage(b, u"Tip"_s, QByteArray(), false, 72, u"tip"_s);
  // The translated popup shows a picture that only B's Images folder holds;
  // A has no images folder yet.
  RegisterPageControlClasses();
  const QString bImages = QFileInfo(b).absolutePath() + u"/Images/"_s;
  QDir().mkpath(bImages);
  QImage picture(4, 4, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  ASSERT_TRUE(picture.save(bImages + u"logo.png"_s));
  struct Case {
    const char* name;
    QString translation;
    bool projectBeside;
  };
  // The import has to work in both places, but links and pictures depend on the project file,
  // which is found only in the first case.
  const Case cases[] = {
      {"in its project's folder", Tdm2::ReferencedTranslationPath(b, u"B"_s, u"German"_s), true},
      {"without its project", tmp.path() + u"/elsewhere/[B] German.mdb"_s, false},
  };
  // Both passes import into the same open project. The second one therefore starts with the pages,
  // the link and the picture of the first, and what it adds has to be measured against a count
  // taken in the same pass.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString tr = MakeTranslation(c.translation);
    // The translated rows carry the same IDs as the pages in B, so the request can name them by
    // intro, details and popup.
    Run(tr, u"INSERT INTO TranslatedTopics (ID, ParentID, Sequence, TrLanguage, PageType, ImageIndex, TranslatedTitle, "
             "RVTranslation, ContextString, HelpID, StatusIndex, ReferencedProject, ReferencedID, MarkAsNew) "
             "VALUES (?, ?, 1, 'German', 'T', 1, ?, ?, ?, ?, 1, 0, 0, 1)"_s,
        {intro, 0, u"Einleitung"_s, PageWithLinks(u"Über ProduktName."_s, {toChild}), u"intro"_s, 70});
    Run(tr, u"INSERT INTO TranslatedTopics (ID, ParentID, Sequence, TrLanguage, PageType, ImageIndex, TranslatedTitle, "
             "ContextString, HelpID, StatusIndex, ReferencedProject, ReferencedID) "
             "VALUES (?, ?, 2, 'German', 'T', 1, 'Einzelheiten', 'details', 71, 1, 0, 0)"_s,
        {details, intro});
    // Filter and Properties are filled here on purpose, so that finding them empty in A shows they
    // were left out. CompileFor is the contrast, a field that does come along.
    Run(tr, u"INSERT INTO TranslatedPopups (ID, ParentID, TrLanguage, TranslatedTitle, RVTranslation, ContextString, "
             "HelpID, Filter, CompileFor, Properties, StatusIndex, ReferencedProject, ReferencedID) "
             "VALUES (?, 0, 'German', 'Hinweis', ?, 'tip', 72, 'beta', 'html', ?, 1, 0, 0)"_s,
        {popup, PageWithImages({u"logo.png"_s}), QByteArray("translator's store")});
    Run(tr, u"INSERT INTO TranslatedVariables (ID, ParentID, TrLanguage, Variable, Description, "
             "ReplaceWithTranslated) VALUES (1, 0, 'German', 'ProduktName', 'Name', 'Dings')"_s);
    const QByteArray trBefore = FileBytes(tr), bBefore = FileBytes(b);
    // A is opened in the first pass only and stays connected for the second.
    if (!module->db->Connected()) OpenA();
    const int linksBefore = int(LinkTargets(*module).size());

    Tdm2 source(nullptr, module.get());
    ASSERT_TRUE(source.OpenTrImportProjectDatabase(tr));
    // The translation is opened first, then the project it belongs to. A false result is expected
    // when the project is not beside it, and the import still runs.
    EXPECT_EQ(source.OpenTrImportBaseProject(Tdm2::TranslationBaseProjectPath(tr)), c.projectBeside);
    TImportPagesRequest request{{intro, details}, {popup}};
    // Makes the import read the translated pages instead of the topics and popups of a project.
    request.translation = true;
    const auto result = ImportPagesFromProject(*module, source, request);
    ASSERT_EQ(result.newTopicIds.size(), 2);
    ASSERT_EQ(result.newPopupIds.size(), 1);
    const int newIntro = result.newTopicIds[0];

    EXPECT_EQ(LocalField(u"Topics"_s, newIntro, u"Title"_s).toString(), u"Einleitung"_s);
    EXPECT_TRUE(LocalField(u"Topics"_s, newIntro, u"MarkAsNew"_s).toBool());
    EXPECT_EQ(LocalField(u"Topics"_s, result.newTopicIds[1], u"ParentID"_s).toInt(), newIntro);
    const QByteArray body = LocalField(u"Topics"_s, newIntro, u"RV"_s).toByteArray();
    EXPECT_TRUE(PlainText(body).contains(u"Über ProduktName."_s));
    EXPECT_EQ(LocalField(u"Popups"_s, result.newPopupIds[0], u"Title"_s).toString(), u"Hinweis"_s);
    // The popup in B has an empty body, so this text can only come from the translation.
    EXPECT_TRUE(PlainText(LocalField(u"Popups"_s, result.newPopupIds[0], u"RV"_s).toByteArray())
                    .contains(u"Pictures:"_s));
    // Checked only here because in the second pass the file is already in A's folder from the
    // first one, so its presence would prove nothing.
    if (c.projectBeside) {
      EXPECT_TRUE(QFile::exists(QFileInfo(a).absolutePath() + u"/Images/logo.png"_s));
    }
    EXPECT_EQ(LocalField(u"Popups"_s, result.newPopupIds[0], u"CompileFor"_s).toString(), u"html"_s);
    EXPECT_TRUE(LocalField(u"Popups"_s, result.newPopupIds[0], u"Filter"_s).toString().isEmpty());
    EXPECT_TRUE(LocalField(u"Popups"_s, result.newPopupIds[0], u"Properties"_s).toByteArray().isEmpty());

    // Links: through the project when it was found, else the number stays.
    const QList<int> links = LinkIds(body);
    ASSERT_EQ(links.size(), 1);
    const QHash<int, QString> targets = LinkTargets(*module);
    if (c.projectBeside) {
      // With the project found, one link row is added, for the single link on the page. Without it
      // there is no row to copy, so the count and the number in the body both stay as they were.
      EXPECT_EQ(targets.size(), linksBefore + 1);
      EXPECT_EQ(targets.value(links[0]), u"details"_s);
    } else {
      EXPECT_EQ(targets.size(), linksBefore);
      EXPECT_EQ(links[0], toChild);
    }

    zdb::TADODataSet vars(nullptr, u"vars"_s);
    vars.SetConnection(module->db);
    vars.SetCommandText(u"select * from Variables"_s);
    vars.Open();
    ASSERT_TRUE(vars.Locate(u"Variable"_s, u"ProduktName"_s));
    // The translated replacement becomes the ordinary ReplaceWith of the variable in A.
    EXPECT_EQ(vars.FieldByName(u"ReplaceWith"_s).AsString(), u"Dings"_s);
    vars.Close();

    source.db3->Close();
    source.db4->Close();
    EXPECT_EQ(FileBytes(tr), trBefore);
    EXPECT_EQ(FileBytes(b), bBefore);
  }
}

TEST_F(ImportPagesTest, OnlyVariablesThePageUsesAndTheOpenProjectLacksAreDefined) {
  const auto define = [](const QString& path, const QString& name, const QString& value) {
    Run(path, u"INSERT INTO Variables (ParentID, Variable, Description, ReplaceWith, PlainText) VALUES (0, ?, '', ?, 1)"_s,
        {name, value});
  };
  define(a, u"Shared"_s, u"A value"_s);
  define(b, u"Shared"_s, u"B value"_s);
  define(b, u"Used"_s, u"u"_s);
  define(b, u"Unused"_s, u"x"_s);
  // The words are written in other letter cases than the definitions Shared and Used, so the
  // search for variables in the text has to ignore case.
  const int page = AddPage(b, u"Page"_s, PageWithLinks(u"The shared and the USED one."_s, {}), true, 95, u"page"_s);
  OpenA();
  Tdm2 source(nullptr, module.get());
  ASSERT_TRUE(source.OpenImportProjectDatabase(b));
  ASSERT_EQ(ImportPagesFromProject(*module, source, {{page}, {}}).newTopicIds.size(), 1);
  struct Case {
    const char* name;
    int rows;
    QString value;
  };
  // Shared must remain a single row with A's value, Used comes from B, and Unused must not appear
  // at all.
  const Case cases[] = {{"Shared", 1, u"A value"_s}, {"Used", 1, u"u"_s}, {"Unused", 0, QString()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zdb::TADODataSet rows(nullptr, u"vars"_s);
    rows.SetConnection(module->db);
    rows.SetCommandText(u"select * from Variables where Variable = :X"_s);
    rows.Parameters().ParamByName(u"X"_s).SetValue(QString::fromLatin1(c.name));
    rows.Open();
    EXPECT_EQ(rows.RecordCount(), c.rows);
    // No row is expected for Unused, so there is no value to read.
    if (c.rows) {
      EXPECT_EQ(rows.FieldByName(u"ReplaceWith"_s).AsString(), c.value);
    }
  }
}

// B has no link row at all here, so 999 cannot be converted. The link's tag and the paragraph's
// caption must both keep it, or the two would no longer belong together.
TEST_F(ImportPagesTest, AnExpandableParagraphWhoseLinkIsNotInTheSourceKeepsItsNumberAsTheLinkDoes) {
  RegisterPageControlClasses();
  rv::TRichViewEdit editor;
  rv::TFontInfo jump;
  jump.Jump = true;
  const int linkStyle = editor.Style()->AddTextStyle(jump);
  rv::TCustomRVData& d = *editor.RVData();
  d.AddNL(u"Text"_s, 0, 0);
  d.Add(u"more"_s, linkStyle);
  d.SetItemTag(d.ItemCount() - 1, u"999"_s);
  auto para = std::make_unique<TExpandablePara>();
  para->Caption = u"999"_s;
  d.AddControl(u"e"_s, std::move(para), 0, rv::rvvaBaseline);
  editor.Format();
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  editor.SaveRVFToStream(out);
  const int page = AddPage(b, u"Page"_s, out.data(), true, 41, u"page"_s);
  OpenA();
  Tdm2 source(nullptr, module.get());
  ASSERT_TRUE(source.OpenImportProjectDatabase(b));
  const auto result = ImportPagesFromProject(*module, source, {{page}, {}});
  ASSERT_EQ(result.newTopicIds.size(), 1);
  const QByteArray body = LocalField(u"Topics"_s, result.newTopicIds[0], u"RV"_s).toByteArray();
  // Comparing the whole list also checks that there is exactly one link.
  EXPECT_EQ(LinkIds(body), QList<int>{999});
  EXPECT_EQ(MarkerCaptions(body, u"TExpandablePara"_s), QStringList{u"999"_s});
}

}  // namespace
}  // namespace zeruzi::test
