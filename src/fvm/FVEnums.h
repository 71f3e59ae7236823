// FVEnums: the enumerations of the finite-volume module (grid role, grid kind, volume shape,
// upwind method, interpolation and integration rule) with their keywords and descriptions, and
// the array of volume shapes a grid keeps.
#pragma once

#include "bt/EnumTables.h"
#include "templates/VecSimplest.h"

// The numbers of these enumerations are repeated by hand in enum_rows below, and the two must stay
// in step: assignEnum refuses an enumerator that has no row.
enum GridFVState : int { FV_PRIMARY = 0, FV_SECONDARY };
// Ordered by space dimension: 0 is the 1D volume, 1 to 4 are 2D and 5 to 8 are 3D. FV_POINT is
// described in its row as a line interval.
enum FVShape : int {
  FV_POINT = 0,
  FV_TRIANGLE,
  FV_QUAD,
  FV_HEXAGON,
  FV_POLYGON,
  FV_TETRAHEDRA,
  FV_WEDGE,
  FV_BOX,
  FV_POLYHEDRA
};
enum GridFVType : int { FV_LATTICE = 0, FV_FELATTICE, FV_CVFE, FV_VORONOI, FV_GPEBI };
enum UpwindFVMethod : int { LINEAR_UPWIND_FV = 0, QUICK_UPWIND_FV };
enum VolInterpolationType : int { LINEAR_VOL_INTERPOLATION = 0, CVFE_VOL_INTERPOLATION };
enum VolItgRulesType : int { MIDPOINT_VOL_RULE = 0 };

namespace enum_rows {
// Each array has the name of its enumeration and hides it inside this namespace, so the
// enumeration itself cannot be named plainly here.
inline constexpr EnumRow GridFVState[] = {
    {0, "Primary", "using primary grid"},
    {1, "Secondary", "using secondary grid"},
};
// A row holds the number, the keyword and the description. The lookup compares the number field,
// so the position of a row does not matter to it.
inline constexpr EnumRow FVShape[] = {
    {0, "Point", "using line interval volume (1D)"},
    {1, "Triangle", "using triangular volume (2D)"},
    {2, "Quad", "using quadrilateral volume (2D)"},
    {3, "Hexagon", "using hexagonal volume (2D)"},
    {4, "Polygon", "using polygonal volume (2D)"},
    {5, "Tetrahedra", "using tetrahedral volume (3D)"},
    {6, "Wedge", "using wedge-shaped volume (3D)"},
    {7, "Box", "using box-shaped volume (3D)"},
    {8, "Polyhedra", "using polyhedral volume (3D)"},
};
inline constexpr EnumRow GridFVType[] = {
    {0, "Lattice", "Lattice grid"}, {1, "FELattice", "Lattice FE grid"}, {2, "CVFE", "CVFE grid"},
    {3, "Voronoi", "Voronoi grid"}, {4, "GPEBI", "GPEBI grid"},
};
inline constexpr EnumRow UpwindFVMethod[] = {
    {0, "LinearUpwindFV", "using the first order upwind method"},
    {1, "QuickUpwindFV", "using the qubic upwind method"},
};
inline constexpr EnumRow VolInterpolationType[] = {
    {0, "Linear", "using linear interpolation"},
    {1, "CVFE", "using shape function interpolation for unstructured CVFE grids"},
};
inline constexpr EnumRow VolItgRulesType[] = {
    {0, "Midpoint", "integrate using the midpoint rule"},
};
} // namespace enum_rows

// Ties the enumeration to its rows, which lets a template find them from the type alone. The
// string is the type name that appears in the error message of assignEnum. A new enumeration needs
// such a specialization before assignFVEnum can be used with it.
template <>
inline constexpr EnumTable enumTable<GridFVState>{"GridFVState", enum_rows::GridFVState};
template <> inline constexpr EnumTable enumTable<FVShape>{"FVShape", enum_rows::FVShape};
template <> inline constexpr EnumTable enumTable<GridFVType>{"GridFVType", enum_rows::GridFVType};
template <>
inline constexpr EnumTable enumTable<UpwindFVMethod>{"UpwindFVMethod", enum_rows::UpwindFVMethod};
template <>
inline constexpr EnumTable enumTable<VolInterpolationType>{"VolInterpolationType",
                                                           enum_rows::VolInterpolationType};
template <>
inline constexpr EnumTable enumTable<VolItgRulesType>{"VolItgRulesType",
                                                      enum_rows::VolItgRulesType};

// A number outside these tables is reported as "Illegal int = %d"; the target keeps its value.
void assignEnum(GridFVState& target, int i);
void assignEnum(FVShape& target, int i);
void assignEnum(GridFVType& target, int i);
void assignEnum(UpwindFVMethod& target, int i);
void assignEnum(VolInterpolationType& target, int i);
void assignEnum(VolItgRulesType& target, int i);

// Keeps the files that include this header from instantiating the array class themselves; the one
// instantiation is in FVEnums.cpp, and linking depends on it.
extern template class VecSimplest<FVShape>;
using VecSimplest_FVShape = VecSimplest<FVShape>;
