#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// The core speaks UTF-8; the W functions speak UTF-16.
std::wstring widen(std::string_view text);
std::string narrow(std::wstring_view text);
// The text a window of this process holds now.
std::wstring windowText(HWND window);
