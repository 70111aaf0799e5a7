// Composite formatting: numbered placeholders "{0}", "{1,-8}", "{2:X2}", "{3:0.00}" in a format
// text are replaced by the texts of the arguments; "{{" and "}}" stand for single braces.
// Stateless and thread-safe. A placeholder without an argument, or one that cannot be read, is
// copied unchanged so that a log line never fails.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace qv {

// One argument of a composite format, kept as its value so that a number format can shape it.
class FormatArg {
public:
    FormatArg(std::string_view text) : value_(std::string(text)) {}
    FormatArg(const std::string& text) : value_(text) {}
    FormatArg(const char* text) : value_(std::string(text ? text : "")) {}
    FormatArg(char c) : value_(std::string(1, c)) {}
    FormatArg(bool b) : value_(b) {}
    FormatArg(float f) : value_(Float{f}) {}
    FormatArg(double d) : value_(d) {}
    template <std::signed_integral T>
    FormatArg(T v) : value_(Signed{static_cast<int64_t>(v), static_cast<int>(sizeof(T))}) {}
    template <std::unsigned_integral T>
    requires(!std::same_as<T, bool>) FormatArg(T v) : value_(Unsigned{static_cast<uint64_t>(v)}) {}

    // The text of the value under a format ("" for the default text: integers in decimal,
    // floating-point values in their shortest round-trip form, bools as "True"/"False").
    std::string Text(std::string_view formatItem = {}) const;

private:
    struct Signed {
        int64_t value;
        int bytes;  // width of the original type, for hexadecimal of negative values
    };
    struct Unsigned {
        uint64_t value;
    };
    struct Float {
        float value;
    };
    std::variant<std::string, bool, Signed, Unsigned, Float, double> value_;
};

class StringFormat {
public:
    static std::string Format(std::string_view format, std::span<const FormatArg> args);
    // The strict form: a placeholder without its argument, a malformed placeholder or an
    // unmatched brace fails the whole format; `error` (when given) then says why.
    static std::optional<std::string> TryFormat(std::string_view format, std::span<const FormatArg> args,
                                                std::string* error = nullptr);
    static std::string Format(std::string_view format, std::initializer_list<FormatArg> args) {
        return Format(format, std::span<const FormatArg>(args.begin(), args.size()));
    }
    template <class... Args>
    static std::string FormatArgs(std::string_view format, const Args&... args) {
        return Format(format, {FormatArg(args)...});
    }

    // A double in the general form with up to 15 significant digits ("1523.4567", "0.5", "1E-05").
    static std::string GeneralDouble(double value);
};

}  // namespace qv
