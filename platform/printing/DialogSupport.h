#pragma once
// What the print, set-up and page-setup dialogs share: the printer and paper lists, the
// settings the blocks hold, and reading numbers from fields.
#include "platform/printing/Printers.h"
#include "platform/windows/Window.h"

#include <QString>

#include <optional>

namespace plat::printdlg {

struct Chosen
{
    PrinterInfo printer;
    DEVMODE mode;
};
// The printer and settings of the blocks; the default printer's where a block is missing,
// refused or names a printer that is gone.
Chosen chosenFrom(HGLOBAL devMode, HGLOBAL devNames);

void fillPrinters(HWND dlg, int id, const QString& selected);
std::optional<PrinterInfo> selectedPrinter(HWND dlg, int id);
void fillPapers(HWND dlg, int id, short selected);
short selectedPaper(HWND dlg, int id); // 0 when none
// Sets the paper and its size in the settings.
void setPaper(DEVMODE& mode, short paper);

// The field's integer when it is one within [low, high].
std::optional<int> fieldInt(HWND dlg, int id);
// Tells the user what is wrong with a field and puts the focus on it, its text selected.
void refuseField(HWND dlg, int id, const QString& text);

} // namespace plat::printdlg
