/*
 * Picks the first candidate face that the system lists with the Russian character set, then builds
 * a font from that name, which may be empty.
 */
#include "win32/formfont.h"

#include "win32/dpi.h"

#include <cwchar>

namespace {

int CALLBACK faceFound(const LOGFONTW *, const TEXTMETRICW *, DWORD, LPARAM found)
{
    *reinterpret_cast<bool *>(found) = true;
    // One match is enough: 0 ends the enumeration.
    return 0;
}

bool hasCyrillic(HDC dc, const wchar_t *face)
{
    LOGFONTW query {};
    query.lfCharSet = RUSSIAN_CHARSET;
    // The zeroed struct keeps the last character null, even for a name cut at 31.
    wcsncpy(query.lfFaceName, face, LF_FACESIZE - 1);
    bool found = false;
    EnumFontFamiliesExW(dc, &query, faceFound, LPARAM(&found), 0);
    return found;
}

} // namespace

std::wstring formFontFace(int dpi)
{
    const NONCLIENTMETRICSW metrics = nonClientMetrics(dpi);
    const wchar_t *const faces[] = { L"Microsoft Sans Serif", L"MS Sans Serif",
        metrics.lfMessageFont.lfFaceName, L"Tahoma", L"Arial" };
    const HDC screen = GetDC(nullptr);
    std::wstring chosen;
    for (const wchar_t *face : faces)
        if (*face && hasCyrillic(screen, face)) {
            chosen = face;
            break;
        }
    ReleaseDC(nullptr, screen);
    return chosen;
}

HFONT createFormFont(const std::wstring &face, int dpi)
{
    LOGFONTW font {};
    // Negative asks for character height, without internal leading: at 144 dpi, 16 becomes -24.
    font.lfHeight = -Scale { dpi }(FormFontHeight);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = RUSSIAN_CHARSET;
    font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    wcsncpy(font.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    return CreateFontIndirectW(&font);
}
