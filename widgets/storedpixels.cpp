// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/storedpixels.h"

#include <QByteArray>
#include <QImage>
#include <QResource>

#include <utility>

QPixmap StoredPixels::load(const QString &resource)
{
    const QResource stored(resource);
    // The resource's own bytes when it is stored uncompressed, as it is built.
    const QByteArray data = stored.uncompressedData();
    constexpr int header = 12;
    if (data.size() < header)
        return QPixmap();
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    const auto word = [bytes](int at) {
        return int(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint(bytes[at + 3]) << 24);
    };
    const int width = word(0), height = word(4);
    if (width <= 0 || height <= 0 || (data.size() - header) / 4 / width < height)
        return QPixmap();
    // As Qt keeps a picture without transparency, so that it is not converted.
    const QImage::Format format = word(8) == 1 ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
    QImage pixels(bytes + header, width, height, width * 4, format);
    // Copied where the pixels would not outlive `data`, or where they do not
    // lie on whole 32-bit words.
    if (stored.compressionAlgorithm() != QResource::NoCompression || quintptr(bytes + header) % 4)
        pixels = pixels.copy();
    return QPixmap::fromImage(std::move(pixels));
}
