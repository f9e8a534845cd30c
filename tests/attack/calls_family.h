// The generators of calls of tickgen_renewal and tickgen_correlated
// (calls_family.cpp), from the pools of tickgen's generator.
#pragma once

#include "calls.h"

// tickgen_renewal(rate, T | dt, name, value, ...): every law, CV and dead
// time at and beyond their edges, both starts, faults of the option list.
Call generateRenewalCall(Random& random);

// tickgen_correlated(N, rate, T | dt, name, value, ...): N from 0 up, every
// model, correlations, amplitudes, jitters and seeds of every class and
// edge, rate matrices, one to three outputs.
Call generateCorrelatedCall(Random& random);
