// The core library as a module built apart sees it: loaded by path, reached through its one
// export, and called only through the interface.
#include "core/interfaces/CoDataFiles.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/interfaces/CoScheduleListener.h"
#include "core/model/CoHospital.h"
#include "core/model/CoModuleCollection.h"
#include "core/model/CoModuleManager.h"
#include "core/model/CoSection.h"
#include "testing/ModelFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <dlfcn.h>
#include <elf.h>

#include <array>
#include <cstring>
#include <set>
#include <string>

// A namespace of its own: the test files of an area compile together as one unit.
namespace servicelibrarytest {

namespace {

using GetScheduleInterfaceFn = CoScheduleInterface* (*)();

// Owns one dlopen handle. It can't be copied, because a second owner would close the same handle
// again. The entry function and the service got from it live in the loaded library, so the tests
// keep this object in scope as long as they use either.
class Library
{
  public:
    // RTLD_NOW resolves every symbol at load, so a missing one shows up as a failed load here and
    // not in some later call. RTLD_LOCAL keeps the library's symbols from satisfying other
    // modules.
    explicit Library(const QString& path = QStringLiteral(VANTOR_SCHEDULE_LIBRARY))
        : m_handle(dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL))
    {
    }
    ~Library()
    {
        // The handle is null after a failed load, and there is then nothing to close.
        if (m_handle)
            dlclose(m_handle);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    bool loaded() const { return m_handle != nullptr; }
    // Call it only after loaded() has answered true: glibc takes a null handle as RTLD_DEFAULT and
    // would search the whole program instead. The result is null if the name isn't exported.
    GetScheduleInterfaceFn entry() const
    {
        return reinterpret_cast<GetScheduleInterfaceFn>(dlsym(m_handle, "GetScheduleInterface"));
    }

  private:
    void* m_handle;
};

// Names of the symbols the library file defines for others.
std::set<std::string> exportedSymbols(const QString& path)
{
    // The symbols are read from the file's bytes, as dlsym can only look up a name already known
    // and can't list the others.
    const QByteArray file = vtest::readBytes(path);
    std::set<std::string> names;
    // An unreadable or foreign file gives an empty set, which the caller's comparison with one
    // expected name turns into a failure.
    if (size_t(file.size()) < sizeof(Elf64_Ehdr))
        return names;
    const auto* base = reinterpret_cast<const unsigned char*>(file.constData());
    const auto* eh = reinterpret_cast<const Elf64_Ehdr*>(base);
    if (std::memcmp(eh->e_ident, ELFMAG, SELFMAG) != 0 || eh->e_ident[EI_CLASS] != ELFCLASS64)
        return names;
    // Subtracting after the first check keeps the sum from overflowing. In a file of 100 bytes,
    // offset 90 with size 20 fails because 20 is more than the 10 left.
    const auto inFile = [&](size_t offset, size_t size) {
        return offset <= size_t(file.size()) && size <= size_t(file.size()) - offset;
    };
    if (!inFile(eh->e_shoff, size_t(eh->e_shnum) * sizeof(Elf64_Shdr)))
        return names;
    const auto* sections = reinterpret_cast<const Elf64_Shdr*>(base + eh->e_shoff);
    for (int i = 0; i < eh->e_shnum; ++i) {
        // SHT_DYNSYM is the table the dynamic loader works from. Its sh_link is the index of the
        // section holding the names, so it is checked before it is used as an index.
        if (sections[i].sh_type != SHT_DYNSYM || sections[i].sh_link >= eh->e_shnum)
            continue;
        const Elf64_Shdr& strings = sections[sections[i].sh_link];
        if (!inFile(sections[i].sh_offset, sections[i].sh_size) ||
            !inFile(strings.sh_offset, strings.sh_size))
            return names;
        const auto* symbols = reinterpret_cast<const Elf64_Sym*>(base + sections[i].sh_offset);
        for (size_t s = 0; s < sections[i].sh_size / sizeof(Elf64_Sym); ++s) {
            const Elf64_Sym& sym = symbols[s];
            const int binding = ELF64_ST_BIND(sym.st_info);
            // Undefined entries are imports, and local ones can't be seen from outside. What is
            // left are the global and weak definitions, whose names must start inside the string
            // table.
            if (sym.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK) ||
                sym.st_name >= strings.sh_size)
                continue;
            names.insert(std::string(reinterpret_cast<const char*>(base + strings.sh_offset + sym.st_name)));
        }
    }
    return names;
}

TEST(ServiceLibraryTest, ExportsOnlyTheEntryPoint)
{
    // Comparing whole sets catches a symbol exported by accident as well as a missing entry point.
    EXPECT_EQ(exportedSymbols(QStringLiteral(VANTOR_SCHEDULE_LIBRARY)),
              std::set<std::string>{"GetScheduleInterface"});
}

TEST(ServiceLibraryTest, HandsOutItsOneServiceOnEveryCall)
{
    Library library;
    ASSERT_TRUE(library.loaded()) << dlerror();
    GetScheduleInterfaceFn get = library.entry();
    ASSERT_NE(get, nullptr);
    CoScheduleInterface* service = get();
    ASSERT_NE(service, nullptr);
    // The same pointer comes back, so callers share one service and its state.
    EXPECT_EQ(get(), service);
    EXPECT_EQ(service->Initialize(), 1);
}

TEST(ServiceLibraryTest, InitializeFindsTheModulesBesideTheLibrary)
{
    // The library and a common tool module in a folder of their own.
    QTemporaryDir folder;
    ASSERT_TRUE(QFile::copy(QStringLiteral(VANTOR_SCHEDULE_LIBRARY), folder.filePath("libSchedule.so")));
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(VANTOR_TEST_MODULES "/TestCommonTool.so"), folder.filePath("Log.so")));
    // The loader tells libraries apart by file, so this copy is loaded as a module of its own,
    // with its own folder to search.
    Library library(folder.filePath("libSchedule.so"));
    ASSERT_TRUE(library.loaded()) << dlerror();
    CoScheduleInterface* service = library.entry()();
    ASSERT_NE(service, nullptr);
    ASSERT_EQ(service->Initialize(), 1);

    // Setting the data folder binds what the scan found and makes its tool.
    vtest::TempFolder data;
    ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("common")));
    ASSERT_EQ(service->SetDataFolder(data.path()), 1);
    CoModuleManager* list = nullptr;
    ASSERT_EQ(service->GetToolManager(&list, 1), 1);
    // One entry, although the folder also holds libSchedule.so: the core library is not listed as
    // a module.
    ASSERT_EQ(list->GetCount(), 1);
    auto* entry = static_cast<CoConditionModule*>(list->GetItem(0));
    EXPECT_EQ(entry->GetFile(), QStringLiteral("Log.so"));
    EXPECT_EQ(entry->GetPath(), folder.path());
    EXPECT_EQ(entry->GetContentID(), 2);
    EXPECT_NE(entry->GetInterface(), nullptr);
    CoTools* tools = nullptr;
    ASSERT_EQ(service->GetTools(&tools, 1), 1);
    ASSERT_EQ(tools->GetCount(), 1);
    EXPECT_EQ(tools->GetItem(0)->GetID(), 2);
    // The owner is the very pointer the entry function gave out, so a tool made by a module refers
    // back to the same service.
    EXPECT_EQ(tools->GetItem(0)->GetOwner(), service);
}

// Keeps kind, stage and veto flag of every call and drops the last argument. Setting answer to 0
// makes it veto.
class Listener : public CoScheduleListener
{
  public:
    BOOL OnScheduleEvent(int kind, int stage, BOOL vetoed, std::intptr_t) override
    {
        calls.push_back({kind, stage, vetoed});
        return answer;
    }
    std::vector<std::array<int, 3>> calls;
    BOOL answer = 1;
};

TEST(ServiceLibraryTest, OperationsAnswerThroughTheInterface)
{
    Library library;
    ASSERT_TRUE(library.loaded()) << dlerror();
    CoScheduleInterface* service = library.entry()();
    ASSERT_NE(service, nullptr);

    // Without a ward, and in the reserved places.
    EXPECT_EQ(service->Reserved26(1, 2, 3), 0);
    EXPECT_EQ(service->Reserved32(1, 2), 0);
    EXPECT_EQ(service->Reserved41(), 0);
    EXPECT_EQ(service->Reserved46(1), 0);
    int untouched = 5;
    EXPECT_EQ(service->Reserved57(&untouched), 0);
    EXPECT_EQ(untouched, 5);
    EXPECT_EQ(service->IsWardOpen(), 0);
    EXPECT_EQ(service->GetSectionId(), 0);
    EXPECT_EQ(service->GetCurrentSection(), nullptr);
    EXPECT_EQ(service->GetDayCount(), 0);
    EXPECT_EQ(service->GetPeriodInfo(2), -1);
    EXPECT_EQ(service->GetDayIndex(0x07EA0C0E), -1);
    EXPECT_EQ(service->GetStaffPosition(101), -1);
    // The address serves only as a recognisable non-null value and is never read through. A
    // refused call must leave the caller's pointer as it was.
    CoConditionSets* conditions = reinterpret_cast<CoConditionSets*>(&untouched);
    EXPECT_EQ(service->GetPeriodConditions(&conditions, 1), 0);
    EXPECT_EQ(conditions, reinterpret_cast<CoConditionSets*>(&untouched));
    EXPECT_EQ(service->GetDayColor(0), COLORREF(0x0000FF));
    EXPECT_EQ(service->SetDayColor(3, 0x123456), 0);
    EXPECT_EQ(service->SetCalculating(1), 1);
    EXPECT_EQ(service->IsReadOnly(), 1);
    // Switching off answers 1 as well, so the result is not the new state; IsReadOnly shows that.
    EXPECT_EQ(service->SetCalculating(0), 1);
    EXPECT_EQ(service->IsReadOnly(), 0);

    // Listeners.
    Listener first, second;
    first.answer = 0;
    EXPECT_EQ(service->AddListener(&first, 0), 1);
    EXPECT_EQ(service->AddListener(&second, 0), 1);
    // The veto of the first decides the result, yet the second is still called and gets vetoed as
    // 1.
    EXPECT_EQ(service->Notify(SEV_STAFFREMOVE, SES_BEGIN), 0);
    EXPECT_EQ(second.calls, (std::vector<std::array<int, 3>>{{SEV_STAFFREMOVE, SES_BEGIN, 1}}));
    // Both listeners are locals, so they are taken off the service before they go out of scope.
    EXPECT_EQ(service->RemoveListener(&first), 1);
    EXPECT_EQ(service->RemoveListener(&second), 1);

    // Data files of a data folder.
    vtest::TempFolder data;
    ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("common")));
    ASSERT_EQ(service->SetDataFolder(data.path()), 1);
    CoHospital* hospital = nullptr;
    ASSERT_EQ(service->GetHospital(&hospital), 1);
    EXPECT_EQ(hospital->GetOwner(), service);
    hospital->SetName(QStringLiteral("別モジュールの病院"));
    EXPECT_EQ(service->SaveHospital(hospital), 1);
    EXPECT_TRUE(QFile::exists(data.filePath(QStringLiteral("common/Hospital.xml"))));
    EXPECT_EQ(service->LoadHospital(), 1);
    // The pointer is fetched again after the load, so the name checked is that of the hospital the
    // service holds now.
    ASSERT_EQ(service->GetHospital(&hospital), 1);
    EXPECT_EQ(hospital->GetName(), QStringLiteral("別モジュールの病院"));
}

} // namespace

} // namespace servicelibrarytest
