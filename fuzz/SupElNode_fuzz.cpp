// Fuzz target: one node entry of a super-element text ("[n(x y)]"): a node read is printed, the
// print read back into another node and printed again (the prints must agree).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "prep/SupElNode.h"

namespace {

std::string supElNodePrinted(const SupElNode& n) {
  Os os(String(""));
  n.print(os);
  return os.getString().c_str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = qvfuzz::text(data, size);
  return qvfuzz::run([&] {
    SupElNode node;
    if (!node.scanEntry(text.c_str(), "SupElNode fuzz"))
      return;
    const std::string first = supElNodePrinted(node);
    SupElNode back;
    if (!back.scanEntry(first.c_str(), "SupElNode fuzz") || supElNodePrinted(back) != first)
      std::abort();
  });
}
