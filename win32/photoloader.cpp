/*
 * Loads one photo at a time on a worker thread and hands the outcome back through a message-only
 * window. start() launches a Job or leaves the request waiting, loadThread posts its result as
 * Done, and windowProc passes that to finished(), which reports it or launches the waiting
 * request. The read numbers and the waiting request belong to the window's thread; a worker shares
 * only the link and the cancel flag. The loader must be destroyed on the thread that created the
 * window, since no other can destroy it.
 */
#include "win32/photoloader.h"

#include "win32/threadlink.h"

#include <objbase.h>

#include <exception>
#include <new>

struct PhotoLoader::Link : ThreadLink
{
};

namespace {

constexpr wchar_t ClassName[] = L"ResistorPhotoLoader";
constexpr UINT_PTR SlowTimer = 1;

// Owned by its thread once launched; the shared link and flag stay valid for it after the loader
// has gone.
struct Job
{
    std::shared_ptr<PhotoLoader::Link> link;
    unsigned read;
    std::unique_ptr<PhotoRequest> request;
    std::shared_ptr<PhotoCancel> cancel;
};

PhotoLoaded load(const PhotoRequest &request, const PhotoCancel *cancel)
{
    PhotoLoaded loaded;
    switch (request.kind) {
    case PhotoRequest::Png:
        loaded.load = LoadPhotoBytes(request.bytes, cancel);
        break;
    case PhotoRequest::Dib:
        loaded.load = LoadPhotoDib(request.bytes, cancel);
        break;
    case PhotoRequest::Files:
        for (const std::wstring &path : request.paths) {
            if (cancel->load())
                break;
            PhotoLoad tried = LoadPhotoFile(path, cancel);
            // The first file's refusal is kept unless a later file decodes: of three paths where
            // the second is the first to give a photo, the second is returned and the third is
            // never opened.
            if (!tried.photo.empty() || loaded.path.empty()) {
                loaded.load = std::move(tried);
                loaded.path = path;
            }
            if (!loaded.load.photo.empty())
                break;
        }
        break;
    }
    return loaded;
}

// Keeps COM started on the thread for the codecs.
class ComStarted
{
public:
    ComStarted()
        : m_started(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
    {
    }
    ComStarted(const ComStarted &) = delete;
    ComStarted &operator=(const ComStarted &) = delete;
    ~ComStarted()
    {
        // Only a successful start may be balanced, and S_FALSE, for COM already started on the
        // thread, counts as one.
        if (m_started)
            CoUninitialize();
    }

private:
    bool m_started;
};

DWORD WINAPI loadThread(void *parameter)
{
    const std::unique_ptr<Job> job(static_cast<Job *>(parameter));
    // The inner scope closes COM before the result is posted.
    std::unique_ptr<PhotoLoaded> result;
    {
        const ComStarted com;
        try {
            result = std::make_unique<PhotoLoaded>(load(*job->request, job->cancel.get()));
        } catch (const std::bad_alloc &) {
            // Sent as null: the window tells the image was too large to hold.
        }
    }
    PostThreadResult(*job->link, PhotoLoader::Done, WPARAM(job->read), result, true, [] {});
    return 0;
}

bool registerClass()
{
    WNDCLASSW windowClass {};
    windowClass.lpszClassName = ClassName;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpfnWndProc = DefWindowProcW;
    // A class left by an earlier loader serves as well.
    return RegisterClassW(&windowClass) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

} // namespace

PhotoLoader::PhotoLoader(Loaded loaded, Slow slow)
    : m_loaded(std::move(loaded))
    , m_slow(std::move(slow))
{
}

PhotoLoader::~PhotoLoader()
{
    if (m_cancel)
        m_cancel->store(true);
    if (!m_link)
        return;
    DetachThreadLink<PhotoLoaded>(*m_link, m_window, Done);
    if (m_window) {
        // Messages sent while the window is destroyed then find no loader.
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
    }
}

// True means launched or waiting for the running thread to end.
bool PhotoLoader::start(PhotoRequest request)
{
    std::unique_ptr<PhotoRequest> made;
    try {
        if (!m_link)
            m_link = std::make_shared<Link>();
        made = std::make_unique<PhotoRequest>(std::move(request));
    } catch (const std::bad_alloc &) {
        return false;
    }
    if (!m_window) {
        if (!registerClass())
            return false;
        m_window = CreateWindowExW(0, ClassName, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
            GetModuleHandleW(nullptr), nullptr);
        if (!m_window)
            return false;
        SetWindowLongPtrW(m_window, GWLP_USERDATA, LONG_PTR(this));
        SetWindowLongPtrW(m_window, GWLP_WNDPROC, LONG_PTR(windowProc));
        AcquireSRWLockExclusive(&m_link->lock);
        m_link->window = m_window;
        ReleaseSRWLockExclusive(&m_link->lock);
    }
    // Setting the same timer again restarts its countdown, so a new request gets the full delay.
    SetTimer(m_window, SlowTimer, SlowMilliseconds, nullptr);
    // With read 1 running, a second request sets m_wanted to 0 and waits; a third replaces it.
    // When read 1 reports, 1 is not 0, so its result is dropped and the third starts as read 2.
    if (m_running) { // given up; this one waits for its thread
        m_cancel->store(true);
        m_wanted = 0;
        m_pending = std::move(made);
        return true;
    }
    return launch(std::move(made));
}

bool PhotoLoader::launch(std::unique_ptr<PhotoRequest> request)
{
    std::unique_ptr<Job> job;
    try {
        job = std::make_unique<Job>(
            Job { m_link, m_read + 1, std::move(request), std::make_shared<PhotoCancel>(false) });
    } catch (const std::bad_alloc &) {
        return false;
    }
    // Copied out first, because the thread may finish and delete the job before CreateThread
    // returns.
    const std::shared_ptr<PhotoCancel> cancel = job->cancel;
    // Not waited for: a read of a file on a hung network share may outlive the loader. It
    // touches nothing of the loader's but the link.
    const HANDLE thread = CreateThread(nullptr, 0, loadThread, job.get(), 0, nullptr);
    if (!thread) {
        KillTimer(m_window, SlowTimer);
        return false;
    }
    // The thread owns the job from here; had it not started, the job would be freed on return.
    job.release();
    CloseHandle(thread);
    m_running = m_wanted = ++m_read;
    m_cancel = cancel;
    return true;
}

// m_running stays set, so a following start() still waits for the old thread to report.
void PhotoLoader::cancel()
{
    if (m_cancel)
        m_cancel->store(true);
    m_wanted = 0;
    m_pending.reset();
    if (m_window)
        KillTimer(m_window, SlowTimer);
}

void PhotoLoader::finished(unsigned read, std::unique_ptr<PhotoLoaded> loaded)
{
    if (read != m_running)
        return;
    // The state is cleared before the callback, so that the callback can start another read.
    m_running = 0;
    m_cancel.reset();
    if (read == m_wanted) {
        m_wanted = 0;
        KillTimer(m_window, SlowTimer);
        // Null stands for memory that ran out in the thread.
        if (!loaded) {
            loaded = std::make_unique<PhotoLoaded>();
            loaded->load.refusal = PhotoRefusal::TooLarge;
        }
        m_loaded(std::move(*loaded));
    } else if (m_pending) {
        if (!launch(std::move(m_pending)))
            KillTimer(m_window, SlowTimer);
    }
}

LRESULT CALLBACK PhotoLoader::windowProc(
    HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    auto *self = reinterpret_cast<PhotoLoader *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == Done) {
        // Taken over before anything else, so the result is freed even with no loader left.
        std::unique_ptr<PhotoLoaded> loaded(reinterpret_cast<PhotoLoaded *>(lParam));
        try {
            if (self)
                self->finished(unsigned(wParam), std::move(loaded));
        } catch (const std::exception &) {
            // Out of memory while showing it: the photo is not shown.
        }
        return 0;
    }
    if (message == WM_TIMER && wParam == SlowTimer) {
        // A window timer repeats until killed; this one is to fire once.
        KillTimer(window, SlowTimer);
        if (self && self->loading())
            self->m_slow();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
