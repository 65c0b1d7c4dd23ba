#pragma once

#include <windows.h>

#include <memory>

// How a thread of our own hands its result to the window that asked for it, when that window's
// owner may be gone by then: a result is posted only while the window is there, under the lock,
// and the owner, going, stops further posts and frees what is still queued.
struct ThreadLink
{
    SRWLOCK lock = SRWLOCK_INIT;
    HWND window = nullptr; // null once the owner is gone: no result is sent then
};

// On the thread. `underLock` runs first, in the same hold of the lock. A posted result is the
// window's to free; an empty one is posted only where `postEmpty`.
template <typename Result, typename UnderLock>
bool PostThreadResult(ThreadLink &link, UINT message, WPARAM wParam,
    std::unique_ptr<Result> &result, bool postEmpty, UnderLock underLock)
{
    AcquireSRWLockExclusive(&link.lock);
    underLock();
    const bool sent = (result || postEmpty) && link.window
        && PostMessageW(link.window, message, wParam, LPARAM(result.get()));
    ReleaseSRWLockExclusive(&link.lock);
    if (sent)
        result.release();
    return sent;
}

// On the owner's thread, as it goes: nothing more reaches its window, and what did is freed.
template <typename Result> void DetachThreadLink(ThreadLink &link, HWND window, UINT message)
{
    AcquireSRWLockExclusive(&link.lock);
    link.window = nullptr;
    ReleaseSRWLockExclusive(&link.lock);
    MSG queued;
    while (window && PeekMessageW(&queued, window, message, message, PM_REMOVE))
        delete reinterpret_cast<Result *>(queued.lParam);
}
