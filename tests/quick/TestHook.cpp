/*
 * Gives Qt Quick tests a C++ object that drives time and global settings, reads a button's inner
 * state and checks pictures pixel by pixel. The constructor sets up the manual clock and reads the
 * form text, from which both the item's properties and the expected pictures are later made. A
 * picture check runs in steps: applyForm copies a form button's looks onto the item,
 * grabDevicePixels saves what the window shows, and compareLook or compareHoverFrame renders the
 * same form button and passes both to Compare. State queries go through Button and return a
 * neutral value when the item is not a QuickButton.
 */
#include "TestHook.h"

#include "QuickButton.h"
#include "HelperWindows_p.h"
#include "SharedLooks.h"

#include <lustrel/windows/Motion.h>

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QWidget>

using namespace lustrel;
using lustrel::quick::QuickButton;

namespace {

// Null for a null item as well as for one of another type, so callers test the result before they
// reach for the core.
QuickButton* Button(QQuickItem* item)
{
    return qobject_cast<QuickButton*>(item);
}

// Returns an empty string for equal pictures, otherwise a message on the first difference,
// searched row by row from the top left.
QString Compare(const QString& path, const QImage& expected)
{
    // A file that is absent or unreadable gives a null image, which stays null through the
    // conversion and is caught by the next check.
    const QImage actual = QImage(path).convertToFormat(QImage::Format_RGB32);
    if (actual.isNull()) return QStringLiteral("no picture at ") + path;
    // Sizes must match before the loops, which use the actual picture's coordinates to read both
    // images.
    if (actual.size() != expected.size())
        return QStringLiteral("size %1x%2, expected %3x%4")
            .arg(actual.width()).arg(actual.height()).arg(expected.width()).arg(expected.height());
    // Alpha is forced to opaque on both sides, so only colour counts: 0x00102030 and 0xFF102030
    // are equal.
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if ((actual.pixel(x, y) | 0xFF000000u) != (expected.pixel(x, y) | 0xFF000000u))
                return QStringLiteral("pixel (%1, %2) is #%3, expected #%4")
                    .arg(x).arg(y).arg(actual.pixel(x, y) & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                    .arg(expected.pixel(x, y) & 0xFFFFFF, 6, 16, QLatin1Char('0'));
    return {};
}

} // namespace

TestHook::TestHook() : m_clock(std::make_unique<TManualClock>())
{
    // If the form cannot be opened, m_form stays empty and nothing is reported here.
    QFile form(QStringLiteral(LUSTREL_QUICK_TEST_FORM));
    if (form.open(QIODevice::ReadOnly)) m_form = form.readAll().toStdString();
}

TestHook::~TestHook() = default;

void TestHook::setApplicationButtonColor(const QVariant& button)
{
    // Saved on the first call only, before any change, so later calls cannot overwrite the palette
    // to go back to.
    if (!m_startPalette) m_startPalette = QGuiApplication::palette();
    const QColor color = button.value<QColor>();
    // A null variant converts to an invalid colour, and that is what selects the saved palette.
    QGuiApplication::setPalette(color.isValid() ? QPalette(color) : *m_startPalette);
}

QString TestHook::graphicsApi(QQuickItem* item) const
{
    if (!item || !item->window() || !item->window()->rendererInterface()) return {};
    switch (item->window()->rendererInterface()->graphicsApi()) {
    case QSGRendererInterface::Software: return QStringLiteral("software");
    case QSGRendererInterface::OpenGL: return QStringLiteral("opengl");
    case QSGRendererInterface::Vulkan: return QStringLiteral("vulkan");
    default: return QStringLiteral("other");
    }
}

QString TestHook::expectedBackend() const
{
    // A variable set to an empty string counts as unset.
    const QString expected = qEnvironmentVariable("LUSTREL_EXPECT_BACKEND");
    return expected.isEmpty() ? QStringLiteral("software") : expected;
}

double TestHook::textureUploads() const
{
    return double(lustrel::quick::TextureUploads());
}

int TestHook::liveLookTextures() const
{
    return lustrel::quick::LiveLookTextures();
}

void TestHook::advance(int milliseconds)
{
    // Negative values are raised to 0 first; cast directly, -1 would become an advance of
    // 4294967295 ms.
    m_clock->Advance(uint32_t(std::max(milliseconds, 0)));
}

void TestHook::setReducedMotion(const QVariant& reduced)
{
    SetReducedMotion(reduced.isNull() ? std::nullopt : std::optional<bool>(reduced.toBool()));
}

void TestHook::forceHelperHost(const QString& host)
{
    // Static because its address is handed over below and must stay valid after this call returns.
    static THelperWindowHost forced;
    if (host.isEmpty()) {
        SetHelperWindowHostOverride(nullptr);
        return;
    }
    // Any non-empty name other than "overlay" selects the top-level host.
    forced = host == QLatin1String("overlay") ? THelperWindowHost::Overlay : THelperWindowHost::TopLevel;
    SetHelperWindowHostOverride(&forced);
}

int TestHook::helperWindowCount() const { return HelperWindowCount(); }

bool TestHook::fading(QQuickItem* button) const { return Button(button) && Button(button)->core().Fading(); }
bool TestHook::shadowing(QQuickItem* button) const { return Button(button) && Button(button)->core().Shadowing(); }
int TestHook::shadowStep(QQuickItem* button) const { return Button(button) ? Button(button)->core().ShadowStep() : -1; }

QString TestHook::coreState(QQuickItem* button) const
{
    if (!Button(button)) return {};
    static const char* const names[] = {"normal", "hover", "down", "disabled", "focused"};
    // The state's number is the index, so the names must keep the order of the state values, and a
    // new state needs a name here.
    return QString::fromLatin1(names[Button(button)->core().State()]);
}

QVariantMap TestHook::shadowWindow(QQuickItem* button) const
{
    const HWND window = Button(button) ? Button(button)->shadowWindow() : nullptr;
    TRect rect;
    BYTE alpha = 0;
    if (!window || !GetWindowRect(window, &rect) || !GetLayeredWindowAttributes(window, nullptr, &alpha, nullptr))
        return {};
    const QWidget* host = HelperWindowHostWidget(window);
    // False for a host that is not a window of its own, whatever its attributes; a top-level one
    // needs both the widget attribute and the window flag.
    const bool clickThrough = host && host->isWindow() && host->testAttribute(Qt::WA_TransparentForMouseEvents) &&
                              host->windowFlags().testFlag(Qt::WindowTransparentForInput);
    return {{"shown", IsWindowVisible(window)}, {"x", rect.Left}, {"y", rect.Top}, {"width", rect.Width()},
            {"height", rect.Height()}, {"alpha", int(alpha)}, {"topLevel", host && host->isWindow()},
            {"clickThrough", clickThrough}};
}

bool TestHook::sceneShadowShown(QQuickItem* button) const
{
    return Button(button) && Button(button)->sceneShadowShown();
}

QVariantMap TestHook::accessible(QQuickItem* item) const
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(item);
    if (!face) return {};
    QStringList actions;
    if (QAccessibleActionInterface* action = face->actionInterface()) actions = action->actionNames();
    return {{"role", int(face->role())}, {"name", face->text(QAccessible::Name)}, {"actions", actions},
            {"checked", bool(face->state().checked)}, {"checkable", bool(face->state().checkable)}};
}

void TestHook::accessibleAction(QQuickItem* item, const QString& action)
{
    if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(item))
        if (QAccessibleActionInterface* actions = face->actionInterface()) actions->doAction(action);
}

void TestHook::applyForm(QQuickItem* item, const QString& name)
{
    // The control and font references below point into this stage, so it has to live until the end
    // of the function.
    render::Stage stage(m_form, name.toStdString());
    const TLustrel& control = stage.Button();
    const TFont& font = *control.Font();
    QFont qfont(QString::fromStdString(font.Name()));
    // The form's font height is expected to be negative: -13 becomes a pixel size of 13.
    qfont.setPixelSize(-font.Height());
    qfont.setBold(font.Style() & fsBold);
    qfont.setItalic(font.Style() & fsItalic);
    const QVariantMap properties{
        {"width", control.Width()},
        {"height", control.Height()},
        {"text", QString::fromStdString(control.Caption())},
        {"font", qfont},
        {"textColor", ToQColor(font.Color())},
        {"hoverStyle", int(control.HoverStyle())},
        {"effectStyle", int(control.EffectStyle())},
        {"normalGradient", QString::fromStdString(control.NormalGradient()->StoredString())},
        {"hoverGradient", QString::fromStdString(control.HoverGradient()->StoredString())},
        {"downGradient", QString::fromStdString(control.DownGradient()->StoredString())},
        {"disabledGradient", QString::fromStdString(control.DisabledGradient()->StoredString())},
        {"focusedGradient", QString::fromStdString(control.FocusedGradient()->StoredString())},
        {"normalFrameColor", ToQColor(control.NormalRect())},
        {"hoverFrameColor", ToQColor(control.HoverRect())},
        {"downFrameColor", ToQColor(control.DownRect())},
        {"disabledFrameColor", ToQColor(control.DisabledRect())},
        {"focusedFrameColor", ToQColor(control.FocusedRect())},
        {"showRect", control.ShowRect()},
        {"round", control.Round()},
        {"innerIncrement", control.InnerIncrement()},
        {"showInner", control.ShowInner()},
        {"enabled", control.Enabled()},
    };
    // The map iterates in key order, not in the order listed above: "disabledFrameColor" is set
    // first and "width" last. The result of setProperty is ignored, so a misspelt key would go
    // unnoticed here.
    for (auto it = properties.begin(); it != properties.end(); ++it) item->setProperty(qPrintable(it.key()), it.value());
    QImage icon;
    // The QImage only wraps the graphic's pixels, four bytes each, so a 16-pixel row is 64 bytes;
    // copy() gives it its own data before the stage goes.
    if (const auto* graphic = dynamic_cast<const TIcon*>(control.Icon()->Graphic()); graphic && !graphic->Empty())
        icon = QImage(reinterpret_cast<const uchar*>(graphic->Pixels().data()), graphic->Width(), graphic->Height(),
                      graphic->Width() * 4, QImage::Format_ARGB32_Premultiplied).copy();
    // Set even when null, so that a form button without an icon clears the one from an earlier
    // call.
    item->setProperty("icon", icon);
}

QColor TestHook::formColor() const
{
    return QColor::fromRgb(render::Stage(m_form, "Stretched").FormPixel());
}

QString TestHook::picturePath(const QString& name) const
{
    // Only builds the path; the directory and its pictures are removed along with this object.
    return m_pictures.filePath(name + QStringLiteral(".png"));
}

bool TestHook::grabDevicePixels(QQuickItem* item, const QString& path) const
{
    if (!item || !item->window()) return false;
    const QImage grab = item->window()->grabWindow();
    // The software backend's grab carries no ratio of its own.
    const qreal ratio = qreal(grab.width()) / item->window()->width();
    const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    // Scales the item's scene rectangle to device pixels: with a 300-pixel grab of a 200-wide
    // window the ratio is 1.5, so an item at x 10 and 40 wide is cut at 15, 60 wide.
    const QRect device(qRound(scene.x() * ratio), qRound(scene.y() * ratio), qRound(scene.width() * ratio),
                       qRound(scene.height() * ratio));
    return grab.copy(device).save(path);
}

QString TestHook::compareLook(const QString& picture, const QString& name, const QString& state)
{
    const std::optional<render::Look> look = ButtonStateFromName(state.toStdString());
    if (!look) return QStringLiteral("no look named ") + state;
    QImage expected = render::RenderLook(m_form, name.toStdString(), *look);
    // The render tool's single look leaves out the window's shape: a round button's window shows the form at
    // its four corner pixels.
    const render::Stage stage(m_form, name.toStdString());
    if (const_cast<render::Stage&>(stage).Button().Round()) {
        const double ratio = stage.Ratio();
        const int width = int(expected.width() / ratio), height = int(expected.height() / ratio);
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x) {
                // Every device pixel of a logical corner is replaced: at ratio 2 an 80-pixel row
                // is 40 logical pixels wide, and device columns 78 and 79 both map to logical 39,
                // making each corner a 2 by 2 block.
                const int logicalX = int(x / ratio), logicalY = int(y / ratio);
                if ((logicalX == 0 || logicalX == width - 1) && (logicalY == 0 || logicalY == height - 1))
                    expected.setPixel(x, y, stage.FormPixel());
            }
    }
    return Compare(picture, expected);
}

QString TestHook::compareHoverFrame(const QString& picture, const QString& name, int tick)
{
    auto frames = m_hoverFrames.find(name);
    // All frames of a button are rendered once and kept by name, which holds because m_form does
    // not change after construction.
    if (frames == m_hoverFrames.end()) frames = m_hoverFrames.insert(name, render::HoverFrames(m_form, name.toStdString()));
    // Ticks count from 1 and frames from 0, so tick 1 is frame 0; testing for less than 1 first
    // keeps negatives out of the unsigned cast.
    if (tick < 1 || size_t(tick) > frames->size()) return QStringLiteral("no tick %1").arg(tick);
    return Compare(picture, (*frames)[size_t(tick - 1)].Image);
}
