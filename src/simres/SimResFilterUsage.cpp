// SimResFilter::usage: the text of the standard filter options, with the flip options of the
// later revision.
#include "bt/Os.h"
#include "bt/RunSettings.h"
#include "bt/initQuvera.h"
#include "simres/SimResFilter.h"

// Writes the filter's help text to s_o in one pass: the usage lines, the list of options, the
// pattern of output names, the defaults and worked examples. The answer of laterRevision() is
// taken once and adds the flip texts in four places: usage line, option list, output name and last
// example. A change to a flip option therefore has to be made in all four. The examples repeat the
// command name chosen at the top, so they show the call as the user typed it.
void SimResFilter::usage() {
  const bool later = laterRevision();
  // The tests run from left to right, so argv[0] is read only when there is an argument list with
  // a first entry; otherwise programName stands in. In that case cmd points into programName's own
  // text, which must stay unchanged until the last example is written.
  const char* cmd = cl_argc > 0 && cl_argv && cl_argv[0] ? cl_argv[0] : programName.c_str();
  s_o << programName << "\nusage:\n";
  s_o << "    " << cmd << " -f <simres-file> -n <fieldname> "
      << "[-s | -v] [-a | -b]\n";
  s_o << "    [-r '<ref1> <ref2> ...;'] "
      << "[-out <output filename>][-t '<t1> <t2> ...;']\n"
      << "    [-A] [-E] [-N] [-q] [-G '<meshsketch_prm>']\n";
  // The parentheses are needed because << binds tighter than ?:, so without them later itself
  // would be printed.
  s_o << (later ? "    [-o '<visualizer options>' -flip_x x0 -flip_y y0 -flip_z z0]\n\n\n"
                : "    [-o '<visualizer options>']\n\n\n");
  s_o << "List of all standard command line options to this filter:\n";
  s_o << "    -f <simres-file>            : name of SIMRES dataset\n"
      << "    -n <fieldname>              : name of field\n"
      << "    [-s | -v]                   : scalar or vector field\n"
      << "    [-a | -b]                   : ASCII or BINARY output\n"
      << "    [-r '<r1> <r2> ..;']        : use dataset reference numbers\n"
      << "    [-out <output filename>]    : use specified output name\n"
      << "    [-t '<t1> <t2> ..;']        : time list\n"
      << "    [-A]                        : plot all fields with given name\n"
      << "    [-E]                        : plot all fields in the dataset\n"
      << "    [-N]                        : descriptive output filename (the\n"
      << "                                  default: the field's name, its\n"
      << "                                  time or number)\n"
      << "    [-q]                        : quiet (no output on screen)\n"
      << "    [-G '<meshsketch_prm>']     : plot grid in addition to field\n"
      << "    [-o '<visualizer options>'] : options for this special "
      << "program\n\n";
  // The list above ends with an empty line, which sets the flip options apart from the standard
  // ones.
  if (later)
    s_o << "    [-flip_x x0]                    : flip grid about x=x0\n"
        << "    [-flip_y y0]                    : flip grid about y=y0\n"
        << "    [-flip_z z0]                    : flip grid about z=z0\n";
  s_o << "Output:\n"
      << "    on [<simres filename>.XXX | <output_filename>]\n"
      << "       [_t<time> | _f<field number>]\n";
  // Has to stay between the name pattern and the explanation of XXX, since it continues the
  // pattern with the suffixes for flipped grids.
  if (later)
    s_o << "       [_flip_x=<x0>][_flip_y=<y0>][_flip_z=<z0>]\n";
  s_o << "    where XXX is the fieldname\n";
  s_o << "Default options:\n"
      << "    -s -a -N (scalar, stationary field, ascii output, logical filename)\n";
  s_o << "\n **** Examples: ****\n\n";
  s_o << "    " << cmd << " -s -n err -f DIDIVUTION -t '0.1 0.5 1.1;' -a\n\n"
      << "Filters scalar fields (-s) with name (-n) err in the dataset (-f) "
      << "DIDIVUTION\nat time levels (-t) 0.1, 0.5 and 1.1 to ascii (-a) format\n\n";
  s_o << "    " << cmd << " -v -n v -f MyCase.3 -b\n\n"
      << "Filters stationary (no -t option) vector fields (-v) with "
      << "name (-n) v in\nthe dataset (-f) MyCase.3 to a binary (-b) format\n\n";
  if (later)
    s_o << "    " << cmd << " -s -n u -f flip_ysim -flip_x 0\n\n"
        << "Filters a stationary (no -t) scalar (-s) field u (-n u) and flips\n"
        << "the grid about x=0. If x=0 is a symmetry line, one can use the\n"
        << "output file _together_ with a plot without -flip_x 0 to plot the\n"
        << "solution in the computational as well as the symmetric, mirrored\n"
        << "(flipped) domain.\n\n";
  // Pushes the buffered text out now, so that it is seen even if the program stops right after the
  // usage.
  s_o->flush();
}
