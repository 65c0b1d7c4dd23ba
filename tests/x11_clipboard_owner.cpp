// Holds the X clipboard as a misbehaving program may, for the end-to-end test of pasting:
//   x11_clipboard_owner hang       owns the clipboard and never answers a request for it
//   x11_clipboard_owner die        starts to give its text in parts, then ends mid-way
//   x11_clipboard_owner big MB     gives MB megabytes of text, in parts, as owners do
//   x11_clipboard_owner image PNG  holds the PNG file as an image, with no text, as an image
//                                  viewer does, and gives it in parts
//   x11_clipboard_owner stall PNG  the same, but gives only its first part and then no more
//   x11_clipboard_owner bigimage BYTES  an image of BYTES bytes (zeros), announced as such
// Prints "ready" once it owns the clipboard, and "sent N" after each part, N the bytes sent so
// far; ends when another program takes it over, or after its one transfer in the "die" case.

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr std::size_t PartBytes = 256 * 1024;

xcb_connection_t *connection = nullptr;

xcb_atom_t atom(const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

void notify(const xcb_selection_request_event_t &request, xcb_atom_t property)
{
    xcb_selection_notify_event_t notice {};
    notice.response_type = XCB_SELECTION_NOTIFY;
    notice.time = request.time;
    notice.requestor = request.requestor;
    notice.selection = request.selection;
    notice.target = request.target;
    notice.property = property;
    xcb_send_event(connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
        reinterpret_cast<const char *>(&notice));
    xcb_flush(connection);
}

} // namespace

int main(int argc, char *argv[])
{
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool offersImage = mode == "image" || mode == "stall" || mode == "bigimage";
    const std::size_t total = mode == "big" && argc > 2
        ? std::size_t(std::atol(argv[2])) * 1024 * 1024
        : mode == "bigimage" && argc > 2 ? std::size_t(std::atoll(argv[2]))
                                         : 0;
    std::string image;
    if ((mode == "image" || mode == "stall") && argc > 2) {
        std::ifstream file(argv[2], std::ios::binary);
        image.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    if (mode != "hang" && mode != "die" && !((mode == "big" || mode == "bigimage") && total > 0)
        && !((mode == "image" || mode == "stall") && !image.empty())) {
        std::fprintf(stderr,
            "usage: x11_clipboard_owner hang|die|big MB|image PNG|stall PNG|bigimage BYTES\n");
        return 2;
    }
    const std::size_t size = image.empty() ? total : image.size();
    connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return 1;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
        XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t clipboard = atom("CLIPBOARD");
    const xcb_atom_t utf8 = atom("UTF8_STRING");
    const xcb_atom_t incremental = atom("INCR");
    const xcb_atom_t targets = atom("TARGETS");
    const xcb_atom_t png = atom("image/png");
    const xcb_atom_t given = offersImage ? png : utf8;
    xcb_set_selection_owner(connection, window, clipboard, XCB_CURRENT_TIME);
    xcb_flush(connection);
    std::printf("ready\n");
    std::fflush(stdout);

    // The transfer under way: to whom, into which property, and how much is sent.
    xcb_window_t requestor = XCB_NONE;
    xcb_atom_t property = XCB_NONE;
    std::size_t sent = 0;
    const std::string part(PartBytes, mode == "bigimage" ? '\0' : '4');
    while (xcb_generic_event_t *event = xcb_wait_for_event(connection)) {
        const int type = event->response_type & 0x7f;
        if (type == XCB_SELECTION_CLEAR) {
            std::free(event);
            break;
        }
        if (type == XCB_SELECTION_REQUEST && mode != "hang") {
            const auto request = *reinterpret_cast<xcb_selection_request_event_t *>(event);
            if (offersImage && request.target == targets) {
                const xcb_atom_t offered[] { targets, png };
                xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor,
                    request.property, XCB_ATOM_ATOM, 32, 2, offered);
                notify(request, request.property);
            } else if (request.target != given || requestor != XCB_NONE) {
                notify(request, XCB_NONE);
            } else {
                // Parts follow as the requestor deletes each: it must tell us of that.
                requestor = request.requestor;
                sent = 0;
                property = request.property;
                const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
                xcb_change_window_attributes(connection, requestor, XCB_CW_EVENT_MASK, &events);
                const uint32_t announced = uint32_t(size);
                xcb_change_property(connection, XCB_PROP_MODE_REPLACE, requestor, property,
                    incremental, 32, 1, &announced);
                notify(request, property);
            }
        } else if (type == XCB_PROPERTY_NOTIFY) {
            const auto *change = reinterpret_cast<xcb_property_notify_event_t *>(event);
            if (change->window == requestor && change->atom == property
                && change->state == XCB_PROPERTY_DELETE) {
                if (mode == "die")
                    std::_Exit(0); // mid-way, as a program that crashes
                if (mode == "stall" && sent > 0) {
                    std::free(event);
                    continue; // as a program that hangs mid-way
                }
                const std::size_t length = std::min(PartBytes, size - sent);
                const char *from = image.empty() ? part.data() : image.data() + sent;
                xcb_change_property(connection, XCB_PROP_MODE_REPLACE, requestor, property, given,
                    8, uint32_t(length), from);
                xcb_flush(connection);
                sent += length;
                std::printf("sent %zu\n", sent);
                std::fflush(stdout);
                if (length == 0)
                    requestor = XCB_NONE; // the empty part ended it
            }
        }
        std::free(event);
    }
    xcb_disconnect(connection);
    return 0;
}
