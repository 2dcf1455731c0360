#pragma once
// The JSON object form of the saved records. The writer is our own so the
// text is exact (key order, number format, escapes); the reader maps a
// parsed nlohmann::json tree onto a fresh record key by key. Each record's
// writer and reader sit side by side in JsonForm.cpp, in the same field order.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/Records.h"

namespace game {

// Appends JSON tokens to a string with no whitespace, placing the commas.
class JsonWriter {
public:
    explicit JsonWriter(std::string& out) : out_(out) {}

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    void Key(std::string_view key);
    void Int(int v);
    void Double(double v);
    void Bool(bool v);
    void Text(std::string_view v);

private:
    void BeforeValue();

    std::string& out_;
    std::vector<bool> hasElements_;  // one entry per open object or array
    bool afterKey_ = false;
};

// A double in the invariant general format with up to 15 significant digits
// and an "E" exponent, with ".0" appended when the text has neither "." nor
// "E" (0.8 -> "0.8", 2 -> "2.0"). JSON has no NaN or infinity: those are
// written as 0.0 so the file stays readable.
std::string FormatJsonDouble(double v);

// Appends a quoted JSON text: \" \\ \b \t \n \f \r, and \uXXXX (UTF-16 code
// units, upper-case hex) for every other character below 32 or above 126.
// Bytes that are not UTF-8 are written as U+FFFD.
void AppendJsonText(std::string& out, std::string_view text);

// ---- records: writer and reader pairs
void WriteJson(JsonWriter& w, const DataItem& item);
void WriteJson(JsonWriter& w, const DataSlot& slot);
void WriteJson(JsonWriter& w, const DataPlayer& player);

// Maps a JSON object onto `out`, which should be freshly constructed: keys
// match exactly, unknown keys are skipped, absent keys leave `out` as it is.
// False (with the reason in *error) when j is not an object or a known key
// holds a value of the wrong kind (an int must be a JSON integer within 32 bits).
bool ReadJson(const nlohmann::json& j, DataItem& out, std::string* error = nullptr);
bool ReadJson(const nlohmann::json& j, DataSlot& out, std::string* error = nullptr);
bool ReadJson(const nlohmann::json& j, DataPlayer& out, std::string* error = nullptr);

// One record as JSON text.
template <class T>
std::string ToJson(const T& record) {
    std::string out;
    JsonWriter w(out);
    WriteJson(w, record);
    return out;
}

// A list of records as a JSON array, in list order.
template <class T>
std::string ToJsonArray(const std::vector<std::shared_ptr<T>>& list) {
    std::string out;
    JsonWriter w(out);
    w.BeginArray();
    for (const auto& r : list) WriteJson(w, r ? *r : T());
    w.EndArray();
    return out;
}

// A fresh record read from a JSON object, or nullptr when it does not map.
template <class T>
std::shared_ptr<T> FromJson(const nlohmann::json& j, std::string* error = nullptr) {
    auto record = std::make_shared<T>();
    if (!ReadJson(j, *record, error)) return nullptr;
    return record;
}

// True when arrays and objects in the text nest at most maxDepth deep; a
// cheap scan that runs before parsing so hostile input cannot nest deeply.
bool JsonNestingWithin(std::string_view text, int maxDepth);

// ---- the unescape step of the save-file pipeline
// Replaces every backslash escape by the character it stands for: \" \\ \b
// \t \n \f \r, and \u with four hex digits (a surrogate pair becomes one
// character, a lone surrogate U+FFFD). Other backslashes are left as they are.
std::string UnescapeJson(std::string_view text);

// False when UnescapeJson would turn the text into broken JSON: an escape
// that stands for a quote, a backslash, a control character or a lone surrogate.
bool UnescapeKeepsJson(std::string_view text);

}  // namespace game
