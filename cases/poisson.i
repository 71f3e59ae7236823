! Poisson example: -Laplace(u) = 2 pi^2 sin(pi x) sin(pi y) on the unit square, u = 0 on the
! boundary, linear triangles on a 16 x 16 box grid, conjugate gradients with RILU preconditioning.
! Run: poisson --nomenudump < cases/poisson.i (the program cases/poisson.cpp, README.md says how
! to build it)
! A correct run prints "Poisson: 289 nodes, 512 elements of type ElmT3n2D, solver converged" and
! the errors against u = sin(pi x) sin(pi y): L2 about 5e-3 and H1 about 0.2 (halving the grid
! spacing divides the L2 error by about 4 and the H1 error by about 2).
set gridfile = P=PreproBox | d=2 [0,1]x[0,1] | d=2 e=ElmT3n2D div=[16,16] grading=[1,1]
sub LinEqAdmFE
sub Matrix_prm
set matrix type = MatSparse
ok
sub LinEqSolver_prm
set basic method = ConjGrad
set no of additional convergence monitors = 1
ok
sub Precond_prm
set preconditioning type = PrecRILU
ok
sub ConvMonitorList_prm
sub Define ConvMonitor #1
set #1: convergence tolerance = 1e-10
ok
ok
ok
ok
