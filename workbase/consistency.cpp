// Quick consistency check of the work data base: counts within capacities, every link
// within the count of the table it points into, the piece of each edge on the edge's
// support, and on request the link checker.  It changes nothing.

#include <string>
#include <string_view>

#include "platform/sysserv.h"
#include "shared/trace.h"
#include "workbase/diaginternal.h"
#include "workbase/diagnostics.h"
#include "workbase/state.h"
#include "workbase/workbase.h"

namespace {

using diag::kStdout;

constexpr I4 kLinkBeyondTable = 228;
constexpr I4 kSubCheckerFaults = 34;
constexpr I4 kSubOtherSupport = 35;

void traceText(I4 code, std::string_view text) { trace::failure(code, text); }

I4 nbx(Entity e) { return wb::table(e).NBX; }

// The first sub-code of a record whose link exceeds its table's count (0: none).
struct Link {
  I4 value;
  Entity target;
  I4 subCode;
};
I4 firstBeyond(std::initializer_list<Link> links) {
  for (const Link& l : links)
    if (l.value > nbx(l.target)) return l.subCode;
  return 0;
}

// Sub-code of the first inconsistent record and its number (sub-code 0: none).
struct Finding {
  I4 subCode = 0;
  I4 record = 0;
};

Finding checkEdges() {
  for (I4 k = 1; k <= nbx(Entity::ARE); ++k) {
    const AreRecord& a = wb::are(k);
    const I4 sub = firstBeyond({{a.I4AS1, Entity::FON, 9},
                                {a.I4AJUM, Entity::ARE, 10},
                                {a.I4APRC, Entity::ARE, 11},
                                {a.I4ASUI, Entity::ARE, 12},
                                {a.I4ANF, Entity::FAC, 13},
                                {a.I4ANL, Entity::LOO, 14},
                                {a.I4AEX1, Entity::PNT, 15},
                                {a.I4AEX2, Entity::PNT, 16},
                                {a.I4APPR, Entity::PNT, 17},
                                {a.I4AEQU, Entity::ARE, 18}});
    if (sub != 0) return {sub, k};
    if (a.I4ASUI > 0 && a.I4AS1 > 0 && a.I4AZM != 0) {
      I4 position = 0, support = 0, ier = 0;
      EdgeArcRange stretch{};
      if (isglcz(a.I4AZM, -1, -2, position, stretch, support, ier) == 0) {
        const I4 jel = wb::fon(a.I4AS1).ISJEL;
        if (jel != support) {
          rt::write(kStdout, "' ISKBDD: JFON1 <> JFON2 ',2I8", {jel, support});
          return {kSubOtherSupport, k};
        }
      } else {
        traceText(-k, "ISKBDD_Z_PB_ISGLCZ;");
      }
    }
  }
  return {};
}

Finding checkRecords() {
  for (I4 k = 1; k <= nbx(Entity::FON); ++k)
    if (I4 sub = firstBeyond({{wb::fon(k).I4SEQU, Entity::FON, 8}})) return {sub, k};
  if (Finding f = checkEdges(); f.subCode != 0) return f;
  for (I4 k = 1; k <= nbx(Entity::PNT); ++k) {
    const PntRecord& p = wb::pnt(k);
    if (I4 sub = firstBeyond({{p.I4PARE, Entity::ARE, 19}, {p.I4PEQU, Entity::PNT, 20}, {p.I4PSUI, Entity::PNT, 21}}))
      return {sub, k};
  }
  for (I4 k = 1; k <= nbx(Entity::FAC); ++k) {
    const FacRecord& f = wb::fac(k);
    if (I4 sub = firstBeyond({{f.I4FDOM, Entity::DOM, 22},
                              {f.I4FSUI, Entity::FAC, 23},
                              {f.I4FLPR, Entity::LOO, 24},
                              {f.I4FEQU, Entity::FAC, 25},
                              {f.I4FCOU, Entity::LOO, 26}}))
      return {sub, k};
  }
  for (I4 k = 1; k <= nbx(Entity::LOO); ++k) {
    const LooRecord& l = wb::loo(k);
    if (I4 sub = firstBeyond({{l.I4LNF, Entity::FAC, 27}, {l.I4LSUI, Entity::LOO, 28}, {l.I4LAPR, Entity::ARE, 29}}))
      return {sub, k};
  }
  for (I4 k = 1; k <= nbx(Entity::DOM); ++k) {
    const DomRecord& d = wb::dom(k);
    if (I4 sub = firstBeyond({{d.I4DVO, Entity::VOL, 30}, {d.I4DFPR, Entity::FAC, 31}, {d.I4DSUI, Entity::DOM, 32}}))
      return {sub, k};
  }
  for (I4 k = 1; k <= nbx(Entity::VOL); ++k)
    if (I4 sub = firstBeyond({{wb::vol(k).I4VPR, Entity::DOM, 33}})) return {sub, k};
  return {};
}

I4 fail(I4 subCode, I ier) {
  ier = subCode >= kSubCheckerFaults ? ier::kIndexOutOfRange : kLinkBeyondTable;
  trace::failure(trace::stepHundred(subCode, ier), "ISKBDD  ");
  return 1;
}

}  // namespace

extern "C" {

I4 iskbdd(cI severity, I ier) {
  ier = 0;
  const I4 isever = severity;
  const I4 kunite = isever % 10;
  const I4 kdizaine = (isever / 10) % 10;
  const I4 kije = (isever / 100) % 100;
  rt::write(kStdout, "' ISKBDD: ISEVER,KUNITE,KDIZAINE,KIJE=',4I10", {isever, kunite, kdizaine, kije});
  traceText(-8888, "ISKBDD_APPELANT;");

  if (kunite == 3) {
    altver();
    rt::write(kStdout, "' ISKBDD: ALTVER OK'");
  }
  if (kunite >= 2) {
    const std::string_view entry = "ISKBDD_ENTREE;";
    alleta(entry.data(), static_cast<I4>(entry.size()));
  }
  static constexpr std::string_view kNames[kEntityCount] = {"FON", "ARE", "PNT", "FAC", "LOO", "DOM", "VOL"};
  if (kunite >= 1) {
    for (I4 t = 1; t <= kEntityCount; ++t) {
      const std::string_view n = kNames[t - 1];
      const std::string label = " ISKBDD: JIT" + std::string(n) + ",IRX" + std::string(n) + ",ILM" + std::string(n) +
                                ",NBX" + std::string(n);
      const TableDescriptor& d = wb::table(static_cast<Entity>(t));
      rt::writeFree(kStdout, {label, d.JIT, d.IRX, d.ILM, d.NBX});
    }
  }

  for (I4 t = 1; t <= kEntityCount; ++t) {
    const TableDescriptor& d = wb::table(static_cast<Entity>(t));
    if (d.NBX < 0 || d.NBX > d.ILM) return fail(t, ier);
  }

  if (const Finding f = checkRecords(); f.subCode != 0) {
    rt::write(kStdout, "' ISKBDD: PB MIT K,ICODE=',2I8", {f.record, f.subCode});
    return fail(f.subCode, ier);
  }

  if (kdizaine == 1) {
    I4 faults = 0;
    const std::string_view caller = "ISKBDD-VERIF;";
    issije(kije, 0, caller.data(), faults, static_cast<I4>(caller.size()));
    rt::write(kStdout, "' ISKBDD: KIJE,NBKO(ISSIJE)=',2I10", {kije, faults});
    if (faults != 0) return fail(kSubCheckerFaults, ier);
  }
  return 0;
}

}  // extern "C"
