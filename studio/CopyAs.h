#pragma once
// A design as text to paste elsewhere: the gradient's stored text, the button's object in a form description,
// a Qt style sheet for the button (and one for a plain QPushButton), C++ and QML for the Qt faces, the theme file,
// and the render tool's command line, which carries the design as it is now.

#include "Design.h"

#include <string>

namespace studio {

enum class CopyFormat { Gradient, FormObject, StyleSheet, PushButtonStyleSheet, Cpp, Qml, Theme, RenderCommand };
constexpr CopyFormat kCopyFormats[] = {CopyFormat::Gradient, CopyFormat::FormObject, CopyFormat::StyleSheet,
                                       CopyFormat::PushButtonStyleSheet, CopyFormat::Cpp, CopyFormat::Qml,
                                       CopyFormat::Theme, CopyFormat::RenderCommand};
// "Gradient text", "Form object", ...: for menus.
const char* CopyFormatTitle(CopyFormat format);

struct CopySource {
    const ButtonDesign* Design = nullptr;
    EButtonState Look = lustrel::bsNormal; // the look whose gradient CopyFormat::Gradient gives
    std::string ButtonName = "Lustrel1";   // a form identifier, also the object name the style sheets select
    std::string FormPath;                  // the file the design came from (the command carries the design itself)
};

// Raises Exception when the design cannot be written (the form writer's own check).
std::string CopyText(CopyFormat format, const CopySource& source);

// The button's object (object ... end), at the left margin.
std::string ObjectText(const std::string& buttonName, const ButtonDesign& design);

// `text` as one word for a POSIX shell: quoted unless every character is safe bare.
std::string ShellWord(const std::string& text);

} // namespace studio
