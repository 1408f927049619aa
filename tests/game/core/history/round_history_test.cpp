// The round history file: it keeps the newest 100 rounds in the order they were played, reads
// back every field, survives a writer killed in the middle of a save, and a broken or foreign
// file is named in one log line, kept aside, and replaced without losing the rounds that read.
#include "game/core/history/round_history.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/game/core/temp_dir.h"

namespace game::history {
namespace {

// Every round follows from k alone, so a test can rebuild the expected one instead of storing it.
// For k = 30: Las Vegas, regular, bet 40, line wins of 150 and 2.5, lineTotal 152.5, feature
// "scatter" and a featureWin of 1200. The serial is left alone, since add() assigns it.
Round sample(int k) {
    Round r;
    r.time = 1766641380 + k;
    r.machine = k % 2 ? "Rome" : "Las Vegas";
    r.mode = k % 7 == 0 ? "bonus" : "regular";
    r.bet = 10 + k;
    r.window = {{"cherry", "bell", "seven"},
                {"lemon", "", "bar"},
                {"wild", "cherry", "bell"},
                {"bar", "bar", "bar"},
                {"seven", "lemon", "plum"}};
    if (k % 3 == 0) r.lineWins = {{2, 3, "cherry", 5.0 * k}, {7, 4, "bar", 2.5}};
    r.lineTotal = k % 3 == 0 ? 5.0 * k + 2.5 : 0;
    r.feature = k % 5 == 0 ? "scatter" : "none";
    r.featureAmount = k % 5 == 0 ? 3 : 0;
    // Set for every tenth round only, so the file holds rounds with and without this optional
    // value.
    if (k % 10 == 0) r.featureWin = 40.0 * k;
    r.coinsBefore = 1000 + k;
    r.coinsAfter = 990 + 2 * k;
    return r;
}

// Binary mode keeps the bytes as they are, which the comparison with the set-aside file relies on.
std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
}

// Every warning and error logged while it lives.
struct LogLines {
    std::vector<std::string> lines;
    qe::log::Sink previous;
    LogLines() {
        // The sink captures this object's address, so the object has to stay where it is until its
        // destructor puts the previous sink back.
        previous = qe::log::setSink([this](qe::log::Level level, std::string_view m) {
            if (level != qe::log::Level::Info) lines.emplace_back(m);
        });
    }
    ~LogLines() { qe::log::setSink(previous); }
};

TEST(RoundHistory, KeepsTheNewestHundredInTheOrderTheyWerePlayed) {
    test::TempDir dir;
    const auto file = dir.path() / fileName;
    {
        RoundHistory h(file);
        h.load();
        EXPECT_TRUE(h.rounds().empty()) << "no file: an empty history";
        for (int k = 1; k <= 130; ++k) {
            EXPECT_EQ(h.add(sample(k)).serial, k);
            // One save happens below the limit and one after 30 rounds have been dropped, so the
            // second also has to replace an existing file.
            if (k == 60 || k == 130) {
                ASSERT_TRUE(h.save());
            }
        }
        ASSERT_EQ(h.rounds().size(), kMaxRounds);
    }
    RoundHistory again(file);
    // Created before load() so that a warning during reading would be caught.
    LogLines log;
    again.load();
    EXPECT_TRUE(log.lines.empty());
    ASSERT_EQ(again.rounds().size(), kMaxRounds);
    for (std::size_t i = 0; i < kMaxRounds; ++i) {
        // 130 rounds less the newest 100 leaves 30 dropped, so index 0 holds round 31 and index 99
        // holds round 130.
        Round want = sample(static_cast<int>(i) + 31);
        want.serial = static_cast<std::int64_t>(i) + 31;
        EXPECT_EQ(again.rounds()[i], want) << "round " << i << ": the oldest 30 are dropped, the rest kept in order";
    }
    EXPECT_EQ(again.add(sample(131)).serial, 131) << "serials go on from the file";
    // Adding round 131 to a full history pushes out round 31, which find() then no longer returns.
    EXPECT_EQ(again.rounds().front().serial, 32);
    EXPECT_NE(again.find(131), nullptr);
    EXPECT_EQ(again.find(31), nullptr);
}

TEST(RoundHistory, ASettledSpinRecordGivesTheRoundItsWindowWinsAndFeature) {
    const nlohmann::json record = {
        {"city", "Rome"},
        {"mode", "regular"},
        {"betLevel", 3},
        {"bet", 30},
        {"window", {{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}, {"j", "k", "l"}, {"m", "n", ""}}},
        {"lineWins", {{{"line", 4}, {"count", 3}, {"symbol", "a"}, {"pay", 12.5}}}},
        {"lineTotal", 12.5},
        {"feature", "bonus"},
        {"featureAmount", 3}};
    const Round r = roundFromSpinRecord(record);
    EXPECT_EQ(r.machine, "Rome");
    EXPECT_EQ(r.bet, 30);
    ASSERT_EQ(r.window.size(), 5u);
    EXPECT_EQ(r.window[4][2], "");
    EXPECT_EQ(r.window[1][0], "d");
    ASSERT_EQ(r.lineWins.size(), 1u);
    EXPECT_EQ(r.lineWins[0], (LineWin{4, 3, "a", 12.5}));
    EXPECT_EQ(r.feature, "bonus");
    EXPECT_EQ(r.featureAmount, 3);
    // The record says that a bonus began but not what it paid, so the win stays unset instead of
    // being 0.
    EXPECT_FALSE(r.featureWin.has_value());
}

TEST(RoundHistory, BrokenOrForeignFilesAreNamedInOneLineKeptAsideAndReplaced) {
    // This history is never loaded or saved. It only supplies valid JSON, which the cases below
    // damage in one place each.
    RoundHistory good("");
    for (int k = 1; k <= 5; ++k) good.add(sample(k));
    nlohmann::json oneBad = good.toJson();
    // Index 2 is the round with serial 3, the one the log line has to name. The other four must
    // survive.
    oneBad["rounds"][2]["bet"] = "lots";
    nlohmann::json noList = good.toJson();
    noList["rounds"] = 7;
    nlohmann::json later = good.toJson();
    later["version"] = 9;
    // Each case gives the file's text, how many rounds are still readable and a phrase the log
    // line must contain. The binary text passes its length, 11, because it contains zero bytes
    // that would otherwise end it early. The largest is 9 MiB of spaces.
    struct Case {
        const char* what;
        std::string text;
        std::size_t roundsKept;
        const char* named;  // in the log line
    } cases[] = {
        {"not JSON", "{\"format\": \"quellaro round hi", 0, "not a JSON object"},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0", 11), 0, "not a JSON object"},
        {"a list", "[1, 2, 3]", 0, "not a JSON object"},
        {"another program's", R"({"coins": 800, "rounds": []})", 0, "not a round history"},
        {"another version", later.dump(), 0, "another version (9)"},
        {"rounds not a list", noList.dump(), 0, "without a list of rounds"},
        {"one round broken", oneBad.dump(), 4, "1 of 5 rounds don't read (first round 3: \"bet\" is not a number)"},
        {"far too large", std::string(9u << 20, ' '), 0, "far larger than one of ours"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const auto file = dir.path() / fileName;
        writeText(file, c.text);
        RoundHistory h(file);
        {
            // The inner block ends this capture, and restores the old sink, before a second one
            // starts further down.
            LogLines log;
            h.load();
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_NE(log.lines[0].find(file.string()), std::string::npos) << log.lines[0];
            EXPECT_NE(log.lines[0].find(c.named), std::string::npos) << log.lines[0];
        }
        EXPECT_EQ(h.rounds().size(), c.roundsKept);
        EXPECT_EQ(fileText(dir.path() / asideName), c.text) << "the file is kept as it was";
        h.add(sample(9));
        ASSERT_TRUE(h.save());
        RoundHistory again(file);
        LogLines log;
        again.load();
        EXPECT_TRUE(log.lines.empty()) << "the new file reads";
        // The rounds that could be read plus the one just added: for the case with one broken
        // round, 4 + 1 = 5.
        EXPECT_EQ(again.rounds().size(), c.roundsKept + 1);
    }
}

TEST(RoundHistory, AWriterKilledDuringItsSaveLeavesTheLastSavedHistory) {
    test::TempDir dir;
    const auto file = dir.path() / fileName;
    // A fixed seed repeats the same counts in every run, though where the kill lands still depends
    // on the machine's timing.
    std::mt19937_64 seeds(20261225);
    // All 30 passes share one file, so each child continues from what the previous killed writer
    // left.
    for (int kill = 0; kill < 30; ++kill) {
        int progress[2];
        ASSERT_EQ(::pipe(progress), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Plays on from the saved history, a round and a save at a time, until killed; each
            // finished save is reported with the serial it holds.
            ::close(progress[0]);
            RoundHistory h(file);
            h.load();
            for (;;) {
                // The serial is written to the pipe only after save() has returned, so a number
                // the parent reads belongs to a save that was finished.
                const std::int64_t serial = h.add(sample(static_cast<int>(h.rounds().size()))).serial;
                (void)h.save();
                // If the pipe no longer takes the number the child leaves through _exit, which
                // skips the test framework's clean-up inherited from the parent.
                if (::write(progress[1], &serial, sizeof serial) != sizeof serial) ::_exit(0);
            }
        }
        ::close(progress[1]);
        // A seeded number of saves finish, then the kill lands anywhere inside the next one.
        std::uniform_int_distribution<int> saves(1, 5), spin(0, 300000);
        std::int64_t lastSaved = 0;
        for (int n = saves(seeds); n > 0; --n)
            if (::read(progress[0], &lastSaved, sizeof lastSaved) != sizeof lastSaved) break;
        // Volatile keeps the compiler from removing the loop, whose only purpose is to let a
        // varying amount of time pass before the kill.
        volatile long sink = 0;
        for (int i = spin(seeds); i > 0; --i) sink = sink + i;
        ::kill(child, SIGKILL);
        // What the child reported before it died.
        std::int64_t more = 0;
        while (::read(progress[0], &more, sizeof more) == sizeof more) lastSaved = more;
        ::close(progress[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Confirms that the child died by the signal and did not leave by itself, otherwise the
        // pass would prove nothing.
        ASSERT_TRUE(WIFSIGNALED(status));

        RoundHistory h(file);
        LogLines log;
        h.load();
        // The message reads the first log line only when the check fails, so an empty list is no
        // problem here.
        ASSERT_TRUE(log.lines.empty()) << "kill " << kill << ": " << log.lines.front();
        ASSERT_FALSE(h.rounds().empty());
        const std::int64_t newest = h.rounds().back().serial;
        EXPECT_GE(newest, lastSaved) << "kill " << kill << ": a finished save was lost";
        // The kill may fall between a finished save and its report, so the file may be one round
        // ahead. If 7 was the last number read, 7 and 8 are both right.
        EXPECT_LE(newest, lastSaved + 1) << "kill " << kill;
        EXPECT_LE(h.rounds().size(), kMaxRounds);
        for (std::size_t i = 1; i < h.rounds().size(); ++i)
            ASSERT_EQ(h.rounds()[i].serial, h.rounds()[i - 1].serial + 1)
                << "kill " << kill << ": in order, none missing";
    }
}

}  // namespace
}  // namespace game::history
