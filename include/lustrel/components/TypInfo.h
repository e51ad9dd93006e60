#pragma once
// Published properties: what a form description may set on each class, and how.

#include <lustrel/system/Classes.h>
#include <lustrel/graphics/Colors.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace lustrel {

enum class TTypeKind {
    Integer,     // a number in [Min, Max], or one of Idents
    Boolean,     // True or False
    Enumeration, // one of Idents
    Set,         // [a, b, ...] of Idents, as the OR of their values
    String,      // text
    Binary,      // {hex bytes}
    Color,       // a number, or one of the colour identifiers
    Object,      // a sub-object whose own properties are set through dotted names
    Event,       // a handler; only a published method of the form could be one
};

// A checked value, as a setter receives it: Ordinal for Integer, Boolean, Enumeration, Set and Color.
struct TPropValue {
    int64_t Ordinal = 0;
    std::string Text;
    std::vector<uint8_t> Bytes;
};

struct TIdent {
    const char* Name;
    int64_t Value;
};

struct TClassInfo;

struct TPropInfo {
    std::string Name;
    TTypeKind Kind = TTypeKind::Integer;
    int64_t Min = 0, Max = 0;
    std::vector<TIdent> Idents;
    // Applied once every component of the description exists, lowest value first, so that positions among
    // siblings come out as stored whatever order the components arrive in.
    bool Deferred = false;
    std::function<void(TPersistent& instance, const TPropValue& value)> Set;
    std::function<TPersistent*(TPersistent& instance)> Object; // Object: the sub-object
    const TClassInfo* ObjectClass = nullptr;                   // Object: its published properties
};

// A published member of a form class: a reference bound to the component of the same name.
struct TFieldInfo {
    std::string Name;
    std::string ClassName;
    // False when the component is not of the member's class.
    std::function<bool(TPersistent& form, TComponent* component)> Bind;
};

struct TClassInfo {
    std::string Name;
    const TClassInfo* Parent = nullptr;
    std::vector<TPropInfo> Properties; // in declared order
    std::vector<TFieldInfo> Fields;

    // Searches this class first, then its ancestors; names compare without regard to case.
    const TPropInfo* FindProperty(std::string_view name) const;
};

bool SameText(std::string_view a, std::string_view b);
// A letter or underscore, then letters, digits and underscores.
bool IsValidIdent(std::string_view text);
// Names a component; raises Exception for a name that is no identifier or that another component of the same
// owner already has.
void SetComponentName(TComponent& component, const std::string& name);

// Colour identifiers: the sixteen basic colours and the system colours (clBtnFace, clWindowText, ...).
const std::vector<TIdent>& ColorIdents();
// Character set identifiers (DEFAULT_CHARSET, RUSSIAN_CHARSET, ...).
const std::vector<TIdent>& CharsetIdents();

// Published properties of the platform's classes.
const TClassInfo& ComponentClassInfo();     // TComponent
const TClassInfo& WinControlClassInfo();    // TWinControl
const TClassInfo& CustomControlClassInfo(); // TCustomControl
const TClassInfo& FontClassInfo();          // TFont
const TClassInfo& PictureClassInfo();       // TPicture

// Builders for property tables. C is the class that declares the property; the instance a setter receives is
// cast to it (a table that names the wrong class is a programming error and raises std::bad_cast).
namespace published {

inline TPropInfo Make(std::string name, TTypeKind kind, int64_t min = 0, int64_t max = 0, std::vector<TIdent> idents = {})
{
    TPropInfo p;
    p.Name = std::move(name);
    p.Kind = kind;
    p.Min = min;
    p.Max = max;
    p.Idents = std::move(idents);
    return p;
}

template <class C> C& As(TPersistent& instance)
{
    return dynamic_cast<C&>(instance);
}

template <class C, class F>
TPropInfo Integer(std::string name, int64_t min, int64_t max, F set, std::vector<TIdent> idents = {})
{
    TPropInfo p = Make(std::move(name), TTypeKind::Integer, min, max, std::move(idents));
    p.Set = [set](TPersistent& o, const TPropValue& v) { std::invoke(set, As<C>(o), v.Ordinal); };
    return p;
}

template <class C, class F> TPropInfo Boolean(std::string name, F set)
{
    TPropInfo p = Make(std::move(name), TTypeKind::Boolean, 0, 1);
    p.Set = [set](TPersistent& o, const TPropValue& v) { std::invoke(set, As<C>(o), v.Ordinal != 0); };
    return p;
}

template <class C, class E, class F> TPropInfo Enumeration(std::string name, std::vector<TIdent> members, F set)
{
    TPropInfo p = Make(std::move(name), TTypeKind::Enumeration, 0, 0, std::move(members));
    p.Set = [set](TPersistent& o, const TPropValue& v) { std::invoke(set, As<C>(o), static_cast<E>(v.Ordinal)); };
    return p;
}

template <class C, class S, class F> TPropInfo Set(std::string name, std::vector<TIdent> members, F set)
{
    TPropInfo p = Make(std::move(name), TTypeKind::Set, 0, 0, std::move(members));
    p.Set = [set](TPersistent& o, const TPropValue& v) { std::invoke(set, As<C>(o), static_cast<S>(v.Ordinal)); };
    return p;
}

template <class C, class F> TPropInfo String(std::string name, F set)
{
    TPropInfo p = Make(std::move(name), TTypeKind::String);
    p.Set = [set](TPersistent& o, const TPropValue& v) { std::invoke(set, As<C>(o), v.Text); };
    return p;
}

template <class C, class F> TPropInfo Binary(std::string name, F set)
{
    TPropInfo p = Make(std::move(name), TTypeKind::Binary);
    p.Set = [set](TPersistent& o, const TPropValue& v) { std::invoke(set, As<C>(o), v.Bytes); };
    return p;
}

template <class C, class F> TPropInfo Color(std::string name, F set)
{
    // Plain colours and system colours alike; hexadecimal values up to $FFFFFFFF are taken as bit patterns.
    TPropInfo p = Make(std::move(name), TTypeKind::Color, std::numeric_limits<int32_t>::min(),
                std::numeric_limits<uint32_t>::max());
    p.Set = [set](TPersistent& o, const TPropValue& v) {
        std::invoke(set, As<C>(o), static_cast<TColor>(static_cast<uint32_t>(v.Ordinal)));
    };
    return p;
}

template <class C, class F> TPropInfo Object(std::string name, const TClassInfo& objectClass, F get)
{
    TPropInfo p = Make(std::move(name), TTypeKind::Object);
    p.Object = [get](TPersistent& o) -> TPersistent* { return std::invoke(get, As<C>(o)); };
    p.ObjectClass = &objectClass;
    return p;
}

inline TPropInfo Event(std::string name)
{
    return Make(std::move(name), TTypeKind::Event);
}

// Accepted and checked, with no effect: inherited properties that a stored form carries but that this
// platform does not model.
inline TPropInfo Ignored(std::string name, TTypeKind kind)
{
    TPropInfo p = Make(std::move(name), kind, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    p.Set = [](TPersistent&, const TPropValue&) {};
    return p;
}

template <class Form, class T> TFieldInfo Field(std::string name, std::string className, T* Form::*member)
{
    return {std::move(name), std::move(className), [member](TPersistent& form, TComponent* component) {
                T* typed = dynamic_cast<T*>(component);
                if (component && !typed) return false;
                As<Form>(form).*member = typed;
                return true;
            }};
}

} // namespace published

} // namespace lustrel
