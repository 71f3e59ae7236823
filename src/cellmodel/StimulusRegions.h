// StimulusRegions: the regions of the cell layer's initial-condition and stimulus file: a count m,
// then m records "type p_1 .. p_d bound value6 value7 value8". Type 0 is the ball of centre p and
// radius bound; any other type k (a whole number 1..d) is the half-space x_k < bound. A node inside
// a region gets its three values as auxiliary values 6, 7 and 8; later regions overwrite earlier.
#pragma once

#include <vector>

#include "bt/Is.h"
#include "bt/Os.h"
#include "la/Mat.h"

class StimulusRegions {
public:
  // Reads the regions for points of nsd coordinates, echoing what it read to out as the cell
  // layer's log does. Each number ends where its syntax ends ("1O", "1,5" are no numbers). A
  // region text of one word (the default "2Dtorso.ICstim", a file name given without "FILE=") is
  // read as the stream layer reads text: a word that is not a number reads as 0 and stays, so it
  // and all that follows give zeros; but a text that begins with the key FILE= written another
  // way ("file=stim.txt", "FILE = stim.txt") is refused, naming the answer that reads the file.
  // The end of the input
  // inside a record, a number outside its type, anything that is not a number, anything after the
  // last region the count declares, regions of another dimension's width, a count that is no whole
  // number in 0..10000, a number that is not finite, a half-space index that is no whole number
  // in 1..nsd, a ball of radius <= 0, a stimulus that starts after its end or whose amplitude
  // (value 6) lies beyond maxAmplitude is reported, and the regions read before stay as they were
  // (false).
  bool scan(Is& is, int nsd, Os out);
  // Sets aux[5], aux[6], aux[7] (auxiliary values 6 to 8) of the point x (nsd coordinates) from
  // the last region holding it; true when one does.
  bool apply(const double* x, double* aux) const;

  // The largest magnitude of a stimulus current (uA/uF): ten times one that excites every cell
  // model here (about 100); a larger one drives the potential by hundreds of mV within a
  // millisecond, beyond the range any membrane model describes.
  static constexpr double maxAmplitude = 1e3;

  // Whether a region read is not all zeros (a region of zeros, as a word in a region text reads,
  // stimulates nothing and is taken without the checks of a region).
  bool anyRegion() const;

  int size() const { return count_; }
  int noSpaceDim() const { return nsd_; }
  // The regions, one row each: type, p_1 .. p_d, bound, value6, value7, value8.
  const Mat_double& table() const { return table_; }

private:
  int count_ = 0;
  int nsd_ = 0;
  Mat_double table_;
};
