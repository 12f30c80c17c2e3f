// links_test.cpp
//
// Links as the author makes and loses them, on a project made from the
// template: the link dialog's OK rules and suggestions (the real form, driven
// through the scripted responder), a new link as one row with every item
// tagged, a pasted link that gets its own row even when the dialog is
// cancelled, Delete Link, and link integrity when a page is deleted: the rows
// go, the counted number is what went, and the pages keep the link text as
// plain text.
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include "editing/anchors.h"
#include "editing/autolink_defaults.h"
#include "store/property_indexes.h"
#include "editing/delete_all_links.h"
#include "editing/link_commands.h"
#include "editing/link_export.h"
#include "editing/link_navigation.h"
#include "editing/ui/link_actions.h"
#include "editing/link_rows.h"
#include "editing/ui/tq_EditLink.h"
#include "pages/page_documents.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvstyle.h"
#include "platform/richview/rvtable.h"
#include "platform/ui/scripted_responder.h"
#include "store_fixture.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

// Fixture for tests that need an open project. Helpers add pages by plain SQL and link rows
// through the module, then read results back with Scalar, Load and Items. A test can thus check
// the database and the stored page documents separately from what a command returned.
class Links : public test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    path = MakeProject(u"Links"_s);
    ASSERT_TRUE(module->OpenProjectDatabase(path, false));
    // Only the path is set here. Tests pass it to the recent-links functions and the dialog, so
    // each test's list lives in its own temporary folder.
    ini = tmp.path() + u"/links.ini"_s;
  }
  Tdm& dm() { return *module; }
  // Adds a topic and finds its ID again by context string. Use each context string once per test:
  // with two topics of the same string the lookup returns whichever row the query gives first.
  // Without body and top the page has empty documents.
  int Topic(const QString& title, const QString& cs, const QByteArray& body = {}, const QByteArray& top = {}) {
    dm().db->Execute(u"INSERT INTO Topics (Title, ContextString, RV, RVNonscroll) VALUES (?, ?, ?, ?)"_s,
                     {title, cs, body, top});
    return Scalar(u"select ID from Topics where ContextString=:A"_s, cs).toInt();
  }
  // Like Topic, but also gives a HelpID counted up from 101 within the test: the first popup gets
  // 100 + 1, the second 102.
  int Popup(const QString& title, const QString& cs, const QByteArray& body = {}) {
    dm().db->Execute(u"INSERT INTO Popups (Title, ContextString, HelpID, RV) VALUES (?, ?, ?, ?)"_s,
                     {title, cs, 100 + ++popups, body});
    return Scalar(u"select ID from Popups where ContextString=:A"_s, cs).toInt();
  }
  // Makes a link row and returns its id, which as decimal text is the tag a link item carries. The
  // seventh argument is the anchor, left empty here; tests that need one call GetNewLinkID
  // directly.
  int Row(const QString& from, const QString& to, const QString& type) {
    return dm().GetNewLinkID(from, to, type, {}, {}, {}, {}, u"0"_s);
  }
  // Gives the first field of the first row. With no rows the result is an invalid QVariant, which
  // toInt turns into 0 and toString into an empty string, so "no such row" and 0 look alike to a
  // caller using toInt. The parameter, if given, must be called A in the SQL.
  QVariant Scalar(const QString& sql, const QVariant& a = {}) {
    zdb::TADOQuery q(nullptr, u"q"_s);
    q.SetConnection(dm().db);
    q.SetCommandText(sql);
    if (a.isValid()) q.Parameters().ParamByName(u"A"_s).SetValue(a);
    q.Open();
    return q.IsEmpty() ? QVariant() : q.Fields(0).Value();
  }
  int LinkRows() { return Scalar(u"select count(*) from Links"_s).toInt(); }

  // A document: a plain paragraph, then the given paragraphs of (text, tag)
  // runs; a run with a tag is link text (bold when the text starts with "*").
  static int LinkStyle(rv::TRVStyle& style, bool bold) {
    // The link style is a copy of text style 0 with the link attributes set. An equal style
    // already in the table is reused, so runs of the same look share one index and the table grows
    // only for the first plain and the first bold link.
    rv::TFontInfo f = style.TextStyles[0];
    f.Jump = true;
    f.Style = rv::fsUnderline | (bold ? rv::fsBold : 0);
    f.Color = 16711680;
    f.Standard = false;
    const int found = style.FindTextStyle(f, rv::rvscFull);
    return found >= 0 ? found : style.AddTextStyle(f);
  }
  // Adds one paragraph. The result indexes the style table passed in, so style must belong to the
  // document that d is part of. A leading "*" is cut from the text in every case, but makes bold
  // only a tagged run: {"*cell", "7"} becomes the bold link "cell", while an untagged "*cell"
  // becomes "cell" in style 0.
  static void AddRuns(rv::TCustomRVData& d, rv::TRVStyle& style, const QList<QPair<QString, QString>>& runs) {
    bool first = true;
    for (const auto& [text, tag] : runs) {
      const bool bold = text.startsWith(u'*');
      const int s = tag.isEmpty() ? 0 : LinkStyle(style, bold);
      // AddNL starts the paragraph and Add continues it, so only the first run may use AddNL;
      // otherwise each run would stand in a paragraph of its own.
      if (first) d.AddNL(bold ? text.mid(1) : text, s, 0);
      else d.Add(bold ? text.mid(1) : text, s);
      // The tag goes to the item just added, which is the last one, so this has to follow the add
      // directly.
      if (!tag.isEmpty()) d.SetItemTag(d.ItemCount() - 1, tag);
      first = false;
    }
  }
  static QByteArray Stored(rv::TRichViewEdit& edit) {
    QByteArray bytes;
    // EXPECT, not ASSERT: a fatal assertion returns without a value, which does not compile in a
    // function that returns one. After a failure the caller still goes on with whatever bytes
    // there are.
    EXPECT_TRUE(StorePageDocument(edit, bytes));
    return bytes;
  }
  // The stored document of a page field, for reading back.
  std::unique_ptr<rv::TRichViewEdit> Load(const QString& table, const QString& cs, const QString& field) {
    auto edit = std::make_unique<rv::TRichViewEdit>();
    // Table and field names are joined into the SQL because a parameter can stand only for a
    // value. If no page has the context string, Scalar's invalid result becomes an empty byte
    // array and that is what gets loaded.
    EXPECT_TRUE(LoadPageDocument(*edit, Scalar(u"select "_s + field + u" from "_s + table + u" where ContextString=:A"_s, cs)
                                            .toByteArray()));
    return edit;
  }
  // Every text item of a document with its tag and whether its style is a link style.
  static QString Items(rv::TRichViewEdit& edit) {
    // Items are joined with "|" and a link is written as text@tag: a plain "See " followed by the
    // link "alpha" with tag 5 reads "See |alpha@5". One string comparison thus covers text, item
    // borders, link style and tags.
    QStringList out;
    rv::TRVStyle* style = edit.Style();
    // The walk also enters table cells, nested ones included, with d as the cell that holds the
    // item. Index i is therefore valid only together with d, not with the document's top level.
    edit.RVData()->ForEachItem([&](rv::TCustomRVData* d, int i) {
      const rv::TCustomRVItemInfo* item = d->GetItem(i);
      // Tables, controls and empty text items are left out, so they don't show up as extra
      // separators.
      if (!item->IsText() || d->GetItemText(i).isEmpty()) return true;
      // What makes an item a link here is its style, not its tag. A tag left on plain text goes
      // unseen, and a link style without a tag shows as a trailing "@".
      const bool link = style->TextStyles[item->StyleNo()].Jump;
      out << d->GetItemText(i) + (link ? u"@"_s + d->GetItemTag(i) : QString());
      return true;
    });
    return out.join(u'|');
  }

  QString path, ini;
  int popups = 0;
};

// ---------------------------------------------------------------- link integrity

// Page B links to A twice (once in a cell of a table inside a table cell, that
// link made of a plain and a bold run), popup C once, and an address row
// names A as its target: four rows go, four are counted, and the pages keep
// every text as plain text.
TEST_F(Links, DeletingAPageRemovesEveryLinkToItAndCountsWhatWent) {
  Topic(u"Alpha"_s, u"A"_s);
  Topic(u"Other"_s, u"O"_s);
  // The rows come before the pages because their ids are needed as tags in the page documents
  // stored below.
  const int inText = Row(u"B"_s, u"A"_s, u"T"_s);
  const int inCell = Row(u"B"_s, u"A"_s, u"T"_s);
  const int toOther = Row(u"B"_s, u"O"_s, u"T"_s);
  const int fromPopup = Row(u"C"_s, u"A"_s, u"P"_s);
  // No item carries this row's id. It shows that rows go by the target they name, whatever their
  // type letter is.
  Row(u"B"_s, u"A"_s, u"I"_s);

  rv::TRichViewEdit body;
  AddRuns(*body.RVData(), *body.Style(),
          {{u"See "_s, {}}, {u"alpha"_s, QString::number(inText)}, {u" and "_s, {}}, {u"other"_s, QString::number(toOther)}});
  auto outer = std::make_unique<rv::TRVTableItemInfo>(1, 1);
  auto inner = std::make_unique<rv::TRVTableItemInfo>(1, 1);
  rv::TRVTableCellData* cell = inner->Cells(0, 0);
  cell->Clear();
  // Cleared so that the nested table becomes item 0 of the cell; the cast further down relies on
  // that index.
  outer->Cells(0, 0)->Clear();
  outer->Cells(0, 0)->AddItem(std::move(inner));
  body.RVData()->AddItem(std::move(outer));
  body.Format();
  // After the moves, outer and inner are empty, so the inner cell is reached through the document:
  // last body item, its cell (0, 0), item 0 there, and that table's cell (0, 0). Both casts hold
  // only because these items are the tables added above.
  cell = static_cast<rv::TRVTableItemInfo*>(static_cast<rv::TRVTableItemInfo*>(body.RVData()->GetItem(body.RVData()->ItemCount() - 1))
                                                ->Cells(0, 0)
                                                ->GetItem(0))
             ->Cells(0, 0);
  // Two items share one id, since the bold run needs a style and so an item of its own. Deleting
  // the single row has to unlink both.
  AddRuns(*cell, *body.Style(), {{u"in "_s, QString::number(inCell)}, {u"*cell"_s, QString::number(inCell)}});
  rv::TRichViewEdit top;
  AddRuns(*top.RVData(), *top.Style(), {{u"Heading"_s, {}}});
  Topic(u"Beta"_s, u"B"_s, Stored(body), Stored(top));
  rv::TRichViewEdit popupBody;
  AddRuns(*popupBody.RVData(), *popupBody.Style(), {{u"Back to "_s, {}}, {u"alpha"_s, QString::number(fromPopup)}});
  Popup(u"Gamma"_s, u"C"_s, Stored(popupBody));
  // Five rows: two from B to A, one from B to O, one from the popup C to A, and the address row.
  // All but the one to O name A, which gives the 4 expected below.
  ASSERT_EQ(LinkRows(), 5);

  EXPECT_EQ(DeleteAllLinks(dm(), u"A"_s), 4);
  EXPECT_EQ(LinkRows(), 1) << "only the link to the other page stays";
  EXPECT_EQ(Scalar(u"select LinkID from Links"_s).toInt(), toOther);
  auto b = Load(u"Topics"_s, u"B"_s, u"RV"_s);
  // "alpha", "in " and "cell" lose their "@" part while "other" keeps its own. The borders between
  // items stay where they were.
  EXPECT_EQ(Items(*b).toStdString(),
            (u"See |alpha| and |other@"_s + QString::number(toOther) + u"|in |cell"_s).toStdString());
  // simplified() turns the breaks around the table and its cells into single spaces, so only the
  // words and their order are compared.
  EXPECT_EQ(b->RVData()->GetPlainText().simplified().toStdString(), "See alpha and other in cell");
  auto c = Load(u"Popups"_s, u"C"_s, u"RV"_s);
  EXPECT_EQ(Items(*c).toStdString(), "Back to |alpha");
  // The nonscrolling heading holds no link and has to come back unchanged when the same page's
  // body is rewritten.
  EXPECT_EQ(Items(*Load(u"Topics"_s, u"B"_s, u"RVNonscroll"_s)).toStdString(), "Heading");
}

// A row whose linking page is gone is deleted and counted; no page is made for it.
TEST_F(Links, ARowFromAPageThatIsGoneIsDeletedWithoutWritingAPage) {
  Topic(u"Alpha"_s, u"A"_s);
  Row(u"Gone"_s, u"A"_s, u"T"_s);
  const int topics = Scalar(u"select count(*) from Topics"_s).toInt();
  // The count is of rows, so it is 1 although there is no page document to change.
  EXPECT_EQ(DeleteAllLinks(dm(), u"A"_s), 1);
  EXPECT_EQ(LinkRows(), 0);
  EXPECT_EQ(Scalar(u"select count(*) from Topics"_s).toInt(), topics);
  EXPECT_EQ(Scalar(u"select count(*) from Popups"_s).toInt(), 0);
}

// ---------------------------------------------------------------- following links

TEST_F(Links, AfterTwentyOneFollowsTheHistoryHoldsTheTwentyNewest) {
  TNavigationHistory history;
  // Records page ids 1 to 21. The newest entry stands first, so the twenty that remain run from 21
  // down to 2.
  for (int i = 1; i <= 21; ++i) history.Record({u"Page "_s + QString::number(i), 9, i});
  ASSERT_EQ(history.Entries().size(), 20);
  EXPECT_EQ(history.Entries().first().PageId, 21);
  EXPECT_EQ(history.Entries().last().PageId, 2) << "the oldest, page 1, is dropped";
  history.Clear();
  EXPECT_TRUE(history.Entries().isEmpty());
}

TEST_F(Links, WhereALinkLeadsAndWhatTheStatusBarSaysOverIt) {
  const int start = Topic(u"Start"_s, u"Start"_s);
  const int gloss = Popup(u"Glossary"_s, u"Gloss"_s);
  const int toTopic = Row(u"Ref"_s, u"Start"_s, u"T"_s);
  const int toPopup = Row(u"Ref"_s, u"Gloss"_s, u"P"_s);
  const int toWeb = Row(u"Ref"_s, u"https://example.org"_s, u"I"_s);
  // The row exists but its target page does not. Such a link still resolves as a Topic, with page
  // id 0, and its hover text names the target. Broken is kept for tags with no row behind them,
  // such as "4711", or that are no number, such as "abc".
  const int toNowhere = Row(u"Ref"_s, u"Gone"_s, u"T"_s);
  const int anchored = dm().GetNewLinkID(u"Ref"_s, u"Start"_s, u"T"_s, {}, {}, {}, u"Step2"_s, u"0"_s);
  struct Case {
    QString tag;
    TLinkDestination::TKind kind;
    int pageId;
    QString hover;
  } cases[] = {
      {QString::number(toTopic), TLinkDestination::Topic, start,
       u"["_s + QString::number(toTopic) + u"] - You can press Ctrl + Click to go to: Start"_s},
      {QString::number(anchored), TLinkDestination::Topic, start,
       u"["_s + QString::number(anchored) + u"] - You can press Ctrl + Click to go to: Start#Step2"_s},
      {QString::number(toPopup), TLinkDestination::Popup, gloss,
       u"["_s + QString::number(toPopup) + u"] - You can press Ctrl + Click to go to: Gloss"_s},
      {QString::number(toWeb), TLinkDestination::Internet, 0,
       u"["_s + QString::number(toWeb) + u"] - You can press Ctrl + Click to go to: https://example.org"_s},
      {QString::number(toNowhere), TLinkDestination::Topic, 0,
       u"["_s + QString::number(toNowhere) + u"] - You can press Ctrl + Click to go to: Gone"_s},
      {u"abc"_s, TLinkDestination::Broken, 0,
       u"This link is broken. Please right-click and select Delete Link then re-create it"_s},
      {u"4711"_s, TLinkDestination::Broken, 0,
       u"This link is broken. Please right-click and select Delete Link then re-create it"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag.toStdString());
    const TLinkDestination d = ResolveLink(dm(), c.tag);
    EXPECT_EQ(d.Kind, c.kind);
    EXPECT_EQ(d.PageId, c.pageId);
    EXPECT_EQ(LinkHoverText(dm(), c.tag).toStdString(), c.hover.toStdString());
  }
}

// ---------------------------------------------------------------- a page written from the editor

TEST_F(Links, LinksWrittenAsHtmlAddressThePageFileAndAnchorsBecomeContextStringsInRtf) {
  const int plain = Row(u"Intro"_s, u"Setup"_s, u"T"_s);
  const int other = dm().GetNewLinkID(u"Intro"_s, u"Setup"_s, u"T"_s, {}, {}, {}, u"Step"_s, u"0"_s);
  // Same anchor as the row above, but on the linking page itself. Its address is just "#Step",
  // without the file name that a link to another page gets.
  const int own = dm().GetNewLinkID(u"Intro"_s, u"Intro"_s, u"T"_s, {}, {}, {}, u"Step"_s, u"0"_s);
  const int popup = Row(u"Intro"_s, u"Gloss"_s, u"P"_s);
  const int web = Row(u"Intro"_s, u"https://example.org/"_s, u"I"_s);
  const int macro = Row(u"Intro"_s, u"CloseWindow()"_s, u"M"_s);
  const int expand = Row(u"Intro"_s, u"Intro"_s, u"X"_s);
  // An empty address is expected for the macro and X rows and for the number 999, which has no
  // row. A tag that is no number, "x", is passed through unchanged. Web addresses get no extension
  // added.
  struct Case {
    QString tag, address;
  } cases[] = {
      {QString::number(plain), u"Setup.htm"_s},
      {QString::number(other), u"Setup.htm#Step"_s},
      {QString::number(own), u"#Step"_s},
      {QString::number(popup), u"Gloss.htm"_s},
      {QString::number(web), u"https://example.org/"_s},
      {QString::number(macro), QString()},
      {QString::number(expand), QString()},
      {u"999"_s, QString()},
      {u"x"_s, u"x"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag.toStdString());
    EXPECT_EQ(LinkAddressForHtml(dm(), c.tag, u"Intro"_s, u".htm"_s).toStdString(), c.address.toStdString());
  }
  // The HelpID and the space before it are dropped and the context string is put in front of the
  // name, so "Step [12]" and "Step" on page Intro both give IntroStep.
  EXPECT_EQ(AnchorRtf(u"Intro"_s, u"Step [12]"_s), u"{#{\\footnote{#} IntroStep}}"_s);
  EXPECT_EQ(AnchorRtf(u"Intro"_s, u"Step"_s), u"{#{\\footnote{#} IntroStep}}"_s);
}

// ---------------------------------------------------------------- AutoLink defaults

TEST_F(Links, TheFirstCompileGivesAutoLinkItsDefaultsOnceAndKeepsWhatTheAuthorSwitchedOff) {
  // Stored before the first run, to show that a value the author has chosen is not overwritten by
  // a default.
  dm().SetProjectProperty(ProjectProp::AutoLinkKeywords, u"No"_s);
  TAutoLinkSettings before = ReadAutoLinkSettings(dm());
  before.InternetPrefixes = {u"ftp:"_s};
  before.Exceptions = {u"Zeruzi"_s};
  ASSERT_TRUE(WriteAutoLinkSettings(dm(), before));
  // Guards the rest of the test: were the marker already Yes, the calls below would not be a first
  // run and would prove nothing.
  ASSERT_NE(dm().GetProjectProperty(ProjectProp::AutoLinkDefaultsStored), u"Yes"_s);

  AutoLinkAddDefaultProperties(dm());
  AutoLinkAddDefaultProperties(dm());  // a second run adds nothing
  EXPECT_EQ(dm().GetProjectProperty(ProjectProp::AutoLinkDefaultsStored), u"Yes"_s);
  for (int p : {ProjectProp::AutoLinkTitles, ProjectProp::AutoLinkFirstOnly, ProjectProp::AutoLinkUrls,
                ProjectProp::AutoLinkEmail, ProjectProp::AutoLinkIgnoreNonscroll})
    EXPECT_EQ(dm().GetProjectProperty(p), u"Yes"_s) << p;
  EXPECT_EQ(dm().GetProjectProperty(ProjectProp::AutoLinkKeywords), u"No"_s);

  // What another program reads from the file: the defaults, each on a line of its own.
  auto other = NewDm();
  // A second module with another user name opens the same file, so the checks below read what was
  // stored and not values held by the first module.
  other->UserName = u"bob"_s;
  ASSERT_TRUE(other->OpenProjectDatabase(path, false));
  EXPECT_EQ(other->GetProjectProperty(ProjectProp::AutoLinkDefaultsStored), u"Yes"_s);
  const TAutoLinkSettings after = ReadAutoLinkSettings(*other);
  // The author's own "ftp:" stays first and the four defaults follow it. Each appears once,
  // although the defaults were applied twice.
  EXPECT_EQ(after.InternetPrefixes, (QStringList{u"ftp:"_s, u"http:"_s, u"www."_s, u"https:"_s, u"mailto:"_s}));
  EXPECT_EQ(after.EmailExtensions, (QStringList{u".com"_s, u".biz"_s, u".info"_s, u".co.uk"_s, u".net"_s, u".us"_s,
                                                u".fr"_s, u".de"_s, u".nl"_s}));
  // Exceptions have no defaults to add, so the author's single entry is the whole list.
  EXPECT_EQ(after.Exceptions, QStringList{u"Zeruzi"_s});
  EXPECT_FALSE(after.Keywords);
}

// ---------------------------------------------------------------- anchors

TEST(Anchors, TheAnchorTextParsesIntoNameAndHelpId) {
  // The text is split at the first " [" and one closing bracket is taken off the end: "A_B [7]
  // [8]" gives the name A_B and the HelpID "7] [8". Without a bracket the HelpID is "0", but with
  // an opening bracket and nothing after it the HelpID is empty.
  struct Case {
    QString text, name, helpId;
  } cases[] = {
      {u"Setup [1200]"_s, u"Setup"_s, u"1200"_s},
      {u"Setup"_s, u"Setup"_s, u"0"_s},
      {u"Setup [0]"_s, u"Setup"_s, u"0"_s},
      {u"A_B [7] [8]"_s, u"A_B"_s, u"7] [8"_s},
      // Cut short before the bracket: the whole HelpID stays.
      {u"Setup [12"_s, u"Setup"_s, u"12"_s},
      {u"Setup ["_s, u"Setup"_s, u""_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    const TAnchorText parsed = ParseAnchorText(c.text);
    EXPECT_EQ(parsed.Name, c.name);
    EXPECT_EQ(parsed.HelpID, c.helpId);
  }
  // The way back: an empty HelpID gives the bare name, without brackets.
  EXPECT_EQ(AnchorText(u"Setup"_s, u"1200"_s), u"Setup [1200]"_s);
  EXPECT_EQ(AnchorText(u"Setup"_s, u""_s), u"Setup"_s);
}

// The hints the anchor-text fuzz target failed on, one a line: each parses into
// a name and HelpID that give the whole text back.
TEST(Anchors, FuzzFixtureHintsParseWithoutLoss) {
  QFile file(QStringLiteral(ZERUZI_TEST_DATA_DIR "/editing/fuzz/anchor-text-without-bracket"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Every line must contain " [", because the text rebuilt below always does. A newline at the end
  // of the fixture would add an empty last text and fail the test.
  const QStringList texts = QString::fromUtf8(file.readAll()).split(u'\n');
  ASSERT_FALSE(texts.isEmpty());
  for (const QString& text : texts) {
    SCOPED_TRACE(text.toStdString());
    const TAnchorText parsed = ParseAnchorText(text);
    // The closing bracket is tried both ways because parsing drops it: a text cut short before it
    // and a complete one give the same name and HelpID.
    const QString open = parsed.Name + u" ["_s + parsed.HelpID;
    EXPECT_TRUE(text == open || text == open + u']') << parsed.Name.toStdString() << " / " << parsed.HelpID.toStdString();
  }
}

TEST(Anchors, ANewAnchorMeetsTheNameHelpIdAndDuplicateRules) {
  const QStringList taken = {u"Setup"_s, u"Intro [12]"_s};
  // Duplicates are judged on the text made of name and HelpID together. "intro" with 12 collides
  // with the taken "Intro [12]", while "Intro" alone does not. In names, spaces and hyphens are
  // refused, underscores and digits pass. A HelpID may be empty or 0, but "12a" is refused.
  struct Case {
    QString name, helpId, refused;
  } cases[] = {
      {u""_s, u""_s, u"IDS_MSG_ENTER_BOOKMARK"_s},
      {u"setup"_s, u""_s, u"IDS_MSG_BOOKMARK_EXISTS"_s},  // whole texts, case ignored
      {u"Setup"_s, u"5"_s, u""_s},                          // another text beside Setup
      {u"intro"_s, u"12"_s, u"IDS_MSG_BOOKMARK_EXISTS"_s},
      {u"Intro"_s, u""_s, u""_s},
      {u"Two words"_s, u""_s, u"IDS_MSG_BOOKMARKS_USE_AZ"_s},
      {u"Step-2"_s, u""_s, u"IDS_MSG_BOOKMARKS_USE_AZ"_s},
      {u"A_B"_s, u""_s, u""_s},
      {u"Step2"_s, u"12a"_s, u"IDS_HELPID_GREATER_ZERO"_s},
      {u"Step2"_s, u"0"_s, u""_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.name + u'|' + c.helpId).toStdString());
    EXPECT_EQ(RefuseAnchor(c.name, c.helpId, taken).toStdString(), c.refused.toStdString());
  }
}

// Anchors in nested table cells are found; thirty-two anchors offer the first 31 names in sorted order.
TEST(Anchors, AnchorsInCellsAreFoundAndTheMenuOffersThirtyOne) {
  rv::TRichViewEdit edit;
  rv::TCustomRVData& d = *edit.RVData();
  d.AddNL(u"Top"_s, 0, 0);
  // Added from A131 down to A101, so the order expected of the menu can only come from sorting,
  // not from the order in the document.
  for (int i = 31; i >= 1; --i) d.AddControl(u"Bookmark"_s, MakeAnchorControl(u"A"_s + QString::number(100 + i), u"Page"_s), -1, rv::rvvaBaseline);
  auto outer = std::make_unique<rv::TRVTableItemInfo>(1, 1);
  auto inner = std::make_unique<rv::TRVTableItemInfo>(1, 1);
  // The name sorts after all the A names, which makes this the thirty-second entry and the one the
  // menu leaves out.
  inner->Cells(0, 0)->AddControl(u"Bookmark"_s, MakeAnchorControl(u"Zcell [44]"_s, u"Page"_s), -1, rv::rvvaBaseline);
  outer->Cells(0, 0)->AddItem(std::move(inner));
  d.AddItem(std::move(outer));
  const QStringList texts = AnchorTexts(d);
  ASSERT_EQ(texts.size(), 32);
  EXPECT_EQ(texts.last(), u"Zcell [44]"_s);
  const QStringList menu = AnchorMenuNames(texts);
  ASSERT_EQ(menu.size(), 31);
  EXPECT_EQ(menu.first(), u"A101"_s);
  EXPECT_EQ(menu.last(), u"A131"_s);
  // Menu names come without the HelpID, so the check looks for "Zcell" and not for "Zcell [44]".
  EXPECT_FALSE(menu.contains(u"Zcell"_s));
}

// ---------------------------------------------------------------- the dialog's rules

TEST_F(Links, TheDialogProposesATargetForANewLinkFromTheSelectedText) {
  Topic(u"Getting started"_s, u"Start"_s);
  Popup(u"Glossary"_s, u"Gloss"_s);
  // Its title only begins with "Glossary". The selected text "Glossary" must still lead to the
  // popup, because whole titles are compared.
  Topic(u"Glossary page"_s, u"GlossPage"_s);
  struct Case {
    QString text;
    std::optional<TLinkSuggestion> expected;
  } cases[] = {
      {u"www.example.org"_s, TLinkSuggestion{ltInternet, u"www.example.org"_s}},
      {u"HTTPS://example.org/a"_s, TLinkSuggestion{ltInternet, u"HTTPS://example.org/a"_s}},
      {u"Getting started"_s, TLinkSuggestion{ltTopic, u"Start"_s}},
      {u"Glossary"_s, TLinkSuggestion{ltPopup, u"Gloss"_s}},
      {u"getting started"_s, TLinkSuggestion{ltTopic, u"Start"_s}},  // titles compare as the database compares them
      {u""_s, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    const auto got = SuggestNewLinkTarget(dm(), c.text);
    // Both must agree on having a value before going on, since c.expected is dereferenced below
    // when got holds one.
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
      EXPECT_EQ(got->Type, c.expected->Type);
      EXPECT_EQ(got->Target, c.expected->Target);
    }
  }
}

TEST_F(Links, OkRefusesWhatTheLinkRowCannotTake) {
  Topic(u"Start"_s, u"Start"_s);
  // An empty refused means that OK goes through. Only a topic of this project is looked up; naming
  // a help file or choosing the popup type lifts that check. A popup width may be empty, but a
  // fraction, a negative number or text is refused.
  struct Case {
    int type;
    QString target, helpFile, width, refused;
  } cases[] = {
      {ltTopic, u""_s, u""_s, u"250"_s, u"IDS_SELECT_TOPIC_LINK"_s},
      {ltTopic, u"Unknown"_s, u""_s, u"250"_s, u"IDS_SELECT_CONTEXT_STRING"_s},
      {ltPopup, u"Unknown"_s, u""_s, u"250"_s, u""_s},          // popups are not checked
      {ltTopic, u"Unknown"_s, u"other.chm"_s, u"250"_s, u""_s},  // a topic of another help file
      {ltTopic, u"Start"_s, u""_s, u"250"_s, u""_s},
      {ltPopup, u"P"_s, u""_s, u"wide"_s, u"IDS_POPUP_WIDTH_NOT_A_NUMBER"_s},
      {ltPopup, u"P"_s, u""_s, u"12.5"_s, u"IDS_POPUP_WIDTH_NOT_A_NUMBER"_s},
      {ltPopup, u"P"_s, u""_s, u"-3"_s, u"IDS_POPUP_WIDTH_NOT_A_NUMBER"_s},
      {ltPopup, u"P"_s, u""_s, u""_s, u""_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.target + u' ' + c.width).toStdString());
    EXPECT_EQ(RefuseLinkValues(dm(), c.type, c.target, c.helpFile, c.width).toStdString(), c.refused.toStdString());
  }
}

TEST_F(Links, RecentTargetsAreNewestFirstWithoutRepeatsAndAtMostNineteenShown) {
  for (int i = 0; i < 25; ++i) RememberRecentLink(ini, i % 4, u"T"_s + QString::number(i));
  // T20 was first stored with type 20 % 4 = 0. Remembering it again with type 1 moves it to the
  // front, replaces the type and leaves T24 second.
  RememberRecentLink(ini, 1, u"T20"_s);
  const QList<TRecentLink> recent = ReadRecentLinks(ini);
  ASSERT_EQ(recent.size(), 19);
  EXPECT_EQ(recent[0].Target, u"T20"_s);
  EXPECT_EQ(recent[0].Type, 1);
  EXPECT_EQ(recent[1].Target, u"T24"_s);
  int t20 = 0;
  // The comparison adds 1 for each match, so t20 counts how often the target is listed.
  for (const TRecentLink& r : recent) t20 += r.Target == u"T20"_s;
  EXPECT_EQ(t20, 1);
}

// ---------------------------------------------------------------- the commands with the real dialog

class LinkCommands : public Links {
 protected:
  void SetUp() override {
    Links::SetUp();
    // Built after Links::SetUp because it takes the module with the project already open.
    owned = std::make_unique<TLinkCommandContext>(TLinkCommandContext{*module});
    Topic(u"Getting started"_s, u"Start"_s);
    Topic(u"Reference"_s, u"Ref"_s);
    Popup(u"Glossary"_s, u"Gloss"_s);
    owned->CurrentContextString = u"Ref"_s;
    // Runs the real form modally; the scripted responder answers it. The caller's values are
    // overwritten only when the form is accepted, so a cancelled dialog leaves them as they were.
    owned->RunDialog = [this](TLinkDialogValues& values) {
      TfrmEditLink dialog(dm(), ini, {u"Main"_s}, nullptr);
      dialog.SetContents({{1, 0, u"Getting started"_s, u"Start"_s, u"1"_s, 1}, {2, 0, u"Reference"_s, u"Ref"_s, u"2"_s, 1}});
      dialog.SetPopups({{3, 0, u"Glossary"_s, u"Gloss"_s, u"101"_s, 2}});
      dialog.SetValues(values);
      if (ExecModal(dialog, u"TfrmEditLink"_s) != QDialog::Accepted) return false;
      values = dialog.Values();
      return true;
    };
    // The whole text is a single item, number 0, which is why Select needs only offsets within
    // that item.
    AddRuns(*edit.RVData(), *edit.Style(), {{u"Read Getting started first"_s, {}}});
    edit.Format();
  }
  // Offsets are positions between characters, counted from 0. In the start text Select(5, 20)
  // covers the 15 letters of "Getting started" and Select(0, 4) covers "Read".
  void Select(int from, int to) {
    rv::TCustomRVData* d = edit.RVData();
    edit.SetCaretPosition({d, 0, from}, {d, 0, to});
  }
  // The dialog as shown: what it proposes, then OK.
  void ExpectDialog(std::function<void(TfrmEditLink&)> act, bool ok = true) {
    // Call this before the command that opens the dialog: it only queues the answer. The lambda
    // copies act and ok because it runs after this function has returned. With ok false the form
    // is rejected without OK being pressed.
    dialogs->ExpectForm(u"TfrmEditLink"_s, [act, ok](QDialog& d) {
      auto& form = static_cast<TfrmEditLink&>(d);
      act(form);
      if (!ok) return int(QDialog::Rejected);
      form.btnOKClick();
      return form.result();
    });
  }
  std::unique_ptr<TLinkCommandContext> owned;
  rv::TRichViewEdit edit;
};

// "Getting started" selected: the dialog proposes the topic of that title;
// OK makes one row from this page and the new item carries its id.
TEST_F(LinkCommands, ANewLinkIsOneRowAndItsTextCarriesTheId) {
  Select(5, 20);
  QString proposed;
  ExpectDialog([&](TfrmEditLink& f) { proposed = f.fldLinkTo->text(); });
  ASSERT_TRUE(InsertOrEditLink(*owned, edit));
  EXPECT_EQ(proposed, u"Start"_s);
  ASSERT_EQ(LinkRows(), 1);
  const int id = Scalar(u"select LinkID from Links"_s).toInt();
  EXPECT_EQ(Scalar(u"select LinkFromCS from Links"_s).toString(), u"Ref"_s);
  EXPECT_EQ(Scalar(u"select LinkToCS from Links"_s).toString(), u"Start"_s);
  EXPECT_EQ(Scalar(u"select LinkType from Links"_s).toString(), u"T"_s);
  // The selection is cut out of the single item, which leaves three. Only the middle one has the
  // link style and the new row's id.
  EXPECT_EQ(Items(edit).toStdString(), (u"Read |Getting started@"_s + QString::number(id) + u"| first"_s).toStdString());
  EXPECT_TRUE(edit.Modified);
  EXPECT_EQ(ReadRecentLinks(ini).value(0).Target, u"Start"_s);

  // A second link reuses the link style: the table does not grow per link.
  const int styles = edit.Style()->TextStyles.size();
  Select(0, 4);
  edit.SetCaretPosition({edit.RVData(), 0, 0}, {edit.RVData(), 0, 4});
  ExpectDialog([](TfrmEditLink& f) { f.fldLinkTo->setText(u"Ref"_s); });
  ASSERT_TRUE(InsertOrEditLink(*owned, edit));
  EXPECT_EQ(edit.Style()->TextStyles.size(), styles);
  EXPECT_EQ(LinkRows(), 2);
}

// A table of what the author types into the dialog for a new link.
TEST_F(LinkCommands, TheDialogAcceptsAndRefusesTargetsByType) {
  struct Case {
    const char* name;
    int type;
    QString target, width;
    QStringList refusals;  // message keys shown before the author gives up
    bool made;
  } cases[] = {
      {"an unknown topic is refused", ltTopic, u"Nowhere"_s, u"250"_s, {u"IDS_SELECT_CONTEXT_STRING"_s}, false},
      {"the same as a popup is taken", ltPopup, u"Nowhere"_s, u"250"_s, {}, true},
      {"an address", ltInternet, u"www.example.org"_s, u"250"_s, {}, true},
      {"a width that is no number", ltPopup, u"Gloss"_s, u"12px"_s, {u"IDS_POPUP_WIDTH_NOT_A_NUMBER"_s}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rows made by earlier cases stay in the table, so each case is measured against the count at
    // its own start.
    const int before = LinkRows();
    Select(0, 4);
    // Queued before the command because the box opens from inside btnOKClick, while the form is
    // still being answered.
    for (const QString& key : c.refusals) dialogs->Expect(TDialogKind::MessageBox, key, Ok());
    dialogs->ExpectForm(u"TfrmEditLink"_s, [&c](QDialog& d) {
      auto& f = static_cast<TfrmEditLink&>(d);
      f.cbxType->setCurrentIndex(c.type);
      // The link type constant is used as the list index, so the entries of the type box have to
      // stay in the order of those constants.
      f.fldLinkTo->setText(c.target);
      f.fldHtmlPopupWidth->setText(c.width);
      f.btnOKClick();
      return f.result() == QDialog::Accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);  // Cancel after a refusal
    });
    EXPECT_EQ(InsertOrEditLink(*owned, edit), c.made);
    EXPECT_EQ(LinkRows(), before + (c.made ? 1 : 0));
    // Shows that each expected message did appear; a refusal without its message would leave an
    // expectation behind.
    EXPECT_TRUE(dialogs->AllConsumed());
    if (c.made) {
      // Sorted by descending id, the row just made comes first, and the first row is the one
      // Scalar reads.
      EXPECT_EQ(Scalar(u"select LinkType from Links order by LinkID desc"_s).toString(),
                LinkTypeLetter(c.type));
    }
    // Start again from plain text.
    edit.Clear();
    AddRuns(*edit.RVData(), *edit.Style(), {{u"Read Getting started first"_s, {}}});
    edit.Format();
  }
}

// Editing changes only the row; a link pasted from another page gets a row
// of its own and is re-tagged, even when the dialog is cancelled.
TEST_F(LinkCommands, EditingALinkOfAnotherPageGivesItItsOwnRowEvenAfterCancel) {
  const int mine = Row(u"Ref"_s, u"Start"_s, u"T"_s);
  // The linking page of this row is not the page being edited, Ref. That difference is what marks
  // the link as pasted.
  const int pasted = Row(u"Elsewhere"_s, u"Start"_s, u"T"_s);
  edit.Clear();
  AddRuns(*edit.RVData(), *edit.Style(),
          {{u"mine"_s, QString::number(mine)}, {u" "_s, {}}, {u"pasted"_s, QString::number(pasted)}});
  edit.Format();

  // Own link: the row changes, the tag stays.
  edit.SetCaretPosition({edit.RVData(), 0, 2}, {edit.RVData(), 0, 2});
  ExpectDialog([](TfrmEditLink& f) {
    EXPECT_EQ(f.fldLinkTo->text(), u"Start"_s);
    f.cbxType->setCurrentIndex(ltPopup);
    f.fldLinkTo->setText(u"Gloss"_s);
  });
  InsertOrEditLink(*owned, edit);
  EXPECT_EQ(Scalar(u"select LinkToCS from Links where LinkID=:A"_s, mine).toString(), u"Gloss"_s);
  EXPECT_EQ(Scalar(u"select LinkType from Links where LinkID=:A"_s, mine).toString(), u"P"_s);
  EXPECT_EQ(edit.RVData()->GetItemTag(0), QString::number(mine));
  EXPECT_EQ(LinkRows(), 2);

  // Pasted link, dialog cancelled: a new row from this page, the item re-tagged.
  edit.SetCaretPosition({edit.RVData(), 2, 2}, {edit.RVData(), 2, 2});
  ExpectDialog([](TfrmEditLink&) {}, false);
  InsertOrEditLink(*owned, edit);
  ASSERT_EQ(LinkRows(), 3);
  // The newest row has the highest id, so this is the one made for the pasted link.
  const int own = Scalar(u"select max(LinkID) from Links"_s).toInt();
  EXPECT_EQ(Scalar(u"select LinkFromCS from Links where LinkID=:A"_s, own).toString(), u"Ref"_s);
  EXPECT_EQ(Scalar(u"select LinkToCS from Links where LinkID=:A"_s, own).toString(), u"Start"_s);
  // The row of the page it was copied from is left alone, as the link on that page may still use
  // it.
  EXPECT_EQ(Scalar(u"select LinkFromCS from Links where LinkID=:A"_s, pasted).toString(), u"Elsewhere"_s);
  EXPECT_EQ(Items(edit).toStdString(),
            (u"mine@"_s + QString::number(mine) + u"| |pasted@"_s + QString::number(own)).toStdString());
}

TEST_F(LinkCommands, BrokenLinksAndMissingSelectionsAreToldAndNothingChanges) {
  edit.Clear();
  AddRuns(*edit.RVData(), *edit.Style(), {{u"broken"_s, u"999"_s}, {u" plain"_s, {}}});
  edit.Format();
  // The caret is in a link whose tag has no row behind it, so the command tells that and stops
  // before any dialog opens.
  edit.SetCaretPosition({edit.RVData(), 0, 2}, {edit.RVData(), 0, 2});
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_BAD_LINK"_s, Ok());
  EXPECT_FALSE(InsertOrEditLink(*owned, edit));
  // The caret is in plain text with nothing selected, so there is neither a link to edit nor text
  // to make one from. DeleteCurrentLink below is tried at this same caret.
  edit.SetCaretPosition({edit.RVData(), 1, 3}, {edit.RVData(), 1, 3});
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_SELECT_TEXT_FOR_LINK"_s, Ok());
  EXPECT_FALSE(InsertOrEditLink(*owned, edit));
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_NO_LINK_HERE"_s, Ok());
  EXPECT_FALSE(DeleteCurrentLink(edit));
  EXPECT_EQ(LinkRows(), 0);
  EXPECT_EQ(Items(edit).toStdString(), "broken@999| plain");
}

// Delete Link turns the one item at the caret into plain text; the other
// link, in the same style, and the row stay.
TEST_F(LinkCommands, DeleteLinkUnlinksOnlyTheItemAtTheCaret) {
  // Both rows have the same source, target and type. Only the ids tell the two links apart.
  const int a = Row(u"Ref"_s, u"Start"_s, u"T"_s), b = Row(u"Ref"_s, u"Start"_s, u"T"_s);
  edit.Clear();
  AddRuns(*edit.RVData(), *edit.Style(), {{u"one"_s, QString::number(a)}, {u" "_s, {}}, {u"two"_s, QString::number(b)}});
  edit.Format();
  edit.SetCaretPosition({edit.RVData(), 0, 1}, {edit.RVData(), 2, 1});  // a selection reaching outside the link
  edit.SetCaretPosition({edit.RVData(), 0, 1}, {edit.RVData(), 0, 1});
  ASSERT_TRUE(DeleteCurrentLink(edit));
  EXPECT_EQ(Items(edit).toStdString(), (u"one| |two@"_s + QString::number(b)).toStdString());
  // DeleteCurrentLink is given only the editor, so the row of the unlinked text stays in the
  // table.
  EXPECT_EQ(LinkRows(), 2);
  // Both links share one entry in the style table. Unlinking has to move the item to another
  // style, because changing the shared entry would turn "two" into plain text as well.
  const rv::TFontInfo& plain = edit.Style()->TextStyles[edit.RVData()->GetItem(0)->StyleNo()];
  EXPECT_FALSE(plain.Style & rv::fsUnderline);
  EXPECT_EQ(plain.Color, edit.Style()->TextStyles[0].Color);
}

}  // namespace
}  // namespace zeruzi
