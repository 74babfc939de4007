#pragma once
// The one rule for whole numbers typed by a person (command-line options, input scripts): an
// optional minus sign and decimal digits, nothing else (no blank, no "+", no leading or trailing
// text), within [min, max]. No overflow: a number beyond the range is refused, not wrapped.
#include <cstdint>
#include <string>

inline bool parseWholeNumber(const std::string& text, int64_t min, int64_t max, int64_t& out) {
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) i = 1;
    if (i >= text.size()) return false;
    // Gathered as a negative number: its range reaches INT64_MIN.
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        if (__builtin_mul_overflow(value, 10, &value) || __builtin_sub_overflow(value, c - '0', &value)) return false;
    }
    if (!negative) {
        if (value == INT64_MIN) return false;
        value = -value;
    }
    if (value < min || value > max) return false;
    out = value;
    return true;
}
