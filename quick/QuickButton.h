#pragma once
// LustrelButton: the gradient button as a Qt Quick item. It owns a button core, feeds it the item's state
// (enabled, down, checked, hovered, focused) and shows what the core paints as one texture at the window's
// device pixels: on the software backend its own picture, which the fade blends into; on a GPU backend looks
// painted once and shared, which a shader fades between. The click shadow goes to a helper window where the
// session has top-level ones, else into the scene above the button.

#include "FadeNode.h"
#include "SharedLooks.h"

#include <lustrel/ButtonCore.h>
#include <lustrel/QtLooks.h>
#include <lustrel/ShadowWindow.h>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <bitset>
#include <memory>

namespace lustrel::quick {

class SceneShadow;

class QuickButton : public QQuickItem, private TButtonHost {
    Q_OBJECT
    QML_NAMED_ELEMENT(LustrelButton)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor NOTIFY textColorChanged)
    Q_PROPERTY(QUrl iconSource READ iconSource WRITE setIconSource NOTIFY iconChanged)
    Q_PROPERTY(QImage icon READ icon WRITE setIcon NOTIFY iconChanged)
    Q_PROPERTY(HoverStyle hoverStyle READ hoverStyle WRITE setHoverStyle NOTIFY hoverStyleChanged)
    Q_PROPERTY(EffectStyle effectStyle READ effectStyle WRITE setEffectStyle NOTIFY effectStyleChanged)
    Q_PROPERTY(QString normalGradient READ normalGradient WRITE setNormalGradient NOTIFY normalGradientChanged)
    Q_PROPERTY(QString hoverGradient READ hoverGradient WRITE setHoverGradient NOTIFY hoverGradientChanged)
    Q_PROPERTY(QString downGradient READ downGradient WRITE setDownGradient NOTIFY downGradientChanged)
    Q_PROPERTY(QString disabledGradient READ disabledGradient WRITE setDisabledGradient NOTIFY disabledGradientChanged)
    Q_PROPERTY(QString focusedGradient READ focusedGradient WRITE setFocusedGradient NOTIFY focusedGradientChanged)
    Q_PROPERTY(QVariantList normalStops READ normalStops WRITE setNormalStops NOTIFY normalGradientChanged)
    Q_PROPERTY(QVariantList hoverStops READ hoverStops WRITE setHoverStops NOTIFY hoverGradientChanged)
    Q_PROPERTY(QVariantList downStops READ downStops WRITE setDownStops NOTIFY downGradientChanged)
    Q_PROPERTY(QVariantList disabledStops READ disabledStops WRITE setDisabledStops NOTIFY disabledGradientChanged)
    Q_PROPERTY(QVariantList focusedStops READ focusedStops WRITE setFocusedStops NOTIFY focusedGradientChanged)
    Q_PROPERTY(QColor normalFrameColor READ normalFrameColor WRITE setNormalFrameColor NOTIFY normalFrameColorChanged)
    Q_PROPERTY(QColor hoverFrameColor READ hoverFrameColor WRITE setHoverFrameColor NOTIFY hoverFrameColorChanged)
    Q_PROPERTY(QColor downFrameColor READ downFrameColor WRITE setDownFrameColor NOTIFY downFrameColorChanged)
    Q_PROPERTY(QColor disabledFrameColor READ disabledFrameColor WRITE setDisabledFrameColor
                   NOTIFY disabledFrameColorChanged)
    Q_PROPERTY(QColor focusedFrameColor READ focusedFrameColor WRITE setFocusedFrameColor
                   NOTIFY focusedFrameColorChanged)
    Q_PROPERTY(bool showRect READ showRect WRITE setShowRect NOTIFY showRectChanged)
    Q_PROPERTY(bool round READ round WRITE setRound NOTIFY roundChanged)
    Q_PROPERTY(int innerIncrement READ innerIncrement WRITE setInnerIncrement NOTIFY innerIncrementChanged)
    Q_PROPERTY(bool showInner READ showInner WRITE setShowInner NOTIFY showInnerChanged)
    Q_PROPERTY(QUrl themeSource READ themeSource WRITE setThemeSource NOTIFY themeSourceChanged)
    Q_PROPERTY(bool checkable READ checkable WRITE setCheckable NOTIFY checkableChanged)
    Q_PROPERTY(bool checked READ checked WRITE setChecked NOTIFY checkedChanged)
    Q_PROPERTY(bool down READ down NOTIFY downChanged)
    Q_PROPERTY(bool hovered READ hovered NOTIFY hoveredChanged)

public:
    enum HoverStyle { Blend, Stretch };
    Q_ENUM(HoverStyle)
    enum EffectStyle { Perspective, Reverse, Zoom, Sine };
    Q_ENUM(EffectStyle)

    explicit QuickButton(QQuickItem* parent = nullptr);
    ~QuickButton() override;

    QString text() const;
    void setText(const QString& text);
    QFont font() const { return m_font; }
    void setFont(const QFont& font);
    QColor textColor() const;
    void setTextColor(const QColor& color);
    // A local file or a resource; another scheme, or an image that cannot be read, leaves the icon as it was
    // and says why.
    QUrl iconSource() const { return m_iconSource; }
    void setIconSource(const QUrl& source);
    QImage icon() const;
    void setIcon(const QImage& image);
    HoverStyle hoverStyle() const;
    void setHoverStyle(HoverStyle style);
    EffectStyle effectStyle() const;
    void setEffectStyle(EffectStyle style);

    // A malformed text or list leaves the gradient as it was, with a warning that names the fault.
    QString normalGradient() const { return gradient(bsNormal); }
    void setNormalGradient(const QString& text) { setUserGradient(bsNormal, text); }
    QString hoverGradient() const { return gradient(bsHover); }
    void setHoverGradient(const QString& text) { setUserGradient(bsHover, text); }
    QString downGradient() const { return gradient(bsDown); }
    void setDownGradient(const QString& text) { setUserGradient(bsDown, text); }
    QString disabledGradient() const { return gradient(bsDisabled); }
    void setDisabledGradient(const QString& text) { setUserGradient(bsDisabled, text); }
    QString focusedGradient() const { return gradient(bsFocused); }
    void setFocusedGradient(const QString& text) { setUserGradient(bsFocused, text); }
    // The same gradients as lists of {position: 0..1, color}; positions are kept in thousandths and setting
    // keeps the gradient's direction.
    QVariantList normalStops() const { return stops(bsNormal); }
    void setNormalStops(const QVariantList& list) { setUserStops(bsNormal, list); }
    QVariantList hoverStops() const { return stops(bsHover); }
    void setHoverStops(const QVariantList& list) { setUserStops(bsHover, list); }
    QVariantList downStops() const { return stops(bsDown); }
    void setDownStops(const QVariantList& list) { setUserStops(bsDown, list); }
    QVariantList disabledStops() const { return stops(bsDisabled); }
    void setDisabledStops(const QVariantList& list) { setUserStops(bsDisabled, list); }
    QVariantList focusedStops() const { return stops(bsFocused); }
    void setFocusedStops(const QVariantList& list) { setUserStops(bsFocused, list); }

    QColor normalFrameColor() const { return frameColor(bsNormal); }
    void setNormalFrameColor(const QColor& color) { setUserFrameColor(bsNormal, color); }
    QColor hoverFrameColor() const { return frameColor(bsHover); }
    void setHoverFrameColor(const QColor& color) { setUserFrameColor(bsHover, color); }
    QColor downFrameColor() const { return frameColor(bsDown); }
    void setDownFrameColor(const QColor& color) { setUserFrameColor(bsDown, color); }
    QColor disabledFrameColor() const { return frameColor(bsDisabled); }
    void setDisabledFrameColor(const QColor& color) { setUserFrameColor(bsDisabled, color); }
    QColor focusedFrameColor() const { return frameColor(bsFocused); }
    void setFocusedFrameColor(const QColor& color) { setUserFrameColor(bsFocused, color); }

    bool showRect() const { return m_core.ShowRect(); }
    void setShowRect(bool show);
    bool round() const { return m_core.Round(); }
    void setRound(bool round);
    int innerIncrement() const { return m_core.InnerIncrement(); }
    void setInnerIncrement(int increment); // clamped to 0..255
    bool showInner() const { return m_core.ShowInner(); }
    void setShowInner(bool show);

    // A theme file (docs/themes.md), taken whole: what it leaves out follows the palette or the default. A file
    // that cannot be read or is not a theme leaves the looks as they were, with a warning naming the line and key.
    QUrl themeSource() const { return m_themeSource; }
    void setThemeSource(const QUrl& source);
    // The whole look as a theme file's text, and a theme taken from such a text (false, with a warning, for one
    // that is not a theme).
    Q_INVOKABLE QString theme() const;
    Q_INVOKABLE bool setTheme(const QString& json);

    // A checked button shows its down look, also under the pointer; toggled follows every change of checked.
    bool checkable() const { return m_checkable; }
    void setCheckable(bool checkable);
    bool checked() const { return m_core.Facts().Checked; }
    void setChecked(bool checked);
    bool down() const { return m_core.Facts().Down; }
    bool hovered() const { return m_core.Facts().Hovered; }

    // Clicks as Space does: pressed, released, toggled, clicked and the shadow.
    Q_INVOKABLE void click();

    // For tests and tools.
    const TButtonCore& core() const { return m_core; }
    HWND shadowWindow() const { return m_shadowWindow.Handle(); }
    bool sceneShadowShown() const;

    bool contains(const QPointF& point) const override;

signals:
    // Qt's order: pressed, then released; a release over the button toggles a checkable one, then clicks; the
    // shadow starts after clicked. A press that ends away from the button (or loses the focus) clicks nothing.
    void pressed();
    void released();
    void clicked();
    void toggled();
    void shadowFinished();

    void textChanged();
    void fontChanged();
    void textColorChanged();
    void iconChanged();
    void hoverStyleChanged();
    void effectStyleChanged();
    void normalGradientChanged();
    void hoverGradientChanged();
    void downGradientChanged();
    void disabledGradientChanged();
    void focusedGradientChanged();
    void normalFrameColorChanged();
    void hoverFrameColorChanged();
    void downFrameColorChanged();
    void disabledFrameColorChanged();
    void focusedFrameColorChanged();
    void showRectChanged();
    void roundChanged();
    void innerIncrementChanged();
    void showInnerChanged();
    void themeSourceChanged();
    void checkableChanged();
    void checkedChanged();
    void downChanged();
    void hoveredChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void updatePolish() override;
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;

    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The host of the core.
    int ButtonWidth() const override;
    int ButtonHeight() const override;
    double DevicePixelRatio() const override;
    bool ButtonFocused() const override { return hasActiveFocus(); }
    void RepaintButton() override { schedulePaint(); }
    TCanvas* ShownCanvas() override;
    void ShownChanged() override;
    void ShadowShow() override;
    void ShadowFrame(const TRect& area, HDC source, uint8_t opacity) override;
    void ShadowHide() override;
    void ShadowFinished() override;
    void FadeStarting() override;
    void DownChanged() override { emit downChanged(); }
    void ButtonPressed() override { emit pressed(); }
    void ButtonReleased() override { emit released(); }
    void ButtonClicked() override;
    std::string TraceName() const override { return objectName().toStdString(); }

    void schedulePaint();
    // Where the scene graph draws: through a GPU (the shared looks and the fade's shader) or with QPainter (the
    // button's own picture). Known for certain once the window has rendered.
    bool onGpu() const;
    // Paints what the button shows into its own picture, at the item's size and the window's ratio.
    void paintShown();
    // On a GPU: takes the shared looks of what the button shows, painting those that no button holds yet.
    void takeLooks();
    // A look of the button at its size and ratio, shared with every button that shows the same; null when the
    // button has no pixels.
    std::shared_ptr<const LookPicture> lookPicture(EButtonState state);
    QByteArray lookKey(EButtonState state) const;
    // The fade goes on from what the button shows now (its current look, fully painted) at its current size.
    void rebaseFade();
    QSGNode* updateGpuNode(QSGNode* old);
    // Gives the picture the item's device size and the format its shape needs; false when it had them.
    bool sizeShown();
    void maskCorners();
    // The core's facts, or these, with the item's own enabled and focus.
    void updateState() { updateState(m_core.Facts()); }
    void updateState(TButtonFacts facts);
    void updateImplicitSize();
    void applyFont();
    QColor shownTextColor() const;
    void applyTextColor();
    void connectPalette();
    void applyPalette();
    QPalette currentPalette() const;
    void announce(TLookChanges changes);
    void setHovered(bool hovered);
    void writeChecked(bool checked);
    bool takeFocus(Qt::FocusReason reason);
    void connectAccessibility();
    void updateAccessibleName();

    QString gradient(EButtonState state) const;
    QVariantList stops(EButtonState state) const;
    QColor frameColor(EButtonState state) const;
    void setUserGradient(EButtonState state, const QString& text);
    void setUserStops(EButtonState state, const QVariantList& list);
    void setUserFrameColor(EButtonState state, const QColor& color);

    QFont m_font;
    QColor m_textColor;
    bool m_userTextColor = false;
    QColor m_paletteText, m_paletteDisabledText; // the caption's colours from the palette
    QPointer<QObject> m_quickPalette;            // the item's palette in Qt Quick, once made
    QUrl m_iconSource;
    bool m_checkable = false;
    bool m_implicitSizePending = false;
    QUrl m_themeSource;
    // What the button shows, in device pixels: the core paints the looks and blends the fade's ticks into it.
    // m_shownImage is a view of its pixels that keeps them alive while the scene graph still reads them.
    std::shared_ptr<TBitmap> m_shown;
    QImage m_shownImage;
    double m_shownRatio = 0; // the window's ratio it was made for (the bitmap keeps a clamped one)
    bool m_needsPaint = true;
    bool m_shownChanged = false;   // since the scene graph last took the picture
    qint64 m_textureKey = 0;       // the cache key of the view the node's texture was made from
    bool m_textureInPlace = false; // the texture reads the picture's pixels, so a change needs no new texture
    // On a GPU: the look at rest, or the fade's two looks and its ticks (read by the scene graph during sync).
    std::shared_ptr<const LookPicture> m_restLook;
    // Kept ready, so that going back and forth uploads nothing: the look shown before, and the hover look a fade
    // would need once some button has painted it.
    std::shared_ptr<const LookPicture> m_previousLook, m_nextLook;
    std::shared_ptr<const LookPicture> m_fadeBase, m_fadeHover;
    FadeFrames m_fadeFrames;
    bool m_gpuFading = false;
    TCanvas m_noCanvas; // no surface: the core's own blend of a tick draws nothing there
    int m_renderApi = -1; // the window's graphics API, once its scene graph has run
    size_t m_iconKey = 0;
    QObject* m_accessible = nullptr;
    TShadowWindow m_shadowWindow; // before the core, which may end a shadow as it goes
    QPointer<SceneShadow> m_sceneShadow;
    TButtonCore m_core{*this};
    TFaceLooks m_looks{m_core};
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace lustrel::quick
