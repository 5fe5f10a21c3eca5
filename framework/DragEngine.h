// The drag engine between controls, across every form of the program. A
// source calls BeginDrag (or has DragMode dmAutomatic); the engine captures
// the mouse, waits for the threshold, then asks the control under the cursor
// through DragOver (enter, move, leave; its Accept chooses the source's
// DragCursor or crNoDrop), drops with DragDrop on release over an accepting
// control and tells the source with DoEndDrag. Esc and the right button
// cancel. The cursor numbers go through Screen->Cursors(), so the program's
// own drop cursors (registered there) are shown as they are.
#pragma once
#include <windows.h>

#include <functional>

#include "framework/Controls.h"

namespace vcl {

// Pixels the mouse must move before a BeginDrag(false) drag begins.
extern int DragThreshold;

// The control being dragged (also while waiting for the threshold), or null.
TControl* DragSource();
// Whether the threshold has been passed and the drag is under way.
bool DragActive();
// The control under the cursor that the drag last entered, or null.
TControl* DragTarget();
// Whether the last DragOver accepted.
bool DragAccepted();

// Asked on every move of a drag while no control of the program is under
// the cursor (another program's window, the desktop): Accept chooses the
// drag cursor. A drag source that delivers to other programs (the drop
// server) answers here and completes the drop in its OnEndDrag, which gets
// a null Target.
using TDragOutsideEvent = std::function<void(TControl* Source, POINT ScreenPos, bool& Accept)>;
extern TDragOutsideEvent OnDragOutside;

} // namespace vcl
