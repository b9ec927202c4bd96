// The colour keys on keyboards of other layouts: the letters y, g and r paint the square wherever
// a layout puts their keys.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <utility>

#include "case_name.h"
#include "harness/veltrand.h"

namespace {

struct LayoutCase {
    const char* what;
    const char* layout;
    // Two letters whose keys this layout has the other way round from a US keyboard: the key of
    // `before` comes first in this layout and second in the US one.
    unsigned long before, after;
};

class Layout : public ::testing::TestWithParam<LayoutCase> {};

}  // namespace

TEST_P(Layout, TheLettersYGAndRPaintWhereverTheirKeysAre)
{
    std::unique_ptr<VirtualScreen> screen = makeScreen();
    if (!screen->takesKeyboardLayouts()) {
        GTEST_SKIP() << "the keyboard's layout is the desktop's, or the shared server's";
    }
    screen->setKeyboardLayout(GetParam().layout);
    Veltrand program(std::move(screen));
    Display* display = program.display();
    ASSERT_LT(static_cast<int>(XKeysymToKeycode(display, GetParam().before)),
        static_cast<int>(XKeysymToKeycode(display, GetParam().after)))
        << "the keyboard is not in the " << GetParam().layout << " layout";

    program.activate();
    program.moveTo(320, 400);  // keys go to the window under the pointer
    using Key = std::pair<unsigned long, Rgb>;
    for (const auto& [letter, colour] : {Key{XK_g, green}, Key{XK_r, red}, Key{XK_y, yellow}}) {
        program.paintWith(letter, colour);
    }
}

INSTANTIATE_TEST_SUITE_P(Keyboards, Layout,
    ::testing::Values(LayoutCase{"german", "de", XK_z, XK_y},  // QWERTZ: y and z swap places
        LayoutCase{"french", "fr", XK_a, XK_q}),               // AZERTY: a and q swap places
    caseName);
