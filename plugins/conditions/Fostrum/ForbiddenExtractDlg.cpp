/*
 * Describes the extraction page for forbidden sequences and starts it. The shared page code
 * supplies the controls and runs the dialog, while forbidden::analyse and forbidden::proposalInfo
 * supply what is specific to this kind.
 */
#include "plugins/conditions/Fostrum/ForbiddenExtractDlg.h"

#include "plugins/conditions/Fostrum/ForbiddenExtraction.h"
#include "plugins/conditions/Fostrum/ForbiddenPatternSet.h"

namespace {

using namespace plat;
using namespace seqdlg;

constexpr int kInfo = 5018;
constexpr auto kItems = seqext::pageItems(u"解析対象勤務", IDC_FORBIDDEN_EXTRACT_EDIT, kInfo);
const DialogTemplate kForm{IDD_FORBIDDEN_EXTRACT, kDialogStyle, 0, 0, 0, 520, 266, u"自動抽出（禁止勤務パターン）",
                           kFont, 9, kItems};

} // namespace

// Kept below kForm so that the form is initialised before it is registered.
const seqdlg::FormRegistration kExtractForms{kForm};

const DialogTemplate& forbiddenExtractTemplate()
{
    return kForm;
}

int runForbiddenExtractPage(ForbiddenPatternSet& clone, int pageFlags)
{
    // Every duty in use is marked at first.
    return seqext::runPage(clone, pageFlags, {IDD_FORBIDDEN_EXTRACT, &kForm, IDC_FORBIDDEN_EXTRACT_EDIT, 0, u"違反"},
                           forbidden::analyse, forbidden::proposalInfo);
}
