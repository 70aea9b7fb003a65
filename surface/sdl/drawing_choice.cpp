// Choosing how the window draws; see drawing_choice.h.
#include "surface/sdl/drawing_choice.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vorla {

namespace {

// Longest the driver probe may take before it is given up as "no OpenGL".
constexpr int kProbeLimitMs = 5000;

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// The child's side of the probe: one hidden OpenGL window, its context's
// GL_RENDERER written to `fd`. Nothing written means no OpenGL.
[[noreturn]] void probeInChild(int fd) {
    // What drivers say while being tried is no news to the player.
    int devnull = ::open("/dev/null", O_WRONLY);
    if (devnull >= 0) ::dup2(devnull, STDERR_FILENO);
    if (SDL_Init(SDL_INIT_VIDEO) == 0) {
        SDL_Window* w = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        SDL_GLContext ctx = w ? SDL_GL_CreateContext(w) : nullptr;
        if (ctx) {
            using GetString = const unsigned char* (*)(unsigned);
            constexpr unsigned kGlRenderer = 0x1F01;
            auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
            const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
            if (name) {
                size_t n = std::strlen(reinterpret_cast<const char*>(name));
                ssize_t ignored = ::write(fd, name, n);
                (void)ignored;
            }
        }
    }
    // No clean-up: the process ends here, without the parent's exit handlers.
    ::_exit(0);
}

}  // namespace

std::optional<std::string> ProbedDriverFacts::glRenderer() {
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    std::fflush(nullptr);  // nothing buffered is written twice
    pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::close(fds[0]);
        probeInChild(fds[1]);
    }
    ::close(fds[1]);
    std::string text;
    char buf[256];
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, kProbeLimitMs) <= 0) {
            ::kill(child, SIGKILL);  // a driver that hangs counts as none
            text.clear();
            break;
        }
        ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        text.append(buf, size_t(n));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (text.empty()) return std::nullopt;
    return text;
}

bool isSoftwareRasterizer(const std::string& glRenderer) {
    const std::string name = lower(glRenderer);
    for (const char* word : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swr (", "gdi generic"})
        if (name.find(word) != std::string::npos) return true;
    return false;
}

Drawing chooseDrawing(const char* forced, const char* sdlDriver, DriverFacts& facts, std::string* why) {
    auto say = [why](const std::string& s) {
        if (why) *why = s;
    };
    const std::string want = forced ? lower(forced) : "";
    if (want == "software") {
        say("VORLA_RENDERER=software");
        return Drawing::Software;
    }
    if (want == "accelerated") {
        say("VORLA_RENDERER=accelerated");
        return Drawing::Accelerated;
    }
    if (!want.empty())
        std::fprintf(stderr, "vorla: VORLA_RENDERER=%s is neither \"software\" nor \"accelerated\"; choosing by the driver\n",
                     forced);
    if (sdlDriver && *sdlDriver) {
        say(std::string("SDL_RENDER_DRIVER=") + sdlDriver);
        return lower(sdlDriver) == "software" ? Drawing::Software : Drawing::Accelerated;
    }
    std::optional<std::string> gl = facts.glRenderer();
    if (!gl) {
        say("no OpenGL");
        return Drawing::Software;
    }
    if (isSoftwareRasterizer(*gl)) {
        say("OpenGL is the software rasterizer " + *gl);
        return Drawing::Software;
    }
    say("OpenGL on " + *gl);
    return Drawing::Accelerated;
}

SDL_Renderer* createRenderer(SDL_Window* window, Drawing drawing) {
    if (drawing == Drawing::Accelerated)
        if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED)) return r;
    // The window's own frame buffer, not a texture of another renderer: the
    // picture is drawn in memory and goes to the display as it is.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace vorla
