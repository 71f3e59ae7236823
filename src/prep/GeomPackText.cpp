/*
 * Reads text in which each value follows a key and '=', as a single number or word or as a
 * bracketed list. Values knows each value by a blank-separated string of accepted keys, and the
 * string's position in names is the value's number in keyed, which records what has been given.
 * The scalar and list readers pass through key(), which insists on the expected value, while
 * scalars() takes a group in any order. A reader that returns false has stopped partway, with
 * input already consumed.
 */
#include "prep/GeomPackText.h"

#include <climits>
#include <cstring>
#include <sstream>
#include <string>
#include <type_traits>

#include "bt/Format.h"
#include "bt/TextScan.h"

namespace geompack_text {

namespace {

// The keys of a blank-separated list.
std::vector<std::string> keysOf(const char* keys) {
  std::istringstream words(keys);
  std::vector<std::string> v;
  for (std::string w; words >> w;)
    v.push_back(w);
  return v;
}

bool keyOf(const char* keys, const std::string& k) {
  for (const std::string& w : keysOf(keys))
    if (text_scan::sameKey(w, k))
      return true;
  return false;
}

// Entry j describes names[j], which is what lets indexOf's result serve as a number in keyed.
// Messages show the first key of each string.
std::vector<text_scan::Keys::Value> keyedValues(const std::vector<const char*>& names) {
  std::vector<text_scan::Keys::Value> v;
  for (const char* keys : names)
    v.push_back({aform("the value of \"%s\"", keysOf(keys).front().c_str()).c_str(), keys});
  return v;
}

} // namespace

// keyedValues reads the member names, because names_ has been moved from; names must therefore be
// declared before keyed in the class.
Values::Values(Is& is, const char* where, const std::string& what, const char* outcome,
               std::vector<const char*> names_)
    : text(is, where, what.c_str(), outcome), names(std::move(names_)), keyed(keyedValues(names)) {}

// True means that k names none of the values and is left to the caller. A known value not yet
// given is refused as foreign; one already given goes to keyed.give, and the result is false
// whatever that returns.
bool Values::after(const std::string& k) {
  int value = keyed.named(k);
  if (value < 0)
    return true;
  if (!keyed.given(value))
    return foreign(k, value);
  keyed.give(text, k, value);
  return false;
}

bool Values::foreign(const std::string& k, int value) {
  return text.refuse(
      aform("\"%s=\" names %s, which this text does not hold", k.c_str(), keyed.item(value).c_str())
          .c_str());
}

// The whole string is compared, not its single keys, so callers must pass the same key string that
// the constructor got; otherwise the result is -1.
int Values::indexOf(const char* keys) const {
  for (std::size_t j = 0; j < names.size(); ++j)
    if (std::strcmp(names[j], keys) == 0)
      return static_cast<int>(j);
  return -1;
}

bool Values::keyWord(std::string& k, const char* item) {
  // The nameless form returns without writing k, so a name left from an earlier call has to be
  // cleared first.
  k.clear();
  // A '>' may stand with no name before its '=' ("> = [ 3 ]").
  return (text.accept('>') && text.accept('=')) || text.key(k, item);
}

bool Values::key(const char* keys) {
  const std::string first = keysOf(keys).front();
  std::string k;
  if (!keyWord(k, aform("the key %s=", first.c_str()).c_str()))
    return false;
  const int expected = indexOf(keys);
  // The keys of a hole stand once per hole: free, but no key of another value.
  if (expected < 0 && keyOf(keys, k))
    return true;
  // value goes in as the expected number, and give may change it to the number k belongs to; only
  // an unchanged number is accepted.
  int value = expected;
  if (!keyed.give(text, k, value))
    return false;
  if (value == expected)
    return true;
  return text.refuse(
      aform("\"%s=\" stands where the value of \"%s\" belongs", k.c_str(), first.c_str()).c_str());
}

bool Values::scalars(const std::vector<Scalar>& values) {
  for (std::size_t n = 0; n < values.size(); ++n) {
    // A free label gives the first of these values not keyed.
    std::size_t at = 0;
    // With values a, b, c and b keyed first, two nameless labels then fill a and c.
    while (at < values.size() && keyed.given(indexOf(values[at].keys)))
      ++at;
    if (at == values.size())
      break;
    int value = indexOf(values[at].keys);
    std::string k;
    if (!keyWord(k, aform("the key %s=", keysOf(values[at].keys).front().c_str()).c_str()) ||
        !keyed.give(text, k, value))
      return false;
    // The key read may belong to another value than the one proposed, so the target is looked up
    // again; a value outside this group is foreign.
    for (at = 0; at < values.size() && indexOf(values[at].keys) != value; ++at) {
    }
    if (at == values.size())
      return foreign(k, value);
    const Scalar& v = values[at];
    const std::string what = keyed.item(value);
    // A set whole pointer selects an integer; otherwise real must be set.
    if (v.whole ? !text.whole(*v.whole, what.c_str()) : !text.real(*v.real, what.c_str()))
      return false;
  }
  return true;
}

bool Values::scalar(const char* keys, int& v) {
  return key(keys) && text.whole(v, aform("the value of \"%s\"", keysOf(keys)[0].c_str()).c_str());
}

bool Values::scalar(const char* keys, double& v) {
  return key(keys) && text.real(v, aform("the value of \"%s\"", keysOf(keys)[0].c_str()).c_str());
}

bool Values::scalar(const char* keys, std::string& w) {
  return key(keys) && text.word(w, aform("the value of \"%s\"", keysOf(keys)[0].c_str()).c_str());
}

template <class T> bool Values::numbers(const char* keys, long long n, std::vector<T>& v) {
  v.clear();
  const std::string name = keysOf(keys)[0];
  if (!key(keys) || !text.expect('[', aform("to open the numbers of \"%s\"", name.c_str()).c_str()))
    return false;
  // The numbers, blanks between them; a list left open ends at the next key's '>'.
  for (long long k = 1; k <= n; ++k) {
    // For n = 3, "[1 2 ]" meets ']' at k = 3 and is refused as holding 2 numbers. With n = 0 the
    // loop is skipped, but '[' is still required.
    const char c = text.next();
    if (c == ']' || c == '>' || c == 0)
      return text.refuse(
          aform("\"%s\" holds %lld number%s, not %lld", name.c_str(), k - 1, k == 2 ? "" : "s", n)
              .c_str());
    T x{};
    const std::string item = aform("number %lld of \"%s\"", k, name.c_str()).c_str();
    if constexpr (std::is_same_v<T, int>) {
      if (!text.whole(x, item.c_str()))
        return false;
    } else if (!text.real(x, item.c_str())) {
      return false;
    }
    v.push_back(x);
    // peek is used here rather than next() because the character directly after the number, blank
    // or not, is what counts.
    const char after = text_scan::peek(text.stream());
    if (after && !std::strchr(" \t\r\n]>", after))
      return text.refuse(aform("number %lld of \"%s\" is followed by %s, where a blank belongs", k,
                               name.c_str(), text.found().c_str())
                             .c_str());
  }
  // The ']' is consumed, but a '>' is only looked at, so that the next key can still read it.
  if (text.accept(']') || text.next() == '>' || text.next() == 0)
    return true;
  return text.refuse(aform("%s follows the %lld numbers of \"%s\", where its ']' belongs",
                           text.found().c_str(), n, name.c_str())
                         .c_str());
}

bool Values::list(const char* keys, long long n, std::vector<int>& v) {
  return numbers(keys, n, v);
}

bool Values::list(const char* keys, long long n, std::vector<double>& v) {
  return numbers(keys, n, v);
}

bool Values::list(const char* keys, long long n, std::vector<std::string>& v) {
  v.clear();
  const std::string items = aform("the names of \"%s\"", keysOf(keys)[0].c_str()).c_str();
  if (!key(keys) || !text.expect('[', aform("to open %s", items.c_str()).c_str()))
    return false;
  for (long long k = 1; k <= n; ++k) {
    std::string w;
    if (text.next() == ']')
      return text.refuse(aform("%s hold %lld, not %lld", items.c_str(), k - 1, n).c_str());
    if (!text.word(w, aform("name %lld of %s", k, items.c_str()).c_str(), "]"))
      return false;
    v.push_back(w);
  }
  // Names beyond the n wanted are read and dropped, whereas numbers() refuses a surplus. The end
  // of the text also stops the loop and leaves the missing ']' to expect.
  for (std::string w; text.next() != ']' && text.next() != 0;)
    text.word(w, "a name", "]");
  return text.expect(']', aform("to close %s", items.c_str()).c_str());
}

// The text that number() puts in seen is dropped, so the caller learns only whether the read
// succeeded.
bool integer(Is& is, int& v) {
  std::string seen;
  return text_scan::number(is, v, seen);
}

bool real(Is& is, double& v) {
  std::string seen;
  return text_scan::number(is, v, seen);
}

} // namespace geompack_text
