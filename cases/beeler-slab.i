! Beeler-Reuter slab: a 40 x 20 sheet of tissue (k = 1), excited at the corner x = y = 0 by the
! initial potential (0 mV within radius 1, resting beyond 2), 30 ms of tissue time, dt = 0.1 ms,
! theta = 1, linear triangles on four nested levels (a 32 x 16 box refined three times), conjugate
! gradients preconditioned by one multigrid V-cycle. The potential is stored every 5 ms.
! Run: build/Myovolt --cmt Beeler --casename slab < cases/beeler-slab.i  (make demo does this)
! A correct run shows a wave front that travels out from the corner at about 1.4 length units
! per ms (along y = 0 it crosses -40 mV at x = 6.1, 12.6, 19.6, 26.7, 33.9 at t = 5, ..., 25 ms;
! that is the speed of this dt with theta = 1, first order in dt: with theta = 0.5 or shorter
! steps a planar front converges to about 1.58 per ms, 1.580 with theta = 0.5 at dt = 0.1):
! the three track points (0,2.2), (0,3.1) and (0,5) of points.track rise above -20 mV
! at about t = 1.6, 2.6 and 4.2 ms and stay depolarised (about +10 mV) for the rest of the run;
! every diffusion solve converges in 3 iterations (one SSOR sweep before and after each
! coarse-grid correction) on the finest level of 256 x 128 boxes, 33153 nodes.
set gridfile = P=PreproBox | d=2 [0,40]x[0,20] | d=2 e=ElmT3n2D div=[32,16] grading=[1,1]
set time parameters = dt=0.1 t in [0,30]
set diffusion coefficient = 1
set theta = 1
sub SaveSimRes
set time points for plot = [0:30,5]
ok
sub LinEqAdmFE
sub Matrix_prm
set matrix type = MatSparse
ok
sub LinEqSolver_prm
set basic method = ConjGrad
ok
sub Precond_prm
set preconditioning type = PrecML
ok
ok
sub MGtools
set sweeps = [1,1]
sub smoother LinEqSolver_prm
set smoother basic method = SSOR
set smoother max iterations = 1
ok
sub GridCollector
set no of grid levels = 4
set refinement = [2,2]
ok
ok
sub Cells
set Cells ICfile = 0
ok
