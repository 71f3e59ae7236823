/*
 * Looks up rows in the tables by number or by exact name, one linear search serving every
 * enumeration; the first matching row wins. A miss is reported through errorFP and then answered
 * with a default String or a null row, which the caller must test.
 */
#include "bt/EnumTables.h"

#include <cstring>

#include "bt/Errors.h"
#include "bt/Format.h"

namespace {

const EnumRow* rowOf(const EnumTable& table, int value) {
  for (const EnumRow& row : table.rows)
    if (row.value == value)
      return &row;
  return nullptr;
}

String where(const char* function, const EnumTable& table) {
  return aform("%s for %s", function, table.typeName);
}

} // namespace

String enumName(const EnumTable& table, int value) {
  if (const EnumRow* row = rowOf(table, value))
    return String(row->name);
  // The location names the template the caller used, not this function.
  errorFP(where("getEnumValue", table).c_str(), "Illegal enum value = %d", value);
  return String();
}

String enumDescription(const EnumTable& table, int value) {
  if (const EnumRow* row = rowOf(table, value))
    return String(row->description);
  errorFP(where("getEnumDescription", table).c_str(), "Illegal enum value = %d", value);
  return String();
}

const EnumRow* enumRowOf(const EnumTable& table, int value) {
  const EnumRow* row = rowOf(table, value);
  if (!row)
    errorFP(where("assignEnum", table).c_str(), "Illegal integer value = %d", value);
  return row;
}

const EnumRow* enumRowOf(const EnumTable& table, String& text) {
  text.strip();
  // strcmp and the report need a real pointer, so null text becomes an empty name.
  const char* name = text.c_str() ? text.c_str() : "";
  for (const EnumRow& row : table.rows)
    if (std::strcmp(row.name, name) == 0)
      return &row;
  errorFP(where("assignEnum", table).c_str(), "Illegal enum string = [%s]", name);
  return nullptr;
}
