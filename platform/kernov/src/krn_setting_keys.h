// Keys of the named values that hold settings of signal sets and triggers
// (so the setup file keeps them without a format change).
#pragma once

namespace krn_keys
{
constexpr const char* PLENWICK_DATA_NODES = "plenwick data nodes allocated";
constexpr const char* PLENWICK_TRIGGER_NODES = "plenwick trigger nodes allocated";
}  // namespace krn_keys
