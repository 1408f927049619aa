#pragma once
// A fixture with real engine services on the virtual clock (stage, input, timers, tweens,
// headless audio, a fake HTTP service, a scene manager), the game's context built on them, a
// private temporary folder, and the log lines.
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
#include "engine/core/main_queue.h"
#include "engine/display/group.h"
#include "engine/input/input.h"
#include "engine/io/zip.h"
#include "engine/net/fake_http.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/timer_system.h"
#include "engine/time/tween_system.h"
#include "game/core/context/app_services.h"
#include "game/core/context/context.h"

namespace game::test {

struct CoreServices : ::testing::Test {
    qe::Clock clock;
    qe::MainQueue queue;
    qe::Group stage;
    qe::Input input{stage};
    qe::TimerSystem timerSystem{clock};
    qe::TweenSystem tweenSystem{clock};
    std::unique_ptr<qe::Audio> audio = qe::makeHeadlessAudio(clock);
    qe::FakeHttp http{queue};
    qe::Unzipper unzipper{queue};
    qe::SceneManager sceneManager{stage, clock};
    Standins standins;
    std::filesystem::path folder;
    std::vector<std::string> logged;
    // The alert dialog the context shows alerts with (tests set it); unset, alerts are dropped.
    creator::AlertDialog dialog;
    qe::log::Sink previousSink;
    std::unique_ptr<Context> context;

    Context& ctx() { return *context; }
    Globals& globals() { return context->globals; }

    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "game-core-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        previousSink = qe::log::setSink([this](qe::log::Level, std::string_view m) { logged.emplace_back(m); });
        install(*audio);
    }

    // (Re)builds the context on these services with `a` as its audio.
    void install(qe::Audio& a, settings::Settings settings = {}) {
        if (context) {
            context->timers.cancelAll();
            context->transitions.cancelAll();
        }
        context.reset();
        Services s{clock,
                   stage,
                   input,
                   timerSystem,
                   tweenSystem,
                   a,
                   http,
                   unzipper,
                   sceneManager,
                   [this](const std::string& title, const std::string& message,
                          const std::vector<std::string>& buttons, std::function<void(int)> answer) {
                       if (dialog) dialog(title, message, buttons, std::move(answer));
                   },
                   standins.analytics,
                   standins.push,
                   standins.social,
                   standins.gameNetwork,
                   folder,
                   folder,
                   1,
                   44};
        context = std::make_unique<Context>(std::move(s), std::move(settings), 0);
    }

    void TearDown() override {
        sceneManager.removeAll();
        context->timers.cancelAll();
        context->transitions.cancelAll();
        context.reset();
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
