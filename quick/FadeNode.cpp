/*
 * Draws a hover fade as one textured rectangle whose shader receives two looks and a table of
 * rectangles and factors per tick. FadeNode::set() compares what it is given with what the node
 * holds and marks geometry and material dirty separately. When the frame is rendered, the shader
 * class copies the material's numbers into the uniform buffer and hands over the textures. The
 * framesChanged flag joins the two halves: set() raises it when the table has to be written again,
 * and updateUniformData() clears it as it writes.
 */
#include "FadeNode.h"

#include <QSGMaterialShader>
#include <QSGTexture>

#include <cstring>

namespace lustrel::quick {

namespace {

// The uniform block of shaders/fade.*, std140.
struct Uniforms {
    float matrix[16];
    float opacity;
    float firstTick;
    float ticks;
    // Keeps the layout aligned: the four floats from opacity on take bytes 64 to 79, so sizes
    // starts at 80, a multiple of 16 as a vec4 requires.
    float unused;
    float sizes[4];
    float corners[4];
    float rects[FadeFrames::kTicks][4];
    // Only the first float of each entry carries a factor; std140 places array elements 16 bytes
    // apart, so a plain float array would not line up.
    float factors[FadeFrames::kTicks][4];
};
constexpr size_t kTicksOffset = offsetof(Uniforms, ticks);
// From here to the end the block is written in one copy: 688 - 80 = 608 bytes with 18 ticks.
constexpr size_t kFramesOffset = offsetof(Uniforms, sizes);

class FadeShader final : public QSGMaterialShader {
public:
    FadeShader()
    {
        setShaderFileName(VertexStage, QStringLiteral(":/lustrel/quick/shaders/fade.vert.qsb"));
        setShaderFileName(FragmentStage, QStringLiteral(":/lustrel/quick/shaders/fade.frag.qsb"));
    }

    bool updateUniformData(RenderState& state, QSGMaterial* newMaterial, QSGMaterial* oldMaterial) override
    {
        auto* material = static_cast<FadeMaterial*>(newMaterial);
        QByteArray* buffer = state.uniformData();
        Q_ASSERT(buffer->size() >= qsizetype(sizeof(Uniforms)));
        char* data = buffer->data();
        // The buffer is the shader's, shared by every fading button: another material's numbers may be in it.
        const bool whole = newMaterial != oldMaterial || material->framesChanged;
        bool changed = whole;
        if (whole || state.isMatrixDirty()) {
            std::memcpy(data, state.combinedMatrix().constData(), 64);
            changed = true;
        }
        if (whole || state.isOpacityDirty()) {
            const float opacity = state.opacity();
            std::memcpy(data + offsetof(Uniforms, opacity), &opacity, 4);
            changed = true;
        }
        const float ticks = float(material->frames.ticks);
        // Compared with the buffer's own content, so this needs no flag, and an ordinary tick
        // rewrites just these four bytes.
        if (std::memcmp(data + kTicksOffset, &ticks, 4) != 0) {
            std::memcpy(data + kTicksOffset, &ticks, 4);
            changed = true;
        }
        if (whole) {
            material->framesChanged = false;
            Uniforms frames{};
            frames.firstTick = float(material->frames.firstTick);
            const QImage& base = material->base->picture().opaque;
            const QImage& hover = material->hover->picture().opaque;
            const float sizes[4] = {float(base.width()), float(base.height()), float(hover.width()),
                                    float(hover.height())};
            std::memcpy(frames.sizes, sizes, sizeof sizes);
            std::memcpy(frames.corners, material->corners.data(), sizeof frames.corners);
            for (int i = 0; i < FadeFrames::kTicks; ++i) {
                const QRect& r = material->frames.rects[size_t(i)];
                const float rect[4] = {float(r.x()), float(r.y()), float(r.width()), float(r.height())};
                std::memcpy(frames.rects[i], rect, sizeof rect);
                frames.factors[i][0] = float(material->frames.factors[size_t(i)]);
            }
            // The scratch block's matrix, opacity and ticks are still zero. Copying it whole would
            // wipe the real values written above, hence the two separate copies.
            std::memcpy(data + offsetof(Uniforms, firstTick), &frames.firstTick, 4);
            std::memcpy(data + kFramesOffset, reinterpret_cast<const char*>(&frames) + kFramesOffset,
                        sizeof(Uniforms) - kFramesOffset);
            changed = true;
        }
        // True tells the scene graph that the buffer's content changed and must reach the GPU.
        return changed;
    }

    void updateSampledImage(RenderState& state, int binding, QSGTexture** texture, QSGMaterial* newMaterial,
                            QSGMaterial*) override
    {
        auto* material = static_cast<FadeMaterial*>(newMaterial);
        QSGTexture* look = (binding == 1 ? material->base : material->hover)->opaque();
        // Uploads a texture made since the last frame; nothing for one already there.
        look->commitTextureOperations(state.rhi(), state.resourceUpdateBatch());
        *texture = look;
    }
};

} // namespace

FadeMaterial::FadeMaterial()
{
    // Has the scene graph blend the shader's output over what lies beneath instead of treating the
    // rectangle as opaque.
    setFlag(Blending);
}

QSGMaterialType* FadeMaterial::type() const
{
    // The address is what counts: the scene graph recognises materials that can use the same
    // shader by it, so it must be one for the whole class.
    static QSGMaterialType type;
    return &type;
}

QSGMaterialShader* FadeMaterial::createShader(QSGRendererInterface::RenderMode) const
{
    return new FadeShader;
}

// Each button's fade has numbers of its own: never merged with another's.
int FadeMaterial::compare(const QSGMaterial* other) const
{
    return this == other ? 0 : (this < other ? -1 : 1);
}

FadeNode::FadeNode() : m_geometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), 4)
{
    // Both are members and the node's ownership flags stay unset, so the scene graph does not
    // delete them.
    setGeometry(&m_geometry);
    setMaterial(&m_material);
}

void FadeNode::set(const QRectF& rect, const std::shared_ptr<LookTexture>& base,
                   const std::shared_ptr<LookTexture>& hover, const FadeFrames& frames, bool round)
{
    const LookPicture& picture = base->picture();
    // Worked out before the material is overwritten below, as is the test for the geometry;
    // afterwards the old and new looks would compare equal.
    const bool framesChanged = base != m_material.base || hover != m_material.hover ||
                               frames.firstTick != m_material.frames.firstTick ||
                               frames.rects != m_material.frames.rects;
    if (rect != m_rect || base != m_material.base) {
        m_rect = rect;
        // Texture coordinates run in device pixels, not from 0 to 1: a picture of 150 × 50 gets
        // 0..150 and 0..50 whatever the logical size of the rectangle.
        QSGGeometry::updateTexturedRectGeometry(
            &m_geometry, rect, QRectF(0, 0, picture.opaque.width(), picture.opaque.height()));
        markDirty(DirtyGeometry);
    }
    if (framesChanged) {
        // For a square button the bounds lie outside the picture, so no pixel falls in a corner:
        // 150 × 50 gives -1, 151, -1, 51.
        const CornerBounds inside =
            round ? CornersOf(picture.opaque.width(), picture.opaque.height(), picture.logicalWidth,
                              picture.logicalHeight, picture.ratio)
                  : CornerBounds{-1, picture.opaque.width() + 1, -1, picture.opaque.height() + 1};
        m_material.corners = {float(inside.left), float(inside.right), float(inside.top), float(inside.bottom)};
        m_material.base = base;
        m_material.hover = hover;
        m_material.framesChanged = true;
    }
    // When only the tick count moved, framesChanged stays as it was, so the shader can leave the
    // table alone.
    if (framesChanged || frames.ticks != m_material.frames.ticks) {
        m_material.frames = frames;
        markDirty(DirtyMaterial);
    }
}

} // namespace lustrel::quick
