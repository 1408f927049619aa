/*
 * Turns the app info JSON into an AppInfo, or into one error text about the first check that
 * failed. parseAppInfo walks the record from the top and hands its parts to helpers, which read
 * them through a Reader. A Reader pairs a JSON value with the path to it, so a failed check deep
 * inside can say where it happened. Failures are thrown as Bad and end the whole parse;
 * parseAppInfo catches them and returns no partly filled info.
 */
#include "game/core/appinfo/app_info.h"

#include <cmath>
#include <stdexcept>

#include "codec/json_read.h"
#include "codec/number.h"

namespace game::appinfo {

using nlohmann::json;

namespace {

// Thrown inside the parser only; parseAppInfo turns it into ParseResult::error.
struct Bad : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string shown(const json& v) { return codec::shortJson(v, 40); }

// Typed access to one JSON object. An absent field gives the fallback, or throws Bad when there is
// none; a value of the wrong kind throws even when a fallback exists. The JSON is held by
// reference and must outlive the Reader.
class Reader {
public:
    Reader(const json& j, std::string where) : j_(j), where_(std::move(where)) {}

    [[noreturn]] void fail(const std::string& field, const std::string& what) const {
        throw Bad(where_ + "field \"" + field + "\" " + what);
    }
    // A JSON null counts as absent, so it takes the fallback like a field that was not sent.
    bool has(const char* key) const { return j_.is_object() && j_.contains(key) && !j_[key].is_null(); }
    // Call only after has returned true: the const operator[] of nlohmann::json does not handle a
    // missing key.
    const json& at(const char* key) const { return j_[key]; }

    double number(const char* key, std::optional<double> fallback = std::nullopt) const {
        if (!has(key)) {
            if (fallback) return *fallback;
            fail(key, "is missing");
        }
        auto n = codec::toNumber(j_[key]);
        if (!n) fail(key, "is not a number: " + shown(j_[key]));
        return *n;
    }
    int whole(const char* key, int lo, int hi, std::optional<int> fallback = std::nullopt) const {
        const double v = number(key, fallback ? std::optional<double>(*fallback) : std::nullopt);
        // Written as a negated test so that NaN fails too. The check comes before rounding: with
        // hi = 1000, 1000.5 is refused, while 2.7 passes and becomes 2. A fallback goes through
        // the same check, so it must lie within lo to hi.
        if (!(v >= lo && v <= hi)) fail(key, "is out of range: " + shown(j_[key]));
        return static_cast<int>(std::floor(v));
    }
    std::string text(const char* key, std::optional<std::string> fallback = std::nullopt) const {
        if (!has(key)) {
            if (fallback) return *fallback;
            fail(key, "is missing");
        }
        if (!j_[key].is_string()) fail(key, "is not text: " + shown(j_[key]));
        return j_[key].get<std::string>();
    }
    bool flag(const char* key, bool fallback = false) const {
        if (!has(key)) return fallback;
        const json& v = j_[key];
        if (v.is_boolean()) return v.get<bool>();
        // The words "true" and "false" are accepted as text too; numbers and other spellings are
        // refused.
        if (v.is_string() && (v == "true" || v == "false")) return v == "true";
        fail(key, "is not true or false: " + shown(v));
    }
    Reader object(const char* key, bool required) const {
        if (!has(key)) {
            if (required) fail(key, "is missing");
            // An absent optional section becomes a Reader over an empty object, so its fields take
            // their fallbacks and nested optional sections can be read without checks.
            return Reader(emptyObject(), where_ + key + ".");
        }
        if (!j_[key].is_object()) fail(key, "is not an object: " + shown(j_[key]));
        return Reader(j_[key], where_ + key + ".");
    }
    const json& list(const char* key, bool required) const {
        if (!has(key)) {
            if (required) fail(key, "is missing");
            return emptyList();
        }
        if (!j_[key].is_array()) fail(key, "is not a list: " + shown(j_[key]));
        return j_[key];
    }
    const std::string& where() const { return where_; }

    static const json& emptyObject() {
        // Static, because the Reader that object returns keeps a reference to it.
        static const json e = json::object();
        return e;
    }
    static const json& emptyList() {
        static const json e = json::array();
        return e;
    }

private:
    const json& j_;
    std::string where_;
};

constexpr double maxPoints = 100000;  // sizes and positions beyond this are nonsense

// An absent name gives an empty file name, which is accepted. Inner slashes may appear, but a
// leading "/" or ".." anywhere is refused, which also rules out a name like "a..b.png".
ImageRef imageRef(const Reader& r, const char* nameKey) {
    ImageRef i;
    i.fileName = r.text(nameKey, "");
    if (!i.fileName.empty() && (i.fileName.find("..") != std::string::npos || i.fileName[0] == '/'))
        r.fail(nameKey, "is not a plain file name: " + i.fileName);
    i.fileWidth = r.number("fileWidth", 0.0);
    i.fileHeight = r.number("fileHeight", 0.0);
    if (std::fabs(i.fileWidth) > maxPoints) r.fail("fileWidth", "is out of range");
    if (std::fabs(i.fileHeight) > maxPoints) r.fail("fileHeight", "is out of range");
    return i;
}

// Takes the parent's Reader, because the bgMusic section may be absent: the name is then empty and
// hasBgMusic false.
Music music(const Reader& parent) {
    Reader r = parent.object("bgMusic", false);
    Music m;
    m.fileName = r.text("fileName", "");
    m.hasBgMusic = r.flag("hasBgMusic");
    if (m.fileName.find("..") != std::string::npos) r.fail("fileName", "is not a plain file name");
    return m;
}

PagingSign pagingSign(const Reader& r) {
    PagingSign s;
    s.image = imageRef(r, "filename");
    Reader a = r.object("arrow", false);
    s.arrow = imageRef(a, "filename");
    s.arrowX = a.number("x", 0.0);
    s.arrowY = a.number("y", 0.0);
    return s;
}

// Reads one slot entry. With world set, slot_path must be exactly the folder built from the world
// and city; with nullptr, as for "Las Vegas", it only has to be a relative folder ending in a
// slash.
LevelEntry levelEntry(const json& j, const std::string& where, const std::string* world) {
    if (!j.is_object()) throw Bad(where + "is not an object: " + shown(j));
    Reader r(j, where);
    LevelEntry e;
    e.city = r.text("city");
    if (!safeName(e.city)) r.fail("city", "is not a usable name: " + shown(j["city"]));
    e.slot_path = r.text("slot_path");
    if (world) {
        // World "A" and city "B" give "worlds/A/slots/B/". The city has passed safeName above, so
        // it cannot add a folder level.
        const std::string expected = "worlds/" + *world + "/slots/" + e.city + "/";
        if (e.slot_path != expected) r.fail("slot_path", "is \"" + e.slot_path + "\", expected \"" + expected + "\"");
    } else {
        if (e.slot_path.empty() || e.slot_path.back() != '/' || e.slot_path[0] == '/' ||
            e.slot_path.find("..") != std::string::npos || e.slot_path.find('\\') != std::string::npos)
            r.fail("slot_path", "is not a relative folder ending in \"/\": " + shown(j["slot_path"]));
    }
    e.activated = r.flag("activated");
    e.updateSlot = r.flag("updateSlot");
    e.bgMusic = music(r);
    Reader li = r.object("levelInfo", true);
    // Below 0 is kept as sent: the lobby counts it as 0 and says so.
    e.levelInfo.required = li.whole("required", -1000000, 1000000);
    e.levelInfo.amount = li.whole("amount", 0, 1000, 0);
    Reader si = r.object("slot_image", false);
    e.slot_image.bottomLayer = imageRef(si.object("bottomLayer", false), "fileName");
    Reader top = si.object("topLayer", false);
    Reader locked = top.object("locked", false);
    e.slot_image.locked = imageRef(locked, "fileName");
    Reader pos = locked.object("position", false);
    e.slot_image.lockedX = pos.number("x", 0.0);
    e.slot_image.lockedY = pos.number("y", 0.0);
    e.slot_image.unlocked = imageRef(top.object("unlocked", false), "fileName");
    // Keeps the entry's own JSON beside the parsed fields, including keys not read here.
    e.definition = j;
    return e;
}

// Builds the error prefix before the entry is validated, so it checks the types itself and adds
// the name only if it is text. Index 1 in the first world gives: world 1 ("A"), city 2 ("B").
std::string cityWhere(const std::string& worldWhere, std::size_t index, const json& entry) {
    std::string w = worldWhere + "city " + std::to_string(index + 1);
    if (entry.is_object() && entry.contains("city") && entry["city"].is_string())
        w += " (\"" + entry["city"].get<std::string>() + "\")";
    return w + ": ";
}

WorldEntry worldEntry(const json& j, std::size_t index) {
    std::string where = "world " + std::to_string(index + 1);
    if (j.is_object() && j.contains("world") && j["world"].is_string())
        where += " (\"" + j["world"].get<std::string>() + "\")";
    if (!j.is_object()) throw Bad(where + ": is not an object: " + shown(j));
    Reader r(j, where + ": ");
    WorldEntry w;
    w.world = r.text("world");
    if (!safeName(w.world)) r.fail("world", "is not a usable name: " + shown(j["world"]));
    w.updateWorld = r.flag("updateWorld");
    const json& levels = r.list("levels", true);
    // The world's name is checked before this loop, because levelEntry builds the expected slot
    // paths from it.
    for (std::size_t i = 0; i < levels.size(); ++i)
        w.levels.push_back(levelEntry(levels[i], cityWhere(where + ", ", i, levels[i]), &w.world));
    w.bgMusic = music(r);
    w.bg = imageRef(r.object("bg", false), "filename");
    Reader ff = r.object("fireflies", false);
    w.fireflies.active = ff.flag("active");
    w.fireflies.image = imageRef(ff, "filename");
    Reader fr = r.object("frame", false);
    w.frame.active = fr.flag("active");
    w.frame.hierarky = fr.text("hierarky", "");
    if (r.has("previous_world")) {
        // The first world has no predecessor to page back to; a null counts as absent and passes.
        if (index == 0) r.fail("previous_world", "must be absent on the first world");
        w.previous_world = pagingSign(r.object("previous_world", true));
    }
    if (r.has("next_world")) w.next_world = pagingSign(r.object("next_world", true));
    return w;
}

// With size set the list must have exactly that many entries; without it, an absent optional list
// gives an empty result. Entry numbers in errors count from 1, so a bad l[0] is reported as
// inAppCoins[1].
std::vector<double> numberList(const Reader& r, const char* key, bool required, std::optional<std::size_t> size) {
    const json& l = r.list(key, required);
    if (size && l.size() != *size)
        r.fail(key, "has " + std::to_string(l.size()) + " entries, expected " + std::to_string(*size));
    std::vector<double> out;
    out.reserve(l.size());
    for (std::size_t i = 0; i < l.size(); ++i) {
        auto n = codec::toNumber(l[i]);
        if (!n) r.fail(std::string(key) + "[" + std::to_string(i + 1) + "]", "is not a number: " + shown(l[i]));
        out.push_back(*n);
    }
    return out;
}

}  // namespace

// The name becomes a folder in slot_path, so separators and the dot names are refused, as are
// control characters. The limit of 200 counts bytes, not letters.
bool safeName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 200) return false;
    // Unsigned, so that the bytes of UTF-8 letters (0x80 and up) pass; as signed char they would
    // be negative and fall below 0x20.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\') return false;
    return true;
}

ParseResult parseAppInfo(const json& record) {
    ParseResult result;
    try {
        if (!record.is_object()) throw Bad("app info is not a JSON object");
        Reader r(record, "");
        // Filled apart from result and moved over at the end, so a failure leaves result.info
        // untouched.
        AppInfo info;
        info.version = r.number("version");
        const json& worlds = r.list("worlds", true);
        if (worlds.empty()) r.fail("worlds", "is empty");
        for (std::size_t i = 0; i < worlds.size(); ++i) info.worlds.push_back(worldEntry(worlds[i], i));
        if (!r.has("Las Vegas")) r.fail("Las Vegas", "is missing");
        info.lasVegas = levelEntry(record["Las Vegas"], "\"Las Vegas\": ", nullptr);
        info.bonusCollectTime = r.number("bonusCollectTime");
        if (info.bonusCollectTime < 0) r.fail("bonusCollectTime", "is negative");
        info.inAppCoins = numberList(r, "inAppCoins", true, 6);
        info.inAppDiscounts = numberList(r, "inAppDiscounts", true, 6);
        info.rubies_required = numberList(r, "rubies_required", false, std::nullopt);
        if (r.has("alert")) {
            Reader a = r.object("alert", true);
            info.alert.id = a.number("id", 0.0);
            info.alert.alwaysVisible = a.flag("alwaysVisible");
            info.alert.link = a.text("link", "");
            info.alert.alert_image = imageRef(a.object("alert_image", false), "fileName");
        }
        info.isAlert = r.flag("isAlert");
        result.info = std::move(info);
    } catch (const Bad& e) {
        // Only Bad becomes an error text; other exceptions pass on to the caller.
        result.error = std::string("app info: ") + e.what();
    }
    return result;
}

}  // namespace game::appinfo
