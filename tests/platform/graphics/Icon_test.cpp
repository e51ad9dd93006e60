/*
 * Builds icon files in memory, byte by byte, and checks how TIcon and TPicture read, draw, copy
 * and refuse them. An IconImage describes one picture; ImageData encodes it as a bitmap or a PNG,
 * MakeIco puts the directory in front, and Stored adds the class name that TPicture reads first.
 * Later tests feed TIcon with QImages from Ramp and tell logical size from device pixels. The
 * refusal tests load a good icon first, since a failed load has to leave the earlier content in
 * place. The helpers share no mutable state, so the tests can run in any order.
 */
#include <lustrel/graphics/Graphics.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace lustrel;

namespace {

// An opaque colour that kPattern does not contain, so a pixel that still has it was left alone or
// covered by a fully transparent one.
constexpr uint32_t kSentinel = 0xFF123456;

// One picture to encode. The pixel function is asked for each coordinate with y = 0 at the top;
// the encoder does the turning upside down that bitmaps need.
struct IconImage {
    int width, height;
    int bits; // 24 or 32 bitmap; 0 for a PNG image
    std::function<uint32_t(int, int)> pixel; // 0xAARRGGBB, not premultiplied
};

// Low byte first, as icon files store numbers: 0x7C1F becomes 1F 7C. Bits above the lowest 16 are
// dropped, which Put32 relies on when it passes the whole value for the low half.
void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v);
    Put16(out, v >> 16);
}

// Encodes one picture as it lies in the file behind the directory: a complete PNG when bits is 0,
// otherwise a 40-byte header, the colour rows and the mask rows. There is no palette, so 24 and 32
// are the depths it can write.
std::vector<uint8_t> ImageData(const IconImage& image)
{
    std::vector<uint8_t> out;
    if (image.bits == 0) {
        QImage png(image.width, image.height, QImage::Format_ARGB32);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) png.setPixel(x, y, image.pixel(x, y));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        // The buffer has to be open for writing before save is given it, or no bytes reach the
        // array.
        buffer.open(QIODevice::WriteOnly);
        png.save(&buffer, "PNG");
        return {bytes.begin(), bytes.end()};
    }
    // The header's own size comes first, so width lies at byte 4 and the doubled height at byte 8.
    // The refusal test patches these offsets, so the order must stay.
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(image.width));
    // For the 3 x 2 pattern the stored height is 4.
    Put32(out, static_cast<uint32_t>(image.height * 2)); // colour rows, then the mask's
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(image.bits));
    // The fields so far take 4 + 4 + 4 + 2 + 2 = 16 bytes; six zero words bring the header to the
    // 40 it announced.
    for (int i = 0; i < 6; ++i) Put32(out, 0);
    const int bytesPerPixel = image.bits / 8;
    // Rows go from the bottom up, because a positive height in a bitmap header means that the last
    // row is stored first.
    for (int y = image.height - 1; y >= 0; --y) {
        size_t row = 0;
        for (int x = 0; x < image.width; ++x)
            for (int b = 0; b < bytesPerPixel; ++b, ++row)
                out.push_back(static_cast<uint8_t>(image.pixel(x, y) >> (8 * b)));
        // Each row is padded to a multiple of four bytes. Three pixels at 24 bits take 9 bytes and
        // get 3 zeros; 32-bit rows need none.
        for (; row % 4; ++row) out.push_back(0);
    }
    // The mask has one bit a pixel, in rows padded to 32 bits: a width of 3 gives (3 + 31) / 32 *
    // 4 = 4 bytes, a width of 33 gives 8.
    const size_t maskRow = static_cast<size_t>((image.width + 31) / 32 * 4);
    out.insert(out.end(), maskRow * static_cast<size_t>(image.height), 0); // all shown; alpha decides at 32 bits
    return out;
}

// Lays out a whole icon file: 6 bytes of header, 16 bytes of directory for each image, then the
// images in the same order. The images are encoded first because each directory entry states the
// length and the offset of its data.
std::vector<uint8_t> MakeIco(const std::vector<IconImage>& images)
{
    std::vector<uint8_t> out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(images.size()));
    std::vector<std::vector<uint8_t>> data;
    for (const IconImage& image : images) data.push_back(ImageData(image));
    // The first image starts right after the directory: at byte 22 with one image, at 38 with two.
    // Each entry then moves the offset on by its own length.
    size_t offset = 6 + 16 * images.size();
    for (size_t i = 0; i < images.size(); ++i) {
        // One byte holds each side, so the sizes here stay below 256; 256 itself would be written
        // as 0.
        out.push_back(static_cast<uint8_t>(images[i].width));
        out.push_back(static_cast<uint8_t>(images[i].height));
        out.push_back(0);
        out.push_back(0);
        Put16(out, 1);
        // A PNG has bits == 0 in IconImage, but its entry is listed with a depth of 32.
        Put16(out, static_cast<uint32_t>(images[i].bits ? images[i].bits : 32));
        Put32(out, static_cast<uint32_t>(data[i].size()));
        Put32(out, static_cast<uint32_t>(offset));
        offset += data[i].size();
    }
    for (const auto& d : data) out.insert(out.end(), d.begin(), d.end());
    return out;
}

// Puts a length byte and the class name before the data, the form LoadFromStoredData takes:
// "TIcon" becomes 05 'T' 'I' 'c' 'o' 'n'. The length is one byte, so names must not exceed 255
// characters.
std::vector<uint8_t> Stored(const std::string& className, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> out(1 + className.size() + data.size());
    out[0] = static_cast<uint8_t>(className.size());
    std::copy(className.begin(), className.end(), out.begin() + 1);
    std::copy(data.begin(), data.end(), out.begin() + 1 + static_cast<ptrdiff_t>(className.size()));
    return out;
}

// A square of one colour, so that a single pixel is enough to tell which directory entry was
// chosen.
IconImage Solid(int size, int bits, uint32_t argb)
{
    return {size, size, bits, [argb](int, int) { return argb; }};
}

// 3 x 2: transparent, half-transparent red, opaque green / opaque blue, transparent, opaque white.
const IconImage kPattern{3, 2, 32, [](int x, int y) {
                             // The first pixel is white with zero alpha and not plain zero:
                             // premultiplying must turn it into 0, which a decoder that copies the
                             // colour bytes would miss.
                             static const uint32_t p[2][3] = {{0x00FFFFFF, 0x80FF0000, 0xFF00FF00},
                                                              {0xFF0000FF, 0x00000000, 0xFFFFFFFF}};
                             return p[y][x];
                         }};

TEST(Icon, DecodesA32BitIconIntoPremultipliedPixels)
{
    TIcon icon;
    const auto ico = MakeIco({kPattern});
    icon.LoadFromData(ico);
    EXPECT_EQ(icon.Width(), 3);
    EXPECT_EQ(icon.Height(), 2);
    // The icon hands back the file's bytes exactly as it was given them, next to the decoded
    // pixels.
    EXPECT_EQ(icon.Data(), ico);
    // Each colour channel is scaled by its alpha: in 0x80FF0000 red becomes 255 * 128 / 255 = 128,
    // so the pixel is 0x80800000. Opaque pixels stay as they are.
    const std::vector<uint32_t> expected{0x00000000, 0x80800000, 0xFF00FF00, 0xFF0000FF, 0x00000000, 0xFFFFFFFF};
    EXPECT_EQ(icon.Pixels(), expected);
}

// One bitmap entry of random palette, pixels and mask at each depth and at widths that pad their rows: decoded
// as Qt's own icon reader decodes it, pixel for pixel, except that the mask applies at 24 bits too, as the format
// means (Qt's reader ignores it there). That reader refuses 16 bits: see the next test.
TEST(Icon, EveryBitmapDepthDecodesAsQtsIconReaderDoes)
{
    // A fixed seed gives the same bytes on every run, so a failure can be repeated. The unsigned
    // arithmetic wraps by design, and the bytes are taken from bits 16 to 23.
    uint32_t seed = 12345;
    auto random = [&seed] { return static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 16); };
    for (int bits : {1, 4, 8, 24, 32}) {
        for (auto [width, height] : {std::pair{1, 1}, {5, 3}, {33, 2}}) {
            std::vector<uint8_t> ico;
            // A palette has 2^bits entries of four bytes: 8 bytes at 1 bit, 64 at 4 bits, 1024 at
            // 8 bits. The deeper formats have none.
            const size_t palette = bits <= 8 ? 4u << bits : 0;
            // Bits a row, rounded up to whole 32-bit words: 5 pixels at 24 bits are 120 bits, so
            // (120 + 31) / 32 * 4 = 16 bytes, one of them padding.
            const size_t stride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
            const size_t mask = (static_cast<size_t>(width) + 31) / 32 * 4;
            const size_t size = 40 + palette + (stride + mask) * height;
            Put16(ico, 0), Put16(ico, 1), Put16(ico, 1);
            ico.push_back(static_cast<uint8_t>(width)), ico.push_back(static_cast<uint8_t>(height));
            ico.push_back(0), ico.push_back(0), Put16(ico, 1), Put16(ico, static_cast<uint32_t>(bits));
            // The data begins at byte 22, after the 6-byte file header and one 16-byte entry.
            Put32(ico, static_cast<uint32_t>(size)), Put32(ico, 22);
            Put32(ico, 40), Put32(ico, static_cast<uint32_t>(width)), Put32(ico, static_cast<uint32_t>(height * 2));
            Put16(ico, 1), Put16(ico, static_cast<uint32_t>(bits));
            for (int i = 0; i < 6; ++i) Put32(ico, 0);
            // Counting starts at 40 because the size includes the bitmap header just written. The
            // random bytes fill the palette, the rows with their padding, and the mask.
            for (size_t i = 40; i < size; ++i) ico.push_back(random());

            TIcon icon;
            icon.LoadFromData(ico);
            QByteArray bytes(reinterpret_cast<const char*>(ico.data()), static_cast<qsizetype>(ico.size()));
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            const QImage expected =
                QImageReader(&buffer, "ico").read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            const std::string what = std::to_string(bits) + " bits, " + std::to_string(width) + " x " +
                                     std::to_string(height);
            // An assertion, not an expectation: with different sizes, or a null image from a
            // failed read, the pixel loops below would index out of range.
            ASSERT_EQ(expected.size(), QSize(icon.Width(), icon.Height())) << what;
            const uint8_t* maskRows = ico.data() + 22 + 40 + palette + stride * height;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    // Mask rows also run from the bottom up, and the leftmost pixel is the highest
                    // bit of its byte: x = 9 is bit 6 of byte 1.
                    const bool masked = maskRows[mask * (height - 1 - y) + x / 8] >> (7 - x % 8) & 1;
                    // At 24 bits a masked pixel is expected to be 0 whatever Qt returns. At the
                    // other depths Qt's pixel is taken as it is.
                    const QRgb want = bits == 24 && masked ? 0 : expected.pixel(x, y);
                    ASSERT_EQ(icon.Pixels()[static_cast<size_t>(y * width + x)], want)
                        << what << " at " << x << ", " << y;
                }
        }
    }
}

TEST(Icon, Decodes16BitsAsFiveBitsAChannelAndAppliesTheMask)
{
    std::vector<uint8_t> ico;
    Put16(ico, 0), Put16(ico, 1), Put16(ico, 1);
    // One entry of 2 x 1 pixels. Its data is 40 bytes of header, one colour row of two 16-bit
    // pixels and one mask row of 4 bytes.
    ico.insert(ico.end(), {2, 1, 0, 0}), Put16(ico, 1), Put16(ico, 16), Put32(ico, 40 + 4 + 4), Put32(ico, 22);
    Put32(ico, 40), Put32(ico, 2), Put32(ico, 2), Put16(ico, 1), Put16(ico, 16);
    for (int i = 0; i < 6; ++i) Put32(ico, 0);
    Put16(ico, 0x7C1F), Put16(ico, 0x03E0); // magenta, green
    // Stored low byte first, 0x40 puts 0100 0000 into the mask's first byte; the second bit from
    // the left belongs to x = 1.
    Put32(ico, 0x40);                       // the second pixel is masked out
    TIcon icon;
    icon.LoadFromData(ico);
    // Five-bit channels are shifted up by three and the low bits stay zero: 31 becomes 248, or
    // 0xF8, not 255. The masked green pixel becomes 0 altogether.
    EXPECT_EQ(icon.Pixels(), (std::vector<uint32_t>{0xFFF800F8, 0x00000000}));
}

// Size is compared before depth: an 8 x 8 entry at 24 bits beats a 4 x 4 one at 32. Between equal
// sizes the greater depth wins, and between full equals the earlier entry does. The colours differ
// so that the first pixel names the winner.
TEST(Icon, ChoosesTheLargestThenTheDeepestEntry)
{
    struct {
        const char* name;
        std::vector<IconImage> images;
        int size;
        uint32_t pixel;
    } const cases[] = {
        {"larger wins", {Solid(4, 32, 0xFFFF0000), Solid(8, 24, 0xFF00FF00), Solid(2, 32, 0xFF0000FF)}, 8, 0xFF00FF00},
        {"deeper wins", {Solid(4, 24, 0xFFFF0000), Solid(4, 32, 0xFF00FF00), Solid(4, 24, 0xFF0000FF)}, 4, 0xFF00FF00},
        {"first of equals", {Solid(4, 32, 0xFFFF0000), Solid(4, 32, 0xFF00FF00)}, 4, 0xFFFF0000},
        {"png entry", {Solid(4, 32, 0xFFFF0000), Solid(6, 0, 0xFF0000FF)}, 6, 0xFF0000FF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TIcon icon;
        icon.LoadFromData(MakeIco(c.images));
        EXPECT_EQ(icon.Width(), c.size);
        EXPECT_EQ(icon.Height(), c.size);
        // Stops the test before the first pixel is read from an icon that has none.
        ASSERT_FALSE(icon.Empty());
        EXPECT_EQ(icon.Pixels()[0], c.pixel);
    }
}

TEST(Icon, DrawsWithItsOwnAlphaAndClipsAtTheEdges)
{
    TIcon icon;
    icon.LoadFromData(MakeIco({kPattern}));
    // The surface is 4 x 3, so the 3 x 2 icon drawn at (1, 1) just reaches the right and bottom
    // edges, and the first draw clips nothing.
    TSurface surface(4, 3, kSentinel);
    TCanvas canvas(&surface);
    std::vector<TRect> changes;
    canvas.SetOnChange([&](const TRect& r) { changes.push_back(r); });

    canvas.Draw(1, 1, &icon);
    EXPECT_EQ(surface.Pixel(1, 1), kSentinel);
    EXPECT_EQ(surface.Pixel(3, 1), 0xFF00FF00);
    EXPECT_EQ(surface.Pixel(1, 2), 0xFF0000FF);
    EXPECT_EQ(surface.Pixel(2, 2), kSentinel);
    EXPECT_EQ(surface.Pixel(3, 2), 0xFFFFFFFF);
    // Half red over 0x123456: 0x80 + 0x12 * 127 / 255, 0x34 * 127 / 255, 0x56 * 127 / 255.
    const uint32_t half = surface.Pixel(2, 1);
    // The canvas keeps the surface's colour by the share the icon's alpha leaves, 127 of 255: 18 *
    // 127 / 255 is about 9, 52 gives 26 and 86 gives 43. One level either way is allowed for
    // rounding.
    EXPECT_NEAR(int(half >> 16 & 0xFF), 128 + 9, 1);
    EXPECT_NEAR(int(half >> 8 & 0xFF), 26, 1);
    EXPECT_NEAR(int(half & 0xFF), 43, 1);
    EXPECT_EQ(half >> 24, 0xFFu);
    // One report for the whole icon, with right and bottom exclusive. It includes the transparent
    // pixels.
    EXPECT_EQ(changes, std::vector<TRect>{Rect(1, 1, 4, 3)});

    // Only the bottom row lands on the surface, one column past its right edge.
    surface.Fill(kSentinel);
    changes.clear();
    canvas.Draw(2, -1, &icon);
    const uint32_t expected[3][4] = {{kSentinel, kSentinel, 0xFF0000FF, kSentinel},
                                     {kSentinel, kSentinel, kSentinel, kSentinel},
                                     {kSentinel, kSentinel, kSentinel, kSentinel}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(surface.Pixel(x, y), expected[y][x]) << x << "," << y;
    // Columns 2 and 3 of row 0 are reported although the icon's pixel at column 3 is transparent:
    // the report is the clipped rectangle, not the pixels that changed.
    EXPECT_EQ(changes, std::vector<TRect>{Rect(2, 0, 4, 1)});

    surface.Fill(kSentinel);
    // At INT_MAX the position plus the icon's size does not fit an int, so these draws test that
    // clipping copes with it. Along with them, a null graphic and an empty icon must leave the
    // surface untouched.
    canvas.Draw(INT_MIN, INT_MAX, &icon);
    canvas.Draw(INT_MAX, INT_MIN, &icon);
    canvas.Draw(0, 0, nullptr);
    TIcon().Draw(&canvas, 0, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(surface.Pixel(x, y), kSentinel);
}

// Takes the data by value and returns the altered copy, so the good file can serve every case. The
// checked access throws if a case names a byte beyond the end.
std::vector<uint8_t> WithByte(std::vector<uint8_t> data, size_t at, uint8_t value)
{
    data.at(at) = value;
    return data;
}

// Overwrites four bytes, low byte first to match Put32.
std::vector<uint8_t> With32(std::vector<uint8_t> data, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) data.at(at + i) = static_cast<uint8_t>(value >> (8 * i));
    return data;
}

TEST(Icon, RejectsUnreadableDataAndKeepsWhatItHad)
{
    const auto good = MakeIco({kPattern});
    const size_t header = 6 + 16; // the bitmap header of the only entry
    const auto png = MakeIco({Solid(4, 0, 0xFF00FF00)});
    auto bigPng = png;
    // A PNG has an 8-byte signature and the 8 bytes of its first chunk's length and type before
    // the width at 16 and the height at 20, both high byte first. Setting the two upper bytes to
    // 00 01 turns 4 into 0x00010004, which is 65540.
    for (size_t at : {header + 16, header + 20}) bigPng = WithByte(WithByte(bigPng, at, 0x00), at + 1, 0x01); // 65536+
    // Each case breaks one thing. Byte 2 of the file is the type, byte 4 the count of entries; in
    // the entry, length is at 6 + 8 and offset at 6 + 12; in the bitmap header, width is at 4 and
    // height at 8. 0xFFFFFFFC reads as -4 when signed. The case with pixels cut off keeps the
    // 40-byte header and 4 bytes of colour.
    struct {
        const char* name;
        std::vector<uint8_t> data;
    } const cases[] = {
        {"empty", {}},
        {"short header", {0, 0, 1}},
        {"cursor type", WithByte(good, 2, 2)},
        {"reserved set", WithByte(good, 0, 1)},
        {"no entries", WithByte(good, 4, 0)},
        {"truncated directory", WithByte(good, 4, 200)},
        {"offset past the end", With32(good, 6 + 12, 0xFFFFFFF0)},
        {"length past the end", With32(good, 6 + 8, 0x7FFFFFFF)},
        {"huge bitmap width", With32(good, header + 4, 100000)},
        {"negative bitmap height", With32(good, header + 8, 0xFFFFFFFC)},
        {"zero bitmap width", With32(good, header + 4, 0)},
        {"header size too small", With32(good, header, 12)},
        {"pixels cut off", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<ptrdiff_t>(header + 44))},
        {"fewer pixels than the header says", With32(With32(good, header + 4, 32), header + 8, 64)},
        {"huge png", bigPng},
        {"not an icon at all", std::vector<uint8_t>(64, 0xAB)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TIcon icon;
        icon.LoadFromData(good);
        // A copy, taken before the failing load, to compare with afterwards.
        const auto pixels = icon.Pixels();
        try {
            icon.LoadFromData(c.data);
            // Reached only when the bad data is accepted. An exception of another type passes the
            // handler and fails the test too.
            ADD_FAILURE() << "accepted";
        } catch (const EInvalidGraphic& e) {
            EXPECT_NE(std::string(e.Message()).find("icon"), std::string::npos) << e.Message();
        }
        EXPECT_EQ(icon.Width(), 3);
        EXPECT_EQ(icon.Pixels(), pixels);
        // Size, pixels and stored bytes must still belong together, so a load may replace them
        // only once the new data has been decoded in full.
        EXPECT_EQ(icon.Data(), good);
    }
}

// Icons from images ---------------------------------------------------------------------------------------

// Distinct opaque device pixels: red rises along x, green along y.
QImage Ramp(int width, int height, double ratio, QImage::Format format = QImage::Format_ARGB32)
{
    QImage image(width, height, format);
    // Channels step by 40 modulo 256: x = 6 gives 240, x = 7 gives 280 - 256 = 24, and the values
    // repeat after 32 pixels.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x * 40 % 256, y * 40 % 256, 0x80));
    // The ratio changes the logical size and leaves the pixels alone, so it can be set after they
    // are drawn.
    image.setDevicePixelRatio(ratio);
    return image;
}

// The logical size is the pixel size divided by the image's ratio: 24 x 12 at 1.5 is 16 x 8, and 4
// x 4 at 0.5 is 8 x 8. The pixels are kept at full resolution in every case.
TEST(IconImage, LoadsAnyFormatPremultipliedAtItsLogicalSize)
{
    QImage translucent(3, 2, QImage::Format_ARGB32);
    translucent.fill(qRgba(0xFF, 0x40, 0x00, 0x80));
    QImage indexed(2, 2, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(0x10, 0x20, 0x30), qRgba(0xFF, 0xFF, 0xFF, 0x00)});
    indexed.fill(0);
    indexed.setPixel(1, 1, 1);
    const struct {
        const char* name;
        QImage image;
        int width, height;
    } cases[] = {
        {"translucent ARGB32", translucent, 3, 2},
        {"indexed with a transparent entry", indexed, 2, 2},
        {"RGB888", Ramp(5, 3, 1, QImage::Format_RGB888), 5, 3},
        {"grayscale", Ramp(4, 4, 1).convertToFormat(QImage::Format_Grayscale8), 4, 4},
        {"ratio 2", Ramp(32, 32, 2), 16, 16},
        {"ratio 1.5", Ramp(24, 12, 1.5), 16, 8},
        {"ratio 2 at the largest logical size", Ramp(512, 512, 2), 256, 256},
        {"ratio below 1", Ramp(4, 4, 0.5), 8, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TIcon icon;
        // Starting from a file's icon shows that LoadFromImage also drops the stored bytes, which
        // would no longer match the pixels.
        icon.LoadFromData(MakeIco({kPattern}));
        icon.LoadFromImage(c.image);
        EXPECT_EQ(icon.Width(), c.width);
        EXPECT_EQ(icon.Height(), c.height);
        EXPECT_EQ(icon.PixelWidth(), c.image.width());
        EXPECT_EQ(icon.PixelHeight(), c.image.height());
        EXPECT_TRUE(icon.Data().empty());
        // Qt's own conversion is the yardstick; for this format pixel() returns the premultiplied
        // value as it is stored.
        const QImage want = c.image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(icon.Pixels().size(), static_cast<size_t>(want.width() * want.height()));
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x)
                ASSERT_EQ(icon.Pixels()[static_cast<size_t>(y * want.width() + x)], want.pixel(x, y)) << x << "," << y;
    }
    TIcon icon;
    icon.LoadFromImage(translucent);
    // Ties the result to the formula and not just to Qt's conversion: with alpha 128, red 255
    // becomes 128 and green 64 becomes 32, so the pixel is 0x80802000.
    EXPECT_EQ(icon.Pixels()[0], qPremultiply(qRgba(0xFF, 0x40, 0x00, 0x80)));
}

TEST(IconImage, DrawsItsDevicePixelsCrispAtTheirRatioAndScaledAtOthers)
{
    const QImage image = Ramp(4, 4, 2); // a 2x2 icon
    TIcon icon;
    icon.LoadFromImage(image);

    // Ratio 2: each device pixel as the image has it.
    TSurface sharp(4, 4, kSentinel);
    sharp.SetRatio(2, kSentinel);
    TCanvas sharpCanvas(&sharp);
    sharpCanvas.Draw(1, 1, &icon);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Logical (1, 1) is device pixel (2, 2) at ratio 2, and the icon's four device pixels
            // run up to 6, exclusive.
            const bool inside = x >= 2 && x < 6 && y >= 2 && y < 6;
            EXPECT_EQ(sharp.Pixel(x, y), inside ? image.pixel(x - 2, y - 2) : kSentinel) << x << "," << y;
        }

    // Ratio 1: two logical pixels a side, each the mean of its 2x2 block of device pixels.
    TSurface plain(4, 4, kSentinel);
    TCanvas plainCanvas(&plain);
    std::vector<TRect> changes;
    plainCanvas.SetOnChange([&](const TRect& r) { changes.push_back(r); });
    plainCanvas.Draw(1, 1, &icon);
    // The report is in logical units: a 2 x 2 icon at (1, 1), although the image has 4 x 4 pixels.
    EXPECT_EQ(changes, std::vector<TRect>{Rect(1, 1, 3, 3)});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const uint32_t pixel = plain.Pixel(x, y);
            if (x < 1 || x > 2 || y < 1 || y > 2) {
                EXPECT_EQ(pixel, kSentinel) << x << "," << y;
                continue;
            }
            EXPECT_EQ(pixel >> 24, 0xFFu);
            // The first two columns have red 0 and 40, mean 20; the next two have 80 and 120, mean
            // 100. That is 20 plus 80 for each logical pixel.
            EXPECT_NEAR(int(pixel >> 16 & 0xFF), (x - 1) * 80 + 20, 2) << x << "," << y;
            EXPECT_NEAR(int(pixel >> 8 & 0xFF), (y - 1) * 80 + 20, 2) << x << "," << y;
        }

    // Ratio 3: six device pixels a side, all covered.
    TSurface large(2, 2, kSentinel);
    large.SetRatio(3, kSentinel);
    TCanvas largeCanvas(&large);
    largeCanvas.Draw(0, 0, &icon);
    // Four image pixels are spread over six, so exact colours depend on the scaling and only the
    // alpha is compared.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(large.Pixel(x, y) >> 24, 0xFFu) << x << "," << y;
}

TEST(IconImage, RefusesEmptyAndOversizedImagesAndKeepsWhatItHad)
{
    QImage badRatio = Ramp(4, 4, 1);
    badRatio.setDevicePixelRatio(0);
    // The limits are a logical side of 256 and ratio 8. 514 pixels at ratio 2 are 257 logical;
    // 2049 at 8.01 are under 256 logical but exceed 256 * 8 = 2048 pixels; 3 pixels at ratio 8 are
    // less than one logical pixel.
    const struct {
        const char* name;
        QImage image;
    } cases[] = {
        {"null", QImage()},
        {"no pixels", QImage(0, 5, QImage::Format_ARGB32)},
        {"257 wide", Ramp(257, 1, 1)},
        {"257 logical at ratio 2", Ramp(514, 2, 2)},
        {"more pixels than ratio 8 shows", Ramp(2049, 8, 8.01)},
        {"less than a logical pixel", Ramp(3, 3, 8)},
        {"ratio 0", badRatio},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TIcon icon;
        icon.LoadFromData(MakeIco({kPattern}));
        const auto pixels = icon.Pixels();
        try {
            icon.LoadFromImage(c.image);
            ADD_FAILURE() << "accepted";
        } catch (const EInvalidGraphic& e) {
            // The message has to say "icon image", which is narrower than the "icon" asked for
            // when file data is refused.
            EXPECT_NE(e.Message().find("icon image"), std::string::npos) << e.Message();
        }
        EXPECT_EQ(icon.Width(), 3);
        EXPECT_EQ(icon.PixelWidth(), 3);
        EXPECT_EQ(icon.Pixels(), pixels);
        // The bytes of the file loaded before are kept as well, in contrast to a successful
        // LoadFromImage.
        EXPECT_FALSE(icon.Data().empty());
    }
}

TEST(Picture, LoadsStoredIconsAndRefusesAnythingElseUnchanged)
{
    const auto ico = MakeIco({kPattern});
    TPicture picture;
    picture.LoadFromStoredData(Stored("TIcon", ico));
    ASSERT_NE(dynamic_cast<TIcon*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Width(), 3);
    EXPECT_EQ(picture.Height(), 2);
    // The address is kept to show later that a refused load leaves the very same object, not an
    // equal new one.
    const TGraphic* loaded = picture.Graphic();

    // The first entry promises five characters and has two. The cut icon keeps its 22 bytes of
    // directory and 8 of the bitmap header. The last name is built with an explicit length, so its
    // NUL is counted and the length byte is 6.
    const std::vector<std::vector<uint8_t>> bad = {
        {5, 'T', 'I'},                                                       // name cut off
        {0},                                                                 // no name
        Stored("TBitmap", ico),                                              // unknown kind
        Stored("TIco", ico),                                                 // near miss
        Stored("TIcon", {}),                                                 // no icon
        Stored("TIcon", std::vector<uint8_t>(ico.begin(), ico.begin() + 30)), // icon cut off
        Stored(std::string("TIcon\0", 6), ico),                              // name with a NUL
    };
    for (size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_THROW(picture.LoadFromStoredData(bad[i]), EInvalidGraphic);
        EXPECT_EQ(picture.Graphic(), loaded);
        EXPECT_EQ(picture.Width(), 3);
    }
    // The loop has already shown that this data throws; here the message is read, which must name
    // the refused class.
    try {
        picture.LoadFromStoredData(Stored("TBitmap", ico));
    } catch (const EInvalidGraphic& e) {
        EXPECT_NE(e.Message().find("TBitmap"), std::string::npos) << e.Message();
    }

    // Wholly empty data means a picture without a graphic and is accepted, unlike the single zero
    // byte above, which is a name of no length.
    picture.LoadFromStoredData({});
    EXPECT_EQ(picture.Graphic(), nullptr);
}

TEST(Picture, AssignCopiesTheGraphicOrClearsIt)
{
    TPicture source, target;
    source.LoadFromStoredData(Stored("TIcon", MakeIco({kPattern})));
    target.Assign(&source);
    ASSERT_NE(target.Graphic(), nullptr);
    // Different addresses with equal pixels and bytes: the target owns a copy of its own.
    EXPECT_NE(target.Graphic(), source.Graphic());
    const auto* copy = dynamic_cast<const TIcon*>(target.Graphic());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Pixels(), dynamic_cast<const TIcon*>(source.Graphic())->Pixels());
    EXPECT_EQ(copy->Data(), dynamic_cast<const TIcon*>(source.Graphic())->Data());

    source.LoadFromStoredData({});
    EXPECT_EQ(target.Width(), 3); // the copy does not share the original
    // Assigning a picture to itself must not clear the graphic before it has been copied.
    target.Assign(&target);
    EXPECT_EQ(target.Width(), 3);
    // The source was emptied above, so this assignment clears the target.
    target.Assign(&source);
    EXPECT_EQ(target.Graphic(), nullptr);

    TIcon icon;
    icon.LoadFromData(MakeIco({kPattern}));
    // A picture also takes a graphic directly, without another picture around it.
    target.Assign(&icon);
    EXPECT_EQ(target.Width(), 3);
    target.Assign(nullptr);
    EXPECT_EQ(target.Graphic(), nullptr);

    TIcon other;
    other.Assign(&icon);
    EXPECT_EQ(other.Pixels(), icon.Pixels());
    other.Assign(nullptr);
    EXPECT_TRUE(other.Empty());
    // An icon copies from an icon or is cleared by null; a TPicture is neither, and is refused
    // with a conversion error.
    EXPECT_THROW(other.Assign(&target), EConvertError);
}

} // namespace
