/*
 * Starts the generator from its seed; one outside 0..134456 is a fatal error.
 */
#include "la/UnifRandGenSimple.h"

#include "bt/Errors.h"

UnifRandGenSimple::UnifRandGenSimple(int seed) : state(seed) {
  if (seed < 0 || seed > modulus) {
    fatalerrorFP("UnifRandGenSimple constructor", "seed=%g must be an integer in [0,%d]",
                 double(seed), modulus);
    state = 0;
  }
}
