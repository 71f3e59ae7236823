/*
 * Runs a linear system with a left and a right preconditioner for each diagonal block of A, and
 * leaves the work to LinEqSystemPrec when the layout has fewer than two blocks. The order is
 * setNumberOfBlocks, attach by block position, init, then products and applications. Attaching
 * fills slots in leftBlocks and rightBlocks, init sizes the work vectors and makes each slot
 * usable, and applyBlocks takes the vector blocks through the slots. The products inherited from
 * LinEqSystemPrec reach the blocks through the virtual applyLeftPrec and applyRightPrec.
 */
#include "datastruct/LinEqSystemBlockPrec.h"

#include "bt/Errors.h"
#include "bt/Format.h"
#include "la/Vec.h"

LinEqSystemBlockPrec::LinEqSystemBlockPrec(LinEqStorageMode mode) : LinEqSystemPrec(mode) {}

LinEqSystemBlockPrec::LinEqSystemBlockPrec(int rows, int columns, LinEqStorageMode mode)
    : LinEqSystemPrec(mode) {
  setNumberOfBlocks(rows, columns);
}

// No layout is set here, so the system is a plain one until setNumberOfBlocks is called.
LinEqSystemBlockPrec::LinEqSystemBlockPrec(LinEqMatrix& A, LinEqVector& x, LinEqVector& b)
    : LinEqSystemPrec(A, x, b) {}

LinEqSystemBlockPrec::LinEqSystemBlockPrec(Matrix_double& A, Vector_double& x, Vector_double& b)
    : LinEqSystemPrec(A, x, b) {}

LinEqSystemBlockPrec::~LinEqSystemBlockPrec() = default;

// Sets the layout and forgets earlier attachments, so it has to come before the attach calls by
// position. A 2 x 2 layout gives nblocks = 4 and two slots per side; 1 x 1 gives nblocks = 1 and
// leaves block mode off.
void LinEqSystemBlockPrec::setNumberOfBlocks(int rows, int columns) {
  nrows = rows;
  ncols = columns;
  nblocks = rows * columns;
  // One block is no block layout: the system then works as a plain preconditioned one.
  blockMode = nblocks >= 2;
  // Slots follow the row count, work vectors the column count. A negative count is cut to 0, since
  // the cast to size_t would turn it into a huge size.
  if (int(leftBlocks.size()) != rows) {
    leftBlocks.resize(std::size_t(std::max(rows, 0)));
    rightBlocks.resize(std::size_t(std::max(rows, 0)));
  }
  // With an unchanged row count the slots keep their old handles, so the flags are cleared here;
  // initBlockSide then replaces the preconditioner of a slot that is not attached again.
  for (auto* side : {&leftBlocks, &rightBlocks})
    for (BlockSide& b : *side)
      b.attached = b.basisGiven = false;
  if (int(inVecs.size()) != columns) {
    inVecs.resize(std::size_t(std::max(columns, 0)));
    outVecs.resize(std::size_t(std::max(columns, 0)));
  }
}

// ------------------------------------------------------------------ attaching

LinEqSystemBlockPrec::BlockSide* LinEqSystemBlockPrec::blockSide(int pos, bool left,
                                                                 const char* where) {
  // pos counts from 1 and must lie within both rows and columns: a 2 x 3 layout refuses pos 3, as
  // there is no row 3. The bound also keeps inVecs[j - 1] in range for an attached slot in
  // initBlockSide.
  if (pos < 1 || pos > int(leftBlocks.size()) || pos > ncols) {
    errorFP(where, "block %d is not a diagonal block of the %d x %d layout", pos, nrows, ncols);
    return nullptr;
  }
  return &(left ? leftBlocks : rightBlocks)[std::size_t(pos - 1)];
}

// The attach overloads that take a block position end here. At most one of pb and M is non-null.
// With neither, plain mode uses A as the basis, and in block mode a slot that was given no basis
// gets its diagonal block of A at init.
void LinEqSystemBlockPrec::attachBlock(Precond& p, int pos, PrecBasis* pb, LinEqMatrix* M,
                                       bool isA) {
  const char* where = "LinEqSystemBlockPrec::attach";
  if (!blockMode) {
    // Without a block layout the one block is the whole system.
    if (pos != 1) {
      errorFP(where, "block %d given to a system without a block layout", pos);
      return;
    }
    if (pb) {
      LinEqSystemPrec::attach(p, *pb);
    } else if (M) {
      LinEqSystemPrec::attach(p, *M, isA);
    } else {
      // Marked as A, the basis is refreshed by LinEqSystemPrec::initSide, so A may still be
      // attached or replaced after this call.
      PrecBasis system; // the system matrix is the basis
      system.Apb = Amat;
      system.Apb_is_A = true;
      LinEqSystemPrec::attach(p, system);
    }
    return;
  }
  // The preconditioner itself knows its side; the caller gives just the position.
  const bool left = p.left();
  BlockSide* b = blockSide(pos, left, where);
  if (!b)
    return;
  b->prec.rebind(p);
  b->attached = true;
  (left ? attachedCleft : attachedCright) = true;
  // An uninitialised basis draws a warning but is bound all the same. basisGiven keeps
  // initBlockSide from putting A's diagonal block in its place.
  if (pb) {
    if (!pb->Apb.ok())
      warningFP(where, "This PrecBasis (Apb) is not initialized");
    b->basis.rebind(*pb);
    b->basisGiven = true;
  } else if (M) {
    if (!b->basis.ok())
      b->basis.rebind(new PrecBasis());
    b->basis->attach(*M, isA);
    b->basisGiven = true;
  }
}

void LinEqSystemBlockPrec::attach(Precond_prm& p, int pos) {
  s_o << "attaching preconditioner \n";
  p.print(s_o);
  if (p.left_prec)
    s_o << aform("attached preconditioner (%d,%d)\n", pos, pos);
  // The parameters only describe a preconditioner. create builds it, and the handle holds it while
  // attachBlock binds it to its slot.
  Handle_Precond c(p.create());
  attachBlock(*c, pos, nullptr, nullptr, false);
}

void LinEqSystemBlockPrec::attach(Precond& p, int pos) {
  attachBlock(p, pos, nullptr, nullptr, false);
}

void LinEqSystemBlockPrec::attach(Precond_prm& p, PrecBasis& pb, int pos) {
  Handle_Precond c(p.create());
  attachBlock(*c, pos, &pb, nullptr, false);
}

void LinEqSystemBlockPrec::attach(Precond& p, PrecBasis& pb, int pos) {
  attachBlock(p, pos, &pb, nullptr, false);
}

void LinEqSystemBlockPrec::attach(Precond_prm& p, LinEqMatrix& M, int pos, bool isA) {
  Handle_Precond c(p.create());
  attachBlock(*c, pos, nullptr, &M, isA);
}

void LinEqSystemBlockPrec::attach(Precond& p, LinEqMatrix& M, int pos, bool isA) {
  attachBlock(p, pos, nullptr, &M, isA);
}

void LinEqSystemBlockPrec::attach(Precond_prm& p, Matrix_double& M, int pos, bool isA) {
  Handle_LinEqMatrix m(new LinEqMatrix(M));
  attach(p, *m, pos, isA);
}

void LinEqSystemBlockPrec::attach(Precond& p, Matrix_double& M, int pos, bool isA) {
  Handle_LinEqMatrix m(new LinEqMatrix(M));
  attach(p, *m, pos, isA);
}

// In plain mode i is ignored. In block mode a position off the layout's diagonal is reported and
// answered with an empty handle, so callers have to test the result.
Handle_Precond LinEqSystemBlockPrec::getPrec(int i, bool left) {
  if (!blockMode)
    return LinEqSystemPrec::getPrec(left);
  BlockSide* b = blockSide(i, left, "LinEqSystemBlockPrec::getPrec");
  return b ? b->prec : Handle_Precond();
}

bool LinEqSystemBlockPrec::anyAttached(const std::vector<BlockSide>& side) const {
  for (const BlockSide& b : side)
    if (b.attached)
      return true;
  return false;
}

// In block mode attachedCleft is not enough, because setNumberOfBlocks clears the flags of the
// slots but leaves attachedCleft set.
bool LinEqSystemBlockPrec::hasLeftPrec() const {
  return blockMode ? attachedCleft && anyAttached(leftBlocks) : attachedCleft;
}

bool LinEqSystemBlockPrec::hasRightPrec() const {
  return blockMode ? attachedCright && anyAttached(rightBlocks) : attachedCright;
}

// ------------------------------------------------------------------ life cycle

void LinEqSystemBlockPrec::initBlockSide(int j, bool left) {
  BlockSide& b = (left ? leftBlocks : rightBlocks)[std::size_t(j - 1)];
  // An unattached slot gets an identity, so that applyBlocks, precWork and getStorage can use its
  // handle without a test.
  if (!b.attached) {
    Handle_Precond_prm p(Precond_prm::construct());
    p->preconditioner = "PrecNone";
    p->left_prec = false;
    b.prec.rebind(p->create());
    return;
  }
  // The preconditioner is sized to block j alone, not to the whole solution. Building it is
  // skipped when it wants no automatic initialisation or compute_prec is off.
  b.prec->redim(*inVecs[std::size_t(j - 1)]);
  if (b.prec->autoInit() && compute_prec) {
    // The diagonal block is wrapped as a 1 x 1 LinEqMatrix, so the preconditioner sees a one-block
    // system and needs to know nothing of the layout.
    if (!b.basisGiven) {
      b.basisMatrix.rebind(new LinEqMatrix(1, 1));
      b.basisMatrix->attach(Amat->mat(j, j), 1, 1);
      b.basis.rebind(new PrecBasis());
      b.basis->attach(*b.basisMatrix, true);
    }
    b.prec->init(*b.basis);
  }
}

// The first call does the work, in either mode. Later calls leave the preconditioners, work
// vectors, counters and sysprec_mode as they are.
void LinEqSystemBlockPrec::init() {
  if (initializedOnce)
    return;
  initializedOnce = true;
  if (!blockMode) {
    LinEqSystemPrec::init();
    return;
  }
  if (!LinEqSystemStd::ok())
    errorFP("LinEqSystemBlockPrec::init", "The system Ax = b is not ok");
  // Work vectors come first because initBlockSide passes them to redim. If x has blocks of 100 and
  // 25 entries, inVecs and outVecs each get one-block vectors of length 100 and 25.
  for (int i = 1; i <= ncols; ++i) {
    const int n = sol->vec(i).getNoEntries();
    for (auto* vecs : {&inVecs, &outVecs}) {
      LinEqVector* v = new LinEqVector(1);
      v->attach(*new Vec_double(n), 1);
      (*vecs)[std::size_t(i - 1)].rebind(v);
    }
  }
  matvecCalls = factorizeCalls = forwbackCalls = 0;
  applyLeftCalls = applyRightCalls = 0;
  for (int j = 1; j <= nrows; ++j)
    initBlockSide(j, true);
  for (int j = 1; j <= nrows; ++j)
    initBlockSide(j, false);
  // The mode follows from what was attached, not from the identities: left blocks alone give
  // LEFT_PREC, although the right slots now hold a PrecNone.
  sysprec_mode = attachedCleft ? (attachedCright ? SPLIT_PREC : LEFT_PREC)
                               : (attachedCright ? RIGHT_PREC : NO_PREC);
  pwork.redim(*sol);
}

bool LinEqSystemBlockPrec::ok() const {
  if (!blockMode)
    return LinEqSystemPrec::ok();
  const char* where = "LinEqSystemPrec::ok";
  bool good = LinEqSystemStd::ok();
  if (!good)
    errorFP(where, "LinEqSystemStd::ok is not true, study previous messages from\nHandle::ok("
                   "const char*) for the LinEqSystemStd members.");
  // The check goes on after a failure, so one call reports each faulty slot on both sides.
  const auto check = [&](const std::vector<BlockSide>& side, const char* name) {
    for (const BlockSide& b : side)
      if (!b.prec.ok() || !b.prec->ok()) {
        errorFP(where,
                "%s is empty. Something is wrong with the initialization\nof the "
                "preconditioner. NOTE: This ok must not be called before\nLinEqSolver::solve!",
                name);
        good = false;
      }
  };
  check(leftBlocks, "Cleft");
  check(rightBlocks, "Cright");
  return good;
}

void LinEqSystemBlockPrec::connect(Handle_LinEqCommBlk& blk) {
  if (!blockMode) {
    LinEqSystemPrec::connect(blk);
    return;
  }
  // Slots may still be empty when this runs before init, hence the test of each handle.
  for (auto* side : {&leftBlocks, &rightBlocks})
    for (BlockSide& b : *side)
      if (b.prec.ok())
        b.prec->connect(blk);
}

void LinEqSystemBlockPrec::receive() {
  if (!blockMode) {
    LinEqSystemPrec::receive();
    return;
  }
  for (auto* side : {&leftBlocks, &rightBlocks})
    for (BlockSide& b : *side)
      if (b.prec.ok())
        b.prec->receive();
}

// ------------------------------------------------------------------ application

void LinEqSystemBlockPrec::applyBlocks(std::vector<BlockSide>& side, const LinEqVector& x,
                                       LinEqVector& y, TransposeMode mode) {
  // The shorter table ends the loop: a 3 x 2 layout has three slots but two work vectors, so
  // blocks 1 and 2 are applied.
  for (std::size_t i = 0; i < side.size() && i < inVecs.size(); ++i) {
    LinEqVector &in = *inVecs[i], &out = *outVecs[i];
    const int blk = int(i) + 1;
    // The block of x is copied before the block of y is written, so x and y may be the same
    // vector, as in the inherited products. out starts from y's values, not from leftovers of an
    // earlier application.
    in.vec(1).fill(x.vec(blk));
    out.vec(1).fill(y.vec(blk));
    side[i].prec->apply(in, out, mode);
    y.vec(blk).fill(out.vec(1));
  }
}

// One call is counted for the whole side, not one per block, and also when no block on it has a
// preconditioner attached.
void LinEqSystemBlockPrec::applyLeftBlockDiagPrec(const LinEqVector& x, LinEqVector& y,
                                                  TransposeMode t) {
  applyBlocks(leftBlocks, x, y, t);
  ++applyLeftCalls;
}

void LinEqSystemBlockPrec::applyRightBlockDiagPrec(const LinEqVector& x, LinEqVector& y,
                                                   TransposeMode t) {
  applyBlocks(rightBlocks, x, y, t);
  ++applyRightCalls;
}

void LinEqSystemBlockPrec::applyLeftPrec(const LinEqVector& x, LinEqVector& y, TransposeMode t) {
  if (blockMode)
    applyLeftBlockDiagPrec(x, y, t);
  else
    LinEqSystemPrec::applyLeftPrec(x, y, t);
}

void LinEqSystemBlockPrec::applyRightPrec(const LinEqVector& x, LinEqVector& y, TransposeMode t) {
  if (blockMode)
    applyRightBlockDiagPrec(x, y, t);
  else
    LinEqSystemPrec::applyRightPrec(x, y, t);
}

// ------------------------------------------------------------------ figures

long long LinEqSystemBlockPrec::precWork() const {
  if (!blockMode)
    return LinEqSystemPrec::precWork();
  // Five left applications with blocks costing 100 and 40 add 5 * 100 + 5 * 40 = 700. The handles
  // are used untested because getWork calls ok() first, and both sides have equally many slots
  // because setNumberOfBlocks resizes them together.
  long long prec = 0;
  for (std::size_t i = 0; i < leftBlocks.size(); ++i)
    prec += pairWork(*leftBlocks[i].prec, *rightBlocks[i].prec);
  return prec;
}

double LinEqSystemBlockPrec::getStorage(LinEqSysStorage kind) const {
  if (!blockMode)
    return LinEqSystemPrec::getStorage(kind);
  // plain is 0 for PREC_STORAGE, so the sum at the end is then the preconditioners' storage alone.
  const double plain = LinEqSystemStd::getStorage(kind);
  if (!ok()) {
    warningFP("LinEqSystemPrec::getStorage", "The preconditioners are not ok");
    return 0.0;
  }
  if (kind != TOTAL_STORAGE && kind != PREC_STORAGE)
    return plain;
  double prec = 0.0;
  for (std::size_t i = 0; i < leftBlocks.size(); ++i)
    prec += leftBlocks[i].prec->getStorage() + rightBlocks[i].prec->getStorage();
  return plain + prec;
}

void LinEqSystemBlockPrec::performance(LinEqStatBlk& blk) {
  if (!blockMode) {
    LinEqSystemPrec::performance(blk);
    return;
  }
  if (!ok()) {
    warningFP("LinEqSystemPrec::performance",
              "The LinEqSystem object is not ok, no statistics available");
    return;
  }
  // LinEqSystemStd::performance ends by detaching both preconditioner statistics, so they are
  // bound after it. Their figures describe the first diagonal block alone.
  LinEqSystemStd::performance(blk);
  blk.left_prec_stat.rebind(new PrecondStatistics());
  blk.right_prec_stat.rebind(new PrecondStatistics());
  leftBlocks[0].prec->performance(*blk.left_prec_stat);
  rightBlocks[0].prec->performance(*blk.right_prec_stat);
}

void LinEqSystemBlockPrec::printBlockStructure(Os os) const {
  // An empty slot prints as none; once init has filled it, the description of its PrecNone appears
  // instead.
  const auto side = [&](const std::vector<BlockSide>& blocks) {
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      const int k = int(i) + 1;
      os << "(" << k << "," << k << ") : ";
      os << (blocks[i].prec.ok() ? blocks[i].prec->description() : String("none")) << "\n";
    }
  };
  if (attachedCleft) {
    os << "Left block:\n";
    side(leftBlocks);
  } else {
    os << "No left preconditioner attached\n";
  }
  if (attachedCright) {
    os << "\nRight block:\n";
    side(rightBlocks);
    os << "\n\n";
  } else {
    os << "No right preconditioner attaced\n";
  }
}

// LinEqSystemPrec::debugPrint is bypassed, since it would print Cleft and Cright, which attaching
// by position does not fill in block mode. After the first call the output no longer depends on
// level.
void LinEqSystemBlockPrec::debugPrint(Os os, int level) const {
  LinEqSystemStd::debugPrint(os, level);
  os << "attachedCleft  : " << bool2text(attachedCleft, 0) << "\n";
  os << "attachedCright : " << bool2text(attachedCright, 0) << "\n";
  os << "applyLeftCalls : " << applyLeftCalls << "\n";
  os << "applyRightCalls: " << applyRightCalls << "\n";
  os << "ApbLeft  is A  : " << bool2text(ApbLeft.Apb_is_A, 0) << "\n";
  os << "ApbRight is A  : " << bool2text(ApbRight.Apb_is_A, 0) << "\n";
  printBlockStructure(os);
  os->flush();
}
