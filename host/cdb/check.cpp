// Test hooks of the element store: models, standards, face boxes, injectors, the
// consistency check and descriptions.

#include <cstring>
#include <map>
#include <sstream>
#include <unordered_map>

#include "cdb/store.h"
#include "core/memory.h"
#include "core/state.h"
#include "host.h"
#include "hosttest.h"

using namespace cdb::store;

namespace {

// Gives tests direct access to the element store: small setters that plant models, standards, face
// boxes and forced failures, and walks that verify and print what the store holds. The public
// hooks run host::ensureInit() before they touch the state. checkStore() goes over the elements
// twice: the first pass checks parts, support, rings and type-dependent zones while counting which
// element names which part, and the second compares those counts with the users recorded on each
// element. Findings come back as text lines that begin with the label built here, so an empty list
// means that no check failed.
std::string name(const Element& e) {
  std::ostringstream o;
  o << "E" << e.number << " (" << pointerOf(e) << ", " << e.type << "/" << e.subtype << ")";
  return o.str();
}

template <class T>
T fieldAt(const Zone& z, std::size_t byte) {
  // A field that would end past the zone's last word reads as zero; z.length counts 8-byte words.
  // The memcpy lets a field lie on any byte.
  T v{};
  if (byte + sizeof(T) <= static_cast<std::size_t>(z.length) * 8) std::memcpy(&v, zoneBytes(z) + byte, sizeof(T));
  return v;
}

// Counts of a loop table / boundary record (16-bit count, then the counts): the total, or -1
// when the record is too short for its own header.
I8 groupTotal(const Zone& z, I4& groups) {
  // Count k sits at byte 2k, so the header fills groups / 4 + 1 words: 3 groups take 8 bytes in
  // one word, 4 groups take 10 bytes and need two.
  groups = fieldAt<I2>(z, 0);
  if (groups < 0 || groups / 4 + 1 > z.length) return -1;
  I8 sum = 0;
  for (I4 k = 1; k <= groups; ++k) sum += fieldAt<I2>(z, 2 * static_cast<std::size_t>(k));
  return sum;
}

// Serves the boundary record of a volume and the skin-sense record in zone 59. A record shorter
// than its header ends the check; otherwise a wrong total and a missing sense area are reported
// independently of each other.
void checkSenseRecord(const Element& e, const Zone& z, const char* what, std::vector<std::string>& out) {
  I4 groups = 0;
  const I8 total = groupTotal(z, groups);
  const I8 parts = static_cast<I8>(e.parts.size());
  if (total < 0) {
    out.push_back(name(e) + ": " + what + " shorter than its header");
    return;
  }
  if (total != parts)
    out.push_back(name(e) + ": " + what + " counts " + std::to_string(total) + " faces, the element has " +
                  std::to_string(parts) + " parts");
  // One byte per counted face follows the header, rounded up to whole words: 2 groups with 9 faces
  // need 1 + 2 = 3 words.
  const I8 expected = groups / 4 + 1 + (total + 7) / 8;
  if (z.length < expected)
    out.push_back(name(e) + ": " + what + " carries no senses (" + std::to_string(z.length) + " words, " +
                  std::to_string(expected) + " expected)");
}

void checkVelDescriptor(const Element& e, const Zone& z, std::vector<std::string>& out) {
  // The block count is the second 16-bit field of the first word. The blocks themselves start at
  // word 6 and each gives the step to the next one.
  const I4 blocks = fieldAt<I2>(z, 2);
  const I8 parts = static_cast<I8>(e.parts.size());
  std::size_t word = 6;  // from 1
  I8 faces = 0;
  for (I4 b = 0; b < blocks; ++b) {
    // The block's head word and the word after it must both lie inside the zone before the head is
    // read.
    if (static_cast<I8>(word) + 1 > z.length) {
      out.push_back(name(e) + ": volume descriptor shorter than its blocks");
      return;
    }
    const I4 step = fieldAt<I2>(z, (word - 1) * 8);
    const I4 k = fieldAt<I2>(z, (word - 1) * 8 + 2);
    for (I4 j = 0; j < k; ++j) {
      // Positions are 32-bit and begin two words after the head: for the block at word 6 the first
      // is at byte 56. A position past the zone's end reads as 0 and is therefore reported as out
      // of range.
      const I4 position = fieldAt<I4>(z, (word + 1) * 8 + 4 * static_cast<std::size_t>(j));
      if (position < 1 || position > parts)
        out.push_back(name(e) + ": volume descriptor names face position " + std::to_string(position));
    }
    faces += k;
    // A step below 2 would not get past the block's first two words, and a step of 0 would read
    // the same block again. The walk ends here, without comparing the face total.
    if (step < 2) {
      out.push_back(name(e) + ": volume descriptor block of step " + std::to_string(step));
      return;
    }
    word += static_cast<std::size_t>(step);
  }
  if (faces != parts)
    out.push_back(name(e) + ": volume descriptor lists " + std::to_string(faces) + " faces, the element has " +
                  std::to_string(parts) + " parts");
}

// Answers 0 both for an element that is not live and for one without a support; checkStore()
// reports the two alike.
I4 edgeSupport(I4 pointer) {
  const Element* e = live(pointer);
  return e ? e->support : 0;
}

}  // namespace

namespace hosttest {

void setCurrentModel(I4 model) {
  host::ensureInit();
  host::setCurrentModel(model);
}

void setSecondModel(I4 model) {
  host::ensureInit();
  setSecondModelWord(model);
}

I4 currentModel() {
  host::ensureInit();
  return host::currentModel();
}

I4 secondModel() {
  host::ensureInit();
  return secondModelWord();
}

I4 standardsElement() {
  host::ensureInit();
  return standardsWord();
}

// The element becomes its own model, which can only be recorded once define() has returned its
// pointer. If no live element results, the setup is skipped and define()'s answer is returned as
// it is.
I4 newModel(I4 subtype) {
  host::ensureInit();
  cdb::NewElement m;
  m.type = 0;
  m.subtype = subtype;
  DefineOptions options;
  options.countDefinition = false;
  options.admit = false;
  I4 ier = 0;
  const I4 p = define(m, ier, options);
  if (Element* e = live(p)) {
    // recfan() and deffan() accept an element as a model only when isModel is set.
    e->model = p;
    e->isModel = true;
  }
  return p;
}

void setGeometryModel(I4 model, I4 geometryModel) {
  host::ensureInit();
  if (Element* e = live(model)) e->geometryModel = geometryModel;
}

void setStandards(std::uint64_t word1, std::uint64_t word2) {
  host::ensureInit();
  // The element named by the standards word comes first; the store's own standards element is the
  // fallback when that word names nothing live. If neither is live, nothing is written.
  I4 p = standardsWord();
  if (!live(p)) p = state().standards;
  if (Element* e = live(p)) {
    const std::uint64_t words[2] = {word1, word2};
    I4 address = 0;
    writeZone(*e, 46, 2, words, address, false);
  }
}

void setFaceBoxes(I4 face, const std::array<R8, 6>& xyz, const std::array<I4, 4>& cells,
                  const std::array<R8, 4>& fractions) {
  host::ensureInit();
  Element* e = live(face);
  if (!e) return;
  // The mark fills the first four bytes of word 1, and the six values, narrowed to R4, fill words
  // 2 to 4: 6 * 4 = 24 bytes.
  std::uint64_t box[4] = {};
  const I4 mark = 1;
  std::memcpy(&box[0], &mark, 4);
  for (int k = 0; k < 6; ++k) {
    const R4 v = static_cast<R4>(xyz[static_cast<std::size_t>(k)]);
    std::memcpy(reinterpret_cast<std::byte*>(&box[1]) + 4 * k, &v, 4);
  }
  // After the mark in word 1, the four cells share word 2 as 16-bit integers and each fraction
  // takes a word of its own, 3 to 6. The cells are cast to I2, so they must fit that range.
  std::uint64_t uv[6] = {};
  std::memcpy(&uv[0], &mark, 4);
  for (int k = 0; k < 4; ++k) {
    const I2 c = static_cast<I2>(cells[static_cast<std::size_t>(k)]);
    std::memcpy(reinterpret_cast<std::byte*>(&uv[1]) + 2 * k, &c, 2);
    std::memcpy(&uv[2 + k], &fractions[static_cast<std::size_t>(k)], 8);
  }
  I4 address = 0;
  writeZone(*e, 180, 4, box, address, false);
  writeZone(*e, 181, 6, uv, address, false);
}

// The request count restarts together with the limit, so definitions asked for earlier do not
// count towards n. A negative n is stored as 0.
void refuseDefinitions(I4 n) {
  host::ensureInit();
  state().refuseDefinitionAt = n < 0 ? 0 : n;
  state().definitionRequests = 0;
}

// The next n calls of place() and placet() together fail with kMemory, since reserve() lowers this
// one counter at each refusal. Zero or less ends the failures.
void failPlace(I4 n) {
  host::ensureInit();
  state().placeFailures = n < 0 ? 0 : n;
}

// modpos() refuses an unmarkable element with kUnknown, the same code it gives for one that is not
// live.
void setUnmarkable(I4 element, bool unmarkable) {
  host::ensureInit();
  if (Element* e = live(element)) e->unmarkable = unmarkable;
}

void setGhostMode(bool on) {
  host::ensureInit();
  state().ghostMode = on;
}

void setGiutws(I4 stateWord, I4 flag) {
  host::ensureInit();
  state().giutwsState = stateWord;
  state().giutwsFlag = flag;
}

std::vector<std::string> checkStore() {
  host::ensureInit();
  std::vector<std::string> out;
  Store& s = state();
  std::unordered_map<I4, std::map<I4, int>> expectedUsers;  // part -> user -> occurrences
  for (Element& e : s.elements) {
    // Number 0 means that the slot holds no element.
    if (e.number == 0) continue;
    const I4 self = pointerOf(e);
    if (e.erased) {
      if (!e.parts.empty() || !e.rings.empty() || !e.zones.empty() || !e.users.empty())
        out.push_back(name(e) + ": erased element keeps parts, users, rings or zones");
      continue;
    }
    // Occurrences are counted, not just names: an element that lists the same part twice must
    // appear twice among that part's users. A part that is not live is reported and left out of
    // the counts.
    for (std::size_t k = 0; k < e.parts.size(); ++k) {
      const I4 p = e.parts[k].pointer;
      if (!live(p))
        out.push_back(name(e) + ": part " + std::to_string(k + 1) + " (" + std::to_string(p) + ") is not live");
      else
        ++expectedUsers[p][self];
    }
    if (e.support != 0) {
      if (!live(e.support)) out.push_back(name(e) + ": support " + std::to_string(e.support) + " is not live");
      // The support has to be one of the element's own parts, so the part counts already cover its
      // use and it needs no user entry of its own.
      bool among = false;
      for (const cdb::Part& q : e.parts) among = among || q.pointer == e.support;
      if (!among) out.push_back(name(e) + ": support is not among the parts");
    }
    for (const RingLink& r : e.rings) {
      const std::string ring = "ring " + std::to_string(r.link);
      Element* next = live(r.next);
      Element* prev = live(r.prev);
      RingLink* rn = next ? ringOf(*next, r.link) : nullptr;
      RingLink* rp = prev ? ringOf(*prev, r.link) : nullptr;
      // A ring has at least two members. With exactly two, next and prev both name the other one;
      // an element on its own should carry no link.
      if (r.next == self || r.prev == self) out.push_back(name(e) + ": " + ring + " of one member");
      if (!rn || !rp) {
        out.push_back(name(e) + ": " + ring + " has a neighbour that is not live or not on the ring");
        continue;
      }
      // Both neighbours must point back at this element and carry the same ring id, because a
      // shared link number alone does not prove that they are on one ring.
      if (rn->prev != self || rp->next != self) out.push_back(name(e) + ": " + ring + " is not doubly linked");
      if (rn->id != r.id || rp->id != r.id) out.push_back(name(e) + ": " + ring + " mixes two rings");
      // The walk follows next until it meets this element again. The step limit stops it when the
      // chain closes elsewhere, as in A to B to C and back to B, which never returns to A.
      std::size_t steps = 0;
      I4 c = r.next;
      while (c != self && steps <= s.elements.size()) {
        Element* ce = live(c);
        RingLink* rc = ce ? ringOf(*ce, r.link) : nullptr;
        if (!rc) break;
        c = rc->next;
        ++steps;
      }
      if (c != self) out.push_back(name(e) + ": " + ring + " is not circular");
    }
    const I4 t = resolvedType(e);
    // What zone 2 must hold depends on the resolved type: a loop table for 6, a boundary record
    // for 7, a volume descriptor for 253 and 254 of subtype 0. For 249 only its presence is
    // checked.
    Zone* z2 = findZone(e, 2);
    if (t == 6) {
      // A table too short for its header gives a total of -1, which equals no part count, so it is
      // reported by the same comparison.
      I4 loops = 0;
      if (!z2) {
        out.push_back(name(e) + ": face without a loop table");
      } else if (const I8 total = groupTotal(*z2, loops); total != static_cast<I8>(e.parts.size())) {
        out.push_back(name(e) + ": loop table counts " + std::to_string(total) + " edges, the face has " +
                      std::to_string(e.parts.size()) + " parts");
      }
      // The first edge that has a support sets the one the others must share. Edges without one
      // are reported and passed over; the first mismatch ends the loop, so a face gives at most
      // one such line.
      I4 support = 0;
      for (const cdb::Part& q : e.parts) {
        const I4 qs = edgeSupport(q.pointer);
        if (qs == 0) {
          out.push_back(name(e) + ": edge " + std::to_string(q.pointer) + " has no support");
        } else if (support == 0) {
          support = qs;
        } else if (qs != support) {
          out.push_back(name(e) + ": edges on different supports");
          break;
        }
      }
    } else if (t == 7) {
      if (!z2)
        out.push_back(name(e) + ": volume without a boundary record");
      else
        checkSenseRecord(e, *z2, "boundary record", out);
    } else if (t == 13) {
      const Zone* z31 = findZone(e, 31);
      // One word, then half a word per part, rounded up: 3 parts need 1 + 2 = 3 words. The length
      // must match exactly, whereas a sense record may be longer than expected.
      const I8 expected = 1 + (static_cast<I8>(e.parts.size()) + 1) / 2;
      if (!z31)
        out.push_back(name(e) + ": skin without an orientation zone");
      else if (z31->length != expected)
        out.push_back(name(e) + ": orientation zone of " + std::to_string(z31->length) + " words, " +
                      std::to_string(expected) + " expected");
    } else if ((t == 254 || t == 253) && e.subtype == 0) {
      if (!z2)
        out.push_back(name(e) + ": VEL without a volume descriptor");
      else
        checkVelDescriptor(e, *z2, out);
      if (const Zone* z59 = findZone(e, 59))
        checkSenseRecord(e, *z59, "skin-sense record", out);
      else
        out.push_back(name(e) + ": VEL without a skin-sense record");
    } else if (t == 249) {
      if (!findZone(e, 2) || !findZone(e, 3)) out.push_back(name(e) + ": edge without zones 2 and 3");
      if (e.support == 0) out.push_back(name(e) + ": edge without a support");
    }
  }
  // This needs a pass of its own, since expectedUsers is complete only when the parts of all live
  // elements have been counted.
  for (Element& e : s.elements) {
    if (e.number == 0 || e.erased) continue;
    // Comparing maps of user to occurrences makes the order of the users irrelevant while repeats
    // still count. A part that nobody names is compared with an empty map, so it must have no
    // users.
    std::map<I4, int> actual;
    for (I4 u : e.users) {
      if (!live(u)) out.push_back(name(e) + ": user " + std::to_string(u) + " is not live");
      ++actual[u];
    }
    auto it = expectedUsers.find(pointerOf(e));
    const std::map<I4, int> none;
    if (actual != (it == expectedUsers.end() ? none : it->second))
      out.push_back(name(e) + ": users do not match the parts that name it");
  }
  return out;
}

// A negative type counts the live elements of all types. Otherwise the stored type is compared,
// not the resolved one that checkStore() goes by.
std::size_t liveCount(I4 type) {
  host::ensureInit();
  std::size_t n = 0;
  for (const Element& e : state().elements)
    n += e.number != 0 && !e.erased && (type < 0 || e.type == type);
  return n;
}

std::size_t temporaryCount() {
  host::ensureInit();
  std::size_t n = 0;
  for (const Element& e : state().elements) n += e.number != 0 && !e.erased && e.temporary;
  return n;
}

std::size_t liveZoneCount() {
  host::ensureInit();
  return host::mem::countLive(host::mem::Use::Zone);
}

// Looks the element up with record() instead of live(), so an erased one can still be described;
// it gets just its label and the word erased.
std::string describe(I4 element) {
  host::ensureInit();
  Element* e = record(element);
  if (!e || e->number == 0) return "no element " + std::to_string(element);
  std::ostringstream o;
  o << name(*e);
  if (e->erased) {
    o << " erased";
    return o.str();
  }
  o << " model " << e->model << " parts [";
  // The kind follows the pointer only when it is not 0: part 501 of kind 2 and part 502 of kind 0
  // print as 501:2 502.
  for (std::size_t k = 0; k < e->parts.size(); ++k)
    o << (k ? " " : "") << e->parts[k].pointer << (e->parts[k].kind ? std::string(":").append(std::to_string(e->parts[k].kind)) : std::string());
  o << "] users " << e->users.size();
  if (e->support) o << " support " << e->support;
  o << " rings [";
  for (std::size_t k = 0; k < e->rings.size(); ++k) {
    o << (k ? " " : "") << e->rings[k].link << ":";
    const std::vector<I4> members = ringMembers(e->rings[k].link, element);
    for (std::size_t m = 1; m < members.size(); ++m) o << (m > 1 ? "," : "") << members[m];
  }
  o << "] zones [";
  // A zone prints as number, length in words and address: zone 2 of 5 words at address 840 reads
  // 2:5w@840.
  for (std::size_t k = 0; k < e->zones.size(); ++k)
    o << (k ? " " : "") << e->zones[k].number << ":" << e->zones[k].length << "w@" << e->zones[k].address;
  o << "] work " << e->work;
  if (e->temporary) o << " temporary";
  if (e->overlay) o << " overlay";
  if (e->ghost) o << " ghost";
  if (e->eraseMark) o << " erase-marked";
  return o.str();
}

}  // namespace hosttest
