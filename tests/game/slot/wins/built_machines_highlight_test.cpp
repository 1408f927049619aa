// Every machine of the built content, on the real scene: a payline run that wilds complete is
// highlighted cell by cell (a copy over every counting cell and a frame around it, wilds
// included, animated or still), and a still copy's turn shows a plain back, never the picture
// mirrored.
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/display/rect.h"
#include "game/slot/reels/reels.h"
#include "game/slot/wins/win_display.h"
#include "tests/game/slot/slot_fixture.h"

namespace game::slot::test {
namespace {

using nlohmann::json;

json builtContent() {
    std::ifstream in(std::string(QUELLARO_CONTENT_DIR) + "/app_info.json");
    return json::parse(in, nullptr, false);
}

std::vector<std::string> builtMachines() {
    std::vector<std::string> out;
    const json info = builtContent();
    if (!info.is_object()) return out;
    for (const auto& world : info.value("worlds", json::array()))
        for (const auto& level : world.value("levels", json::array())) out.push_back(level.value("city", ""));
    if (info.contains("Las Vegas")) out.emplace_back("Las Vegas");
    return out;
}

json machineEntry(const std::string& city) {
    const json info = builtContent();
    if (city == "Las Vegas") return info["Las Vegas"];
    for (const auto& world : info["worlds"])
        for (const auto& level : world["levels"])
            if (level.value("city", "") == city) return level;
    return {};
}

bool differs(qe::Color a, qe::Color b, int by = 24) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > by;
}

class BuiltMachineHighlights : public SlotFixture, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        SlotFixture::SetUp();
        const json entry = machineEntry(GetParam());
        ASSERT_TRUE(entry.is_object()) << GetParam();
        definition = entry;
        definition["slot_path"] = "slots/Paris/";
        definition["bgMusic"]["hasBgMusic"] = "no";
        definition["hasNumbers"] = false;
        // The symbols the run is made of: the wild, and ordinary one-row symbols.
        const json& pics = definition["pics"];
        for (size_t k = 0; k < pics.size(); ++k) {
            const std::string name = pics[k]["filename"];
            const int position = static_cast<int>(k) + 1;
            const json& a = pics[k].contains("animation") ? pics[k]["animation"] : json(false);
            const bool animated = a == true || a == "yes";
            if (name == "wild") wild = position;
            else if (name != "bonus" && name != "scatter" && name != "ruby" && pics[k].value("size", 1) == 1) {
                if (!animated && still == 0) still = position;
                else others.push_back(position);
            }
        }
        ASSERT_GT(wild, 0);
        ASSERT_GT(still, 0);
        ASSERT_GE(others.size(), 3u);
        twoToned.insert(pics[static_cast<size_t>(still - 1)]["filename"].get<std::string>());
        // Ordinary one-row symbols are drawn (and now and then a wild, which a moving-wilds
        // machine must be able to draw), so nothing tall reaches into the scripted rows.
        json bucket = json::array({still});
        for (int p : others) bucket.push_back(p);
        definition["odds"] = {{"references", {0, 99}}, {"values", {{"0", bucket}, {"99", {wild}}}}};
    }

    int wild = 0, still = 0;
    std::vector<int> others;
};

TEST_P(BuiltMachineHighlights, EveryCellOfAWildRunIsFramedAndAStillCopyTurnsToAPlainBack) {
    ASSERT_TRUE(openScene()) << GetParam() << ": " << (logged.empty() ? "" : logged.back());
    withoutShows();
    const auto& o = scene->definition().machineOptions;
    const auto& line = scene->definition().lines.at(0);
    // The first payline shows still, wild, still, wild, still; every other row of a column holds
    // a filler of its own, so every paid run goes through the scripted cells.
    const int run[5] = {still, wild, still, wild, still};
    const int filler[5] = {others[0], others[1], others[2], others[0], others[1]};
    for (int c = 1; c <= 5; ++c) {
        std::vector<int> rows(static_cast<size_t>(o.rowsAmount), filler[c - 1]);
        rows[static_cast<size_t>(line[static_cast<size_t>(c - 1)] - 1)] = run[c - 1];
        scriptColumn(c, rows);
    }
    ctx().bus.dispatchEvent("spinColumns");
    runUntilReady();
    const auto& wins = scene->wins();
    const auto& ev = wins.lastEvaluation();
    ASSERT_FALSE(ev.lineWins.empty()) << GetParam();
    ASSERT_EQ(ev.lineWins[0].line, 0) << "the scripted line pays most";
    ASSERT_EQ(ev.lineWins[0].count, 5);

    // The first payline group shows; each of its cells has a visible copy over the hidden cell
    // and a frame that can be seen around it.
    const int shown = wins.shownGroup();
    ASSERT_GE(shown, 0);
    const WinGroup& group = wins.groups()[static_cast<size_t>(shown)];
    ASSERT_EQ(group.winImages.size(), 5u);
    ASSERT_EQ(group.squares.size(), 5u) << "a frame for every cell of the run, wilds included";
    for (size_t k = 0; k < 5; ++k) {
        const WinCopy& copy = group.winImages[k];
        ASSERT_TRUE(copy.copy.get() && copy.cell.get());
        EXPECT_TRUE(copy.copy.get()->isVisible) << k;
        EXPECT_FALSE(copy.cell.get()->isVisible) << k;
    }
    const float rowStep = static_cast<float>(o.picsSize + o.spaceY),
                colStep = static_cast<float>(o.picsSize + o.spaceX);
    auto cellCentre = [&](int column) {
        const float x = static_cast<float>(o.placeX) + (column - 1) * colStep + static_cast<float>(o.picsSize) / 2;
        const float y = static_cast<float>(o.paddingFromTop + o.spaceY) +
                        (line[static_cast<size_t>(column - 1)] - 1) * rowStep + static_cast<float>(o.picsSize) / 2;
        return std::pair<float, float>{x, y};
    };
    const qe::SurfacePtr framed = grabFrame();
    for (const auto& square : group.squares) square->rect.get()->isVisible = false;
    const qe::SurfacePtr unframed = grabFrame();
    for (const auto& square : group.squares) square->rect.get()->isVisible = true;
    saveFrame("highlight-" + GetParam() + ".png");
    const float half = static_cast<float>(o.picsSize) / 2;
    for (int c = 1; c <= 5; ++c) {
        const auto [cx, cy] = cellCentre(c);
        int seen = 0;
        for (float d = -half + 4; d <= half - 4; d += 2) {
            const int ring[4][2] = {{static_cast<int>(cx - half - 1), static_cast<int>(cy + d)},
                                    {static_cast<int>(cx + half), static_cast<int>(cy + d)},
                                    {static_cast<int>(cx + d), static_cast<int>(cy - half - 1)},
                                    {static_cast<int>(cx + d), static_cast<int>(cy + half)}};
            for (const auto& p : ring)
                seen += differs(pixelOf(framed.get(), p[0], p[1]), pixelOf(unframed.get(), p[0], p[1]));
        }
        EXPECT_GT(seen, 20) << GetParam() << ": no frame can be seen round column " << c
                            << (run[c - 1] == wild ? " (a wild)" : "");
    }

    // The still copy of column 1 while it is turned over shows a plain back: the two halves
    // look alike and neither is the picture's colour nor its other half's.
    const WinCopy& first = group.winImages[0];
    const qe::Color colour = symbolColour(still);
    const auto [x1, y1] = cellCentre(1);
    bool sawBack = false, sawFront = false;
    for (int f = 0; f < 200 && !(sawBack && sawFront); ++f) {
        frames(1);
        const qe::DisplayObject* card = first.copy.get();
        ASSERT_NE(card, nullptr);
        const qe::SurfacePtr frame = grabFrame();
        const qe::Color left = pixelOf(frame.get(), static_cast<int>(x1 - 12), static_cast<int>(y1));
        const qe::Color right = pixelOf(frame.get(), static_cast<int>(x1 + 12), static_cast<int>(y1));
        if (card->xScale < -0.8f) {
            sawBack = true;
            EXPECT_FALSE(differs(left, right, 40)) << "the back is plain";
            EXPECT_TRUE(differs(left, colour) && differs(left, kTwoToneRight)) << "the picture shows turned over";
            EXPECT_TRUE(differs(right, colour) && differs(right, kTwoToneRight)) << "the picture shows turned over";
        } else if (card->xScale > 0.8f) {
            sawFront = true;
            EXPECT_FALSE(differs(left, colour)) << "the picture's left half stays on the left";
            EXPECT_FALSE(differs(right, kTwoToneRight)) << "the picture's right half stays on the right";
        }
    }
    EXPECT_TRUE(sawBack && sawFront) << "the copy turns";
}

std::string cityName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name;
    for (const char c : info.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryBuiltMachine, BuiltMachineHighlights, ::testing::ValuesIn(builtMachines()), cityName);

}  // namespace
}  // namespace game::slot::test
