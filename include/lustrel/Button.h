#pragma once
/// \class lustrel::Button
/// The gradient button as a Qt push button. It is a QPushButton (default and autoDefault in dialogs,
/// QDialogButtonBox, QButtonGroup, checkable, autoRepeat, shortcuts and mnemonics, animateClick, Qt's signals and
/// Qt's own accessibility) whose looks, hover fade, click shadow and paint come from the button core.
///
/// - What it shows follows Qt's flags: disabled, then down or checked (the down look), then hovered, then focused.
///   A checked button keeps its down look while the pointer is over it: hover changes nothing on it. A focused
///   button showing another look wears the focused look's frame colour as a two-pixel ring.
/// - As QPushButton: flat (no face at rest), the default button's two-pixel frame, the menu indicator, captions
///   with line breaks.
/// - Only the left mouse button clicks; the signals come in Qt's order: pressed, released, clicked(bool).
/// - Every click starts the shadow on the clicked button alone; shadowFinished() tells when it has faded.
/// - Looks not set through a property follow the widget's palette (light or dark) and font.
/// - The icon is QAbstractButton's: drawn at icon().actualSize(iconSize()), at most kMaxIconSide logical pixels a
///   side, 4 pixels in from the left edge (the right edge in a right-to-left layout), with the caption centred in
///   what is left; greyed as Qt greys a disabled icon.
///
/// Link `Lustrel::widgets`; this header is C++17 and includes nothing of the platform layer.

#include <QByteArray>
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
#include <optional>

namespace lustrel {

class TButtonCore;
struct TButtonTheme;
class TCoolGradient;

class Button : public QPushButton {
    Q_OBJECT
    /// The caption; `&` marks the mnemonic's letter and `&&` shows `&`. See setText().
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    /// QAbstractButton's icon, drawn at iconSize(); see setIcon().
    Q_PROPERTY(QIcon icon READ icon WRITE setIcon NOTIFY iconChanged)
    /// How the hover look fades in; Blend until set.
    Q_PROPERTY(HoverStyle hoverStyle READ hoverStyle WRITE setHoverStyle NOTIFY hoverStyleChanged)
    /// How a click's shadow moves; Perspective until set.
    Q_PROPERTY(EffectStyle effectStyle READ effectStyle WRITE setEffectStyle NOTIFY effectStyleChanged)
    /// The normal look's gradient as its stored text; see setNormalGradient().
    Q_PROPERTY(QString normalGradient READ normalGradient WRITE setNormalGradient NOTIFY normalGradientChanged)
    /// The hover look's gradient as its stored text.
    Q_PROPERTY(QString hoverGradient READ hoverGradient WRITE setHoverGradient NOTIFY hoverGradientChanged)
    /// The down look's gradient as its stored text, shown while pressed or checked.
    Q_PROPERTY(QString downGradient READ downGradient WRITE setDownGradient NOTIFY downGradientChanged)
    /// The disabled look's gradient as its stored text.
    Q_PROPERTY(QString disabledGradient READ disabledGradient WRITE setDisabledGradient NOTIFY
                   disabledGradientChanged)
    /// The focused look's gradient as its stored text.
    Q_PROPERTY(QString focusedGradient READ focusedGradient WRITE setFocusedGradient NOTIFY focusedGradientChanged)
    // The gradients again, as Qt's stops, for code and bindings; Designer edits the texts above.
    /// The normal look's gradient as Qt's stops; see setNormalStops(). Not stored, not in Designer.
    Q_PROPERTY(QGradientStops normalStops READ normalStops WRITE setNormalStops NOTIFY normalGradientChanged
                   STORED false DESIGNABLE false)
    /// The hover look's gradient as Qt's stops.
    Q_PROPERTY(QGradientStops hoverStops READ hoverStops WRITE setHoverStops NOTIFY hoverGradientChanged
                   STORED false DESIGNABLE false)
    /// The down look's gradient as Qt's stops.
    Q_PROPERTY(QGradientStops downStops READ downStops WRITE setDownStops NOTIFY downGradientChanged
                   STORED false DESIGNABLE false)
    /// The disabled look's gradient as Qt's stops.
    Q_PROPERTY(QGradientStops disabledStops READ disabledStops WRITE setDisabledStops NOTIFY
                   disabledGradientChanged STORED false DESIGNABLE false)
    /// The focused look's gradient as Qt's stops.
    Q_PROPERTY(QGradientStops focusedStops READ focusedStops WRITE setFocusedStops NOTIFY focusedGradientChanged
                   STORED false DESIGNABLE false)
    /// The normal look's frame colour; see setNormalFrameColor().
    Q_PROPERTY(QColor normalFrameColor READ normalFrameColor WRITE setNormalFrameColor NOTIFY normalFrameColorChanged)
    /// The hover look's frame colour.
    Q_PROPERTY(QColor hoverFrameColor READ hoverFrameColor WRITE setHoverFrameColor NOTIFY hoverFrameColorChanged)
    /// The down look's frame colour.
    Q_PROPERTY(QColor downFrameColor READ downFrameColor WRITE setDownFrameColor NOTIFY downFrameColorChanged)
    /// The disabled look's frame colour.
    Q_PROPERTY(QColor disabledFrameColor READ disabledFrameColor WRITE setDisabledFrameColor NOTIFY
                   disabledFrameColorChanged)
    /// The focused look's frame colour.
    Q_PROPERTY(QColor focusedFrameColor READ focusedFrameColor WRITE setFocusedFrameColor NOTIFY
                   focusedFrameColorChanged)
    /// Whether the frame is drawn; true until set.
    Q_PROPERTY(bool showRect READ showRect WRITE setShowRect NOTIFY showRectChanged)
    /// Softened corners; false until set.
    Q_PROPERTY(bool round READ round WRITE setRound NOTIFY roundChanged)
    /// How much lighter the inner frame is than the outer one, 0..255.
    Q_PROPERTY(int innerIncrement READ innerIncrement WRITE setInnerIncrement NOTIFY innerIncrementChanged)
    /// Whether the lighter inner frame is drawn inside the frame; true until set.
    Q_PROPERTY(bool showInner READ showInner WRITE setShowInner NOTIFY showInnerChanged)

public:
    /// How the hover look comes in when the pointer enters: 19 ticks of 10 ms, none under reduced motion.
    /// Unscoped, so that both Button::Zoom (what Designer and uic write) and Button::EffectStyle::Zoom compile.
    enum HoverStyle {
        Blend,  ///< The hover look fades in over the whole face.
        Stretch ///< The hover look fades in while it grows from the centre to the whole face.
    };
    Q_ENUM(HoverStyle)
    /// How a click's shadow, a click-through window over the button, moves through its 20 ticks of 10 ms.
    enum EffectStyle {
        Perspective, ///< It grows out from the button while it fades out.
        Reverse,     ///< It starts wide and faint and shrinks onto the button while it grows opaque.
        Zoom,        ///< Opaque, it swells out from the button and back.
        Sine         ///< It swells out and back as Zoom does, faintest when widest.
    };
    Q_ENUM(EffectStyle)

    /// The largest icon side drawn, in logical pixels; a larger iconSize() is drawn at this size.
    static constexpr int kMaxIconSide = 256;

    /// A button without a caption. Its looks follow the palette, its caption the font; the size policy is
    /// QSizePolicy::Minimum wide and QSizePolicy::Fixed high.
    explicit Button(QWidget* parent = nullptr);
    /// A button with the caption `text` (`&` marks the mnemonic).
    explicit Button(const QString& text, QWidget* parent = nullptr);
    /// A button with an icon and a caption.
    Button(const QIcon& icon, const QString& text, QWidget* parent = nullptr);
    /// Ends a running fade and shadow without emitting shadowFinished().
    ~Button() override;

    /// The looks, state and animations behind the widget, for tests and tools. Reading it needs
    /// `<lustrel/ButtonCore.h>` and `Lustrel::lustrel`.
    const TButtonCore& core() const;

    /// QPushButton's size hint in the button's style, around the caption (each of its lines) and icon as the paint
    /// lays them out and the menu indicator's room: the style's margins and least width included.
    QSize sizeHint() const override;
    /// The caption and icon with 4 pixels left and right and 2 above and below.
    QSize minimumSizeHint() const override;

    // QAbstractButton's caption and icon, with change signals.
    /// Sets QAbstractButton's caption and emits textChanged() when it differs. The signal comes only through
    /// this class: QAbstractButton::setText() called on a base-class pointer changes the caption silently.
    void setText(const QString& text);
    /// Sets QAbstractButton's icon and emits iconChanged() when it is another icon (another cache key).
    void setIcon(const QIcon& icon);
    /// A pixmap drawn at its own logical size (iconSize() becomes that size); false, and nothing changes, for a
    /// pixmap larger than kMaxIconSide a side. A null pixmap removes the icon.
    bool setIcon(const QPixmap& pixmap);

    /// How the hover look fades in.
    HoverStyle hoverStyle() const;
    /// Sets how the hover look fades in; emits hoverStyleChanged() on a change.
    void setHoverStyle(HoverStyle style);
    /// How a click's shadow moves.
    EffectStyle effectStyle() const;
    /// Sets how a click's shadow moves, from the next click on; emits effectStyleChanged() on a change.
    void setEffectStyle(EffectStyle style);

    /// \name Gradients as their stored text
    /// A malformed text is refused (false) and the gradient stays as it was; gradientError() says in one line
    /// what is wrong with a text. An accepted text returns true, even when it equals the current one; the look
    /// then no longer follows the palette, and the look's change signal carries the new text when it changed.
    /// An empty text gives the look back to the palette (true). A Qt style sheet's `qlineargradient(...)` that runs
    /// top to bottom or left to right is taken too and kept as its stored text (alpha dropped); one of another
    /// direction or kind is refused. Looks not set are made from the normal one once that is set.
    /// For example `V•2•0•16577000•1000•16643051•`; the text's format is in docs/gradient-text.md.
    /// \{

    /// The normal look's gradient as its stored text.
    QString normalGradient() const;
    /// Sets the normal look's gradient from its stored text; false for a malformed text, which changes nothing.
    bool setNormalGradient(const QString& text);
    /// The hover look's gradient as its stored text.
    QString hoverGradient() const;
    /// Sets the hover look's gradient; false for a malformed text, which changes nothing.
    bool setHoverGradient(const QString& text);
    /// The down look's gradient as its stored text.
    QString downGradient() const;
    /// Sets the down look's gradient; false for a malformed text, which changes nothing.
    bool setDownGradient(const QString& text);
    /// The disabled look's gradient as its stored text.
    QString disabledGradient() const;
    /// Sets the disabled look's gradient; false for a malformed text, which changes nothing.
    bool setDisabledGradient(const QString& text);
    /// The focused look's gradient as its stored text.
    QString focusedGradient() const;
    /// Sets the focused look's gradient; false for a malformed text, which changes nothing.
    bool setFocusedGradient(const QString& text);
    /// Empty for a text the gradients accept, else where the text goes wrong and what was expected there.
    static QString gradientError(const QString& text);
    /// \}

    /// \name Gradients as Qt's stops
    /// The same gradients as Qt's stops: positions 0..1 (held in thousandths), colours. Setting keeps the
    /// gradient's direction; stops outside 0..1 are refused (false), and the gradient stays as it was. A colour's
    /// alpha is not kept. Each stops property shares its change signal with the gradient's text.
    /// \{

    /// The normal look's gradient as Qt's stops.
    QGradientStops normalStops() const;
    /// Sets the normal look's gradient from Qt's stops, rounding positions to thousandths; false for a position
    /// outside 0..1, which changes nothing.
    bool setNormalStops(const QGradientStops& stops);
    /// The hover look's gradient as Qt's stops.
    QGradientStops hoverStops() const;
    /// Sets the hover look's gradient from Qt's stops; false for a position outside 0..1.
    bool setHoverStops(const QGradientStops& stops);
    /// The down look's gradient as Qt's stops.
    QGradientStops downStops() const;
    /// Sets the down look's gradient from Qt's stops; false for a position outside 0..1.
    bool setDownStops(const QGradientStops& stops);
    /// The disabled look's gradient as Qt's stops.
    QGradientStops disabledStops() const;
    /// Sets the disabled look's gradient from Qt's stops; false for a position outside 0..1.
    bool setDisabledStops(const QGradientStops& stops);
    /// The focused look's gradient as Qt's stops.
    QGradientStops focusedStops() const;
    /// Sets the focused look's gradient from Qt's stops; false for a position outside 0..1.
    bool setFocusedStops(const QGradientStops& stops);
    /// \}

    /// \name Frame colours
    /// The colour of each look's frame. Setting one keeps it over the palette's from then on; the colour's alpha is
    /// not kept. The change signal comes when the colour changed.
    /// \{

    /// The normal look's frame colour.
    QColor normalFrameColor() const;
    /// Sets the normal look's frame colour.
    void setNormalFrameColor(const QColor& color);
    /// The hover look's frame colour.
    QColor hoverFrameColor() const;
    /// Sets the hover look's frame colour.
    void setHoverFrameColor(const QColor& color);
    /// The down look's frame colour.
    QColor downFrameColor() const;
    /// Sets the down look's frame colour.
    void setDownFrameColor(const QColor& color);
    /// The disabled look's frame colour.
    QColor disabledFrameColor() const;
    /// Sets the disabled look's frame colour.
    void setDisabledFrameColor(const QColor& color);
    /// The focused look's frame colour.
    QColor focusedFrameColor() const;
    /// Sets the focused look's frame colour.
    void setFocusedFrameColor(const QColor& color);
    /// \}

    /// Whether the frame is drawn. Without it the gradient fills the whole face and there is no inner frame.
    bool showRect() const;
    /// Draws the frame or not; emits showRectChanged() on a change.
    void setShowRect(bool show);
    /// Rounded corners: the four corner pixels show the parent and take no clicks.
    bool round() const;
    /// Rounds the corners or not; emits roundChanged() on a change.
    void setRound(bool round);
    /// How much lighter the inner frame is than the outer one (0..255). Until set, it follows the palette: the
    /// inner frame lifts the outer one up to the palette's light colour, and no further.
    int innerIncrement() const;
    /// Sets how much lighter the inner frame is, clamped to 0..255, and keeps it over the palette's from then
    /// on; emits innerIncrementChanged() with the clamped value on a change.
    void setInnerIncrement(int increment);
    /// Whether the inner frame, one pixel inside the frame, is drawn (only with showRect()).
    bool showInner() const;
    /// Draws the inner frame or not; emits showInnerChanged() on a change.
    void setShowInner(bool show);

    /// The whole look as a theme file's text (docs/themes.md): the looks set on this button, and every option.
    QByteArray theme() const;
    /// Takes a theme whole: what it leaves out follows the palette, or the default for an option; each property
    /// that changes emits its signal. A text that is not a theme changes nothing: false, with `error` (when
    /// given) naming the line and the key.
    bool setTheme(const QByteArray& json, QString* error = nullptr);
    /// Reads a theme file and takes it as setTheme() does; a file that cannot be read or is not a theme changes
    /// nothing: false, with `error` naming the file too.
    bool loadTheme(const QString& path, QString* error = nullptr);

signals:
    /// A click's shadow has ended: after its last tick, when the next click ends it early, or right after the
    /// click under reduced motion. A button destroyed mid-shadow does not emit it.
    void shadowFinished();
    /// The caption changed through setText().
    void textChanged(const QString& text);
    /// The icon changed through setIcon().
    void iconChanged(const QIcon& icon);
    /// The hover style changed.
    void hoverStyleChanged(lustrel::Button::HoverStyle style);
    /// The effect style changed.
    void effectStyleChanged(lustrel::Button::EffectStyle style);
    /// The normal gradient's text changed, by a setter or, while it follows the palette, by a palette change.
    void normalGradientChanged(const QString& text);
    /// The hover gradient's text changed, by a setter or by the palette.
    void hoverGradientChanged(const QString& text);
    /// The down gradient's text changed, by a setter or by the palette.
    void downGradientChanged(const QString& text);
    /// The disabled gradient's text changed, by a setter or by the palette.
    void disabledGradientChanged(const QString& text);
    /// The focused gradient's text changed, by a setter or by the palette.
    void focusedGradientChanged(const QString& text);
    /// The normal frame colour changed, by a setter or, while it follows the palette, by a palette change.
    void normalFrameColorChanged(const QColor& color);
    /// The hover frame colour changed, by a setter or by the palette.
    void hoverFrameColorChanged(const QColor& color);
    /// The down frame colour changed, by a setter or by the palette.
    void downFrameColorChanged(const QColor& color);
    /// The disabled frame colour changed, by a setter or by the palette.
    void disabledFrameColorChanged(const QColor& color);
    /// The focused frame colour changed, by a setter or by the palette.
    void focusedFrameColorChanged(const QColor& color);
    /// showRect() changed.
    void showRectChanged(bool show);
    /// round() changed.
    void roundChanged(bool round);
    /// innerIncrement() changed, by the setter or, until it is set, by the palette.
    void innerIncrementChanged(int increment);
    /// showInner() changed.
    void showInnerChanged(bool show);

protected:
    /// Tracks the pointer, then lets QPushButton handle input; afterwards the look follows Qt's flags and a click
    /// decided during the event casts its shadow.
    bool event(QEvent* event) override;
    /// Paints what the button shows, a running fade included, after catching up with a caption, icon or state
    /// that Qt changed without telling.
    void paintEvent(QPaintEvent* event) override;
    /// Fits the round shape to the new size.
    void resizeEvent(QResizeEvent* event) override;
    /// Follows changes of the enabled state, font, palette and layout direction.
    void changeEvent(QEvent* event) override;
    /// While a mouse button is held, the pointer's place decides the hover look: Qt sends no Leave meanwhile.
    void mouseMoveEvent(QMouseEvent* event) override;
    /// A checked state set by code reaches the look.
    void checkStateSet() override;
    /// Every click Qt decides passes here and casts the shadow: a click by input once its event is handled
    /// (after released() and clicked()), a click by code at once.
    void nextCheckState() override;
    /// Inside the button; with round(), not on its four corner pixels.
    bool hitButton(const QPoint& pos) const override;

private:
    struct Host; // the push button's behaviour over the core, and the effect's window, in the source alone
    void init(const QString& text);
    bool clickedWithoutStateChange(QEvent* event) const;
    void announce(std::bitset<16> changes);
    bool takeTheme(const std::optional<TButtonTheme>& theme, const QString& fault, QString* error);
    QString gradient(EButtonState state) const;
    bool setGradient(EButtonState state, const QString& text); // by the user: checked, then kept over the palette
    bool setStops(EButtonState state, const QGradientStops& stops);
    QGradientStops stops(EButtonState state) const;
    QColor frame(EButtonState state) const;
    void setFrame(EButtonState state, const QColor& color);

    bool m_constructed = false;
    std::unique_ptr<Host> m_host;
};

} // namespace lustrel
