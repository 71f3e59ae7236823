// How a failed QV_ASSERT ends: through fatalerrorFP (the default; the run is aborted when the
// reporter returns), or, with setAssertAborts(true) (fuzzing, tests), with its text on standard
// error and an abort at once, so that no caller can take a failed check for a refused input by
// catching the fatal report's QvException.
#pragma once

namespace qv_detail {
void setAssertAborts(bool on);
bool assertAborts();
} // namespace qv_detail
