// image.h
//
// Pictures as the program writes them: loading a picture file (the first
// frame of a GIF), flattening transparency onto a background, resampling with
// the Mitchell filter (B = C = 1/3) or Lanczos-3 (separable, in floating point, weights
// normalised, edges clamped), and writing GIF files (one image, no interlace,
// the 216 web colours or the picture's own colours when it has at most 256,
// nearest colour, no dithering, an optional transparent colour). Qt reads
// every type and writes PNG and BMP; GIF is written here with giflib and
// JPEG with libjpeg-turbo.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

namespace zeruzi::image {

// A null image (and error set) when the file does not read as a picture.
QImage LoadPicture(const QString& file, QString* error = nullptr);

// Every pixel drawn on background; RGB888 out.
QImage FlattenAlpha(const QImage& image, QRgb background = 0xFFFFFFFF);

// Mitchell–Netravali resampling to size (RGB888). An unchanged size gives a
// copy; an empty size or a null image gives a null image.
QImage ResampleMitchell(const QImage& source, QSize size, double radius = 2.0, QRgb background = 0xFFFFFFFF);
// The same with the Lanczos filter of three lobes (radius 3), sharper when a
// picture is shrunk.
QImage ResampleLanczos(const QImage& source, QSize size, double radius = 3.0, QRgb background = 0xFFFFFFFF);

enum class TGifPalette { Web216, Auto };
// Empty on failure.
QByteArray EncodeGif(const QImage& image, TGifPalette palette, std::optional<QRgb> transparent = {});
// Through a temporary file renamed into place: false, and no file, on failure.
bool SaveGif(const QImage& image, const QString& file, TGifPalette palette, std::optional<QRgb> transparent = {});

// JPEG through libjpeg-turbo: baseline, accurate DCT, 4:2:0, RGB888 when
// decoding. Empty or null (error set) on failure.
QByteArray EncodeJpeg(const QImage& image, int quality = 90, bool grayscale = false);
QImage DecodeJpeg(const QByteArray& data, QString* error = nullptr);
// Through a temporary file renamed into place.
bool SaveJpeg(const QImage& image, const QString& file, int quality = 90);

// Saves by the file's extension (gif with the 216 web colours, jpg and
// jpeg at quality 90, png, bmp); false for any other extension or a failure.
bool SavePictureByType(const QImage& image, const QString& file);

}  // namespace zeruzi::image
