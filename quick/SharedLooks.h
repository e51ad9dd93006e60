#pragma once
// The looks that buttons on a GPU backend show, each painted once: a picture of device pixels on the GUI
// thread, shared by every button that shows the same look (state, size, ratio, caption, font, icon, options) and
// dropped when none does; and its textures, made once per window on the scene graph's side and dropped with the
// last node that draws them.

#include <lustrel/graphics/Graphics.h>

#include <QByteArray>
#include <QImage>
#include <QQuickWindow>

#include <functional>
#include <memory>

class QSGTexture;

namespace lustrel::quick {

// A look's device pixels: `opaque` as the core paints it, `shown` as the button shows it (the rounded
// shape's corners transparent; the same image for a square one).
struct LookPicture {
    QByteArray key;
    QImage opaque;
    QImage shown;
    int logicalWidth = 0;
    int logicalHeight = 0;
    double ratio = 1;
};

// The picture of `key`, painted by `paint` (into a surface of logicalWidth x logicalHeight at `ratio`) only
// when no button holds it yet. GUI thread.
std::shared_ptr<const LookPicture> SharedPicture(const QByteArray& key, int logicalWidth, int logicalHeight,
                                                 double ratio, bool round,
                                                 const std::function<void(TCanvas*)>& paint);

// The picture of `key` if a button holds it, else null. GUI thread.
std::shared_ptr<const LookPicture> PaintedPicture(const QByteArray& key);

// A picture's textures in one window, made at first use. Scene graph thread, during sync or render.
class LookTexture {
public:
    LookTexture(QQuickWindow* window, std::shared_ptr<const LookPicture> picture);
    ~LookTexture();
    LookTexture(const LookTexture&) = delete;
    LookTexture& operator=(const LookTexture&) = delete;

    const LookPicture& picture() const { return *m_picture; }
    QSGTexture* shown();
    QSGTexture* opaque();

private:
    QSGTexture* make(const QImage& image, bool opaque, bool atlas);
    bool isSquare() const;

    QQuickWindow* m_window;
    std::shared_ptr<const LookPicture> m_picture;
    QSGTexture* m_shown = nullptr;
    QSGTexture* m_opaque = nullptr;
};

std::shared_ptr<LookTexture> SharedTexture(QQuickWindow* window, const std::shared_ptr<const LookPicture>& picture);

// Textures the buttons made from pictures so far, in this process, and the shared looks' textures alive now:
// what tests count per tick and after buttons go.
qint64 TextureUploads();
qint64 TextureUploadBytes();
void CountTextureUpload(const QImage& image);
int LiveLookTextures();

// The device columns and rows that lie inside the rounded shape's corner pixels: a device pixel belongs to the
// logical pixel it lies in. {left, right, top, bottom}: columns left..right-1 and rows top..bottom-1.
struct CornerBounds {
    int left, right, top, bottom;
};
CornerBounds CornersOf(int deviceWidth, int deviceHeight, int logicalWidth, int logicalHeight, double ratio);
// Leaves the four corner pixels of a premultiplied image transparent and makes the rest opaque.
void MaskCorners(QImage& image, int logicalWidth, int logicalHeight, double ratio);

} // namespace lustrel::quick
