// page_controls.h
//
// Reading the stored properties of embedded controls for the HTML pages: the
// fields of a known class, or the properties a control of a class this
// program does not know yet was stored with.
#pragma once

#include <QString>
#include <QStringList>

#include "platform/richview/rvprops.h"

namespace zeruzi::rv {
class TRVControl;
}

namespace zeruzi {

QString ControlText(const rv::TRVControl& control, const char* name);
qint64 ControlInt(const rv::TRVControl& control, const char* name);
QStringList ControlLines(const rv::TRVControl& control);
// The items of a collection property (the hotspots of a picture).
std::vector<rv::TStoredProperties> ControlCollection(const rv::TRVControl& control, const char* name);

}  // namespace zeruzi
