// jpeg.cpp
//
// JPEG reading and writing through libjpeg-turbo with the settings the
// program names: baseline, accurate integer DCT, 4:2:0 sampling, no
// optimised coding; RGB output at full scale when reading. Errors of the
// library come back through longjmp into the caller, never exit the program.
#include "platform/image/image.h"

#include <QSaveFile>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <jpeglib.h>

namespace zeruzi::image {

namespace {

struct TErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr info) {
  auto* manager = reinterpret_cast<TErrorManager*>(info->err);
  (*info->err->format_message)(info, manager->message);
  std::longjmp(manager->jump, 1);
}

void OnMessage(j_common_ptr, int) {}  // warnings are not printed

struct TMemory {
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
};

}  // namespace

QByteArray EncodeJpeg(const QImage& source, int quality, bool grayscale) {
  if (source.isNull()) return {};
  const QImage image = FlattenAlpha(source);  // RGB888
  jpeg_compress_struct info{};
  TErrorManager errors{};
  info.err = jpeg_std_error(&errors.pub);
  errors.pub.error_exit = OnError;
  errors.pub.emit_message = OnMessage;
  // Written by the library after setjmp: kept where a longjmp leaves them intact.
  const std::unique_ptr<TMemory> memory = std::make_unique<TMemory>();
  if (setjmp(errors.jump)) {
    jpeg_destroy_compress(&info);
    std::free(memory->buffer);
    return {};
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &memory->buffer, &memory->size);
  info.image_width = JDIMENSION(image.width());
  info.image_height = JDIMENSION(image.height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  if (grayscale) jpeg_set_colorspace(&info, JCS_GRAYSCALE);
  jpeg_set_quality(&info, std::clamp(quality, 1, 100), TRUE);
  info.dct_method = JDCT_ISLOW;
  info.optimize_coding = FALSE;
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(image.constScanLine(int(info.next_scanline)));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  QByteArray out(reinterpret_cast<const char*>(memory->buffer), qsizetype(memory->size));
  std::free(memory->buffer);
  return out;
}

QImage DecodeJpeg(const QByteArray& data, QString* error) {
  jpeg_decompress_struct info{};
  TErrorManager errors{};
  info.err = jpeg_std_error(&errors.pub);
  errors.pub.error_exit = OnError;
  errors.pub.emit_message = OnMessage;
  // Filled after setjmp: held on the heap through a pointer set before it.
  const std::unique_ptr<QImage> image = std::make_unique<QImage>();
  if (setjmp(errors.jump)) {
    if (error) *error = QString::fromLatin1(errors.message);
    jpeg_destroy_decompress(&info);
    return {};
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.constData()), static_cast<unsigned long>(data.size()));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_RGB;
  info.scale_num = info.scale_denom = 1;
  info.dct_method = JDCT_ISLOW;
  if (qint64(info.image_width) * info.image_height > 256ll * 1024 * 1024) {
    jpeg_destroy_decompress(&info);
    if (error) *error = QStringLiteral("picture too large");
    return {};
  }
  jpeg_start_decompress(&info);
  *image = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB888);
  if (image->isNull()) {
    jpeg_destroy_decompress(&info);
    if (error) *error = QStringLiteral("out of memory");
    return {};
  }
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = image->scanLine(int(info.output_scanline));
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return *image;
}

bool SaveJpeg(const QImage& image, const QString& file, int quality) {
  const QByteArray bytes = EncodeJpeg(image, quality);
  if (bytes.isEmpty()) return false;
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) return false;
  return out.commit();
}

}  // namespace zeruzi::image
