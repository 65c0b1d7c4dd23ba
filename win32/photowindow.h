#pragma once

#include "colorcode/bandselection.h"
#include "form/photoform.h"
#include "photo/bandreader.h"
#include "win32/accessibility.h"
#include "win32/clipboardreader.h"
#include "win32/dpi.h"
#include "win32/photoids.h"
#include "win32/photoimage.h"
#include "win32/photoloader.h"
#include "win32/photoview.h"

#include <windows.h>

#include <shellapi.h>

#include <array>
#include <functional>
#include <string>

// From a photo to the bands: a window of its own beside the main one, with the photo, what the
// reader found along the line the user drags, and the readings to choose from. The main window
// stays as it is until the user applies a reading. Opened from a file (the system's dialog or a
// file dropped on either window) or from an image on the clipboard; a new photo replaces the
// one shown.
class PhotoWindow
{
public:
    static constexpr wchar_t ClassName[] = L"TPhotoForm";
    // Sets the main window's bands: the count first, then the lists.
    using Apply = std::function<void(const TBandSelection &selection)>;

    static bool registerClasses(HINSTANCE instance);
    // A window of this class: the message loop gives it its dialog keys.
    static bool isPhotoWindow(HWND window);

    explicit PhotoWindow(Apply apply)
        : m_apply(std::move(apply))
        , m_loader([this](PhotoLoaded loaded) { this->loaded(std::move(loaded)); },
              [this] { showLoading(); })
    {
    }
    PhotoWindow(const PhotoWindow &) = delete;
    PhotoWindow &operator=(const PhotoWindow &) = delete;

    // Photos are read off the window's thread (PhotoLoader), one at a time: a new one gives up
    // the one being read. The photo appears when it is read; a read that takes a while says so
    // in the window, where Escape gives it up; a photo that cannot be read says why.

    // The system's file dialog, over the window that is active. False when nothing was chosen.
    bool chooseFile(HWND owner);
    // The first image among files dropped on a window of the program.
    bool dropped(HWND owner, HDROP drop);
    enum Pasted {
        Shown, // being read, and shown, or told why not, when it is
        NotPhoto, // too small to be one (an icon, say): the paste goes on as one without text
        Unreadable, // refused by what its header says: `why` tells it
    };
    // An image the clipboard held. Its header is judged at once, the pixels off the thread.
    Pasted pasted(HWND owner, const ClipboardText &read, std::wstring &why);

    // A line to start with, read at once: one proposed on opening, say.
    void setLine(PixelPoint first, PixelPoint second);

private:
    static LRESULT CALLBACK windowProc(HWND, UINT, WPARAM, LPARAM) noexcept;

    bool openFile(HWND owner, const std::wstring &path);
    bool startLoad(HWND owner, PhotoRequest request, PhotoSource source);
    void loaded(PhotoLoaded loaded);
    void showLoading();
    void cancelLoad();
    // The source's name in the caption; empty for the clipboard. A line proposed along the
    // photo's resistor is shown and read at once.
    bool show(HWND owner, Photo photo, const std::wstring &source, const std::string &note = {});
    bool create(HWND owner);
    bool onCreate();
    void setFont();
    void layOut();
    void layOutPanel(int left, int width, int height);
    void place(int id, int left, int top, int width, int height) const;
    int textHeight(int id, const std::wstring &text, int width) const;
    int textWidth(const std::wstring &text) const;
    void onDpiChanged(int dpi, const RECT &suggested);
    void onMinMaxInfo(MINMAXINFO &info) const;
    void lineDrawn(PixelPoint first, PixelPoint second);
    void showResult();
    void showReading();
    void onCommand(int id, int code);
    void annotate();
    void release();

    Apply m_apply;
    HWND m_window = nullptr;
    HWND m_owner = nullptr;
    Scale m_scale;
    std::wstring m_fontFace;
    HFONT m_font = nullptr;
    Photo m_photo;
    PhotoView m_view;
    PhotoForm m_form;
    std::array<HWND, PhotoCloseId - PhotoHintId + 1> m_controls {};
    HWND control(int id) const { return m_controls[std::size_t(id - PhotoHintId)]; }
    Accessibility m_accessibility;
    HWND m_focus = nullptr; // the control that had the focus when the window was left
    PhotoLoader m_loader;
    HWND m_loadOwner = nullptr; // the window a read was asked from: a refusal is told over it
    PhotoSource m_loadSource; // what is being read, as the note names it
};
