// demo_documents.cpp
#include "main/demo_documents.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRegularExpression>

#include <stdexcept>

#include "pages/page_controls.h"
#include "pages/stored_page_container.h"
#include "pages/tq_hot_image.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/richview/richview.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvstyle.h"
#include "platform/richview/rvstyle_sample.h"
#include "platform/richview/rvtable.h"

namespace zeruzi::demo {


QImage DemoPicture() {
  QImage image(160, 60, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(48, 159, 214), 3));
  p.drawRoundedRect(QRectF(2, 2, 156, 56), 8, 8);
  QFont font = p.font();
  font.setPixelSize(30);
  font.setBold(true);
  p.setFont(font);
  p.setPen(QColor(0, 51, 204));
  p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Zeruzi"));
  return image;
}

std::unique_ptr<rv::TRVStyle> DemoStyle() { return rv::SampleStyleSheet(rv::TColor(0x994C00)); }  // dark blue headings

TLinkSink ProjectLinks(zdb::TADOConnection& db, const QString& fromContextString) {
  return [&db, fromContextString](const QString& type, const QString& to, const QString& bookmark) {
    db.Execute(QStringLiteral("INSERT INTO Links (LinkToCS, LinkType, LinkFromCS, Bookmark, HtmlPopupWidth) "
                              "VALUES (?, ?, ?, ?, 0)"),
               {to, type, fromContextString, bookmark});
    zdb::TADODataSet last(nullptr, QStringLiteral("dsLastLink"));
    last.SetConnection(&db);
    last.SetCommandText(QStringLiteral("select max(LinkID) as Last from Links"));
    last.Open();
    const int id = last.Fields(0).AsInteger();
    last.Close();
    return id;
  };
}

namespace {

// Text with **bold** parts and [[shown text>context]] or
// [[shown text>popup:context]] links, added to the open paragraph or, with
// newParagraph, starting one (so no empty text item leads the paragraph).
void AddInline(rv::TCustomRVData& d, const QString& text, const TLinkSink* links, bool newParagraph = false) {
  static const QRegularExpression markup(QStringLiteral("\\*\\*([^*]+)\\*\\*|\\[\\[([^\\]>]+)>([^\\]]+)\\]\\]"));
  const int plainStyle = kNormal;
  bool first = newParagraph;
  const auto add = [&](const QString& piece, int style) {
    if (first) d.AddNL(piece, style, kParaNormal);
    else d.Add(piece, style);
    first = false;
  };
  qsizetype at = 0;
  for (auto it = markup.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (m.capturedStart() > at) add(text.mid(at, m.capturedStart() - at), plainStyle);
    if (m.capturedLength(1) > 0) {
      add(m.captured(1), kBold);
    } else {
      QString target = m.captured(3).trimmed();
      const bool popup = target.startsWith(QLatin1String("popup:"));
      if (popup) target = target.mid(6);
      add(m.captured(2), kLink);
      if (links) d.GetItem(d.ItemCount() - 1)->Tag = QString::number((*links)(popup ? QStringLiteral("P") : QStringLiteral("T"), target, QString()));
    }
    at = m.capturedEnd();
  }
  if (at < text.size() || first) add(text.mid(at), plainStyle);
}

}  // namespace

const QString kLogoFile = QStringLiteral("zeruzi-logo.png");

namespace {

// The picture as a page image, as Insert > Image puts one in: the page names
// the file of the shared images folder the package ships beside the project,
// so the Images rows, the reports and the outputs find it.
void AddLogo(rv::TCustomRVData& d, const QImage& picture) {
  auto image = std::make_unique<TtqHotImage>();
  image->ImageName = kLogoFile;
  image->ImageType = QStringLiteral("png");
  image->ActualWidth = image->Width = picture.width();
  image->ActualHeight = image->Height = picture.height();
  image->Transparent = true;
  image->Stretch = true;
  d.AddControl(QStringLiteral("HotImage"), std::move(image), kParaNormal, rv::rvvaBaseline);
  static_cast<rv::TRVControlItemInfo*>(d.GetItem(d.ItemCount() - 1))->Resizable = true;
}

}  // namespace

// The bytes of the picture's file, as the folder holds it.
qint64 LogoFileSize(const QImage& picture) {
  QBuffer png;
  png.open(QIODevice::WriteOnly);
  if (!picture.save(&png, "PNG")) throw std::runtime_error("cannot write the picture");
  return png.size();
}

// One paragraph line of pages.txt: "heading: " a heading, "* " a bullet, "1. " a
// numbered item, "| a | b |" a table row (rows in a row form one table),
// "expand: link text | hidden text" an expandable paragraph, the picture
// mark, else a plain paragraph.
void AddParagraphs(rv::TCustomRVData& d, const QStringList& lines, const QImage* picture, const TLinkSink* links) {
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString& line = lines[i];
    if (line == QLatin1String("\x01picture")) {
      if (picture) AddLogo(d, *picture);
    } else if (line.startsWith(QLatin1String("heading: "))) {
      d.AddNL(line.mid(9), kHeading, kParaHeading);
    } else if (line.startsWith(QLatin1String("* ")) || QRegularExpression(QStringLiteral("^\\d+\\. ")).match(line).hasMatch()) {
      const bool bullet = line.startsWith(u'*');
      auto marker = std::make_unique<rv::TRVMarkerItemInfo>(bullet ? 0 : 1, 0);
      marker->ParaNo = kParaNormal;
      d.AddItem(std::move(marker));
      AddInline(d, line.mid(line.indexOf(u' ') + 1), links);
    } else if (line.startsWith(u'|')) {
      QList<QStringList> rows;
      for (; i < lines.size() && lines[i].startsWith(u'|'); ++i) {
        QStringList cells = lines[i].split(u'|');
        cells.removeFirst();
        if (!cells.isEmpty() && cells.last().trimmed().isEmpty()) cells.removeLast();
        rows << cells;
      }
      --i;
      const int columns = int(rows.first().size());
      // The table joins the document first, so that its cells see the style sheet.
      auto item = std::make_unique<rv::TRVTableItemInfo>(int(rows.size()), columns);
      rv::TRVTableItemInfo* table = item.get();
      item->ParaNo = kParaNormal;
      d.AddItem(std::move(item));
      table->BestWidth = -90;
      table->BorderWidth = 1;
      table->CellBorderWidth = 1;
      table->CellHPadding = 4;
      table->CellVPadding = 3;
      table->BorderStyle = rv::rvtbColor;
      table->CellBorderStyle = rv::rvtbColor;
      table->CellHSpacing = 0;
      table->CellVSpacing = 0;
      table->BorderColor = table->CellBorderColor = rv::TColor(0x999999);
      for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < columns; ++c) {
          table->Cells(r, c)->Clear();
          table->Cells(r, c)->AddNL(rows[r].value(c).trimmed(), r == 0 ? kBold : kNormal, kParaNormal);
          if (r == 0) table->Cells(r, c)->Color = rv::TColor(0xF0E6DC);  // a light header row
        }
      }
    } else if (line.startsWith(QLatin1String("expand:"))) {
      const QStringList parts = line.mid(7).split(u'|');
      const QString shown = parts.value(0).trimmed(), hidden = parts.value(1).trimmed();
      // The link opens the block between the two markers, hidden at first.
      const int id = links ? (*links)(QStringLiteral("X"), QString(), QStringLiteral("none")) : 0;
      d.AddNL(shown, kLink, kParaNormal);
      d.GetItem(d.ItemCount() - 1)->Tag = QString::number(id);
      auto begin = std::make_unique<TExpandablePara>();
      begin->Caption = QString::number(id);
      begin->Hint = QStringLiteral("BEGIN");
      begin->LabelText = QStringLiteral("Begin");
      d.AddControl(QStringLiteral("ExpandableBegin"), std::move(begin), kParaNormal, rv::rvvaBaseline);
      AddInline(d, hidden, links, true);
      auto end = std::make_unique<TExpandablePara>();
      end->Caption = QString::number(id);
      end->Hint = QStringLiteral("END");
      end->LabelText = QStringLiteral("End");
      d.AddControl(QStringLiteral("ExpandableEnd"), std::move(end), kParaNormal, rv::rvvaBaseline);
    } else {
      AddInline(d, line, links, true);
    }
  }
}

// A document as the page fields hold it: its stored form in the page container.
QByteArray StoredDocument(const QStringList& paragraphs, const QImage* picture, const TLinkSink* links) {
  const std::unique_ptr<rv::TRVStyle> style = DemoStyle();
  rv::TRichView view(nullptr, style.get());
  AddParagraphs(*view.RVData(), paragraphs, picture, links);
  view.Format();
  QBuffer plain;
  plain.open(QIODevice::ReadWrite);
  if (!view.SaveRVFToStream(plain)) throw std::runtime_error("a page could not be stored");
  plain.seek(0);
  auto packed = CompressStream(plain);
  return packed ? packed->data() : QByteArray();
}

QByteArray ValueDocument(const QString& text) {
  const std::unique_ptr<rv::TRVStyle> style = DemoStyle();
  rv::TRichView view(nullptr, style.get());
  view.RVData()->AddNL(text, kNormal, kParaNormal);
  view.Format();
  QBuffer stream;
  stream.open(QIODevice::WriteOnly);
  if (!view.SaveRVFToStream(stream)) throw std::runtime_error("a value could not be stored");
  return stream.data();
}

}  // namespace zeruzi::demo
