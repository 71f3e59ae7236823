// FormatFor: sets the format of an input or output stream for the lifetime of the object and
// gives the stream its previous format back at the end, also on an early return or a throw.
#pragma once

#include "bt/Is.h"
#include "bt/Os.h"

template <class S> class FormatFor {
public:
  FormatFor(S& s, Format_type f) : stream(s), previous(s->setFormat(f)) {}
  ~FormatFor() { stream->setFormat(previous); }
  FormatFor(const FormatFor&) = delete;
  FormatFor& operator=(const FormatFor&) = delete;

private:
  S& stream;
  Format_type previous;
};
