/*
 * Turns JSON text into checked values such as numbers, names, rotations, colours and boxes, and
 * refuses a mistake by throwing ContentError. ParseDocument yields the tree; the Read functions
 * then take one value with its Where, check the type and the limits, and convert it. Larger
 * readers are built on smaller ones and hand down an indexed Where, so a bad element of a list is
 * reported at its own position. Fail always throws, so the code after a check relies on that check
 * having held.
 */
#include "content/ContentReader.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/text/FloatText.h"

namespace dg::content {

namespace {

// Whole numbers print without a fraction, so a bound of 3.0 reads "3" in a message; the 1e15 limit
// keeps the cast to long long in range. The rest, 0.5 for example, go through ShortestFloat.
std::string NumberText(double value) {
    if (value == std::floor(value) && std::abs(value) < 1e15) {
        return std::to_string(static_cast<long long>(value));
    }
    return text::ShortestFloat(static_cast<float>(value));
}

// The upper bound is inclusive, the lower one only when minExclusive is off. NaN would slip
// through both comparisons, so ReadFloat rules it out before calling this.
void CheckBounds(double value, const Where& where, const Bounds& bounds) {
    if (bounds.min) {
        const bool below = bounds.minExclusive ? value <= *bounds.min : value < *bounds.min;
        if (below) {
            where.Fail(std::string(bounds.minExclusive ? "must be above " : "must be at least ") +
                       NumberText(*bounds.min) + ", got " + NumberText(value));
        }
    }
    if (bounds.max && value > *bounds.max) {
        where.Fail("must be at most " + NumberText(*bounds.max) + ", got " + NumberText(value));
    }
}

std::vector<float> ReadNumbers(const Json& value, const Where& where, std::size_t minCount,
                               std::size_t maxCount, const std::string& expected) {
    // The count is settled before an element is read, so callers may index the result up to
    // minCount without checking again.
    if (!value.is_array() || value.size() < minCount || value.size() > maxCount) {
        where.Fail(
            "expected " + expected + ", got " +
            (value.is_array() ? "a list of " + std::to_string(value.size()) : TypeName(value)));
    }
    std::vector<float> numbers;
    for (std::size_t i = 0; i < value.size(); ++i) {
        numbers.push_back(ReadFloat(value[i], where.Index(i)));
    }
    return numbers;
}

// Gives -1 for a character that is no hex digit; ReadColor tests for that sign before it accepts
// the text.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Follows where a parser is in a document, so that a value the parser itself refuses (a number
// beyond any float, 1e400) is reported at its entry and field like any other refusal.
class PlaceTracker : public nlohmann::json_sax<Json> {
  public:
    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override { return Open(false); }
    bool key(string_t& name) override {
        places_.back().key = name;
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(true); }
    bool end_array() override { return Close(); }
    // The refused value is the next one of its list.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        Next();
        // Returning false ends the parse and leaves places_ as it stood at the refused value,
        // ready for Entry() and Path().
        return false;
    }

    // The document is {"<list>": [entries]}: the place's entry and its path inside the entry.
    int Entry() const {
        // places_[0] is the outer object and places_[1] its list. In {"a": [{}, {"b": [1,
        // 1e400]}]} the refused number gives entry 1 and path "b[1]".
        return places_.size() >= 2 && places_[1].isList ? places_[1].index : ContentError::kNoEntry;
    }
    std::string Path() const {
        // The first two places are already told by the entry number; without an entry the path has
        // to start at the root.
        const std::size_t from = Entry() == ContentError::kNoEntry ? 0 : 2;
        std::string path;
        for (std::size_t i = from; i < places_.size(); ++i) {
            const Place& place = places_[i];
            if (place.isList) {
                path += "[" + std::to_string(place.index) + "]";
            } else if (!place.key.empty()) {
                path += (path.empty() ? "" : ".") + place.key;
            }
        }
        return path;
    }

  private:
    struct Place {
        bool isList = false;
        // Starts before the first element, so that the first Next() makes it 0.
        int index = -1;
        std::string key;
    };

    // A value inside a list moves the list on by one.
    void Next() {
        if (!places_.empty() && places_.back().isList) {
            ++places_.back().index;
        }
    }
    bool Value() {
        Next();
        return true;
    }
    bool Open(bool isList) {
        // A nested list or object is itself an element of the list around it, so that list must
        // advance before the new place covers it.
        Next();
        places_.push_back(Place{isList, -1, {}});
        return true;
    }
    bool Close() {
        places_.pop_back();
        return true;
    }

    std::vector<Place> places_;
};

}  // namespace

// Recurses up to the root, which adds nothing, then appends its own part on the way back: a name
// after a dot, an index in brackets without one, as in "center[2]".
std::string Where::Path() const {
    if (parent_ == nullptr) {
        return {};
    }
    std::string path = parent_->Path();
    if (index_ != kNoIndex) {
        return path + "[" + std::to_string(index_) + "]";
    }
    return path.empty() ? std::string(name_) : path + "." + std::string(name_);
}

void Where::Fail(const std::string& problem) const {
    throw ContentError(*file_, entry_, Path(), problem);
}

std::string TypeName(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            return "a list";
        case Json::value_t::string:
            return "a text";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        case Json::value_t::number_float:
            return "a fractional number";
        default:
            return "an unsupported value";
    }
}

Json ParseDocument(std::string_view text, const std::string& file) {
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& error) {
        throw ContentError(file, ContentError::kNoEntry, "",
                           std::string("not valid JSON: ") + error.what());
    } catch (const Json::out_of_range&) {
        // Only a number too large for any float gets here; a second pass finds where it is.
        PlaceTracker place;
        // The result is not needed: this pass stops at the same number as the first one, and only
        // the position left in the tracker matters.
        Json::sax_parse(text, &place);
        throw ContentError(file, place.Entry(), place.Path(), "does not fit a 32-bit float");
    }
}

int ReadInt(const Json& value, const Where& where, const Bounds& bounds) {
    // Goes by how the number is written: 3.0 is stored as a float and refused, though its value is
    // whole.
    if (!value.is_number_integer()) {
        where.Fail("expected an integer, got " + TypeName(value));
    }
    // Unsigned values above the signed 64-bit range also land here as out of range.
    const bool fits = value.is_number_unsigned()
                          ? value.get<std::uint64_t>() <=
                                static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                          : value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                value.get<std::int64_t>() <= std::numeric_limits<int>::max();
    if (!fits) {
        where.Fail("does not fit a 32-bit integer");
    }
    // Converted only after the range test, as 4294967297 would otherwise wrap to 1 and pass as a
    // good value.
    const int number = value.get<int>();
    CheckBounds(number, where, bounds);
    return number;
}

float ReadFloat(const Json& value, const Where& where, const Bounds& bounds) {
    if (!value.is_number()) {
        where.Fail("expected a number, got " + TypeName(value));
    }
    const double number = value.get<double>();
    // 1e39 is a valid double but beyond a float, so the size is tested before the narrowing cast,
    // whose result would be undefined.
    if (!std::isfinite(number) || std::abs(number) > std::numeric_limits<float>::max()) {
        where.Fail("does not fit a 32-bit float");
    }
    CheckBounds(number, where, bounds);
    return static_cast<float>(number);
}

bool ReadBool(const Json& value, const Where& where) {
    if (!value.is_boolean()) {
        where.Fail("expected true or false, got " + TypeName(value));
    }
    return value.get<bool>();
}

std::string ReadString(const Json& value, const Where& where) {
    if (!value.is_string()) {
        where.Fail("expected a text, got " + TypeName(value));
    }
    return value.get<std::string>();
}

// ReadString lets an empty text through; this is for fields where one makes no sense.
std::string ReadName(const Json& value, const Where& where) {
    std::string text = ReadString(value, where);
    if (text.empty()) {
        where.Fail("must not be empty");
    }
    return text;
}

Vector3 ReadVector3(const Json& value, const Where& where) {
    const std::vector<float> n = ReadNumbers(value, where, 3, 3, "a list of 3 numbers [x, y, z]");
    return Vector3{n[0], n[1], n[2]};
}

Quaternion ReadRotation(const Json& value, const Where& where) {
    const std::vector<float> n =
        ReadNumbers(value, where, 3, 4, "Euler angles [x, y, z] or a quaternion [x, y, z, w]");
    // The number of elements picks the form: three are Euler angles, four a quaternion with w
    // last.
    if (n.size() == 3) {
        return Quaternion::Euler(n[0], n[1], n[2]);
    }
    const Quaternion q{n[0], n[1], n[2], n[3]};
    const float length = std::sqrt(Quaternion::Dot(q, q));
    // Leaves room for rounded decimals: [0, 0, 0.7071, 0.7071] has a length of about 0.99999 and
    // passes, [0, 0, 1, 1] with 1.414 does not. An all-zero quaternion is refused here too, before
    // the division by its length.
    if (std::abs(length - 1.0f) > 1e-3f) {
        where.Fail("a quaternion must have length 1, got " + text::ShortestFloat(length));
    }
    // Removes the small error the tolerance let in.
    return q.normalized();
}

Color ReadColor(const Json& value, const Where& where) {
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        // Both lengths leave an even number of digits after the '#', so text[i + 1] below stays
        // inside the text. Alpha is preset to 1 for the shorter form.
        bool ok = (text.size() == 7 || text.size() == 9) && text[0] == '#';
        float channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        for (std::size_t i = 1; ok && i < text.size(); i += 2) {
            const int high = HexDigit(text[i]);
            const int low = HexDigit(text[i + 1]);
            ok = high >= 0 && low >= 0;
            // Characters 1, 3, 5 and 7 start channels 0 to 3: "#FF8000" gives 1, 128/255 (about
            // 0.502) and 0. After a bad digit the value is meaningless, but Fail below discards
            // it.
            channels[(i - 1) / 2] = static_cast<float>(high * 16 + low) / 255.0f;
        }
        if (!ok) {
            where.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + text + "\"");
        }
        return Color{channels[0], channels[1], channels[2], channels[3]};
    }
    const std::vector<float> n =
        ReadNumbers(value, where, 3, 4, "a colour \"#RRGGBB\" or a list [r, g, b(, a)]");
    for (std::size_t i = 0; i < n.size(); ++i) {
        // List channels run from 0 to 1, not to 255: [255, 0, 0] is refused at index 0.
        CheckBounds(n[i], where.Index(i), Between(0.0, 1.0));
    }
    return Color{n[0], n[1], n[2], n.size() == 4 ? n[3] : 1.0f};
}

Vector3 ReadScale(const Json& value, const Where& where) {
    const Bounds positive = Above(0.0);
    if (value.is_number()) {
        // One number scales all three axes alike and meets the same bound as each element of a
        // list.
        const float s = ReadFloat(value, where, positive);
        return Vector3{s, s, s};
    }
    const Vector3 scale = ReadVector3(value, where);
    // ReadVector3 accepts negative numbers, so the bound is applied here, axis by axis, to name
    // the wrong one.
    CheckBounds(scale.x, where.Index(0), positive);
    CheckBounds(scale.y, where.Index(1), positive);
    CheckBounds(scale.z, where.Index(2), positive);
    return scale;
}

BoxVolume ReadBox(const Json& value, const Where& where) {
    // The size goes through ReadScale, so "size": 2 means a cube of 2 by 2 by 2, while the center
    // may be negative.
    const std::vector<FieldReader<BoxVolume>> fields{
        {"center", true,
         [](BoxVolume& b, const Json& v, const Where& w) { b.center = ReadVector3(v, w); }},
        {"size", true,
         [](BoxVolume& b, const Json& v, const Where& w) { b.size = ReadScale(v, w); }},
    };
    return ReadRecord(value, where, fields);
}

}  // namespace dg::content
