// The system calls the views and the loader make, with a time of day that stands still where
// the test puts it, so the aliens' animation frame is the test's choice.
#pragma once

namespace scripted {
extern double TimeOfDay;  // seconds since midnight
}  // namespace scripted
