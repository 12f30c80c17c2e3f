// tq_templates_tools.cpp
//
// The template editor's formatting bar beyond font, size and the font
// styles, and the context menu of its two editors: the style box with the
// project's styles (asking before a style is laid over links), numbering,
// bullets, text and background colour, Insert Image, Insert Variable and
// Convert to Unicode; live spelling with its suggestions, Add to Dictionary
// and Ignore All. A template read from its file gets its pictures and markers
// back as a page does.
#include "formatting/ui/tq_templates.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QThread>
#include <QToolButton>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "formatting/page_templates.h"
#include "formatting/paragraph_styles.h"
#include "formatting/style_rows.h"
#include "formatting/ui/form_parts.h"
#include "platform/richview/actions/rvactions.h"
#include "platform/richview/rvtable.h"
#include "platform/richview/view/rvspell.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/ui/modal.h"

namespace zeruzi {

namespace {

// Builds the rest of the template editor's formatting bar and the context menu its two editors
// share, and carries out their commands. The constructor calls BuildFormatTools while laying out
// the bar, and BuildContextMenu and StartSpelling once both views exist. What a command needs from
// the project comes through FServices, where an unset function turns the command or a part of it
// off. The menu is built once; popRVPopup finds its entries by object name each time it opens and
// adapts them to the word and the table at the caret. A change made through a service sets
// Modified on the outer editor, the flag the save question looks at.
QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

QToolButton* BarButton(QWidget* parent, const char* name, const QString& text, const QString& hint) {
  auto* button = Named(new QToolButton(parent), name);
  button->setText(text);
  button->setToolTip(hint);
  return button;
}

}  // namespace

// Expects the bar to hold the font, size and style buttons already: the style box is inserted in
// front of them, and the other buttons are appended in the order of the loop below.
void TfrmTemplates::BuildFormatTools(QHBoxLayout* bar, QWidget* parent) {
  cmbS = Named(new QComboBox(parent), "cmbS");
  cmbS->setMinimumWidth(150);
  cmbS->setToolTip(FormText("IDS_STYLE", "Style"));
  bar->insertWidget(0, cmbS);
  FillStyleBox();
  btnNumbering = BarButton(parent, "btnNumbering", QStringLiteral("1."), FormText("IDS_NUMBERING", "Numbering"));
  btnBullets = BarButton(parent, "btnBullets", QStringLiteral("\u2022"), FormText("IDS_BULLETS", "Bullets"));
  btnTextColor = BarButton(parent, "btnTextColor", QStringLiteral("A"), FormText("IDS_TEXT_COLOR", "Text Color"));
  btnTextColor->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
  btnTextBackColor = BarButton(parent, "btnTextBackColor", QStringLiteral("ab"),
                               FormText("IDS_TEXT_BACKGROUND_COLOR", "Text Background Color"));
  btnTextBackColor->setStyleSheet(QStringLiteral("background: #ffff66;"));
  btnImage = BarButton(parent, "btnImage", QStringLiteral("\u25A3"), FormText("IDS_INSERT_IMAGE", "Insert Image"));
  btnInsertVariable =
      BarButton(parent, "btnInsertVariable", QStringLiteral("{x}"), FormText("IDS_INSERT_VARIABLE", "Insert Variable"));
  btnConvertUnicode = BarButton(parent, "btnConvertUnicode", QStringLiteral("U+"),
                                FormText("IDS_CONVERT_TO_UNICODE", "Convert to Unicode"));
  for (QToolButton* b : {btnNumbering, btnBullets, btnTextColor, btnTextBackColor, btnImage, btnInsertVariable,
                         btnConvertUnicode})
    bar->addWidget(b);
  connect(cmbS, &QComboBox::activated, this, &TfrmTemplates::cmbSSelect);
  connect(btnNumbering, &QToolButton::clicked, this,
          [this] { RunOnCurrent([](rv::TCustomRichViewEdit& e) { rv::TrvActionParaNumbering().ExecuteTarget(&e); }); });
  connect(btnBullets, &QToolButton::clicked, this,
          [this] { RunOnCurrent([](rv::TCustomRichViewEdit& e) { rv::TrvActionParaBullets().ExecuteTarget(&e); }); });
  connect(btnTextColor, &QToolButton::clicked, this, [this] {
    RunOnCurrent([this](rv::TCustomRichViewEdit& e) {
      rv::TrvActionFontColor action;
      action.ControlPanel = FServices.FormatPanel;
      action.ExecuteTarget(&e);
    });
  });
  connect(btnTextBackColor, &QToolButton::clicked, this, [this] {
    RunOnCurrent([this](rv::TCustomRichViewEdit& e) {
      rv::TrvActionFontBackColor action;
      action.ControlPanel = FServices.FormatPanel;
      action.ExecuteTarget(&e);
    });
  });
  connect(btnImage, &QToolButton::clicked, this, &TfrmTemplates::btnImageClick);
  connect(btnInsertVariable, &QToolButton::clicked, this, &TfrmTemplates::mnuPopInsertVariableClick);
  connect(btnConvertUnicode, &QToolButton::clicked, this, &TfrmTemplates::ConverttoUnicode1Click);
}

// Each entry keeps its plain caption in UserRole and its kind in the role after it. cmbSSelect
// reads both, and rvScrollCurTextStyleChanged looks for the caption.
void TfrmTemplates::FillStyleBox() {
  try {
    cmbS->clear();
    for (const TTemplateStyleEntry& entry : FServices.StyleBox) {
      // Three spaces per level show the hierarchy, so Indent 2 puts six spaces before the caption.
      // Kind is cast directly, so its numbers have to agree with TStyleKind.
      cmbS->addItem(StyleKindIcon(TStyleKind(entry.Kind)), QString(entry.Indent * 3, QLatin1Char(' ')) + entry.Caption);
      cmbS->setItemData(cmbS->count() - 1, entry.Caption, Qt::UserRole);
      cmbS->setItemData(cmbS->count() - 1, entry.Kind, Qt::UserRole + 1);
    }
    // A combo box selects its first item when it is filled; -1 shows no style until the caret
    // reports one.
    cmbS->setCurrentIndex(-1);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("BuildMasterStyles exception: ") + What(e));
  }
}

// Applies the chosen entry to the current editor. It does by itself what RunOnCurrent does for the
// simpler commands, since it needs the resulting style number for the log and its own recovery
// after an exception.
void TfrmTemplates::cmbSSelect() {
  if (FUpdating || cmbS->currentIndex() < 0) return;
  try {
    rv::TRichViewEditWidget* view = CurrentView();
    const QString caption = cmbS->currentData(Qt::UserRole).toString();
    const auto kind = TStyleKind(cmbS->currentData(Qt::UserRole + 1).toInt());
    // Passed on as a function, so the question can be put while the style is being applied. A
    // selection without links agrees without asking.
    const auto linksAgreed = [this, view] {
      if (!SelectionHoldsLinks(view->Editor())) return true;
      return TranslatedMessageBox(QStringLiteral("IDS_CONFIRM"), QStringLiteral("IDS_OVERWRITE_LINKS_WITH_STYLE"), {},
                                  MB_YESNO | MB_ICONQUESTION, this) == mrYes;
    };
    if (kind == TStyleKind::DefaultText) QThread::msleep(100);
    const int no = ApplyStyleBoxChoice(view->Editor(), FServices.StyleNames, caption, kind, linksAgreed);
    // A negative number is not logged, and neither are the two default styles.
    if (no >= 0 && kind == TStyleKind::Paragraph)
      MainLog().LogMessage(QStringLiteral("Applied Paragraph Style: ") + QString::number(no));
    else if (no >= 0 && kind == TStyleKind::Text)
      MainLog().LogMessage(QStringLiteral("Applied Text Style: ") + QString::number(no));
    view->setFocus();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("cmbSSelect exception: ") + What(e));
    // The exception may have come after part of the text was changed, so the layout is computed
    // again.
    CurrentView()->Editor().Format();
  }
}

void TfrmTemplates::btnImageClick() {
  try {
    rv::TRichViewEditWidget* view = CurrentView();
    if (!view->isEnabled() || !FServices.InsertImage) return;
    FServices.InsertImage(view);
    // InsertImage returns no result, so the flag is set after each call that comes back.
    view->Editor().Modified = true;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuInsertImageClick exception: ") + What(e));
  }
}

// The variable goes into the innermost editor, which is the cell's own when the caret is in a
// table. Modified is set on the outer editor, because the dialog's Modified() looks only at the
// two outer ones.
void TfrmTemplates::mnuPopInsertVariableClick() {
  try {
    rv::TRichViewEditWidget* view = CurrentView();
    if (!view->isEnabled() || !FServices.InsertVariable) return;
    rv::TCustomRichViewEdit* inner = rv::RVInnermostEditor(&view->Editor());
    if (inner && FServices.InsertVariable(*inner)) view->Editor().Modified = true;
    view->setFocus();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuInsertVariableClick exception: ") + What(e));
  }
}

// Converts both editors of the pair, not just the current one. The files stay as they are until
// the template is saved, which is why both are marked as modified.
void TfrmTemplates::ConverttoUnicode1Click() {
  try {
    if (CurrentTemplate.isEmpty() || !FServices.ConvertToUnicode) return;
    for (rv::TRichViewEdit* editor : {&rvNonscroll, &rvScroll}) {
      // Earlier undo steps describe the text before the conversion, so they are dropped before it
      // starts.
      editor->ClearUndo();
      FServices.ConvertToUnicode(*editor);
      editor->Format();
      editor->Modified = true;
    }
    TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_UNICODE_CONVERSION_COMPLETE"), {},
                         MB_OK | MB_ICONINFORMATION, this);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuConvertToUnicodeClick exception: ") + What(e));
  }
}

// A failure while fixing up pictures and markers is caught here, so the text already read stays
// and vtFocusChanged goes on to format it. An exception from reading the file itself passes
// through to vtFocusChanged. Undo and Modified are reset there, after both steps.
void TfrmTemplates::LoadTemplate(rv::TRichViewEdit& editor, const QString& path) {
  LoadTemplateFile(editor, path);
  try {
    if (FServices.FixUpControls) FServices.FixUpControls(editor);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("rvScrollControlAction exception: ") + What(e));
  }
}

// Without a word checker no spelling object is made, so the menu code has to cope with a view that
// has none.
void TfrmTemplates::StartSpelling() {
  if (!FServices.IsWordAcceptable) return;
  for (rv::TRichViewEditWidget* view : {rvNonscrollView, rvScrollView}) {
    auto* spelling = new rv::TRVLiveSpelling(*view, nullptr);
    // The view owns its checker. The destructor deletes the views in its body, while FServices,
    // which the callback below uses, still exists.
    spelling->setParent(view);
    spelling->OnSpellingCheck = [this](rv::TCustomRichViewEdit*, const QString& word, int, bool& misspelled) {
      // The service says whether a word is accepted and the checker wants to know whether it is
      // wrong, hence the negation.
      misspelled = !FServices.IsWordAcceptable(word);
    };
    spelling->LiveSpellingMode = rv::rvlspOnChange;
    spelling->StartLiveSpelling();
  }
}

// Creates every entry once, including those that are often hidden. The object names tie this
// method to popRVPopup, which looks entries up by them, so a name changed here must be changed
// there too.
void TfrmTemplates::BuildContextMenu() {
  popRV = Named(new QMenu(this), "popRV");
  const auto edit = [this](const char* name, const char* key, const char* english, rv::TRVEditCommand command) {
    QAction* item = popRV->addAction(FormText(key, english));
    item->setObjectName(QString::fromLatin1(name));
    connect(item, &QAction::triggered, this, [this, command] {
      RunOnCurrent([command](rv::TCustomRichViewEdit& e) { rv::TrvActionEdit(command).ExecuteTarget(&e); });
    });
  };
  // Ten empty places for suggestions; popRVPopup fills and shows as many as it needs.
  for (int i = 1; i <= 10; ++i) {
    QAction* item = popRV->addAction(QString());
    item->setObjectName(QStringLiteral("mnuPopSpellSuggest%1").arg(i));
    connect(item, &QAction::triggered, this, [this, item] {
      try {
        rv::TRichViewEditWidget* view = CurrentView();
        // The word is taken from the item's data, because its visible text has ampersands doubled
        // for the menu.
        const QString replacement = item->data().toString();
        rv::TCustomRichViewEdit& e = view->Editor();
        // Empty data belongs to the "(no suggestions)" entry or to a place not filled yet.
        if (replacement.isEmpty() || e.ReadOnly) return;
        if (!e.SelectionExists())
          if (rv::TRVLiveSpelling* spelling = view->LiveSpelling()) {
            QString word;
            int style = 0;
            // Passing true selects the misspelled word at the caret, so that InsertText below
            // replaces it. A selection the user has made is replaced as it stands; with neither,
            // nothing is inserted.
            spelling->GetCurrentMisspelling(true, word, style);
          }
        if (e.SelectionExists() && e.InsertText(replacement)) e.Modified = true;
        view->SyncCaretFromModel();
      } catch (const std::exception&) {
        // A suggestion that cannot be put in leaves the template as it was.
      }
    });
  }
  // Makes the Add to Dictionary and Ignore All entries, which differ only in toDictionary. The
  // handler keeps the name pointer for its log line, so callers have to pass string literals.
  const auto accept = [this](const char* name, const char* key, const char* english, bool toDictionary) {
    QAction* item = popRV->addAction(FormText(key, english));
    item->setObjectName(QString::fromLatin1(name));
    connect(item, &QAction::triggered, this, [this, toDictionary, name] {
      try {
        rv::TRichViewEditWidget* view = CurrentView();
        rv::TRVLiveSpelling* spelling = view->LiveSpelling();
        QString word;
        int style = 0;
        // Here false leaves the selection alone, as only the word is needed. The order of the
        // tests keeps a missing checker from being used.
        if (!spelling || !FServices.AcceptWord || !spelling->GetCurrentMisspelling(false, word, style)) return;
        FServices.AcceptWord(word, toDictionary);
        // The word may be marked in both editors, so both check it again and not just the one that
        // was clicked.
        for (rv::TRichViewEditWidget* other : {rvNonscrollView, rvScrollView})
          if (other->LiveSpelling()) other->LiveSpelling()->LiveSpellingValidateWord(word);
      } catch (const std::exception& e) {
        MainLog().LogError(QString::fromLatin1(name) + QStringLiteral(" exception: ") + What(e));
      }
    });
  };
  accept("mnuPopAddToDictionary", "IDS_ADD_TO_DICTIONARY", "&Add to Dictionary", true);
  accept("mnuPopIgnoreAll", "IDS_IGNORE_ALL", "I&gnore All", false);
  // Separators are named as well, so that popRVPopup can hide them along with the entries they set
  // off.
  popRV->addSeparator()->setObjectName(QStringLiteral("mnuPopSpellLine"));
  edit("mnuPopCut", "IDS_CUT", "Cu&t", rv::rvecCut);
  edit("mnuPopCopy", "IDS_COPY", "&Copy", rv::rvecCopy);
  edit("mnuPopPaste", "IDS_PASTE", "&Paste", rv::rvecPaste);
  popRV->addSeparator()->setObjectName(QStringLiteral("mnuPopTableLine"));
  mnuPopTable = Named(popRV->addMenu(FormText("IDS_TABLE", "Table")), "mnuPopTable");
  QAction* rows = mnuPopTable->addAction(FormText("IDS_INSERT_ROWS_BELOW", "Insert Rows Below"));
  rows->setObjectName(QStringLiteral("mnuPopTableInsertRowsBelow"));
  connect(rows, &QAction::triggered, this, [this] {
    RunOnCurrent([](rv::TCustomRichViewEdit& e) { rv::TrvActionTableInsertRowsBelow().ExecuteTarget(&e); });
  });
  QAction* props = mnuPopTable->addAction(FormText("IDS_TABLE_PROPERTIES", "Table Properties..."));
  props->setObjectName(QStringLiteral("mnuPopTableProperties"));
  connect(props, &QAction::triggered, this, [this] {
    RunOnCurrent([this](rv::TCustomRichViewEdit& e) {
      rv::TrvActionTableProperties action;
      action.ControlPanel = FServices.FormatPanel;
      action.ExecuteTarget(&e);
    });
  });
  popRV->addSeparator();
  QAction* image = popRV->addAction(FormText("IDS_INSERT_IMAGE", "Insert Image"));
  image->setObjectName(QStringLiteral("mnuPopInsertImage"));
  connect(image, &QAction::triggered, this, &TfrmTemplates::btnImageClick);
  QAction* variable = popRV->addAction(FormText("IDS_INSERT_VARIABLE", "Insert Variable"));
  variable->setObjectName(QStringLiteral("mnuPopInsertVariable"));
  connect(variable, &QAction::triggered, this, &TfrmTemplates::mnuPopInsertVariableClick);
  QAction* title = popRV->addAction(FormText("IDS_INSERT_TITLE_VARIABLE", "Insert [Title] Variable"));
  title->setObjectName(QStringLiteral("InsertTitleVariable1"));
  connect(title, &QAction::triggered, this, &TfrmTemplates::InsertTitleVariable1Click);
  QAction* unicode = popRV->addAction(FormText("IDS_CONVERT_TO_UNICODE", "Convert to Unicode"));
  unicode->setObjectName(QStringLiteral("ConverttoUnicode1"));
  connect(unicode, &QAction::triggered, this, &TfrmTemplates::ConverttoUnicode1Click);
  connect(popRV, &QMenu::aboutToShow, this, &TfrmTemplates::popRVPopup);
  // One menu serves both editors, so its handlers ask for the current view when they are triggered
  // and do not keep one.
  for (rv::TRichViewEditWidget* view : {rvNonscrollView, rvScrollView}) view->PopupMenu = popRV;
}

// Runs just before the menu is shown. Spelling and table entries are worked out in separate try
// blocks, so a failure in one does not stop the other.
void TfrmTemplates::popRVPopup() {
  QList<QAction*> suggestions;
  // Collected in numerical order, so index 0 is mnuPopSpellSuggest1 and lines up with the first
  // suggestion.
  for (int i = 1; i <= 10; ++i)
    suggestions << popRV->findChild<QAction*>(QStringLiteral("mnuPopSpellSuggest%1").arg(i), Qt::FindDirectChildrenOnly);
  QAction* add = popRV->findChild<QAction*>(QStringLiteral("mnuPopAddToDictionary"));
  QAction* ignore = popRV->findChild<QAction*>(QStringLiteral("mnuPopIgnoreAll"));
  QAction* spellLine = popRV->findChild<QAction*>(QStringLiteral("mnuPopSpellLine"));
  QAction* tableLine = popRV->findChild<QAction*>(QStringLiteral("mnuPopTableLine"));
  for (QAction* item : suggestions)
    if (item) item->setVisible(false);
  // Everything about spelling is hidden first; a correct word, or a checker that fails, then
  // leaves nothing over from the last time. These three are used without a null check, so their
  // names must match BuildContextMenu.
  for (QAction* item : {add, ignore, spellLine}) item->setVisible(false);
  rv::TRichViewEditWidget* view = CurrentView();
  try {
    rv::TRVLiveSpelling* spelling = view->LiveSpelling();
    QString word;
    int style = 0;
    // Passing false reads the word without selecting it, so opening the menu does not change the
    // selection.
    if (spelling && spelling->Active() && spelling->GetCurrentMisspelling(false, word, style)) {
      const QStringList offered = FServices.Suggest ? FServices.Suggest(word) : QStringList();
      // With three suggestions, places 0 to 2 are shown and 3 to 9 stay hidden. With none, place 0
      // shows a disabled note. Suggestions past the tenth are not shown.
      for (int i = 0; i < suggestions.size(); ++i) {
        if (i < offered.size()) {
          // A menu takes a single ampersand as the mark of a shortcut key, so R&D is written R&&D
          // to appear correctly. The data below keeps the word as it is.
          suggestions[i]->setText(QString(offered[i]).replace(u'&', QStringLiteral("&&")));
          suggestions[i]->setData(offered[i]);
          suggestions[i]->setEnabled(true);
          suggestions[i]->setVisible(true);
        } else if (i == 0) {
          suggestions[i]->setText(FormText("IDS_NO_SUGGESTIONS", "(no suggestions)"));
          suggestions[i]->setData(QString());
          suggestions[i]->setEnabled(false);
          suggestions[i]->setVisible(true);
        }
      }
      for (QAction* item : {add, ignore, spellLine}) item->setVisible(true);
    }
  } catch (const std::exception&) {
    // Spelling that fails leaves the menu without its suggestions.
  }
  try {
    rv::TCustomRichViewEdit& edit = view->Editor();
    // True in two cases: the caret is inside a cell, where the innermost editor is not the outer
    // one, or the table itself is the current item. The index is tested first because GetItem
    // needs a valid one.
    const bool inTable = rv::RVInnermostEditor(&edit) != &edit ||
                         (edit.GetCurrentItemNo() >= 0 &&
                          edit.RVData()->GetItem(edit.GetCurrentItemNo())->Kind() == rv::TRVItemKind::Table);
    // A submenu is hidden through its menu action; calling setVisible on the QMenu itself would
    // open or close it as a popup.
    mnuPopTable->menuAction()->setVisible(inTable);
    tableLine->setVisible(inTable);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("popRVPopup exception: ") + What(e));
  }
}

}  // namespace zeruzi
