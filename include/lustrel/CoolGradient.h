#pragma once
// A multi-stop linear gradient whose whole persistent state is one text property.

#include <lustrel/system/Classes.h>
#include <lustrel/graphics/Gdi.h>
#include <lustrel/system/SysUtils.h>

#include <cstdint>
#include <vector>

namespace lustrel {

struct TGradientStop {
    int32_t Position; // thousandths of the filled extent
    TColor Color;
    bool operator==(const TGradientStop&) const = default;
};

class TCoolGradient : public TPersistent {
public:
    // Counts that exceed what the remaining text can hold by more than this are refused before any resize.
    static constexpr int32_t MaxMissingStops = 1024;

    // Black to black: two stops, at 0 and 1000.
    TCoolGradient() = default;

    const AnsiString& StoredString() const { return FStoredString; }
    // Stores the text, parses it and notifies twice; a malformed text raises ERangeError or EConvertError
    // and leaves what was parsed before the fault.
    void SetStoredString(const AnsiString& Value);
    void ParseStoredString(const AnsiString& Text);
    // Resizes both stop arrays; entries kept keep their values, added entries start at 0.
    void SetCount(int32_t Count);

    // The stored text of these stops, which SetStoredString reads back to the same orientation and stops.
    static AnsiString StoredText(bool Horizontal, const std::vector<TGradientStop>& Stops);
    // Empty when SetStoredString accepts the text; otherwise one line saying where the parse stopped (field and
    // character, counted from 1) and what it expected there.
    static AnsiString Check(const AnsiString& Text);

    void Draw(HDC DC, int Left, int Top, int Right, int Bottom) const;

    // Raised after every change of the stored text; unassigned unless the owner sets it.
    const TNotifyEvent& OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }

    bool Horizontal() const { return FHorizontal; }
    int32_t Count() const { return FCount; }
    const std::vector<int32_t>& Positions() const { return FPositions; }
    const std::vector<TColor>& Colors() const { return FColors; }

private:
    struct TParseTrace;
    void Parse(const AnsiString& Text, TParseTrace& Trace);
    void Changed();

    TNotifyEvent FOnChange;
    bool FHorizontal = true;
    int32_t FCount = 2;
    AnsiString FStoredString;
    std::vector<TColor> FColors{clBlack, clBlack};
    std::vector<int32_t> FPositions{0, 1000};
};

} // namespace lustrel
