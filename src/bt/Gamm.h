// gamm: the gamma function of the later library revision (the six-term Lanczos form).
#pragma once

double gamm(double x);
