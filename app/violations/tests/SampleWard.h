#pragma once
// The main program started on the sample ward, whose current month breaks some of its
// conditions, with the printers of the printing tests.
#include "app/roster/tests/RosterFixture.h"
#include "platform/framework/PrintJob.h"
#include "platform/printing/Printers.h"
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
        plat::detail::setSystemPrintersShown(false);
        plat::PrinterInfo p;
        p.name = printtest::kPrinter;
        p.kind = plat::PrinterInfo::Kind::Simulated;
        p.isDefault = true;
        p.minMargins = plat::RECT{423, 423, 423, 847};
        plat::detail::setSimulatedPrinters({p});
        QDir().mkpath(dir.filePath(QStringLiteral("out")));
        QDir().mkpath(QStringLiteral(VANTOR_ARTEFACTS));
        plat::setFileOutputFolder(dir.filePath(QStringLiteral("out")));
        ASSERT_NO_FATAL_FAILURE(useSampleData(QStringLiteral(VANTOR_SETUP_FOLDER)));
        startWithWard();
    }
    void TearDown() override
    {
        RosterTest::TearDown();
        QCoreApplication::processEvents();
        plat::resetAppPrinter();
        plat::detail::setSimulatedPrinters({});
        plat::detail::setSystemPrintersShown(true);
        plat::setFileOutputFolder(QString());
    }
};

} // namespace violtest
