// The "Disk Properties" dialog of one drive: its type, volume label
// (editable on writable local drives), capacity, used and free space in
// numbers and as a pie chart; a click on the drive's icon runs the disk
// utility.
#pragma once
#include <cstdint>
#include <string>

#include "common/components/LabelSel.h"
#include "common/components/TabPanel.h"
#include "common/components/Win95Pie.h"
#include "framework/Buttons.h"
#include "framework/Forms.h"
#include "framework/Notebook.h"
#include "framework/StdCtrls.h"

namespace quorvex {

class TDiskDialog : public vcl::TForm {
public:
    explicit TDiskDialog(vcl::TComponent* owner);

    TTabPanel* TabPanel = nullptr;
    vcl::TNotebook* Notebook = nullptr;
    vcl::TControl* DriveImage = nullptr;
    vcl::TEdit* VolLabel = nullptr;
    vcl::TLabel* DriveTypeLabel = nullptr;
    vcl::TLabel* DriveUsed = nullptr;
    vcl::TLabel* DriveFree = nullptr;
    vcl::TLabel* DriveSize = nullptr;
    vcl::TLabel* DriveLetter = nullptr;
    TWin95PieChart* PieChart = nullptr;
    TLabelSelect* LabelSel = nullptr;
    vcl::TBitBtn* OKBtn = nullptr;
    vcl::TBitBtn* CancelBtn = nullptr;
    vcl::TBitBtn* HelpBtn = nullptr;

    char Drive = 'C';          // upper case, set before showing
    uint8_t DriveType = 0;
    bool LabelChanged = false;

    void FormCreate(vcl::TObject* sender);
    void FormShow(vcl::TObject* sender);
    void OKBtnClick(vcl::TObject* sender);
    void DriveImageClick(vcl::TObject* sender);
    void DriveTypeLabelMouseDown(vcl::TObject* sender, vcl::TMouseButton button, vcl::TShiftState shift, int x, int y);
    void VolLabelChange(vcl::TObject* sender);
};

// The dialog of drive LETTER, modal; freed also after an exception.
void ShowDiskProperties(char letter);

} // namespace quorvex
