// css_generic_family.h
//
// The generic family CSS names after a font. Kept apart from the text
// routines' header, whose colour type clashes with the settings' own, so the
// outputs that write style sheets of their own can use it.
#pragma once

#include <QByteArray>
#include <QString>

namespace zeruzi {

// "sans-serif", "serif" or "monospace", so a reader without the font draws
// its text in a face of the same kind: fixed-pitch faces are monospace, faces
// of the serif families serif, every other face sans-serif.
QByteArray CssGenericFontFamily(const QString& name);

}  // namespace zeruzi
