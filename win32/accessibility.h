#pragma once

#include <windows.h>

#include <oleacc.h>

#include <functional>
#include <string>
#include <vector>

// Names, descriptions, roles and values for screen readers, given to the system's annotation
// service. COM and the service are started only when a screen reader first asks one of the
// watched windows for its accessible object (WM_GETOBJECT): most starts have none to serve,
// and the first frame does not wait for them. The reader's question is answered after the
// window has annotated, so that it already finds the names.
class Accessibility
{
public:
    // Called once, on the first question: the window sets everything it annotates.
    using Annotate = std::function<void()>;

    Accessibility() = default;
    Accessibility(const Accessibility &) = delete;
    Accessibility &operator=(const Accessibility &) = delete;
    ~Accessibility() { end(); }

    // The windows a reader may ask first: the window itself and its controls.
    void watch(const std::vector<HWND> &windows, Annotate annotate);
    // Whether the service runs; until then, setting anything does nothing.
    bool active() const { return m_service != nullptr; }

    void setText(HWND window, const GUID &property, const std::wstring &text);
    void setRole(HWND window, long role);

    // Clears what was set, while the windows still exist, and leaves COM.
    void end();

private:
    static LRESULT CALLBACK watchProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR) noexcept;
    void start();
    void annotated(HWND window);

    Annotate m_annotate;
    std::vector<HWND> m_watched;
    std::vector<HWND> m_annotated;
    IAccPropServices *m_service = nullptr;
    bool m_started = false;
    bool m_comInitialized = false;
};
