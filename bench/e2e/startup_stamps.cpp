// Where the real game's start-up goes, step by step, without a line of the game changed: loaded
// into it with LD_PRELOAD, this library passes each call that begins or ends a step on to the
// library that serves it, and stamps the monotonic clock around it. Once the second swap (the
// first drawn frame shown) has returned, it writes one line per step, "name milliseconds", into
// the file that VEXMOOR_STAMPS names. bench/startup_steps.sh runs the game with it.
#include <AL/al.h>
#include <AL/alc.h>
#include <GL/gl.h>
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sndfile.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

const double Loaded = Now();  // the library's loading, just before the game's own code runs

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// The step's times, milliseconds: each spent inside the calls named, or between two moments.
struct Steps {
  double VideoStarted = 0;  // when the first window was asked for
  double Window = 0;        // SDL_CreateWindow, every try of the format ladder
  double FirstTry = 0;      // the first of them, which loads GL
  int WindowTries = 0;
  double GlContext = 0;      // SDL_GL_CreateContext
  double SoundDevice = 0;    // alcOpenDevice
  double SoundContext = 0;   // alcCreateContext
  double PictureOpened = 0;  // the moment the picture being read was opened
  double PicturesRead = 0;   // from each picture's opening to its upload
  double PicturesUploaded = 0;
  double LastUpload = 0;    // when the last picture's upload returned
  double SoundsOpened = 0;  // sf_open_fd, every sound
  double MusicStarted = 0;  // when the first alSourcePlay, the music's, returned
  int Swaps = 0;
  double FirstSwap = 0;  // when the first swap began: the loop's first drawing pass
  bool Written = false;
} S;

void Write(double shown) {
  if (S.Written) return;
  S.Written = true;
  const char* path = std::getenv("VEXMOOR_STAMPS");
  std::FILE* out = path ? std::fopen(path, "w") : nullptr;
  if (!out) return;
  std::fprintf(out, "video_start %.2f\n", S.VideoStarted - Loaded);
  std::fprintf(out, "window %.2f\n", S.Window);
  std::fprintf(out, "window_first_try %.2f\n", S.FirstTry);
  std::fprintf(out, "window_tries %d\n", S.WindowTries);
  std::fprintf(out, "gl_context %.2f\n", S.GlContext);
  std::fprintf(out, "sound_device %.2f\n", S.SoundDevice);
  std::fprintf(out, "sound_context %.2f\n", S.SoundContext);
  std::fprintf(out, "pictures_read %.2f\n", S.PicturesRead);
  std::fprintf(out, "pictures_uploaded %.2f\n", S.PicturesUploaded);
  std::fprintf(out, "sounds_opened %.2f\n", S.SoundsOpened);
  std::fprintf(out, "sounds_and_music %.2f\n", S.MusicStarted - S.LastUpload);
  std::fprintf(out, "to_first_pass %.2f\n", S.FirstSwap - S.MusicStarted);
  std::fprintf(out, "first_pass_to_shown %.2f\n", shown - S.FirstSwap);
  std::fprintf(out, "start_to_shown %.2f\n", shown - Loaded);
  std::fclose(out);
}

bool EndsWith(const char* text, const char* end) {
  const std::size_t n = std::strlen(text), m = std::strlen(end);
  return n >= m && std::strcmp(text + n - m, end) == 0;
}

}  // namespace

extern "C" {

SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
  static const auto next =
      Next<SDL_Window* (*)(const char*, int, int, int, int, Uint32)>("SDL_CreateWindow");
  const double start = Now();
  if (S.VideoStarted == 0) S.VideoStarted = start;
  SDL_Window* window = next(title, x, y, w, h, flags);
  S.Window += Now() - start;
  if (S.WindowTries++ == 0) S.FirstTry = S.Window;
  return window;
}

SDL_GLContext SDL_GL_CreateContext(SDL_Window* window) {
  static const auto next = Next<SDL_GLContext (*)(SDL_Window*)>("SDL_GL_CreateContext");
  const double start = Now();
  SDL_GLContext context = next(window);
  S.GlContext += Now() - start;
  return context;
}

void SDL_GL_SwapWindow(SDL_Window* window) {
  static const auto next = Next<void (*)(SDL_Window*)>("SDL_GL_SwapWindow");
  const double start = Now();
  if (S.Swaps == 0) S.FirstSwap = start;
  next(window);
  // The first drawn frame becomes visible with the second swap.
  if (++S.Swaps == 2) Write(Now());
}

ALCdevice* alcOpenDevice(const ALCchar* name) {
  static const auto next = Next<ALCdevice* (*)(const ALCchar*)>("alcOpenDevice");
  const double start = Now();
  ALCdevice* device = next(name);
  S.SoundDevice += Now() - start;
  return device;
}

ALCcontext* alcCreateContext(ALCdevice* device, const ALCint* attributes) {
  static const auto next = Next<ALCcontext* (*)(ALCdevice*, const ALCint*)>("alcCreateContext");
  const double start = Now();
  ALCcontext* context = next(device, attributes);
  S.SoundContext += Now() - start;
  return context;
}

void alSourcePlay(ALuint source) {
  static const auto next = Next<void (*)(ALuint)>("alSourcePlay");
  next(source);
  if (S.MusicStarted == 0) S.MusicStarted = Now();
}

// The data files are opened with open(); a picture's is noted, for its reading's time.
int open(const char* path, int flags, ...) {
  static const auto next = Next<int (*)(const char*, int, ...)>("open");
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list arguments;
    va_start(arguments, flags);
    mode = static_cast<mode_t>(va_arg(arguments, int));
    va_end(arguments);
  }
  if (EndsWith(path, ".gfx")) S.PictureOpened = Now();
  return next(path, flags, mode);
}

void glTexImage2D(GLenum target, GLint level, GLint format, GLsizei width, GLsizei height,
                  GLint border, GLenum pixelFormat, GLenum type, const void* pixels) {
  static const auto next =
      Next<void (*)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*)>(
          "glTexImage2D");
  const double start = Now();
  if (S.PictureOpened > 0) S.PicturesRead += start - S.PictureOpened;
  S.PictureOpened = 0;
  next(target, level, format, width, height, border, pixelFormat, type, pixels);
  S.LastUpload = Now();
  S.PicturesUploaded += S.LastUpload - start;
}

SNDFILE* sf_open_fd(int descriptor, int mode, SF_INFO* info, int closeDescriptor) {
  static const auto next = Next<SNDFILE* (*)(int, int, SF_INFO*, int)>("sf_open_fd");
  const double start = Now();
  SNDFILE* file = next(descriptor, mode, info, closeDescriptor);
  S.SoundsOpened += Now() - start;
  return file;
}

}  // extern "C"
