// The picture drawn by the GPU in one pass: the native frame uploaded as it is into a texture,
// and drawn into the window's 4:3 rectangle by a small fragment program that does the
// whole-number prescale and the smoothing at once. Inside each native pixel the colour is flat;
// within one prescaled pixel of its edge it blends into the neighbour by the weight that linear
// filtering of the prescaled picture would give there, in one filtered fetch of the texture (the
// prescaled picture is never made). The look is the processor's scaler's, up to the filter's
// rounding. Drawn with OpenGL 2.1 or OpenGL ES 2, whichever SDL's renderer of the window is.
#include "platform/present/picture_scaler.h"
#include "platform/present/window_geometry.h"
#include "platform/sdl/display_connection.h"
#include "platform/sdl/window_presenter.h"

// Declarations only, for the functions' types; they are looked up at run time.
#define GL_GLEXT_PROTOTYPES
#include <SDL_opengl.h>

#include <cstring>
#include <string>

namespace pc {
namespace {

// The OpenGL functions the pass uses, looked up through SDL: the program links no GL library.
struct GlFunctions {
    decltype(&glActiveTexture) ActiveTexture = nullptr;
    decltype(&glAttachShader) AttachShader = nullptr;
    decltype(&glBindAttribLocation) BindAttribLocation = nullptr;
    decltype(&glBindBuffer) BindBuffer = nullptr;
    decltype(&glBindTexture) BindTexture = nullptr;
    decltype(&glBufferData) BufferData = nullptr;
    decltype(&glClear) Clear = nullptr;
    decltype(&glClearColor) ClearColor = nullptr;
    decltype(&glCompileShader) CompileShader = nullptr;
    decltype(&glCreateProgram) CreateProgram = nullptr;
    decltype(&glCreateShader) CreateShader = nullptr;
    decltype(&glDeleteBuffers) DeleteBuffers = nullptr;
    decltype(&glDeleteProgram) DeleteProgram = nullptr;
    decltype(&glDeleteShader) DeleteShader = nullptr;
    decltype(&glDeleteTextures) DeleteTextures = nullptr;
    decltype(&glDisable) Disable = nullptr;
    decltype(&glDrawArrays) DrawArrays = nullptr;
    decltype(&glEnableVertexAttribArray) EnableVertexAttribArray = nullptr;
    decltype(&glGenBuffers) GenBuffers = nullptr;
    decltype(&glGenTextures) GenTextures = nullptr;
    decltype(&glGetProgramiv) GetProgramiv = nullptr;
    decltype(&glGetShaderiv) GetShaderiv = nullptr;
    decltype(&glGetUniformLocation) GetUniformLocation = nullptr;
    decltype(&glLinkProgram) LinkProgram = nullptr;
    decltype(&glPixelStorei) PixelStorei = nullptr;
    decltype(&glShaderSource) ShaderSource = nullptr;
    decltype(&glTexImage2D) TexImage2D = nullptr;
    decltype(&glTexParameteri) TexParameteri = nullptr;
    decltype(&glTexSubImage2D) TexSubImage2D = nullptr;
    decltype(&glUniform1f) Uniform1f = nullptr;
    decltype(&glUniform1i) Uniform1i = nullptr;
    decltype(&glUniform2f) Uniform2f = nullptr;
    decltype(&glUseProgram) UseProgram = nullptr;
    decltype(&glVertexAttribPointer) VertexAttribPointer = nullptr;
    decltype(&glViewport) Viewport = nullptr;

    // False when the context lacks any of them.
    bool load() {
        return get(ActiveTexture, "glActiveTexture") && get(AttachShader, "glAttachShader") &&
               get(BindAttribLocation, "glBindAttribLocation") && get(BindBuffer, "glBindBuffer") &&
               get(BindTexture, "glBindTexture") && get(BufferData, "glBufferData") && get(Clear, "glClear") &&
               get(ClearColor, "glClearColor") && get(CompileShader, "glCompileShader") &&
               get(CreateProgram, "glCreateProgram") && get(CreateShader, "glCreateShader") &&
               get(DeleteBuffers, "glDeleteBuffers") && get(DeleteProgram, "glDeleteProgram") &&
               get(DeleteShader, "glDeleteShader") && get(DeleteTextures, "glDeleteTextures") &&
               get(Disable, "glDisable") && get(DrawArrays, "glDrawArrays") &&
               get(EnableVertexAttribArray, "glEnableVertexAttribArray") && get(GenBuffers, "glGenBuffers") &&
               get(GenTextures, "glGenTextures") && get(GetProgramiv, "glGetProgramiv") &&
               get(GetShaderiv, "glGetShaderiv") && get(GetUniformLocation, "glGetUniformLocation") &&
               get(LinkProgram, "glLinkProgram") && get(PixelStorei, "glPixelStorei") &&
               get(ShaderSource, "glShaderSource") && get(TexImage2D, "glTexImage2D") &&
               get(TexParameteri, "glTexParameteri") && get(TexSubImage2D, "glTexSubImage2D") &&
               get(Uniform1f, "glUniform1f") && get(Uniform1i, "glUniform1i") && get(Uniform2f, "glUniform2f") &&
               get(UseProgram, "glUseProgram") && get(VertexAttribPointer, "glVertexAttribPointer") &&
               get(Viewport, "glViewport");
    }

private:
    template <typename Function>
    static bool get(Function& function, const char* name) {
        function = reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
        return function != nullptr;
    }
};

// The rectangle's corners, (0, 0) at its bottom left; the place on the picture goes with them.
constexpr char VERTEX_PROGRAM[] = R"(
attribute vec2 corner;
varying vec2 place;
void main() {
    place = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// For an output pixel at native position t (in texels, from the picture's top left), linear
// filtering of the picture repeated `factor` times samples between the prescaled pixels around
// t * factor - 0.5. Both lie in one native pixel, and the colour is that pixel's, except in the
// outer 1 / (2 factor) of a native pixel, where they straddle its edge: there the fetch goes to
// the spot between the two texels that carries the same weight. The frame's bytes are B, G, R, X:
// uploaded as RGBA, read back swapped.
constexpr char FRAGMENT_PROGRAM[] = R"(
uniform sampler2D picture;
uniform vec2 size;
uniform float factor;
varying vec2 place;
void main() {
    vec2 t = vec2(place.x, 1.0 - place.y) * size;
    vec2 from_centre = fract(t) - 0.5;
    float flat_half = 0.5 - 0.5 / factor;
    vec2 beyond = from_centre - clamp(from_centre, -flat_half, flat_half);
    vec2 spot = floor(t) + 0.5 + beyond * factor;
    gl_FragColor = vec4(texture2D(picture, spot / size).bgr, 1.0);
}
)";

// OpenGL ES 2 wants a precision; high where the GPU has it in fragment programs.
constexpr char ES2_HEADER[] = R"(#version 100
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
)";

// Where SDL's renderer of the window is OpenGL ES 2 (the window's context is then ES 2 as well).
bool window_draws_es2() {
    int profile = 0;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
    return profile == SDL_GL_CONTEXT_PROFILE_ES;
}

// Makes `window` an OpenGL window for a context such as SDL's own OpenGL renderer uses: SDL remakes
// the window for that renderer where it is not one yet (on X11 a new X window: nothing of the old
// one's pixels remains) and sets the context attributes it asks for (OpenGL 2.1, or ES 2 where
// that renderer is named). The renderer itself is let go at once. False where the renderer SDL
// picks (SDL_RENDER_DRIVER, else its first that draws on a GPU) is not OpenGL 2.1 or ES 2.
bool make_opengl_window(SDL_Window* window) {
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) return false;
    SDL_RendererInfo info{};
    const bool opengl = SDL_GetRendererInfo(renderer, &info) == 0 &&
                        (std::strcmp(info.name, "opengl") == 0 || std::strcmp(info.name, "opengles2") == 0);
    SDL_DestroyRenderer(renderer);
    return opengl && (SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) != 0;
}

class GpuPresenter final : public WindowPresenter {
public:
    GpuPresenter(SDL_Window* window, SDL_GLContext context, const GlFunctions& gl)
        : window_(window), context_(context), gl_(gl) {}
    GpuPresenter(const GpuPresenter&) = delete;
    GpuPresenter& operator=(const GpuPresenter&) = delete;

    // Once the window system has gone, the context and its objects are left as they are.
    ~GpuPresenter() override {
        if (display_connection_lost()) return;
        if (SDL_GL_MakeCurrent(window_, context_) == 0) {
            if (texture_) gl_.DeleteTextures(1, &texture_);
            if (corners_) gl_.DeleteBuffers(1, &corners_);
            if (program_) gl_.DeleteProgram(program_);
        }
        SDL_GL_DeleteContext(context_);
    }

    // The program, the corners and the texture's filtering, once.
    bool ready(bool es2) {
        const std::string header = es2 ? ES2_HEADER : "#version 110\n";
        const GLuint vertex = compile(GL_VERTEX_SHADER, header + VERTEX_PROGRAM);
        const GLuint fragment = compile(GL_FRAGMENT_SHADER, header + FRAGMENT_PROGRAM);
        if (vertex && fragment) {
            program_ = gl_.CreateProgram();
            gl_.AttachShader(program_, vertex);
            gl_.AttachShader(program_, fragment);
            gl_.BindAttribLocation(program_, 0, "corner");
            gl_.LinkProgram(program_);
        }
        if (vertex) gl_.DeleteShader(vertex);
        if (fragment) gl_.DeleteShader(fragment);
        GLint linked = GL_FALSE;
        if (program_) gl_.GetProgramiv(program_, GL_LINK_STATUS, &linked);
        if (linked != GL_TRUE) return false;
        gl_.UseProgram(program_);
        gl_.Uniform1i(gl_.GetUniformLocation(program_, "picture"), 0);
        size_ = gl_.GetUniformLocation(program_, "size");
        factor_ = gl_.GetUniformLocation(program_, "factor");

        constexpr GLfloat CORNERS[] = {0, 0, 1, 0, 0, 1, 1, 1};
        gl_.GenBuffers(1, &corners_);
        gl_.BindBuffer(GL_ARRAY_BUFFER, corners_);
        gl_.BufferData(GL_ARRAY_BUFFER, sizeof CORNERS, CORNERS, GL_STATIC_DRAW);
        gl_.EnableVertexAttribArray(0);
        gl_.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

        gl_.ActiveTexture(GL_TEXTURE0);
        gl_.GenTextures(1, &texture_);
        gl_.BindTexture(GL_TEXTURE_2D, texture_);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
        gl_.Disable(GL_DEPTH_TEST);
        gl_.Disable(GL_BLEND);
        gl_.ClearColor(0, 0, 0, 1);
        return true;
    }

    void draw(std::span<const std::uint32_t> native, int width, int height,
              std::span<const std::uint8_t> /*changed_rows: the whole frame is uploaded*/) override {
        int output_width = 0, output_height = 0;
        SDL_GL_GetDrawableSize(window_, &output_width, &output_height);
        const PictureRect rect = picture_rect(output_width, output_height);
        // The whole drawable is cleared each frame, bars or none: llvmpipe was seen to keep a
        // drawable at its old size after a resize until something cleared it.
        gl_.Viewport(0, 0, output_width, output_height);
        gl_.Clear(GL_COLOR_BUFFER_BIT);
        if (rect.width <= 0 || rect.height <= 0) return;
        if (width != texture_width_ || height != texture_height_) {
            gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, native.data());
            texture_width_ = width;
            texture_height_ = height;
        } else {
            gl_.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, native.data());
        }
        gl_.Viewport(rect.x, output_height - rect.y - rect.height, rect.width, rect.height);
        gl_.Uniform2f(size_, static_cast<GLfloat>(width), static_cast<GLfloat>(height));
        gl_.Uniform1f(factor_, static_cast<GLfloat>(nearest_prescale(width, height, rect.width, rect.height)));
        gl_.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }

    void show() override { SDL_GL_SwapWindow(window_); }

private:
    // The shader's name, 0 where it does not compile.
    GLuint compile(GLenum kind, const std::string& source) {
        const GLuint shader = gl_.CreateShader(kind);
        const GLchar* text = source.c_str();
        gl_.ShaderSource(shader, 1, &text, nullptr);
        gl_.CompileShader(shader);
        GLint compiled = GL_FALSE;
        gl_.GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
        if (compiled == GL_TRUE) return shader;
        gl_.DeleteShader(shader);
        return 0;
    }

    SDL_Window* window_;
    SDL_GLContext context_;
    GlFunctions gl_;
    GLuint program_ = 0;
    GLuint corners_ = 0;
    GLuint texture_ = 0;
    GLint size_ = -1;
    GLint factor_ = -1;
    int texture_width_ = 0;
    int texture_height_ = 0;
};

}  // namespace

std::unique_ptr<WindowPresenter> make_gpu_presenter(SDL_Window* window, bool vsync) {
    if (!make_opengl_window(window)) return nullptr;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) return nullptr;
    GlFunctions gl;
    if (SDL_GL_MakeCurrent(window, context) != 0 || !gl.load()) {
        SDL_GL_DeleteContext(context);
        return nullptr;
    }
    SDL_GL_SetSwapInterval(vsync ? 1 : 0);
    auto presenter = std::make_unique<GpuPresenter>(window, context, gl);
    if (!presenter->ready(window_draws_es2())) return nullptr;
    return presenter;
}

}  // namespace pc
