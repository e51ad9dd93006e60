/*
 * Keeps the latest frame until the scene graph asks for it, then uploads it into a single image
 * node. Several ShowFrame calls before one updatePaintNode cost one upload, that of the last
 * image; a null image or an empty size removes the node.
 */
#include "SceneShadow.h"

#include "SharedLooks.h"

#include <QQuickWindow>
#include <QSGImageNode>

#include <limits>

namespace lustrel::quick {

SceneShadow::SceneShadow(QQuickItem* content) : QQuickItem(content)
{
    setFlag(ItemHasContents);
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setEnabled(false);
    setZ(std::numeric_limits<qreal>::max());
}

void SceneShadow::ShowFrame(const QImage& image, const QRectF& area, qreal opacity)
{
    m_image = image;
    m_imageChanged = true;
    setPosition(area.topLeft());
    setSize(area.size());
    setOpacity(opacity);
    update();
}

QSGNode* SceneShadow::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    auto* node = static_cast<QSGImageNode*>(old);
    if (m_image.isNull() || width() <= 0 || height() <= 0) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        // A fresh node has no texture, so the image goes up again even if an earlier node already
        // had it.
        m_imageChanged = true;
    }
    if (m_imageChanged) {
        node->setTexture(window()->createTextureFromImage(m_image));
        CountTextureUpload(m_image);
        m_imageChanged = false;
    }
    node->setRect(0, 0, width(), height());
    return node;
}

} // namespace lustrel::quick
