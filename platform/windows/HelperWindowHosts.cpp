#include "HelperWindows_p.h"
#include "x11/X11_p.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>

#include <cstdlib>
#include <string>

namespace lustrel {

namespace {

QRect ToQRect(const TRect& rect) { return QRect(rect.Left, rect.Top, rect.Width(), rect.Height()); }

QRect ScreenArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry() : QRect();
}

// Top-level host ------------------------------------------------------------------------------------------------

// A translucent window the window manager does not manage. It keeps one size while the updates fit inside it
// (resizing a top-level window every tick costs several times a repaint, in the compositor as well) and draws
// each update's rectangle with its opacity in per-pixel alpha.
class TLayeredHostWidget final : public QWidget {
public:
    explicit TLayeredHostWidget(const THelperWindow& window)
        : QWidget(nullptr, Qt::ToolTip | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint |
                               Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus),
          FWindow(window)
    {
        // Without the explicit stays-on-top hint Qt re-creates the X window on first show, and the new one
        // loses its empty input region.
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_QuitOnClose, false);
        setFocusPolicy(Qt::NoFocus);
        setWindowTitle(QString::fromStdString(window.Title));
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(event->rect(), Qt::transparent);
        if (FWindow.Content.isNull()) return;
        const QRect area = ToQRect(FWindow.Rect).translated(-geometry().topLeft());
        painter.setClipRect(area);
        painter.setOpacity(FWindow.Alpha / 255.0);
        painter.drawImage(area.topLeft(), FWindow.Content);
    }

private:
    const THelperWindow& FWindow;
};

class TTopLevelView final : public THelperView {
public:
    void Present(const THelperWindow& window) override
    {
        const QRect screen = ScreenArea();
        const QRect rect = ToQRect(window.Rect);
        const QRect visible = rect & screen;
        if (window.Shown && !FHost) {
            // The native window is made when the window is shown, ahead of its first update, so that the first
            // tick only maps it: making one takes milliseconds, more than a tick may lose.
            FHost = std::make_unique<TLayeredHostWidget>(window);
            FHost->winId();
        }
        if (!window.Shown || window.Content.isNull() || visible.isEmpty()) {
            if (FHost) FHost->hide();
            FDrawn = QRect();
            return;
        }
        bool placed = false;
        if (!FHostRect.contains(visible)) {
            // Twice the rectangle around its centre leaves room for a growing shadow; the screen bounds it.
            FHostRect = QRect(rect.x() - rect.width() / 2, rect.y() - rect.height() / 2, rect.width() * 2,
                              rect.height() * 2) & screen;
            FHost->setGeometry(FHostRect);
            placed = true;
        }
        const QRect dirty = (FDrawn | rect).translated(-FHostRect.topLeft());
        FDrawn = rect;
        if (!FHost->isVisible()) FHost->show();
        else if (placed) FHost->repaint(); // the new place and its content go out in one flush
        else FHost->update(dirty);
    }

    QWidget* Widget() const override { return FHost && FHost->isVisible() ? FHost.get() : nullptr; }

private:
    std::unique_ptr<TLayeredHostWidget> FHost;
    QRect FHostRect; // global
    QRect FDrawn;    // global rectangle of the content last drawn
};

// Overlay host --------------------------------------------------------------------------------------------------

// Drawn inside the application's window, over what lies beneath, with the update's opacity.
class TOverlayWidget final : public QWidget {
public:
    TOverlayWidget(const THelperWindow& window, QWidget* parent) : QWidget(parent), FWindow(window)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (FWindow.Content.isNull()) return;
        QPainter painter(this);
        painter.setOpacity(FWindow.Alpha / 255.0);
        painter.drawImage(mapFromGlobal(QPoint(FWindow.Rect.Left, FWindow.Rect.Top)), FWindow.Content);
    }

private:
    const THelperWindow& FWindow;
};

QRect GlobalRect(const QWidget* widget) { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); }

bool CanCarryOverlay(const QWidget* widget, QPoint point)
{
    if (!widget || !widget->isVisible() || widget->isMinimized()) return false;
    if (dynamic_cast<const THelperWindow*>(widget) || dynamic_cast<const TLayeredHostWidget*>(widget)) return false;
    const Qt::WindowType type = widget->windowType();
    if (type == Qt::ToolTip || type == Qt::Popup) return false;
    return GlobalRect(widget).contains(point);
}

QWidget* TopLevelBeneath(QPoint point)
{
    if (QWidget* active = QApplication::activeWindow(); CanCarryOverlay(active, point)) return active;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (CanCarryOverlay(widget, point)) return widget;
    return nullptr;
}

class TOverlayView final : public THelperView {
public:
    ~TOverlayView() override { delete FOverlay.data(); }

    void Present(const THelperWindow& window) override
    {
        const QRect rect = ToQRect(window.Rect);
        QWidget* top = nullptr;
        if (window.Shown && !window.Content.isNull() && !rect.isEmpty()) {
            const QPoint centre = rect.center();
            top = FOverlay && CanCarryOverlay(FOverlay->parentWidget(), centre) ? FOverlay->parentWidget()
                                                                               : TopLevelBeneath(centre);
        }
        const QRect local = top ? QRect(top->mapFromGlobal(rect.topLeft()), rect.size()) & top->rect() : QRect();
        if (local.isEmpty()) {
            if (FOverlay) FOverlay->hide();
            return;
        }
        if (!FOverlay) FOverlay = new TOverlayWidget(window, top);
        else if (FOverlay->parentWidget() != top) FOverlay->setParent(top);
        FOverlay->setGeometry(local);
        if (top->children().constLast() != FOverlay.data()) FOverlay->raise();
        FOverlay->show();
        FOverlay->update();
    }

    QWidget* Widget() const override { return FOverlay && FOverlay->isVisible() ? FOverlay.data() : nullptr; }

private:
    QPointer<TOverlayWidget> FOverlay; // the top-level window may go first and take it along
};

} // namespace

// Detection -----------------------------------------------------------------------------------------------------

THelperWindowHost DetectHelperWindowHost()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen")) return THelperWindowHost::TopLevel;
    if (platform == QLatin1String("xcb") && X11CompositorRunning()) return THelperWindowHost::TopLevel;
    return THelperWindowHost::Overlay;
}

std::unique_ptr<THelperView> MakeTopLevelView()
{
    if (auto view = MakeX11View()) return view;
    return std::make_unique<TTopLevelView>();
}
std::unique_ptr<THelperView> MakeOverlayView() { return std::make_unique<TOverlayView>(); }

} // namespace lustrel
