#pragma once

#include "form/mainformrules.h"
#include "form/mainunit_form.h"
#include "win32/accessibility.h"
#include "win32/clipboardreader.h"
#include "win32/dpi.h"
#include "win32/lineeditor.h"
#include "win32/photowindow.h"
#include "win32/timage.h"
#include "win32/tspinedit.h"

#include <windows.h>

#include <commctrl.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct IAccPropServices;

// The one window: band count, five colour lists, the result line and the resistor picture.
// Its controls and their places come from the form table generated from mainunit.ui; the
// handlers' rules are the same as the Linux window's.
class TMainForm final : private MainFormView
{
public:
    static constexpr wchar_t ClassName[] = L"TMainForm";
    // This window's class and those of its own controls.
    static bool registerClasses(HINSTANCE instance);
    // Creates the window with its controls and runs FormCreate; the caller shows it.
    static HWND create(HINSTANCE instance);

    // The handlers. They may throw; where they are bound to events, the error is shown to the
    // user instead of leaving the handler.
    void FormCreate();
    void ComboBox1Change(); // the one update routine
    void SpinEdit1Change();

private:
    static constexpr std::size_t ControlCount = std::size(MainFormControls);

    explicit TMainForm(HWND window);
    ~TMainForm();
    static LRESULT CALLBACK windowProc(HWND, UINT, WPARAM, LPARAM) noexcept;

    bool onCreate();
    void onDestroy();
    void onPaint();
    void onCommand(int id, int code);
    void onMeasureItem(MEASUREITEMSTRUCT &item);
    void onDrawItem(const DRAWITEMSTRUCT &item);
    void createToolTip();
    void saveFocus();
    void restoreFocus();
    void onMove();
    void onSettingChange(const wchar_t *area);
    void onDpiChanged(int dpi, const RECT &suggested);

    void runHandler(const std::function<void()> &handler);

    HWND createControl(std::size_t index);
    void fillList(HWND list, ListItems items);
    void fitList(HWND list, int height);
    void setListField(HWND list, int height);
    void createFont();
    void layOut();
    RECT placeOf(std::size_t index) const;
    void fitLabel();
    RECT lineArea() const;
    SIZE frameSize() const;
    void fitWindow();
    HWND focusTarget(std::size_t index) const;
    HWND list(Selector selector) const;
    TOOLINFOW toolInfo();
    void enterValue(const std::optional<std::wstring> &text);
    void copyKey();
    void pasteKey();
    void copyLine();
    void pasted(const ClipboardText &read);
    void pasteTimedOut();
    void applyBands(const TBandSelection &bands);
    HWND focusedEdit() const;
    void readLocale();
    void accessibleAsked();
    void annotate();
    void annotateField(HWND field);
    void describeResult();

    // What the shared handler rules read and set.
    int bandCount() const override;
    int selectedIndex(Selector selector) const override;
    bool isShown(Selector selector) const override;
    void setShown(Selector selector, bool shown) override;
    std::string_view decimalSeparator() const override;
    void showResult(const ResultText &result) override;
    PictureSurface &picture() override;
    void pictureChanged(const PictureRect &area) override;
    void setBandCount(int count) override;
    void select(Selector selector, int index) override;

    HWND m_window;
    Scale m_scale;
    std::array<HWND, ControlCount> m_controls {};
    std::array<int, ControlCount> m_shownIndex {}; // each list's position as last handled
    TImage m_image;
    TSpinEdit m_spinEdit;
    LineEditor m_lineEditor;
    HWND m_toolTip = nullptr;
    HFONT m_font = nullptr;
    std::wstring m_fontFace;
    HWND m_focus = nullptr; // the control that had the focus last
    int m_listField = 0; // the height of a closed list's field, as the lists are made
    bool m_bound = false; // the controls' changes reach the handlers
    bool m_accessibleAsked = false; // by a screen reader, before the controls were all made
    std::wstring m_line;
    std::wstring m_details; // the tooltip's text
    std::string m_decimalSeparator;
    Accessibility m_accessibility;
    ClipboardReader m_clipboard;
    PhotoWindow m_photo;
};
