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
        out |= uint32_t((s * alpha + d * (255 - alpha) + 127) / 255) << shift;
    }
    return out;
}

// A picture of more device pixels than the limit is refused before anything is drawn: sizes and scales that
// are each allowed can still multiply into gigabytes and minutes.
void CheckPicture(int64_t logicalPixels, double ratio, int64_t limit)
{
    const auto pixels = int64_t(double(logicalPixels) * ratio * ratio);
    if (pixels > limit)
        throw Exception("the picture would hold " + std::to_string(pixels) + " device pixels, more than " +
                        std::to_string(limit) + ": take a smaller size or scale, or fewer ticks");
}

void CheckSide(const std::string& what, int side)
{
    if (side < 1 || side > kMaxSide)
        throw Exception(what + " " + std::to_string(side) + " is outside 1.." + std::to_string(kMaxSide));
}

} // namespace

std::optional<double> ParseScale(const std::string& text)
{
    bool ok = false;
    const double ratio = QString::fromStdString(text).toDouble(&ok);
    if (!ok || !std::isfinite(ratio) || ratio < 1 || ratio > kMaxScale) return std::nullopt;
    return ratio;
}

// Stage ----------------------------------------------------------------------------------------------------------

Stage::Stage(std::string_view description, const std::string& buttonName, QSize size)
{
    RegisterClass(TLustrel::ComponentClass());
    FForm = std::make_unique<TDescribedForm>(description);
    FButton = dynamic_cast<TLustrel*>(FForm->FindComponent(buttonName));
    if (!FButton) throw Exception("No TLustrel named " + buttonName + " in the description");
    const int width = size.isEmpty() ? FButton->Width() : size.width();
    const int height = size.isEmpty() ? FButton->Height() : size.height();
    CheckSide(buttonName + ": width", width);
    CheckSide(buttonName + ": height", height);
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
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(FButton->Widget(), &press);
}

void Stage::Release()
{
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(FButton->Widget(), &release);
}

void Stage::Reach(Look look)
{
    switch (look) {
    case bsNormal: break;
    case bsHover:
        FButton->Perform(CM_MOUSEENTER, 0, 0);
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
    stage.Press();
    stage.Release();
    if (!button.ShadowWnd()) throw Exception(buttonName + " shows no click shadow (disabled or without motion)");
    const TPoint origin = button.ClientToScreen(Point(0, 0));
    std::vector<Frame> frames;
    for (int tick = 1; tick <= kTicks; ++tick) {
        stage.Clock().Advance(kTickMs);
        HWND window = button.ShadowWnd();
        TRect rect;
        BYTE alpha = 0;
        if (!window || !GetWindowRect(window, &rect) || !GetLayeredWindowAttributes(window, nullptr, &alpha, nullptr))
            throw Exception(buttonName + ": the shadow ended before tick " + std::to_string(tick));
        TBitmap content;
        content.SetDevicePixelRatio(stage.Ratio());
        content.SetSize(rect.Width(), rect.Height());
        PrintWindow(window, content.Canvas()->Handle(), 0);
        QImage image = ImageOf(content.Surface());
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) row[x] = BlendPixel(row[x], stage.FormPixel(), alpha);
        }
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
    CheckPicture(int64_t{form.ClientWidth()} * form.ClientHeight(), screen ? screen->devicePixelRatio() : 1.0,
                 maxPixels);
    form.Show();
    QWidget* window = form.Widget();
    // Activation arrives from the platform as an event, and the focus with it.
    for (int round = 0; round < 100 && !window->isActiveWindow(); ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!window->isActiveWindow()) throw Exception("the form's window did not become active");
    QCoreApplication::processEvents();
    QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    form.Hide();
    return image;
}

QImage ContactSheet(const std::vector<Frame>& frames, uint32_t background, double ratio)
{
    const int gap = int(std::lround(8 * ratio));
    QFont font;
    font.setPixelSize(int(std::lround(11 * ratio)));
    const int labelHeight = QFontMetrics(font).height() + 4;
    int cellWidth = 0, cellHeight = 0;
    for (const Frame& frame : frames) {
        cellWidth = std::max(cellWidth, frame.Image.width() + gap);
        cellHeight = std::max(cellHeight, frame.Image.height() + gap);
    }
    QImage sheet(std::max(1, cellWidth * int(frames.size())), labelHeight + cellHeight, QImage::Format_RGB32);
    sheet.fill(background);
    QPainter painter(&sheet);
    painter.setFont(font);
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
        return qint64(value.Ordinal);
    case TTypeKind::Set: {
        QJsonArray members;
        for (const TIdent& ident : property.Idents)
            if (ident.Value != 0 && (value.Ordinal & ident.Value) == ident.Value)
                members.append(QString::fromUtf8(ident.Name));
        return members;
    }
    case TTypeKind::String:
        return QString::fromStdString(value.Text);
    case TTypeKind::Binary:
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
    if (!file.commit()) throw Exception("Cannot write \"" + path + "\": " + file.errorString().toStdString());
}

// The command line --------------------------------------------------------------------------------------------------

namespace {

const std::string kUsage =
    "usage: lustrel-render (--form FILE | --demo) --button NAME\n"
    "                      [--state normal|hover|down|disabled|focused|all] [--size WxH]\n"
    "                      [--hover-frames | --shadow-frames [--ticks K,K,...]] [--scale R] -o OUT.png\n"
    "       lustrel-render (--form FILE | --demo) --window [--scale R] -o OUT.png\n"
    "       lustrel-render --describe (FILE | --demo)\n"
    "One look of the button as a PNG of its size; 'all' and the frame options give a labelled contact sheet\n"
    "(--ticks keeps only the ticks listed, 1 to " + std::to_string(kTicks) + " in ascending order). --window gives the whole form as it opens.\n"
    "--scale paints at R device pixels per logical pixel, 1 to 8 (default 1).\n"
    "--describe prints the form's components as JSON: name, class, place, size, caption and the properties set.\n";

struct ArgumentError {
    std::string Message;
};

struct Options {
    std::string FormFile;
    bool Demo = false;
    std::string Button;
    std::optional<std::string> State;
    QSize Size;
    bool HoverFrames = false;
    bool ShadowFrames = false;
    std::vector<int> Ticks; // empty: every tick
    bool Window = false;
    bool Describe = false;
    std::string Output;
};

QSize ParseSize(const std::string& text)
{
    static const std::regex form(R"((\d{1,6})x(\d{1,6}))");
    std::smatch match;
    // The length is checked first: the expression's matcher recurses per character.
    if (text.size() > 13 || !std::regex_match(text, match, form))
        throw ArgumentError{"--size " + text.substr(0, 64) + ": WxH expected, e.g. 97x25"};
    const int width = std::stoi(match[1].str()), height = std::stoi(match[2].str());
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        throw ArgumentError{"--size " + text + ": each side must be 1.." + std::to_string(kMaxSide)};
    return QSize(width, height);
}

// Read by hand: a regular expression over a long value recurses once per character and can overflow the stack.
std::vector<int> ParseTicks(const std::string& text)
{
    const std::string shown = text.size() > 64 ? text.substr(0, 64) + "..." : text;
    std::vector<int> ticks;
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find(',', start), text.size());
        const std::string number = text.substr(start, end - start);
        const bool digits = std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (number.empty() || number.size() > 2 || !digits)
            throw ArgumentError{"--ticks " + shown + ": tick numbers expected, e.g. 1,10," + std::to_string(kTicks)};
        const int tick = std::stoi(number);
        if (tick < 1 || tick > kTicks || (!ticks.empty() && tick <= ticks.back()))
            throw ArgumentError{"--ticks " + shown + ": ticks 1.." + std::to_string(kTicks) + " in ascending order"};
        ticks.push_back(tick);
        start = end + 1;
    }
    return ticks;
}

void CheckScale(const std::string& text)
{
    if (!ParseScale(text))
        throw ArgumentError{"--scale " + text + ": a device pixel ratio from 1 to " + std::to_string(kMaxScale) +
                            " expected"};
}

Options Parse(const std::vector<std::string>& arguments)
{
    Options options;
    std::set<std::string> seen;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        if (!seen.insert(name).second) throw ArgumentError{name + " given twice"};
        auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size()) throw ArgumentError{name + " needs a value"};
            return arguments[++i];
        };
        if (name == "--form") options.FormFile = value();
        else if (name == "--demo") options.Demo = true;
        else if (name == "--button") options.Button = value();
        else if (name == "--state") options.State = value();
        else if (name == "--size") options.Size = ParseSize(value());
        else if (name == "--scale") CheckScale(value());
        else if (name == "--hover-frames") options.HoverFrames = true;
        else if (name == "--shadow-frames") options.ShadowFrames = true;
        else if (name == "--ticks") options.Ticks = ParseTicks(value());
        else if (name == "--window") options.Window = true;
        else if (name == "--describe") {
            options.Describe = true;
            // "--describe FILE" names the form as "--form FILE" does.
            if (i + 1 < arguments.size() && !arguments[i + 1].starts_with('-')) {
                options.FormFile = arguments[++i];
                if (!seen.insert("--form").second) throw ArgumentError{"--form given twice"};
            }
        }
        else if (name == "-o") options.Output = value();
        else throw ArgumentError{"unknown argument " + name};
    }
    if (options.Demo == seen.contains("--form")) throw ArgumentError{"give one of --form FILE and --demo"};
    if (options.Describe) {
        for (const std::string& other : seen)
            if (other != "--describe" && other != "--form" && other != "--demo")
                throw ArgumentError{other + " does not go with --describe"};
        return options;
    }
    if (options.Output.empty()) throw ArgumentError{"-o OUT.png is required"};
    if (options.Window) {
        for (const char* other : {"--button", "--state", "--size", "--hover-frames", "--shadow-frames", "--ticks"})
            if (seen.contains(other)) throw ArgumentError{std::string(other) + " does not go with --window"};
        return options;
    }
    if (options.Button.empty()) throw ArgumentError{"--button NAME is required"};
    if (seen.contains("--ticks") && !options.HoverFrames && !options.ShadowFrames)
        throw ArgumentError{"--ticks goes only with --hover-frames or --shadow-frames"};
    if (options.HoverFrames && options.ShadowFrames)
        throw ArgumentError{"--hover-frames and --shadow-frames do not go together"};
    if ((options.HoverFrames || options.ShadowFrames) && options.State)
        throw ArgumentError{"--state does not go with the frame options"};
    if (options.State && *options.State != "all" && !ButtonStateFromName(*options.State))
        throw ArgumentError{"--state " + *options.State + ": one of normal, hover, down, disabled, focused, all"};
    return options;
}

// Frame k is the one after tick k.
std::vector<Frame> KeepTicks(std::vector<Frame> frames, const std::vector<int>& ticks)
{
    if (ticks.empty()) return frames;
    std::vector<Frame> kept;
    for (int tick : ticks) kept.push_back(std::move(frames.at(size_t(tick) - 1)));
    return kept;
}

// Frames on a sheet over the button's form colour.
QImage Sheet(const Options& options, std::string_view description, const std::vector<Frame>& frames)
{
    const Stage stage(description, options.Button, options.Size);
    return ContactSheet(frames, stage.FormPixel(), stage.Ratio());
}

// Frames beside each other, each at most the button's size (a shadow at most twice each side), before labels.
int64_t LogicalPicturePixels(const Options& options, QSize button)
{
    int64_t frames = 1;
    if (options.HoverFrames || options.ShadowFrames)
        frames = options.Ticks.empty() ? kTicks : int64_t(options.Ticks.size());
    else if (options.State == "all") frames = std::size(kButtonStates);
    const int64_t grown = options.ShadowFrames ? 4 : 1;
    return frames * grown * button.width() * button.height();
}

QImage Render(const Options& options, std::string_view description, int64_t maxPixels)
{
    if (options.Window) return RenderWindow(description, maxPixels);
    {
        Stage stage(description, options.Button, options.Size);
        const QSize button(stage.Button().Width(), stage.Button().Height());
        CheckPicture(LogicalPicturePixels(options, button), stage.Ratio(), maxPixels);
    }
    if (options.HoverFrames)
        return Sheet(options, description,
                     KeepTicks(HoverFrames(description, options.Button, options.Size), options.Ticks));
    if (options.ShadowFrames)
        return Sheet(options, description,
                     KeepTicks(ShadowFrames(description, options.Button, options.Size), options.Ticks));
    if (options.State == "all") {
        std::vector<Frame> frames;
        for (Look look : kButtonStates)
            frames.push_back({RenderLook(description, options.Button, look, options.Size), std::string(ButtonStateName(look)), {}, 0});
        return Sheet(options, description, frames);
    }
    const Look look = options.State ? *ButtonStateFromName(*options.State) : bsNormal;
    return RenderLook(description, options.Button, look, options.Size);
}

} // namespace

int Main(const std::vector<std::string>& arguments, int64_t maxPicturePixels)
{
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        std::fputs(kUsage.c_str(), stdout);
        return 0;
    }
    Options options;
    try {
        options = Parse(arguments);
    } catch (const ArgumentError& error) {
        std::fprintf(stderr, "lustrel-render: %s\n%s", error.Message.c_str(), kUsage.c_str());
        return 2;
    }
    const std::string source = options.Demo ? std::string("the demo's form") : options.FormFile;
    QImage image;
    try {
        constexpr const char* kFormResource = "LUSTREL_RENDER_FORM";
        if (!options.Demo) RegisterResourceFile(kFormResource, options.FormFile);
        const auto data = FindResource(options.Demo ? "TFORM1" : kFormResource);
        if (!data) throw Exception("no form description is built into this program");
        const std::string_view description(reinterpret_cast<const char*>(data->data()), data->size());
        if (options.Describe) {
            const std::string json = Describe(description);
            std::fwrite(json.data(), 1, json.size(), stdout);
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
        }
        image = Render(options, description, maxPicturePixels);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "lustrel-render: %s: %s\n", source.c_str(), error.what());
        return 2;
    }
    try {
        SavePng(image, options.Output);
    } catch (const Exception& error) {
        std::fprintf(stderr, "lustrel-render: %s\n", error.Message().c_str());
        return 1;
    }
    return 0;
}

} // namespace render
