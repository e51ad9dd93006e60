#pragma once
// What the Qt Quick tests reach beyond QML: the manual clock, the motion and helper-window switches, what a
// button's animations and shadow window are doing, accessibility as a client sees it, and the render tool's
// pictures of the same looks to compare with.

#include "Render.h"

#include <QColor>
#include <QHash>
#include <QJSValue>
#include <QObject>
#include <QPalette>
#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

class QQuickItem;

namespace lustrel::quick {
class QuickButton;
}

class TestHook : public QObject {
    Q_OBJECT
public:
    TestHook();
    ~TestHook() override;

    // Time on the manual clock that every animation runs on during the tests.
    Q_INVOKABLE void advance(int milliseconds);
    // true / false, or null for the environment's answer.
    Q_INVOKABLE void setReducedMotion(const QVariant& reduced);
    // "toplevel", "overlay", or "" for the session's own.
    Q_INVOKABLE void forceHelperHost(const QString& host);
    Q_INVOKABLE int helperWindowCount() const;
    // The application's palette made from this button colour (its other roles derived from it), or the
    // palette the run started with for null.
    Q_INVOKABLE void setApplicationButtonColor(const QVariant& button);

    // The graphics API the item's window renders with ("opengl", "software", ...), once it has rendered, and
    // the one this run expects (LUSTREL_EXPECT_BACKEND, else "software"): a run on OpenGL must not pass on a
    // silent fallback.
    Q_INVOKABLE QString graphicsApi(QQuickItem* item) const;
    Q_INVOKABLE QString expectedBackend() const;
    // Textures the buttons have made from pictures so far, and the shared looks' textures alive now.
    Q_INVOKABLE double textureUploads() const;
    Q_INVOKABLE int liveLookTextures() const;

    Q_INVOKABLE bool fading(QQuickItem* button) const;
    Q_INVOKABLE bool shadowing(QQuickItem* button) const;
    Q_INVOKABLE int shadowStep(QQuickItem* button) const;
    Q_INVOKABLE QString coreState(QQuickItem* button) const;
    // The helper window of a running shadow: {shown, x, y, width, height, alpha, clickThrough}; {} for none.
    Q_INVOKABLE QVariantMap shadowWindow(QQuickItem* button) const;
    Q_INVOKABLE bool sceneShadowShown(QQuickItem* button) const;

    // The accessible interface of an item, as a client reads it: {role, name, actions, checked}.
    Q_INVOKABLE QVariantMap accessible(QQuickItem* item) const;
    Q_INVOKABLE void accessibleAction(QQuickItem* item, const QString& action);

    // The looks of a button of the tests' form (see Looks.form), set through the item's properties.
    Q_INVOKABLE void applyForm(QQuickItem* button, const QString& name);
    Q_INVOKABLE QColor formColor() const;
    // A place for grabbed pictures, and the first difference between one and the render tool's look of the
    // named button ("" when they are equal); ticks 1..19 of the hover fade.
    Q_INVOKABLE QString picturePath(const QString& name) const;
    // The item's device pixels from a grab of its window, saved at `path`: Qt 6.4's grabImage() cuts the item's
    // logical rectangle out of the device-pixel grab, which is right only at ratio 1.
    Q_INVOKABLE bool grabDevicePixels(QQuickItem* item, const QString& path) const;
    Q_INVOKABLE QString compareLook(const QString& picture, const QString& name, const QString& state);
    Q_INVOKABLE QString compareHoverFrame(const QString& picture, const QString& name, int tick);

private:
    std::unique_ptr<lustrel::TManualClock> m_clock;
    std::optional<QPalette> m_startPalette;
    std::string m_form;
    QTemporaryDir m_pictures; // one per run: the runs at two ratios may go side by side
    QHash<QString, std::vector<render::Frame>> m_hoverFrames;
};
