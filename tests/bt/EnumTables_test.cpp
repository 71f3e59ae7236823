// The enum tables: every value named, described and read back; the error texts.
#include <gtest/gtest.h>

#include <tuple>

#include "bt/EnumTables.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"

namespace {

using AllEnums = std::tuple<Format_type, FileMode, Norm_type, NumItgDomain, NumItgPoints,
                            ExecutionModePDE, NonLinEqMethod, LinEqStorageMode, LinEqPrecMode,
                            LinEqSysWork, LinEqSysStorage, PrecondWork, MatrixWork, VectorWork,
                            StartVectorMode, Residual_type, TransposeMode, FactType, ReordType,
                            PivotType, VerbosityLevel, ConvMon_Relop, ProbabilityTrans_type>;

// Checks one enum's table row by row and adds its number of rows to values, which the caller
// compares with the total. Rows must be consecutive and start at 0 or 1. The result goes through a
// reference because ASSERT_FALSE can only be used in a function that returns void.
template <class E> void roundTrip(int& values) {
  const EnumTable& table = enumTable<E>;
  ASSERT_FALSE(table.rows.empty());
  const int first = table.rows.front().value;
  EXPECT_TRUE(first == 0 || first == 1) << table.typeName;
  int expected = first;
  for (const EnumRow& row : table.rows) {
    EXPECT_EQ(row.value, expected++) << table.typeName; // consecutive
    const E v = static_cast<E>(row.value);
    EXPECT_EQ(getEnumValue(v), row.name);
    EXPECT_EQ(getEnumDescription(v), row.description);
    // Starts on a value other than the first row's (1 for a table from 0, else 0), so an
    // assignment that did nothing would fail there.
    E byName = static_cast<E>(first == 0 ? 1 : 0);
    assignEnum(byName, getEnumValue(v));
    EXPECT_EQ(byName, v) << row.name;
    // No row can hold -1, as the values count up from 0 or 1, so a number left unassigned would
    // fail in every row.
    E byNumber = static_cast<E>(-1);
    assignEnum(byNumber, row.value);
    EXPECT_EQ(byNumber, v) << row.name;
    ++values;
  }
}

} // namespace

TEST(EnumTables, EveryValueRoundTrips) {
  ReportCapture capture;
  int values = 0;
  // The tuple serves only as a list of types: decltype(e) picks the enum, and the value of e is
  // not used.
  std::apply([&](auto... e) { (roundTrip<decltype(e)>(values), ...); }, AllEnums{});
  // One summand for each type, in the order of AllEnums, 88 in all; a new enumerator or enum needs
  // its number changed or added here.
  EXPECT_EQ(values, 2 + 4 + 5 + 3 + 2 + 3 + 5 + 3 + 6 + 4 + 4 + 3 + 11 + 2 + 5 + 3 + 3 + 6 + 4 + 3 +
                        3 + 2 + 2);
  EXPECT_TRUE(capture.empty());
}

TEST(EnumTables, StartValuesAndSampleTexts) {
  EXPECT_EQ(SINGLE_RUN, 1);
  EXPECT_EQ(LU_FACT, 1);
  EXPECT_EQ(CUMULATIVE_INVERSE, 1);
  EXPECT_EQ(l1, 0);
  EXPECT_EQ(SSOR_WORK, 11);
  EXPECT_EQ(getEnumValue(AMG_FACT), "AMG_FACT");
  // The two blanks before "of" belong to the text in the table.
  EXPECT_EQ(getEnumDescription(PrecondWork(2)), "Work only for initialization  of preconditioner");
  EXPECT_EQ(getEnumDescription(BINARY), "binary (unformatted)");
  EXPECT_EQ(getEnumDescription(MODIFY), "Os_ofstream/Os_xdr: Modify existing file");
}

TEST(EnumTables, NamesAreStrippedInPlaceAndCaseMatters) {
  ReportCapture capture;
  Format_type f = ASCII;
  String text("  BINARY  ");
  // The caller's own string is stripped, not a copy, so text has lost its blanks afterwards.
  assignEnum(f, text);
  EXPECT_EQ(f, BINARY);
  EXPECT_EQ(text, "BINARY");

  Norm_type n = l1;
  // An unknown name leaves n as it was and makes one report.
  assignEnum(n, String("linf"));
  EXPECT_EQ(n, l1);
  ASSERT_EQ(capture.reports().size(), 1u);
  EXPECT_EQ(capture.last().location, "assignEnum for Norm_type");
  EXPECT_EQ(capture.last().text, "Illegal enum string = [linf]");
  assignEnum(n, String("L2"));
  EXPECT_EQ(n, L2);
  assignEnum(n, String("l1"));
  EXPECT_EQ(n, l1);
}

TEST(EnumTables, NumbersOutsideTheTableAreReported) {
  ReportCapture capture;
  // The values of FactType run from 1 to 6, so 0 and 7 are the nearest numbers outside on either
  // side.
  EXPECT_EQ(getEnumValue(static_cast<FactType>(0)), "");
  EXPECT_EQ(capture.last().location, "getEnumValue for FactType");
  EXPECT_EQ(capture.last().text, "Illegal enum value = 0");
  EXPECT_EQ(getEnumDescription(static_cast<FactType>(7)), "");
  EXPECT_EQ(capture.last().location, "getEnumDescription for FactType");
  EXPECT_EQ(capture.last().text, "Illegal enum value = 7");
  MatrixWork w = PROD_WORK;
  assignEnum(w, 12);
  EXPECT_EQ(w, PROD_WORK);
  EXPECT_EQ(capture.last().location, "assignEnum for MatrixWork");
  EXPECT_EQ(capture.last().text, "Illegal integer value = 12");
  assignEnum(w, 11);
  EXPECT_EQ(w, SSOR_WORK);
  // The reports are those for 0, 7 and 12; assigning 11, the last value of MatrixWork, adds none.
  EXPECT_EQ(capture.reports().size(), 3u);
}
