! menu answers written by AnswerScribe from .menutree
set grid file = box.grid
set theta = 0.7
sub LinEqSolver_prm
set basic method = ConjGrad
set max iterations = 300
sub ConvMonitor
set tolerance = 1e-8
ok
ok
set time parameters = dt=0.1 t in [0,1]
ok
