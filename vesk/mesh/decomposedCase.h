#pragma once
// A case run in parallel and stored decomposed: processor0 .. processorN-1 beside system/, each
// laid out like a case of its own and sharing the case's controlDict.

#include "Time.h"

namespace Vesk
{

//- The processor directories processor0, processor1, ... of a case, counted up to the first one
//  missing.
label nProcessorDirs(const fileName& casePath);

//- The time databases of a case's processor directories, kept at one time.
class decomposedCase
{
public:
    decomposedCase(const fileName& casePath, label nProcessors);

    const fileName& casePath() const { return casePath_; }
    label size() const { return label(times_.size()); }
    Time& time(label proci) { return *times_[proci]; }
    const Time& time(label proci) const { return *times_[proci]; }

    //- Moves every processor to the instant (of the list its first processor gives).
    void setTime(const instant& t, label index);

private:
    fileName casePath_;
    List<std::unique_ptr<Time>> times_;
};

} // namespace Vesk
