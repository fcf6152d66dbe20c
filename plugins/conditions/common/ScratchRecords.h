#pragma once
// Records that an item keeps in its work area's scratch buffer (one per staff row, or per row and
// window), so that the engine zeroes them before every full evaluation and a change finds them as
// the last evaluation left them. The item asks for bytes(count) through GetWorkSize.
#include "core/interfaces/CalcRecords.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

template <class Record> struct ScratchRecords
{
    static_assert(std::is_trivially_copyable_v<Record>);

    static int bytes(int count) { return count > 0 ? count * int(sizeof(Record)) : 0; }
    static Record get(const CalcWork* work, int index)
    {
        Record record;
        std::memcpy(&record, work->Scratch + std::size_t(index) * sizeof(Record), sizeof(Record));
        return record;
    }
    static void set(CalcWork* work, int index, const Record& record)
    {
        std::memcpy(work->Scratch + std::size_t(index) * sizeof(Record), &record, sizeof(Record));
    }
};
