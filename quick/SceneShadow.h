#pragma once
// The click shadow drawn in the scene, where no helper window can show it (no compositor, Wayland, or a program
// without QApplication): an item above everything else of the window, clipped by the window's edges, that lets
// all input through.

#include <QImage>
#include <QQuickItem>

namespace lustrel::quick {

class SceneShadow final : public QQuickItem {
public:
    // Lies over the window's whole content.
    explicit SceneShadow(QQuickItem* content);

    // A frame: `image` (device pixels at the window's ratio) at `area` in the content's coordinates.
    void ShowFrame(const QImage& image, const QRectF& area, qreal opacity);

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;

private:
    QImage m_image;
    bool m_imageChanged = false;
};

} // namespace lustrel::quick
