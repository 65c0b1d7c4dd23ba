#pragma once

#include "win32/dpi.h"

#include <windows.h>

#include <functional>
#include <string>

// Typing a value in place of the result line: the line becomes an edit field holding its own
// text; Enter hands the text over, Escape or leaving the field for another control puts the
// line back as it was. A double-click on the line opens the field; a right-click offers copying
// the line, typing a value and reading the bands from a photo (the window's IDM_OPENPHOTO).
class LineEditor
{
public:
    // What Enter does with the text; the window closes the field when it takes the value.
    using Enter = std::function<void(const std::wstring &text)>;
    using Copy = std::function<void()>;
    // Told of the field once it is made.
    using Made = std::function<void(HWND field)>;

    LineEditor() = default;
    LineEditor(const LineEditor &) = delete;
    LineEditor &operator=(const LineEditor &) = delete;

    // Takes over the line's double-click, context menu and timer (a static text with
    // SS_NOTIFY). The field is made when it first opens, beside the line, in the same parent,
    // with the given ID.
    bool create(HWND line, int id, Enter enter, Copy copy, Made made);
    HWND field() const { return m_field; } // none until it first opens

    // Across the area the line is in (its panel, in the parent's client area), just below its
    // caption: room for a value longer than the line. Again whenever the line or the font
    // changes size.
    void place(const RECT &area, int dpi);

    void open();
    void close();
    bool isOpen() const;

    // A short message beside the line (or the field, while it is open), for a few seconds.
    void showMessage(const std::wstring &text);
    void hideMessage();

private:
    static LRESULT CALLBACK lineProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR) noexcept;
    static LRESULT CALLBACK fieldProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR) noexcept;

    bool makeField();
    void placeField();
    void showMenu(POINT at);
    void focusLeft(HWND next);
    std::wstring text() const;

    HWND m_line = nullptr;
    HWND m_field = nullptr;
    int m_id = 0;
    RECT m_area {};
    int m_dpi = DesignDpi;
    HWND m_tip = nullptr; // the message balloon, made when first needed
    Enter m_enter;
    Copy m_copy;
    Made m_made;
    HWND m_focusBefore = nullptr; // the control the user was in when the field opened
};
