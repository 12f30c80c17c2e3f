// topic_markers.h
//
// Topic markers of the Office document import: a yellow marker embedded in
// the converted document wherever a page begins, captioned "<BEGIN TOPIC>"
// and the page's title in quotes. FindPageBreaks places one at the start of
// the document and one before every item that begins a new printed page, each
// titled from the first bold text after it; the author then edits, ignores,
// deletes, moves and adds markers. A marker titled with the text of "Ignore
// this Topic" starts no page. The markers never reach a stored page.
#pragma once

#include "platform/richview/rvcontrol.h"

#include <QList>
#include <QString>

#include <memory>

namespace zeruzi {

namespace rv {
class TCustomRVData;
}

class TTopicMarker : public rv::TRVControl {
 public:
  TTopicMarker();
  QString ClassName() const override { return QStringLiteral("TTopicMarker"); }
  void WriteProperties(rv::TStoredProperties& out) const override;
  void ReadProperty(const QString& name, const rv::TStoredValue& value) override;
  void Paint(QPainter& p, const QRect& r) const override;

  QString Title() const { return title_; }
  // Sets the title and rebuilds the caption and the width from beginText
  // (the UI text of "BEGIN TOPIC").
  void SetTitle(const QString& title, const QString& beginText);

 private:
  QString title_;
};

// A marker control named "TAG" with that title, sized to its caption.
std::unique_ptr<TTopicMarker> MakeTopicMarker(const QString& title, const QString& beginText);
// The marker of item itemNo of data, else null.
TTopicMarker* TopicMarkerAt(const rv::TCustomRVData& data, int itemNo);

// The title search from item start: the first bold text (blanks only passed
// over) within 30 paragraphs, up to item last; failing that the trimmed text
// of the last text item looked at; "Unknown Title" when that is empty. A
// picture, table or other non-text item ends the search.
QString FindTopicTitle(const rv::TCustomRVData& data, int start, int last);

// Places the markers into the top level of data: the first before item 0,
// then one before each item with a page break (the page break moves to the
// marker) and one before each heading paragraph (a paragraph style named
// "Heading N", as word processors name them), titled with the heading's text.
// Returns the number placed; 0 when data holds one item or none, which means
// the document was not read.
int FindPageBreaks(rv::TCustomRVData& data, const QString& beginText);

// The text of the paragraph that holds item itemNo, simplified ("" past the end).
QString ParagraphTextAt(const rv::TCustomRVData& data, int itemNo);

struct TTopicMarkerPlace {
  int itemNo = 0;
  QString title;
};
// The markers of the top level of data in document order; ignoreText (the
// UI text of "Ignore this Topic") leaves the ignored ones out.
QList<TTopicMarkerPlace> CollectTopicMarkers(const rv::TCustomRVData& data, const QString& ignoreText);

// Registers TTopicMarker as a stored class (for the editor's undo and
// clipboard copies); registering twice changes nothing.
void RegisterTopicMarkerClass();

}  // namespace zeruzi
