// page_forms.cpp
//
// The page XML through TRichViewXML with the settings the page form keeps
// (styles and their names saved, styles replaced on load, tags as text), and
// the checks around reading a file from outside.
#include "editing/page_forms.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvstyle.h"
#include "platform/richview/xml/richviewxml.h"
#include "platform/richview/xml/rvxmlbase.h"

namespace zeruzi {

namespace {

// Turns a page into XML and back, and moves whole documents between editors in the editor's own
// RVF format. PageToXml builds the tree and has WritePageDocumentToTag fill each region from a
// scratch copy. LoadPageXml goes the other way: it checks the text, reads the regions into scratch
// editors, and only then replaces the caller's documents through ReplaceDocumentUndoably. Both
// directions take their settings from ConfigurePageXml, so what one writes the other reads alike.
// The last functions hold the file names and settings of Save As.
const QString kRoot = QStringLiteral("topic");
const QString kNonscroll = QStringLiteral("helptextnonscroll");
const QString kScroll = QStringLiteral("helptextscroll");

// Has to run before each save or load, as it also names the view to work on. LoadPageXml calls it
// twice on one reader to move that reader from the first region to the second.
void ConfigurePageXml(rv::TRichViewXML& xml, rv::TCustomRichView& view) {
  xml.RichView = &view;
  xml.RootElement = kRoot;
  xml.WantTabs = false;
  xml.SaveStyles = true;
  xml.SaveStyleNames = true;
  xml.SaveBackground = true;
  xml.SaveImgToFiles = false;
  xml.SavePrint = false;
  // The loaded styles take the place of the view's own, one reason why LoadPageXml gives each
  // region a scratch editor instead of the author's.
  xml.StyleLoadingMode = rv::slmReplace;
  xml.UseStyleNames = false;
  xml.LoadBackground = true;
  xml.LoadPrint = false;
  xml.LoadTagMode = true;
  xml.DefaultStyleNo = 0;
  xml.DefaultParaNo = 0;
  xml.DefaultBreakWidth = 1;
  xml.DefaultBreakColor = rv::clNone;
  xml.DefaultVAlign = rv::rvvaBaseline;
}

// A copy of a document in a scratch editor, through the editor's own format.
bool CopyDocument(rv::TCustomRichView& from, rv::TCustomRichView& to) {
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  if (!from.SaveRVFToStream(buffer)) return false;
  // Saving leaves the buffer at its end; without going back to the start the load would find
  // nothing to read.
  buffer.seek(0);
  to.Clear();
  const bool ok = to.LoadRVFFromStream(buffer);
  to.Format();
  return ok;
}

// Replaces the editor's whole document by from's as one editing step, so
// that Undo brings back what the author had; from's styles join the editor's.
bool ReplaceDocumentUndoably(rv::TCustomRichView& from, rv::TCustomRichViewEdit& to) {
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  if (!from.SaveRVFToStream(buffer)) return false;
  buffer.seek(0);
  // The insertion replaces the selection, so selecting everything is what makes it a replacement
  // instead of an addition at the caret.
  to.SelectAll();
  const bool ok = to.InsertRVFFromStreamEd(buffer);
  to.Format();
  return ok;
}

// The page XML is UTF-8; a file declaring an 8-bit code page is read through
// that code page by the tree, which the well-formedness check cannot follow.
bool DeclaresUnicode(const QByteArray& xml) {
  // Only a declaration that names UTF-8 or UTF-16 matches, in any letter case. With
  // encoding="windows-1251", or with no encoding named, the answer is false and LoadPageXml goes
  // by the tree alone.
  static const QRegularExpression decl(QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']\\s*(UTF-8|UTF-16)"),
                                       QRegularExpression::CaseInsensitiveOption);
  // The declaration stands at the start, so 200 bytes are enough, and Latin-1 maps each byte to
  // one character whatever the real encoding is.
  return decl.match(QString::fromLatin1(xml.left(200))).hasMatch();
}

}  // namespace

void WritePageDocumentToTag(rv::TCustomRichView& view, rv::TXMLTag* tag) {
  rv::TRichViewEdit work;
  if (!CopyDocument(view, work)) return;
  // Done on the copy: the same call on view would take unused styles away from the page being
  // edited.
  work.DeleteUnusedStyles(true, true, true);
  rv::TRichViewXML xml;
  ConfigurePageXml(xml, work);
  xml.SaveDocumentToTag(tag);
}

// Loads straight into editor without a scratch copy. A caller that has to keep the old content
// when the load fails should pass an editor of its own, as LoadPageXml does with its regions.
bool ReadPageDocumentFromTag(rv::TXMLTag* tag, rv::TCustomRichView& editor, QString* error) {
  rv::TRichViewXML reader;
  ConfigurePageXml(reader, editor);
  if (!reader.LoadDocumentFromTag(tag)) {
    if (error) *error = reader.ErrorText();
    return false;
  }
  editor.Format();
  editor.DeleteUnusedStyles(true, true, true);
  return true;
}

// The list bullets read as the UTF-8 bytes of a character are that character.
void RepairBullets(rv::TRVStyle& style) {
  // A middle dot is the bytes C2 B7 in UTF-8; read one byte at a time they become the two
  // characters U+00C2 U+00B7, which the first entry turns back into U+00B7.
  static const struct {
    const char16_t* from;
    char16_t to;
  } repairs[] = {{u"\u00C2\u00B7", u'\u00B7'}, {u"\u00C2\u00A7", u'\u00A7'}, {u"\u00C3\u00BC", u'\u00FC'}};
  for (rv::TRVListInfo& list : style.ListStyles)
    for (rv::TRVListLevel& level : list.Levels) {
      // The format texts of numbered and other list kinds are left alone.
      if (level.ListType != rv::rvlstBullet) continue;
      // The whole format text has to equal the broken pair, so a longer text that merely contains
      // it stays. A repaired text is one character long and cannot match a later entry.
      for (const auto& r : repairs)
        if (level.FormatString == QString::fromUtf16(r.from)) level.FormatString = QString(QChar(r.to));
    }
}

QByteArray PageToXml(rv::TCustomRichView* nonscroll, rv::TCustomRichView& scroll, const QString& projectName) {
  rv::TXMLTree tree(QStringLiteral("UTF-8"));
  rv::TXMLTag* root = tree.Items.AddTag(kRoot, &tree, &tree);
  root->Attr.AddAttr(QStringLiteral("project"), projectName);
  // The element is added even without a non-scrolling region, so each page file has the same two
  // parts in the same order.
  rv::TXMLTag* top = root->Items.AddTag(kNonscroll, root, &tree);
  if (nonscroll) WritePageDocumentToTag(*nonscroll, top);
  WritePageDocumentToTag(scroll, root->Items.AddTag(kScroll, root, &tree));
  return tree.SaveToBytes(false);
}

bool XmlIsWellFormed(const QByteArray& xml, TXmlFault* fault) {
  QXmlStreamReader reader(xml);
  // With namespaces off, a prefix that is never declared does not count as a fault.
  reader.setNamespaceProcessing(false);
  // A declared entity that expands to any text at all is an error, so nested entities cannot grow
  // the text.
  reader.setEntityExpansionLimit(0);
  while (!reader.atEnd()) reader.readNext();
  // The loop ends both at the end of the text and at the first error, so only hasError tells the
  // two apart.
  if (!reader.hasError()) return true;
  if (fault) *fault = TXmlFault{reader.lineNumber(), reader.columnNumber(), reader.errorString()};
  return false;
}

TPageXmlResult LoadPageXml(const QByteArray& xml, rv::TCustomRichViewEdit& nonscroll, rv::TCustomRichViewEdit& scroll,
                           QString* error, TXmlFault* fault) {
  // Sets the message and hands back the result, so that each check below can leave in one
  // statement.
  const auto fail = [error](TPageXmlResult result, const QString& why) {
    if (error) *error = why;
    return result;
  };
  static const QRegularExpression declaration(QStringLiteral("<!\\s*(DOCTYPE|ENTITY)"),
                                              QRegularExpression::CaseInsensitiveOption);
  // The first test looks at the first 1048576 bytes, the second at the whole text. Both run before
  // the tree parses anything, and a match inside a comment or CDATA section refuses the file too.
  if (declaration.match(QString::fromUtf8(xml.left(1 << 20))).hasMatch() ||
      QString::fromUtf8(xml).contains(declaration))
    return fail(TPageXmlResult::Refused, QStringLiteral("the file declares a DTD or entities"));
  rv::TXMLTree tree(QStringLiteral("UTF-8"));
  tree.Parse(xml);
  rv::TXMLTag* root = tree.Items.FindTagByName(kRoot);
  if (!root) return fail(TPageXmlResult::NotOurXml, QStringLiteral("no \"topic\" element"));
  rv::TXMLTag* bodyTag = root->Items.FindTagByName(kScroll);
  if (!bodyTag) return fail(TPageXmlResult::NotOurXml, QStringLiteral("no \"helptextscroll\" element"));
  // This comes after the search for the elements, so a broken file of another kind is reported as
  // NotOurXml and not as Malformed.
  if (TXmlFault where; DeclaresUnicode(xml) && !XmlIsWellFormed(xml, &where)) {
    if (fault) *fault = where;
    return fail(TPageXmlResult::Malformed,
                QStringLiteral("line %1, column %2: %3").arg(where.Line).arg(where.Column).arg(where.Message));
  }
  // May be null; the non-scrolling region is then neither read nor replaced.
  rv::TXMLTag* topTag = root->Items.FindTagByName(kNonscroll);

  // Both documents are read into scratch editors first: a fault in either leaves the page as it was.
  rv::TRichViewEdit top, body;
  rv::TRichViewXML reader;
  if (topTag) {
    ConfigurePageXml(reader, top);
    if (!reader.LoadDocumentFromTag(topTag)) return fail(TPageXmlResult::BadContent, reader.ErrorText());
    top.Format();
    top.DeleteUnusedStyles(true, true, true);
  }
  ConfigurePageXml(reader, body);
  if (!reader.LoadDocumentFromTag(bodyTag)) return fail(TPageXmlResult::BadContent, reader.ErrorText());
  body.Format();
  body.DeleteUnusedStyles(true, true, true);

  if (topTag && !ReplaceDocumentUndoably(top, nonscroll))
    return fail(TPageXmlResult::BadContent, QStringLiteral("copy failed"));
  if (!ReplaceDocumentUndoably(body, scroll)) return fail(TPageXmlResult::BadContent, QStringLiteral("copy failed"));
  // Works on the editor's own list styles after the new ones have joined them, so bullets that
  // were there before are repaired too. The layout is made again because the bullet texts may have
  // changed.
  RepairBullets(*scroll.Style());
  scroll.Format();
  return TPageXmlResult::Loaded;
}

QString NonscrollTemplateName(const QString& bodyFile) {
  // Cuts exactly four characters without looking at them, so bodyFile has to end in a dot and
  // three letters.
  return bodyFile.left(bodyFile.size() - 4) + QStringLiteral("Nonscroll.tqt");
}

// The result points into a table that lasts as long as the program, so it must not be deleted. The
// kind is matched by case: "HTML" is found, "html" gives nullptr.
const TSaveAsKind* SaveAsKind(const QString& kind) {
  static const TSaveAsKind kinds[] = {
      {QStringLiteral("HTML"), QStringLiteral("IDS_SAVE_FILTER_HTML"), QStringLiteral("HTML file (*.html)|*.html"),
       QStringLiteral(".html"), QStringLiteral("SaveAsHtmlDir")},
      {QStringLiteral("RTF"), QStringLiteral("IDS_SAVE_FILTER_RTF"), QStringLiteral("Document (*.rtf)|*.rtf"),
       QStringLiteral(".rtf"), QStringLiteral("SaveAsRtfDir")},
      {QStringLiteral("TQT"), QStringLiteral("IDS_SAVE_FILTER_TQT"), QStringLiteral("Zeruzi Template (*.tqt)|*.tqt"),
       QStringLiteral(".tqt"), QStringLiteral("SaveAsTemplateDir")},
      {QStringLiteral("RVF"), QString(), QStringLiteral("RVF|*.rvf"), QString(), QStringLiteral("SaveAsRVF")},
  };
  for (const TSaveAsKind& k : kinds)
    if (k.Kind == kind) return &k;
  return nullptr;
}

QString WithSaveAsExtension(const TSaveAsKind& kind, const QString& fileName) {
  if (kind.Extension.isEmpty()) return fileName;
  // Only the part after the last "/" is searched for a dot: "v1.2/page" becomes "v1.2/page.html",
  // while "page.v2" stays as it is.
  const QString name = fileName.section(u'/', -1);
  return name.contains(u'.') ? fileName : fileName + kind.Extension;
}

}  // namespace zeruzi
