// The advertising stand-in's video (a dark full-screen cover with a countdown, a close button and
// a bar along its foot) and its banner (a strip along the foot with close and dislike buttons).
#include "advert_overlay.h"

#include <cmath>
#include <string>

#include "platform/advert_standin.h"
#include "platform/widgets.h"
#include "sdl_assets.h"

namespace rt::sdl {

namespace {

/// The stand-in's rectangles have their origin at the lower left; SDL's at the upper left.
SDL_FRect toSdl(const Rect& r, float screenHeight) {
    // The lower-left y becomes the top edge: in a screen 1000 high, a strip with y 0 and height
    // 100 starts at 900 and ends at the foot.
    return {r.x, screenHeight - r.y - r.h, r.w, r.h};
}

void fill(SDL_Renderer* renderer, const SDL_FRect& r, SDL_Color c) {
    // Without blending the alpha would be ignored, and the translucent buttons and cover would
    // come out solid.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(renderer, &r);
}

/// Writes `text` centred in `r`.
void label(SDL_Renderer* renderer, const std::string& text, const SDL_FRect& r, int pixelSize) {
    // Built on the first call and kept for later ones. Statics are destroyed in reverse order, so
    // the fonts go before the libraries.
    static Libraries libraries;
    static Fonts fonts;
    // Callers derive the size from a rectangle's height or the design scale, which on a tiny
    // window can truncate to 0.
    if (pixelSize < 6) pixelSize = 6;
    SurfacePtr surface = fonts.render(text, pixelSize, int(r.w), TextAlignment::MiddleCenter);
    if (!surface) return;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface.get());
    if (!texture) return;
    const float w = float(surface->w), h = float(surface->h);
    // Text larger than the rectangle gives a negative offset and overhangs both sides equally.
    SDL_FRect at{r.x + (r.w - w) / 2, r.y + (r.h - h) / 2, w, h};
    SDL_RenderCopyF(renderer, texture, nullptr, &at);
    SDL_DestroyTexture(texture);
}

}  // namespace

void drawAdvertOverlay(SDL_Renderer* renderer, World& world) {
    const AdvertStandIn* ads = AdvertStandIn::of(world);
    if (!ads) return;
    const AdvertStandIn::VideoView video = ads->video();
    const AdvertStandIn::BannerView banner = ads->banner();
    if (!video.shown && !banner.shown) return;
    const Screen& screen = Screen::of(world);
    const float h = float(screen.height());
    const float scale = screen.designScale();
    const AdvertStandIn::Layout l = ads->layout();
    // A clip rectangle still set on the renderer would cut the overlay off.
    SDL_RenderSetClipRect(renderer, nullptr);

    if (banner.shown) {
        const SDL_FRect strip = toSdl(banner.area, h);
        // The remainder picks both colour and number: content 4 gives index 1, the green strip and
        // "Advert 2/3".
        static const SDL_Color kColours[] = {
            {45, 156, 219, 255}, {39, 174, 96, 255}, {155, 81, 224, 255}};
        fill(renderer, strip, kColours[banner.content % 3]);
        label(renderer, "Advert " + std::to_string(banner.content % 3 + 1) + "/3",
              {strip.x, strip.y, strip.w * 0.6f, strip.h}, int(strip.h * 0.4f));
        const SDL_FRect dislike = toSdl(l.bannerDislike, h);
        const SDL_FRect close = toSdl(l.bannerClose, h);
        fill(renderer, dislike, {0, 0, 0, 90});
        fill(renderer, close, {0, 0, 0, 90});
        label(renderer, ":(", dislike, int(dislike.h * 0.6f));
        label(renderer, "X", close, int(close.h * 0.6f));
    }
    // Comes after the banner so that the cover lies over it; at alpha 240 of 255 the banner still
    // shows faintly.
    if (video.shown) {
        fill(renderer, {0, 0, float(screen.width()), h}, {16, 16, 24, 240});
        const float w = float(screen.width());
        label(renderer, "Advert", {0, h * 0.3f, w, 80 * scale}, int(56 * scale));
        // Rounded up, so 4.2 seconds left reads "5 s" and "0 s" does not appear while time
        // remains.
        const std::string countdown =
            video.rewarded
                ? std::string("Reward granted")
                : "Reward in " + std::to_string(int(std::ceil(video.secondsLeft))) + " s";
        label(renderer, countdown, {0, h * 0.45f, w, 60 * scale}, int(34 * scale));
        // The close button is drawn whether or not the reward has been granted.
        const SDL_FRect close = toSdl(l.videoClose, h);
        fill(renderer, close, {255, 255, 255, 60});
        label(renderer, "X", close, int(close.h * 0.6f));
        const SDL_FRect bar = toSdl(l.videoBar, h);
        fill(renderer, bar, {242, 153, 74, 255});
        label(renderer, "Visit the advertiser", bar, int(bar.h * 0.3f));
    }
}

}  // namespace rt::sdl
