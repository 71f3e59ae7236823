// TessDrive3D stand-in: three-dimensional GeomPack meshing is not available in this
// installation (the stand-in triangulator meshes two-dimensional regions only). It says so and
// ends with exit status 3, which the GeomPack preprocessor reports as a mesher that cannot run.
// Usage: TessDrive3D <input file> <output file>
#include <cstdio>

int main(int, char**) {
  std::fprintf(stderr, "TessDrive3D: three-dimensional GeomPack meshing is not available in "
                       "this installation; the stand-in meshes two-dimensional regions only "
                       "(TessDrive2D)\n");
  return 3;
}
