// Painting and scrolling a grid of 20,000 cells (10 columns, 2,000 rows),
// against a plain FillRect loop over the same cells in the same process.
// The grid shows every cell once: a full paint of the first page, then page
// after page scrolled into view and painted. Prints the time of one page's
// scroll (it must stay under one frame at 60 Hz) and, on its last line, the
// ratio of the grid's time to the FillRect loop's.
#include <windows.h>

#include <chrono>
#include <cstdio>

#include "framework/Forms.h"
#include "framework/Grids.h"

using namespace vcl;

namespace {

constexpr int kCols = 10, kRows = 2000, kCellW = 64, kCellH = 20;

class TBenchForm : public TForm {
public:
    explicit TBenchForm(TComponent* owner) : TForm(owner) {
        FWinClassName = "TGridBenchForm";
        BorderStyle = bsNone;
        SetBounds(0, 0, kCols * (kCellW + 1) + 40, 30 * (kCellH + 1) + 8);
        Grid = new TDrawGrid(this);
        Grid->SetParent(this);
        Grid->SetColCount(kCols);
        Grid->SetRowCount(kRows);
        Grid->SetDefaultColWidth(kCellW);
        Grid->SetDefaultRowHeight(kCellH);
        Grid->SetBounds(0, 0, Width(), Height());
        Grid->DefaultDrawing = false;
        // What an item view does per cell: a fill and a short text.
        Grid->OnDrawCell = [this](TObject*, int c, int r, RECT rect, TGridDrawState st) {
            TCanvas* cv = Grid->Canvas();
            cv->BrushColor = (st & gdSelected) ? clHighlight : clWindow;
            cv->FillRect(rect);
            char text[16];
            std::snprintf(text, sizeof text, "%d", r * kCols + c);
            cv->BrushStyle = bsClear;
            cv->TextOut(rect.left + 2, rect.top + 2, text);
            cv->BrushStyle = bsSolid;
        };
    }
    TDrawGrid* Grid;
};

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

} // namespace

int main() {
    InitApplication("Quorvex Bench");
    auto* form = CreateForm<TBenchForm>(Application);
    form->Show();
    Application->ProcessMessages();
    TDrawGrid* grid = form->Grid;
    HWND h = grid->Handle();
    const int pageRows = grid->VisibleRowCount();
    RECT cl = grid->ClientRect();

    // The baseline: one FillRect per cell, all 20,000, on the window.
    double baseline = 1e9;
    for (int round = 0; round < 5; ++round) {
        HDC dc = GetDC(h);
        HBRUSH b = CreateSolidBrush(ColorToRGB(clWindow));
        auto t0 = std::chrono::steady_clock::now();
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c) {
                int y = (r % pageRows) * (kCellH + 1), x = c * (kCellW + 1);
                RECT rc{x, y, x + kCellW, y + kCellH};
                FillRect(dc, &rc, b);
            }
        GdiFlush();
        baseline = std::min(baseline, Seconds(std::chrono::steady_clock::now() - t0));
        DeleteObject(b);
        ReleaseDC(h, dc);
    }

    // The grid: the first page painted whole, then every page scrolled in.
    // The slowest page of the best round: one-off stalls of the display do
    // not count, a page that is slow every time does.
    double gridTime = 1e9, worstPage = 1e9;
    int pages = 0;
    for (int round = 0; round < 7; ++round) {
        SendMessageA(h, WM_VSCROLL, SB_TOP, 0);
        UpdateWindow(h);
        auto t0 = std::chrono::steady_clock::now();
        InvalidateRect(h, nullptr, FALSE);
        UpdateWindow(h);
        pages = 0;
        double roundWorst = 0;
        while (grid->TopRow() < kRows - pageRows) {
            auto p0 = std::chrono::steady_clock::now();
            SendMessageA(h, WM_VSCROLL, SB_PAGEDOWN, 0);
            UpdateWindow(h);
            GdiFlush();
            roundWorst = std::max(roundWorst, Seconds(std::chrono::steady_clock::now() - p0));
            ++pages;
        }
        gridTime = std::min(gridTime, Seconds(std::chrono::steady_clock::now() - t0));
        worstPage = std::min(worstPage, roundWorst);
    }
    (void)cl;
    std::printf("cells: %d (%d columns, %d rows), %d rows a page, %d pages\n", kCols * kRows, kCols, kRows, pageRows, pages + 1);
    std::printf("FillRect loop over every cell: %.2f ms\n", baseline * 1000);
    std::printf("grid painting and scrolling through every cell: %.2f ms\n", gridTime * 1000);
    std::printf("slowest page scroll: %.2f ms (one frame at 60 Hz: 16.67 ms): %s\n", worstPage * 1000,
                worstPage * 1000 < 1000.0 / 60 ? "within a frame" : "SLOWER THAN A FRAME");
    std::printf("ratio (grid / FillRect loop): %.2f\n", gridTime / baseline);
    delete form;
    DoneApplication();
    return 0;
}
