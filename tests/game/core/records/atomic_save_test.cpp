// A process killed in the middle of saving never leaves a record that doesn't decode.
#include <csignal>
#include <random>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "game/core/globals/globals.h"
#include "game/core/records/save_files.h"
#include "tests/game/core/temp_dir.h"

namespace game {
namespace {

TEST(AtomicSave, KilledWriterLeavesDecodableRecords) {
    test::TempDir dir;
    std::mt19937_64 seeds(20240601);
    std::mt19937_64 fill(7);
    Globals globals;
    records::SaveFiles files(dir.path(), fill, globals.appdata, globals.appinfo);
    ASSERT_EQ(files.makeAppData("appdata").outcome, records::MakeOutcome::Created);
    constexpr int rounds = 40;
    for (int round = 0; round < rounds; ++round) {
        int progress[2];
        ASSERT_EQ(::pipe(progress), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves a growing record in a loop until killed, reporting each finished save.
            ::close(progress[0]);
            nlohmann::json rec = playerDefaults();
            std::string pad;
            for (long i = 0;; ++i) {
                rec["coins"] = i;
                pad.append(static_cast<std::size_t>(i % 97), 'x');
                if (pad.size() > 20000) pad.clear();
                rec["pad"] = pad;
                (void)files.writeAppData(rec, "appdata");
                const char tick = 1;
                if (::write(progress[1], &tick, 1) != 1) ::_exit(0);
            }
        }
        ::close(progress[1]);
        // Let a seeded number of saves finish, then kill after a seeded amount of busy work,
        // which lands anywhere inside the next save.
        std::uniform_int_distribution<int> saves(1, 6), spin(0, 400000);
        for (int n = saves(seeds); n > 0;) {
            char buf[8];
            const ssize_t got = ::read(progress[0], buf, 1);
            if (got <= 0) break;
            n -= static_cast<int>(got);
        }
        volatile long sink = 0;
        for (int i = spin(seeds); i > 0; --i) sink = sink + i;
        ::kill(child, SIGKILL);
        ::close(progress[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        auto rec = files.readAppData("appdata");
        ASSERT_TRUE(rec.has_value()) << "round " << round;
        EXPECT_TRUE((*rec).contains("coins"));
    }
}

}  // namespace
}  // namespace game
