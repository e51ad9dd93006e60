/*
 * Paints looks and turns them into textures, handing out shared owners of both. The static maps
 * hold weak pointers, so a picture or texture lives as long as its holders, and an expired entry
 * counts as a miss until a sweep removes it or an insert replaces it. A LookTexture holds its
 * picture, so the pixels are still there when shown() or opaque() first uploads them. The texture
 * map has a mutex, the picture map has none and relies on staying on one thread.
 */
#include "SharedLooks.h"

#include <lustrel/QtLooks.h>
#include <lustrel/graphics/Graphics.h>

#include <QHash>
#include <QMutex>
#include <QSGTexture>

#include <algorithm>
#include <atomic>
#include <utility>

namespace lustrel::quick {

namespace {

// Expired entries go when the map has grown to twice what lived at the last sweep.
template <typename Map>
void Sweep(Map& map, qsizetype& sweptAt)
{
    // The floor of 16 means no sweep below 32 entries. If 40 entries survive a sweep, the next one
    // waits for 80, so the cost of walking the map is spread over many inserts.
    if (map.size() < 2 * std::max<qsizetype>(sweptAt, 16)) return;
    map.removeIf([](const auto& entry) { return entry.value().expired(); });
    sweptAt = map.size();
}

// Atomic because render threads change these while other threads may read them.
std::atomic<qint64> uploads{0};
std::atomic<qint64> uploadBytes{0};
std::atomic<int> liveTextures{0};

QHash<QByteArray, std::weak_ptr<const LookPicture>>& Pictures()
{
    static QHash<QByteArray, std::weak_ptr<const LookPicture>> pictures;
    return pictures;
}

} // namespace

std::shared_ptr<const LookPicture> PaintedPicture(const QByteArray& key)
{
    // An unknown key gives an empty weak pointer, so it yields null just as an expired one does,
    // and the lookup adds nothing to the map.
    return Pictures().value(key).lock();
}

std::shared_ptr<const LookPicture> SharedPicture(const QByteArray& key, int logicalWidth, int logicalHeight,
                                                 double ratio, bool round,
                                                 const std::function<void(TCanvas*)>& paint)
{
    auto& pictures = Pictures();
    static qsizetype sweptAt = 0;
    if (auto found = pictures.value(key).lock()) return found;

    TBitmap bitmap;
    bitmap.SetDevicePixelRatio(ratio);
    bitmap.SetSize(logicalWidth, logicalHeight);
    paint(bitmap.Canvas());
    auto picture = std::make_shared<LookPicture>();
    picture->key = key;
    picture->logicalWidth = logicalWidth;
    picture->logicalHeight = logicalHeight;
    picture->ratio = bitmap.Surface().Ratio();
    picture->opaque = ImageOf(bitmap.Surface());
    for (int y = 0; y < picture->opaque.height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(picture->opaque.scanLine(y));
        // Forces alpha to 255 and leaves the colour bits alone; the cast relies on four bytes per
        // pixel.
        for (int x = 0; x < picture->opaque.width(); ++x) row[x] |= 0xFF000000u;
    }
    if (round) {
        picture->shown = picture->opaque.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Writing through scanLine detaches the image from any it shares pixels with, so `opaque`
        // keeps its corners.
        MaskCorners(picture->shown, logicalWidth, logicalHeight, bitmap.Surface().Ratio());
    } else {
        picture->shown = picture->opaque;
    }
    picture->opaque.setDevicePixelRatio(bitmap.Surface().Ratio());
    picture->shown.setDevicePixelRatio(bitmap.Surface().Ratio());
    Sweep(pictures, sweptAt);
    pictures.insert(key, picture);
    return picture;
}

LookTexture::LookTexture(QQuickWindow* window, std::shared_ptr<const LookPicture> picture)
    : m_window(window), m_picture(std::move(picture))
{
    ++liveTextures;
}

LookTexture::~LookTexture()
{
    --liveTextures;
    // opaque() may have adopted the shown texture as its own; deleting both pointers then would
    // free it twice.
    if (m_opaque != m_shown) delete m_opaque;
    delete m_shown;
}

QSGTexture* LookTexture::make(const QImage& image, bool opaque, bool atlas)
{
    CountTextureUpload(image);
    QQuickWindow::CreateTextureOptions options;
    if (opaque) options |= QQuickWindow::TextureIsOpaque;
    if (atlas) options |= QQuickWindow::TextureCanUseAtlas;
    QSGTexture* texture = m_window->createTextureFromImage(image, options);
    // The picture is already in device pixels, so nearest filtering keeps them unblended, and
    // clamping keeps the opposite edge from bleeding in.
    texture->setFiltering(QSGTexture::Nearest);
    texture->setHorizontalWrapMode(QSGTexture::ClampToEdge);
    texture->setVerticalWrapMode(QSGTexture::ClampToEdge);
    return texture;
}

// Shown looks go into the window's atlas where they fit: a window of many buttons uploads them together.
QSGTexture* LookTexture::shown()
{
    if (!m_shown) m_shown = make(m_picture->shown, isSquare(), true);
    return m_shown;
}

// The fade's shader reads a texture of its own, whole: the same as the shown one where that is not in the atlas.
QSGTexture* LookTexture::opaque()
{
    if (!m_opaque) {
        // Reuse needs shown() to have run first; otherwise the opaque image gets a texture of its
        // own.
        if (isSquare() && m_shown && !m_shown->isAtlasTexture()) m_opaque = m_shown;
        else m_opaque = make(m_picture->opaque, true, false);
    }
    return m_opaque;
}

bool LookTexture::isSquare() const
{
    return m_picture->shown.cacheKey() == m_picture->opaque.cacheKey();
}

std::shared_ptr<LookTexture> SharedTexture(QQuickWindow* window, const std::shared_ptr<const LookPicture>& picture)
{
    // Several windows may render on threads of their own.
    static QMutex mutex;
    static QHash<std::pair<QQuickWindow*, QByteArray>, std::weak_ptr<LookTexture>> textures;
    static qsizetype sweptAt = 0;
    // Held from lookup to insert, since another window's thread could otherwise change the hash in
    // between.
    const QMutexLocker lock(&mutex);
    const std::pair key{window, picture->key};
    if (auto found = textures.value(key).lock()) return found;
    auto texture = std::make_shared<LookTexture>(window, picture);
    Sweep(textures, sweptAt);
    textures.insert(key, texture);
    return texture;
}

qint64 TextureUploads()
{
    return uploads.load();
}

int LiveLookTextures()
{
    return liveTextures.load();
}

qint64 TextureUploadBytes()
{
    return uploadBytes.load();
}

void CountTextureUpload(const QImage& image)
{
    // Two separate atomics: a reader may briefly see the new count with the old byte total. The
    // bytes are those of the QImage, row padding included.
    ++uploads;
    uploadBytes += image.sizeInBytes();
}

CornerBounds CornersOf(int deviceWidth, int deviceHeight, int logicalWidth, int logicalHeight, double ratio)
{
    // For 15 device pixels, 10 logical and ratio 1.5, pixels 0 and 1 fall in logical 0 and pixel
    // 14 in logical 9, giving {2, 14}: the two ends can differ in width. The bounds on both loops
    // keep `last` from passing `first` on tiny sizes.
    const auto ends = [ratio](int device, int logical) {
        int first = 0, last = device;
        while (first < device && int(first / ratio) == 0) ++first;
        while (last > first && int((last - 1) / ratio) == logical - 1) --last;
        return std::pair{first, last};
    };
    const auto [left, right] = ends(deviceWidth, logicalWidth);
    const auto [top, bottom] = ends(deviceHeight, logicalHeight);
    return {left, right, top, bottom};
}

void MaskCorners(QImage& image, int logicalWidth, int logicalHeight, double ratio)
{
    const int width = image.width(), height = image.height();
    const CornerBounds inside = CornersOf(width, height, logicalWidth, logicalHeight, ratio);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        // Must come before the corners are cleared, or they would turn opaque black.
        for (int x = 0; x < width; ++x) row[x] |= 0xFF000000u;
        // With 15 by 15 pixels at ratio 1.5, rows 0, 1 and 14 lose columns 0, 1 and 14; the other
        // rows stay whole.
        if (y < inside.top || y >= inside.bottom) {
            std::fill(row, row + inside.left, 0u);
            std::fill(row + inside.right, row + width, 0u);
        }
    }
}

} // namespace lustrel::quick
