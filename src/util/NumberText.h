#pragma once
// Number-to-text helpers: integers in plain decimal, floats as a text stream formats them by
// default (six significant digits, no point for whole numbers, exponent from 1e+06).
#include <string>

template <typename T>
std::string toString(T value);

template <>
std::string toString<int>(int value);

std::string floatToText(float value);
