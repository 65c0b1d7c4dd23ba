#include "qt/x11clipboard.h"

#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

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

int eventType(const xcb_generic_event_t &event)
{
    return event.response_type & 0x7f;
}

// What one request of the owner gave.
struct Transfer
{
    enum Outcome {
        Whole,
        Cut, // more than the limit, left unread
        Refused, // the owner has none of that kind
        NoAnswer,
    };
    Outcome outcome = NoAnswer;
    xcb_atom_t type = XCB_ATOM_NONE; // as the owner gave it
    std::string data;
};

class Reader
{
public:
    Reader(xcb_connection_t *connection, std::size_t maxBytes, std::size_t maxImageBytes,
        Clock::time_point deadline, int cancel)
        : m_connection(connection)
        , m_maxBytes(maxBytes)
        , m_maxImageBytes(maxImageBytes)
        , m_deadline(deadline)
        , m_cancel(cancel)
    {
    }

    ClipboardRead read()
    {
        ClipboardRead result;
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_clipboard = atom(m_connection, "CLIPBOARD");
        m_utf8 = atom(m_connection, "UTF8_STRING");
        m_plainUtf8 = atom(m_connection, "text/plain;charset=utf-8");
        m_incremental = atom(m_connection, "INCR");
        m_property = atom(m_connection, "RESISTOR_CODE_PASTE");
        const xcb_atom_t targetsAtom = atom(m_connection, "TARGETS");
        const xcb_atom_t png = atom(m_connection, "image/png");
        if (!screen || xcb_connection_has_error(m_connection))
            return result;

        result.status = ClipboardRead::NoText;
        const auto owner = owned(xcb_get_selection_owner_reply(
            m_connection, xcb_get_selection_owner(m_connection, m_clipboard), nullptr));
        if (!owner || owner->owner == XCB_NONE)
            return result;

        // A window of our own to receive the data on; the property changes tell of each part of
        // data too large to come in one.
        m_window = xcb_generate_id(m_connection);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
            XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);

        // The owner's list says what it holds: some answer a request for text with whatever
        // they hold, an image say, as if it were text.
        const Transfer targets = transfer(targetsAtom, 64 * 1024);
        if (targets.outcome == Transfer::NoAnswer) {
            result.status = ClipboardRead::NoAnswer;
            return result;
        }
        if (targets.outcome != Transfer::Whole) {
            // An old owner that keeps no list: it is asked for text alone, as it always was.
            readText(m_utf8, result);
            return result;
        }
        std::vector<xcb_atom_t> offered(targets.data.size() / sizeof(xcb_atom_t));
        std::memcpy(offered.data(), targets.data.data(), offered.size() * sizeof(xcb_atom_t));
        const auto offers = [&offered](xcb_atom_t target) {
            return target != XCB_ATOM_NONE
                && std::find(offered.begin(), offered.end(), target) != offered.end();
        };
        for (const xcb_atom_t text : { m_utf8, m_plainUtf8, xcb_atom_t(XCB_ATOM_STRING) }) {
            if (offers(text)) {
                readText(text, result);
                return result;
            }
        }
        if (m_maxImageBytes > 0 && offers(png))
            readImage(png, result);
        return result;
    }

    ~Reader()
    {
        if (m_window)
            xcb_destroy_window(m_connection, m_window);
    }

private:
    void readText(xcb_atom_t target, ClipboardRead &result)
    {
        Transfer text = transfer(target, m_maxBytes);
        switch (text.outcome) {
        case Transfer::Whole:
            if (text.type == m_utf8 || text.type == m_plainUtf8) {
                result.status = ClipboardRead::Text;
                result.text = std::move(text.data);
            } else if (text.type == XCB_ATOM_STRING) {
                result.status = ClipboardRead::Text;
                result.text = fromLatin1(text.data);
            }
            break;
        case Transfer::Cut:
            result.status = ClipboardRead::TooLong;
            break;
        case Transfer::NoAnswer:
            result.status = ClipboardRead::NoAnswer;
            break;
        case Transfer::Refused:
            break;
        }
    }

    // Only a PNG is taken, the one kind every owner of an image offers.
    void readImage(xcb_atom_t png, ClipboardRead &result)
    {
        Transfer image = transfer(png, m_maxImageBytes);
        switch (image.outcome) {
        case Transfer::Whole:
            if (image.type == png) {
                result.status = ClipboardRead::Image;
                result.image = std::move(image.data);
            }
            break;
        case Transfer::Cut:
            result.status = ClipboardRead::ImageTooLarge;
            break;
        case Transfer::NoAnswer:
            result.status = ClipboardRead::ImageNoAnswer;
            break;
        case Transfer::Refused:
            break;
        }
    }

    // STRING is ISO 8859-1, whose code points are its bytes.
    static std::string fromLatin1(const std::string &latin1)
    {
        std::string utf8;
        utf8.reserve(latin1.size() * 2);
        for (const char c : latin1) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x80) {
                utf8 += c;
            } else {
                utf8 += char(0xc0 | (byte >> 6));
                utf8 += char(0x80 | (byte & 0x3f));
            }
        }
        return utf8;
    }

    // Asks the owner for the clipboard as `target` and reads what it gives, up to `limit`
    // bytes. Its size is known before it comes, from the property or from the lower bound
    // an incremental transfer announces: more than the limit is not fetched at all.
    Transfer transfer(xcb_atom_t target, std::size_t limit)
    {
        Transfer result;
        xcb_convert_selection(
            m_connection, m_window, m_clipboard, target, m_property, XCB_CURRENT_TIME);
        xcb_flush(m_connection);
        for (;;) {
            const auto event = nextEvent();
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

        // Its type, its first four bytes and how many follow, leaving it in place.
        const auto head = property(false, 1);
        if (!head)
            return result;
        result.type = head->type;
        const std::size_t headLength = std::size_t(xcb_get_property_value_length(head.get()));
        if (head->type == m_incremental) {
            uint32_t announced = 0;
            if (headLength >= sizeof announced)
                std::memcpy(&announced, xcb_get_property_value(head.get()), sizeof announced);
            if (announced > limit) {
                // Left undeleted, so the owner never starts sending.
                result.outcome = Transfer::Cut;
                return result;
            }
            return readIncrementally(limit, announced);
        }
        if (headLength + head->bytes_after > limit) {
            xcb_delete_property(m_connection, m_window, m_property);
            result.outcome = Transfer::Cut;
            return result;
        }
        const auto whole = property(true, limit);
        if (!whole)
            return result;
        append(*whole, result.data);
        result.outcome = Transfer::Whole;
        return result;
    }

    // The property as it stands, up to one byte more than `limit`; once read whole, deleting
    // it asks the owner for the next part of a large transfer.
    Owned<xcb_get_property_reply_t> property(bool remove, std::size_t limit)
    {
        return owned(xcb_get_property_reply(m_connection,
            xcb_get_property(m_connection, remove, m_window, m_property, XCB_GET_PROPERTY_TYPE_ANY,
                0, uint32_t(limit / 4 + 1)),
            nullptr));
    }

    static void append(xcb_get_property_reply_t &reply, std::string &data)
    {
        const int length = xcb_get_property_value_length(&reply);
        if (length > 0)
            data.append(
                static_cast<const char *>(xcb_get_property_value(&reply)), std::size_t(length));
    }

    // The data in parts: deleting the announcement starts them, each is read as its property
    // appears, and an empty one ends them. No more parts are asked for once the data is past
    // the limit.
    Transfer readIncrementally(std::size_t limit, std::size_t announced)
    {
        Transfer result;
        result.data.reserve(std::min(announced, limit));
        xcb_delete_property(m_connection, m_window, m_property);
        xcb_flush(m_connection);
        for (;;) {
            const auto event = nextEvent();
            if (!event)
                return result;
            if (eventType(*event) != XCB_PROPERTY_NOTIFY)
                continue;
            const auto *change = reinterpret_cast<const xcb_property_notify_event_t *>(event.get());
            if (change->window != m_window || change->atom != m_property
                || change->state != XCB_PROPERTY_NEW_VALUE)
                continue;
            const auto part = property(true, limit - result.data.size());
            if (!part)
                return result;
            xcb_flush(m_connection);
            if (result.data.empty())
                result.type = part->type;
            if (xcb_get_property_value_length(part.get()) == 0) {
                result.outcome = Transfer::Whole;
                return result;
            }
            append(*part, result.data);
            if (part->bytes_after > 0 || result.data.size() > limit) {
                result.data = std::string();
                result.outcome = Transfer::Cut;
                return result;
            }
        }
    }

    // The next event, or none once the deadline has passed, the read is cancelled or the
    // connection has broken.
    Owned<xcb_generic_event_t> nextEvent()
    {
        for (;;) {
            if (xcb_generic_event_t *event = xcb_poll_for_event(m_connection))
                return owned(event);
            if (xcb_connection_has_error(m_connection))
                return owned<xcb_generic_event_t>(nullptr);
            const auto left
                = std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - Clock::now());
            if (left.count() <= 0)
                return owned<xcb_generic_event_t>(nullptr);
            pollfd descriptors[] { { xcb_get_file_descriptor(m_connection), POLLIN, 0 },
                { m_cancel, POLLIN, 0 } };
            poll(descriptors, m_cancel >= 0 ? 2 : 1, int(left.count()));
            if (m_cancel >= 0 && descriptors[1].revents != 0)
                return owned<xcb_generic_event_t>(nullptr);
        }
    }

    xcb_connection_t *m_connection;
    std::size_t m_maxBytes;
    std::size_t m_maxImageBytes;
    Clock::time_point m_deadline;
    int m_cancel;
    xcb_window_t m_window = 0;
    xcb_atom_t m_clipboard = XCB_ATOM_NONE;
    xcb_atom_t m_property = XCB_ATOM_NONE;
    xcb_atom_t m_incremental = XCB_ATOM_NONE;
    xcb_atom_t m_utf8 = XCB_ATOM_NONE;
    xcb_atom_t m_plainUtf8 = XCB_ATOM_NONE;
};

} // namespace

ClipboardRead readX11Clipboard(const std::string &display, std::size_t maxBytes,
    std::chrono::milliseconds timeLimit, std::size_t maxImageBytes, int cancel)
{
    const Clock::time_point deadline = Clock::now() + timeLimit;
    xcb_connection_t *connection
        = xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr);
    ClipboardRead result;
    if (!xcb_connection_has_error(connection))
        result = Reader(connection, maxBytes, maxImageBytes, deadline, cancel).read();
    xcb_disconnect(connection);
    return result;
}

ClipboardReader::ClipboardReader(QObject *parent)
    : QObject(parent)
{
    // Without it a read is not cut short, only waited for until its time limit.
    if (pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        m_wake[0] = m_wake[1] = -1;
}

ClipboardReader::~ClipboardReader()
{
    cancel();
    for (const int descriptor : m_wake) {
        if (descriptor >= 0)
            close(descriptor);
    }
}

void ClipboardReader::read(
    std::size_t maxBytes, std::size_t maxImageBytes, std::chrono::milliseconds timeLimit, Done done)
{
    cancel();
    m_done = std::move(done);
    const std::uint64_t read = ++m_reads;
    m_thread = std::thread([this, read, maxBytes, maxImageBytes, timeLimit,
                               display = qgetenv("DISPLAY").toStdString(), wake = m_wake[0]] {
        ClipboardRead result;
        try {
            result = readX11Clipboard(display, maxBytes, timeLimit, maxImageBytes, wake);
        } catch (const std::bad_alloc &) {
            // No room for what the owner announced: as good as not given.
            result = ClipboardRead();
            result.status
                = maxImageBytes > 0 ? ClipboardRead::ImageNoAnswer : ClipboardRead::NoAnswer;
        }
        // Dropped with the reader, should it end first: nothing is left behind.
        QMetaObject::invokeMethod(
            this, [this, read, result = std::move(result)] { finish(read, result); },
            Qt::QueuedConnection);
    });
}

void ClipboardReader::cancel()
{
    if (!m_thread.joinable())
        return;
    ++m_reads;
    if (m_wake[1] >= 0) {
        const char wake = 1;
        [[maybe_unused]] const ssize_t written = write(m_wake[1], &wake, 1);
    }
    m_thread.join();
    char drained[16];
    while (m_wake[0] >= 0 && ::read(m_wake[0], drained, sizeof drained) > 0) { }
    m_done = nullptr;
}

void ClipboardReader::finish(std::uint64_t read, const ClipboardRead &result)
{
    if (read != m_reads)
        return; // cancelled since
    m_thread.join(); // it has handed its result on
    const Done done = std::move(m_done);
    m_done = nullptr;
    done(result);
}
