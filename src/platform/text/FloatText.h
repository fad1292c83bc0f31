#pragma once

#include <string>

namespace dg::text {

// The shortest decimal that reads back to the same float (0.15, not 0.15000000596046448).
// Non-finite values have no JSON form and come out as "0".
std::string ShortestFloat(float value);

}  // namespace dg::text
