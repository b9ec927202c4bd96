// Checks that several end-to-end tests share.
#pragma once

#include "harness/veltrand.h"

// Closed as a person would, the window's program ends at once with status 0 and prints nothing.
void expectClosesCleanly(VirtualScreen& screen, Window window, Process& program);
void expectClosesCleanly(Veltrand& program);

// What a window of any size must do, however it got that size. The bar, grabbed where it is drawn
// and dragged a quarter of the way down the window, shows its top edge under the pointer, and the
// square falls at the speed that the height sets in scene units: 10 px a tick at the top, none at
// the bottom, a tick's step stretched as the scene is.
void expectTheBarDraggedWhereItIsDrawnToSetTheSpeedInSceneUnits(Veltrand& program);
