#include "Blend_p.h"
#include <lustrel/graphics/Gdi.h>
#include <lustrel/graphics/Graphics.h>
#include "TextCache_p.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QString>
#include <QTextLayout>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace lustrel {

// Laying out and rasterising a line costs more than the rest of a button's paint together, so each distinct
// text is rendered once into a premultiplied image of its own colour and later calls only blend that image.
// Every call goes through the image, so a cached result is the uncached result by construction; the key holds
// everything that decides the image.

namespace {

constexpr UINT kLayoutFlags = DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM | DT_NOCLIP | DT_NOPREFIX;
constexpr size_t kMaxEntries = 64;
constexpr size_t kMaxCachedPixels = size_t{2} << 20; // over all entries
constexpr int kMaxPixelSize = 2048;
constexpr int kDefaultHeight = -11;

// A rectangle in coordinates relative to the text rectangle's top-left corner, wide enough for any sum of two
// 32-bit coordinates.
struct Span {
    int64_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    Span Intersect(const Span& o) const
    {
        return {std::max(Left, o.Left), std::max(Top, o.Top), std::min(Right, o.Right), std::min(Bottom, o.Bottom)};
    }
    bool operator==(const Span&) const = default;
};

// The visible span of a line drawn on its own, without a rectangle.
constexpr Span kAnywhere{-(int64_t{1} << 40), -(int64_t{1} << 40), int64_t{1} << 40, int64_t{1} << 40};

template <class String>
struct BasicTextKey {
    String Family;
    String Text; // the bytes as given
    int FontHeight = 0;
    TFontStyles Style = 0;
    TColor Color = 0; // resolved
    UINT Flags = 0;   // kLayoutFlags only
    int64_t Width = 0, Height = 0;
    Span Visible; // the part of the plane that may be drawn: clip, surface and (unless DT_NOCLIP) the rectangle
};
using TextKeyView = BasicTextKey<std::string_view>;

struct RenderedText {
    BasicTextKey<std::string> Key;
    uint64_t Hash = 0;
    int LineHeight = 0;
    int64_t BoxWidth = 0; // of the line's advance box
    int64_t X = 0, Y = 0; // of the image, relative to the rectangle
    int ImageWidth = 0, ImageHeight = 0;
    std::vector<uint32_t> Pixels; // premultiplied, tight around the ink
};

bool Matches(const RenderedText& entry, uint64_t hash, const TextKeyView& key)
{
    const auto& k = entry.Key;
    return entry.Hash == hash && k.FontHeight == key.FontHeight && k.Style == key.Style && k.Color == key.Color &&
           k.Flags == key.Flags && k.Width == key.Width && k.Height == key.Height && k.Visible == key.Visible &&
           k.Text == key.Text && k.Family == key.Family;
}

uint64_t Mix(uint64_t hash, uint64_t value)
{
    hash ^= value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
    return hash * 0xFF51AFD7ED558CCDull;
}

uint64_t Bytes(uint64_t hash, std::string_view bytes)
{
    for (unsigned char c : bytes) hash = (hash ^ c) * 0x100000001B3ull;
    return Mix(hash, bytes.size());
}

uint64_t Hash(const TextKeyView& key)
{
    uint64_t h = Bytes(Bytes(0xCBF29CE484222325ull, key.Family), key.Text);
    for (int64_t v : {int64_t{key.FontHeight}, int64_t{key.Style}, int64_t{key.Color}, int64_t{key.Flags}, key.Width,
                      key.Height, key.Visible.Left, key.Visible.Top, key.Visible.Right, key.Visible.Bottom})
        h = Mix(h, static_cast<uint64_t>(v));
    return h;
}

QFont MakeFont(const TextKeyView& key)
{
    QFont font(QString::fromUtf8(key.Family.data(), static_cast<qsizetype>(key.Family.size())));
    // Grey-level edges only: subpixel edges would depend on the background they are drawn over.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    font.setBold(key.Style & fsBold);
    font.setItalic(key.Style & fsItalic);
    font.setUnderline(key.Style & fsUnderline);
    font.setStrikeOut(key.Style & fsStrikeOut);
    const int64_t height = key.FontHeight ? key.FontHeight : kDefaultHeight;
    const auto pixels = [](double size) {
        return static_cast<int>(std::clamp(std::lround(size), 1l, long{kMaxPixelSize}));
    };
    if (height < 0) {
        font.setPixelSize(pixels(static_cast<double>(-height)));
    } else {
        // A cell height includes the internal leading: start from the usual ratio, then correct by the metrics.
        int size = pixels(height * 0.8);
        font.setPixelSize(size);
        const int cell = QFontMetrics(font).height();
        if (cell > 0 && cell != height) font.setPixelSize(pixels(static_cast<double>(size) * height / cell));
    }
    return font;
}

// One line: characters that would start another become spaces.
QString SingleLine(std::string_view bytes)
{
    QString text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\r' || u == u'\v' || u == u'\f' || u == 0x85 || u == 0x2028 || u == 0x2029)
            c = QChar(u' ');
    }
    return text;
}

// Where the line's advance box lies in the rectangle.
std::pair<int64_t, int64_t> BoxOrigin(const TextKeyView& key, int64_t width, int64_t height)
{
    const int64_t x = (key.Flags & DT_CENTER)  ? (key.Width - width) / 2
                      : (key.Flags & DT_RIGHT) ? key.Width - width
                                               : 0;
    const int64_t y = (key.Flags & DT_VCENTER) ? (key.Height - height) / 2
                      : (key.Flags & DT_BOTTOM) ? key.Height - height
                                                : 0;
    return {x, y};
}

void ReleaseGlyphs();

// The image lines are drawn in, kept transparent between misses so that none needs clearing first, and kept
// with its paint engine, which costs more to make than most lines to draw; and the last font made, which most
// misses draw in again. Neither may outlive the application object: they go with it, and so do the cache's
// glyphs, which hold fonts (every glyph is drawn after a font was made here).
class Scratch {
public:
    // An application object that is a static too was made first and goes last: its post routine must not run on
    // this one after it is gone.
    ~Scratch()
    {
        if (FReleaseDue) qRemovePostRoutine(&Scratch::Release);
    }

    const QFont& Font(const TextKeyView& key)
    {
        if (!FFont || key.FontHeight != FFontHeight || key.Style != FFontStyle || key.Family != FFontFamily) {
            FFont = MakeFont(key);
            FFontFamily = key.Family;
            FFontHeight = key.FontHeight;
            FFontStyle = key.Style;
            Due();
        }
        return *FFont;
    }

    // The image, at least `width`×`height`, or null when it would be larger than kMaxScratchPixels.
    QImage* Image(int64_t width, int64_t height)
    {
        if (width <= 0 || height <= 0) return nullptr;
        if (FImage.width() >= width && FImage.height() >= height) return &FImage;
        const int64_t w = std::max<int64_t>(width, FImage.width()), h = std::max<int64_t>(height, FImage.height());
        if (w * h > kMaxScratchPixels) return nullptr;
        FImage = QImage(static_cast<int>(w), static_cast<int>(h), QImage::Format_ARGB32_Premultiplied);
        if (FImage.isNull()) return nullptr;
        FImage.fill(Qt::transparent);
        Due();
        return &FImage;
    }

    static Scratch& Instance()
    {
        static Scratch scratch;
        return scratch;
    }

private:
    static constexpr int64_t kMaxScratchPixels = int64_t{1} << 19;

    void Due()
    {
        if (FReleaseDue) return;
        FReleaseDue = true;
        qAddPostRoutine(&Scratch::Release);
    }

    static void Release()
    {
        Scratch& scratch = Instance();
        scratch.FImage = QImage();
        scratch.FFont.reset();
        scratch.FReleaseDue = false;
        ReleaseGlyphs();
    }

    QImage FImage;
    std::optional<QFont> FFont; // none, not a default font: that would share the application's
    std::string FFontFamily;
    int FFontHeight = 0;
    TFontStyles FFontStyle = 0;
    bool FReleaseDue = false;
};

struct Line {
    QFont Font;
    QString Text;
    int Layout = 0; // Qt's text flags
};

// A row's first and last pixels with ink, or {-1, -1}. Premultiplied: a pixel without ink is zero.
std::pair<int, int> InkInRow(const uint32_t* row, int width)
{
    // Most rows of the margins are empty: eight pixels at a time through four accumulators.
    uint64_t any[4] = {};
    int i = 0;
    for (; i + 8 <= width; i += 8) {
        uint64_t words[4];
        std::memcpy(words, row + i, sizeof words);
        for (int k = 0; k < 4; ++k) any[k] |= words[k];
    }
    for (; i < width; ++i) any[0] |= row[i];
    if (!(any[0] | any[1] | any[2] | any[3])) return {-1, -1};
    int first = 0, last = width - 1;
    while (!row[first]) ++first;
    while (!row[last]) --last;
    return {first, last};
}

// The ink inside `area` of `image`: its first and last rows and columns, or an empty rectangle.
QRect FindInk(const QImage& image, const QRect& area)
{
    int left = INT32_MAX, top = -1, right = -1, bottom = -1;
    for (int r = area.top(); r <= area.bottom(); ++r) {
        const auto [first, last] =
            InkInRow(reinterpret_cast<const uint32_t*>(image.constScanLine(r)) + area.left(), area.width());
        if (first < 0) continue;
        left = std::min(left, first);
        right = std::max(right, last);
        if (top < 0) top = r;
        bottom = r;
    }
    if (right < 0) return {};
    return QRect(QPoint(area.left() + left, top), QPoint(area.left() + right, bottom));
}

// Appends the pixels of `rect` of `image` to `pixels`, row after row.
void CopyPixels(const QImage& image, const QRect& rect, std::vector<uint32_t>& pixels)
{
    const size_t start = pixels.size(), width = static_cast<size_t>(rect.width());
    pixels.resize(start + width * static_cast<size_t>(rect.height()));
    for (int r = 0; r < rect.height(); ++r)
        std::memcpy(pixels.data() + start + static_cast<size_t>(r) * width,
                    reinterpret_cast<const uint32_t*>(image.constScanLine(rect.top() + r)) + rect.left(),
                    width * sizeof(uint32_t));
}

// Makes the top-left `width`×`height` of the scratch image transparent again.
void ClearImage(QImage& image, int width, int height)
{
    for (int r = 0; r < height; ++r)
        std::memset(image.scanLine(r), 0, static_cast<size_t>(width) * sizeof(uint32_t));
}

QColor PenColor(TColor color)
{
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

// Draws the line into `image`, transparent and left so, with its advance box's top-left corner where a box of
// the guessed size leaves its margin, measuring it as it goes unless the guess is the measure. False when the
// ink's area for the box reaches past the image: the guess was short. `draw` draws the line in a rectangle and
// tells its advance box when asked.
template <class Draw>
bool DrawLine(const TextKeyView& key, QSize guess, QImage& image, RenderedText& out, bool measured, Draw draw)
{
    const int guessMargin = std::max(guess.height(), 2);
    const QRect room(0, 0, guess.width() + 2 * guessMargin, guess.height() + 2 * guessMargin);
    QRect box;
    {
        QPainter painter(&image);
        painter.setClipRect(room);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(PenColor(key.Color));
        draw(painter, QRect(guessMargin, guessMargin, guess.width(), guess.height()), measured ? nullptr : &box);
    }

    const int64_t width = measured ? guess.width() : box.width(), height = measured ? guess.height() : box.height();
    const auto [x, y] = BoxOrigin(key, width, height);
    // Ink may reach past the advance box (overhangs, accents); a line height of margin holds it.
    const int64_t margin = std::max<int64_t>(height, 2);
    const Span area = Span{x - margin, y - margin, x + width + margin, y + height + margin}.Intersect(key.Visible);
    // The image holds the rectangle's point (x, y) at (guessMargin, guessMargin).
    const int64_t dx = guessMargin - x, dy = guessMargin - y;
    const Span inImage{area.Left + dx, area.Top + dy, area.Right + dx, area.Bottom + dy};
    if (!area.IsEmpty() && inImage.Intersect({0, 0, room.width(), room.height()}) != inImage) {
        ClearImage(image, room.width(), room.height());
        return false;
    }
    out.LineHeight = static_cast<int>(height);
    out.BoxWidth = width;
    if (!area.IsEmpty()) {
        const QRect ink = FindInk(image, QRect(static_cast<int>(inImage.Left), static_cast<int>(inImage.Top),
                                               static_cast<int>(inImage.Right - inImage.Left),
                                               static_cast<int>(inImage.Bottom - inImage.Top)));
        if (!ink.isEmpty()) {
            out.X = ink.left() - dx;
            out.Y = ink.top() - dy;
            out.ImageWidth = ink.width();
            out.ImageHeight = ink.height();
            out.Pixels.clear();
            CopyPixels(image, ink, out.Pixels);
        }
    }
    ClearImage(image, room.width(), room.height());
    return true;
}

// A line without mnemonics, length variants, tabs or decorations is laid out here as QPainter::drawText lays it
// out, and drawn from its layout: the layout also tells where each glyph goes.
bool IsPlain(const TextKeyView& key, const QString& text, int layout)
{
    if (key.Style & (fsUnderline | fsStrikeOut)) return false;
    for (QChar c : text)
        if (c == u'\t' || c == QChar(0x9C) || (c == u'&' && (layout & Qt::TextShowMnemonic))) return false;
    return true;
}

// Renders the plain line of `text` into `out` and gives its glyph runs when asked, placed at its advance box's
// top-left corner; false when its picture is larger than the scratch image.
bool RenderPlain(const TextKeyView& key, const QString& text, const QFont& font, RenderedText& out,
                 QList<QGlyphRun>* runs)
{
    QTextLayout layout(text, font);
    layout.setCacheEnabled(true);
    QTextOption option;
    option.setTextDirection(Qt::LayoutDirectionAuto); // a painter's, unless told
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return false;
    }
    line.setLineWidth(0x01000000); // no wrapping
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    const double width = std::ceil(line.naturalTextWidth()), height = std::ceil(line.height());
    if (!(width < kMaxPixelSize * 64) || !(height <= kMaxPixelSize * 2)) return false;
    const QSize size(static_cast<int>(width), static_cast<int>(height));
    const int margin = std::max(size.height(), 2);
    QImage* image = Scratch::Instance().Image(size.width() + 2 * margin, size.height() + 2 * margin);
    if (!image) return false;
    DrawLine(key, size, *image, out, true,
             [&](QPainter& painter, const QRect& rect, QRect*) { line.draw(&painter, rect.topLeft()); });
    if (runs) *runs = line.glyphRuns();
    return true;
}

// Laying a line out costs the most, so it is laid out once: drawn in room guessed from the font's metrics and
// measured as it is drawn. Only a guess too short (wide or fallback glyphs) draws it again in room of its size.
// A plain line is laid out first and drawn in room of its size; its glyph runs are given in `runs`.
void Render(const TextKeyView& key, RenderedText& out, QList<QGlyphRun>* runs = nullptr)
{
    const Line line{Scratch::Instance().Font(key), SingleLine(key.Text),
                    // The first of several length variants, as the measure takes it.
                    Qt::TextSingleLine | Qt::TextLongestVariant |
                        ((key.Flags & DT_NOPREFIX) ? 0 : Qt::TextShowMnemonic)};
    if (IsPlain(key, line.Text, line.Layout) && RenderPlain(key, line.Text, line.Font, out, runs)) return;
    const auto drawText = [&](QPainter& painter, const QRect& rect, QRect* box) {
        painter.setFont(line.Font);
        painter.drawText(rect, line.Layout | Qt::TextDontClip | Qt::AlignLeft | Qt::AlignTop, line.Text, box);
    };
    const QFontMetrics metrics(line.Font);
    const auto roomFor = [](QSize size) {
        const int64_t margin = std::max(size.height(), 2);
        return std::pair{int64_t{size.width()} + 2 * margin, int64_t{size.height()} + 2 * margin};
    };
    // Wide enough for most lines: four fifths of the font's size a character, and a line's height more.
    const int64_t guessWidth = int64_t{line.Font.pixelSize()} * 4 * line.Text.size() / 5 + metrics.height();
    // An underlined mnemonic shapes the line in pieces, a little wider than the measure, which places it.
    const bool placedByMeasure = (line.Layout & Qt::TextShowMnemonic) && line.Text.contains(u'&');
    if (!placedByMeasure && guessWidth < kMaxPixelSize * 4) {
        const QSize guess(static_cast<int>(guessWidth), metrics.height());
        const auto [w, h] = roomFor(guess);
        QImage* image = Scratch::Instance().Image(w, h);
        if (image && DrawLine(key, guess, *image, out, false, drawText)) return;
    }
    const QSize size = metrics.size(line.Layout, line.Text);
    const auto [w, h] = roomFor(size);
    if (QImage* image = Scratch::Instance().Image(w, h)) {
        DrawLine(key, size, *image, out, true, drawText);
        return;
    }
    // Longer than the scratch image holds: an image of its own.
    if (w > INT32_MAX || h > INT32_MAX) return;
    QImage image(static_cast<int>(w), static_cast<int>(h), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return;
    image.fill(Qt::transparent);
    DrawLine(key, size, image, out, true, drawText);
}

// A glyph drawn alone, at a whole pixel plus a fraction: its premultiplied pixels, tight around its ink, in the
// pool of pictures, and where they lie from the whole pixel.
struct GlyphPicture {
    int X = 0, Y = 0;
    int Width = 0, Height = 0; // zero when the glyph has no ink
    size_t Offset = 0;
};

struct GlyphKey {
    uint32_t Font = 0; // of the pictures' fonts
    uint32_t Index = 0;
    int FractionX = 0, FractionY = 0; // in 64ths of a pixel
    TColor Color = 0;
    bool operator==(const GlyphKey&) const = default;
};

struct GlyphKeyHash {
    size_t operator()(const GlyphKey& k) const
    {
        const uint64_t fraction = static_cast<uint64_t>(k.FractionX) << 8 | static_cast<uint64_t>(k.FractionY);
        return static_cast<size_t>(Mix(Mix(Mix(k.Font, k.Index), fraction), static_cast<uint64_t>(k.Color)));
    }
};

// Every glyph picture made, shared by the lines that use them, within bounds: past them the owner clears them.
class GlyphPictures {
public:
    // The picture of glyph `index` of `font` at a fraction of a pixel, drawn now if new; none when it cannot be.
    std::optional<uint32_t> Get(const QRawFont& font, uint32_t index, int fractionX, int fractionY, TColor color)
    {
        const auto fontIt = std::find(FFonts.begin(), FFonts.end(), font);
        const uint32_t fontId = static_cast<uint32_t>(fontIt - FFonts.begin());
        const GlyphKey key{fontId, index, fractionX, fractionY, color};
        if (fontIt != FFonts.end())
            if (const auto it = FIndex.find(key); it != FIndex.end()) return it->second;
        if (Full()) return std::nullopt;
        GlyphPicture picture;
        if (!Draw(font, index, fractionX, fractionY, color, picture)) return std::nullopt;
        if (fontIt == FFonts.end()) FFonts.push_back(font);
        FPictures.push_back(picture);
        const auto id = static_cast<uint32_t>(FPictures.size() - 1);
        FIndex.emplace(key, id);
        return id;
    }

    const GlyphPicture& operator[](uint32_t id) const { return FPictures[id]; }
    const uint32_t* Pixels(const GlyphPicture& picture) const { return FPool.data() + picture.Offset; }
    bool Full() const
    {
        return FPool.size() >= kMaxPoolPixels || FPictures.size() >= kMaxPictures || FFonts.size() >= kMaxFonts;
    }

    void Clear()
    {
        FFonts.clear();
        FIndex.clear();
        FPictures.clear();
        FPool.clear();
        FPool.shrink_to_fit();
    }

private:
    static constexpr size_t kMaxPoolPixels = size_t{1} << 18, kMaxPictures = 16384, kMaxFonts = 16;

    bool Draw(const QRawFont& font, uint32_t index, int fractionX, int fractionY, TColor color, GlyphPicture& out)
    {
        // Room for the glyph's bounds and a pixel of rounding and antialiasing around them; ink that still reaches
        // the edge makes a picture that no line will match.
        const QRectF bounds = font.boundingRect(index);
        if (!(std::abs(bounds.left()) < kMaxPixelSize * 4 && std::abs(bounds.top()) < kMaxPixelSize * 4 &&
              bounds.width() < kMaxPixelSize * 4 && bounds.height() < kMaxPixelSize * 4))
            return false;
        constexpr int kMargin = 3;
        const int originX = kMargin - static_cast<int>(std::floor(bounds.left()));
        const int originY = kMargin - static_cast<int>(std::floor(bounds.top()));
        const int width = originX + static_cast<int>(std::ceil(bounds.right())) + kMargin;
        const int height = originY + static_cast<int>(std::ceil(bounds.bottom())) + kMargin;
        QImage* image = Scratch::Instance().Image(width, height);
        if (!image) return false;
        {
            QPainter painter(image);
            painter.setClipRect(0, 0, width, height);
            painter.setRenderHint(QPainter::TextAntialiasing);
            painter.setPen(PenColor(color));
            QGlyphRun run;
            run.setRawFont(font);
            run.setGlyphIndexes({index});
            run.setPositions({QPointF(0, 0)});
            painter.drawGlyphRun(QPointF(originX + fractionX / 64.0, originY + fractionY / 64.0), run);
        }
        const QRect ink = FindInk(*image, QRect(0, 0, width, height));
        if (!ink.isEmpty()) {
            out = {ink.left() - originX, ink.top() - originY, ink.width(), ink.height(), FPool.size()};
            CopyPixels(*image, ink, FPool);
        }
        ClearImage(*image, width, height);
        return true;
    }

    std::vector<QRawFont> FFonts; // held, so that no other font takes a font's place while its pictures exist
    std::unordered_map<GlyphKey, uint32_t, GlyphKeyHash> FIndex;
    std::vector<GlyphPicture> FPictures;
    std::vector<uint32_t> FPool;
};

// Where a line's glyph picture goes, from the top-left corner of the line's advance box.
struct PlacedGlyph {
    uint32_t Picture : 31 = 0;
    uint32_t Overlaps : 1 = 0; // the rectangle of an earlier glyph of the line
    int16_t X = 0, Y = 0;
};

// A line is the sum of its glyphs drawn alone, summed as Qt sums glyphs drawn one after another. Such a line
// keeps only where its glyphs go, a few bytes each, while their pictures serve every line that uses them: a window
// of a thousand distinct captions is repainted without laying any out, in a small part of their pictures' memory.
struct GlyphLine {
    uint64_t Hash = 0;
    uint64_t Use = 0;
    int FontHeight = 0;
    TFontStyles Style = 0;
    TColor Color = 0;
    UINT Flags = 0;
    int LineHeight = 0;
    int BoxWidth = 0;
    int InkLeft = 0, InkTop = 0, InkRight = 0, InkBottom = 0; // from the box's top-left corner
    uint32_t Glyphs = 0, FamilySize = 0, TextSize = 0;
    std::unique_ptr<std::byte[]> Data; // the placed glyphs, then the family's bytes and the text's

    const PlacedGlyph* Placed() const { return reinterpret_cast<const PlacedGlyph*>(Data.get()); }
    std::string_view Family() const
    {
        return {reinterpret_cast<const char*>(Data.get()) + Glyphs * sizeof(PlacedGlyph), FamilySize};
    }
    std::string_view Text() const
    {
        return {reinterpret_cast<const char*>(Data.get()) + Glyphs * sizeof(PlacedGlyph) + FamilySize, TextSize};
    }
    bool Matches(uint64_t hash, const TextKeyView& key) const
    {
        return Hash == hash && FontHeight == key.FontHeight && Style == key.Style && Color == key.Color &&
               Flags == key.Flags && Text() == key.Text && Family() == key.Family;
    }
};

// Draws `count` placed glyphs into `out`, a transparent image of the line's ink, whose top-left corner is at
// (left, top) from the box's: the pictures sum as Qt sums glyphs drawn one after another.
void ComposeGlyphs(const PlacedGlyph* placed, uint32_t count, const GlyphPictures& pictures, int left, int top,
                   int width, int height, std::vector<uint32_t>& out)
{
    out.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    for (uint32_t i = 0; i < count; ++i) {
        const GlyphPicture& picture = pictures[placed[i].Picture];
        const uint32_t* source = pictures.Pixels(picture);
        uint32_t* row = out.data() + static_cast<size_t>(placed[i].Y - top) * static_cast<size_t>(width) +
                        (placed[i].X - left);
        const auto n = static_cast<size_t>(picture.Width);
        // Where no earlier glyph reaches, the line is still transparent: the picture is the sum.
        for (int r = 0; r < picture.Height; ++r, row += width, source += picture.Width)
            placed[i].Overlaps ? ComposeOver(source, row, n) : void(std::memcpy(row, source, n * sizeof(uint32_t)));
    }
}

// Places the glyphs of `runs`, laid out from the box's top-left corner, by their pictures, when the pictures sum
// to exactly the line that `rendered` holds; false otherwise.
bool PlaceGlyphs(const QList<QGlyphRun>& runs, const TextKeyView& key, const RenderedText& rendered,
                 GlyphPictures& pictures, std::vector<PlacedGlyph>& placed, std::vector<uint32_t>& sum)
{
    placed.clear();
    // Positions from the box fit in 16 bits when the line's picture does.
    const int64_t left = rendered.X, top = rendered.Y, width = rendered.ImageWidth, height = rendered.ImageHeight;
    if (std::abs(left) > INT16_MAX / 2 || std::abs(top) > INT16_MAX / 2 || width > INT16_MAX / 2 ||
        height > INT16_MAX / 2)
        return false;
    for (const QGlyphRun& run : runs) {
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        if (indexes.size() != positions.size()) return false;
        for (qsizetype i = 0; i < indexes.size(); ++i) {
            // Laid out in 64ths of a pixel: each glyph is a whole pixel and a fraction from the corner.
            const double x64 = positions[i].x() * 64, y64 = positions[i].y() * 64;
            if (!(std::abs(x64) < 1 << 24 && std::abs(y64) < 1 << 24) || x64 != std::floor(x64) ||
                y64 != std::floor(y64))
                return false;
            const auto x = static_cast<int64_t>(x64), y = static_cast<int64_t>(y64);
            const int64_t wholeX = (x >= 0 ? x : x - 63) / 64, wholeY = (y >= 0 ? y : y - 63) / 64;
            const auto id = pictures.Get(run.rawFont(), indexes[i], static_cast<int>(x - wholeX * 64),
                                         static_cast<int>(y - wholeY * 64), key.Color);
            if (!id) return false;
            const GlyphPicture& picture = pictures[*id];
            if (picture.Width == 0) continue;
            const int64_t glyphX = wholeX + picture.X, glyphY = wholeY + picture.Y;
            if (glyphX < left || glyphY < top || glyphX + picture.Width > left + width ||
                glyphY + picture.Height > top + height)
                return false;
            // Past the first few glyphs of a long line, each is taken to overlap rather than compared with all.
            PlacedGlyph glyph{*id, placed.size() >= 64, static_cast<int16_t>(glyphX), static_cast<int16_t>(glyphY)};
            for (const PlacedGlyph& earlier : placed) {
                if (glyph.Overlaps) break;
                const GlyphPicture& other = pictures[earlier.Picture];
                if (glyph.X < earlier.X + other.Width && earlier.X < glyph.X + picture.Width &&
                    glyph.Y < earlier.Y + other.Height && earlier.Y < glyph.Y + picture.Height)
                    glyph.Overlaps = 1;
            }
            placed.push_back(glyph);
        }
    }
    ComposeGlyphs(placed.data(), static_cast<uint32_t>(placed.size()), pictures, static_cast<int>(left),
                  static_cast<int>(top), static_cast<int>(width), static_cast<int>(height), sum);
    return sum == rendered.Pixels;
}

// The glyph lines, found by hash through open addressing; when full, the less recently used half goes.
class GlyphLines {
public:
    const GlyphLine* Find(uint64_t hash, const TextKeyView& key)
    {
        if (FSlots.empty()) return nullptr;
        for (size_t i = hash & kSlotMask; FSlots[i]; i = (i + 1) & kSlotMask) {
            GlyphLine& line = FLines[FSlots[i] - 1];
            if (line.Matches(hash, key)) {
                line.Use = ++FClock;
                return &line;
            }
        }
        return nullptr;
    }

    void Add(GlyphLine line)
    {
        if (FLines.size() >= kMaxLines) EvictOlderHalf();
        if (FSlots.empty()) {
            FSlots.assign(kSlots, 0);
            // Room for all at once: growing by steps would leave the heap holes of the sizes it left behind.
            FLines.reserve(kMaxLines);
        }
        line.Use = ++FClock;
        FLines.push_back(std::move(line));
        Index(FLines.size() - 1);
    }

    void Clear()
    {
        FLines.clear();
        FLines.shrink_to_fit();
        FSlots.clear();
        FSlots.shrink_to_fit();
    }

private:
    static constexpr size_t kMaxLines = 4096, kSlots = 2 * kMaxLines, kSlotMask = kSlots - 1;

    void Index(size_t at)
    {
        size_t i = FLines[at].Hash & kSlotMask;
        while (FSlots[i]) i = (i + 1) & kSlotMask;
        FSlots[i] = static_cast<uint32_t>(at + 1);
    }

    void EvictOlderHalf()
    {
        std::vector<uint64_t> uses(FLines.size());
        std::transform(FLines.begin(), FLines.end(), uses.begin(), [](const GlyphLine& l) { return l.Use; });
        const auto middle = uses.begin() + static_cast<ptrdiff_t>(uses.size() / 2);
        std::nth_element(uses.begin(), middle, uses.end());
        const uint64_t median = *middle;
        std::erase_if(FLines, [median](const GlyphLine& l) { return l.Use < median; });
        std::fill(FSlots.begin(), FSlots.end(), 0);
        for (size_t i = 0; i < FLines.size(); ++i) Index(i);
    }

    std::vector<GlyphLine> FLines;
    std::vector<uint32_t> FSlots; // an index into FLines plus one, or zero when free
    uint64_t FClock = 0;
};

// The picture of a line and where it goes, relative to the rectangle.
struct PlacedText {
    const uint32_t* Pixels = nullptr; // premultiplied, Width x Height
    int Width = 0, Height = 0;
    int64_t X = 0, Y = 0;
    int LineHeight = 0;
};

class TextCache {
public:
    // The rendering of `key`, from the cache or made now. Valid until the next call; hold the lock meanwhile.
    // A line is first sought rendered on its own, without a rectangle: glyphs are drawn at whole pixels, so
    // wherever its whole ink lands inside the visible span it is the rectangle's rendering shifted, and a
    // rectangle of a new size (a shadow's, every tick) costs no new layout. Clipped placements keep their own.
    PlacedText Get(const TextKeyView& key)
    {
        const TextKeyView alone{key.Family, key.Text,       key.FontHeight, key.Style, key.Color,
                                key.Flags & DT_NOPREFIX, 0, 0,              kAnywhere};
        const uint64_t aloneHash = Hash(alone);
        bool rendered = false;
        if (const GlyphLine* glyphs = FGlyphLines.Find(aloneHash, alone)) {
            const auto [x, y] = BoxOrigin(key, glyphs->BoxWidth, glyphs->LineHeight);
            const Span ink{x + glyphs->InkLeft, y + glyphs->InkTop, x + glyphs->InkRight, y + glyphs->InkBottom};
            if (ink.IsEmpty() || ink.Intersect(key.Visible) == ink) {
                ++FCounters.Hits;
                const int width = glyphs->InkRight - glyphs->InkLeft, height = glyphs->InkBottom - glyphs->InkTop;
                ComposeGlyphs(glyphs->Placed(), glyphs->Glyphs, FPictures, glyphs->InkLeft, glyphs->InkTop, width,
                              height, FSum);
                return {FSum.data(), width, height, x + glyphs->InkLeft, y + glyphs->InkTop, glyphs->LineHeight};
            }
        } else {
            const RenderedText& line = Find(alone, aloneHash, rendered);
            const auto [x, y] = BoxOrigin(key, line.BoxWidth, line.LineHeight);
            const Span ink{x + line.X, y + line.Y, x + line.X + line.ImageWidth, y + line.Y + line.ImageHeight};
            if (ink.IsEmpty() || ink.Intersect(key.Visible) == ink) {
                ++(rendered ? FCounters.Misses : FCounters.Hits);
                return Placed(line, x + line.X, y + line.Y);
            }
        }
        const RenderedText& own = Find(key, Hash(key), rendered);
        ++(rendered ? FCounters.Misses : FCounters.Hits);
        return Placed(own, own.X, own.Y);
    }

    // The advance box of the line `alone` (a key without a rectangle), laid out and kept now if new: a line is
    // mostly measured (for a button's size) just before it is first drawn, and is then drawn from this layout.
    QSize Box(const TextKeyView& alone)
    {
        const uint64_t hash = Hash(alone);
        if (const GlyphLine* glyphs = FGlyphLines.Find(hash, alone)) return {glyphs->BoxWidth, glyphs->LineHeight};
        bool rendered = false;
        const RenderedText& line = Find(alone, hash, rendered);
        return {static_cast<int>(line.BoxWidth), line.LineHeight};
    }


    // Glyph lines and pictures hold fonts, which must not outlive the application object.
    void ClearGlyphs()
    {
        FGlyphLines.Clear();
        FPictures.Clear();
    }

    void Clear()
    {
        ClearGlyphs();
        FEntries.clear();
        FHashes.clear();
        FUses.clear();
        FSpare.reset();
        FUncached.reset();
        FPixels = 0;
        FCounters = {};
    }

    TextCacheCounters Counters() const { return FCounters; }
    std::mutex Mutex;

private:
    static PlacedText Placed(const RenderedText& text, int64_t x, int64_t y)
    {
        return {text.Pixels.data(), text.ImageWidth, text.ImageHeight, x, y, text.LineHeight};
    }

    // A line on its own whose glyphs sum to it becomes a glyph line, and its rendering serves this call only.
    const RenderedText& Find(const TextKeyView& key, uint64_t hash, bool& rendered)
    {
        // The hashes lie side by side: a miss reads them, not every entry.
        for (size_t i = 0; i < FHashes.size(); ++i)
            if (FHashes[i] == hash && Matches(*FEntries[i], hash, key)) {
                FUses[i] = ++FClock;
                return *FEntries[i];
            }
        rendered = true;
        std::unique_ptr<RenderedText> entry = FreshEntry();
        // Glyph pictures hold fonts, and a font belongs to the thread that made it: the application's makes them.
        const bool glyphs = key.Visible == kAnywhere && QThread::currentThread() == qGuiApp->thread();
        QList<QGlyphRun> runs;
        Render(key, *entry, glyphs ? &runs : nullptr);
        entry->Key = {std::string(key.Family), std::string(key.Text), key.FontHeight, key.Style, key.Color,
                      key.Flags, key.Width, key.Height, key.Visible};
        entry->Hash = hash;
        if (!runs.isEmpty() && AddGlyphLine(runs, key, hash, *entry)) {
            FUncached = std::move(entry);
            return *FUncached;
        }
        if (entry->Pixels.size() > kMaxCachedPixels) {
            FUncached = std::move(entry);
            return *FUncached;
        }
        FPixels += entry->Pixels.size();
        FHashes.push_back(hash);
        FUses.push_back(++FClock);
        FEntries.push_back(std::move(entry));
        while (FEntries.size() > kMaxEntries || FPixels > kMaxCachedPixels) EvictOldest();
        return *FEntries.back();
    }

    bool AddGlyphLine(const QList<QGlyphRun>& runs, const TextKeyView& key, uint64_t hash, const RenderedText& line)
    {
        if (FPictures.Full()) ClearGlyphs();
        if (!PlaceGlyphs(runs, key, line, FPictures, FPlaced, FSum)) return false;
        GlyphLine glyphs;
        glyphs.Hash = hash;
        glyphs.FontHeight = key.FontHeight;
        glyphs.Style = key.Style;
        glyphs.Color = key.Color;
        glyphs.Flags = key.Flags;
        glyphs.LineHeight = line.LineHeight;
        glyphs.BoxWidth = static_cast<int>(line.BoxWidth);
        if (line.ImageWidth > 0) {
            glyphs.InkLeft = static_cast<int>(line.X);
            glyphs.InkTop = static_cast<int>(line.Y);
            glyphs.InkRight = static_cast<int>(line.X) + line.ImageWidth;
            glyphs.InkBottom = static_cast<int>(line.Y) + line.ImageHeight;
        }
        glyphs.Glyphs = static_cast<uint32_t>(FPlaced.size());
        glyphs.FamilySize = static_cast<uint32_t>(key.Family.size());
        glyphs.TextSize = static_cast<uint32_t>(key.Text.size());
        const size_t placedBytes = FPlaced.size() * sizeof(PlacedGlyph);
        glyphs.Data = std::make_unique_for_overwrite<std::byte[]>(placedBytes + key.Family.size() + key.Text.size());
        std::byte* at = glyphs.Data.get();
        // A line of spaces places no glyph: an empty vector's data may be null, which memcpy must not get.
        for (const auto& [bytes, size] : {std::pair<const void*, size_t>{FPlaced.data(), placedBytes},
                                          {key.Family.data(), key.Family.size()}, {key.Text.data(), key.Text.size()}})
            if (size) at = static_cast<std::byte*>(std::memcpy(at, bytes, size)) + size;
        FGlyphLines.Add(std::move(glyphs));
        return true;
    }

    // The last entry evicted or used once, its pixels' room kept, or a new one.
    std::unique_ptr<RenderedText> FreshEntry()
    {
        // The last rendering that served one call only is done with: a miss reuses it rather than churn the heap.
        if (!FSpare) FSpare = std::move(FUncached);
        if (!FSpare) return std::make_unique<RenderedText>();
        std::vector<uint32_t> pixels = std::move(FSpare->Pixels);
        pixels.clear();
        *FSpare = RenderedText{};
        FSpare->Pixels = std::move(pixels);
        return std::move(FSpare);
    }

    void EvictOldest()
    {
        // The newest entry is last and never the oldest while others remain; the uses lie side by side.
        const size_t oldest = static_cast<size_t>(std::min_element(FUses.begin(), FUses.end() - 1) - FUses.begin());
        FPixels -= FEntries[oldest]->Pixels.size();
        FSpare = std::move(FEntries[oldest]);
        FEntries.erase(FEntries.begin() + static_cast<ptrdiff_t>(oldest));
        FHashes.erase(FHashes.begin() + static_cast<ptrdiff_t>(oldest));
        FUses.erase(FUses.begin() + static_cast<ptrdiff_t>(oldest));
    }

    std::vector<std::unique_ptr<RenderedText>> FEntries;
    std::vector<uint64_t> FHashes; // FEntries' hashes, in the same order
    std::vector<uint64_t> FUses;   // when each was last used, in the same order
    std::unique_ptr<RenderedText> FSpare;
    std::unique_ptr<RenderedText> FUncached;
    GlyphLines FGlyphLines;
    GlyphPictures FPictures;
    std::vector<PlacedGlyph> FPlaced;
    std::vector<uint32_t> FSum; // a glyph line's picture: composed to be checked, or to be drawn
    size_t FPixels = 0;
    uint64_t FClock = 0;
    TextCacheCounters FCounters;
};

TextCache& Cache()
{
    static TextCache cache;
    return cache;
}

void ReleaseGlyphs()
{
    std::lock_guard lock(Cache().Mutex);
    Cache().ClearGlyphs();
}


} // namespace

TextCacheCounters TextCacheStatistics()
{
    std::lock_guard lock(Cache().Mutex);
    return Cache().Counters();
}

void ClearTextCache()
{
    std::lock_guard lock(Cache().Mutex);
    Cache().Clear();
}

int SetBkMode(HDC dc, int mode)
{
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    const int previous = dc->BkMode;
    dc->BkMode = mode;
    return previous;
}

namespace {

// The font's height in device pixels: text at ratio r is laid out at r times the size, not scaled afterwards.
int DeviceFontHeight(int height, double ratio)
{
    if (ratio == 1) return height;
    const double scaled = std::round((height ? height : kDefaultHeight) * ratio);
    return static_cast<int>(std::clamp(scaled, double{-kMaxPixelSize}, double{kMaxPixelSize}));
}

// A device length in logical pixels, rounded up so that the text fits.
int64_t LogicalLength(int64_t device, double ratio)
{
    return ratio == 1 ? device : static_cast<int64_t>(std::ceil(static_cast<double>(device) / ratio - 1e-9));
}

int MeasureText(const TFont& font, std::string_view text, UINT format, TRect& rect, double ratio)
{
    if (!qGuiApp) throw Exception("DrawTextA: text needs the application object");
    const TextKeyView key{font.Name(),         text, DeviceFontHeight(font.Height(), ratio), font.Style(),
                          ColorToRGB(font.Color()), format & DT_NOPREFIX, 0, 0, kAnywhere};
    const int layout = Qt::TextSingleLine | ((format & DT_NOPREFIX) ? 0 : Qt::TextShowMnemonic);
    const QString line = SingleLine(text);
    QSize size;
    {
        std::lock_guard lock(Cache().Mutex); // the font last made is the cache's
        size = !text.empty() && IsPlain(key, line, layout)
                   ? Cache().Box(key)
                   : QFontMetrics(Scratch::Instance().Font(key)).size(layout, line);
    }
    const int64_t width = LogicalLength(size.width(), ratio), height = LogicalLength(size.height(), ratio);
    rect.Right = static_cast<int>(std::min<int64_t>(int64_t{rect.Left} + width, INT32_MAX));
    rect.Bottom = static_cast<int>(std::min<int64_t>(int64_t{rect.Top} + height, INT32_MAX));
    return static_cast<int>(height);
}

} // namespace

int DrawTextA(HDC dc, const char* text, int length, TRect* rect, UINT format)
{
    if (!dc || !text || !rect || length < -1) return 0;
    const size_t size = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    static const TFont defaultFont;
    const TFont& font = dc->Font ? *dc->Font : defaultFont;
    const double ratio = dc->Surface ? dc->Surface->Ratio() : 1;
    if (format & DT_CALCRECT) return MeasureText(font, std::string_view(text, size), format, *rect, ratio);
    if (size == 0) return 0;
    if (!qGuiApp) throw Exception("DrawTextA: text needs the application object");

    const TRect drawable = DrawableRect(dc);
    const TRect area = dc->Surface ? DeviceRect(*dc->Surface, rect->Left, rect->Top, rect->Right, rect->Bottom) : *rect;
    const int64_t left = area.Left, top = area.Top;
    const int64_t width = int64_t{area.Right} - left, height = int64_t{area.Bottom} - top;
    Span visible{drawable.Left - left, drawable.Top - top, drawable.Right - left, drawable.Bottom - top};
    if (!(format & DT_NOCLIP)) visible = visible.Intersect({0, 0, width, height});
    if (visible.IsEmpty()) visible = {}; // one entry for every hidden placement
    const TextKeyView key{font.Name(), std::string_view(text, size), DeviceFontHeight(font.Height(), ratio),
                          font.Style(), ColorToRGB(font.Color()), format & kLayoutFlags, width, height, visible};

    TRect changed;
    if (dc->BkMode == OPAQUE) {
        changed = area.Intersect(drawable);
        if (!changed.IsEmpty()) {
            const uint32_t pixel = PixelFromRGB(ColorToRGB(dc->BrushColor));
            for (int y = changed.Top; y < changed.Bottom; ++y)
                Fill32(dc->Surface->Row(y) + changed.Left, static_cast<size_t>(changed.Width()), pixel);
        }
    }
    int lineHeight;
    {
        std::lock_guard lock(Cache().Mutex);
        const PlacedText placed = Cache().Get(key);
        changed = changed.Union(
            BlendPremultiplied(dc, left + placed.X, top + placed.Y, placed.Pixels, placed.Width, placed.Height));
        lineHeight = placed.LineHeight;
    }
    NotifyChanged(dc, changed);
    return static_cast<int>(LogicalLength(lineHeight, ratio));
}

} // namespace lustrel
