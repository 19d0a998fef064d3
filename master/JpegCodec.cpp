/*
 * Converts between JPEG bytes and QImage through libjpeg. Both directions use four-byte RGBX rows,
 * so the library reads and writes the image's scan lines directly, without a row buffer between. A
 * fatal library error jumps back into the converting function, which cleans up and returns an
 * empty result with the message.
 */
#include "master/JpegCodec.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
// clang-format off
#include <jpeglib.h>
// clang-format on

namespace jxc {

namespace {

// pub has to stay the first member: libjpeg hands back a pointer to it, and onError casts that
// pointer to the whole struct.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char text[JMSG_LENGTH_MAX];
};

// libjpeg expects error_exit not to return. The text is formatted before the jump, while the
// library object still holds the details.
void onError(j_common_ptr info) {
  auto* err = reinterpret_cast<ErrorManager*>(info->err);
  (*info->err->format_message)(info, err->text);
  std::longjmp(err->jump, 1);
}

void onMessage(j_common_ptr, int) {}  // warnings of damaged data are not shown

}  // namespace

QImage DecodeJpeg(const QByteArray& data, QString* error) {
  // A JPEG file starts with its start-of-image marker: anything else is told in the
  // system's words rather than in the library's.
  if (data.size() < 3 || static_cast<unsigned char>(data[0]) != 0xFF ||
      static_cast<unsigned char>(data[1]) != 0xD8) {
    if (error) *error = QStringLiteral("不是JPEG图片");
    return QImage();
  }
  jpeg_decompress_struct info{};
  ErrorManager err{};
  info.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = onError;
  err.pub.emit_message = onMessage;
  // Everything the jump skips is held by libjpeg or is a plain value.
  QImage* image = new QImage;
  // Set before the first library call that can fail. The image pointer is not changed after this
  // point, so it still has a defined value after the jump.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&info);
    delete image;
    if (error) *error = QStringLiteral("JPEG图片已损坏：") + QString::fromLocal8Bit(err.text);
    return QImage();
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.constData()),
               static_cast<unsigned long>(data.size()));
  jpeg_read_header(&info, TRUE);
  // jpeg_read_header sets a default output format, so this must come after it and before
  // jpeg_start_decompress.
  info.out_color_space = JCS_EXT_RGBX;
  jpeg_start_decompress(&info);
  *image = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGBX8888);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = image->scanLine(int(info.output_scanline));
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  QImage out = image->convertToFormat(QImage::Format_RGB32);
  delete image;
  return out;
}

QByteArray EncodeJpeg(const QImage& source, int quality, QString* error) {
  if (source.isNull()) {
    if (error) *error = QStringLiteral("没有照片");
    return QByteArray();
  }
  const QImage img = source.convertToFormat(QImage::Format_RGBX8888);
  jpeg_compress_struct info{};
  ErrorManager err{};
  info.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = onError;
  err.pub.emit_message = onMessage;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&info);
    std::free(buffer);
    if (error) *error = QString::fromLocal8Bit(err.text);
    return QByteArray();
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = JDIMENSION(img.width());
  info.image_height = JDIMENSION(img.height());
  info.input_components = 4;
  info.in_color_space = JCS_EXT_RGBX;
  // The defaults depend on in_color_space, which therefore is set first; the quality then replaces
  // the default one.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<unsigned char*>(img.constScanLine(int(info.next_scanline)));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  // Pointer and size are final only after jpeg_finish_compress. The bytes are copied here because
  // the buffer is freed below.
  QByteArray out(reinterpret_cast<const char*>(buffer), qsizetype(size));
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return out;
}

}  // namespace jxc
