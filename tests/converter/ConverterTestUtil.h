// What the converter tests share: outside programs run with their output collected and the last
// line of it, the stand-in tools first on PATH, and a small dataset with scalar, vector, lattice
// and piecewise-constant fields on the unit square.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../simres/SimResTestUtil.h"
#include "TestSupport.h"
#include "prep/readOrMakeGrid.h"
#include "simres/SimResFile.h"

extern char** environ;

namespace convtest {

// Runs the program (a path or a name on PATH) with the arguments, standard output and error
// into one text, or standard error alone into error when it is given; the exit status (-1 when
// it did not run or end normally). The texts come through pipes: a program that runs under a
// file size limit (the caller's, inherited) still gives all it said.
inline int run(const std::vector<std::string>& words, std::string& output,
               std::string* error = nullptr) {
  std::vector<char*> argv;
  std::vector<std::string> copy = words;
  for (std::string& w : copy)
    argv.push_back(w.data());
  argv.push_back(nullptr);
  output.clear();
  if (error)
    error->clear();
  int out[2] = {-1, -1}, err[2] = {-1, -1};
  if (pipe2(out, O_CLOEXEC) != 0 || (error && pipe2(err, O_CLOEXEC) != 0)) {
    for (const int fd : {out[0], out[1]})
      if (fd >= 0)
        close(fd);
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, error ? err[1] : out[1], 2);
  pid_t pid = 0;
  const bool started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (error)
    close(err[1]);
  // Both pipes read as they fill, so that neither writer waits for the other to be read.
  pollfd ends[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* texts[2] = {&output, error};
  char buffer[4096];
  while (ends[0].fd >= 0 || ends[1].fd >= 0) {
    if (poll(ends, 2, -1) < 0) {
      if (errno == EINTR)
        continue;
      break;
    }
    for (int k = 0; k < 2; ++k) {
      if (ends[k].fd < 0 || ends[k].revents == 0)
        continue;
      const ssize_t n = read(ends[k].fd, buffer, sizeof buffer);
      if (n > 0) {
        texts[k]->append(buffer, std::size_t(n));
      } else if (n == 0 || errno != EINTR) {
        close(ends[k].fd);
        ends[k].fd = -1;
      }
    }
  }
  for (const pollfd& end : ends)
    if (end.fd >= 0)
      close(end.fd);
  int status = -1;
  if (started)
    waitpid(pid, &status, 0);
  return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string plotsmith() {
  return std::string(QV_BINARY_DIR) + "/Plotsmith";
}

// What plotmtv's check and drawing (into file.png) say about a file: the exit status.
inline int plotmtvCheck(const std::string& file, std::string& out) {
  return run({std::string(QV_TOOLS_DIR) + "/plotmtv", "-check", "-png", file + ".png", file}, out);
}

using ToolsOnPath = qvtest::ToolsOnPath;

// The dataset "RUN" in the working directory: v (scalar, two triangles) at 0.5 and 1.25, the
// vector field w at 0.5, the lattice field l at 0.5 and the piecewise-constant field p.
inline void writeDataset(const char* name = "RUN") {
  Handle<GridFE> g = simrestest::squareGrid();
  SimResFile s(String(name), false);
  Handle<FieldFE> v = simrestest::scalar(*g, "v", 0, 1);
  SimResFile::writeField(*v, s, "v", 0.5, "");
  v->values()(4) = 7;
  SimResFile::writeField(*v, s, "v", 1.25, "");
  Handle<FieldsFE> w = simrestest::vector(*g, 2, "w");
  SimResFile::writeFields(*w, s, "w", 0.5, "");
  Handle<FieldLattice> l = simrestest::lattice("l");
  SimResFile::writeField(*l, s, "l", 0.5, "");
  Handle<FieldPiWisConst> p = simrestest::piecewise(*g, "p", 2);
  SimResFile::writeField(*p, s, "p", -99999, "");
}

// The dataset "D3" in the working directory: the scalar u (t = 0.2) and the piecewise-constant
// p on a graded box of hexahedra, fields no writer of the converter can draw.
inline void writeDataset3D() {
  Handle<GridFE> g(new GridFE());
  readOrMakeGrid(*g, String("P=PreproBox | d=3 [0,2]x[0,2]x[0,2] | d=3 e=ElmB8n3D div=[2,2,2] "
                            "grading=[1.3,1,1]"));
  SimResFile s(String("D3"), false);
  Handle<FieldFE> u = simrestest::scalar(*g, "u", 0, 1);
  SimResFile::writeField(*u, s, "u", 0.2, "");
  Handle<FieldPiWisConst> p = simrestest::piecewise(*g, "p", 2);
  SimResFile::writeField(*p, s, "p", 0.2, "");
}

// The last line of a text (on standard error: the closing line of a stopped run).
inline std::string lastLine(const std::string& text) {
  std::string t = text;
  while (!t.empty() && t.back() == '\n')
    t.pop_back();
  return t.substr(t.rfind('\n') + 1);
}

// The numbers of the data lines after the text's last line that begins with '%' (a file
// without binary blocks), up to the end line; comment lines ('#') left out.
inline std::vector<double> lastSetNumbers(const std::string& text) {
  const std::vector<std::string> all = qvtest::lines(text);
  std::size_t from = 0;
  for (std::size_t i = 0; i < all.size(); ++i)
    if (!all[i].empty() && all[i][0] == '%')
      from = i + 1;
  std::vector<double> out;
  for (std::size_t i = from; i < all.size(); ++i) {
    if (all[i].rfind("#$ END", 0) == 0)
      break;
    if (all[i].empty() || all[i][0] == '#' || all[i][0] == '$')
      continue;
    std::istringstream in(all[i]);
    for (double v; in >> v;)
      out.push_back(v);
  }
  return out;
}

// The regular files of the working directory whose names end with the extension.
inline std::vector<std::string> filesEnding(const std::string& ext) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator("."))
    if (e.is_regular_file() && e.path().string().ends_with(ext))
      out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

} // namespace convtest
