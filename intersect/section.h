// What the plane-section routines share: their codes, the work areas of one section
// branch, and the fitting of one run of samples in one cell, which the walk over the
// branch's cells calls for every run that is not a line of constant fraction.
#pragma once

#include "intersect/internal.h"
#include "platform/types.h"

namespace isg::psec {

inline constexpr I4 kStraight = 4;      // section kind of a straight segment
inline constexpr I4 kRefused = 4801;    // a plane through a cell corner, or a size below 1e-15
inline constexpr I4 kCoarse = 777;      // the sampling is too coarse: call again with more samples
inline constexpr I4 kBadCount = 4712;   // too few samples or knots
inline constexpr I4 kConversion = 4713; // a sample could not be turned into cells and fractions
inline constexpr I4 kFitFailed = 81;
inline constexpr R8 kPi = 3.141592653589793;
inline constexpr R8 kTwoPi = 6.283185307179586;

// The work areas of one branch, columns of n entries: fractions (U, then V n further),
// derivatives (6 per sample), directions (du, then dv n further), weights (W1, then W2 m
// further for a run of m points), cosines (one per point).
struct Areas {
  I4 n = 0;
  R8* fractions = nullptr;
  R8* derivatives = nullptr;
  R8* directions = nullptr;
  R8* weights = nullptr;
  R8* cosines = nullptr;
};

// One run of a branch in cell (i, j): m points from slot `first` (from 1) of the fraction
// columns, the first and last possibly border points in borrowed slots.
struct Run {
  I4 first = 0, m = 0;
  const void* cell = nullptr;  // the cell's patch record
  I4 kind = 0;                 // section kind
  const R8* section = nullptr;
  const R8* frame = nullptr;
  I4 canonicalKind = 0;
};

// The arcs of a fitted run: `arcs` arcs of degree `degree`, arc after arc the degree + 1
// coefficients of u(t) then those of v(t), from data word `first`.  arcs 0: fewer than two
// points kept, nothing to write.
struct Fit {
  I4 degree = 0, arcs = 0, first = 0;
};

// Fits the run; the coefficient table (lisaco's) is reused from run to run and released
// by the caller.  0, or 1 with IER (777 a turn too sharp, 81, or ynjovv's code).
I4 fitRun(const Run& run, const Areas& areas, WorkTable& coefficients, Fit& fit, I4& ier);

}  // namespace isg::psec
