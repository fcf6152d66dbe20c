/*
 * SetUp notes the static live counts of both probe classes and TearDown compares them, while store
 * and load write and read one file in the temporary folder with the same file kind and root
 * element, so that load finds what store wrote.
 */
#pragma once
// Condition objects saved to and loaded from a scratch folder, with a check that every test
// frees the probe sets and items it made.
#include "ConditionProbes.h"
#include "testing/ModelFiles.h"

#include <gtest/gtest.h>

class ConditionTest : public testing::Test
{
  protected:
    static constexpr std::int32_t kFileKind = 0x10098;

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        itemsBefore = ProbeConditionItem::live;
        setsBefore = ProbeConditionSet::live;
    }
    void TearDown() override
    {
        // Compared with the count from SetUp, not with zero: the counters live as long as the
        // process, so a leak in an earlier test does not fail this one as well.
        EXPECT_EQ(ProbeConditionItem::live, itemsBefore) << "items leaked or freed twice";
        EXPECT_EQ(ProbeConditionSet::live, setsBefore) << "sets leaked or freed twice";
    }

    BOOL store(CoItem& object, const QString& file = QStringLiteral("Conditions.xml"))
    {
        return vtest::storeObject(object, folder.path(), file, kFileKind, elementOf(object));
    }
    BOOL load(CoItem& object, const QString& file = QStringLiteral("Conditions.xml"))
    {
        return vtest::loadObject(object, folder.path(), file, kFileKind, elementOf(object));
    }
    QString text(const QString& file = QStringLiteral("Conditions.xml")) const
    {
        return vtest::readText(folder.filePath(file));
    }

    static const char16_t* elementOf(const CoItem& object)
    {
        return object.GetType() == COT_CONDITIONITEM ? u"ConditionItem" : u"Conditions";
    }

    vtest::FakeSchedule owner;
    vtest::TempFolder folder;
    int itemsBefore = 0;
    int setsBefore = 0;
};
