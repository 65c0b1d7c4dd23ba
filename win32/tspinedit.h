#pragma once

#include <windows.h>

#include <uxtheme.h>

#include <string>

// An integer field with up/down buttons that keeps what the user types, even out of range,
// until the focus leaves it for another control of the window; only then is the value pulled
// into range. Every change of the text, typing included, reaches the parent as EN_CHANGE from
// the field, whose control ID is the spin edit's.
//
// The field takes an optional sign and up to nine digits, so reading never overflows. A click
// on a button steps once, on release; a held button steps after 400 ms, then every 100 ms
// while the pointer stays on it, and once more on release over it. The Up and Down keys step.
// A step at a limit changes nothing and so raises nothing.
//
// The frame and the buttons are drawn in the system's visual style, as the combo boxes beside
// it are (a button lights up under the pointer), or in the classic 3-D look where themes are
// off.
class TSpinEdit
{
public:
    static constexpr wchar_t ClassName[] = L"TSpinEdit";
    static bool registerClasses(HINSTANCE instance);

    TSpinEdit() = default;
    TSpinEdit(const TSpinEdit &) = delete;
    TSpinEdit &operator=(const TSpinEdit &) = delete;

    // The frame holding the field and painting the buttons; the field gets the ID and the Tab
    // stop.
    HWND create(HWND parent, int id, int minValue, int maxValue, int value, bool tabStop);
    HWND window() const { return m_frame; }
    HWND edit() const { return m_edit; }

    // The typed value as it stands; text that is no integer reads as the minimum.
    int value() const;
    // Sets the value pulled into range; no change is raised if the text stays the same.
    void setValue(int value);
    void stepBy(int steps);

    // Places the whole control, its parts scaled for the screen's DPI.
    void setGeometry(const RECT &place, int dpi);

private:
    static LRESULT CALLBACK frameProc(HWND, UINT, WPARAM, LPARAM) noexcept;
    static LRESULT CALLBACK editProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR) noexcept;

    std::wstring text() const;
    void raiseChange();
    LRESULT checkedEdit(UINT message, WPARAM wParam, LPARAM lParam);
    void focusLeft(HWND next);
    void layOut();
    void paintFrame();
    // The buttons are parts of the frame, not windows: a window more costs the first frame.
    RECT buttonRect(int step) const;
    int stepAt(POINT point) const;
    void paintField(HDC dc, RECT field) const;
    void paintButton(HDC dc, int step) const;
    int buttonState(int step) const;
    // The visual style's parts, opened at the first paint and again after a change of theme;
    // null where themes are off.
    void openThemes();
    void closeThemes();
    void hover(POINT point);

    void press(int step);
    void track(POINT point);
    void release(POINT point);
    void repeat();
    void setDown(bool down);
    void endPress();

    HWND m_frame = nullptr;
    HWND m_edit = nullptr;
    HFONT m_font = nullptr;
    int m_buttonWidth = 16;
    int m_margin = 1; // between the sunken frame and the text
    int m_minValue = 0;
    int m_maxValue = 100;
    bool m_checking = false; // a user edit is under way: its change is raised once, if valid

    int m_pressed = 0; // the step of the button the mouse went down on, while it is held
    bool m_pressedDown = false; // and the pointer is on it
    int m_hot = 0; // the step of the button under the pointer, 0 for none
    bool m_leaveTracked = false; // a WM_MOUSELEAVE is asked for

    bool m_themesOpened = false;
    HTHEME m_spinTheme = nullptr;
    HTHEME m_editTheme = nullptr;
};
