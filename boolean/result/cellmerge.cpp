// One cell surface from the cells of a cluster of the join table (isim04).

#include "boolean/result/joinblock.h"
#include "shared/types.h"

void isim04(cI, I newSurface, WorkArea&, I ier) {
  newSurface = 0;
  ier = ier::kNotBuilt;
}
