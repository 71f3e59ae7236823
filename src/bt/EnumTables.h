// EnumTables: the library's enumerations with their names and descriptions, and the four
// functions every one of them has: getEnumValue (the name), getEnumDescription,
// assignEnum from a number and assignEnum from a name (menus and files use the names).
#pragma once

#include <cstddef>
#include <type_traits>

#include "bt/String.h"
#include "bt/bt1/StreamEnums.h"

// Names are matched with exact case, so "l2" gives 2 and "L2" gives 3. The rows in enum_rows
// repeat these numbers as literals: an enumerator inserted in the middle shifts the later ones
// here but not there, and both places must change together. The fixed int type lets any int be
// cast to the enum, so an unlisted number can reach the lookups, which report it.
enum Norm_type : int { l1 = 0, L1, l2, L2, Linf };
enum NumItgDomain : int { BOX = 0, TRIANGLE, PRISM };
enum NumItgPoints : int { GAUSS_POINTS = 0, NODAL_POINTS };
// Counting starts at 1, so 0 is no mode: a zeroed variable has no name, and assignEnum with 0
// reports an error and leaves its target alone.
enum ExecutionModePDE : int { SINGLE_RUN = 1, MULTIPLE_RUNS, MONTE_CARLO };
enum NonLinEqMethod : int {
  LINEAR_1IT = 0,
  NEWTON_RAPHSON,
  SUCCESSIVE_SUBST,
  CONJ_GRADIENTS_NL,
  NON_LIN_ML
};
// The numbers run from everything allocated by the user (1) to everything allocated internally
// (3).
enum LinEqStorageMode : int { EXTERNAL_STORAGE = 1, EXTERNAL_SOLUTION, INTERNAL_STORAGE };
// Zero is the state before a preconditioner is set, distinct from NO_PREC (1), the deliberate
// choice of none. ANY_PREC stands for any of the placements rather than one of its own.
enum LinEqPrecMode : int { UNKNOWN_PREC = 0, NO_PREC, LEFT_PREC, RIGHT_PREC, SPLIT_PREC, ANY_PREC };
// TOTAL_WORK is described as the sum of the other three, so adding up all four values would count
// the work twice.
enum LinEqSysWork : int { TOTAL_WORK = 1, AXB_WORK, PREC_WORK, ADM_WORK };
// As with LinEqSysWork, the total already contains the other three parts.
enum LinEqSysStorage : int { TOTAL_STORAGE = 1, AXB_STORAGE, PREC_STORAGE, ADM_STORAGE };
enum PrecondWork : int { APPLY_PREC_WORK = 1, INIT_PREC_WORK, UPDATE_PREC_WORK };
enum MatrixWork : int {
  PROD_WORK = 1,
  MATVEC_WORK,
  FACTORIZE_WORK,
  FORWBACK_WORK,
  SVD_WORK,
  SVDFORWBACK_WORK,
  INVERSE_WORK,
  DET_WORK,
  JACOBI_WORK,
  SOR_WORK,
  SSOR_WORK
};
enum VectorWork : int { NORM_WORK = 1, INNER_WORK };
// RE_START (5) is described as equal to USER_START (1), but the numbers differ, so a comparison
// with one does not catch the other.
enum StartVectorMode : int { USER_START = 1, RANDOM_START, ZERO_START, RHS_START, RE_START };
enum Residual_type : int { ORIGINAL_RES = 0, LEFTPREC_RES, PSEUDO_RES };
// The untransposed case is 1, not 0, so a value must be compared with the enumerators and not used
// as a truth value.
enum TransposeMode : int { NOT_TRANSPOSED = 1, TRANSPOSED, CONJ_TRANSPOSED };
// There is no entry for "no factorization" here, unlike ReordType and PivotType, where 0 means
// none.
enum FactType : int { LU_FACT = 1, CHOL_FACT, RILU_FACT, MILU_FACT, SVD_FACT, AMG_FACT };
enum ReordType : int { NO_REORD = 0, RCM_REORD, ND_REORD, MINDEG_REORD };
enum PivotType : int { NO_PIVOT = 0, PARTIAL_PIVOT, COMPLETE_PIVOT };
// The numbers rise with the amount of detail, so levels can be compared by order: COMPACT <
// EXTENDED < DETAILED.
enum VerbosityLevel : int { COMPACT = 0, EXTENDED, DETAILED };
enum ConvMon_Relop : int { CM_OR = 0, CM_AND };
enum ProbabilityTrans_type : int { CUMULATIVE_INVERSE = 1, BOX_MULLER };

// One line of a table: the value's number, its name and its description.
struct EnumRow {
  // Written as a literal, independent of the row's place in the array: the lookup compares this
  // number and never uses it as an index, which is why tables may start at 1.
  int value;
  // The text that assignEnum accepts, compared character by character after stripping; changing it
  // makes menus and files that use the old spelling fail.
  const char* name;
  const char* description;
};

// The rows of one table, iterable; made from the array of rows.
struct EnumRows {
  // Points at the caller's array without copying or owning it, so the array must outlive this
  // object; the arrays in enum_rows have static storage and do.
  const EnumRow* first = nullptr;
  std::size_t count = 0;
  constexpr EnumRows() = default;
  // Takes the count N from the array's type, so a row added to an array is picked up without a
  // number to maintain. It is not explicit, which lets an array stand directly in the braces of an
  // EnumTable.
  template <std::size_t N> constexpr EnumRows(const EnumRow (&rows)[N]) : first(rows), count(N) {}
  constexpr const EnumRow* begin() const { return first; }
  // For an empty range first is null and count is 0, so begin equals end and a loop over the rows
  // does nothing.
  constexpr const EnumRow* end() const { return first + count; }
  constexpr std::size_t size() const { return count; }
  constexpr bool empty() const { return count == 0; }
  // Needs at least one row; check empty() first, as first is null in a default-made range.
  constexpr const EnumRow& front() const { return *first; }
};

// The table of one enumeration; typeName appears in the error locations.
struct EnumTable {
  // Null marks an enumeration without a table, which is what TabledEnum tests.
  const char* typeName;
  EnumRows rows;
};

// The table of enumeration E (no table: typeName is null).
template <class E> inline constexpr EnumTable enumTable{nullptr, {}};

namespace enum_rows {
// The arrays bear the names of their enumerations, and this namespace keeps the two apart. Being
// inline, each array is one object shared by the whole program although it is defined in a header.
inline constexpr EnumRow Format_type[] = {
    {0, "ASCII", "formatted ASCII text"},
    {1, "BINARY", "binary (unformatted)"},
};
inline constexpr EnumRow FileMode[] = {
    {0, "INFILE", "open Is_ifstream by filename"},
    {1, "APPEND", "Os_ofstream/Os_xdr: append data to file"},
    {2, "NEWFILE", "Os_ofstream/Os_xdr: store data on new file"},
    {3, "MODIFY", "Os_ofstream/Os_xdr: Modify existing file"},
};
inline constexpr EnumRow Norm_type[] = {
    {0, "l1", "discrete norm, sqrt(sum_i^n abs(v_i))"},
    {1, "L1", "continuous norm, sqrt((1/n)sum_i^n abs(v_i))"},
    {2, "l2", "discrete norm, sqrt(sum_i^n v_i^2)"},
    {3, "L2", "continuous norm, sqrt((1/n)sum_i^n v_i^2)"},
    {4, "Linf", "L-infinity norm"},
};
// TRIANGLE also covers the tetrahedron, so the value gives the family of shapes and not the number
// of space dimensions.
inline constexpr EnumRow NumItgDomain[] = {
    {0, "BOX", "hypercube shape (interval, quadrilateral, box)"},
    {1, "TRIANGLE", "triangular shape (triangle, tetraedra)"},
    {2, "PRISM", "prism shape, cylinder with triangluar cross section"},
};
inline constexpr EnumRow NumItgPoints[] = {
    {0, "GAUSS_POINTS", "optimal points as in Gauss-Legendre quadrature"},
    {1, "NODAL_POINTS", "fixed points, e.g. nodal points as in Gauss-Lobatto rules"},
};
inline constexpr EnumRow ExecutionModePDE[] = {
    {1, "SINGLE_RUN", "single run of didivutor"},
    {2, "MULTIPLE_RUNS", "multiple runs, parameter analysis"},
    {3, "MONTE_CARLO", "Monte Carlo didivution and PDE"},
};
inline constexpr EnumRow NonLinEqMethod[] = {
    {0, "LINEAR_1IT", "one iteration, just for linear problems"},
    {1, "NEWTON_RAPHSON", "Newton-Raphson's method"},
    {2, "SUCCESSIVE_SUBST", "sucessive substitutions, A(u)u=b(u)"},
    {3, "CONJ_GRADIENTS_NL", "conjugate gradients for nonlinear problems"},
    {4, "NON_LIN_ML", "multi-level methods for nonlinear problems"},
};
inline constexpr EnumRow LinEqStorageMode[] = {
    {1, "EXTERNAL_STORAGE", "all LinEq data are allocated by the user"},
    {2, "EXTERNAL_SOLUTION", "internal allocation, except for the solution vec."},
    {3, "INTERNAL_STORAGE", "all LinEq data allocation is hidden from the user"},
};
// Starts at 0 like its enum, so UNKNOWN_PREC has a row and a system still being built up can be
// printed without an error report.
inline constexpr EnumRow LinEqPrecMode[] = {
    {0, "UNKNOWN_PREC", "System in state of build-up, no preconditioner set yet"},
    {1, "NO_PREC", "No preconditioners, plain A*x=b"},
    {2, "LEFT_PREC", "Only left preconditioner, Cleft*A*x = Cleft*b"},
    {3, "RIGHT_PREC", "Only right prec, A*Cright*y = Cleft*b, Cright*y = x"},
    {4, "SPLIT_PREC", "Left _and_ right preconditioners"},
    {5, "ANY_PREC", "Any preconditioner (no, left, right, both)"},
};
inline constexpr EnumRow LinEqSysWork[] = {
    {1, "TOTAL_WORK", "AXB_WORK + PREC__WORK + ADM_WORK"},
    {2, "AXB_WORK", "Work only for plain system A, x, b"},
    {3, "PREC_WORK", "Work only for preconditioning"},
    {4, "ADM_WORK", "Work for convergence tests etc."},
};
inline constexpr EnumRow LinEqSysStorage[] = {
    {1, "TOTAL_STORAGE", "AXB_STORAGE + PREC_STORAGE + ADM_STORAGE"},
    {2, "AXB_STORAGE", "Storage only for A, x, b"},
    {3, "PREC_STORAGE", "Storage only for preconditioning"},
    {4, "ADM_STORAGE", "Storage for convergence tests etc."},
};
inline constexpr EnumRow PrecondWork[] = {
    {1, "APPLY_PREC_WORK", "Work only for application of preconditioner"},
    {2, "INIT_PREC_WORK", "Work only for initialization  of preconditioner"},
    {3, "UPDATE_PREC_WORK", "Work only for update of preconditioner"},
};
// Eleven rows for the values 1 to 11; a new kind of work needs both an enumerator and a row, or
// getEnumValue reports its number as illegal.
inline constexpr EnumRow MatrixWork[] = {
    {1, "PROD_WORK", "Work for matrix by matrix product"},
    {2, "MATVEC_WORK", "Work for matrix by vector product"},
    {3, "FACTORIZE_WORK", "Work for matrix factorization"},
    {4, "FORWBACK_WORK", "Work for triangular solves"},
    {5, "SVD_WORK", "Work for SVD factorization"},
    {6, "SVDFORWBACK_WORK", "Work for SVD solves"},
    {7, "INVERSE_WORK", "Work for matrix inversion"},
    {8, "DET_WORK", "Work for matrix determinant"},
    {9, "JACOBI_WORK", "Work for a single Jacobi iteration"},
    {10, "SOR_WORK", "Work for a single SOR iteration"},
    {11, "SSOR_WORK", "Work for a single SSOR iteration"},
};
inline constexpr EnumRow VectorWork[] = {
    {1, "NORM_WORK", "Work for last used vector norm"},
    {2, "INNER_WORK", "Work for vector inner product"},
};
inline constexpr EnumRow StartVectorMode[] = {
    {1, "USER_START", "User supplied start vector"},
    {2, "RANDOM_START", "Random start vector (entries in [-1:1])"},
    {3, "ZERO_START", "Zeros as start vector"},
    {4, "RHS_START", "Startvector is x = Cleft*b"},
    {5, "RE_START", "algorithm restart (=USER_START)"},
};
// The three residuals differ in what is applied to b-A*x: nothing, Cleft, or Cleft and then
// Cright.
inline constexpr EnumRow Residual_type[] = {
    {0, "ORIGINAL_RES", "Original residual r = b-A*x"},
    {1, "LEFTPREC_RES", "Left preconditioned residual s = Cleft*(b-A*x)"},
    {2, "PSEUDO_RES", "Pseudo-residual z = Cright*Cleft*(b-A*x)"},
};
inline constexpr EnumRow TransposeMode[] = {
    {1, "NOT_TRANSPOSED", "Matrix not transposed"},
    {2, "TRANSPOSED", "Matrix transposed"},
    {3, "CONJ_TRANSPOSED", "Matrix conjugate transposed"},
};
inline constexpr EnumRow FactType[] = {
    {1, "LU_FACT", "LU factorization of matrix"},
    {2, "CHOL_FACT", "Cholesky (LL^T) factorization of matrix"},
    {3, "RILU_FACT", "Relaxed incomplete LU factorization of matrix"},
    {4, "MILU_FACT", "Modified incomplete LU factorization of matrix"},
    {5, "SVD_FACT", "Singular value decomposition of matrix"},
    {6, "AMG_FACT", "Algebraic multigrid"},
};
inline constexpr EnumRow ReordType[] = {
    {0, "NO_REORD", "No reordering of matrix"},
    {1, "RCM_REORD", "Reverse Cuthill-McKee reordering of matrix"},
    {2, "ND_REORD", "Nested dissection reordering of matrix"},
    {3, "MINDEG_REORD", "Minimum degree reordering of matrix"},
};
inline constexpr EnumRow PivotType[] = {
    {0, "NO_PIVOT", "No pivoting in factorization"},
    {1, "PARTIAL_PIVOT", "Partial pivoting in factorization"},
    {2, "COMPLETE_PIVOT", "Complete pivoting in factorization"},
};
inline constexpr EnumRow VerbosityLevel[] = {
    {0, "COMPACT", "Compact report format"},
    {1, "EXTENDED", "Extended report format"},
    {2, "DETAILED", "Detailed report format"},
};
inline constexpr EnumRow ConvMon_Relop[] = {
    {0, "CM_OR", "Logical OR relation operator for ConvMonitors"},
    {1, "CM_AND", "Logical AND relation operator for ConvMonitors"},
};
inline constexpr EnumRow ProbabilityTrans_type[] = {
    {1, "CUMULATIVE_INVERSE", "x = cumInv (u) (standard formula)"},
    {2, "BOX_MULLER", "pairwise transf. to gaussian variates"},
};
} // namespace enum_rows

// Each specialization ties an enum type to its rows and so admits it to the functions below. It
// must stand before the first use of enumTable for that type, since a specialization after the
// general template has been instantiated is ill-formed. The string repeats the type's name because
// error locations print it.
template <>
inline constexpr EnumTable enumTable<Format_type>{"Format_type", enum_rows::Format_type};
template <> inline constexpr EnumTable enumTable<FileMode>{"FileMode", enum_rows::FileMode};
template <> inline constexpr EnumTable enumTable<Norm_type>{"Norm_type", enum_rows::Norm_type};
template <>
inline constexpr EnumTable enumTable<NumItgDomain>{"NumItgDomain", enum_rows::NumItgDomain};
template <>
inline constexpr EnumTable enumTable<NumItgPoints>{"NumItgPoints", enum_rows::NumItgPoints};
template <>
inline constexpr EnumTable enumTable<ExecutionModePDE>{"ExecutionModePDE",
                                                       enum_rows::ExecutionModePDE};
template <>
inline constexpr EnumTable enumTable<NonLinEqMethod>{"NonLinEqMethod", enum_rows::NonLinEqMethod};
template <>
inline constexpr EnumTable enumTable<LinEqStorageMode>{"LinEqStorageMode",
                                                       enum_rows::LinEqStorageMode};
template <>
inline constexpr EnumTable enumTable<LinEqPrecMode>{"LinEqPrecMode", enum_rows::LinEqPrecMode};
template <>
inline constexpr EnumTable enumTable<LinEqSysWork>{"LinEqSysWork", enum_rows::LinEqSysWork};
template <>
inline constexpr EnumTable enumTable<LinEqSysStorage>{"LinEqSysStorage",
                                                      enum_rows::LinEqSysStorage};
template <>
inline constexpr EnumTable enumTable<PrecondWork>{"PrecondWork", enum_rows::PrecondWork};
template <> inline constexpr EnumTable enumTable<MatrixWork>{"MatrixWork", enum_rows::MatrixWork};
template <> inline constexpr EnumTable enumTable<VectorWork>{"VectorWork", enum_rows::VectorWork};
template <>
inline constexpr EnumTable enumTable<StartVectorMode>{"StartVectorMode",
                                                      enum_rows::StartVectorMode};
template <>
inline constexpr EnumTable enumTable<Residual_type>{"Residual_type", enum_rows::Residual_type};
template <>
inline constexpr EnumTable enumTable<TransposeMode>{"TransposeMode", enum_rows::TransposeMode};
template <> inline constexpr EnumTable enumTable<FactType>{"FactType", enum_rows::FactType};
template <> inline constexpr EnumTable enumTable<ReordType>{"ReordType", enum_rows::ReordType};
template <> inline constexpr EnumTable enumTable<PivotType>{"PivotType", enum_rows::PivotType};
template <>
inline constexpr EnumTable enumTable<VerbosityLevel>{"VerbosityLevel", enum_rows::VerbosityLevel};
template <>
inline constexpr EnumTable enumTable<ConvMon_Relop>{"ConvMon_Relop", enum_rows::ConvMon_Relop};
template <>
inline constexpr EnumTable enumTable<ProbabilityTrans_type>{"ProbabilityTrans_type",
                                                            enum_rows::ProbabilityTrans_type};

// Limits the templates below to enumerations with a specialization above. Any other type falls
// back to the general enumTable, whose typeName is null, so a call with it is rejected when
// compiling instead of searching an empty table at run time.
template <class E>
concept TabledEnum = std::is_enum_v<E> &&(enumTable<E>.typeName != nullptr);

// The functions behind the four operations, written once for every table.
String enumName(const EnumTable& table, int value);
String enumDescription(const EnumTable& table, int value);
// The row of a number or of a stripped name (the text is stripped in place); null after the
// report of a number or name that is not in the table.
const EnumRow* enumRowOf(const EnumTable& table, int value);
const EnumRow* enumRowOf(const EnumTable& table, String& text);

// The template only picks the table and turns the value into an int; the search is shared code.
// For L2 it passes 3 and gets "L2", while a Norm_type cast from 7 matches no row, is reported and
// gives a default String.
template <TabledEnum E> String getEnumValue(E v) {
  return enumName(enumTable<E>, static_cast<int>(v));
}

template <TabledEnum E> String getEnumDescription(E v) {
  return enumDescription(enumTable<E>, static_cast<int>(v));
}

// Sets target only when a row has the number: for a Norm_type, 4 gives Linf, while 5 is reported
// and target keeps its earlier value. The caller gets no result to test, so it should give target
// a sensible value beforehand.
template <TabledEnum E> void assignEnum(E& target, int i) {
  if (const EnumRow* row = enumRowOf(enumTable<E>, i))
    target = static_cast<E>(row->value);
}

// Strips the caller's text in place, then sets target to the value of that name.
template <TabledEnum E> void assignEnum(E& target, const String& text) {
  String shared = text; // shares the caller's text, so stripping changes it
  // As with numbers, an unknown name leaves target as it was, but the text has been stripped by
  // then. For a PivotType, " NO_PIVOT " is found as "NO_PIVOT" and gives 0, while "no_pivot"
  // matches nothing.
  if (const EnumRow* row = enumRowOf(enumTable<E>, shared))
    target = static_cast<E>(row->value);
}
