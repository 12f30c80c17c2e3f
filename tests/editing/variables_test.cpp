// variables_test.cpp
//
// Variables on a project made from the template, through the real manager:
// deleting moves to the next entry, then the one before, and leaves the
// editor empty after the last; a changed plain-text box alone is saved on
// OK. Markers typed into an editor: a reserved one in plain Arial 10, a
// project one protected, each followed by a space in the normal style.
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QToolButton>
#include <QLineEdit>
#include <QListWidget>

#include "editing/variables.h"
#include "editing/ui/tq_Variables.h"
#include "platform/db/connection.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvstyle.h"
#include "platform/ui/modal.h"
#include "store_fixture.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

class VariablesTest : public test::StoreTest {};

TEST_F(VariablesTest, DeletingMovesOnAndThePlainTextBoxAloneIsSaved) {
  zdb::TADOConnection db(nullptr, u"vars"_s);
  db.Open(MakeProject(u"Vars"_s));
  db.Execute(u"DELETE FROM Variables"_s);
  for (const char* name : {"Alpha", "Beta", "Gamma"}) AddVariable(db, QString::fromLatin1(name));
  {
    TfrmVariables form(db, {});
    ASSERT_EQ(form.vtV->count(), 3);
    EXPECT_EQ(form.vtV->currentItem()->text(), u"[$Alpha]"_s) << "the first is shown";
    form.xbxPlainText->setChecked(false);
    form.btnOKClick();
    EXPECT_EQ(form.result(), int(mrOk));
  }
  EXPECT_FALSE(ReadVariables(db).value(0).PlainText) << "the box alone was saved";

  TfrmVariables form(db, {});
  form.vtV->setCurrentRow(1);
  const struct {
    const char* shownAfter;
  } steps[] = {{"[$Gamma]"}, {"[$Alpha]"}, {""}};
  for (const auto& step : steps) {
    dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_CONFIRM_DELETE_ITEM"_s, Yes());
    if (QString::fromLatin1(step.shownAfter).isEmpty()) form.vtV->setCurrentRow(0);
    form.btnDeleteVariableClick();
    const QString shown = form.vtV->currentItem() ? form.vtV->currentItem()->text() : QString();
    EXPECT_EQ(shown, QString::fromLatin1(step.shownAfter));
  }
  EXPECT_EQ(form.vtV->count(), 0);
  EXPECT_TRUE(form.fldDescription->text().isEmpty());
  EXPECT_TRUE(form.rvVDocument->RVData()->GetPlainText().trimmed().isEmpty());
  EXPECT_TRUE(ReadVariables(db).isEmpty());
  EXPECT_TRUE(dialogs->AllConsumed());
}

// The manager's bar formats the variable's text: what it sets is kept with it.
// While the variable is plain text only, the bar is off: its text goes into a
// page without formatting.
TEST_F(VariablesTest, TheManagersBarFormatsTheTextThatIsSaved) {
  zdb::TADOConnection db(nullptr, u"vars"_s);
  db.Open(MakeProject(u"Bar"_s));
  db.Execute(u"DELETE FROM Variables"_s);
  AddVariable(db, u"Styled"_s);
  {
    TfrmVariables form(db, {});
    ASSERT_TRUE(form.xbxPlainText->isChecked());
    EXPECT_FALSE(form.btnBold->isEnabled()) << "the bar formats a plain-text variable";
    EXPECT_FALSE(form.cmbSizes->isEnabled());
    form.xbxPlainText->click();
    ASSERT_TRUE(form.btnBold->isEnabled());
    form.rvVDocument->InsertText(u"Bold centred"_s);
    form.rvVDocument->SelectAll();
    form.btnBold->click();
    form.findChild<QToolButton*>(u"btnAlignCenter"_s)->click();
    form.btnOKClick();
    ASSERT_EQ(form.result(), int(mrOk));
  }
  rv::TRichViewEdit back;
  QBuffer stored;
  stored.setData(ReadVariables(db).value(0).ReplaceWith);
  stored.open(QIODevice::ReadOnly);
  ASSERT_TRUE(back.LoadRVFFromStream(stored));
  rv::TCustomRVData* data = back.RVData();
  ASSERT_GT(data->ItemCount(), 0);
  EXPECT_EQ(data->GetItemText(0), u"Bold centred"_s);
  EXPECT_TRUE(back.Style()->TextStyles[data->GetItem(0)->StyleNo()].Style & rv::fsBold);
  EXPECT_EQ(back.Style()->ParaStyles[data->GetItem(0)->ParaNo].Alignment, rv::rvaCenter);
}

// The bar shows the font and size of the text at the caret from the start,
// whether the variable has text, has none, or there is no variable at all.
TEST_F(VariablesTest, TheBarStartsInTheFontOfTheText) {
  zdb::TADOConnection db(nullptr, u"vars"_s);
  db.Open(MakeProject(u"Fonts"_s));
  const QString face = QFontDatabase::families().value(QFontDatabase::families().size() / 2);
  const struct {
    const char* name;  // empty: no variable
    bool withText;
  } cases[] = {{"Styled", true}, {"Empty", false}, {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    db.Execute(u"DELETE FROM Variables"_s);
    rv::TRichViewEdit text;
    if (c.withText) {
      rv::TFontInfo font = text.Style()->TextStyles.value(0);
      font.FontName = face;
      font.Size = 14;
      text.Style()->TextStyles[0] = font;
      text.RVData()->AddNL(u"Acme"_s, 0, 0);
      text.Format();
    }
    if (*c.name) {
      TVariableRow row;
      row.ID = AddVariable(db, QString::fromLatin1(c.name));
      QBuffer buffer;
      buffer.open(QIODevice::WriteOnly);
      ASSERT_TRUE(text.SaveRVFToStream(buffer));
      row.ReplaceWith = buffer.data();
      SaveVariable(db, row, c.withText);
    }
    TfrmVariables form(db, {});
    const rv::TFontInfo expected = c.withText ? text.Style()->TextStyles[0] : rv::TRichViewEdit().Style()->TextStyles[0];
    EXPECT_EQ(form.cmbFont->currentText(), expected.FontName);
    EXPECT_EQ(form.cmbSizes->currentText(), QString::number(expected.Size));
  }
}

TEST_F(VariablesTest, AMarkerIsTypedInItsOwnStyleAndFollowedByASpace) {
  struct {
    QString marker;
    bool protectedMarker;
  } cases[] = {{u"[$TITLE]"_s, false}, {u"[$Product]"_s, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.marker.toStdString());
    rv::TRichViewEdit editor;
    editor.RVData()->AddNL(u"Text"_s, 0, 0);
    editor.Format();
    editor.SetCaretPosition({editor.RVData(), 0, 4}, {editor.RVData(), 0, 4});
    ASSERT_TRUE(InsertVariableMarker(editor, c.marker));
    EXPECT_TRUE(editor.Modified);
    rv::TCustomRVData* data = editor.RVData();
    int item = -1;
    for (int i = 0; i < data->ItemCount(); ++i)
      if (data->GetItemText(i) == c.marker) item = i;
    ASSERT_GE(item, 0) << data->GetPlainText().toStdString();
    const rv::TFontInfo& font = editor.Style()->TextStyles[data->GetItem(item)->StyleNo()];
    EXPECT_EQ(font.FontName, u"Arial"_s);
    EXPECT_EQ(font.Size, 10);
    EXPECT_EQ(font.Style, 0);
    EXPECT_EQ(font.Protection != 0, c.protectedMarker);
    EXPECT_EQ(font.BackColor == rv::TColor(0x00FFFF), c.protectedMarker);
    EXPECT_EQ(data->GetItemText(item + 1), u" "_s);
    EXPECT_EQ(data->GetItem(item + 1)->StyleNo(), 0);
  }
}

}  // namespace
}  // namespace zeruzi
