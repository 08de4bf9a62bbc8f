// The floor of the game-screen benchmark: the least a presented frame of the
// game's window costs on this machine's driver. An SDL2 window with an OpenGL
// 2.1 context presents 60 frames a second, each one full-window quad textured
// with a window-sized picture (nearest sampling, no blending, nothing
// cleared: the quad covers every pixel), the way a finished frame reaches
// the window. One line a second, in the form the game's own probe prints:
// "fps <frames presented> cpu-ms-per-frame <process CPU per frame> core <share of one core>".
// Usage: fullwindowfloor <seconds> <width> <height>
#include <SDL.h>
#include <SDL_opengl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double seconds_of(clockid_t clock)
{
    struct timespec now;
    clock_gettime(clock, &now);
    return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? atoi(argv[1]) : 10;
    const int width = argc > 2 ? atoi(argv[2]) : 1280;
    const int height = argc > 3 ? atoi(argv[3]) : 800;
    if (seconds <= 0 || width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        fprintf(stderr, "usage: fullwindowfloor <seconds> <width> <height>\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_Window* window = SDL_CreateWindow("floor", 0, 0, width, height, SDL_WINDOW_OPENGL);
    if (!window)
        return 1;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context)
        return 1;
    SDL_GL_SetSwapInterval(0);

    // A picture with detail everywhere, so that no sampling shortcut applies.
    unsigned char* pixels = malloc((size_t)width * (size_t)height * 4);
    if (!pixels)
        return 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* p = pixels + ((size_t)y * (size_t)width + (size_t)x) * 4;
            p[0] = (unsigned char)x;
            p[1] = (unsigned char)y;
            p[2] = (unsigned char)(x ^ y);
            p[3] = 255;
        }
    GLuint texture;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    free(pixels);
    glViewport(0, 0, width, height);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);

    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 period = frequency / 60;
    Uint64 due = SDL_GetPerformanceCounter();
    double lastWall = seconds_of(CLOCK_MONOTONIC), lastCpu = seconds_of(CLOCK_PROCESS_CPUTIME_ID);
    const double end = lastWall + seconds;
    int frames = 0, open = 1;
    while (open) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT)
                open = 0;
        glBegin(GL_QUADS);
        glTexCoord2f(0, 1); glVertex2f(-1, -1);
        glTexCoord2f(1, 1); glVertex2f(1, -1);
        glTexCoord2f(1, 0); glVertex2f(1, 1);
        glTexCoord2f(0, 0); glVertex2f(-1, 1);
        glEnd();
        SDL_GL_SwapWindow(window);
        ++frames;

        const double wall = seconds_of(CLOCK_MONOTONIC);
        if (wall - lastWall >= 1.0) {
            const double cpu = seconds_of(CLOCK_PROCESS_CPUTIME_ID);
            printf("fps %d cpu-ms-per-frame %.2f core %.2f\n", frames, (cpu - lastCpu) * 1000 / frames, (cpu - lastCpu) / (wall - lastWall));
            fflush(stdout);
            frames = 0;
            lastWall = wall;
            lastCpu = cpu;
            if (wall >= end)
                break;
        }
        // Paced to the next due time; one that is far behind starts afresh.
        due += period;
        const Uint64 now = SDL_GetPerformanceCounter();
        if (now > due + period)
            due = now;
        else if (due > now) {
            const Uint64 wait = (due - now) * 1000000000u / frequency;
            const struct timespec pause = { (time_t)(wait / 1000000000u), (long)(wait % 1000000000u) };
            nanosleep(&pause, NULL);
        }
    }
    glDeleteTextures(1, &texture);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
