// office_metafiles.h
//
// Vector pictures (Windows and enhanced metafiles) of an imported document.
// The editor and the outputs draw no metafile, so each is rendered to a PNG
// picture of the same displayed size by the office converter: the pictures
// go into one small RTF document of the work folder, which the converter
// writes as XHTML with every picture inlined as PNG, in document order.
#pragma once

#include <QString>
#include <QStringList>

namespace zeruzi {

namespace rv {
class TCustomRVData;
}

// Renders every metafile picture of data (in cells too) with program in
// workFolder. The result names each picture that stays a metafile ("" entries
// never), as a warning can show them: none when all were rendered or there
// were none.
QStringList RenderOfficeMetafiles(const QString& program, rv::TCustomRVData& data, const QString& workFolder);

// The warning for the pictures RenderOfficeMetafiles could not render.
QString UnrenderedMetafilesText(const QStringList& pictures);

}  // namespace zeruzi
