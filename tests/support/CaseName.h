#pragma once
// Names of parameterised test cases: GoogleTest allows letters, digits and '_' only, and a name
// made from the case's own values stays the same from build to build (the printed bytes of a
// struct do not).
#include <cctype>
#include <cmath>
#include <string>

namespace testnames {

// Any character GoogleTest would refuse becomes '_'.
inline std::string caseName(std::string text) {
    for (char& c : text)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) c = '_';
    return text;
}

// A number written into a name: hundredths kept, "m" for minus (0.5 -> "0_50", -30 -> "m30").
// Built by appending only (GCC 12 warns, wrongly, about strings put in front of others).
inline std::string numberName(float value) {
    const long hundredths = std::lround(std::fabs(value) * 100.f);
    std::string out;
    if (value < 0.f && hundredths != 0) out += 'm';
    out += std::to_string(hundredths / 100);
    if (hundredths % 100 != 0) {
        out += '_';
        out += static_cast<char>('0' + hundredths % 100 / 10);
        out += static_cast<char>('0' + hundredths % 10);
    }
    return out;
}

// A heading in radians as whole degrees: "Heading135".
inline std::string headingName(float radians) {
    std::string out = "Heading";
    out += std::to_string(std::lround(radians * 180.f / 3.14159265f));
    return out;
}

} // namespace testnames
