// A tool module for tests, built as a ward tool and as a common tool. Its tool listens to the
// service while attached and answers every event with a message naming the tool, so a test
// sees which tools are registered.
#include "core/interfaces/CoScheduleInterface.h"
#include "core/interfaces/CoTool.h"
#include "plugins/common/CoModuleApp.h"
#include "plugins/common/tests/modules/PlainObject.h"

#ifdef TEST_COMMON_TOOL
VANTOR_MODULE_DESCRIPTOR("0x00000104", "試験共通ツール", "Ver 5.0 基本タイプ", "0x00000002", "0x00050000");
#else
VANTOR_MODULE_DESCRIPTOR("0x00000004", "試験ツール", "Ver 5.0 基本タイプ", "0x00000001", "0x00050000");
#endif

namespace {

#ifdef TEST_COMMON_TOOL
constexpr int kKindId = 2;
constexpr char16_t kName[] = u"試験共通ツール";
#else
constexpr int kKindId = 1;
constexpr char16_t kName[] = u"試験ツール";
#endif

class TestTool : public PlainObject<TestTool, CoTool>
{
  public:
    // Listed nowhere: the tool only watches.
    QString GetName() const override { return QString::fromUtf16(kName); }
    int GetMenuFlags() const override { return 0; }
    int GetMenuCount() const override { return 0; }
    QString GetMenuText(int) const override { return QString(); }
    BOOL RunMenu(int) override { return 0; }
    BOOL Init() override { return 1; }
    BOOL CopyToolBase(const CoTool* other) override
    {
        if (!other)
            return 0;
        CopyFields(*other);
        return 1;
    }
    BOOL Assign(const CoTool* other) override { return CopyToolBase(other); }
    BOOL Attach() override
    {
        if (m_owner)
            m_owner->AddListener(this, 0);
        return 1;
    }
    BOOL Detach() override
    {
        if (m_owner)
            m_owner->RemoveListener(this);
        return 1;
    }
    BOOL OnScheduleEvent(int kind, int stage, BOOL, std::intptr_t) override
    {
        if (m_owner)
            m_owner->ShowMessage(
                nullptr, QStringLiteral("%1 %2/%3").arg(QString::fromUtf16(kName)).arg(kind).arg(stage), 0);
        return 1;
    }
};

class TestToolModule final : public CoModuleInterface
{
  public:
    int GetModuleType() override { return 4; }
    int GetCount() override { return 1; }
    int GetKindID(int index) override { return index == 0 ? kKindId : 0; }
    CoItem* Create(int index) override { return index == 0 ? new TestTool : nullptr; }
};

} // namespace

VANTOR_MODULE_APP(TestToolModule)
