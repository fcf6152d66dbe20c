#pragma once
// The set of the requested-duty kind, through which the roster window reaches the wishes of a
// cell: whether a staff member has a wish on a date, its level, its name, and the wish dialog.
#include "core/interfaces/CoRequestSetInterface.h"
#include "plugins/conditions/Request/CoRequestItem.h"
#include "plugins/conditions/common/SequenceSet.h"

class CoRequestSet : public SequenceSet<CoRequestSet, CoRequestItem>, public CoRequestSetInterface
{
  public:
    CoRequestSet() : SequenceSet(QStringLiteral("希望勤務"), false, true) {}

    // A wish of staff member s on date d: an item in use of s that covers d. Collection order.
    BOOL HasWish(int staffId, PackedDate date) const override;
    // Level of the first wish; -1 without one.
    int GetWishLevel(int staffId, PackedDate date) const override;
    // The dialog of the first wish, or of a new one that is taken away again unless it ends with
    // OK; 1 on OK.
    BOOL EditWish(plat::HWND parent, int staffId, PackedDate date, BOOL readOnly) override;
    int CountWishes(int staffId, PackedDate date) const override;
    // The markup name of wish i (from 0); null when there are not that many.
    QString GetWishName(int staffId, PackedDate date, int index) const override;
    // -1 when there are not that many.
    int GetWishLevelAt(int staffId, PackedDate date, int index) const override;

  private:
    CoRequestItem* wish(int staffId, PackedDate date, int index) const;
};
