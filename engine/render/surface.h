#pragma once
// Decoded pictures in memory, shared by path, and PNG output.
#include <atomic>
#include <memory>
#include <string>

struct SDL_Surface;

namespace qe {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const;
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
using SharedSurface = std::shared_ptr<SDL_Surface>;

// A new RGBA32 surface (w x h pixels), cleared to transparent. nullptr on failure.
SurfacePtr makeSurface(int w, int h);

// Decodes a picture file into RGBA32 once per path and keeps it for later calls; a file that
// has been rewritten since (other size or time) is read again; one deleted since stays as read. nullptr (and one log
// line naming the file) when the file is missing or undecodable; the failure is remembered so the line is not repeated
// while the file stays as it is. Safe from any thread; a picture asked for while another thread decodes it waits for
// that decode instead of decoding it again.
SharedSurface loadSurface(const std::string& path);
// The same, for work done ahead of need: once `cancel` is true, a decode under way stops between
// two rows and nullptr comes back without a log line or a remembered failure.
SharedSurface loadSurface(const std::string& path, const std::atomic<bool>* cancel);

// Forgets every cached picture (tests that rewrite a file under the same name).
void clearSurfaceCache();

// Writes the surface as a PNG. False (and one log line) on failure.
bool savePng(SDL_Surface* surface, const std::string& path);

}  // namespace qe
