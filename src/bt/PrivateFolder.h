// PrivateFolder: a folder of the run's own for exchange files that only the run itself reads
// (a mesher's input and output), made by mkdtemp in the system's temporary folder, so that no
// file of the user's is replaced and none is left beside the run; removed with everything in it
// when the object goes, and by an interrupt (the files named when it is made, then the folder).
#pragma once
#include <string>
#include <vector>

class PrivateFolder {
public:
  // stem begins the folder's name; files are the names in it that an interrupt removes.
  PrivateFolder(const char* stem, const std::vector<std::string>& files);
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  // Whether the folder was made; why says why not.
  bool ok() const { return !path_.empty(); }
  const std::string& why() const { return why_; }
  // The path of the file name in the folder.
  std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
  std::string path_, why_;
};
