/*
 * Shows the progress of a file or bin operation and asks the questions that belong to it. A run
 * goes Start, then ShowFiles, StepProgress and CheckAbort as the work proceeds, then Finish. Start
 * disables the other forms and FormHide, called by Finish, enables them again and frees the
 * replace box, so a Start needs its Finish on error paths too. A click on Cancel only sets a flag;
 * CheckAbort pumps the messages that bring the click in and then raises EAbort, so work that never
 * calls it cannot be cancelled.
 */
#include "shell/ProgressBox.h"

#include <vector>

#include "common/Basics.h"
#include "common/SoundDialogs.h"
#include "common/FileUtils.h"
#include "shell/Links.h"
#include "common/Resource.h"
#include "common/SettingsStore.h"
#include "common/Strings.h"
#include "framework/Handles.h"
#include "framework/TestHooks.h"
#include "resources/StringIds.h"

namespace quorvex {

TProgressBox* ProgressBox = nullptr;
TReplaceBox* ReplaceBox = nullptr;

namespace {

// The windows DefaultEnableForms itself disabled. Only these are enabled again, so a form that was
// already disabled before the operation stays disabled after it.
std::vector<HWND> DisabledForms;

DWORD ProgressTick() { return vcl::TestHooks.ProgressTickProc ? vcl::TestHooks.ProgressTickProc() : GetTickCount(); }

} // namespace

void DefaultEnableForms(bool enable) {
    if (!enable) {
        // The list starts anew here, so each disabling call needs its enabling call before the
        // next one.
        DisabledForms.clear();
        for (int i = 0; i < vcl::Screen->FormCount(); ++i) {
            vcl::TForm* f = vcl::Screen->Forms(i);
            if (f == ProgressBox || !f->HandleAllocated()) continue;
            HWND h = f->Handle();
            if (IsWindowVisible(h) && IsWindowEnabled(h)) {
                EnableWindow(h, FALSE);
                DisabledForms.push_back(h);
            }
        }
    } else {
        // A form may have lost its window while the operation ran, hence the test of each handle.
        for (HWND h : DisabledForms)
            if (IsWindow(h)) EnableWindow(h, TRUE);
        DisabledForms.clear();
    }
}

namespace {

vcl::TLabel* AddLabel(vcl::TForm* owner, const std::string& caption, int l, int t, int w, int h) {
    auto* lab = new vcl::TLabel(owner);
    lab->SetCaption(caption);
    lab->SetBounds(l, t, w, h);
    lab->SetParent(owner);
    return lab;
}

vcl::TBitBtn* AddButton(vcl::TForm* owner, vcl::TBitBtnKind kind, const std::string& caption, int result, int id,
                        int l, int t) {
    auto* b = new vcl::TBitBtn(owner);
    b->SetKind(kind);
    if (!caption.empty()) b->SetCaption(caption);
    // Set after SetKind, so the values passed in have the last word, such as the result 0 of the
    // progress box's Cancel button.
    b->ModalResult = result;
    b->SetControlID(id);
    b->SetBounds(l, t, 77, 27);
    b->SetParent(owner);
    return b;
}

void QuestionSound() {
    if (!MsgDialogSounds) return;
    SoundBeep(MB_ICONQUESTION);
}

// Indexed by wDayOfWeek, where 0 is Sunday; kMonths starts at 0 while wMonth starts at 1.
const char* const kDays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};

} // namespace

// ---- TProgressBox

TProgressBox::TProgressBox(vcl::TComponent* owner) : vcl::TForm(owner) {
    FWinClassName = "TProgressBox";
    BorderStyle = vcl::bsDialog;
    BorderIcons = 0;
    Position = vcl::poScreenCenter;
    FCursor = vcl::crHourGlass;
    if (IconList) FIcon = IconList->GetIcon("ProgressDialog");
    FileLabel = AddLabel(this, "", 56, 12, 301, 32);
    FileLabel->WordWrap = true;
    FromText = AddLabel(this, "From:", 12, 52, 40, 16);
    FromLabel = AddLabel(this, "", 56, 52, 301, 16);
    ToText = AddLabel(this, "To:", 12, 70, 40, 16);
    ToLabel = AddLabel(this, "", 56, 70, 301, 16);
    CopiedLabel = AddLabel(this, "Copied:", 12, 88, 40, 16);
    BytesLabel = AddLabel(this, "", 56, 88, 200, 16);
    CopiedLabel->SetVisible(false);
    BytesLabel->SetVisible(false);
    Gauge = new TWin95Gauge(this);
    Gauge->SetBounds(12, 120, 263, 14);
    Gauge->SetParent(this);
    CancelBtn = AddButton(this, vcl::bkCancel, "Cancel", 0, IDCANCEL, 284, 112);
    CancelBtn->OnClick = vcl::Method(this, &TProgressBox::CancelBtnClick);
    SetClientSize(370, 149);
}

// The application frees its forms at the end: the one box is gone then.
TProgressBox::~TProgressBox() {
    if (ProgressBox == this) ProgressBox = nullptr;
}

void TProgressBox::Paint(vcl::TCanvas& canvas) {
    if (FIcon) DrawIcon(canvas.Handle(), 12, 12, FIcon);
}

void TProgressBox::Start(int mode, int64_t max) {
    FMode = mode;
    // Copying and moving (0 and 1) have a source and a target to show; the other modes start with
    // the waiting text and hide those four labels.
    bool files = mode <= pmMoving;
    FileLabel->SetCaption(files ? "" : "Please wait...");
    FromLabel->SetCaption("");
    ToLabel->SetCaption("");
    for (vcl::TControl* c : {static_cast<vcl::TControl*>(FromText), static_cast<vcl::TControl*>(FromLabel),
                             static_cast<vcl::TControl*>(ToText), static_cast<vcl::TControl*>(ToLabel)})
        c->SetVisible(files);
    FBytesShown = false;
    FFilesShown = false;
    BytesCopied = 0;
    CopiedLabel->SetVisible(false);
    BytesLabel->SetVisible(false);
    // In the order of the pm constants, since the mode is the index; a mode outside 0 to 5 gets
    // the copying caption.
    static const int kCaptions[6] = {SCopying, SMoving, SDeleting, SMovingToBin, SRestoringFromBin, SEmptyingBin};
    SetCaption(vcl::LoadStr(kCaptions[mode >= 0 && mode < 6 ? mode : 0]));
    FCancelled = false;
    FLookDue = true;
    Gauge->SetMinValue(0);
    // With a max of 0 or less the gauge still gets the range 0 to 1 instead of an empty one.
    Gauge->SetMaxValue(max > 0 ? max : 1);
    Gauge->SetProgress(0);
    // The other forms are disabled before the box appears, so no input reaches them in between.
    FormShow(this);
    Show();
    Update();
}

void TProgressBox::FormShow(vcl::TObject*) {
    // Read at every Start, so colours changed since the last operation are picked up.
    Gauge->SetForeColor(ElementColors[5]);
    Gauge->SetBackColor(ElementColors[6]);
    DesktopLinks.EnableFormsProc(false);
}

void TProgressBox::FormHide(vcl::TObject*) {
    // After Finish, Cancelled() is false again: whoever needs the answer has to ask before that.
    FCancelled = false;
    DesktopLinks.EnableFormsProc(true);
    if (ReplaceBox) FreeAndNil(ReplaceBox);
}

void TProgressBox::ShowFiles(const std::string& source, const std::string& target) {
    // Deleting still gets past this test: the file's name replaces the waiting text, while the
    // From and To labels are filled but stay hidden.
    if (FMode > pmDeleting) return;
    // Shown at once, but not more often than the eye can follow: a tree of
    // small files would otherwise spend its time measuring and painting.
    DWORD now = ProgressTick();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it is
    // 32, so the call is skipped. A skipped call leaves the earlier names standing.
    if (FFilesShown && DWORD(now - FLastPaint) < 50) return;
    FFilesShown = true;
    FLastPaint = now;
    FileLabel->SetCaption(ExtractFileName(source));
    {
        // The paths are measured on a screen DC with the box's font, so this works before the box
        // has a window. The font selection is declared after the DC and therefore ends before it.
        vcl::TWindowDC screen;
        vcl::TSelectObject font(screen.Get(), Font().Handle());
        auto measure = [dc = screen.Get()](const std::string& s) {
            SIZE sz{0, 0};
            GetTextExtentPoint32A(dc, s.c_str(), int(s.size()), &sz);
            return int(sz.cx);
        };
        FromLabel->SetCaption(ShortenPath(RemoveSlash(ExtractFolder(source)), measure, FromLabel->Width()));
        ToLabel->SetCaption(ShortenPath(RemoveSlash(ExtractFolder(target)), measure, ToLabel->Width()));
    }
    if (HandleAllocated()) {
        FileLabel->Repaint();
        FromLabel->Repaint();
        ToLabel->Repaint();
        Gauge->Repaint();
    }
}

void TProgressBox::StepProgress() { Gauge->AddProgress(1); }

void TProgressBox::CheckAbort() {
    if (BytesCopied > 0 && !FBytesShown) {
        // Deleting (2) and emptying the bin (5) never show a byte count; copying, moving and both
        // ways between folder and bin (0, 1, 3, 4) do, from the first check that finds bytes
        // copied.
        if (FMode == pmDeleting || FMode >= pmEmptyBin) {
            FBytesShown = false;
        } else {
            FBytesShown = true;
            CopiedLabel->SetVisible(true);
            BytesLabel->SetVisible(true);
            BytesLabel->SetCaption(FormatSizeExact(BytesCopied));
            FLastTick = ProgressTick();
        }
    }
    if (FBytesShown) {
        DWORD now = ProgressTick();
        // The figure is renewed once more than 500 ms have passed, not with every chunk.
        if (DWORD(now - FLastTick) > 500) {
            BytesLabel->SetCaption(FormatSizeExact(BytesCopied));
            FLastTick = now;
        }
    }
    // A look at the queue is a round trip to the window server (under Wine
    // it costs more than copying a small file's chunk): the first check
    // after Start looks, later ones once ProgressLookInterval has passed, so
    // a click on Cancel is acted on within that time.
    DWORD now = ProgressTick();
    if (FLookDue || DWORD(now - FLastLook) >= ProgressLookInterval) {
        FLookDue = false;
        // Noted before the pump, so time spent in message handlers counts towards the interval.
        FLastLook = now;
        PumpProgressMessages();
    }
    // Tested after the pump, so a click handled just now stops the work in this same call. The
    // flag stays set, and each later check throws too until FormHide or Start clears it.
    if (FCancelled) throw vcl::EAbort();
}

void TProgressBox::Finish() {
    if (HandleAllocated() && IsWindowVisible(Handle())) {
        SetVisible(false);
    }
    // Called even if the box was not visible, because the other forms have to be enabled in any
    // case.
    FormHide(this);
    // Only the window goes; the form object and its labels remain for the next Start.
    if (HandleAllocated()) DestroyHandle();
}

// Nothing is thrown here, since the exception would leave through the message dispatch; CheckAbort
// raises it in the operation's own call.
void TProgressBox::CancelBtnClick(vcl::TObject*) { FCancelled = true; }

void PumpProgressMessages() {
    static DWORD lastPaint = 0;
    DWORD now = GetTickCount();
    // The high word tells what is in the queue now. Paint and timer messages are not asked for, so
    // they alone do not count as waiting: a repaint due 20 ms after the last pass is left until 50
    // ms are over.
    bool waiting = HIWORD(GetQueueStatus(QS_INPUT | QS_POSTMESSAGE | QS_SENDMESSAGE | QS_HOTKEY)) != 0;
    if (!waiting && DWORD(now - lastPaint) < 50) return;
    lastPaint = now;
    if (vcl::Application) vcl::Application->ProcessMessages();
}

void CreateProgressBox() {
    if (!ProgressBox) ProgressBox = vcl::Application->CreateForm<TProgressBox>();
}

// ---- TAskDropBox

TAskDropBox::TAskDropBox(vcl::TComponent* owner) : vcl::TForm(owner) {
    FWinClassName = "TAskDropBox";
    BorderStyle = vcl::bsDialog;
    BorderIcons = vcl::biSystemMenu;
    Position = vcl::poScreenCenter;
    SetCaption("Drag and Drop");
    Label1 = AddLabel(this, "How should the dropped files be handled?", 56, 20, 250, 16);
    // The modal result carries the choice: mrOk means copy and mrYes means move.
    CopyBtn = AddButton(this, vcl::bkCustom, "&Copy", vcl::mrOk, IDOK, 0, 64);
    MoveBtn = AddButton(this, vcl::bkCustom, "&Move", vcl::mrYes, 101, 0, 64);
    CancelBtn = AddButton(this, vcl::bkCancel, "Cancel", vcl::mrCancel, IDCANCEL, 0, 64);
    // Buttons 77 wide with gaps of 8: 66 + 77 + 8 = 151, and 151 + 77 + 8 = 236.
    CopyBtn->SetBounds(66, 64, 77, 27);
    MoveBtn->SetBounds(151, 64, 77, 27);
    CancelBtn->SetBounds(236, 64, 77, 27);
    CopyBtn->SetDefault(true);
    SetClientSize(320, 101);
    OnShow = [this](vcl::TObject*) {
        QuestionSound();
        if (vcl::TestHooks.OnFileOpBoxShow) vcl::TestHooks.OnFileOpBoxShow(*this);
    };
}

// An icon loaded with a null instance is shared by the system, so it is not destroyed after
// drawing.
void TAskDropBox::Paint(vcl::TCanvas& canvas) { DrawIcon(canvas.Handle(), 12, 12, LoadIcon(nullptr, IDI_QUESTION)); }

// ---- TReplaceBox

TReplaceBox::TReplaceBox(vcl::TComponent* owner) : vcl::TForm(owner) {
    FWinClassName = "TReplaceBox";
    BorderStyle = vcl::bsDialog;
    BorderIcons = vcl::biSystemMenu;
    Position = vcl::poScreenCenter;
    SetCaption("Replace File");
    Label1 = AddLabel(this,
                      "The destination folder already contains a file with the\r\nsame name. Are you sure you want to:",
                      56, 10, 330, 30);
    Label1->WordWrap = true;
    AddLabel(this, "Replace:", 56, 48, 60, 16);
    Target1 = AddLabel(this, "", 120, 48, 266, 16);
    Target2 = AddLabel(this, "", 120, 64, 266, 16);
    AddLabel(this, "With:", 56, 88, 60, 16);
    Source1 = AddLabel(this, "", 120, 88, 266, 16);
    Source2 = AddLabel(this, "", 120, 104, 266, 16);
    YesBtn = AddButton(this, vcl::bkYes, "&Yes", vcl::mrYes, 101, 30, 136);
    NoBtn = AddButton(this, vcl::bkNo, "&No", vcl::mrNo, 102, 115, 136);
    CancelBtn = AddButton(this, vcl::bkCancel, "Cancel", vcl::mrCancel, IDCANCEL, 200, 136);
    AllBtn = AddButton(this, vcl::bkAll, "&All", vcl::mrAll, 103, 285, 136);
    YesBtn->SetDefault(true);
    SetClientSize(392, 173);
    OnShow = [this](vcl::TObject*) {
        QuestionSound();
        if (vcl::TestHooks.OnFileOpBoxShow) vcl::TestHooks.OnFileOpBoxShow(*this);
    };
}

void TReplaceBox::Paint(vcl::TCanvas& canvas) { DrawIcon(canvas.Handle(), 12, 12, LoadIcon(nullptr, IDI_QUESTION)); }

// The time must already be local, as no conversion is done here.
std::string ReplaceInfoText(int64_t size, const FILETIME& localTime) {
    SYSTEMTIME st{};
    FileTimeToSystemTime(&localTime, &st);
    // Hour 0 becomes 12 am, 12 stays 12 pm and 13 becomes 1 pm.
    int h12 = st.wHour % 12;
    if (h12 == 0) h12 = 12;
    char buf[128];
    // January is (1 + 11) % 12 = 0. The remainders also keep both indexes inside the tables when
    // the conversion failed and left st zeroed.
    wsprintfA(buf, "%s %u %s %u,  %02d:%02u %s", kDays[st.wDayOfWeek % 7], unsigned(st.wDay),
              kMonths[(st.wMonth + 11) % 12], unsigned(st.wYear), h12, unsigned(st.wMinute),
              st.wHour < 12 ? "am" : "pm");
    return FormatSize(size, 2, 2) + "  " + buf;
}

namespace {
// Takes size and time from the directory entry without opening the file; a file that is not found
// gives an empty line.
std::string InfoOf(const std::string& path) {
    WIN32_FIND_DATAA fd{};
    vcl::TFindHandle h(FindFirstFileA(path.c_str(), &fd));
    if (!h.Valid()) return "";
    h.Close();
    FILETIME local{};
    FileTimeToLocalFileTime(&fd.ftLastWriteTime, &local);
    // The high half is widened before the shift: high 1 and low 0 give 4294967296 bytes.
    return ReplaceInfoText((int64_t(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow, local);
}
} // namespace

int TReplaceBox::Query(const std::string& source, const std::string& target) {
    Target1->SetCaption(target);
    Target2->SetCaption(InfoOf(target));
    Source1->SetCaption(source);
    Source2->SetCaption(InfoOf(source));
    // The question is asked under the normal cursor; both ways out of the block release it exactly
    // once, so the earlier cursor returns even after an exception.
    DesktopLinks.SetCursor(vcl::crDefault);
    try {
        int r = ShowModal();
        DesktopLinks.ReleaseCursor();
        return r;
    } catch (...) {
        DesktopLinks.ReleaseCursor();
        throw;
    }
}

// The reference holds only until FormHide frees the box, so it must not be kept from one operation
// to the next.
TReplaceBox& GetReplaceBox() {
    if (!ReplaceBox) ReplaceBox = vcl::Application->CreateForm<TReplaceBox>();
    return *ReplaceBox;
}

} // namespace quorvex
