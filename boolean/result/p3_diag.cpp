// The failure diagnostic of phases 3 and 4 (iss361): every seam chain of the skins (the
// edges of one equivalence ring, from a boundary edge) followed once, told false (its ring
// holds no skin of the other operand) or real, and either shown (mode 1) or made into model
// edges handed to the operation's failure record, false seams first (mode 0).  Beside it the
// dump of the phase-3 tables (iss3d1, called by no routine) and the display hook (iss3d2).
//
// Reuses IAZT as the visited mark; descriptor 6 collects the model edges of real seams and
// descriptor 7 those of false seams.

#include <cstring>
#include <string>

#include "boolean/result/p3_tables.h"
#include "boolean/result/result.h"
#include "booltools/booltools.h"
#include "platform/cdb.h"
#include "platform/maths.h"
#include "platform/rt.h"
#include "platform/sysserv.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"

namespace {

using namespace p3;

// A mode other than these two still marks the chains and fills both lists, but neither shows them
// nor hands them to the failure record.
constexpr I4 kShow = 1, kRecord = 0;
constexpr I4 kColour1 = 95, kColour2 = 110;
constexpr I4 kInline = 50;
// The three labels are padded to the same 18 characters, the length passed with them to isdvzto; a
// changed text must keep that length.
constexpr char kErased[] = "EFFACEE           ";
constexpr char kCutting[] = "DANS LOOP COUPANTE";
constexpr char kBlank[] = "                  ";
constexpr I4 kLabel = 18;

// An edge without a twin gets kCutting in both branches, so the -1 test matters only for an edge
// with a twin, which is then labelled erased.
const char* labelOf(I4 x) {
  const AreRecord& a = wb::are(x);
  const bool twin = a.I4AJUM > 0;
  if (a.I4AS1 == -1 || a.I4ASUI == -1) return twin ? kErased : kCutting;
  return twin ? kBlank : kCutting;
}

// A list of model edge numbers in one descriptor, grown by the number of ARE records.
bool append(WorkArea& list, I4 value) {
  // With a capacity of 100 and 1000 ARE records the next capacity is 602; a start from 0 also
  // gives a capacity above zero.
  return appendItem(list, value, [](I4 capacity) { return (2 * capacity + wb::areTable().NBX + 2) / 2 + 1; });
}
I4 entryOf(const WorkArea& list, I4 k) { return listItem(list, k); }

void line(std::initializer_list<rt::V> items) { rt::writeFree(6, items); }

}  // namespace

extern "C" {

// Only a refused allocation sets errorWord. A seam edge that cannot be made into a model edge is
// traced and left out, and the walk goes on.
void iss361(WorkAreaBlock& block, cI skinCount, cI mode, cI, I errorWord) {
  errorWord = 0;
  Tables t(block);
  I4 step = 0;
  if (mode == kShow)
    for (I4 k = 1; k <= skinCount; ++k) {
      const I4 op = operandOf(t.skin(k));
      forEachSkinFace(t, k, [&](I4 f) {
        const I4 cut = wb::fac(f).I4FCOU;
        // A face without an existing cutting loop, or whose loop has I4LAPR 0, is neither
        // displayed nor listed.
        if (!wb::exists(Entity::LOO, cut) || wb::loo(cut).I4LAPR == 0) return true;
        if (isdfak(f, op == 1 ? kColour1 : kColour2) != 0) trace::failure(f, "AFFI_FAC_KO;");
        line({" FACE", f, "OPERANDE", op, "PEAU", k, "COUPANTE", wb::loo(cut).I4LAPR});
        return true;
      });
    }
  for (I4 k = 1; k <= skinCount; ++k)
    forEachBoundaryEdge(t, k, [&](I4 e) {
      // The whole rings are cleared before a mark is set, because IAZT may still hold pair
      // numbers: a pairing with edge 1 would read as visited. The pairing of these edges is lost
      // from here on.
      wb::are(e).IAZT = 0;
      forEachRingEdge(e, [](I4 x) {
        wb::are(x).IAZT = 0;
        return true;
      });
      return true;
    });
  WorkArea& real = block(kWorkList);
  WorkArea& falseSeams = block(FalseSeamEdgeList::descriptor);
  real.count = 0;
  falseSeams.count = 0;
  for (I4 k = 1; k <= skinCount && step == 0; ++k) {
    const I4 own = operandOf(t.skin(k));
    forEachBoundaryEdge(t, k, [&](I4 e) {
      // This edge belongs to a ring already followed from another boundary edge; without the test
      // the same seam would be reported once per boundary edge on it.
      if (wb::are(e).IAZT == 1) return true;
      I4 length = 0;
      bool other = false;
      auto visit = [&](I4 x) {
        wb::are(x).IAZT = 1;
        ++length;
        const I4 s = t.edge(x).skin;
        // Ring edges with no skin have no operand and do not make a seam real.
        if (s > 0 && operandOf(t.skin(s)) != own) other = true;
        return true;
      };
      // The starting edge is visited by itself before its ring, so length counts it too.
      visit(e);
      forEachRingEdge(e, visit);
      if (mode == kShow) {
        line({" NOUVELLE CHAINE--------------------"});
        auto show = [&](I4 x) {
          const I4 s = t.edge(x).skin;
          const AreRecord& a = wb::are(x);
          line({" ", x, s, operandOf(t.skin(s)), t.skin(s).keep, a.I4ANF, a.I4ANL, labelOf(x)});
          if (isdvzto(&x, labelOf(x), kLabel) != 0) trace::failure(x, "AFFI_ARE_KO;");
          return true;
        };
        show(e);
        forEachRingEdge(e, show);
        line({" -------LONG =", length});
        if (!other) line({" CHAINE KO"});
        return true;
      }
      // One model edge, made from the starting edge, stands for the whole chain.
      I4 number = 0, ier = 0, pointer = 0;
      if (istcr1(e, number, ier) != 0 || ier != 0 || giucnz(number, pointer, ier) != 0) {
        trace::failure(e, "AFFI_ARE_KO;");
        return true;
      }
      // A refusal sets step, which ends the outer loop over the skins as the return value ends
      // this walk.
      if (!append(other ? real : falseSeams, number)) {
        errorWord = ier::kAllocationRefused;
        step = 4;
        return false;
      }
      return true;
    });
  }
  if (mode == kShow) {
    msgnet();
    msgl2("CICATRICE;", 10);
  } else if (step == 0 && mode == kRecord) {
    // Both counts go to isterw1, which needs them to tell the two parts of the list apart: with 2
    // false and 3 real seams, entries 1 and 2 are false, 3 to 5 real.
    const I4 n = real.count + falseSeams.count;
    I4 fixed[kInline];
    work::Words list(fixed, kInline);
    if (!list.reserve(n)) {
      errorWord = ier::kAllocationRefused;
      step = 5;
    } else {
      for (I4 k = 1; k <= falseSeams.count; ++k) list(k) = entryOf(falseSeams, k);
      for (I4 k = 1; k <= real.count; ++k) list(falseSeams.count + k) = entryOf(real, k);
      I4 e = 0;
      isterw1(1, falseSeams.count, real.count, list.data(), 0, e);
    }
  }
  if (step != 0) trace::failure(trace::stepHundred(step, errorWord), "ISS361;");
}

// The texts come with separate lengths and need no end mark. The title is cut to 8 characters and
// the switches to 5, and a negative length counts as empty. Switches "10100" print the edges and
// the skins.
void iss3d1(cT name, WorkAreaBlock& block, cT switches, cI count1, cI count2, cI superCount, cI skinCount,
            I4 nameLength, I4 switchesLength) {
  Tables t(block);
  const std::string title(name, std::size_t(nameLength < 8 ? (nameLength > 0 ? nameLength : 0) : 8));
  const std::string chosen(switches, std::size_t(switchesLength > 0 ? (switchesLength < 5 ? switchesLength : 5) : 0));
  auto on = [&](std::size_t k) { return k < chosen.size() && chosen[k] == '1'; };
  line({std::string(" ").append(45, '-')});
  line({std::string(" DUMP DANS ").append(title).append(" ").append(18, '-')});
  if (on(0)) {
    line({" ARETES :"});
    // Bounded by both counts, since the phase table is sized with more room than there are ARE
    // records and may not match them.
    for (I4 a = 1; a <= t.edgeCount() && a <= wb::areTable().NBX; ++a)
      line({" ", a, t.edge(a).skin, t.edge(a).next, I4(wb::are(a).I2AZT)});
  }
  if (on(1)) {
    line({" FACES :"});
    for (I4 f = 1; f <= t.faceCount() && f <= wb::facTable().NBX; ++f) line({" ", f, t.face(f).next, t.face(f).partner});
  }
  if (on(2)) {
    line({" PEAUX :"});
    for (I4 k = 1; k <= skinCount; ++k) {
      const Skin& s = t.skin(k);
      line({" ", k, s.superSkin, s.nextInSuper, s.side, s.firstFace, s.firstEdge, s.state, s.position, s.flag,
            s.forced, s.keep});
      std::string faces = "  FACES:", edges = "  ARETES:";
      forEachSkinFace(t, k, [&](I4 f) {
        faces.append(" ").append(std::to_string(f));
        return true;
      });
      forEachBoundaryEdge(t, k, [&](I4 e) {
        edges.append(" ").append(std::to_string(e));
        return true;
      });
      line({faces});
      line({edges});
    }
  }
  if (on(3)) {
    line({" SUPER PEAUX :"});
    for (I4 s = 1; s <= superCount; ++s) {
      std::string members;
      forEachSuperMember(t, s, [&](I4 k) {
        members.append(" ").append(std::to_string(k));
        return true;
      });
      line({" ", s, t.super(s).firstSkin, t.super(s).kind, members});
    }
  }
  if (on(4)) {
    line({" POSITIONNEMENTS :"});
    for (I4 k = 1; k <= skinCount; ++k) {
      // Positions are stored one row per volume, operand 1 volumes first, and a skin shows only
      // the rows of the other operand. With 2 and 3 volumes and 10 skins, skin 4 of operand 1
      // reads entries 24, 34 and 44; skin 7 of operand 2 reads 7 and 17.
      const bool first = operandOf(t.skin(k)) == 1;
      const I4 from = first ? count1 : 0, rows = first ? count2 : count1;
      std::string row;
      for (I4 r = 0; r < rows; ++r) row.append(" ").append(std::to_string(t.position(I8(from + r) * skinCount + k)));
      line({" ", k, row});
    }
  }
  line({std::string(" ").append(22, '-').append(" FIN DUMP DANS ").append(title)});
  line({std::string(" ").append(45, '-')});
}

// Draws nothing: it zeroes words 1 to 3 of the descriptor when word 0 is zero, and accepts a null
// descriptor.
void iss3d2(cT, WorkAreaBlock&, cI, cI, cI, cI, cI, I4* displayDescriptor, cI) {
  if (displayDescriptor != nullptr && displayDescriptor[0] == 0)
    for (int k = 1; k <= 3; ++k) displayDescriptor[k] = 0;
}

}  // extern "C"
