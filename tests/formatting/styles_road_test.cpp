// styles_road_test.cpp
//
// The style commands as a person uses them in the real main window on the
// demo project: the Style Gallery (two roots, a new text style, a change
// stored at once and carried into every page that uses the style), the
// paragraph properties dialog, the style, font and size boxes (a text style
// over a link in a table cell asks first), the Horizontal Line command, and
// new pages made from the shipped templates.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QProcess>
#include <QFontInfo>
#include <QFileInfo>
#include <QFile>
#include <QDirIterator>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "common/demo_window_test.h"
#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "formatting/page_templates.h"
#include "formatting/paragraph_styles.h"
#include "formatting/ui/paragraph_controls.h"
#include "formatting/ui/tq_paragraph_properties.h"
#include "formatting/ui/tq_style_gallery.h"
#include "mainwindow/structure/tq_add_topic.h"
#include "mainwindow/tq_main.h"
#include "mainwindow/tq_main_road.h"
#include "mainwindow/tq_main_styles.h"
#include "pages/page_documents.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvstyle.h"
#include "platform/richview/rvtable.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/ui/scripted_responder.h"
#include "platform/db/dataset.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

class StylesRoadTest : public test::DemoWindowTest {
 protected:
  // The stored body of a page, read as the program reads it.
  std::unique_ptr<rv::TRichViewEdit> StoredBody(int pageId, const char* field = "RV") {
    auto doc = std::make_unique<rv::TRichViewEdit>();
    EXPECT_TRUE(LoadPageDocument(*doc, Scalar(u"select %1 from Topics where ID = ?"_s.arg(QLatin1String(field)),
                                              {pageId}).toByteArray()));
    return doc;
  }
  // The style box entry of that caption, chosen as a person chooses it.
  void ChooseStyle(const QString& caption) {
    QComboBox* box = window->cmbS;
    int index = -1;
    // The first entry of that caption: the default text style comes before
    // the default paragraph style of the same name.
    for (int i = 0; i < box->count() && index < 0; ++i)
      if (box->itemData(i, Qt::UserRole).toString() == caption) index = i;
    ASSERT_GE(index, 0) << caption.toStdString();
    box->setCurrentIndex(index);
    emit box->activated(index);
    QCoreApplication::processEvents();
  }
  // Selects the first word of the body.
  void SelectFirstWord() {
    StartOfBody();
    Key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
  }
  int TextStyleOfFirstItem(rv::TCustomRichViewEdit& doc) { return doc.RVData()->GetItemStyle(0); }
  // The gallery run by its menu command; script acts on the live gallery.
  void RunGallery(const std::function<void(TfrmStyleGallery&)>& script) {
    dialogs->ExpectForm(u"TfrmStyleGallery"_s, [this, script](QDialog& d) {
      auto& gallery = static_cast<TfrmStyleGallery&>(d);
      script(gallery);
      Click(gallery, "btnOK");
      return gallery.result();
    });
    window->Action(u"mnuStyleGallery"_s)->trigger();
    QCoreApplication::processEvents();
    // The window is the active one again, as after any closed dialog.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  // The cascade question belongs to another dialog; here the author says OK
  // without a backup.
  void AnswerCascadeWithOk() {
    window->StyleCommands->hooks.AskCascade = [this](const QString& changes, bool& backupFirst, bool&) {
      cascadeAsked = changes;
      backupFirst = false;
      return true;
    };
  }
  QString cascadeAsked;  // the question's count of changed styles
};

TEST_F(StylesRoadTest, TheGalleryStoresAChangeAtOnceAndTheCommandCarriesItIntoEveryPage) {
  Open();
  const int first = PageId(u"Writing pages"_s), second = PageId(u"Translations"_s);
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  Select(first);
  AnswerCascadeWithOk();
  int id = -1;
  QStringList changesSeen;
  dialogs->ExpectForm(u"TfrmGetResponse"_s, [](QDialog& d) {
    SetText(d, "editText", u"Callout"_s);
    Click(d, "btnOK");
    return d.result();
  });
  dialogs->Always(TDialogKind::MessageBox, u"IDS_STYLE_CHANGES_CASCADED_SUCCESSFULLY"_s, Ok());
  RunGallery([&](TfrmStyleGallery& g) {
    // Two roots: the default text style with the text styles, then the
    // default paragraph style with the paragraph styles.
    ASSERT_EQ(g.vtStyles->topLevelItemCount(), 2);
    EXPECT_EQ(g.vtStyles->topLevelItem(0)->childCount(), Scalar(u"select count(*) from Styles where StyleType=0"_s).toInt());
    EXPECT_EQ(g.vtStyles->topLevelItem(1)->childCount(), Scalar(u"select count(*) from Styles where StyleType=1"_s).toInt());
    Click(g, "btnAddTextStyle");
    id = g.LoadedStyleID;
    ASSERT_GT(id, 0);
    EXPECT_EQ(g.vtStyles->currentItem()->text(0), u"Callout"_s);
    EXPECT_EQ(Scalar(u"select FontName from Styles where StyleID=?"_s, {id}).toString(), u"Verdana"_s);
    EXPECT_EQ(Scalar(u"select Size from Styles where StyleID=?"_s, {id}).toInt(), 10);
    EXPECT_EQ(Scalar(u"select Charset from Styles where StyleID=?"_s, {id}).toString(), u"1"_s);
    EXPECT_EQ(Scalar(u"select StyleType from Styles where StyleID=?"_s, {id}).toInt(), 0);
    // A size change is in the row at once; two changes note the id once.
    g.cmbSize->setCurrentText(u"14"_s);
    EXPECT_EQ(Scalar(u"select Size from Styles where StyleID=?"_s, {id}).toInt(), 14);
    g.cmbSize->setCurrentText(u"12"_s);
    EXPECT_EQ(Scalar(u"select Size from Styles where StyleID=?"_s, {id}).toInt(), 12);
    changesSeen = window->StyleCommands->cascade.SL_CHANGES_STYLES;
    Shot(&g, "style-gallery");
  });
  EXPECT_EQ(changesSeen, QStringList{QString::number(id)});
  EXPECT_EQ(cascadeAsked, u"You have made changes to 1 Style."_s);
  ASSERT_TRUE(dialogs->AllConsumed());

  // The style is offered in the box and applied to a word of each page.
  SelectFirstWord();
  ChooseStyle(u"Callout"_s);
  const int onFirst = TextStyleOfFirstItem(window->PageEditors->rvScroll);
  EXPECT_EQ(window->PageEditors->rvScroll.Style()->TextStyles[onFirst].StyleName, QString::number(id));
  window->Action(u"mnuFileSaveProject"_s)->trigger();
  Select(second);
  SelectFirstWord();
  ChooseStyle(u"Callout"_s);
  window->Action(u"mnuFileSaveProject"_s)->trigger();

  // A font change in the gallery reaches both pages: the one on screen and
  // the one stored.
  RunGallery([&](TfrmStyleGallery& g) {
    for (QTreeWidgetItemIterator it(g.vtStyles); *it; ++it)
      if ((*it)->text(0) == u"Callout"_s) g.vtStyles->setCurrentItem(*it);
    ASSERT_EQ(g.LoadedStyleID, id);
    g.cmbFontname->setCurrentText(u"DejaVu Serif"_s);
  });
  window->Action(u"mnuFileSaveProject"_s)->trigger();
  EXPECT_EQ(Scalar(u"select FontName from Styles where StyleID=?"_s, {id}).toString(), u"DejaVu Serif"_s);
  for (int page : {first, second}) {
    auto stored = StoredBody(page);
    const int styleNo = TextStyleOfFirstItem(*stored);
    EXPECT_EQ(stored->Style()->TextStyles[styleNo].FontName, u"DejaVu Serif"_s) << "page " << page;
    EXPECT_EQ(stored->Style()->TextStyles[styleNo].Size, 12) << "page " << page;
  }
}

TEST_F(StylesRoadTest, AStoredFontSizeOrCharsetTheBoxesDoNotListIsWrittenBackAsStored) {
  // The gallery's command asks the real cascade question; the author
  // declines, so only the Styles rows change.
  dialogs->Always(TDialogKind::ModalForm, u"TfrmStylesCascadeChanges"_s, Cancel());
  Open();
  Select(PageId(u"Writing pages"_s));
  dialogs->ExpectForm(u"TfrmGetResponse"_s, [](QDialog& d) {
    SetText(d, "editText", u"Odd"_s);
    Click(d, "btnOK");
    return d.result();
  });
  dialogs->Always(TDialogKind::MessageBox, u"IDS_STYLE_CHANGES_CASCADED_SUCCESSFULLY"_s, Ok());
  int id = -1;
  RunGallery([&](TfrmStyleGallery& g) {
    Click(g, "btnAddTextStyle");
    id = g.LoadedStyleID;
  });
  ASSERT_GT(id, 0);
  // The row as another program version could leave it.
  zdb::TDataSet& styles = *dm->dsStyles;
  QStringList ignored;
  TTextStyleRow odd;
  odd.FontName = u"No Such Font Anywhere"_s;
  odd.Size = 13;
  odd.Charset = u"999"_s;
  ASSERT_TRUE(StoreTextStyleRow(styles, id, u"Odd"_s, odd, ignored));
  RunGallery([&](TfrmStyleGallery& g) {
    for (QTreeWidgetItemIterator it(g.vtStyles); *it; ++it)
      if ((*it)->text(0) == u"Odd"_s) g.vtStyles->setCurrentItem(*it);
    ASSERT_EQ(g.LoadedStyleID, id);
    EXPECT_EQ(g.cmbFontname->currentText(), u"No Such Font Anywhere"_s);
    EXPECT_EQ(g.cmbSize->currentText(), u"13"_s);
    Click(g, "btnBold");  // any store writes the whole row
  });
  EXPECT_TRUE(Scalar(u"select StyleBold from Styles where StyleID=?"_s, {id}).toBool());
  EXPECT_EQ(Scalar(u"select FontName from Styles where StyleID=?"_s, {id}).toString(), u"No Such Font Anywhere"_s);
  EXPECT_EQ(Scalar(u"select Size from Styles where StyleID=?"_s, {id}).toInt(), 13);
  EXPECT_EQ(Scalar(u"select Charset from Styles where StyleID=?"_s, {id}).toString(), u"999"_s);
}

TEST_F(StylesRoadTest, TheDefaultStylesAreEditedApartAndCannotBeDeleted) {
  Open();
  AnswerCascadeWithOk();
  Select(PageId(u"Writing pages"_s));
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_NO_DELETING_DEFAULT_STYLE"_s, Ok());
  dialogs->Always(TDialogKind::MessageBox, u"IDS_STYLE_CHANGES_CASCADED_SUCCESSFULLY"_s, Ok());
  const int before = Scalar(u"select count(*) from Styles"_s).toInt();
  RunGallery([&](TfrmStyleGallery& g) {
    // The default paragraph style shows its layout, border and background.
    g.vtStyles->setCurrentItem(g.vtStyles->topLevelItem(1));
    EXPECT_TRUE(g.pcStyle->isTabVisible(g.pcStyle->indexOf(g.pcStyle->tsLayout)));
    EXPECT_FALSE(g.pcStyle->isTabVisible(g.pcStyle->indexOf(g.tsFont)));
    Shot(&g, "style-gallery-paragraph");
    // Both default rows carry StyleID 0: a change here goes to the paragraph row only.
    const int textSpace = Scalar(u"select SpaceAfter from Styles where StyleType=2"_s).toInt();
    g.pcStyle->fldSpaceAfter->setValue(17);
    EXPECT_EQ(Scalar(u"select SpaceAfter from Styles where StyleType=3"_s).toInt(), 17);
    EXPECT_EQ(Scalar(u"select SpaceAfter from Styles where StyleType=2"_s).toInt(), textSpace);
    g.vtStyles->setCurrentItem(g.vtStyles->topLevelItem(0));
    Click(g, "btnDeleteStyle");
  });
  EXPECT_TRUE(dialogs->AllConsumed());
  EXPECT_EQ(Scalar(u"select count(*) from Styles"_s).toInt(), before);
}

TEST_F(StylesRoadTest, ParagraphPropertiesMakeOneNewStyleForEverySelectedParagraph) {
  Open();
  Select(PageId(u"Writing pages"_s));
  rv::TRichViewEdit& body = window->PageEditors->rvScroll;
  // The first two paragraphs in a style wider than the dialog's ranges.
  rv::TParaInfo wide;
  wide.SpaceBefore = 150;
  wide.LeftIndent = 700;
  wide.LineSpacing = 120;
  wide.Standard = true;
  const int wideNo = body.Style()->AddParaStyle(wide);
  StartOfBody();
  Key(Qt::Key_Down, Qt::ShiftModifier);
  ASSERT_TRUE(body.ApplyParaStyle(wideNo));
  body.Format();
  const int paragraphs = 2;

  // Cancel changes nothing.
  dialogs->ExpectForm(u"TfrmParagraphProperties"_s, [](QDialog& d) {
    Click(d, "btnCancel");
    return d.result();
  });
  const int stylesBefore = body.Style()->ParaStyles.size();
  window->Action(u"mnuFormatParagraph"_s)->trigger();
  EXPECT_EQ(body.Style()->ParaStyles.size(), stylesBefore);

  dialogs->ExpectForm(u"TfrmParagraphProperties"_s, [this](QDialog& d) {
    auto& form = static_cast<TfrmParagraphProperties&>(d);
    EXPECT_EQ(form.pcParagraph->fldSpacingBefore->value(), 100);
    EXPECT_EQ(form.pcParagraph->btnIndentLeft->value(), 500);
    EXPECT_EQ(form.pcParagraph->cmbLineSpacing->currentIndex(), -1) << "120 percent is no entry";
    Shot(&form, "paragraph-properties");
    Click(form, "btnOK");
    return form.result();
  });
  window->Action(u"mnuFormatParagraph"_s)->trigger();
  ASSERT_TRUE(dialogs->AllConsumed());
  ASSERT_EQ(body.Style()->ParaStyles.size(), stylesBefore + 1);
  const int newNo = stylesBefore;
  const rv::TParaInfo& made = body.Style()->ParaStyles[newNo];
  EXPECT_FALSE(made.Standard);
  EXPECT_EQ(made.SpaceBefore, 100);
  EXPECT_EQ(made.LeftIndent, 500);
  EXPECT_EQ(made.LineSpacing, 120);
  EXPECT_EQ(made.BiDiMode, rv::rvbdLeftToRight);
  int inNew = 0;
  for (int i = 0; i < body.RVData()->ItemCount(); ++i)
    if (body.RVData()->IsParaStart(i) && body.RVData()->GetItemPara(i) == newNo) ++inNew;
  EXPECT_EQ(inNew, paragraphs);
}

TEST_F(StylesRoadTest, ATextStyleOverALinkInATableCellAsksAndNoKeepsTheLink) {
  Open();
  Select(PageId(u"Writing pages"_s));
  rv::TRichViewEdit& body = window->PageEditors->rvScroll;
  rv::TFontInfo jump;
  jump.Jump = true;
  jump.Color = 0xFF0000;
  jump.Style = rv::fsUnderline;
  const int jumpNo = body.Style()->AddTextStyle(jump);
  auto owned = std::make_unique<rv::TRVTableItemInfo>(1, 1);
  rv::TRVTableItemInfo* table = owned.get();
  table->Cells(0, 0)->Clear();
  table->Cells(0, 0)->AddNL(u"linked"_s, jumpNo, 0);
  body.RVData()->AddItem(std::move(owned));
  body.Format();
  StartOfBody();
  window->Action(u"mnuEditSelectAll"_s)->trigger();
  ASSERT_TRUE(body.SelectionExists());
  EXPECT_TRUE(SelectionHoldsLinks(body));
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_OVERWRITE_LINKS_WITH_STYLE"_s, No());
  ChooseStyle(window->PageEditors->MasterStyles.DefaultStyleName);
  EXPECT_TRUE(dialogs->AllConsumed());
  EXPECT_EQ(table->Cells(0, 0)->GetItemStyle(0), jumpNo) << "the link is kept";

  // A selection without links is styled without a question.
  SelectFirstWord();
  ChooseStyle(window->PageEditors->MasterStyles.DefaultStyleName);
  EXPECT_EQ(body.RVData()->GetItemStyle(0), 0);
}

TEST_F(StylesRoadTest, ATextStyleChosenWithNoSelectionIsTheStyleOfWhatIsTypedNext) {
  Open();
  Select(PageId(u"Writing pages"_s));
  rv::TRichViewEdit& body = window->PageEditors->rvScroll;
  StartOfBody();
  Key(Qt::Key_End);
  ASSERT_FALSE(body.SelectionExists());
  const QString before = BodyText();
  ChooseStyle(u"Code"_s);
  EXPECT_EQ(BodyText(), before) << "no text changes";
  EXPECT_EQ(QApplication::focusWidget(), Body()) << "the focus goes back to the page";
  Type(u"typed"_s);
  int typed = -1;
  for (int i = 0; i < body.RVData()->ItemCount() && typed < 0; ++i)
    if (body.RVData()->GetItemText(i).contains(u"typed"_s)) typed = i;
  ASSERT_GE(typed, 0) << BodyText().toStdString();
  EXPECT_EQ(body.RVData()->GetItemText(typed), u"typed"_s) << "a text item of its own";
  const rv::TFontInfo& font = body.Style()->TextStyles[body.RVData()->GetItemStyle(typed)];
  EXPECT_EQ(font.FontName, u"Courier New"_s);
  EXPECT_EQ(window->cmbS->currentData(Qt::UserRole).toString(), u"Code"_s) << "the box names the style typed in";
}

// Code Block, chosen in the style box on a line of the page, puts the line on
// its grey ground in a monospaced face, and the text typed on goes on in it;
// the compiled page's style sheet and the PDF name that face.
TEST_F(StylesRoadTest, CodeBlockMakesItsParagraphMonospacedInTheEditorAndTheOutputs) {
  Open();
  Select(PageId(u"Writing pages"_s));
  rv::TRichViewEdit& body = window->PageEditors->rvScroll;
  StartOfBody();
  Key(Qt::Key_End);
  Key(Qt::Key_Return);
  Type(u"int main"_s);
  ChooseStyle(u"Code Block"_s);
  Type(u"Codeline"_s);
  int typed = -1;
  for (int i = 0; i < body.RVData()->ItemCount() && typed < 0; ++i)
    if (body.RVData()->GetItemText(i).contains(u"Codeline"_s)) typed = i;
  ASSERT_GE(typed, 0) << BodyText().toStdString();
  const rv::TRVStyle& style = *body.Style();
  EXPECT_EQ(style.ParaStyles[body.RVData()->GetItem(typed)->ParaNo].Background.Color, rv::TColor(15790320))
      << "the paragraph's grey ground";
  for (int i = typed; i >= 0; --i) {
    SCOPED_TRACE(body.RVData()->GetItemText(i).toStdString());
    const QString face = style.TextStyles[body.RVData()->GetItemStyle(i)].FontName;
    EXPECT_EQ(face, u"Courier New"_s);
    EXPECT_TRUE(QFontInfo(QFont(face)).fixedPitch()) << QFontInfo(QFont(face)).family().toStdString();
    if (body.RVData()->IsParaStart(i)) break;
  }
  window->Action(u"mnuFileSaveProject"_s)->trigger();
  window->close();
  window.reset();

  QString printed;
  const QString settings = tmp.path() + u"/pdf.ini"_s;
  QFile f(settings);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[Compile Options]\r\nFormatToCompileTo=pdf\r\n");
  f.close();
  ASSERT_EQ(RunProgram({project, u"-compile="_s + settings}, printed), 0) << printed.toStdString();
  QDirIterator pdfs(QFileInfo(project).absolutePath(), {u"*.pdf"_s}, QDir::Files, QDirIterator::Subdirectories);
  ASSERT_TRUE(pdfs.hasNext()) << printed.toStdString();
  QProcess fonts;
  fonts.start(u"pdffonts"_s, {pdfs.next()});
  ASSERT_TRUE(fonts.waitForFinished(60000));
  EXPECT_TRUE(QString::fromUtf8(fonts.readAllStandardOutput()).contains(u"Mono"_s)) << "a monospaced face is embedded";

  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  ASSERT_EQ(CompileToHtmlHelp(project, printed), 0) << printed.toStdString();
  QString pageFile;
  const QString html = FindCompiledPage(QFileInfo(project).absolutePath() + u"/HtmlHelp"_s,
                                        [](const QString& text) { return text.contains(u"Codeline"_s); }, &pageFile);
  ASSERT_FALSE(html.isEmpty());
  // The class of the code text, and its rule in the page's style sheet.
  const QRegularExpressionMatch cls = QRegularExpression(u"class=\"?([\\w-]+)\"?[^>]*>[^<]*Codeline"_s).match(html);
  ASSERT_TRUE(cls.hasMatch()) << html.mid(html.indexOf(u"Codeline"_s) - 300, 400).toStdString();
  QString css = html;
  for (QDirIterator it(QFileInfo(pageFile).absolutePath(), {u"*.css"_s}, QDir::Files); it.hasNext();) {
    QFile sheet(it.next());
    if (sheet.open(QIODevice::ReadOnly)) css += QString::fromUtf8(sheet.readAll());
  }
  const QRegularExpressionMatch rule =
      QRegularExpression(u"\\."_s + QRegularExpression::escape(cls.captured(1)) + u"\\b[^{]*\\{[^}]*font-family:\\s*'Courier New'"_s)
          .match(css);
  EXPECT_TRUE(rule.hasMatch()) << cls.captured(1).toStdString();
}

TEST_F(StylesRoadTest, TheBoxesFollowTheCaretAndASizeIsAppliedToTheSelection) {
  Open();
  Select(PageId(u"Writing pages"_s));
  rv::TRichViewEdit& body = window->PageEditors->rvScroll;
  SelectFirstWord();
  const rv::TFontInfo& here = body.Style()->TextStyles[body.CurTextStyleNo()];
  EXPECT_EQ(window->cmbFont->currentText(), here.FontName);
  EXPECT_EQ(window->cmbSizes->currentText(), QString::number(here.Size));
  const int index = window->cmbSizes->findText(u"12"_s);
  window->cmbSizes->setCurrentIndex(index);
  emit window->cmbSizes->activated(index);
  QCoreApplication::processEvents();
  EXPECT_EQ(body.Style()->TextStyles[body.RVData()->GetItemStyle(0)].Size, 12);
  EXPECT_EQ(QApplication::focusWidget(), Body()) << "the focus goes back to the page";
  // A size the box does not list, typed, is applied and shown as it is.
  SelectFirstWord();
  window->cmbSizes->setEditText(u"13"_s);
  emit window->cmbSizes->lineEdit()->returnPressed();
  QCoreApplication::processEvents();
  EXPECT_EQ(body.Style()->TextStyles[body.RVData()->GetItemStyle(0)].Size, 13);
  // Typed as a person types it, the start of a listed size is that number,
  // not the listed one it begins ("4", not "48").
  SelectFirstWord();
  QLineEdit* sizeField = window->cmbSizes->lineEdit();
  QTest::mouseClick(sizeField, Qt::LeftButton);
  QTest::keyClick(sizeField, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(sizeField, u"4"_s);
  EXPECT_EQ(sizeField->text(), u"4"_s);
  QTest::keyClick(sizeField, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(body.Style()->TextStyles[body.RVData()->GetItemStyle(0)].Size, 4);
  SelectFirstWord();
  window->cmbSizes->setEditText(u"13"_s);
  emit window->cmbSizes->lineEdit()->returnPressed();
  QCoreApplication::processEvents();
  StartOfBody();
  Key(Qt::Key_Right);
  EXPECT_EQ(window->cmbSizes->currentText(), u"13"_s);
  EXPECT_EQ(window->cmbS->currentIndex(), -1) << "text of no named style";
  Shot(window.get(), "style-boxes");
}

// The style list opened with the caret in a heading shows every style from
// the first, "Normal", down; a click on its top row makes the text Normal.
TEST_F(StylesRoadTest, TheStyleListOpensFromItsFirstEntryWhereverTheCaretIs) {
  Open();
  Select(PageId(u"Writing pages"_s));
  // More styles than a list of ten rows shows: three paragraph styles added
  // in the Style Gallery.
  AnswerCascadeWithOk();
  dialogs->Always(TDialogKind::MessageBox, u"IDS_STYLE_CHANGES_CASCADED_SUCCESSFULLY"_s, Ok());
  for (const QString& name : {u"Boxed"_s, u"Framed"_s, u"Quoted"_s})
    dialogs->ExpectForm(u"TfrmGetResponse"_s, [name](QDialog& d) {
      SetText(d, "editText", name);
      Click(d, "btnOK");
      return d.result();
    });
  RunGallery([](TfrmStyleGallery& g) {
    for (int i = 0; i < 3; ++i) Click(g, "btnAddParaStyle");
  });
  SelectFirstWord();
  QComboBox* box = window->cmbS;
  int heading = -1;
  // A heading of the text styles (the box keeps each entry's kind beside its caption).
  constexpr int kKindRole = Qt::UserRole + 10;
  for (int i = box->count() - 1; i >= 0 && heading < 0; --i)
    if (box->itemData(i, Qt::UserRole).toString().startsWith(u"Heading"_s) && box->itemData(i, kKindRole).toInt() == 0)
      heading = i;
  ASSERT_GT(heading, 0) << "the demo offers a heading style below Normal";
  ASSERT_GT(box->count(), 10) << "more styles than a list of ten rows shows";
  ChooseStyle(box->itemData(heading, Qt::UserRole).toString());
  StartOfBody();
  Key(Qt::Key_Right);
  ASSERT_EQ(box->currentIndex(), heading) << "the box names the heading at the caret";
  ASSERT_NE(TextStyleOfFirstItem(window->PageEditors->rvScroll), 0);
  SelectFirstWord();
  ASSERT_EQ(box->currentIndex(), heading);

  QTest::mouseClick(box, Qt::LeftButton);
  QCoreApplication::processEvents();
  QAbstractItemView* list = box->view();
  ASSERT_TRUE(list->isVisible()) << "the list is open";
  Shot(list->window(), "style-list-open");
  const QModelIndex top = list->indexAt(QPoint(4, 4));
  EXPECT_EQ(top.row(), 0) << "the list starts at its first entry";
  EXPECT_TRUE(list->viewport()->rect().contains(list->visualRect(box->model()->index(heading, 0))))
      << "and the current style is in view too";
  EXPECT_EQ(box->itemData(0, Qt::UserRole).toString(), u"Normal"_s);
  // A person's click comes a moment after the list opened (the list ignores
  // the release of the very click that opened it).
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(box->model()->index(0, 0)).center());
  QCoreApplication::processEvents();
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(box->currentData(Qt::UserRole).toString(), u"Normal"_s);
  EXPECT_EQ(TextStyleOfFirstItem(window->PageEditors->rvScroll), 0) << "the text is Normal again";
}

TEST_F(StylesRoadTest, HorizontalLineIsOfferedOnALineAndKeepsAWidthTheListLacks) {
  Open();
  Select(PageId(u"Writing pages"_s));
  rv::TRichViewEdit& body = window->PageEditors->rvScroll;
  QMenu* format = window->Menu(u"mnuFormat"_s);
  QAction* line = window->Action(u"mnuFormatHorizontalLine"_s);
  StartOfBody();
  emit format->aboutToShow();
  EXPECT_FALSE(line->isEnabled()) << "not on a line";
  ASSERT_TRUE(body.InsertBreak(8, rv::rvbsLine, 0));
  body.Format();
  int breakItem = -1;
  for (int i = 0; i < body.RVData()->ItemCount() && breakItem < 0; ++i)
    if (body.RVData()->GetItemStyle(i) == rv::rvsBreak) breakItem = i;
  ASSERT_GE(breakItem, 0);
  body.MoveCaretToItem(breakItem, 0);
  emit format->aboutToShow();
  EXPECT_TRUE(line->isEnabled());
  dialogs->Expect(TDialogKind::Color, u"cob"_s, ColorAnswer(QColor(255, 0, 0)));
  dialogs->ExpectForm(u"TfrmHorizontalLine"_s, [](QDialog& d) {
    Click(d, "cob");
    Click(d, "btnOK");
    return d.result();
  });
  line->trigger();
  EXPECT_TRUE(dialogs->AllConsumed());
  int width = 0;
  rv::TRVBreakStyle style{};
  rv::TColor colour = 0;
  QString tag;
  body.MoveCaretToItem(breakItem, 0);
  ASSERT_TRUE(body.GetCurrentBreakInfo(width, style, colour, tag));
  EXPECT_EQ(width, 8);
  EXPECT_EQ(colour, rv::TColor(0x0000FF));
}

TEST_F(StylesRoadTest, ANewTopicStartsFromTheChosenTemplateWithItsTitle) {
  Open();
  Select(PageId(u"Writing pages"_s));
  // The region above the body takes the project's colour for it (the demo's
  // is white, like the templates' own background).
  const rv::TColor blue = rv::TColor(ProjectProp::DefaultBackColorNonscroll);
  dm->SetProjectProperty(ProjectProp::BackColorNonscroll, QString::number(blue));
  ASSERT_FALSE(TemplateNames(plIni.DirTemplates).isEmpty()) << plIni.DirTemplates.toStdString();
  dialogs->ExpectForm(u"TfrmAddTopic"_s, [this](QDialog& d) {
    auto& form = static_cast<TfrmAddTopic&>(d);
    if (!form.TemplatesShown()) Click(form, "btnShowHideTemplates");
    const QList<QListWidgetItem*> found = form.vt->findItems(u"Banner"_s, Qt::MatchExactly);
    EXPECT_EQ(found.size(), 1);
    if (found.isEmpty()) return int(mrCancel);
    form.vt->setCurrentItem(found.first());
    // The previews show the chosen pair.
    EXPECT_TRUE(form.rvNonscrollX->RVData()->GetPlainText().contains(u"[Title]"_s));
    EXPECT_TRUE(form.rvScrollX->RVData()->GetPlainText().contains(u"Say in a sentence"_s));
    SetText(form, "fldTitle", u"Installing the program"_s);
    Shot(&form, "add-page-templates");
    Click(form, "btnOK");
    return form.result();
  });
  window->Action(u"mnuAddTopicHeading"_s)->trigger();
  ASSERT_TRUE(dialogs->AllConsumed());
  const int page = PageId(u"Installing the program"_s);
  ASSERT_GT(page, 0);
  EXPECT_EQ(window->PageEditors->rvNonscroll.RVData()->GetPlainText().trimmed(), u"Installing the program"_s);
  EXPECT_TRUE(BodyText().contains(u"what Installing the program is about"_s)) << BodyText().toStdString();
  // The same colour when the page is first shown and when it is shown again.
  for (const char* when : {"first shown", "shown again"}) {
    SCOPED_TRACE(when);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->PageEditors->rvNonscroll.Color, blue);
    EXPECT_EQ(window->PageEditors->rvNonscrollView->viewport()->palette().color(QPalette::Base),
              rv::TColorToQColor(blue, Qt::white));
    Shot(when[0] == 'f' ? "new-page-first" : "new-page-again");
    Select(PageId(u"Writing pages"_s));
    Select(page);
  }
  window->Action(u"mnuFileSaveProject"_s)->trigger();
  auto stored = StoredBody(page, "RVNonscroll");
  EXPECT_EQ(stored->RVData()->GetPlainText().trimmed(), u"Installing the program"_s);
  EXPECT_TRUE(StoredBody(page)->RVData()->GetPlainText().contains(u"Installing the program"_s));
}


// A remembered template that names the non-scrolling half of a pair: the new
// page still gets that half above and the pair's body below, as drawn and as stored.
TEST_F(StylesRoadTest, ANewTopicFromTheNonscrollHalfOfATemplateGetsBothHalvesInTheirPlaces) {
  Open();
  Select(PageId(u"Writing pages"_s));
  const QString folder = plIni.DirTemplates;
  ASSERT_TRUE(QFileInfo::exists(folder + u"/NavyTitle.tqt"_s));
  ASSERT_TRUE(QFileInfo::exists(folder + u"/NavyTitleNonscroll.tqt"_s));
  const auto templateText = [](const QString& file, const QString& title) {
    rv::TRichViewEdit doc;
    EXPECT_TRUE(LoadTemplateFile(doc, file));
    return doc.RVData()->GetPlainText().replace(u"[Title]"_s, title, Qt::CaseInsensitive).trimmed();
  };
  const QString title = u"Printing a report"_s;
  const QString body = templateText(folder + u"/NavyTitle.tqt"_s, title);
  const QString heading = templateText(folder + u"/NavyTitleNonscroll.tqt"_s, title);
  ASSERT_FALSE(body.isEmpty());
  ASSERT_NE(body, heading);
  IniWriteString(plIni.IniFile, u"LastUsedTemplates"_s, u"0"_s, u"NavyTitleNonscroll.tqt"_s);
  QStringList log;
  MainLog().SetMemorySink(&log);
  const auto stopLog = qScopeGuard([] { MainLog().SetMemorySink(nullptr); });
  // The first events handled after the dialog closes see the hourglass.
  int cursorWhileAdding = -2;
  dialogs->ExpectForm(u"TfrmAddTopic"_s, [&](QDialog& d) {
    auto& form = static_cast<TfrmAddTopic&>(d);
    SetText(form, "fldTitle", title);
    QTimer::singleShot(0, [&cursorWhileAdding] {
      const QCursor* shown = QApplication::overrideCursor();
      cursorWhileAdding = shown ? int(shown->shape()) : -1;
    });
    Click(form, "btnOK");
    return form.result();
  });
  window->Action(u"mnuAddTopicHeading"_s)->trigger();
  ASSERT_TRUE(dialogs->AllConsumed());
  const int page = PageId(title);
  ASSERT_GT(page, 0);
  EXPECT_EQ(cursorWhileAdding, int(Qt::WaitCursor));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // Showing the new page left the topics data set on another row: put back on
  // the new one before the template is saved, and said in the log.
  EXPECT_EQ(log.filter(u"Oops 01, not pointing to the correct topic in the DB, correcting now!"_s).size(), 1)
      << log.join(u'\n').toStdString();
  EXPECT_EQ(dm->dsT->FieldByName(u"ID"_s).AsInteger(), page);
  QCoreApplication::processEvents();
  Shot("new-page-from-nonscroll-half");
  EXPECT_EQ(window->PageEditors->rvNonscroll.RVData()->GetPlainText().trimmed(), heading);
  EXPECT_EQ(BodyText().trimmed(), body);
  window->Action(u"mnuFileSaveProject"_s)->trigger();
  EXPECT_EQ(StoredBody(page, "RVNonscroll")->RVData()->GetPlainText().trimmed(), heading);
  EXPECT_EQ(StoredBody(page)->RVData()->GetPlainText().trimmed(), body);
}

// A new popup under the same remembered half takes the pair's body after its
// title, never the text of the region above the body.
TEST_F(StylesRoadTest, ANewPopupFromTheNonscrollHalfOfATemplateTakesThePairsBody) {
  Open();
  const QString folder = plIni.DirTemplates;
  rv::TRichViewEdit doc;
  ASSERT_TRUE(LoadTemplateFile(doc, folder + u"/NavyTitle.tqt"_s));
  const QString title = u"Quick tip"_s;
  const QString body = doc.RVData()->GetPlainText().replace(u"[Title]"_s, title, Qt::CaseInsensitive).trimmed();
  ASSERT_FALSE(body.isEmpty());
  IniWriteString(plIni.IniFile, u"LastUsedTemplates"_s, u"0"_s, u"NavyTitleNonscroll.tqt"_s);
  IniWriteString(plIni.IniFile, u"Preferences"_s, u"AddTitleToPopupHelpText"_s, u"1"_s);
  window->pcLeft->setCurrentWidget(window->tsP);
  QCoreApplication::processEvents();
  dialogs->ExpectForm(u"TfrmGetResponse"_s, [&title](QDialog& d) {
    SetText(d, "editText", title);
    Click(d, "btnOK");
    return d.result();
  });
  window->Action(u"mnuAddTopicHeading"_s)->trigger();
  QCoreApplication::processEvents();
  ASSERT_TRUE(dialogs->AllConsumed());
  Shot("new-popup-from-nonscroll-half");
  EXPECT_EQ(BodyText().trimmed().toStdString(), (title + u"\r\n"_s + body).toStdString());
}

// The style box names the style of the text at the caret: in a heading whose
// paragraph is in a named paragraph style, that style; after a spell check,
// the style where the check left the caret.
TEST_F(StylesRoadTest, TheStyleBoxNamesTheHeadingsParagraphStyleAndFollowsASpellCheck) {
  Open();
  Select(PageId(u"Writing pages"_s));
  AnswerCascadeWithOk();
  dialogs->Always(TDialogKind::MessageBox, u"IDS_STYLE_CHANGES_CASCADED_SUCCESSFULLY"_s, Ok());
  dialogs->ExpectForm(u"TfrmGetResponse"_s, [](QDialog& d) {
    SetText(d, "editText", u"Heading"_s);
    Click(d, "btnOK");
    return d.result();
  });
  RunGallery([](TfrmStyleGallery& g) { Click(g, "btnAddParaStyle"); });
  rv::TRichViewEdit& body = window->PageEditors->rvScroll;
  auto caretInHeading = [&] {
    StartOfBody();
    Key(Qt::Key_Down);
    Key(Qt::Key_Right);
    QCoreApplication::processEvents();
  };
  caretInHeading();
  ASSERT_EQ(body.CurParaStyleNo(), body.RVData()->GetItem(1)->ParaNo) << "the caret is in the heading";
  ChooseStyle(u"Heading"_s);
  StartOfBody();
  EXPECT_EQ(window->cmbS->currentData(Qt::UserRole).toString(), u"Normal"_s);
  caretInHeading();
  EXPECT_EQ(window->cmbS->currentData(Qt::UserRole).toString(), u"Heading"_s) << "the heading's paragraph style";

  StartOfBody();
  Type(u"Teh "_s);
  StartOfBody();
  dialogs->ExpectForm(u"TfrmSpellCheck"_s, [](QDialog& d) {
    auto* to = d.findChild<QLineEdit*>(u"fldChangeTo"_s);
    auto* change = d.findChild<QPushButton*>(u"btnChange"_s);
    if (to && change) {
      to->setText(u"The"_s);
      change->click();
    }
    if (d.isVisible()) d.reject();
    return d.result();
  });
  dialogs->Always(TDialogKind::MessageBox, u"IDS_SPELLING_COMPLETE"_s, Ok());
  Key(Qt::Key_F7);
  QCoreApplication::processEvents();
  EXPECT_TRUE(BodyText().startsWith(u"The "_s)) << BodyText().toStdString();
  // The box shows what it shows when the caret is put there by hand.
  const int afterCheck = window->cmbS->currentIndex();
  window->RvScrollCurTextStyleChanged();
  EXPECT_EQ(afterCheck, window->cmbS->currentIndex()) << "after the spell check";
  EXPECT_EQ(window->cmbS->currentData(Qt::UserRole).toString(),
            body.CurTextStyleNo() == 0 ? u"Normal"_s : QString()) << body.CurTextStyleNo();
  Shot(window.get(), "style-box-heading");
}

}  // namespace
}  // namespace zeruzi

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

// A spacing change of a paragraph style, cascaded, is on the page shown at
// once and in its stored document, and the page is left saved: leaving it
// asks nothing, and shown again it has the new spacing. Both the default
// paragraph style and a named one the page uses.
TEST_F(StylesRoadTest, ACascadedSpacingChangeIsOnThePageShownWhichIsLeftSaved) {
  Open();
  const int shown = PageId(u"Writing pages"_s), other = PageId(u"Translations"_s);
  ASSERT_GT(shown, 0);
  ASSERT_GT(other, 0);
  AnswerCascadeWithOk();
  dialogs->Always(TDialogKind::MessageBox, u"IDS_STYLE_CHANGES_CASCADED_SUCCESSFULLY"_s, Ok());
  // The paragraph style numbers of the body's paragraphs in the style of id.
  const auto parasOf = [](rv::TCustomRichViewEdit& doc, const QString& id) {
    QList<int> found;
    for (int i = 0; i < doc.RVData()->ItemCount(); ++i) {
      const int para = doc.RVData()->GetItemPara(i);
      if (doc.RVData()->IsParaStart(i) && doc.Style()->ParaStyles[para].StyleName == id) found << para;
    }
    return found;
  };
  const QString defaultId = Scalar(u"select StyleID from Styles where StyleType=3"_s).toString();
  Select(shown);
  // A named paragraph style, new in the gallery, given to the heading below
  // the first paragraph.
  dialogs->ExpectForm(u"TfrmGetResponse"_s, [](QDialog& d) {
    SetText(d, "editText", u"Heading"_s);
    Click(d, "btnOK");
    return d.result();
  });
  QString namedId;
  RunGallery([&](TfrmStyleGallery& g) {
    Click(g, "btnAddParaStyle");
    namedId = QString::number(g.LoadedStyleID);
  });
  StartOfBody();
  Key(Qt::Key_Down);
  Key(Qt::Key_Right);
  ChooseStyle(u"Heading"_s);
  window->Action(u"mnuFileSaveProject"_s)->trigger();
  ASSERT_NE(namedId, defaultId);
  for (const QString& id : {defaultId, namedId}) {
    SCOPED_TRACE(id.toStdString());
    Select(shown);
    ASSERT_FALSE(parasOf(BodyEditor(), id).isEmpty());
    const int before = Scalar(u"select SpaceBefore from Styles where StyleID=? and StyleType in (1, 3)"_s, {id}).toInt() + 9;
    const int after = Scalar(u"select SpaceAfter from Styles where StyleID=? and StyleType in (1, 3)"_s, {id}).toInt() + 5;
    RunGallery([&](TfrmStyleGallery& g) {
      // The default text and paragraph styles may share an id: the
      // paragraph styles come last.
      for (QTreeWidgetItemIterator it(g.vtStyles); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == id) g.vtStyles->setCurrentItem(*it);
      ASSERT_EQ(QString::number(g.LoadedStyleID), id);
      g.pcStyle->fldSpacingBefore->setValue(before);
      g.pcStyle->fldSpaceAfter->setValue(after);
    });
    ASSERT_TRUE(dialogs->AllConsumed());
    ASSERT_EQ(Scalar(u"select SpaceBefore from Styles where StyleID=? and StyleType in (1, 3)"_s, {id}).toInt(), before);
    Shot("cascaded-spacing");
    const auto spacingIs = [&](rv::TCustomRichViewEdit& doc, const char* where) {
      const QList<int> paras = parasOf(doc, id);
      EXPECT_FALSE(paras.isEmpty()) << where;
      for (int para : paras) {
        EXPECT_EQ(doc.Style()->ParaStyles[para].SpaceBefore, before) << where;
        EXPECT_EQ(doc.Style()->ParaStyles[para].SpaceAfter, after) << where;
      }
    };
    spacingIs(BodyEditor(), "the editor");
    // What the author sees: the editor's laid-out paragraphs carry it too.
    const auto viewShows = [&](const char* where) {
      bool seen = false;
      for (QTextBlock b = Body()->document()->begin(); b.isValid() && !seen; b = b.next())
        seen = int(b.blockFormat().topMargin()) == before && int(b.blockFormat().bottomMargin()) == after;
      EXPECT_TRUE(seen) << where;
    };
    viewShows("the editor");
    spacingIs(*StoredBody(shown), "the stored page shown");
    EXPECT_FALSE(window->PageEditors->Core->BO_RV_MODIFIED);
    EXPECT_FALSE(BodyEditor().Modified);
    EXPECT_FALSE(window->PageEditors->rvNonscroll.Modified);
    // The strict responder fails on any save question.
    Select(other);
    if (id == defaultId) spacingIs(BodyEditor(), "the other page shown");
    Select(shown);
    spacingIs(BodyEditor(), "the page shown again");
    viewShows("the page shown again");
  }
}

// Tools > Refresh All Pages stores every page again, reconciled with the
// master styles, and says when it is done; the pages read back whole.
TEST_F(StylesRoadTest, RefreshAllPagesStoresEveryPageAndSaysSo) {
  Open();
  Select(PageId(u"Writing pages"_s));
  const QString before = BodyText();
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_REFRESH_COMPLETE"_s, Ok());
  window->Action(u"mnuRefreshAllPages"_s)->trigger();
  EXPECT_TRUE(dialogs->AllConsumed());
  const int pages = Scalar(u"select count(*) from Topics where PageType <> 'H'"_s).toInt();
  ASSERT_GT(pages, 1);
  EXPECT_EQ(Scalar(u"select count(*) from Topics where PageType <> 'H' and ModifiedDateTime is not null"_s).toInt(),
            pages);
  EXPECT_EQ(window->pcLeft->currentWidget(), window->tsC) << "the contents tab shows again";
  Select(PageId(u"Tables and pictures"_s));
  Select(PageId(u"Writing pages"_s));
  EXPECT_EQ(BodyText(), before);
}

}  // namespace
}  // namespace zeruzi
