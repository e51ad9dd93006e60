#include "FormFile.h"
#include "GradientText.h"

#include <lustrel/Lustrel.h>
#include <lustrel/components/FormReader.h>
#include <lustrel/components/Forms.h>
#include <lustrel/components/Registry.h>
#include <lustrel/components/TypInfo.h>
#include <lustrel/system/SysUtils.h>

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <memory>
#include <optional>

namespace studio {

using namespace lustrel;

namespace {

// Lines of a long string value hold at most this many characters.
constexpr size_t kLineWidth = 64;


bool IsButtonObject(const TFormOutline::TObject& object)
{
    return object.Depth > 0 && SameText(object.ClassName, "TLustrel");
}

// The outline's object of the named button (the first button for ""), or Exception.
size_t FindButtonObject(const TFormOutline& outline, const TForm& form, const std::string& name)
{
    for (size_t i = 0; i < outline.Objects.size(); ++i) {
        const TFormOutline::TObject& object = outline.Objects[i];
        if (object.Depth == 0 || !(name.empty() ? IsButtonObject(object) : SameText(object.Name, name))) continue;
        if (dynamic_cast<TLustrel*>(form.FindComponent(object.Name))) return i;
        break;
    }
    throw Exception(name.empty() ? std::string("the description holds no TLustrel")
                                 : "the description holds no TLustrel named " + name);
}

// Values as the description writes them ------------------------------------------------------------------------

// A value as pieces: a string's quoted runs and #codes, or one token.
using Pieces = std::vector<std::string>;

// Printable ASCII in quotes (a quote doubled), everything else as #code, as the reader takes them back.
Pieces StringPieces(std::string_view text)
{
    Pieces pieces;
    std::string run;
    const auto closeRun = [&] {
        if (!run.empty()) pieces.push_back("'" + run + "'");
        run.clear();
    };
    for (size_t at = 0; at < text.size();) {
        const TUtf8Char character = DecodeUtf8(text.substr(at));
        // A malformed byte stands for U+FFFD alone. The reader refuses malformed text, so only text from
        // elsewhere holds one.
        at += character.Valid ? character.Length : 1;
        const uint32_t code = character.Code;
        if (code >= 0x20 && code < 0x7F) {
            run += code == '\'' ? "''" : std::string(1, char(code));
            if (run.size() >= kLineWidth - 8) closeRun();
        } else {
            closeRun();
            pieces.push_back("#" + std::to_string(code));
        }
    }
    closeRun();
    if (pieces.empty()) pieces.push_back("''");
    return pieces;
}

// Lines of pieces, each but the last to be followed by " +". Two quoted pieces never meet on one line: the
// reader would take the pair of quotes between them for one quote.
std::vector<std::string> LayOut(const Pieces& pieces)
{
    std::vector<std::string> lines(1);
    for (const std::string& piece : pieces) {
        std::string& line = lines.back();
        const bool quotesMeet = !line.empty() && line.back() == '\'' && piece.front() == '\'';
        if (!line.empty() && (quotesMeet || line.size() + piece.size() > kLineWidth)) lines.emplace_back();
        lines.back() += piece;
    }
    return lines;
}

std::string ColorText(TColor color)
{
    for (const TIdent& ident : ColorIdents())
        if (ident.Value == color) return ident.Name;
    return std::to_string(color);
}

std::string FontStyleText(TFontStyles style)
{
    static const std::pair<TFontStyle, const char*> kNames[] = {
        {fsBold, "fsBold"}, {fsItalic, "fsItalic"}, {fsUnderline, "fsUnderline"}, {fsStrikeOut, "fsStrikeOut"}};
    std::string text;
    for (const auto& [bit, name] : kNames)
        if (style & bit) text += (text.empty() ? "" : ", ") + std::string(name);
    return "[" + text + "]";
}

std::string Boolean(bool value)
{
    return value ? "True" : "False";
}

struct Field {
    std::string Path;
    Pieces Value;
    bool Binary = false; // Value holds rows of hexadecimal digits
};

// Rows of 64 hexadecimal digits, as the demo's form lays out its icon.
Pieces HexRows(const std::vector<uint8_t>& bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    Pieces rows;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i % (kLineWidth / 2) == 0) rows.emplace_back();
        rows.back() += kDigits[bytes[i] >> 4];
        rows.back() += kDigits[bytes[i] & 0xF];
    }
    return rows;
}

// What the studio owns of a button, in the order a new description lists it.
std::vector<Field> Fields(const ButtonDesign& design)
{
    const ButtonOptions& o = design.Options;
    static const char* const kHoverStyles[] = {"hsBlend", "hsStretch"};
    static const char* const kEffectStyles[] = {"esPerspective", "esRevers", "esZoom", "esSine"};
    std::vector<Field> fields{
        {"Width", {std::to_string(o.Width)}},
        {"Height", {std::to_string(o.Height)}},
        {"Caption", StringPieces(o.Caption)},
        {"Font.Color", {ColorText(o.FontColor)}},
        {"Font.Height", {std::to_string(o.FontHeight)}},
        {"Font.Name", StringPieces(o.FontName)},
        {"Font.Style", {FontStyleText(o.FontStyle)}},
        {"HoverStyle", {kHoverStyles[o.HoverStyle]}},
        {"EffectStyle", {kEffectStyles[o.EffectStyle]}},
        {"Icon.Data", HexRows(o.Icon), true},
    };
    for (EButtonState look : kLooks)
        fields.push_back({std::string(LookName(look)) + "Gradient.StoredString", StringPieces(StoredText(design.Look(look)))});
    for (EButtonState look : kLooks)
        fields.push_back({std::string(LookName(look)) + "Rect", {ColorText(design.Look(look).Frame)}});
    fields.push_back({"ShowRect", {Boolean(o.ShowRect)}});
    fields.push_back({"Round", {Boolean(o.Round)}});
    fields.push_back({"InnerIncrement", {std::to_string(o.InnerIncrement)}});
    fields.push_back({"ShowInner", {Boolean(o.ShowInner)}});
    return fields;
}

// Editing the text ------------------------------------------------------------------------------------------------

struct Edit {
    size_t Begin, End;
    std::string Text;
};

size_t LineStart(std::string_view text, size_t at)
{
    const size_t newline = text.rfind('\n', at == 0 ? 0 : at - 1);
    return at == 0 || newline == std::string_view::npos ? 0 : newline + 1;
}

// The blanks before `at` on its line (tabs kept as they are).
std::string IndentAt(std::string_view text, size_t at)
{
    const size_t start = LineStart(text, at);
    std::string indent(text.substr(start, at - start));
    for (char& c : indent)
        if (c != '\t') c = ' ';
    return indent;
}

std::string Joined(const std::vector<std::string>& lines, const std::string& indent, const std::string& newline)
{
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) text += (i ? " +" + newline + indent : "") + lines[i];
    return text;
}

// '{', each row on a line of its own at `inner`, '}' right after the last row ("{}" for no bytes).
std::string BinaryText(const Field& field, const std::string& inner, const std::string& newline)
{
    std::string text = "{";
    for (const std::string& row : field.Value) text += newline + inner + row;
    return text + "}";
}

// "Path = value" for a line that starts at `indent`.
std::string NewEntry(const Field& field, const std::string& indent, const std::string& newline)
{
    if (field.Binary) return field.Path + " = " + BinaryText(field, indent + "  ", newline);
    const std::vector<std::string> lines = LayOut(field.Value);
    if (lines.size() == 1) return field.Path + " = " + lines[0];
    const std::string inner = indent + "  ";
    return field.Path + " =" + newline + inner + Joined(lines, inner, newline);
}

// The bytes after an existing entry's '=' up to its value's end, for the new value.
Edit ReplaceValue(std::string_view text, const TFormOutline::TProperty& entry, const Field& field,
                  const std::string& newline)
{
    const size_t equals = text.find('=', entry.Begin + entry.Path.size());
    size_t valueBegin = equals + 1;
    while (valueBegin < entry.End && std::string_view(" \t\r\n").find(text[valueBegin]) != std::string_view::npos)
        ++valueBegin;
    const std::string_view gap = text.substr(equals + 1, valueBegin - equals - 1);
    const bool ownLine = gap.find('\n') != std::string_view::npos;
    const std::vector<std::string> lines = LayOut(field.Value);
    std::string value;
    if (field.Binary) {
        value = (ownLine ? std::string(" ") : std::string(gap)) +
                BinaryText(field, IndentAt(text, entry.Begin) + "  ", newline);
    } else if (lines.size() == 1) {
        value = (ownLine ? std::string(" ") : std::string(gap)) + lines[0];
    } else if (ownLine) {
        value = std::string(gap) + Joined(lines, IndentAt(text, valueBegin), newline);
    } else {
        const std::string inner = IndentAt(text, entry.Begin) + "  ";
        value = newline + inner + Joined(lines, inner, newline);
    }
    return {equals + 1, entry.End, value};
}

std::string Apply(std::string_view text, std::vector<Edit> edits)
{
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.Begin < b.Begin; });
    std::string out;
    size_t at = 0;
    for (const Edit& edit : edits) {
        out.append(text.substr(at, edit.Begin - at));
        out += edit.Text;
        at = edit.End;
    }
    out.append(text.substr(at));
    return out;
}

const TFormOutline::TProperty* LastEntry(const TFormOutline& outline, size_t object, const std::string& path)
{
    // The last statement of a property is the one that counts.
    const TFormOutline::TProperty* entry = nullptr;
    for (const TFormOutline::TProperty& p : outline.Properties)
        if (p.Object == object && SameText(p.Path, path)) entry = &p;
    return entry;
}

// The text the button was opened from, its outline and its values; empty when there is none, or when it does not
// hold the button or lays out its lines otherwise (its bytes would not fit the text saved into).
struct OpenedText {
    std::string_view Text;
    TFormOutline Outline;
    size_t Object = 0;
    std::vector<Field> Values;
};

OpenedText ReadOpened(std::string_view opened, const std::string& name, const std::string& newline)
{
    OpenedText result;
    if (opened.empty()) return result;
    const bool crlf = opened.find("\r\n") != std::string_view::npos;
    if (crlf != (newline == "\r\n")) return result;
    try {
        TDescribedForm form(opened, {}, &result.Outline);
        result.Object = FindButtonObject(result.Outline, form, name);
        result.Values = Fields(DesignOf(*dynamic_cast<TLustrel*>(form.FindComponent(result.Outline.Objects[result.Object].Name))));
        result.Text = opened;
    } catch (const Exception&) {
        result = OpenedText();
    }
    return result;
}

// A value back to what the opened text holds gets that text's bytes again: its own statement, or, when it left
// the property out, the statement since added taken out with its line. Nothing when the value is another, or
// the statement's place differs from the opened one's (another indentation, not alone on its line).
std::optional<Edit> BackToOpened(std::string_view text, const TFormOutline::TProperty* entry,
                                 const OpenedText& opened, const Field& wanted, size_t field,
                                 const std::string& newline)
{
    if (opened.Text.empty() || !entry || !(opened.Values[field].Value == wanted.Value)) return std::nullopt;
    const size_t lineStart = LineStart(text, entry->Begin);
    if (const TFormOutline::TProperty* was = LastEntry(opened.Outline, opened.Object, wanted.Path)) {
        if (IndentAt(text, entry->Begin) != IndentAt(opened.Text, was->Begin)) return std::nullopt;
        return Edit{entry->Begin, entry->End, std::string(opened.Text.substr(was->Begin, was->End - was->Begin))};
    }
    const bool blanksBefore =
        text.substr(lineStart, entry->Begin - lineStart).find_first_not_of(" \t") == std::string_view::npos;
    const bool lineEndsAfter = text.substr(entry->End, newline.size()) == newline;
    if (!blanksBefore || !lineEndsAfter || lineStart < newline.size()) return std::nullopt;
    return Edit{lineStart - newline.size(), entry->End, std::string()};
}

} // namespace

std::vector<std::string> ButtonNames(std::string_view description)
{
    TFormOutline outline;
    RegisterClass(TLustrel::ComponentClass());
    TDescribedForm form(description, {}, &outline);
    std::vector<std::string> names;
    for (const TFormOutline::TObject& object : outline.Objects)
        if (IsButtonObject(object) && dynamic_cast<TLustrel*>(form.FindComponent(object.Name)))
            names.push_back(object.Name);
    return names;
}

FormButton ReadButton(std::string_view description, const std::string& name)
{
    TFormOutline outline;
    RegisterClass(TLustrel::ComponentClass());
    TDescribedForm form(description, {}, &outline);
    const TFormOutline::TObject& object = outline.Objects[FindButtonObject(outline, form, name)];
    return {object.Name, DesignOf(*dynamic_cast<TLustrel*>(form.FindComponent(object.Name)))};
}

std::string SaveButton(std::string_view description, const std::string& name, const ButtonDesign& design,
                       std::string_view opened)
{
    TFormOutline outline;
    std::string text;
    {
        RegisterClass(TLustrel::ComponentClass());
        TDescribedForm form(description, {}, &outline);
        const size_t object = FindButtonObject(outline, form, name);
        const ButtonDesign stored = DesignOf(*dynamic_cast<TLustrel*>(form.FindComponent(outline.Objects[object].Name)));
        const std::string newline = description.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";

        const std::vector<Field> wanted = Fields(design), held = Fields(stored);
        const OpenedText first = ReadOpened(opened, name, newline);
        std::vector<Edit> edits;
        std::string added;
        const TFormOutline::TProperty* last = nullptr;
        for (const TFormOutline::TProperty& entry : outline.Properties)
            if (entry.Object == object) last = &entry;
        const std::string indent = last ? IndentAt(description, last->Begin)
                                        : IndentAt(description, outline.Objects[object].EndKeyword) + "  ";
        for (size_t i = 0; i < wanted.size(); ++i) {
            if (wanted[i].Value == held[i].Value) continue;
            const TFormOutline::TProperty* entry = LastEntry(outline, object, wanted[i].Path);
            if (std::optional<Edit> back = BackToOpened(description, entry, first, wanted[i], i, newline))
                edits.push_back(std::move(*back));
            else if (entry) edits.push_back(ReplaceValue(description, *entry, wanted[i], newline));
            else added += newline + indent + NewEntry(wanted[i], indent, newline);
        }
        if (!added.empty()) {
            if (last) {
                edits.push_back({last->End, last->End, added});
            } else {
                // An object without properties: they go where its 'end' was, and 'end' on a line after them.
                const size_t end = outline.Objects[object].EndKeyword;
                const std::string endIndent = IndentAt(description, end);
                edits.push_back({end, end, added.substr(newline.size() + endIndent.size()) + newline + endIndent});
            }
        }
        if (edits.empty()) return std::string(description);
        text = Apply(description, std::move(edits));
    }
    // What was written must read back as the design, or nothing is saved.
    std::string problem;
    try {
        const FormButton saved = ReadButton(text, name);
        if (!(saved.Design == design)) problem = "the saved button would not read back as edited";
    } catch (const Exception& error) {
        problem = "the saved text would not read back: " + error.Message();
    }
    if (!problem.empty()) throw Exception(problem);
    return text;
}

std::string FormText(const std::string& buttonName, const ButtonDesign& design)
{
    const std::string empty = "object Form1: TForm\n  object " + buttonName + ": TLustrel\n  end\nend\n";
    return SaveButton(empty, buttonName, design);
}

std::string ReadTextFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception("Cannot read \"" + path.toStdString() + "\": " + file.errorString().toStdString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Exception("Cannot read \"" + path.toStdString() + "\": " + file.errorString().toStdString());
    return bytes.toStdString();
}

bool SaveButtonToFile(const QString& path, const std::string& name, const ButtonDesign& design,
                      std::string_view opened)
{
    const std::string before = ReadTextFile(path);
    std::string after;
    try {
        after = SaveButton(before, name, design, opened);
    } catch (const Exception& error) {
        throw Exception(path.toStdString() + ": " + error.Message());
    }
    if (after == before) return false;
    WriteTextFile(path, after);
    return true;
}

void SaveButtonAs(std::string_view source, const QString& path, const std::string& name, const ButtonDesign& design,
                  std::string_view opened)
{
    std::string text;
    try {
        text = source.empty() ? FormText(name, design) : SaveButton(source, name, design, opened);
    } catch (const Exception& error) {
        throw Exception(path.toStdString() + ": " + error.Message());
    }
    WriteTextFile(path, text);
}

void WriteTextFile(const QString& path, const std::string& text)
{
    QSaveFile file(path);
    const auto fail = [&] {
        throw Exception("Cannot write \"" + path.toStdString() + "\": " + file.errorString().toStdString());
    };
    if (!file.open(QIODevice::WriteOnly)) fail();
    if (file.write(text.data(), qint64(text.size())) != qint64(text.size())) {
        file.cancelWriting();
        fail();
    }
    if (!file.commit()) fail();
}

} // namespace studio
