/*
 * Turns form descriptions into named designs and keeps the user's presets as one file each.
 * Saving, loading, renaming and deleting all get their path from PresetPath, which cleans the name
 * with PresetFileName and throws when nothing is left, so they agree on which file a name means.
 * Nothing is cached: the folder is read anew for each listing.
 */
#include "Presets.h"
#include "FormFile.h"

#include <lustrel/system/SysUtils.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace studio {

using lustrel::Exception;

namespace {

constexpr qsizetype kMaxNameLength = 64;
const QString kSuffix = QStringLiteral(".form");
// The button's name inside a preset file.
const std::string kPresetButton = "Look";

QString PresetPath(const QString& name)
{
    const QString file = PresetFileName(name);
    if (file.isEmpty()) throw Exception("\"" + name.toStdString() + "\" leaves no name for a preset file");
    return UserPresetFolder() + QLatin1Char('/') + file + kSuffix;
}

} // namespace

std::vector<Preset> FormPresets(std::string_view description)
{
    std::vector<Preset> presets;
    for (const std::string& name : ButtonNames(description)) {
        FormButton button = ReadButton(description, name);
        std::string caption;
        // The '&' that marks a shortcut key is dropped from the label only: "&Save" on Lustrel1
        // gives "Lustrel1 - Save". A caption with nothing else in it leaves the bare button name.
        for (const char c : button.Design.Options.Caption)
            if (c != '&') caption += c;
        presets.push_back({caption.empty() ? name : name + " - " + caption, std::move(button.Design)});
    }
    return presets;
}

ButtonDesign WithPreset(const ButtonDesign& current, const ButtonDesign& preset)
{
    // A preset is a theme; its looks are kept as stored, system colours unresolved.
    ButtonDesign design = WithTheme(current, ThemeOf(preset));
    design.Looks = preset.Looks;
    return design;
}

QString UserPresetFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/looks");
}

QString PresetFileName(const QString& name)
{
    QString file;
    for (const QChar c : name) {
        const bool kept = c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('-') ||
                          c == QLatin1Char('_') || c == QLatin1Char('(') || c == QLatin1Char(')');
        // An unfit character adds no second '_' after one that already stands there: "a/../b"
        // becomes "a_b".
        if (kept) file += c;
        else if (!file.endsWith(QLatin1Char('_'))) file += QLatin1Char('_');
    }
    const auto trimmed = [](QString text) {
        while (!text.isEmpty() && (text.front() == QLatin1Char('_') || text.front().isSpace())) text.remove(0, 1);
        while (!text.isEmpty() && (text.back() == QLatin1Char('_') || text.back().isSpace())) text.chop(1);
        return text;
    };
    file = trimmed(file);
    // Trimmed twice: the first pass keeps leading characters that go anyway from using up the 64,
    // the second clears a space or '_' that the cut left at the end.
    return trimmed(file.left(kMaxNameLength));
}

QStringList UserPresetNames()
{
    QStringList names;
    for (const QString& file : QDir(UserPresetFolder()).entryList({QLatin1Char('*') + kSuffix}, QDir::Files, QDir::Name))
        names << file.chopped(kSuffix.size());
    return names;
}

QString SaveUserPreset(const QString& name, const ButtonDesign& design)
{
    const QString path = PresetPath(name);
    // The name is checked and the text made before the disk is touched, so a throw from either
    // leaves an older preset as it was.
    const std::string text = FormText(kPresetButton, design);
    if (!QDir().mkpath(UserPresetFolder()))
        throw Exception("Cannot make the folder \"" + UserPresetFolder().toStdString() + "\"");
    WriteTextFile(path, text);
    return path;
}

ButtonDesign LoadUserPreset(const QString& name)
{
    const QString path = PresetPath(name);
    const std::string text = ReadTextFile(path);
    // Only the parsing is wrapped: ReadButton is given text, not the path, so the path is added
    // here. Errors from ReadTextFile pass unchanged.
    try {
        return ReadButton(text, "").Design;
    } catch (const Exception& error) {
        throw Exception(path.toStdString() + ": " + error.Message());
    }
}

QString RenameUserPreset(const QString& from, const QString& to)
{
    const QString source = PresetPath(from), target = PresetPath(to);
    if (!QFileInfo::exists(source)) throw Exception("No preset \"" + from.toStdString() + "\"");
    // Different names can lead to one file, as "a/b" and "a:b" both give "a_b". This test has to
    // come before the next one, which would find the preset itself and refuse.
    if (source == target) return target;
    // A rename never replaces another preset.
    if (QFileInfo::exists(target))
        throw Exception("A preset \"" + PresetFileName(to).toStdString() + "\" is there already");
    if (!QFile::rename(source, target))
        throw Exception("Cannot rename \"" + source.toStdString() + "\" to \"" + target.toStdString() + "\"");
    return target;
}

void DeleteUserPreset(const QString& name)
{
    const QString path = PresetPath(name);
    if (!QFile::remove(path)) throw Exception("Cannot delete \"" + path.toStdString() + "\"");
}

} // namespace studio
