#pragma once
// The wish operations of the requested-duty condition set (kind 4), through which the roster
// window reaches the wishes of a cell without linking the module that holds them: the window
// finds the set among the period's conditions and asks it for this interface.
#include "core/model/CoTypes.h"

#include <QString>

namespace plat {
struct HWND__;
using HWND = HWND__*;
} // namespace plat

class CoRequestSetInterface
{
  public:
    // A wish of the staff member on the date: an item in use of theirs that covers it.
    virtual BOOL HasWish(int staffId, PackedDate date) const = 0;
    // Level of the first wish; -1 without one.
    virtual int GetWishLevel(int staffId, PackedDate date) const = 0;
    // The dialog of the first wish, or of a new one kept only on OK; 1 on OK.
    virtual BOOL EditWish(plat::HWND parent, int staffId, PackedDate date, BOOL readOnly) = 0;
    virtual int CountWishes(int staffId, PackedDate date) const = 0;
    // The markup name of wish i (from 0); empty when there are not that many.
    virtual QString GetWishName(int staffId, PackedDate date, int index) const = 0;
    // -1 when there are not that many.
    virtual int GetWishLevelAt(int staffId, PackedDate date, int index) const = 0;

  protected:
    ~CoRequestSetInterface() = default;
};
