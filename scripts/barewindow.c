// The bare window that the program's memory at rest is measured against: an
// SDL2 window of 600 x 480 (or the size given) with an OpenGL 2.1 context,
// presented at 60 frames a second. It clears; with "quad" it also draws one
// textured, blended quad, which makes the software driver compile a fragment
// program as the program's first screen does.
// Usage: barewindow <seconds> [quad|clear [width height]]
#include <SDL.h>
#include <SDL_opengl.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? atoi(argv[1]) : 20;
    const int quad = argc > 2 && strcmp(argv[2], "quad") == 0;
    const int width = argc > 4 ? atoi(argv[3]) : 600;
    const int height = argc > 4 ? atoi(argv[4]) : 480;
    if (width <= 0 || height <= 0)
        return 1;
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_Window* window = SDL_CreateWindow("bare", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (!window)
        return 1;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context)
        return 1;
    SDL_GL_SetSwapInterval(0);
    unsigned char pixels[4 * 4 * 4];
    for (int i = 0; i < 64; ++i)
        pixels[i] = (unsigned char)(i * 4);
    GLuint texture;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const Uint32 end = SDL_GetTicks() + (Uint32)seconds * 1000;
    int open = 1;
    while (open && SDL_GetTicks() < end) {
        const Uint32 start = SDL_GetTicks();
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT)
                open = 0;
        glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        if (quad) {
            glEnable(GL_TEXTURE_2D);
            glBegin(GL_QUADS);
            glTexCoord2f(0, 0); glVertex2f(-0.5f, -0.5f);
            glTexCoord2f(1, 0); glVertex2f(0.5f, -0.5f);
            glTexCoord2f(1, 1); glVertex2f(0.5f, 0.5f);
            glTexCoord2f(0, 1); glVertex2f(-0.5f, 0.5f);
            glEnd();
        }
        SDL_GL_SwapWindow(window);
        const Uint32 spent = SDL_GetTicks() - start;
        if (spent < 16)
            SDL_Delay(16 - spent);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
