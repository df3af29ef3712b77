// Record fields: one edge field by number, the fields of a face, faces turned over, and the
// faces of one support moved to another.

#include <utility>

#include "booltools/booltools.h"
#include "booltools/fail.h"
#include "booltools/walks.h"
#include "shared/trace.h"
#include "workbase/records.h"

namespace {

I4 fail(I4& ier, I4 code, const char* name) { return bt::fail(ier, ier::kIndexOutOfRange, code, name); }

// A live face (not marked deleted) whose loops and edge rings all stay within their tables.
bool sound(I4 face) {
  return bt::walkFaceEdges(face, false, [](I4, I4) { return true; }) == bt::WalkEnd::Done;
}

// The loops of a face, from I4FLPR along I4LSUI while positive (a sound face's).
template <class Visit>
void forEachLoop(I4 face, Visit&& visit) {
  for (I4 l = wb::fac(face).I4FLPR, steps = 0; l > 0 && steps < wb::looTable().NBX; ++steps) {
    const I4 next = wb::loo(l).I4LSUI;
    visit(l);
    l = next;
  }
}

// The FON record of a face's support (that of the first edge of its first loop), or 0.
I4 supportRecord(I4 face) {
  const I4 loop = wb::fac(face).I4FLPR;
  if (!wb::exists(Entity::LOO, loop)) return 0;
  const I4 edge = wb::loo(loop).I4LAPR;
  if (!wb::exists(Entity::ARE, edge)) return 0;
  const I4 fon = wb::are(edge).I4AS1;
  return wb::exists(Entity::FON, fon) ? fon : 0;
}

}  // namespace

extern "C" {

I4 istear(cI field, cI e, cI value, I ier) {
  const I4 edge = e, f = field, v = value;
  ier = 0;
  if (!wb::exists(Entity::ARE, edge)) return fail(ier, 1, "ISTEAR  ");
  if (f < 1 || f > 22) return fail(ier, 2, "ISTEAR  ");
  AreRecord& a = wb::are(edge);
  const I2 low = static_cast<I2>(v);
  switch (f) {
    case 1: a.IAJEL = v; break;
    case 2: a.IAJELO = v; break;
    case 3: a.I4AS1 = v; break;
    case 4: a.I4AJUM = v; break;
    case 5: a.I2CODE = low; break;
    case 6: a.I2AZT = low; break;
    case 7: a.I4APRC = v; break;
    case 8: a.I4ASUI = v; break;
    case 9: a.I4ANF = v; break;
    case 10: a.I4ANL = v; break;
    case 11: a.I2ASNS = low; break;
    case 12: a.I2AVIF = low; break;
    case 13: a.IAZT = v; break;
    case 14: a.I4AZM = v; break;
    case 15: a.I4AEX1 = v; break;
    case 16: a.I4AEX2 = v; break;
    case 17: a.I4APPR = v; break;
    case 18: a.I2AIND = low; break;
    case 19: a.I2AMOD = low; break;
    case 20: a.I4AEQU = v; break;
    case 21: a.I2AOK = low; break;
    default:
      a.I2AROL = low;
      if (wb::exists(Entity::ARE, a.I4AJUM)) wb::are(a.I4AJUM).I2AROL = low;
      break;
  }
  return 0;
}

I4 istlfa(cI f, I IFJEL, I IFJELO, I I2FOR, I I4FDOM, I I4FSUI, I I4FLPR, I I2FZT, I I2FNC, I I2FSU,
          I I4FEQU, I I2FIND, I I2FMOD, I I4FCOU, I I2FOK, I ier) {
  ier = 0;
  if (!wb::exists(Entity::FAC, f)) return fail(ier, 1, "ISTLFA  ");
  const FacRecord& r = wb::fac(f);
  IFJEL = r.IFJEL;
  IFJELO = r.IFJELO;
  I2FOR = r.I2FOR;
  I4FDOM = r.I4FDOM;
  I4FSUI = r.I4FSUI;
  I4FLPR = r.I4FLPR;
  I2FZT = r.I2FZT;
  I2FNC = r.I2FNC;
  I2FSU = r.I2FSU;
  I4FEQU = r.I4FEQU;
  I2FIND = r.I2FIND;
  I2FMOD = r.I2FMOD;
  I4FCOU = r.I4FCOU;
  I2FOK = r.I2FOK;
  return 0;
}

I4 istfop(cI f1, cI f2, I ier) {
  const I4 first = f1, last = f2;
  ier = 0;
  if (!wb::exists(Entity::FAC, first) || !wb::exists(Entity::FAC, last)) return fail(ier, 1, "ISTFOP  ");
  // Every face of the range is checked before any is changed.
  for (I4 f = first; f <= last; ++f)
    if (wb::fac(f).I4FSUI >= 0 && !sound(f)) return fail(ier, 2, "ISTFOP  ");
  for (I4 f = first; f <= last; ++f) {
    FacRecord& face = wb::fac(f);
    if (face.I4FSUI < 0) continue;
    face.I2FOR = I2(-face.I2FOR);
    forEachLoop(f, [](I4 l) { wb::loo(l).I2LOR = I2(-wb::loo(l).I2LOR); });
    // The walk reads each successor before the edge's links are exchanged.
    bt::walkFaceEdges(f, false, [](I4 e, I4) {
      AreRecord& a = wb::are(e);
      a.I2ASNS = I2(-a.I2ASNS);
      if (a.I2AVIF == 1 || a.I2AVIF == -1) a.I2AVIF = I2(-a.I2AVIF);
      std::swap(a.I4APRC, a.I4ASUI);
      a.ANGVIF = -a.ANGVIF;
      return true;
    });
  }
  return 0;
}

I4 istori(cI support, cI newSupport, cL flip, I ier) {
  const I4 from = support, to = newSupport;
  const bool turn = (flip & 1) != 0;
  ier = 0;
  auto onSupport = [&](I4 f) {
    if (wb::fac(f).I4FSUI < 0) return false;
    const I4 fon = supportRecord(f);
    return fon != 0 && wb::fon(fon).ISJEL == from;
  };
  const I4 faces = wb::facTable().NBX;
  for (I4 f = 1; f <= faces; ++f)
    if (onSupport(f) && !sound(f)) return fail(ier, 1, "ISTORI  ");
  for (I4 f = 1; f <= faces; ++f) {
    if (!onSupport(f)) continue;
    FacRecord& face = wb::fac(f);
    if (turn) {
      face.I2FOR = I2(-face.I2FOR);
      forEachLoop(f, [](I4 l) { wb::loo(l).I2LOR = I2(-wb::loo(l).I2LOR); });
    }
    if (face.IFJEL > 0) {
      face.IFJELO = face.IFJEL;
      face.IFJEL = 0;
    }
    bt::walkFaceEdges(f, false, [](I4 e, I4) {
      wb::are(e).IAJEL = 0;
      wb::are(e).IAJELO = 0;
      return true;
    });
  }
  // The supports last, so that faces sharing one FON record all move.
  for (I4 f = 1; f <= faces; ++f)
    if (onSupport(f)) wb::fon(supportRecord(f)).ISJEL = to;
  return 0;
}

}  // extern "C"
