// Interface widgets: the screen, canvases and cameras that place interface rectangles on it,
// images, texts, buttons and the horizontal scroll view. Only their state lives here; drawing
// belongs to the window backend.
//
// Coordinates: an overlay canvas makes world space equal to screen pixels (origin at the lower
// left, y up). A camera canvas lies in front of its orthographic camera and fills its view.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/field_codec.h"
#include "platform/handle.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/world.h"

namespace rt {

/// The design screen that the interface is laid out for.
inline constexpr Vec2 kDesignResolution{640, 1136};

/// Four floats: shader vector parameters such as a spotlight centre.
struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr bool operator==(const Vec4&) const = default;
};

/// Size of the screen in pixels. The backend installs one in the world and keeps it current;
/// a world without one sees the design screen.
class Screen : public System {
public:
    Screen() = default;
    Screen(int width, int height) : m_width(width), m_height(height) {}

    int width() const { return m_width; }
    int height() const { return m_height; }
    Vec2 size() const { return {static_cast<float>(m_width), static_cast<float>(m_height)}; }
    /// Sets the size; sizes below one pixel are taken as one.
    void setSize(int width, int height);
    /// Screen pixels per design pixel: the smaller of the two axis ratios to the design screen.
    float designScale() const;
    /// The strip along the foot of the screen that a platform service covers (a banner advert),
    /// in pixels; the game lays itself out above it, so that nothing the player must touch lies
    /// under it. Kept below the screen's height.
    void setReservedBottom(float pixels);
    float reservedBottom() const;
    /// Where the game is drawn and takes the pointer, in pixels from the lower left: the whole
    /// screen, or with a reserved strip the screen's shape shrunk to fit above it and centred
    /// between two bars, so that the game shows the same as on the whole screen, only smaller.
    Rect gameArea() const;

    /// The world's screen, or the design screen when the world has none.
    static const Screen& of(const World& world);

private:
    int m_width = static_cast<int>(kDesignResolution.x);
    int m_height = static_cast<int>(kDesignResolution.y);
    float m_reservedBottom = 0;
};

/// Shader parameters shared by every image that names the same material in one world.
class Material {
public:
    explicit Material(std::string name = {}) : m_name(std::move(name)) {}
    const std::string& name() const { return m_name; }
    /// A float parameter; 0 when it was never set.
    float getFloat(std::string_view parameter) const;
    void setFloat(std::string_view parameter, float value);
    /// A vector parameter; zero when it was never set.
    Vec4 getVector(std::string_view parameter) const;
    void setVector(std::string_view parameter, Vec4 value);
    bool hasFloat(std::string_view parameter) const;
    bool hasVector(std::string_view parameter) const;

private:
    std::string m_name;
    std::map<std::string, float, std::less<>> m_floats;
    std::map<std::string, Vec4, std::less<>> m_vectors;
};

/// How a camera fills its viewport before drawing.
enum class CameraClear { SolidColor, DepthOnly, Nothing };

/// An orthographic camera looking along its object's +z axis. Its viewport is a rectangle of
/// screen fractions; its orthographic size is half the height of its view in world units.
class Camera : public Component {
public:
    RT_COMPONENT(Camera)
    static void describe(TypeBuilder<Camera>& t);

    float orthographicSize() const { return m_orthographicSize; }
    void setOrthographicSize(float size) { m_orthographicSize = size; }
    /// Viewport as fractions of the screen's game area (Screen::gameArea): x, y of the
    /// lower-left corner, width, height.
    Rect viewport() const { return m_viewport; }
    void setViewport(Rect viewport) { m_viewport = viewport; }
    /// Cameras draw in increasing depth order; interface hits prefer higher depths.
    float depth() const { return m_depth; }
    void setDepth(float depth) { m_depth = depth; }
    Color clearColor() const { return m_clearColor; }
    void setClearColor(Color color) { m_clearColor = color; }
    CameraClear clearMode() const { return m_clearMode; }
    void setClearMode(CameraClear mode) { m_clearMode = mode; }
    /// 0 draws nothing (a camera that only clears), anything else draws the scene.
    int cullingMask() const { return m_cullingMask; }
    void setCullingMask(int mask) { m_cullingMask = mask; }

    /// The viewport in screen pixels.
    Rect pixelRect() const;
    /// World units per screen pixel.
    float unitsPerPixel() const;
    /// The screen point (pixels) of a world point; z of the answer is its distance along the
    /// view direction.
    Vec3 worldToScreenPoint(Vec3 world) const;
    /// The world point at screen point (x, y) and distance z along the view direction.
    Vec3 screenToWorldPoint(Vec3 screen) const;
    /// The view direction in world space.
    Vec3 forward() const;

private:
    float m_orthographicSize = 5;
    Rect m_viewport{0, 0, 1, 1};
    float m_depth = 0;
    Color m_clearColor{0, 0, 0, 1};
    CameraClear m_clearMode = CameraClear::SolidColor;
    int m_cullingMask = -1;
};

/// Where a canvas puts its interface.
enum class CanvasRenderMode {
    Overlay,  // on top of everything, in screen pixels
    Camera,   // in front of `worldCamera`, drawn by it
};

/// Scales a canvas with the screen: a width-or-height blend of the screen's ratios to the
/// reference resolution (0 follows the width, 1 the height).
class CanvasScaler : public Component {
public:
    RT_COMPONENT(CanvasScaler)
    static void describe(TypeBuilder<CanvasScaler>& t);

    Vec2 referenceResolution() const { return m_referenceResolution; }
    void setReferenceResolution(Vec2 r) { m_referenceResolution = r; }
    float matchWidthOrHeight() const { return m_match; }
    void setMatchWidthOrHeight(float match) { m_match = clamp01(match); }
    /// Canvas scale for a screen (or camera viewport) of `pixels`.
    float scaleFactorFor(Vec2 screenPixels) const;

private:
    Vec2 m_referenceResolution = kDesignResolution;
    float m_match = 0;
};

/// The root of an interface tree. It sizes and places its object's rectangle so that the
/// rectangle covers the screen (overlay) or its camera's viewport (camera mode), in canvas units
/// of `scaleFactor` screen pixels each.
class Canvas : public Component {
public:
    RT_COMPONENT(Canvas)
    static void describe(TypeBuilder<Canvas>& t);

    CanvasRenderMode renderMode() const { return m_renderMode; }
    void setRenderMode(CanvasRenderMode mode) { m_renderMode = mode; }
    Camera* worldCamera() const { return m_worldCamera.get(); }
    void setWorldCamera(Camera* camera) { m_worldCamera = camera; }
    float planeDistance() const { return m_planeDistance; }
    void setPlaneDistance(float distance) { m_planeDistance = distance; }
    /// Among canvases of the same kind (and camera), higher orders are drawn and hit on top.
    int sortingOrder() const { return m_sortingOrder; }
    void setSortingOrder(int order) { m_sortingOrder = order; }

    /// The camera that sees this canvas: nullptr for overlay canvases (and for camera mode
    /// without a camera, which then behaves as an overlay).
    Camera* eventCamera() const;
    /// Screen pixels per canvas unit, from the canvas scaler on this object (1 without one).
    float scaleFactor() const;
    /// The canvas rectangle's size in canvas units.
    Vec2 size() const;
    /// Places and sizes the canvas rectangle for the current screen; cheap when nothing changed.
    void applyLayout();

    /// The outermost active canvas at or above `object`, or nullptr.
    static Canvas* rootCanvasOf(const Object& object);

protected:
    void onEnable() override { applyLayout(); }
    void update() override { applyLayout(); }

private:
    CanvasRenderMode m_renderMode = CanvasRenderMode::Overlay;
    Ref<Camera> m_worldCamera;
    float m_planeDistance = 100;
    int m_sortingOrder = 0;
};

/// Something drawn on an interface rectangle: a colour and whether it takes pointer hits.
class Graphic : public Component {
public:
    RT_COMPONENT(Graphic)
    static void describe(TypeBuilder<Graphic>& t);

    Color color() const { return m_color; }
    void setColor(Color color) { m_color = color; }
    /// Sets only the alpha of the colour.
    void setAlpha(float alpha) { m_color.a = alpha; }
    /// Whether the pointer can hit this graphic.
    bool raycastTarget() const { return m_raycastTarget; }
    void setRaycastTarget(bool on) { m_raycastTarget = on; }

protected:
    Graphic() = default;
    Color m_color = Color::white();
    bool m_raycastTarget = true;
};

/// A sprite (by name) tinted by a colour, optionally filled partway, with a shader material.
class Image : public Graphic {
public:
    RT_COMPONENT(Image)
    using Base = Graphic;
    static void describe(TypeBuilder<Image>& t);

    /// Answers a sprite's size in pixels, or nothing when the sprite is unknown. The window
    /// backend installs one; without it setNativeSize keeps the current size.
    using SpriteSizeLookup = std::function<std::optional<Vec2>(std::string_view sprite)>;
    static void setSpriteSizeLookup(SpriteSizeLookup lookup);

    const std::string& sprite() const { return m_sprite; }
    void setSprite(std::string sprite) { m_sprite = std::move(sprite); }
    /// Sizes the rectangle to the sprite's own size (anchors collapse onto their minimum).
    void setNativeSize();
    /// The part of the sprite that is drawn, 0 .. 1.
    float fillAmount() const { return m_fillAmount; }
    void setFillAmount(float amount) { m_fillAmount = clamp01(amount); }
    /// The image's material: shared by every image of the world that names the same one, and
    /// this image's own when it names none.
    Material& material();
    /// Uses the world's material of that name (an empty name: an own material).
    void setMaterial(std::string name);
    const std::string& materialName() const { return m_materialName; }
    /// The short name written on the flat rectangle drawn while the image has no picture: the
    /// scene field "label" when set, else the object's name without an "item" or "sn" prefix
    /// ("itemKnife" reads "Knife"); nothing for a plain image.
    std::string placeholderLabel() const;
    /// Whether the image is a flat colour by design (a backdrop, a mask, a bar, a badge under its
    /// caption): it never stands in for a missing picture, so no name is written on it.
    bool plain() const { return m_plain; }

private:
    std::string m_sprite;
    std::string m_label;  // the scene's "label": a short name for a long or unclear one
    bool m_plain = false;  // the scene's "plain": a flat colour with no name on it
    float m_fillAmount = 1;
    std::string m_materialName;
    std::shared_ptr<Material> m_material;  // resolved from m_materialName on first use
};

/// How a text sits in its rectangle.
enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

/// UTF-8 text, with "\n" line breaks, in a font at a size and colour.
class Text : public Graphic {
public:
    RT_COMPONENT(Text)
    using Base = Graphic;
    static void describe(TypeBuilder<Text>& t);

    Text() { m_color = {0.196f, 0.196f, 0.196f, 1}; }

    /// The text to draw. Localized texts answer the text of their key in the current language,
    /// read again on every call.
    virtual const std::string& text() const { return m_text; }
    void setText(std::string text) { m_text = std::move(text); }
    const std::string& font() const { return m_font; }
    void setFont(std::string font) { m_font = std::move(font); }
    int fontSize() const { return m_fontSize; }
    void setFontSize(int size) { m_fontSize = size; }
    TextAlignment alignment() const { return m_alignment; }
    void setAlignment(TextAlignment alignment) { m_alignment = alignment; }

private:
    std::string m_text;
    std::string m_font;
    int m_fontSize = 14;
    TextAlignment m_alignment = TextAlignment::UpperLeft;
};

/// A call that a scene file binds to a button: an action of a component by name, with no
/// argument, a string, an integer, or the button's own object as the sender.
///
///   "onClick": [ { "target": "../panel", "component": "settingPanel", "action": "OnButton",
///                  "sender": true } ]
///
/// "component" may be left out: the first component of the target that publishes the action.
/// At most one of "string", "int" and "sender" gives the argument.
struct ActionBinding {
    Ref<Object> target;
    std::string component;
    std::string action;
    ArgShape shape = ArgShape::None;
    std::string text;
    int number = 0;
};

template <>
struct FieldCodec<ActionBinding> {
    static std::string kind() {
        return "{\"target\", \"action\"[, \"component\"][, \"string\" | \"int\" | \"sender\"]}";
    }
    static std::string check(const nlohmann::json& v);
    static void references(const nlohmann::json& v, std::vector<std::string>& paths);
    static void read(const nlohmann::json& v, ActionBinding& out, const FieldContext& ctx);
};

/// A tappable control: on a click it calls its scene bindings, then its listeners in the order
/// they were added.
class Button : public Component,
               public PointerDownHandler,
               public PointerUpHandler,
               public PointerClickHandler,
               public SubmitHandler {
public:
    RT_COMPONENT(Button)
    static void describe(TypeBuilder<Button>& t);

    /// Adds a listener that lives as long as `owner`: once the owner has been destroyed (or
    /// is being destroyed) the listener does nothing.
    void addListener(Component& owner, std::function<void()> listener);
    void addListener(Object& owner, std::function<void()> listener);
    /// Removes the listeners added in code; the scene's bindings stay.
    void removeAllListeners();
    size_t listenerCount() const { return m_listeners.size(); }

    bool interactable() const { return m_interactable; }
    void setInteractable(bool on) { m_interactable = on; }
    /// Held down by the pointer right now (for drawing the pressed look).
    bool pressed() const { return m_pressed; }

    /// Runs the bindings and listeners as a click does.
    void press();

    void onPointerDown(PointerEvent& event) override;
    void onPointerUp(PointerEvent& event) override;
    void onPointerClick(PointerEvent& event) override;
    void onSubmit(PointerEvent& event) override;

protected:
    void onDisable() override { m_pressed = false; }

private:
    struct Listener {
        Ref<Object> ownerObject;
        Ref<Component> ownerComponent;
        std::function<void()> call;
    };
    void activate(const PointerEvent& event);
    void callBinding(const ActionBinding& binding);

    bool m_interactable = true;
    bool m_pressed = false;
    uint64_t m_lastPressFired = 0;  // press serial of the last activation
    std::vector<ActionBinding> m_onClick;
    std::vector<Listener> m_listeners;
};

class ScrollRect;

/// A value 0 .. 1; moving it moves the scroll view linked to it.
class Scrollbar : public Component {
public:
    RT_COMPONENT(Scrollbar)
    static void describe(TypeBuilder<Scrollbar>& t);

    float value() const { return m_value; }
    /// Sets the value (clamped to 0 .. 1); the linked scroll view follows at once.
    void setValue(float value);
    /// Sets the value without moving the scroll view.
    void setValueWithoutNotify(float value) { m_value = clamp01(value); }

private:
    friend class ScrollRect;
    float m_value = 0;
    Ref<ScrollRect> m_linked;  // the enabled scroll view that uses this scrollbar
};

/// A horizontal scroll view: its content slides inside the viewport, clamped to the content's
/// edges. Drags on it or on its children move the content; pass-through components hand it
/// theirs with onBeginDrag / onDrag / onEndDrag.
class ScrollRect : public Component,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler {
public:
    RT_COMPONENT(ScrollRect)
    static void describe(TypeBuilder<ScrollRect>& t);

    Object* content() const { return m_content.get(); }
    void setContent(Object* content) { m_content = content; }
    /// The visible area; the scroll view's own object when none is set.
    Object* viewport() const;
    void setViewport(Object* viewport) { m_viewport = viewport; }
    Scrollbar* horizontalScrollbar() const { return m_scrollbar.get(); }
    void setHorizontalScrollbar(Scrollbar* scrollbar);

    /// 0 shows the content's left edge, 1 its right edge; 0 when the content fits the viewport.
    float horizontalNormalizedPosition() const;
    /// Moves the content (clamped to 0 .. 1) and the scrollbar with it.
    void setHorizontalNormalizedPosition(float position);
    /// A drag of the content is in progress.
    bool dragging() const { return m_dragging; }

    void onBeginDrag(PointerEvent& event) override;
    void onDrag(PointerEvent& event) override;
    void onEndDrag(PointerEvent& event) override;

protected:
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    friend class Scrollbar;
    /// Content and viewport extents along x in the viewport's local space.
    bool extents(float& contentMin, float& contentWidth, float& viewMin, float& viewWidth) const;
    void moveContent(float position, bool notifyScrollbar);
    void link();

    Ref<Object> m_content;
    Ref<Object> m_viewport;
    Ref<Scrollbar> m_scrollbar;
    bool m_dragging = false;
    Vec3 m_dragStartCursor;   // world point of the pointer in the viewport's plane at drag start
    Vec3 m_dragStartContent;  // content's world position at drag start
};

/// Takes every pointer event on its object (an input blocker or a lock overlay), so that
/// nothing behind it can be touched while it is shown.
class InputBlocker : public Component, public CatchesTouches {
public:
    RT_COMPONENT(InputBlocker)
};

// --- conversions between the screen and interface rectangles ----------------------------------

/// The screen point of a world point seen by `camera`; nullptr means an overlay canvas, whose
/// world space is the screen's.
Vec2 worldToScreenPoint(const Camera* camera, Vec3 world);
/// Where the ray through `screen` meets the plane of `rect`'s rectangle. False when the ray runs
/// parallel to the plane.
bool screenPointToWorldPointInRectangle(const Object& rect, Vec2 screen, const Camera* camera,
                                        Vec3& world);
/// The same point in `rect`'s local space (its pivot at the origin).
bool screenPointToLocalPointInRectangle(const Object& rect, Vec2 screen, const Camera* camera,
                                        Vec2& local);
/// Whether `screen` lies inside `rect`'s rectangle.
bool rectangleContainsScreenPoint(const Object& rect, Vec2 screen, const Camera* camera);
/// The screen point of the centre of `rect`'s rectangle (of its position for objects without a
/// rectangle), seen through its canvas.
Vec2 screenPointOf(const Object& object);

/// Registers every component type of the runtime so that scene files can name them.
void registerPlatformComponents();

// --- scene-file codecs of widget values -------------------------------------------------------

template <>
struct FieldCodec<Rect> {
    static std::string kind() { return "[x, y, width, height]"; }
    static std::string check(const nlohmann::json& v) {
        return detail::expect(v, detail::isFloatArray(v, 4, 4), kind());
    }
    static void references(const nlohmann::json&, std::vector<std::string>&) {}
    static void read(const nlohmann::json& v, Rect& out, const FieldContext&) {
        out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
    }
};

namespace detail {
/// Codec of an enum written as one of a fixed set of names.
template <class E>
struct NamedEnumCodec {
    using Names = std::vector<std::pair<std::string_view, E>>;
    static std::string kind(const Names& names) {
        std::string k = "one of";
        for (auto& [n, e] : names) k += " \"" + std::string(n) + "\"";
        return k;
    }
    static std::string check(const nlohmann::json& v, const Names& names) {
        if (v.is_string())
            for (auto& [n, e] : names)
                if (v.get<std::string>() == n) return {};
        return "expected " + kind(names) + ", got " + jsonExcerpt(v);
    }
    static void read(const nlohmann::json& v, E& out, const Names& names) {
        for (auto& [n, e] : names)
            if (v.get<std::string>() == n) out = e;
    }
};
/// The whole field codec of an enum written as one of the names that `names` lists: the
/// FieldCodec of such an enum derives from it.
template <class E, const typename NamedEnumCodec<E>::Names& (*names)()>
struct NamedEnumFieldCodec {
    static std::string kind() { return NamedEnumCodec<E>::kind(names()); }
    static std::string check(const nlohmann::json& v) {
        return NamedEnumCodec<E>::check(v, names());
    }
    static void references(const nlohmann::json&, std::vector<std::string>&) {}
    static void read(const nlohmann::json& v, E& out, const FieldContext&) {
        NamedEnumCodec<E>::read(v, out, names());
    }
};
const std::vector<std::pair<std::string_view, CanvasRenderMode>>& canvasRenderModeNames();
const std::vector<std::pair<std::string_view, CameraClear>>& cameraClearNames();
const std::vector<std::pair<std::string_view, TextAlignment>>& textAlignmentNames();
}  // namespace detail

template <>
struct FieldCodec<CanvasRenderMode>
    : detail::NamedEnumFieldCodec<CanvasRenderMode, detail::canvasRenderModeNames> {};
template <>
struct FieldCodec<CameraClear>
    : detail::NamedEnumFieldCodec<CameraClear, detail::cameraClearNames> {};
template <>
struct FieldCodec<TextAlignment>
    : detail::NamedEnumFieldCodec<TextAlignment, detail::textAlignmentNames> {};

}  // namespace rt
