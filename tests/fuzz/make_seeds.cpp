// Builds the fuzz targets' seed corpora from real inputs: the built app-info record and its
// machine definitions, save files written as the game writes them, the request bodies the game
// sends, and the built packages (their real entry lists, with the bytes cut short so each
// seed stays small enough to mutate quickly).
//
//   quellaro-fuzz-seeds CONTENT_FOLDER OUT_FOLDER
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "codec/b64hash.h"
#include "codec/form_body.h"
#include "codec/save_scramble.h"
#include "codec/url.h"
#include "game/core/records/player_record.h"
#include "game/core/records/save_files.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

int written = 0;

void put(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
    ++written;
}

// The package `from` again, each file's bytes cut to `keep`; false when it can't be read.
bool shrunkZip(const fs::path& from, const fs::path& to, std::size_t keep) {
    int err = 0;
    zip_t* in = zip_open(from.c_str(), ZIP_RDONLY, &err);
    if (!in) return false;
    fs::create_directories(to.parent_path());
    zip_t* out = zip_open(to.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!out) {
        zip_discard(in);
        return false;
    }
    const zip_int64_t count = zip_get_num_entries(in, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(in, static_cast<zip_uint64_t>(i), 0);
        if (!name) continue;
        const std::size_t length = std::strlen(name);
        if (length > 0 && name[length - 1] == '/') {
            zip_dir_add(out, std::string(name, length - 1).c_str(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        char* part = static_cast<char*>(std::malloc(keep + 1));
        zip_file_t* f = zip_fopen_index(in, static_cast<zip_uint64_t>(i), 0);
        const zip_int64_t n = f ? zip_fread(f, part, keep) : 0;
        if (f) zip_fclose(f);
        zip_source_t* src = zip_source_buffer(out, part, n > 0 ? static_cast<zip_uint64_t>(n) : 0, 1);
        if (!src || zip_file_add(out, name, src, ZIP_FL_ENC_UTF_8) < 0) zip_source_free(src);
    }
    zip_discard(in);
    if (zip_close(out) != 0) return false;
    ++written;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s CONTENT_FOLDER OUT_FOLDER\n", argv[0]);
        return 2;
    }
    const fs::path content = argv[1], out = argv[2];
    std::ifstream recordFile(content / "app_info.json");
    const json record = json::parse(recordFile, nullptr, false);
    if (record.is_discarded() || !record.is_object()) {
        std::fprintf(stderr, "%s: no readable app_info.json\n", content.c_str());
        return 1;
    }
    std::mt19937_64 rng(1);
    std::error_code ec;
    fs::remove_all(out, ec);

    // The app-info answer, whole and cut down to its first world.
    put(out / "app_info/built.json", record.dump());
    json small = record;
    json& worlds = small["worlds"];
    if (worlds.is_array() && worlds.size() > 1) worlds.erase(worlds.begin() + 1, worlds.end());
    put(out / "app_info/one_world.json", small.dump());

    // Every machine definition.
    int machine = 0;
    for (const auto& world : record.value("worlds", json::array()))
        for (const auto& level : world.value("levels", json::array()))
            put(out / "definition" / ("machine-" + std::to_string(++machine) + ".json"), level.dump());
    if (record.contains("Las Vegas")) put(out / "definition/las_vegas.json", record["Las Vegas"].dump());

    // Save files as the game writes them: a new player, one well on, and the install record
    // with the cached app info.
    put(out / "records/new_player.bin", game::records::encodeRecord(game::playerDefaults(), rng));
    json player = game::playerDefaults();
    player["coins"] = "123456";
    player["level"] = 17;
    player["rubys"] = 42.5;
    player["later"] = {{"kept", true}};
    put(out / "records/player.bin", game::records::encodeRecord(player, rng));
    json install = game::installDefaults();
    install["appInfo"] = small;
    install["invitedFacebookFriends"] = {{"42", true}};
    put(out / "records/install.bin", game::records::encodeRecord(install, rng));

    // The requests the game sends, as the server's request script receives them.
    const std::vector<std::pair<std::string, json>> requests = {
        {"get_app_info", {{"os", "Linux"}}},
        {"getBonusChestTime", json::object()},
        {"addPushtoken", {{"pushtoken", std::string(64, 'a')}}},
    };
    for (const auto& [command, fields] : requests)
        put(out / "server_request" / (command + ".txt"), codec::makeFormBody(command, fields.dump()));

    // The codecs, each seed led by the byte that picks its codec.
    const std::string body = codec::makeFormBody("get_app_info", R"({"os":"Linux"})");
    put(out / "codec/b64unhash.txt", std::string(1, '\0') + codec::b64hash(R"({"os":"Linux"})"));
    put(out / "codec/url.txt", std::string(1, '\1') + codec::urlEscape(R"({"pushtoken":"a b+c"})"));
    put(out / "codec/form.txt", std::string(1, '\2') + body);
    put(out / "codec/save.txt", std::string(1, '\3') + codec::encodeSaveText(R"({"coins":800})", rng));

    // The built packages' entry lists with 64 bytes of each file.
    for (const char* folder : {"worlds", "slots"})
        for (const auto& e : fs::directory_iterator(content / folder, ec))
            if (e.path().extension() == ".zip")
                (void)shrunkZip(e.path(), out / "zip" / e.path().filename(), 64);

    std::printf("quellaro-fuzz-seeds: %d seeds in %s\n", written, out.c_str());
    return written > 0 ? 0 : 1;
}
