#include "Text_p.h"
#include "Blend_p.h"
#include "TextCache_p.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QRawFont>
#include <QString>
#include <QTextLayout>

#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>

namespace lustrel {

namespace text {

// Laying out and rasterising a line costs more than the rest of a button's paint together, so each distinct
// text is rendered once into a premultiplied image of its own colour and later calls only blend that image.
// Every call goes through the image, so a cached result is the uncached result by construction; the key holds
// everything that decides the image.

namespace {

constexpr UINT kLayoutFlags = DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM | DT_NOCLIP | DT_NOPREFIX;
constexpr int kDefaultHeight = -11;

uint64_t Bytes(uint64_t hash, std::string_view bytes)
{
    for (unsigned char c : bytes) hash = (hash ^ c) * 0x100000001B3ull;
    return Mix(hash, bytes.size());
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

} // namespace

uint64_t Hash(const TextKeyView& key)
{
    uint64_t h = Bytes(Bytes(0xCBF29CE484222325ull, key.Family), key.Text);
    for (int64_t v : {int64_t{key.FontHeight}, int64_t{key.Style}, int64_t{key.Color}, int64_t{key.Flags}, key.Width,
                      key.Height, key.Visible.Left, key.Visible.Top, key.Visible.Right, key.Visible.Bottom})
        h = Mix(h, static_cast<uint64_t>(v));
    return h;
}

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

QImage* ScratchImage(int64_t width, int64_t height)
{
    return Scratch::Instance().Image(width, height);
}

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

void CopyPixels(const QImage& image, const QRect& rect, std::vector<uint32_t>& pixels)
{
    const size_t start = pixels.size(), width = static_cast<size_t>(rect.width());
    pixels.resize(start + width * static_cast<size_t>(rect.height()));
    for (int r = 0; r < rect.height(); ++r)
        std::memcpy(pixels.data() + start + static_cast<size_t>(r) * width,
                    reinterpret_cast<const uint32_t*>(image.constScanLine(rect.top() + r)) + rect.left(),
                    width * sizeof(uint32_t));
}

void ClearImage(QImage& image, int width, int height)
{
    for (int r = 0; r < height; ++r)
        std::memset(image.scanLine(r), 0, static_cast<size_t>(width) * sizeof(uint32_t));
}

QColor PenColor(TColor color)
{
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

namespace {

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

} // namespace

void Render(const TextKeyView& key, RenderedText& out, QList<QGlyphRun>* runs)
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

} // namespace text

using namespace text;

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
        std::lock_guard lock(TextCacheMutex()); // the font last made is the cache's
        size = !text.empty() && IsPlain(key, line, layout)
                   ? CachedBox(key)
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
        std::lock_guard lock(TextCacheMutex());
        const PlacedText placed = CachedText(key);
        changed = changed.Union(
            BlendPremultiplied(dc, left + placed.X, top + placed.Y, placed.Pixels, placed.Width, placed.Height));
        lineHeight = placed.LineHeight;
    }
    NotifyChanged(dc, changed);
    return static_cast<int>(LogicalLength(lineHeight, ratio));
}

} // namespace lustrel
