/*
 * Counts a case's processor directories and keeps one Time for each, at index proci, so that all
 * can be moved to an instant together.
 */
#include "decomposedCase.h"

namespace Vesk
{

label nProcessorDirs(const fileName& casePath)
{
    // With processor0, processor1 and processor3 present, n stops at 2.
    label n = 0;
    while (dir(casePath/("processor" + std::to_string(n)))) ++n;
    return n;
}


decomposedCase::decomposedCase(const fileName& casePath, label nProcessors)
:
    casePath_(casePath)
{
    times_.reserve(nProcessors);
    for (label proci = 0; proci < nProcessors; ++proci)
    {
        times_.push_back
        (
            std::make_unique<Time>
            (
                Time::controlDictName, casePath, "processor" + std::to_string(proci),
                "system", "constant", true
            )
        );
    }
}


void decomposedCase::setTime(const instant& t, label index)
{
    for (const auto& time : times_) time->setTime(t, index);
}

} // namespace Vesk
