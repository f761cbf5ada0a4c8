// Interface widgets: screen, cameras, canvases, images, texts, buttons and the scroll view.
#include "platform/widgets.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cmath>
#include <utility>

#include "platform/input_field.h"
#include "platform/animation.h"
#include "platform/log.h"
#include "platform/overlap.h"

namespace rt {

// --- screen --------------------------------------------------------------------------------------

void Screen::setSize(int width, int height) {
    // At least one pixel each way, since gameArea() and others divide by the height.
    m_width = std::max(1, width);
    m_height = std::max(1, height);
}

// The smaller of the two ratios, so that the whole design resolution fits on the screen: at twice
// the design width but only 1.5 times its height the result is 1.5.
float Screen::designScale() const {
    return std::min(static_cast<float>(m_width) / kDesignResolution.x,
                    static_cast<float>(m_height) / kDesignResolution.y);
}

void Screen::setReservedBottom(float pixels) {
    // Written so that a NaN, for which the comparison is false, also becomes 0.
    m_reservedBottom = pixels > 0 ? pixels : 0;
}

float Screen::reservedBottom() const {
    // Capped on reading and not on setting, because the screen may change its size later. At least
    // one pixel of height is left for the game area.
    return std::min(m_reservedBottom, static_cast<float>(m_height) - 1);
}

Rect Screen::gameArea() const {
    const float reserved = reservedBottom();
    const float height = static_cast<float>(m_height) - reserved;
    // The whole screen's picture, shrunk to fit above the strip: it keeps the screen's shape, so
    // that the game shows exactly what it shows without the strip (a wider area would uncover
    // more of the scene at the sides, such as the edge of the next room).
    const float width = static_cast<float>(m_width) * height / static_cast<float>(m_height);
    // Centred sideways above the strip: a 1000 x 500 screen with 100 reserved gives a height of
    // 400, a width of 800 and the origin (100, 100).
    return {(static_cast<float>(m_width) - width) / 2, reserved, width, height};
}

// A world without a Screen system gets a default-built one, shared by all such worlds, so callers
// need no null check.
const Screen& Screen::of(const World& world) {
    static const Screen design;
    const Screen* s = world.findSystem<Screen>();
    return s ? *s : design;
}

// --- material ------------------------------------------------------------------------------------

float Material::getFloat(std::string_view parameter) const {
    // A parameter that was never set reads as 0; hasFloat tells that apart from a stored 0.
    auto it = m_floats.find(parameter);
    return it == m_floats.end() ? 0.0f : it->second;
}

void Material::setFloat(std::string_view parameter, float value) {
    auto it = m_floats.find(parameter);
    if (it == m_floats.end())
        m_floats.emplace(std::string(parameter), value);
    else
        it->second = value;
}

Vec4 Material::getVector(std::string_view parameter) const {
    // Reads as a default Vec4 when unset; hasVector tells the difference.
    auto it = m_vectors.find(parameter);
    return it == m_vectors.end() ? Vec4{} : it->second;
}

void Material::setVector(std::string_view parameter, Vec4 value) {
    auto it = m_vectors.find(parameter);
    if (it == m_vectors.end())
        m_vectors.emplace(std::string(parameter), value);
    else
        it->second = value;
}

bool Material::hasFloat(std::string_view parameter) const {
    return m_floats.find(parameter) != m_floats.end();
}

bool Material::hasVector(std::string_view parameter) const {
    return m_vectors.find(parameter) != m_vectors.end();
}

namespace {
// Named materials per world. Entries are weak: a material lives as long as an image uses it.
std::map<std::pair<const World*, std::string>, std::weak_ptr<Material>>& materialTable() {
    static std::map<std::pair<const World*, std::string>, std::weak_ptr<Material>> table;
    return table;
}

std::shared_ptr<Material> sharedMaterial(const World& world, const std::string& name) {
    auto& table = materialTable();
    // Creates an empty entry for a new name. The reference stays valid while other entries are
    // erased below, as std::map does not move its nodes.
    auto& slot = table[{&world, name}];
    auto m = slot.lock();
    if (!m) {
        // The table holds no share of its own, so the caller must keep the returned pointer. While
        // it does, every request for this name in this world gets the same material.
        m = std::make_shared<Material>(name);
        slot = m;
    }
    // Drop entries whose materials are gone, so the table stays as small as the live set.
    for (auto it = table.begin(); it != table.end();)
        it = it->second.expired() ? table.erase(it) : std::next(it);
    return m;
}
}  // namespace

// --- camera --------------------------------------------------------------------------------------

void Camera::describe(TypeBuilder<Camera>& t) {
    t.field("orthographicSize", &Camera::m_orthographicSize)
        .field("viewport", &Camera::m_viewport)
        .field("depth", &Camera::m_depth)
        .field("clearColor", &Camera::m_clearColor)
        .field("clearMode", &Camera::m_clearMode)
        .field("cullingMask", &Camera::m_cullingMask);
}

// The viewport is given in fractions of the game area, not of the whole screen, so a reserved
// strip moves and shrinks the camera's picture too.
Rect Camera::pixelRect() const {
    const Rect a = Screen::of(world()).gameArea();
    return {a.x + m_viewport.x * a.w, a.y + m_viewport.y * a.h, m_viewport.w * a.w,
            m_viewport.h * a.h};
}

// orthographicSize is half the visible height, hence the factor 2: a size of 5 on 1000 pixels
// gives 0.01 units per pixel. A viewport without height gives 0, which worldToScreenPoint tests
// before dividing.
float Camera::unitsPerPixel() const {
    Rect r = pixelRect();
    return r.h > 0 ? 2 * m_orthographicSize / r.h : 0.0f;
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    Vec3 local = object().inverseTransformPoint(world);
    Rect r = pixelRect();
    float upp = unitsPerPixel();
    if (upp <= 0) return {r.x, r.y, local.z};
    // The camera's local origin lies at the centre of its viewport. At 0.01 units per pixel a
    // point 2 units to the right lands 200 pixels right of the centre. The z value is the depth in
    // the camera's space, which screenToWorldPoint takes back.
    return {r.x + r.w / 2 + local.x / upp, r.y + r.h / 2 + local.y / upp, local.z};
}

// The inverse of worldToScreenPoint: z is the distance in front of the camera, in its local space,
// and not a screen value.
Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
    Rect r = pixelRect();
    float upp = unitsPerPixel();
    Vec3 local{(screen.x - r.x - r.w / 2) * upp, (screen.y - r.y - r.h / 2) * upp, screen.z};
    return object().transformPoint(local);
}

Vec3 Camera::forward() const {
    Vec3 f = object().localToWorld().applyVector({0, 0, 1});
    float len = f.length();
    // A camera scaled to nothing has no direction of its own, so the world's z axis stands in and
    // callers get a unit vector.
    return len > 0 ? f / len : Vec3{0, 0, 1};
}

// --- canvas scaler and canvas --------------------------------------------------------------------

void CanvasScaler::describe(TypeBuilder<CanvasScaler>& t) {
    t.field("referenceResolution", &CanvasScaler::m_referenceResolution)
        .field("matchWidthOrHeight", &CanvasScaler::m_match);
}

float CanvasScaler::scaleFactorFor(Vec2 pixels) const {
    // The logarithms below need positive ratios; without them the scale is neutral.
    if (m_referenceResolution.x <= 0 || m_referenceResolution.y <= 0 || pixels.x <= 0 ||
        pixels.y <= 0)
        return 1;
    // Blend the two ratios in log space, so that a match of 0.5 treats growth in width and in
    // height alike.
    float logWidth = std::log2(pixels.x / m_referenceResolution.x);
    float logHeight = std::log2(pixels.y / m_referenceResolution.y);
    float m = clamp01(m_match);
    // A match of 0 follows the width and 1 the height. At twice the reference width and the same
    // height, the logs are 1 and 0, so a match of 0.5 gives 2^0.5, about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * m);
}

const std::vector<std::pair<std::string_view, CanvasRenderMode>>& detail::canvasRenderModeNames() {
    static const std::vector<std::pair<std::string_view, CanvasRenderMode>> names = {
        {"overlay", CanvasRenderMode::Overlay}, {"camera", CanvasRenderMode::Camera}};
    return names;
}

const std::vector<std::pair<std::string_view, CameraClear>>& detail::cameraClearNames() {
    static const std::vector<std::pair<std::string_view, CameraClear>> names = {
        {"solidColor", CameraClear::SolidColor},
        {"depthOnly", CameraClear::DepthOnly},
        {"nothing", CameraClear::Nothing}};
    return names;
}

const std::vector<std::pair<std::string_view, TextAlignment>>& detail::textAlignmentNames() {
    static const std::vector<std::pair<std::string_view, TextAlignment>> names = {
        {"upperLeft", TextAlignment::UpperLeft},       {"upperCenter", TextAlignment::UpperCenter},
        {"upperRight", TextAlignment::UpperRight},     {"middleLeft", TextAlignment::MiddleLeft},
        {"middleCenter", TextAlignment::MiddleCenter}, {"middleRight", TextAlignment::MiddleRight},
        {"lowerLeft", TextAlignment::LowerLeft},       {"lowerCenter", TextAlignment::LowerCenter},
        {"lowerRight", TextAlignment::LowerRight}};
    return names;
}

void Canvas::describe(TypeBuilder<Canvas>& t) {
    t.field("renderMode", &Canvas::m_renderMode)
        .field("worldCamera", &Canvas::m_worldCamera)
        .field("planeDistance", &Canvas::m_planeDistance)
        .field("sortingOrder", &Canvas::m_sortingOrder);
}

// Null means that the canvas works in screen pixels. That covers the overlay mode as well as a
// camera canvas whose camera is absent, gone or inactive.
Camera* Canvas::eventCamera() const {
    if (m_renderMode != CanvasRenderMode::Camera) return nullptr;
    Camera* c = m_worldCamera.get();
    return (c && c->isActiveAndEnabled()) ? c : nullptr;
}

float Canvas::scaleFactor() const {
    auto* scaler = object().getComponent<CanvasScaler>();
    // Without an enabled scaler one design unit is one pixel, whether or not a strip is reserved.
    if (!scaler || !scaler->enabled()) return 1;
    // The scale follows the whole screen; a camera canvas then fills its camera's viewport.
    // While a strip of the screen is reserved, the interface is drawn smaller by the share of
    // the height it keeps, so that it keeps its size in design units and fits above the strip
    // as the camera's picture does.
    const Screen& screen = Screen::of(world());
    // With 200 of 1000 pixels reserved, the scaler's result is multiplied by 0.8.
    return scaler->scaleFactorFor(screen.size()) * screen.gameArea().h /
           static_cast<float>(screen.height());
}

Vec2 Canvas::size() const {
    return object().rectSize();
}

// Fits the root canvas to the screen or to its camera's viewport. Size, scale, rotation and
// position are worked out first and then written where they differ, so a repeated call with
// nothing changed leaves the object alone.
void Canvas::applyLayout() {
    Object& o = object();
    // A canvas inside another one is laid out by its parent like any rectangle.
    if (rootCanvasOf(o) != this) return;
    if (!o.hasRect()) o.makeRect();
    float scale = scaleFactor();
    Vec2 pixels;
    Vec3 position;
    Vec3 euler;
    float worldScale = scale;
    if (Camera* cam = eventCamera()) {
        Rect r = cam->pixelRect();
        pixels = {r.w, r.h};
        Object& co = cam->object();
        // Centre of the viewport, planeDistance in front of the camera.
        Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
        // The plane distance is passed as z, since screenToWorldPoint reads z as the distance from
        // the camera.
        position = cam->screenToWorldPoint({centre.x, centre.y, m_planeDistance});
        euler = co.localEulerAngles();
        // One design unit covers `scale` pixels, and each pixel covers unitsPerPixel() world
        // units: 2 pixels at 0.01 make a scale of 0.02.
        worldScale = cam->unitsPerPixel() * scale;
    } else {
        const Rect area = Screen::of(world()).gameArea();
        pixels = {area.w, area.h};
        // An overlay canvas uses pixels as world units, which is why the conversions further down
        // treat screen and world points alike when there is no camera.
        position = {area.x + area.w / 2, area.y + area.h / 2, 0};
    }
    // The size in design units. 1920 x 1080 pixels at a scale of 2 give a canvas of 960 x 540,
    // which the object's scale brings back to the full pixel size.
    Vec2 size = pixels / scale;
    const RectLayout& layout = o.rectLayout();
    // With both anchors at one point the size delta alone decides the size.
    if (layout.anchorMin != Vec2{0.5f, 0.5f} || layout.anchorMax != Vec2{0.5f, 0.5f})
        o.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    if (layout.pivot != Vec2{0.5f, 0.5f}) o.setPivot({0.5f, 0.5f});
    if (layout.sizeDelta != size) o.setSizeDelta(size);
    if (o.localEulerAngles() != euler) o.setLocalEulerAngles(euler);
    Vec3 s{worldScale, worldScale, worldScale};
    if (o.localScale() != s) o.setLocalScale(s);
    // Compared last, when anchors, pivot and scale are in place. The tolerance keeps rounding in
    // the transforms from causing a new write on each call.
    if ((o.position() - position).length() > 1e-4f) o.setPosition(position);
}

Canvas* Canvas::rootCanvasOf(const Object& object) {
    Canvas* found = nullptr;
    // Walks up to the top without stopping at a hit, so the outermost active canvas wins. Inactive
    // ones are passed over.
    for (const Object* o = &object; o; o = o->parent())
        if (auto* c = o->getComponent<Canvas>(); c && c->isActiveAndEnabled()) found = c;
    return found;
}

// --- graphics ------------------------------------------------------------------------------------

void Graphic::describe(TypeBuilder<Graphic>& t) {
    t.field("color", &Graphic::m_color).field("raycastTarget", &Graphic::m_raycastTarget);
}

namespace {
// One lookup for all images; it is empty until setSpriteSizeLookup is called, and setNativeSize
// does nothing until then.
Image::SpriteSizeLookup& spriteSizeLookup() {
    static Image::SpriteSizeLookup lookup;
    return lookup;
}
}  // namespace

void Image::setSpriteSizeLookup(SpriteSizeLookup lookup) {
    spriteSizeLookup() = std::move(lookup);
}

void Image::describe(TypeBuilder<Image>& t) {
    t.field("sprite", &Image::m_sprite)
        .field("fillAmount", &Image::m_fillAmount)
        .field("material", &Image::m_materialName)
        .field("label", &Image::m_label)
        .field("plain", &Image::m_plain);
}

std::string Image::placeholderLabel() const {
    // A plain image has no label at all, even if one was given.
    if (m_plain) return {};
    if (!m_label.empty()) return m_label;
    const std::string& name = object().name();
    // The prefix goes only when an upper-case letter follows: "itemSword" becomes "Sword", while
    // "items" and "item" stay whole.
    for (std::string_view prefix : {"item", "sn"})
        if (name.size() > prefix.size() && name.starts_with(prefix) &&
            std::isupper(static_cast<unsigned char>(name[prefix.size()])))
            return name.substr(prefix.size());
    return name;
}

void Image::setNativeSize() {
    auto& lookup = spriteSizeLookup();
    if (!lookup || m_sprite.empty()) return;
    std::optional<Vec2> size = lookup(m_sprite);
    // An unknown sprite leaves the rectangle as it was.
    if (!size) return;
    Object& o = object();
    if (!o.hasRect()) o.makeRect();
    Vec2 anchor = o.rectLayout().anchorMin;
    // Brings both anchors to the lower one, so that the rectangle no longer stretches with its
    // parent and the size delta below is its full size.
    o.setAnchors(anchor, anchor);
    o.setSizeDelta(*size);
}

Material& Image::material() {
    // Made on first use and then kept. An image without a material name gets one of its own, so
    // changing its parameters affects no other image; a named one is shared with the world's other
    // images of that name.
    if (!m_material) {
        m_material = m_materialName.empty() ? std::make_shared<Material>()
                                            : sharedMaterial(world(), m_materialName);
    }
    return *m_material;
}

void Image::setMaterial(std::string name) {
    m_materialName = std::move(name);
    // Drops this image's share, so that the next material() call looks up the new name. The old
    // material lives on if another image still holds it.
    m_material.reset();
}

void Text::describe(TypeBuilder<Text>& t) {
    t.field("text", &Text::m_text)
        .field("font", &Text::m_font)
        .field("fontSize", &Text::m_fontSize)
        .field("alignment", &Text::m_alignment);
}

// --- button --------------------------------------------------------------------------------------

std::string FieldCodec<ActionBinding>::check(const nlohmann::json& v) {
    // Returns the complaint as text, or an empty string when the binding is well formed. read()
    // relies on this: it takes the target and action without testing for them.
    if (!v.is_object()) return "expected " + kind() + ", got " + jsonExcerpt(v);
    int arguments = 0;
    for (auto& [key, value] : v.items()) {
        if (key == "target" || key == "action" || key == "component") {
            if (!value.is_string() || value.get<std::string>().empty())
                return "'" + key + "' must be a non-empty string";
        } else if (key == "string") {
            if (!value.is_string()) return "'string' must be a string";
            ++arguments;
        } else if (key == "int") {
            if (!value.is_number_integer()) return "'int' must be an integer";
            // A JSON integer may be wider than int, and read() converts it to int.
            if (!detail::isInt(value)) return "'int' " + value.dump() + " is out of range";
            ++arguments;
        } else if (key == "sender") {
            if (value != true) return "'sender' must be true";
            ++arguments;
        } else {
            return "unknown key '" + key + "' in a binding";
        }
    }
    if (!v.contains("target")) return "a binding needs a \"target\"";
    if (!v.contains("action")) return "a binding needs an \"action\"";
    // An action is called with a single argument shape, so two of these keys would be ambiguous.
    if (arguments > 1) return "a binding takes at most one of \"string\", \"int\" and \"sender\"";
    return {};
}

void FieldCodec<ActionBinding>::references(const nlohmann::json& v,
                                           std::vector<std::string>& paths) {
    if (v.is_object() && v.contains("target") && v["target"].is_string())
        paths.push_back(v["target"].get<std::string>());
}

namespace {
// The component of `target` that a binding calls: the named type, or the first component that
// publishes the action.
Component* bindingComponent(const Object& target, const std::string& type,
                            const std::string& action) {
    // A named type is returned even if it lacks the action; read() reports that case separately.
    if (!type.empty()) return target.getComponent(type);
    for (auto& c : target.components())
        if (hasAction(*c, action)) return c.get();
    return nullptr;
}
}  // namespace

void FieldCodec<ActionBinding>::read(const nlohmann::json& v, ActionBinding& out,
                                     const FieldContext& ctx) {
    // A binding that does not fit is logged here, where the file and field are known, and left
    // empty, so that clicks skip it.
    out = {};
    ActionBinding b;
    std::string path = v.at("target").get<std::string>();
    b.component = v.value("component", std::string());
    b.action = v.at("action").get<std::string>();
    if (v.contains("string")) {
        b.shape = ArgShape::String;
        b.text = v["string"].get<std::string>();
    } else if (v.contains("int")) {
        b.shape = ArgShape::Int;
        b.number = v["int"].get<int>();
    } else if (v.contains("sender")) {
        b.shape = ArgShape::Object;
    }
    // Resolved once at load. From then on the binding holds a reference to the object, not its
    // path.
    Object* target = ctx.resolve(path);
    if (!target) {
        ctx.error("binding target '" + path + "' not found");
        return;
    }
    // Found here only to check the binding. The component is not stored, so callBinding looks it
    // up again at each click.
    Component* c = bindingComponent(*target, b.component, b.action);
    if (!c) {
        ctx.error("'" + path + "' has no " +
                  (b.component.empty() ? "component with action '" + b.action + "'" : b.component));
        return;
    }
    const ActionInfo* info = c->typeInfo().action(b.action);
    if (!info) {
        ctx.error("no action '" + b.action + "' on " + c->typeInfo().name);
        return;
    }
    // The shapes must match exactly; for instance, an action that takes an int is not accepted
    // with a string.
    if (info->shape != b.shape) {
        ctx.error("action '" + b.action + "' takes " + std::string(argShapeName(info->shape)) +
                  ", the binding gives " + std::string(argShapeName(b.shape)));
        return;
    }
    b.target = target;
    // Reached only when every check has passed, so a binding with an action name also had a valid
    // target when it was loaded.
    out = std::move(b);
}

void Button::describe(TypeBuilder<Button>& t) {
    t.field("interactable", &Button::m_interactable).field("onClick", &Button::m_onClick);
}

void Button::addListener(Component& owner, std::function<void()> listener) {
    assert(listener && "a button listener needs a function");
    // One of the two owner slots is filled, depending on the overload. press() uses it to skip
    // listeners whose owner is gone, so a listener may capture its owner without removing itself
    // first.
    m_listeners.push_back({nullptr, Ref<Component>(&owner), std::move(listener)});
}

void Button::addListener(Object& owner, std::function<void()> listener) {
    assert(listener && "a button listener needs a function");
    m_listeners.push_back({Ref<Object>(&owner), nullptr, std::move(listener)});
}

void Button::removeAllListeners() {
    m_listeners.clear();
}

void Button::callBinding(const ActionBinding& b) {
    if (b.action.empty()) return;  // left out when it was loaded (and logged then)
    std::string context = object().path() + ": Button.onClick";
    Object* target = b.target.get();
    if (!target) {
        log::contentError({}, object().path(), "Button.onClick",
                          "the target of '" + b.action + "' is gone");
        return;
    }
    // The same choice as at load: the named type, or the first component that has the action now.
    Component* c = bindingComponent(*target, b.component, b.action);
    if (!c) {
        log::contentError({}, object().path(), "Button.onClick",
                          "'" + target->path() + "' has no component for '" + b.action + "'");
        return;
    }
    ActionArgs args;
    args.shape = b.shape;
    args.text = b.text;
    args.number = b.number;
    // For the "sender" shape the button's own object is the argument.
    if (b.shape == ArgShape::Object) args.sender = &object();
    callAction(*c, b.action, args, context);
}

namespace {
// Destroyed this frame, itself or with an object above it.
bool beingDestroyed(const Object& o) {
    // Checks the parents too, as a destroyed ancestor takes the object with it.
    for (const Object* p = &o; p; p = p->parent())
        if (p->destroyPending()) return true;
    return false;
}
}  // namespace

void Button::press() {
    // Copies, so that a listener may add or remove listeners (or destroy this button).
    auto self = sharedSelf();
    auto bindings = m_onClick;
    auto listeners = m_listeners;
    for (auto& b : bindings) callBinding(b);
    for (auto& l : listeners) {
        // A dead component reference leaves both slots null, which makes the owner null and skips
        // the listener.
        Object* ownerObject = l.ownerComponent ? &l.ownerComponent->object() : l.ownerObject.get();
        if (!ownerObject || beingDestroyed(*ownerObject)) continue;
        // The component can be on its way out while its object stays.
        if (l.ownerComponent && l.ownerComponent->destroyPending()) continue;
        try {
            l.call();
        } catch (const std::exception& ex) {
            // A listener that throws is logged and the remaining ones still run.
            log::error("button listener on '" + object().path() + "' failed: " + ex.what());
        }
    }
}

void Button::activate(const PointerEvent& event) {
    // Tested at the time of the click, so a button disabled between press and release does not
    // fire.
    if (!m_interactable || !isActiveAndEnabled()) return;
    // One press, one activation: a click handed on as a submit and then as a click fires once.
    if (event.pressId != 0) {
        if (event.pressId == m_lastPressFired) return;
        // Recorded before the listeners run, so that one that hands the same event back does not
        // fire the button twice. Events with press id 0 belong to no press and are not filtered.
        m_lastPressFired = event.pressId;
    }
    press();
}

void Button::onPointerDown(PointerEvent&) {
    m_pressed = m_interactable;
}
void Button::onPointerUp(PointerEvent&) {
    m_pressed = false;
}
void Button::onPointerClick(PointerEvent& event) {
    activate(event);
}
void Button::onSubmit(PointerEvent& event) {
    activate(event);
}

// --- scrollbar and scroll view -------------------------------------------------------------------

void Scrollbar::describe(TypeBuilder<Scrollbar>& t) {
    t.field("value", &Scrollbar::m_value);
}

void Scrollbar::setValue(float value) {
    m_value = clamp01(value);
    // Moves the content only while the link holds from both sides: the view must be active and
    // still name this scrollbar as its own. The false stops the view from writing the value back.
    ScrollRect* s = m_linked.get();
    if (s && s->isActiveAndEnabled() && s->horizontalScrollbar() == this)
        s->moveContent(m_value, false);
}

void ScrollRect::describe(TypeBuilder<ScrollRect>& t) {
    t.field("content", &ScrollRect::m_content)
        .field("viewport", &ScrollRect::m_viewport)
        .field("horizontalScrollbar", &ScrollRect::m_scrollbar);
}

Object* ScrollRect::viewport() const {
    Object* v = m_viewport.get();
    // Without a viewport of its own the view's object serves as the window, so the result is not
    // null.
    return v ? v : &object();
}

void ScrollRect::setHorizontalScrollbar(Scrollbar* scrollbar) {
    // The old scrollbar lets go only if it points here; it may have been linked to another view
    // since.
    if (Scrollbar* old = m_scrollbar.get(); old && old->m_linked == this) old->m_linked = nullptr;
    m_scrollbar = scrollbar;
    // An inactive view does not link yet; onEnable does it later.
    if (isActiveAndEnabled()) link();
}

void ScrollRect::link() {
    if (Scrollbar* s = m_scrollbar.get()) s->m_linked = this;
}

void ScrollRect::onEnable() {
    link();
}

void ScrollRect::onDisable() {
    // A drag cut off by disabling must not go on when the view is enabled again.
    m_dragging = false;
    if (Scrollbar* s = m_scrollbar.get(); s && s->m_linked == this) s->m_linked = nullptr;
}

// Measures content and window along the viewport's local x axis, so both are in the same units
// whatever the scales in between. On false the outputs are not written and must not be read.
bool ScrollRect::extents(float& contentMin, float& contentWidth, float& viewMin,
                         float& viewWidth) const {
    Object* content = m_content.get();
    Object* view = viewport();
    if (!content || !content->hasRect() || !view->hasRect()) return false;
    Vec3 corners[4];
    content->worldCorners(corners);
    Affine toView = view->worldToLocal();
    float lo = INFINITY, hi = -INFINITY;
    // All four corners are taken, because a rotated or mirrored content may have its lowest x at a
    // corner other than the first.
    for (auto& c : corners) {
        float x = toView.apply(c).x;
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    Rect v = view->localRect();
    contentMin = lo;
    contentWidth = hi - lo;
    viewMin = v.x;
    viewWidth = v.w;
    return true;
}

float ScrollRect::horizontalNormalizedPosition() const {
    float cMin, cW, vMin, vW;
    if (!extents(cMin, cW, vMin, vW)) return 0;
    float range = cW - vW;
    if (range <= 1e-4f) return 0;
    // 0 when the left edges meet, 1 when the right edges do. Content from -50 with a width of 300
    // behind a window from 0 with a width of 100 gives 50 / 200 = 0.25.
    return (vMin - cMin) / range;
}

void ScrollRect::setHorizontalNormalizedPosition(float position) {
    moveContent(position, true);
}

void ScrollRect::moveContent(float position, bool notifyScrollbar) {
    position = clamp01(position);
    float cMin, cW, vMin, vW;
    if (extents(cMin, cW, vMin, vW)) {
        float range = cW - vW;
        if (range > 1e-4f) {
            // The reverse of horizontalNormalizedPosition: with a window starting at 0 and a range
            // of 200, position 0.75 puts the content's left edge at -150.
            float wantedMin = vMin - position * range;
            Object* content = m_content.get();
            // The difference is in viewport units and is turned into a world vector, because the
            // content is moved by its world position.
            Vec3 shift = viewport()->localToWorld().applyVector({wantedMin - cMin, 0, 0});
            content->setPosition(content->position() + shift);
        }
    }
    // Uses the setter without notice, since setValue would call back into this method. The
    // scrollbar gets the clamped position even when there is nothing to scroll.
    if (notifyScrollbar)
        if (Scrollbar* s = m_scrollbar.get()) s->setValueWithoutNotify(position);
}

void ScrollRect::onBeginDrag(PointerEvent& event) {
    if (!isActiveAndEnabled() || !m_content) return;
    // From where the finger went down, so that the content stays under the finger and the
    // distance before the drag began is not lost.
    Vec3 cursor;
    // The camera of the press is used here and in onDrag, so that both points are measured by the
    // same view.
    if (!screenPointToWorldPointInRectangle(*viewport(), event.pressPosition,
                                            event.pressEventCamera(), cursor))
        return;
    m_dragStartCursor = cursor;
    m_dragStartContent = m_content->position();
    m_dragging = true;
}

void ScrollRect::onDrag(PointerEvent& event) {
    if (!m_dragging || !isActiveAndEnabled() || !m_content) return;
    Object* view = viewport();
    Vec3 cursor;
    if (!screenPointToWorldPointInRectangle(*view, event.position, event.pressEventCamera(),
                                            cursor))
        return;
    // Only the horizontal part of the finger's movement, measured in the viewport's plane.
    Vec3 local = view->worldToLocal().applyVector(cursor - m_dragStartCursor);
    Vec3 shift = view->localToWorld().applyVector({local.x, 0, 0});
    // Computed from the start of the drag and not from the last event, so rounding and clamping do
    // not add up while the finger moves.
    m_content->setPosition(m_dragStartContent + shift);
    float cMin, cW, vMin, vW;
    if (!extents(cMin, cW, vMin, vW)) return;
    float range = cW - vW;
    if (range <= 1e-4f) {
        m_content->setPosition(m_dragStartContent);  // nothing to scroll
        return;
    }
    // May lie below 0 or above 1 here, as the content was just moved freely with the finger.
    float n = (vMin - cMin) / range;
    moveContent(n, true);  // clamps at the content's edges and updates the scrollbar
}

void ScrollRect::onEndDrag(PointerEvent&) {
    m_dragging = false;
}

void ScrollRect::update() {
    // Keeps the scrollbar in step when the content was moved by other means.
    float cMin, cW, vMin, vW;
    // Content no wider than the window has no position to show, and the test also keeps the
    // division below away from zero.
    if (!extents(cMin, cW, vMin, vW) || cW - vW <= 1e-4f) return;
    if (Scrollbar* s = m_scrollbar.get()) s->setValueWithoutNotify((vMin - cMin) / (cW - vW));
}

// --- conversions ---------------------------------------------------------------------------------

namespace {
struct Ray {
    Vec3 origin, direction;
};

Ray screenRay(const Camera* camera, Vec2 screen) {
    // Without a camera screen pixels are world coordinates, so the ray starts at the pixel, well
    // in front of the interface, and runs along z.
    if (!camera) return {{screen.x, screen.y, -1000}, {0, 0, 1}};
    return {camera->screenToWorldPoint({screen.x, screen.y, 0}), camera->forward()};
}

Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
}  // namespace

Vec2 worldToScreenPoint(const Camera* camera, Vec3 world) {
    if (!camera) return world.xy();
    return camera->worldToScreenPoint(world).xy();
}

// Cuts the ray through the screen point with the rectangle's plane. The plane has no edges here,
// so points outside the rectangle succeed as well. The output is written only on success.
bool screenPointToWorldPointInRectangle(const Object& rect, Vec2 screen, const Camera* camera,
                                        Vec3& world) {
    Ray ray = screenRay(camera, screen);
    const Affine& m = rect.localToWorld();
    Vec3 origin = m.translation();
    Vec3 normal = cross(m.applyVector({1, 0, 0}), m.applyVector({0, 1, 0}));
    float denom = dot(normal, ray.direction);
    float scale = normal.length() * ray.direction.length();
    // The limit is relative to both lengths, so that very small or large rectangles are judged
    // alike. It turns away a ray that runs along the plane and a rectangle scaled to nothing,
    // which has no normal.
    if (scale <= 0 || std::fabs(denom) <= 1e-6f * scale) return false;
    float t = dot(normal, origin - ray.origin) / denom;
    world = ray.origin + ray.direction * t;
    return true;
}

bool screenPointToLocalPointInRectangle(const Object& rect, Vec2 screen, const Camera* camera,
                                        Vec2& local) {
    Vec3 world;
    if (!screenPointToWorldPointInRectangle(rect, screen, camera, world)) return false;
    // In the rectangle's own units, measured from its origin, which is what localRect() can be
    // compared with.
    local = rect.inverseTransformPoint(world).xy();
    return true;
}

bool rectangleContainsScreenPoint(const Object& rect, Vec2 screen, const Camera* camera) {
    Vec2 local;
    return screenPointToLocalPointInRectangle(rect, screen, camera, local) &&
           rect.localRect().contains(local);
}

Vec2 screenPointOf(const Object& object) {
    Canvas* canvas = Canvas::rootCanvasOf(object);
    // Brings the canvas up to date first; otherwise a call made after a change of screen size
    // would use the old positions.
    if (canvas) canvas->applyLayout();
    Vec3 centre = object.position();
    // An object's position is its pivot, which need not be the middle of its rectangle, so the
    // centre is worked out from the rectangle.
    if (object.hasRect()) centre = object.transformPoint(Vec3(object.localRect().center()));
    return worldToScreenPoint(canvas ? canvas->eventCamera() : nullptr, centre);
}

// --- registration --------------------------------------------------------------------------------

void registerPlatformComponents() {
    // The registry is global, so one call serves every world in the process.
    Registry& r = Registry::global();
    r.ensure<Camera>();
    r.ensure<CanvasScaler>();
    r.ensure<Canvas>();
    r.ensure<Graphic>();
    r.ensure<Image>();
    r.ensure<Text>();
    r.ensure<Button>();
    r.ensure<Scrollbar>();
    r.ensure<ScrollRect>();
    r.ensure<InputBlocker>();
    r.ensure<InputField>();
    r.ensure<BoxArea>();
    registerAnimationComponents();
}

}  // namespace rt
