/*
 * Draws pictures of a form's buttons by driving the controls with messages, key events and a
 * manual clock, then copying their pixels into images. A Stage reads the form anew, brings one
 * button to a state and gives either a fresh painting or its current surface. RenderLook and the
 * two frame functions each build their own Stage, so no button state carries over between
 * pictures; RenderWindow and Describe read a whole form without a Stage. Frames come back in tick
 * order, and ContactSheet lays them out side by side. Failures leave as exceptions.
 */
#include "Render.h"

#include <lustrel/QtLooks.h>
#include <lustrel/components/FormReader.h>
#include <lustrel/components/Registry.h>
#include <lustrel/components/Resources.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QSaveFile>
#include <QScreen>
#include <QWidget>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <regex>
#include <set>

using namespace lustrel;

namespace render {

namespace {

// One channel after channel of `over` with opacity alpha/255 on `under`, rounded.
uint32_t BlendPixel(uint32_t over, uint32_t under, int alpha)
{
    uint32_t out = 0xFF000000u;
    for (int shift : {0, 8, 16}) {
        const int s = int(over >> shift) & 0xFF, d = int(under >> shift) & 0xFF;
        // Adding 127 before dividing by 255 rounds to the nearest value: 200 over 101 at alpha 128
        // is 38427 / 255 = 150.7, which becomes 151 where plain integer division would give 150.
        out |= uint32_t((s * alpha + d * (255 - alpha) + 127) / 255) << shift;
    }
    return out;
}

// Checks the button's own size as well as a requested one, since a description can hold any
// number. Both 1 and kMaxSide are allowed.
void CheckSide(const std::string& what, int side)
{
    if (side < 1 || side > kMaxSide)
        throw Exception(what + " " + std::to_string(side) + " is outside 1.." + std::to_string(kMaxSide));
}

} // namespace

void CheckPicture(int64_t logicalPixels, double ratio, int64_t limit)
{
    // The ratio applies to each side, hence its square: 100 × 100 logical pixels at ratio 2 are
    // 40000 device pixels. A count equal to the limit passes.
    const auto pixels = int64_t(double(logicalPixels) * ratio * ratio);
    if (pixels > limit)
        throw Exception("the picture would hold " + std::to_string(pixels) + " device pixels, more than " +
                        std::to_string(limit) + ": take a smaller size or scale, or fewer ticks");
}

std::optional<double> ParseScale(const std::string& text)
{
    bool ok = false;
    const double ratio = QString::fromStdString(text).toDouble(&ok);
    // NaN compares false with both bounds and would slip through them, so finiteness is tested
    // separately.
    if (!ok || !std::isfinite(ratio) || ratio < 1 || ratio > kMaxScale) return std::nullopt;
    return ratio;
}

// Stage ----------------------------------------------------------------------------------------------------------

Stage::Stage(std::string_view description, const std::string& buttonName, QSize size)
{
    // Comes before the description is read, so that the reader knows the class when it meets a
    // button.
    RegisterClass(TLustrel::ComponentClass());
    FForm = std::make_unique<TDescribedForm>(description);
    // A component of another class under this name gives null just as a missing one does, so both
    // end in the exception below.
    FButton = dynamic_cast<TLustrel*>(FForm->FindComponent(buttonName));
    if (!FButton) throw Exception("No TLustrel named " + buttonName + " in the description");
    // QSize counts as empty when either side is zero or less, so a size with one bad side falls
    // back to the button's own width and height together.
    const int width = size.isEmpty() ? FButton->Width() : size.width();
    const int height = size.isEmpty() ? FButton->Height() : size.height();
    CheckSide(buttonName + ": width", width);
    CheckSide(buttonName + ": height", height);
    // The bounds are settled first, then the windows are created, then the button repaints. Shown
    // copies the button's surface without painting, so it relies on this repaint.
    FButton->SetBounds(FButton->Left(), FButton->Top(), width, height);
    FForm->CreateHandleTree();
    FButton->Repaint();
}

Stage::~Stage() = default;

uint32_t Stage::FormPixel() const
{
    return PixelFromRGB(ColorToRGB(FForm->Color()));
}

void Stage::Press()
{
    // sendEvent delivers straight to the button's widget and returns once the event is handled, so
    // delivery needs neither focus nor an active window. The key stays down until Release, which
    // is how Reach holds the down look.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(FButton->Widget(), &press);
}

void Stage::Release()
{
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(FButton->Widget(), &release);
}

// Expects a fresh stage: each case only adds its own input and undoes nothing, so asking for
// bsNormal after bsHover leaves the button hovered.
void Stage::Reach(Look look)
{
    switch (look) {
    case bsNormal: break;
    case bsHover:
        FButton->Perform(CM_MOUSEENTER, 0, 0);
        // Stops as soon as the fade is over. The bound of kTicks + 1 steps ends the loop even if
        // Fading() stays true.
        for (int tick = 0; tick <= kTicks && FButton->Core().Fading(); ++tick) FClock.Advance(kTickMs);
        break;
    case bsDown: Press(); break;
    case bsDisabled: FButton->SetEnabled(false); break;
    case bsFocused: FButton->Perform(WM_SETFOCUS, 0, 0); break;
    }
}

double Stage::Ratio() const
{
    return FButton->Surface().Ratio();
}

// Paints anew into a bitmap of its own, while Shown copies what the button has already painted.
// The form colour goes in before PaintCanvas, so whatever the button leaves unpainted shows the
// form. The button's font is handed over because the new bitmap's canvas doesn't have it.
QImage Stage::Paint() const
{
    TBitmap bitmap;
    bitmap.SetDevicePixelRatio(Ratio());
    bitmap.SetSize(FButton->Width(), FButton->Height());
    bitmap.Surface().Fill(FormPixel());
    bitmap.Canvas()->SetFont(FButton->Font());
    FButton->PaintCanvas(bitmap.Canvas(), FButton->Width(), FButton->Height());
    return ImageOf(bitmap.Surface());
}

QImage Stage::Shown() const
{
    QImage image = ImageOf(FButton->Surface());
    if (const TRegion* region = GetWindowRgn(FButton->Handle())) {
        // The region is in logical pixels; each device pixel belongs to the one it lies in.
        const double ratio = Ratio();
        // At ratio 1.5, device columns 0 and 1 fall in logical column 0 and column 2 in logical
        // column 1, as the division is cut to a whole number. Without a region the image stays as
        // copied.
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if (!PtInRegion(region, int(x / ratio), int(y / ratio))) row[x] = FormPixel();
        }
    }
    return image;
}

// Renderings ------------------------------------------------------------------------------------------------------

QImage RenderLook(std::string_view description, const std::string& buttonName, Look look, QSize size)
{
    Stage stage(description, buttonName, size);
    stage.Reach(look);
    return stage.Paint();
}

std::vector<Frame> HoverFrames(std::string_view description, const std::string& buttonName, QSize size)
{
    Stage stage(description, buttonName, size);
    stage.Button().Perform(CM_MOUSEENTER, 0, 0);
    std::vector<Frame> frames;
    // The clock moves before each picture, so the frame at index k - 1 shows the state after tick
    // k; KeepTicks picks by that rule. The loop doesn't ask whether the fade still runs, so the
    // result always holds kTicks frames.
    for (int tick = 1; tick <= kTicks; ++tick) {
        stage.Clock().Advance(kTickMs);
        frames.push_back({stage.Shown(), "tick " + std::to_string(tick), {}, 0});
    }
    return frames;
}

std::vector<Frame> ShadowFrames(std::string_view description, const std::string& buttonName, QSize size)
{
    Stage stage(description, buttonName, size);
    TLustrel& button = stage.Button();
    // Press and Release together make the click that starts the shadow; without a shadow window
    // right afterwards there is nothing to record.
    stage.Press();
    stage.Release();
    if (!button.ShadowWnd()) throw Exception(buttonName + " shows no click shadow (disabled or without motion)");
    const TPoint origin = button.ClientToScreen(Point(0, 0));
    std::vector<Frame> frames;
    for (int tick = 1; tick <= kTicks; ++tick) {
        stage.Clock().Advance(kTickMs);
        // The window is asked for again after each tick, as the shadow may have ended. That raises
        // an exception instead of returning a shorter list, so tick numbers keep matching indexes.
        HWND window = button.ShadowWnd();
        TRect rect;
        BYTE alpha = 0;
        if (!window || !GetWindowRect(window, &rect) || !GetLayeredWindowAttributes(window, nullptr, &alpha, nullptr))
            throw Exception(buttonName + ": the shadow ended before tick " + std::to_string(tick));
        TBitmap content;
        content.SetDevicePixelRatio(stage.Ratio());
        content.SetSize(rect.Width(), rect.Height());
        // The window's content is printed without its opacity, which is read separately above and
        // applied pixel by pixel over the form colour below.
        PrintWindow(window, content.Canvas()->Handle(), 0);
        QImage image = ImageOf(content.Surface());
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) row[x] = BlendPixel(row[x], stage.FormPixel(), alpha);
        }
        // With the button's corner at (110, 60) on the screen and the shadow's at (105, 55), the
        // rectangle starts at (-5, -5).
        const QRect relative(rect.Left - origin.X, rect.Top - origin.Y, rect.Width(), rect.Height());
        frames.push_back({image, "tick " + std::to_string(tick), relative, alpha});
    }
    return frames;
}

QImage RenderWindow(std::string_view description, int64_t maxPixels)
{
    RegisterClass(TLustrel::ComponentClass());
    TManualClock clock; // before the form: its timers never tick while the picture is taken
    TDescribedForm form(description);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The size is known only once the form has been read, so the check sits between reading and
    // showing it. Without a screen the ratio counts as 1.
    CheckPicture(int64_t{form.ClientWidth()} * form.ClientHeight(), screen ? screen->devicePixelRatio() : 1.0,
                 maxPixels);
    form.Show();
    QWidget* window = form.Widget();
    // Activation arrives from the platform as an event, and the focus with it.
    for (int round = 0; round < 100 && !window->isActiveWindow(); ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!window->isActiveWindow()) throw Exception("the form's window did not become active");
    // One more pass handles what activation itself has queued, such as focus changes and repaints,
    // before the picture is taken.
    QCoreApplication::processEvents();
    QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    form.Hide();
    return image;
}

QImage ContactSheet(const std::vector<Frame>& frames, uint32_t background, double ratio)
{
    // Each cell is one gap larger than the largest frame, half of it on each side: at ratio 1 a
    // largest frame of 97 × 25 gives cells of 105 × 33.
    const int gap = int(std::lround(8 * ratio));
    QFont font;
    font.setPixelSize(int(std::lround(11 * ratio)));
    const int labelHeight = QFontMetrics(font).height() + 4;
    int cellWidth = 0, cellHeight = 0;
    for (const Frame& frame : frames) {
        cellWidth = std::max(cellWidth, frame.Image.width() + gap);
        cellHeight = std::max(cellHeight, frame.Image.height() + gap);
    }
    // An empty list still gives a sheet one pixel wide, because an image of zero width is null and
    // can't be painted on.
    QImage sheet(std::max(1, cellWidth * int(frames.size())), labelHeight + cellHeight, QImage::Format_RGB32);
    sheet.fill(background);
    QPainter painter(&sheet);
    painter.setFont(font);
    // Black labels on a light background, white on a dark one.
    painter.setPen(qGray(background) > 128 ? Qt::black : Qt::white);
    for (size_t i = 0; i < frames.size(); ++i) {
        const Frame& frame = frames[i];
        const int left = cellWidth * int(i);
        painter.drawText(QRect(left, 0, cellWidth, labelHeight), Qt::AlignCenter, QString::fromStdString(frame.Label));
        painter.drawImage(left + (cellWidth - frame.Image.width()) / 2,
                          labelHeight + (cellHeight - frame.Image.height()) / 2, frame.Image);
    }
    return sheet;
}

namespace {

// A checked value as JSON: numbers, booleans, member names, text, binary data as hexadecimal.
QJsonValue JsonValue(const TPropInfo& property, const TPropValue& value)
{
    switch (property.Kind) {
    case TTypeKind::Boolean:
        return value.Ordinal != 0;
    case TTypeKind::Enumeration:
        for (const TIdent& ident : property.Idents)
            if (ident.Value == value.Ordinal) return QString::fromUtf8(ident.Name);
        // A value that matches none of the names is given as its number.
        return qint64(value.Ordinal);
    case TTypeKind::Set: {
        QJsonArray members;
        // A member counts when all its bits are set. Members of value 0 are skipped, since that
        // test would hold for them in every set.
        for (const TIdent& ident : property.Idents)
            if (ident.Value != 0 && (value.Ordinal & ident.Value) == ident.Value)
                members.append(QString::fromUtf8(ident.Name));
        return members;
    }
    case TTypeKind::String:
        return QString::fromStdString(value.Text);
    case TTypeKind::Binary:
        // Two hexadecimal digits per byte: 0A FF becomes "0aff".
        return QString::fromLatin1(
            QByteArray(reinterpret_cast<const char*>(value.Bytes.data()), qsizetype(value.Bytes.size())).toHex());
    default:
        return qint64(value.Ordinal);
    }
}

const char* KindName(TTypeKind kind)
{
    switch (kind) {
    case TTypeKind::Integer: return "integer";
    case TTypeKind::Boolean: return "boolean";
    case TTypeKind::Enumeration: return "enumeration";
    case TTypeKind::Set: return "set";
    case TTypeKind::String: return "string";
    case TTypeKind::Binary: return "binary";
    case TTypeKind::Color: return "color";
    case TTypeKind::Object: return "object";
    case TTypeKind::Event: return "event";
    }
    // Reached only by a value outside the enumeration.
    return "";
}

} // namespace

std::string Describe(std::string_view description)
{
    RegisterClass(TLustrel::ComponentClass());
    TManualClock clock; // no timer of the form ever ticks
    struct TObject {
        TComponent* Component;
        std::string ClassName;
        QJsonArray Properties;
        QString Caption;
    };
    // Filled by the two callbacks while the form's constructor reads the description, so both must
    // be set before the form is made. The component pointers belong to the form and are used only
    // while it lives.
    std::vector<TObject> objects; // in stored order
    TReadObserver observer;
    observer.Object = [&](TComponent& component, const std::string& className) {
        objects.push_back({&component, className, {}, {}});
    };
    observer.Property = [&](TComponent& component, const std::string& path, const TPropInfo& property,
                            const TPropValue& value) {
        auto object = std::find_if(objects.begin(), objects.end(), [&](const TObject& o) { return o.Component == &component; });
        if (object == objects.end()) return;
        const QJsonValue json = JsonValue(property, value);
        // The caption is copied to a field of its own and still listed among the properties.
        if (SameText(path, "Caption")) object->Caption = json.toString();
        object->Properties.append(
            QJsonObject{{"name", QString::fromStdString(path)}, {"kind", KindName(property.Kind)}, {"value", json}});
    };
    TDescribedForm form(description, observer);

    QJsonArray components;
    for (const TObject& object : objects) {
        QJsonObject entry{{"name", QString::fromStdString(object.Component->Name())},
                          {"class", QString::fromStdString(object.ClassName)},
                          {"caption", object.Caption},
                          {"properties", object.Properties}};
        // Place and size are read after loading, so they're there even when the description
        // doesn't set them. Components that aren't windowed controls have no such entries.
        if (const auto* control = dynamic_cast<const TWinControl*>(object.Component)) {
            entry["left"] = control->Left();
            entry["top"] = control->Top();
            entry["width"] = control->Width();
            entry["height"] = control->Height();
            if (control->Parent()) entry["parent"] = QString::fromStdString(control->Parent()->Name());
        }
        components.append(entry);
    }
    return QJsonDocument(components).toJson(QJsonDocument::Indented).toStdString();
}

void SavePng(const QImage& image, const std::string& path)
{
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly))
        throw Exception("Cannot write \"" + path + "\": " + file.errorString().toStdString());
    if (!image.save(&file, "PNG")) {
        file.cancelWriting();
        throw Exception("Cannot write \"" + path + "\": " + file.errorString().toStdString());
    }
    // Until commit succeeds, a file already at this path stays as it was. Late write errors
    // surface here, so the result has to be checked.
    if (!file.commit()) throw Exception("Cannot write \"" + path + "\": " + file.errorString().toStdString());
}

} // namespace render
