/*
 * Turns command-line arguments into a PNG or a JSON listing of a form. Main has Parse check the
 * arguments and fill an Options, gets the form description as a resource, and passes it to
 * Describe or Render, whose image it then saves. Render measures the picture before drawing any
 * frame, then picks the window, a frame sequence, all looks or a single look. The exit code is 2
 * for bad arguments or a form that can't be read or drawn, 1 when output can't be written, and 0
 * otherwise.
 */
#include "RenderCommand.h"
#include "Render.h"

#include <lustrel/components/Resources.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

using namespace lustrel;

namespace render {

namespace {

// The tick count comes from kTicks, but the scale range is plain text, so a change of kMaxScale
// must be repeated here.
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

// Not derived from std::exception, so only the handler around Parse catches it; that one adds the
// usage text to the message.
struct ArgumentError {
    std::string Message;
};

// There is no member for the scale: Parse only validates it, and the drawing code takes the ratio
// from the stage or the screen.
struct Options {
    std::string FormFile;
    bool Demo = false;
    std::string Button;
    // Unset means the normal look. Keeping "not given" apart from "normal" lets Parse refuse any
    // --state beside the frame options.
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
    // Thirteen characters are the longest match, six digits, an "x" and six digits, and six digits
    // always fit an int. "0x25" has the right form and is refused by the range check below.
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
    // For "1,10" the passes read "1" at 0 and "10" at 2, then start becomes 5 and the loop ends.
    // The <= matters for a trailing comma: "1," gives a last pass with an empty number, which is
    // refused, as is an empty text.
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find(',', start), text.size());
        const std::string number = text.substr(start, end - start);
        const bool digits = std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
        // Two digits at most, so stoi can't overflow.
        if (number.empty() || number.size() > 2 || !digits)
            throw ArgumentError{"--ticks " + shown + ": tick numbers expected, e.g. 1,10," + std::to_string(kTicks)};
        const int tick = std::stoi(number);
        // Strictly ascending order also rules out duplicates, which KeepTicks needs because it
        // moves each frame out of the list.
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

// `seen` holds the option names met so far, for the duplicate check and for the rules on
// combinations after the loop. Those rules run only once all arguments are read, so the order of
// options doesn't matter to them.
Options Parse(const std::vector<std::string>& arguments)
{
    Options options;
    std::set<std::string> seen;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        if (!seen.insert(name).second) throw ArgumentError{name + " given twice"};
        // Takes the next argument whatever it looks like and steps over it: "--button --demo"
        // names a button "--demo" and doesn't select the demo.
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
                // Recording the file as "--form" lets the source check below treat both spellings
                // alike, and a real --form before or after it counts as a second one.
                options.FormFile = arguments[++i];
                if (!seen.insert("--form").second) throw ArgumentError{"--form given twice"};
            }
        }
        else if (name == "-o") options.Output = value();
        else throw ArgumentError{"unknown argument " + name};
    }
    // The two sides are equal when both sources are given or neither is, so exactly one passes.
    if (options.Demo == seen.contains("--form")) throw ArgumentError{"give one of --form FILE and --demo"};
    if (options.Describe) {
        // Here the permitted options are listed, so a new option is refused with --describe by
        // default. The --window check below lists the refused ones instead, and a new button
        // option must be added there.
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
    // Render dereferences the look found for this name without a test, so an unknown name must be
    // stopped here.
    if (options.State && *options.State != "all" && !ButtonStateFromName(*options.State))
        throw ArgumentError{"--state " + *options.State + ": one of normal, hover, down, disabled, focused, all"};
    return options;
}

// Frame k is the one after tick k.
std::vector<Frame> KeepTicks(std::vector<Frame> frames, const std::vector<int>& ticks)
{
    if (ticks.empty()) return frames;
    std::vector<Frame> kept;
    // Ticks count from 1 and indexes from 0: ticks 1 and 3 keep frames 0 and 2.
    for (int tick : ticks) kept.push_back(std::move(frames.at(size_t(tick) - 1)));
    return kept;
}

// Frames on a sheet over the button's form colour.
QImage Sheet(const Options& options, std::string_view description, const std::vector<Frame>& frames)
{
    // This stage is built only for its form colour and ratio; the frames come from stages of their
    // own.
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
    // A 97 × 25 button with --shadow-frames --ticks 1,5 counts 2 · 4 · 97 · 25 = 19400 pixels. The
    // product starts with the 64-bit factors, so it's computed in 64 bits throughout.
    return frames * grown * button.width() * button.height();
}

QImage Render(const Options& options, std::string_view description, int64_t maxPixels)
{
    // Comes first because --window has no button name to build a stage with.
    if (options.Window) return RenderWindow(description, maxPixels);
    {
        // A stage just for measuring: the options may leave the size empty, and the stage then has
        // the button's own. It is gone before the first frame is drawn.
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
        for (Look look : kButtonStates) {
            const std::string label(ButtonStateName(look));
            frames.push_back({RenderLook(description, options.Button, look, options.Size), label, {}, 0});
        }
        return Sheet(options, description, frames);
    }
    // "all" has returned above, and Parse has accepted the name, so the lookup holds a value.
    const Look look = options.State ? *ButtonStateFromName(*options.State) : bsNormal;
    return RenderLook(description, options.Button, look, options.Size);
}

} // namespace

int Main(const std::vector<std::string>& arguments, int64_t maxPicturePixels)
{
    // Help is recognised only as the sole argument; beside others, Parse reports it as unknown.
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
        // A file is registered under a resource name, so that both sources are read through
        // FindResource below.
        if (!options.Demo) RegisterResourceFile(kFormResource, options.FormFile);
        const auto data = FindResource(options.Demo ? "TFORM1" : kFormResource);
        if (!data) throw Exception("no form description is built into this program");
        // The view points into `data` and copies nothing, so `data` must outlive Describe and
        // Render.
        const std::string_view description(reinterpret_cast<const char*>(data->data()), data->size());
        if (options.Describe) {
            const std::string json = Describe(description);
            std::fwrite(json.data(), 1, json.size(), stdout);
            // Buffered output may fail only when flushed, and an earlier failed write stays
            // recorded in the stream, so both are checked before reporting success.
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
        }
        image = Render(options, description, maxPicturePixels);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "lustrel-render: %s: %s\n", source.c_str(), error.what());
        return 2;
    }
    // Kept apart from the block above so that a failure to write gives 1, not 2.
    try {
        SavePng(image, options.Output);
    } catch (const Exception& error) {
        std::fprintf(stderr, "lustrel-render: %s\n", error.Message().c_str());
        return 1;
    }
    return 0;
}

} // namespace render
