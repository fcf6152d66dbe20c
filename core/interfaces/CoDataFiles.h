#pragma once
// Kinds of the data files, written into every file's header so that a file of one kind is
// never read as another. Modules pass them to the service's LoadObject and SaveObject.
#include <cstdint>

enum : std::int32_t {
    DFK_HOSPITAL = 0x10001,
    DFK_SECTIONS = 0x10002,
    DFK_STAFFS = 0x10003,
    DFK_STAFFGROUPS = 0x10004,
    DFK_DUTIES = 0x10005,
    DFK_GROUPS = 0x10009,
    DFK_PERIOD = 0x1000B,
    DFK_HOLIDAYS = 0x1000C,
    DFK_CONDITIONS = 0x1000D,
    DFK_CONDITIONMANAGER = 0x1000E,
    DFK_ENGINEMANAGER = 0x1000F,
    DFK_PAPERMANAGER = 0x10010,
    DFK_TOOLMANAGER = 0x10011,
    DFK_PAPERS = 0x10012,
    DFK_TOOLS = 0x10013,
    DFK_ENGINES = 0x10014,
};

// The service's error for a section id it does not hold, beside the archive's own codes.
constexpr std::uint32_t ARCERR_NOSECTION = 0xE0000004;
