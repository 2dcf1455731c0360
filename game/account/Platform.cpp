/*
 * Turns a profile into JSON text and reads the unionid back out of such text, reporting bad input
 * through a reason instead of an exception.
 */
#include "account/Platform.h"

#include <nlohmann/json.hpp>

namespace game {

std::string AccountProfile::toJson() const {
    nlohmann::json j = {{"name", name}, {"avatar", avatar}, {"openid", openid}};
    if (unionid) j["unionid"] = *unionid;
    // Replace bad UTF-8 from outside rather than throw.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<std::string> ReadUnionId(std::string_view profileJson, std::string& problem) {
    // With exceptions switched off, malformed text gives a discarded value, tested next.
    const nlohmann::json j = nlohmann::json::parse(profileJson, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        problem = "the profile is not a JSON object";
        return std::nullopt;
    }
    const auto it = j.find("unionid");
    if (it == j.end() || it->is_null()) {
        problem = "the profile has no \"unionid\"";
        return std::nullopt;
    }
    // dump() would keep a string's quotes, so it serves only numbers and booleans: 42 becomes
    // "42".
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number() || it->is_boolean()) return it->dump();
    problem = "the profile's \"unionid\" is not a text";
    return std::nullopt;
}

}  // namespace game
