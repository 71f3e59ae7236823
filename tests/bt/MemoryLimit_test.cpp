// The memory limit of a process's control group, read from fixture folders laid out as the
// system lays out /proc/self/cgroup and /sys/fs/cgroup (v2, v1 and the hybrid of both).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "bt/MemoryLimit.h"

namespace {
// A fixture file below root, its folders made.
void put(const std::filesystem::path& root, const std::string& name, const std::string& text) {
  const std::filesystem::path file = root / name;
  std::filesystem::create_directories(file.parent_path());
  qvtest::writeFile(file, text);
}
} // namespace

TEST(MemoryLimit, TheSmallestLimitOnTheGroupsWay) {
  struct Row {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    double limit;
  };
  const std::string v2 = "sys/fs/cgroup/", v1 = "sys/fs/cgroup/memory/";
  const std::string oneGB = "1073741824\n", twoGB = "2147483648\n";
  const std::vector<Row> rows = {
      {"v2, the job's group",
       {{"proc/self/cgroup", "0::/jobs/j7\n"}, {v2 + "jobs/j7/memory.max", twoGB}},
       2147483648.0},
      {"v2, a group above",
       {{"proc/self/cgroup", "0::/jobs/j7/step\n"},
        {v2 + "jobs/j7/step/memory.max", "max\n"},
        {v2 + "jobs/j7/memory.max", oneGB},
        {v2 + "jobs/memory.max", twoGB}},
       1073741824.0},
      {"v2, a container's own root",
       {{"proc/self/cgroup", "0::/\n"}, {v2 + "memory.max", oneGB}},
       1073741824.0},
      {"v2, no limit", {{"proc/self/cgroup", "0::/u\n"}, {v2 + "u/memory.max", "max\n"}}, 0},
      {"v1, the memory controller",
       {{"proc/self/cgroup", "5:cpu,cpuacct:/a\n4:memory:/batch/42\n0::/\n"},
        {v1 + "batch/42/memory.limit_in_bytes", twoGB},
        {v1 + "memory.limit_in_bytes", "9223372036854771712\n"}},
       2147483648.0},
      {"v1, no limit",
       {{"proc/self/cgroup", "4:memory:/b\n"},
        {v1 + "b/memory.limit_in_bytes", "9223372036854771712\n"}},
       0},
      {"hybrid, v2 mounted apart",
       {{"proc/self/cgroup", "0::/s\n"}, {v2 + "unified/s/memory.max", oneGB}},
       1073741824.0},
      {"no group list", {{v2 + "memory.max", oneGB}}, 0},
      {"a name that climbs out",
       {{"proc/self/cgroup", "0::/../x\n"}, {"sys/fs/x/memory.max", oneGB}},
       0},
      {"not a number", {{"proc/self/cgroup", "0::/g\n"}, {v2 + "g/memory.max", "12k\n"}}, 0},
      {"a line without a path", {{"proc/self/cgroup", "0:\n4:memory\n"}}, 0},
  };
  for (const Row& row : rows) {
    qvtest::ScratchDir root("qv_cgroup_", false);
    for (const auto& [name, text] : row.files)
      put(root.path, name, text);
    EXPECT_EQ(memorylimit::controlGroupLimit(root.path.string()), row.limit) << row.name;
  }
}

// A group list longer than any the system writes is read only up to its bound: a limit named
// beyond it is not seen, and nothing beyond it is held.
TEST(MemoryLimit, TheGroupListIsReadUpToItsBound) {
  qvtest::ScratchDir root("qv_cgroup_", false);
  put(root.path, "proc/self/cgroup", std::string(20000, '\n') + "0::/far\n");
  put(root.path, "sys/fs/cgroup/far/memory.max", "1073741824\n");
  EXPECT_EQ(memorylimit::controlGroupLimit(root.path.string()), 0);
}
