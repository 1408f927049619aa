// The content checker on the record the build wrote and on broken copies of it, both through
// its functions and as the quellaro-check-content program.
#include "tools/check-content/check_content.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace tools::check_content {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

fs::path builtServer() { return fs::path(QUELLARO_CONTENT_OUT) / "server"; }

// Loaded once and shared, so tests copy it before changing anything. A failed load gives a null
// value, which the tests catch by asserting is_object() before they index into it.
const json& builtRecord() {
    static const json record = [] {
        auto loaded = loadRecord(recordFile(builtServer()));
        return loaded.record ? *loaded.record : json();
    }();
    return record;
}

// Unlike a throwing constructor, a failed mkdtemp leaves path_ empty. Tests that write files
// assert on path() first, and the destructor then has nothing to remove.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "quellaro-check-content-XXXXXX").string();
        if (mkdtemp(tmpl.data())) path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    [[nodiscard]] const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

struct CheckerRun {
    // Stays -1 when the pipe or fork fails or the program is ended by a signal, so it matches none
    // of the exit codes the tests expect.
    int status = -1;
    std::vector<std::string> lines;  // standard output
};

// Runs the program without a shell and collects its standard output.
CheckerRun runChecker(const std::vector<std::string>& args) {
    CheckerRun run;
    int out[2];
    if (pipe(out) != 0) return run;
    std::string bin = QUELLARO_CHECK_CONTENT_BIN;
    // execv takes pointers to writable characters, so the arguments are copied. The copies must
    // outlive argv, which points into them.
    std::vector<std::string> copy = args;
    std::vector<char*> argv{bin.data()};
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execv(bin.c_str(), argv.data());
        _exit(127);
    }
    // The read loop below ends only when no write end is open, this process's own included.
    close(out[1]);
    std::string text;
    char buf[4096];
    // Output is drained before waitpid. Waiting first could hang: a child with more output than
    // the pipe holds blocks in write and never exits.
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    // "a\nb\n" gives "a" and "b": a closing newline adds no empty line, and text after the last
    // newline is kept as a line of its own. Empty output gives no lines, which is what the silent
    // cases compare with.
    for (std::size_t start = 0; start < text.size();) {
        const auto end = text.find('\n', start);
        run.lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return run;
}

void writeText(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// One breakage of the built record and the line it must give.
struct Breakage {
    const char* what;
    std::function<void(json&)> apply;
    std::string line;
};

// Each entry changes a different place in the record, so all of them can also be applied to one
// copy without hiding each other. Indexes in the code count from 0 and the messages from 1:
// worlds[0], levels[1] is reported as world 1, city 2.
std::vector<Breakage> breakages() {
    return {
        {"no reference bucket 0",
         [](json& r) {
             auto& refs = r["worlds"][0]["levels"][1]["odds"]["references"];
             // The list is rebuilt without its zeros, however many there are, and the other
             // references keep their order.
             json kept = json::array();
             for (const auto& v : refs)
                 if (v != 0) kept.push_back(v);
             refs = kept;
         },
         "world 1 (\"Europe\"), city 2 (\"London\"): odds.references has no 0"},
        {"spin speed that does not divide the pitch",
         [](json& r) { r["Las Vegas"]["machineOptions"]["spinSpeed"] = 7; },
         "\"Las Vegas\": machineOptions.spinSpeed 7 does not divide picsSize + spaceY = 80"},
        {"pay table missing",
         [](json& r) { r["worlds"][1]["levels"][2].erase("pays"); },
         "world 2 (\"America\"), city 3 (\"New Orleans\"): pays is missing"},
        {"machine folder outside its world",
         [](json& r) { r["worlds"][1]["levels"][0]["slot_path"] = "worlds/Nowhere/"; },
         "app info: world 2 (\"America\"), city 1 (\"New York\"): field \"slot_path\" is \"worlds/Nowhere/\", "
         "expected \"worlds/America/slots/New York/\""},
    };
}

TEST(CheckContent, BuiltRecordIsClean) {
    ASSERT_TRUE(builtRecord().is_object()) << "no record in " << builtServer();
    EXPECT_EQ(checkRecord(builtRecord()), std::vector<std::string>{});
    std::size_t cities = 0;
    for (const auto& w : builtRecord()["worlds"]) cities += w["levels"].size();
    // The one added is Las Vegas, which has its own key in the record beside the list of worlds.
    EXPECT_EQ(machineCount(builtRecord()), static_cast<int>(cities) + 1);
}

TEST(CheckContent, EachBrokenConstraintIsOneLineNamingWorldCityAndField) {
    ASSERT_TRUE(builtRecord().is_object());
    // This copy gathers the breakages one after another, while each pass of the loop also breaks a
    // fresh copy. The fresh copy must give exactly one line, which shows that a breakage has no
    // side reports.
    json all = builtRecord();
    std::vector<std::string> expected;
    for (const auto& b : breakages()) {
        SCOPED_TRACE(b.what);
        json one = builtRecord();
        b.apply(one);
        EXPECT_EQ(checkRecord(one), std::vector<std::string>{b.line});
        b.apply(all);
        expected.push_back(b.line);
    }
    // All at once: every one is reported, not only the first.
    const auto got = checkRecord(all);
    // Equal counts together with finding each expected line rule out extra lines, while leaving
    // the order of the report open.
    EXPECT_EQ(got.size(), expected.size());
    for (const auto& line : expected) EXPECT_NE(std::find(got.begin(), got.end(), line), got.end()) << line;
}

TEST(CheckContent, RecordFaultsAfterTheFirstAreReportedToo) {
    ASSERT_TRUE(builtRecord().is_object());
    json r = builtRecord();
    // The four faults lie in a city's path, a city's level information, a world's background and
    // the top level of the record. Stopping at the first fault, or skipping the rest of a world
    // after one, would lose some of them.
    r["worlds"][0]["levels"][0]["slot_path"] = "worlds/Europe/slots/Elsewhere/";
    r["worlds"][0]["levels"][3]["levelInfo"]["required"] = "soon";
    r["worlds"][1]["bg"]["fileWidth"] = "wide";
    r["inAppCoins"] = json::array({1, 2, 3});
    const auto got = checkRecord(r);
    // True when one single line holds all the parts. Parts spread over several lines don't count,
    // so the place and the field must be named together, while the rest of the wording stays free.
    auto has = [&](const std::vector<std::string>& parts) {
        return std::any_of(got.begin(), got.end(), [&](const std::string& line) {
            return std::all_of(parts.begin(), parts.end(), [&](const std::string& p) { return line.find(p) != std::string::npos; });
        });
    };
    EXPECT_TRUE(has({"world 1 (\"Europe\"), city 1 (\"Paris\")", "slot_path"}));
    EXPECT_TRUE(has({"world 1 (\"Europe\"), city 4", "required"}));
    EXPECT_TRUE(has({"world 2 (\"America\")", "bg", "fileWidth"}));
    EXPECT_TRUE(has({"inAppCoins", "3 entries"}));
    // No line twice, though the record reader and the machine checker may each name a field.
    for (std::size_t i = 0; i < got.size(); ++i)
        for (std::size_t k = i + 1; k < got.size(); ++k) EXPECT_NE(got[i], got[k]);
}

TEST(CheckContent, MalformedRecordsAreReportedNotThrown) {
    ASSERT_TRUE(builtRecord().is_object());
    // Each case is a function so that its record is built inside the loop, under the trace that
    // names it. The wrong types sit at different depths, from the whole record down to one city's
    // symbols. Only a non-empty report is required, not its wording.
    const std::vector<std::pair<const char*, std::function<json()>>> cases = {
        {"a list", [] { return json::array({1, 2}); }},
        {"worlds not a list", [] { json r = builtRecord(); r["worlds"] = "Europe"; return r; }},
        {"a city that is text", [] { json r = builtRecord(); r["worlds"][0]["levels"][0] = "Paris"; return r; }},
        {"a world that is a number", [] { json r = builtRecord(); r["worlds"][1] = 5; return r; }},
        {"Las Vegas a number", [] { json r = builtRecord(); r["Las Vegas"] = 3; return r; }},
        {"symbols not a list", [] { json r = builtRecord(); r["worlds"][0]["levels"][0]["pics"] = json::object(); return r; }},
    };
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        std::vector<std::string> problems;
        EXPECT_NO_THROW(problems = checkRecord(make()));
        EXPECT_FALSE(problems.empty());
        for (const auto& p : problems) EXPECT_FALSE(p.empty());
    }
}

TEST(CheckContentProgram, CleanContentFolderAndRecordFileExitZeroSilently) {
    // A folder and the record file inside it are both accepted as the argument and must give the
    // same result.
    for (const fs::path& given : {builtServer(), builtServer() / "app_info.json"}) {
        const CheckerRun run = runChecker({given.string()});
        EXPECT_EQ(run.status, 0) << given;
        EXPECT_EQ(run.lines, std::vector<std::string>{}) << given;
    }
}

TEST(CheckContentProgram, BrokenCopyExitsOneWithEveryMessage) {
    ASSERT_TRUE(builtRecord().is_object());
    const TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    json broken = builtRecord();
    std::vector<std::string> expected;
    for (const auto& b : breakages()) {
        b.apply(broken);
        expected.push_back(b.line);
    }
    writeText(dir.path() / "app_info.json", broken.dump(2));
    const CheckerRun run = runChecker({dir.path().string()});
    EXPECT_EQ(run.status, 1);
    // The program must print the same lines in the same order as checkRecord gives for the same
    // record, with nothing before or after them.
    EXPECT_EQ(run.lines, checkRecord(broken));
    for (const auto& line : expected) EXPECT_NE(std::find(run.lines.begin(), run.lines.end(), line), run.lines.end()) << line;

    // The first 100 characters open the record's object but never close it, so the text can't be
    // parsed. The answer is one line and status 1, as for a record with faults.
    writeText(dir.path() / "cut.json", broken.dump().substr(0, 100));
    const CheckerRun cut = runChecker({(dir.path() / "cut.json").string()});
    EXPECT_EQ(cut.status, 1);
    ASSERT_EQ(cut.lines.size(), 1u);
    EXPECT_NE(cut.lines[0].find("cut.json: is not JSON"), std::string::npos) << cut.lines[0];

    // Nesting far beyond any record is refused as such, not read and written out.
    std::string deep = builtRecord().dump();
    // The last '}' closes the record itself, so the new key goes in as its last member and the
    // text remains valid JSON. The 50000 nested lists are therefore refused for their depth and
    // not for their syntax.
    deep.insert(deep.rfind('}'), ",\"extra\":" + std::string(50000, '[') + std::string(50000, ']'));
    writeText(dir.path() / "deep.json", deep);
    const CheckerRun nested = runChecker({(dir.path() / "deep.json").string()});
    EXPECT_EQ(nested.status, 1);
    ASSERT_EQ(nested.lines.size(), 1u);
    EXPECT_NE(nested.lines[0].find("deep.json: nests deeper than 256 levels"), std::string::npos) << nested.lines[0];
}

TEST(CheckContentProgram, BadArgumentsAndUnreadableFilesExitTwo) {
    const TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    fs::create_directory(dir.path() / "empty");
    // Status 2 means the program had no record to check, because of its arguments or the path;
    // status 1 is for a record that was read and found wrong. Standard output stays empty in these
    // cases, so a caller reading it gets no line that could pass for a finding.
    const std::vector<std::vector<std::string>> refused = {
        {},
        {"--bogus"},
        {builtServer().string(), builtServer().string()},
        {""},
        {(dir.path() / "missing.json").string()},
        {(dir.path() / "empty").string()},  // a folder without a record
    };
    for (const auto& args : refused) {
        const CheckerRun run = runChecker(args);
        EXPECT_EQ(run.status, 2) << (args.empty() ? "(no arguments)" : args[0]);
        EXPECT_EQ(run.lines, std::vector<std::string>{});
    }
    EXPECT_EQ(runChecker({"--help"}).status, 0);
}

}  // namespace
}  // namespace tools::check_content
