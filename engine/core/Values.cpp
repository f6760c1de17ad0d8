/*
 * Converts the engine's loosely typed values between number, text and truth, and compares them
 * through those conversions. Decimal texts are measured first and parsed after, so the parser sees
 * only literals already checked. ToNumber and ToText choose a conversion by the type a value
 * holds, and LooseEquals and CompareValues build on both, so a change to either also moves what
 * counts as equal. No state is kept between calls.
 */
#include "engine/core/Values.h"

#include <glib.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/Display.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Length of the decimal literal at the start of s ([sign] digits [. digits] [e [sign] digits]), 0 if none.
size_t DecimalPrefix(const std::string& s, size_t pos) {
    size_t i = pos;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    // Digits before and after the point share one count, so "5." and ".5" are literals while a
    // lone "." or "+" is not.
    size_t digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
    }
    if (digits == 0) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        // The exponent is read ahead with j and accepted only when it has a digit: "2e3" has
        // length 3, while "2e" and "2e+" stop at 1.
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        size_t expDigits = 0;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j, ++expDigits;
        if (expDigits > 0) i = j;
    }
    return i - pos;
}

// Expects a literal that DecimalPrefix accepted; strtod alone would also take "inf", "nan" and
// hexadecimal.
double ReadDecimal(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

}  // namespace

std::string NumberToText(double x) {
    if (std::isnan(x)) return "NaN";
    if (std::isinf(x)) return x > 0 ? "Infinity" : "-Infinity";
    if (x == 0) return "0";  // also -0
    std::string sign = x < 0 ? "-" : "";
    // Shortest round-trip digits in scientific form: d[.ddd]e[+-]XX.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    size_t ePos = sci.find('e');
    std::string digits;
    for (size_t i = 0; i < ePos; ++i)
        if (sci[i] != '.') digits += sci[i];
    int exp10 = std::atoi(sci.c_str() + ePos + 1);
    int k = static_cast<int>(digits.size());
    int n = exp10 + 1;  // the value is 0.digits * 10^n
    std::string out;
    // 1200 has digits "12" and n = 4, so two zeros are appended.
    if (k <= n && n <= 21) {
        out = digits + std::string(n - k, '0');
    } else if (0 < n && n <= 21) {
        out = digits.substr(0, n) + "." + digits.substr(n);
    } else if (-6 < n && n <= 0) {
        // 0.00012 has digits "12" and n = -3, which puts three zeros after the point. The lowest n
        // written this way is -5; 1e-7 has n = -6 and takes the exponent form.
        out = "0." + std::string(-n, '0') + digits;
    } else {
        int e = n - 1;
        std::string expText = (e >= 0 ? "+" : "-") + std::to_string(std::abs(e));
        out = k == 1 ? digits + "e" + expText : digits.substr(0, 1) + "." + digits.substr(1) + "e" + expText;
    }
    return sign + out;
}

double TextToNumber(const std::string& text) {
    std::string s = Trim(text);
    if (s.empty()) return 0;
    // A sign before "0x" is not accepted: "-0x1F" falls through to the decimal check, which covers
    // only "-0", and gives NaN. A bare "0x" fails the size test and ends the same way.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        double v = 0;
        for (size_t i = 2; i < s.size(); ++i) {
            char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
            int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
            if (d < 0) return kNaN;
            v = v * 16 + d;
        }
        return v;
    }
    if (s == "Infinity" || s == "+Infinity") return std::numeric_limits<double>::infinity();
    if (s == "-Infinity") return -std::numeric_limits<double>::infinity();
    // The literal must span the whole trimmed text: "12px" measures 2 of 4 characters and gives
    // NaN, where ParseFloat answers 12.
    if (DecimalPrefix(s, 0) != s.size()) return kNaN;
    return ReadDecimal(s);
}

double ParseFloat(const std::string& text) {
    size_t b = 0;
    while (b < text.size() && IsBlank(text[b])) ++b;
    std::string s = text.substr(b);
    for (const char* inf : {"Infinity", "+Infinity", "-Infinity"})
        if (s.rfind(inf, 0) == 0) return inf[0] == '-' ? -std::numeric_limits<double>::infinity()
                                                        : std::numeric_limits<double>::infinity();
    size_t len = DecimalPrefix(s, 0);
    return len == 0 ? kNaN : ReadDecimal(s.substr(0, len));
}

// Stops at the first character that is no digit in the base, so "42.9" gives 42 and "1e3" gives 1.
// Unlike TextToNumber it takes a sign before "0x": "-0x1F" gives -31.
double ParseInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) base = 16, i += 2;
    double v = 0;
    size_t start = i;
    for (; i < text.size(); ++i) {
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        int d = (c >= '0' && c <= '9') ? c - '0' : (base == 16 && c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
        if (d < 0) break;
        v = v * base + d;
    }
    // No digit after the sign and prefix, as in "", "-" or "0x", means there is no number, which
    // must not be confused with 0.
    if (i == start) return kNaN;
    return negative ? -v : v;
}

double ToNumber(const rt::Value& v) {
    if (v.isNumber()) return v.asNumber();
    if (v.isBool()) return v.asBool() ? 1 : 0;
    if (v.isText()) return TextToNumber(v.asText());
    return kNaN;
}

std::string ToText(const rt::Value& v) {
    if (v.isText()) return v.asText();
    if (v.isNumber()) return NumberToText(v.asNumber());
    if (v.isBool()) return v.asBool() ? "true" : "false";
    if (v.isUnset()) return "undefined";
    if (v.isDisplay()) {
        auto d = v.asDisplay();
        return d ? std::string("[object ") + rt::kindName(d->kind()) + "]" : "null";
    }
    // Entries are converted recursively, so nesting disappears: a list of 1 and the list 2, 3
    // gives "1,2,3". An empty list gives "".
    if (v.isList()) {
        std::string out;
        for (size_t i = 0; i < v.asList().size(); ++i) out += (i ? "," : "") + ToText(v.asList()[i]);
        return out;
    }
    if (v.isCallable()) return "function Function() {}";
    return "[object Object]";
}


bool LooseEquals(const rt::Value& a, const rt::Value& b) {
    // Unset is settled first; further down it would turn into "undefined" and equal that text.
    if (a.isUnset() || b.isUnset()) return a.isUnset() && b.isUnset();
    if (a.isText() && b.isText()) return a.asText() == b.asText();
    bool aScalar = a.isNumber() || a.isBool() || a.isText();
    bool bScalar = b.isNumber() || b.isBool() || b.isText();
    if (aScalar && bScalar) return ToNumber(a) == ToNumber(b);  // NaN never equals
    if (aScalar != bScalar) {
        // An object compared with a scalar compares by its text form.
        const rt::Value& obj = aScalar ? b : a;
        const rt::Value& scalar = aScalar ? a : b;
        // Both sides are scalars now, so the recursion goes one level deep: a list holding just 5
        // becomes "5" and equals the number 5.
        return LooseEquals(rt::Value(ToText(obj)), scalar);
    }
    return a == b;
}

std::optional<bool> CompareValues(const rt::Value& value, const std::string& op, const rt::Value& other) {
    if (op == "=" || op == "==") return LooseEquals(value, other);
    // The negation of loose equality, so two equal texts are never "different".
    if (op == "!=") return !LooseEquals(value, other);
    // Two texts are ordered as numbers too, so "10" > "9" holds, which an order by characters
    // would deny.
    double a = ToNumber(value), b = ToNumber(other);
    if (op == ">") return a > b;
    if (op == "<") return a < b;
    if (op == ">=") return a >= b;
    if (op == "<=") return a <= b;
    return std::nullopt;
}

bool Truthy(const rt::Value& v) {
    if (v.isBool()) return v.asBool();
    if (v.isNumber()) return v.asNumber() != 0 && !std::isnan(v.asNumber());
    // Only emptiness counts: the texts "0" and "false" are true.
    if (v.isText()) return !v.asText().empty();
    return !v.isUnset();
}

bool OneOf(const std::string& text, std::initializer_list<const char*> words) {
    for (const char* w : words) {
        if (text == w) return true;
    }
    return false;
}

// The rounded value must fit an int, as the cast is undefined otherwise. -2.6 gives floor(-2.1) =
// -3.
int RoundHalfUp(double v) { return static_cast<int>(std::floor(v + 0.5)); }

std::string UpperCase(const std::string& text) {
    const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // IDs are Spanish words ("niño" is found as "NIÑO"); a text that is not UTF-8 keeps its other bytes.
    if (!ascii && g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
        // The returned buffer belongs to the caller and may differ in length from the input, so it
        // is copied and then released with g_free.
        gchar* upper = g_utf8_strup(text.data(), static_cast<gssize>(text.size()));
        std::string out(upper);
        g_free(upper);
        return out;
    }
    std::string out = text;
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string LowerCase(const std::string& text) {
    std::string out = text;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string Capitalize(const std::string& word) {
    if (word.empty()) return word;
    std::string out = LowerCase(word);
    out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    return out;
}
