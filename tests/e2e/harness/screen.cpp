// What every screen shares: the connections, and XTest input.
#include "screen.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "failure.h"
#include "pictures.h"
#include "process.h"
#include "process_stats.h"
#include "waits.h"
#include "xvfb.h"

VirtualScreen::~VirtualScreen() { disconnect(); }

pid_t VirtualScreen::serverPid() const
{
    if (!ownServer_) {
        fail("the X server on " + name_ + " is not this process's");
    }
    return ownServer_->pid();
}

double VirtualScreen::serverWaitingSeconds() const
{
    return ownServer_ ? waitingSeconds(ownServer_->pid()) : 0;
}

void VirtualScreen::connectToOwnXvfb(const std::string& size)
{
    connect(startXvfb(ownServer_, size));
}

void VirtualScreen::connect(const std::string& name, Display* input)
{
    keepRunningThroughXErrors();
    name_ = name;
    display_ = openDisplay(name);
    input_ = input != nullptr ? input : display_;
    int event = 0, error = 0, major = 0, minor = 0;
    if (XTestQueryExtension(input_, &event, &error, &major, &minor) == False) {
        fail("the X server for input has no XTEST extension");
    }
}

void VirtualScreen::disconnect()
{
    if (input_ != nullptr && input_ != display_) {
        XCloseDisplay(input_);
    }
    if (display_ != nullptr) {
        XCloseDisplay(display_);
    }
    input_ = display_ = nullptr;
}

void VirtualScreen::setOutput(int x, int y, int scale)
{
    outputX_ = x;
    outputY_ = y;
    outputScale_ = scale;
}

void VirtualScreen::sendInput() { XSync(input_, False); }

std::optional<Image> VirtualScreen::shownPicture(Window window)
{
    if (input_ == display_) {
        return std::nullopt;
    }
    const WindowPlacement placement = placementNow(display_, window);
    return readImage(input_, DefaultRootWindow(input_), outputX_ + outputScale_ * placement.x,
        outputY_ + outputScale_ * placement.y, outputScale_ * placement.width,
        outputScale_ * placement.height);
}

namespace {

// A button's bit in X's state mask: button 1's, and each next one the next bit up.
constexpr unsigned int buttonMask(unsigned int button)
{
    return static_cast<unsigned int>(Button1Mask) << (button - 1);
}
constexpr unsigned int allButtons =
    buttonMask(1) | buttonMask(2) | buttonMask(3) | buttonMask(4) | buttonMask(5);

bool inClientArea(Display* display, Window window, int x, int y)
{
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    return x >= 0 && x < attributes.width && y >= 0 && y < attributes.height;
}

}  // namespace

void VirtualScreen::sendMotion(Window window, int x, int y)
{
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(
        display_, window, DefaultRootWindow(display_), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(input_, DefaultScreen(input_), outputX_ + outputScale_ * rootX,
        outputY_ + outputScale_ * rootY, CurrentTime);
    sendInput();
}

void VirtualScreen::sendButton(unsigned int button, bool down)
{
    XTestFakeButtonEvent(input_, button, down ? True : False, CurrentTime);
    sendInput();
}

// The moves beyond the client area are not confirmed, since the program's server need not see
// them: they keep their order behind the last step that showed.
void VirtualScreen::pointTo(Window window, int x, int y)
{
    pointedWindow_ = window;
    pointedX_ = x;
    pointedY_ = y;
    if (!confirmsSteps() || !inClientArea(display_, window, x, y)) {
        sendMotion(window, x, y);
        return;
    }
    // HACK: Xwayland 24.1 under Weston 14: with no button held, the move may enter the window
    // from elsewhere, and Xwayland may then take the whole way there once more, as a relative
    // move, after the move itself (docs/xwayland-enter-jump.md): the last move comes from next
    // door, within the window.
    const std::string step =
        "the pointer's move to (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    deliver(step, window, [&](bool) { sendMotionFromNextDoor(window, x, y); });
}

void VirtualScreen::sendMotionFromNextDoor(Window window, int x, int y)
{
    if (heldButtons_ == 0) {
        sendMotion(window, x > 0 ? x - 1 : x + 1, y);
    }
    sendMotion(window, x, y);
}

void VirtualScreen::setButton(unsigned int button, bool down)
{
    const unsigned int before = heldButtons_;
    const unsigned int after = down ? before | buttonMask(button) : before & ~buttonMask(button);
    heldButtons_ = after;
    const bool inWindow =
        pointedWindow_ != 0 && inClientArea(display_, pointedWindow_, pointedX_, pointedY_);
    if (down && inWindow && takesPressesFirst()) {
        pressUntilHanded(button);
        return;
    }
    if (!confirmsSteps() || !inWindow) {
        sendButton(button, down);
        return;
    }
    // A step that did not show is taken back and made again where it belongs, with the pointer
    // brought back there first, and confirmed: a late move may have taken it elsewhere. A lost
    // release is made again as a whole click, since a button already up cannot go up.
    const std::string step = std::string(down ? "the press" : "the release") + " of button "
        + std::to_string(button) + " at (" + std::to_string(pointedX_) + ", "
        + std::to_string(pointedY_) + ")";
    deliver(step, pointedWindow_, [&](bool again) {
        if (again) {
            sendButton(button, !down);
            heldButtons_ = before;
            pointTo(pointedWindow_, pointedX_, pointedY_);
            heldButtons_ = after;
        }
        sendButton(button, down);
    });
}

// HACK: mutter 48 now and then keeps a press it took first (docs/mutter-lost-presses.md). A
// window manager that kept a press holds the pointer until the button goes up: the release ends
// that before the press is made again.
void VirtualScreen::pressUntilHanded(unsigned int button)
{
    if (!presses_ || presses_->window() != pointedWindow_) {
        presses_ = std::make_unique<DeliveredPresses>(name_, pointedWindow_);
    }
    constexpr int tries = 3;
    for (int attempt = 0; attempt < tries; ++attempt) {
        const int before = presses_->count();
        sendButton(button, true);
        if (pollUntil(
                [&] { return presses_->count() > before; }, scaled(waits::change) / tries, 100us)) {
            return;
        }
        sendButton(button, false);
    }
    failWithPointer("the window manager did not hand the press of button " + std::to_string(button)
            + " at (" + std::to_string(pointedX_) + ", " + std::to_string(pointedY_)
            + ") on to the program in " + std::to_string(tries) + " tries within "
            + inSeconds(scaled(waits::change)),
        pointedWindow_);
}

void VirtualScreen::deliver(
    const std::string& step, Window window, const std::function<void(bool again)>& send)
{
    constexpr int tries = 3;
    for (int attempt = 0; attempt < tries; ++attempt) {
        send(attempt > 0);
        // Most steps show within a millisecond: look often, since a drag is many steps.
        if (pollUntil([&] { return pointerShowsAt(window, pointedX_, pointedY_); },
                scaled(waits::change) / tries, 100us)) {
            return;
        }
    }
    failWithPointer("the desktop did not pass on " + step + " in " + std::to_string(tries)
            + " tries within " + inSeconds(scaled(waits::change)),
        window);
}

void VirtualScreen::failWithPointer(const std::string& what, Window window) const
{
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, window, &attributes);
    fail(what + ": " + pointerNow(window) + " "
        + keepEvidence(
            readImage(display_, window, 0, 0, attributes.width, attributes.height), "seen"));
}

VirtualScreen::PointerState VirtualScreen::pointerState(Window window) const
{
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0;
    PointerState state;
    XQueryPointer(display_, window, &root, &child, &rootX, &rootY, &state.x, &state.y, &state.mask);
    return state;
}

bool VirtualScreen::pointerShowsAt(Window window, int x, int y) const
{
    const PointerState state = pointerState(window);
    return state.x == x && state.y == y && (state.mask & allButtons) == heldButtons_;
}

std::string VirtualScreen::pointerNow(Window window) const
{
    const PointerState state = pointerState(window);
    std::string buttons;
    for (unsigned int button = 1; button <= 5; ++button) {
        if ((state.mask & buttonMask(button)) != 0) {
            buttons += (buttons.empty() ? "" : ", ") + std::to_string(button);
        }
    }
    return "the program's server has the pointer at (" + std::to_string(state.x) + ", "
        + std::to_string(state.y) + ") with "
        + (buttons.empty() ? "no button" : "button " + buttons) + " held";
}

void VirtualScreen::resizeWindow(Window window, int width, int height, bool toCorner)
{
    const auto w = static_cast<unsigned int>(width);
    const auto h = static_cast<unsigned int>(height);
    if (toCorner) {
        XMoveResizeWindow(display_, window, 0, 0, w, h);
    } else {
        XResizeWindow(display_, window, w, h);
    }
    XFlush(display_);
}

void VirtualScreen::setKeyboardLayout(const std::string& layout)
{
    if (!takesKeyboardLayouts()) {
        fail("this screen takes no keyboard layout of the tests' own");
    }
    // The layout belongs to the server where the keys are pressed; a desktop on it takes the
    // layout from there, as a person's desktop takes it from the keyboard settings.
    const std::string keyboard = DisplayString(input_);
    runToSuccess({SETXKBMAP_PROGRAM, "-display", keyboard, "-layout", layout},
        environmentWithDisplay(keyboard));
}

void VirtualScreen::openNeighbour(Split) { fail("this screen tiles no windows"); }

void VirtualScreen::typeKey(Window window, unsigned long keysym, bool shifted)
{
    if (!pollUntil([&] { return keyboardReaches(window); }, scaled(waits::change))) {
        Window focus = 0;
        int revertTo = 0;
        XGetInputFocus(display_, &focus, &revertTo);
        failWithPointer("the window did not have the keyboard within "
                + inSeconds(scaled(waits::change)) + " (the focus is on window "
                + std::to_string(focus) + ", the program's is " + std::to_string(window) + ")",
            window);
    }
    const unsigned int shift = XKeysymToKeycode(input_, XK_Shift_L);
    const unsigned int key = XKeysymToKeycode(input_, keysym);
    if (shifted) {
        XTestFakeKeyEvent(input_, shift, True, CurrentTime);
    }
    XTestFakeKeyEvent(input_, key, True, CurrentTime);
    XTestFakeKeyEvent(input_, key, False, CurrentTime);
    if (shifted) {
        XTestFakeKeyEvent(input_, shift, False, CurrentTime);
    }
    sendInput();
}

// The server gives a key to the focus window, or to the window under the pointer where that lies
// inside the focus window, or, with the focus on the root (PointerRoot), wherever it lies.
bool VirtualScreen::keyboardReaches(Window window) const
{
    Window focus = 0;
    int revertTo = 0;
    XGetInputFocus(display_, &focus, &revertTo);
    if (focus == None) {
        return false;
    }
    if (focus != PointerRoot && (focus == window || isInside(display_, focus, window))) {
        return true;
    }
    if (focus != PointerRoot && !isInside(display_, window, focus)) {
        return false;
    }
    const PointerState pointer = pointerState(window);
    return inClientArea(display_, window, pointer.x, pointer.y);
}
