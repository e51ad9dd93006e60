#pragma once
// A button of a form description, read by the form reader and saved back into the same text: only that
// button's properties that differ from what the text holds are written, every other byte stays.

#include "Design.h"

#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace studio {

struct FormButton {
    std::string Name;
    ButtonDesign Design;
};

// The TLustrel objects of a description in the order it lists them. Raises the reader's EReadError (naming
// the line) for a faulty description.
std::vector<std::string> ButtonNames(std::string_view description);

// The named button (the first TLustrel for an empty name). Raises EReadError for a faulty description and
// Exception when there is no such button.
FormButton ReadButton(std::string_view description, const std::string& name);

// The description with the named button holding `design`: properties it states are rewritten in place (the
// spacing before the value kept), properties it leaves out are added after its last one. The result is read
// back and must give the design, else Exception; nothing else in the text changes. `opened` is the text the
// button was first read from: a property whose value is back to what it holds there gets its bytes from there
// (or is left out again), so undoing every edit and saving gives back the text as it was opened.
std::string SaveButton(std::string_view description, const std::string& name, const ButtonDesign& design,
                       std::string_view opened = {});

// The whole description of a form holding only this button: what the render tool and the look files read.
std::string FormText(const std::string& buttonName, const ButtonDesign& design);

// Reads a file as text (Exception naming it when it cannot).
std::string ReadTextFile(const QString& path);
// SaveButton on the file's text, written through a temporary file renamed over it. On any fault, the message
// names the file (and the reader's line) and the file is left as it was. False when nothing needed writing.
bool SaveButtonToFile(const QString& path, const std::string& name, const ButtonDesign& design,
                      std::string_view opened = {});
// Writes `source` with the named button holding `design` (SaveButton; an empty source: FormText) to `path`,
// through a temporary file renamed over it. On any fault, Exception naming the file, and `path` is as it was.
void SaveButtonAs(std::string_view source, const QString& path, const std::string& name, const ButtonDesign& design,
                  std::string_view opened = {});
// Writes the whole text through a temporary file renamed over `path`: a fault leaves `path` as it was.
void WriteTextFile(const QString& path, const std::string& text);

} // namespace studio
