// LinEqSystemBlockPrec: a preconditioned system whose matrix is divided into blocks, with a left
// and a right preconditioner per diagonal block built from that block of A (or a basis given for
// it). Applying a side applies every diagonal block's preconditioner to the matching block of the
// vector. A system with fewer than two blocks is the plain preconditioned system.
#pragma once

#include <vector>

#include "datastruct/LinEqSystemPrec.h"

class LinEqSystemBlockPrec : public LinEqSystemPrec {
  // One side of one diagonal block.
  struct BlockSide {
    Handle_Precond prec;
    Handle_PrecBasis basis;
    Handle_LinEqMatrix basisMatrix; // over A's diagonal block, made when no basis is given
    bool attached = false;
    bool basisGiven = false;
  };
  std::vector<BlockSide> leftBlocks, rightBlocks;  // diagonal block i at i - 1
  std::vector<Handle_LinEqVector> inVecs, outVecs; // one-block work vectors per block column
  int nrows = 0, ncols = 0, nblocks = 0;
  bool blockMode = false;
  bool initializedOnce = false;

  BlockSide* blockSide(int pos, bool left, const char* where);
  void attachBlock(Precond& p, int pos, PrecBasis* pb, LinEqMatrix* M, bool isA);
  void initBlockSide(int j, bool left);
  void applyBlocks(std::vector<BlockSide>& side, const LinEqVector& x, LinEqVector& y,
                   TransposeMode mode);
  bool anyAttached(const std::vector<BlockSide>& side) const;

protected:
  // In block mode the work of every diagonal block's pair of preconditioners.
  long long precWork() const override;

public:
  explicit LinEqSystemBlockPrec(LinEqStorageMode mode);
  LinEqSystemBlockPrec(int rows, int columns, LinEqStorageMode mode);
  LinEqSystemBlockPrec(LinEqMatrix& A, LinEqVector& x, LinEqVector& b);
  LinEqSystemBlockPrec(Matrix_double& A, Vector_double& x, Vector_double& b);
  ~LinEqSystemBlockPrec() override;

  // Block tables of rows x columns; block mode from two blocks on.
  void setNumberOfBlocks(int rows, int columns);
  bool inBlockMode() const { return blockMode; }

  using LinEqSystemPrec::attach;
  virtual void attach(Precond_prm& p, int pos);
  void attach(Precond& p, int pos);
  void attach(Precond_prm& p, PrecBasis& pb, int pos);
  void attach(Precond& p, PrecBasis& pb, int pos);
  void attach(Precond_prm& p, LinEqMatrix& M, int pos, bool isA);
  void attach(Precond& p, LinEqMatrix& M, int pos, bool isA);
  void attach(Precond_prm& p, Matrix_double& M, int pos, bool isA);
  void attach(Precond& p, Matrix_double& M, int pos, bool isA);

  using LinEqSystemPrec::getPrec;
  Handle_Precond getPrec(int i, bool left);

  void init() override;
  bool ok() const override;
  bool hasLeftPrec() const override;
  bool hasRightPrec() const override;
  void connect(Handle_LinEqCommBlk& blk) override;
  void receive() override;
  double getStorage(LinEqSysStorage kind) const override;
  void performance(LinEqStatBlk& blk) override;
  void applyLeftPrec(const LinEqVector& x, LinEqVector& y,
                     TransposeMode t = NOT_TRANSPOSED) override;
  void applyRightPrec(const LinEqVector& x, LinEqVector& y,
                      TransposeMode t = NOT_TRANSPOSED) override;
  virtual void applyLeftBlockDiagPrec(const LinEqVector& x, LinEqVector& y, TransposeMode t);
  virtual void applyRightBlockDiagPrec(const LinEqVector& x, LinEqVector& y, TransposeMode t);
  virtual void printBlockStructure(Os os) const;
  void debugPrint(Os os, int level) const override;
  const char* getInfo() const override { return "LinEqSystemBlockPrec"; }
  LinEqSystemBlockPrec* cast2LinEqSystemBlockPrec() const override {
    return const_cast<LinEqSystemBlockPrec*>(this);
  }
};
using Handle_LinEqSystemBlockPrec = Handle<LinEqSystemBlockPrec>;
