#pragma once
// The built-in paper "違反一覧": the violation window's tree printed as the window shows it, a
// title line with the ward and the month, on the first page the counts per level, one line per
// row (sets as headings, items with their names, violations with their level mark and message)
// and the page number. Its settings are the four margins.
#include "app/lists/ListPaper.h"

#include <cstdint>

class ViolationTree;

class CoViolationPaper : public CoListPaper
{
  public:
    // The ward file the violation window keeps the paper in.
    static constexpr std::int32_t kFileKind = 0x10012;
    static constexpr char16_t kFileName[] = u"ViolationPaper.xml";
    static constexpr char16_t kRootName[] = u"ViolationPaper";
    static constexpr char16_t kPageTooShort[] = u"用紙の余白が大きすぎるため、違反一覧を印刷できません。\n余"
                                                u"白を小さくするか、大きな用紙を選んでください。";
    // Lines of the first page's summary, one per level, which count as rows of that page.
    static constexpr int kSummaryLines = 3;

    explicit CoViolationPaper(CoScheduleInterface* owner);

    void SetTree(const ViolationTree* tree) { m_tree = tree; }
    const ViolationTree* tree() const { return m_tree; }

    BOOL Clone(CoItem** out) const override;
    BOOL CopyFrom(const CoItem* source) override;

  protected:
    ~CoViolationPaper() override;
    int pageCount() const override;
    void DrawPage(plat::Dc& dc, CoPrintContext* context) override;

  private:
    const ViolationTree* m_tree = nullptr;
};
