// AnswerScribe: reads a menu-tree dump (".menutree", or the file named as the first
// argument) and writes to standard output an input file of sub/set/ok lines that gives
// every item the answer recorded in the dump. Submenus without items are left out, since
// entering them would end the enclosing level early when the file is read back.
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Node {
  bool submenu = false;
  std::string name;
  std::string answer;
  std::vector<std::unique_ptr<Node>> children;
};

std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> f;
  std::size_t start = 0;
  while (true) {
    std::size_t p = s.find(sep, start);
    f.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
    if (p == std::string::npos)
      return f;
    start = p + 1;
  }
}

bool hasItems(const Node& n) {
  for (const auto& c : n.children)
    if (!c->submenu || hasItems(*c))
      return true;
  return false;
}

void write(const Node& level, std::ostream& os) {
  for (const auto& c : level.children) {
    if (!c->submenu) {
      os << "set " << c->name << " = " << c->answer << "\n";
    } else if (hasItems(*c)) {
      os << "sub " << c->name << "\n";
      write(*c, os);
      os << "ok\n";
    }
  }
}

} // namespace

int main(int argc, char** argv) {
  const std::string dump = argc > 1 ? argv[1] : ".menutree";
  std::ifstream in(dump);
  if (!in) {
    std::cerr << "AnswerScribe: cannot read \"" << dump << "\"\n";
    return 1;
  }
  Node top;
  std::vector<Node*> open{&top}; // open[d-1] receives the records of level d
  std::string line;
  while (std::getline(in, line)) {
    const bool item = line.rfind(" item:@", 0) == 0;
    const bool sub = line.rfind(" submenu:@", 0) == 0;
    if (!item && !sub)
      continue;
    std::vector<std::string> f = split(line, '@');
    if ((item && f.size() < 10) || (sub && f.size() < 6))
      continue;
    std::size_t level = static_cast<std::size_t>(std::stoul(f[1]));
    if (level < 1)
      level = 1;
    if (level > open.size())
      level = open.size();
    open.resize(level);
    auto node = std::make_unique<Node>();
    node->submenu = sub;
    node->name = f[2];
    if (item)
      node->answer = f[f.size() - 2];
    Node* raw = node.get();
    open.back()->children.push_back(std::move(node));
    if (sub)
      open.push_back(raw);
  }
  std::cout << "! menu answers written by AnswerScribe from " << dump << "\n";
  write(top, std::cout);
  std::cout << "ok\n";
  return 0;
}
