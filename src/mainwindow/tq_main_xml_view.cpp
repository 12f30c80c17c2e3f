// tq_main_xml_view.cpp
//
// The XML tab beside the page editors: a memo with the page's XML as it
// stands when the tab is chosen (or when another page is loaded while the tab
// shows), coloured for XML, and its bar: cut, copy, paste, undo, redo, find,
// replace and Save Changes. Save Changes reads the page in the editors again
// from the memo's XML, as one step the editors' Undo takes back, and saves
// it; XML that is not well-formed or holds no page changes nothing, says what
// is wrong and puts the caret where the fault is, with the author's text left
// in the memo to correct. A read-only page shows its XML read only. Saving to
// and loading from XML files is tq_main_page_forms.cpp.
#include "mainwindow/tq_main.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTabWidget>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "app/ui_texts.h"
#include "editing/page_forms.h"
#include "mainwindow/memo_find_dialog.h"
#include "mainwindow/theme_icon.h"
#include "mainwindow/tq_main_road.h"
#include "platform/ui/modal.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

// The XML memo's colours: elements, attribute names, quoted values, comments.
class TXmlHighlighter : public QSyntaxHighlighter {
 public:
  using QSyntaxHighlighter::QSyntaxHighlighter;

 protected:
  void highlightBlock(const QString& text) override {
    const auto colour = [](const QColor& c, bool bold = false, bool italic = false) {
      QTextCharFormat f;
      f.setForeground(c);
      if (bold) f.setFontWeight(QFont::Bold);
      f.setFontItalic(italic);
      return f;
    };
    static const QRegularExpression tag(QStringLiteral("</?[A-Za-z_][\\w.-]*|/?>|<\\?xml|\\?>"));
    static const QRegularExpression attr(QStringLiteral("\\b[\\w-]+(?==)"));
    static const QRegularExpression quoted(QStringLiteral("\"[^\"]*\"|'[^']*'"));
    static const QRegularExpression comment(QStringLiteral("<!--.*?-->"));
    const struct {
      const QRegularExpression* re;
      QTextCharFormat format;
    } rules[] = {{&tag, colour(Qt::darkCyan)}, {&attr, colour(QColor(0x80, 0, 0))}, {&quoted, colour(Qt::blue)},
                 {&comment, colour(Qt::gray, false, true)}};
    for (const auto& rule : rules)
      for (auto it = rule.re->globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        setFormat(int(m.capturedStart()), int(m.capturedLength()), rule.format);
      }
    for (const char* name : {"helptextscroll", "helptextnonscroll", "document"}) {
      const QString n = QString::fromLatin1(name);
      for (qsizetype at = text.indexOf(n); at >= 0; at = text.indexOf(n, at + n.size()))
        setFormat(int(at), int(n.size()), colour(name[8] == 's' ? QColor(0x80, 0, 0) : QColor(0x80, 0, 0x80), true));
    }
  }
};

// A button of the memo's bar: its name, caption and hint keys, theme icon and handler.
struct TXmlBarButton {
  const char* name;
  const char* captionKey;
  const char* caption;
  const char* hintKey;
  const char* icon;
  void (TfrmMain::*handler)();
};

const TXmlBarButton kXmlBar[] = {
    {"btnXMLCut", "IDS_CUT", "Cu&t", "IDS_CUT_HINT", "edit-cut", &TfrmMain::btnXMLCutClick},
    {"btnXMLCopy", "IDS_COPY", "&Copy", "IDS_COPY_HINT", "edit-copy", &TfrmMain::btnXMLCopyClick},
    {"btnXMLPaste", "IDS_PASTE", "Paste", "IDS_PASTE_HINT", "edit-paste", &TfrmMain::btnXMLPasteClick},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"btnXMLUndo", "IDS_UNDO", "&Undo", "IDS_UNDO_HINT", "edit-undo", &TfrmMain::btnXMLUndoClick},
    {"btnXMLRedo", "IDS_REDO", "&Redo", "IDS_REDO_HINT", "edit-redo", &TfrmMain::btnXMLRedoClick},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"btnXMLFind", "IDS_FIND", "&Find...", "IDS_XML_FIND_HINT", "edit-find", &TfrmMain::btnXMLFindClick},
    {"btnXMLReplace", "IDS_REPLACE", "Replace...", "IDS_XML_REPLACE_HINT", "edit-find-replace",
     &TfrmMain::btnXMLReplaceClick},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"btnSaveXML", "IDS_SAVE_CHANGES_TO_XML", "&Save Changes", "IDS_SAVE_CHANGES_TO_XML_HINT", "document-save",
     &TfrmMain::btnSaveXMLClick},
};

}  // namespace

void TfrmMain::BuildXmlView() {
  auto* layout = qobject_cast<QVBoxLayout*>(tsXML->layout());
  if (!layout) {
    delete tsXML->layout();
    layout = new QVBoxLayout(tsXML);
  }
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* bar = new QWidget(tsXML);
  bar->setObjectName(QStringLiteral("pnlXMLBar"));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(2, 2, 2, 2);
  row->setSpacing(1);
  QHash<QString, QToolButton*> buttons;
  for (const TXmlBarButton& b : kXmlBar) {
    if (!b.name) {
      row->addSpacing(8);
      continue;
    }
    auto* action = new QAction(QString::fromUtf8(b.caption), bar);
    action->setObjectName(QStringLiteral("act") + QString::fromLatin1(b.name).mid(3));
    const QIcon icon = ThemeIcon(b.icon, kNoPicture, style());
    if (!icon.isNull()) action->setIcon(icon);
    AddCaption(action, QString::fromLatin1(b.captionKey), QString::fromLatin1(b.hintKey));
    connect(action, &QAction::triggered, this, b.handler);
    auto* button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(b.name));
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    row->addWidget(button);
    buttons.insert(QString::fromLatin1(b.name), button);
  }
  row->addStretch();
  // Save Changes says what it does beside its picture: it is the one button that touches the page.
  btnSaveXML = buttons.value(QStringLiteral("btnSaveXML"));
  btnSaveXML->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  layout->addWidget(bar);

  fldXML = new QPlainTextEdit(tsXML);
  fldXML->setObjectName(QStringLiteral("fldXML"));
  fldXML->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont mono(QStringLiteral("Liberation Mono"));
  mono.setStyleHint(QFont::Monospace);
  fldXML->setFont(mono);
  fldXML->setTabStopDistance(4 * fldXML->fontMetrics().horizontalAdvance(u' '));
  new TXmlHighlighter(fldXML->document());
  layout->addWidget(fldXML, 1);

  // The buttons follow what the memo can do now.
  const auto enable = [buttons](const char* name, bool on) {
    if (QToolButton* b = buttons.value(QString::fromLatin1(name))) b->defaultAction()->setEnabled(on);
  };
  const auto followReadOnly = [this, enable] {
    const bool editable = !fldXML->isReadOnly();
    enable("btnXMLPaste", editable);
    enable("btnXMLReplace", editable);
    enable("btnXMLCut", editable && fldXML->textCursor().hasSelection());
  };
  connect(fldXML, &QPlainTextEdit::copyAvailable, this, [this, enable](bool any) {
    enable("btnXMLCut", any && !fldXML->isReadOnly());
    enable("btnXMLCopy", any);
  });
  connect(fldXML, &QPlainTextEdit::undoAvailable, this, [enable](bool any) { enable("btnXMLUndo", any); });
  connect(fldXML, &QPlainTextEdit::redoAvailable, this, [enable](bool any) { enable("btnXMLRedo", any); });
  connect(fldXML, &QPlainTextEdit::textChanged, this, [this, followReadOnly] {
    followReadOnly();
    fldXMLChange();
  });
  for (const char* name : {"btnXMLCut", "btnXMLCopy", "btnXMLUndo", "btnXMLRedo", "btnSaveXML"}) enable(name, false);
  followReadOnly();
  connect(pcRtf, &QTabWidget::currentChanged, this, [this] {
    if (pcRtf->currentWidget() == tsXML) pcRtfTabClick();
  });
}

void TfrmMain::pcRtfTabClick() {
  try {
    if (!PageEditors || !fldXML) return;
    TPageEditorCore* core = PageEditors->Core.get();
    const bool popup = core && core->PopupInEditors;
    const QByteArray xml =
        PageToXml(popup ? nullptr : &PageEditors->rvNonscroll, PageEditors->rvScroll, dm ? dm->mw.fldProject : QString());
    FXmlViewPopup = popup;
    FXmlViewPageId = popup ? I_CURRENT_POPUP_ID : I_V5_CURRENTLY_LOADED_TOPIC_ID;
    // A page that cannot be edited in the editors cannot be edited here either.
    fldXML->setReadOnly(!core || core->IsReadOnly() || core->Notice != TPageNotice::None);
    fldXML->setPlainText(QString::fromUtf8(xml));  // also empties the memo's undo list
    if (btnSaveXML) btnSaveXML->defaultAction()->setEnabled(false);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("pcRtfTabClick exception: ") + What(e));
  }
}

void TfrmMain::XmlViewFollowPage(TPageNotice notice) {
  if (!fldXML || pcRtf->currentWidget() != tsXML) return;
  // A heading or a page of another kind has no XML: its notice shows on the Editor tab.
  if (notice != TPageNotice::None) {
    pcRtf->setCurrentWidget(tsRvEdit);
    return;
  }
  // After the load has finished: the page's styles are settled by then.
  QTimer::singleShot(0, this, [this] {
    if (pcRtf->currentWidget() == tsXML) pcRtfTabClick();
  });
}

void TfrmMain::fldXMLChange() {
  if (btnSaveXML) btnSaveXML->defaultAction()->setEnabled(!fldXML->isReadOnly() && fldXML->document()->isUndoAvailable());
}

void TfrmMain::btnXMLCutClick() { fldXML->cut(); }
void TfrmMain::btnXMLCopyClick() { fldXML->copy(); }
void TfrmMain::btnXMLPasteClick() { fldXML->paste(); }
void TfrmMain::btnXMLUndoClick() { fldXML->undo(); }
void TfrmMain::btnXMLRedoClick() { fldXML->redo(); }

void TfrmMain::btnXMLFindClick() {
  try {
    TMemoFindDialog dialog(*fldXML, TMemoFindDialog::TMode::Find, this);
    ExecModal(dialog, dialog.objectName());
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnXMLFindClick exception: ") + What(e));
  }
}

void TfrmMain::btnXMLReplaceClick() {
  try {
    if (fldXML->isReadOnly()) return;
    TMemoFindDialog dialog(*fldXML, TMemoFindDialog::TMode::Replace, this);
    ExecModal(dialog, dialog.objectName());
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnXMLReplaceClick exception: ") + What(e));
  }
}

void TfrmMain::btnSaveXMLClick() {
  try {
    if (Busy || !PageEditors || !PageEditors->Core || !dm || !fldXML) return;
    TPageEditorCore& core = *PageEditors->Core;
    if (core.IsReadOnly() || core.Notice != TPageNotice::None) {
      RequestFadeNotice();
      return;
    }
    const bool popup = core.PopupInEditors;
    if (popup != FXmlViewPopup || (popup ? I_CURRENT_POPUP_ID : I_V5_CURRENTLY_LOADED_TOPIC_ID) != FXmlViewPageId) {
      // Never one page's XML into another: the memo shows the page now loaded instead.
      MainLog().LogError(QStringLiteral("btnSaveXMLClick: the XML shown was of another page; shown again"));
      pcRtfTabClick();
      return;
    }
    rv::TRichViewEdit unused;  // a popup has no non-scrolling region
    QString why;
    TXmlFault fault;
    const TPageXmlResult result = LoadPageXml(fldXML->toPlainText().toUtf8(), popup ? unused : PageEditors->rvNonscroll,
                                              PageEditors->rvScroll, &why, &fault);
    if (result != TPageXmlResult::Loaded) {
      MainLog().LogError(QStringLiteral("btnSaveXMLClick: the XML was not read, the page is unchanged: ") + why);
      if (result == TPageXmlResult::Malformed) {
        const QTextBlock line = fldXML->document()->findBlockByNumber(int(fault.Line) - 1);
        if (line.isValid()) {
          QTextCursor at(line);
          at.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor,
                          int(qBound<qint64>(0, fault.Column - 1, qint64(line.length()) - 1)));
          fldXML->setTextCursor(at);
          fldXML->ensureCursorVisible();
        }
        TranslatedMessageBoxWithDefault(
            QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_XML_HAS_AN_ERROR"),
            QStringLiteral("The page was not changed, because the XML has an error in line %s. Please correct it and "
                           "save the changes again."),
            QStringLiteral("%1 (%2)").arg(fault.Line).arg(fault.Message), MB_OK | MB_ICONWARNING, this);
      } else {
        TranslatedMessageBoxWithDefault(
            QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_XML_IS_NOT_A_PAGE"),
            QStringLiteral("The page was not changed, because this XML does not hold a page (%s)."), why,
            MB_OK | MB_ICONWARNING, this);
      }
      fldXML->setFocus();
      return;
    }
    PageReadFromXml();
    // The memo shows the page as it now is.
    pcRtfTabClick();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnSaveXMLClick exception: ") + What(e));
  }
}

}  // namespace zeruzi
