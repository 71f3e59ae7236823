/*
 * Reads the "name = value" items of super-element texts on top of a shared text reader. The first
 * item may follow free text and is found by its '=', while later ones are read directly as keys. A
 * header is a fixed sequence of whole-number items, stored as they are read, so the earlier counts
 * stay set when a later item fails.
 */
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
  // Walks back over the word before the '=': "Some title > nodes" yields "nodes". The name may
  // come out empty, which is left to the caller to judge.
  std::size_t from = before.size();
  while (from > 0 &&
         (std::isalnum(static_cast<unsigned char>(before[from - 1])) || before[from - 1] == '_'))
    --from;
  name = before.substr(from);
  return true;
}

bool newKey(text_scan::TextReader& text, text_scan::Keys& keys, int value, std::string& name) {
  return key(text, name, keys.item(value).c_str()) && keys.give(text, name, value);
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
  std::vector<text_scan::Keys::Value> values;
  for (const auto& [item, count] : counts)
    values.push_back({item, ""});
  text_scan::Keys keys(values);
  std::string name;
  int value = 0;
  for (const auto& [item, count] : counts) {
    int first = 0;
    // The position in counts doubles as the key's value, so the items must come in the listed
    // order.
    if (value == 0 ? !firstKey(text, item, name) || !keys.give(text, name, first)
                   : !newKey(text, keys, value, name))
      return false;
    if (!text.whole(*count, item))
      return false;
    // Either mark may close an item; after a ';', a '>' is left for the next key to take.
    if (!text.accept(';'))
      text.accept('>');
    ++value;
  }
  return true;
}

std::string stripped(const std::string& text) {
  const char* blanks = " \t\r\n";
  const std::size_t a = text.find_first_not_of(blanks);
  // Needed because substr throws when it starts at npos.
  if (a == std::string::npos)
    return "";
  return text.substr(a, text.find_last_not_of(blanks) - a + 1);
}

} // namespace supel_text
