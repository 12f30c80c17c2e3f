// tq_tr_list_view.cpp
//
// The docked translation list: one widget for every list kind, laid out from
// the kind's table of texts. Loading follows the list's focus; the item shown
// is saved before another loads, so an edit never lands on the next item.
#include "translation/lists/ui/tq_tr_list_view.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <functional>

#include "app/diagnostic_log.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "editing/picture_rebind.h"
#include "pages/document_checks.h"
#include "pages/page_documents.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/vt/vt_tree.h"

namespace zeruzi {

namespace {

// Pairs a tree of items with an editor for the focused one, and carries one item at a time between
// FStore and the widgets. A focus change, Step or Fill reaches Load, which has SaveShown write the
// item being left, then fills the fields and records FShownID and FShownStatus. A status changes
// through SetStatus, or in SaveShown when the store hands back another one; both then refresh the
// buttons and counters and call OnStatusChanged. FReady holds back loading and saving until Fill
// has read the rows, and FLoading marks text set by code. The numbers 0, 1 and 2 serve alike as
// status, picture index and button id.
const char* const kStatusKeys[] = {"IDS_UNTRANSLATED", "IDS_PART_TRANSLATED", "IDS_TRANSLATED"};
const char* const kStatusWords[] = {"Untranslated", "Part-Translated", "Translated"};

QString StatusWord(int status) {
  // A number outside 0 to 2 gives an empty word instead of an index past the two arrays. The
  // tree's text handler passes a node's ImageIndex here unchecked.
  if (status < 0 || status > 2) return {};
  return GetUITextOrDefault(QLatin1String(kStatusKeys[status]), QLatin1String(kStatusWords[status]));
}

QColor StatusColor(int status) {
  switch (status) {
    case 0: return QColor(0xd0, 0x30, 0x30);
    case 1: return QColor(0xe0, 0x90, 0x10);
    case 2: return QColor(0x20, 0xa0, 0x40);
    default: return QColor(Qt::gray);
  }
}

// The circle starts at 1,1 and is 10 wide in a 12 pixel picture, so one clear pixel remains on
// each side and the smoothed edge is not cut.
QIcon StatusIcon(int status) {
  QPixmap pixmap(12, 12);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(StatusColor(status));
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(1, 1, 10, 10);
  return QIcon(pixmap);
}

// Built on the first call, because a QPixmap needs the running application, and kept static so the
// address given to the tree stays valid. The order of the icons is the status number, which lets
// ImageIndex stand for both.
const TImageList& StatusImages() {
  static const TImageList images{StatusIcon(0), StatusIcon(1), StatusIcon(2)};
  return images;
}

// The caption of a translated field's box, in the UI language.
QString Caption(const char* field) {
  static const QHash<QString, const char*> keys{
      {QStringLiteral("TranslatedTitle"), "IDS_WINDOW_TITLE"},
      {QStringLiteral("TranslatedHJump1Caption"), "IDS_CUSTOMER_BUTTON_1_CAPTION"},
      {QStringLiteral("TranslatedHJump2Caption"), "IDS_CUSTOMER_BUTTON_2_CAPTION"},
      {QStringLiteral("KeywordTranslated"), "IDS_TRANSLATED"},
      {QStringLiteral("TranslatedString"), "IDS_TRANSLATED"},
  };
  // A field name without an entry gives a null key, and the field's own name then becomes the
  // caption.
  const char* key = keys.value(QString::fromLatin1(field));
  return AsFieldLabel(key ? GetUIText(QLatin1String(key)) : QString::fromLatin1(field));
}

}  // namespace

void PrepareTrListTree(TVTree& tree, const TImageList& statusImages) {
  // The images go over by address, so the caller passes a list that outlives the tree, as the
  // static one in StatusImages does.
  tree.SetImages(&statusImages);
  tree.SetFullRowSelect(true);
  tree.SetGridLines(true);
  tree.SetIncrementalSearch(true, 2000);
  tree.setRootIsDecorated(false);
  tree.OnGetImageIndex = [](TVNode* node, TImageKind, int column, bool&, int& index) {
    index = column == 0 ? node->Data.ImageIndex : -1;
  };
  // The two handlers below are kept in the tree and its model, so they capture a pointer to the
  // tree and not the reference parameter.
  TVTree* shown = &tree;
  tree.OnHeaderClick = [shown](int column, Qt::MouseButton button, Qt::KeyboardModifiers) {
    if (button != Qt::LeftButton) return;
    TVTreeModel& model = shown->Model();
    // A first click on column 2 sorts it ascending. A second finds column 2 already ascending and
    // turns it round; a third finds it descending and goes back to ascending. A click on another
    // column starts at ascending again.
    const bool again = model.SortColumn() == column && model.SortDirection() == TSortDirection::Ascending;
    model.SetSortColumn(column, again ? TSortDirection::Descending : TSortDirection::Ascending);
    model.SortTree(column, again ? TSortDirection::Descending : TSortDirection::Ascending);
  };
  tree.Model().OnCompareNodes = [shown](TVNode* a, TVNode* b, int column) -> int {
    // The difference of the two tests is -1, 0 or 1. For red (0) against green (2) it is 0 - 1 =
    // -1, so red comes first when ascending.
    if (column == 0) return (a->Data.ImageIndex > b->Data.ImageIndex) - (a->Data.ImageIndex < b->Data.ImageIndex);
    // NodeText supplies the text to compare, so a sort follows what the list shows in that column,
    // not a stored field that may differ from it.
    const QString x = shown->Model().NodeText(a, column), y = shown->Model().NodeText(b, column);
    return QString::compare(x, y, Qt::CaseInsensitive);
  };
}

void FitTrStatusColumn(TVTree& tree) {
  // Measured the way the list's cells measure themselves: picture, gap,
  // text and the style's margins.
  QStyleOptionViewItem option;
  option.initFrom(&tree);
  option.widget = &tree;
  // The style counts text and picture in the size only when these two features are set; without
  // them the measured width would be too small.
  option.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
  option.decorationSize = QSize(16, 16);
  option.decorationPosition = QStyleOptionViewItem::Left;
  option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  int width = 0;
  // The three words are all measured, because in another UI language any of them may be the
  // longest.
  for (int status = 0; status < 3; ++status) {
    option.text = StatusWord(status);
    option.icon = StatusIcon(status);
    width = std::max(width, tree.style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), &tree).width());
  }
  constexpr int kGridLineAndGap = 8;  // the word never touches the next column
  QHeaderView* header = tree.header();
  // With a widest cell of 120 the column becomes 128, unless the caption asks for more: a header
  // hint of 140 gives 140.
  header->resizeSection(0, std::max(width + kGridLineAndGap, header->sectionSizeHint(0)));
}

// rvTrNotes takes the address of rvsTrNotes, which is declared before it and so is built first.
// The widgets are made in the order they appear, with FReady still false, so nothing is loaded or
// saved while the pane is under construction.
TfrmMainTrList::TfrmMainTrList(Tdm& dm, const TTrListKind& kind, QWidget* parent)
    : QWidget(parent), rvTrNotes(nullptr, &rvsTrNotes), FStore(dm, kind) {
  setObjectName(QStringLiteral("frmMainTr") + QLatin1String(kind.key));
  auto* splitter = new QSplitter(Qt::Horizontal, this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(splitter);

  vtTr = new TVTree(splitter);
  vtTr->setObjectName(QStringLiteral("vtTr") + QLatin1String(kind.key));
  PrepareTrListTree(*vtTr, StatusImages());
  // The column numbers answered here must match the order of captions that
  // LoadInternationalStrings gives to SetColumns. A column added in one place has to be added in
  // the other, or texts appear under the wrong header.
  vtTr->Model().OnGetText = [this](TVNode* node, int column) -> QString {
    if (column == 0) return StatusWord(node->Data.ImageIndex);
    // Strings: Status, Translated, Original, Revision, StringID.
    if (FStore.Kind().listsTranslation) {
      switch (column) {
        case 1: return node->Data.ExtraText;
        case 2: return node->Data.OriginalTitle;
        case 3: return QString::fromUtf8(node->Data.TrRevision);
        default: return node->Data.Title;
      }
    }
    if (column == 1) return node->Data.Title;
    // A kind with a second field has its revision in column 3, one without it in column 2; the
    // last line serves both.
    if (FStore.Kind().secondField && column == 2) return node->Data.OriginalTitle;
    return QString::fromUtf8(node->Data.TrRevision);
  };
  // Fill and Step also call Load themselves after moving the focus. The second of the two calls
  // finds the item already shown and returns.
  vtTr->OnFocusChanged = [this](TVNode* node, int) { Load(node); };

  auto* right = new QWidget(splitter);
  auto* layout = new QVBoxLayout(right);
  auto* buttons = new QHBoxLayout;
  auto* group = new QButtonGroup(this);
  group->setExclusive(true);
  QToolButton** targets[] = {&btnStatusRed, &btnStatusAmber, &btnStatusGreen};
  const char* names[] = {"Red", "Amber", "Green"};
  for (int status = 0; status < 3; ++status) {
    auto* button = new QToolButton(right);
    button->setObjectName(QStringLiteral("btnTr") + QLatin1String(kind.key) + QStringLiteral("Status") +
                          QLatin1String(names[status]));
    button->setCheckable(true);
    button->setIcon(StatusIcon(status));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The button's id in the group is its status number, the same one that picks its icon and is
    // passed to SetStatus.
    group->addButton(button, status);
    buttons->addWidget(button);
    *targets[status] = button;
    // clicked is sent for a user's click but not for setChecked, so ShowStatus can set the buttons
    // without starting another SetStatus.
    connect(button, &QToolButton::clicked, this, [this, status] { SetStatus(status); });
  }
  btnStatusRed->setChecked(true);
  buttons->addStretch();
  fldRevision = new QComboBox(right);
  fldRevision->setObjectName(QStringLiteral("fldRevision") + QLatin1String(kind.key));
  fldRevision->setEditable(false);
  fldRevision->setMaxVisibleItems(4);
  fldRevision->setMinimumWidth(70);
  labRevision = new QLabel(right);
  buttons->addWidget(labRevision);
  buttons->addWidget(fldRevision);
  layout->addLayout(buttons);
  // A revision chosen is written with the item when it is left or saved;
  // the help windows list writes each change at once.
  connect(fldRevision, &QComboBox::activated, this, [this] {
    // activated reports a choice made by the user, not an index set by code, so showing an item's
    // revision in Load does not trigger a save.
    if (FStore.Kind().typing == TTrTypingRule::SavedRedTurnsAmber) SaveShown();
  });

  auto* form = new QFormLayout;
  // Each text adds one entry to fldTranslated, fldOriginal, FTextLabels and FOriginalLabels. Index
  // i therefore means the same text in those four lists and in kind.texts, and Load, SaveShown and
  // LoadInternationalStrings depend on it.
  for (const TTrListText& text : kind.texts) {
    auto* original = new QLineEdit(right);
    original->setReadOnly(true);
    original->setObjectName(QStringLiteral("fldOriginal") + QLatin1String(text.original));
    auto* translated = new QLineEdit(right);
    translated->setObjectName(QStringLiteral("fld") + QLatin1String(text.translated));
    translated->setMaxLength(kTrListTextLimit);
    // textEdited is sent for the user's edits and not for setText, so filling the field from the
    // store does not count as typing.
    connect(translated, &QLineEdit::textEdited, this, [this] { TextEdited(); });
    // The filter lets eventFilter see a key before the field handles it.
    translated->installEventFilter(this);
    auto* label = new QLabel(right);
    FTextLabels << label;
    form->addRow(label, translated);
    auto* originalLabel = new QLabel(right);
    FOriginalLabels << originalLabel;
    form->addRow(originalLabel, original);
    fldTranslated << translated;
    fldOriginal << original;
  }
  layout->addLayout(form);
  // The kind is recognised by its address, so it must be the object that TrStringsListKind returns
  // and not a copy. For other kinds the members made in this block stay null, which is why later
  // code tests them before use.
  if (&kind == &TrStringsListKind()) {
    auto* sizes = new QHBoxLayout;
    labStringSize = new QLabel(right);
    labStringSize->setObjectName(QStringLiteral("labStringSize"));
    labOriginalStringSize = new QLabel(right);
    labOriginalStringSize->setObjectName(QStringLiteral("labOriginalStringSize"));
    sizes->addWidget(labStringSize);
    sizes->addWidget(labOriginalStringSize);
    sizes->addStretch();
    // The tools go on lines of their own so the pane never asks for more
    // width than a small screen has (the main window would grow past it).
    for (QLabel* label : {labStringSize, labOriginalStringSize})
      label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* clipboardTools = new QHBoxLayout;
    auto* translateTools = new QHBoxLayout;
    // Each row holds the address of a button member, its object name and its action. The loop
    // below makes the button, connects it and stores it in the member.
    const struct {
      QToolButton** button;
      const char* name;
      std::function<void()> act;
    } tools[] = {
        {&btnCopyTranslationString, "btnCopyTranslationString",
         [this] {
           // A selection is copied alone; without one the whole text is selected first, because
           // copy takes only what is selected.
           QLineEdit* field = fldTranslated[0];
           if (!field->hasSelectedText()) field->selectAll();
           field->copy();
         }},
        {&btnPasteTranslation, "btnPasteTranslation", [this] { btnPasteTranslationClick(); }},
        {&btnCopyOriginalString, "btnCopyOriginalString",
         [this] {
           QLineEdit* field = fldOriginal[0];
           if (!field->hasSelectedText()) field->selectAll();
           field->copy();
         }},
        {&btnSelectAll, "btnSelectAll",
         [this] {
           fldTranslated[0]->setFocus();
           fldTranslated[0]->selectAll();
         }},
    };
    for (const auto& tool : tools) {
      auto* button = new QToolButton(right);
      button->setObjectName(QLatin1String(tool.name));
      connect(button, &QToolButton::clicked, this, tool.act);
      clipboardTools->addWidget(button);
      *tool.button = button;
    }
    btnTranslateString = new QToolButton(right);
    btnTranslateString->setObjectName(QStringLiteral("btnTranslateString"));
    btnCheckTranslation = new QToolButton(right);
    btnCheckTranslation->setObjectName(QStringLiteral("btnCheckTranslation"));
    for (QToolButton* button : {btnTranslateString, btnCheckTranslation}) {
      button->setVisible(false);
      translateTools->addWidget(button);
    }
    clipboardTools->addStretch();
    translateTools->addStretch();
    connect(btnTranslateString, &QToolButton::clicked, this, [this] {
      // The handler may be unset, and calling an empty std::function would throw.
      if (OnTranslateString) OnTranslateString();
    });
    connect(btnCheckTranslation, &QToolButton::clicked, this, [this] {
      if (OnCheckTranslation) OnCheckTranslation();
    });
    layout->addLayout(sizes);
    layout->addLayout(clipboardTools);
    layout->addLayout(translateTools);
    pnlTrNotes = new QWidget(right);
    pnlTrNotes->setObjectName(QStringLiteral("pnlTrNotes"));
    auto* notes = new QVBoxLayout(pnlTrNotes);
    notes->setContentsMargins(0, 0, 0, 0);
    labNotes = new QLabel(pnlTrNotes);
    notes->addWidget(labNotes);
    rvTrNotes.ReadOnly = true;
    rvTrNotesView = new rv::TRichViewEditWidget(rvTrNotes, pnlTrNotes);
    rvTrNotesView->setObjectName(QStringLiteral("rvTrNotes"));
    rvTrNotesView->setMinimumHeight(60);
    notes->addWidget(rvTrNotesView);
    pnlTrNotes->hide();
    layout->addWidget(pnlTrNotes);
    // textChanged is sent for setText as well as for typing, so the sizes also follow Load and
    // ClearFields.
    connect(fldTranslated[0], &QLineEdit::textChanged, this, [this] { ShowSizes(); });
    connect(fldOriginal[0], &QLineEdit::textChanged, this, [this] { ShowSizes(); });
    ShowSizes();
  }
  labCounters = new QLabel(right);
  labCounters->setObjectName(QStringLiteral("labCounters") + QLatin1String(kind.key));
  layout->addWidget(labCounters);
  layout->addStretch();
  vtTr->setMinimumWidth(300);
  splitter->setStretchFactor(0, 2);
  splitter->setStretchFactor(1, 3);
  splitter->setSizes({400, 600});
  // Both calls need the widgets above to exist: captions go into the labels, and the text of
  // labCounters is read to see whether counters are showing.
  LoadInternationalStrings();
  ClearFields();
}

// Members such as rvTrNotes are destroyed before QWidget deletes its children, so a view left to
// its parent would outlive the editor it refers to. Deleting it here also takes it out of the
// parent's children. For kinds without notes the pointer is null and the delete does nothing.
TfrmMainTrList::~TfrmMainTrList() {
  // The view goes before the editor it shows.
  delete rvTrNotesView;
}

// Replaces the notes shown with those of the next string. Kinds without a notes view return at
// once, so ClearFields and Load can call this for any kind.
void TfrmMainTrList::ShowNotes(const QByteArray& notes) {
  if (!rvTrNotesView) return;
  rvTrNotes.Clear();
  // Empty notes skip the read and are not logged as an error. After a failed read the document is
  // cleared again, so a partly read one is not displayed.
  if (!notes.isEmpty() && !LoadPageDocument(rvTrNotes, notes)) {
    MainLog().LogError(objectName() + QStringLiteral(".Load exception: the notes could not be read"));
    rvTrNotes.Clear();
  }
  // The pictures from the translation's images, as the project's notes show theirs.
  ReloadDocumentPictures(*rvTrNotes.RVData(),
                         {plIni.DirTrSharedImages.isEmpty() ? plIni.DirSharedImages : plIni.DirTrSharedImages}, true);
  rvTrNotes.Format();
  rvTrNotes.SetModified(false);
  rvTrNotesView->RefreshView();
  // No notes and unreadable notes both end as an empty document here, and the panel is then
  // hidden.
  pnlTrNotes->setVisible(!IsRVDocumentEmpty(rvTrNotes));
}

// Can run again after a change of UI language: it replaces captions and texts but touches neither
// the fields nor the item shown.
void TfrmMainTrList::LoadInternationalStrings() {
  const TTrListKind& kind = FStore.Kind();
  const auto text = [](const char* key) { return GetUIText(QLatin1String(key)); };
  QStringList columns{text("IDS_STATUS")};
  // The order of the tests decides the columns, since a kind may satisfy more than one. Help
  // windows get Status, Window Name and Revision; strings get Status, Translated, Original and
  // Revision, with String ID added after the revision.
  if (kind.typing == TTrTypingRule::SavedRedTurnsAmber) {
    columns << text("IDS_WINDOW_NAME");
  } else if (kind.secondField && QLatin1String(kind.nameField) == QLatin1String("KeywordTranslated")) {
    columns << text("IDS_TRANSLATED_KEYWORD") << text("IDS_ORIGINAL_KEYWORD");
  } else if (kind.listsTranslation) {
    columns << text("IDS_TRANSLATED") << text("IDS_ORIGINAL");
  } else {
    columns << text("IDS_STRING_ID") << text("IDS_ORIGINAL");
  }
  columns << text("IDS_REVISION");
  if (kind.listsTranslation) columns << text("IDS_STRING_ID");
  vtTr->Model().SetColumns(columns);
  for (int status = 0; status < 3; ++status) {
    QToolButton* button = status == 0 ? btnStatusRed : status == 1 ? btnStatusAmber : btnStatusGreen;
    button->setToolTip(StatusWord(status));
    button->setText(StatusWord(status));
  }
  labRevision->setText(AsFieldLabel(text("IDS_REVISION")));
  for (int i = 0; i < FTextLabels.size(); ++i) {
    FTextLabels[i]->setText(Caption(kind.texts[i].translated));
    FOriginalLabels[i]->setText(AsFieldLabel(text("IDS_ORIGINAL")));
  }
  if (labNotes) labNotes->setText(AsFieldLabel(text("IDS_NOTES_FOR_TRANSLATOR")));
  // Hint texts read "caption|hint".
  const std::pair<QToolButton*, const char*> tools[] = {{btnCopyTranslationString, "IDS_COPY_HINT"},
                                                        {btnPasteTranslation, "IDS_PASTE_HINT"},
                                                        {btnCopyOriginalString, "IDS_COPY_ORIGINAL_HINT"},
                                                        {btnSelectAll, "IDS_SELECT_ALL"}};
  for (const auto& [button, key] : tools) {
    // These buttons exist only in the strings list; elsewhere the pointers are null.
    if (!button) continue;
    // From a text "Copy|Copy the translation" the button takes "Copy" and the tooltip "Copy the
    // translation". Without a bar both sections are the whole text.
    button->setText(text(key).section(u'|', 0, 0));
    button->setToolTip(text(key).section(u'|', -1));
  }
  if (btnTranslateString) btnTranslateString->setText(text("IDS_TRANSLATE"));
  if (btnCheckTranslation) btnCheckTranslation->setText(text("IDS_CHECK_TRANSLATION"));
  // The counters show once a language is loaded.
  if (!labCounters->text().isEmpty()) ShowCounters();
  if (labStringSize) ShowSizes();
}

// Does not save: an edit still in the fields is dropped unless SaveChanges ran before. The rows of
// the tree and FShownStatus stay as they are, while FShownID becomes -1 so that no item counts as
// shown.
void TfrmMainTrList::ClearFields() {
  FReady = false;
  FShownID = -1;
  FLoading = true;
  for (QLineEdit* field : fldTranslated) field->clear();
  for (QLineEdit* field : fldOriginal) field->clear();
  ShowNotes({});
  FLoading = false;
}

void TfrmMainTrList::Fill(const QStringList& revisions) {
  try {
    // Goes first because it clears FReady. Focus changes sent while LoadTree replaces the rows
    // then reach Load and are ignored there.
    ClearFields();
    fldRevision->clear();
    fldRevision->addItems(revisions);
    TVTreeModel& model = vtTr->Model();
    FStore.LoadTree(model);
    // Each column at least as wide as its header's caption, so no header is cut.
    QHeaderView* header = vtTr->header();
    const auto fit = [header](int column, int width) {
      header->resizeSection(column, std::max(width, header->sectionSizeHint(column)));
    };
    FitTrStatusColumn(*vtTr);
    fit(1, 150);
    if (FStore.Kind().secondField) fit(2, 150);
    if (FStore.Kind().listsTranslation) {
      fit(3, 70);
      fit(4, 110);
    }
    // Set only once the rows are in. If reading them throws, FReady stays false and the list
    // neither loads nor saves until another Fill succeeds.
    FReady = true;
    ShowCounters();
    if (TVNode* first = model.GetFirst()) {
      vtTr->ClearSelection();
      vtTr->SetFocusedNode(first);
      vtTr->SetSelected(first, true);
      // Loads the first item even if setting the focus did not call the handler; if it did, the
      // item is already shown and this returns at once. In an empty list this block is skipped and
      // the fields stay blank.
      Load(first);
    }
  } catch (const std::exception& e) {
    MainLog().LogError(objectName() + QStringLiteral(".Fill exception: ") + QString::fromUtf8(e.what()));
  }
}

TVNode* TfrmMainTrList::NodeOf(int id) const { return vtTr->Model().FindNodeByTableID(id); }

void TfrmMainTrList::Load(TVNode* node) {
  // The item already shown is not read again, so text being typed is not replaced by the stored
  // text.
  if (!FReady || !node || node->Data.TableID == FShownID) return;
  try {
    // The item being left is written before anything of the next one shows.
    SaveShown();
    const std::optional<TTrListItem> item = FStore.Load(node->Data.TableID);
    // With no row for this ID the previous item stays in the fields under its own FShownID.
    // SetStatus then refuses to act, as the focused node is not the item shown.
    if (!item) return;
    FLoading = true;
    FShownID = item->id;
    fldRevision->setCurrentIndex(fldRevision->findText(item->revision));
    // A revision missing from the box gives findText -1 and an empty current text. Were it left
    // so, the next SaveShown would hand the store an empty revision for this item.
    if (fldRevision->currentText() != item->revision) {
      fldRevision->setEditable(true);
      fldRevision->setEditText(item->revision);
      fldRevision->setEditable(false);
      if (fldRevision->currentText() != item->revision) {
        // If the text did not survive the return to a fixed box, it is added as an entry. With
        // "1.0" and "1.2" in the box and an item at "1.3", the new entry is the third and index 3
        // - 1 = 2 is selected.
        fldRevision->addItem(item->revision);
        fldRevision->setCurrentIndex(fldRevision->count() - 1);
      }
    }
    for (int i = 0; i < fldTranslated.size(); ++i) {
      // value(i) gives an empty text when the item has fewer texts than the list has fields.
      fldTranslated[i]->setText(item->translated.value(i));
      fldTranslated[i]->setCursorPosition(0);
      fldOriginal[i]->setText(item->original.value(i));
      fldOriginal[i]->setCursorPosition(0);
    }
    FLoading = false;
    ShowStatus(item->status);
    ShowNotes(item->notes);
  } catch (const std::exception& e) {
    // Without this reset a failure halfway through would leave later typing ignored as if it were
    // still loading.
    FLoading = false;
    MainLog().LogError(objectName() + QStringLiteral(".Load exception: ") + QString::fromUtf8(e.what()));
  }
}

// Writes the fields to the store and copies the outcome into the tree row. It runs when an item is
// left, before a status is set, on SaveChanges and, for kinds with the SavedRedTurnsAmber rule, on
// each edit.
void TfrmMainTrList::SaveShown() {
  if (!FReady || FShownID < 0) return;
  try {
    QStringList texts;
    for (QLineEdit* field : fldTranslated) texts << field->text();
    // Goes in as the status shown and may come back changed. A red item sent in as 0 and returned
    // as 1 differs from FShownStatus below, so the buttons and counters are refreshed.
    int status = FShownStatus;
    const QString revision = fldRevision->currentText();
    // When Save answers false the row, buttons and counters are left alone.
    if (!FStore.Save(FShownID, texts, revision, &status)) return;
    if (TVNode* node = NodeOf(FShownID)) {
      node->Data.TrRevision = revision.toUtf8();
      // The index list names its items by their translation.
      if (QLatin1String(FStore.Kind().nameField) == QLatin1String(FStore.Kind().texts[0].translated))
        node->Data.Title = texts.value(0).left(kTrListTextLimit);
      node->Data.ImageIndex = status;
      // ExtraText is what column 1 displays for these kinds, so it has to follow the field for the
      // list to show the new translation.
      if (FStore.Kind().listsTranslation) node->Data.ExtraText = texts.value(0).left(kTrListTextLimit);
      vtTr->Model().NodeChanged(node);
    }
    if (status != FShownStatus) {
      ShowStatus(status);
      ShowCounters();
      // A typed change that made a red item amber moves the Status tab and the tab pictures too.
      if (OnStatusChanged) OnStatusChanged();
    }
  } catch (const std::exception& e) {
    MainLog().LogError(objectName() + QStringLiteral(".SaveChanges exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmMainTrList::SaveChanges() { SaveShown(); }

void TfrmMainTrList::SetStatus(int status) {
  TVNode* node = vtTr->FocusedNode();
  // A click has already checked the pressed button, so on refusal ShowStatus puts the buttons back
  // to the status of the item shown.
  if (!FReady || !node || node->Data.TableID != FShownID) {
    ShowStatus(FShownStatus);
    return;
  }
  try {
    // The text is saved first and the chosen status written after it. If saving turns a red item
    // amber and green was clicked, the last write is green and it stands.
    SaveShown();
    if (!FStore.SetStatus(FShownID, status)) return;
    node->Data.ImageIndex = status;
    vtTr->Model().NodeChanged(node);
    vtTr->ScrollIntoView(node);
    ShowStatus(status);
    ShowCounters();
    // A keyword turned green lends its translation to its first page link.
    if (status == 2 && &FStore.Kind() == &TrIndexListKind()) FStore.CopyKeywordToFirstLink(FShownID);
    if (OnStatusChanged) OnStatusChanged();
  } catch (const std::exception& e) {
    MainLog().LogError(objectName() + QStringLiteral(".SetStatus exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmMainTrList::TextEdited() {
  // FLoading keeps text placed by code from being saved as an edit, and FShownID below zero means
  // there is no item to save to.
  if (FLoading || !FReady || FShownID < 0) return;
  switch (FStore.Kind().typing) {
    case TTrTypingRule::SavedRedTurnsAmber:
      SaveShown();
      break;
    case TTrTypingRule::KeyTurnsGreen:  // by the key itself (eventFilter)
    case TTrTypingRule::None:
      break;
  }
}

namespace {

// The keys that count as translating: letters, digits, every punctuation
// key, Insert, Delete and the function keys, the Ctrl key and any Ctrl
// chord such as a paste. The key is judged, not the character it types, so
// "!" or "(" count like any letter. Space, Backspace, Tab, Enter, Escape,
// Shift, Alt and the cursor and page keys do not.
bool KeyTranslates(const QKeyEvent& key) {
  // Tested before the keys themselves, so Ctrl+Home counts although Home alone does not.
  if (key.modifiers() & Qt::ControlModifier) return true;
  switch (key.key()) {
    case Qt::Key_Control:
      return true;
    case Qt::Key_Backspace: case Qt::Key_Tab: case Qt::Key_Backtab: case Qt::Key_Return: case Qt::Key_Enter:
    case Qt::Key_Escape: case Qt::Key_Space: case Qt::Key_Shift: case Qt::Key_Alt: case Qt::Key_AltGr:
    case Qt::Key_Meta: case Qt::Key_CapsLock: case Qt::Key_NumLock: case Qt::Key_ScrollLock: case Qt::Key_Pause:
    case Qt::Key_Clear: case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Home: case Qt::Key_End:
    case Qt::Key_Left: case Qt::Key_Up: case Qt::Key_Right: case Qt::Key_Down:
    case Qt::Key_unknown:
      return false;
    // Letters, digits, punctuation, Insert, Delete and the function keys arrive here because no
    // case above names them.
    default:
      return true;
  }
}

}  // namespace

// A translating key turns the item green at once.
bool TfrmMainTrList::eventFilter(QObject* watched, QEvent* event) {
  // Only a key in one of the translated fields counts; for another object the cast gives null,
  // which the list does not contain. Once the item is green the test fails, so further keys do not
  // write the status again.
  if (event->type() == QEvent::KeyPress && FStore.Kind().typing == TTrTypingRule::KeyTurnsGreen && !FLoading &&
      FReady && FShownID >= 0 && FShownStatus != 2 && fldTranslated.contains(qobject_cast<QLineEdit*>(watched))) {
    // The field has not yet received this key, so SetStatus saves the text without its character.
    // That character is written by the next SaveShown.
    if (KeyTranslates(*static_cast<QKeyEvent*>(event))) SetStatus(2);
  }
  // The key is passed on and not swallowed, so it still types into the field.
  return QWidget::eventFilter(watched, event);
}

bool TfrmMainTrList::Step(bool forward) {
  TVNode* node = vtTr->FocusedNode();
  // With nothing focused there is no starting point, and the answer is false as it is at either
  // end.
  if (!node) return false;
  TVNode* next = forward ? vtTr->Model().GetNext(node) : vtTr->Model().GetPrevious(node);
  if (!next) return false;
  vtTr->ClearSelection();
  vtTr->SetFocusedNode(next);
  vtTr->SetSelected(next, true);
  Load(next);
  return true;
}

// Only shows and remembers the status; writing it is left to the callers. SaveShown later compares
// the store's answer with the value kept here.
void TfrmMainTrList::ShowStatus(int status) {
  FShownStatus = status;
  QToolButton* buttons[] = {btnStatusRed, btnStatusAmber, btnStatusGreen};
  for (int i = 0; i < 3; ++i) {
    // In an exclusive group the checked button cannot be unchecked directly. From red to green the
    // call for red has no effect, and checking green then releases it.
    buttons[i]->setChecked(i == status);
    buttons[i]->setAutoRaise(i != status);
  }
}

void TfrmMainTrList::ShowSizes() {
  if (!labStringSize) return;
  const auto size = [](const char* key, const char* english, int length) {
    // CountedKey picks the text by the length, so a language can word one character and several
    // differently; the English text stands in when the key has none.
    QString text = GetUITextOrDefault(CountedKey(QLatin1String(key), length), QLatin1String(english));
    return u'(' + text.replace(QStringLiteral("%s"), QString::number(length)) + u')';
  };
  const int length = fldTranslated[0]->text().size();
  labStringSize->setText(size("IDS_CURRENT_STRING_SIZE", "This string has %s characters.", length));
  // 255 characters still show navy and 256 show red. QString counts UTF-16 units, so a character
  // outside the basic plane counts as two.
  labStringSize->setStyleSheet(length > 255 ? QStringLiteral("color: red") : QStringLiteral("color: navy"));
  labOriginalStringSize->setText(
      size("IDS_ORIGINAL_STRING_SIZE", "The original has %s characters.", fldOriginal[0]->text().size()));
}

// A paste over the selection; the string is then translated (green).
void TfrmMainTrList::btnPasteTranslationClick() {
  if (!FReady || FShownID < 0) return;
  fldTranslated[0]->setFocus();
  fldTranslated[0]->paste();
  // SetStatus saves before it changes the status, so the pasted text and the green status are both
  // stored.
  SetStatus(2);
}

void TfrmMainTrList::ShowCounters() {
  int red = 0, amber = 0, green = 0;
  FStore.Counters(red, amber, green);
  // Reads like "Untranslated: 3   Part-Translated: 1   Translated: 8". LoadInternationalStrings
  // takes a text here as the sign that a language is loaded.
  labCounters->setText(StatusWord(0) + QStringLiteral(": ") + QString::number(red) + QStringLiteral("   ") +
                       StatusWord(1) + QStringLiteral(": ") + QString::number(amber) + QStringLiteral("   ") +
                       StatusWord(2) + QStringLiteral(": ") + QString::number(green));
}

}  // namespace zeruzi
