#pragma once
// The hover fade drawn by the GPU: the look it fades from and the hover look, each a texture painted once, and
// the core's blend of every tick so far done per pixel by a shader. A tick changes one number.

#include "SharedLooks.h"

#include <QRect>
#include <QSGGeometryNode>
#include <QSGMaterial>

#include <array>
#include <memory>

namespace lustrel::quick {

// What a fade shows, as the item hands it over: every tick's device rectangle and blend factor over the
// look it fades from (as `base` shows it after `firstTick` ticks), and how many ticks have passed.
struct FadeFrames {
    static constexpr int kTicks = 18;
    std::array<QRect, kTicks> rects;
    std::array<int, kTicks> factors{};
    int firstTick = 0;
    int ticks = 0;
};

class FadeMaterial final : public QSGMaterial {
public:
    FadeMaterial();
    QSGMaterialType* type() const override;
    QSGMaterialShader* createShader(QSGRendererInterface::RenderMode mode) const override;
    int compare(const QSGMaterial* other) const override;

    std::shared_ptr<LookTexture> base, hover;
    FadeFrames frames;
    std::array<float, 4> corners{}; // CornerBounds, or all outside for a square button
    bool framesChanged = true;      // more than the tick count changed since the shader last wrote them
};

class FadeNode final : public QSGGeometryNode {
public:
    FadeNode();
    // The node covers `rect` (logical, in the item) with the base picture's device pixels.
    void set(const QRectF& rect, const std::shared_ptr<LookTexture>& base, const std::shared_ptr<LookTexture>& hover,
             const FadeFrames& frames, bool round);

private:
    QSGGeometry m_geometry;
    FadeMaterial m_material;
    QRectF m_rect;
};

} // namespace lustrel::quick
