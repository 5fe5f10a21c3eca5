// The hang peer (qvxhang): a program of the tests' own with two top-level
// windows that stop answering their messages on request.
#pragma once
#include <windows.h>

#include <string>

#include "tests/support/TestSupport.h"

namespace testing_support {

class THangPeer {
public:
    THangPeer() {
        const std::string name = "QvxHang" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++Serial());
        for (int i = 0; i < 3; ++i)
            FEvents[i] = CreateEventA(nullptr, FALSE, FALSE, (name + Suffix(i)).c_str());
        FProcess = StartProgram(TestProgramFolder() + "qvxhang.exe", name, "");
        if (!FProcess) return;
        for (int i = 0; i < 2; ++i) FCaptions[i] = name + " " + std::to_string(i);
        PumpUntil(
            [&] {
                for (int i = 0; i < 2; ++i)
                    if (!FWindows[i]) FWindows[i] = FindWindowA("QvxHangPeer", FCaptions[i].c_str());
                return FWindows[0] && FWindows[1] && IsWindowVisible(FWindows[0]) && IsZoomed(FWindows[1]);
            },
            10000);
    }
    ~THangPeer() {
        SetEvent(FEvents[1]);   // resume, should it hang
        SetEvent(FEvents[2]);
        if (FProcess) {
            if (WaitForSingleObject(FProcess, 5000) != WAIT_OBJECT_0) TerminateProcess(FProcess, 1);
            CloseHandle(FProcess);
        }
        for (HANDLE e : FEvents)
            if (e) CloseHandle(e);
    }
    THangPeer(const THangPeer&) = delete;
    THangPeer& operator=(const THangPeer&) = delete;

    bool Ready() const { return FProcess && FWindows[0] && FWindows[1]; }
    // Window 0 is shown normal, window 1 maximised.
    HWND Window(int i) const { return FWindows[i]; }
    const std::string& Caption(int i) const { return FCaptions[i]; }

    // Stops the peer's message loop; true once its windows no longer answer.
    bool Hang() {
        SetEvent(FEvents[0]);
        for (int attempt = 0; attempt < 40; ++attempt) {
            DWORD_PTR r = 0;
            if (!SendMessageTimeoutA(FWindows[0], WM_NULL, 0, 0, SMTO_BLOCK, 100, &r)) return true;
            Sleep(20);
        }
        return false;
    }
    void Resume() { SetEvent(FEvents[1]); }

private:
    static int& Serial() {
        static int n = 0;
        return n;
    }
    static const char* Suffix(int i) { return i == 0 ? ".hang" : i == 1 ? ".resume" : ".quit"; }
    HANDLE FEvents[3] = {};
    HANDLE FProcess = nullptr;
    HWND FWindows[2] = {};
    std::string FCaptions[2];
};

} // namespace testing_support
