/*
 * Turns icon data or a QImage into premultiplied 32-bit pixels and draws them at the surface's
 * ratio. ChooseEntry checks the data and picks one image, which DecodePng or DecodeBitmap decodes;
 * the loaders set the icon's fields only afterwards, so rejected input leaves the old icon in
 * place. Draw blends the stored pixels, or a scaled copy that PixelsAt keeps for one size and that
 * must be dropped whenever the pixels change. TPicture owns one graphic and can load it from data
 * that begins with a class name.
 */
#include "Blend_p.h"
#include <lustrel/graphics/Graphics.h>

#include <QImage>
#include <QRgb>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace lustrel {

namespace {

constexpr int kMaxIconSide = 256;

// Low byte first, put together byte by byte, so the data needs no alignment: 28 00 in hex reads as
// 40. The caller checks the bounds.
uint32_t Read16(const uint8_t* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8; }
uint32_t Read32(const uint8_t* p) { return Read16(p) | Read16(p + 2) << 16; }
// PNG headers store their numbers high byte first, unlike the rest of the icon data.
uint32_t Read32BigEndian(const uint8_t* p)
{
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// Bitmap layout: palette entries (none above 8 bits; a count of 0 means all), and the bytes of a row of `bits`-bit
// pixels, padded to 32 bits.
uint32_t PaletteEntries(uint32_t depth, uint32_t colours)
{
    if (depth > 8) return 0;
    // A count beyond what the depth can index is capped: 300 colours at 8 bits give 256.
    return colours ? std::min(colours, 1u << depth) : 1u << depth;
}
// For example, 33 pixels of 1 bit take (33 + 31) / 32 * 4 = 8 bytes.
size_t RowBytes(size_t width, uint32_t bits) { return (width * bits + 31) / 32 * 4; }

[[noreturn]] void Invalid(const std::string& why)
{
    throw EInvalidGraphic("Invalid icon data: " + why);
}

// Offset counts from the start of the icon data. Height is that of the visible image, without the
// mask rows. For a PNG the size is only what its header claims, and DecodePng reports the real
// one.
struct TEntry {
    size_t Offset = 0, Length = 0;
    int Width = 0, Height = 0;
    uint32_t Depth = 0;
    bool Png = false;
};

// Checks the directory and every image header before any decoder sees the data, and returns the entry with
// the largest area, then the most bits per pixel (the first of equals).
TEntry ChooseEntry(const std::vector<uint8_t>& ico)
{
    const size_t size = ico.size();
    // Each check covers the reads that follow it: 6 bytes of header, then 16 for each image, so
    // two images need at least 38 bytes.
    if (size < 6) Invalid("too short for an icon header");
    if (Read16(&ico[0]) != 0 || Read16(&ico[2]) != 1) Invalid("not an icon header");
    const size_t count = Read16(&ico[4]);
    if (count == 0) Invalid("no images");
    if (6 + 16 * count > size) Invalid("directory is truncated");

    TEntry best;
    int64_t bestArea = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* entry = &ico[6 + 16 * i];
        // 64 bits keep the sum below from wrapping: in 32 bits, 0xFFFFFFF0 + 0x20 would give 0x10
        // and pass. The width and height bytes of the directory are ignored in favour of the
        // image's own header.
        const uint64_t length = Read32(entry + 8), offset = Read32(entry + 12);
        const std::string which = "image " + std::to_string(i);
        if (offset + length > size) Invalid(which + " lies outside the data");
        const uint8_t* image = ico.data() + offset;
        int64_t width, height;
        uint32_t depth;
        static constexpr uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        const bool png = length >= 8 && std::memcmp(image, kPng, 8) == 0;
        if (png) {
            // 33 bytes hold the 8-byte signature and the whole 25-byte IHDR chunk, so the size
            // fields can be read.
            if (length < 33 || std::memcmp(image + 12, "IHDR", 4) != 0) Invalid(which + " is a broken PNG");
            width = Read32BigEndian(image + 16);
            height = Read32BigEndian(image + 20);
            // Ranks a PNG with 32-bit bitmaps when areas are equal, whatever its real pixel
            // format.
            depth = 32;
        } else {
            if (length < 40 || Read32(image) < 40) Invalid(which + " has no bitmap header");
            width = static_cast<int32_t>(Read32(image + 4));
            // A stored height of 64 means 32 visible rows. The signed cast turns a negative height
            // into zero or less, which the range check below rejects.
            height = static_cast<int32_t>(Read32(image + 8)) / 2; // colour rows, then as many mask rows
            depth = Read16(image + 14);
            if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32)
                Invalid(which + " has " + std::to_string(depth) + " bits per pixel");
            if (Read32(image + 16) != 0) Invalid(which + " is compressed");
        }
        if (width <= 0 || height <= 0 || width > kMaxIconSide || height > kMaxIconSide)
            Invalid(which + " is " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
        if (!png) {
            // A decoder given fewer bytes than the header promises would invent the missing pixels.
            const uint64_t palette = 4 * uint64_t{PaletteEntries(depth, Read32(image + 32))};
            const uint64_t stride = RowBytes(static_cast<size_t>(width), depth);
            // Below 32 bits the mask decides what shows, so it must be there too.
            const uint64_t mask = depth == 32 ? 0 : RowBytes(static_cast<size_t>(width), 1);
            // A 32 x 32 image at 4 bits with a 40-byte header needs 40 + 64 + (16 + 4) * 32 = 744
            // bytes.
            if (Read32(image) + palette + (stride + mask) * static_cast<uint64_t>(height) > length)
                Invalid(which + " holds fewer pixels than its header says");
        }
        // Accepted images have an area of at least 1, so the first one replaces the empty start
        // value. A 32 x 32 image at 4 bits beats a 16 x 16 one at 32 bits, because depth only
        // breaks ties.
        if (width * height > bestArea || (width * height == bestArea && depth > best.Depth)) {
            best = {static_cast<size_t>(offset), static_cast<size_t>(length), static_cast<int>(width),
                    static_cast<int>(height), depth, png};
            bestArea = width * height;
        }
    }
    return best;
}

// A bitmap entry: bottom-up rows of palette indices or colours, then (below 32 bits) the AND mask, whose set
// bits are transparent. 32-bit entries carry their own alpha. Sizes were checked by ChooseEntry.
std::vector<uint32_t> DecodeBitmap(const uint8_t* image, const TEntry& entry)
{
    const int width = entry.Width, height = entry.Height;
    const uint32_t depth = entry.Depth;
    const uint32_t entries = PaletteEntries(depth, Read32(image + 32));
    // The header states its own size, which may be more than 40 bytes, and the palette starts
    // right after it.
    const uint8_t* palette = image + Read32(image);
    const uint8_t* rows = palette + 4 * entries;
    const size_t stride = RowBytes(static_cast<size_t>(width), depth);
    const uint8_t* mask = rows + stride * height;
    const size_t maskStride = RowBytes(static_cast<size_t>(width), 1);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        // The output runs top-down, so in an image of 32 rows, output row 0 comes from stored row
        // 31.
        const uint8_t* row = rows + stride * (height - 1 - y);
        const uint8_t* maskRow = mask + maskStride * (height - 1 - y);
        uint32_t* out = pixels.data() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            uint32_t argb;
            if (depth <= 8) {
                const size_t bit = static_cast<size_t>(x) * depth;
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 gives bit 12: byte
                // 1, shifted by 8 - 4 - 4 = 0, which is the low half.
                const uint32_t index = (row[bit / 8] >> (8 - depth - bit % 8)) & ((1u << depth) - 1);
                const uint8_t* c = palette + 4 * index;
                // A short palette leaves some indices without a colour: with 10 entries at 4 bits,
                // index 12 becomes opaque black instead of reading row bytes as a colour.
                argb = index < entries ? 0xFF000000u | uint32_t{c[2]} << 16 | uint32_t{c[1]} << 8 | c[0] : 0xFF000000u;
            } else if (depth == 16) {
                const uint32_t c = Read16(row + 2 * x); // 5-5-5, each channel scaled by 8
                // White, 0x7FFF, becomes 0xFFF8F8F8, since the low three bits of each channel stay
                // zero. The top bit is ignored.
                argb = 0xFF000000u | (c >> 10 & 31) << 19 | (c >> 5 & 31) << 11 | (c & 31) << 3;
            } else if (depth == 24) {
                const uint8_t* c = row + 3 * x;
                argb = 0xFF000000u | uint32_t{c[2]} << 16 | uint32_t{c[1]} << 8 | c[0];
            } else {
                argb = Read32(row + 4 * x);
            }
            // The mask overrides the colour. Its leftmost pixel is the high bit too: x = 10 is bit
            // 5 of byte 1.
            if (depth < 32 && (maskRow[x / 8] >> (7 - x % 8) & 1)) argb = 0;
            out[x] = qPremultiply(argb);
        }
    }
    return pixels;
}

// A PNG entry goes to Qt's built-in PNG reader, which loads no plugin.
std::vector<uint32_t> DecodePng(const uint8_t* image, const TEntry& entry, int& width, int& height)
{
    if (entry.Length > static_cast<size_t>(std::numeric_limits<int>::max())) Invalid("the PNG image is too long");
    QImage decoded = QImage::fromData(image, static_cast<int>(entry.Length), "png");
    if (decoded.isNull()) Invalid("the PNG image cannot be decoded");
    // Checks what the decoder really produced, since that size, not the one in the header, sets
    // the allocation below.
    if (decoded.width() > kMaxIconSide || decoded.height() > kMaxIconSide) Invalid("the decoded image is too large");
    decoded.convertTo(QImage::Format_ARGB32_Premultiplied);
    width = decoded.width();
    height = decoded.height();
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width), decoded.constScanLine(y),
                    static_cast<size_t>(width) * sizeof(uint32_t));
    return pixels;
}

} // namespace

void TIcon::LoadFromData(const std::vector<uint8_t>& ico)
{
    const TEntry entry = ChooseEntry(ico);
    const uint8_t* image = ico.data() + entry.Offset;
    // DecodePng overwrites these with the decoded size; a bitmap keeps the size from its header.
    int width = entry.Width, height = entry.Height;
    std::vector<uint32_t> pixels = entry.Png ? DecodePng(image, entry, width, height) : DecodeBitmap(image, entry);
    // Keeps the data whole, including the images that were not chosen.
    FData = ico;
    FPixels = std::move(pixels);
    FWidth = FPixelWidth = width;
    FHeight = FPixelHeight = height;
    // PixelsAt recognises its scaled copy by size alone, so a copy left here would show the
    // previous icon.
    FScaled.clear();
    FScaledWidth = FScaledHeight = 0;
}

void TIcon::LoadFromImage(const QImage& image)
{
    if (image.isNull()) throw EInvalidGraphic("Invalid icon image: it is empty");
    const double ratio = image.devicePixelRatio();
    if (!std::isfinite(ratio) || ratio <= 0)
        throw EInvalidGraphic("Invalid icon image: its device pixel ratio is not positive");
    // The ratio is device pixels per logical pixel: 64 pixels at ratio 2 make a 32-pixel icon.
    // Halves round up, so 65 pixels make 33.
    const long width = std::lround(image.width() / ratio), height = std::lround(image.height() / ratio);
    const auto size = [](long w, long h) { return std::to_string(w) + " x " + std::to_string(h); };
    if (width < 1 || height < 1 || width > kMaxIconSide || height > kMaxIconSide)
        throw EInvalidGraphic("Invalid icon image: " + size(width, height) + " logical pixels, expected 1 to " +
                              std::to_string(kMaxIconSide) + " a side");
    // No surface shows more than this many device pixels of a 256-pixel icon.
    const int maxPixels = static_cast<int>(kMaxIconSide * TSurface::MaxRatio);
    // The logical limit alone would let a high ratio hide a huge image: 25600 pixels at ratio 100
    // are only 256 logical ones.
    if (image.width() > maxPixels || image.height() > maxPixels)
        throw EInvalidGraphic("Invalid icon image: " + size(image.width(), image.height()) +
                              " pixels, expected at most " + std::to_string(maxPixels) + " a side");
    const QImage converted = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (converted.isNull()) throw EInvalidGraphic("Invalid icon image: it cannot be converted");
    const size_t pixelWidth = static_cast<size_t>(converted.width());
    std::vector<uint32_t> pixels(pixelWidth * static_cast<size_t>(converted.height()));
    for (int y = 0; y < converted.height(); ++y)
        std::memcpy(pixels.data() + static_cast<size_t>(y) * pixelWidth, converted.constScanLine(y),
                    pixelWidth * sizeof(uint32_t));
    // The image did not come from icon data, and the old bytes would describe a different icon.
    FData.clear();
    FPixels = std::move(pixels);
    FWidth = static_cast<int>(width);
    FHeight = static_cast<int>(height);
    FPixelWidth = converted.width();
    FPixelHeight = converted.height();
    FScaled.clear();
    FScaledWidth = FScaledHeight = 0;
}

// Returns a reference to the icon's own storage, which the next request for another size or a new
// load overwrites. An empty result means that there is nothing to draw. The call can replace the
// scaled copy although it is const, so concurrent draws of one icon need a lock.
const std::vector<uint32_t>& TIcon::PixelsAt(int width, int height) const
{
    if (width == FPixelWidth && height == FPixelHeight) return FPixels;
    if (width == FScaledWidth && height == FScaledHeight) return FScaled;
    // Cleared before anything can fail, so that the early returns below give an empty vector and
    // no stale size matches later.
    FScaled.clear();
    FScaledWidth = FScaledHeight = 0;
    if (Empty() || width <= 0 || height <= 0 || width > TSurface::MaxSide || height > TSurface::MaxSide) return FScaled;
    // This QImage borrows the pixels without copying them, so FPixels must stay unchanged while it
    // is in use.
    const QImage image(reinterpret_cast<const uchar*>(FPixels.data()), FPixelWidth, FPixelHeight, FPixelWidth * 4,
                       QImage::Format_ARGB32_Premultiplied);
    // Whole multiples stay crisp; other factors are filtered.
    const bool whole = width % FPixelWidth == 0 && height % FPixelHeight == 0;
    QImage scaled = image.scaled(width, height, Qt::IgnoreAspectRatio,
                                 whole ? Qt::FastTransformation : Qt::SmoothTransformation);
    scaled.convertTo(QImage::Format_ARGB32_Premultiplied);
    if (scaled.width() != width || scaled.height() != height) return FScaled; // out of memory
    FScaled.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        std::memcpy(FScaled.data() + static_cast<size_t>(y) * static_cast<size_t>(width), scaled.constScanLine(y),
                    static_cast<size_t>(width) * sizeof(uint32_t));
    // Set last, because a matching size is what marks the scaled copy as usable.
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
    const bool asStored = FPixelWidth == FWidth && FPixelHeight == FHeight;
    // Stored pixels go straight to the context when one of them covers one device pixel, or when
    // there is no surface to give a ratio.
    if (!surface || (surface->Ratio() == 1 && asStored)) {
        changed = BlendPremultiplied(dc, x, y, FPixels.data(), FPixelWidth, FPixelHeight);
    } else {
        // Scales from the stored pixels straight to device size: a 32-pixel icon at ratio 1.5
        // needs 48 pixels, and at ratio 2 a stored 64-pixel image is used as it is.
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
    // Copies through Assign, so a new field has to be added there only.
    auto copy = std::make_unique<TIcon>();
    copy->Assign(this);
    return copy;
}

void TIcon::Assign(const TPersistent* source)
{
    // A null source empties the icon.
    if (!source) {
        FWidth = FHeight = FPixelWidth = FPixelHeight = 0;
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
    FPixelWidth = icon->FPixelWidth;
    FPixelHeight = icon->FPixelHeight;
    FPixels = icon->FPixels;
    FData = icon->FData;
    // The scaled copy is not taken over from the source; PixelsAt makes it again when needed.
    FScaled.clear();
    FScaledWidth = FScaledHeight = 0;
}

void TPicture::Assign(const TPersistent* source)
{
    if (source == this) return;
    if (!source) {
        FGraphic.reset();
    } else if (const auto* picture = dynamic_cast<const TPicture*>(source)) {
        // Cloned, so that each picture owns its graphic and later changes to the source do not
        // show here.
        FGraphic = picture->FGraphic ? picture->FGraphic->Clone() : nullptr;
    } else if (const auto* graphic = dynamic_cast<const TGraphic*>(source)) {
        // The clone is complete before the old graphic is released, so a picture can be given its
        // own graphic.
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
    // One length byte, the class name, then the graphic's data: for "TIcon" the length is 5 and
    // the icon data starts at index 6.
    const size_t nameLength = data[0];
    if (1 + nameLength > data.size()) throw EInvalidGraphic("Picture data is truncated in its graphic class name");
    const std::string name(data.begin() + 1, data.begin() + 1 + static_cast<ptrdiff_t>(nameLength));
    if (name != "TIcon") {
        std::string shown;
        // Bytes outside printable ASCII become question marks, so the message stays readable
        // whatever the data holds.
        for (char c : name) shown += (c >= 0x20 && c < 0x7F) ? c : '?';
        throw EInvalidGraphic("Unknown picture format '" + shown + "'");
    }
    // Loaded into a new icon first: if LoadFromData throws, the picture keeps its old graphic.
    auto icon = std::make_unique<TIcon>();
    icon->LoadFromData(std::vector<uint8_t>(data.begin() + 1 + static_cast<ptrdiff_t>(nameLength), data.end()));
    FGraphic = std::move(icon);
}

} // namespace lustrel
