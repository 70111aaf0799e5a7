/*
 * Turns composite format texts and their arguments into strings. FormatText walks the format,
 * splits each placeholder into index, alignment and format item, and asks FormatArg::Text for the
 * argument's text. Text picks a path by the stored type and the item: hexadecimal, padded decimal,
 * fixed decimals, a custom pattern or the default form. Fixed and Custom share three steps:
 * ToDecimal extracts digits, RoundAt shortens them, and Layout places point, sign and group
 * commas.
 */
#include "foundation/StringFormat.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qv {
namespace {

// Decimal digits of |value| rounded to 15 significant digits: value = 0.digits * 10^exponent.
struct Decimal {
    std::string digits;  // no leading zeros; empty for zero
    int exponent = 0;
};

// Example with 15 digits: 1523.4567 gives digits "15234567" and exponent 4; 0.05 gives "5" and -1.
// Cutting to 15 digits first hides binary noise: 2.675 is stored slightly below that value, yet
// becomes "2675" and so rounds to 2.68 at two decimals.
Decimal ToDecimal(double value, int significant) {
    Decimal d;
    // Infinity and NaN print without the 'e' that is searched for below, so they must leave here,
    // with the same empty digits as zero.
    if (value == 0 || !std::isfinite(value)) return d;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", significant - 1, std::fabs(value));
    // buf = "d.ddddde[+-]XX"
    std::string s(buf);
    auto e = s.find('e');
    for (size_t i = 0; i < e; ++i) {
        if (s[i] != '.') d.digits.push_back(s[i]);
    }
    // The printed form has one digit before the point and Decimal has none, hence the + 1.
    d.exponent = std::atoi(s.c_str() + e + 1) + 1;
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

// Rounds away from zero so that at most `decimals` digits stay after the point.
void RoundAt(Decimal& d, int decimals) {
    // For 1523.4567 at two decimals, keep is 4 + 2 = 6: "152345" stays, the next digit '6' rounds
    // it up, and the result is 1523.46.
    int keep = d.exponent + decimals;  // digits that stay
    if (keep >= static_cast<int>(d.digits.size())) return;
    // The first digit lies more than one place beyond the last decimal kept, so the value is below
    // half a unit there and becomes zero: 0.004 at one decimal has keep -1.
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (up) {
        // Carries through trailing nines. 9.99 at one decimal keeps "99", which turns to "00"; the
        // inserted '1' and the raised exponent make it 10. With keep 0 the loop is skipped and the
        // '1' alone remains: 0.05 at one decimal becomes 0.1.
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        } else {
            ++d.digits[i];
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

std::string Group(const std::string& intPart) {
    std::string out;
    int n = static_cast<int>(intPart.size());
    for (int i = 0; i < n; ++i) {
        // A comma goes before each digit that has a multiple of three digits left, itself
        // included: "1234567" gets them at i = 1 and i = 4. The input must be bare digits; Layout
        // adds the sign afterwards.
        if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
        out.push_back(intPart[i]);
    }
    return out;
}

// Lays out a rounded decimal with at least minInt integer digits and minFrac..maxFrac decimals.
std::string Layout(const Decimal& d, bool negative, int minInt, int minFrac, int maxFrac, bool group) {
    std::string intPart, fracPart;
    for (int i = 0; i < d.exponent; ++i) {
        // An exponent beyond the stored digits fills up with zeros: digits "15" with exponent 4
        // give "1500".
        intPart.push_back(i < static_cast<int>(d.digits.size()) ? d.digits[i] : '0');
    }
    for (int i = 0; i < maxFrac; ++i) {
        int pos = d.exponent + i;
        // A negative pos is a zero between the point and the first digit: "5" with exponent -1
        // gives ".05".
        fracPart.push_back(pos >= 0 && pos < static_cast<int>(d.digits.size()) ? d.digits[pos] : '0');
    }
    while (static_cast<int>(fracPart.size()) > minFrac && fracPart.back() == '0') fracPart.pop_back();
    while (static_cast<int>(intPart.size()) < minInt) intPart.insert(intPart.begin(), '0');
    // Grouping follows the zero padding, so padded zeros are grouped too: 5 under "0,000" gives
    // "0,005".
    if (group) intPart = Group(intPart);
    std::string out;
    // A value rounded to zero loses its sign: -0.001 at two decimals is "0.00".
    bool isZero = d.digits.empty();
    if (negative && !isZero) out.push_back('-');
    out += intPart;
    if (!fracPart.empty()) out += "." + fracPart;
    return out;
}

std::string Fixed(double value, int decimals, bool group) {
    Decimal d = ToDecimal(value, 15);
    RoundAt(d, decimals);
    // Equal minimum and maximum decimals keep trailing zeros: 1.5 at two decimals is "1.50".
    return Layout(d, value < 0, 1, decimals, decimals, group);
}

// A custom pattern of '0', '#', '.', ',' and '%', with literal text before and after.
std::string Custom(double value, std::string_view pattern) {
    // Only the section before the first ';' is used, whatever the value's sign.
    auto semi = pattern.find(';');
    if (semi != std::string_view::npos) pattern = pattern.substr(0, semi);
    auto first = pattern.find_first_of("0#");
    // Without a digit place there is nowhere to put the number, and the pattern's text is returned
    // alone.
    if (first == std::string_view::npos) return std::string(pattern);
    auto last = pattern.find_last_of("0#.,");
    std::string prefix(pattern.substr(0, first));
    std::string suffix(pattern.substr(last + 1));
    std::string_view body = pattern.substr(first, last + 1 - first);
    // Scaling must come before the digits are taken: 0.256 under "0.0%" becomes 25.6 and prints
    // "25.6%".
    if (prefix.find('%') != std::string::npos || suffix.find('%') != std::string::npos) value *= 100;
    auto dot = body.find('.');
    std::string_view intBody = body.substr(0, dot);
    std::string_view fracBody = dot == std::string_view::npos ? std::string_view{} : body.substr(dot + 1);
    int minInt = 0, minFrac = 0, maxFrac = 0;
    bool group = intBody.find(',') != std::string_view::npos;
    // From the first '0' on, each place is mandatory, even a '#': "#,##0" needs one digit and
    // "0000" four. With '#' alone the minimum is 0, so zero prints no integer digit.
    if (auto z = intBody.find('0'); z != std::string_view::npos) {
        for (size_t i = z; i < intBody.size(); ++i) minInt += intBody[i] == '0' || intBody[i] == '#';
    }
    for (size_t i = 0; i < fracBody.size(); ++i) {
        // The minimum reaches to the last '0', while maxFrac counts all places: "0.0#" gives 1 and
        // 2, so 1.5 stays "1.5" and 1.256 becomes "1.26".
        if (fracBody[i] == '0') minFrac = maxFrac + 1;
        if (fracBody[i] == '0' || fracBody[i] == '#') ++maxFrac;
    }
    Decimal d = ToDecimal(value, 15);
    RoundAt(d, maxFrac);
    return prefix + Layout(d, value < 0, minInt, minFrac, maxFrac, group) + suffix;
}

// Shortest round-trip text: plain decimals, scientific ("1E+15", "1E-05") below 1e-4 and from 1e15 up.
template <class F>
std::string Shortest(F value, int sciFrom) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return std::signbit(value) ? "-0" : "0";
    char buf[64];
    // Without a precision, to_chars writes the fewest digits that read back as the same F. A float
    // must therefore arrive as float: 0.1f gives "1e-01", but widened to double it would show the
    // digits of its binary error.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string s(buf, res.ptr);
    bool negative = s[0] == '-';
    if (negative) s.erase(0, 1);
    auto e = s.find('e');
    std::string digits;
    for (size_t i = 0; i < e; ++i) {
        if (s[i] != '.') digits.push_back(s[i]);
    }
    int exp10 = std::atoi(s.c_str() + e + 1);
    std::string out = negative ? "-" : "";
    // exp10 is the power of the first digit: 0.0001 has -4 and stays plain, 0.00001 has -5 and
    // becomes "1E-05".
    if (exp10 >= sciFrom || exp10 < -4) {
        out.push_back(digits[0]);
        if (digits.size() > 1) out += "." + digits.substr(1);
        char eb[16];
        std::snprintf(eb, sizeof eb, "E%c%02d", exp10 < 0 ? '-' : '+', std::abs(exp10));
        return out + eb;
    }
    Decimal d{digits, exp10 + 1};
    // With exp10 at least -4, at most three zeros stand between point and digits, so size + 6
    // decimals cut nothing off; a minimum of 0 trims the surplus. The sign is already in `out`.
    return out + Layout(d, false, 1, 0, static_cast<int>(digits.size()) + 6, false);
}

std::string Hex(uint64_t bits, bool upper, int width) {
    char buf[32];
    std::snprintf(buf, sizeof buf, upper ? "%llX" : "%llx", static_cast<unsigned long long>(bits));
    std::string s(buf);
    while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
    return s;
}

int Precision(std::string_view formatItem, int fallback) {
    if (formatItem.size() <= 1) return fallback;
    int p = 0;
    for (char c : formatItem.substr(1)) {
        if (c < '0' || c > '9') return -1;
        p = p * 10 + (c - '0');
        // Checked inside the loop so that a long run of digits cannot overflow p. The -1 makes
        // IsStandard reject the item, which is then read as a custom pattern.
        if (p > 99) return -1;
    }
    return p;
}

bool IsStandard(std::string_view formatItem) {
    if (formatItem.empty() || !std::isalpha(static_cast<unsigned char>(formatItem[0]))) return false;
    return Precision(formatItem, 0) >= 0;
}

}  // namespace

std::string FormatArg::Text(std::string_view formatItem) const {
    if (auto* s = std::get_if<std::string>(&value_)) return *s;
    if (auto* b = std::get_if<bool>(&value_)) return *b ? "True" : "False";
    char kind = formatItem.empty() ? 0 : static_cast<char>(std::toupper(static_cast<unsigned char>(formatItem[0])));
    // Standard means a letter with an optional number up to 99, such as "F2" or "x8". A letter
    // that has no branch for the stored type, such as "G", counts as standard too and ends in the
    // default text.
    bool standard = IsStandard(formatItem);
    if (auto* i = std::get_if<Signed>(&value_)) {
        if (standard && kind == 'X') {
            uint64_t bits = static_cast<uint64_t>(i->value);
            // Sign extension is cut back to the original width: a 32-bit -1 prints "FFFFFFFF", not
            // sixteen digits. Eight-byte values skip the mask because a shift by 64 is undefined.
            if (i->bytes < 8) bits &= (uint64_t{1} << (8 * i->bytes)) - 1;
            return Hex(bits, formatItem[0] == 'X', Precision(formatItem, 0));
        }
        if (standard && kind == 'D') {
            // Negating as unsigned also works for the lowest int64_t, whose magnitude has no
            // signed form. Padding counts digits without the sign: -5 under "D3" is "-005".
            std::string digits =
                std::to_string(i->value < 0 ? -static_cast<uint64_t>(i->value) : static_cast<uint64_t>(i->value));
            while (static_cast<int>(digits.size()) < Precision(formatItem, 0)) digits.insert(digits.begin(), '0');
            return (i->value < 0 ? "-" : "") + digits;
        }
        if (standard && (kind == 'F' || kind == 'N')) {
            return Fixed(static_cast<double>(i->value), Precision(formatItem, 2), kind == 'N');
        }
        if (!formatItem.empty() && !standard) return Custom(static_cast<double>(i->value), formatItem);
        return std::to_string(i->value);
    }
    if (auto* u = std::get_if<Unsigned>(&value_)) {
        if (standard && kind == 'X') return Hex(u->value, formatItem[0] == 'X', Precision(formatItem, 0));
        if (standard && kind == 'D') {
            std::string digits = std::to_string(u->value);
            while (static_cast<int>(digits.size()) < Precision(formatItem, 0)) digits.insert(digits.begin(), '0');
            return digits;
        }
        if (standard && (kind == 'F' || kind == 'N')) {
            return Fixed(static_cast<double>(u->value), Precision(formatItem, 2), kind == 'N');
        }
        if (!formatItem.empty() && !standard) return Custom(static_cast<double>(u->value), formatItem);
        return std::to_string(u->value);
    }
    double v = 0;
    bool isFloat = false;
    if (auto* f = std::get_if<Float>(&value_)) {
        v = f->value;
        isFloat = true;
    } else {
        v = std::get<double>(value_);
    }
    // Infinity and NaN ignore the format item and get their names from Shortest.
    if (std::isfinite(v)) {
        if (standard && (kind == 'F' || kind == 'N')) return Fixed(v, Precision(formatItem, 2), kind == 'N');
        if (!formatItem.empty() && !standard) return Custom(v, formatItem);
    }
    // The two types differ in where scientific form starts: 1e9 for float, 1e15 for double.
    return isFloat ? Shortest(std::get<Float>(value_).value, 9) : Shortest(v, 15);
}

namespace {
constexpr int kMaxAlignment = 1000000;

// Lenient (strict false): what cannot be read is copied unchanged. Strict: it fails with `error`.
std::optional<std::string> FormatText(std::string_view format, std::span<const FormatArg> args, bool strict,
                                      std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<std::string> {
        if (error) *error = why;
        return std::nullopt;
    };
    std::string out;
    out.reserve(format.size() + 16 * args.size());
    size_t i = 0;
    while (i < format.size()) {
        char c = format[i];
        if (c == '}') {
            if (strict && !(i + 1 < format.size() && format[i + 1] == '}')) {
                return fail("Input string was not in a correct format.");
            }
            out.push_back('}');
            // A doubled brace is consumed whole; a single one, reached only in lenient mode, is
            // copied as it is.
            i += (i + 1 < format.size() && format[i + 1] == '}') ? 2 : 1;
            continue;
        }
        if (c != '{') {
            out.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out.push_back('{');
            i += 2;
            continue;
        }
        // A placeholder: {index[,alignment][:format]}
        auto close = format.find('}', i);
        if (close == std::string_view::npos) {
            if (strict) return fail("Input string was not in a correct format.");
            out.append(format.substr(i));
            break;
        }
        std::string_view body = format.substr(i + 1, close - i - 1);
        std::string_view formatItem;
        // The colon is split off before the comma is looked for, so the comma in "{0:#,##0}" stays
        // in the pattern and is not taken for an alignment.
        if (auto colon = body.find(':'); colon != std::string_view::npos) {
            formatItem = body.substr(colon + 1);
            body = body.substr(0, colon);
        }
        int align = 0;
        bool ok = true;
        if (auto comma = body.find(','); comma != std::string_view::npos) {
            std::string_view a = body.substr(comma + 1);
            while (!a.empty() && a.front() == ' ') a.remove_prefix(1);
            while (!a.empty() && a.back() == ' ') a.remove_suffix(1);
            auto r = std::from_chars(a.data(), a.data() + a.size(), align);
            // A width beyond a million is refused, as is the most negative int (no absolute value):
            // a format text from a script must not ask for gigabytes of padding.
            ok = r.ec == std::errc{} && r.ptr == a.data() + a.size() && align > -kMaxAlignment && align < kMaxAlignment;
            body = body.substr(0, comma);
        }
        while (!body.empty() && body.back() == ' ') body.remove_suffix(1);
        size_t index = 0;
        auto r = std::from_chars(body.data(), body.data() + body.size(), index);
        // The whole body must be an unsigned number: "{}", "{-1}" and "{0x}" all fail, the last
        // because reading stops before the 'x'.
        ok = ok && !body.empty() && r.ec == std::errc{} && r.ptr == body.data() + body.size() && index < args.size();
        if (!ok) {
            if (strict) {
                bool parsed = !body.empty() && r.ec == std::errc{} && r.ptr == body.data() + body.size();
                return fail(parsed && index >= args.size()
                                ? "Index (zero based) must be greater than or equal to zero and less than the size "
                                  "of the argument list."
                                : "Input string was not in a correct format.");
            }
            out.append(format.substr(i, close + 1 - i));
        } else {
            std::string text = args[index].Text(formatItem);
            // Width counts bytes, so a multi-byte character uses up more than one. "ab" under
            // "{0,5}" gets three spaces in front, under "{0,-5}" three behind; longer text is not
            // cut.
            size_t width = static_cast<size_t>(std::abs(align));
            if (text.size() < width) {
                if (align > 0)
                    text.insert(0, width - text.size(), ' ');
                else
                    text.append(width - text.size(), ' ');
            }
            out += text;
        }
        i = close + 1;
    }
    return out;
}

}  // namespace

std::string StringFormat::Format(std::string_view format, std::span<const FormatArg> args) {
    // The dereference is valid because FormatText gives none only in strict mode.
    return *FormatText(format, args, false, nullptr);
}

std::optional<std::string> StringFormat::TryFormat(std::string_view format, std::span<const FormatArg> args,
                                                   std::string* error) {
    return FormatText(format, args, true, error);
}

std::string StringFormat::GeneralDouble(double value) {
    char buf[64];
    // Unlike Shortest, this drops digits past the 15th: 0.1 + 0.2 gives "0.3".
    std::snprintf(buf, sizeof buf, "%.15g", value);
    std::string s(buf);
    for (auto& ch : s) {
        if (ch == 'e') ch = 'E';
    }
    return s;
}

}  // namespace qv
