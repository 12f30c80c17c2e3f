// tq_main_styles.cpp
//
// The Format menu's style commands in the main window: the Style Gallery
// (which edits the project's named styles and carries the changes into every
// page), Refresh All Pages, Paragraph properties, Horizontal Line and the
// menu's opening rule; the editor toolbar's style, font and size boxes, which
// follow the text at the caret of rvCurrent and apply a choice to it; the
// template editor of the Tools menu, and filling a new topic from the
// template chosen when it was added. The boxes never apply anything while
// they are being set from the caret.
#include "mainwindow/tq_main.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScopeGuard>
#include <QTabWidget>
#include <QThread>
#include <QToolBar>

#include <algorithm>

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/tq_smallforms.h"
#include "app/ui_texts.h"
#include "formatting/page_templates.h"
#include "formatting/paragraph_styles.h"
#include "formatting/ui/form_parts.h"
#include "formatting/ui/tq_paragraph_properties.h"
#include "formatting/ui/tq_style_gallery.h"
#include "formatting/ui/tq_templates.h"
#include "mainwindow/navigation/contents_tree.h"
#include "mainwindow/navigation/navigation_panes.h"
#include "mainwindow/navigation/popups_list.h"
#include "mainwindow/structure/structure_wiring.h"
#include "mainwindow/tq_main_road.h"
#include "mainwindow/tq_main_styles.h"
#include "mainwindow/tq_main_translation_pages.h"
#include "pageprops/ui/tq_page_element_dialogs.h"
#include "projecttools/ui/tq_styles_cascade_changes.h"
#include "pages/page_properties.h"
#include "pages/style_cascade.h"
#include "platform/richview/actions/rvactions.h"
#include "platform/richview/actions/rvattributes.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvlinear.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/sys/colors.h"
#include "platform/ui/modal.h"
#include "platform/vt/vt_tree.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"
#include "store/tq_project.h"

namespace zeruzi {

TStyleCommands::TStyleCommands(TfrmMain& window, TPageEditors& editors)
    : QObject(&window), cascade(*dm, *editors.Core, editors.MasterStyles, hooks) {}

namespace {

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

void LogHandlerError(const char* handler, const std::exception& e) {
  MainLog().LogError(QString::fromLatin1(handler) + QStringLiteral(" exception: ") + What(e));
}

const int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

QList<int> PageIdsInTreeOrder(TVTree* tree) {
  QList<int> ids;
  if (!tree) return ids;
  for (TVNode* node = tree->Model().GetFirst(); node; node = tree->Model().GetNext(node))
    if (node->Data.TableID > 0) ids.append(node->Data.TableID);
  return ids;
}

constexpr int kImageRole = Qt::UserRole + 10;

}  // namespace

void TfrmMain::ConnectStyleCommands() {
  if (!PageEditors || StyleCommands) return;
  StyleCommands = new TStyleCommands(*this, *PageEditors);
  TStyleCommands& s = *StyleCommands;

  // The cascade's hooks: the gallery, the pages in tree order, the backup.
  s.hooks.SaveAll = [this] { btnSaveProjectClick(); };
  s.hooks.RunStyleGallery = [this](const QString& sample, QStringList& changes) {
    return dm && dm->dsStyles && RunStyleGallery(*dm->dsStyles, sample, changes, this);
  };
  // The author confirms carrying the gallery's changes into every page and
  // chooses a backup and restore points first.
  s.hooks.AskCascade = [this](const QString& changesText, bool& backupFirst, bool& restorePoints) {
    return AskCascadeStyleChanges(changesText, backupFirst, restorePoints, this);
  };
  s.hooks.TopicIds = [this] { return PageIdsInTreeOrder(Navigation ? Navigation->Contents->vtC : nullptr); };
  s.hooks.PopupIds = [this] { return PageIdsInTreeOrder(Navigation ? Navigation->Popups->vtP : nullptr); };
  s.hooks.PopupShown = [this] { return pcLeft->currentWidget() == tsP; };
  s.hooks.BackupProject = [this] {
    if (Project) Project->BackupProjectNow(QString());
  };
  s.hooks.ShowProgress = [this](const QString& status, bool done) {
    if (!frmProgress) return;
    if (done) {
      frmProgress->hide();
      return;
    }
    frmProgress->labStatus->setText(status);
    frmProgress->show();
    frmProgress->repaint();
  };

  auto connectItem = [this](const char* name, void (TfrmMain::*handler)()) {
    connect(Action(QString::fromLatin1(name)), &QAction::triggered, this, handler);
  };
  connectItem("mnuStyleGallery", &TfrmMain::mnuFormatStyleGalleryClick);
  connectItem("mnuRefreshAllPages", &TfrmMain::mnuRefreshAllPagesClick);
  connectItem("mnuFormatParagraph", &TfrmMain::mnuFormatParagraphClick);
  connectItem("mnuFormatHorizontalLine", &TfrmMain::mnuFormatLineClick);
  connectItem("mnuTemplates", &TfrmMain::mnuTemplatesClick);
  if (QMenu* format = Menu(QStringLiteral("mnuFormat")))
    connect(format, &QMenu::aboutToShow, this, &TfrmMain::mnuFormatClick);

  // The editor toolbar: style, font and size of the text at the caret.
  s.barFormat = new QToolBar(this);
  s.barFormat->setObjectName(QStringLiteral("barFormat"));
  s.barFormat->setWindowTitle(GetUITextOrDefault(QStringLiteral("IDS_FONT"), QStringLiteral("Font")));
  // A row of its own under the main toolbar, which keeps its room for the menus' commands.
  addToolBarBreak(Qt::TopToolBarArea);
  addToolBar(Qt::TopToolBarArea, s.barFormat);
  s.cmbS = new QComboBox(s.barFormat);
  s.cmbS->setObjectName(QStringLiteral("cmbS"));
  s.cmbS->setMinimumWidth(150);
  s.cmbS->setToolTip(GetUITextOrDefault(QStringLiteral("IDS_STYLE"), QStringLiteral("Style")));
  // The list drops down below the box from its first entry, as the font and
  // size lists do, rather than laid over the box around the current style,
  // which hid the first styles above the screen's top row.
  s.cmbS->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
  s.cmbFont = new QComboBox(s.barFormat);
  s.cmbFont->setObjectName(QStringLiteral("cmbFont"));
  s.cmbFont->setEditable(true);
  s.cmbFont->setInsertPolicy(QComboBox::NoInsert);
  // As wide as a usual family name, not the longest one installed, so the
  // buttons after the boxes keep their room on the bar of an 800-pixel window.
  s.cmbFont->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  s.cmbFont->setMinimumContentsLength(14);
  s.cmbFont->addItems(QFontDatabase::families());
  s.cmbSizes = new QComboBox(s.barFormat);
  s.cmbSizes->setObjectName(QStringLiteral("cmbSizes"));
  s.cmbSizes->setEditable(true);
  s.cmbSizes->setInsertPolicy(QComboBox::NoInsert);
  // A typed number is the size: completing "4" to the listed "48" would apply 48 pt.
  s.cmbSizes->setCompleter(nullptr);
  for (int size : kSizes) s.cmbSizes->addItem(QString::number(size));
  s.barFormat->addWidget(s.cmbS);
  s.barFormat->addWidget(s.cmbFont);
  s.barFormat->addWidget(s.cmbSizes);
  AddFormatBarButtons(s.barFormat);
  cmbS = s.cmbS;
  cmbFont = s.cmbFont;
  cmbSizes = s.cmbSizes;
  connect(s.cmbS, &QComboBox::activated, this, [this] { cmbSSelect(); });
  connect(s.cmbFont, &QComboBox::activated, this, [this] { cmbFontSelect(); });
  connect(s.cmbSizes, &QComboBox::activated, this, [this] { cmbSizesSelect(); });
  // A size typed and confirmed with Enter counts as chosen.
  connect(s.cmbSizes->lineEdit(), &QLineEdit::returnPressed, this, [this] { cmbSizesSelect(); });

  // The boxes follow the caret and the focus.
  for (rv::TRichViewEditWidget* view : {PageEditors->rvScrollView, PageEditors->rvNonscrollView}) {
    connect(view, &rv::TRichViewEditWidget::caretMoved, this, [this] { RvScrollCurTextStyleChanged(); });
  }
  connect(qApp, &QApplication::focusChanged, StyleCommands, [this](QWidget*, QWidget* now) {
    if (PageEditors && (now == PageEditors->rvScrollView || now == PageEditors->rvNonscrollView)) {
      SetRvCurrent(static_cast<rv::TRichViewEditWidget*>(now));
      RvScrollCurTextStyleChanged();
    }
    // The translation editors: the bar shows the text at their caret.
    if (TrPages && (now == TrPages->rvTrScrollView || now == TrPages->rvTrNonscrollView)) {
      SetRvTrCurrent(static_cast<rv::TRichViewEditWidget*>(now));
      RvScrollCurTextStyleChanged();
    }
  });
  // The style box is refilled whenever the master styles are rebuilt.
  if (dm) {
    auto previous = dm->Hooks.BuildMasterStyles;
    dm->Hooks.BuildMasterStyles = [this, previous] {
      if (previous) previous();
      FillStyleBox();
    };
  }
  FillStyleBox();

  // A new topic added with a template starts from the template's pair.
  if (Structure) {
    Structure->FillFromTemplate = [this](TVNode* node, const QString& templateFile) {
      if (node) FillFromTemplate(node->Data.TableID, templateFile, node->Data.Title);
    };
    Structure->FillNewPopup = [this](TVNode* node, const QString& title) {
      if (node) FillNewPopup(node->Data.TableID, title);
    };
  }
}

void TfrmMain::FillStyleBox() {
  if (!StyleCommands || !PageEditors) return;
  QComboBox* box = StyleCommands->cmbS;
  const QSignalBlocker block(box);
  box->clear();
  for (const TStyleBoxItem& item : PageEditors->MasterStyles.StyleBox) {
    box->addItem(StyleKindIcon(TStyleKind(item.ImageIndex)), QString(item.Indent * 3, QLatin1Char(' ')) + item.Caption);
    box->setItemData(box->count() - 1, item.ImageIndex, kImageRole);
    box->setItemData(box->count() - 1, item.Caption, Qt::UserRole);
  }
  // Every style in view at once: none scrolled out above the first row.
  box->setMaxVisibleItems(std::max(10, box->count()));
  box->setCurrentIndex(-1);
  // A refilled box shows the style at the caret again.
  RvScrollCurTextStyleChanged();
}

void TfrmMain::RvScrollCurTextStyleChanged() {
  if (!StyleCommands || !BO_FormLoaded) return;
  rv::TRichViewEditWidget* view = FormatBarEditor();
  if (!view) return;
  TStyleCommands& s = *StyleCommands;
  BO_UPDATING_STYLE_COMBOS = true;
  try {
    rv::TCustomRichViewEdit* edit = rv::RVInnermostEditor(&view->Editor());
    const rv::TRVStyle* table = edit ? edit->Style() : nullptr;
    const int styleNo = edit ? edit->CurTextStyleNo() : -1;
    if (table && styleNo >= 0 && styleNo < table->TextStyles.size()) {
      const rv::TFontInfo& font = table->TextStyles[styleNo];
      const TMasterStyleSet& master = PageEditors->MasterStyles;
      // Only a page style standing for a named style shows its name; text
      // reshaped by the font or size box is in no named style.
      QString shown;
      if (styleNo != 0 && font.Standard) shown = MasterStyleDisplayName(master, font.StyleName);
      // Text in no named style of its own, in a paragraph of a named style
      // (a heading, say): the paragraph's style.
      const int paraNo = edit->CurParaStyleNo();
      if (shown.isEmpty() && paraNo > 0 && paraNo < table->ParaStyles.size())
        shown = MasterStyleDisplayName(master, table->ParaStyles[paraNo].StyleName);
      if (shown.isEmpty() && styleNo == 0) shown = master.DefaultStyleName;
      const QSignalBlocker b1(s.cmbS), b2(s.cmbFont), b3(s.cmbSizes);
      s.cmbFont->setCurrentIndex(s.cmbFont->findText(font.FontName));
      s.cmbFont->setEditText(font.FontName);
      int index = -1;
      for (int i = 0; i < s.cmbS->count() && index < 0 && !shown.isEmpty(); ++i)
        if (s.cmbS->itemData(i, Qt::UserRole).toString() == shown) index = i;
      s.cmbS->setCurrentIndex(index);
      s.cmbSizes->setCurrentIndex(s.cmbSizes->findText(QString::number(font.Size)));
      s.cmbSizes->setEditText(QString::number(font.Size));
    }
  } catch (const std::exception& e) {
    LogHandlerError("RvScrollCurTextStyleChanged", e);
  }
  BO_UPDATING_STYLE_COMBOS = false;
}

namespace {

// Applies the one font property through the rich-text font action, without its dialog.
void ApplyFontProperty(rv::TCustomRichViewEdit& edit, rv::TRVFontInfoProperties property, const rv::TFontInfo& font) {
  rv::TrvActionFontEx action;
  action.UserInterface = false;
  action.ValidProperties = property;
  action.Font = font;
  action.ExecuteTarget(&edit);
}

// The font face over the whole of the paragraphs the selection (or the
// caret) is in; the selection is given back as it was.
void ApplyFontToParagraphs(rv::TCustomRichViewEdit& edit, const QString& face) {
  rv::TCustomRVData* data = edit.RVData();
  if (!data || data->ItemCount() == 0) return;
  int si = 0, so = 0, ei = 0, eo = 0;
  edit.GetSelectionBounds(si, so, ei, eo, true);
  if (si < 0 || ei < 0 || si >= data->ItemCount() || ei >= data->ItemCount()) return;
  int first = si;
  while (first > 0 && !data->IsParaStart(first)) --first;
  int last = ei;
  while (last + 1 < data->ItemCount() && !data->IsParaStart(last + 1)) ++last;
  edit.SetSelectionBounds(first, 0, last, rv::RVItemEndOffset(*data, last));
  rv::TFontInfo font;
  font.FontName = face;
  ApplyFontProperty(edit, rv::rvfiFontName, font);
  edit.SetSelectionBounds(si, so, ei, eo);
}

}  // namespace

void TfrmMain::cmbFontSelect() {
  if (!StyleCommands || BO_UPDATING_STYLE_COMBOS) return;
  try {
    QComboBox* box = StyleCommands->cmbFont;
    const QString name = box->currentText();
    const int listed = box->findText(name);
    if (listed < 0) return;
    if (box->currentIndex() < 0) box->setCurrentIndex(listed);
    rv::TRichViewEditWidget* view = FormatBarEditor();
    if (!view) return;
    if (box->currentIndex() < 0) {
      QApplication::beep();
    } else {
      rv::TFontInfo font;
      font.FontName = name;
      ApplyFontProperty(view->Editor(), rv::rvfiFontName, font);
    }
    view->setFocus();
  } catch (const std::exception& e) {
    LogHandlerError("cmbRvFontsChange", e);
  }
}

void TfrmMain::cmbSizesSelect() {
  if (!StyleCommands || BO_UPDATING_STYLE_COMBOS) return;
  try {
    rv::TRichViewEditWidget* view = FormatBarEditor();
    if (!view) return;
    bool number = false;
    const int size = StyleCommands->cmbSizes->currentText().trimmed().toInt(&number);
    if (!number || size <= 0) {
      QApplication::beep();
    } else {
      rv::TFontInfo font;
      font.Size = size;
      ApplyFontProperty(view->Editor(), rv::rvfiSize, font);
    }
    view->setFocus();
  } catch (const std::exception& e) {
    LogHandlerError("cmbRvFontSizeChange", e);
  }
}

bool TfrmMain::ConfirmStyleOverLinks(rv::TCustomRichViewEdit& edit) {
  if (!SelectionHoldsLinks(edit)) return true;
  return TranslatedMessageBox(QStringLiteral("IDS_CONFIRM"), QStringLiteral("IDS_OVERWRITE_LINKS_WITH_STYLE"), {},
                              MB_YESNO | MB_ICONQUESTION, this) != mrNo;
}

void TfrmMain::cmbSSelect() {
  if (!StyleCommands || BO_UPDATING_STYLE_COMBOS) return;
  try {
    QComboBox* box = StyleCommands->cmbS;
    rv::TRichViewEditWidget* view = FormatBarEditor();
    if (!view || box->currentIndex() < 0) return;
    const QString caption = box->currentData(Qt::UserRole).toString();
    const int image = box->currentData(kImageRole).toInt();
    QString editorName;
    for (const QString& line : PageEditors->MasterStyles.StyleNames) {
      MainLog().LogMessage(QStringLiteral("cmbSSelect: ") + line);
      const int eq = line.indexOf(QLatin1Char('='));
      if (eq >= 0 && line.mid(eq + 1) == caption) {
        editorName = line.left(eq);
        break;
      }
    }
    rv::TCustomRichViewEdit& edit = view->Editor();
    rv::TCustomRichViewEdit* inner = rv::RVInnermostEditor(&edit);
    const rv::TRVStyle* table = inner ? inner->Style() : nullptr;
    if (!inner || !table) return;
    auto named = [&](bool text) {
      const int count = text ? table->TextStyles.size() : table->ParaStyles.size();
      for (int i = 0; i < count; ++i)
        if ((text ? table->TextStyles[i].StyleName : table->ParaStyles[i].StyleName) == editorName) return i;
      return -1;
    };
    switch (image) {
      case 2:
        QThread::msleep(100);
        if (ConfirmStyleOverLinks(edit)) inner->ApplyTextStyle(0);
        break;
      case 3: inner->ApplyParaStyle(0); break;
      case 1:
        if (const int no = named(false); no >= 0) {
          inner->ApplyParaStyle(no);
          MainLog().LogMessage(QStringLiteral("Applied Paragraph Style: ") + QString::number(no));
          const int entry = box->currentIndex();
          const auto& items = PageEditors->MasterStyles.StyleBox;
          if (entry >= 0 && entry < int(items.size()) && !items[size_t(entry)].ParagraphFont.isEmpty())
            ApplyFontToParagraphs(*inner, items[size_t(entry)].ParagraphFont);
        }
        break;
      default:
        if (const int no = named(true); no >= 0 && ConfirmStyleOverLinks(edit)) {
          inner->ApplyTextStyle(no);
          MainLog().LogMessage(QStringLiteral("Applied Text Style: ") + QString::number(no));
        }
        break;
    }
    view->setFocus();
  } catch (const std::exception& e) {
    LogHandlerError("treeStylesAfterSelectionChange", e);
  }
}

void TfrmMain::mnuFormatStyleGalleryClick() {
  if (!StyleCommands || Busy) return;
  try {
    rv::TRichViewEditWidget* view = rvCurrent();
    rv::TCustomRichViewEdit* inner = view ? rv::RVInnermostEditor(&view->Editor()) : nullptr;
    const QString sample = inner ? inner->GetSelText() : QString();
    bool changed = false;
    auto run = StyleCommands->hooks.RunStyleGallery;
    StyleCommands->hooks.RunStyleGallery = [&changed, run](const QString& text, QStringList& changes) {
      changed = run && run(text, changes);
      return changed;
    };
    const auto restore = qScopeGuard([this, run] { StyleCommands->hooks.RunStyleGallery = run; });
    StyleCommands->cascade.mnuFormatStyleGalleryClick(sample);
    // Styles only added (none stored yet) change no page, but the boxes offer
    // them at once and the page on screen knows them.
    if (changed && StyleCommands->cascade.SL_CHANGES_STYLES.isEmpty() && dm && dm->dsStyles) {
      BuildMasterStyles(*dm->dsStyles, PageEditors->MasterStyles);
      LoadMasterStylesForCurrentPage(PageEditors->MasterStyles.rvsMaster, PageEditors->rvScroll,
                                     PageEditors->rvNonscroll);
    }
    FillStyleBox();
    RvScrollCurTextStyleChanged();
  } catch (const std::exception& e) {
    LogHandlerError("mnuFormatStyleGalleryClick", e);
  }
}

void TfrmMain::mnuRefreshAllPagesClick() {
  if (!StyleCommands || Busy) return;
  pcMain->setCurrentWidget(tsContentsTopics);
  pcLeft->setCurrentWidget(tsC);
  StyleCommands->cascade.mnuRefreshAllPagesClick();
  pcLeft->setCurrentWidget(tsC);
}

void TfrmMain::mnuFormatParagraphClick() {
  if (Busy) return;
  MainLog().LogMessage(QStringLiteral("mnuFormatParagraphClick"));
  try {
    rv::TRichViewEditWidget* view = ActiveTabEditor();
    if (!view) return;
    rv::TCustomRichViewEdit& edit = view->Editor();
    rv::TCustomRichViewEdit* inner = rv::RVInnermostEditor(&edit);
    if (!inner || !inner->Style()) return;
    const int paraNo = inner->CurParaStyleNo();
    if (paraNo < 0 || paraNo >= inner->Style()->ParaStyles.size()) return;
    const std::optional<rv::TParaInfo> edited = EditParagraphProperties(inner->Style()->ParaStyles[paraNo], this);
    if (!edited) return;
    if (ApplyNewParagraphStyle(edit, *edited) >= 0) edit.Format();
    view->setFocus();
  } catch (const std::exception& e) {
    LogHandlerError("mnuFormatParagraphClick", e);
  }
}

namespace {

bool CaretOnLine(rv::TCustomRichViewEdit& edit) {
  rv::TCustomRichViewEdit* inner = rv::RVInnermostEditor(&edit);
  if (!inner) return false;
  int width = 0;
  rv::TRVBreakStyle style{};
  rv::TColor colour = 0;
  QString tag;
  return inner->GetCurrentBreakInfo(width, style, colour, tag);
}

}  // namespace

void TfrmMain::mnuFormatClick() {
  QAction* line = Action(QStringLiteral("mnuFormatHorizontalLine"));
  line->setVisible(true);
  rv::TRichViewEditWidget* view = ActiveTabEditor();
  line->setEnabled(view && !view->Editor().ReadOnly && CaretOnLine(view->Editor()));
}

void TfrmMain::mnuFormatLineClick() {
  try {
    rv::TRichViewEditWidget* view = ActiveTabEditor();
    if (!view) return;
    rv::TCustomRichViewEdit* inner = rv::RVInnermostEditor(&view->Editor());
    int width = 1;
    rv::TRVBreakStyle style{};
    rv::TColor colour = 0;
    QString tag;
    if (!inner || !inner->GetCurrentBreakInfo(width, style, colour, tag)) return;
    const std::optional<THorizontalLineChoice> choice = EditHorizontalLine(TColorToQColor(colour), width, this);
    if (!choice) return;
    const int newWidth = choice->Width.value_or(width);
    inner->SetBreakInfoEd(inner->GetCurrentItemNo(), newWidth, style, QColorToTColor(choice->Colour), tag);
    view->Editor().Format();
  } catch (const std::exception& e) {
    LogHandlerError("mnuFormatLineClick", e);
  }
}

void TfrmMain::mnuTemplatesClick() {
  try {
    RunTemplateEditor(plIni.DirTemplates, [this](const QString& folder) {
      plIni.DirTemplates = folder;
      if (dm) dm->SetProjectProperty(ProjectProp::TemplatesFolder, folder);
      btnSaveProjectClick();
    }, this, TemplateEditorServices());
  } catch (const std::exception& e) {
    LogHandlerError("mnuTemplatesClick", e);
  }
}

void TfrmMain::FillFromTemplate(int pageId, const QString& templateFile, const QString& title, bool bodyToo) {
  try {
    if (!PageEditors || templateFile.isEmpty()) return;
    TPageEditorCore& core = *PageEditors->Core;
    if (core.IsReadOnly()) return;
    const TTemplateFiles files = TemplateFilesFor(plIni.DirTemplates, templateFile);
    MainLog().LogMessage(QStringLiteral("FillFromTemplate: ") + files.Body + QStringLiteral(" for page ") +
                         QString::number(pageId));
    rv::TRichViewEdit& nonscroll = PageEditors->rvNonscroll;
    rv::TRichViewEdit& scroll = PageEditors->rvScroll;
    LoadTemplateFile(nonscroll, files.Nonscroll);
    if (bodyToo) LoadTemplateFile(scroll, files.Body);
    const QString local = GetUITextOrDefault(QStringLiteral("IDS_TITLE_VARIABLE"), QString::fromLatin1(kTitlePlaceholder));
    ReplaceTitlePlaceholders(*nonscroll.RVData(), local, title);
    if (bodyToo) ReplaceTitlePlaceholders(*scroll.RVData(), local, title);
    // A template document brings its own background; the page shows the
    // project's colours, as it does whenever it is loaded from the project.
    if (dm) SetEditorBackgroundColors(*dm, &scroll, &nonscroll);
    if (core.MasterStyles) LoadMasterStylesForCurrentPage(*core.MasterStyles, scroll, nonscroll);
    for (rv::TRichViewEdit* editor : {&nonscroll, &scroll}) {
      editor->Format();
      editor->ClearUndo();
      editor->Modified = true;
    }
    core.BO_RV_MODIFIED = true;
    core.SaveTopicHelpText(true);
  } catch (const std::exception& e) {
    LogHandlerError("FillFromTemplate", e);
  }
}

void TfrmMain::FillNewPopup(int popupId, const QString& title) {
  try {
    if (!PageEditors) return;
    TPageEditorCore& core = *PageEditors->Core;
    rv::TRichViewEdit& scroll = PageEditors->rvScroll;
    const auto focusBody = [this] {
      if (PageEditors->rvScrollView) PageEditors->rvScrollView->setFocus();
    };
    if (!core.PopupInEditors || I_CURRENT_POPUP_ID != popupId || core.IsReadOnly()) return;
    if (IniReadString(plIni.IniFile, QStringLiteral("Preferences"), QStringLiteral("AddTitleToPopupHelpText"),
                      QStringLiteral("1")) != QLatin1String("1")) {
      focusBody();
      return;
    }
    QString templateFile = IniReadString(plIni.IniFile, QStringLiteral("LastUsedTemplates"), QStringLiteral("0"), QString());
    if (templateFile.isEmpty()) templateFile = QStringLiteral("NavyTitle.tqt");
    // A popup has one region: only the template's body is used.
    LoadTemplateFile(scroll, TemplateFilesFor(plIni.DirTemplates, templateFile).Body);
    const QString local = GetUITextOrDefault(QStringLiteral("IDS_TITLE_VARIABLE"), QString::fromLatin1(kTitlePlaceholder));
    ReplaceTitlePlaceholders(*scroll.RVData(), local, title);
    if (dm) SetEditorBackgroundColors(*dm, &scroll, nullptr);
    if (core.MasterStyles) LoadMasterStylesForCurrentPage(*core.MasterStyles, scroll, PageEditors->rvNonscroll);
    scroll.Format();
    focusBody();
    scroll.MoveCaretToItem(0, 0);
    // The title in bold as the first line; typing goes on in the first text style.
    rv::TrvActionFontStyle bold(rv::fsBold);
    bold.ExecuteTarget(&scroll);
    scroll.InsertText(title);
    scroll.InsertParagraphBreak();
    scroll.ApplyTextStyle(0);
    scroll.ClearUndo();
    // Stored at once, as a new topic's template is: the author typed none of
    // it, so leaving the popup asks nothing.
    scroll.Modified = true;
    core.BO_RV_MODIFIED = true;
    core.SavePopupHelpText(true);
    RvScrollCurTextStyleChanged();
  } catch (const std::exception& e) {
    LogHandlerError("FillNewPopup", e);
  }
}

}  // namespace zeruzi
