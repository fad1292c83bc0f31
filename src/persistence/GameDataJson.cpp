/*
 * Converts the progress record to compact JSON and back. One table, kRecordMembers, drives both
 * directions for the plain members, so an entry added there is written and read alike; the upgrade
 * tracks are spelled out by hand in WriteTrack and ReadTrack and must be kept in step. Reading
 * starts from a default GameData and overwrites what the text holds, so members missing from an
 * older save keep their start values. The parser reports errors by throwing, and Read turns them
 * into an empty result with a message.
 */
#include "persistence/GameDataJson.h"

#include "platform/text/Utf8.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "platform/text/FloatText.h"

namespace dg::gamedata_json {
namespace {

// Appends the members of one JSON object to a string owned by the caller, who writes the braces.
// The comma state belongs to a single object, so each object needs a Writer of its own.
class Writer {
  public:
    explicit Writer(std::string& out) : out_(out) {}

    void Int(std::string_view name, int value) {
        Key(name);
        // The longest int, -2147483648, takes 11 characters, so the conversion cannot run out of
        // room. to_chars adds no terminator, hence the append up to result.ptr.
        char buf[16];
        const auto result = std::to_chars(buf, buf + sizeof buf, value);
        out_.append(buf, result.ptr);
    }
    void Float(std::string_view name, float value) {
        Key(name);
        out_ += text::ShortestFloat(value);
    }
    void Text(std::string_view name, std::string_view value) {
        Key(name);
        Quoted(value);
    }
    // Puts a comma before every member but the first: after "gold":5 the next name is written as
    // ,"rpm":. It is public so that a caller can write a value that is neither number nor text, as
    // Write does for the upgrades list.
    void Key(std::string_view name) {
        if (!first_) {
            out_ += ',';
        }
        first_ = false;
        Quoted(name);
        out_ += ':';
    }
    void Quoted(std::string_view s) {
        out_ += '"';
        for (const char ch : s) {
            // Where char is signed, the bytes of non-ASCII letters are negative and would pass the
            // test for control characters below; as unsigned values they are 0x80 or more and are
            // copied unchanged.
            const auto c = static_cast<unsigned char>(ch);
            if (c == '"' || c == '\\') {
                out_ += '\\';
                out_ += ch;
            } else if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out_ += buf;
            } else {
                out_ += ch;
            }
        }
        out_ += '"';
    }

  private:
    std::string& out_;
    bool first_ = true;
};

// functionToCall is left out, since a callback cannot be stored; ReadTrack leaves it null.
void WriteTrack(std::string& out, const UpgradeData& t) {
    out += '{';
    Writer w(out);
    w.Int("id", t.id);
    w.Int("type", t.type);
    w.Text("name", t.name);
    w.Int("level", t.level);
    w.Int("currentValue", t.currentValue);
    w.Int("nextUpgradeLevel", t.nextUpgradeLevel);
    w.Int("nextUpgradeValue", t.nextUpgradeValue);
    w.Int("nextUpgradeCost", t.nextUpgradeCost);
    w.Int("maxLevel", t.maxLevel);
    out += '}';
}

// A strict JSON reader for the record: members in any order, unknown ones skipped whatever
// they hold, every error naming where it happened. Hand-written because the save is read at
// start-up and after every reset, and a general document parser costs ten times as much.
class Parser {
  public:
    explicit Parser(std::string_view text) : s_(text) {}

    // The offset counts bytes from the start of the text and gives the cursor's place, which for a
    // number that was read but refused lies just after it.
    [[noreturn]] void Fail(const std::string& what) const {
        throw std::runtime_error(what + " at offset " + std::to_string(pos_));
    }

    void Ws() {
        while (pos_ < s_.size() &&
               (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r')) {
            ++pos_;
        }
    }
    // Skips white space but does not consume the character it returns. At the end of the text it
    // gives '\0', which matches no token, so callers need no separate end test.
    char Peek() {
        Ws();
        return pos_ < s_.size() ? s_[pos_] : '\0';
    }
    void Expect(char c) {
        if (Peek() != c) {
            Fail(std::string("expected '") + c + "'");
        }
        ++pos_;
    }
    bool AtEnd() {
        Ws();
        return pos_ >= s_.size();
    }

    // Calls onMember(name) with the cursor on each member's value; onMember reads it.
    template <class F>
    void Object(F&& onMember) {
        Expect('{');
        // Handled apart because the loop below demands a name first; that is also why {"a":1,} is
        // refused after its comma.
        if (Peek() == '}') {
            ++pos_;
            return;
        }
        std::string scratch;
        while (true) {
            if (Peek() != '"') {
                Fail("expected a member name");
            }
            const std::string name(String(scratch));
            Expect(':');
            // The callback must consume exactly one value, or the test for a comma or a closing
            // brace fails. Names are not checked for repeats, so a plain member given twice keeps
            // its last value.
            onMember(std::string_view(name));
            if (Peek() == ',') {
                ++pos_;
                continue;
            }
            Expect('}');
            return;
        }
    }
    // Calls onElement with a zero-based index and the cursor before each element. After a comma
    // another element is required, so a trailing comma fails in the element's reader.
    template <class F>
    void Array(F&& onElement) {
        Expect('[');
        if (Peek() == ']') {
            ++pos_;
            return;
        }
        for (size_t index = 0;; ++index) {
            onElement(index);
            if (Peek() == ',') {
                ++pos_;
                continue;
            }
            Expect(']');
            return;
        }
    }

    // A JSON string; the view points into the text, or into scratch when it had escapes.
    std::string_view String(std::string& scratch) {
        Expect('"');
        const size_t start = pos_;
        while (pos_ < s_.size() && s_[pos_] != '"' && s_[pos_] != '\\') {
            if (static_cast<unsigned char>(s_[pos_]) < 0x20) {
                Fail("control character in a text");
            }
            ++pos_;
        }
        // The common case without escapes costs no copy: the view covers the text between the
        // quotes and the cursor moves past the closing one.
        if (pos_ < s_.size() && s_[pos_] == '"') {
            return s_.substr(start, pos_++ - start);
        }
        // Reached at the first backslash or at the end of the text. The plain part so far is
        // copied, such as ab from ab\nc, and the loop goes on from the backslash. The returned
        // view is valid only until scratch changes, so callers copy it.
        scratch.assign(s_.substr(start, pos_ - start));
        while (true) {
            if (pos_ >= s_.size()) {
                Fail("unterminated text");
            }
            const char c = s_[pos_++];
            if (c == '"') {
                return scratch;
            }
            if (static_cast<unsigned char>(c) < 0x20) {
                Fail("control character in a text");
            }
            if (c != '\\') {
                scratch += c;
                continue;
            }
            if (pos_ >= s_.size()) {
                Fail("unterminated escape");
            }
            switch (const char e = s_[pos_++]) {
                case '"':
                case '\\':
                case '/':
                    scratch += e;
                    break;
                case 'b':
                    scratch += '\b';
                    break;
                case 'f':
                    scratch += '\f';
                    break;
                case 'n':
                    scratch += '\n';
                    break;
                case 'r':
                    scratch += '\r';
                    break;
                case 't':
                    scratch += '\t';
                    break;
                case 'u':
                    text::AppendUtf8(scratch, UnicodeEscape());
                    break;
                default:
                    Fail("bad escape");
            }
        }
    }

    // The raw text of a JSON number, checked against the grammar.
    std::string_view Number(bool& integral) {
        Ws();
        const size_t start = pos_;
        integral = true;
        Take('-');
        // A leading zero must stand alone: for 012 only the 0 is taken, and the caller then fails
        // on the 1 where it expects a comma or a bracket.
        if (Take('0')) {
        } else if (!Digits()) {
            Fail("expected a value");
        }
        if (Take('.')) {
            integral = false;
            if (!Digits()) {
                Fail("bad number");
            }
        }
        if (Take('e') || Take('E')) {
            integral = false;
            // One sign at most: a minus is tried only if there was no plus, and having neither is
            // fine.
            if (!Take('+')) {
                Take('-');
            }
            if (!Digits()) {
                Fail("bad number");
            }
        }
        return s_.substr(start, pos_ - start);
    }

    // Takes whole numbers only: 1.0 and 1e3 are refused although their values are whole, and
    // 2147483648 is refused as out of range rather than wrapped.
    int Int(std::string_view member) {
        bool integral = false;
        const std::string_view text = Number(integral);
        int value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (!integral || ec != std::errc() || end != text.data() + text.size()) {
            Fail("member \"" + std::string(member) + "\" is not a 32-bit integer");
        }
        return value;
    }
    float Float(std::string_view member) {
        // Number needs somewhere to report this, but it goes unused here: a whole number such as 3
        // is a valid float member.
        bool integral = false;
        const std::string_view text = Number(integral);
        float value = 0.0f;
        if (!text::ParseFloat(text, value)) {
            Fail("member \"" + std::string(member) + "\" is not a 32-bit number");
        }
        return value;
    }
    // A text member; null reads as absent.
    std::string Text(std::string_view member) {
        // Null comes back as an empty text that the caller stores, so it overwrites the start
        // value, unlike a member that is missing altogether.
        if (Literal("null")) {
            return {};
        }
        if (Peek() != '"') {
            Fail("member \"" + std::string(member) + "\" is not a text");
        }
        std::string scratch;
        return std::string(String(scratch));
    }

    // Reads past a value of any type while still checking its syntax, so a malformed unknown
    // member fails the whole record. The depth limit bounds the recursion through Object and
    // Array, so a deeply nested text cannot exhaust the stack.
    void SkipValue(int depth = 0) {
        if (depth > 64) {
            Fail("nested too deeply");
        }
        std::string scratch;
        switch (Peek()) {
            case '{':
                Object([&](std::string_view) { SkipValue(depth + 1); });
                break;
            case '[':
                Array([&](size_t) { SkipValue(depth + 1); });
                break;
            case '"':
                String(scratch);
                break;
            case 't':
            case 'f':
            case 'n':
                if (!Literal("true") && !Literal("false") && !Literal("null")) {
                    Fail("expected a value");
                }
                break;
            default: {
                bool integral = false;
                Number(integral);
            }
        }
    }

  private:
    // Unlike Peek and Expect this skips no white space, which keeps the parts of a number
    // together: "- 5" is refused.
    bool Take(char c) {
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool Digits() {
        const size_t start = pos_;
        while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') {
            ++pos_;
        }
        return pos_ > start;
    }
    // Compares only the word's own length, so nullx matches null here and the x then fails as an
    // unexpected character. The cursor moves only on a match, which lets callers try several words
    // in turn.
    bool Literal(std::string_view word) {
        Ws();
        if (s_.substr(pos_, word.size()) == word) {
            pos_ += word.size();
            return true;
        }
        return false;
    }
    uint32_t Hex4() {
        if (pos_ + 4 > s_.size()) {
            Fail("bad \\u escape");
        }
        uint32_t v = 0;
        const auto [end, ec] = std::from_chars(s_.data() + pos_, s_.data() + pos_ + 4, v, 16);
        // All four characters must be hex digits: for 12G4 the conversion stops at the G and end
        // falls short of the fourth.
        if (ec != std::errc() || end != s_.data() + pos_ + 4) {
            Fail("bad \\u escape");
        }
        pos_ += 4;
        return v;
    }
    uint32_t UnicodeEscape() {
        const uint32_t hi = Hex4();
        if (hi >= 0xD800 && hi <= 0xDBFF && s_.substr(pos_, 2) == "\\u") {
            const size_t back = pos_;
            pos_ += 2;
            const uint32_t lo = Hex4();
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                return 0x10000 + ((hi - 0xD800) << 10) + (lo - 0xDC00);
            }
            pos_ = back;
        }
        // A surrogate without its partner has no valid UTF-8 form, so the replacement character
        // U+FFFD stands in for it.
        return hi >= 0xD800 && hi <= 0xDFFF ? 0xFFFD : hi;
    }

    // Only a view: the text has to outlive the parser and every view that String and Number return
    // from it.
    std::string_view s_;
    size_t pos_ = 0;
};

enum class Kind { Int, Float, Text };

// Ties a JSON name to a field of GameData. Only the pointer that matches kind is set and the other
// two are null, so kind has to be tested before one is used.
struct RecordMember {
    std::string_view name;
    Kind kind;
    int GameData::*intField;
    float GameData::*floatField;
    std::string GameData::*textField;
};

// I, F and T each fill the one pointer that fits their kind, so a table entry whose field has the
// wrong type does not compile.
constexpr RecordMember I(std::string_view name, int GameData::*f) {
    return {name, Kind::Int, f, nullptr, nullptr};
}
constexpr RecordMember F(std::string_view name, float GameData::*f) {
    return {name, Kind::Float, nullptr, f, nullptr};
}
constexpr RecordMember T(std::string_view name, std::string GameData::*f) {
    return {name, Kind::Text, nullptr, nullptr, f};
}

// Every stored member but the tracks, in declaration order: written in this order, read in any.
constexpr RecordMember kRecordMembers[] = {
    I("baseIncome", &GameData::baseIncome),
    I("gold", &GameData::gold),
    I("fugitives", &GameData::fugitives),
    I("maxMapLevel", &GameData::maxMapLevel),
    I("totalKills", &GameData::totalKills),
    I("totalScore", &GameData::totalScore),
    I("totalGoldEarned", &GameData::totalGoldEarned),
    I("totalGoldSpent", &GameData::totalGoldSpent),
    I("totalDamage", &GameData::totalDamage),
    I("totalFugitives", &GameData::totalFugitives),
    I("totalAmmoSpent", &GameData::totalAmmoSpent),
    I("totalRocketSpent", &GameData::totalRocketSpent),
    I("totalGoldBought", &GameData::totalGoldBought),
    I("totalAmmoBought", &GameData::totalAmmoBought),
    I("totalRocketBought", &GameData::totalRocketBought),
    I("totalGoldGifted", &GameData::totalGoldGifted),
    I("totalAmmoGifted", &GameData::totalAmmoGifted),
    I("totalRocketGifted", &GameData::totalRocketGifted),
    F("playTime", &GameData::playTime),
    F("playerMaxTime", &GameData::playerMaxTime),
    I("ammoCount", &GameData::ammoCount),
    I("ammoDamage", &GameData::ammoDamage),
    I("rpm", &GameData::rpm),
    I("accuracy", &GameData::accuracy),
    I("bulletSpeed", &GameData::bulletSpeed),
    F("fireRate", &GameData::fireRate),
    F("gunPitchRate", &GameData::gunPitchRate),
    F("accuracySpread", &GameData::accuracySpread),
    I("rocketCount", &GameData::rocketCount),
    I("rocketCapacity", &GameData::rocketCapacity),
    I("rocketSpeed", &GameData::rocketSpeed),
    I("rocketExplosionRadius", &GameData::rocketExplosionRadius),
    I("rocketExplosionDamage", &GameData::rocketExplosionDamage),
    I("interstitialAdsWatchCount", &GameData::interstitialAdsWatchCount),
    I("rewardedAdsWatchCount", &GameData::rewardedAdsWatchCount),
    T("lastAmmoClaimTime", &GameData::lastAmmoClaimTime),
    T("lastRocketClaimTime", &GameData::lastRocketClaimTime),
    T("lastGoldClaimTime", &GameData::lastGoldClaimTime),
    T("lastRewardedGoldClaimTime", &GameData::lastRewardedGoldClaimTime),
};

// A track's members as read; its type decides which start values fill the missing ones.
struct TrackFields {
    // Optional, so that a stored 0 or empty name can be told from a missing member, which takes
    // its start value instead.
    std::optional<int> id, type, level, currentValue, nextUpgradeLevel, nextUpgradeValue,
        nextUpgradeCost, maxLevel;
    std::optional<std::string> name;
};

// Collects the members first and merges them afterwards, because the type that selects the start
// values may come after the members that depend on it.
UpgradeData ReadTrack(Parser& p, size_t index, const GameData& fresh) {
    if (p.Peek() != '{') {
        p.Fail("upgrade " + std::to_string(index) + " is not an object");
    }
    TrackFields f;
    p.Object([&](std::string_view name) {
        if (name == "id") {
            f.id = p.Int(name);
        } else if (name == "type") {
            f.type = p.Int(name);
        } else if (name == "name") {
            f.name = p.Text(name);
        } else if (name == "level") {
            f.level = p.Int(name);
        } else if (name == "currentValue") {
            f.currentValue = p.Int(name);
        } else if (name == "nextUpgradeLevel") {
            f.nextUpgradeLevel = p.Int(name);
        } else if (name == "nextUpgradeValue") {
            f.nextUpgradeValue = p.Int(name);
        } else if (name == "nextUpgradeCost") {
            f.nextUpgradeCost = p.Int(name);
        } else if (name == "maxLevel") {
            f.maxLevel = p.Int(name);
        } else {
            p.SkipValue();
        }
    });
    // A track without a type takes that of the start track at the same position; past the end of
    // the start list it is 0.
    const int type =
        f.type.value_or(index < fresh.upgrades.size() ? fresh.upgrades[index].type : 0);
    // The base for a type that no start track has: zeros and an empty name.
    UpgradeData t(0, type, "", 0, 0, 0, 0, 0, 0, nullptr);
    for (const UpgradeData& start : fresh.upgrades) {
        if (start.type == type) {
            t = start;
            // The callback of the start track must not be carried over by the copy; Read binds the
            // finished record once all tracks are in place.
            t.functionToCall = nullptr;
            break;
        }
    }
    // Stored values win one by one. A track holding only its type and level 5 gets that level,
    // while its name, values and cost come from the start track of the same type.
    t.id = f.id.value_or(t.id);
    t.name = f.name.value_or(t.name);
    t.level = f.level.value_or(t.level);
    t.currentValue = f.currentValue.value_or(t.currentValue);
    t.nextUpgradeLevel = f.nextUpgradeLevel.value_or(t.nextUpgradeLevel);
    t.nextUpgradeValue = f.nextUpgradeValue.value_or(t.nextUpgradeValue);
    t.nextUpgradeCost = f.nextUpgradeCost.value_or(t.nextUpgradeCost);
    t.maxLevel = f.maxLevel.value_or(t.maxLevel);
    return t;
}

}  // namespace

std::string Write(const GameData& d) {
    // A power-up's boost lasts seconds; the stored record is the player's own.
    if (d.ownGun) {
        // WithoutBoost must return a record whose ownGun is empty, or this call would repeat
        // without end.
        return Write(d.WithoutBoost());
    }
    std::string out;
    out.reserve(2048);
    out += '{';
    Writer w(out);
    for (const RecordMember& m : kRecordMembers) {
        switch (m.kind) {
            case Kind::Int:
                w.Int(m.name, d.*m.intField);
                break;
            case Kind::Float:
                w.Float(m.name, d.*m.floatField);
                break;
            case Kind::Text:
                w.Text(m.name, d.*m.textField);
                break;
        }
    }
    w.Key("upgrades");
    out += '[';
    for (size_t i = 0; i < d.upgrades.size(); ++i) {
        // The list's commas are placed by hand, since the Writer only separates the members of its
        // own object.
        if (i > 0) {
            out += ',';
        }
        WriteTrack(out, d.upgrades[i]);
    }
    out += "]}";
    return out;
}

// Gives a complete record or nothing: a failure on the last member also discards all that was read
// before it. error may be null if the caller does not want the reason.
std::optional<GameData> Read(std::string_view json, GameEventManager* events, std::string* error) {
    try {
        Parser p(json);
        if (p.Peek() != '{') {
            p.Fail("not a JSON object");
        }
        GameData d;
        p.Object([&](std::string_view name) {
            if (name == "upgrades") {
                if (p.Peek() != '[') {
                    p.Fail("member \"upgrades\" is not a list");
                }
                // Gathered in a separate list because ReadTrack looks up start values in d while
                // the list is being read. The result then replaces the start tracks as a whole, so
                // a save with fewer tracks yields fewer.
                std::vector<UpgradeData> tracks;
                tracks.reserve(8);
                // d still holds the start tracks, which fill in what a track leaves out.
                p.Array([&](size_t index) { tracks.push_back(ReadTrack(p, index, d)); });
                d.upgrades = std::move(tracks);
                return;
            }
            // The return after a match keeps a known member from reaching SkipValue, which would
            // try to read a second value.
            for (const RecordMember& m : kRecordMembers) {
                if (m.name != name) {
                    continue;
                }
                switch (m.kind) {
                    case Kind::Int:
                        d.*m.intField = p.Int(name);
                        break;
                    case Kind::Float:
                        d.*m.floatField = p.Float(name);
                        break;
                    case Kind::Text:
                        d.*m.textField = p.Text(name);
                        break;
                }
                return;
            }
            p.SkipValue();
        });
        // The closing brace must end the text, apart from white space; two records written one
        // after the other are refused.
        if (!p.AtEnd()) {
            p.Fail("text after the record");
        }
        // Done last, because the upgrades list may have been replaced and its tracks come from
        // ReadTrack without callbacks.
        d.Bind(events);
        return d;
    } catch (const std::exception& e) {
        if (error) {
            *error = e.what();
        }
        return std::nullopt;
    }
}

}  // namespace dg::gamedata_json
