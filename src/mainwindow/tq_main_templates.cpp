// tq_main_templates.cpp
//
// What the template editor takes from the main window: the project's styles
// for its style box, the spelling checker, the insert-image dialog (the
// picture copied into the shared images folder first), the variable
// chooser, the Unicode conversion, and the fix-up a page's documents get
// after they are read, so a template's pictures show and its markers read
// as on a page.
#include "mainwindow/tq_main.h"

#include "app/diagnostic_log.h"
#include "editing/ui/tq_Variables.h"
#include "editing/variables.h"
#include "formatting/ui/tq_templates.h"
#include "mainwindow/tq_main_road.h"
#include "pages/editor_utils.h"
#include "pages/master_styles.h"
#include "pages/page_editor_core.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/spell/spell.h"
#include "platform/ui/modal.h"
#include "store/tq_dm.h"

#include <QApplication>
#include <QPointer>

namespace zeruzi {

TTemplateEditorServices TfrmMain::TemplateEditorServices() {
  TTemplateEditorServices services;
  if (PageEditors) {
    const TMasterStyleSet& master = PageEditors->MasterStyles;
    for (const TStyleBoxItem& item : master.StyleBox) services.StyleBox.push_back({item.Caption, item.ImageIndex, item.Indent});
    services.StyleNames = master.StyleNames;
    services.DefaultStyleName = master.DefaultStyleName;
  }
  if (std::shared_ptr<spell::TSpellChecker> checker = SpellChecker) {
    services.IsWordAcceptable = [checker](const QString& word) { return checker->IsWordAcceptable(word); };
    services.Suggest = [checker](const QString& word) { return checker->Suggest(word, 10); };
    services.AcceptWord = [checker](const QString& word, bool toDictionary) {
      if (!toDictionary) {
        checker->IgnoreAll(word);
      } else if (!checker->AddToDictionary(word)) {
        MainLog().LogError(QStringLiteral("mnuPopSpellAddtoDictionaryClick: cannot write ") + checker->UserDictionary());
      }
    };
  }
  services.FormatPanel = FormatPanel;
  QPointer<TfrmMain> self(this);
  services.InsertImage = [self](rv::TRichViewEditWidget* editor) {
    if (self) self->InsertPictureAtCaret(editor, false);
  };
  services.InsertVariable = [self](rv::TCustomRichViewEdit& editor) {
    if (!self || !dm || !dm->db->Connected()) return false;
    TfrmInsertVariable dialog(*dm->db, QApplication::activeModalWidget() ? QApplication::activeModalWidget() : self.data());
    if (ExecModal(dialog, QStringLiteral("TfrmInsertVariable")) != mrOk || dialog.Chosen.isEmpty()) return false;
    return InsertVariableMarker(editor, dialog.Chosen);
  };
  services.ConvertToUnicode = [](rv::TCustomRichViewEdit& editor) { ConvertEditorToUnicode(&editor); };
  services.FixUpControls = [self](rv::TCustomRichView& editor) {
    if (!self || !self->PageEditors || !self->PageEditors->Core) return;
    // The page on screen keeps its own picture list and modified state.
    TPageEditorCore& core = *self->PageEditors->Core;
    const QStringList files = core.PageImageFiles;
    const bool changed = core.PageChangedOnLoad;
    core.AfterDocumentLoad(editor);
    core.PageImageFiles = files;
    core.PageChangedOnLoad = changed;
  };
  return services;
}

}  // namespace zeruzi
