#include "engine/render/surface_prefetch.h"

#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/render/surface.h"
#include "tests/support/temp_dir.h"

namespace qe {
namespace {

namespace fs = std::filesystem;

// PNG files of noise (so that they take a moment to decode), `count` of them.
std::vector<std::string> writePictures(const fs::path& dir, int count, int size) {
    std::mt19937 rng(11);
    std::vector<std::string> paths;
    SurfacePtr s = makeSurface(size, size);
    for (int i = 0; i < count; ++i) {
        auto* px = static_cast<Uint32*>(s->pixels);
        for (int p = 0; p < size * size; ++p) px[p] = rng();
        paths.push_back((dir / ("picture" + std::to_string(i) + ".png")).string());
        EXPECT_TRUE(savePng(s.get(), paths.back()));
    }
    return paths;
}

TEST(SurfacePrefetch, DecodesIntoTheCacheAndEachPictureOnce) {
    quellaro::test::TempDir dir;
    const std::vector<std::string> paths = writePictures(dir.path(), 8, 64);
    clearSurfaceCache();
    {
        SurfacePrefetch prefetch(3);
        for (const auto& p : paths) prefetch.add(p);
        prefetch.wait();
    }
    // Decoded before: the pictures stay as read when their files go.
    for (const auto& p : paths) fs::remove(p);
    for (const auto& p : paths) {
        SharedSurface s = loadSurface(p);
        ASSERT_TRUE(s) << p;
        EXPECT_EQ(s->w, 64);
    }

    // Many threads asking for one new picture at once get the one decode.
    const std::string shared = writePictures(dir.path(), 1, 512).front();
    std::vector<SharedSurface> got(8);
    std::vector<std::thread> askers;
    for (auto& slot : got) askers.emplace_back([&slot, &shared] { slot = loadSurface(shared); });
    for (auto& t : askers) t.join();
    ASSERT_TRUE(got.front());
    for (const auto& s : got) EXPECT_EQ(s.get(), got.front().get());
    clearSurfaceCache();
}

TEST(SurfacePrefetch, AGivenUpDecodeLeavesNothingBehind) {
    quellaro::test::TempDir dir;
    const std::string path = writePictures(dir.path(), 1, 64).front();
    clearSurfaceCache();
    const std::atomic<bool> cancel = true;
    EXPECT_FALSE(loadSurface(path, &cancel));
    // Neither a failure nor a picture was remembered: the next ask decodes it.
    SharedSurface s = loadSurface(path);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->w, 64);
    clearSurfaceCache();
}

TEST(SurfacePrefetch, GoingStopsTheWorkers) {
    quellaro::test::TempDir dir;
    const std::vector<std::string> paths = writePictures(dir.path(), 1, 256);
    // One file under many names: each name is a picture of its own to decode.
    std::vector<std::string> names;
    for (int i = 0; i < 200; ++i) {
        names.push_back((dir.path() / ("copy" + std::to_string(i) + ".png")).string());
        fs::copy_file(paths.front(), names.back());
    }
    clearSurfaceCache();
    {
        SurfacePrefetch prefetch(2);
        for (const auto& n : names) prefetch.add(n);
    }
    for (const auto& n : names) fs::remove(n);
    // The last ones were never decoded: their files are gone and nothing was kept.
    EXPECT_FALSE(loadSurface(names.back()));
    clearSurfaceCache();
}

}  // namespace
}  // namespace qe
