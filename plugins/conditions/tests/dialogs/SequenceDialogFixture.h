#pragma once
// A ward of the real service for the sequence kinds' dialogs: four engine-assigned duties
// (日勤, 準夜 and 深夜 of the night group, 休み), three nurses in April 2026 whose first days the
// test writes as duty symbols, and a set of the kind holding the edited item, so that Edit runs
// the dialog exactly as the condition window does.
#include "core/dialogs/tests/DialogFixture.h"
#include "core/interfaces/CoConditionControlsProtocol.h"
#include "core/interfaces/CoDutyListProtocol.h"
#include "core/interfaces/CoWeekBoxProtocol.h"
#include "core/model/CoConditionItem.h"
#include "core/model/CoDuty.h"
#include "core/model/CoSection.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Edit.h"
#include "platform/graphics/SysColors.h"
#include "plugins/conditions/tests/dialogs/ConditionDialogFixture.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <map>

namespace seqtest {

using namespace plat;

class SequenceDialogTest : public dtest::DialogTest
{
  protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        CoDuties* common = nullptr;
        service->GetDuties(&common, TRUE);
        struct Spec
        {
            const char16_t* name;
            const char16_t* symbol;
            DWORD classes;
        };
        constexpr DWORD kAuto = 0x80000000u;
        const Spec specs[] = {{u"日勤", u"日", CoDuty::ShiftDay | kAuto},
                              {u"準夜", u"準", CoDuty::ShiftNight | kAuto},
                              {u"深夜", u"深", CoDuty::ShiftNight | kAuto},
                              {u"休み", u"休", CoDuty::ShiftRest | kAuto}};
        for (const Spec& s : specs) {
            CoItem* made = nullptr;
            ASSERT_TRUE(common->AddNew(&made));
            auto* duty = static_cast<CoDuty*>(made);
            duty->SetName(QString::fromUtf16(s.name));
            duty->SetSymbol(0, QString::fromUtf16(s.symbol));
            duty->SetShiftClasses(s.classes);
        }
        ASSERT_EQ(service->SaveDuties(TRUE, common), 1);
        ward = folder.addWard({QStringLiteral("東病棟"), CoSection::RangeMonth, 1});
        for (const char16_t* name : {u"看護 一子", u"看護 二子", u"看護 三子"})
            nurses.push_back(folder.addStaff(QString::fromUtf16(name), ward, vtest::packed(2000, 1, 1)));
        ASSERT_EQ(service->OpenWard(ward, vtest::packed(2026, 4, 1), QString(), 0), 1);
        CoDuties* duties = nullptr;
        service->GetDuties(&duties, FALSE);
        for (int i = 0; i < duties->GetCount(); ++i) {
            const auto* duty = static_cast<const CoDuty*>(duties->GetItem(i));
            ids[duty->GetSymbol(0)] = duty->GetID();
        }
        ASSERT_EQ(ids.size(), 5u); // with the blank duty
        day = id(u"日");
        evening = id(u"準");
        night = id(u"深");
        off = id(u"休");
    }

    int id(const char16_t* symbol) const { return ids.at(QString::fromUtf16(symbol)); }

    // The nurse's duties from the first day of the period on, one symbol a day; "・" leaves a day
    // empty.
    void writeRow(int nurse, const QString& symbols)
    {
        const int position = service->GetStaffPosition(nurses[std::size_t(nurse)]);
        const int first = service->GetPeriodInfo(SPQ_FIRST);
        for (int i = 0; i < symbols.size(); ++i) {
            const QString symbol = symbols.mid(i, 1);
            CoRosterCell* cell = service->GetCell(first + i, position);
            ASSERT_NE(cell, nullptr);
            cell->SetDuty(symbol == QStringLiteral("・") ? 0 : ids.at(symbol));
        }
    }

    // A set of the kind, owned by the service, holding one new item.
    template <class Set> CoItemPtr<Set> makeSet()
    {
        CoItemPtr<Set> set(new Set);
        set->SetOwner(service.get());
        CoItem* made = nullptr;
        EXPECT_TRUE(set->AddNew(&made));
        set->SetModified(0);
        made->SetModified(0);
        return set;
    }

    // Runs Edit with the script's steps, one step per dialog that opens.
    BOOL edit(CoConditionItem& item, bool readOnly, std::vector<uitest::Step> steps)
    {
        uitest::ModalScript script;
        for (auto& s : steps)
            script.then(std::move(s));
        const BOOL result = item.Edit(owner, 0, readOnly ? 1 : 0);
        EXPECT_EQ(script.pending(), 0u);
        return result;
    }

    static QString text(HWND dlg, int id) { return windowText(GetDlgItem(dlg, id)); }
    static bool isOn(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }
    static void chooseDuties(HWND dlg, int listId, std::initializer_list<int> duties)
    {
        ctest::pickDuties(dlg, listId, duties);
    }
    static std::vector<int> dutiesOf(HWND dlg, int listId)
    {
        std::vector<int> out;
        HWND list = GetDlgItem(dlg, listId);
        for (int i = 0; i < int(SendMessage(list, DLM_GETCOUNT)); ++i)
            out.push_back(int(SendMessage(list, DLM_GETDUTY, WPARAM(i))));
        return out;
    }
    // Picks a drop-down entry as the user does: open the list, click the entry's line.
    static void chooseEntry(HWND dlg, int id, int entry)
    {
        HWND combo = GetDlgItem(dlg, id);
        SetFocus(combo);
        SendMessage(combo, CB_SETCURSEL, WPARAM(entry));
        SendMessage(dlg, WM_COMMAND, MAKEWPARAM(WORD(id), CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    }

    // Pixels of a control's inside, in the dialog's picture, that are `ink` laid over `ground`.
    static int inkIn(const QImage& shot, HWND dlg, int id, COLORREF ink, COLORREF ground)
    {
        RECT r{};
        GetWindowRect(GetDlgItem(dlg, id), &r);
        RECT w{};
        GetWindowRect(dlg, &w);
        int count = 0;
        for (int y = r.top + 3; y < r.bottom - 3; ++y)
            for (int x = r.left + 3; x < r.right - 3; ++x)
                count +=
                    uitest::isInk(shot.pixel(x - w.left, y - w.top), toQRgb(ink), toQRgb(ground)) ? 1 : 0;
        return count;
    }

    int ward = 0;
    std::vector<int> nurses;
    std::map<QString, int> ids;
    int day = 0, evening = 0, night = 0, off = 0;
};

} // namespace seqtest
