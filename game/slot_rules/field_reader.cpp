/*
 * Turns loosely typed JSON fields into typed values, adding a message to the caller's error list
 * instead of throwing. The keyed readers go through find, which deals with absent fields, and then
 * check the type of what it returned. An absent optional field and a broken one both come back
 * empty, so only the error list tells them apart. The list is held by reference and must outlive
 * the reader.
 */
#include "game/slot_rules/field_reader.h"

#include <cmath>
#include <cstdio>

#include "codec/json_read.h"
#include "codec/number.h"

namespace game::slot_rules {

std::string shortDump(const nlohmann::json& value) {
    std::string s = codec::shortJson(value, 40);  // writes out no more than that, however deep
    // 37 characters plus the three dots bring a cut text to exactly 40.
    if (s.size() > 40) s = s.substr(0, 37) + "...";
    return s;
}

std::string numberText(double value) {
    // The bound keeps the cast within long long and the whole number exact: 105.0 gives "105",
    // while 0.25, infinities and NaN go to the %.10g form below.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) {
        return std::to_string(static_cast<long long>(value));
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", value);
    return buf;
}

void FieldReader::fail(const std::string& path, const std::string& what) {
    errors_.push_back(machine_ + ": " + path + " " + what);
}

// A null value counts as absent, and so does every key when the record is not an object. The
// returned pointer refers into the record, so it is valid only while the record lives unchanged.
const nlohmann::json* FieldReader::find(const nlohmann::json& record, std::string_view key,
                                        const std::string& path, bool required) {
    if (record.is_object()) {
        const auto it = record.find(key);
        if (it != record.end() && !it->is_null()) return &*it;
    }
    if (required) fail(path, "is missing");
    return nullptr;
}

std::optional<double> FieldReader::number(const nlohmann::json& record, std::string_view key,
                                          const std::string& path, bool required) {
    const auto* v = find(record, key, path, required);
    if (!v) return std::nullopt;
    auto n = codec::toNumber(*v);
    if (!n) fail(path, "must be a number, not " + shortDump(*v));
    return n;
}

// Takes the value itself rather than a record and key, so list elements can be checked by the same
// rules as named fields.
std::optional<int> FieldReader::integerValue(const nlohmann::json& value, const std::string& path) {
    const auto n = codec::toNumber(value);
    if (!n) {
        fail(path, "must be a whole number, not " + shortDump(value));
        return std::nullopt;
    }
    // NaN is refused here because it compares unequal to itself; infinity equals its own floor and
    // is stopped by the range test below. Only after both tests is the cast to int well defined.
    if (*n != std::floor(*n)) {
        fail(path, "must be a whole number, not " + numberText(*n));
        return std::nullopt;
    }
    if (std::fabs(*n) > 1e9) {
        fail(path, numberText(*n) + " is out of range");
        return std::nullopt;
    }
    return static_cast<int>(*n);
}

std::optional<int> FieldReader::integer(const nlohmann::json& record, std::string_view key,
                                        const std::string& path, bool required) {
    const auto* v = find(record, key, path, required);
    if (!v) return std::nullopt;
    return integerValue(*v, path);
}

std::optional<bool> FieldReader::yesNo(const nlohmann::json& record, std::string_view key,
                                       const std::string& path, bool required) {
    const auto* v = find(record, key, path, required);
    if (!v) return std::nullopt;
    // The accepted spellings are tried in turn, and whatever matches none reaches the single
    // failure at the end: the number 2 and the text "Yes" are both refused, since the comparison
    // is exact.
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_string()) {
        const auto& s = v->get_ref<const std::string&>();
        if (s == "yes" || s == "true") return true;
        if (s == "no" || s == "false") return false;
    }
    if (v->is_number()) {
        const auto n = codec::toNumber(*v);
        if (n && (*n == 0 || *n == 1)) return *n == 1;
    }
    fail(path, "must be yes or no, not " + shortDump(*v));
    return std::nullopt;
}

std::optional<std::string> FieldReader::text(const nlohmann::json& record, std::string_view key,
                                             const std::string& path, bool required) {
    const auto* v = find(record, key, path, required);
    if (!v) return std::nullopt;
    if (!v->is_string()) {
        fail(path, "must be a text, not " + shortDump(*v));
        return std::nullopt;
    }
    return v->get<std::string>();
}

const nlohmann::json* FieldReader::object(const nlohmann::json& record, std::string_view key,
                                          const std::string& path, bool required) {
    const auto* v = find(record, key, path, required);
    // A null pointer here was already dealt with by find, so it passes through without a second
    // message.
    if (v && !v->is_object()) {
        fail(path, "must be a record, not " + shortDump(*v));
        return nullptr;
    }
    return v;
}

const nlohmann::json* FieldReader::array(const nlohmann::json& record, std::string_view key,
                                         const std::string& path, bool required) {
    const auto* v = find(record, key, path, required);
    if (v && !v->is_array()) {
        fail(path, "must be a list, not " + shortDump(*v));
        return nullptr;
    }
    return v;
}

}  // namespace game::slot_rules
