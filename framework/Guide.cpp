/*
 * Lights one interface element through a circle in the mask by writing a centre and a radius to
 * the mask's material. p1() and p2() look up an image by name, store it in `target` and run
 * change(), which aims the tap forwarding, measures the target and opens the circle; update() then
 * closes it. `corners` holds the target first and the canvas after it, so the target must be fully
 * measured before the second fill.
 */
#include "framework/Guide.h"

#include <algorithm>
#include <string>

#include "framework/EventPermeate.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace game {

void Guide::describe(rt::TypeBuilder<Guide>& t) {
    t.field("target", &Guide::target)
        .action("p1", &Guide::p1)
        .action("p2", &Guide::p2)
        .action("change", &Guide::change);
}

void Guide::p1() {
    spotlight("tipButton");
}

void Guide::p2() {
    spotlight("Button3");
}

void Guide::spotlight(const char* name) {
    rt::Object* lit = world().find(name);
    rt::Image* image = lit ? lit->getComponent<rt::Image>() : nullptr;
    if (!image) {
        rt::log::contentError(
            "level", object().path(), "target",
            std::string("no shown object \"") + name + "\" with an image to put the spotlight on");
        // `target` is left as it was and change() does not run, so an earlier spotlight stays in
        // place.
        return;
    }
    target = image;
    change();
}

rt::Vec2 Guide::toCanvas(const rt::Object& canvas, const rt::Camera* camera, rt::Vec3 world) const {
    // Through the screen, so that a canvas drawn by a camera converts as well as an overlay one
    // (whose world space is the screen's).
    rt::Vec2 local;
    rt::screenPointToLocalPointInRectangle(canvas, rt::worldToScreenPoint(camera, world), camera,
                                           local);
    return local;
}

void Guide::change() {
    rt::Image* lit = target.get();
    if (!lit) {
        rt::log::contentError("level", object().path(), "target", "no element to spotlight");
        return;
    }
    // Set before the canvas is checked, so taps go to the new target even when the circle cannot
    // be placed.
    if (auto* permeate = object().getComponent<EventPermeate>())
        permeate->target = &lit->object();
    else
        rt::log::contentError("main scene", object().path(), "EventPermeate",
                              "the spotlight mask passes no taps on without an EventPermeate");

    rt::Object* canvasObject = world().find("Canvas");
    auto* canvas = canvasObject ? canvasObject->getComponent<rt::Canvas>() : nullptr;
    auto* mask = object().getComponent<rt::Image>();
    if (!canvas || !mask) {
        // One message covers both cases; when canvas and image are both missing, only the canvas
        // is reported.
        rt::log::contentError("main scene", object().path(), canvas ? "Image" : "Canvas",
                              canvas ? "the spotlight mask has no image"
                                     : "no shown \"Canvas\" to place the spotlight in");
        return;
    }
    const rt::Camera* camera = canvas->eventCamera();

    lit->object().worldCorners(corners);
    const rt::Vec2 lowerLeft = toCanvas(*canvasObject, camera, corners[0]);
    const rt::Vec2 upperRight = toCanvas(*canvasObject, camera, corners[2]);
    // Half the diagonal, so the circle reaches the target's corners: a target of 60 by 80 canvas
    // units gives 50.
    diameter = (upperRight - lowerLeft).length() / 2;
    const rt::Vec3 middle{corners[0].x + (corners[3].x - corners[0].x) / 2,
                          corners[0].y + (corners[1].y - corners[0].y) / 2, 0};
    const rt::Vec2 centre = toCanvas(*canvasObject, camera, middle);

    material = &mask->material();
    // `material` is a raw pointer, so its image is remembered with it and update() can tell when
    // the pointer must no longer be used.
    m_materialOwner = mask;
    material->setVector("_Center", {centre.x, centre.y, 0, 0});

    // Open the circle past the farthest screen corner: the whole screen is lit, and the circle
    // closes from there onto the target.
    canvasObject->worldCorners(corners);
    // On an 800 by 600 canvas with the circle at its middle, each corner is 500 away, so a radius
    // of 50 left by the last spotlight rises to 500.
    for (const rt::Vec3& corner : corners)
        current = std::max(current, (toCanvas(*canvasObject, camera, corner) - centre).length());
    material->setFloat("_Silder", current);
}

void Guide::update() {
    // Nothing to animate until change() has run to its end once.
    if (!materialAlive()) return;
    // A smoothing time of 0: the circle closes onto the target on the first frame.
    const float next = rt::smoothDamp(current, diameter, yVelocity, 0, world().deltaTime());
    if (next == current) return;
    current = next;
    material->setFloat("_Silder", current);
}

}  // namespace game
