// Drawing the scene with an SDL renderer.
#include "scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "advert_overlay.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/log.h"
#include "platform/screen_filter.h"
#include "platform/texts.h"

namespace rt::sdl {

namespace {

// The sweep runs once in 60 frames and drops what has been idle for more than 120, so a picture
// goes 121 to 180 frames after its last use: last used at frame 59 it goes at 180, last used at
// frame 60 it stays until 240.
constexpr std::uint64_t kTextKeepFrames = 120;  // unused text pictures are dropped after this
constexpr std::uint64_t kScaledKeepFrames = 120;  // unused shrunk copies are dropped after this

// `source` (ARGB8888) shrunk to `w` x `h` by averaging the source pixels under each target pixel,
// weighted by their opacity so that clear pixels lend no colour to the edge.
SurfacePtr shrink(SDL_Surface* source, int w, int h) {
    SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    // With no copy the caller draws from the full-size picture instead, so running out of memory
    // costs speed and smoothness, not the image.
    if (!out) return nullptr;
    if (SDL_MUSTLOCK(source)) SDL_LockSurface(source);
    const int sw = source->w, sh = source->h;
    for (int y = 0; y < h; ++y) {
        // Each target row owns the source rows from y0 up to y1. With 5 source rows and 2 target
        // rows that is 0-1 and 2-4: no gap and no overlap. The product is taken in 64 bits so that
        // large sizes can't overflow.
        const int y0 = int(std::int64_t(y) * sh / h);
        // At least one source row is taken, which keeps the pixel count n below from being zero.
        const int y1 = std::max(y0 + 1, int(std::int64_t(y + 1) * sh / h));
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
        for (int x = 0; x < w; ++x) {
            const int x0 = int(std::int64_t(x) * sw / w);
            const int x1 = std::max(x0 + 1, int(std::int64_t(x + 1) * sw / w));
            std::uint64_t a = 0, r = 0, g = 0, b = 0;
            for (int sy = y0; sy < y1; ++sy) {
                const auto* src = reinterpret_cast<const Uint32*>(
                    static_cast<const Uint8*>(source->pixels) + sy * source->pitch);
                for (int sx = x0; sx < x1; ++sx) {
                    const Uint32 p = src[sx], pa = p >> 24;
                    // Colours are summed times their alpha, up to 65025 a pixel. 32-bit sums would
                    // overflow after about 66,000 opaque white pixels, hence the 64-bit ones.
                    a += pa;
                    r += ((p >> 16) & 255) * pa;
                    g += ((p >> 8) & 255) * pa;
                    b += (p & 255) * pa;
                }
            }
            const std::uint64_t n = std::uint64_t(x1 - x0) * std::uint64_t(y1 - y0);
            // A fully clear box has no colour to average, and dividing by its alpha sum would be a
            // division by zero.
            if (a == 0) {
                row[x] = 0;
                continue;
            }
            // Alpha is averaged over all n pixels, colour only over the alpha sum; half the
            // divisor is added to round to nearest. One opaque red pixel among four, the rest
            // clear, gives alpha (255 + 2) / 4 = 64 and red (65025 + 127) / 255 = 255: a fainter
            // edge, not a darker one.
            row[x] = Uint32((a + n / 2) / n) << 24 | Uint32((r + a / 2) / a) << 16 |
                     Uint32((g + a / 2) / a) << 8 | Uint32((b + a / 2) / a);
        }
    }
    if (SDL_MUSTLOCK(source)) SDL_UnlockSurface(source);
    return out;
}

SDL_Color toSdl(Color c) {
    // Values outside 0 to 1 are clamped before the cast, so they saturate rather than wrap. 0.5
    // becomes 127.5 and rounds to 128.
    auto byte = [](float v) { return static_cast<Uint8>(std::lround(clamp01(v) * 255.0f)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out{0, 0, 0, 0};
    // Rectangles that don't meet give an all-zero one, so callers need only test the width and
    // height.
    if (!SDL_IntersectRect(&a, &b, &out)) return {0, 0, 0, 0};
    return out;
}

// Coordinates within a hundredth of a pixel count as equal, so rounding errors in the transforms
// don't push an upright picture onto the slower triangle path.
bool near(float a, float b) {
    return std::fabs(a - b) < 0.01f;
}

float distance(SDL_FPoint a, SDL_FPoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Whether every pixel of an ARGB8888 picture is fully opaque.
bool isOpaque(SDL_Surface* s) {
    // Other formats answer no, which is the careful side: the picture is then blended instead of
    // copied.
    if (s->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    for (int y = 0; y < s->h; ++y) {
        auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] >> 24) != 0xFF) return false;
    }
    return true;
}

}  // namespace

// Solves p = origin + x * ex + y * ey for x and y by Cramer's rule. With origin (100, 200), ex (2,
// 0) and ey (0, -2) the determinant is -4, and the point (120, 180) gives x = 10, y = 10. A frame
// squashed to a line has no inverse: the answer is false and x and y keep what they held.
bool SceneRenderer::Frame::unmap(SDL_FPoint p, float& x, float& y) const {
    float det = ex.x * ey.y - ex.y * ey.x;
    if (std::fabs(det) < 1e-9f) return false;
    float dx = p.x - origin.x, dy = p.y - origin.y;
    x = (dx * ey.y - dy * ey.x) / det;
    y = (ex.x * dy - ex.y * dx) / det;
    return true;
}

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, SDL_Surface* target) : m_renderer(renderer) {
    setTarget(target);
}

void SceneRenderer::setTarget(SDL_Surface* target) {
    // Both formats keep red, green and blue in the same bits of a 32-bit pixel, which the direct
    // row code relies on. With any other target m_target is null and all drawing goes through the
    // SDL renderer.
    bool usable = target && (target->format->format == SDL_PIXELFORMAT_ARGB8888 ||
                             target->format->format == SDL_PIXELFORMAT_RGB888);
    m_target = usable ? target : nullptr;
}

// Destroys the textures of both caches, so it has to run while the SDL renderer that made them
// still exists. Sprite surfaces are not freed here; text surfaces go with their shared pointers.
SceneRenderer::~SceneRenderer() {
    for (auto& [name, s] : m_sprites)
        if (s.texture) SDL_DestroyTexture(s.texture);
    for (auto& [key, t] : m_texts)
        if (t.texture) SDL_DestroyTexture(t.texture);
}

// Scene coordinates grow upward from the bottom edge, SDL's downward from the top: on a screen 720
// high, y = 700 becomes 20. It uses the height that draw() stores at the start of the frame.
SDL_Point SceneRenderer::toRenderer(Vec2 screen) const {
    return {static_cast<int>(std::lround(screen.x)),
            static_cast<int>(std::lround(m_height - screen.y))};
}

SDL_FPoint SceneRenderer::toRendererF(Vec2 screen) const {
    return {screen.x, m_height - screen.y};
}

// Builds the map from the object's local units to renderer pixels. Corners 0, 1 and 3 are used as
// lower left, upper left and lower right; ex and ey are the pixel steps for one local unit right
// and up. A rectangle 200 units wide drawn over 100 pixels gives ex = (0.5, 0). The fourth corner
// isn't read, so the shape is taken for a parallelogram.
bool SceneRenderer::frameOf(const Object& object, const Camera* camera, Frame& frame) const {
    if (!object.hasRect()) return false;
    Rect r = object.localRect();
    // An empty rectangle has nothing to draw and would divide by zero below.
    if (r.w <= 0 || r.h <= 0) return false;
    Vec3 corners[4];
    object.worldCorners(corners);
    SDL_FPoint ll = toRendererF(worldToScreenPoint(camera, corners[0]));
    SDL_FPoint ul = toRendererF(worldToScreenPoint(camera, corners[1]));
    SDL_FPoint lr = toRendererF(worldToScreenPoint(camera, corners[3]));
    frame.origin = ll;
    frame.ex = {(lr.x - ll.x) / r.w, (lr.y - ll.y) / r.w};
    frame.ey = {(ul.x - ll.x) / r.h, (ul.y - ll.y) / r.h};
    frame.w = r.w;
    frame.h = r.h;
    return true;
}

SDL_Rect SceneRenderer::bounds(const Frame& f) const {
    SDL_FPoint p[4] = {f.map(0, 0), f.map(0, f.h), f.map(f.w, f.h), f.map(f.w, 0)};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    // Edges are rounded outward so that partly covered pixels stay inside: 10.2 to 20.1 becomes x
    // = 10, width 11. The clamp keeps the conversion to int defined for objects projected very far
    // away.
    auto lo = [](float v) { return static_cast<int>(std::floor(std::clamp(v, -1e6f, 1e6f))); };
    auto hi = [](float v) { return static_cast<int>(std::ceil(std::clamp(v, -1e6f, 1e6f))); };
    return {lo(x0), lo(y0), hi(x1) - lo(x0), hi(y1) - lo(y0)};
}

// Keeps m_clip and SDL's clip equal. The direct path writes pixels itself and sees only m_clip, so
// a clip set on the renderer alone would not hold there.
void SceneRenderer::setClip(const SDL_Rect& clip) {
    m_clip = clip;
    SDL_RenderSetClipRect(m_renderer, &clip);
}

// --- direct drawing into a software target -----------------------------------------------------

namespace {

// x / 255 rounded down, without a division, for the products of two bytes used here. 254 gives 0,
// 255 gives 1 and 65025 gives 255.
inline Uint32 div255(Uint32 x) {
    return (x + 1 + (x >> 8)) >> 8;
}

// Holds the surface lock for the life of the object, so the early return in fillDirect also
// unlocks. Rows are stepped by the pitch in bytes, since rows may be padded.
struct Locked {
    SDL_Surface* s;
    explicit Locked(SDL_Surface* surface) : s(surface) {
        if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    }
    ~Locked() {
        if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    }
    Uint32* row(int y) const {
        return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    }
};

// Straight-alpha "over" of one pixel onto the target.
inline Uint32 over(Uint32 d, Uint32 r, Uint32 g, Uint32 b, Uint32 a) {
    // The weights a and 255 - a add up to 255, so a sum of two products stays within the 65025
    // that div255 handles. An opaque target stays opaque: a = 128 over 255 gives 128 + 127 = 255.
    Uint32 ia = 255 - a;
    Uint32 dr = (d >> 16) & 255, dg = (d >> 8) & 255, db = d & 255, da = d >> 24;
    return (a + div255(da * ia)) << 24 | div255(r * a + dr * ia) << 16 |
           div255(g * a + dg * ia) << 8 | div255(b * a + db * ia);
}

// Tints the source, then lays it over the target. It has to round just as over2 does, because
// blendRow uses both within one row; a difference would show in the last few pixels.
inline Uint32 overModulated(Uint32 d, Uint32 p, SDL_Color m) {
    Uint32 a = div255((p >> 24) * m.a);
    return over(d, div255(((p >> 16) & 255) * m.r), div255(((p >> 8) & 255) * m.g),
                div255((p & 255) * m.b), a);
}

#if defined(__SSE2__)
inline __m128i div255x8(__m128i x) {
    __m128i one = _mm_set1_epi16(1);
    // The lanes are unsigned 16-bit numbers. The largest input, 65025, grows to 65280 before the
    // shift and still fits. The shifts must be logical, as values above 32767 would count as
    // negative in an arithmetic one.
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
}

// Two pixels (as eight 16-bit channels) of source over target, source modulated by `mod`.
inline __m128i over2(__m128i s, __m128i d, __m128i mod, __m128i alphaLane, __m128i full) {
    s = div255x8(_mm_mullo_epi16(s, mod));
    // Spreads each pixel's modulated alpha over its four lanes. This has to happen before the
    // alpha lane of s is overwritten with 255 in the next step.
    __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)),
                                    _MM_SHUFFLE(3, 3, 3, 3));
    // The alpha lane blends 255 over the target's alpha: a + da * (255 - a) / 255.
    s = _mm_or_si128(_mm_andnot_si128(alphaLane, s), _mm_and_si128(alphaLane, full));
    __m128i ia = _mm_sub_epi16(full, a);
    return div255x8(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, ia)));
}
#endif

// d[i] = c over d[i] for n pixels: the colour's share is the same for every pixel.
void fillRow(Uint32* d, int n, SDL_Color c) {
    int i = 0;
#if defined(__SSE2__)
    __m128i zero = _mm_setzero_si128();
    // c * a per channel, with 255 * a in the alpha lane (the target's alpha goes toward opaque).
    __m128i share = _mm_set_epi16(255 * c.a, c.r * c.a, c.g * c.a, c.b * c.a, 255 * c.a, c.r * c.a,
                                  c.g * c.a, c.b * c.a);
    __m128i ia = _mm_set1_epi16(static_cast<short>(255 - c.a));
    // Four pixels a round, widened to 16 bits a channel in two halves and packed back to bytes.
    // Loads and stores are unaligned because a row may start at any x.
    for (; i + 4 <= n; i += 4) {
        __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        __m128i lo =
            div255x8(_mm_add_epi16(share, _mm_mullo_epi16(_mm_unpacklo_epi8(dp, zero), ia)));
        __m128i hi =
            div255x8(_mm_add_epi16(share, _mm_mullo_epi16(_mm_unpackhi_epi8(dp, zero), ia)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(lo, hi));
    }
#endif
    // Takes the pixels left after the groups of four, or the whole row without SSE2. Of 10 pixels
    // the loop above fills 8 and this one 2, with the same rounding.
    for (; i < n; ++i) d[i] = over(d[i], c.r, c.g, c.b, c.a);
}

// d[i] = s[i] over d[i] for n pixels, the source modulated by `m`.
void blendRow(Uint32* d, const Uint32* s, int n, SDL_Color m) {
    int i = 0;
#if defined(__SSE2__)
    __m128i zero = _mm_setzero_si128();
    __m128i mod = _mm_set_epi16(m.a, m.r, m.g, m.b, m.a, m.r, m.g, m.b);
    __m128i alphaLane = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    __m128i full = _mm_set1_epi16(255);
    __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    // Opaque source pixels may be copied unblended only when the tint changes nothing. The skip
    // for clear pixels needs no such test, since zero alpha stays zero under any tint.
    bool plain = m.r == 255 && m.g == 255 && m.b == 255 && m.a == 255;
    for (; i + 4 <= n; i += 4) {
        __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        // Four clear pixels change nothing; four opaque unmodulated ones replace the target.
        __m128i sa = _mm_and_si128(sp, alphaMask);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, zero)) == 0xFFFF) continue;
        if (plain && _mm_movemask_epi8(_mm_cmpeq_epi32(sa, alphaMask)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), sp);
            continue;
        }
        __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        __m128i lo =
            over2(_mm_unpacklo_epi8(sp, zero), _mm_unpacklo_epi8(dp, zero), mod, alphaLane, full);
        __m128i hi =
            over2(_mm_unpackhi_epi8(sp, zero), _mm_unpackhi_epi8(dp, zero), mod, alphaLane, full);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) d[i] = overModulated(d[i], s[i], m);
}

}  // namespace

void SceneRenderer::fillDirect(const SDL_Rect& dst, SDL_Color c) {
    SDL_Rect bounds{0, 0, m_target->w, m_target->h};
    // Clip and surface edges are applied by hand, because SDL's clip doesn't reach direct writes.
    // What is left lies wholly within the target, which the row pointers below depend on.
    SDL_Rect v = intersect(intersect(dst, m_clip), bounds);
    if (v.w <= 0 || v.h <= 0 || c.a == 0) return;
    SDL_RenderFlush(m_renderer);  // what the renderer queued lies below
    Locked lock(m_target);
    Uint32 p = 0xFF000000u | Uint32(c.r) << 16 | Uint32(c.g) << 8 | c.b;
    if (c.a == 255) {
        for (int y = v.y; y < v.y + v.h; ++y) std::fill_n(lock.row(y) + v.x, v.w, p);
        return;
    }
    for (int y = v.y; y < v.y + v.h; ++y) fillRow(lock.row(y) + v.x, v.w, c);
}

void SceneRenderer::blitDirect(SDL_Surface* src, const SDL_Rect& from, const SDL_Rect& dst,
                               bool mirrorX, bool mirrorY, SDL_Color c, bool opaque) {
    SDL_Rect bounds{0, 0, m_target->w, m_target->h};
    SDL_Rect v = intersect(intersect(dst, m_clip), bounds);
    if (v.w <= 0 || v.h <= 0 || c.a == 0 || from.w <= 0 || from.h <= 0) return;
    // Commands still waiting in the renderer's queue would otherwise be carried out after this and
    // paint over the picture.
    SDL_RenderFlush(m_renderer);
    // Nearest source pixel of each target pixel's centre.
    auto source = [](int i, int size, int srcStart, int srcSize, bool mirror) {
        // The centre (i + 0.5) * srcSize / size in whole numbers, doubled to lose the half. 8
        // source pixels on 4 target pixels pick 1, 3, 5 and 7; mirrored, 6, 4, 2 and 0. The
        // products are 64-bit to avoid overflow.
        int k = static_cast<int>((static_cast<long long>(2 * i + 1) * srcSize) / (2LL * size));
        k = std::clamp(k, 0, srcSize - 1);
        return srcStart + (mirror ? srcSize - 1 - k : k);
    };
    bool direct = !mirrorX && from.w == dst.w;  // source columns run one to one
    if (!direct) {
        // The column choice is the same for all rows, so it is worked out once per call. Both
        // buffers are members and keep their memory between calls.
        m_columns.resize(static_cast<size_t>(v.w));
        for (int x = 0; x < v.w; ++x)
            m_columns[static_cast<size_t>(x)] =
                source(v.x + x - dst.x, dst.w, from.x, from.w, mirrorX);
        m_row.resize(static_cast<size_t>(v.w));
    }
    // A plain copy is right only for an opaque picture with a white, opaque tint; anything else
    // has to be blended or modulated.
    bool copy = opaque && c.a == 255 && c.r == 255 && c.g == 255 && c.b == 255;
    Locked target(m_target);
    Locked pixels(src);
    for (int y = v.y; y < v.y + v.h; ++y) {
        // The row is counted from the top of the whole destination, not of its visible part, so
        // clipping cuts the picture without shifting or rescaling it. Rows may be scaled even when
        // columns run one to one.
        const Uint32* s = pixels.row(source(y - dst.y, dst.h, from.y, from.h, mirrorY));
        if (direct) {
            // Skips the columns cut off on the left: with dst.x = -10 and the visible part
            // starting at 0, reading starts 10 pixels into the source.
            s += from.x + (v.x - dst.x);
        } else {
            for (int x = 0; x < v.w; ++x)
                m_row[static_cast<size_t>(x)] = s[m_columns[static_cast<size_t>(x)]];
            s = m_row.data();
        }
        Uint32* d = target.row(y) + v.x;
        if (copy)
            std::copy_n(s, v.w, d);
        else
            blendRow(d, s, v.w, c);
    }
}

// --- the frame -----------------------------------------------------------------------------------

void SceneRenderer::collect(Object& object) {
    // Goes depth first and lists an object before its children, so loose children are later drawn
    // over their parents.
    for (auto& child : object.children()) {
        Object& o = *child;
        // An inactive object hides its whole subtree. A disabled canvas does not: its children are
        // walked on as loose objects.
        if (!o.activeSelf()) continue;
        if (auto* canvas = o.getComponent<Canvas>(); canvas && canvas->enabled()) {
            m_canvases.push_back(canvas);
            continue;  // a canvas draws its whole tree, nested canvases included
        }
        if (auto* g = o.getComponent<Graphic>(); g && g->enabled()) m_loose.push_back(&o);
        collect(o);
    }
}

void SceneRenderer::draw(World& world) {
    ++m_frame;
    SpriteStore::instance().followDataFolder();
    const Screen& screen = Screen::of(world);
    m_width = screen.width();
    m_height = screen.height();
    SDL_Rect full{0, 0, m_width, m_height};

    // These lists hold raw pointers into the world and are rebuilt every frame, so that none
    // outlives an object removed in between.
    m_cameras.clear();
    m_canvases.clear();
    m_loose.clear();
    m_clippers.clear();
    world.root().getComponentsInChildren<Camera>(m_cameras);
    std::erase_if(m_cameras, [](Camera* c) { return !c->enabled(); });
    // Lower depth draws first and so lies below. The sort is stable: cameras of equal depth keep
    // their order in the world from frame to frame.
    std::stable_sort(m_cameras.begin(), m_cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
    std::vector<ScrollRect*> scrolls;
    world.root().getComponentsInChildren<ScrollRect>(scrolls);
    for (ScrollRect* s : scrolls)
        if (s->enabled() && s->viewport()) m_clippers.insert(s->viewport());
    collect(world.root());
    // Layout comes before any drawing, so that the frames taken from the rectangles below see this
    // frame's positions.
    for (Canvas* c : m_canvases) c->applyLayout();

    // What no camera covers is black; skipped when the first camera clears the whole screen.
    bool covered = screen.reservedBottom() <= 0 && !m_cameras.empty() &&
                   m_cameras.front()->clearMode() == CameraClear::SolidColor &&
                   m_cameras.front()->viewport().x <= 0 && m_cameras.front()->viewport().y <= 0 &&
                   m_cameras.front()->viewport().x + m_cameras.front()->viewport().w >= 1 &&
                   m_cameras.front()->viewport().y + m_cameras.front()->viewport().h >= 1;
    // Drops any clip still set on the renderer, or the clear and the first drawing could be cut to
    // it. m_clip is set to the full screen to match.
    SDL_RenderSetClipRect(m_renderer, nullptr);
    m_clip = full;
    if (!covered) {
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_renderer);
    }

    auto bySortingOrder = [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder() < b->sortingOrder();
    };
    std::vector<Canvas*> seen;
    for (Camera* cam : m_cameras) {
        Rect pr = cam->pixelRect();
        // The scene's y points up, so the upper-left pixel comes from y + h. Both corners are
        // rounded and the size is their difference, so cameras that share an edge meet without a
        // gap or an overlap.
        SDL_Point a = toRenderer({pr.x, pr.y + pr.h});
        SDL_Point b = toRenderer({pr.x + pr.w, pr.y});
        SDL_Rect view = intersect({a.x, a.y, b.x - a.x, b.y - a.y}, full);
        if (view.w <= 0 || view.h <= 0) continue;
        setClip(view);
        if (cam->clearMode() == CameraClear::SolidColor) {
            SDL_Color c = toSdl(cam->clearColor());
            SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, 255);
            SDL_RenderFillRect(m_renderer, &view);
        }
        // The mask is only tested for zero: such a camera still clears its view and applies its
        // filter but draws no objects. Any other value draws them all.
        if (cam->cullingMask() != 0) {
            // Loose objects come before the canvases and so lie beneath them. Their components are
            // drawn in list order, later ones on top.
            for (Object* o : m_loose) {
                for (auto& comp : o->components()) {
                    if (!comp->enabled()) continue;
                    if (auto* img = dynamic_cast<Image*>(comp.get()))
                        drawImage(*img, cam, view);
                    else if (auto* txt = dynamic_cast<Text*>(comp.get()))
                        drawText(*txt, cam, view);
                }
            }
            seen.clear();
            for (Canvas* c : m_canvases)
                if (c->eventCamera() == cam) seen.push_back(c);
            // Stable, so canvases of equal sorting order keep the order in which collect() met
            // them.
            std::stable_sort(seen.begin(), seen.end(), bySortingOrder);
            for (Canvas* c : seen) drawTree(c->object(), cam, view);
        }
        if (auto* filter = cam->object().getComponent<ScreenFilter>();
            filter && filter->enabled()) {
            Color t = filter->tint();
            // A tint of full white multiplies by one, so the fill over the whole view is skipped.
            if (t.r < 1 || t.g < 1 || t.b < 1) {
                SDL_Color c = toSdl(t);
                // Drawing the objects may have left a narrower clip, and the tint would then cover
                // only part of the view.
                setClip(view);
                // MOD multiplies what is already drawn: with a tint of 0.5 (128) a channel of 200
                // becomes about 100. The filter therefore has to follow everything this camera
                // draws, and it also darkens what earlier cameras left in the same view.
                SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_MOD);
                SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, 255);
                SDL_RenderFillRect(m_renderer, &view);
            }
        }
    }
    // Canvases without a camera come after all cameras, over the full screen and untouched by
    // camera filters.
    seen.clear();
    for (Canvas* c : m_canvases)
        if (!c->eventCamera()) seen.push_back(c);
    std::stable_sort(seen.begin(), seen.end(), bySortingOrder);
    for (Canvas* c : seen) drawTree(c->object(), nullptr, full);
    // Adverts lie above the whole scene, as a phone's advert view lies above the game's.
    drawAdvertOverlay(m_renderer, world);

    SDL_RenderSetClipRect(m_renderer, nullptr);
    if (m_frame % 60 == 0) {
        evictText();
        evictScaled();
    }
}

// The clip is passed by value, so narrowing it for one subtree leaves siblings alone. Once it is
// empty the whole subtree is skipped.
void SceneRenderer::drawTree(Object& object, const Camera* camera, SDL_Rect clip) {
    if (!object.activeSelf() || clip.w <= 0 || clip.h <= 0) return;
    for (auto& comp : object.components()) {
        if (!comp->enabled()) continue;
        if (auto* img = dynamic_cast<Image*>(comp.get()))
            drawImage(*img, camera, clip);
        else if (auto* txt = dynamic_cast<Text*>(comp.get()))
            drawText(*txt, camera, clip);
    }
    if (object.childCount() == 0) return;
    if (m_clippers.count(&object)) {
        Frame f;
        // Narrowed only after the viewport's own components are drawn, so it applies to the
        // children alone. A viewport without a usable frame gives an empty clip and its children
        // are not drawn.
        clip = frameOf(object, camera, f) ? intersect(clip, bounds(f)) : SDL_Rect{0, 0, 0, 0};
    }
    for (auto& child : object.children()) drawTree(*child, camera, clip);
}

// --- images --------------------------------------------------------------------------------------

void SceneRenderer::drawImage(Image& image, const Camera* camera, const SDL_Rect& clip) {
    Color color = image.color();
    if (color.a <= 0) return;
    Frame f;
    if (!frameOf(image.object(), camera, f)) return;
    // Rejects images wholly outside the clip before their texture is looked up, so sprites that
    // stay off screen cost no texture.
    SDL_Rect box = intersect(bounds(f), clip);
    if (box.w <= 0 || box.h <= 0) return;

    // Null both for an image without a sprite and for a sprite that yields no texture; plain
    // images then get the placeholder.
    SDL_Texture* texture = image.sprite().empty() ? nullptr : spriteTexture(image.sprite());
    Material& m = image.material();
    SDL_Color c = toSdl(color);
    setClip(clip);
    if (m.hasVector("_Center") && m.hasFloat("_Silder")) {
        // Spotlight: the centre and radius are in the root canvas's local units.
        Vec4 centre = m.getVector("_Center");
        float radius = m.getFloat("_Silder");
        Canvas* canvas = Canvas::rootCanvasOf(image.object());
        const Object& space = canvas ? canvas->object() : image.object();
        Vec2 p0 = worldToScreenPoint(camera, space.transformPoint({centre.x, centre.y, 0}));
        // A second point, one radius to the right, goes through the same transforms, so the pixel
        // distance between the two is the radius at the current scale.
        Vec2 p1 =
            worldToScreenPoint(camera, space.transformPoint({centre.x + radius, centre.y, 0}));
        SDL_FPoint at = toRendererF(p0);
        spotlight(texture, f, at, distance(at, toRendererF(p1)), c, box);
        return;
    }
    if (m.hasFloat("_DistortionPower") && m.getFloat("_DistortionPower") != 0) {
        float scroll = m.getFloat("_DistortionScrollX") + m.getFloat("_DistortionScrollY");
        haze(texture, f, m.getFloat("_DistortionPower"), scroll, c);
        return;
    }
    // Filled images are cut from the left: the first `fillAmount` of the width is drawn.
    float fill = image.fillAmount();
    if (fill <= 0) return;
    if (!texture) {
        placeholder(image.object(), f, fill, color, clip);
        return;
    }
    // Width and u are cut by the same share, so the picture is cropped, not squeezed: a fill of
    // 0.25 on 200 units draws 50 units with u from 0 to 0.25. v runs from 1 at the bottom to 0 at
    // the top, because texture rows count downward.
    quad(texture, f, 0, 0, f.w * fill, f.h, 0, 1, fill, 0, c);
}

void SceneRenderer::quad(SDL_Texture* texture, const Frame& f, float x0, float y0, float x1,
                         float y1, float u0, float v0, float u1, float v1, SDL_Color color) {
    SDL_FPoint ll = f.map(x0, y0), ul = f.map(x0, y1), ur = f.map(x1, y1), lr = f.map(x1, y0);
    // True for unrotated and half-turned rectangles, mirrored or not. A quarter turn fails it and
    // is drawn as triangles.
    bool upright = near(ll.x, ul.x) && near(lr.x, ur.x) && near(ll.y, lr.y) && near(ul.y, ur.y);
    if (upright) {
        // The common case: an axis-aligned rectangle, possibly mirrored. Plain blits are much
        // faster than triangles in the software renderer.
        // Snapped to whole pixels: a picture drawn at its own size then needs no scaling.
        int left = static_cast<int>(std::lround(std::min(ll.x, lr.x)));
        int right = static_cast<int>(std::lround(std::max(ll.x, lr.x)));
        int top = static_cast<int>(std::lround(std::min(ll.y, ul.y)));
        int bottom = static_cast<int>(std::lround(std::max(ll.y, ul.y)));
        SDL_Rect dst{left, top, right - left, bottom - top};
        if (dst.w <= 0 || dst.h <= 0) return;
        if (!texture && m_target) {
            fillDirect(dst, color);
            return;
        }
        if (!texture) {
            SDL_SetRenderDrawBlendMode(m_renderer,
                                       color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(m_renderer, color.r, color.g, color.b, color.a);
            SDL_RenderFillRect(m_renderer, &dst);
            return;
        }
        int tw = 0, th = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
        // SDL's source rectangle can't run backward, so the coordinates are sorted here and their
        // direction comes back below as mirror flags.
        float su0 = std::min(u0, u1), su1 = std::max(u0, u1), sv0 = std::min(v0, v1),
              sv1 = std::max(v0, v1);
        SDL_Rect src{static_cast<int>(std::lround(su0 * tw)),
                     static_cast<int>(std::lround(sv0 * th)), 0, 0};
        // At least one source pixel is read, even when a small fill rounds to no width at all.
        src.w = std::max(1, static_cast<int>(std::lround(su1 * tw)) - src.x);
        src.h = std::max(1, static_cast<int>(std::lround(sv1 * th)) - src.y);
        // Texture u grows with local x and v shrinks with local y; a screen picture that runs
        // the other way is a mirror image.
        bool mirrorX = (lr.x < ll.x) != (u1 < u0);
        bool mirrorY = (ul.y > ll.y) != (v1 > v0);
        if (m_target) {
            // Only textures whose pixels are also held as a surface can be drawn directly; the
            // others go on to the renderer below.
            if (auto it = m_surfaceOf.find(texture); it != m_surfaceOf.end()) {
                const bool opaque = m_opaque.count(texture) > 0;
                // A whole sprite drawn smaller than its picture: from a shrunk copy, pixel for
                // pixel, once the size holds.
                const bool whole = src.x == 0 && src.y == 0 && src.w == tw && src.h == th;
                if (whole && dst.w < tw && dst.h < th && m_spriteTextures.count(texture)) {
                    // Null until the size has held for some frames; until then the full picture is
                    // sampled below. The opaque flag carries over to the copy, since an average of
                    // 255s is 255.
                    if (SDL_Surface* small = scaledPicture(texture, it->second, dst.w, dst.h)) {
                        blitDirect(small, {0, 0, dst.w, dst.h}, dst, mirrorX, mirrorY, color,
                                   opaque);
                        return;
                    }
                }
                blitDirect(it->second, src, dst, mirrorX, mirrorY, color, opaque);
                return;
            }
        }
        // Colour, alpha and blend mode are state of the texture, which several objects may share,
        // so they are set anew for each draw.
        SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(texture, color.a);
        // Opaque pictures drawn opaque are copied, not blended: several times faster.
        bool copy = color.a == 255 && m_opaque.count(texture);
        SDL_SetTextureBlendMode(texture, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        int flip = (mirrorX ? SDL_FLIP_HORIZONTAL : 0) | (mirrorY ? SDL_FLIP_VERTICAL : 0);
        if (flip == 0)
            SDL_RenderCopy(m_renderer, texture, &src, &dst);
        else
            SDL_RenderCopyEx(m_renderer, texture, &src, &dst, 0, nullptr,
                             static_cast<SDL_RendererFlip>(flip));
        return;
    }
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // Four triangles around the centre: SDL takes a two-triangle rectangle for an upright
    // picture and would lose a quarter turn.
    SDL_FPoint mid{(ll.x + ur.x) / 2, (ll.y + ur.y) / 2};
    SDL_Vertex v[5] = {{ll, color, {u0, v0}},
                       {ul, color, {u0, v1}},
                       {ur, color, {u1, v1}},
                       {lr, color, {u1, v0}},
                       {mid, color, {(u0 + u1) / 2, (v0 + v1) / 2}}};
    // Each triangle joins one side of the outline to vertex 4, the centre.
    const int idx[12] = {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
    SDL_RenderGeometry(m_renderer, texture, v, 5, idx, 12);
}

void SceneRenderer::placeholder(const Object& object, const Frame& f, float fill, Color color,
                                const SDL_Rect& clip) {
    SDL_Color c = toSdl(color);
    quad(nullptr, f, 0, 0, f.w * fill, f.h, 0, 0, 1, 1, c);
    // A short name in the upper-left corner, in black or white, whichever stands out.
    float sy = std::hypot(f.ey.x, f.ey.y), sx = std::hypot(f.ex.x, f.ex.y);
    const auto* image = object.getComponent<Image>();
    const std::string text = image ? image->placeholderLabel() : object.name();
    // The wrap width is in pixels: local width less both margins, times the horizontal scale. A
    // rectangle narrower than its margins gets no label.
    const int wrap = static_cast<int>((f.w - 2 * kPlaceholderLabelMargin) * sx);
    if (text.empty() || wrap <= 0) return;
    auto labelAt = [&](float size) -> TextEntry* {
        const int pixels = static_cast<int>(std::lround(size * sy));
        // Below 6 pixels a label isn't attempted, and fits() treats the null as not fitting.
        return pixels < 6 ? nullptr : textTexture(text, pixels, wrap, TextAlignment::UpperLeft);
    };
    // Measured against the rectangle less one margin: at a small window scale the rounded font
    // size and its hinting may take a pixel or two more than the design size promises.
    auto fits = [&](const TextEntry* l) {
        return l && l->w <= (f.w - kPlaceholderLabelMargin) * sx &&
               l->h <= (f.h - kPlaceholderLabelMargin) * sy;
    };
    TextEntry* label = labelAt(kPlaceholderLabelSize);
    if (!fits(label)) label = labelAt(kPlaceholderLabelSmallSize);
    // A cut-off fragment reads as another word: a label that fits at neither size is left out.
    if (!fits(label)) return;
    float luminance = 0.299f * color.r + 0.587f * color.g + 0.114f * color.b;
    // Pure blue has a luminance of 0.114 and gets white ink, yellow 0.886 and gets black. The
    // label takes the image's alpha, so both fade together.
    Uint8 ink = luminance < 0.5f ? 255 : 0;
    SDL_Rect box = intersect(bounds(f), clip);
    if (box.w <= 0 || box.h <= 0) return;
    setClip(box);
    // A mirrored object (a fish swimming back) keeps a label that reads left to right.
    const bool mirrored = f.ex.x * f.ey.y - f.ex.y * f.ey.x > 0;
    float x0 = kPlaceholderLabelMargin, y1 = f.h - kPlaceholderLabelMargin;
    // Dividing by the scales turns the label's pixel size into local units, so the frame maps it
    // back to that same size. v runs from 1 to 0, as for sprites.
    quad(label->texture, f, x0, y1 - label->h / sy, x0 + label->w / sx, y1, mirrored ? 1 : 0, 1,
         mirrored ? 0 : 1, 0, {ink, ink, ink, c.a});
    // The caller set this clip for the whole draw, so it is put back after the label's narrower
    // one.
    setClip(clip);
}

void SceneRenderer::spotlight(SDL_Texture* texture, const Frame& f, SDL_FPoint centre, float radius,
                              SDL_Color color, const SDL_Rect& box) {
    // The picture is dark outside the circle and clear inside it, with a soft edge: a ring of
    // triangles from the circle out past the farthest corner, clipped to the image.
    SDL_FPoint corners[4] = {f.map(0, 0), f.map(0, f.h), f.map(f.w, f.h), f.map(f.w, 0)};
    float far = 0;
    for (auto& p : corners) far = std::max(far, distance(p, centre));
    constexpr int kSegments = 72;
    // The ring is a polygon whose sides dip inside its circle, to the radius times cos(pi / 72).
    // Dividing by that keeps the sides beyond the farthest corner: 1000 becomes about 1001, plus 2
    // pixels to spare.
    float outer = far / std::cos(std::numbers::pi_v<float> / kSegments) + 2;
    radius = std::max(radius, 0.0f);
    // The soft edge is 5% of the radius, held between 2 and 12 pixels: a radius of 100 gives 5,
    // one of 400 gives 12.
    float feather = std::clamp(radius * 0.05f, 2.0f, 12.0f);
    if (radius >= outer) return;  // the whole image is lit
    setClip(box);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    // The three circles must not cross, so the middle one is held within the outer. Alpha rises
    // from 0 at the first to full at the second and stays there; nothing is drawn inside the
    // first, which leaves the scene visible.
    float radii[3] = {radius, std::min(radius + feather, outer), outer};
    Uint8 alphas[3] = {0, color.a, color.a};
    m_vertices.clear();
    m_indices.clear();
    // The last step repeats the first angle, which closes the ring without wrapping the indices:
    // 73 spokes of 3 vertices, 219 in all.
    for (int i = 0; i <= kSegments; ++i) {
        float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kSegments;
        for (int k = 0; k < 3; ++k) {
            SDL_FPoint p{centre.x + radii[k] * std::cos(a), centre.y + radii[k] * std::sin(a)};
            float lx = 0, ly = 0;
            f.unmap(p, lx, ly);
            // Texture coordinates come from the point's place in the image, so the picture stays
            // put while the circle moves. Ring points outside the image get coordinates outside 0
            // to 1; the clip box cuts that part away.
            m_vertices.push_back(
                {p, {color.r, color.g, color.b, alphas[k]}, {lx / f.w, 1 - ly / f.h}});
        }
        if (i == kSegments) break;
        int base = i * 3;
        for (int k = 0; k < 2; ++k) {
            // a0 and a1 lie on this spoke, b0 and b1 on the next, 3 vertices further on. Each of
            // the two bands between the circles takes two triangles.
            int a0 = base + k, a1 = base + k + 1, b0 = base + 3 + k, b1 = base + 3 + k + 1;
            m_indices.insert(m_indices.end(), {a0, b0, b1, a0, b1, a1});
        }
    }
    SDL_RenderGeometry(m_renderer, texture, m_vertices.data(), static_cast<int>(m_vertices.size()),
                       m_indices.data(), static_cast<int>(m_indices.size()));
}

void SceneRenderer::haze(SDL_Texture* texture, const Frame& f, float power, float scroll,
                         SDL_Color color) {
    // Heat haze: horizontal strips pushed sideways along a sine wave that the material's scroll
    // parameters move; the power is the sway as a share of the width.
    constexpr int kStrips = 32;
    // The sway is held to a tenth of the width either way, however large the power.
    float amplitude = std::clamp(power, -0.1f, 0.1f) * f.w;
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    m_vertices.clear();
    m_indices.clear();
    for (int k = 0; k <= kStrips; ++k) {
        float t = static_cast<float>(k) / kStrips;
        float ly = t * f.h;
        // Three full waves over the height. Adding 1 to the scroll gives the same picture again.
        // At 200 units wide with power 0.05 and no scroll, the strip edge a twelfth of the way up
        // is pushed 10 units, the full sway.
        float dx = amplitude * std::sin(2 * std::numbers::pi_v<float> * (3 * t + scroll));
        m_vertices.push_back({f.map(dx, ly), color, {0, 1 - t}});
        m_vertices.push_back({f.map(f.w + dx, ly), color, {1, 1 - t}});
        if (k == kStrips) break;
        int b = k * 2;
        // Two triangles between this pair of left and right vertices and the next pair above it.
        m_indices.insert(m_indices.end(), {b, b + 2, b + 3, b, b + 3, b + 1});
    }
    SDL_RenderGeometry(m_renderer, texture, m_vertices.data(), static_cast<int>(m_vertices.size()),
                       m_indices.data(), static_cast<int>(m_indices.size()));
}

// --- texts ---------------------------------------------------------------------------------------

void SceneRenderer::drawText(Text& text, const Camera* camera, const SDL_Rect& clip) {
    Color color = text.color();
    if (text.text().empty() || color.a <= 0) return;
    Frame f;
    if (!frameOf(text.object(), camera, f)) return;
    float sy = std::hypot(f.ey.x, f.ey.y), sx = std::hypot(f.ex.x, f.ex.y);
    // A text squashed almost flat would be unreadable, and the divisions by sy below need a scale
    // above zero.
    if (sy < 0.01f || sx < 0.01f) return;
    // Laid out in pixels of the rectangle's vertical scale, then mapped onto the rectangle.
    int pixelSize = static_cast<int>(std::lround(text.fontSize() * sy));
    if (pixelSize < 1) return;
    // The wrap width uses the vertical scale too, so lines break by the shape of the rectangle and
    // not by a sideways stretch. With sy = 2 and sx = 1, 100 units wrap at 200 pixels, and that
    // picture is then drawn over 100 pixels.
    int wrap = std::max(1, static_cast<int>(std::lround(f.w * sy)));
    TextEntry* entry = textTexture(text.text(), pixelSize, wrap, text.alignment());
    if (!entry) return;
    float w = entry->w / sy, h = entry->h / sy;
    // Alignments are numbered by rows of three from the upper left, so 5 means column 2, row 1:
    // right, middle. Since local y points up, the top row starts at f.h - h.
    int column = static_cast<int>(text.alignment()) % 3,
        row = static_cast<int>(text.alignment()) / 3;
    float x0 = column == 0 ? 0 : column == 1 ? (f.w - w) / 2 : f.w - w;
    float y0 = row == 0 ? f.h - h : row == 1 ? (f.h - h) / 2 : 0;
    setClip(clip);
    quad(entry->texture, f, x0, y0, x0 + w, y0 + h, 0, 1, 1, 0, toSdl(color));
}

SceneRenderer::TextEntry* SceneRenderer::textTexture(const std::string& text, int pixelSize,
                                                     int wrapWidth, TextAlignment alignment) {
    // The language picks the CJK forms and the line breaks: the same text differs by language.
    const std::string language = textLanguage();
    // Everything that changes the picture is in the key. The text comes last, so slashes in it
    // can't be mistaken for a separator.
    std::string key = language + '/' + std::to_string(pixelSize) + '/' + std::to_string(wrapWidth) +
                      '/' + std::to_string(static_cast<int>(alignment)) + '/' + text;
    auto it = m_texts.find(key);
    if (it == m_texts.end()) {
        TextEntry entry;
        if (m_libraries.fontsReady()) {
            SurfacePtr s = m_fonts.render(text, pixelSize, wrapWidth, alignment, language);
            if (s) {
                entry.texture = SDL_CreateTextureFromSurface(m_renderer, s.get());
                entry.w = s->w;
                entry.h = s->h;
                if (entry.texture) {
                    SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
                    // The surface is kept beside the texture because blitDirect reads its pixels.
                    // m_surfaceOf holds a bare pointer to it, valid as long as the entry in
                    // m_texts lives.
                    entry.surface = std::shared_ptr<SDL_Surface>(s.release(), SDL_FreeSurface);
                    m_surfaceOf[entry.texture] = entry.surface.get();
                }
            }
        }
        // A failed rendering is stored as well, without a texture, so the same text isn't tried
        // again on every draw. Callers get null for it until the entry has gone unused long enough
        // to be evicted.
        it = m_texts.emplace(std::move(key), entry).first;
    }
    it->second.lastUsed = m_frame;
    return it->second.texture ? &it->second : nullptr;
}

void SceneRenderer::evictText() {
    for (auto it = m_texts.begin(); it != m_texts.end();) {
        if (m_frame - it->second.lastUsed > kTextKeepFrames) {
            if (it->second.texture) {
                // Removed before the texture is destroyed: a later texture may get the same
                // address and would otherwise be drawn with this text's freed pixels.
                m_surfaceOf.erase(it->second.texture);
                SDL_DestroyTexture(it->second.texture);
            }
            it = m_texts.erase(it);
        } else {
            ++it;
        }
    }
}

SDL_Surface* SceneRenderer::scaledPicture(const SDL_Texture* sprite, SDL_Surface* source, int w,
                                          int h) {
    ScaledEntry& entry = m_scaled[{sprite, w, h}];
    // Counts frames in a row at this size. Drawn in frames 10, 11 and 12 the count is 1, 2, 3;
    // skipped in 13 and drawn in 14 it starts again at 1. Several draws in one frame count once.
    if (entry.lastUsed + 1 < m_frame) entry.frames = 0;  // not drawn at this size last frame
    if (entry.lastUsed != m_frame) ++entry.frames;
    entry.lastUsed = m_frame;
    // Waiting for a steady size spares an image that is growing or shrinking a new copy for each
    // size it passes through. A copy once made stays in use even after the count restarts, until
    // it is evicted.
    if (!entry.surface && entry.frames >= kStillFrames) entry.surface = shrink(source, w, h);
    return entry.surface.get();
}

void SceneRenderer::evictScaled() {
    std::erase_if(m_scaled,
                  [&](const auto& e) { return m_frame - e.second.lastUsed > kScaledKeepFrames; });
}

SDL_Texture* SceneRenderer::spriteTexture(const std::string& name) {
    SDL_Surface* surface = SpriteStore::instance().get(name);
    auto& entry = m_sprites[name];
    // Rebuilt when the store hands out a different surface for the name, or when there is a
    // surface but no texture was made from it, so a failed creation is tried again at the next
    // draw.
    if (entry.surface != surface || (surface && !entry.texture)) {
        if (entry.texture) {
            // These tables are keyed by the texture's address, which SDL may give to a new
            // texture. All must forget it before it is destroyed, or the new one would inherit the
            // old picture's opacity, pixels and shrunk copies.
            m_opaque.erase(entry.texture);
            m_surfaceOf.erase(entry.texture);
            m_spriteTextures.erase(entry.texture);
            std::erase_if(m_scaled, [&](const auto& e) { return e.first.sprite == entry.texture; });
            SDL_DestroyTexture(entry.texture);
        }
        entry.texture = nullptr;
        // The surface still belongs to the store; here it is only remembered, to draw from and to
        // notice a change. If it is null the texture stays null and drawImage falls back to the
        // placeholder.
        entry.surface = surface;
        if (surface) {
            entry.texture = SDL_CreateTextureFromSurface(m_renderer, surface);
            if (entry.texture) {
                SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
                // A graphics card's renderer shrinks the pictures (made at twice the design size)
                // by filtering, as the software path does with its shrunk copies.
                SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
                m_spriteTextures.insert(entry.texture);
                if (isOpaque(surface)) m_opaque.insert(entry.texture);
                // The direct path reads alpha from the top byte of each pixel, so only this format
                // qualifies. Sprites in other formats are drawn by the renderer from their
                // texture.
                if (surface->format->format == SDL_PIXELFORMAT_ARGB8888)
                    m_surfaceOf[entry.texture] = surface;
            }
        }
    }
    return entry.texture;
}

}  // namespace rt::sdl
