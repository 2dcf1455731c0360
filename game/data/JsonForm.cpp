/*
 * Converts the game's records to and from JSON. Writing streams text through JsonWriter, which
 * places the commas itself, and escapes everything outside printable ASCII; reading walks an
 * already parsed nlohmann::json value, checks each known member's kind and range, and hands it to
 * the record's setter. Separate text helpers work on raw JSON before or without parsing: one
 * limits bracket depth, one decodes escapes, and one tells whether that decoding would leave the
 * JSON's meaning intact.
 */
#include "data/JsonForm.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "data/Utf8.h"

namespace game {

// ---------------------------------------------------------------- writer

void JsonWriter::BeforeValue() {
    // A value right after its key needs no comma, because Key already wrote one if it was due. In
    // {"a":1,"b":2} the comma comes from the call made for "b", not from the one for 2.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    // hasElements_ holds one flag per open object or array, telling whether something was written
    // at that level. At the top level it is empty and no comma is written.
    if (!hasElements_.empty()) {
        if (hasElements_.back()) out_ += ',';
        hasElements_.back() = true;
    }
}

void JsonWriter::BeginObject() {
    BeforeValue();
    out_ += '{';
    // The new level is pushed after BeforeValue, which must mark this object as an element of the
    // enclosing level, not of itself.
    hasElements_.push_back(false);
}

void JsonWriter::EndObject() {
    out_ += '}';
    hasElements_.pop_back();
}

void JsonWriter::BeginArray() {
    BeforeValue();
    out_ += '[';
    hasElements_.push_back(false);
}

void JsonWriter::EndArray() {
    out_ += ']';
    hasElements_.pop_back();
}

// Must be followed by exactly one value, which clears afterKey_; that value may be a whole object
// or array.
void JsonWriter::Key(std::string_view key) {
    BeforeValue();
    AppendJsonText(out_, key);
    out_ += ':';
    afterKey_ = true;
}

void JsonWriter::Int(int v) {
    BeforeValue();
    out_ += std::to_string(v);
}

void JsonWriter::Double(double v) {
    BeforeValue();
    out_ += FormatJsonDouble(v);
}

void JsonWriter::Bool(bool v) {
    BeforeValue();
    out_ += v ? "true" : "false";
}

void JsonWriter::Text(std::string_view v) {
    BeforeValue();
    AppendJsonText(out_, v);
}

std::string FormatJsonDouble(double v) {
    // JSON has no notation for infinity or NaN, so both are written as zero.
    if (!std::isfinite(v)) return "0.0";
    // printf's %G switches to an exponent for exponents below -4 or from the
    // precision on, drops trailing zeros and writes at least two exponent
    // digits with a sign: the general format with 15 digits ("1E+15", "1E-05").
    char buf[40];
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 is written as 0.3. The
    // longest result, with sign and three-digit exponent, fits well within the buffer.
    std::snprintf(buf, sizeof buf, "%.15G", v);
    std::string s(buf);
    // Whole numbers get a fraction, so 2 becomes "2.0" and still reads as a floating-point number.
    // Text with an exponent, such as "1E+15", is left alone, since ".0" after the exponent would
    // be invalid.
    if (s.find('.') == std::string::npos && s.find('E') == std::string::npos) s += ".0";
    return s;
}

namespace {
void AppendU16Escape(std::string& out, unsigned unit) {
    static const char* const kHex = "0123456789ABCDEF";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
}
}  // namespace

void AppendJsonText(std::string& out, std::string_view text) {
    out += '"';
    std::size_t pos = 0;
    while (pos < text.size()) {
        // NextCodePoint moves `pos` on; nothing else in this loop does.
        const char32_t cp = NextCodePoint(text, pos);
        // `continue` here resumes the while loop and so skips the general output below, while
        // `break` only leaves the switch.
        switch (cp) {
            case '"': out += "\\\""; continue;
            case '\\': out += "\\\\"; continue;
            case '\b': out += "\\b"; continue;
            case '\t': out += "\\t"; continue;
            case '\n': out += "\\n"; continue;
            case '\f': out += "\\f"; continue;
            case '\r': out += "\\r"; continue;
            default: break;
        }
        // Other control characters, DEL (127) and all non-ASCII text are escaped, so the output is
        // pure ASCII.
        if (cp >= 32 && cp <= 126) {
            out += static_cast<char>(cp);
        } else if (cp < 0x10000) {
            AppendU16Escape(out, static_cast<unsigned>(cp));
        } else {
            // Characters above U+FFFF need a surrogate pair. For U+1F600, v is 0xF600; its upper
            // ten bits give D83D and its lower ten DE00.
            const char32_t v = cp - 0x10000;
            AppendU16Escape(out, static_cast<unsigned>(0xD800 + (v >> 10)));
            AppendU16Escape(out, static_cast<unsigned>(0xDC00 + (v & 0x3FF)));
        }
    }
    out += '"';
}

// ---------------------------------------------------------------- reader helpers

namespace {

// Returns false so that a reader can report and refuse in one statement; a null `error` just drops
// the message.
bool Fail(std::string* error, std::string_view key, std::string_view what) {
    if (error) *error = "\"" + std::string(key) + "\" " + std::string(what);
    return false;
}

bool ReadInt(const nlohmann::json& v, std::string_view key, int& out, std::string* error) {
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    // Unsigned comes first because is_number_integer is also true for unsigned values. Read as
    // signed, 18446744073709551615 would turn into -1 and pass the range check below.
    if (v.is_number_unsigned()) {
        const std::uint64_t x = v.get<std::uint64_t>();
        if (x > static_cast<std::uint64_t>(hi)) return Fail(error, key, "is out of the 32-bit range");
        out = static_cast<int>(x);
        return true;
    }
    if (v.is_number_integer()) {
        const std::int64_t x = v.get<std::int64_t>();
        if (x < lo || x > hi) return Fail(error, key, "is out of the 32-bit range");
        out = static_cast<int>(x);
        return true;
    }
    // Floating-point values end here too, so 3.0 is refused where an integer is expected.
    return Fail(error, key, "is not an integer");
}

bool ReadDouble(const nlohmann::json& v, std::string_view key, double& out, std::string* error) {
    // is_number also accepts integers, so a plain 2 is a valid value for a double field.
    if (!v.is_number()) return Fail(error, key, "is not a number");
    const double x = v.get<double>();
    if (!std::isfinite(x)) return Fail(error, key, "is not a finite number");
    out = x;
    return true;
}

bool ReadBool(const nlohmann::json& v, std::string_view key, bool& out, std::string* error) {
    if (!v.is_boolean()) return Fail(error, key, "is not true or false");
    out = v.get<bool>();
    return true;
}

bool ReadText(const nlohmann::json& v, std::string_view key, std::string& out, std::string* error) {
    if (!v.is_string()) return Fail(error, key, "is not a text");
    out = v.get<std::string>();
    return true;
}

bool NotObject(std::string* error) {
    if (error) *error = "is not an object";
    return false;
}

// Reads a member of a known kind through its setter; false on the wrong kind.
template <class Setter>
bool IntField(const nlohmann::json& v, std::string_view key, std::string* error, Setter set) {
    int x = 0;
    // The setter runs only after the value has passed, so a refused member leaves its field as it
    // was. The other three field helpers work the same way.
    if (!ReadInt(v, key, x, error)) return false;
    set(x);
    return true;
}
template <class Setter>
bool DoubleField(const nlohmann::json& v, std::string_view key, std::string* error, Setter set) {
    double x = 0;
    if (!ReadDouble(v, key, x, error)) return false;
    set(x);
    return true;
}
template <class Setter>
bool BoolField(const nlohmann::json& v, std::string_view key, std::string* error, Setter set) {
    bool x = false;
    if (!ReadBool(v, key, x, error)) return false;
    set(x);
    return true;
}
template <class Setter>
bool TextField(const nlohmann::json& v, std::string_view key, std::string* error, Setter set) {
    std::string x;
    if (!ReadText(v, key, x, error)) return false;
    set(std::move(x));
    return true;
}

}  // namespace

// ---------------------------------------------------------------- DataItem

void WriteJson(JsonWriter& w, const DataItem& r) {
    // The comma operator evaluates its left side first, so each key is written before its value.
    w.BeginObject();
    w.Key("Type"), w.Text(r.Type());
    w.Key("Name"), w.Text(r.Name());
    w.Key("Value"), w.Int(r.Value());
    w.Key("Level"), w.Int(r.Level());
    w.Key("Attribute"), w.Int(r.Attribute());
    w.Key("CriticalChance"), w.Int(r.CriticalChance());
    w.Key("Amount"), w.Int(r.Amount());
    w.Key("IsStackable"), w.Bool(r.IsStackable());
    w.Key("Star"), w.Int(r.Star());
    w.EndObject();
}

// Overlays the members found on the record: a missing member keeps its present value and an
// unknown one is skipped. Setters run as members are met, so after a failure the earlier ones have
// already changed the record; a caller that needs all or nothing should read into a spare record.
bool ReadJson(const nlohmann::json& j, DataItem& r, std::string* e) {
    if (!j.is_object()) return NotObject(e);
    for (const auto& [k, v] : j.items()) {
        bool ok = true;
        if (k == "Type") ok = TextField(v, k, e, [&](std::string x) { r.SetType(std::move(x)); });
        else if (k == "Name") ok = TextField(v, k, e, [&](std::string x) { r.SetName(std::move(x)); });
        else if (k == "Value") ok = IntField(v, k, e, [&](int x) { r.SetValue(x); });
        else if (k == "Level") ok = IntField(v, k, e, [&](int x) { r.SetLevel(x); });
        else if (k == "Attribute") ok = IntField(v, k, e, [&](int x) { r.SetAttribute(x); });
        else if (k == "CriticalChance") ok = IntField(v, k, e, [&](int x) { r.SetCriticalChance(x); });
        else if (k == "Amount") ok = IntField(v, k, e, [&](int x) { r.SetAmount(x); });
        else if (k == "IsStackable") ok = BoolField(v, k, e, [&](bool x) { r.SetIsStackable(x); });
        else if (k == "Star") ok = IntField(v, k, e, [&](int x) { r.SetStar(x); });
        if (!ok) return false;
    }
    return true;
}

// ---------------------------------------------------------------- DataSlot

void WriteJson(JsonWriter& w, const DataSlot& r) {
    w.BeginObject();
    // A slot should never lack its item; if one does, an all-zero item keeps the file readable.
    w.Key("DataItem"), WriteJson(w, r.DataItem() ? *r.DataItem() : DataItem());
    w.Key("Count"), w.Int(r.Count());
    w.EndObject();
}

bool ReadJson(const nlohmann::json& j, DataSlot& r, std::string* e) {
    if (!j.is_object()) return NotObject(e);
    for (const auto& [k, v] : j.items()) {
        bool ok = true;
        if (k == "DataItem") {
            // The item is read into a fresh record and attached only when complete. Members
            // missing from the JSON therefore take DataItem's defaults, not values from the slot's
            // former item.
            auto item = std::make_shared<DataItem>();
            std::string inner;
            ok = ReadJson(v, *item, &inner);
            if (ok) r.SetDataItem(std::move(item));
            else if (e) *e = "\"DataItem\": " + inner;
        } else if (k == "Count") {
            ok = IntField(v, k, e, [&](int x) { r.SetCount(x); });
        }
        if (!ok) return false;
    }
    return true;
}

// ---------------------------------------------------------------- DataPlayer

void WriteJson(JsonWriter& w, const DataPlayer& r) {
    // The writer's keys must match the names compared in ReadJson below: a key renamed on one side
    // only would be skipped as unknown, and its value silently lost on loading.
    w.BeginObject();
    w.Key("MaxHp"), w.Int(r.MaxHp());
    w.Key("CurrentHp"), w.Int(r.CurrentHp());
    w.Key("BaseHp"), w.Int(r.BaseHp());
    w.Key("CurrentAttack"), w.Int(r.CurrentAttack());
    w.Key("BaseAttack"), w.Int(r.BaseAttack());
    w.Key("CurrentDefence"), w.Int(r.CurrentDefence());
    w.Key("BaseDefence"), w.Int(r.BaseDefence());
    w.Key("AttackSpeed"), w.Double(r.AttackSpeed());
    w.Key("AttackDistance"), w.Double(r.AttackDistance());
    w.Key("CriticalChance"), w.Int(r.CriticalChance());
    w.Key("IsCritical"), w.Bool(r.IsCritical());
    w.Key("Level"), w.Int(r.Level());
    w.Key("UpgradeNeedExp"), w.Int(r.UpgradeNeedExp());
    w.Key("CurrentExp"), w.Int(r.CurrentExp());
    w.Key("Money"), w.Int(r.Money());
    w.EndObject();
}

// Follows the same overlay rules as the item reader. Values are checked for kind and range only,
// not against each other, so CurrentHp is not compared with MaxHp.
bool ReadJson(const nlohmann::json& j, DataPlayer& r, std::string* e) {
    if (!j.is_object()) return NotObject(e);
    for (const auto& [k, v] : j.items()) {
        bool ok = true;
        if (k == "MaxHp") ok = IntField(v, k, e, [&](int x) { r.SetMaxHp(x); });
        else if (k == "CurrentHp") ok = IntField(v, k, e, [&](int x) { r.SetCurrentHp(x); });
        else if (k == "BaseHp") ok = IntField(v, k, e, [&](int x) { r.SetBaseHp(x); });
        else if (k == "CurrentAttack") ok = IntField(v, k, e, [&](int x) { r.SetCurrentAttack(x); });
        else if (k == "BaseAttack") ok = IntField(v, k, e, [&](int x) { r.SetBaseAttack(x); });
        else if (k == "CurrentDefence") ok = IntField(v, k, e, [&](int x) { r.SetCurrentDefence(x); });
        else if (k == "BaseDefence") ok = IntField(v, k, e, [&](int x) { r.SetBaseDefence(x); });
        else if (k == "AttackSpeed") ok = DoubleField(v, k, e, [&](double x) { r.SetAttackSpeed(x); });
        else if (k == "AttackDistance") ok = DoubleField(v, k, e, [&](double x) { r.SetAttackDistance(x); });
        else if (k == "CriticalChance") ok = IntField(v, k, e, [&](int x) { r.SetCriticalChance(x); });
        else if (k == "IsCritical") ok = BoolField(v, k, e, [&](bool x) { r.SetIsCritical(x); });
        else if (k == "Level") ok = IntField(v, k, e, [&](int x) { r.SetLevel(x); });
        else if (k == "UpgradeNeedExp") ok = IntField(v, k, e, [&](int x) { r.SetUpgradeNeedExp(x); });
        else if (k == "CurrentExp") ok = IntField(v, k, e, [&](int x) { r.SetCurrentExp(x); });
        else if (k == "Money") ok = IntField(v, k, e, [&](int x) { r.SetMoney(x); });
        if (!ok) return false;
    }
    return true;
}

// ---------------------------------------------------------------- nesting

bool JsonNestingWithin(std::string_view text, int maxDepth) {
    // Counts brackets in one pass over the raw text, without recursion, so it can run before a
    // parser sees deep input. With maxDepth 2, [[1]] passes and [[[1]]] fails at its third
    // bracket. It does not check that the text is valid JSON or that bracket kinds match.
    int depth = 0;
    bool inText = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inText) {
            // Skipping the escaped character keeps \" from ending the text; in \\" the second
            // backslash is skipped and the quote does end it. Brackets inside a text are not
            // counted.
            if (c == '\\') ++i;
            else if (c == '"') inText = false;
        } else if (c == '"') {
            inText = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// ---------------------------------------------------------------- unescape

namespace {

// The value of four hex digits at text[pos], or -1.
long Hex4(std::string_view text, std::size_t pos) {
    // Escapes cut off by the end of the text are refused here, so callers need not check the
    // length first.
    if (pos + 4 > text.size()) return -1;
    long v = 0;
    for (std::size_t i = pos; i < pos + 4; ++i) {
        const char c = text[i];
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return -1;
        // "00E9" goes through 0, 0, 14 and ends at 233.
        v = v * 16 + d;
    }
    return v;
}

// Decodes the escape at text[pos] (a backslash). Returns the number of bytes
// it spans (0 if it is not one of the known escapes) and the character.
std::size_t DecodeEscape(std::string_view text, std::size_t pos, char32_t& cp, bool& loneSurrogate) {
    loneSurrogate = false;
    // A backslash as the very last byte starts no escape.
    if (pos + 1 >= text.size()) return 0;
    switch (text[pos + 1]) {
        case '"': cp = '"'; return 2;
        case '\\': cp = '\\'; return 2;
        case 'b': cp = '\b'; return 2;
        case 't': cp = '\t'; return 2;
        case 'n': cp = '\n'; return 2;
        case 'f': cp = '\f'; return 2;
        case 'r': cp = '\r'; return 2;
        case 'u': break;
        // Anything else, including \/, is reported as unknown, and callers then treat the
        // backslash as an ordinary byte.
        default: return 0;
    }
    const long unit = Hex4(text, pos + 2);
    if (unit < 0) return 0;
    if (unit >= 0xD800 && unit <= 0xDBFF && pos + 7 < text.size() && text[pos + 6] == '\\' && text[pos + 7] == 'u') {
        const long low = Hex4(text, pos + 8);
        if (low >= 0xDC00 && low <= 0xDFFF) {
            // Reverses the split made in AppendJsonText: D83D and DE00 give 0x10000 + 0xF400 +
            // 0x200 = 0x1F600.
            cp = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00);
            return 12;
        }
    }
    // Reached by a high surrogate without its low half, or a low one on its own. Only these six
    // bytes are consumed, so an escape that follows is decoded separately.
    if (unit >= 0xD800 && unit <= 0xDFFF) {
        loneSurrogate = true;
        cp = kReplacementChar;
    } else {
        cp = static_cast<char32_t>(unit);
    }
    return 6;
}

}  // namespace

std::string UnescapeJson(std::string_view text) {
    std::string out;
    // No escape decodes to more bytes than it spans (six bytes give at most three, twelve give
    // four), so this reservation is enough.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '\\') {
            char32_t cp = 0;
            bool lone = false;
            // Decoded output is not scanned again: two backslashes followed by n become one
            // backslash and n, not a line break.
            if (const std::size_t n = DecodeEscape(text, i, cp, lone)) {
                AppendUtf8(out, cp);
                i += n;
                continue;
            }
        }
        // Ordinary bytes and the backslash of an unknown escape are copied as they are, so \/
        // stays \/.
        out += text[i++];
    }
    return out;
}

// Walks the text exactly as UnescapeJson does, but only judges each escape instead of decoding
// into a copy. The two loops must keep stepping alike for the answer to hold.
bool UnescapeKeepsJson(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '\\') {
            char32_t cp = 0;
            bool lone = false;
            if (const std::size_t n = DecodeEscape(text, i, cp, lone)) {
                if (lone || cp < 0x20 || cp == '"' || cp == '\\') return false;
                i += n;
                continue;
            }
        }
        ++i;
    }
    return true;
}

}  // namespace game
