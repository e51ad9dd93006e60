#pragma once
// The gradient button's behaviour for one QPushButton, whoever made it: facts from QAbstractButton's flags, the
// pointer, the hover fade and the click effect on the core, the effect's window, the paint with Qt's adornments
// (flat, default, menu indicator, focus on a pressed face) and QPushButton's size rules in the button's style.
// lustrel::Button owns one over itself; the `lustrel` style attaches one to each push button it polishes.

#include <lustrel/ButtonCore.h>
#include <lustrel/QtLooks.h>
#include <lustrel/ShadowWindow.h>

#include <QEvent>
#include <QPushButton>
#include <QRegion>
#include <QSize>
#include <QString>

class QMouseEvent;
class QPainter;
class QStyle;

namespace lustrel {

class PushFace : public TButtonHost {
public:
    explicit PushFace(QPushButton& button);
    // Ends a running fade and effect without telling anyone: the button may be half destroyed already.
    ~PushFace() override;
    PushFace(const PushFace&) = delete;
    PushFace& operator=(const PushFace&) = delete;

    QPushButton& Widget() const { return FButton; }
    TButtonCore& Core() { return FCore; }
    const TButtonCore& Core() const { return FCore; }
    TFaceLooks& Looks() { return FLooks; }
    const TFaceLooks& Looks() const { return FLooks; }

    // The core's facts from the button's flags and the pointer.
    void Sync();
    bool Hovered() const { return FHovered; }
    void SetHovered(bool hovered);
    // While a mouse button is held Qt sends no Leave: the pointer's place stands in for it.
    void PointerMoved(const QMouseEvent& event);

    // A face that wraps the button's input handling brackets it, so that a click decided meanwhile casts its
    // effect once the event is handled (after released() and clicked()); outside input it is cast at once.
    // EndInput's `clicked` adds a click Qt decided without saying so.
    void BeginInput() { ++FInputDepth; }
    void EndInput(bool clicked);
    void ClickDecided();
    // Qt asks the checked button of an exclusive group for its next check state when another button of the group
    // becomes checked: that is no click of its own. True when that is what a nextCheckState() now is.
    bool UncheckedByGroup() const;

    // What the button's events change before or after the button handles them; FilterEvent is the whole of it for
    // a button the face does not wrap (always false: the button still handles the event).
    // An enabled, font, palette or layout direction change; says which looks the palette changed.
    TLookChanges Changed(QEvent::Type type);
    void Resized();
    bool FilterEvent(QEvent* event);
    // Repaints and reshapes for changed looks.
    void Apply(TLookChanges changes);

    bool HitButton(const QPoint& pos) const;
    // Paints what the button shows now, a running fade included, after catching up with what Qt changed without
    // telling (caption, icon, flags).
    void Paint(QPainter& painter);

    // The caption and icon as the paint lays them out (and the menu indicator's room).
    QSize ContentSize() const;
    // QPushButton's rules in the button's style, around ContentSize().
    QSize SizeHint() const;
    // The content with 4 pixels left and right and 2 above and below.
    QSize MinimumSizeHint() const;

    // TButtonHost
    int ButtonWidth() const override { return FButton.width(); }
    int ButtonHeight() const override { return FButton.height(); }
    double DevicePixelRatio() const override { return FButton.devicePixelRatioF(); }
    bool ButtonFocused() const override { return FButton.hasFocus(); }
    void RepaintButton() override;
    void ShownChanged() override { FButton.update(); }
    bool FadesIn() const override { return !FButton.isFlat(); }
    void ShadowShow() override { FShadow.Show(); }
    void ShadowFrame(const TRect& area, HDC source, uint8_t opacity) override;
    void ShadowHide() override { FShadow.Hide(); }
    std::string TraceName() const override { return FButton.objectName().toStdString(); }

    QSize IconDrawSize() const;
    void SyncCaption();

private:
    void SyncIcon();
    void SyncRoom();
    void ApplyFont();
    void UpdateShape();
    void PaintBare(QPainter& painter, int width, int height) const;
    void PaintAdornments(QPainter& painter, int width, int height) const;
    int MenuRoom() const;

    QPushButton& FButton;
    TShadowWindow FShadow; // before the core, which may end an effect as it goes
    TButtonCore FCore{*this};
    TFaceLooks FLooks{FCore};
    bool FHovered = false;
    bool FPainting = false;
    bool FClickPending = false; // a click decided during the input event being handled
    int FInputDepth = 0;        // input events being handled, one inside another
    QString FCaption;           // what the core was last given
    qint64 FIconKey = 0;        // the icon and size the core was last given
    QSize FIconSize;
    bool FIconGiven = false;
    mutable QString FMeasuredText; // what ContentSize last measured, and its result (invalid: measure again)
    mutable QSize FMeasuredIcon;
    mutable int FMeasuredRoom = 0;
    mutable QSize FMeasured;
    mutable QSize FHint; // what SizeHint last gave, and what the style was asked with (invalid: ask again)
    mutable QSize FHintContent;
    mutable QSize FHintIconSize;
    mutable const QStyle* FHintStyle = nullptr;
    mutable int FHintFeatures = 0;
    mutable bool FHintCaptioned = false;
    mutable bool FHintIconed = false;
    QRegion FShape; // where a round button shows; empty for the whole rectangle
};

} // namespace lustrel
