#pragma once
// The paper commands the condition and violation windows share: the list paper kept in the
// ward's folder (loaded with the printer settings when the view starts, saved when its settings
// are accepted), printed, previewed in the window's frame, and its printer set-up and settings
// dialogs run with the other top-level windows disabled. The commands are enabled while a ward
// is open and the paper exists.
// Asked of the view: to outlive this object and to own the paper.
#include "app/printing/PaperPrinting.h"

#include <cstdint>

class CoListPaper;
class CoScheduleInterface;
namespace plat {
class View;
}

class ListPaperCommands
{
  public:
    // The ward file of the paper.
    struct File
    {
        std::int32_t kind;
        const char16_t* name;
        const char16_t* root;
    };
    struct Ids
    {
        plat::UINT print, preview, printerSetup, settings;
    };

    // `modalKind` is the window's kind for CMesk5App::DisableOtherFrames.
    ListPaperCommands(plat::View& view, int modalKind, File file, Ids ids);

    // Takes the paper the commands work on and reads its settings and the ward's file into it.
    void load(CoListPaper* paper);
    bool canPrint() const;

  private:
    CoScheduleInterface* schedule() const;
    template <class F> auto modal(F&& f) const;
    void save();

    plat::View& m_view;
    int m_modalKind;
    File m_file;
    Ids m_ids;
    CoListPaper* m_pPaper = nullptr;
    PaperPrintJob m_printJob{nullptr};
};
