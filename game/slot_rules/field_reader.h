#pragma once
// Reads typed fields out of a JSON record and collects one message per broken field, each
// naming the machine and the field's path ("Paris: machineOptions.picsSize must be a number").
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace game::slot_rules {

class FieldReader {
public:
    FieldReader(std::string machine, std::vector<std::string>& errors)
        : machine_(std::move(machine)), errors_(errors) {}

    // Each reader returns nullopt (or nullptr) and records a message when the field is missing
    // (and required) or of the wrong type. `path` is the field's name in messages.
    [[nodiscard]] std::optional<double> number(const nlohmann::json& record, std::string_view key,
                                               const std::string& path, bool required = true);
    // A whole number within +-1e9 (so it fits an int and a count stays sane).
    [[nodiscard]] std::optional<int> integer(const nlohmann::json& record, std::string_view key,
                                             const std::string& path, bool required = true);
    [[nodiscard]] std::optional<int> integerValue(const nlohmann::json& value, const std::string& path);
    // true/false, "yes"/"no", "true"/"false", 1/0.
    [[nodiscard]] std::optional<bool> yesNo(const nlohmann::json& record, std::string_view key,
                                            const std::string& path, bool required = true);
    [[nodiscard]] std::optional<std::string> text(const nlohmann::json& record, std::string_view key,
                                                  const std::string& path, bool required = true);
    [[nodiscard]] const nlohmann::json* object(const nlohmann::json& record, std::string_view key,
                                               const std::string& path, bool required = true);
    [[nodiscard]] const nlohmann::json* array(const nlohmann::json& record, std::string_view key,
                                              const std::string& path, bool required = true);

    void fail(const std::string& path, const std::string& what);
    [[nodiscard]] const std::string& machine() const { return machine_; }

private:
    const nlohmann::json* find(const nlohmann::json& record, std::string_view key,
                               const std::string& path, bool required);

    std::string machine_;
    std::vector<std::string>& errors_;
};

// A short printable form of a JSON value for messages (cut at 40 characters).
[[nodiscard]] std::string shortDump(const nlohmann::json& value);
// A number as the record would write it: whole numbers without a decimal point.
[[nodiscard]] std::string numberText(double value);

}  // namespace game::slot_rules
