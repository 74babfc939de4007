#pragma once
#include <string>

class StringUtil {
public:
    // A copy of text with every occurrence of `from` replaced by `to`, scanning left to right and
    // resuming after each inserted replacement. An empty `from` changes nothing.
    static std::string replaceAll(const std::string& text, const std::string& from, const std::string& to);
};
