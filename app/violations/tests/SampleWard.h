#pragma once
// The main program started on the sample ward, whose current month breaks some of its
// conditions, with the printers of the printing tests.
#include "app/roster/tests/RosterFixture.h"
#include "platform/tests/PrintingFixture.h"

#include <QCoreApplication>
#include <QDir>

namespace violtest {

class SampleWardTest : public rostertest::RosterTest
{
  protected:
    void SetUp() override
    {
        RosterTest::SetUp();
        printtest::useTestPrinters(dir.filePath(QStringLiteral("out")));
        QDir().mkpath(QStringLiteral(VANTOR_ARTEFACTS));
        ASSERT_NO_FATAL_FAILURE(useSampleData(QStringLiteral(VANTOR_SETUP_FOLDER)));
        startWithWard();
    }
    void TearDown() override
    {
        RosterTest::TearDown();
        QCoreApplication::processEvents();
        printtest::restorePrinters();
    }
};

} // namespace violtest
