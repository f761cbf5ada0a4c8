/*
 * Fits a camera and a canvas, each at its start, to a screen whose shape differs from the design
 * size. For the camera, fit compares the two aspects and either enlarges the orthographic size,
 * leaves the view alone, or has setCameraRatio cut the viewport down to the design shape, with an
 * optional second camera colouring the bars. The canvas only has its width-or-height match
 * adjusted. Both log an error and stop when the component they need is absent, so fit can count on
 * thisCamera being set.
 */
#include "shell/ScreenFiter.h"

#include "platform/log.h"
#include "platform/world.h"

namespace game {

namespace {

/// The screen's width over its height.
float screenAspect(const rt::World& world) {
    const rt::Screen& screen = rt::Screen::of(world);
    return float(screen.width()) / float(screen.height());
}

}  // namespace

void ScreenFiter::describe(rt::TypeBuilder<ScreenFiter>& t) {
    t.field("devWidth", &ScreenFiter::devWidth)
        .field("devHeight", &ScreenFiter::devHeight)
        .field("referencePixelsPreUnit", &ScreenFiter::referencePixelsPreUnit)
        .field("edgeRendering", &ScreenFiter::edgeRendering)
        .field("edgeColor", &ScreenFiter::edgeColor)
        .field("showEdgeOnTopAndBottom", &ScreenFiter::showEdgeOnTopAndBottom)
        .field("showEdgeOnLeftAndRight", &ScreenFiter::showEdgeOnLeftAndRight);
}

void ScreenFiter::start() {
    thisCamera = object().getComponent<rt::Camera>();
    if (!thisCamera) {
        rt::log::contentError("main scene", object().path(), "ScreenFiter",
                              "no camera on this object to fit");
        return;
    }
    // Taken before the first fit, because later calculations start from these values and not from
    // an already fitted camera.
    originViewPort = thisCamera->viewport();
    originOrthographic = thisCamera->orthographicSize();
    if (edgeRendering) {
        rt::Object* edge = world().createObject("Edge Camera");
        auto* cam = edge->addComponent<rt::Camera>();
        // With an empty culling mask this camera draws no objects and only clears to the edge
        // colour; the low depth puts it before cameras of higher depth.
        cam->setCullingMask(0);
        cam->setClearMode(rt::CameraClear::SolidColor);
        cam->setClearColor(edgeColor);
        cam->setDepth(-100);
        edgeCamera = cam;
    }
    fit();
}

void ScreenFiter::showEdge(bool shown) {
    // Does nothing when no edge camera was made, so fit can call it in either case.
    if (rt::Camera* cam = edgeCamera.get()) cam->object().setActive(shown);
}

void ScreenFiter::fit() {
    const rt::Screen& screen = rt::Screen::of(world());
    currentWidth = screen.width();
    const float a = devWidth / devHeight;
    const float c = screenAspect(world());
    if (c <= a) {
        if (!(edgeRendering && showEdgeOnTopAndBottom)) {
            // Keeps the design width in view and lets the height grow. For a 720 x 1280 design at
            // 100 pixels per unit on a 1080 x 2400 screen: 2400 / 1.5 / 100 * 0.5 = 8, against 6.4
            // for the design itself.
            thisCamera->setOrthographicSize(float(screen.height()) /
                                            (float(screen.width()) / devWidth) /
                                            referencePixelsPreUnit * 0.5f);
            thisCamera->setViewport(originViewPort);
            if (edgeRendering) showEdge(false);
            return;
        }
    } else if (edgeRendering && !showEdgeOnLeftAndRight) {
        showEdge(false);
        return;
    }
    // Without an edge camera the viewport is narrowed all the same, so that the game keeps its
    // shape; outside it the screen keeps whatever was drawn there.
    showEdge(true);
    // The viewport is in fractions of the screen, so the design aspect is divided by the screen's:
    // 0.5625 on a 0.75 screen gives 0.75.
    setCameraRatio(a / c);
}

void ScreenFiter::setCameraRatio(float w) {
    thisCamera->setOrthographicSize(originOrthographic);
    const rt::Rect& v = originViewPort;
    const float aHeight = v.w * (1 / w);
    const rt::Rect fitWidth{v.x, v.y + (v.h - aHeight) / 2, v.w, aHeight};
    const float bWidth = v.h * w;
    const rt::Rect fitHeight{v.x + (v.w - bWidth) / 2, v.y, bWidth, v.h};
    // A hair of rounding is allowed: the candidate that matches an edge of the viewport fits.
    auto fits = [&v](const rt::Rect& r) { return r.w <= v.w + 1e-5f && r.h <= v.h + 1e-5f; };
    rt::Rect chosen;
    // Tries the larger candidate first and takes the other if it overflows. With a full viewport
    // and w = 0.75, fitWidth is 1 x 1.333 and too tall, so fitHeight is chosen: 0.75 wide,
    // starting at x = 0.125.
    if (fitWidth.w >= fitHeight.w && fitWidth.h >= fitHeight.h)
        chosen = fits(fitWidth) ? fitWidth : fitHeight;
    else
        chosen = fits(fitHeight) ? fitHeight : fitWidth;
    thisCamera->setViewport(chosen);
}

void UIFiter::describe(rt::TypeBuilder<UIFiter>& t) {
    t.field("devWidth", &UIFiter::devWidth).field("devHeight", &UIFiter::devHeight);
}

void UIFiter::start() {
    canvasScaler = object().getComponent<rt::CanvasScaler>();
    if (!canvasScaler) {
        rt::log::contentError("main scene", object().path(), "UIFiter",
                              "no canvas scaler on this canvas to fit");
        return;
    }
    matchValue = canvasScaler->matchWidthOrHeight();
    const float a = devWidth / devHeight;
    const float c = screenAspect(world());
    if (c < a)
        canvasScaler->setMatchWidthOrHeight(matchValue);
    else if (c > a)
        canvasScaler->setMatchWidthOrHeight(1 - matchValue);
}

}  // namespace game
