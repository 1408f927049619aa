// A purchase survives the program being killed between the store's "purchased" and the save:
// the real game, headless, opens the coin store from the machine's coin box, buys the selected
// package and confirms it in the sandbox dialog; the sandbox is told to answer late, so the
// purchase is only in the store's hands when the game is killed. The next start credits it
// once, the one after that not again.
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/app/game_run.h"
#include "tests/game/core/boot/server_process.h"

namespace game::test {
namespace {

json savedPlayer(const fs::path& docs) {
    const std::string text = fileBytes(docs / "appdata.bin");
    return json::parse(codec::decodeSaveText(text), nullptr, false);
}

json sandboxState(const fs::path& docs) { return json::parse(fileBytes(docs / "sandbox_store.json"), nullptr, false); }

bool holdsUnfinished(const fs::path& docs) {
    const json j = sandboxState(docs);
    return j.is_object() && j.contains("unfinished") && j["unfinished"].is_array() && !j["unfinished"].empty();
}

TEST(PurchaseKill, APurchaseKilledBeforeItsSaveIsCreditedOnceAtTheNextStarts) {
    TempDir dir;
    ServerProcess server(QUELLARO_CONTENT_DIR, dir.path() / "tokens.sqlite");
    ASSERT_TRUE(server.started());
    const auto machines = machinesOf(QUELLARO_CONTENT_DIR);
    ASSERT_FALSE(machines.empty());
    const fs::path docs = dir.path() / "docs";
    writePlayerRecord(docs, {{"coins", 1000}});
    const fs::path slow = dir.path() / "slow.json";
    std::ofstream(slow) << R"({"sandboxStore": {"answerDelayMs": 3600000}})";

    // The coin box (bottom bar, headless: no bleed), Enter buys package 6 (500.000 coins and
    // 60 % in the built content), Enter confirms.
    const pid_t pid = startGame(dir.path(), server.url(),
                                {"--settings", slow.string(), "--slot", machines.front(), "--run-ms", "8000000",
                                 "--tap", "3000:151,296", "--key", "3600:enter", "--key", "4200:enter"});
    ASSERT_GT(pid, 0);
    bool held = false;
    for (int i = 0; i < 12000 && !held; ++i) {
        held = holdsUnfinished(docs);
        if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(5));  // the child runs
    }
    ::kill(pid, SIGKILL);
    const GameRun killed = finishGame(pid, dir.path());
    ASSERT_TRUE(held) << "the purchase never reached the store\n" << killed.err;
    ASSERT_TRUE(killed.named("coinsAmountUpdate").empty() || coinsIn(killed.named("coinsAmountUpdate").back()) <= 1000)
        << "paid before the kill: the test is void";
    EXPECT_DOUBLE_EQ(savedPlayer(docs).value("coins", 0.0), 1000);

    const std::string transaction = sandboxState(docs)["unfinished"][0]["identifier"].get<std::string>();
    for (int start = 1; start <= 2; ++start) {
        const GameRun run = runGame(dir.path(), server.url(), {"--run-ms", "3000"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const json player = savedPlayer(docs);
        EXPECT_DOUBLE_EQ(player.value("coins", 0.0), 1000 + 800000) << "start " << start << "\n" << run.err;
        EXPECT_EQ(player.value("store_transactions", json::array()), json::array({transaction}));
        EXPECT_FALSE(holdsUnfinished(docs));
    }
}

}  // namespace
}  // namespace game::test
