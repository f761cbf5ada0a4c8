// Draws a world's scene with an SDL renderer: cameras by depth (clearing their viewports, so a
// narrowed viewport shows bars of whatever the cameras below painted), the canvases each camera
// sees, then the overlay canvases; images, texts, scroll-view clipping, the spotlight and heat
// haze materials and the cameras' screen filters.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/widgets.h"
#include "platform/world.h"
#include "sdl_assets.h"

namespace rt::sdl {

/// The label on a placeholder rectangle (an image without a picture): its font sizes and its
/// distance from the rectangle's upper-left corner, in the object's own units, so that it grows
/// and shrinks with the rectangle. It wraps at the rectangle's width less both margins, and is
/// drawn at the small size when it does not fit at the normal one; a rectangle too small for it
/// at either size (a thin edge, a cola level mark) shows no label.
constexpr float kPlaceholderLabelSize = 18;
constexpr float kPlaceholderLabelSmallSize = 13;
constexpr float kPlaceholderLabelMargin = 3;
/// Frames in a row that a sprite is drawn at one size smaller than its picture before it is drawn
/// from a shrunk copy (smooth, and pixel for pixel); a still screen looks settled after them.
constexpr int kStillFrames = 3;

/// Installs the world's screen at this size, or resizes the one it has.
Screen& installScreen(World& world, int width, int height);
/// Lets Image::setNativeSize find the sprites' sizes.
void installSpriteSizes();

class SceneRenderer {
public:
    /// `target`, when given, is the surface that `renderer` (a software renderer) draws into:
    /// upright pictures and rectangles are then blended into it directly, which is several times
    /// faster than SDL's general blitters.
    explicit SceneRenderer(SDL_Renderer* renderer, SDL_Surface* target = nullptr);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    /// Changes the software target (a window's surface is made anew when the window is resized).
    void setTarget(SDL_Surface* target);

    /// Draws `world` over the renderer's whole output (does not present). The world's screen
    /// should have the output's size.
    void draw(World& world);

private:
    /// Screen placement of an object's rectangle: local point (x, y), measured from the
    /// rectangle's lower-left corner, lands at origin + ex * x + ey * y (renderer pixels, y down).
    struct Frame {
        SDL_FPoint origin, ex, ey;
        float w = 0, h = 0;
        SDL_FPoint map(float x, float y) const {
            return {origin.x + ex.x * x + ey.x * y, origin.y + ex.y * x + ey.y * y};
        }
        /// The local point at a screen point; false when the rectangle is seen edge-on.
        bool unmap(SDL_FPoint p, float& x, float& y) const;
    };
    struct TextEntry {
        SDL_Texture* texture = nullptr;
        std::shared_ptr<SDL_Surface> surface;
        int w = 0, h = 0;
        std::uint64_t lastUsed = 0;
    };
    struct SpriteEntry {
        SDL_Surface* surface = nullptr;
        SDL_Texture* texture = nullptr;
    };
    /// A sprite picture shrunk to one drawn size, made once the picture has been drawn at that
    /// size on a few frames in a row: the pictures are made for twice the design screen, and a
    /// shrunk copy drawn pixel for pixel is both smoother and cheaper than picking source pixels.
    struct ScaledKey {
        const SDL_Texture* sprite = nullptr;  // the sprite's texture; its copies go with it
        int w = 0, h = 0;
        bool operator==(const ScaledKey&) const = default;
    };
    struct ScaledKeyHash {
        size_t operator()(const ScaledKey& k) const {
            return std::hash<const void*>()(k.sprite) ^ (size_t(k.w) << 1) ^ (size_t(k.h) << 17);
        }
    };
    struct ScaledEntry {
        SurfacePtr surface;       // made on the kStillFrames-th frame in a row
        int frames = 0;           // frames in a row on which the size was drawn
        std::uint64_t lastUsed = 0;
    };

    void collect(Object& object);
    void drawTree(Object& object, const Camera* camera, SDL_Rect clip);
    void drawImage(Image& image, const Camera* camera, const SDL_Rect& clip);
    void drawText(Text& text, const Camera* camera, const SDL_Rect& clip);
    bool frameOf(const Object& object, const Camera* camera, Frame& frame) const;
    SDL_Point toRenderer(Vec2 screen) const;
    SDL_FPoint toRendererF(Vec2 screen) const;
    SDL_Rect bounds(const Frame& frame) const;

    void quad(SDL_Texture* texture, const Frame& frame, float x0, float y0, float x1, float y1,
              float u0, float v0, float u1, float v1, SDL_Color color);
    void placeholder(const Object& object, const Frame& frame, float fill, Color color,
                     const SDL_Rect& clip);
    void spotlight(SDL_Texture* texture, const Frame& frame, SDL_FPoint centre, float radius,
                   SDL_Color color, const SDL_Rect& clip);
    void haze(SDL_Texture* texture, const Frame& frame, float power, float scroll, SDL_Color color);
    void setClip(const SDL_Rect& clip);
    void fillDirect(const SDL_Rect& dst, SDL_Color color);
    void blitDirect(SDL_Surface* src, const SDL_Rect& from, const SDL_Rect& dst, bool mirrorX,
                    bool mirrorY, SDL_Color color, bool opaque);

    SDL_Texture* spriteTexture(const std::string& name);
    TextEntry* textTexture(const std::string& text, int pixelSize, int wrapWidth,
                           TextAlignment alignment);
    void evictText();
    /// The picture `source` of the sprite texture `sprite` shrunk to `w` x `h`, or nullptr while
    /// that size has not been drawn on enough frames in a row (a picture being scaled by a tween
    /// is drawn from its source).
    SDL_Surface* scaledPicture(const SDL_Texture* sprite, SDL_Surface* source, int w, int h);
    void evictScaled();

    SDL_Renderer* m_renderer;
    SDL_Surface* m_target = nullptr;  // drawn into directly when set (ARGB8888 or XRGB8888)
    SDL_Rect m_clip{0, 0, 0, 0};
    std::unordered_map<SDL_Texture*, SDL_Surface*> m_surfaceOf;  // pixels behind each texture
    std::vector<int> m_columns;                                  // source column per target column
    std::vector<Uint32> m_row;                                   // one row of source pixels
    Libraries m_libraries;
    Fonts m_fonts;
    int m_width = 0, m_height = 0;
    std::uint64_t m_frame = 0;
    std::unordered_map<std::string, SpriteEntry> m_sprites;
    std::unordered_map<std::string, TextEntry> m_texts;
    std::unordered_set<SDL_Texture*> m_opaque;  // sprite pictures without any transparency
    std::unordered_set<const SDL_Texture*> m_spriteTextures;  // the textures of sprite pictures
    std::unordered_map<ScaledKey, ScaledEntry, ScaledKeyHash> m_scaled;

    // Per frame.
    std::vector<Camera*> m_cameras;
    std::vector<Canvas*> m_canvases;               // root canvases in tree order
    std::vector<Object*> m_loose;                  // graphics outside any canvas, in tree order
    std::unordered_set<const Object*> m_clippers;  // scroll-view viewports
    std::vector<SDL_Vertex> m_vertices;
    std::vector<int> m_indices;
};

}  // namespace rt::sdl
