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

// A developer's trace on standard error, on when the environment has LUSTREL_TRACE=1: each line starts with a
// monotonic time in milliseconds (three decimals). Off, it costs one test of a flag.
bool TraceEnabled();
void Trace(std::string_view line);

} // namespace lustrel
