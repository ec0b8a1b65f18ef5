// The system calls the views and the loader make: the null platform's, with a time of day that
// stands still where the test puts it, so the aliens' animation frame is the test's choice.
#pragma once

#include "platform/null/null.h"

namespace scripted {
inline double& TimeOfDay = os::null::Time;  // seconds since midnight
}  // namespace scripted
