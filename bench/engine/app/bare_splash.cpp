// The yardstick for the game's start-up: a bare SDL program that shows a splash picture and
// exits, as the game's first frame does (the whole picture over a 480 x 320-point frame).
//
//   bench_bare_splash PICTURE [--window] [--scale N]
//
// Headless (the default) it draws with SDL's software renderer into memory on the dummy video
// driver, as `quellaro --headless` does; --window opens a window instead.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    const char* picture = nullptr;
    bool window = false;
    int scale = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--window") == 0) {
            window = true;
        } else if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
            scale = std::atoi(argv[++i]) == 2 ? 2 : 1;
        } else {
            picture = argv[i];
        }
    }
    if (!picture) {
        std::fputs("usage: bench_bare_splash PICTURE [--window] [--scale N]\n", stderr);
        return 2;
    }
    if (!window) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bare_splash: %s\n", SDL_GetError());
        return 1;
    }
    IMG_Init(IMG_INIT_PNG);
    const int w = 480 * scale, h = 320 * scale;
    SDL_Window* win = nullptr;
    SDL_Surface* frame = nullptr;
    SDL_Renderer* renderer = nullptr;
    if (window) {
        win = SDL_CreateWindow("splash", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, 0);
        renderer = win ? SDL_CreateRenderer(win, -1, 0) : nullptr;
    } else {
        frame = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = frame ? SDL_CreateSoftwareRenderer(frame) : nullptr;
    }
    SDL_Surface* pic = IMG_Load(picture);
    if (!renderer || !pic) {
        std::fprintf(stderr, "bare_splash: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, pic);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
    }
    SDL_DestroyTexture(texture);
    SDL_FreeSurface(pic);
    SDL_DestroyRenderer(renderer);
    if (frame) SDL_FreeSurface(frame);
    if (win) SDL_DestroyWindow(win);
    IMG_Quit();
    SDL_Quit();
    return 0;
}
