#pragma once
// lustrel::Button: the gradient button as an ordinary Qt widget. It owns one TLustrel whose window fills it,
// so it paints exactly as the control does, and it speaks Qt: a parent widget owns it, layouts size it from its
// caption, and it has signals and properties in Qt types. Alt and the caption's underlined letter click it as
// Space does; when another widget of the window has the same letter, the keys move the focus instead.

#include <QColor>
#include <QGradient>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <bitset>
#include <memory>

class QShortcut;

namespace lustrel {

class TLustrel;

class Button : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(QPixmap icon READ icon WRITE setIcon)
    Q_PROPERTY(HoverStyle hoverStyle READ hoverStyle WRITE setHoverStyle)
    Q_PROPERTY(EffectStyle effectStyle READ effectStyle WRITE setEffectStyle)
    Q_PROPERTY(QString normalGradient READ normalGradient WRITE setNormalGradient)
    Q_PROPERTY(QString hoverGradient READ hoverGradient WRITE setHoverGradient)
    Q_PROPERTY(QString downGradient READ downGradient WRITE setDownGradient)
    Q_PROPERTY(QString disabledGradient READ disabledGradient WRITE setDisabledGradient)
    Q_PROPERTY(QString focusedGradient READ focusedGradient WRITE setFocusedGradient)
    Q_PROPERTY(QGradientStops normalStops READ normalStops WRITE setNormalStops STORED false)
    Q_PROPERTY(QGradientStops hoverStops READ hoverStops WRITE setHoverStops STORED false)
    Q_PROPERTY(QGradientStops downStops READ downStops WRITE setDownStops STORED false)
    Q_PROPERTY(QGradientStops disabledStops READ disabledStops WRITE setDisabledStops STORED false)
    Q_PROPERTY(QGradientStops focusedStops READ focusedStops WRITE setFocusedStops STORED false)
    Q_PROPERTY(QColor normalFrameColor READ normalFrameColor WRITE setNormalFrameColor)
    Q_PROPERTY(QColor hoverFrameColor READ hoverFrameColor WRITE setHoverFrameColor)
    Q_PROPERTY(QColor downFrameColor READ downFrameColor WRITE setDownFrameColor)
    Q_PROPERTY(QColor disabledFrameColor READ disabledFrameColor WRITE setDisabledFrameColor)
    Q_PROPERTY(QColor focusedFrameColor READ focusedFrameColor WRITE setFocusedFrameColor)
    Q_PROPERTY(bool showRect READ showRect WRITE setShowRect)
    Q_PROPERTY(bool round READ round WRITE setRound)
    Q_PROPERTY(int innerIncrement READ innerIncrement WRITE setInnerIncrement)
    Q_PROPERTY(bool showInner READ showInner WRITE setShowInner)

public:
    enum class HoverStyle { Blend, Stretch };
    Q_ENUM(HoverStyle)
    enum class EffectStyle { Perspective, Reverse, Zoom, Sine };
    Q_ENUM(EffectStyle)
    // The looks a palette change leaves alone once set through a property.
    enum class Look { NormalGradient, HoverGradient, DownGradient, DisabledGradient, FocusedGradient,
                      NormalFrame, HoverFrame, DownFrame, DisabledFrame, FocusedFrame, Count };

    explicit Button(QWidget* parent = nullptr);
    explicit Button(const QString& text, QWidget* parent = nullptr);
    ~Button() override;

    // The control behind the widget, owned by it. Handlers set on its events keep working beside the signals.
    TLustrel* control() const { return m_control.get(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    QString text() const;
    void setText(const QString& text);
    QPixmap icon() const;
    // Icons larger than 256×256 are refused (false) and the icon stays as it was.
    bool setIcon(const QPixmap& icon);
    HoverStyle hoverStyle() const;
    void setHoverStyle(HoverStyle style);
    EffectStyle effectStyle() const;
    void setEffectStyle(EffectStyle style);

    // Gradients as their stored text. Malformed text is refused (false) and the gradient stays as it was;
    // gradientError says what is wrong with a text.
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
    // Empty for a text the gradients accept, else the parser's message.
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
    bool round() const;
    void setRound(bool round);
    int innerIncrement() const;
    void setInnerIncrement(int increment);
    bool showInner() const;
    void setShowInner(bool show);

signals:
    // In the control's own order: pressed, clicked, released (a press that leaves the button before its
    // release gives no click); shadowFinished when a click's shadow has faded.
    void pressed();
    void clicked();
    void released();
    void shadowFinished();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Signal { Press, Click, Release, ShadowEnd };
    struct Hook;

    void adoptHandlers();
    void updateMnemonic();
    void clickByMnemonic();
    void onControlEvent(Signal signal);
    void applyPalette();
    void applyFont();
    bool setUserGradient(Look look, const QString& text);
    void setUserFrame(Look look, const QColor& color);
    bool setGradient(Look look, const QString& text);
    void setFrame(Look look, const QColor& color);
    QColor frame(Look look) const;
    QString gradient(Look look) const;
    QGradientStops stops(Look look) const;
    bool setUserStops(Look look, const QGradientStops& stops);
    QSize contentSize() const;

    std::unique_ptr<TLustrel> m_control;
    std::bitset<size_t(Look::Count)> m_userLooks;
    QShortcut* m_mnemonic = nullptr;
    bool m_down = false;
};

} // namespace lustrel
