#pragma once
// A fixture with real engine services on the virtual clock (stage, input, timers, tweens,
// headless audio), installed as the game's app services; a private temporary folder; and
// nothing left behind in the game's module state.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/display/group.h"
#include "engine/input/input.h"
#include "engine/time/timer_system.h"
#include "engine/time/tween_system.h"
#include "game/core/anim/timers.h"
#include "game/core/anim/transitions.h"
#include "game/core/app_access.h"
#include "game/core/audio/sounds.h"
#include "game/core/bus/event_bus.h"
#include "game/core/globals.h"
#include "game/core/ui/alerts.h"

namespace game::test {

struct CoreServices : ::testing::Test {
    qe::Clock clock;
    qe::Group stage;
    qe::Input input{stage};
    qe::TimerSystem timerSystem{clock};
    qe::TweenSystem tweenSystem{clock};
    std::unique_ptr<qe::Audio> audio = qe::makeHeadlessAudio(clock);
    std::filesystem::path folder;
    std::vector<std::string> logged;
    qe::log::Sink previousSink;

    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "game-core-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        previousSink = qe::log::setSink([this](qe::log::Level, std::string_view m) { logged.emplace_back(m); });
        resetGlobals();
        creator::removeAllRuntimeListeners();
        creator::nalerts().clear();
        sounds::reset();
        install(audio.get());
    }

    void install(qe::Audio* a) {
        AppServices s;
        s.clock = &clock;
        s.stage = &stage;
        s.input = &input;
        s.timers = &timerSystem;
        s.tweens = &tweenSystem;
        s.audio = a;
        s.tempDir = folder.string();
        setApp(std::move(s));
    }

    void TearDown() override {
        timers::cancelAll();
        transitions::cancelAll();
        creator::removeAllRuntimeListeners();
        creator::setEventLog("");
        sounds::reset();
        setApp({});
        qe::log::setSink(previousSink);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    // One frame of the app's loop.
    void advance(double ms) {
        clock.advance(ms);
        timerSystem.update(clock.nowMs());
        tweenSystem.update(clock.nowMs());
        audio->update(clock.nowMs());
    }

    // A silent 16-bit mono PCM WAV of `ms` milliseconds (libsndfile reads it whatever the name).
    void writeSound(const std::filesystem::path& path, double ms) {
        std::filesystem::create_directories(path.parent_path());
        const std::uint32_t rate = 8000;
        const auto frames = static_cast<std::uint32_t>(ms * rate / 1000);
        const std::uint32_t data = frames * 2;
        std::ofstream f(path, std::ios::binary);
        auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
        f.write("RIFF", 4);
        u32(36 + data);
        f.write("WAVEfmt ", 8);
        u32(16);
        u16(1);
        u16(1);
        u32(rate);
        u32(rate * 2);
        u16(2);
        u16(16);
        f.write("data", 4);
        u32(data);
        const std::vector<char> zeros(data, 0);
        f.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
    }
};

}  // namespace game::test
