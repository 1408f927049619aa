/*
 * Moves pictures between cairo surfaces and files. Writing takes a finished image surface: cairo
 * encodes PNG itself, while JPEG goes row by row through libjpeg after the 32-bit pixels are
 * unpacked to RGB bytes. Reading starts from bytes in memory: readImage looks at the leading
 * signature, then lets cairo pull PNG data through a callback or has libjpeg fill a new surface.
 * Failures to open or decode come back as false or nullptr with a line on stderr.
 */
#include "content/common/image_io.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include <jpeglib.h>

namespace content::common {

// A failed directory creation is ignored here because the write that follows then fails too and
// reports the path.
bool writePng(cairo_surface_t* surface, const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    cairo_surface_flush(surface);
    if (cairo_surface_write_to_png(surface, file.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "quellaro-content: cannot write %s\n", file.c_str());
        return false;
    }
    return true;
}

// Reads the pixels directly, so the surface must be a cairo image surface with 32-bit pixels; the
// flush makes pending drawing reach that memory first.
bool writeJpeg(cairo_surface_t* surface, const std::filesystem::path& file, int quality) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) {
        std::fprintf(stderr, "quellaro-content: cannot write %s\n", file.c_str());
        return false;
    }
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, out);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Needs in_color_space to be set already, and overwrites the compression settings, so the
    // quality has to come after it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(w) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        // The stride is in bytes and may exceed w * 4, so the row offset is added before the cast.
        // next_scanline moves on with each jpeg_write_scanlines call, which is what ends the loop.
        const auto* px = reinterpret_cast<const std::uint32_t*>(data + cinfo.next_scanline * stride);
        // For example, half-transparent white is stored as 0x80808080 and comes out as the grey
        // 128, 128, 128.
        for (int x = 0; x < w; ++x) {  // premultiplied ARGB over black is just RGB
            row[x * 3 + 0] = static_cast<unsigned char>((px[x] >> 16) & 0xFF);
            row[x * 3 + 1] = static_cast<unsigned char>((px[x] >> 8) & 0xFF);
            row[x * 3 + 2] = static_cast<unsigned char>(px[x] & 0xFF);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Buffered bytes may reach the disk only at the close, so a full disk can first show up here.
    const bool ok = std::fclose(out) == 0;
    if (!ok) std::fprintf(stderr, "quellaro-content: cannot finish %s\n", file.c_str());
    return ok;
}

// A file that can't be opened leaves the stream failed, so both iterators compare equal and the
// vector is empty.
std::vector<unsigned char> readFileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

namespace {

// Read position in a byte vector it doesn't own; the vector must outlive the decode.
struct PngReader {
    const std::vector<unsigned char>* bytes;
    std::size_t pos = 0;
};

// Delivers the full length or nothing: with 10 bytes and pos at 8, a request for 4 fails and pos
// stays at 8.
cairo_status_t pngRead(void* closure, unsigned char* data, unsigned int length) {
    auto* r = static_cast<PngReader*>(closure);
    if (r->pos + length > r->bytes->size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, r->bytes->data() + r->pos, length);
    r->pos += length;
    return CAIRO_STATUS_SUCCESS;
}

// mgr must stay the first member: libjpeg hands error_exit a pointer to it, which is cast back to
// the whole JpegError to find the jump buffer.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// libjpeg reports fatal errors through error_exit; jump back instead of exiting the program.
// Only plain C data lives between setjmp and the decode, so the jump skips no destructor.
cairo_surface_t* readJpeg(const std::vector<unsigned char>& bytes) {
    jpeg_decompress_struct cinfo{};
    JpegError err{};
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1); };
    // Both change after setjmp, and without volatile their values would be indeterminate after the
    // jump. Starting as null lets the error path release only what was already allocated.
    cairo_surface_t* volatile s = nullptr;
    unsigned char* volatile row = nullptr;
    if (setjmp(err.jump) != 0) {
        if (s) cairo_surface_destroy(s);
        std::free(row);
        jpeg_destroy_decompress(&cinfo);
        return nullptr;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    // Has to sit between reading the header, which picks a default, and starting the decompressor.
    // It makes greyscale files arrive as three bytes per pixel too, as the row buffer expects.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    const int w = static_cast<int>(cinfo.output_width), h = static_cast<int>(cinfo.output_height);
    s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    row = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(w) * 3));
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[1] = {row};
        const int y = static_cast<int>(cinfo.output_scanline);
        jpeg_read_scanlines(&cinfo, rows, 1);
        auto* px = reinterpret_cast<std::uint32_t*>(data + y * stride);
        // Packs R, G, B into one native-endian word: 0x12, 0x34, 0x56 becomes 0xFF123456.
        for (int x = 0; x < w; ++x)
            px[x] = 0xFF000000u | (static_cast<std::uint32_t>(row[x * 3]) << 16) |
                    (static_cast<std::uint32_t>(row[x * 3 + 1]) << 8) | row[x * 3 + 2];
    }
    // The pixels were written without cairo's knowledge, so it must be told before the surface is
    // used for drawing.
    cairo_surface_mark_dirty(s);
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::free(row);
    (void)h;
    return s;
}

}  // namespace

// The caller owns the returned surface and releases it with cairo_surface_destroy. Bytes with a
// PNG signature that fail to decode go straight to the message, without a JPEG attempt.
cairo_surface_t* readImage(const std::vector<unsigned char>& bytes, const std::string& what) {
    static const unsigned char pngSig[] = {0x89, 'P', 'N', 'G'};
    if (bytes.size() > 8 && std::memcmp(bytes.data(), pngSig, 4) == 0) {
        PngReader r{&bytes};
        cairo_surface_t* s = cairo_image_surface_create_from_png_stream(pngRead, &r);
        if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) return s;
        // On failure cairo returns an error surface rather than null, so its status is tested and
        // the object still released.
        cairo_surface_destroy(s);
    } else if (bytes.size() > 3 && bytes[0] == 0xFF && bytes[1] == 0xD8) {
        if (cairo_surface_t* s = readJpeg(bytes)) return s;
    }
    std::fprintf(stderr, "quellaro-content: %s is not a readable PNG or JPEG\n", what.c_str());
    return nullptr;
}

}  // namespace content::common
