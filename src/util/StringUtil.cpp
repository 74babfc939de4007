/*
 * Replaces text in one left-to-right pass, building a new string from the untouched stretches and
 * the replacements.
 */
#include "util/StringUtil.h"

std::string StringUtil::replaceAll(const std::string& text, const std::string& from, const std::string& to) {
    // An empty pattern would match everywhere and never advance.
    if (from.empty()) return text;
    std::string result;
    result.reserve(text.size());
    size_t pos = 0;
    for (size_t hit = text.find(from); hit != std::string::npos; hit = text.find(from, pos)) {
        result.append(text, pos, hit - pos);
        result += to;
        // Matches never overlap: in "aaa", replacing "aa" with "b" gives "ba".
        pos = hit + from.size();
    }
    result.append(text, pos, std::string::npos);
    return result;
}
