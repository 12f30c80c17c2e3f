// rvcontroltext.h
//
// The textual form of a control's stored properties, as the rich-text XML
// form carries controls: an "object <Class>" block with one "Name = value"
// line per property, two spaces per nesting level, closed by "end". The same
// properties travel in binary inside RVF (rvprops.h), so a document keeps its
// controls through RVF → XML → RVF.
#pragma once

#include "platform/richview/rvprops.h"

#include <QString>

namespace zeruzi::rv {

QString StoredPropertiesToText(const QString& className, const TStoredProperties& bag);
// False on any syntax error; className and bag are then unspecified.
bool TextToStoredProperties(const QString& text, QString& className, TStoredProperties& bag);

}  // namespace zeruzi::rv
