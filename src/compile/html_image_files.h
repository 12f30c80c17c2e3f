// html_image_files.h
//
// The picture files the topic HTML writer puts beside its pages, numbered
// after a common prefix ("Images/TQBullets1.png", …). A picture whose bytes
// equal those of a file already there under that prefix reuses the file's
// name, so a logo on every page, or a second compile of the same pages, adds
// no further copies.
#pragma once

#include <QByteArray>
#include <QString>

namespace zeruzi {

// Writes bytes as base + number + extension (the first free number) unless a
// file of that form holds the same bytes; returns the file's path, empty when
// it could not be written.
QString PlaceHtmlPicture(const QString& base, const QString& extension, const QByteArray& bytes);

// Forgets what is known of the folders, so the next picture reads them afresh
// (after pictures were deleted, and at the start of a compile).
void ForgetHtmlPictures();

}  // namespace zeruzi
