// compile_variables_test.cpp
//
// Variables during a compile, over a real project's Variables rows: markers in
// documents (any case, plain-text values in the style of the text around the
// marker, a value that cannot be read leaves the page and is named, a value that
// holds its own marker or name is inserted once) and in texts (one line per
// value, markers that name nothing, an unclosed marker, translations).
#include "compile/compile_registry.h"
#include "compile/compile_session.h"
#include "compile_fixture.h"
#include "platform/richview/richviewedit.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

class CompileVariablesTest : public CompileTest {
 protected:
  void SetUp() override {
    CompileTest::SetUp();
    MakeProjectFile();
    AddVariable(u"[$Product]"_s, {u"Zeruzi"_s}, false);
    AddVariable(u"[$Two]"_s, {u"First line"_s, u"Second line"_s}, true);
    AddVariable(u"[$Blank]"_s, {}, false);
    AddVariable(u"[$Self]"_s, {u"x[$Self]"_s}, false);
    AddVariable(u"ACME"_s, {u"ACME Corporation"_s}, true);
    ASSERT_TRUE(module->OpenProjectDatabase(projectPath, false));
    session = std::make_unique<TCompileSession>(*module, outputs);
    style.TextStyles.append(style.TextStyles[0]);
    style.TextStyles[1].Size = 14;
    style.TextStyles[1].StyleName = u"Large"_s;
  }

  void AddVariable(const QString& marker, const QStringList& paragraphs, bool plainText) {
    Exec(u"INSERT INTO Variables (Variable, ReplaceWith, PlainText) VALUES (?, ?, ?)"_s,
         {marker, paragraphs.isEmpty() ? QByteArray() : MakeValueDocument(paragraphs), plainText});
  }

  // An editor holding one paragraph per entry, all in text style styleNo.
  std::unique_ptr<rv::TRichViewEdit> Page(const QStringList& paragraphs, int styleNo = 0) {
    auto editor = std::make_unique<rv::TRichViewEdit>(nullptr, &style);
    for (const QString& paragraph : paragraphs) editor->RVData()->AddNL(paragraph, styleNo, 0);
    editor->Format();
    return editor;
  }

  static QString Text(const rv::TRichViewEdit& editor) { return editor.RVData()->GetPlainText(); }

  rv::TRVStyle style;
  TOutputRegistry outputs;
  std::unique_ptr<TCompileSession> session;
};

struct TextCase {
  const char* name;
  QString in;
  QString out;
};

TEST_F(CompileVariablesTest, EveryMarkerInADocumentIsReplacedWhateverItsCase) {
  auto page = Page({u"About [$Product]: [$PRODUCT] and [$product]."_s, u"[$Unknown] stays"_s});
  session->ReplaceVariables(*page);
  EXPECT_EQ(Text(*page), u"About Zeruzi: Zeruzi and Zeruzi.\r\n[$Unknown] stays"_s);
  EXPECT_TRUE(Logged(u"Overall=3"_s));
}

TEST_F(CompileVariablesTest, APlainTextValueOfTwoParagraphsTakesTheStyleOfTheTextItIsTypedIn) {
  auto page = Page({u"Before [$Two] after"_s}, 1);
  session->ReplaceVariables(*page);
  const QString text = Text(*page);
  EXPECT_TRUE(text.contains(u"First line"_s)) << text.toStdString();
  EXPECT_TRUE(text.contains(u"Second line"_s)) << text.toStdString();
  EXPECT_FALSE(text.contains(u"[$Two]"_s));
  const rv::TCustomRVData& data = *page->RVData();
  for (int i = 0; i < data.ItemCount(); ++i) {
    if (data.GetItemText(i).contains(u"line"_s)) {
      EXPECT_EQ(data.GetItemStyle(i), 1) << data.GetItemText(i).toStdString();
    }
  }
}

// A title the Global Changes command gave a variable: the marker is a text
// item of its own at the end of the paragraph (and, in the second case, the
// start). The value must take the marker's place, not the paragraph's start.
TEST_F(CompileVariablesTest, AMarkerThatIsAWholeItemIsReplacedInPlace) {
  const TextCase cases[] = {
      {"at the end", u"Welcome to |[$Product]"_s, u"Welcome to Zeruzi\r\nNext"_s},
      {"in the middle", u"Welcome to |[$Product]| today"_s, u"Welcome to Zeruzi today\r\nNext"_s},
      {"at the start", u"[$Product]| welcomes you"_s, u"Zeruzi welcomes you\r\nNext"_s},
      {"plain-text value at the end", u"About |[$Two]"_s, u"About First line\r\nSecond line\r\nNext"_s},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto page = std::make_unique<rv::TRichViewEdit>(nullptr, &style);
    const QStringList items = c.in.split(u'|');
    for (int i = 0; i < items.size(); ++i) {
      if (i == 0) page->RVData()->AddNL(items[i], 1, 0);
      else page->RVData()->Add(items[i], 1);
    }
    page->RVData()->AddNL(u"Next"_s, 0, 0);
    page->Format();
    session->ReplaceVariables(*page);
    EXPECT_EQ(Text(*page), c.out);
  }
}

// Insert Variable puts a marker in as a text item of its own, in a style that
// shows it blue on yellow in the editor; a plain-text value takes the style of
// the text around the marker instead.
TEST_F(CompileVariablesTest, APlainTextValueInAMarkerStyleTakesTheStyleOfTheTextAroundIt) {
  rv::TFontInfo marker = style.TextStyles[0];
  marker.StyleName = u"Variable"_s;
  marker.Color = rv::TColor(0xFF0000);
  marker.BackColor = rv::TColor(0x00FFFF);
  marker.Protection = rv::rvprStyleProtect | rv::rvprModifyProtect | rv::rvprConcateProtect | rv::rvprSticking;
  style.TextStyles.append(marker);
  const int markerStyle = int(style.TextStyles.size()) - 1;
  Exec(u"UPDATE Variables SET PlainText = 1 WHERE Variable = '[$Product]'"_s);
  struct StyleCase {
    const char* name;
    QString before;  // "" when the marker starts its paragraph
    int beforeStyle;
    QString after;  // "" when the marker ends it
    int afterStyle;
    QString text;
    int valueStyle;
  };
  const StyleCase cases[] = {
      {"after text", u"Version "_s, 1, u" "_s, 0, u"Version Zeruzi \r\nNext"_s, 1},
      {"at the paragraph's start", {}, 0, u" is here"_s, 1, u"Zeruzi is here\r\nNext"_s, 1},
      {"alone in its paragraph", {}, 0, {}, 0, u"Zeruzi\r\nNext"_s, 0},
  };
  for (const StyleCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto page = std::make_unique<rv::TRichViewEdit>(nullptr, &style);
    rv::TCustomRVData& data = *page->RVData();
    if (!c.before.isEmpty()) data.AddNL(c.before, c.beforeStyle, 0);
    if (c.before.isEmpty()) data.AddNL(u"[$Product]"_s, markerStyle, 0);
    else data.Add(u"[$Product]"_s, markerStyle);
    if (!c.after.isEmpty()) data.Add(c.after, c.afterStyle);
    data.AddNL(u"Next"_s, 0, 0);
    page->Format();
    session->ReplaceVariables(*page);
    EXPECT_EQ(Text(*page), c.text);
    for (int i = 0; i < data.ItemCount(); ++i) {
      if (data.GetItemText(i).contains(u"Zeruzi"_s)) { EXPECT_EQ(data.GetItemStyle(i), c.valueStyle); }
    }
  }
}

// A value that cannot be read, inserted as a document or as plain text: the
// page keeps everything it had, marker included, and the session names the
// page and the variable once for the warning at the end of the compile.
TEST_F(CompileVariablesTest, AValueThatCannotBeInsertedLeavesThePageAndIsNamedOnce) {
  for (const bool plainText : {false, true}) {
    SCOPED_TRACE(plainText ? "plain text" : "document");
    Exec(u"DELETE FROM Variables WHERE Variable = '[$Bad]'"_s);
    Exec(u"INSERT INTO Variables (Variable, ReplaceWith, PlainText) VALUES (?, ?, ?)"_s,
         {u"[$Bad]"_s, QByteArray::fromHex("00112233445566778899AABBCCDDEEFF0102030405"), plainText});
    session->VariableWarnings.clear();
    auto page = Page({u"About [$Product]: [$Bad] twice [$BAD]."_s, u"Second paragraph"_s});
    session->ReplaceVariables(*page, u"Welcome"_s);
    EXPECT_EQ(Text(*page), u"About Zeruzi: [$Bad] twice [$BAD].\r\nSecond paragraph"_s);
    EXPECT_EQ(session->VariableWarnings, QStringList{u"Welcome ([$Bad])"_s});
    EXPECT_TRUE(Logged(u"InsertRVFFromStreamEd F8AN29 exception"_s));
  }
}

TEST_F(CompileVariablesTest, AValueHoldingItsOwnMarkerIsInsertedOncePerMarker) {
  const TextCase cases[] = {
      {"own marker", u"[$Self] and [$Self]"_s, u"x[$Self] and x[$Self]"_s},
      {"own name, plain text", u"ACME sells; acme ships."_s, u"ACME Corporation sells; ACME Corporation ships."_s},
      {"own name at the end", u"Made by ACME"_s, u"Made by ACME Corporation"_s},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto page = Page({c.in});
    session->ReplaceVariables(*page);
    EXPECT_EQ(Text(*page), c.out);
  }
}

TEST_F(CompileVariablesTest, TextsGetTheirMarkersReplacedOnOneLine) {
  QString many, manyReplaced;
  for (int i = 0; i < 25; ++i) {
    many += u"[$Product] "_s;
    manyReplaced += u"Zeruzi "_s;
  }
  const TextCase cases[] = {
      {"one marker", u"Welcome to [$Product]!"_s, u"Welcome to Zeruzi!"_s},
      {"two paragraphs become one line", u"A [$Two] B"_s, u"A First line Second line B"_s},
      {"first marker names nothing", u"[$Nothing] and [$Product]"_s, u"[$Nothing] and Zeruzi"_s},
      {"empty value", u"[$Blank] and [$Product]"_s, u"[$Blank] and Zeruzi"_s},
      {"value holding its own marker", u"[$Self] / [$Self]"_s, u"x[$Self] / x[$Self]"_s},
      {"known then unknown", u"[$Product] and [$Nothing]"_s, u"Zeruzi and [$Nothing]"_s},
      {"texts compare the marker exactly", u"[$PRODUCT]"_s, u"[$PRODUCT]"_s},
      {"unclosed marker", u"Cost [$Product and more"_s, u"Cost [$Product and more"_s},
      {"25 markers", many, manyReplaced},
      {"no marker", u"Plain title"_s, u"Plain title"_s},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(session->ReplaceAllDmVariables(c.in), c.out);
  }
  EXPECT_EQ(session->ReplaceDmVariables(u"[$Product] [$Product]"_s), u"Zeruzi [$Product]"_s) << "one pass, one marker";
}

TEST_F(CompileVariablesTest, ATranslationUsesOnlyItsOwnValues) {
  const QVariant productId = Value(u"SELECT ID FROM Variables WHERE Variable = '[$Product]'"_s);
  OpenTranslation();
  ExecTr(u"INSERT INTO TranslatedVariables (ID, TrLanguage, Variable, ReplaceWithTranslated) VALUES (?, ?, ?, ?)"_s,
       {productId, u"French"_s, u"[$Product]"_s, MakeValueDocument({u"Zéruzi"_s})});
  session->TranslationLanguage = u"French"_s;
  session->CompileTranslation = true;

  EXPECT_EQ(session->ReplaceAllDmVariables(u"[$Product] / [$Two]"_s), u"Zéruzi / [$Two]"_s)
      << "a variable without a translated row keeps its marker";
  auto page = Page({u"[$product] [$Two]"_s});
  session->ReplaceVariables(*page);
  EXPECT_EQ(Text(*page), u"Zéruzi [$Two]"_s);
}

}  // namespace
}  // namespace zeruzi::test
