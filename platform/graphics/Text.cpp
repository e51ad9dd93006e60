#include "Blend_p.h"
#include <lustrel/graphics/Gdi.h>
#include <lustrel/graphics/Graphics.h>
#include "TextCache_p.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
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

// The image lines are drawn in, kept transparent between misses so that none needs clearing first, and kept
// with its paint engine, which costs more to make than most lines to draw; and the last font made, which most
// misses draw in again. Neither may outlive the application object: they go with it.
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

// Draws the line into `image`, transparent and left so, with its advance box's top-left corner where a box of
// the guessed size leaves its margin, measuring it as it goes unless the guess is the measure. False when the
// ink's area for the box reaches past the image: the guess was short.
bool DrawLine(const TextKeyView& key, const Line& line, QSize guess, QImage& image, RenderedText& out,
              bool measured = false)
{
    const int guessMargin = std::max(guess.height(), 2);
    const QRect room(0, 0, guess.width() + 2 * guessMargin, guess.height() + 2 * guessMargin);
    QRect box;
    {
        QPainter painter(&image);
        painter.setClipRect(room);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(line.Font);
        painter.setPen(QColor(GetRValue(key.Color), GetGValue(key.Color), GetBValue(key.Color)));
        painter.drawText(QRect(guessMargin, guessMargin, guess.width(), guess.height()),
                         line.Layout | Qt::TextDontClip | Qt::AlignLeft | Qt::AlignTop, line.Text, &box);
    }
    const auto clear = [&] {
        for (int r = 0; r < room.height(); ++r)
            std::memset(image.scanLine(r), 0, static_cast<size_t>(room.width()) * sizeof(uint32_t));
    };

    const int64_t width = measured ? guess.width() : box.width(), height = measured ? guess.height() : box.height();
    const auto [x, y] = BoxOrigin(key, width, height);
    // Ink may reach past the advance box (overhangs, accents); a line height of margin holds it.
    const int64_t margin = std::max<int64_t>(height, 2);
    const Span area = Span{x - margin, y - margin, x + width + margin, y + height + margin}.Intersect(key.Visible);
    // The image holds the rectangle's point (x, y) at (guessMargin, guessMargin).
    const int64_t dx = guessMargin - x, dy = guessMargin - y;
    const Span inImage{area.Left + dx, area.Top + dy, area.Right + dx, area.Bottom + dy};
    if (!area.IsEmpty() && inImage.Intersect({0, 0, room.width(), room.height()}) != inImage) {
        clear();
        return false;
    }
    out.LineHeight = static_cast<int>(height);
    out.BoxWidth = width;
    if (area.IsEmpty()) {
        clear();
        return true;
    }

    const int areaLeft = static_cast<int>(inImage.Left), areaWidth = static_cast<int>(inImage.Right - inImage.Left);
    int left = INT32_MAX, top = -1, right = -1, bottom = -1;
    for (int r = static_cast<int>(inImage.Top); r < inImage.Bottom; ++r) {
        const auto [first, last] =
            InkInRow(reinterpret_cast<const uint32_t*>(image.constScanLine(r)) + areaLeft, areaWidth);
        if (first < 0) continue;
        left = std::min(left, first);
        right = std::max(right, last);
        if (top < 0) top = r;
        bottom = r;
    }
    if (right >= 0) {
        out.X = left + areaLeft - dx;
        out.Y = top - dy;
        out.ImageWidth = right - left + 1;
        out.ImageHeight = bottom - top + 1;
        out.Pixels.resize(static_cast<size_t>(out.ImageWidth) * static_cast<size_t>(out.ImageHeight));
        for (int r = 0; r < out.ImageHeight; ++r)
            std::memcpy(out.Pixels.data() + static_cast<size_t>(r) * static_cast<size_t>(out.ImageWidth),
                        reinterpret_cast<const uint32_t*>(image.constScanLine(top + r)) + areaLeft + left,
                        static_cast<size_t>(out.ImageWidth) * sizeof(uint32_t));
    }
    clear();
    return true;
}

// Laying a line out costs the most, so it is laid out once: drawn in room guessed from the font's metrics and
// measured as it is drawn. Only a guess too short (wide or fallback glyphs) draws it again in room of its size.
void Render(const TextKeyView& key, RenderedText& out)
{
    const Line line{Scratch::Instance().Font(key), SingleLine(key.Text),
                    // The first of several length variants, as the measure takes it.
                    Qt::TextSingleLine | Qt::TextLongestVariant |
                        ((key.Flags & DT_NOPREFIX) ? 0 : Qt::TextShowMnemonic)};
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
        if (QImage* image = Scratch::Instance().Image(w, h); image && DrawLine(key, line, guess, *image, out)) return;
    }
    const QSize size = metrics.size(line.Layout, line.Text);
    const auto [w, h] = roomFor(size);
    if (QImage* image = Scratch::Instance().Image(w, h)) {
        DrawLine(key, line, size, *image, out, true);
        return;
    }
    // Longer than the scratch image holds: an image of its own.
    if (w > INT32_MAX || h > INT32_MAX) return;
    QImage image(static_cast<int>(w), static_cast<int>(h), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return;
    image.fill(Qt::transparent);
    DrawLine(key, line, size, image, out, true);
}

// A rendering and where its image goes, relative to the rectangle.
struct PlacedText {
    const RenderedText* Text;
    int64_t X, Y;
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
        bool rendered = false;
        const RenderedText& line = Find(alone, rendered);
        const auto [x, y] = BoxOrigin(key, line.BoxWidth, line.LineHeight);
        const Span ink{x + line.X, y + line.Y, x + line.X + line.ImageWidth, y + line.Y + line.ImageHeight};
        if (ink.IsEmpty() || ink.Intersect(key.Visible) == ink) {
            ++(rendered ? FCounters.Misses : FCounters.Hits);
            return {&line, x + line.X, y + line.Y};
        }
        const RenderedText& own = Find(key, rendered);
        ++(rendered ? FCounters.Misses : FCounters.Hits);
        return {&own, own.X, own.Y};
    }

    void Clear()
    {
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
    static constexpr Span kAnywhere{-(int64_t{1} << 40), -(int64_t{1} << 40), int64_t{1} << 40, int64_t{1} << 40};

    const RenderedText& Find(const TextKeyView& key, bool& rendered)
    {
        const uint64_t hash = Hash(key);
        // The hashes lie side by side: a miss reads them, not every entry.
        for (size_t i = 0; i < FHashes.size(); ++i)
            if (FHashes[i] == hash && Matches(*FEntries[i], hash, key)) {
                FUses[i] = ++FClock;
                return *FEntries[i];
            }
        rendered = true;
        std::unique_ptr<RenderedText> entry = FreshEntry();
        Render(key, *entry);
        entry->Key = {std::string(key.Family), std::string(key.Text), key.FontHeight, key.Style, key.Color,
                      key.Flags, key.Width, key.Height, key.Visible};
        entry->Hash = hash;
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

    // The last entry evicted, its pixels' room kept, or a new one.
    std::unique_ptr<RenderedText> FreshEntry()
    {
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
    size_t FPixels = 0;
    uint64_t FClock = 0;
    TextCacheCounters FCounters;
};

TextCache& Cache()
{
    static TextCache cache;
    return cache;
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
    const TextKeyView key{font.Name(), text, DeviceFontHeight(font.Height(), ratio), font.Style(), 0, 0, 0, 0, {}};
    const int layout = Qt::TextSingleLine | ((format & DT_NOPREFIX) ? 0 : Qt::TextShowMnemonic);
    const QString line = SingleLine(text);
    QSize size;
    {
        std::lock_guard lock(Cache().Mutex); // the font last made is the cache's
        size = QFontMetrics(Scratch::Instance().Font(key)).size(layout, line);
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
        const RenderedText& rendered = *placed.Text;
        changed = changed.Union(BlendPremultiplied(dc, left + placed.X, top + placed.Y, rendered.Pixels.data(),
                                                        rendered.ImageWidth, rendered.ImageHeight));
        lineHeight = rendered.LineHeight;
    }
    NotifyChanged(dc, changed);
    return static_cast<int>(LogicalLength(lineHeight, ratio));
}

} // namespace lustrel
