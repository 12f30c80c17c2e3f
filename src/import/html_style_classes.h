// html_style_classes.h
//
// The style classes of an HTML page's own style sheet, brought into the tags
// the HTML importer reads: a class that sets the font (size, family, colour,
// bold or italic) wraps the text of each P, SPAN, DIV, heading, list item or
// cell that names it in <font>, <b> and <i> tags; a class that sets the text
// alignment gives those blocks an align attribute. Pages written by word
// processors and help tools keep their look this way ("P.Note {color: red}"
// on <p class=Note> imports red). Rules are read from every <style> element;
// a selector counts by its last class (".Note", "P.Note", "div .Note").
#pragma once

#include <QString>

namespace zeruzi {

QString ApplyHtmlStyleClasses(const QString& html);

}  // namespace zeruzi
