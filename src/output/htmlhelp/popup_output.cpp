// popup_output.cpp
//
// The popup pass of the HTML Help compile by the project's popup kind: HTML
// popup pages (page_pass.cpp), the three text popup files the help viewer's
// text popup object reads, and the WinHelp popups, whose sources and
// compiler run the WinHelp output does (Hooks.WriteWinHelpPopups). Also what a topic page needs to call them: the link
// address of a popup link and the script and objects its page carries.
//
// Text popup files are written as UTF-8 with a byte-order mark straight from
// the popup's text, so no character is lost on the way through an 8-bit code
// page.
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <memory>

#include "app/diagnostic_log.h"
#include "app/textmarkers.h"
#include "app/ui_texts.h"
#include "compile/compile_session.h"
#include "output/htmlhelp/htmlhelp_compiler.h"
#include "pages/page_documents.h"
#include "platform/db/dataset.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/sys/paths.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// UTF-8 with its mark, each line ended by CR LF; all or nothing.
bool SaveUtf8Lines(const QString& path, const QStringList& lines) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  QByteArray bytes("\xEF\xBB\xBF");
  for (const QString& line : lines) bytes += line.toUtf8() + "\r\n";
  return file.write(bytes) == bytes.size() && file.commit();
}

// The text of the first paragraph of a document; when it is blank, the text
// of the second one (one leading empty paragraph is skipped, not more).
QString FirstParagraphText(const rv::TCustomRVData& data) {
  QStringList paragraphs;
  for (int i = 0; i < data.ItemCount(); ++i) {
    if (i == 0 || data.IsParaStart(i)) {
      if (paragraphs.size() == 2) break;
      paragraphs << QString();
    }
    paragraphs.last() += rv::ItemPlainText(data, i, 0);
  }
  if (paragraphs.isEmpty()) return {};
  if (paragraphs.first().trimmed().isEmpty()) return paragraphs.size() > 1 ? paragraphs[1] : QString();
  return paragraphs.first();
}

// The value of a script string in double quotes: quotes become single quotes
// as the viewer always had them, and backslashes, line breaks and "</" are
// escaped so the text cannot end the string or the script.
QString ScriptStringText(QString text) {
  text.replace(u'"', u'\'');
  text.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
  text.replace(QStringLiteral("\r"), QStringLiteral("\\r")).replace(QStringLiteral("\n"), QStringLiteral("\\n"));
  text.replace(QStringLiteral("</"), QStringLiteral("<\\/"));
  return text;
}

}  // namespace

QString TextPopupVariable(const QString& contextString) {
  // A hyphen (and anything else a script name cannot hold) becomes "_".
  QString name = contextString;
  for (QChar& c : name) {
    if (!(c.isLetterOrNumber() || c == u'_' || c == u'$') || c.unicode() > 0x7F) c = u'_';
  }
  return QStringLiteral("popup_") + name;
}

void THtmlHelpCompiler::ForEachOutputPopup(const std::function<void(THtmlHelpPage&, const QByteArray&)>& each,
                                           bool pagesOfBook) {
  const char* exclude = WebsiteMode                ? "ExcludeWebsiteHelp"
                        : WxMode && pagesOfBook    ? "ExcludeWxWidgets"
                                                   : "ExcludeHtmlHelp";
  auto rows = std::make_unique<zdb::TADODataSet>(nullptr, QStringLiteral("dsOutputPopups"));
  rows->SetConnection(dm.db);
  rows->SetCommandText(QStringLiteral(
      "select ID, Title, ContextString, HelpID, ModifiedDateTime, RV, Revised, ExcludeHtmlHelp, ExcludeWxWidgets, ExcludeWebsiteHelp, "
      "ReferencedProject, ReferencedID from Popups"));
  rows->Open();
  for (rows->First(); !rows->Eof(); rows->Next()) {
    const auto field = [&](const char* name) -> zdb::TField& { return rows->FieldByName(QString::fromLatin1(name)); };
    // A translation writes its own title and document and decides its own
    // output flags; a popup it has no row for keeps the project's, so no
    // link to it is left dangling. The project's conditions still apply.
    const auto translated = FLanguage.isEmpty() ? FTrPopups.constEnd() : FTrPopups.constFind(field("ID").AsInteger());
    const bool isTranslated = translated != FTrPopups.constEnd();
    if (!FLanguage.isEmpty() && !isTranslated)
      MainLog().LogError(QStringLiteral("Could not find translated popup ID:") + QString::number(field("ID").AsInteger()));
    const bool excluded = !isTranslated ? field(exclude).AsBoolean()
                          : WebsiteMode ? translated->excludeWebsiteHelp
                          : WxMode && pagesOfBook ? translated->excludeWxWidgets
                                                  : translated->excludeHtmlHelp;
    if (field("Revised").AsBoolean() || excluded) continue;
    if (Cancelled()) break;
    THtmlHelpPage popup;
    popup.id = field("ID").AsInteger();
    popup.title = isTranslated ? translated->title : field("Title").AsString();
    popup.contextString = field("ContextString").AsString();
    popup.helpId = field("HelpID").AsInteger();
    popup.modified = field("ModifiedDateTime").AsString();
    popup.referencedProject = field("ReferencedProject").AsInteger();
    popup.referencedId = field("ReferencedID").AsInteger();
    ShowStatus(GetUIText(QStringLiteral("IDS_2_PROCESSING")) + u' ' + popup.title);
    // A popup another project owns is written from that project's current row when it can be read.
    QByteArray stored = isTranslated ? translated->document : field("RV").AsBytes();
    if (popup.referencedProject >= 1 && !isTranslated) {
      const QVariant current = ReferencedValue(popup.referencedProject, popup.referencedId, false, QStringLiteral("RV"));
      if (current.isValid()) stored = current.toByteArray();
    }
    each(popup, stored);
  }
}

QString THtmlHelpCompiler::PopupKind() const {
  // The popup kinds of compiled help need the help viewer; a site has its own.
  if (WebsiteMode) return FWebsiteFlyovers ? QStringLiteral("Flyover") : QStringLiteral("Website");
  // A help book's viewer runs no script and has no help viewer's popups: a
  // popup is a page of the book, which its link opens.
  if (WxMode) return QStringLiteral("Html");
  return dm.GetProjectProperty(ProjectProp::HtmlPopupKind);
}

QStringList THtmlHelpCompiler::WritePopupsOfKind() {
  const QString kind = PopupKind();
  if (UsesHtmlPopupScript()) return WriteHtmlPopups();
  if (kind == QLatin1String("Text")) {
    if (!WriteTextPopups()) FPopupFilesFailed = true;
  } else if (kind == QLatin1String("WinHelp")) {
    if (!Hooks.WriteWinHelpPopups) {
      const QString text = QStringLiteral(
          "WinHelp popups are not available in this build: the popups help file was not made, "
          "choose HTML or text popups in the HTML Help options.");
      MainLog().LogError(text);
      FWarnings << text;
      return {};
    }
    // Text and WinHelp popups keep to the HTML Help flag in every mode.
    std::vector<TOutputPopup> popups;
    ForEachOutputPopup([&popups](THtmlHelpPage& popup, const QByteArray& stored) { popups.push_back({popup, stored}); });
    if (Cancelled()) return {};
    if (!Hooks.WriteWinHelpPopups(*this, popups)) FPopupFilesFailed = true;
  }
  return {};
}

bool THtmlHelpCompiler::WriteTextPopups() {
  const QString font = [this] {
    const QString name = dm.GetProjectProperty(ProjectProp::DialogFontName);
    const QString size = dm.GetProjectProperty(ProjectProp::DialogFontSize);
    return (name.isEmpty() ? QStringLiteral("Arial") : name) + (size.isEmpty() ? QStringLiteral(",8") : u',' + size);
  }();
  const QStringList names{QStringLiteral("CS") + FBaseName + QStringLiteral(".txt"),
                          QStringLiteral("CS") + FBaseName + QStringLiteral(".h"),
                          QStringLiteral("CS") + FBaseName + QStringLiteral(".js")};
  QStringList text{QStringLiteral(" ")}, header{QStringLiteral(" ")};
  QStringList script{QStringLiteral("popFont=\"") + ScriptStringText(font) + u'"'};

  rv::TRichViewEdit editor;
  ForEachOutputPopup([&](THtmlHelpPage& popup, const QByteArray& stored) {
    if (!LoadPageDocument(editor, stored)) {
      MainLog().LogError(QStringLiteral("The stored popup cannot be read, it is written empty: ") + popup.contextString);
    }
    if (Session) Session->ReplaceVariables(editor, popup.title);
    editor.Format();
    const TPageMarkerRow row = MarkerRowOf(&popup);
    QString paragraph = ReplacePagePlaceholders(FirstParagraphText(*editor.RVData()), [&row] { return row; }, Now);
    paragraph.replace(u'"', u'\'');
    const QString variable = TextPopupVariable(popup.contextString);
    // The header names a popup as its topic line does, so the viewer finds
    // the text of a mapped id, and the header is one a C compiler reads.
    const QString topic = variable.mid(6);
    text << QStringLiteral(".topic ") + topic << paragraph << QString();
    script << variable + QStringLiteral("=\"") + ScriptStringText(paragraph) + u'"';
    header << QStringLiteral("#define ") + topic + u' ' + QString::number(popup.helpId);
  });
  header << QString();
  const QStringList* contents[] = {&text, &header, &script};
  const char* logs[] = {"Saving Popup txt file: ", "Saving Popup Header file: ", "Saving Popup JavaScript file: "};
  for (int i = 0; i < 3; ++i) {
    const QString path = JoinPath(FDestination, names[i]);
    MainLog().LogMessage(QString::fromLatin1(logs[i]) + path);
    if (!SaveUtf8Lines(path, *contents[i])) {
      Warn(QStringLiteral("IDS_FILE_COULD_NOT_BE_SAVED"), path);
      return false;
    }
    WaitForDelayedWrite();
  }
  return true;
}

QString THtmlHelpCompiler::PopupLinkAddress(int linkId, const QString& contextString) const {
  const QString kind = PopupKind();
  if (kind == QLatin1String("Text")) {
    return QStringLiteral("JavaScript:TxtPopup.TextPopup(") + TextPopupVariable(contextString) +
           QStringLiteral(",popFont,7,7,-1,-1)");
  }
  if (kind == QLatin1String("WinHelp")) return QStringLiteral("JavaScript:TQWHPop") + QString::number(linkId) + QStringLiteral(".Click()");
  return {};
}

QString THtmlHelpCompiler::PopupPageHead() const {
  if (PopupKind() != QLatin1String("Text")) return {};
  return QStringLiteral("<script type=\"text/javascript\" language=\"JavaScript\" src=\"CS") + FBaseName +
         QStringLiteral(".js\"></script>\r\n");
}

QString THtmlHelpCompiler::PopupPageObjects(const QString& contextString) {
  const QString kind = PopupKind();
  if (kind == QLatin1String("Text")) {
    return QStringLiteral("<object id=TxtPopup type=\"application/x-oleobject\"\r\n\t"
                          "classid=\"clsid:adb880a6-d8ff-11cf-9377-00aa003b7a11\">\r\n</object>");
  }
  if (kind != QLatin1String("WinHelp")) return {};
  QString objects;
  for (const int linkId : OwnLinksFrom(contextString, QStringLiteral("P"))) {
    TLinkTargetRow row;
    if (!FindOwnLink(linkId, row)) continue;
    objects += WinHelpPopupObject(linkId, row.to);
  }
  return objects;
}

QString THtmlHelpCompiler::WinHelpPopupObject(int id, const QString& contextString) const {
  const auto attribute = [](QString value) {
    return value.replace(u'&', QStringLiteral("&amp;")).replace(u'"', QStringLiteral("&quot;")).replace(u'<', QStringLiteral("&lt;"));
  };
  return QStringLiteral("<object id=\"TQWHPop") + QString::number(id) +
         QStringLiteral("\" type=\"application/x-oleobject\"\r\n"
                        "    classid=\"clsid:adb880a6-d8ff-11cf-9377-00aa003b7a11\">\r\n"
                        "    <param name=\"Command\" value=\"WinHelp, Popup\">\r\n"
                        "    <param name=\"Item1\" value=\"") +
         attribute(FBaseName) + QStringLiteral("Popups.hlp\">\r\n    <param name=\"Item2\" value=\"") +
         attribute(contextString) + QStringLiteral("\">\r\n</object>");
}

}  // namespace zeruzi
