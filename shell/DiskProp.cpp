/*
 * Shows the properties of one drive in a modal dialog and writes its volume label back. The
 * constructor only builds the controls; FormShow reads the drive's type, label and sizes once the
 * drive is known and fills them in. Editing the label sets LabelChanged, and OKBtnClick writes the
 * label only when that flag is set and the drive is writable and local. A click on the icon starts
 * the program in DiskProg; a click on a value label attaches the shared LabelSel to it.
 * ShowDiskProperties sets Drive between creating and showing the form, an order FormShow depends
 * on.
 */
#include "shell/DiskProp.h"

#include <cctype>

#include "common/DriveInfo.h"
#include "common/EnvUtils.h"
#include "common/Resource.h"
#include "common/SettingsGroups.h"
#include "common/SoundDialogs.h"
#include "common/Strings.h"
#include "common/WaitCursor.h"
#include "framework/Dialogs.h"
#include "framework/TestHooks.h"
#include "shell/Links.h"

using namespace vcl;

namespace quorvex {

namespace {

// The drive's icon, 32 x 32, clickable.
class TDriveImage : public TGraphicControl {
public:
    explicit TDriveImage(TComponent* owner) : TGraphicControl(owner) { FWinClassName = "TDriveImage"; }
    // Null until FormShow sets it, and Paint draws nothing until then. The control does not
    // destroy the icon.
    HICON Icon = nullptr;

protected:
    void Paint(TCanvas& canvas) override {
        if (Icon) DrawIconEx(canvas.Handle(), 0, 0, Icon, 32, 32, 0, nullptr, DI_NORMAL);
    }
};

// The label field: Enter neither beeps nor presses the default button.
class TVolLabelEdit : public TEdit {
public:
    explicit TVolLabelEdit(TComponent* owner) : TEdit(owner) {}
    // The dialog manager asks with WM_GETDLGCODE before it acts on a key and passes the key
    // message in LParam, which is null for a general query. DLGC_WANTMESSAGE claims Enter for this
    // field, so the default button is not pressed; the key messages that then arrive are dropped
    // below, before the edit control can beep.
    void WndProc(TMessage& m) override {
        if (m.Msg == WM_GETDLGCODE) {
            TEdit::WndProc(m);
            const MSG* msg = reinterpret_cast<const MSG*>(m.LParam);
            if (msg && msg->wParam == VK_RETURN) m.Result |= DLGC_WANTMESSAGE;
            return;
        }
        if ((m.Msg == WM_KEYDOWN || m.Msg == WM_KEYUP || m.Msg == WM_CHAR) && (m.WParam == VK_RETURN || m.WParam == '\r')) {
            m.Result = 0;
            return;
        }
        TEdit::WndProc(m);
    }

protected:
    void CreateParams(TCreateParams& p) override {
        TEdit::CreateParams(p);
        // Windows turns typed letters into capitals, and ES_OEMCONVERT keeps the text to
        // characters that survive the conversion to the OEM character set and back.
        p.Style |= ES_UPPERCASE | ES_OEMCONVERT;
    }
};

TLabel* AddLabel(TWinControl* parent, TComponent* owner, const std::string& caption, int l, int t, int w, int h) {
    auto* lab = new TLabel(owner);
    lab->SetCaption(caption);
    lab->SetBounds(l, t, w, h);
    lab->SetParent(parent);
    return lab;
}

// A legend square of one colour.
class TLegend : public TGraphicControl {
public:
    TLegend(TComponent* owner, TColor c) : TGraphicControl(owner) {
        FWinClassName = "TLegend";
        SetColor(c);
    }

protected:
    void Paint(TCanvas& canvas) override {
        canvas.PenColor = clBlack;
        canvas.BrushColor = Color();
        canvas.Rectangle(RECT{0, 0, Width(), Height()});
    }
};

// Caption, result and control ID are set after the kind, so they hold over whatever the kind
// brings; an empty caption leaves the kind's own.
TBitBtn* AddButton(TForm* owner, TBitBtnKind kind, const std::string& caption, int result, int id, int l, int t) {
    auto* b = new TBitBtn(owner);
    b->SetKind(kind);
    if (!caption.empty()) b->SetCaption(caption);
    b->ModalResult = result;
    b->SetControlID(id);
    b->SetBounds(l, t, 77, 27);
    b->SetParent(owner);
    return b;
}

} // namespace

TDiskDialog::TDiskDialog(TComponent* owner) : TForm(owner) {
    FWinClassName = "TDiskDialog";
    Name = "DiskDialog";
    BorderStyle = bsDialog;
    BorderIcons = biSystemMenu;
    Position = poScreenCenter;
    SetCaption("Disk Properties");
    SetClientSize(342, 373);

    TabPanel = new TTabPanel(this);
    TabPanel->SetParent(this);
    TabPanel->SetBounds(6, 6, 330, 322);
    Notebook = new TNotebook(this);
    Notebook->SetParent(TabPanel);
    Notebook->SetAlign(alClient);
    TPage* page = Notebook->AddPage("General");
    TStringList tabs;
    tabs.Add("General");
    TabPanel->SetTabs(tabs);
    TabPanel->SetNotebook(Notebook);

    auto* image = new TDriveImage(this);
    image->SetBounds(16, 14, 32, 32);
    image->SetCursor(crFinger);
    image->SetParent(page);
    image->OnClick = Method(this, &TDiskDialog::DriveImageClick);
    // Kept as a plain TControl because TDriveImage is local to this unit; FormShow casts it back
    // to set the icon.
    DriveImage = image;
    AddLabel(page, this, "Label:", 64, 22, 40, 16);
    VolLabel = new TVolLabelEdit(this);
    // A FAT volume label holds at most 11 characters.
    VolLabel->MaxLength = 11;
    VolLabel->SetBounds(108, 18, 150, 22);
    VolLabel->SetParent(page);
    VolLabel->OnChange = Method(this, &TDiskDialog::VolLabelChange);

    AddLabel(page, this, "Type:", 16, 62, 80, 16);
    DriveTypeLabel = AddLabel(page, this, "Unknown", 120, 62, 190, 16);
    auto* usedSquare = new TLegend(this, clBlue);
    usedSquare->SetBounds(16, 94, 12, 12);
    usedSquare->SetParent(page);
    AddLabel(page, this, "Used space:", 34, 92, 84, 16);
    DriveUsed = AddLabel(page, this, "Unknown", 120, 92, 190, 16);
    auto* freeSquare = new TLegend(this, clFuchsia);
    freeSquare->SetBounds(16, 116, 12, 12);
    freeSquare->SetParent(page);
    AddLabel(page, this, "Free space:", 34, 114, 84, 16);
    DriveFree = AddLabel(page, this, "Unknown", 120, 114, 190, 16);
    AddLabel(page, this, "Capacity:", 34, 146, 84, 16);
    DriveSize = AddLabel(page, this, "Unknown", 120, 146, 190, 16);
    // The four value labels share one mouse handler and show the text cursor as a sign that their
    // text can be selected.
    for (TLabel* l : {DriveTypeLabel, DriveUsed, DriveFree, DriveSize}) {
        l->SetCursor(crIBeam);
        l->OnMouseDown = Method(this, &TDiskDialog::DriveTypeLabelMouseDown);
    }

    PieChart = new TWin95PieChart(this);
    PieChart->SetBounds(98, 186, 122, 62);
    PieChart->SetDepth(11);
    // 0 of 100 is what the chart keeps showing when FormShow finds no capacity.
    PieChart->SetValue(0);
    PieChart->SetMaximum(100);
    PieChart->SetParent(page);
    DriveLetter = AddLabel(page, this, "", 0, 256, 318, 16);
    DriveLetter->Alignment = taCenter;
    LabelSel = new TLabelSelect(this);
    LabelSel->SetParent(page);

    // The result is mrNone so that a click alone does not close the dialog; OKBtnClick sets mrOk
    // itself once the label is dealt with.
    OKBtn = AddButton(this, bkOK, "OK", mrNone, IDOK, 94, 338);
    OKBtn->SetDefault(true);
    OKBtn->OnClick = Method(this, &TDiskDialog::OKBtnClick);
    CancelBtn = AddButton(this, bkCancel, "Cancel", mrCancel, IDCANCEL, 177, 338);
    HelpBtn = AddButton(this, bkHelp, "&Help", mrNone, 9, 260, 338);
    HelpBtn->OnClick = [this](TObject*) { WinHelpA(Handle(), "QUORVEX.HLP", HELP_CONTEXT, 45); };

    OnCreate = Method(this, &TDiskDialog::FormCreate);
    OnShow = Method(this, &TDiskDialog::FormShow);
}

void TDiskDialog::FormCreate(TObject*) {
    Notebook->SetPageIndex(0);
    LabelChanged = false;
}

void TDiskDialog::FormShow(TObject*) {
    Drive = char(std::toupper(static_cast<unsigned char>(Drive)));
    DriveLetter->SetCaption(std::string("Drive ") + Drive + ":");
    DriveType = GetStoredDriveType(Drive);
    // A type outside the seven names is shown as entry 0; type 9, for example, would read past the
    // table.
    DriveTypeLabel->SetCaption(DriveTypeNames[DriveType < 7 ? DriveType : 0]);
    static_cast<TDriveImage*>(DriveImage)->Icon = GetDriveIcon(DriveType);
    DriveImage->Invalidate();
    SetWaitCursor();
    std::string label;
    // A label that cannot be read, as with an empty drive, shows as blank and does not stop the
    // dialog from opening.
    try {
        label = GetVolumeLabel(Drive);
    } catch (const Exception&) {
        label.clear();
    }
    while (!label.empty() && label.back() == ' ') label.pop_back();
    VolLabel->SetText(label);
    // Filling in the text can itself fire VolLabelChange, so the flag is cleared after SetText;
    // otherwise OK would write back a label nobody edited.
    LabelChanged = false;
    SetArrowCursor();

    int64_t total = 0, free = 0;
    // For a CD the capacity comes from this call, and the total reported by GetDiskFreeSpaceExA
    // further down is ignored.
    if (DriveType == dtCDROM) {
        total = GetCDROMVolumeSize(DriveNumber(Drive));
    }
    const std::string root = std::string(1, Drive) + ":\\";
    ULARGE_INTEGER avail{}, size{}, freeAll{};
    // Keeps Windows from putting up its own error box when the drive has no disk; the previous
    // mode is restored right after the query.
    const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    const bool known = GetDiskFreeSpaceExA(root.c_str(), &avail, &size, &freeAll) != 0;
    SetErrorMode(oldMode);
    if (DriveType != dtCDROM && known) total = int64_t(size.QuadPart);
    // Takes the free bytes of the whole disk, not the part available to the current user, which
    // can be smaller under a quota.
    if (known) free = int64_t(freeAll.QuadPart);
    // Without a capacity the labels keep "Unknown" from the constructor.
    if (total > 0) {
        // For a CD the two figures come from different calls, so free is capped to keep used space
        // from going negative: total 600 and free 700 give free 600 and used 0.
        free = std::min(free, total);
        DriveSize->SetCaption(FormatSize(total, 2, 2));
        DriveFree->SetCaption(FormatSize(free, 2, 2));
        DriveUsed->SetCaption(FormatSize(total - free, 2, 2));
        struct {
            TLabel* L;
            int64_t N;
        } labels[] = {{DriveSize, total}, {DriveFree, free}, {DriveUsed, total - free}};
        for (auto& l : labels)
            if (l.N > 1024) l.L->Hint = FormatSizeExact(l.N);
        // The chart takes the byte counts as they are: 64-bit, no rounding
        // to kilobytes needed.
        PieChart->SetMaximum(total);
        // The slice is the used part: total 1000 and free 250 give a value of 750. Percent is read
        // below, so maximum and value must be set before it.
        PieChart->SetValue(total - free);
        DriveUsed->SetCaption(DriveUsed->Caption() + "  (" + std::to_string(PieChart->Percent()) + "%)");
    }
    const uint8_t flags = GetDriveFlags(Drive);
    // OKBtnClick tests the same conditions again before writing, so a change here has to be made
    // there too.
    if (!(flags & dfWritable) || DriveType == dtNetwork || (flags & dfNetwork)) {
        VolLabel->Perform(EM_SETREADONLY, TRUE);
        VolLabel->SetColor(clBtnFace);
    }
}

void TDiskDialog::VolLabelChange(TObject*) { LabelChanged = true; }

void TDiskDialog::OKBtnClick(TObject*) {
    if (LabelChanged) {
        const uint8_t flags = GetDriveFlags(Drive);
        if ((flags & dfWritable) && !(flags & dfNetwork) && DriveType != dtNetwork) {
            // A label the system refuses is told here, with the dialog still
            // up and the text kept, so that it can be put right.
            try {
                SetWaitCursor();
                SetVolumeLabel(VolLabel->Text(), Drive);
                SetArrowCursor();
            } catch (const Exception& e) {
                SetArrowCursor();
                SoundMessageDlg(e.Message, mtError, mbOKOnly, 0);
                if (VolLabel->HandleAllocated()) SetFocus(VolLabel->Handle());
                // Returns with LabelChanged still set and no ModalResult, so the dialog stays open
                // and the next OK tries again.
                return;
            }
        }
        LabelChanged = false;
    }
    ModalResult = mrOk;
}

void TDiskDialog::DriveImageClick(TObject*) {
    // Set before the launch, and also when no disk program is configured.
    if (EnvList) EnvList->SetValue("CURRENTDRIVE", std::string(1, Drive));
    if (DiskProg.empty()) return;
    // The program and its parameters of the command line.
    std::string prog = DiskProg, params;
    // A quoted program ends at the second quote: "C:\My Tools\d.exe" /x gives C:\My Tools\d.exe
    // and, after trimming, /x. With no closing quote the whole rest is the program and there are
    // no parameters.
    if (!prog.empty() && prog[0] == '"') {
        const size_t end = prog.find('"', 1);
        params = end == std::string::npos ? "" : prog.substr(end + 1);
        prog = prog.substr(1, end == std::string::npos ? std::string::npos : end - 1);
    } else if (const size_t sp = prog.find(' '); sp != std::string::npos) {
        // Unquoted, the first blank ends the program, so a path with blanks in it needs the
        // quotes.
        params = prog.substr(sp + 1);
        prog = prog.substr(0, sp);
    }
    while (!params.empty() && params[0] == ' ') params.erase(0, 1);
    try {
        LauncherLinks.LaunchFileProc(prog, params, "", SW_SHOWNORMAL);
    } catch (const Exception& e) {
        SoundMessageDlg(e.Message, mtError, mbOKOnly, 0);
    }
}

void TDiskDialog::DriveTypeLabelMouseDown(TObject* sender, TMouseButton button, TShiftState, int, int) {
    if (button != mbLeft) return;
    if (auto* l = dynamic_cast<TLabel*>(sender)) LabelSel->AttachTo(l);
}

// The wait cursor set here lasts through the building of the form, until FormShow sets the arrow
// again. Drive must be set before the modal call, because FormShow reads it.
void ShowDiskProperties(char letter) {
    SetWaitCursor();
    auto* dlg = CreateForm<TDiskDialog>(Application);
    dlg->Drive = char(std::toupper(static_cast<unsigned char>(letter)));
    ShowModalAndFree(std::unique_ptr<TForm>(dlg));
}

} // namespace quorvex
