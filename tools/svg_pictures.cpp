// Interface pictures: SVG sources turned into PNG pictures with librsvg and cairo.
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <memory>

#include "make_content.h"

namespace tools {

namespace {

// Lets unique_ptr drop the GObject reference when a later step of renderSvg throws BuildError.
struct HandleDeleter {
    void operator()(RsvgHandle* h) const { g_object_unref(h); }
};
struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// The largest picture a source may ask for, so that a mistyped size cannot eat the machine.
constexpr double kMaxSide = 4096;

// Cairo hands over the encoded PNG in pieces, in order; each is appended to the rt::Bytes that
// `closure` points to, so the caller must pass that type.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<rt::Bytes*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

rt::Bytes renderSvg(const std::filesystem::path& file, std::string_view text, double scale) {
    GError* error = nullptr;
    std::unique_ptr<RsvgHandle, HandleDeleter> handle(rsvg_handle_new_from_data(
        reinterpret_cast<const guint8*>(text.data()), gsize(text.size()), &error));
    if (!handle) {
        // The message belongs to the GError, so it is copied before the error is freed.
        std::string why = error ? error->message : "unreadable";
        if (error) g_error_free(error);
        throw BuildError(file.string() + ": not a usable SVG picture: " + why);
    }
    gdouble w = 0, h = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &w, &h) || w <= 0 || h <= 0)
        throw BuildError(file.string() + ": the picture needs a width and a height in pixels");
    // Each side is rounded on its own: 24.3 x 10 at scale 2 gives 48.6 x 20, drawn as 49 x 20.
    const int pw = int(std::lround(w * scale)), ph = int(std::lround(h * scale));
    // At scale 2 a side of 2048 gives 4096 and still passes; one of 0.2 rounds to 0 and is
    // refused.
    if (pw < 1 || ph < 1 || pw > kMaxSide || ph > kMaxSide)
        throw BuildError(file.string() + ": " + std::to_string(pw) + " x " + std::to_string(ph) +
                         " pixels is not a usable picture size");
    // A new ARGB32 surface starts fully transparent, so whatever the picture leaves unpainted
    // stays transparent in the PNG.
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph));
    // Cairo reports a failed creation through the surface's status, not by a null pointer.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        throw BuildError(file.string() + ": cannot make a picture surface");
    std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
    // The viewport covers the whole surface, which is what applies `scale` to the drawing.
    const RsvgRectangle viewport{0, 0, double(pw), double(ph)};
    if (!rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &error)) {
        std::string why = error ? error->message : "unknown failure";
        if (error) g_error_free(error);
        throw BuildError(file.string() + ": cannot be drawn: " + why);
    }
    cairo_surface_flush(surface.get());
    rt::Bytes png;
    if (cairo_surface_write_to_png_stream(surface.get(), appendBytes, &png) !=
        CAIRO_STATUS_SUCCESS)
        throw BuildError(file.string() + ": cannot be encoded as PNG");
    return png;
}

}  // namespace tools
