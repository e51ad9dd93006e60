#include "CopyAs.h"
#include "Colors.h"
#include "FormFile.h"
#include "GradientText.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QString>

namespace studio {

using namespace lustrel;

namespace {

const char* const kHoverStyleNames[] = {"Blend", "Stretch"};
const char* const kEffectStyleNames[] = {"Perspective", "Reverse", "Zoom", "Sine"};

// "normalGradient", "hoverFrameColor", ...: a look's property of the Qt faces.
std::string LookProperty(EButtonState look, const char* what)
{
    return std::string(ButtonStateName(look)) + what;
}

constexpr const char* kRenderDelimiter = "LUSTREL_FORM";

std::string Hex(TColor color)
{
    return HexText(color).toLower().toStdString();
}

std::string Boolean(bool value)
{
    return value ? "true" : "false";
}

std::string StyleSheetString(const std::string& utf8);

// "0.424": a stop's place as Qt's gradients take it.
std::string Fraction(int32_t position)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.3f", position / double(kLastPosition));
    return buffer;
}

// "#e8f1fc at 0, #d2e1f4 at 425, ...", for a reader of a text that must hold the gradient's stored form.
std::string StopsInWords(const LookDesign& look)
{
    std::string text = look.Horizontal ? "left to right: " : "top to bottom: ";
    for (size_t i = 0; i < look.Stops.size(); ++i)
        text += (i ? ", " : "") + Hex(look.Stops[i].Color) + " at " + std::to_string(look.Stops[i].Position);
    return text;
}

// The caption's font as the Qt faces take it: a negative height is pixels, a positive one points.
struct FontWords {
    std::string Size;   // "12px" / "9pt"
    bool Pixels = true;
    int Value = 0;
};

FontWords FontSize(const ButtonOptions& o)
{
    const int value = std::max(1, std::abs(o.FontHeight));
    return {std::to_string(value) + (o.FontHeight < 0 ? "px" : "pt"), o.FontHeight < 0, value};
}

// The font and the caption's colour as style sheet declarations, one a line.
std::vector<std::string> FontDeclarations(const ButtonOptions& o)
{
    std::vector<std::string> lines;
    lines.push_back("color: " + Hex(o.FontColor));
    lines.push_back("font-family: " + StyleSheetString(o.FontName));
    lines.push_back("font-size: " + FontSize(o).Size);
    lines.push_back(std::string("font-weight: ") + (o.FontStyle & fsBold ? "bold" : "normal"));
    lines.push_back(std::string("font-style: ") + (o.FontStyle & fsItalic ? "italic" : "normal"));
    std::string decoration;
    if (o.FontStyle & fsUnderline) decoration += " underline";
    if (o.FontStyle & fsStrikeOut) decoration += " line-through";
    lines.push_back("text-decoration:" + (decoration.empty() ? std::string(" none") : decoration));
    return lines;
}

enum class Language { Cpp, Qml };

// A literal for C++ or QML: quote, backslash and line breaks escaped, everything outside printable ASCII as
// \uXXXX; past U+FFFF, C++ takes \UXXXXXXXX and QML the surrogate pair.
std::string EscapedLiteral(const std::string& utf8, Language language)
{
    std::string out = "\"";
    const QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    char buffer[16];
    for (const char32_t code : text.toUcs4()) {
        if (code == U'"' || code == U'\\') {
            out += '\\';
            out += char(code);
        } else if (code == U'\n') {
            out += "\\n";
        } else if (code >= 0x20 && code < 0x7F) {
            out += char(code);
        } else if (code <= 0xFFFF) {
            std::snprintf(buffer, sizeof buffer, "\\u%04X", unsigned(code));
            out += buffer;
        } else if (language == Language::Cpp) {
            std::snprintf(buffer, sizeof buffer, "\\U%08X", unsigned(code));
            out += buffer;
        } else {
            const char32_t offset = code - 0x10000;
            std::snprintf(buffer, sizeof buffer, "\\u%04X\\u%04X", unsigned(0xD800 + (offset >> 10)),
                          unsigned(0xDC00 + (offset & 0x3FF)));
            out += buffer;
        }
    }
    return out + "\"";
}

// A string in a Qt style sheet: quotes and backslashes escaped; the sheet is Unicode text, so the rest stays.
std::string StyleSheetString(const std::string& utf8)
{
    std::string out = "\"";
    for (const char c : utf8) {
        if (c == '"' || c == '\\') out += '\\';
        out += c == '\n' ? ' ' : c;
    }
    return out + "\"";
}

// Scoped to the one button by its object name; the caption stays the program's own. A look's gradient can only be
// given in its stored form here, so the stops follow in words.
std::string StyleSheet(const ButtonDesign& design, const std::string& name)
{
    const ButtonOptions& o = design.Options;
    std::string text = "/* For the lustrel::Button whose objectName is \"" + name + "\". */\n";
    text += "lustrel--Button#" + name + " {\n";
    const auto line = [&](const std::string& declaration) { text += "    " + declaration + ";\n"; };
    for (const std::string& declaration : FontDeclarations(o)) line(declaration);
    for (EButtonState look : kLooks) {
        text += "    /* " + StopsInWords(design.Look(look)) + " */\n";
        line("qproperty-" + LookProperty(look, "Gradient") + ": " + StyleSheetString(StoredText(design.Look(look))));
    }
    for (EButtonState look : kLooks) line("qproperty-" + LookProperty(look, "FrameColor") + ": " + Hex(design.Look(look).Frame));
    line("qproperty-round: " + Boolean(o.Round));
    line("qproperty-showRect: " + Boolean(o.ShowRect));
    line("qproperty-showInner: " + Boolean(o.ShowInner));
    line("qproperty-innerIncrement: " + std::to_string(o.InnerIncrement));
    line(std::string("qproperty-hoverStyle: ") + kHoverStyleNames[o.HoverStyle]);
    line(std::string("qproperty-effectStyle: ") + kEffectStyleNames[o.EffectStyle]);
    return text + "}\n";
}

// A look as Qt's gradient brush: outside the first and last stop the button draws nothing, so neither does this.
std::string LinearGradient(const LookDesign& look)
{
    std::string text = look.Horizontal ? "qlineargradient(x1: 0, y1: 0, x2: 1, y2: 0" : "qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1";
    const int32_t first = look.Stops.front().Position, last = look.Stops.back().Position;
    if (first > kFirstPosition) text += ", stop: 0 transparent, stop: " + Fraction(first - 1) + " transparent";
    for (const GradientStop& stop : look.Stops) text += ", stop: " + Fraction(stop.Position) + " " + Hex(stop.Color);
    if (last < kLastPosition) text += ", stop: " + Fraction(last + 1) + " transparent, stop: 1 transparent";
    return text + ")";
}

// The nearest a plain QPushButton comes: each look's gradient, frame, corners and the caption's font and colour;
// the inner frame, the hover fade and the click effect are the lustrel::Button's own.
std::string PushButtonStyleSheet(const ButtonDesign& design, const std::string& name)
{
    const ButtonOptions& o = design.Options;
    std::string text = "/* For the QPushButton whose objectName is \"" + name + "\". */\n";
    // Later rules win: the order gives down over hover over focus, and disabled over all.
    const std::pair<EButtonState, const char*> rules[] = {{bsNormal, ""},
                                                          {bsFocused, ":focus"},
                                                          {bsHover, ":hover"},
                                                          {bsDown, ":pressed"},
                                                          {bsDisabled, ":disabled"}};
    for (const auto& [look, state] : rules) {
        text += "QPushButton#" + name + state + " {\n";
        const auto line = [&](const std::string& declaration) { text += "    " + declaration + ";\n"; };
        if (look == bsNormal) {
            for (const std::string& declaration : FontDeclarations(o)) line(declaration);
            // The box's width and height hold the border besides.
            const int border = o.ShowRect ? 2 : 0;
            const std::string width = std::to_string(std::max(0, o.Width - border)) + "px";
            const std::string height = std::to_string(std::max(0, o.Height - border)) + "px";
            line("min-width: " + width + "; max-width: " + width);
            line("min-height: " + height + "; max-height: " + height);
            line("padding: 0");
            line(std::string("border-radius: ") + (o.Round ? "3px" : "0"));
        }
        line(o.ShowRect ? "border: 1px solid " + Hex(design.Look(look).Frame) : std::string("border: none"));
        line("background: " + LinearGradient(design.Look(look)));
        text += "}\n";
    }
    return text;
}

std::string Cpp(const ButtonDesign& design, const std::string& name)
{
    const ButtonOptions& o = design.Options;
    std::string text = "auto* button = new lustrel::Button(QStringLiteral(" + EscapedLiteral(o.Caption, Language::Cpp) + "), parent);\n";
    text += "button->setObjectName(QStringLiteral(" + EscapedLiteral(name, Language::Cpp) + "));\n";
    const auto call = [&](const std::string& setter, const std::string& argument) {
        text += "button->" + setter + "(" + argument + ");\n";
    };
    const auto setter = [](const std::string& property) {
        return "set" + std::string(1, char(property[0] - 'a' + 'A')) + property.substr(1);
    };
    const auto color = [](TColor value) { return "QColor::fromString(\"" + Hex(value) + "\")"; };
    const FontWords size = FontSize(o);
    text += "QFont font(QStringLiteral(" + EscapedLiteral(o.FontName, Language::Cpp) + "));\n";
    text += std::string("font.") + (size.Pixels ? "setPixelSize(" : "setPointSize(") + std::to_string(size.Value) + ");\n";
    if (o.FontStyle & fsBold) text += "font.setBold(true);\n";
    if (o.FontStyle & fsItalic) text += "font.setItalic(true);\n";
    if (o.FontStyle & fsUnderline) text += "font.setUnderline(true);\n";
    if (o.FontStyle & fsStrikeOut) text += "font.setStrikeOut(true);\n";
    call("setFont", "font");
    text += "QPalette palette = button->palette();\n";
    text += "palette.setColor(QPalette::ButtonText, " + color(o.FontColor) + ");\n";
    call("setPalette", "palette");
    // A new button's looks run top to bottom; stops set later keep a look's direction.
    for (EButtonState look : kLooks) {
        const LookDesign& shown = design.Look(look);
        if (shown.Horizontal)
            text += "button->" + setter(LookProperty(look, "Gradient")) + "(QStringLiteral(" +
                    EscapedLiteral(StoredText(LookDesign{}), Language::Cpp) + ")); // left to right; the stops follow\n";
        std::string stops;
        for (size_t i = 0; i < shown.Stops.size(); ++i)
            stops += std::string(i ? ", " : "") + "{" + Fraction(shown.Stops[i].Position) + ", " + color(shown.Stops[i].Color) + "}";
        call(setter(LookProperty(look, "Stops")), "{" + stops + "}");
    }
    for (EButtonState look : kLooks) call(setter(LookProperty(look, "FrameColor")), color(design.Look(look).Frame));
    call("setRound", Boolean(o.Round));
    call("setShowRect", Boolean(o.ShowRect));
    call("setShowInner", Boolean(o.ShowInner));
    call("setInnerIncrement", std::to_string(o.InnerIncrement));
    call("setHoverStyle", std::string("lustrel::Button::HoverStyle::") + kHoverStyleNames[o.HoverStyle]);
    call("setEffectStyle", std::string("lustrel::Button::EffectStyle::") + kEffectStyleNames[o.EffectStyle]);
    call("setFixedSize", std::to_string(o.Width) + ", " + std::to_string(o.Height));
    return text;
}

std::string Qml(const ButtonDesign& design)
{
    const ButtonOptions& o = design.Options;
    // The font's grouped properties (font.pixelSize, ...) come with QtQuick's value types.
    std::string text = "import QtQuick\nimport Lustrel\n\nLustrelButton {\n";
    const auto line = [&](const std::string& name, const std::string& value) {
        text += "    " + name + ": " + value + "\n";
    };
    line("text", EscapedLiteral(o.Caption, Language::Qml));
    line("width", std::to_string(o.Width));
    line("height", std::to_string(o.Height));
    const FontWords size = FontSize(o);
    line("font.family", EscapedLiteral(o.FontName, Language::Qml));
    line(size.Pixels ? "font.pixelSize" : "font.pointSize", std::to_string(size.Value));
    if (o.FontStyle & fsBold) line("font.bold", "true");
    if (o.FontStyle & fsItalic) line("font.italic", "true");
    if (o.FontStyle & fsUnderline) line("font.underline", "true");
    if (o.FontStyle & fsStrikeOut) line("font.strikeout", "true");
    line("textColor", "\"" + Hex(o.FontColor) + "\"");
    // QML sets properties in no fixed order, so a direction cannot come first and the stops after it: a look that
    // runs left to right keeps its stored form, with the stops in words. A new item's looks run top to bottom.
    for (EButtonState look : kLooks) {
        const LookDesign& shown = design.Look(look);
        if (shown.Horizontal) {
            text += "    // " + StopsInWords(shown) + "\n";
            line(LookProperty(look, "Gradient"), EscapedLiteral(StoredText(shown), Language::Qml));
            continue;
        }
        std::string stops;
        for (size_t i = 0; i < shown.Stops.size(); ++i)
            stops += std::string(i ? ", " : "") + "{position: " + Fraction(shown.Stops[i].Position) + ", color: \"" +
                     Hex(shown.Stops[i].Color) + "\"}";
        line(LookProperty(look, "Stops"), "[" + stops + "]");
    }
    for (EButtonState look : kLooks) line(LookProperty(look, "FrameColor"), "\"" + Hex(design.Look(look).Frame) + "\"");
    line("round", Boolean(o.Round));
    line("showRect", Boolean(o.ShowRect));
    line("showInner", Boolean(o.ShowInner));
    line("innerIncrement", std::to_string(o.InnerIncrement));
    line("hoverStyle", std::string("LustrelButton.") + kHoverStyleNames[o.HoverStyle]);
    line("effectStyle", std::string("LustrelButton.") + kEffectStyleNames[o.EffectStyle]);
    return text + "}\n";
}

} // namespace

const char* CopyFormatTitle(CopyFormat format)
{
    switch (format) {
    case CopyFormat::Gradient: return "Gradient text";
    case CopyFormat::FormObject: return "Form object";
    case CopyFormat::StyleSheet: return "Qt style sheet";
    case CopyFormat::PushButtonStyleSheet: return "Qt style sheet (plain QPushButton)";
    case CopyFormat::Cpp: return "C++ (lustrel::Button)";
    case CopyFormat::Qml: return "QML (LustrelButton)";
    case CopyFormat::Theme: return "Theme file";
    case CopyFormat::RenderCommand: return "lustrel-render command";
    }
    return "?";
}

std::string ObjectText(const std::string& buttonName, const ButtonDesign& design)
{
    const std::string form = FormText(buttonName, design);
    // Between the form's first line and its closing "end", one level in.
    const size_t begin = form.find('\n') + 1;
    const size_t end = form.rfind("end\n");
    std::string object;
    for (size_t at = begin; at < end;) {
        const size_t next = form.find('\n', at) + 1;
        const std::string_view line = std::string_view(form).substr(at, next - at);
        object += line.substr(0, 2) == "  " ? line.substr(2) : line;
        at = next;
    }
    return object;
}

std::string ShellWord(const std::string& text)
{
    const bool bare = !text.empty() && text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                             "0123456789_-./=+:,@%") == std::string::npos;
    if (bare) return text;
    std::string word = "'";
    for (const char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

std::string CopyText(CopyFormat format, const CopySource& source)
{
    const ButtonDesign& design = *source.Design;
    switch (format) {
    case CopyFormat::Gradient: return StoredText(design.Look(source.Look));
    case CopyFormat::FormObject: return ObjectText(source.ButtonName, design);
    case CopyFormat::StyleSheet: return StyleSheet(design, source.ButtonName);
    case CopyFormat::PushButtonStyleSheet: return PushButtonStyleSheet(design, source.ButtonName);
    case CopyFormat::Cpp: return Cpp(design, source.ButtonName);
    case CopyFormat::Qml: return Qml(design);
    case CopyFormat::Theme: return WriteTheme(ThemeOf(design));
    case CopyFormat::RenderCommand: {
        // The design as it is now, edits not yet saved included: a form of its own on standard input. The
        // delimiter is quoted, so the shell expands nothing in it, and no line of a form is the delimiter alone.
        const std::string form = FormText(source.ButtonName, design);
        return "lustrel-render --form /dev/stdin --button " + ShellWord(source.ButtonName) + " --state all -o " +
               ShellWord(source.ButtonName + ".png") + " <<'" + kRenderDelimiter + "'\n" + form + kRenderDelimiter + "\n";
    }
    }
    return {};
}

} // namespace studio
