// The window surface as the picture's only buffer: the scaler writes the 4:3 rectangle into it
// in place (converting only where the surface is not 0x00RRGGBB), rewriting only the rows that
// changed while the surface stays the same, the bars are filled black, and the window system gets
// the surface as it is.
#include "platform/present/picture_scaler.h"
#include "platform/present/window_geometry.h"
#include "platform/sdl/window_presenter.h"

#include <vector>

namespace pc {
namespace {

class SurfacePresenter final : public WindowPresenter {
public:
    explicit SurfacePresenter(SDL_Window* window) : window_(window), window_id_(SDL_GetWindowID(window)) {
        SDL_AddEventWatch(&SurfacePresenter::watch, this);
    }
    SurfacePresenter(const SurfacePresenter&) = delete;
    SurfacePresenter& operator=(const SurfacePresenter&) = delete;
    ~SurfacePresenter() override { SDL_DelEventWatch(&SurfacePresenter::watch, this); }

    void draw(std::span<const std::uint32_t> native, int width, int height,
              std::span<const std::uint8_t> changed_rows) override {
        // The rows told changed are against the last frame drawn: of use only if that was scaled.
        if (!scaled_last_) changed_rows = {};
        scaled_last_ = false;
        // Asked anew each frame: a resized window has a new surface.
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (!surface) return;
        const PictureRect rect = picture_rect(surface->w, surface->h);
        if (rect.width <= 0 || rect.height <= 0) return;
        if (width != native_width_ || height != native_height_ || rect.width != rect_.width ||
            rect.height != rect_.height) {
            scaler_.configure(width, height, nearest_prescale(width, height, rect.width, rect.height), rect.width,
                              rect.height);
            native_width_ = width;
            native_height_ = height;
        }
        rect_ = rect;
        // The same surface still holds the last picture; a new one (a resize, full screen) is
        // written whole.
        const bool holds_last = surface == last_surface_ && surface->pixels == last_pixels_ &&
                                surface->w == last_width_ && surface->h == last_height_ && !size_changed_;
        size_changed_ = false;
        last_surface_ = surface;
        last_pixels_ = surface->pixels;
        last_width_ = surface->w;
        last_height_ = surface->h;
        if (!holds_last) fill_bars(surface);  // a surface that holds the last picture has its bars
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
        auto* corner = static_cast<std::uint8_t*>(surface->pixels) +
                       static_cast<std::ptrdiff_t>(rect.y) * surface->pitch +
                       static_cast<std::ptrdiff_t>(rect.x) * surface->format->BytesPerPixel;
        if (surface->format->format == SDL_PIXELFORMAT_XRGB8888) {
            scaler_.scale(native, reinterpret_cast<std::uint32_t*>(corner), surface->pitch / 4, holds_last,
                          changed_rows);
        } else {
            converted_.resize(static_cast<std::size_t>(rect.width) * static_cast<std::size_t>(rect.height));
            scaler_.scale(native, converted_.data(), rect.width, false, changed_rows);
            SDL_ConvertPixels(rect.width, rect.height, SDL_PIXELFORMAT_XRGB8888, converted_.data(), rect.width * 4,
                              surface->format->format, corner, surface->pitch);
        }
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        scaled_last_ = true;
    }

    void show() override { SDL_UpdateWindowSurface(window_); }

private:
    // Any change of the window's size may bring a new surface, even one at the old address.
    static int watch(void* self, SDL_Event* event) {
        auto& presenter = *static_cast<SurfacePresenter*>(self);
        if (event->type == SDL_WINDOWEVENT && event->window.windowID == presenter.window_id_ &&
            event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            presenter.size_changed_ = true;
        return 1;
    }

    // Black where the picture does not reach: left and right, or above and below.
    void fill_bars(SDL_Surface* surface) const {
        const SDL_Rect bars[4] = {
            {0, 0, rect_.x, surface->h},
            {rect_.x + rect_.width, 0, surface->w - rect_.x - rect_.width, surface->h},
            {rect_.x, 0, rect_.width, rect_.y},
            {rect_.x, rect_.y + rect_.height, rect_.width, surface->h - rect_.y - rect_.height},
        };
        const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
        for (const SDL_Rect& bar : bars)
            if (bar.w > 0 && bar.h > 0) SDL_FillRect(surface, &bar, black);
    }

    SDL_Window* window_;
    Uint32 window_id_;
    PictureScaler scaler_;
    const SDL_Surface* last_surface_ = nullptr;
    const void* last_pixels_ = nullptr;
    int last_width_ = 0;
    int last_height_ = 0;
    bool size_changed_ = false;
    bool scaled_last_ = false;  // the last frame drawn reached the scaler
    int native_width_ = 0;
    int native_height_ = 0;
    PictureRect rect_{0, 0, 0, 0};
    std::vector<std::uint32_t> converted_;  // the picture, for surfaces of another pixel format
};

}  // namespace

std::unique_ptr<WindowPresenter> make_surface_presenter(SDL_Window* window) {
    return std::make_unique<SurfacePresenter>(window);
}

}  // namespace pc
