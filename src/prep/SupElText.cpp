#include "prep/SupElText.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "bt/Errors.h"
#include "bt/Format.h"

namespace supel_text {

bool key(text_scan::TextReader& text, std::string& name, const char* item) {
  text.accept('>');
  return text.key(name, item);
}

bool firstKey(text_scan::TextReader& text, const char* item, std::string& name) {
  std::string before;
  if (!readThrough(text.stream(), '=', before))
    return text.refuse(aform("expected %s, found the end of the text", item).c_str());
  before = stripped(before);
  std::size_t from = before.size();
  while (from > 0 &&
         (std::isalnum(static_cast<unsigned char>(before[from - 1])) || before[from - 1] == '_'))
    --from;
  name = before.substr(from);
  return true;
}

bool newKey(text_scan::TextReader& text, std::vector<std::string>& keys, std::string& name,
            const char* item) {
  if (!key(text, name, item))
    return false;
  for (const std::string& k : keys)
    if (k == name)
      return text.refuse(aform("\"%s=\" is given twice (%s)", name.c_str(), item).c_str());
  keys.push_back(name);
  return true;
}

bool ends(text_scan::TextReader& text, const char* after) {
  return text.next() == '>' || text.end(after);
}

bool readThrough(Is& is, char c, std::string& before) {
  before.clear();
  for (char x; is->get(x);) {
    if (x == c)
      return true;
    before += x;
  }
  return false;
}

bool header(text_scan::TextReader& text,
            std::initializer_list<std::pair<const char*, int*>> counts) {
  std::vector<std::string> keys(1);
  std::string name;
  bool first = true;
  for (const auto& [item, count] : counts) {
    if (first ? !firstKey(text, item, keys[0]) : !newKey(text, keys, name, item))
      return false;
    if (!text.whole(*count, item))
      return false;
    if (!text.accept(';'))
      text.accept('>');
    first = false;
  }
  return true;
}

std::string stripped(const std::string& text) {
  const char* blanks = " \t\r\n";
  const std::size_t a = text.find_first_not_of(blanks);
  if (a == std::string::npos)
    return "";
  return text.substr(a, text.find_last_not_of(blanks) - a + 1);
}

} // namespace supel_text
