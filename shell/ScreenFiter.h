// Screen fitting: the game is laid out for a 640 x 1136 portrait screen. On a taller screen the
// camera keeps the design width and shows more height; on a wider one it draws into a centred
// viewport of the design shape, with bars in an edge colour beside it. Both components fit once,
// on their first frame.
#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/widgets.h"

namespace game {

/// On the game camera.
class ScreenFiter : public rt::Component {
public:
    RT_COMPONENT(ScreenFiter)
    static void describe(rt::TypeBuilder<ScreenFiter>& t);

    /// The design screen in pixels.
    float devWidth = 640;
    float devHeight = 1136;
    /// Pixels per world unit.
    float referencePixelsPreUnit = 100;
    /// Create and use the camera that paints the bars.
    bool edgeRendering = true;
    rt::Color edgeColor{0, 0, 0, 1};
    /// Bars above and below on screens taller than the design.
    bool showEdgeOnTopAndBottom = false;
    /// Bars left and right on screens wider than the design.
    bool showEdgeOnLeftAndRight = true;
    /// The screen width at fitting.
    int currentWidth = 640;
    rt::Ref<rt::Camera> thisCamera;
    /// The camera that paints the bars, made on the first frame when edgeRendering is set.
    rt::Ref<rt::Camera> edgeCamera;
    /// The camera's viewport and orthographic size at the first frame.
    rt::Rect originViewPort{0, 0, 1, 1};
    float originOrthographic = 5;

protected:
    void start() override;

private:
    void fit();
    void showEdge(bool shown);
    /// Narrows the viewport to the shape `w` (width over height, in viewport fractions).
    void setCameraRatio(float w);
};

/// On an interface canvas: follows the width on screens narrower than the design, the height on
/// wider ones.
class UIFiter : public rt::Component {
public:
    RT_COMPONENT(UIFiter)
    static void describe(rt::TypeBuilder<UIFiter>& t);

    float devWidth = 640;
    float devHeight = 1136;
    rt::Ref<rt::CanvasScaler> canvasScaler;
    /// The scaler's width-or-height match as the scene set it.
    float matchValue = 0;

protected:
    void start() override;
};

}  // namespace game
