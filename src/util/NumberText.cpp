/*
 * Formats integers through std::to_string and floats through a fresh stream's default settings.
 */
#include "util/NumberText.h"
#include <sstream>

template <>
std::string toString<int>(int value) {
    return std::to_string(value);
}

std::string floatToText(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}
