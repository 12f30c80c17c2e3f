// rvxml_test.cpp
//
// The XML tree (reading and writing rules, hostile input) and the rich-text
// XML form over it: the edge cases of items, tables, markers, defaults and
// the style sheet as tables of cases, style loading modes, a failed load that
// leaves the editor unchanged, and the round trip RVF → XML → RVF of the
// document holding every item kind.
#include "platform/richview/xml/richviewxml.h"

#include "platform/richview/richviewedit.h"
#include "platform/richview/rvcontrol.h"
#include "platform/richview/rvtable.h"
#include "platform/richview/xml/rvcontroltext.h"
#include "platform/richview/xml/rvxmlbase.h"
#include "rv_fixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace zeruzi::rv {
namespace {

// ------------------------------------------------------------------ XML tree

TEST(XMLTree, ReadingRules) {
  struct TCase {
    const char* Name;
    QByteArray Xml;
    std::function<void(const TXMLTree&)> Check;
  };
  const QByteArray decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
  const std::vector<TCase> cases = {
      {"empty element forms", decl + "<r><a/><b /><c></c></r>",
       [](const TXMLTree& t) {
         const TXMLTag* r = t.Items.GetTag(0);
         ASSERT_EQ(r->Items.Count(), 3);
         for (int i = 0; i < 3; ++i) {
           EXPECT_TRUE(r->Items.GetTag(i)->Text.isEmpty());
           EXPECT_EQ(r->Items.GetTag(i)->Items.Count(), 0);
         }
         const QList<QByteArray> lines = t.SaveToLines(false);
         EXPECT_EQ(lines.at(1), QByteArray("<a />"));
         EXPECT_EQ(lines.at(3), QByteArray("<c />"));
       }},
      {"last text segment wins", decl + "<a>x<b/>y</a>",
       [](const TXMLTree& t) {
         const TXMLTag* a = t.Items.GetTag(0);
         EXPECT_EQ(a->Text, QStringLiteral("y"));
         EXPECT_EQ(a->Items.Count(), 1);
       }},
      {"raw CR LF and TAB read as spaces, references stay", decl + "<a>one\r\ntwo\tthree&#13;&#10;four</a>",
       [](const TXMLTree& t) { EXPECT_EQ(t.Items.GetTag(0)->Text, QStringLiteral("one two three\r\nfour")); }},
      {"UTF-8 text", decl + "<text>\xC3\xA9</text>",
       [](const TXMLTree& t) { EXPECT_EQ(t.Items.GetTag(0)->Text, QString::fromUtf8("é")); }},
      {"8-bit document with a code page", "<?xml version=\"1.0\" encoding=\"windows-1250\"?><a><text>\x8A</text><utext>&#8364;</utext></a>",
       [](const TXMLTree& t) {
         EXPECT_EQ(t.Encoding, QStringLiteral("windows-1250"));
         EXPECT_EQ(t.Items.GetTag(0)->Items.GetTag(0)->Text, QString(QChar(0x160)));
         const TXMLTag* u = t.Items.GetTag(0)->Items.GetTag(1);
         EXPECT_EQ(u->Text, QString(QChar(0x20AC)));
         EXPECT_EQ(u->TextKind, 1);
       }},
      {"comment before the root", decl + "<!-- note --><root/><second/>",
       [](const TXMLTree& t) {
         ASSERT_GE(t.Items.Count(), 1);
         EXPECT_EQ(t.Items.GetTag(0)->Name, QStringLiteral("root"));
         EXPECT_EQ(t.SaveToLines(false).size(), 1);
       }},
      {"CDATA is flagged and kept as it stands", decl + "<a><![CDATA[<b>&amp;]]></a>",
       [](const TXMLTree& t) {
         EXPECT_EQ(t.Items.GetTag(0)->Text, QStringLiteral("<b>&amp;"));
         EXPECT_TRUE(t.Items.GetTag(0)->IsCData);
       }},
      {"unterminated CDATA ends reading", decl + "<a><b>kept</b><![CDATA[never",
       [](const TXMLTree& t) {
         ASSERT_EQ(t.Items.Count(), 1);
         EXPECT_EQ(t.Items.GetTag(0)->Items.GetTag(0)->Text, QStringLiteral("kept"));
       }},
      {"malformed input keeps the tree so far", decl + "<a><b>1</b><c x=></a>",
       [](const TXMLTree& t) {
         ASSERT_EQ(t.Items.Count(), 1);
         EXPECT_EQ(t.Items.GetTag(0)->Items.GetTag(0)->Text, QStringLiteral("1"));
       }},
      {"no DTD and no entity expansion",
       "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY x \"boom\">]><a>&x;</a>",
       [](const TXMLTree& t) {
         for (int i = 0; i < t.Items.Count(); ++i) EXPECT_FALSE(t.Items.GetTag(i)->Text.contains(QLatin1String("boom")));
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TXMLTree tree;
    tree.Parse(c.Xml);
    c.Check(tree);
  }
}

TEST(XMLTree, WritingRules) {
  TXMLTree tree;
  TXMLTag* root = tree.Items.AddTag(QStringLiteral("root"), &tree, &tree);
  TXMLTag* child = root->Items.AddTag(QStringLiteral("child"), root, &tree);
  child->Attr.AddAttr(QStringLiteral("v"), QStringLiteral("a<b>&c\""));
  TXMLTag* grand = child->Items.AddTag(QStringLiteral("text"), child, &tree);
  grand->Text = QStringLiteral("line\r\nnext\t\u00E9");
  const QByteArray bytes = tree.SaveToBytes(true);
  EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<root>\r\n\t<child v=\"a&lt;b&gt;&amp;c&quot;\">\r\n"
                               "\t\t<text>line&#13;&#10;next&#9;\xC3\xA9</text>\r\n\t</child>\r\n</root>\r\n"))
      << bytes.constData();
  TXMLTree back;
  back.Parse(bytes);
  const TXMLTag* c = back.Items.GetTag(0)->Items.GetTag(0);
  EXPECT_EQ(c->AttrValue(QStringLiteral("V")), QStringLiteral("a<b>&c\""));
  EXPECT_EQ(c->Items.GetTag(0)->Text, grand->Text);

  // An 8-bit document writes Unicode text above 255 as references.
  TXMLTree eight(QStringLiteral("windows-1252"));
  TXMLTag* u = eight.Items.AddTag(QStringLiteral("utext"), &eight, &eight);
  u->TextKind = 1;
  u->Text = QStringLiteral("\u00E9\u20AC&");
  EXPECT_EQ(eight.SaveToLines(false).at(0), QByteArray("<utext>\xE9&#8364;&amp;</utext>"));
}

TEST(XMLTree, DeepNestingIsBounded) {
  QByteArray deep = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  TXMLTree tree;
  tree.Parse(deep);
  int depth = 0;
  for (const TXMLTag* t = tree.Items.GetTag(0); t; t = t->Items.GetTag(0)) ++depth;
  EXPECT_LE(depth, TXMLTree::kMaxDepth);
}

// ------------------------------------------------------------------ rich-text XML form

QByteArray SaveXml(TCustomRichView& view, std::function<void(TRichViewXML&)> setup = {}) {
  TRichViewXML xml;
  xml.RichView = &view;
  if (setup) setup(xml);
  return xml.SaveToBytes();
}

TXMLTag* DocumentOf(TXMLTree& tree) { return tree.Items.GetTag(0)->Items.FindTagByName(QStringLiteral("document")); }

void AddStyles(TRVStyle& style, int text, int para) {
  style.TextStyles.resize(1);
  style.ParaStyles.resize(1);
  for (int i = 1; i < text; ++i) {
    TFontInfo f;
    f.Size = 10 + i;
    style.TextStyles.push_back(f);
  }
  for (int i = 1; i < para; ++i) {
    TParaInfo p;
    p.LeftIndent = 10 * i;
    style.ParaStyles.push_back(p);
  }
}

TEST(RichViewXML, ItemEdgeCases) {
  RegisterGenericControlClasses();
  struct TCase {
    const char* Name;
    std::function<void(TRichView&)> Build;
    std::function<void(TXMLTree&)> CheckXml;  // may be empty
    std::function<void(TRichView&)> CheckBack;
  };
  const std::vector<TCase> cases = {
      {"placement attributes",
       [](TRichView& v) {
         AddStyles(*v.Style(), 2, 3);
         v.RVData()->AddNL(QStringLiteral("a"), 0, 0);
         v.RVData()->Add(QStringLiteral("b"), 1);
         v.RVData()->AddNL(QStringLiteral("c"), 0, 0);
         v.RVData()->GetItem(2)->BR = true;
         v.RVData()->AddNL(QStringLiteral("d"), 0, 2);
       },
       [](TXMLTree& t) {
         const TXMLTag* d = DocumentOf(t);
         const TXMLTag* b = d->Items.GetTag(1);
         EXPECT_EQ(b->AttrValue(QStringLiteral("br")), QStringLiteral("0"));
         EXPECT_EQ(b->AttrValue(QStringLiteral("textstyleno")), QStringLiteral("1"));
         EXPECT_FALSE(b->Attr.FindAttrByName(QStringLiteral("parastyleno")));
         EXPECT_EQ(d->Items.GetTag(2)->AttrValue(QStringLiteral("newpara")), QStringLiteral("0"));
         EXPECT_EQ(d->Items.GetTag(3)->AttrValue(QStringLiteral("parastyleno")), QStringLiteral("2"));
       },
       [](TRichView& v) {
         EXPECT_EQ(test::DumpItems(*v.RVData()), QStringLiteral("\"a\" \"b\"s1 / \"c\" | \"d\""));
         EXPECT_EQ(v.RVData()->GetItemPara(3), 2);
       }},
      {"2 x 3 table with a column span",
       [](TRichView& v) {
         auto t = std::make_unique<TRVTableItemInfo>(2, 3);
         t->MergeCells(0, 0, 2, 1, true);
         t->Cells(0, 0)->Clear();
         t->Cells(0, 0)->AddNL(QStringLiteral("wide"), 0, 0);
         t->Cells(1, 2)->Clear();
         t->Cells(1, 2)->AddNL(QStringLiteral("C2"), 0, 0);
         v.RVData()->AddItem(std::move(t));
       },
       [](TXMLTree& t) {
         const TXMLTag* table = DocumentOf(t)->Items.GetTag(0);
         ASSERT_EQ(table->Items.Count(), 2);
         for (int r = 0; r < 2; ++r) EXPECT_EQ(table->Items.GetTag(r)->Items.Count(), 3);
         const TXMLTag* row0 = table->Items.GetTag(0);
         EXPECT_EQ(row0->Items.GetTag(0)->AttrValue(QStringLiteral("colspan")), QStringLiteral("2"));
         EXPECT_EQ(row0->Items.GetTag(1)->Attr.Count() + row0->Items.GetTag(1)->Items.Count(), 0);
       },
       [](TRichView& v) {
         ASSERT_EQ(v.RVData()->GetItem(0)->Kind(), TRVItemKind::Table);
         const auto* t = static_cast<const TRVTableItemInfo*>(v.RVData()->GetItem(0));
         ASSERT_TRUE(t->Cells(0, 0));
         EXPECT_EQ(t->Cells(0, 0)->ColSpan, 2);
         EXPECT_EQ(t->Cells(0, 1), nullptr);
         EXPECT_EQ(t->Cells(0, 0)->GetPlainText(), QStringLiteral("wide"));
         EXPECT_EQ(t->Cells(1, 2)->GetPlainText(), QStringLiteral("C2"));
       }},
      {"markers with start 0 and restart",
       [](TRichView& v) {
         TRVListInfo list;
         list.Levels.push_back(TRVListLevel());
         list.Levels[0].ListType = rvlstDecimal;
         list.Levels[0].FormatString = QStringLiteral("%0:s.");
         v.Style()->ListStyles.push_back(list);
         v.RVData()->AddItem(std::make_unique<TRVMarkerItemInfo>(0, 0, 0, true));
         v.RVData()->Add(QStringLiteral("zero"), 0);
         v.RVData()->AddItem(std::make_unique<TRVMarkerItemInfo>(0, 0, 1, false));
         v.RVData()->Add(QStringLiteral("one"), 0);
       },
       [](TXMLTree& t) {
         const TXMLTag* d = DocumentOf(t);
         EXPECT_EQ(d->Items.GetTag(0)->AttrValue(QStringLiteral("start")), QStringLiteral("0"));
         EXPECT_EQ(d->Items.GetTag(0)->AttrValue(QStringLiteral("usestart")), QStringLiteral("1"));
         EXPECT_FALSE(d->Items.GetTag(2)->Attr.FindAttrByName(QStringLiteral("start")));
       },
       [](TRichView& v) {
         const auto* m = static_cast<const TRVMarkerItemInfo*>(v.RVData()->GetItem(0));
         EXPECT_EQ(m->StartFrom, 0);
         EXPECT_TRUE(m->Reset);
         EXPECT_EQ(m->DisplayString, QStringLiteral("0."));
         EXPECT_EQ(static_cast<const TRVMarkerItemInfo*>(v.RVData()->GetItem(2))->DisplayString, QStringLiteral("1."));
       }},
      {"control data with angle brackets",
       [](TRichView& v) {
         auto c = std::make_unique<TRVGenericControl>(QStringLiteral("TLabel"));
         c->Caption = QStringLiteral("a <b> c");
         v.RVData()->AddControl(QStringLiteral("lbl"), std::move(c), 0, rvvaBaseline);
       },
       [](TXMLTree& t) {
         const QString data = DocumentOf(t)->Items.GetTag(0)->AttrValue(QStringLiteral("data"));
         EXPECT_TRUE(data.contains(QLatin1String("[$TQCLOSEDBRACE]b[$TQOPENBRACE]"))) << data.toStdString();
         EXPECT_FALSE(data.contains(QLatin1Char('<')));
       },
       [](TRichView& v) {
         QString name, tag;
         TRVControl* ctrl = nullptr;
         TRVVAlign va;
         ASSERT_TRUE(v.RVData()->GetControlInfo(0, name, ctrl, va, tag));
         EXPECT_EQ(name, QStringLiteral("lbl"));
         EXPECT_EQ(ctrl->ClassName(), QStringLiteral("TLabel"));
         EXPECT_EQ(ctrl->Caption, QStringLiteral("a <b> c"));
       }},
      {"page break, checkpoint and line",
       [](TRichView& v) {
         v.RVData()->AddNL(QStringLiteral("a"), 0, 0);
         v.RVData()->AddCheckpoint(QStringLiteral("cp"), QStringLiteral("t"), false);
         v.RVData()->AddNL(QStringLiteral("b"), 0, 0);
         v.RVData()->GetItem(1)->PageBreakBefore = true;
         v.RVData()->AddBreak(3, rvbsDashed, clRed);
       },
       {},
       [](TRichView& v) {
         EXPECT_TRUE(v.RVData()->GetItem(1)->PageBreakBefore);
         ASSERT_TRUE(v.RVData()->GetItem(1)->Checkpoint);
         EXPECT_EQ(v.RVData()->GetItem(1)->Checkpoint->Name, QStringLiteral("cp"));
         EXPECT_FALSE(v.RVData()->GetItem(1)->Checkpoint->RaiseEvent);
         int width = 0;
         TRVBreakStyle style;
         TColor color;
         QString tag;
         ASSERT_TRUE(v.RVData()->GetBreakInfo(2, width, style, color, tag));
         EXPECT_EQ(width, 3);
         EXPECT_EQ(style, rvbsDashed);
         EXPECT_EQ(color, clRed);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TRichView source;
    c.Build(source);
    source.Format();
    const QByteArray bytes = SaveXml(source);
    if (c.CheckXml) {
      TXMLTree tree;
      tree.Parse(bytes);
      c.CheckXml(tree);
    }
    TRichView back;
    TRichViewXML xml;
    xml.RichView = &back;
    ASSERT_TRUE(xml.LoadFromBytes(bytes)) << xml.ErrorText().toStdString();
    c.CheckBack(back);
  }
}

TEST(RichViewXML, ReadingEdgeCases) {
  struct TCase {
    const char* Name;
    QByteArray Document;  // children of "document"
    QString Expected;     // DumpItems after the load
    std::function<void(TRichView&)> Extra = {};
  };
  const QByteArray style =
      "<style><font /><font size=\"12\" /><para /><para leftindent=\"1\" /><para leftindent=\"2\" />"
      "<para leftindent=\"3\" /></style>";
  const std::vector<TCase> cases = {
      {"first item continuing starts a paragraph", "<text br=\"0\">a</text><text br=\"0\">b</text>", "\"a\" \"b\""},
      {"page break through a line break", "<text>a</text><pagebreak /><linebreak /><text>b</text>", "\"a\" | \"b\"",
       [](TRichView& v) { EXPECT_TRUE(v.RVData()->GetItem(1)->PageBreakBefore); }},
      {"a table without rows is skipped", "<table rows=\"0\" cols=\"2\" /><text>after</text>", "\"after\""},
      {"default paragraph style", "<default parastyleno=\"3\" /><text>a</text><text parastyleno=\"1\">b</text>",
       "\"a\" | \"b\"",
       [](TRichView& v) {
         EXPECT_EQ(v.RVData()->GetItemPara(0), 3);
         EXPECT_EQ(v.RVData()->GetItemPara(1), 1);
       }},
      {"unknown elements are skipped", "<text>a</text><frobnicate x=\"1\"><text>no</text></frobnicate>", "\"a\""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TRichView view;
    TRichViewXML xml;
    xml.RichView = &view;
    ASSERT_TRUE(xml.LoadFromBytes("<rvxml>" + style + "<document>" + c.Document + "</document></rvxml>"))
        << xml.ErrorText().toStdString();
    EXPECT_EQ(test::DumpItems(*view.RVData()), c.Expected);
    if (c.Extra) c.Extra(view);
  }
}

TEST(RichViewXML, StyleSheetDefaultsAndModes) {
  TRichView source;
  TRVStyle& s = *source.Style();
  s.TextStyles[0].StyleName = QStringLiteral("Normal");
  s.TextStyles[0].Unicode = false;
  TParaInfo tabs;
  tabs.Tabs = {{100, rvtaLeft, QString()}, {300, rvtaRight, QStringLiteral(".")}};
  s.ParaStyles.push_back(tabs);
  TFontInfo spaced;
  spaced.CharSpacing = 128;
  s.TextStyles.push_back(spaced);
  s.TextStyles.push_back(TFontInfo());
  source.RVData()->AddNL(QStringLiteral("x"), 2, 1);
  TXMLTree tree;
  tree.Parse(SaveXml(source));
  const TXMLTag* style = tree.Items.GetTag(0)->Items.FindTagByName(QStringLiteral("style"));
  ASSERT_TRUE(style);
  const TXMLTag* font0 = style->Items.GetTag(0);
  ASSERT_EQ(font0->Attr.Count(), 2);
  EXPECT_EQ(font0->AttrValue(QStringLiteral("name")), QStringLiteral("Normal"));
  EXPECT_EQ(font0->AttrValue(QStringLiteral("unicode")), QStringLiteral("1"));
  EXPECT_EQ(style->Items.GetTag(1)->AttrValue(QStringLiteral("charspacing")), QStringLiteral("128"));
  const TXMLTag* para1 = style->Items.GetTag(4);
  ASSERT_EQ(para1->Items.Count(), 2);
  EXPECT_EQ(para1->Items.GetTag(0)->Attr.Count(), 1);
  EXPECT_EQ(para1->Items.GetTag(1)->AttrValue(QStringLiteral("align")), QStringLiteral("right"));
  EXPECT_EQ(para1->Items.GetTag(1)->AttrValue(QStringLiteral("leader")), QStringLiteral("."));

  // Replace: the editor ends with the file's three text styles, Unicode on.
  {
    TRichView target;
    AddStyles(*target.Style(), 10, 1);
    TRichViewXML xml;
    xml.RichView = &target;
    ASSERT_TRUE(xml.LoadFromBytes(SaveXml(source)));
    EXPECT_EQ(target.Style()->TextStyles.size(), 3);
    EXPECT_TRUE(target.Style()->TextStyles[0].Unicode);
    EXPECT_EQ(target.Style()->TextStyles[1].CharSpacing, 128);
    EXPECT_EQ(target.Style()->ParaStyles[1].Tabs, tabs.Tabs);
    EXPECT_EQ(target.RVData()->GetItemStyle(0), 2);
  }
  // Ignore: the editor's styles stay even though the file has a style sheet.
  {
    TRichView target;
    AddStyles(*target.Style(), 10, 3);
    TRichViewXML xml;
    xml.RichView = &target;
    xml.StyleLoadingMode = slmIgnore;
    ASSERT_TRUE(xml.LoadFromBytes(SaveXml(source)));
    EXPECT_EQ(target.Style()->TextStyles.size(), 10);
    EXPECT_EQ(target.RVData()->GetItemStyle(0), 2);
  }
  // Merge: equal styles are reused, the spaced one appended, numbers follow.
  {
    TRichView target;
    TRichViewXML xml;
    xml.RichView = &target;
    xml.StyleLoadingMode = slmMerge;
    ASSERT_TRUE(xml.LoadFromBytes(SaveXml(source)));
    const int styleNo = target.RVData()->GetItemStyle(0);
    EXPECT_EQ(target.Style()->TextStyles[styleNo].CharSpacing, 0);
    EXPECT_EQ(target.Style()->ParaStyles[target.RVData()->GetItemPara(0)].Tabs, tabs.Tabs);
  }
  // A "$" hexadecimal integer reads as the same number.
  {
    TRichView target;
    TRichViewXML xml;
    xml.RichView = &target;
    ASSERT_TRUE(xml.LoadFromBytes("<rvxml><style><font charspacing=\"$80\" /><para /></style><document /></rvxml>"));
    EXPECT_EQ(target.Style()->TextStyles[0].CharSpacing, 128);
  }
}

TEST(RichViewXML, BadContentLeavesTheEditorUnchanged) {
  const QByteArray cases[] = {
      "<rvxml><style><font color=\"notacolour\" /><para /></style><document><text>x</text></document></rvxml>",
      "<rvxml><document><text textstyleno=\"99\">x</text></document></rvxml>",
      "<rvxml><document><bullet img=\"3\" /></document></rvxml>",
      "<rvxml><document><text>a</text><break color=\"??\" /></document></rvxml>",
  };
  for (const QByteArray& bytes : cases) {
    SCOPED_TRACE(bytes.constData());
    TRichView view;
    view.RVData()->AddNL(QStringLiteral("keep"), 0, 0);
    const int styles = view.Style()->TextStyles.size();
    TRichViewXML xml;
    xml.RichView = &view;
    EXPECT_FALSE(xml.LoadFromBytes(bytes));
    EXPECT_FALSE(xml.ErrorText().isEmpty());
    EXPECT_EQ(view.RVData()->GetPlainText(), QStringLiteral("keep"));
    EXPECT_EQ(view.Style()->TextStyles.size(), styles);
  }
}

TEST(RichViewXML, PicturesToFiles) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.path() + QLatin1Char('/');
  {
    QFile taken(folder + QStringLiteral("Image1.bmp"));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
  }
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(Qt::green);
  const TRVGraphic bmp = TRVGraphic::FromImage(image, QStringLiteral("TBitmap"));
  TRichView view;
  view.RVData()->AddPicture(QString(), bmp, 0, rvvaBaseline);
  view.RVData()->AddPicture(QString(), bmp, -1, rvvaBaseline);
  TRichViewXML xml;
  xml.RichView = &view;
  xml.SaveImgToFiles = true;
  xml.BaseFilePath = folder;
  const QByteArray bytes = xml.SaveToBytes();
  EXPECT_TRUE(bytes.contains("imgsource=\"Image2.bmp\"")) << bytes.constData();
  EXPECT_TRUE(bytes.contains("imgsource=\"Image3.bmp\""));
  EXPECT_FALSE(bytes.contains("img=\""));
  TRichView back;
  xml.RichView = &back;
  ASSERT_TRUE(xml.LoadFromBytes(bytes)) << xml.ErrorText().toStdString();
  ASSERT_EQ(back.RVData()->ItemCount(), 2);
  EXPECT_EQ(static_cast<const TRVGraphicItemInfo*>(back.RVData()->GetItem(1))->Graphic.Data, bmp.Data);
  // A file name never leads out of the folder.
  ASSERT_FALSE(xml.LoadFromBytes("<rvxml><document><image imgsource=\"../../etc/passwd\" /></document></rvxml>"));
}

TEST(RichViewXML, MetaIsCarriedToTheNextSave) {
  TRichView view;
  TRichViewXML xml;
  xml.RichView = &view;
  ASSERT_TRUE(xml.LoadFromBytes("<rvxml><meta><author>Ann</author></meta><document /></rvxml>"));
  TXMLTree tree;
  tree.Parse(xml.SaveToBytes());
  const TXMLTag* root = tree.Items.GetTag(0);
  EXPECT_EQ(root->Items.GetTag(0)->Name, QStringLiteral("meta"));
  ASSERT_TRUE(xml.LoadFromBytes("<rvxml><document /></rvxml>"));
  tree.Parse(xml.SaveToBytes());
  EXPECT_FALSE(tree.Items.GetTag(0)->Items.FindTagByName(QStringLiteral("meta")));
}

TEST(RichViewXML, ControlTextForm) {
  TStoredProperties bag;
  bag.push_back({QStringLiteral("Caption"), TStoredValue::FromString(QStringLiteral("It's \u00E9\r\nok"))});
  bag.push_back({QStringLiteral("Width"), TStoredValue::FromInt(-12)});
  bag.push_back({QStringLiteral("Ratio"), TStoredValue::FromDouble(2)});
  bag.push_back({QStringLiteral("Visible"), TStoredValue::FromBool(false)});
  bag.push_back({QStringLiteral("Cursor"), TStoredValue::FromIdent(QStringLiteral("crHandPoint"))});
  bag.push_back({QStringLiteral("Anchors"), TStoredValue::FromSet({QStringLiteral("akLeft"), QStringLiteral("akTop")})});
  bag.push_back({QStringLiteral("Lines"), TStoredValue::FromStringList({QStringLiteral("a"), QStringLiteral("b'c")})});
  bag.push_back({QStringLiteral("Points"), TStoredValue::FromNumbers({1.5, 2, -3})});
  bag.push_back({QStringLiteral("Picture.Data"), TStoredValue::FromBinary(QStringLiteral("TPNGObject"), "\x01\x02\xFF")});
  TStoredProperties item;
  item.push_back({QStringLiteral("Name"), TStoredValue::FromString(QStringLiteral("spot"))});
  bag.push_back({QStringLiteral("Spots"), TStoredValue::FromCollection({item, item})});
  const QString text = StoredPropertiesToText(QStringLiteral("TThing"), bag);
  QString cls;
  TStoredProperties back;
  ASSERT_TRUE(TextToStoredProperties(text, cls, back)) << text.toStdString();
  EXPECT_EQ(cls, QStringLiteral("TThing"));
  EXPECT_TRUE(back == bag) << text.toStdString();
  for (const char* bad : {"", "object", "object X\n  A = \nend", "object X\n  A = 'open\nend", "object X\n  A = (1 'x')\nend"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(TextToStoredProperties(QString::fromLatin1(bad), cls, back));
  }
}

TEST(RichViewXML, EveryKindDocumentSurvivesRvfXmlRvf) {
  test::RegisterTestControls();
  RegisterGenericControlClasses();
  TRichView source;
  test::BuildEveryKindDocument(source);
  source.Format();
  TRichViewXML xml;
  xml.RichView = &source;
  const QByteArray bytes = xml.SaveToBytes();
  TRichView back;
  xml.RichView = &back;
  ASSERT_TRUE(xml.LoadFromBytes(bytes)) << xml.ErrorText().toStdString();
  EXPECT_EQ(test::DumpItems(*back.RVData()), test::DumpItems(*source.RVData()));
  EXPECT_EQ(back.RVData()->GetPlainText(), source.RVData()->GetPlainText());
  // Writing the read document again gives the same XML, except that every
  // text is now in a Unicode style ("utext").
  QByteArray expected = bytes;
  expected.replace("<text", "<utext").replace("</text>", "</utext>");
  const QList<QByteArray> first = expected.split('\n'), second = xml.SaveToBytes().split('\n');
  ASSERT_EQ(second.size(), first.size());
  for (qsizetype i = 0; i < first.size(); ++i) EXPECT_EQ(second[i], first[i]) << "line " << i;
  EXPECT_EQ(back.Style()->TextStyles.size(), source.Style()->TextStyles.size());
  EXPECT_EQ(back.Style()->ListStyles.size(), source.Style()->ListStyles.size());
}

}  // namespace
}  // namespace zeruzi::rv

namespace zeruzi::rv {
namespace {

// Inputs the fuzzer found: each either fails to load and leaves the document
// alone, or loads into a document whose own XML loads again.
TEST(RichViewXML, FuzzFindings) {
  const QDir dir(QStringLiteral(ZERUZI_TEST_DATA_DIR "/richview/xml"));
  const QStringList files = dir.entryList(QDir::Files);
  if (files.isEmpty()) GTEST_SKIP() << "no fixtures";
  for (const QString& name : files) {
    SCOPED_TRACE(name.toStdString());
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TRichView view;
    view.RVData()->AddNL(QStringLiteral("before"), 0, 0);
    TRichViewXML xml;
    xml.RichView = &view;
    if (!xml.LoadFromBytes(file.readAll())) {
      EXPECT_EQ(view.RVData()->GetPlainText(), QStringLiteral("before"));
      continue;
    }
    const QByteArray again = xml.SaveToBytes();
    TRichView second;
    xml.RichView = &second;
    EXPECT_TRUE(xml.LoadFromBytes(again)) << xml.ErrorText().toStdString() << "\n" << again.constData();
  }
}

}  // namespace
}  // namespace zeruzi::rv
