// Least forms of the routines that find and join the faces of a result lying on one
// support: no pair of faces is ever found on one support, so nothing is joined.

#include "boolean/result/result.h"

extern "C" {

I4 istsi1(cI, cI, cI, cI, cI, V, GrowList&, I4*, I answer, I ier) {
  answer = 0;
  ier = 0;
  return 0;
}

I4 istsl3(cI, I, I ier) {
  ier = 0;
  return 0;
}

I4 istsf3(const I4*, cI, V, GrowList&, V, V, cI, cI, cI, I ier) {
  ier = 0;
  return 0;
}

}  // extern "C"
