// Times Windows programs to their first frame, side by side: each run starts one program and
// waits until its message loop first waits for input with a visible window, which is after its
// first WM_PAINT, then ends it. The programs take turns, so a change in the machine's load
// falls on all of them alike.
//   firstframe RUNS PROGRAM.exe...
// Prints each program's median and fastest time, and each median against the first program's.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

struct Search
{
    DWORD processId;
    bool found;
};

BOOL CALLBACK findVisibleWindow(HWND window, LPARAM parameter)
{
    auto *search = reinterpret_cast<Search *>(parameter);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (processId == search->processId && IsWindowVisible(window)) {
        search->found = true;
        return FALSE;
    }
    return TRUE;
}

double seconds(LARGE_INTEGER from, LARGE_INTEGER to, LARGE_INTEGER frequency)
{
    return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

// Milliseconds from starting the program to its first frame; negative if it never came.
double timeFirstFrame(const std::wstring &program)
{
    LARGE_INTEGER frequency, start, shown;
    QueryPerformanceFrequency(&frequency);
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process {};
    QueryPerformanceCounter(&start);
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
            nullptr, &startup, &process))
        return -1;

    double result = -1;
    if (WaitForInputIdle(process.hProcess, 20000) == 0) {
        Search search { process.dwProcessId, false };
        for (int i = 0; i < 20000 && !search.found; ++i) {
            EnumWindows(findVisibleWindow, reinterpret_cast<LPARAM>(&search));
            if (!search.found)
                Sleep(1);
        }
        QueryPerformanceCounter(&shown);
        if (search.found)
            result = 1000 * seconds(start, shown, frequency);
    }
    TerminateProcess(process.hProcess, 0);
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return result;
}

} // namespace

int wmain(int argc, wchar_t *argv[])
{
    const int runs = argc > 2 ? _wtoi(argv[1]) : 0;
    if (runs < 1) {
        std::fwprintf(stderr, L"usage: firstframe RUNS PROGRAM.exe...\n");
        return 2;
    }
    const std::vector<std::wstring> programs(argv + 2, argv + argc);
    std::vector<std::vector<double>> times(programs.size());

    timeFirstFrame(programs.front()); // warms the Wine server and the file cache
    for (int run = 0; run < runs; ++run) {
        for (std::size_t i = 0; i < programs.size(); ++i) {
            const double ms = timeFirstFrame(programs[i]);
            if (ms < 0) {
                std::fwprintf(stderr, L"%ls showed no window\n", programs[i].c_str());
                return 1;
            }
            times[i].push_back(ms);
        }
    }

    double first = 0;
    for (std::size_t i = 0; i < programs.size(); ++i) {
        std::vector<double> &t = times[i];
        std::sort(t.begin(), t.end());
        const double median = t[t.size() / 2];
        if (i == 0)
            first = median;
        const wchar_t *name = std::wcsrchr(programs[i].c_str(), L'\\');
        std::wprintf(L"%-24ls median %7.1f ms  fastest %7.1f ms  %5.2f x\n",
            name ? name + 1 : programs[i].c_str(), median, t.front(), median / first);
    }
    return 0;
}
