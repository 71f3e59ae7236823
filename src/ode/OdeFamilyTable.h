// OdeFamilyTable: the one table {name, constructor} of a family of the ODE library that is
// created by name (the solvers, the root finders). The same table gives the constructor, the
// list of legal names in the error text and the null-ended name list of the menus.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

template <class Maker> struct OdeFamilyEntry {
  const char* name;
  Maker make;
};

// The entry of the name (compared exactly), or null.
template <class Maker, std::size_t N>
const OdeFamilyEntry<Maker>* findOdeFamilyEntry(const OdeFamilyEntry<Maker> (&table)[N],
                                                const char* name) {
  for (const auto& e : table)
    if (name != nullptr && std::strcmp(e.name, name) == 0)
      return &e;
  return nullptr;
}

// "a, b, c": the names in table order.
template <class Maker, std::size_t N>
std::string odeFamilyNames(const OdeFamilyEntry<Maker> (&table)[N]) {
  std::string s;
  for (const auto& e : table) {
    if (!s.empty())
      s += ", ";
    s += e.name;
  }
  return s;
}

// Fills list with the names in table order followed by a null entry; returns list.
template <class Maker, std::size_t N>
const char** odeFamilyNameList(const OdeFamilyEntry<Maker> (&table)[N],
                               const char* (&list)[N + 1]) {
  for (std::size_t i = 0; i < N; ++i)
    list[i] = table[i].name;
  list[N] = nullptr;
  return list;
}
