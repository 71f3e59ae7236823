// The memory limit of the control group a process runs in (a container's or a batch job's): what
// such a run may take, which can be far less than the machine's memory.
#pragma once

#include <string>

namespace memorylimit {

// The smallest memory limit, in bytes, set on this process's control group or on a group above
// it (cgroup v2 "memory.max", v1 "memory.limit_in_bytes"); 0 when none is set or none can be
// read. root is the folder the system's files are read under ("" for the system itself, a fixture
// folder in tests): ROOT/proc/self/cgroup names the group, ROOT/sys/fs/cgroup holds the limits.
// Each file is read up to a small bound; a name with ".." in it is not followed.
double controlGroupLimit(const std::string& root = "");

} // namespace memorylimit
