// A ward opened while the automatic-scheduling window holds a run, in each of its states, the same
// ward or another: nothing of the old ward is drawn once its data goes, while a message of the
// open holds the program's loop, and the new ward shows its own duties in the palette.
#include "CalcOpenWard.h"

// A namespace of its own: the test files of an area compile together as one unit.
namespace calcopenwardtest {

using calctest::CalcOpenWardTest;

namespace {

TEST_F(CalcOpenWardTest, OpeningAWardInEachStateOfTheWindowDrawsNothingOfTheWardGone)
{
    openInEachState(Open::StoppingAtAMessage);
}

} // namespace

} // namespace calcopenwardtest
