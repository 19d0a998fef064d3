#pragma once
// JPEG data of the goods pictures through libjpeg-turbo.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace jxc {

// The picture of JPEG data; a null image and the reason when the data is no readable JPEG.
QImage DecodeJpeg(const QByteArray& data, QString* error = nullptr);
// JPEG data of an image at Quality (1..100); empty with the reason on failure.
QByteArray EncodeJpeg(const QImage& image, int quality, QString* error = nullptr);

}  // namespace jxc
