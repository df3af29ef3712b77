// Link checker of the work data base: the whole check, the checks of one vertex, edge,
// face or loop, the vertices-on-edge check and the fault reporters.
//
// A link is followed only when it names a record of its table; rings and chains are walked
// at most once around their table.  Records are disarmed only in action modes 1 and 2.

#include <string>
#include <string_view>

#include "platform/cdb.h"
#include "workbase/diaginternal.h"
#include "workbase/diagnostics.h"
#include "workbase/state.h"
#include "workbase/workbase.h"

namespace {

using diag::inTable;
using diag::kStdout;

constexpr I4 kFill = -666;
constexpr I4 kCurveElementType = 12;
constexpr I4 kEdgeElementType = 249;

enum class Action { Report, Cut, Fill };
Action actionOf(I4 mode) { return mode == 1 ? Action::Cut : mode == 2 ? Action::Fill : Action::Report; }

I4 nbx(Entity e) { return wb::table(e).NBX; }

void banner(I& flag) { issijew(flag); }

// A counted fault: the banner first.
void fault(I& flag, I& faults) {
  banner(flag);
  ++faults;
}

bool vertexDeleted(const PntRecord& p) { return p.I4PARE == -1 || p.I4PSUI == -1; }
bool loopDeleted(const LooRecord& l) { return l.I4LSUI == -1 || l.I4LNF == -1; }
bool faceDeleted(const FacRecord& f) { return f.I4FSUI == -1; }

void disarmEdge(I4 e, I4 mode) {
  if (!inTable(Entity::ARE, e)) return;
  AreRecord& a = wb::are(e);
  switch (actionOf(mode)) {
    case Action::Cut: a.I4ASUI = -1; break;
    case Action::Fill: {
      I4 words[sizeof(AreRecord) / 4];
      for (I4& w : words) w = kFill;
      std::memcpy(&a, words, sizeof a);
      break;
    }
    case Action::Report: break;
  }
}

void disarmVertex(I4 v, I4 mode) {
  if (!inTable(Entity::PNT, v)) return;
  PntRecord& p = wb::pnt(v);
  switch (actionOf(mode)) {
    case Action::Cut:
      p.I4PARE = -1;
      p.I4PSUI = -1;
      break;
    case Action::Fill: p.I4PARE = p.I4PEQU = p.I4PEXT = p.I4PSUI = p.I4PTYP = kFill; break;
    case Action::Report: break;
  }
}

void disarmLoop(I4 l, I4 mode) {
  if (!inTable(Entity::LOO, l)) return;
  LooRecord& r = wb::loo(l);
  switch (actionOf(mode)) {
    case Action::Cut: r.I4LSUI = -1; break;
    case Action::Fill: {
      I4 words[sizeof(LooRecord) / 4];
      for (I4& w : words) w = kFill;
      std::memcpy(&r, words, sizeof r);
      break;
    }
    case Action::Report: break;
  }
}

bool isBidon(cT field, I4 length) {
  return diag::trimmed(std::string_view(field, field ? static_cast<std::size_t>(std::max(length, 0)) : 0)) == "BIDON";
}
std::string_view fieldText(cT field, I4 length) {
  return field ? std::string_view(field, static_cast<std::size_t>(std::max(length, 0))) : std::string_view();
}

void reportEdge(I& flag, I4 mode, I4 e, std::string_view field, I& faults) {
  issijea(flag, mode, e, field.data(), faults, static_cast<I4>(field.size()));
}
void reportVertex(I& flag, I4 mode, I4 v, std::string_view field, I& faults) {
  issijes(flag, mode, v, field.data(), faults, static_cast<I4>(field.size()));
}
void reportLoop(I& flag, I4 mode, I4 l, std::string_view field, I& faults) {
  issijel(flag, mode, l, field.data(), faults, static_cast<I4>(field.size()));
}

// Walks the ring of record r through `link`: each member m in turn, until the ring comes
// back to r.  A member below 1 or beyond the table goes to `stray` and ends the walk;
// a link of -1 sends the walk back to r's own link; more than n + 1 members examined is an
// endless ring.
template <class Link, class Member, class Stray, class Endless>
void walkRing(I4 r, I4 n, Link link, Member member, Stray stray, Endless endless) {
  I4 m = link(r);
  I8 examined = 0;
  for (;;) {
    if (m == r) return;
    if (m < 1 || m > n) {
      stray(m);
      return;
    }
    if (examined >= I8(n) + 1) {
      endless();
      return;
    }
    member(m);
    ++examined;
    const I4 following = link(m);
    m = following == -1 ? link(r) : following;
  }
}

// The loop check, as issijvl and the volume walk of issije run it.
void checkLoop(I& flag, I4 mode, I4 l, I& faults) {
  if (!inTable(Entity::LOO, l)) return;
  const LooRecord& r = wb::loo(l);
  if (loopDeleted(r)) return;
  if (r.I4LNF == 0) reportLoop(flag, mode, l, "I4LNF", faults);
  if (r.I4LAPR == 0) reportLoop(flag, mode, l, "I4LAPR", faults);
  if (r.I2LOR == 0) reportLoop(flag, mode, l, "I2LOR", faults);
}

// The loop of a face or of an edge names a deleted or faceless loop.
bool badLoop(I4 l) { return l > 0 && inTable(Entity::LOO, l) && (wb::loo(l).I4LNF < 1 || wb::loo(l).I4LSUI == -1); }

void twinRing(I& flag, I4 mode, I4 e, I4 cutting, I& faults) {
  const I4 n = nbx(Entity::ARE);
  walkRing(
      e, n, [](I4 r) { return wb::are(r).I4AJUM; },
      [&](I4 m) {
        const AreRecord& t = wb::are(m);
        if (t.I4ASUI == -1) {
          banner(flag);
          rt::write(kStdout, "1X,'ARETE ',I5,' : LA JUMELLE ',I5,' EST EFFACEE'", {e, m});
          reportEdge(flag, mode, e, "BIDON", faults);
        }
        const I4 f = t.I4ANF;
        if (f == 0 || (inTable(Entity::FAC, f) && faceDeleted(wb::fac(f)))) {
          banner(flag);
          rt::write(kStdout, "1X,'ARETE ',I5,' : JUMELLE ',I5,' DANS LA ',A4,' EFFACEE ',I5", {e, m, "FACE", f});
          reportEdge(flag, mode, e, "BIDON", faults);
        }
        const I4 l = t.I4ANL;
        if (badLoop(l)) {
          banner(flag);
          rt::write(kStdout, "1X,'ARETE ',I5,' : JUMELLE ',I5,' DANS LA ',A4,' EFFACEE ',I5", {e, m, "LOOP", l});
          reportEdge(flag, mode, e, "BIDON", faults);
        }
      },
      [&](I4 m) {
        if (cutting != 0) return;
        fault(flag, faults);
        rt::write(kStdout, "1X,'ARETE ',I5,' : UNE JUMELLE EST EGALE A ',I5", {e, m});
      },
      [&] {
        fault(flag, faults);
        rt::writeFree(kStdout, {"CPU LOOP SUR JUMELLES DE L'ARETE", e});
      });
}

// An equivalent edge outside any face is accepted when its model edge has a synonym that
// is a curve.
bool acceptedOutsideFaces(const AreRecord& m) {
  if (m.IAJELO < 1) return false;
  I4 pointer = 0, ier = 0, synonym = 0, type = 0, subtype = 0;
  if (giucnz(m.IAJELO, pointer, ier) != 0) return false;
  if (recsyn(pointer, synonym) != 0) return false;
  lectyp(synonym, type, subtype);
  return type == kCurveElementType;
}

void equivalentRing(I& flag, I4 mode, I4 e, I& faults) {
  const I4 n = nbx(Entity::ARE);
  auto koLine = [&](I4 m, std::string_view what, I4 r) {
    banner(flag);
    rt::write(kStdout, "1X,'ARETE ',I5,' : EQUIV ',I5,' DANS LA ',A4,' KO ',I5", {e, m, what, r});
    reportEdge(flag, mode, e, "BIDON", faults);
  };
  walkRing(
      e, n, [](I4 r) { return wb::are(r).I4AEQU; },
      [&](I4 m) {
        const AreRecord& q = wb::are(m);
        if (q.I4ASUI == -1) {
          banner(flag);
          rt::write(kStdout, "1X,'ARETE ',I5,' : L''EQUIVALENTE ',I5,' EST EFFACEE'", {e, m});
          reportEdge(flag, mode, e, "BIDON", faults);
        }
        const I4 f = q.I4ANF;
        if (f < 0) {
          banner(flag);
          koLine(m, "FACE", f);
        } else if (f == 0) {
          banner(flag);
          if (!acceptedOutsideFaces(q)) koLine(m, "FACE", f);
        } else if (inTable(Entity::FAC, f) && faceDeleted(wb::fac(f))) {
          koLine(m, "FACE", f);
        }
        const I4 l = q.I4ANL;
        if (badLoop(l)) koLine(m, "LOOP", l);
      },
      [&](I4 m) {
        fault(flag, faults);
        rt::write(kStdout, "1X,'ARETE ',I5,' : UNE EQUIV EST EGALE A ',I5", {e, m});
      },
      [&] {
        fault(flag, faults);
        rt::writeFree(kStdout, {"CPU LOOP SUR EQUIVALENTES DE L'ARETE", e});
      });
}

// The model edge behind an edge must rest on the support of its FON record.
void modelEdge(I& flag, I4 e, I& faults) {
  const AreRecord& a = wb::are(e);
  if (a.IAJEL == 0 || !inTable(Entity::FON, a.I4AS1)) return;
  const I4 jelfon = wb::fon(a.I4AS1).ISJEL;
  I4 pointer = 0, ier = 0, type = 0, subtype = 0;
  if (giucnz(a.IAJEL, pointer, ier) != 0) return;
  lectyp(pointer, type, subtype);
  if (type == kEdgeElementType) {
    I4 support = 0, supportType = 0, jfon = 0;
    // A support that cannot be read or converted back is not compared.
    if (recfon(pointer, support, supportType) != 0 || giurec(support, jfon, ier) != 0) return;
    if (jfon != jelfon) {
      fault(flag, faults);
      rt::writeFree(kStdout, {" ISSIJVA: ARETE INSTANCIEE -> FOND INCOHERENT"});
      rt::writeFree(kStdout, {"          ARETE,IAJEL,IAJELO= ", e, a.IAJEL, a.IAJELO});
      rt::writeFree(kStdout, {"          JELFON(FROM ISJEL) = ", jelfon});
      rt::writeFree(kStdout, {"        <> JFON(FROM RECFON) = ", jfon});
    }
  } else {
    fault(flag, faults);
    rt::writeFree(kStdout, {" ISSIJVA: ARETE IAJEL DE TYPE ZARBI"});
    rt::writeFree(kStdout, {"          ARETE,IAJEL,ITP= ", e, a.IAJEL, type});
  }
}

// ---- the whole check's own state ----
struct RunState {
  I4 banner = 0;
  char caller[40] = {};
  I4 volume = 0, domain = 0, face = 0, loop = 0, edge = 0, next = 0;
};
RunState run;

void volumeProblem(I4 v, I4 d, I4 f, I4 l, I4 edge) {
  banner(run.banner);
  rt::write(kStdout, "' PB SUR VOLUME : ',I5,' : DOM ',I5,' FAC ',I5,' LOOP ',I5,' ARE ',I5", {v, d, f, l, edge});
}

// Walks the edges of one volume and checks its faces, loops and edges.
void checkVolume(I4 v, I4 mode, I& faults) {
  run.volume = v;
  run.domain = run.face = run.loop = run.edge = run.next = 0;
  const I4 first = wb::vol(v).I4VPR;
  if (!inTable(Entity::DOM, first)) {
    volumeProblem(v, first, 0, 0, 0);
    ++faults;
    return;
  }
  I4 previousFace = 0, previousLoop = 0;
  I8 steps = 0;
  for (;;) {
    if (isblvoc(run.volume, run.domain, run.face, run.loop, run.edge, run.next) != 0) return;
    if (++steps > nbx(Entity::ARE)) {
      volumeProblem(v, run.domain, run.face, run.loop, run.next);
      ++faults;
      rt::write(kStdout, "' ATTENTION, CPU LOOP AU BALAYAGE ISBLVOC:',' SUREMENT DU A UNE ERREUR DECRITE PRECEDEMMENT'");
      return;
    }
    if (run.face < 1) {
      volumeProblem(v, run.domain, run.face, run.loop, run.edge);
      ++faults;
      return;
    }
    if (run.face != previousFace) issijvf(run.banner, mode, run.face, faults);
    previousFace = run.face;
    if (run.loop < 1) {
      volumeProblem(v, run.domain, run.face, run.loop, run.edge);
      ++faults;
      return;
    }
    if (run.loop != previousLoop) checkLoop(run.banner, mode, run.loop, faults);
    previousLoop = run.loop;
    if (run.next < 1) {
      volumeProblem(v, run.domain, run.face, run.loop, run.next);
      ++faults;
      return;
    }
    if (run.next != run.edge) {
      const I4 cutting = inTable(Entity::FAC, run.face) && run.loop == wb::fac(run.face).I4FCOU ? 1 : 0;
      issijva(run.banner, mode, run.next, cutting, faults);
      run.edge = run.next;
    }
  }
}

}  // namespace

extern "C" {

void issijew(I flag) {
  if (flag != 0) return;
  rt::writeFree(kStdout, {"======================================DEBUT ISSIJE"});
  rt::writeFree(kStdout, {"-----------------------ISSIJE : "});
  flag = 1;
}

void issijea(I flag, cI mode, cI edge, cT field, I faults, I4 fieldLength) {
  const I4 e = edge;
  fault(flag, faults);
  if (!isBidon(field, fieldLength))
    rt::write(kStdout, "1X,'ARETE ',I5,' : ',A7,' = 0'", {e, fieldText(field, fieldLength)});
  disarmEdge(e, mode);
}

void issijes(I flag, cI mode, cI vertex, cT field, I faults, I4 fieldLength) {
  const I4 v = vertex;
  fault(flag, faults);
  if (!isBidon(field, fieldLength))
    rt::write(kStdout, "1X,'SOMMET ',I5,' : ',A7,' = 0'", {v, fieldText(field, fieldLength)});
  disarmVertex(v, mode);
}

void issijel(I flag, cI mode, cI loop, cT field, I faults, I4 fieldLength) {
  const I4 l = loop;
  fault(flag, faults);
  if (!isBidon(field, fieldLength))
    rt::write(kStdout, "1X,'LOOP ',I5,' : ',A6,' = 0'", {l, fieldText(field, fieldLength)});
  disarmLoop(l, mode);
}

void issijvs(I flag, cI mode, cI vertex, I faults) {
  const I4 v = vertex;
  if (!inTable(Entity::PNT, v)) return;
  const PntRecord& p = wb::pnt(v);
  if (vertexDeleted(p)) return;
  if (p.I4PARE == 0) {
    reportVertex(flag, mode, v, "I4PARE", faults);
    return;
  }
  if (p.I4PARE > 0) {
    if (p.I4PARE > nbx(Entity::ARE)) {
      banner(flag);
      rt::write(kStdout, "' PB ISOM=',I8,' I4PARE INVALIDE=',I8", {v, p.I4PARE});
    } else if (p.I4PEXT > 0) {
      I4 owner = 0, arc = 0, ier = 0;
      R8 parameter = 0.0;
      if (isgrex(p.I4PEXT, owner, arc, parameter, ier) == 0) {
        const I4 piece = wb::are(p.I4PARE).I4AZM;
        if (owner != piece) {
          banner(flag);
          rt::write(kStdout,
                    piece == 0 ? "' PB ISOM-ZNUL=',I8,' I4AZM(IARE)=',I8,' I4PEXT=',I8,' I4ENZ(I4PEXT)=',I8"
                               : "' PB ISOM-ZGRAVE=',I8,' I4AZM(IARE)=',I8,' I4PEXT=',I8,' I4ENZ(I4PEXT)=',I8",
                    {v, piece, p.I4PEXT, owner});
        }
      }
    }
  }
  if (p.I4PEQU == v) {
    fault(flag, faults);
    rt::write(kStdout, "1X,'SOMMET ',I5,' : EGAL A SON EQUIVALENT'", {v});
  }
  const I4 nAre = nbx(Entity::ARE);
  walkRing(
      v, nbx(Entity::PNT), [](I4 r) { return wb::pnt(r).I4PEQU; },
      [&](I4 m) {
        const I4 a = wb::pnt(m).I4PARE;
        if (a < 1 || a > nAre || wb::are(a).I4ASUI == -1) {
          fault(flag, faults);
          rt::write(kStdout, "1X,'SOMMET ',I5,' : EQUIV ',I5,' DANS LA ',A5,' EFFACEE ',I5", {v, m, "ARETE", a});
          disarmVertex(v, mode);
        }
      },
      [&](I4 m) {
        fault(flag, faults);
        rt::write(kStdout, "1X,'SOMMET ',I5,' : UN EQUIVALENT EST EGAL A ',I5", {v, m});
      },
      [&] {
        fault(flag, faults);
        rt::writeFree(kStdout, {"CPU LOOP EQUIVALENTS DU SOMMET", v});
      });
}

void issijva(I flag, cI mode, cI edge, cI cuttingLoop, I faults) {
  const I4 e = edge;
  const I4 cutting = cuttingLoop;
  // An edge number outside ARE: only the vertices-on-edge check has a line for it.
  if (!inTable(Entity::ARE, e)) {
    issijpr(flag, 0, e, faults);
    return;
  }
  const AreRecord& a = wb::are(e);  // read afresh at every test: a report may disarm it
  const I4 nAre = nbx(Entity::ARE);
  auto singled = [&] { return a.I4AS1 == -1; };
  auto inFace = [&] { return a.I4ANF != -1; };

  if (a.I4ASUI == 0 && cutting == 0 && inFace()) reportEdge(flag, mode, e, "I4SUI", faults);
  if (!singled()) {
    // 3. Required fields.
    if (a.I4ASUI > 0 && inFace()) {
      auto zero = [&](I4 value, std::string_view name) {
        if (value == 0) reportEdge(flag, mode, e, name, faults);
      };
      zero(a.I4AS1, "I4AS1");
      if (cutting == 0) zero(a.I4AJUM, "I4AJUM");
      if (cutting == 0) zero(a.I4APRC, "I4APRC");
      zero(a.I4ANF, "I4ANF");
      zero(a.I4ANL, "I4ANL");
      zero(a.I4AZM, "I4AZM");
      if (cutting == 0) zero(a.I2ASNS, "I2ASNS");
      zero(a.I4AEX1, "I4AEX1");
      zero(a.I4AEX2, "I4AEX2");
    }
  }
  if (!singled()) {
    // 4. The next edge.
    const I4 s = a.I4ASUI;
    if (s > 0 && s <= nAre && inFace()) {
      if (wb::are(s).I4ANL != a.I4ANL) {
        fault(flag, faults);
        rt::write(kStdout, "' ARETE ',I5,' : SUIV DANS UNE AUTRE LOOP'", {e});
      }
      if (a.I4ASUI > 0 && wb::are(s).I4APRC != e) {
        fault(flag, faults);
        rt::write(kStdout, "' ARETE ',I6,' : DIFFERENTE DE LA PRECEDENTE DE SA SUIVANTE'", {e});
        rt::write(kStdout, "' ... AR_SUIV=',I6,'  ET AR_PREC(AR_SUIV)=',I6", {s, wb::are(s).I4APRC});
      }
    }
  }
  if (!singled()) {
    // 5. The previous edge.
    const I4 p = a.I4APRC;
    if (p > 0 && p <= nAre && inFace()) {
      if (wb::are(p).I4ANL != a.I4ANL) {
        fault(flag, faults);
        rt::write(kStdout, "' ARETE ',I5,' : PREC DANS UNE AUTRE LOOP'", {e});
      }
      if (a.I4ASUI >= 1 && wb::are(p).I4ASUI != e) {
        fault(flag, faults);
        rt::write(kStdout, "' ARETE ',I6,' : DIFFERENTE DE LA SUIVANTE DE SA PRECEDENTE'", {e});
        rt::write(kStdout, "' ... AR_PREC=',I6,'  ET AR_SUIV(AR_PREC)=',I6", {p, wb::are(p).I4ASUI});
      }
    }
  }
  if (!singled()) {
    // 6. Twins.
    const I4 j = a.I4AJUM;
    if (a.I4ASUI >= 0 && j > 0 && inFace()) {
      if (j == e) {
        fault(flag, faults);
        rt::write(kStdout, "1X,'ARETE ',I5,' : EGALE A SA JUMELLE'", {e});
      }
      if (j <= nAre && wb::are(j).I4AJUM != e) {
        fault(flag, faults);
        rt::write(kStdout, "1X,'ARETE ',I5,' : JUM DE LA JUM KO'", {e});
      }
      twinRing(flag, mode, e, cutting, faults);
    }
  }
  if (!singled()) {
    // 7. Equivalent edges.
    const I4 q = a.I4AEQU;
    if (a.I4ASUI >= 0 && inFace() && q != 0) {
      if (q == e) {
        fault(flag, faults);
        rt::write(kStdout, "1X,'ARETE ',I5,' : EGALE A SA EQUIV '", {e});
      }
      equivalentRing(flag, mode, e, faults);
    }
  }
  if (!singled()) {
    // 8. The end vertices.
    if (a.I4ASUI >= 0 && inFace()) {
      const I4 first = a.I4AEX1;
      issijvs(flag, mode, first, faults);
      const I4 second = a.I4AEX2;
      issijvs(flag, mode, second, faults);
    }
  }
  issijpr(flag, 0, e, faults);
  modelEdge(flag, e, faults);
}

void issijpr(I flag, cI, cI edge, I faults) {
  const I4 e = edge;
  const I4 nAre = nbx(Entity::ARE);
  const I4 nPnt = nbx(Entity::PNT);
  if (!inTable(Entity::ARE, e)) {
    fault(flag, faults);
    rt::write(kStdout, "' ISSIJPR/ PB VALIDITE:IARE,NBXARE= ',I10,2X,I10", {e, nAre});
    return;
  }
  const AreRecord& a = wb::are(e);
  if (a.I4AS1 == -1 || a.I4ASUI < 0 || a.I4ANF == -1) return;
  const I4 isom1 = a.I4AEX1, isom2 = a.I4AEX2;
  I4 current = a.I4APPR;
  for (I8 k = 1; current != 0; ++k) {
    if (k > nPnt) {
      fault(flag, faults);
      rt::write(kStdout, "' ISSIJPR/ LISTE I4APPR INFINIE: IARE= ',I10", {e});
      return;
    }
    if (current < 0 || current > nPnt) {
      fault(flag, faults);
      rt::write(kStdout, "' ISSIJPR/ PB VALIDITE:IARE,ISOMCUR,NBXPNT= ',I10,1X,I10,1X,I10", {e, current, nPnt});
      return;
    }
    const PntRecord& p = wb::pnt(current);
    if (vertexDeleted(p)) {
      fault(flag, faults);
      rt::write(kStdout, "' ISSIJPR/ SOMMET_FULL EFFACE:IARE,ISOMCUR= ',I10,1X,I10", {e, current});
    }
    if (p.I4PARE != e) {
      fault(flag, faults);
      rt::write(kStdout, "' ISSIJPR/ SOMMET_FULL POSE SUR AUTRE ARETE:','AUTRE_ARETE,IARE,ISOMCUR= ',I10,1X,I10,1X,I10",
                {p.I4PARE, e, current});
    }
    if (current == isom1 || current == isom2) {
      fault(flag, faults);
      rt::write(kStdout, "' ISSIJPR/ SOMMET_FULL=EXTREMITE(IARE):',' IARE,ISOMCUR,ISOM1,ISOM2= ',I10,1X,I10,1X,I10,1X,I10",
                {e, current, isom1, isom2});
    }
    for (I4 k2 = 1; k2 <= nAre; ++k2) {
      if (k2 == e) continue;
      const AreRecord& o = wb::are(k2);
      if (o.I4AEX1 == current || o.I4AEX2 == current) {
        fault(flag, faults);
        rt::write(kStdout,
                  "' ISSIJPR/ SOMMET_FULL=EXTREMITE AUTRE:',' AUTRE_ARETE,IARE,ISOMCUR,ISOM1,ISOM2= ',"
                  "I10,1X,I10,1X,I10,1X,I10,1X,I10",
                  {k2, e, current, o.I4AEX1, o.I4AEX2});
      }
    }
    current = p.I4PSUI;
  }
}

void issijvl(I flag, cI mode, cI loop, I faults) { checkLoop(flag, mode, loop, faults); }

void issijvf(I flag, cI, cI face, I faults) {
  const I4 f = face;
  if (!inTable(Entity::FAC, f)) return;
  const FacRecord& r = wb::fac(f);
  if (faceDeleted(r)) return;
  auto zero = [&](I4 value, std::string_view name) {
    if (value != 0) return;
    fault(flag, faults);
    rt::write(kStdout, "1X,'FACE ',I5,' : ',A6,' = 0'", {f, name});
  };
  zero(r.I4FDOM, "I4FDOM");
  zero(r.I4FLPR, "I4FLPR");
  zero(r.I2FOR, "I2FOR");
  zero(r.I2FNC, "I2FNC");
  const I4 nLoo = nbx(Entity::LOO);
  I4 l = r.I4FLPR;
  for (I8 seen = 0; l != 0; ++seen) {
    if (l < 0 || l > nLoo) {
      fault(flag, faults);
      rt::write(kStdout, "1X,'FACE ',I5,' : CONTIENT LA LOOP ',I5,' EFFACEE'", {f, l});
      return;
    }
    if (seen > I8(nLoo) + 1) {
      fault(flag, faults);
      rt::writeFree(kStdout, {"CPU LOOP SUR LOOP", l});
      return;
    }
    l = wb::loo(l).I4LSUI;
  }
}

void issije(cI level, cI mode, cT caller, I faults, I4 callerLength) {
  const I4 kije = level;
  const I4 action = mode;
  faults = 0;
  run.banner = 0;
  const std::string text = diag::padded(diag::textBefore(caller, callerLength, 40), sizeof run.caller);
  std::memcpy(run.caller, text.data(), sizeof run.caller);

  if (kije == 0 || kije == 10) {
    for (I4 v = 1; v <= nbx(Entity::PNT); ++v) issijvs(run.banner, action, v, faults);
    for (I4 e = 1; e <= nbx(Entity::ARE); ++e) issijva(run.banner, action, e, 0, faults);
    for (I4 l = 1; l <= nbx(Entity::LOO); ++l) issijvl(run.banner, action, l, faults);
    for (I4 f = 1; f <= nbx(Entity::FAC); ++f) issijvf(run.banner, action, f, faults);
  } else {
    for (I4 v = 1; v <= nbx(Entity::VOL); ++v)
      if (wb::vol(v).I4VPR > 0) checkVolume(v, action, faults);
  }

  if (faults > 0) {
    banner(run.banner);
    rt::write(kStdout, "' --------',I8,' KO DANS ISSIJE : ',A40",
              {faults, std::string_view(run.caller, sizeof run.caller)});
    rt::writeFree(kStdout, {"========================================FIN ISSIJE"});
    if (kije > 9) {
      const std::string_view dumpCaller = "DANS ISSIJE;";
      dumtop(31, dumpCaller.data(), static_cast<I4>(dumpCaller.size()));
    }
  }
}

}  // extern "C"
