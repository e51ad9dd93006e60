#pragma once
// lustrel::Button: the gradient button as a Qt push button. It is a QPushButton (default and autoDefault in
// dialogs, QDialogButtonBox, QButtonGroup, checkable, autoRepeat, shortcuts and mnemonics, animateClick, Qt's
// signals and Qt's own accessibility) whose looks, hover fade, click shadow and paint come from the button core.
//
// - What it shows follows Qt's flags: disabled, then down or checked (the down look), then hovered, then focused.
//   A checked button keeps its down look while the pointer is over it: hover changes nothing on it.
// - Only the left mouse button clicks; the signals come in Qt's order: pressed, released, clicked(bool).
// - Every click starts the shadow; shadowFinished() tells when it has faded.
// - Looks not set through a property follow the widget's palette (light or dark) and font.
// - The icon is QAbstractButton's: drawn at icon().actualSize(iconSize()), at most kMaxIconSide logical pixels a
//   side, 4 pixels in from the left edge (the right edge in a right-to-left layout), with the caption centred in
//   what is left; greyed as Qt greys a disabled icon.

#include <QColor>
#include <QGradient>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <QRegion>
#include <QString>

#include <lustrel/ButtonState.h>

#include <bitset>
#include <memory>

namespace lustrel {

class TButtonCore;
class TCoolGradient;

class Button : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QIcon icon READ icon WRITE setIcon NOTIFY iconChanged)
    Q_PROPERTY(HoverStyle hoverStyle READ hoverStyle WRITE setHoverStyle NOTIFY hoverStyleChanged)
    Q_PROPERTY(EffectStyle effectStyle READ effectStyle WRITE setEffectStyle NOTIFY effectStyleChanged)
    Q_PROPERTY(QString normalGradient READ normalGradient WRITE setNormalGradient NOTIFY normalGradientChanged)
    Q_PROPERTY(QString hoverGradient READ hoverGradient WRITE setHoverGradient NOTIFY hoverGradientChanged)
    Q_PROPERTY(QString downGradient READ downGradient WRITE setDownGradient NOTIFY downGradientChanged)
    Q_PROPERTY(QString disabledGradient READ disabledGradient WRITE setDisabledGradient NOTIFY
                   disabledGradientChanged)
    Q_PROPERTY(QString focusedGradient READ focusedGradient WRITE setFocusedGradient NOTIFY focusedGradientChanged)
    // The gradients again, as Qt's stops, for code and bindings; Designer edits the texts above.
    Q_PROPERTY(QGradientStops normalStops READ normalStops WRITE setNormalStops NOTIFY normalGradientChanged
                   STORED false DESIGNABLE false)
    Q_PROPERTY(QGradientStops hoverStops READ hoverStops WRITE setHoverStops NOTIFY hoverGradientChanged
                   STORED false DESIGNABLE false)
    Q_PROPERTY(QGradientStops downStops READ downStops WRITE setDownStops NOTIFY downGradientChanged
                   STORED false DESIGNABLE false)
    Q_PROPERTY(QGradientStops disabledStops READ disabledStops WRITE setDisabledStops NOTIFY
                   disabledGradientChanged STORED false DESIGNABLE false)
    Q_PROPERTY(QGradientStops focusedStops READ focusedStops WRITE setFocusedStops NOTIFY focusedGradientChanged
                   STORED false DESIGNABLE false)
    Q_PROPERTY(QColor normalFrameColor READ normalFrameColor WRITE setNormalFrameColor NOTIFY normalFrameColorChanged)
    Q_PROPERTY(QColor hoverFrameColor READ hoverFrameColor WRITE setHoverFrameColor NOTIFY hoverFrameColorChanged)
    Q_PROPERTY(QColor downFrameColor READ downFrameColor WRITE setDownFrameColor NOTIFY downFrameColorChanged)
    Q_PROPERTY(QColor disabledFrameColor READ disabledFrameColor WRITE setDisabledFrameColor NOTIFY
                   disabledFrameColorChanged)
    Q_PROPERTY(QColor focusedFrameColor READ focusedFrameColor WRITE setFocusedFrameColor NOTIFY
                   focusedFrameColorChanged)
    Q_PROPERTY(bool showRect READ showRect WRITE setShowRect NOTIFY showRectChanged)
    Q_PROPERTY(bool round READ round WRITE setRound NOTIFY roundChanged)
    Q_PROPERTY(int innerIncrement READ innerIncrement WRITE setInnerIncrement NOTIFY innerIncrementChanged)
    Q_PROPERTY(bool showInner READ showInner WRITE setShowInner NOTIFY showInnerChanged)

public:
    // Unscoped, so that both Button::Zoom (what Designer and uic write) and Button::EffectStyle::Zoom compile.
    enum HoverStyle { Blend, Stretch };
    Q_ENUM(HoverStyle)
    enum EffectStyle { Perspective, Reverse, Zoom, Sine };
    Q_ENUM(EffectStyle)

    // The largest icon side drawn, in logical pixels; a larger iconSize() is drawn at this size.
    static constexpr int kMaxIconSide = 256;

    explicit Button(QWidget* parent = nullptr);
    explicit Button(const QString& text, QWidget* parent = nullptr);
    Button(const QIcon& icon, const QString& text, QWidget* parent = nullptr);
    ~Button() override;

    // The looks, state and animations behind the widget, for tests and tools.
    const TButtonCore& core() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // QAbstractButton's caption and icon, with change signals.
    void setText(const QString& text);
    void setIcon(const QIcon& icon);
    // A pixmap drawn at its own logical size (iconSize() becomes that size); false, and nothing changes, for a
    // pixmap larger than kMaxIconSide a side.
    bool setIcon(const QPixmap& pixmap);

    HoverStyle hoverStyle() const;
    void setHoverStyle(HoverStyle style);
    EffectStyle effectStyle() const;
    void setEffectStyle(EffectStyle style);

    // Gradients as their stored text. A malformed text is refused (false) and the gradient stays as it was;
    // gradientError says in one line what is wrong with a text.
    QString normalGradient() const;
    bool setNormalGradient(const QString& text);
    QString hoverGradient() const;
    bool setHoverGradient(const QString& text);
    QString downGradient() const;
    bool setDownGradient(const QString& text);
    QString disabledGradient() const;
    bool setDisabledGradient(const QString& text);
    QString focusedGradient() const;
    bool setFocusedGradient(const QString& text);
    // Empty for a text the gradients accept, else where the text goes wrong and what was expected there.
    static QString gradientError(const QString& text);
    // The same gradients as Qt's stops: positions 0..1 (held in thousandths), colours. Setting keeps the
    // gradient's direction; stops outside 0..1 are refused (false).
    QGradientStops normalStops() const;
    bool setNormalStops(const QGradientStops& stops);
    QGradientStops hoverStops() const;
    bool setHoverStops(const QGradientStops& stops);
    QGradientStops downStops() const;
    bool setDownStops(const QGradientStops& stops);
    QGradientStops disabledStops() const;
    bool setDisabledStops(const QGradientStops& stops);
    QGradientStops focusedStops() const;
    bool setFocusedStops(const QGradientStops& stops);

    QColor normalFrameColor() const;
    void setNormalFrameColor(const QColor& color);
    QColor hoverFrameColor() const;
    void setHoverFrameColor(const QColor& color);
    QColor downFrameColor() const;
    void setDownFrameColor(const QColor& color);
    QColor disabledFrameColor() const;
    void setDisabledFrameColor(const QColor& color);
    QColor focusedFrameColor() const;
    void setFocusedFrameColor(const QColor& color);

    bool showRect() const;
    void setShowRect(bool show);
    // Rounded corners: the four corner pixels show the parent and take no clicks.
    bool round() const;
    void setRound(bool round);
    // How much lighter the inner frame is than the outer one (0..255). Until set, it follows the palette: the
    // inner frame lifts the outer one up to the palette's light colour, and no further.
    int innerIncrement() const;
    void setInnerIncrement(int increment);
    bool showInner() const;
    void setShowInner(bool show);

signals:
    void shadowFinished();
    void textChanged(const QString& text);
    void iconChanged(const QIcon& icon);
    void hoverStyleChanged(lustrel::Button::HoverStyle style);
    void effectStyleChanged(lustrel::Button::EffectStyle style);
    void normalGradientChanged(const QString& text);
    void hoverGradientChanged(const QString& text);
    void downGradientChanged(const QString& text);
    void disabledGradientChanged(const QString& text);
    void focusedGradientChanged(const QString& text);
    void normalFrameColorChanged(const QColor& color);
    void hoverFrameColorChanged(const QColor& color);
    void downFrameColorChanged(const QColor& color);
    void disabledFrameColorChanged(const QColor& color);
    void focusedFrameColorChanged(const QColor& color);
    void showRectChanged(bool show);
    void roundChanged(bool round);
    void innerIncrementChanged(int increment);
    void showInnerChanged(bool show);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void checkStateSet() override;
    void nextCheckState() override;
    bool hitButton(const QPoint& pos) const override;

private:
    // What the palette decides until a property sets it.
    enum class Look { NormalGradient = 0, NormalFrame = kButtonStateCount, InnerIncrement = 2 * kButtonStateCount,
                      Count };

    struct Host; // the core, its host and the shadow's window, in the source alone
    void RepaintButton();
    void init(const QString& text);
    void syncState();
    void syncCaption();
    void syncIcon();
    bool clickedWithoutStateChange(QEvent* event) const;
    void applyPalette();
    void applyFont();
    void updateShape();
    QString gradient(EButtonState state) const;
    bool setGradient(EButtonState state, const QString& text); // by the user: checked, then kept over the palette
    void storeGradient(EButtonState state, std::shared_ptr<TCoolGradient> gradient);
    bool setStops(EButtonState state, const QGradientStops& stops);
    QGradientStops stops(EButtonState state) const;
    QColor frame(EButtonState state) const;
    void setFrame(EButtonState state, const QColor& color, bool byUser);
    void emitGradientChanged(EButtonState state);
    void emitFrameChanged(EButtonState state);
    QSize iconDrawSize() const;
    QSize contentSize() const;
    QSize measureContent(const QString& caption, QSize icon) const;

    bool m_hovered = false;
    bool m_painting = false;
    bool m_clickPending = false; // a click decided during the input event being handled
    int m_inputDepth = 0;        // input events being handled, one inside another
    bool m_constructed = false;
    std::bitset<size_t(Look::Count)> m_userLooks;
    QString m_caption;    // what the core was last given
    qint64 m_iconKey = 0; // the icon and size the core was last given
    QSize m_iconSize;
    mutable QString m_measuredText; // what contentSize last measured, and its result (invalid: measure again)
    mutable QSize m_measuredIcon;
    mutable QSize m_measured;
    QRegion m_shape;        // where a round button shows; empty for the whole rectangle
    std::unique_ptr<Host> m_host;
};

} // namespace lustrel
