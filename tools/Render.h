#pragma once
// Renders a button of a form description to images without a display: one look, every look, the hover fade
// tick by tick, or the click shadow tick by tick. The caller provides the QApplication (offscreen is enough).

#include <lustrel/components/Forms.h>
#include <lustrel/Lustrel.h>
#include <lustrel/windows/TimerDriver.h>

#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace lustrel;

namespace render {

// A look is a state's: "normal", "hover", ... (ButtonStateName).
using Look = EButtonState;

// The frames of either animation: the hover fade's ticks, and the ticks at which the shadow's window shows (a
// tick more ends it); --ticks numbers both alike. And a tick's length.
static_assert(kHoverTicks == kShadowFrames);
constexpr int kTicks = kHoverTicks;
constexpr uint32_t kTickMs = kAnimationInterval;

// Sides beyond this are refused: a contact sheet holds kTicks frames side by side.
constexpr int kMaxSide = 1024;
// Device pixels per logical pixel (--scale): 1 to this.
constexpr int kMaxScale = 8;
// The most device pixels a picture may hold, labels and gaps aside (4096 × 4096).
constexpr int64_t kMaxPicturePixels = int64_t{1} << 24;
// A picture of more device pixels than the limit is refused (Exception) before anything is drawn: sizes and
// scales that are each allowed can still multiply into gigabytes and minutes.
void CheckPicture(int64_t logicalPixels, double ratio, int64_t limit);
// The ratio a --scale value gives, or nothing for a value out of range or not a number.
std::optional<double> ParseScale(const std::string& text);

// A form read from its description with one of its buttons, on a clock that only moves when told. Raises the
// reader's exception for a faulty description and Exception for a missing button or a size out of range.
class Stage {
public:
    // An empty `size` keeps the button's own.
    Stage(std::string_view description, const std::string& buttonName, QSize size = {});
    ~Stage();

    TForm& Form() { return *FForm; }
    TLustrel& Button() { return *FButton; }
    TManualClock& Clock() { return FClock; }
    uint32_t FormPixel() const;
    // Device pixels per logical pixel: the screen's, which the tool sets from --scale.
    double Ratio() const;

    // Brings the button into `look` the way input does, fades included.
    void Reach(Look look);
    // Key presses through the button's window, as the keyboard sends them.
    void Press();
    void Release();
    // PaintCanvas of the current state at the button's size over the form colour, in device pixels.
    QImage Paint() const;
    // The button's surface as its window shows it: outside its region, the form shows through.
    QImage Shown() const;

private:
    TManualClock FClock; // before the form: its timers must be scheduled on this clock
    std::unique_ptr<TForm> FForm;
    TLustrel* FButton = nullptr;
};

struct Frame {
    QImage Image;
    std::string Label;
    QRect Rect;    // shadow frames: the window's rectangle relative to the button's top left
    int Alpha = 0; // shadow frames: the window's opacity
};

// One look on a stage of its own.
QImage RenderLook(std::string_view description, const std::string& buttonName, Look look, QSize size = {});
// The control after each tick of its hover fade.
std::vector<Frame> HoverFrames(std::string_view description, const std::string& buttonName, QSize size = {});
// The shadow window after each of the kTicks ticks after a Space click, composed over the form colour with its
// opacity as a compositor shows it.
std::vector<Frame> ShadowFrames(std::string_view description, const std::string& buttonName, QSize size = {});
// The form's client area as the program first shows it, every control painted by itself and the focus on the
// first tab stop; no frame, no time passes.
QImage RenderWindow(std::string_view description, int64_t maxPixels = kMaxPicturePixels);
// Frames side by side, each centred in a cell of the largest frame's size under its label; gaps and labels are
// scaled by the ratio the frames were rendered at.
QImage ContactSheet(const std::vector<Frame>& frames, uint32_t background, double ratio = 1);

// The form's objects as the reader makes them, as a JSON array in stored order, the form first: each with its
// name, class, caption, place and size ("left", "top", "width", "height"; "parent" for a nested control) and the
// properties the description sets ("properties": [{"name": "Font.Height", "kind": "integer", "value": -12}, ...]),
// whose values are numbers (integer, color), booleans, member names (enumeration), text (string), arrays of member
// names (set), or hexadecimal (binary). Raises the
// reader's exception for a faulty description.
std::string Describe(std::string_view description);

// Writes a PNG through a temporary file in the same folder: no half-written file on failure (Exception).
void SavePng(const QImage& image, const std::string& path);

} // namespace render
