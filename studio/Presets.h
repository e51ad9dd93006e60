#pragma once
// Looks to start from: the demo's buttons, read from its form description, and the user's own, kept as small
// form descriptions in the user's data folder.

#include "Design.h"

#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace studio {

struct Preset {
    std::string Name;
    ButtonDesign Design;
};

// Each button of the description, named "Lustrel1 - Perspective" (its name and caption). Raises the reader's
// EReadError for a faulty description.
std::vector<Preset> FormPresets(std::string_view description);

// `current` wearing the preset's looks and drawing options (frames, corners, hover and click styles); its
// caption, font and size stay.
ButtonDesign WithPreset(const ButtonDesign& current, const ButtonDesign& preset);

// <the user's data folder>/looks: where the user's presets live.
QString UserPresetFolder();
// A name fit for a file of its own: letters, digits, spaces, '-', '_', '(' and ')' stay, every other run of
// characters (path separators and dots among them) becomes one '_', ends trimmed, at most 64 characters.
// Empty when nothing is left.
QString PresetFileName(const QString& name);
// The user's presets by name, sorted.
QStringList UserPresetNames();
// Writes the preset (replacing one of the same name) and returns its path; Exception for an unusable name or a
// file that cannot be written, and nothing is written then.
QString SaveUserPreset(const QString& name, const ButtonDesign& design);
// Exception naming the file (and the reader's line) for a missing or faulty file.
ButtonDesign LoadUserPreset(const QString& name);
// Gives a preset another name and returns its new path; Exception for an unusable name, a missing preset or a
// name another preset has (which is left as it was).
QString RenameUserPreset(const QString& from, const QString& to);
// Exception when there is no such preset or it cannot be deleted.
void DeleteUserPreset(const QString& name);

} // namespace studio
