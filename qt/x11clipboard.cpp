#include "qt/x11clipboard.h"

#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

template <typename Reply> using Owned = std::unique_ptr<Reply, decltype(&std::free)>;
template <typename Reply> Owned<Reply> owned(Reply *reply)
{
    return Owned<Reply>(reply, &std::free);
}

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const auto reply = owned(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The next event, or none once the deadline has passed or the connection has broken.
Owned<xcb_generic_event_t> nextEvent(xcb_connection_t *connection, Clock::time_point deadline)
{
    for (;;) {
        if (xcb_generic_event_t *event = xcb_poll_for_event(connection))
            return owned(event);
        if (xcb_connection_has_error(connection))
            return owned<xcb_generic_event_t>(nullptr);
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return owned<xcb_generic_event_t>(nullptr);
        pollfd descriptor { xcb_get_file_descriptor(connection), POLLIN, 0 };
        poll(&descriptor, 1, int(left.count()));
    }
}

int eventType(const xcb_generic_event_t &event)
{
    return event.response_type & 0x7f;
}

// What one request of the owner gave.
struct Transfer
{
    enum Outcome {
        Whole,
        Cut, // more than the limit; `data` holds its start
        Refused, // the owner has none of that kind
        WrongType,
        NoAnswer,
    };
    Outcome outcome = NoAnswer;
    std::string data;
};

class Reader
{
public:
    Reader(xcb_connection_t *connection, std::size_t maxBytes, std::size_t maxImageBytes,
        Clock::time_point deadline)
        : m_connection(connection)
        , m_maxBytes(maxBytes)
        , m_maxImageBytes(maxImageBytes)
        , m_deadline(deadline)
    {
    }

    ClipboardRead read()
    {
        ClipboardRead result;
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_clipboard = atom(m_connection, "CLIPBOARD");
        const xcb_atom_t utf8 = atom(m_connection, "UTF8_STRING");
        m_incremental = atom(m_connection, "INCR");
        m_property = atom(m_connection, "RESISTOR_CODE_PASTE");
        if (!screen || xcb_connection_has_error(m_connection))
            return result;

        result.status = ClipboardRead::NoText;
        const auto owner = owned(xcb_get_selection_owner_reply(
            m_connection, xcb_get_selection_owner(m_connection, m_clipboard), nullptr));
        if (!owner || owner->owner == XCB_NONE)
            return result;

        // A window of our own to receive the text on; the property changes tell of each part of
        // a text too large to come in one.
        m_window = xcb_generate_id(m_connection);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
            XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);

        Transfer text = transfer(utf8, utf8, m_maxBytes);
        switch (text.outcome) {
        case Transfer::Whole:
        case Transfer::Cut:
            result.status
                = text.outcome == Transfer::Whole ? ClipboardRead::Text : ClipboardRead::TooLong;
            result.text = std::move(text.data);
            return result;
        case Transfer::NoAnswer:
            result.status = ClipboardRead::NoAnswer;
            return result;
        case Transfer::WrongType:
            return result;
        case Transfer::Refused:
            break;
        }
        if (m_maxImageBytes > 0)
            readImage(result);
        return result;
    }

    ~Reader()
    {
        if (m_window)
            xcb_destroy_window(m_connection, m_window);
    }

private:
    // An owner with no text may hold an image: its list of targets tells, and only a PNG is
    // taken, the one kind every owner of an image offers.
    void readImage(ClipboardRead &result)
    {
        const xcb_atom_t png = atom(m_connection, "image/png");
        const Transfer targets
            = transfer(atom(m_connection, "TARGETS"), XCB_GET_PROPERTY_TYPE_ANY, 64 * 1024);
        if (targets.outcome == Transfer::NoAnswer)
            result.status = ClipboardRead::NoAnswer;
        if (targets.outcome != Transfer::Whole)
            return;
        bool offered = false;
        for (std::size_t at = 0; at + sizeof(xcb_atom_t) <= targets.data.size();
             at += sizeof(xcb_atom_t)) {
            xcb_atom_t target;
            std::memcpy(&target, targets.data.data() + at, sizeof target);
            offered = offered || target == png;
        }
        if (!offered)
            return;
        Transfer image = transfer(png, png, m_maxImageBytes);
        switch (image.outcome) {
        case Transfer::Whole:
            result.status = ClipboardRead::Image;
            result.image = std::move(image.data);
            break;
        case Transfer::Cut:
            result.status = ClipboardRead::ImageTooLarge;
            break;
        case Transfer::NoAnswer:
            result.status = ClipboardRead::NoAnswer;
            break;
        case Transfer::Refused:
        case Transfer::WrongType:
            break;
        }
    }

    // Asks the owner for the clipboard as `target` and reads what it gives, of `type` (any
    // type for XCB_GET_PROPERTY_TYPE_ANY), up to `limit` bytes.
    Transfer transfer(xcb_atom_t target, xcb_atom_t type, std::size_t limit)
    {
        Transfer result;
        xcb_convert_selection(
            m_connection, m_window, m_clipboard, target, m_property, XCB_CURRENT_TIME);
        xcb_flush(m_connection);
        for (;;) {
            const auto event = nextEvent(m_connection, m_deadline);
            if (!event)
                return result;
            if (eventType(*event) != XCB_SELECTION_NOTIFY)
                continue;
            const auto *notify
                = reinterpret_cast<const xcb_selection_notify_event_t *>(event.get());
            if (notify->requestor != m_window)
                continue;
            if (notify->property == XCB_NONE) {
                result.outcome = Transfer::Refused;
                return result;
            }
            break;
        }

        const auto first = property(limit);
        if (!first)
            return result;
        if (first->type == m_incremental)
            return readIncrementally(limit);
        if (type != XCB_GET_PROPERTY_TYPE_ANY && first->type != type) {
            result.outcome = Transfer::WrongType;
            return result;
        }
        append(*first, result.data);
        result.outcome = first->bytes_after > 0 || result.data.size() > limit ? Transfer::Cut
                                                                              : Transfer::Whole;
        if (result.data.size() > limit)
            result.data.resize(limit);
        return result;
    }

    // The property as it stands, up to one byte more than the limit, deleted once read whole:
    // that asks the owner for the next part of a large transfer.
    Owned<xcb_get_property_reply_t> property(std::size_t limit)
    {
        return owned(xcb_get_property_reply(m_connection,
            xcb_get_property(m_connection, 1, m_window, m_property, XCB_GET_PROPERTY_TYPE_ANY, 0,
                uint32_t(limit / 4 + 1)),
            nullptr));
    }

    static void append(xcb_get_property_reply_t &reply, std::string &data)
    {
        const int length = xcb_get_property_value_length(&reply);
        if (length > 0)
            data.append(
                static_cast<const char *>(xcb_get_property_value(&reply)), std::size_t(length));
    }

    // The data in parts: each is read as its property appears, until an empty one ends it. No
    // more parts are asked for once the data is past the limit.
    Transfer readIncrementally(std::size_t limit)
    {
        Transfer result;
        xcb_flush(m_connection);
        for (;;) {
            const auto event = nextEvent(m_connection, m_deadline);
            if (!event)
                return result;
            if (eventType(*event) != XCB_PROPERTY_NOTIFY)
                continue;
            const auto *change = reinterpret_cast<const xcb_property_notify_event_t *>(event.get());
            if (change->window != m_window || change->atom != m_property
                || change->state != XCB_PROPERTY_NEW_VALUE)
                continue;
            const auto part = property(limit);
            if (!part)
                return result;
            xcb_flush(m_connection);
            if (xcb_get_property_value_length(part.get()) == 0) {
                result.outcome = Transfer::Whole;
                return result;
            }
            append(*part, result.data);
            if (part->bytes_after > 0 || result.data.size() > limit) {
                result.data.resize(std::min(result.data.size(), limit));
                result.outcome = Transfer::Cut;
                return result;
            }
        }
    }

    xcb_connection_t *m_connection;
    std::size_t m_maxBytes;
    std::size_t m_maxImageBytes;
    Clock::time_point m_deadline;
    xcb_window_t m_window = 0;
    xcb_atom_t m_clipboard = XCB_ATOM_NONE;
    xcb_atom_t m_property = XCB_ATOM_NONE;
    xcb_atom_t m_incremental = XCB_ATOM_NONE;
};

} // namespace

ClipboardRead readX11Clipboard(const std::string &display, std::size_t maxBytes,
    std::chrono::milliseconds timeLimit, std::size_t maxImageBytes)
{
    const Clock::time_point deadline = Clock::now() + timeLimit;
    xcb_connection_t *connection
        = xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr);
    ClipboardRead result;
    if (!xcb_connection_has_error(connection))
        result = Reader(connection, maxBytes, maxImageBytes, deadline).read();
    xcb_disconnect(connection);
    return result;
}
