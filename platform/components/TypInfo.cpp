/*
 * Builds the tables that tie property names in a form description to setters, with the identifiers
 * that may stand for colours and charsets. A class table lists its own properties and may point to
 * a parent table, and FindProperty walks that chain ignoring case. The tables are function-local
 * statics, so a table that refers to its parent's has that one built first, whichever is asked for
 * first.
 */
#include <lustrel/components/TypInfo.h>

#include <lustrel/windows/Controls.h>
#include <lustrel/graphics/Graphics.h>
#include <lustrel/graphics/Surface.h>

#include <algorithm>

namespace lustrel {

using namespace published;

// ASCII only: names in a form are the same in every locale (std::tolower follows the one Qt sets).
bool SameText(std::string_view a, std::string_view b)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    // The sizes must match before std::equal runs, as it reads as many characters from b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// Looks in the class itself, then in its ancestors, so an own entry hides an inherited one of the
// same name. "left" asked of the TForm table is not found there and resolves to Left in
// TWinControl. The result points into the table and is null for an unknown name.
const TPropInfo* TClassInfo::FindProperty(std::string_view name) const
{
    for (const TClassInfo* c = this; c; c = c->Parent)
        for (const TPropInfo& p : c->Properties)
            if (SameText(p.Name, name)) return &p;
    return nullptr;
}

// The first sixteen entries are plain colours with blue in the high byte and red in the low one:
// clRed is 0x0000FF, clBlue 0xFF0000. The others are built by SystemColor from a COLOR_ index.
const std::vector<TIdent>& ColorIdents()
{
    static const std::vector<TIdent> idents{
        {"clBlack", 0x000000},
        {"clMaroon", 0x000080},
        {"clGreen", 0x008000},
        {"clOlive", 0x008080},
        {"clNavy", 0x800000},
        {"clPurple", 0x800080},
        {"clTeal", 0x808000},
        {"clGray", 0x808080},
        {"clSilver", 0xC0C0C0},
        {"clRed", 0x0000FF},
        {"clLime", 0x00FF00},
        {"clYellow", 0x00FFFF},
        {"clBlue", 0xFF0000},
        {"clFuchsia", 0xFF00FF},
        {"clAqua", 0xFFFF00},
        {"clWhite", 0xFFFFFF},
        {"clScrollBar", SystemColor(COLOR_SCROLLBAR)},
        {"clBackground", SystemColor(COLOR_BACKGROUND)},
        {"clActiveCaption", SystemColor(COLOR_ACTIVECAPTION)},
        {"clInactiveCaption", SystemColor(COLOR_INACTIVECAPTION)},
        {"clMenu", SystemColor(COLOR_MENU)},
        {"clWindow", SystemColor(COLOR_WINDOW)},
        {"clWindowFrame", SystemColor(COLOR_WINDOWFRAME)},
        {"clMenuText", SystemColor(COLOR_MENUTEXT)},
        {"clWindowText", SystemColor(COLOR_WINDOWTEXT)},
        {"clCaptionText", SystemColor(COLOR_CAPTIONTEXT)},
        {"clActiveBorder", SystemColor(COLOR_ACTIVEBORDER)},
        {"clInactiveBorder", SystemColor(COLOR_INACTIVEBORDER)},
        {"clAppWorkSpace", SystemColor(COLOR_APPWORKSPACE)},
        {"clHighlight", SystemColor(COLOR_HIGHLIGHT)},
        {"clHighlightText", SystemColor(COLOR_HIGHLIGHTTEXT)},
        {"clBtnFace", SystemColor(COLOR_BTNFACE)},
        {"clBtnShadow", SystemColor(COLOR_BTNSHADOW)},
        {"clGrayText", SystemColor(COLOR_GRAYTEXT)},
        {"clBtnText", SystemColor(COLOR_BTNTEXT)},
        {"clInactiveCaptionText", SystemColor(COLOR_INACTIVECAPTIONTEXT)},
        {"clBtnHighlight", SystemColor(COLOR_BTNHIGHLIGHT)},
        {"cl3DDkShadow", SystemColor(COLOR_3DDKSHADOW)},
        {"cl3DLight", SystemColor(COLOR_3DLIGHT)},
        {"clInfoText", SystemColor(COLOR_INFOTEXT)},
        {"clInfoBk", SystemColor(COLOR_INFOBK)},
        {"clHotLight", SystemColor(COLOR_HOTLIGHT)},
        {"clGradientActiveCaption", SystemColor(COLOR_GRADIENTACTIVECAPTION)},
        {"clGradientInactiveCaption", SystemColor(COLOR_GRADIENTINACTIVECAPTION)},
        {"clMenuHighlight", SystemColor(COLOR_MENUHILIGHT)},
        {"clMenuBar", SystemColor(COLOR_MENUBAR)},
    };
    return idents;
}

// Names accepted for a font's Charset; the values fit the uint8_t that TFont::SetCharset takes.
const std::vector<TIdent>& CharsetIdents()
{
    static const std::vector<TIdent> idents{
        {"ANSI_CHARSET", 0},        {"DEFAULT_CHARSET", 1},     {"SYMBOL_CHARSET", 2},
        {"MAC_CHARSET", 77},        {"SHIFTJIS_CHARSET", 128},  {"HANGEUL_CHARSET", 129},
        {"JOHAB_CHARSET", 130},     {"GB2312_CHARSET", 134},    {"CHINESEBIG5_CHARSET", 136},
        {"GREEK_CHARSET", 161},     {"TURKISH_CHARSET", 162},   {"VIETNAMESE_CHARSET", 163},
        {"HEBREW_CHARSET", 177},    {"ARABIC_CHARSET", 178},    {"BALTIC_CHARSET", 186},
        {"RUSSIAN_CHARSET", 204},   {"THAI_CHARSET", 222},      {"EASTEUROPE_CHARSET", 238},
        {"OEM_CHARSET", 255},
    };
    return idents;
}

// Accepts a letter or underscore followed by letters, digits or underscores: Button1 passes, while
// 1Button, My Button and an empty text fail.
bool IsValidIdent(std::string_view text)
{
    auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    // The test for empty text comes first, since text[0] would otherwise read past the end.
    return !text.empty() && alpha(text[0]) &&
           std::all_of(text.begin(), text.end(), [&](char c) { return alpha(c) || (c >= '0' && c <= '9'); });
}

// Both checks come before SetName, so a refused name leaves the component with its old one.
void SetComponentName(TComponent& component, const std::string& name)
{
    if (!IsValidIdent(name)) throw Exception("'" + name + "' is not a valid component name");
    // A component without an owner has no siblings here to clash with, so just the form of its
    // name is checked.
    if (const TComponent* owner = component.Owner()) {
        for (int i = 0; i < owner->ComponentCount(); ++i) {
            const TComponent* other = owner->Components(i);
            // Names differing in case alone clash, as Button1 and button1 do. The component itself
            // is skipped, so it can be given its own name again or change its case.
            if (other != &component && SameText(other->Name(), name))
                throw Exception("A component named " + name + " already exists");
        }
    }
    component.SetName(name);
}

namespace {

// Positions and sizes beyond what a surface can have are refused: they would only ask for memory that no
// window can use.
constexpr int64_t MaxCoord = TSurface::MaxSide;

} // namespace

// The null parent ends the search in FindProperty: a name not found here or in a derived table is
// unknown.
const TClassInfo& ComponentClassInfo()
{
    static const TClassInfo info{
        "TComponent",
        nullptr,
        {
            String<TComponent>("Name", &SetComponentName),
            Integer<TComponent>("Tag", std::numeric_limits<intptr_t>::min(), std::numeric_limits<intptr_t>::max(),
                                [](TComponent& c, int64_t v) { c.SetTag(static_cast<intptr_t>(v)); }),
        },
        {},
    };
    return info;
}

// Coordinates are limited to MaxCoord either way, and Width and Height accept negative values as
// well. The Ignored entries carry a name and a kind but no setter, so a lookup finds them although
// nothing is applied to the control.
const TClassInfo& WinControlClassInfo()
{
    static const TClassInfo info{
        "TWinControl",
        &ComponentClassInfo(),
        {
            Integer<TWinControl>("Left", -MaxCoord, MaxCoord, [](TWinControl& c, int64_t v) { c.SetLeft(int(v)); }),
            Integer<TWinControl>("Top", -MaxCoord, MaxCoord, [](TWinControl& c, int64_t v) { c.SetTop(int(v)); }),
            Integer<TWinControl>("Width", -MaxCoord, MaxCoord, [](TWinControl& c, int64_t v) { c.SetWidth(int(v)); }),
            Integer<TWinControl>("Height", -MaxCoord, MaxCoord,
                                 [](TWinControl& c, int64_t v) { c.SetHeight(int(v)); }),
            Ignored("Hint", TTypeKind::String),
            Ignored("ShowHint", TTypeKind::Boolean),
            Boolean<TWinControl>("Visible", &TWinControl::SetVisible),
            Boolean<TWinControl>("Enabled", &TWinControl::SetEnabled),
            Ignored("UseDockManager", TTypeKind::Boolean),
            [] {
                // An entry cannot be altered inside an initialiser list, so a lambda called on the
                // spot makes it, sets Deferred and returns it.
                TPropInfo p = Integer<TWinControl>("TabOrder", -1, MaxCoord,
                                                   [](TWinControl& c, int64_t v) { c.SetTabOrder(int(v)); });
                p.Deferred = true;
                return p;
            }(),
            Boolean<TWinControl>("TabStop", &TWinControl::SetTabStop),
        },
        {},
    };
    return info;
}

const TClassInfo& CustomControlClassInfo()
{
    // Adds no properties of its own; lookups pass straight on to TWinControl.
    static const TClassInfo info{"TCustomControl", &WinControlClassInfo(), {}, {}};
    return info;
}

// Stands outside the control hierarchy, with no parent: the form's Font property refers to this
// table. The range 0 to 255 lets Charset fit uint8_t without loss. Height may be negative, and
// TFont::Size turns a negative height into a positive size.
const TClassInfo& FontClassInfo()
{
    static const TClassInfo info{
        "TFont",
        nullptr,
        {
            Integer<TFont>("Charset", 0, 255, [](TFont& f, int64_t v) { f.SetCharset(uint8_t(v)); }, CharsetIdents()),
            Color<TFont>("Color", &TFont::SetColor),
            Integer<TFont>("Height", -MaxCoord, MaxCoord, [](TFont& f, int64_t v) { f.SetHeight(int(v)); }),
            String<TFont>("Name", &TFont::SetName),
            Set<TFont, TFontStyles>("Style",
                                    {{"fsBold", fsBold},
                                     {"fsItalic", fsItalic},
                                     {"fsUnderline", fsUnderline},
                                     {"fsStrikeOut", fsStrikeOut}},
                                    &TFont::SetStyle),
        },
        {},
    };
    return info;
}

// Has the single property Data, whose binary content goes to TPicture::LoadFromStoredData.
const TClassInfo& PictureClassInfo()
{
    static const TClassInfo info{
        "TPicture",
        nullptr,
        {Binary<TPicture>("Data", &TPicture::LoadFromStoredData)},
        {},
    };
    return info;
}

} // namespace lustrel
