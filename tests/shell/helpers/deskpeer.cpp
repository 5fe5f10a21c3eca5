// qvxdesk MODE FOLDER [ARG...]: a shell process of the desktop tests, with
// FOLDER as its settings folder.
//   save FOLDER SCRIPT        lays out the desktop of SCRIPT and saves it; writes
//                             the number of save steps to FOLDER\steps.txt
//   crash FOLDER SCRIPT STEP  the same, but the process is killed after save
//                             step STEP (exit code 77); FOLDER\quorvex.ini.before
//                             holds the file as it was before the save
//   load FOLDER REPORT        loads the desktop and writes what it made to REPORT
//   columns FOLDER DIR        opens and closes folder windows on DIR until it is
//                             killed, each closed with column widths of its own
//                             (all five alike); FOLDER\ready.txt appears once the
//                             first window has closed
// Script lines: "folder PATH;L;T;W;H", "short CAPTION;X;Y",
// "computer L;T;W;H;X;Y", "bin L;T;W;H;X;Y".
#include <windows.h>
#include <shellapi.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/Desktop.h"
#include "framework/ExtCtrls.h"
#include "common/components/ExtForm.h"
#include "framework/Forms.h"
#include "shell/IconWin.h"
#include "common/Resource.h"
#include "common/SettingsStore.h"
#include "shell/Startup.h"
#include "framework/StdCtrls.h"
#include "framework/SysUtils.h"
#include "tests/shell/helpers/TestShortcut.h"
#include "framework/TestHooks.h"
#include "shell/Links.h"

using namespace quorvex;

namespace {

class TPlace : public TExtForm {
public:
    explicit TPlace(vcl::TComponent* owner) : TExtForm(owner) {}
};

std::vector<std::string> Fields(const std::string& s) {
    std::vector<std::string> out;
    std::stringstream ss(s);
    std::string f;
    while (std::getline(ss, f, ';')) out.push_back(f);
    return out;
}

int Num(const std::vector<std::string>& f, size_t i) { return i < f.size() ? std::stoi(f[i]) : 0; }

void LayOut(const std::string& script) {
    std::ifstream in(script);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t sp = line.find(' ');
        if (sp == std::string::npos) continue;
        std::string kind = line.substr(0, sp);
        std::vector<std::string> f = Fields(line.substr(sp + 1));
        if (kind == "folder") {
            TIconWindow* w = TIconWindow::CreateForFolder(vcl::Application, f[0], "*.*");
            w->Show();
            w->SetBounds(Num(f, 1), Num(f, 2), Num(f, 3), Num(f, 4));
        } else if (kind == "short") {
            vcl::TForm* s = MakeTestShortcut(vcl::Application);
            s->SetCaption(f[0]);
            static_cast<TExtForm*>(s)->SetMinimizedPos(POINT{Num(f, 1), Num(f, 2)});
        } else if (kind == "computer" || kind == "bin") {
            auto* p = new TPlace(vcl::Application);
            p->AfterConstruction();
            p->SetCaption(kind);
            p->SetBounds(Num(f, 0), Num(f, 1), Num(f, 2), Num(f, 3));
            p->SetMinimizedPos(POINT{Num(f, 4), Num(f, 5)});
            (kind == "computer" ? DesktopForms.Computer : DesktopForms.Bin) = p;
        }
    }
}

void Report(const std::string& file) {
    std::ofstream out(file);
    for (int i = 0; i < vcl::Screen->FormCount(); ++i) {
        vcl::TForm* f = vcl::Screen->Forms(i);
        if (auto* w = dynamic_cast<TIconWindow*>(f)) {
            RECT r = w->BoundsRect();
            out << "folder " << FolderKey(w->Dir->PathNoSlash()) << ";" << r.left << ";" << r.top << ";"
                << (r.right - r.left) << ";" << (r.bottom - r.top) << ";" << w->ViewMode << ";"
                << (IsWindowVisible(w->Handle()) ? 1 : 0) << "\n";
        } else if (auto* s = dynamic_cast<TTestShortcut*>(f)) {
            POINT p = s->GetMinimizedPos();
            out << "short " << s->Caption() << ";" << p.x << ";" << p.y << "\n";
        }
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(vcl::WideToUtf8(argv[i]));
    LocalFree(argv);
    if (args.size() < 3) return 2;
    const std::string mode = args[0], folder = args[1] + (args[1].back() == '\\' ? "" : "\\");

    vcl::InitApplication("Quorvex Desk Peer");
    vcl::RegisterStdControls();
    vcl::RegisterExtControls();
    vcl::Application->ExceptionBeep = false;
    InitUnits();
    IniFolder = folder;
    OpenMainIni();
    LoadSettings();
    LoadIconResources();
    CreateDesktopManager();
    ShortcutLinks.CreateShortcutForm = MakeTestShortcut;
    int rc = 0;
    try {
        if (mode == "save" || mode == "crash") {
            LayOut(args[2]);
            int last = 0;
            if (mode == "crash") {
                const int stop = std::stoi(args.at(3));
                MainIni->UpdateFile();
                CopyFileA(MainIni->FileName().c_str(), (MainIni->FileName() + ".before").c_str(), FALSE);
                vcl::TestHooks.DesktopSaveStepHook = [stop](int step) {
                    if (step == stop) TerminateProcess(GetCurrentProcess(), 77);
                };
            } else {
                vcl::TestHooks.DesktopSaveStepHook = [&last](int step) { last = step; };
            }
            DesktopManager->Save();
            if (mode == "save") std::ofstream(folder + "steps.txt") << last << "\n";
        } else if (mode == "columns") {
            for (int i = 1;; ++i) {
                NameColWidth = SizeColWidth = TypeColWidth = DateColWidth = AttrColWidth = 100 + i % 900;
                TIconWindow* w = TIconWindow::CreateForFolder(vcl::Application, args[2], "*.*");
                w->Show();
                w->Close();
                vcl::Application->ProcessMessages();
                if (i == 1) std::ofstream(folder + "ready.txt") << "1\n";
            }
        } else if (mode == "load") {
            DesktopManager->Load();
            Report(args[2]);
        } else {
            rc = 2;
        }
    } catch (const vcl::Exception& e) {
        std::ofstream(folder + "error.txt") << e.Message << "\n";
        rc = 1;
    }
    vcl::TestHooks.DesktopSaveStepHook = nullptr;
    vcl::DoneApplication();
    vcl::RunExitProcs();
    return rc;
}
