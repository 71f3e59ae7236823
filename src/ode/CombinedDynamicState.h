// CombinedDynamicState: the state of a combined system. It owns the storage; each part is a
// DynamicState whose y, ydot and d view consecutive blocks of it and whose time is this one.
#pragma once

#include "ode/DynamicState.h"
#include "templates/VecSimple.h"
#include "templates/VecSimplest.h"

class CombinedDynamicState : public DynamicState {
public:
  CombinedDynamicState();
  // Its own storage and parts with the other's blocks, then the other's values.
  CombinedDynamicState(const CombinedDynamicState& s);
  ~CombinedDynamicState() override;
  CombinedDynamicState& operator=(const CombinedDynamicState& s) {
    DynamicState::operator=(s);
    return *this;
  }

  // Parts with sizes(i) continuous and dsizes(i) discrete variables; returns what the
  // DynamicState resize of the whole state returns.
  bool redim(const VecSimple_int& sizes, const VecSimple_int& dsizes);
  bool redim(int n, int nd) override;
  void makeItSimilar(Handle_DynamicState& h) const override;
  const char* getInfo() const override { return "CombinedDynamicState"; }
  CombinedDynamicState* cast2CombinedDynamicState() const override {
    return const_cast<CombinedDynamicState*>(this);
  }

  Handle_DynamicState& part(int i) { return parts_(i); }
  int getNoParts() const { return parts_.size(); }
  const VecSimple_int& getSizes() const { return sizes_; }
  const VecSimple_int& getDiscreteSizes() const { return dsizes_; }

private:
  VecSimplest<Handle_DynamicState> parts_;
  VecSimple_int sizes_;
  VecSimple_int dsizes_;
};

// v views the n entries of an array starting at first (n = 0: v becomes empty).
void viewBlock(Vec_double& v, double* first, int n);

extern template class VecSimplest<Handle_DynamicState>;
