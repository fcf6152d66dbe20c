#pragma once
// One row of the condition list: a set row (a raised band with its expand box and the set's
// name) or an item row (level image, tree lines, the item's name and sub-name as markup, the
// hint, advanced-settings and staff marks, the memo), drawn into the row's rectangle, and the
// same row measured without painting.
#include "app/conditions/ConditionMarkup.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/ImageList.h"
#include "platform/graphics/LogFont.h"

#include <QString>

#include <array>

class CoConditionItem;
class CoConditionSet;
class CoScheduleInterface;

// What the list's row model tells of a row.
enum ConditionRowFlag : int {
    CRF_SET = 1,
    CRF_EXPANDED = 2,
    CRF_COLLAPSED = 4,
    CRF_EMPTY = 8,
    CRF_ITEM = 16,
    CRF_FIRST = 32,
    CRF_LAST = 64,
};

// Images of the list, by index.
enum ConditionImage : int {
    CI_LEVEL2 = 0,
    CI_LEVEL1 = 1,
    CI_LEVEL0 = 2,
    CI_LEVEL2_UNUSED = 3,
    CI_LEVEL1_UNUSED = 4,
    CI_LEVEL0_UNUSED = 5,
    CI_HINT = 6,
    CI_HIGH = 7,
    CI_ALL_STAFF = 8,
    CI_SOME_STAFF = 9,
    CI_COUNT = 10,
};

class ConditionRowPainter
{
  public:
    static constexpr int kColumnCount = 6;
    // The list's columns: staff mark, hint mark, advanced mark, level image, condition, memo.
    // Each mark's column holds its whole picture.
    static constexpr std::array<int, kColumnCount> kColumnWidths{16, 16, 16, 16, 600, 300};
    // Left and right edge of each column, from the row's left edge.
    struct Column
    {
        int left = 0;
        int right = 0;
    };
    using Columns = std::array<Column, kColumnCount>;
    static Columns defaultColumns();

    struct State
    {
        bool selected = false;
        bool focused = false;
    };

    // The list's font: the icon-title font at 12 points of a device of `dotsPerInch`.
    static plat::LogFont ListFont(int dotsPerInch);
    explicit ConditionRowPainter(CoScheduleInterface* service, int dotsPerInch = 96);

    const plat::Font& font() const { return m_font; }
    // Every row's height: the font's character height and two pixels.
    int rowHeight() const { return m_rowHeight; }
    plat::ImageList& images() { return m_images; }
    ConditionMarkupRenderer& renderer() { return m_renderer; }

    // A missing set or item draws the background only.
    void DrawRow(plat::Dc& dc, const plat::RECT& row, const Columns& columns, int flags, CoConditionSet* set,
                 CoConditionItem* item, State state);
    // The row's size as DrawRow lays it out: cy the row height, cx the right edge of the
    // condition column's text from the row's left (the column's left when it shows none).
    plat::SIZE MeasureRow(plat::Dc& dc, const Columns& columns, int flags, CoConditionSet* set,
                          CoConditionItem* item);

    // " name ( sub-name )", or " name" without a sub-name.
    static QString ItemText(const CoConditionItem& item);
    // The image of an item's level: plain when not in use; another level is its own index.
    static int LevelImage(int level, bool inUse);
    // The expand box or tree-line square in a square of `side` pixels at (left, top).
    static plat::RECT BoxRect(int left, int top, int side);

    // The pieces the condition and violation lists draw their rows with.
    // The row's background: the raised face-coloured band of a set row or the window colour;
    // then the selection's colours and the focus rectangle. The text colour follows.
    void DrawBackground(plat::Dc& dc, const plat::RECT& row, bool band, State state) const;
    // The expand box in the square of one row height at (left, top): a minus sign, with a plus
    // sign when collapsed.
    void DrawExpandBox(plat::Dc& dc, int left, int top, bool collapsed) const;
    // The tree line of a child row in the square of one row height at (left, top): down to the
    // middle for the last child, to `bottom` otherwise, and across to `right`.
    void DrawConnector(plat::Dc& dc, int left, int top, int bottom, bool last, int right) const;
    // A vertical line through the square of one row height at (left, top), down to `bottom`.
    void DrawPassingLine(plat::Dc& dc, int left, int top, int bottom) const;
    // An image of the list at the column's left and top; `narrow` clips it to the column.
    void DrawImage(plat::Dc& dc, int index, const plat::RECT& column, bool narrow, bool selected);

  private:
    // Draws (or only lays out) the condition column; returns its text's right edge.
    int conditionColumn(plat::Dc& dc, const plat::RECT& column, int flags, CoConditionSet* set,
                        CoConditionItem* item, bool measureOnly);
    // Draws a text that ends at `end` into the column, through `draw` given the edge its whole
    // letters must end at, which answers where they end; a cut text ends in an ellipsis there.
    template <typename Draw> static void drawCut(plat::Dc& dc, const plat::RECT& column, int end, Draw draw);

    CoScheduleInterface* m_service;
    plat::Font m_font;
    int m_rowHeight;
    plat::Pen m_shadowPen;
    plat::Pen m_highlightPen;
    plat::ImageList m_images;
    ConditionMarkupRenderer m_renderer;
};
