// The progress box of the file and bin operations, the drop box that asks
// whether dropped files are copied or moved, and the replace box shown
// before a file is overwritten.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "framework/Buttons.h"
#include "framework/Forms.h"
#include "common/components/Gauges.h"
#include "framework/StdCtrls.h"

namespace quorvex {

// Modes of TProgressBox::Start.
constexpr int pmCopying = 0, pmMoving = 1, pmDeleting = 2, pmToBin = 3, pmFromBin = 4, pmEmptyBin = 5;

// The longest time, in ms, between two looks of CheckAbort at the queue:
// a click on Cancel is acted on within it.
constexpr DWORD ProgressLookInterval = 10;

class TProgressBox : public vcl::TForm {
public:
    explicit TProgressBox(vcl::TComponent* owner);
    ~TProgressBox() override;

    vcl::TLabel* FileLabel = nullptr;
    vcl::TLabel* FromText = nullptr;
    vcl::TLabel* FromLabel = nullptr;
    vcl::TLabel* ToText = nullptr;
    vcl::TLabel* ToLabel = nullptr;
    vcl::TLabel* CopiedLabel = nullptr;
    vcl::TLabel* BytesLabel = nullptr;
    TWin95Gauge* Gauge = nullptr;
    vcl::TBitBtn* CancelBtn = nullptr;

    int Mode() const { return FMode; }
    bool BytesShown() const { return FBytesShown; }
    bool Cancelled() const { return FCancelled; }

    void Start(int mode, int64_t max);
    void ShowFiles(const std::string& source, const std::string& target);
    void StepProgress();
    // Updates the byte count, lets the program handle its messages (at most
    // every ProgressLookInterval ms) and raises the silent abort when Cancel
    // was pressed.
    void CheckAbort();
    void Finish();

    // (The byte-count refresh ticks with GetTickCount, or with
    // TestHooks.ProgressTickProc in a test.)

protected:
    void Paint(vcl::TCanvas& canvas) override;

private:
    void CancelBtnClick(vcl::TObject* sender);
    void FormShow(vcl::TObject* sender);
    void FormHide(vcl::TObject* sender);
    int FMode = 0;
    bool FBytesShown = false;
    DWORD FLastTick = 0;
    DWORD FLastPaint = 0;
    DWORD FLastLook = 0;
    bool FLookDue = true;
    bool FFilesShown = false;
    bool FCancelled = false;
    HICON FIcon = nullptr;
};

// Handles the messages waiting for this thread (a click on Cancel, input,
// posted and sent messages) at once, and repaints at most every 50 ms, so
// that a tree of small files does not spend its time painting.
void PumpProgressMessages();

// The one progress box; null until CreateProgressBox made it.
extern TProgressBox* ProgressBox;
// Creates ProgressBox as a form of the application (the fourth form of
// start-up).
void CreateProgressBox();

// While an operation runs every form but the progress box is disabled
// through DesktopLinks.EnableFormsProc: the desktop manager's, or until it
// exists DefaultEnableForms (Links.h) over the visible forms of the screen.
// The drop box and the replace box, once shown, go to
// TestHooks.OnFileOpBoxShow when a test answers them.

class TAskDropBox : public vcl::TForm {
public:
    explicit TAskDropBox(vcl::TComponent* owner);
    vcl::TLabel* Label1 = nullptr;
    vcl::TBitBtn* CopyBtn = nullptr;
    vcl::TBitBtn* MoveBtn = nullptr;
    vcl::TBitBtn* CancelBtn = nullptr;

protected:
    void Paint(vcl::TCanvas& canvas) override;
};

class TReplaceBox : public vcl::TForm {
public:
    explicit TReplaceBox(vcl::TComponent* owner);
    vcl::TLabel* Label1 = nullptr;
    vcl::TLabel* Target1 = nullptr;
    vcl::TLabel* Target2 = nullptr;
    vcl::TLabel* Source1 = nullptr;
    vcl::TLabel* Source2 = nullptr;
    vcl::TBitBtn* YesBtn = nullptr;
    vcl::TBitBtn* NoBtn = nullptr;
    vcl::TBitBtn* CancelBtn = nullptr;
    vcl::TBitBtn* AllBtn = nullptr;
    // Shows the two files and returns mrYes, mrNo, mrCancel or mrAll.
    int Query(const std::string& source, const std::string& target);

protected:
    void Paint(vcl::TCanvas& canvas) override;
};

// The replace box of the running operation (made by the first replace
// question, freed when the progress box hides).
extern TReplaceBox* ReplaceBox;
TReplaceBox& GetReplaceBox();

// The info line of the replace box: size with two decimals for KB and MB,
// two blanks, "dddd d mmmm yyyy,  hh:mm am/pm".
std::string ReplaceInfoText(int64_t size, const FILETIME& localTime);

} // namespace quorvex
