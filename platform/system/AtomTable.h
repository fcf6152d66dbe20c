#pragma once
// Names registered for the whole process. Window messages and clipboard formats share one
// table, so a name gives the same number for both; the numbers run from 0xC000 to 0xFFFF.
// Safe to use from any thread.
#include "platform/system/Types.h"

#include <QHash>
#include <QString>

#include <mutex>
#include <optional>
#include <vector>

namespace plat {

constexpr UINT kFirstAtom = 0xC000;
constexpr UINT kLastAtom = 0xFFFF;

namespace detail {

class AtomTable
{
  public:
    explicit AtomTable(std::size_t capacity = kLastAtom - kFirstAtom + 1) : capacity_(capacity) {}

    // The name's number; the same name without regard to case gives the same number.
    // 0 for an empty name and once the table is full.
    UINT add(const QString& name);
    std::optional<QString> name(UINT atom) const; // as first registered

  private:
    mutable std::mutex mutex_;
    std::vector<QString> names_; // index + kFirstAtom
    QHash<QString, UINT> byFolded_;
    std::size_t capacity_;
};

AtomTable& registeredNames();

} // namespace detail

// The number of a registered window message; 0 for an empty name or a full table.
UINT RegisterWindowMessage(LPCWSTR name);

} // namespace plat
