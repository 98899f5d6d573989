// Preloaded into a program by the measurement scripts: stamps on the monotonic clock, in
// nanoseconds, one line each, into the files the environment names.
// - PRESENT_STAMPS: the moment each present call returns (the window surface's update, a
//   renderer's present, or an OpenGL window's buffer swap). The program's own trace cannot say
//   when the picture was handed over; this says it from outside.
// - PRESENT_STARTS: the moment each present call is made (whether a late picture left late or
//   was held up in the call).
// - SOUND_STAMPS: each write of SDL's disk audio driver into the file SDL_DISKAUDIOFILE names,
//   "STAMP BYTES" (the bytes written before it): the moment the driver hands a device buffer on,
//   exact where a reader of the file would stamp it only when it happens to read.
#include <SDL.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

std::FILE* open_named(const char* variable) {
    const char* name = std::getenv(variable);
    return name ? std::fopen(name, "w") : nullptr;
}

std::FILE* present_stamps() {
    static std::FILE* file = open_named("PRESENT_STAMPS");
    return file;
}

std::FILE* present_starts() {
    static std::FILE* file = open_named("PRESENT_STARTS");
    return file;
}

std::FILE* sound_stamps() {
    static std::FILE* file = open_named("SOUND_STAMPS");
    return file;
}

long long now() {
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return static_cast<long long>(time.tv_sec) * 1'000'000'000LL + time.tv_nsec;
}

void stamp(std::FILE* file, long long moment) {
    if (!file) return;
    std::fprintf(file, "%lld\n", moment);
    std::fflush(file);
}

template <typename Function>
Function next_definition(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// Whether `stream` writes into the disk audio driver's file (the same file, by device and inode).
bool disk_audio_file(std::FILE* stream) {
    static struct stat target {};
    static const bool named = [] {
        const char* name = std::getenv("SDL_DISKAUDIOFILE");
        return name && std::getenv("SOUND_STAMPS") && stat(name, &target) == 0;
    }();
    struct stat status {};
    return named && stream != sound_stamps() && fstat(fileno(stream), &status) == 0 && status.st_dev == target.st_dev &&
           status.st_ino == target.st_ino;
}

}  // namespace

extern "C" int SDL_UpdateWindowSurface(SDL_Window* window) {
    static const auto real = next_definition<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
    stamp(present_starts(), now());
    const int result = real(window);
    stamp(present_stamps(), now());
    return result;
}

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    static const auto real = next_definition<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
    stamp(present_starts(), now());
    real(renderer);
    stamp(present_stamps(), now());
}

extern "C" void SDL_GL_SwapWindow(SDL_Window* window) {
    static const auto real = next_definition<void (*)(SDL_Window*)>("SDL_GL_SwapWindow");
    stamp(present_starts(), now());
    real(window);
    stamp(present_stamps(), now());
}

// SDL's disk driver writes through the C library's streams.
extern "C" std::size_t fwrite(const void* data, std::size_t size, std::size_t count, std::FILE* stream) {
    static const auto real =
        next_definition<std::size_t (*)(const void*, std::size_t, std::size_t, std::FILE*)>("fwrite");
    static long long written = 0;
    if (!disk_audio_file(stream)) return real(data, size, count, stream);
    const long long moment = now();
    const std::size_t done = real(data, size, count, stream);
    std::fprintf(sound_stamps(), "%lld %lld\n", moment, written);
    std::fflush(sound_stamps());
    written += static_cast<long long>(done * size);
    return done;
}
