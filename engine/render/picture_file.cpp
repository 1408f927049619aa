/*
 * Turns PNG and JPEG files into RGBA32 surfaces and writes surfaces out as PNG. decodePictureFile
 * looks at the first bytes, rewinds and hands the open file to one of two decoders, which share a
 * return code: 1 for a picture, 0 for a failure with its text in the errors struct, -1 for a
 * cancel. Library errors jump back to the setjmp in the running decoder or encoder, which frees
 * what it holds. The public functions keep the FILE and the errors struct outside those jumps, so
 * both outlive them.
 */
#include "engine/render/picture_file.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include <SDL.h>
#include <jpeglib.h>
#include <png.h>

namespace qe {
namespace {

// libpng and libjpeg report errors by jumping out of the decoder: the functions below keep
// nothing with a destructor alive across their setjmp, only plain pointers they free by hand.

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

constexpr std::size_t kMessageSize = 200;

// Null means the decode cannot be cancelled. Relaxed order is enough, as only the flag itself is
// read and no other data hangs on it.
bool cancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(std::memory_order_relaxed); }

// ---- PNG ----

struct PngErrors {
    char message[kMessageSize] = {};
};

// libpng does not allow its error handler to return, so this saves the text, cut to 199
// characters, and jumps to the setjmp in decodePng or encodePng.
void onPngError(png_structp png, png_const_charp text) {
    auto* errors = static_cast<PngErrors*>(png_get_error_ptr(png));
    std::snprintf(errors->message, kMessageSize, "%s", text);
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}  // a picture that decodes is shown as decoded

// 1: decoded into *out; 0: failed (errors->message); -1: cancelled.
int decodePng(std::FILE* file, SDL_Surface** out, PngErrors* errors, const std::atomic<bool>* cancel) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, errors, onPngError, onPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::snprintf(errors->message, kMessageSize, "out of memory");
        return 0;
    }
    // Set after setjmp and read after a jump back: without volatile the value would be
    // indeterminate there, and the free below might get a wrong pointer.
    SDL_Surface* volatile surface = nullptr;
    volatile int result = 0;
    // Errors from the libpng calls below land here, as do the two png_error calls of this
    // function, with the message already written.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        if (surface) SDL_FreeSurface(surface);
        return 0;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, type = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &type, nullptr, nullptr, nullptr);
    // Everything becomes 8-bit RGBA: 16-bit samples lose their low byte, palettes and grey
    // levels become colours, a transparent colour becomes alpha, and no alpha means opaque.
    if (depth == 16) png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // Gives 7 passes for an interlaced picture and 1 otherwise. It has to come before
    // png_read_update_info, which fixes the row layout from the transformations asked for so far.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Keeps rows inside the surface: png_read_row writes this many bytes per row, and a surface
    // row is only sure to hold four per pixel, 400 for a width of 100.
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4)
        png_error(png, "unexpected row layout after expansion");
    surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(width), static_cast<int>(height), 32,
                                             SDL_PIXELFORMAT_RGBA32);
    if (!surface) png_error(png, "out of memory");
    result = 1;
    for (int pass = 0; pass < passes && result == 1; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) {
            if (cancelled(cancel)) {
                result = -1;
                break;
            }
            png_read_row(png, static_cast<png_bytep>(surface->pixels) + y * static_cast<std::size_t>(surface->pitch),
                         nullptr);
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (result == 1) {
        *out = surface;
    } else if (surface) {
        SDL_FreeSurface(surface);
    }
    return result;
}

// ---- JPEG ----

struct JpegErrors {
    // Has to stay the first member: onJpegError gets a pointer to the manager and casts it to the
    // whole struct.
    jpeg_error_mgr manager{};
    std::jmp_buf jump{};
    char message[kMessageSize] = {};
};

void onJpegError(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    char text[JMSG_LENGTH_MAX] = {};
    (*info->err->format_message)(info, text);
    std::snprintf(errors->message, kMessageSize, "%s", text);
    std::longjmp(errors->jump, 1);
}

void onJpegMessage(j_common_ptr, int) {}  // warnings: a picture that decodes is shown as decoded

int decodeJpeg(std::FILE* file, SDL_Surface** out, JpegErrors* errors, const std::atomic<bool>* cancel) {
    jpeg_decompress_struct info{};
    // jpeg_std_error fills in the whole manager, so the two handlers are replaced after it. All
    // this precedes jpeg_create_decompress, which can itself report an error.
    info.err = jpeg_std_error(&errors->manager);
    errors->manager.error_exit = onJpegError;
    errors->manager.emit_message = onJpegMessage;
    SDL_Surface* volatile surface = nullptr;
    if (setjmp(errors->jump)) {
        jpeg_destroy_decompress(&info);
        if (surface) SDL_FreeSurface(surface);
        return 0;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    // jpeg_read_header sets default output settings, so the choice goes after it, and before
    // jpeg_start_decompress, which acts on it.
    info.out_color_space = JCS_EXT_RGBA;  // opaque RGBA straight from the colour conversion
    info.quantize_colors = FALSE;
    jpeg_start_decompress(&info);
    surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(info.output_width),
                                             static_cast<int>(info.output_height), 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        std::snprintf(errors->message, kMessageSize, "out of memory");
        jpeg_destroy_decompress(&info);
        return 0;
    }
    while (info.output_scanline < info.output_height) {
        if (cancelled(cancel)) {
            // Goes straight to destroying, because jpeg_finish_decompress before the last row has
            // been read is an error in libjpeg.
            jpeg_destroy_decompress(&info);
            SDL_FreeSurface(surface);
            return -1;
        }
        // libjpeg advances output_scanline as it delivers rows, so the counter both picks the
        // target row and ends the loop.
        JSAMPROW row = static_cast<JSAMPROW>(surface->pixels) +
                       static_cast<std::size_t>(info.output_scanline) * static_cast<std::size_t>(surface->pitch);
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    *out = surface;
    return 1;
}

// ---- PNG output ----

bool encodePng(std::FILE* file, SDL_Surface* rgba, PngErrors* errors) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, errors, onPngError, onPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::snprintf(errors->message, kMessageSize, "out of memory");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(rgba->w), static_cast<png_uint_32>(rgba->h), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < rgba->h; ++y)
        png_write_row(png, static_cast<png_const_bytep>(rgba->pixels) + y * static_cast<std::size_t>(rgba->pitch));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

SurfacePtr decodePictureFile(const std::string& path, std::string& error, const std::atomic<bool>* cancel) {
    error.clear();
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = std::string("cannot open the file: ") + std::strerror(errno);
        return nullptr;
    }
    unsigned char head[8] = {};
    const std::size_t got = std::fread(head, 1, sizeof head, file.get());
    std::rewind(file.get());
    SDL_Surface* surface = nullptr;
    if (got == sizeof head && png_sig_cmp(head, 0, sizeof head) == 0) {
        PngErrors errors;
        const int result = decodePng(file.get(), &surface, &errors, cancel);
        if (result == 0) error = std::string("broken PNG: ") + errors.message;
    } else if (got >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) {
        JpegErrors errors;
        const int result = decodeJpeg(file.get(), &surface, &errors, cancel);
        if (result == 0) error = std::string("broken JPEG: ") + errors.message;
    } else {
        error = "neither a PNG nor a JPEG file";
    }
    return SurfacePtr(surface);
}

bool writePngFile(SDL_Surface* surface, const std::string& path, std::string& error) {
    error.clear();
    if (!surface) {
        error = "no picture";
        return false;
    }
    SurfacePtr converted;
    SDL_Surface* rgba = surface;
    // Done before the file is opened, so a failed conversion leaves an existing file at this path
    // as it was.
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        converted.reset(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
        if (!converted) {
            error = SDL_GetError();
            return false;
        }
        rgba = converted.get();
    }
    FilePtr file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = std::string("cannot create the file: ") + std::strerror(errno);
        return false;
    }
    if (SDL_MUSTLOCK(rgba)) SDL_LockSurface(rgba);
    PngErrors errors;
    bool ok = encodePng(file.get(), rgba, &errors);
    if (SDL_MUSTLOCK(rgba)) SDL_UnlockSurface(rgba);
    if (!ok) error = std::string("cannot encode the PNG: ") + errors.message;
    // release() keeps FilePtr from closing a second time. fclose runs even after a failed encode,
    // and it flushes the buffer, so a full disk may show up only here; the ok test keeps an
    // earlier encode error from being overwritten.
    if (std::fclose(file.release()) != 0 && ok) {
        ok = false;
        error = std::string("cannot write the file: ") + std::strerror(errno);
    }
    // The file is closed by now, which some platforms require before removal. Opening with "wb"
    // has already emptied an older file of that name, so after a failure neither version is left.
    if (!ok) std::remove(path.c_str());
    return ok;
}

}  // namespace qe
