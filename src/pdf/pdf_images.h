// pdf_images.h
//
// Picture XObjects. A picture is encoded once, when it is added: JPEG file data
// (passed through, or made with libjpeg), deflated RGB samples (row-filtered
// as PNG does when that is smaller), or CCITT fax
// data for black-and-white bitmaps. A two-colour picture whose colours are
// not black and white keeps its colours as samples: fax data has no palette. A
// picture with transparency also carries an
// 8-bit soft mask of its alpha channel. Written once, at the first page that
// shows it or at the end of the document; the document adds a picture with the
// same content and encoding only once (PictureDigest).
#pragma once

#include "pdf/pdf_document.h"

#include <QByteArray>
#include <QImage>

namespace zeruzi {

class TPDFImage {
 public:
  // Raises TPDFException with the writer's texts for bad requests.
  TPDFImage(const QImage& image, TImageCompression compression, TPDFDocument* document, int maskIndex = -1,
            bool isMask = false, QRgb transparentColor = QRgb(-1));
  // A JPEG picture kept as its file data.
  TPDFImage(const QByteArray& jpegData, TPDFDocument* document);

  void WriteImage(TPDFDocument& document);

  TImageCompression Compression = TImageCompression::Flate;
  QByteArray Name;
  int ObjectNumber = -1;
  int Width = 0, Height = 0;
  QByteArray Data;
  int BitsPerComponent = 8;
  bool Gray = false;
  bool Saved = false;
  bool IsMask = false;
  int MaskIndex = -1;
  bool BlackIs1 = false;
  QByteArray SoftMask;  // deflated 8-bit alpha, empty when opaque
  bool Predicted = false;          // Data (deflated samples) is row-filtered
  bool SoftMaskPredicted = false;  // so is SoftMask
};

// A digest of what a picture shows: size, format, palette and the pixels of
// every line (not the padding after them), so two loads of one picture agree.
QByteArray PictureDigest(const QImage& image);
QByteArray DataDigest(const QByteArray& data);

// True for a 1-bit picture whose palette holds only opaque black and white, the
// only pictures fax data can carry; a 1-bit picture of other colours is false.
bool IsBlackAndWhite(const QImage& image);

// Encodes a 1-bit image: mode 0 Group 3 one-dimensional, 1 Group 3
// two-dimensional, 2 Group 4. A set bit of the image's data is white unless
// the palette says otherwise; the encoder codes 1 as black.
QByteArray CCITTCompressBitmap(const QImage& monoImage, int mode);

// libjpeg encoding of a picture at a quality (0..100); baseline, not progressive.
QByteArray EncodeJpeg(const QImage& image, int quality);
// Reads the size and component count of JPEG file data; false when it is not JPEG.
bool ReadJpegHeader(const QByteArray& jpegData, int& width, int& height, int& components);

}  // namespace zeruzi
