#pragma once

#include <vector>

namespace dg {

// Authored lists are searched in their stored order and the first match wins, so a designer
// who duplicates an entry by mistake gets the earlier one, never a mix of both.
template <class Record, class Predicate>
const Record* FirstMatch(const std::vector<Record>& records, Predicate matches) {
    for (const Record& record : records) {
        if (matches(record)) {
            return &record;
        }
    }
    return nullptr;
}

}  // namespace dg
