// Reporting of a Boolean result: the records of one pass, from the model elements written
// for the result against those its work records were loaded from (istsui2), and the
// deletions of the operands' elements that no pass accounted for (istsui3).  Work-zone
// words of model elements carry what has been accounted for from one to the other.

#include <cstdint>

#include "platform/cdb.h"
#include "report/boolreport.h"
#include "report/glue.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

constexpr I4 kEdge = 3;
constexpr I4 kFace = 6;
constexpr I4 kSkin = 13;
constexpr I4 kModelKind = 0;
constexpr I4 kCreationInfo = 11;
constexpr I4 kParentTypes[2] = {kFace, kFace};
constexpr std::int8_t kZoneFlag = 0;

// Mode values.
constexpr I4 kEdgePass = 1;
constexpr I4 kFacePass = 2;
constexpr I4 kEdgeCreations = 4;

// Work-zone words: or-ed into a model face, written over a model edge.
constexpr I4 kFaceKept = 2;
constexpr I4 kFaceChanged = 6;
constexpr I4 kEdgeKept = 3;
constexpr I4 kEdgeNew = 2;
constexpr I4 kEdgeReplaced = 1;

// A routine that fails without a code: an unknown element for a conversion, 256 for the glue.
I4 conversionCode(I4 e) { return e != 0 ? e : ier::kMissingOrWrongType; }
I4 glueCode(I4 e) { return e != 0 ? e : 256; }

// ---- istsui2 ----

class PassReport {
 public:
  PassReport(I4 mode, I4& ier) : mode_(mode), ier_(ier) {}

  I4 volume(I4 v) {
    if (!wb::exists(Entity::VOL, v)) return fail(10, ier::kIndexOutOfRange);
    I4 domain = 0, f = 0;
    for (I4 r = isblvf(v, domain, 0, f); r == 0; r = isblvf(v, domain, f, f)) {
      if ((mode_ & kFacePass) != 0 && face(f) != 0) return 1;
      if ((mode_ & (kEdgePass | kEdgeCreations)) == 0) continue;
      I4 loop = 0, a = 0;
      for (I4 s = isblva(f, loop, 0, a); s == 0; s = isblva(f, loop, a, a))
        if (edge(f, a) != 0) return 1;
    }
    return 0;
  }

 private:
  I4 fail(I4 stage, I4 code) {
    ier_ = code;
    trace::failure(trace::ierHundred(code, stage), "ISTSUI2 ");
    return 1;
  }

  // The element pointer of a model element; false once the failure is traced.
  bool pointerOf(I4 number, I4 stage, I4& pointer) {
    I4 e = 0;
    if (giucnz(number, pointer, e) == 0) return true;
    fail(stage, conversionCode(e));
    return false;
  }

  bool markEdge(I4 number, I4 stage, I4 value) {
    I4 pointer = 0;
    if (!pointerOf(number, stage, pointer)) return false;
    modztr(pointer, kZoneFlag, value);
    return true;
  }

  I4 face(I4 f) {
    const I4 written = wb::fac(f).IFJEL, origin = wb::fac(f).IFJELO;
    if (origin <= 0) return 0;
    I4 pointer = 0, word = 0, e = 0;
    if (!pointerOf(origin, 1, pointer)) return 1;
    lecztr(pointer, word);
    if (written == origin) {
      word |= kFaceKept;
    } else {
      word |= kFaceChanged;
      if (istecu(kModelKind, kFace, origin, 1, &written, 0, e) != 0) return fail(2, glueCode(e));
    }
    modztr(pointer, kZoneFlag, word);
    return 0;
  }

  bool twinSingledOut(I4 a) const {
    const I4 twin = wb::are(a).I4AJUM;
    return wb::exists(Entity::ARE, twin) && wb::are(twin).I4AS1 < 0;
  }

  I4 edge(I4 f, I4 a) {
    const I4 written = wb::are(a).IAJEL, origin = wb::are(a).IAJELO;
    const bool creations = (mode_ & kEdgeCreations) != 0;
    I4 reason = 0, e = 0;
    if (written == origin) {
      if (written == 0) return 0;  // in the model neither before nor after
      if (!markEdge(written, 5, kEdgeKept)) return 1;
    } else if (origin == 0) {
      if (creations && twinSingledOut(a)) reason = 2;
      if (!markEdge(written, 6, kEdgeNew)) return 1;
    } else {
      // A lost edge (nothing written) is a deletion even where a changed one is a creation.
      if (creations && twinSingledOut(a) && wb::are(a).I4AEQU != 0 && written != 0)
        reason = 1;
      else if (istesu(kModelKind, kEdge, written, 1, &origin, 0, e) != 0)
        return fail(3, glueCode(e));
      if (!markEdge(origin, 4, kEdgeReplaced)) return 1;
    }
    return reason != 0 ? creation(f, a, reason) : 0;
  }

  // The created edge is the synonym of the written one, from the face's written model face
  // and, when one is found, a model face of an equivalent edge.
  I4 creation(I4 f, I4 a, I4 reason) {
    I4 parents[2] = {wb::fac(f).IFJEL, 0};
    I4 count = 1, e = 0;
    if (const I4 second = secondParent(a); second != 0) {
      parents[1] = second;
      count = 2;
    } else {
      trace::failure(-a, reason == 1 ? "1_ISTSUI2_ONEFACEADJ;" : "2_ISTSUI2_ONEFACEADJ;");
    }
    I4 pointer = 0, synonym = 0, created = 0;
    if (!pointerOf(wb::are(a).IAJEL, 7, pointer)) return 1;
    if (recsyn(pointer, synonym) != 0 || synonym == 0) synonym = pointer;
    if (giurec(synonym, created, e) != 0) return fail(8, conversionCode(e));
    if (istece(kModelKind, 0, 0, kCreationInfo, 0, kEdge, created, count, kParentTypes, parents, e) != 0)
      return fail(9, glueCode(e));
    return 0;
  }

  // Along the ring of edges equivalent to `a` (ending back at `a` or at a number outside
  // the table), the first non-zero answer of gives(edge, its face).
  template <class F>
  static I4 alongEquivalents(I4 a, F&& gives) {
    const I4 edges = wb::areTable().NBX;
    I4 x = wb::are(a).I4AEQU;
    for (I4 steps = 0; x != a && x >= 1 && x <= edges && steps < edges; ++steps, x = wb::are(x).I4AEQU) {
      const I4 g = wb::are(x).I4ANF;
      if (!wb::exists(Entity::FAC, g)) continue;
      if (const I4 answer = gives(x, wb::fac(g)); answer != 0) return answer;
    }
    return 0;
  }

  // The type of the model element the volume of a face was loaded from; 0 when unknown.
  static I4 loadedType(const FacRecord& g) {
    if (!wb::exists(Entity::DOM, g.I4FDOM)) return 0;
    const I4 v = wb::dom(g.I4FDOM).I4DVO;
    if (!wb::exists(Entity::VOL, v) || wb::vol(v).IVJELO == 0) return 0;
    I4 pointer = 0, e = 0, type = 0, subtype = 0;
    if (giucnz(wb::vol(v).IVJELO, pointer, e) != 0) return 0;
    lectyp(pointer, type, subtype);
    return type;
  }

  // The model face of a face cut along an equivalent edge, else that of a face of an
  // equivalent edge on a volume loaded from a solid (not a skin); 0 when none.  A face
  // without a model face is passed over in both walks.
  static I4 secondParent(I4 a) {
    const I4 cut = alongEquivalents(a, [](I4 x, const FacRecord& g) {
      return g.I4FCOU != 0 && g.I4FCOU == wb::are(x).I4ANL ? g.IFJELO : 0;
    });
    if (cut != 0) return cut;
    return alongEquivalents(a, [](I4, const FacRecord& g) {
      if (g.IFJELO == 0) return 0;
      const I4 type = loadedType(g);
      return type != 0 && type != kSkin ? g.IFJELO : 0;
    });
  }

  const I4 mode_;
  I4& ier_;
};

// ---- istsui3 ----

// Calls visit(component) for each component of an element whose kind word is 0, while it
// answers 0.
template <class F>
I4 eachComponent(I4 pointer, F&& visit) {
  I4 cursor = 0, next = 0, flag = 0, part = 0;
  while (lecpas(pointer, cursor, next, flag, part) == 0 && next > cursor) {
    cursor = next;
    if (flag == 0 && visit(part) != 0) return 1;
  }
  return 0;
}

class OperandReport {
 public:
  OperandReport(bool edges, I4& ier) : edges_(edges), ier_(ier) {}

  I4 list(I4 count, const I4 numbers[]) {
    if (numbers == nullptr) return 0;
    for (I4 i = 0; i < count; ++i) {
      I4 pointer = 0, e = 0;
      if (giucnz(numbers[i], pointer, e) != 0) return fail(7, conversionCode(e));
      const I4 rc = eachComponent(pointer, [this](I4 q) {
        if (unmarked(q) && erased(q, kFace, 3) != 0) return 1;
        if (!edges_) return 0;
        return eachComponent(q, [this](I4 d) { return unmarked(d) ? erased(d, kEdge, 4) : 0; });
      });
      if (rc != 0) return 1;
    }
    return 0;
  }

 private:
  I4 fail(I4 stage, I4 code) {
    ier_ = code;
    trace::failure(trace::stageThousand(stage, code), "ISTSUI3;");
    return 1;
  }

  static bool unmarked(I4 pointer) {
    I4 word = 0;
    lecztr(pointer, word);
    return word == 0;
  }

  I4 erased(I4 pointer, I4 type, I4 stage) {
    I4 number = 0, e = 0;
    if (giurec(pointer, number, e) != 0) return fail(7, conversionCode(e));
    if (istesu(kModelKind, type, 0, 1, &number, 0, e) != 0) return fail(stage, glueCode(e));
    return 0;
  }

  const bool edges_;
  I4& ier_;
};

}  // namespace

extern "C" {

I4 istsui2(cI n, const I4 volumes[], cI mode, I ier) {
  const I4 count = n, m = mode;
  ier = 0;
  if (count < 1 || volumes == nullptr) return 0;
  PassReport report(m, ier);
  for (I4 i = 0; i < count; ++i)
    if (report.volume(volumes[i]) != 0) return 1;
  return 0;
}

I4 istsui3(cI count1, const I4 list1[], cI count2, const I4 list2[], cI mode, I ier) {
  const I4 n1 = count1, n2 = count2, m = mode;
  ier = 0;
  if ((m & kFacePass) == 0) return 0;
  OperandReport report((m & kEdgePass) != 0, ier);
  if (report.list(n1, list1) != 0 || report.list(n2, list2) != 0) return 1;
  ier = 0;
  return 0;
}

}  // extern "C"
