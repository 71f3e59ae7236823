/*
 * Holds time, y, ydot and d, and copies them by value. The time is reached through tref_, which
 * points to the state's own t_ unless a combined state has redirected it.
 */
#include "ode/DynamicState.h"

DynamicState::DynamicState() : tref_(&t_) {}

DynamicState::DynamicState(int n, int nd) : tref_(&t_) {
  redim(n, nd);
}

// The copy keeps its own time even when s is a part that shares the time of a combined state.
DynamicState::DynamicState(const DynamicState& s) : HandleId(), tref_(&t_) {
  redim(s.size(), s.noDiscrite());
  y_ = s.y_;
  ydot_ = s.ydot_;
  *tref_ = *s.tref_;
  d_ = s.d_;
}

DynamicState::~DynamicState() = default;

// The time is written through tref_, so assigning to a part also sets the time of its combined
// state.
DynamicState& DynamicState::operator=(const DynamicState& s) {
  if (this == &s)
    return *this;
  y_ = s.y_;
  ydot_ = s.ydot_;
  *tref_ = *s.tref_;
  d_ = s.d_;
  return *this;
}

bool DynamicState::redim(int n, int nd) {
  bool resized = false;
  if (y_.size() != n) {
    y_.redim(n);
    resized = true;
  }
  // On an empty state redim(3, 2) sizes all three vectors; a following redim(3, 5) stops here and
  // d keeps length 2.
  if (!resized)
    return false;
  resized = false;
  if (ydot_.size() != n) {
    ydot_.redim(n);
    resized = true;
  }
  if (nd == 0)
    return resized;
  if (!resized || d_.size() == nd)
    return false;
  d_.redim(nd);
  return true;
}

void DynamicState::makeItSimilar(Handle_DynamicState& h) const {
  h.rebind(new DynamicState(*this));
}

void DynamicState::print(Os& os) const {
  os << "t=" << time() << "\n";
  y_.print(os, "y=", 3);
  ydot_.print(os, "ydot=", 3);
  if (d_.size() > 0)
    d_.print(os, "d=", 3);
  else
    os << " d is empty !\n";
}

void DynamicState::scan(Is& is) {
  is->ignore('=');
  is->get(t_);
  y_.scan(is);
  ydot_.scan(is);
  is->eat(" \n\t");
  char c = 0;
  if (!is->get(c))
    return;
  if (c == 'd')
    return;
  is->putback(c);
  d_.scan(is);
}
