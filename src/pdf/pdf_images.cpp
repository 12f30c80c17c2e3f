// pdf_images.cpp
//
// Encoding pictures when they are added and writing them as image XObjects.
#include "pdf/pdf_images.h"

#include <QCryptographicHash>

#include <cstdio>
#include <cstdlib>
#include <vector>
#include <csetjmp>

#include <jpeglib.h>

namespace zeruzi {

namespace {

// Encodes a picture as soon as its TPDFImage is built and writes it out later. The constructors
// check the input, choose JPEG, deflated samples or fax data and leave the result in Data, with
// any transparency in SoftMask. WriteImage first writes the mask or soft mask, because the image's
// dictionary needs their object numbers, then empties the buffers and sets Saved. The digest
// functions reduce pictures and raw data to a hash of their content. In TJpegError the manager
// must stay the first member, since JpegErrorExit casts the library's pointer to it back to the
// whole struct.
struct TJpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// An error_exit handler must not return to libjpeg, and the library's own one ends the process.
// The jump leads back to the setjmp in EncodeJpeg.
void JpegErrorExit(j_common_ptr info) {
  auto* error = reinterpret_cast<TJpegError*>(info->err);
  std::longjmp(error->jump, 1);
}

// An alpha channel alone does not count: a picture whose pixels are all at 255 is opaque and needs
// no soft mask.
bool HasTransparency(const QImage& image) {
  if (!image.hasAlphaChannel()) return false;
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < argb.height(); ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < argb.width(); ++x)
      if (qAlpha(line[x]) != 255) return true;
  }
  return false;
}

QByteArray RgbSamples(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  QByteArray samples;
  samples.reserve(qsizetype(rgb.width()) * rgb.height() * 3);
  // Scan lines are padded to four bytes, so only the pixels are copied: a row five pixels wide
  // takes 15 of its 16 bytes.
  for (int y = 0; y < rgb.height(); ++y)
    samples.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), qsizetype(rgb.width()) * 3);
  return samples;
}

// One byte per pixel in the same row order as RgbSamples, so the soft mask lines up with the
// picture.
QByteArray AlphaSamples(const QImage& image) {
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  QByteArray alpha;
  alpha.reserve(qsizetype(argb.width()) * argb.height());
  for (int y = 0; y < argb.height(); ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < argb.width(); ++x) alpha.append(char(qAlpha(line[x])));
  }
  return alpha;
}

// PNG row filters before deflating: each line is written as its difference
// from the one above, the pixel to its left, their mean or the Paeth guess,
// whichever leaves the smallest values (the choice PNG encoders make), with
// the filter's number in front. Smooth pictures (gradients, screenshots'
// flat areas) then deflate to a fraction of their plain samples. Readers
// undo it through /DecodeParms /Predictor 15.
QByteArray PredictedSamples(const QByteArray& samples, int width, int height, int colors) {
  const qsizetype line = qsizetype(width) * colors;
  QByteArray out;
  out.reserve((line + 1) * height);
  // The first row has nothing above it, and the filters count that as zeros.
  std::vector<uint8_t> zero(size_t(line), 0);
  std::vector<uint8_t> candidate[5];
  for (auto& c : candidate) c.resize(size_t(line));
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = reinterpret_cast<const uint8_t*>(samples.constData()) + line * y;
    const uint8_t* up = y > 0 ? row - line : zero.data();
    // A negative value means that no filter has been measured yet, so filter 0 always runs to the
    // end of the row.
    long best = -1;
    int chosen = 0;
    for (int filter = 0; filter < 5; ++filter) {
      uint8_t* o = candidate[filter].data();
      long cost = 0;
      for (qsizetype x = 0; x < line; ++x) {
        // Left, above and above left, taken from the plain samples and not from filtered ones. One
        // pixel is colors bytes wide, so red is compared with red; left of the first pixel counts
        // as 0.
        const int a = x >= colors ? row[x - colors] : 0, b = up[x], c = x >= colors ? up[x - colors] : 0;
        int predicted = 0;
        switch (filter) {
          case 1: predicted = a; break;
          case 2: predicted = b; break;
          case 3: predicted = (a + b) / 2; break;
          case 4: {
            // The neighbour closest to a + b - c wins, with ties going to left, then above. For a
            // = 100, b = 110 and c = 105 the sum is 105, so c is chosen.
            const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            break;
          }
          default: break;
        }
        // The difference wraps at 256 and the reader's addition wraps back: 10 minus 250 is stored
        // as 16, and 250 + 16 gives 10 again.
        o[x] = uint8_t(row[x] - predicted);
        // Read as a signed byte, 255 is a step of -1 and costs 1, not 255.
        cost += std::abs(int(int8_t(o[x])));
        // Leaves the candidate row half filled, which does no harm: its cost already reaches the
        // best, so it cannot be chosen below.
        if (best >= 0 && cost >= best) break;
      }
      if (best < 0 || cost < best) {
        best = cost;
        chosen = filter;
      }
    }
    out.append(char(chosen));
    out.append(reinterpret_cast<const char*>(candidate[chosen].data()), line);
  }
  return out;
}

// Samples deflated with the row filters, or plainly when that is smaller:
// the filters win on photographs and gradients, but a drawing of flat
// colours and sharp text can deflate better as it is. Large pictures, where
// a second encoding would cost noticeable time, always take the filters.
QByteArray DeflatedSamples(const QByteArray& samples, int width, int height, int colors, bool& predicted) {
  QByteArray data = TPDFDocument::Deflate(PredictedSamples(samples, width, height, colors));
  predicted = true;
  // Counts the samples before deflating. An RGB picture of 1000 by 1000 has 3,000,000 bytes and is
  // tried both ways; one of 1200 by 1200 has 4,320,000 and is not.
  constexpr qsizetype kTryBothBelow = 4 * 1024 * 1024;
  if (samples.size() < kTryBothBelow) {
    QByteArray plain = TPDFDocument::Deflate(samples);
    if (plain.size() < data.size()) {
      predicted = false;
      return plain;
    }
  }
  return data;
}

// Width and colours must be those given to PredictedSamples, or the reader would look for the
// filter numbers in the wrong places.
QByteArray PredictorParms(int width, int colors) {
  return "/DecodeParms <</Predictor 15 /Colors " + QByteArray::number(colors) + " /BitsPerComponent 8 /Columns " +
         QByteArray::number(width) + ">>";
}

}  // namespace

// Hashes size, format, palette and pixels. The size tells a 2 by 8 picture from an 8 by 2 one with
// the same bytes, and the palette tells apart equal indexes that show different colours.
QByteArray PictureDigest(const QImage& image) {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  const int header[] = {image.width(), image.height(), int(image.format())};
  hash.addData(QByteArrayView(reinterpret_cast<const char*>(header), sizeof header));
  const QList<QRgb> palette = image.colorTable();
  hash.addData(QByteArrayView(reinterpret_cast<const char*>(palette.constData()), palette.size() * qsizetype(sizeof(QRgb))));
  // Rounds the bits of a row up to bytes, so ten one-bit pixels take 2. The padding after them is
  // left out because it is not part of the picture.
  const qsizetype lineBytes = (qsizetype(image.width()) * image.depth() + 7) / 8;
  for (int y = 0; y < image.height(); ++y)
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(image.constScanLine(y)), lineBytes));
  return hash.result();
}

QByteArray DataDigest(const QByteArray& data) { return QCryptographicHash::hash(data, QCryptographicHash::Sha256); }

// Both palette entries must be opaque and pure black or white, in either order. A partly
// transparent entry fails, and the constructor then writes samples with a soft mask.
bool IsBlackAndWhite(const QImage& image) {
  if (image.depth() != 1) return false;
  const QList<QRgb> palette = image.colorTable();
  for (int index = 0; index < 2; ++index) {
    // A missing entry reads as the fax encoder reads it: 0 black, 1 white.
    const QRgb c = index < palette.size() ? palette[index] : (index ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    if (qAlpha(c) != 255) return false;
    if ((c & 0xFFFFFF) != 0 && (c & 0xFFFFFF) != 0xFFFFFF) return false;
  }
  return true;
}

QByteArray EncodeJpeg(const QImage& image, int quality) {
  const bool gray = image.isGrayscale() && image.format() != QImage::Format_Mono;
  const QImage source = gray ? image.convertToFormat(QImage::Format_Grayscale8)
                             : image.convertToFormat(QImage::Format_RGB888);
  jpeg_compress_struct info;
  TJpegError error;
  info.err = jpeg_std_error(&error.manager);
  // The handler is installed before jpeg_create_compress, which can already report an error.
  error.manager.error_exit = JpegErrorExit;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Returns 0 on the first pass. After a library error JpegErrorExit lands here with 1, so the
  // exception starts in this function and does not have to pass through the library's C code.
  if (setjmp(error.jump)) {
    jpeg_destroy_compress(&info);
    std::free(buffer);
    throw TPDFException("Not valid image.");
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = JDIMENSION(source.width());
  info.image_height = JDIMENSION(source.height());
  info.input_components = gray ? 1 : 3;
  info.in_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults depend on in_color_space, so that is set first; the quality comes after because
  // this call would reset it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, std::clamp(quality, 1, 100), TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(source.constScanLine(int(info.next_scanline)));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // The buffer and its size are final only once jpeg_finish_compress has run. The library
  // allocated it with malloc, so it is copied and then released with free.
  QByteArray out(reinterpret_cast<const char*>(buffer), qsizetype(size));
  std::free(buffer);
  return out;
}

// Walks the segments up to the frame header without decoding anything. The outputs can be set even
// when the result is false, as with two components, so they count only after true.
bool ReadJpegHeader(const QByteArray& jpegData, int& width, int& height, int& components) {
  if (jpegData.size() < 4 || uint8_t(jpegData[0]) != 0xFF || uint8_t(jpegData[1]) != 0xD8) return false;
  qsizetype at = 2;
  while (at + 4 <= jpegData.size()) {
    if (uint8_t(jpegData[at]) != 0xFF) return false;
    const uint8_t marker = uint8_t(jpegData[at + 1]);
    // Extra FF bytes may fill the space before a marker; one is skipped at a time.
    if (marker == 0xFF) {
      ++at;
      continue;
    }
    const int length = (uint8_t(jpegData[at + 2]) << 8) | uint8_t(jpegData[at + 3]);
    // C4, C8 and CC lie in the range of frame headers but do not start a frame.
    const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (sof) {
      if (at + 10 > jpegData.size()) return false;
      // The marker, the length and the sample precision come first, so the height is at offset 5,
      // the width at 7 and the component count at 9.
      height = (uint8_t(jpegData[at + 5]) << 8) | uint8_t(jpegData[at + 6]);
      width = (uint8_t(jpegData[at + 7]) << 8) | uint8_t(jpegData[at + 8]);
      components = uint8_t(jpegData[at + 9]);
      return width > 0 && height > 0 && (components == 1 || components == 3 || components == 4);
    }
    // The end of the image or the start of its scan data means that no frame header came before. A
    // length below 2 is impossible, since it counts its own two bytes.
    if (marker == 0xD9 || marker == 0xDA || length < 2) return false;
    // From position 2, a segment of length 16 leads to 20: two marker bytes plus the length.
    at += 2 + length;
  }
  return false;
}

TPDFImage::TPDFImage(const QImage& image, TImageCompression compression, TPDFDocument* document, int maskIndex,
                     bool isMask, QRgb transparentColor) {
  ObjectNumber = -1;
  const bool oneBit = image.depth() == 1;
  // A mask has to be in the document before the picture that uses it, and it cannot have a mask
  // itself.
  if (maskIndex >= 0) {
    if (isMask) throw TPDFException("Mask Image cannot have mask");
    if (!document || maskIndex >= document->ImageCount()) throw TPDFException("Unknow Mask Image. Out of bound.");
    if (!document->Image(maskIndex)->IsMask) throw TPDFException("Mask Image not marked as \"Mask Image\".");
  }
  if (image.isNull()) throw TPDFException("Not valid image.");
  MaskIndex = maskIndex;
  IsMask = isMask;
  Compression = compression;
  Width = image.width();
  Height = image.height();
  if (isMask) {
    // Pixels of the transparent colour (the corner pixel's by default) are
    // left out when the mask paints.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // QRgb(-1) means that no colour was given. Alpha plays no part in the comparison below, which
    // looks at the lower 24 bits.
    const QRgb key = transparentColor == QRgb(-1) ? rgb.pixel(0, 0) : transparentColor;
    QImage mono(rgb.size(), QImage::Format_Mono);
    mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    for (int y = 0; y < rgb.height(); ++y)
      for (int x = 0; x < rgb.width(); ++x) mono.setPixel(x, y, (rgb.pixel(x, y) & 0xFFFFFF) == (key & 0xFFFFFF) ? 0 : 1);
    Gray = true;
    // The compression passed in is ignored for a mask; it is stored as fax data in each case.
    Compression = TImageCompression::CCITTGroup4;
    BitsPerComponent = 1;
    Data = CCITTCompressBitmap(mono, 2);
    return;
  }
  switch (compression) {
    case TImageCompression::JPEG:
      Data = EncodeJpeg(image, document ? document->JPEGQuality : 80);
      Gray = image.isGrayscale() && !oneBit;
      BitsPerComponent = 8;
      break;
    case TImageCompression::Flate:
      Data = DeflatedSamples(RgbSamples(image), Width, Height, 3, Predicted);
      BitsPerComponent = 8;
      break;
    default:
      // Fax encodings take one-bit pictures only; the caller has to reduce others first.
      if (!oneBit) throw TPDFException("Not b/w image.");
      if (!IsBlackAndWhite(image)) {
        // Fax data knows only black and white: an orange-and-blue picture
        // would come out blank, so its colours are written as samples.
        Compression = TImageCompression::Flate;
        Data = DeflatedSamples(RgbSamples(image), Width, Height, 3, Predicted);
        BitsPerComponent = 8;
        break;
      }
      BitsPerComponent = 1;
      Data = CCITTCompressBitmap(image, int(compression) - 2);
      break;
  }
  // Tests the member and not the argument, so a one-bit picture that was switched to Flate above
  // keeps its transparency. Fax data needs no such test, as IsBlackAndWhite demanded an opaque
  // palette.
  if (Compression < TImageCompression::CCITTGroup3OneD && HasTransparency(image)) SoftMask = DeflatedSamples(AlphaSamples(image), Width, Height, 1, SoftMaskPredicted);
}

// The JPEG bytes are kept as they came and not encoded again; the header is read for the size and
// the number of components.
TPDFImage::TPDFImage(const QByteArray& jpegData, TPDFDocument*) {
  int components = 0;
  if (!ReadJpegHeader(jpegData, Width, Height, components)) throw TPDFException("Not valid image.");
  Compression = TImageCompression::JPEG;
  Data = jpegData;
  Gray = components == 1;
  BitsPerComponent = 8;
  BlackIs1 = components == 4;  // CMYK: written with its colour space below
}

void TPDFImage::WriteImage(TPDFDocument& document) {
  // A mask can serve several pictures and is reached again through each of them, so it must be
  // written just once.
  if (Saved) return;
  // Gives the mask its ObjectNumber, which the /Mask entry below reads.
  if (MaskIndex != -1) document.Image(MaskIndex)->WriteImage(document);
  int softMask = 0;
  if (!SoftMask.isEmpty()) {
    document.WriteStreamObject(softMask,
                               "/Type /XObject\r\n/Subtype /Image\r\n/ColorSpace /DeviceGray\r\n"
                               "/BitsPerComponent 8\r\n/Width " +
                                   QByteArray::number(Width) + "\r\n/Height " + QByteArray::number(Height) +
                                   "\r\n/Filter /FlateDecode\r\n" +
                                   (SoftMaskPredicted ? PredictorParms(Width, 1) + "\r\n" : QByteArray()) + "/Length " +
                                   QByteArray::number(SoftMask.size()),
                               SoftMask, false);
    SoftMask.clear();
  }
  document.StartObject(ObjectNumber);
  document.Write("/Type /XObject");
  document.Write("/Subtype /Image");
  // In a JPEG the flag BlackIs1 marks four components, as set by the constructor that takes JPEG
  // data.
  const bool cmyk = Compression == TImageCompression::JPEG && BlackIs1;
  if (IsMask) {
    // A stencil mask has no colour space.
  } else if (cmyk) {
    document.Write("/ColorSpace /DeviceCMYK");
  } else {
    document.Write(BitsPerComponent == 1 || Gray ? "/ColorSpace /DeviceGray" : "/ColorSpace /DeviceRGB");
  }
  document.Write("/BitsPerComponent " + QByteArray::number(BitsPerComponent));
  document.Write("/Width " + QByteArray::number(Width));
  document.Write("/Height " + QByteArray::number(Height));
  if (IsMask) document.Write("/ImageMask true");
  if (MaskIndex != -1) document.Write("/Mask " + QByteArray::number(document.Image(MaskIndex)->ObjectNumber) + " 0 R");
  if (softMask) document.Write("/SMask " + QByteArray::number(softMask) + " 0 R");
  switch (Compression) {
    case TImageCompression::Flate: document.Write("/Filter /FlateDecode"); break;
    case TImageCompression::JPEG: document.Write("/Filter /DCTDecode"); break;
    default: document.Write("/Filter [/CCITTFaxDecode]"); break;
  }
  // The length is written before EncryptData runs, so it counts on encryption leaving the size
  // unchanged.
  document.Write("/Length " + QByteArray::number(Data.size()));
  // Deflated samples may be row-filtered.
  if (Compression == TImageCompression::Flate && Predicted) document.Write(PredictorParms(Width, 3));
  if (Compression >= TImageCompression::CCITTGroup3OneD) {
    // Indexed by the compression less 2: 0 is one-dimensional Group 3, 1 mixed Group 3 and -1
    // Group 4. A reader that gets the wrong value cannot decode the rows.
    static const char* const k[3] = {"0", "1", "-1"};
    document.Write(QByteArray("/DecodeParms [<</K ") + k[int(Compression) - 2] + " /Columns " +
                   QByteArray::number(Width) + " /Rows " + QByteArray::number(Height) +
                   ">>]");
  }
  document.CloseDictionary();
  document.StartStream();
  // Needs the number of the object opened above, so it cannot be moved before StartObject.
  document.EncryptData(Data, ObjectNumber);
  document.Write(Data, false);
  // Frees the encoded bytes as soon as they are out. The image cannot be written a second time,
  // which Saved guards.
  Data.clear();
  document.CloseStream();
  document.CloseObject();
  Saved = true;
}

}  // namespace zeruzi
