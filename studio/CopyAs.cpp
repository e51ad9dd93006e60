#include "CopyAs.h"
#include "Colors.h"
#include "FormFile.h"
#include "GradientText.h"

#include <cstdio>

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

std::string Hex(TColor color)
{
    return HexText(color).toLower().toStdString();
}

std::string Boolean(bool value)
{
    return value ? "true" : "false";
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

std::string StyleSheet(const ButtonDesign& design)
{
    const ButtonOptions& o = design.Options;
    std::string text = "lustrel--Button {\n";
    const auto line = [&](const std::string& name, const std::string& value) {
        text += "    qproperty-" + name + ": " + value + ";\n";
    };
    line("text", StyleSheetString(o.Caption));
    for (EButtonState look : kLooks) line(LookProperty(look, "Gradient"), StyleSheetString(StoredText(design.Look(look))));
    for (EButtonState look : kLooks) line(LookProperty(look, "FrameColor"), Hex(design.Look(look).Frame));
    line("round", Boolean(o.Round));
    line("showRect", Boolean(o.ShowRect));
    line("showInner", Boolean(o.ShowInner));
    line("innerIncrement", std::to_string(o.InnerIncrement));
    line("hoverStyle", kHoverStyleNames[o.HoverStyle]);
    line("effectStyle", kEffectStyleNames[o.EffectStyle]);
    return text + "}\n";
}

std::string Cpp(const ButtonDesign& design)
{
    const ButtonOptions& o = design.Options;
    std::string text = "auto* button = new lustrel::Button(QStringLiteral(" + EscapedLiteral(o.Caption, Language::Cpp) + "), parent);\n";
    const auto call = [&](const std::string& setter, const std::string& argument) {
        text += "button->" + setter + "(" + argument + ");\n";
    };
    const auto setter = [](const std::string& property) {
        return "set" + std::string(1, char(property[0] - 'a' + 'A')) + property.substr(1);
    };
    for (EButtonState look : kLooks)
        call(setter(LookProperty(look, "Gradient")),
             "QStringLiteral(" + EscapedLiteral(StoredText(design.Look(look)), Language::Cpp) + ")");
    for (EButtonState look : kLooks) {
        const QColor color = ToQColor(design.Look(look).Frame);
        call(setter(LookProperty(look, "FrameColor")), "QColor(" + std::to_string(color.red()) + ", " +
                                                            std::to_string(color.green()) + ", " +
                                                            std::to_string(color.blue()) + ")");
    }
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
    std::string text = "LustrelButton {\n";
    const auto line = [&](const std::string& name, const std::string& value) {
        text += "    " + name + ": " + value + "\n";
    };
    line("text", EscapedLiteral(o.Caption, Language::Qml));
    line("width", std::to_string(o.Width));
    line("height", std::to_string(o.Height));
    for (EButtonState look : kLooks)
        line(LookProperty(look, "Gradient"), EscapedLiteral(StoredText(design.Look(look)), Language::Qml));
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
    case CopyFormat::StyleSheet: return StyleSheet(design);
    case CopyFormat::Cpp: return Cpp(design);
    case CopyFormat::Qml: return Qml(design);
    case CopyFormat::Theme: return WriteTheme(ThemeOf(design));
    case CopyFormat::RenderCommand:
        return "lustrel-render --form " + ShellWord(source.FormPath.empty() ? "FORM" : source.FormPath) +
               " --button " + ShellWord(source.ButtonName) + " --state all -o " + ShellWord(source.ButtonName + ".png");
    }
    return {};
}

} // namespace studio
