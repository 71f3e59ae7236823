// InterruptCleanup: the temporary files and folders of the converter's run that an interrupt
// (SIGINT, SIGTERM, SIGHUP, when their action is the default) or the exit after a fatal error
// removes. Their names are kept in fixed storage that the signal handler reads.
#pragma once
#include <string>

namespace mtv::cleanup {

// Registers a temporary file; its slot, or -1 when the table is full or the name too long.
int addFile(const std::string& path);
// Registers a temporary folder, which goes with the files in it; its slot, or -1.
int addFolder(const std::string& path);
// Forgets the slot (its owner has removed or renamed what it names); -1 is ignored.
void release(int slot);

} // namespace mtv::cleanup
