// The picture drawn by the GPU: the native frame uploaded into a small texture, repeated by the
// whole-number prescale into a target texture (nearest), and that filtered linearly to the 4:3
// rectangle of the window. The look is the processor's scaler's, up to the filter's rounding.
#include "platform/present/picture_scaler.h"
#include "platform/present/window_geometry.h"
#include "platform/sdl/display_connection.h"
#include "platform/sdl/window_presenter.h"

#include <cstring>

namespace pc {
namespace {

class GpuPresenter final : public WindowPresenter {
public:
    explicit GpuPresenter(SDL_Renderer* renderer) : renderer_(renderer) {}
    GpuPresenter(const GpuPresenter&) = delete;
    GpuPresenter& operator=(const GpuPresenter&) = delete;

    // Once the window system has gone, the renderer and its textures are left as they are.
    ~GpuPresenter() override {
        if (display_connection_lost()) return;
        if (native_) SDL_DestroyTexture(native_);
        if (prescaled_) SDL_DestroyTexture(prescaled_);
        SDL_DestroyRenderer(renderer_);
    }

    void draw(std::span<const std::uint32_t> native, int width, int height) override {
        int output_width = 0, output_height = 0;
        SDL_GetRendererOutputSize(renderer_, &output_width, &output_height);
        const PictureRect rect = picture_rect(output_width, output_height);
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        if (rect.width <= 0 || rect.height <= 0 || !ready_textures(width, height, rect)) return;
        SDL_UpdateTexture(native_, nullptr, native.data(), width * 4);
        SDL_SetRenderTarget(renderer_, prescaled_);
        SDL_RenderCopy(renderer_, native_, nullptr, nullptr);
        SDL_SetRenderTarget(renderer_, nullptr);
        const SDL_Rect target{rect.x, rect.y, rect.width, rect.height};
        SDL_RenderCopy(renderer_, prescaled_, nullptr, &target);
    }

    void show() override { SDL_RenderPresent(renderer_); }

private:
    // The native texture at the frame's size, the prescaled one at the whole factor for `rect`;
    // made anew when either size changes.
    bool ready_textures(int width, int height, const PictureRect& rect) {
        if (width != native_width_ || height != native_height_ || !native_) {
            if (native_) SDL_DestroyTexture(native_);
            native_ =
                SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
            if (native_) SDL_SetTextureScaleMode(native_, SDL_ScaleModeNearest);
            native_width_ = width;
            native_height_ = height;
            factor_ = 0;
        }
        const int factor = nearest_prescale(width, height, rect.width, rect.height);
        if (factor != factor_ || !prescaled_) {
            if (prescaled_) SDL_DestroyTexture(prescaled_);
            prescaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_TARGET,
                                           width * factor, height * factor);
            if (prescaled_) SDL_SetTextureScaleMode(prescaled_, SDL_ScaleModeLinear);
            factor_ = factor;
        }
        return native_ && prescaled_;
    }

    SDL_Renderer* renderer_;
    SDL_Texture* native_ = nullptr;
    SDL_Texture* prescaled_ = nullptr;
    int native_width_ = 0;
    int native_height_ = 0;
    int factor_ = 0;
};

}  // namespace

std::unique_ptr<WindowPresenter> make_gpu_presenter(SDL_Window* window, bool vsync) {
    Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    if (vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
    if (!renderer) return nullptr;
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strcmp(info.name, "software") == 0 ||
        (info.flags & SDL_RENDERER_TARGETTEXTURE) == 0) {
        SDL_DestroyRenderer(renderer);
        return nullptr;
    }
    return std::make_unique<GpuPresenter>(renderer);
}

}  // namespace pc
