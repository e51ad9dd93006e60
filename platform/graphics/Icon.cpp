#include "Blend_p.h"
#include <lustrel/graphics/Graphics.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace lustrel {

namespace {

constexpr int kMaxIconSide = 256;

uint32_t Read16(const uint8_t* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8; }
uint32_t Read32(const uint8_t* p) { return Read16(p) | Read16(p + 2) << 16; }
uint32_t Read32BigEndian(const uint8_t* p)
{
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

[[noreturn]] void Invalid(const std::string& why)
{
    throw EInvalidGraphic("Invalid icon data: " + why);
}

// Checks the directory and every image header before any decoder sees the data, and returns the entry with
// the largest area, then the most bits per pixel (the first of equals).
int ChooseEntry(const std::vector<uint8_t>& ico)
{
    const size_t size = ico.size();
    if (size < 6) Invalid("too short for an icon header");
    if (Read16(&ico[0]) != 0 || Read16(&ico[2]) != 1) Invalid("not an icon header");
    const size_t count = Read16(&ico[4]);
    if (count == 0) Invalid("no images");
    if (6 + 16 * count > size) Invalid("directory is truncated");

    int best = -1;
    int64_t bestArea = 0;
    uint32_t bestDepth = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* entry = &ico[6 + 16 * i];
        const uint64_t length = Read32(entry + 8), offset = Read32(entry + 12);
        const std::string which = "image " + std::to_string(i);
        if (offset + length > size) Invalid(which + " lies outside the data");
        const uint8_t* image = ico.data() + offset;
        int64_t width, height;
        uint32_t depth;
        static constexpr uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        const bool png = length >= 8 && std::memcmp(image, kPng, 8) == 0;
        if (png) {
            if (length < 33 || std::memcmp(image + 12, "IHDR", 4) != 0) Invalid(which + " is a broken PNG");
            width = Read32BigEndian(image + 16);
            height = Read32BigEndian(image + 20);
            depth = 32;
        } else {
            if (length < 40 || Read32(image) < 40) Invalid(which + " has no bitmap header");
            width = static_cast<int32_t>(Read32(image + 4));
            height = static_cast<int32_t>(Read32(image + 8)) / 2; // colour rows, then as many mask rows
            depth = Read16(image + 14);
            if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32)
                Invalid(which + " has " + std::to_string(depth) + " bits per pixel");
        }
        if (width <= 0 || height <= 0 || width > kMaxIconSide || height > kMaxIconSide)
            Invalid(which + " is " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
        if (!png) {
            // A decoder given fewer bytes than the header promises would invent the missing pixels.
            const uint64_t colours = Read32(image + 32);
            const uint64_t entries = depth > 8 ? 0 : colours ? std::min<uint64_t>(colours, 1u << depth) : 1u << depth;
            const uint64_t palette = 4 * entries;
            const uint64_t stride = (static_cast<uint64_t>(width) * depth + 31) / 32 * 4;
            if (Read32(image) + palette + stride * static_cast<uint64_t>(height) > length)
                Invalid(which + " holds fewer pixels than its header says");
        }
        if (width * height > bestArea || (width * height == bestArea && depth > bestDepth)) {
            best = static_cast<int>(i);
            bestArea = width * height;
            bestDepth = depth;
        }
    }
    return best;
}

} // namespace

void TIcon::LoadFromData(const std::vector<uint8_t>& ico)
{
    const int entry = ChooseEntry(ico);
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(ico.data()),
                                               static_cast<qsizetype>(ico.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    reader.setAllocationLimit(16); // megabytes; a checked icon needs a quarter of one
    if (reader.imageCount() <= entry || !reader.jumpToImage(entry)) Invalid("the decoder finds fewer images");
    QImage image = reader.read();
    if (image.isNull()) Invalid(reader.errorString().toStdString());
    if (image.width() > kMaxIconSide || image.height() > kMaxIconSide) Invalid("the decoded image is too large");
    image.convertTo(QImage::Format_ARGB32_Premultiplied);

    std::vector<uint32_t> pixels(static_cast<size_t>(image.width()) * static_cast<size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(image.width()), image.constScanLine(y),
                    static_cast<size_t>(image.width()) * sizeof(uint32_t));
    FData = ico;
    FPixels = std::move(pixels);
    FWidth = image.width();
    FHeight = image.height();
    FScaled.clear();
    FScaledWidth = FScaledHeight = 0;
}

const std::vector<uint32_t>& TIcon::PixelsAt(int width, int height) const
{
    if (width == FWidth && height == FHeight) return FPixels;
    if (width == FScaledWidth && height == FScaledHeight) return FScaled;
    FScaled.clear();
    FScaledWidth = FScaledHeight = 0;
    if (Empty() || width <= 0 || height <= 0 || width > TSurface::MaxSide || height > TSurface::MaxSide) return FScaled;
    const QImage image(reinterpret_cast<const uchar*>(FPixels.data()), FWidth, FHeight, FWidth * 4,
                       QImage::Format_ARGB32_Premultiplied);
    // Whole multiples stay crisp; other factors are filtered.
    const bool whole = width % FWidth == 0 && height % FHeight == 0;
    QImage scaled = image.scaled(width, height, Qt::IgnoreAspectRatio,
                                 whole ? Qt::FastTransformation : Qt::SmoothTransformation);
    scaled.convertTo(QImage::Format_ARGB32_Premultiplied);
    if (scaled.width() != width || scaled.height() != height) return FScaled; // out of memory
    FScaled.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        std::memcpy(FScaled.data() + static_cast<size_t>(y) * static_cast<size_t>(width), scaled.constScanLine(y),
                    static_cast<size_t>(width) * sizeof(uint32_t));
    FScaledWidth = width;
    FScaledHeight = height;
    return FScaled;
}

void TIcon::Draw(TCanvas* canvas, int x, int y) const
{
    if (!canvas || Empty()) return;
    const HDC dc = canvas->Handle();
    const TSurface* surface = dc->Surface;
    TRect changed;
    if (!surface || surface->Ratio() == 1) {
        changed = BlendPremultiplied(dc, x, y, FPixels.data(), FWidth, FHeight);
    } else {
        const int width = static_cast<int>(std::lround(FWidth * surface->Ratio()));
        const int height = static_cast<int>(std::lround(FHeight * surface->Ratio()));
        const std::vector<uint32_t>& pixels = PixelsAt(width, height);
        if (!pixels.empty())
            changed = BlendPremultiplied(dc, surface->DeviceX(x), surface->DeviceY(y), pixels.data(), width, height);
    }
    NotifyChanged(dc, changed);
}

std::unique_ptr<TGraphic> TIcon::Clone() const
{
    auto copy = std::make_unique<TIcon>();
    copy->Assign(this);
    return copy;
}

void TIcon::Assign(const TPersistent* source)
{
    if (!source) {
        FWidth = FHeight = 0;
        FPixels.clear();
        FData.clear();
        FScaled.clear();
        FScaledWidth = FScaledHeight = 0;
        return;
    }
    const auto* icon = dynamic_cast<const TIcon*>(source);
    if (!icon) return TGraphic::Assign(source);
    if (icon == this) return;
    FWidth = icon->FWidth;
    FHeight = icon->FHeight;
    FPixels = icon->FPixels;
    FData = icon->FData;
    FScaled.clear();
    FScaledWidth = FScaledHeight = 0;
}

void TPicture::Assign(const TPersistent* source)
{
    if (source == this) return;
    if (!source) {
        FGraphic.reset();
    } else if (const auto* picture = dynamic_cast<const TPicture*>(source)) {
        FGraphic = picture->FGraphic ? picture->FGraphic->Clone() : nullptr;
    } else if (const auto* graphic = dynamic_cast<const TGraphic*>(source)) {
        FGraphic = graphic->Clone();
    } else {
        TPersistent::Assign(source);
    }
}

void TPicture::LoadFromStoredData(const std::vector<uint8_t>& data)
{
    if (data.empty()) {
        FGraphic.reset();
        return;
    }
    const size_t nameLength = data[0];
    if (1 + nameLength > data.size()) throw EInvalidGraphic("Picture data is truncated in its graphic class name");
    const std::string name(data.begin() + 1, data.begin() + 1 + static_cast<ptrdiff_t>(nameLength));
    if (name != "TIcon") {
        std::string shown;
        for (char c : name) shown += (c >= 0x20 && c < 0x7F) ? c : '?';
        throw EInvalidGraphic("Unknown picture format '" + shown + "'");
    }
    auto icon = std::make_unique<TIcon>();
    icon->LoadFromData(std::vector<uint8_t>(data.begin() + 1 + static_cast<ptrdiff_t>(nameLength), data.end()));
    FGraphic = std::move(icon);
}

} // namespace lustrel
