/*
 * Turns an icon or image file into the bytes a form stores for a picture, and such bytes back into
 * a QImage. A file that starts like an ICO keeps its bytes; another image is decoded and packed as
 * PNG into an ICO of one image. Either way TIcon has to load the result before the class name is
 * put in front of it.
 */
#include "IconFile.h"

#include <lustrel/graphics/Graphics.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <algorithm>

namespace studio {

using namespace lustrel;

namespace {

constexpr char kIconClass[] = "TIcon";
constexpr int kLargestSide = 256;

// Low byte first, as ICO files store numbers: 0x0102 goes out as 02 01.
void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// One PNG image in an ICO directory; a side of 256 is written as 0, as the format says.
std::vector<uint8_t> IcoHoldingPng(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) throw Exception("cannot encode the image as PNG");
    std::vector<uint8_t> ico;
    Put16(ico, 0);
    Put16(ico, 1);
    Put16(ico, 1);
    // 256 % 256 gives 0 while 48 stays 48; a larger side would wrap, so IconFileData refuses it
    // beforehand.
    ico.push_back(uint8_t(image.width() % kLargestSide));
    ico.push_back(uint8_t(image.height() % kLargestSide));
    ico.push_back(0); // no palette
    ico.push_back(0);
    Put16(ico, 1);  // planes
    Put16(ico, 32); // bits per pixel
    Put32(ico, uint32_t(png.size()));
    // Where the PNG starts: 18 bytes are written by now and this field takes 4 more, giving 22.
    Put32(ico, uint32_t(ico.size() + 4));
    ico.insert(ico.end(), png.begin(), png.end());
    return ico;
}

bool IsIco(const QByteArray& bytes)
{
    return bytes.size() >= 4 && bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 1 && bytes[3] == 0;
}

} // namespace

std::vector<uint8_t> PictureData(const std::vector<uint8_t>& ico)
{
    if (ico.empty()) return {};
    // A length byte of 5, then the name without its closing zero, then the icon.
    std::vector<uint8_t> data{uint8_t(sizeof kIconClass - 1)};
    data.insert(data.end(), kIconClass, kIconClass + sizeof kIconClass - 1);
    data.insert(data.end(), ico.begin(), ico.end());
    return data;
}

std::vector<uint8_t> IconFileData(const QString& path)
{
    const std::string named = "\"" + path.toStdString() + "\"";
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception("Cannot read " + named + ": " + file.errorString().toStdString());
    // An icon of a few hundred KB is already large; a bigger file is no icon worth storing in a form.
    constexpr qint64 kLargestFile = 4 << 20;
    if (file.size() > kLargestFile) throw Exception(named + " is larger than 4 MB");
    const QByteArray bytes = file.readAll();
    std::vector<uint8_t> ico;
    if (IsIco(bytes)) {
        ico.assign(bytes.begin(), bytes.end());
    } else {
        QBuffer buffer;
        buffer.setData(bytes);
        QImageReader reader(&buffer);
        // The size may be unknown before decoding. When it is known, too large an image is refused
        // without decoding its pixels; the check after read() covers the rest.
        const QSize size = reader.size();
        if (size.isValid() && (size.width() > kLargestSide || size.height() > kLargestSide))
            throw Exception(named + " is larger than 256 pixels a side");
        const QImage image = reader.read();
        if (image.isNull()) throw Exception(named + " is no icon or image: " + reader.errorString().toStdString());
        if (image.width() > kLargestSide || image.height() > kLargestSide)
            throw Exception(named + " is larger than 256 pixels a side");
        ico = IcoHoldingPng(image.convertToFormat(QImage::Format_ARGB32));
    }
    try {
        TIcon check;
        check.LoadFromData(ico);
    } catch (const Exception& error) {
        throw Exception(named + ": " + error.Message());
    }
    return PictureData(ico);
}

QImage IconImage(const std::vector<uint8_t>& pictureData)
{
    TPicture picture;
    picture.LoadFromStoredData(pictureData);
    const auto* icon = dynamic_cast<const TIcon*>(picture.Graphic());
    if (!icon || icon->Empty()) return {};
    const std::vector<uint32_t>& pixels = icon->Pixels();
    QImage image(reinterpret_cast<const uchar*>(pixels.data()), icon->PixelWidth(), icon->PixelHeight(),
                 QImage::Format_ARGB32_Premultiplied);
    // The QImage above only borrows the icon's pixels, which go away with the picture on return,
    // so a deep copy is handed out.
    QImage owned = image.copy();
    // 64 pixels across for a Width of 32 give a ratio of 2; max keeps a Width of 0 out of the
    // divisor.
    owned.setDevicePixelRatio(double(icon->PixelWidth()) / std::max(1, icon->Width()));
    return owned;
}

} // namespace studio
