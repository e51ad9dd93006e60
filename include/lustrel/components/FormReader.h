#pragma once
// The form reader: builds a form's components from its text description and sets their published properties.
//
//   object Form1: TForm1
//     Caption = 'Example'            integers (-12, $FF), identifiers, 'strings' joined with #<code> and +,
//     Font.Height = -11              sets [a, b], binary {hex}; dotted names set a property of a sub-object
//     object Button1: TLustrel
//       ...
//     end
//   end

#include <lustrel/system/SysUtils.h>
#include <lustrel/components/TypInfo.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lustrel {

class EReadError : public Exception {
public:
    using Exception::Exception;
};

// Reads `text` (UTF-8) into `root`, whose class `rootClass` the description's outer object must name. Each
// nested object is created by its registered class (FindClass) with `root` as owner and the enclosing control
// as parent; properties are set through their setters in stored order, with csReading set on the component
// while its properties are read; then the published fields of `rootClass` are bound to the components of the
// same name.
//
// A fault raises EReadError naming the component, the property and the line, with the setter's own message
// where a setter failed ("Button1.Caption, line 7: ..."); every component the reader created is destroyed
// first and the bound fields are cleared. Exceptions that are no Exception pass through unchanged, after the
// same cleanup.
//
// `observer`, where given, hears of each object and each property as the reader meets them, in stored order: an
// object once named, with its class as the description writes it; a property with its dotted name and checked
// value, before it is applied.
struct TReadObserver {
    std::function<void(TComponent& component, const std::string& className)> Object;
    std::function<void(TComponent& component, const std::string& path, const TPropInfo& property,
                       const TPropValue& value)>
        Property;
};
struct TFormOutline;
// `outline`, where given, receives on success where each object and property lies in the text.
void ReadForm(std::string_view text, TComponent& root, const TClassInfo& rootClass,
              const TReadObserver& observer = {}, TFormOutline* outline = nullptr);

// Where the parts of a description lie, as the reader met them: byte offsets into the text it read, for a
// writer that changes some properties and keeps every other byte.
struct TFormOutline {
    struct TObject {
        std::string Name, ClassName;
        size_t Begin = 0;      // 'object'
        size_t EndKeyword = 0; // its 'end'
        int Line = 0;
        int Depth = 0; // 0: the outer object
    };
    struct TProperty {
        size_t Object = 0; // index into Objects
        std::string Path;  // "Font.Height"
        size_t Begin = 0;  // the name's first byte
        size_t End = 0;    // one past the value's last byte
        int Line = 0;
    };
    std::vector<TObject> Objects;        // in the order of their headers
    std::vector<TProperty> Properties;   // in stored order
};

} // namespace lustrel
