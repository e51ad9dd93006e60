#pragma once
// Exceptions and string conversion of the runtime library.

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace lustrel {

// Text is UTF-8 held in std::string.
using AnsiString = std::string;

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : FMessage(std::move(message)) {}
    const std::string& Message() const noexcept { return FMessage; }
    const char* what() const noexcept override { return FMessage.c_str(); }

private:
    std::string FMessage;
};

class ERangeError : public Exception {
public:
    ERangeError() : Exception("Range check error") {}
};

class EConvertError : public Exception {
public:
    using Exception::Exception;
};

class EOutOfResources : public Exception {
public:
    EOutOfResources() : Exception("Out of system resources") {}
};

// Leading blanks, then an optional sign and decimal digits, or a hexadecimal number after
// "$", "x" or "0x" (either case); the value must fit 32 signed bits and nothing may follow.
// Throws EConvertError("'<text>' is not a valid integer value").
int32_t StrToInt(std::string_view text);

// Same syntax; false instead of an exception.
bool TryStrToInt(std::string_view text, int32_t& value);

// One character at the front of UTF-8 text.
struct TUtf8Char {
    char32_t Code = U'\uFFFD'; // U+FFFD unless Valid
    // A lead byte from C2 to F4 followed by all the continuation bytes it announces makes a character of that
    // length, even one that Valid refuses; any other byte is a character of its own.
    size_t Length = 1;
    bool Valid = false; // in its shortest form, no surrogate, at most U+10FFFF
};

// The character at the front of `text` (Length 0 for empty text). Stepping by Length never splits a well-formed
// character; a reader that refuses malformed text tests Valid.
TUtf8Char DecodeUtf8(std::string_view text);

// Appends `code`, a character up to U+10FFFF, in UTF-8.
void AppendUtf8(std::string& out, char32_t code);

// A developer's trace on standard error, on when the environment has LUSTREL_TRACE=1: each line starts with a
// monotonic time in milliseconds (three decimals). Off, it costs one test of a flag.
bool TraceEnabled();
void Trace(std::string_view line);

} // namespace lustrel
