/*
 * Checks the picture decoder and the PNG writer against files made on the spot with libpng and
 * libjpeg, so the expected pixels are known without stored samples. Each test writes into a
 * temporary folder, decodes from there and compares single pixels as RGBA bytes. Good files come
 * first, then a write and read back, then broken or missing files and a cancelled decode. Failures
 * are told by an empty result together with the text left in the error string.
 */
#include "engine/render/picture_file.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>

#include "tests/support/temp_dir.h"

namespace qe {
namespace {

namespace fs = std::filesystem;
using Rgba = std::array<unsigned char, 4>;

// One way of storing the same small picture. name serves as file name and as trace in failures.
// depth has to be 8 or 16, because writePng takes depth / 8 as the bytes of a sample.
struct PngKind {
    const char* name;
    int colorType;
    int depth;
    bool interlaced;
    bool transparentEntry;  // a tRNS chunk: palette entry 1 or the grey/RGB sample 0 is transparent
};

// A 3 x 2 PNG of the given kind whose samples are known: in row y, pixel x has the sample value
// (x + 3 * y) * 40 on every channel (a palette of 6 such greys for palette pictures; 16-bit
// pictures repeat the byte), alpha (if any) 200.
void writePng(const std::string& path, const PngKind& kind) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // A failed ASSERT returns from this helper only, which is why the helper returns void. The
    // calling test carries on and fails at its own decode.
    ASSERT_TRUE(f);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, 3, 2, kind.depth, kind.colorType,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (kind.colorType == PNG_COLOR_TYPE_PALETTE) {
        std::vector<png_color> palette;
        for (int i = 0; i < 6; ++i) {
            const auto v = static_cast<png_byte>(i * 40);
            palette.push_back({v, v, v});
        }
        png_set_PLTE(png, info, palette.data(), 6);
        if (kind.transparentEntry) {
            // Alphas are listed by palette index from 0, so entry 0 needs its 255 to reach entry
            // 1. Entries past the end of the list stay opaque.
            png_byte alphas[2] = {255, 0};
            png_set_tRNS(png, info, alphas, 2, nullptr);
        }
    } else if (kind.transparentEntry) {
        // All samples zero: this one value names black for grey and for RGB pictures alike, which
        // matches the first pixel only.
        png_color_16 colour{};
        png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    png_write_info(png, info);
    // Asked of libpng rather than worked out: 1 for palette and grey, 2 for grey with alpha, 3 for
    // RGB, 4 for RGB with alpha. A transparent entry adds no channel.
    const int channels = png_get_channels(png, info);
    const int bytes = kind.depth / 8;
    // Seven passes for an interlaced picture, one otherwise. Every pass must be given all rows in
    // full, and libpng picks the pixels that belong to it.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < 2; ++y) {
            std::vector<png_byte> row(static_cast<std::size_t>(3 * channels * bytes));
            for (int x = 0; x < 3; ++x) {
                for (int c = 0; c < channels; ++c) {
                    const bool alpha = (kind.colorType & PNG_COLOR_MASK_ALPHA) && c == channels - 1;
                    // Palette pictures store the index, 0 to 5, and the palette turns it into the
                    // grey. The others store the grey itself, at most 5 * 40 = 200.
                    int v = kind.colorType == PNG_COLOR_TYPE_PALETTE ? x + 3 * y : (x + 3 * y) * 40;
                    if (alpha) v = 200;
                    // At 16 bits both bytes are the same, so 40 is stored as 40 * 257 = 10280.
                    // Dropping the low byte or scaling down both give 40 again, and byte order
                    // plays no part.
                    for (int b = 0; b < bytes; ++b)
                        row[static_cast<std::size_t>(((x * channels) + c) * bytes + b)] = static_cast<png_byte>(v);
                }
            }
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, nullptr);
    // libpng writes through f, so the file is closed only after the writer is finished and freed.
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

// Reads the bytes in memory order, which is red, green, blue, alpha for SDL_PIXELFORMAT_RGBA32 on
// any machine. Other formats would give wrong channels, and x and y are not checked.
Rgba pixel(SDL_Surface* s, int x, int y) {
    const auto* p = static_cast<const unsigned char*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Writes each kind and expects the same greys back whatever the storage. Pixel (1, 0) has the
// value 40 throughout, and alpha is 200 where the kind has an alpha channel, 255 where it has
// none, and 0 for the transparent entry.
TEST(PictureFile, EveryKindOfPngBecomesTheSameRgba) {
    quellaro::test::TempDir dir;
    const PngKind kinds[] = {
        {"rgba", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false},
        {"rgb", PNG_COLOR_TYPE_RGB, 8, false, false},
        {"rgb16", PNG_COLOR_TYPE_RGB, 16, false, false},
        {"rgba16_interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 16, true, false},
        {"grey", PNG_COLOR_TYPE_GRAY, 8, false, false},
        {"grey_alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
        {"palette", PNG_COLOR_TYPE_PALETTE, 8, false, false},
        {"palette_transparent", PNG_COLOR_TYPE_PALETTE, 8, true, true},
        {"rgb_transparent", PNG_COLOR_TYPE_RGB, 8, false, true},
        {"grey_transparent", PNG_COLOR_TYPE_GRAY, 8, true, true},
    };
    for (const PngKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const std::string path = dir.file(std::string(kind.name) + ".png");
        writePng(path, kind);
        std::string error;
        SurfacePtr s = decodePictureFile(path, error);
        ASSERT_TRUE(s) << error;
        // Checked ahead of the pixels, because pixel() relies on this byte order.
        EXPECT_EQ(s->format->format, SDL_PIXELFORMAT_RGBA32);
        ASSERT_EQ(s->w, 3);
        ASSERT_EQ(s->h, 2);
        const bool hasAlpha = kind.colorType & PNG_COLOR_MASK_ALPHA;
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                const int i = x + 3 * y;
                const auto v = static_cast<unsigned char>(i * 40);
                unsigned char a = hasAlpha ? 200 : 255;
                // The transparent entry: palette index 1, or the sample value 0 (the first pixel).
                if (kind.transparentEntry && i == (kind.colorType == PNG_COLOR_TYPE_PALETTE ? 1 : 0)) a = 0;
                // The colour has to survive under alpha 0 too: palette entry 1 comes back as 40,
                // 40, 40, 0.
                EXPECT_EQ(pixel(s.get(), x, y), (Rgba{v, v, v, a})) << "pixel " << x << "," << y;
            }
        }
    }
}

TEST(PictureFile, JpegDecodesOpaqueAndOutputRoundTrips) {
    quellaro::test::TempDir dir;
    // A grey JPEG of one flat level: every pixel decodes to that level, opaque.
    const std::string jpeg = dir.file("flat.png");  // told apart by its bytes, not its name
    {
        std::FILE* f = std::fopen(jpeg.c_str(), "wb");
        ASSERT_TRUE(f);
        jpeg_compress_struct c{};
        jpeg_error_mgr err{};
        // The error handler has to be in place before jpeg_create_compress, which already reports
        // through it.
        c.err = jpeg_std_error(&err);
        jpeg_create_compress(&c);
        jpeg_stdio_dest(&c, f);
        c.image_width = 16;
        c.image_height = 8;
        c.input_components = 3;
        c.in_color_space = JCS_RGB;
        jpeg_set_defaults(&c);
        jpeg_set_quality(&c, 95, TRUE);
        jpeg_start_compress(&c, TRUE);
        std::vector<JSAMPLE> row(16 * 3, 128);
        // jpeg_write_scanlines moves next_scanline on, which ends the loop. The same row of 128s
        // serves for all eight lines.
        while (c.next_scanline < c.image_height) {
            JSAMPROW r = row.data();
            jpeg_write_scanlines(&c, &r, 1);
        }
        jpeg_finish_compress(&c);
        jpeg_destroy_compress(&c);
        // Closing the file here puts all its bytes on disk before the decoder opens it.
        std::fclose(f);
    }
    std::string error;
    SurfacePtr s = decodePictureFile(jpeg, error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->w, 16);
    EXPECT_EQ(s->h, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            const Rgba p = pixel(s.get(), x, y);
            // JPEG is lossy, so the level may be off by one, but equal channels carry no colour
            // difference and must come back equal.
            EXPECT_NEAR(p[0], 128, 1);
            EXPECT_EQ(p[0], p[1]);
            EXPECT_EQ(p[1], p[2]);
            EXPECT_EQ(p[3], 255);
        }

    // What is written reads back as written, alpha included.
    const std::string out = dir.file("out.png");
    auto* px = static_cast<unsigned char*>(s->pixels);
    // One translucent pixel among opaque ones, its colour left near 128, shows that writing
    // neither drops alpha nor mixes it into the colour.
    px[3] = 17;
    ASSERT_TRUE(writePngFile(s.get(), out, error)) << error;
    SurfacePtr back = decodePictureFile(out, error);
    ASSERT_TRUE(back) << error;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) EXPECT_EQ(pixel(back.get(), x, y), pixel(s.get(), x, y));
    // An unwritable place: false, the reason, no file.
    EXPECT_FALSE(writePngFile(s.get(), dir.file("no/such/folder/out.png"), error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
}

// Each bad file must give no surface and an error that contains the phrase listed with it, so the
// kinds of failure can be told apart.
TEST(PictureFile, BadFilesSayWhatIsWrong) {
    quellaro::test::TempDir dir;
    PngKind rgba{"rgba", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false};
    const std::string good = dir.file("good.png");
    writePng(good, rgba);
    std::ifstream in(good, std::ios::binary);
    // The extra parentheses keep this from being read as the declaration of a function.
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // The stream is a temporary, closed at the end of its statement, so the content is on disk
    // when the path is returned.
    auto write = [&](const std::string& name, const std::string& content) {
        std::ofstream(dir.file(name), std::ios::binary) << content;
        return dir.file(name);
    };
    struct BadFile {
        std::string path;
        const char* says;
    };
    // The halved PNG still starts with its signature, and the four bytes start as a JPEG does, so
    // both are recognised first and fail while decoding. The empty file has nothing to go by and
    // counts as unknown.
    const BadFile cases[] = {
        {dir.file("missing.png"), "cannot open"},
        {write("text.png", "just some text, no picture"), "neither a PNG nor a JPEG"},
        {write("empty.png", ""), "neither a PNG nor a JPEG"},
        {write("cut.png", bytes.substr(0, bytes.size() / 2)), "broken PNG"},
        {write("cut.jpg", std::string("\xFF\xD8\xFF\xE0", 4)), "broken JPEG"},
    };
    for (const BadFile& c : cases) {
        std::string error;
        EXPECT_FALSE(decodePictureFile(c.path, error)) << c.path;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.path << ": " << error;
    }
}

// The flag is already set when decoding starts. The old text must be cleared, since an empty
// result with an empty error is what tells a cancelled decode from a failed one.
TEST(PictureFile, ACancelledDecodeGivesNothingAndNoError) {
    quellaro::test::TempDir dir;
    const std::string path = dir.file("p.png");
    writePng(path, {"rgb", PNG_COLOR_TYPE_RGB, 8, false, false});
    std::atomic<bool> cancel = true;
    std::string error = "left over";
    EXPECT_FALSE(decodePictureFile(path, error, &cancel));
    EXPECT_TRUE(error.empty()) << error;
}

}  // namespace
}  // namespace qe
