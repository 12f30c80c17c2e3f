// rtf_document_writer.cpp
//
// The Word RTF document: the body written by the topic RTF writer (its title
// checkpoints become the bookmarks "p<page id>"), with the front cover and
// foreword documents before it and the appendix and back cover documents
// after it, each on pages of its own with the blank pages the options ask
// for; the page set-up in twips, a header and a footer group (the header and
// footer documents' text, the page number a PAGE field), a contents whose page
// numbers are PAGEREF fields placed before the first title, and the keyword
// index before the back cover, both in the fonts and colours of
// Documentation Options (added to the document's font and colour tables). Word works out the page numbers when it lays
// the document out. With "Store Images Externally" the pictures are PNG files
// beside the document, linked by INCLUDEPICTURE fields. Links the body keeps (Preferences/LinksInRtf) are HYPERLINK fields:
// to an address, or to the bookmark named after the target page's context
// string, which every page then carries. The file is written whole to a
// temporary file and committed, so a failure leaves no half file.
#include "compile/text_encoding.h"
#include "compile/topic_rtf_writer.h"
#include "output/document/document_body.h"
#include "output/document/document_contents.h"
#include "output/document/document_options.h"
#include "output/document/document_output.h"
#include "platform/richview/rvf.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

namespace zeruzi {

namespace {

constexpr double kTwipsPerMM = 1440.0 / 25.4;

// Text as RTF, escaped as the topic writer escapes page text.
QByteArray RtfText(const QString& text) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    TRVRTFOut out(buffer);
    WriteRTFUnicodeText(out, text, false, false, 1252);
    out.Flush();
  }
  return buffer.data();
}

// A reader may start a header or footer group afresh, expecting a stand-in
// byte after each character outside ASCII: a group whose text has such
// characters is told that there is none, as in the body.
QByteArray NoStandInBytes(const QString& text) {
  const bool wide = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x80; });
  return wide ? QByteArray("\\uc0 ") : QByteArray();
}

// Text of a header or footer group.
QByteArray GroupText(const QString& text) { return NoStandInBytes(text) + RtfText(text); }

// The plain text of a header or footer document on one line.
QString OneLine(rv::TCustomRichView* section) {
  if (!section) return QString();
  return section->RVData()->GetPlainText().split(u'\n', Qt::SkipEmptyParts).join(u' ').simplified();
}

QByteArray PageRef(int pageId) {
  return "{\\field{\\*\\fldinst PAGEREF p" + QByteArray::number(pageId) + " \\\\h }{\\fldrslt 1}}";
}

// The fonts and colours of the contents and index styles: numbered after the
// document's own font and colour tables, which Apply then extends.
class TRtfFontsAndColors {
 public:
  explicit TRtfFontsAndColors(const QByteArray& rtf) {
    const auto [fontsFrom, fontsTo] = Group(rtf, "{\\fonttbl");
    static const QRegularExpression fontNumber(QStringLiteral("\\{\\\\f(\\d+)"));
    for (auto it = fontNumber.globalMatch(QString::fromLatin1(rtf.mid(fontsFrom, fontsTo - fontsFrom))); it.hasNext();)
      FFirstFont = std::max(FFirstFont, it.next().captured(1).toInt() + 1);
    const auto [colorsFrom, colorsTo] = Group(rtf, "{\\colortbl");
    FFirstColor = colorsFrom < 0 ? 1 : int(rtf.mid(colorsFrom, colorsTo - colorsFrom).count(';'));
  }

  // The control words that set style; a space or text follows.
  QByteArray Codes(const TDocumentTextStyle& style) {
    const QString name = style.font.isEmpty() ? QStringLiteral("Arial") : style.font;
    qsizetype font = FFonts.indexOf(name);
    if (font < 0) {
      FFonts << name;
      font = FFonts.size() - 1;
    }
    QColor color = rv::TColorToQColor(rv::TColor(style.color));
    if (!color.isValid()) color = Qt::black;
    qsizetype colorNo = FColors.indexOf(color);
    if (colorNo < 0) {
      FColors << color;
      colorNo = FColors.size() - 1;
    }
    return "\\f" + QByteArray::number(FFirstFont + font) + "\\fs" + QByteArray::number(std::max(2, style.size * 2)) +
           "\\cf" + QByteArray::number(FFirstColor + colorNo) + (style.bold ? "\\b" : "") + (style.italic ? "\\i" : "") +
           (style.underline ? "\\ul" : "");
  }

  void Apply(QByteArray& rtf) const {
    // The colour table follows the font table: extended first, so the font table's place holds.
    if (!FColors.isEmpty()) {
      const auto [from, to] = Group(rtf, "{\\colortbl");
      QByteArray colors;
      for (const QColor& c : FColors) {
        colors += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
                  QByteArray::number(c.blue()) + ';';
      }
      if (from >= 0) rtf.insert(to - 1, colors);
    }
    if (!FFonts.isEmpty()) {
      const auto [from, to] = Group(rtf, "{\\fonttbl");
      QByteArray fonts;
      for (qsizetype i = 0; i < FFonts.size(); ++i) {
        fonts += "{\\f" + QByteArray::number(FFirstFont + i) + "\\fnil " + RtfText(FFonts[i]) + ";}";
      }
      if (from >= 0) rtf.insert(to - 1, fonts);
    }
  }

 private:
  // The group that starts with opening: from its brace to just past its closing one; -1 when absent.
  static std::pair<qsizetype, qsizetype> Group(const QByteArray& rtf, const char* opening) {
    const qsizetype from = rtf.indexOf(opening);
    if (from < 0) return {-1, -1};
    int depth = 0;
    for (qsizetype i = from; i < rtf.size(); ++i) {
      if (rtf[i] == '\\') {
        ++i;
      } else if (rtf[i] == '{') {
        ++depth;
      } else if (rtf[i] == '}' && --depth == 0) {
        return {from, i + 1};
      }
    }
    return {-1, -1};
  }

  int FFirstFont = 0, FFirstColor = 1;
  QStringList FFonts;
  QList<QColor> FColors;
};

// The paragraph alignment of an alignment setting: 0 left, 1 centred, 2 right.
QByteArray Alignment(int align) { return align == 1 ? "\\qc" : align == 2 ? "\\qr" : "\\ql"; }

// The tab leader Word draws for a trailing character; none for a character it has no leader of.
QByteArray TabLeader(const QString& trailing) {
  if (trailing == QLatin1String(".")) return "\\tldot";
  if (trailing == QLatin1String("-")) return "\\tlhyph";
  if (trailing == QLatin1String("_")) return "\\tlul";
  if (trailing == QLatin1String("=")) return "\\tleq";
  if (trailing == QString(QChar(0x00B7))) return "\\tlmdot";
  return {};
}

// The pictures of a document that keeps them outside: each picture at the
// size it shows in the page becomes a PNG file beside the document, linked by
// an INCLUDEPICTURE field by its bare name, so the document and its pictures
// move together. The same picture at the same size is written once.
struct TExternalPictures {
  QDir folder;
  QString documentBase;
  // (file name, contents, width, height) -> file written: pictures of one name
  // (or of none, as pasted ones are) but other contents each get a file.
  std::map<std::tuple<QString, QByteArray, int, int>, QString> names;
  std::vector<std::pair<QString, QImage>> files;

  QString FileFor(const rv::TRVGraphicItemInfo& picture) {
    const QImage image = picture.Graphic.Image();
    const int width = picture.ImageWidth > 0 ? picture.ImageWidth : image.width();
    const int height = picture.ImageHeight > 0 ? picture.ImageHeight : image.height();
    const auto key = std::make_tuple(picture.ImageFileName,
                                     QCryptographicHash::hash(picture.Graphic.Data, QCryptographicHash::Sha1), width, height);
    if (const auto found = names.find(key); found != names.end()) return found->second;
    // A plain ASCII name: the field names the file in the document's code page.
    QString stem = QFileInfo(picture.ImageFileName).completeBaseName();
    for (QChar& c : stem)
      if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-' && c != u'_') c = u'_';
    if (stem.isEmpty()) stem = QStringLiteral("picture");
    // Always PNG, a picture kept as JPEG too: LibreOffice draws a linked JPEG
    // file as an empty frame, a linked PNG as the picture (Word opens both).
    const QString extension = QStringLiteral(".png");
    QString name = documentBase + u'_' + stem + extension;
    for (int n = 2; std::any_of(files.begin(), files.end(), [&name](const auto& f) { return f.first == name; }); ++n)
      name = documentBase + u'_' + stem + u'_' + QString::number(n) + extension;
    const QImage shown = image.size() == QSize(width, height)
                             ? image
                             : image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    names.emplace(key, name);
    files.emplace_back(name, shown);
    return name;
  }

  // Writes the files; the first failure's message, or an empty text.
  QString Write() const {
    for (const auto& [name, image] : files) {
      QSaveFile file(folder.filePath(name));
      if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
        return QStringLiteral("The picture file could not be written: ") + folder.filePath(name);
    }
    return QString();
  }
};

}  // namespace

TCompileResult WriteRtfDocument(TDocumentBody& body, const TDocumentOptions& options, const QString& fileName) {
  TCompileResult result;
  const QSizeF paper = PaperSizeMM(options.paperSize);
  const QSizeF page = options.landscape ? paper.transposed() : paper;
  const auto margin = MarginOrDefaultMM;
  rv::TRVDocParameters parameters;
  parameters.Units = rv::rvuMillimeters;
  parameters.PageWidth = page.width();
  parameters.PageHeight = page.height();
  parameters.LeftMargin = margin(options.leftMM);
  parameters.RightMargin = margin(options.rightMM);
  parameters.TopMargin = margin(options.topMM);
  parameters.BottomMargin = margin(options.bottomMM);
  parameters.HeaderY = options.headerMM > 0 ? options.headerMM : 10;
  parameters.FooterY = options.footerMM > 0 ? options.footerMM : 10;
  parameters.Orientation = options.landscape ? 1 : 0;
  body.View.DocParameters = parameters;

  // The sections join the body: cover and foreword before it, appendix and back cover after it.
  const TJoinedSections joined = JoinDocumentSections(body, options);
  const int front = joined.frontItems;
  const bool backMark = joined.backMarked;
  const bool titleCover = options.includeFrontPage && !body.Section(TDocumentSection::FrontCover);

  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  TTopicRtfOptions writerOptions;
  writerOptions.ListIdSeed = 1;
  // Pictures kept as JPEG go in as JPEG, not turned into a metafile.
  body.View.RTFOptions |= rv::rvrtfSaveJpegAsJpeg;
  if (options.saveStyleNames) body.View.RTFOptions |= rv::rvrtfSaveStyleSheet;
  else body.View.RTFOptions &= ~rv::rvrtfSaveStyleSheet;
  TExternalPictures external{QFileInfo(fileName).absoluteDir(), QFileInfo(fileName).completeBaseName(), {}, {}};
  if (options.externalImages) {
    body.View.OnSaveItemToFile = [&external](rv::TCustomRichView*, const QString&, rv::TCustomRVData* data, int itemNo,
                                             rv::TRVSaveFormat format, bool, QString& text, bool& doDefault) {
      const rv::TCustomRVItemInfo* item = data->GetItem(itemNo);
      if (format != rv::rvsfRTF || item->Kind() != rv::TRVItemKind::Picture) return;
      const auto* picture = static_cast<const rv::TRVGraphicItemInfo*>(item);
      if (picture->Graphic.IsEmpty()) return;
      // Word's linked picture: \d keeps only the link, the result is empty until the field is updated.
      text = QStringLiteral("\\plain{\\field{\\*\\fldinst{ INCLUDEPICTURE \"") + external.FileFor(*picture) +
             QStringLiteral("\" \\\\* MERGEFORMAT \\\\d }}{\\fldrslt {}}}");
      doDefault = false;
    };
  }
  if (!body.LinkBookmarks.empty()) {
    // Kept links: a page's to its context-string bookmark, an address to the web.
    body.View.OnWriteHyperlink = [&body](rv::TCustomRichView*, int, rv::TCustomRVData* data, int itemNo,
                                         rv::TRVSaveFormat, QString& target, QString& extras) {
      const auto link = body.Links.find(data->GetItem(itemNo));
      if (link == body.Links.end()) return;
      if (!link->second.url.isEmpty()) {
        target = link->second.url;
      } else if (link->second.entry >= 0 && link->second.entry < int(body.Entries.size())) {
        // A place in the document: no address, the bookmark as the location
        // (Word and LibreOffice read a bookmark given as the address as a file).
        const auto bookmark = body.LinkBookmarks.find(body.Entries[size_t(link->second.entry)].pageId);
        if (bookmark == body.LinkBookmarks.end()) return;
        target.clear();
        extras = (extras.isEmpty() ? QString() : extras + u' ') + QStringLiteral("\\\\l \"") +
                 QString::fromLatin1(MakeRtfBookmarkName(bookmark->second.toUtf8())) + u'"';
      }
    };
  }
  if (!SaveTopicRtfToStream(body.View, buffer, QString(), writerOptions)) {
    result.message = QStringLiteral("The Word RTF document could not be written: the pages could not be converted.");
    return result;
  }
  QByteArray rtf = buffer.data();
  // Every page carries the bookmark its kept links lead to, beside its "p" one.
  // The titles stand in contents order, so each search starts after the last.
  qsizetype from = 0;
  for (const TDocumentEntry& entry : body.Entries) {
    const auto bookmark = body.LinkBookmarks.find(entry.pageId);
    if (bookmark == body.LinkBookmarks.end()) continue;
    const QByteArray page = "{\\*\\bkmkend p" + QByteArray::number(entry.pageId) + '}';
    const qsizetype at = rtf.indexOf(page, from);
    if (at < 0) continue;
    const QByteArray name = MakeRtfBookmarkName(bookmark->second.toUtf8());
    const QByteArray marks = "{\\*\\bkmkstart " + name + "}{\\*\\bkmkend " + name + '}';
    rtf.insert(at + page.size(), marks);
    from = at + page.size() + marks.size();
  }
  const auto paragraphOf = [&rtf](const QString& bookmark) -> qsizetype {
    const qsizetype mark = rtf.indexOf("{\\*\\bkmkstart " + bookmark.toLatin1() + '}');
    return mark < 0 ? -1 : rtf.lastIndexOf("\\pard", mark);
  };

  // Header and footer groups go where the document's first paragraph starts,
  // the contents where the first title's paragraph starts.
  QByteArray groups;
  const QString headerText = body.Section(TDocumentSection::Header) ? OneLine(body.Section(TDocumentSection::Header))
                                                                    : options.helpTitle;
  const QString footerText = OneLine(body.Section(TDocumentSection::Footer));
  QByteArray numberLine;
  if (options.includePageNumbers) {
    // The page number is a PAGE field where the format says "[PAGE_NO]" (after
    // its text when it does not say), the page count a NUMPAGES field.
    QString format = options.pageNumberFormat.isEmpty() ? QStringLiteral("[PAGE_NO]") : options.pageNumberFormat;
    if (!format.contains(QLatin1String("[PAGE_NO]"))) format += QStringLiteral(" [PAGE_NO]");
    const QString noMarker = QStringLiteral("[PAGE_NO]"), totalMarker = QStringLiteral("[PAGE_TOTAL]");
    for (qsizetype at = 0; at < format.size();) {
      const qsizetype no = format.indexOf(noMarker, at), total = format.indexOf(totalMarker, at);
      qsizetype next = no < 0 ? total : total < 0 ? no : std::min(no, total);
      if (next < 0) {
        numberLine += RtfText(format.mid(at));
        break;
      }
      numberLine += RtfText(format.mid(at, next - at));
      const bool isNo = next == no;
      numberLine += isNo ? "{\\field{\\*\\fldinst PAGE }{\\fldrslt 1}}" : "{\\field{\\*\\fldinst NUMPAGES }{\\fldrslt 1}}";
      at = next + (isNo ? noMarker.size() : totalMarker.size());
    }
    const QByteArray align = options.pnAlignment == 0 ? "\\ql" : options.pnAlignment == 2 ? "\\qr" : "\\qc";
    numberLine = "\\pard\\plain" + align + "\\fs" + QByteArray::number(std::max(2, options.pnSize * 2)) +
                 (options.pnBold ? "\\b" : "") + (options.pnItalic ? "\\i" : "") + (options.pnUnderline ? "\\ul" : "") +
                 ' ' + NoStandInBytes(format) + numberLine +
                 "\\par";
  }
  const bool numbersInHeader = options.includePageNumbers && options.pageNumbersInHeader;
  const bool numbersInFooter = options.includePageNumbers && !options.pageNumbersInHeader;
  if (!headerText.isEmpty() || numbersInHeader) {
    groups += "{\\header ";
    if (!headerText.isEmpty()) groups += "\\pard\\plain\\ql\\fs18 " + GroupText(headerText) + "\\par";
    if (numbersInHeader) groups += numberLine;
    groups += "}\r\n";
  }
  if (!footerText.isEmpty() || numbersInFooter) {
    groups += "{\\footer ";
    if (!footerText.isEmpty()) groups += "\\pard\\plain\\qc\\fs18 " + GroupText(footerText) + "\\par";
    if (numbersInFooter) groups += numberLine;
    groups += "}\r\n";
  }
  if (options.includeFrontPage) {
    // The cover carries no header, footer or number.
    groups += "\\titlepg{\\headerf \\pard\\plain\\par}{\\footerf \\pard\\plain\\par}\r\n";
  }
  QByteArray contents;
  if (titleCover) {
    // The break in a paragraph of its own: one that kept the cover's spacing would push the next page's top down.
    contents += "\\pard\\plain\\qc\\sb3000\\b\\fs56 " + RtfText(options.helpTitle) + "\\par\\pard\\plain\\page\r\n";
    if (options.blankAfterFrontPage) contents += "\\pard\\plain \\par\\page\r\n";
  }
  const int textRight = int(std::lround((page.width() - parameters.LeftMargin - parameters.RightMargin) * kTwipsPerMM));
  TRtfFontsAndColors looks(rtf);
  if (options.includeToc) {
    if (front > 0) contents += "\\page\r\n";
    if (!options.tocTitle.trimmed().isEmpty()) {
      contents += "\\pard\\plain" + Alignment(options.tocTitleAlign) + "\\sa240" + looks.Codes(options.tocTitleStyle) + ' ' +
                  RtfText(options.tocTitle) + "\\par\r\n";
    }
    // The page number on a right tab at the text's right edge, led by the trailing character.
    const QByteArray tab = "\\tqr" + TabLeader(options.tocTrailingCharacter) + "\\tx" + QByteArray::number(textRight);
    for (const TDocumentContentsLine& line : body.Contents.lines) {
      const TDocumentEntry& entry = body.Entries[size_t(line.entry)];
      contents += "\\pard\\plain" + (options.tocShowPageNumbers ? tab : QByteArray()) +
                  looks.Codes(line.heading ? options.tocHeadingStyle : options.tocTopicStyle) + ' ' + RtfText(line.text);
      if (options.tocShowPageNumbers) contents += "\\tab " + PageRef(entry.pageId);
      contents += "\\par\r\n";
    }
    contents += "\\page\r\n";
    if (options.blankAfterToc) contents += "\\pard\\plain \\par\\page\r\n";
  }
  const qsizetype close = rtf.lastIndexOf('}');
  if (close < 0) {
    result.message = QStringLiteral("The Word RTF document could not be written: the pages could not be converted.");
    return result;
  }
  // From the end backwards, so the places found stay valid.
  if (options.includeIndex && !body.Contents.index.empty()) {
    const qsizetype back = backMark ? paragraphOf(kDocumentBackMark) : -1;
    // Before the back cover (whose paragraph starts the next page), else at the end.
    QByteArray index = back >= 0 ? QByteArray() : QByteArray("\\page");
    const QByteArray entryLook = looks.Codes(options.indexEntryStyle);
    if (!body.Contents.indexTitle.trimmed().isEmpty()) {
      index += "\\pard\\plain" + Alignment(options.indexTitleAlign) + looks.Codes(options.indexTitleStyle) + ' ' +
               RtfText(body.Contents.indexTitle) + "\\par\r\n\\pard\\plain" + entryLook + "\\par\r\n";
    }
    for (const TDocumentIndexLine& line : body.Contents.index) {
      switch (line.kind) {
        case TDocumentIndexLineKind::Gap: index += "\\pard\\plain" + entryLook + "\\par\r\n"; break;
        case TDocumentIndexLineKind::LetterHeading:
          index += "\\pard\\plain" + looks.Codes(options.indexLetterStyle) + ' ' + RtfText(line.text) + "\\par\r\n";
          break;
        case TDocumentIndexLineKind::Keyword: {
          // The keyword, two spaces and its pages' references, which Word makes page numbers.
          index += "\\pard\\plain" + entryLook + ' ' + RtfText(line.text) + "  ";
          for (size_t i = 0; i < line.entries.size(); ++i) {
            if (i > 0) index += ", ";
            index += PageRef(body.Entries[size_t(line.entries[i])].pageId);
          }
          index += "\\par\r\n";
          break;
        }
      }
    }
    if (back >= 0) index += "\\page\r\n";
    rtf.insert(back >= 0 ? back : close, index);
  }
  qsizetype titleAt = body.Entries.empty() ? -1 : paragraphOf(QStringLiteral("p%1").arg(body.Entries.front().pageId));
  const qsizetype frontAt = front > 0 ? paragraphOf(kDocumentFrontMark) : -1;
  if (titleAt < 0) titleAt = rtf.lastIndexOf('}');
  if (frontAt >= 0 && frontAt < titleAt) {
    rtf.insert(titleAt, contents);
    rtf.insert(frontAt, groups);
  } else {
    rtf.insert(titleAt, groups + contents);
  }

  // Last: the tables stand before every place found above.
  looks.Apply(rtf);

  if (const QString failed = external.Write(); !failed.isEmpty()) {
    result.message = QStringLiteral("The Word RTF document %1 could not be written: %2")
                         .arg(QDir::toNativeSeparators(fileName), failed);
    return result;
  }
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(rtf) != rtf.size() || !file.commit()) {
    result.message = QStringLiteral("The Word RTF document %1 could not be written: %2")
                         .arg(QDir::toNativeSeparators(fileName), file.errorString());
    return result;
  }
  result.ok = true;
  result.outputFile = fileName;
  return result;
}

}  // namespace zeruzi
