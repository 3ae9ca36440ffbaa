#include "sampler/editor/views/CTrackBall.h"

#include "sampler/editor/views/ViewDrawingSupport.h"

#include "framework/ui/application/UController.h"
#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/menus/UKeyCode.h"
#include "sampler/editor/vstgui/CBitmap.h"
#include "sampler/editor/vstgui/CDrawContext.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int32 kLeft = CDrawContext::kLButton, kRight = CDrawContext::kRButton, kShift = CDrawContext::kShift,
                kCommand = CDrawContext::kApple, kOption = CDrawContext::kAlt, kControl = CDrawContext::kControl;

// Modulo 1, a negative result taking 1 first.
double wrap(double v) {
    double r = std::fmod(v, 1.0);
    if (r < 0.0) r += 1.0;
    return r;
}

// Clamped to -1..1; zero in the dead zone, else moved 0.03 towards zero.
double spinOf(double d, bool closedTop) {
    d = std::clamp(d, -1.0, 1.0);
    const bool dead = closedTop ? (d >= -0.03 && d <= 0.03) : (d >= -0.03 && d < 0.03);
    if (dead) return 0.0;
    return d > 0.0 ? d - 0.03 : d + 0.03;
}

} // namespace

CTrackBall::CTrackBall(const CRect& size, CControlListener* listener, int32 tag, CBitmap* frames, int32 count)
    : CControl(size, listener, tag), frameBitmap(frames), frameCount(count) {
    if (frameBitmap) frameBitmap->addRef();
    gridSide = frameCount > 0 ? std::floor(std::sqrt(double(frameCount))) : 0.0;
    frameHeight = frameBitmap && frameCount > 0 ? frameBitmap->getHeight() / frameCount : 0;
}

CTrackBall::~CTrackBall() {
    if (frameBitmap) frameBitmap->release();
}

void CTrackBall::setHandleBitmap(CBitmap* bitmap) {
    if (bitmap) bitmap->addRef();
    if (frameBitmap) frameBitmap->release();
    frameBitmap = bitmap;
    setDirty(true);
}

void CTrackBall::applyPins() {
    if (pinLeft) x = 0.0;
    if (pinRight) x = 1.0;
    if (pinTop) y = 0.0;
    if (pinBottom) y = 1.0;
}

int32 CTrackBall::currentFrame() const {
    if (frameCount <= 0 || gridSide <= 0.0) return 0;
    const double column = std::min(std::floor(gridSide * x), gridSide - 1.0);
    const double row = std::min(std::floor(gridSide * y), gridSide - 1.0);
    const double frame = column + gridSide * row;
    // NaN and out-of-range positions stay on the strip.
    if (!(frame >= 0.0)) return 0;
    return int32(std::min(frame, double(frameCount - 1)));
}

void CTrackBall::draw(CDrawContext* context) {
    applyPins();
    if (context && frameBitmap && frameHeight > 0) {
        const int32 frame = currentFrame();
        const CRect to(size.left, size.top, size.left + frameBitmap->getWidth(), size.top + frameHeight);
        frameBitmap->draw(context, to, UPoint(0, frame * frameHeight));
    }
    setDirty(false);
}

void CTrackBall::tell() {
    if (listener) listener->valueChanged(this);
}

// Unlike the context's bits, a left press with Control stays a left press with Control: the
// rolling loop runs while the left button is held, and Control makes it secondary.
int32 CTrackBall::heldBits() {
    int32 bits = 0;
    const int32 buttons = UController::getButtonState();
    if (buttons & UController::kLeftButton) bits |= kLeft;
    if (buttons & UController::kRightButton) bits |= kRight;
    UController* controller = UController::getController();
    const int32 modifiers = controller ? controller->updateModifiers() : 0;
    if (modifiers & UKeyCode::kShift) bits |= kShift;
    if (modifiers & UKeyCode::kCommand) bits |= kCommand;
    if (modifiers & UKeyCode::kOption) bits |= kOption;
    if (modifiers & UKeyCode::kControl) bits |= kControl;
    return bits;
}

void CTrackBall::trackStep() {
    trackingStep(this);
}

void CTrackBall::mouse(CDrawContext* context, UPoint& where) {
    if (!context) return;
    dx = dy = 0.0;
    secondary = false;
    const int32 bits = context->getMouseButtons();
    if (bits == (kLeft | kCommand)) {
        x = y = 0.5;
        tell();
        setDirty(true);
        return;
    }
    if (positionMode)
        trackPosition(context, UPoint(where.x - size.left, where.y - size.top), bits);
    else
        roll(context);
    secondary = false;
    setDirty(true);
}

void CTrackBall::trackPosition(CDrawContext* context, const UPoint& anchor, int32 bits) {
    const bool lockY = bits == (kLeft | kOption);
    const bool lockX = bits == (kLeft | kShift | kOption);
    const int32 width = size.getWidth(), height = size.getHeight();
    for (int32 held = bits; held != 0; held = heldBits()) {
        const bool left = (held & kLeft) != 0, right = (held & kRight) != 0;
        if (left || right) {
            secondary = right || (left && (held & (kCommand | kControl)));
            UPoint at;
            context->getMouseLocation(at);
            const int32 px = at.x - size.left, py = at.y - size.top;
            const int32 divisor = (held & kShift) ? 5 : 3;
            const int32 nx = std::clamp(anchor.x + (px - anchor.x) / divisor, 0, width);
            const int32 ny = std::clamp(anchor.y + (py - anchor.y) / divisor, 0, height);
            double& tx = secondary ? x2 : x;
            double& ty = secondary ? y2 : y;
            if (!lockX && width > 0) tx = double(nx) / width;
            if (!lockY && height > 0) ty = double(ny) / height;
            tell();
            setDirty(true);
        }
        trackStep();
    }
    if (springX) {
        x = 0.5;
        tell();
        setDirty(true);
    }
}

void CTrackBall::roll(CDrawContext* context) {
    x = y = 0.5;
    const int32 width = size.getWidth(), height = size.getHeight();
    bool wasSecondary = secondary;
    for (int32 held = context->getMouseButtons(); held & kLeft; held = heldBits()) {
        secondary = (held & (kRight | kCommand | kControl)) != 0;
        UPoint at;
        context->getMouseLocation(at);
        const double span = 3.0 * std::max(width, 1);
        dx = spinOf((at.x - (size.left + width / 2)) / span, true);
        dy = spinOf((at.y - (size.top + height / 2)) / span, false);
        if (dx != 0.0 || dy != 0.0 || secondary != wasSecondary) {
            tell();
            setDirty(true);
            if (dx != 0.0 || dy != 0.0) {
                x = wrap(x + 0.2 * dx);
                y = wrap(y + 0.2 * dy);
                // The two axes turn together unless one of them barely moves.
                if (std::fabs(dx) < 0.05 && std::fabs(dy) > 0.05)
                    x = 0.5;
                else if (std::fabs(dy) < 0.05 && std::fabs(dx) > 0.05)
                    y = 0.5;
                else if ((dx > 0.0) == (dy > 0.0))
                    y = x;
                else
                    x = 1.0 - y;
            } else {
                x = y = 0.5;
            }
        }
        wasSecondary = secondary;
        trackStep();
    }
    x = y = 0.5;
}

bool CTrackBall::onWheel(CDrawContext* context, UPoint& where, float distance) {
    const int32 bits = context ? context->getMouseButtons() : 0;
    secondary = (bits & (kRight | kShift)) != 0;
    const bool option = (bits & kOption) != 0;
    dx = dy = 0.0;
    if (springX)
        (option ? dx : dy) = option ? distance : -distance;
    else
        (option ? dy : dx) = option ? distance : -distance;
    const double step = getWheelInc();
    if (!positionMode) {
        x = wrap(0.5 + step * dx);
        y = wrap(0.5 + step * dy);
    } else {
        double& tx = secondary ? x2 : x;
        double& ty = secondary ? y2 : y;
        tx = std::clamp(tx + step * dx, 0.0, 1.0);
        ty = std::clamp(ty + step * dy, 0.0, 1.0);
    }
    tell();
    trackStep();
    setDirty(true);
    if (!positionMode) x = y = 0.5;
    if (springX) {
        const bool moved = x != 0.5;
        x = 0.5;
        if (moved) tell();
    }
    secondary = false;
    setDirty(true);
    return true;
}

CSmoothTrackBall::CSmoothTrackBall(const CRect& size, CControlListener* listener, int32 tag, CBitmap* handle,
                                   CBitmap* back)
    : CTrackBall(size, listener, tag, nullptr, 0), radius(size.getWidth() / 2) {
    setHandleBitmap(handle);
    setBackground(back);
    setDirty(false);
}

UPoint CSmoothTrackBall::handleCentre() const {
    int32 w = 10, h = 10;
    if (frameBitmap) {
        const bool image = frameBitmap->getBitmap() != nullptr;
        w = image ? frameBitmap->getWidth() : 0;
        h = image ? frameBitmap->getHeight() : 0;
    }
    const int32 width = size.getWidth(), height = size.getHeight();
    if (!circular)
        return UPoint(int32(std::trunc(x * (width - w))) + w / 2, int32(std::trunc(y * (height - h))) + h / 2);
    int32 cx = int32(std::trunc(width * x)), cy = int32(std::trunc(height * y));
    const int32 mx = width / 2, my = height / 2;
    double angle = std::atan2(double(cx - mx), double(cy - my));
    if (angle < 0.0) angle += 2.0 * std::numbers::pi;
    const int32 ex = int32(std::trunc(std::sin(angle) * radius)) + mx;
    const int32 ey = int32(std::trunc(radius * std::cos(angle))) + my;
    // A coordinate beyond the circle point, seen from the centre, stops on it.
    if ((ex >= mx && cx > ex) || (ex < mx && cx < ex)) cx = ex;
    if ((ey >= my && cy > ey) || (ey < my && cy < ey)) cy = ey;
    return UPoint(cx, cy);
}

void CSmoothTrackBall::draw(CDrawContext* context) {
    applyPins();
    if (context) {
        if (background) background->draw(context, size);
        int32 w = 10, h = 10;
        if (frameBitmap) {
            const bool image = frameBitmap->getBitmap() != nullptr;
            w = image ? frameBitmap->getWidth() : 0;
            h = image ? frameBitmap->getHeight() : 0;
        }
        const UPoint centre = handleCentre();
        const CRect handle(size.left + centre.x - w / 2, size.top + centre.y - h / 2, size.left + centre.x - w / 2 + w,
                           size.top + centre.y - h / 2 + h);
        if (frameBitmap) {
            frameBitmap->draw(context, handle);
        } else {
            context->setFillColor(CColor{0, 255, 0, 255});
            context->fillEllipse(handle);
        }
    }
    setDirty(false);
}
