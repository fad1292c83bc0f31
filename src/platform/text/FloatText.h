#pragma once

#include <string>
#include <string_view>

namespace dg::text {

// The shortest decimal that reads back to the same float (0.15, not 0.15000000596046448).
// Non-finite values have no JSON form and come out as "0".
std::string ShortestFloat(float value);
// The same for a double (10, 2.5).
std::string ShortestDouble(double value);
// The whole of `text` as a float, as std::from_chars reads it; false (value untouched) when
// it is not one number or lies outside the float range.
bool ParseFloat(std::string_view text, float& value);

// What the three above fall back on where the standard library lacks their floating-point
// std::to_chars and std::from_chars (the browser's libc++ 13): the same texts, built from
// printf's digits. Public so the desktop can check them against std::to_chars.
std::string ShortestFloatFallback(float value);
std::string ShortestDoubleFallback(double value);
bool ParseFloatFallback(std::string_view text, float& value);

}  // namespace dg::text
