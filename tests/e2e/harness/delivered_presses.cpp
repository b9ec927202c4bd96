// The presses a client is handed, from RECORD's reports of the events the server delivers to it:
// core ButtonPress events, as freeglut and Wine take them.
#include "delivered_presses.h"

#include "failure.h"
#include "x_windows.h"

DeliveredPresses::DeliveredPresses(const std::string& display, Window window)
    : window_(window), control_(openDisplay(display)), data_(openDisplay(display))
{
    int major = 0, minor = 0;
    if (XRecordQueryVersion(control_, &major, &minor) == 0) {
        fail("the X server " + display + " has no RECORD extension");
    }
    XRecordRange* presses = XRecordAllocRange();
    presses->delivered_events = {ButtonPress, ButtonPress};
    XRecordClientSpec owner = window;  // any resource names the client that made it
    context_ = XRecordCreateContext(control_, 0, &owner, 1, &presses, 1);
    XFree(presses);
    XSync(control_, False);
    if (context_ == 0
        || XRecordEnableContextAsync(data_, context_, take, reinterpret_cast<XPointer>(this))
            == 0) {
        fail("RECORD on " + display + " would not report the events for window "
            + std::to_string(window));
    }
}

DeliveredPresses::~DeliveredPresses()
{
    XRecordDisableContext(control_, context_);
    XRecordFreeContext(control_, context_);
    XSync(control_, False);
    XCloseDisplay(data_);
    XCloseDisplay(control_);
}

int DeliveredPresses::count()
{
    // The context's own replies come in order behind everything the server did before this.
    XSync(control_, False);
    XRecordProcessReplies(data_);
    return count_;
}

void DeliveredPresses::take(XPointer self, XRecordInterceptData* data)
{
    // An event on the wire starts with its type, whose top bit tells one sent by a client.
    if (data->category == XRecordFromServer && data->data_len > 0
        && (data->data[0] & 0x7f) == ButtonPress) {
        ++reinterpret_cast<DeliveredPresses*>(self)->count_;
    }
    XRecordFreeData(data);
}
