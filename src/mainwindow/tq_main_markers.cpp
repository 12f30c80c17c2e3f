// tq_main_markers.cpp
//
// Markers and controls the author puts into a page from the Insert menu:
// condition markers (the menu offers END IF while the caret stands after an
// IF not yet closed, Begin IF otherwise), the HTML Help controls of the
// HtmlHelp Control submenu (tag objects, reopened by a double-click), and the
// Tools menu's Conditions manager. The handlers pick the page editor the
// author works in, refuse a read-only page, and leave the lines of a control
// to the tag rules and the tag editor.
#include "mainwindow/tq_main.h"
#include "mainwindow/tq_main_translation_pages.h"
#include "translation/workspace/tr_page_core.h"

#include <QAction>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTabWidget>

#include "app/diagnostic_log.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "editing/condition_markers.h"
#include "editing/expandable_paragraph.h"
#include "editing/html_help_files.h"
#include "editing/html_help_tags.h"
#include "app/ini_helpers.h"
#include "pageprops/ui/tq_page_element_dialogs.h"
#include "store/property_indexes.h"
#include "editing/ui/tq_TagEditor.h"
#include "editing/ui/tq_Variables.h"
#include "editing/variables.h"
#include "mainwindow/navigation/contents_tree.h"
#include "mainwindow/navigation/navigation_panes.h"
#include "pages/orv_controls.h"
#include "mainwindow/structure/structure_commands.h"
#include "mainwindow/tq_main_road.h"
#include "pageprops/page_conditions.h"
#include "pages/page_controls.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvlinear.h"
#include "platform/richview/rvcontrol.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/ui/modal.h"
#include "platform/vt/vt_tree.h"
#include "store/tq_dm.h"
#include "store/tq_project.h"

namespace zeruzi {
namespace {

// Inserts markers and control objects at the caret and reopens tag objects for editing. Menu
// actions are bound once in ConnectMarkerCommands; most insertions then ask MarkerEditor for the
// editor to use, build the object, insert it into the innermost editor and report the change
// through MarkEditorChanged. The table in TagLooks drives the HTML Help controls, from menu
// picture to dialog title. I_CONDITION_ID holds the condition open at the caret, or 0, and is
// worked out again whenever the Insert menu opens.
QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

QString T(const char* key, const char* english) {
  return GetUITextOrDefault(QString::fromLatin1(key), QString::fromUtf8(english));
}

// How a new tag object of each kind looks, and the item name it is inserted under.
struct TTagLook {
  // Name of the menu action. With "Click" appended it also names the handler in the log.
  const char* Action;
  // Stored in the inserted object as its HHType, and the key by which InsertHtmlHelpControl finds
  // the entry, so it must be unique in the table.
  QString Kind;
  const char* ItemName;
  const char* CaptionKey;  // nullptr: the fixed caption
  const char* Caption;
  // As with CaptionKey, nullptr means that the English text beside it is used unchanged.
  const char* DialogCaptionKey;
  const char* DialogCaption;
  int Width;  // 0: the caption's width + 12
  rv::TColor Color, FontColor;
};

// Red goes into the lowest byte and blue into the third. Rgb(255, 255, 0) gives 255 + 65280 =
// 65535, and Rgb(0, 0, 255) gives 16711680.
constexpr rv::TColor Rgb(int r, int g, int b) { return rv::TColor(r | (g << 8) | (b << 16)); }

const QList<TTagLook>& TagLooks() {
  // Built on the first call and kept until the program ends, so references and pointers to its
  // entries stay valid. The entries need a matching action each, because ConnectMarkerCommands
  // looks up every one of them.
  static const QList<TTagLook> looks = {
      {"mnuHHTag", TagKind::Tag, "TAG", nullptr, "<TAG>", nullptr, "Tag Editor", 42, Rgb(255, 255, 0), rv::clBlack},
      {"mnuHHShortCut", TagKind::ShortCut, "ShortCut", "IDS_SHORT_CUT", "Short Cut", "IDS_SHORT_CUT", "Short Cut", 60,
       Rgb(255, 0, 0), Rgb(255, 255, 255)},
      {"mnuHHRelatedTopics", TagKind::RelatedTopics, "Related Topics", "IDS_RELATED_TOPICS", "Related Topics",
       "IDS_RELATED_TOPICS", "Related Topics", 100, Rgb(0, 128, 0), Rgb(0, 255, 0)},
      {"mnuHHCloseWindow", TagKind::CloseWindow, "CloseWindow", "IDS_CLOSE_WINDOW", "Close Window", "IDS_CLOSE_WINDOW",
       "Close Window", 0, Rgb(192, 192, 192), Rgb(0, 0, 255)},
      {"mnuHHALinkSearch", TagKind::ALinkSearch, "ALink", "IDS_ALINK_SEARCH", "ALink Search", "IDS_ALINK_SEARCH",
       "ALink Search", 100, Rgb(128, 128, 0), Rgb(255, 255, 0)},
      {"mnuHHALinkName", TagKind::ALinkName, "ALinkName", "IDS_ALINK_NAME", "ALink Name", "IDS_ALINK_NAME",
       "ALink Name", 100, Rgb(128, 128, 0), Rgb(255, 255, 0)},
      {"mnuHHSplash", TagKind::Splash, "Splash", "IDS_SPLASH_SCREEN", "Splash Screen", "IDS_SPLASH_SCREEN",
       "Splash Screen", 100, Rgb(0, 255, 255), Rgb(0, 0, 128)},
      {"mnuHHWinHelpTopic", TagKind::WinHelp, "WinHelp", "IDS_WINHELP_TOPIC", "WinHelp Topic", "IDS_WINHELP_TOPIC",
       "WinHelp Topic", 100, Rgb(0, 255, 0), Rgb(0, 0, 128)},
      {"mnuHHKeywordSearch", TagKind::KLink, "KLink", "IDS_KEYWORD_SEARCH", "Keyword Search", "IDS_KEYWORD_SEARCH",
       "Keyword Search", 59, Rgb(128, 0, 128), Rgb(255, 255, 255)},
      {"mnuHHIndexFile", TagKind::Index, "Index", "IDS_INDEX", "Index", "IDS_INDEX", "Index", 50, Rgb(0, 128, 0),
       Rgb(255, 255, 255)},
      {"mnuHHTCard", TagKind::TCard, "TCard", nullptr, "TCard", "IDS_TRAINING_CARD", "Training Card", 40,
       Rgb(0, 128, 128), Rgb(255, 255, 255)},
  };
  return looks;
}

// The menu item's picture is the object it inserts, small: the kind's panel
// colour, bevelled as in the page, with a line of its text colour; kinds that
// look alike in the page (the two ALink objects) share one picture.
QIcon TagPicture(const TTagLook& look) {
  QPixmap picture(16, 16);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  // The panel covers rows 3 to 12 of the 16 by 16 picture. Light top and left edges with dark
  // bottom and right ones make it look raised, and the bar in columns 3 to 12 and rows 7 to 8 sits
  // in its centre.
  const QRect panel(0, 3, 16, 10);
  const QColor colour = rv::TColorToQColor(look.Color, Qt::yellow);
  p.fillRect(panel, colour);
  p.setPen(colour.lighter(160));
  p.drawLine(panel.topLeft(), panel.topRight());
  p.drawLine(panel.topLeft(), panel.bottomLeft());
  p.setPen(colour.darker(200));
  p.drawLine(panel.bottomLeft(), panel.bottomRight());
  p.drawLine(panel.topRight(), panel.bottomRight());
  p.fillRect(QRect(3, 7, 10, 2), rv::TColorToQColor(look.FontColor, Qt::black));
  return QIcon(picture);
}

QString LookText(const char* key, const char* english) {
  return key ? T(key, english) : QString::fromUtf8(english);
}

// The caller owns the new object until it is moved into an editor. The double-click handler is not
// set here and has to be added before that move.
std::unique_ptr<TorvButtonPanel> MakeTagObject(const TTagLook& look, const QStringList& lines) {
  auto panel = std::make_unique<TorvButtonPanel>();
  panel->HHType = look.Kind;
  panel->Caption = LookText(look.CaptionKey, look.Caption).remove(u'&');
  panel->Height = 18;
  // A width of 0 in the table means that the object fits its caption: a caption 70 pixels wide
  // gives 82. This uses the caption after its accelerator mark was removed, so the mark adds no
  // width.
  panel->Width = look.Width > 0 ? look.Width : QFontMetrics(QFont()).horizontalAdvance(panel->Caption) + 12;
  panel->Color = look.Color;
  panel->FontColor = look.FontColor;
  panel->Lines = lines;
  return panel;
}

// A condition's look for its marker; not Found when the row is gone.
TConditionLook LookOfCondition(zdb::TADOConnection& db, int id) {
  TConditionLook look;
  // The conditions are read from the database on each call, so a renamed or recoloured condition
  // shows its current look. If no row has the id, the look is returned with the defaults of its
  // type.
  for (const TConditionRow& row : ReadConditions(db)) {
    if (row.ID != id) continue;
    look.Found = true;
    look.Name = row.Name;
    look.Use = row.Use;
    look.Color = rv::TColor(row.Color);
    look.FontColor = rv::TColor(row.FontColor);
  }
  return look;
}

}  // namespace

// Returns the editor a marker goes into and gives it the focus, or nullptr when nothing may be
// inserted; callers then stop. The handler name is passed along for the log.
rv::TRichViewEditWidget* TfrmMain::MarkerEditor(const char* handler) {
  if (!dm || !PageEditors || Busy) return nullptr;
  // On the Translations tab markers go into the translation editor worked in,
  // protected text or not (links there only under unprotected editing).
  rv::TRichViewEditWidget* view = nullptr;
  if (pcMain->currentWidget() == tsTranslations) {
    if (!TrPages || !BO_TR_LOADED || pcTranslations->currentWidget() != tsZeDaziText) return nullptr;
    view = rvTrCurrent();
    // If the current editor is neither of the two translated page editors, the scrolling body is
    // taken. The read-only checks come after this choice so that they test the editor really used.
    if (view != TrPages->rvTrScrollView && view != TrPages->rvTrNonscrollView) view = TrPages->rvTrScrollView;
    if (TrPages->Core->ReadOnly || view->Editor().ReadOnly || !view->isVisibleTo(this)) {
      MainLog().LogMessage(QString::fromLatin1(handler) + QStringLiteral(": the translated page is read-only"));
      return nullptr;
    }
  } else {
    // Outside the Translations tab the choice is left to LinkEditor, which may also return
    // nothing; hence the test before the focus is set.
    view = LinkEditor(handler);
  }
  if (view) view->setFocus();
  return view;
}

// Call this after a successful change, with the outer view and not an editor nested in it. A
// translation editor reports to the translation core and returns early, so the source page is not
// marked as changed along with it.
void TfrmMain::MarkEditorChanged(rv::TRichViewEditWidget* view) {
  if (!view) return;
  view->Editor().Modified = true;
  if (IsTranslationEditor(view)) {
    TrPages->Core->EditorChanged();
    return;
  }
  if (PageEditors && PageEditors->Core) PageEditors->Core->rvScrollChange();
}

void TfrmMain::ConnectMarkerCommands() {
  for (const TTagLook& look : TagLooks()) {
    // The kind is copied into the connection because the action fires long after this loop has
    // ended.
    const QString kind = look.Kind;
    Action(QString::fromLatin1(look.Action))->setIcon(TagPicture(look));
    connect(Action(QString::fromLatin1(look.Action)), &QAction::triggered, this, [this, kind] { InsertHtmlHelpControl(kind); });
  }
  connect(Action(QStringLiteral("mnuInsertButton")), &QAction::triggered, this, &TfrmMain::mnuInsertButtonClick);
  connect(Action(QStringLiteral("mnuConditionBeginIf")), &QAction::triggered, this, &TfrmMain::mnuInsertConditionBeginIfClick);
  connect(Action(QStringLiteral("mnuConditionEndIf")), &QAction::triggered, this, &TfrmMain::mnuInsertConditionEndIfClick);
  connect(Action(QStringLiteral("mnuConditions")), &QAction::triggered, this, &TfrmMain::ShowConditionsManager);
  connect(Action(QStringLiteral("mnuInsertExpandablePara")), &QAction::triggered, this, &TfrmMain::mnuExpandableParagraphClick);
  connect(Action(QStringLiteral("mnuVariables")), &QAction::triggered, this, &TfrmMain::mnuVariablesClick);
  connect(Action(QStringLiteral("mnuInsertVariable")), &QAction::triggered, this, &TfrmMain::mnuInsertVariableClick);
  connect(Menu(QStringLiteral("mnuInsert")), &QMenu::aboutToShow, this, &TfrmMain::mnuInsertClick);
  // Called once directly so that one of the two IF commands is already hidden before the menu is
  // opened for the first time.
  mnuInsertClick();
  if (PageEditors) {
    // Tag objects read with a page reopen their editor on a double-click.
    const auto attach = PageEditors->Window.AttachControlEvents;
    PageEditors->Window.AttachControlEvents = [this, attach](rv::TRVControl& control) {
      if (attach) attach(control);
      if (dynamic_cast<TorvButtonPanel*>(&control))
        control.OnDblClick = [this](rv::TRVControl* tag) { tagTemplateDblClick(tag); };
    };
  }
}

void TfrmMain::mnuInsertClick() {
  // The id is cleared first, so on any other tab, or without a page, it stays 0 and Begin IF is
  // offered.
  try {
    // The page at the caret decides: an IF still open there offers its END IF.
    I_CONDITION_ID = 0;
    if (PageEditors && pcMain->currentWidget() == tsContentsTopics) {
      rv::TRichViewEditWidget* view = EditingTarget();
      // When the editor in use is not one of the page's two, the caret of the scrolling body
      // decides.
      if (view != PageEditors->rvScrollView && view != PageEditors->rvNonscrollView) view = PageEditors->rvScrollView;
      if (view) I_CONDITION_ID = OpenConditionBefore(view->Editor());
    } else if (TrPages && BO_TR_LOADED && pcMain->currentWidget() == tsTranslations) {
      rv::TRichViewEditWidget* view = rvTrCurrent();
      if (view != TrPages->rvTrScrollView && view != TrPages->rvTrNonscrollView) view = TrPages->rvTrScrollView;
      I_CONDITION_ID = OpenConditionBefore(view->Editor());
    }
    // Exactly one of the two commands is visible. With the caret behind an open IF of condition 7,
    // the id is 7 and END IF shows; once that IF is closed, the id is 0 and Begin IF shows.
    Action(QStringLiteral("mnuConditionBeginIf"))->setVisible(I_CONDITION_ID == 0);
    Action(QStringLiteral("mnuConditionEndIf"))->setVisible(I_CONDITION_ID != 0);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuInsertClick exception: ") + What(e));
  }
}

// Gathers what the tag editor needs from the rest of the program. It is built anew for each
// dialog, so window names and topics are current. Parts that are not available, such as a closed
// database or an empty contents tree, leave their fields unfilled.
TTagEditorHost TfrmMain::TagEditorHost() const {
  TTagEditorHost host;
  if (Project) host.GetResponse = Project->Hooks.GetResponse;
  host.DirHtmlHelp = plIni.DirHtmlHelp;
  host.Settings.ObjectID = plIni.HHObjectID;
  host.Settings.ClassID = plIni.HHClassID;
  host.Settings.Codebase = plIni.HHCodebase;
  host.Settings.HtmlExtension = plIni.DefaultHtmlExtension;
  if (dm && dm->db && dm->db->Connected()) {
    zdb::TADOConnection* db = dm->db;
    // The callback keeps the plain connection pointer, so the host must not be used after the
    // database connection is gone.
    host.RegisterHtmlHelpFile = [db](const QString& entry) { AddHtmlHelpProjectFile(*db, entry); };
    zdb::TADODataSet windows(nullptr, QStringLiteral("dsWindowNames"));
    windows.SetConnection(dm->db);
    windows.SetCommandText(QStringLiteral("select Name from Windows"));
    windows.Open();
    for (windows.First(); !windows.Eof(); windows.Next()) host.WindowNames << windows.FieldByName(QStringLiteral("Name")).AsString();
  }
  if (Navigation && Navigation->Contents && Navigation->Contents->vtC) {
    TVTreeModel& model = Navigation->Contents->vtC->Model();
    // Topics are listed in tree order together with their level, so the flat list still carries
    // the structure of the contents.
    for (TVNode* node = model.GetFirst(); node; node = model.GetNext(node))
      host.Topics.append({QString::fromUtf8(node->Data.ContextString), node->Data.Title, model.GetNodeLevel(node)});
  }
  return host;
}

void TfrmMain::InsertHtmlHelpControl(const QString& kind) {
  // The kind must be one from TagLooks, since the entry is used right after the search. The menu
  // connections pass only such kinds, and a new caller has to do the same.
  const TTagLook* look = nullptr;
  for (const TTagLook& l : TagLooks())
    if (l.Kind == kind) look = &l;
  const QString handler = QString::fromLatin1(look->Action) + QStringLiteral("Click");
  try {
    rv::TRichViewEditWidget* view = MarkerEditor(handler.toLatin1().constData());
    if (!view) return;
    QStringList lines;
    // An ALink name consists of a single value, so a simple question replaces the tag editor. A
    // cancelled or empty answer inserts nothing.
    if (kind == TagKind::ALinkName) {
      const QString caption = T("IDS_ALINK_NAME", "ALink Name");
      const std::optional<QString> name = Project->Hooks.GetResponse(caption, caption, QString());
      if (!name || name->isEmpty()) return;
      TTagValues values;
      values.Kind = kind;
      values.ALinkName = *name;
      lines = BuildTagLines(values, TagEditorHost().Settings);
    } else {
      TfrmTagEditor editor(TagEditorHost(), this);
      // The captions are menu texts; a title shows no accelerator mark.
      editor.setWindowTitle(WithoutAcceleratorMark(LookText(look->DialogCaptionKey, look->DialogCaption)));
      editor.OpenKind(kind);
      if (ExecModal(editor, QStringLiteral("TfrmTagEditor")) != QDialog::Accepted) return;
      lines = editor.Lines();
    }
    std::unique_ptr<TorvButtonPanel> panel = MakeTagObject(*look, lines);
    // The handler is attached while the panel is still held here; after the move into the editor
    // below, this pointer is empty.
    panel->OnDblClick = [this](rv::TRVControl* tag) { tagTemplateDblClick(tag); };
    // The object goes into the innermost editor, but the change is reported for the outer view,
    // which is the one tied to the page. A refused insertion marks nothing.
    rv::TCustomRichViewEdit* edit = rv::RVInnermostEditor(&view->Editor());
    if (edit->InsertControl(QString::fromLatin1(look->ItemName), std::move(panel), rv::rvvaBaseline))
      MarkEditorChanged(view);
  } catch (const std::exception& e) {
    MainLog().LogError(handler + QStringLiteral(" exception: ") + What(e));
  }
}

void TfrmMain::tagTemplateDblClick(rv::TRVControl* sender) {
  try {
    auto* tag = dynamic_cast<TorvButtonPanel*>(sender);
    if (!tag || !PageEditors) return;
    const bool translation = pcMain->currentWidget() == tsTranslations;
    // The tab on screen decides whose read-only state applies: that of the translated page on the
    // Translations tab, that of the page itself elsewhere.
    if (translation ? (!TrPages || TrPages->Core->ReadOnly) : (PageEditors->Core && PageEditors->Core->IsReadOnly())) return;
    QStringList lines;
    if (tag->HHType == TagKind::ALinkName) {
      MainLog().LogMessage(QStringLiteral("ALINK Name: Line1=") + tag->Lines.value(1));
      const QString name = ALinkNameOf(tag->Lines);
      MainLog().LogMessage(QStringLiteral("ALINK Name: Trimmed=") + name);
      const QString caption = T("IDS_ALINK_NAME", "ALink Name");
      const std::optional<QString> answer = Project->Hooks.GetResponse(caption, caption, name);
      if (!answer || answer->isEmpty()) return;
      // The name is changed within the tag's existing lines, whereas a new ALink name gets its
      // lines from BuildTagLines.
      lines = WithALinkName(tag->Lines, *answer);
    } else {
      TfrmTagEditor editor(TagEditorHost(), this);
      editor.mHTML->setPlainText(tag->Lines.join(u'\n'));
      editor.LoadTag(tag->HHType, tag->Lines);
      if (ExecModal(editor, QStringLiteral("TfrmTagEditor")) != QDialog::Accepted) return;
      lines = editor.Lines();
    }
    // The object stays in place and only its lines are replaced. The editor does not see this as
    // an edit, so the change is reported by hand below.
    tag->Lines = lines;
    // The translation's body is marked on the Translations tab, the page's
    // body elsewhere, whichever editor holds the object.
    if (translation) {
      MarkEditorChanged(TrPages->rvTrScrollView);
      return;
    }
    if (PageEditors->Core) PageEditors->Core->BO_RV_MODIFIED = true;
    rv::TRichViewEditWidget* view = EditingTarget();
    // Only the non-scrolling editor is taken as it is; in every other case the change is recorded
    // on the scrolling body.
    if (view != PageEditors->rvNonscrollView) view = PageEditors->rvScrollView;
    MarkEditorChanged(view);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("tagTemplateDblClick exception: ") + What(e));
  }
}

void TfrmMain::mnuInsertButtonClick() {
  try {
    if (!PageEditors) return;
    auto button = std::make_unique<TorvButton>();
    button->Caption = QStringLiteral("I am a Caption");
    button->Macro = QStringLiteral("JI(\"Test\")");
    button->Width = QFontMetrics(QFont()).horizontalAdvance(button->Caption) + 16;
    button->Height = 22;
    PageEditors->rvScroll.InsertControl(QString(), std::move(button), rv::rvvaBaseline);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("InsertButtonInCode exception: ") + What(e));
  }
}

// Serves both marker commands. A begin marker asks for its condition, while an end marker takes
// its condition from the text before the caret. The marker is then dressed with the condition's
// look and inserted.
void TfrmMain::InsertConditionMarker(bool begin) {
  const char* handler = begin ? "mnuInsertConditionBeginIfClick" : "mnuInsertConditionEndIfClick";
  try {
    if (!dm || !PageEditors || Busy || !dm->db->Connected()) return;
    int id = 0;
    if (begin) {
      // The condition is chosen before an editor is sought. An id of 0 means that none was chosen,
      // and nothing has changed up to that point.
      id = ChooseConditionForMarker();
      if (id == 0) return;
      I_CONDITION_ID = id;
    }
    rv::TRichViewEditWidget* view = MarkerEditor(handler);
    if (!view) return;
    const bool translation = IsTranslationEditor(view);
    if (!begin) {
      // The END IF closes the IF open at the caret and carries its id, even
      // when that condition was deleted meanwhile (it then shows "?"). With
      // no IF open there, an END IF would close nothing.
      id = OpenConditionBefore(view->Editor());
      I_CONDITION_ID = 0;
      if (id == 0) {
        MainLog().LogMessage(QStringLiteral("No open condition at the caret: END IF not inserted"));
        return;
      }
    }
    const TConditionLook look = LookOfCondition(*dm->db, id);
    if (!look.Found && !begin) MainLog().LogMessage(QStringLiteral("Could not locate I_CONDITION_ID: ") + QString::number(id));
    auto marker = std::make_unique<TCondition>();
    // The caption carries the condition's id as digits, "7" for condition 7. This ties the marker
    // to its condition even if the condition is renamed.
    marker->Caption = QString::number(id);
    // "IF" is the begin marker's mark in any UI language; an end marker's hint is the UI text.
    marker->Hint = begin ? QStringLiteral("IF") : T("IDS_ENDIF", "END IF");
    // The marker takes the page's background colour if one is set; with clNone it keeps its own.
    if (view->Editor().Color != rv::clNone) marker->Color = view->Editor().Color;
    RebuildConditionMarker(*marker, look, T("IDS_IF", "IF"), T("IDS_ENDIF", "END IF"), PageEditors->Window.ConditionInclude,
                           PageEditors->Window.ConditionExclude);
    // Events are attached before the marker is moved into the editor, while it can still be
    // reached here. Markers in a translation do not get the page window's events.
    if (!translation && PageEditors->Window.AttachControlEvents) PageEditors->Window.AttachControlEvents(*marker);
    rv::TCustomRichViewEdit* edit = rv::RVInnermostEditor(&view->Editor());
    // The marker goes before the selected text; it never replaces it.
    CollapseSelectionToStart(*edit);
    if (edit->InsertControl(QStringLiteral("Condition"), std::move(marker), rv::rvvaBaseline)) MarkEditorChanged(view);
  } catch (const std::exception& e) {
    MainLog().LogError(QString::fromLatin1(handler) + QStringLiteral(" exception: ") + What(e));
  }
}

void TfrmMain::mnuExpandableParagraphClick() {
  try {
    rv::TRichViewEditWidget* view = MarkerEditor("mnuExpandableParagraphClick");
    if (!view) return;
    rv::TCustomRichViewEdit* edit = rv::RVInnermostEditor(&view->Editor());
    // A triple-click selects the paragraph with its break, up to the start of
    // the next one: that is still the one paragraph.
    int startItem = 0, startOffs = 0, endItem = 0, endOffs = 0;
    // The bounds are requested in document order, so a selection dragged backwards is handled like
    // one dragged forwards.
    edit->GetSelectionBounds(startItem, startOffs, endItem, endOffs, true);
    rv::TCustomRVData* data = edit->RVData();
    // A selection from item 4 to offset 0 of item 5, where item 5 starts a paragraph, is cut back
    // to the end of item 4. Without this, the paragraph break would count as part of the selected
    // text in the check below.
    if (endItem > startItem && endOffs == 0 && data->IsParaStart(endItem))
      edit->SetSelectionBounds(startItem, startOffs, endItem - 1, rv::RVItemEndOffset(*data, endItem - 1));
    // An empty result means that the selection is accepted. Otherwise the result is a text key,
    // used both to fetch the message and to identify the message box.
    const QString refused = RefuseExpandableSelection(edit->GetSelText());
    if (!refused.isEmpty()) {
      ShowMessageBox(T("IDS_INFORMATION", "Information"), GetUIText(refused), MB_OK | MB_ICONINFORMATION, this, refused);
      return;
    }
    const QString section = QStringLiteral("LastUsed");
    TExpandableParagraphSettings settings;
    // The key names must stay spelled exactly as they are, here and in the writes below; otherwise
    // the remembered pictures are no longer found.
    settings.HiddenImage = IniReadString(plIni.IniFile, section, QStringLiteral("ExpandabeParagraphHidden"), QString());
    settings.VisibleImage = IniReadString(plIni.IniFile, section, QStringLiteral("ExpandabeParagraphVisible"), QString());
    const std::optional<TExpandableParagraphSettings> chosen =
        EditExpandableParagraph(*dm, plIni.DirTemplates + QStringLiteral("/Images"), settings, this);
    if (!chosen) return;
    // The pictures are remembered as soon as the dialog is confirmed, so the choice is kept even
    // if the insertion then fails.
    IniWriteString(plIni.IniFile, section, QStringLiteral("ExpandabeParagraphHidden"), chosen->HiddenImage);
    IniWriteString(plIni.IniFile, section, QStringLiteral("ExpandabeParagraphVisible"), chosen->VisibleImage);
    TExpandableParagraphRequest request;
    request.LinkFromCS = CurrentPageContextString();
    request.HiddenImage = chosen->HiddenImage;
    request.VisibleImage = chosen->VisibleImage;
    request.StartsHidden = chosen->Hidden;
    request.BeginHint = T("IDS_BEGIN", "BEGIN");
    request.EndHint = T("IDS_END", "END");
    request.BeginCaption = T("IDS_BEGIN_EXPANDABLE_PARAGRAPH", "BEGIN ExpandableParagraph");
    request.EndCaption = T("IDS_END_EXPANDABLE_PARAGRAPH", "END ExpandableParagraph");
    request.Placeholder = QStringLiteral("Hidden Paragraph text goes here");
    // Zero or less means that no paragraph was made; neither the page nor the project is then
    // marked as having one.
    if (MakeExpandableParagraph(*dm, *edit, request) <= 0) return;
    if (IsTranslationEditor(view)) {
      MarkEditorChanged(view);
    } else {
      view->Editor().Modified = true;
      // The page property is set only for the page itself, and its saving is forced before the
      // change is reported. A translation is merely marked as changed. The project property
      // further down is set in both cases.
      dm->SetPageProjectProperty(PageProp::HasExpandableParagraph, QStringLiteral("Yes"));
      if (PageEditors->Core) {
        PageEditors->Core->ForcePagePropertiesToBeSaved();
        PageEditors->Core->rvScrollChange();
      }
    }
    dm->SetProjectProperty(ProjectProp::HasExpandableParagraph, QStringLiteral("Yes"));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuExpandableParagraphClick exception: ") + What(e));
  }
}

void TfrmMain::mnuVariablesClick() {
  try {
    if (!dm || Busy || !dm->db->Connected()) return;
    // The dialog works directly on the project's database, so the connection has to be open before
    // it is built.
    TfrmVariables dialog(*dm->db, Project->Hooks.GetResponse, this);
    // A variable's pictures are plain pictures of the project's images folder.
    dialog.SetImageInserter(plIni.DirSharedImages,
                            [this](rv::TRichViewEditWidget& editor) { InsertPictureAtCaret(&editor, false); });
    ExecModal(dialog, QStringLiteral("TfrmVariables"));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuVariablesClick exception: ") + What(e));
  }
}

void TfrmMain::mnuInsertVariableClick() {
  try {
    if (!dm || !PageEditors || Busy || !dm->db->Connected()) return;
    TfrmInsertVariable dialog(*dm->db, this);
    // The variable is chosen before MarkerEditor is called, so the focus goes to the page editor
    // after the dialog has closed. A cancelled dialog or an empty choice leaves the page
    // untouched.
    if (ExecModal(dialog, QStringLiteral("TfrmInsertVariable")) != mrOk || dialog.Chosen.isEmpty()) return;
    // The page editors or, on the Translations tab, the translation editor.
    rv::TRichViewEditWidget* view = MarkerEditor("mnuInsertVariableClick");
    if (!view) return;
    rv::TCustomRichViewEdit* edit = rv::RVInnermostEditor(&view->Editor());
    // The change is reported only if the marker was really inserted, so a refusal does not mark
    // the page as modified.
    if (InsertVariableMarker(*edit, dialog.Chosen)) MarkEditorChanged(view);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuInsertVariableClick exception: ") + What(e));
  }
}

void TfrmMain::mnuInsertConditionBeginIfClick() { InsertConditionMarker(true); }
void TfrmMain::mnuInsertConditionEndIfClick() { InsertConditionMarker(false); }

}  // namespace zeruzi
