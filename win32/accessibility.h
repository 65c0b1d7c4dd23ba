#pragma once

#include <windows.h>

#include <oleacc.h>

#include <functional>
#include <string>
#include <vector>

// A screen reader asks a window for its accessible object with WM_GETOBJECT. Each of our
// controls passes the question on to its top-level window with this message, which starts the
// accessible names there before the control answers.
inline constexpr UINT AccessibleAsked = WM_APP + 1;
inline void tellAccessibleAsked(HWND control)
{
    SendMessageW(GetAncestor(control, GA_ROOT), AccessibleAsked, 0, 0);
}

// Names, descriptions, roles and values for screen readers, given to the system's annotation
// service. COM and the service are started only when a screen reader first asks (most starts
// have none to serve, and the first frame does not wait for them); the reader then already
// finds the names.
class Accessibility
{
public:
    Accessibility() = default;
    Accessibility(const Accessibility &) = delete;
    Accessibility &operator=(const Accessibility &) = delete;
    ~Accessibility() { end(); }

    // The first call starts the service and calls annotate, which sets everything the window
    // annotates; later calls do nothing.
    void start(const std::function<void()> &annotate);
    // Whether the service runs; until then, setting anything does nothing.
    bool active() const { return m_service != nullptr; }

    void setText(HWND window, const GUID &property, const std::wstring &text);
    void setRole(HWND window, long role);

    // Clears what was set, while the windows still exist, and leaves COM.
    void end();

private:
    void annotated(HWND window);

    std::vector<HWND> m_annotated;
    IAccPropServices *m_service = nullptr;
    bool m_started = false;
    bool m_comInitialized = false;
};
