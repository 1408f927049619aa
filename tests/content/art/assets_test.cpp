// Checks the app's own resources the build produced: what the game will load from them.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "content/art/asset_list.h"
#include "content/art/assets.h"
#include "content/common/image_io.h"
#include "content/common/picture.h"
#include "tests/content/built_content.h"

namespace fs = std::filesystem;
using content::testing::builtContent;
using content::testing::readBytes;

namespace {

// Width and height in pixels. Both start at -1, so an unreadable picture fails the size checks;
// even when both twins are unreadable, -1 is not 2 * -1.
struct Size {
    int w = -1, h = -1;
};

// Sizes come from the headers alone, so hundreds of pictures are checked without reading them whole.
Size pngSize(const fs::path& file) {
    // A PNG has 8 signature bytes, then the length and type of its IHDR chunk, which puts the
    // big-endian width at offset 16 and the height at 20. So 24 bytes are enough, and the size
    // check must come before any indexing because readBytes may return fewer.
    const auto b = readBytes(file, 24);
    if (b.size() < 24 || b[1] != 'P' || b[2] != 'N' || b[3] != 'G') return {};
    auto be = [&](std::size_t o) { return (b[o] << 24) | (b[o + 1] << 16) | (b[o + 2] << 8) | b[o + 3]; };
    return {be(16), be(20)};
}

// Walks the JPEG segments up to the frame header.
Size jpegSize(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char b[9];
    if (!in.read(reinterpret_cast<char*>(b), 2) || b[0] != 0xFF || b[1] != 0xD8) return {};
    // Each pass reads the start of one segment: an 0xFF byte, the marker and a two-byte big-endian
    // length. Running out of file before a frame header falls through to the -1 size.
    while (in.read(reinterpret_cast<char*>(b), 4)) {
        if (b[0] != 0xFF) return {};
        const int marker = b[1];
        const int len = (b[2] << 8) | b[3];
        // The length includes its own two bytes, so a smaller value is malformed and would make
        // the seek below go backwards.
        if (len < 2) return {};
        if (marker >= 0xC0 && marker <= 0xC3) {
            // The five bytes after the length are one of sample precision, two of height and two
            // of width. Height comes first, hence b[7] and b[8] for the width.
            if (!in.read(reinterpret_cast<char*>(b + 4), 5)) return {};
            return {(b[7] << 8) | b[8], (b[5] << 8) | b[6]};
        }
        // The two length bytes are already consumed, so a segment of length 16 has 14 bytes left
        // to skip.
        in.seekg(len - 2, std::ios::cur);
    }
    return {};
}

// Picks the reader by extension alone, so a .jpg name holding PNG data, or the reverse, comes back
// as -1 by -1.
Size pictureSize(const fs::path& file) {
    return file.extension() == ".jpg" ? jpegSize(file) : pngSize(file);
}

// Every case reads the folder the build wrote; nothing here writes into it.
class BuiltAssets : public ::testing::Test {
protected:
    static fs::path assets() { return builtContent() / "assets"; }
};

TEST_F(BuiltAssets, EveryListedPictureHasItsSizeAndAnExactlyDoubleTwin) {
    for (const auto& p : content::art::kPictures) {
        SCOPED_TRACE(p.path);
        const Size one = pictureSize(assets() / p.path);
        const Size two = pictureSize(assets() / content::common::twinName(p.path));
        EXPECT_EQ(one.w, static_cast<int>(std::lround(p.width)));
        EXPECT_EQ(one.h, static_cast<int>(std::lround(p.height)));
        // The twin is compared with the measured size, not the listed one, so rounding a listed
        // size cannot excuse a twin that is one pixel off.
        EXPECT_EQ(two.w, 2 * one.w);
        EXPECT_EQ(two.h, 2 * one.h);
    }
}

TEST_F(BuiltAssets, JpegNamesHoldRealJpegData) {
    int jpegs = 0;
    for (const auto& p : content::art::kPictures) {
        if (fs::path(p.path).extension() != ".jpg") continue;
        ++jpegs;
        const auto b = readBytes(assets() / p.path, 4);
        ASSERT_GT(b.size(), 3u) << p.path;
        // FF D8 opens a JPEG and the next FF starts its first marker.
        EXPECT_TRUE(b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) << p.path;
    }
    // Without a minimum count, the loop would pass even if no listed name ended in .jpg.
    EXPECT_GE(jpegs, 6);
}

TEST_F(BuiltAssets, PaylinePicturesCoverEveryCombinationOfThreeRows) {
    const auto names = content::art::paylineNames(3);
    // A name has one digit for each of five columns, each naming one of three rows: 3^5 = 243.
    ASSERT_EQ(names.size(), 243u);
    for (const auto& n : names) {
        SCOPED_TRACE(n);
        const Size one = pngSize(assets() / n), two = pngSize(assets() / content::common::twinName(n));
        EXPECT_EQ(one.w, 403);
        EXPECT_EQ(one.h, 231);
        EXPECT_EQ(two.w, 806);
        EXPECT_EQ(two.h, 462);
    }
}

TEST_F(BuiltAssets, PaylineIsDrawnThroughItsRowsAndClearElsewhere) {
    // 13213: column 1 top row, column 2 bottom row; row centres at 38.5, 115.5, 192.5 points.
    cairo_surface_t* s = content::common::readImage(readBytes(assets() / "lines/13213.png"), "line");
    ASSERT_NE(s, nullptr);
    // Cairo requires a flush before the pixel memory is read directly, so that pending drawing has
    // reached it.
    cairo_surface_flush(s);
    auto alphaAt = [&](int x, int y) {
        // The stride is in bytes and can exceed the row's pixels, so the row offset is added
        // before the cast to 32-bit pixels. Alpha is the top byte.
        const auto* px = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
        return static_cast<int>(px[x] >> 24);
    };
    EXPECT_GT(alphaAt(40, 38), 200);   // column 1, row 1
    EXPECT_GT(alphaAt(121, 192), 200); // column 2, row 3
    EXPECT_LT(alphaAt(40, 192), 10);   // column 1, row 3: nothing there
    EXPECT_EQ(alphaAt(200, 5), 0);
    cairo_surface_destroy(s);
}

// The glass of the big and epic wins is a decoration bursting from behind the badge: lit in the
// middle, shards around it, and nothing near the edges of the 480 x 320 screen (cracks running
// out to the edges read as a broken screen).
TEST_F(BuiltAssets, WinGlassBurstsAroundTheMiddleAndLeavesTheScreensEdgesClear) {
    for (const std::string name : {"broken_glass.png", "broken_glass@2x.png"}) {
        SCOPED_TRACE(name);
        cairo_surface_t* s = content::common::readImage(readBytes(assets() / name), name);
        ASSERT_NE(s, nullptr);
        cairo_surface_flush(s);
        const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
        // The picture is 568 points wide: the 480-point screen and 44 points on either side. Scale
        // is thus pixels per point, 1 for a 568-pixel file and 2 for 1136, where the screen runs
        // from x = 88 to 1048 with a band of 28.
        const double scale = w / 568.0;
        auto alphaAt = [&](int x, int y) {
            const auto* px = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) +
                                                                    y * cairo_image_surface_get_stride(s));
            return static_cast<int>(px[x] >> 24);
        };
        // The screen starts 44 points in; a band of 14 points along its edges stays clear.
        const int left = static_cast<int>(44 * scale), right = static_cast<int>(524 * scale),
                  band = static_cast<int>(14 * scale);
        int edgeMax = 0, shardPixels = 0, ringPixels = 0;
        for (int y = 0; y < h; ++y)
            for (int x = left; x < right; ++x) {
                const int a = alphaAt(x, y);
                // Keeps the strongest alpha in the band, so a single pixel above the limit is
                // enough to fail.
                if (y < band || y >= h - band || x < left + band || x >= right - band) edgeMax = std::max(edgeMax, a);
                // Around the badge (about 110 points from the middle), inside the clear band.
                const double dx = (x - w / 2.0) / scale, dy = (y - h / 2.0) / scale;
                // The offsets were divided by the scale, so the distance is in points and one
                // radius of 115 fits both files.
                if (std::hypot(dx, dy) > 115 && y >= band && y < h - band && x >= left + band && x < right - band) {
                    ++ringPixels;
                    shardPixels += a > 150;
                }
            }
        EXPECT_LE(edgeMax, 24) << "the glass reaches the screen's edges";
        EXPECT_GT(alphaAt(w / 2, h / 2), 200) << "no light in the middle";
        // More than one ring pixel in 50 must be nearly opaque: a ring of 100000 pixels needs over
        // 2000.
        EXPECT_GT(shardPixels, ringPixels / 50) << "too few shards around the badge";
        cairo_surface_destroy(s);
    }
}

TEST_F(BuiltAssets, EverySoundDecodesAndIsNotSilent) {
    for (const char* name : content::art::kSounds) {
        SCOPED_TRACE(name);
        SF_INFO info{};
        SNDFILE* f = sf_open((assets() / "sfx" / name).c_str(), SFM_READ, &info);
        ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
        // Frames are counted per channel and the samples are interleaved, so 1000 stereo frames
        // need 2000 floats.
        std::vector<float> buf(static_cast<std::size_t>(info.frames * info.channels));
        const auto got = sf_readf_float(f, buf.data(), info.frames);
        sf_close(f);
        EXPECT_GT(got, 400);  // more than ~10 ms
        float peak = 0;
        for (float v : buf) peak = std::max(peak, std::abs(v));
        // Samples are read as floats with full scale at 1.0, so the loudest one must exceed 5
        // percent of it.
        EXPECT_GT(peak, 0.05f);
        const bool mp3 = fs::path(name).extension() == ".mp3";
        // The mask leaves only the container type, dropping the sample encoding, so an MP3 stored
        // under a .wav name fails.
        EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, mp3 ? SF_FORMAT_MPEG : SF_FORMAT_WAV);
    }
}

TEST_F(BuiltAssets, VoicesLastLongEnoughToSpeakTheirWords) {
    for (const char* name : {"voices/congratulations.mp3", "voices/thisIsCrazy.mp3", "voices/wow.mp3"}) {
        SF_INFO info{};
        SNDFILE* f = sf_open((assets() / "sfx" / name).c_str(), SFM_READ, &info);
        ASSERT_NE(f, nullptr) << name;
        // sf_open has already filled info, which outlives the handle. Frames divided by sample
        // rate gives seconds: 44100 frames at 44100 Hz last 1.0.
        sf_close(f);
        EXPECT_GT(static_cast<double>(info.frames) / info.samplerate, 0.3) << name;
        EXPECT_LT(static_cast<double>(info.frames) / info.samplerate, 4.0) << name;
    }
}

TEST_F(BuiltAssets, FontsAndManifestListEveryFile) {
    // This file_size overload throws for a missing font, which fails the test before the manifest
    // is looked at.
    for (const char* f : content::art::kFonts) EXPECT_GT(fs::file_size(assets() / "fonts" / f), 10000u) << f;
    EXPECT_TRUE(fs::exists(assets() / "fonts" / "README"));
    std::ifstream in(assets() / "manifest.json");
    // The last argument turns parse exceptions off; a missing or malformed manifest gives a
    // discarded value instead, caught by the next line.
    const auto j = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(j.is_discarded());
    std::set<std::string> listed;
    for (const auto& f : j["files"]) listed.insert(f.get<std::string>());
    std::set<std::string> onDisk;
    for (const auto& e : fs::recursive_directory_iterator(assets()))
        if (e.is_regular_file() && e.path().filename() != "manifest.json") onDisk.insert(fs::relative(e.path(), assets()).generic_string());
    // Comparing whole sets catches both a listed file that is absent and a file on disk that
    // nobody listed. The manifest leaves itself out, and paths use "/" so that the names match.
    EXPECT_EQ(listed, onDisk);
    EXPECT_TRUE(listed.count("sfx/voices/ohYes.mp3"));
    EXPECT_TRUE(listed.count("gambleAssets/oneOutOfFour/bg@2x.jpg"));
}

TEST_F(BuiltAssets, ContactSheetShowsTheBuiltPictures) {
    const content::testing::TempDir dir("sheet");
    // With an empty folder path the sheet's path would be relative and the picture would land in
    // the working directory.
    ASSERT_FALSE(dir.path().empty());
    const fs::path sheet = dir.path() / "sheet.png";
    ASSERT_TRUE(content::art::makeContactSheet(assets(), builtContent() / "server", "Paris", sheet));
    const Size s = pngSize(sheet);
    EXPECT_GT(s.w, 1000);
    EXPECT_GT(s.h, 1000);
    // Nothing to show: refused, no file.
    EXPECT_FALSE(content::art::makeContactSheet(dir.path() / "none", dir.path() / "none", "", dir.path() / "empty.png"));
    EXPECT_FALSE(fs::exists(dir.path() / "empty.png"));
}

}  // namespace
