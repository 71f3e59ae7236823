// Plotsmith: turns fields of a simres dataset into MTV plot files (run without arguments for
// the options). It runs on the library's later revision.
#include "bt/initQuvera.h"
#include "converter/Plotsmith.h"

int main(int argc, const char** argv) {
  setLaterRevision(true);
  initQuvera(argc, argv, true);
  Plotsmith converter;
  return converter.driver(argc, argv);
}
