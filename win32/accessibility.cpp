/*
 * Attaches accessible names, descriptions and roles to windows through the system's annotation
 * service. The first start opens COM and the service, then runs the callback that sets them. The
 * setters list the windows they succeed on, and end clears those before letting go of both.
 */
#include "win32/accessibility.h"

#include <algorithm>

// Where the service is missing, the controls go unnamed, as standard controls do.
void Accessibility::start(const std::function<void()> &annotate)
{
    if (m_started)
        return;
    // Set before anything can fail, so a missing service is not tried again.
    m_started = true;
    // S_FALSE, COM already initialized on this thread, also succeeds and needs its CoUninitialize;
    // a failure must not get one.
    m_comInitialized = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
            IID_IAccPropServices, reinterpret_cast<void **>(&m_service))))
        m_service = nullptr;
    if (m_service)
        annotate();
}

void Accessibility::setText(HWND window, const GUID &property, const std::wstring &text)
{
    if (m_service
        && SUCCEEDED(m_service->SetHwndPropStr(
            window, DWORD(OBJID_CLIENT), CHILDID_SELF, property, text.c_str())))
        annotated(window);
}

void Accessibility::setRole(HWND window, long role)
{
    VARIANT value {};
    value.vt = VT_I4;
    value.lVal = role;
    if (m_service
        && SUCCEEDED(m_service->SetHwndProp(
            window, DWORD(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_ROLE, value)))
        annotated(window);
}

// Remembered, to be cleared at the end.
void Accessibility::annotated(HWND window)
{
    if (std::find(m_annotated.begin(), m_annotated.end(), window) == m_annotated.end())
        m_annotated.push_back(window);
}

// A repeated call finds nothing left to do; m_started stays set, so start cannot revive the
// service.
void Accessibility::end()
{
    if (m_service) {
        const MSAAPROPID properties[]
            = { PROPID_ACC_NAME, PROPID_ACC_DESCRIPTION, PROPID_ACC_ROLE, PROPID_ACC_VALUE };
        for (const HWND window : m_annotated)
            m_service->ClearHwndProps(
                window, DWORD(OBJID_CLIENT), CHILDID_SELF, properties, int(std::size(properties)));
        // Must precede CoUninitialize, which may unload the service's code.
        m_service->Release();
        m_service = nullptr;
    }
    m_annotated.clear();
    if (m_comInitialized) {
        CoUninitialize();
        m_comInitialized = false;
    }
}
