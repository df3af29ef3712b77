// Connected components: of the package's graphs (cpcnx1, ygicnb, ygicsc) and of node lists
// given as link records (flafc3).

#include <algorithm>

#include "elements/graph.h"
#include "elements/graph_internal.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"

namespace {

using namespace graph;

constexpr I4 kFixedWords = 100;  // graphs up to this size are walked without allocation

// n 4-byte words: the fixed area for n up to 100, else a work table relative to `data`
// (its handle in `handle`).  nullptr when the table is refused.
I4* words(I4* fixed, I4 n, I4& handle) {
  if (n <= kFixedWords) return fixed;
  I4 position = 0;
  std::byte* base = blk::data().base;
  if (altes(base, 2, n, position, handle) != 0) return nullptr;
  return &blk::tableItem<I4>(base, position, 1);
}

// Pushes a vertex on a result stack; the stage of a status 1 or 2 answer, else 0.
I4 push(I4 stack, I4 vertex, I4 stageStatus1) {
  I4 status = 0;
  if (empile(stack, &vertex, status) == 0 && status == 0) return 0;
  return status == 2 ? stageStatus1 + 1 : stageStatus1;
}

bool endOfNeighbours(I4 code) {
  return code == kNoKthNeighbour || code == kEndOfNeighbours1 || code == kEndOfNeighbours2;
}

}  // namespace

extern "C" {

// Depth-first walk with an explicit stack; a vertex is marked when it is pushed, so the
// stack never holds more than n vertices.
I4 cpcnx1(cI graph, cI start, cI stop, GraphNeighbourFn neighbour, I size, I counter, I4* marks, I ier) {
  static I4 fixedStack[kFixedWords];
  I4 stage = 0, code = 0, e = 0, n = 0, handle = 0;
  ier = 0;
  if (ygrsom(graph, n, e) != 0) {
    stage = 2;
    code = kHostTable;
  } else if (start < 1 || start > n) {
    stage = 3;
    code = kVertexOutOfRange;
  } else if (counter < 0 || counter > n) {
    stage = 4;
    code = kHostTable;
  } else if (I4* stack = words(fixedStack, n, handle); stack == nullptr) {
    stage = 5;
    code = 36;
  } else {
    if (counter == 0) std::fill(marks, marks + n, 0);
    const I4 c = ++counter;
    std::fill(stack, stack + n, 0);
    I4 depth = 0;
    marks[start - 1] = c;
    stack[depth++] = start;
    size = 1;
    while (depth > 0 && stage == 0) {
      const I4 v = stack[--depth];
      for (I4 k = 1;; ++k) {
        I4 w = 0, attribute = 0;
        e = 0;
        neighbour(graph, v, k, w, attribute, e);
        if (endOfNeighbours(e)) break;
        if (e != 0) {
          stage = 7;
          code = e;
          break;
        }
        if (w < 1 || w > n) {  // a neighbour that is no vertex of the graph
          stage = 7;
          code = kVertexOutOfRange;
          break;
        }
        if (marks[w - 1] == 0) {
          stack[depth++] = w;
          marks[w - 1] = c;
          ++size;
        }
        if (w == stop) break;
      }
    }
  }
  if (handle != 0) detes(handle);
  if (stage == 0) return 0;
  ier = code;
  trace::failure(stage, "CPCNX1;");
  return 1;
}

I4 ygicnb(cI graph, I components, I stack, I ier) {
  static I4 fixedMarks[kFixedWords];
  const bool wanted = stack != -1;
  I4 stage = 0, code = kHostTable, e = 0, m = 0, n = 0, handle = 0;
  stack = 0;
  ier = 0;
  if (wanted && inipil(4, stack) != 0) {
    stage = 1;
  } else if (ygrare(graph, m, e) != 0) {
    stage = 2;
    code = e;
  } else if (ygrsom(graph, n, e) != 0) {
    stage = 3;
    code = e;
  } else if (n == 0) {
    stage = 10;
    code = kMissingTable;
  } else if (m == 0) {
    components = n;
    for (I4 v = 1; wanted && v <= n && stage == 0; ++v) stage = push(stack, v, 4);
  } else if (I4* marks = words(fixedMarks, n, handle); marks == nullptr) {
    stage = 6;
    code = 36;
  } else {
    components = 0;
    for (I4 s = 1; s != 0 && stage == 0;) {
      I4 size = 0;
      if (cpcnx1(graph, s, 0, ygrsvs, size, components, marks, e) != 0) {
        stage = 7;
        code = e;
      } else if (wanted) {
        stage = push(stack, s, 8);
      }
      const I4 from = s;
      s = 0;
      for (I4 v = from + 1; v <= n; ++v)
        if (marks[v - 1] == 0) {
          s = v;
          break;
        }
    }
  }
  if (handle != 0) detes(handle);
  if (stage == 0) return 0;
  if (stack != 0) finpil(stack);
  ier = code;
  trace::failure(stage, "YGICNB;");
  return 1;
}

I4 ygicsc(cI graph, cI vertex, I stack, I ier) {
  static I4 fixedMarks[kFixedWords];
  I4 stage = 0, code = kHostTable, e = 0, m = 0, n = 0, handle = 0;
  stack = 0;
  ier = 0;
  if (inipil(4, stack) != 0) {
    stage = 1;
  } else if (ygrare(graph, m, e) != 0) {
    stage = 2;
    code = e;
  } else if (ygrsom(graph, n, e) != 0) {
    stage = 3;
    code = e;
  } else if (n == 0) {
    stage = 10;
    code = kMissingTable;
  } else if (vertex < 1 || vertex > n) {
    stage = 11;
    code = kVertexOutOfRange;
  } else if (m == 0) {
    stage = push(stack, vertex, 4);
  } else if (I4* marks = words(fixedMarks, n, handle); marks == nullptr) {
    stage = 6;
    code = 36;
  } else {
    I4 size = 0, counter = 0;
    if (cpcnx1(graph, vertex, 0, ygrsvs, size, counter, marks, e) != 0) {
      stage = 7;
      code = e;
    } else {
      for (I4 v = 1; v <= n && stage == 0; ++v)
        if (marks[v - 1] == counter) stage = push(stack, v, 8);
    }
  }
  if (handle != 0) detes(handle);
  if (stage == 0) return 0;
  if (stack != 0) finpil(stack);
  ier = code;
  trace::failure(stage, "YGICSC;");
  return 1;
}

// Labels and stack slots are 16-bit: N above 32767 is refused (IER 3, no label written).
// A link naming a node outside 1..N, or a list position or record number below 1, fails
// with IER 5.
I4 flafc3(cI n, I2* work, I components, const I4* first, const I4* list, I4* records, cI stride, I ier) {
  constexpr I4 kLink = 2, kFollowed = -2;
  constexpr I4 kMaxNodes = 32767;
  auto slot = [&](I4 j) -> I2& { return work[2 * (j - 1)]; };
  auto label = [&](I4 j) -> I2& { return work[2 * (j - 1) + 1]; };
  I4 count = 0, labelled = 0;
  bool allLabelled = false;
  ier = 0;
  if (n >= 1 && n <= kMaxNodes) {
    std::fill(work, work + 2 * n, I2(0));
    for (I4 j = 1; ier == 0 && !allLabelled; ++j) {
      while (j <= n && label(j) != 0) ++j;
      if (j > n) break;
      const I2 L = I2(++count);
      label(j) = L;
      ++labelled;
      I4 depth = 0;
      slot(++depth) = I2(j);
      while (depth > 0 && ier == 0 && !allLabelled) {
        const I4 p = slot(depth--);
        const I4 f = first[p - 1];
        if (f < 1) {
          ier = 5;
          break;
        }
        const I4 links = list[f - 1];
        for (I4 x = 1; x <= links && ier == 0 && !allLabelled; ++x) {
          const I4 r = list[f - 1 + x];
          if (r < 1) {
            ier = 5;
            break;
          }
          I4* link = records + I8(r - 1) * stride;
          if (link[0] != kLink) continue;
          I4 o = link[1];
          if (o == p) {
            o = link[2];
            if (o == p) {
              ier = 1;
              break;
            }
          }
          if (o < 1 || o > n) {
            ier = 5;
          } else if (label(o) == 0) {
            label(o) = L;
            if (++labelled == n) {
              allLabelled = true;  // this link stays a link
            } else if (depth + 1 >= n) {
              ier = 2;
            } else {
              slot(++depth) = I2(o);
              link[0] = kFollowed;
            }
          } else if (label(o) == L) {
            link[0] = kFollowed;
          } else {
            ier = 4;
          }
        }
      }
    }
  }
  components = count;
  if (ier == 0) {
    if (count >= 1 && count <= n && labelled == n) {
      for (I4 j = 1; j <= n; ++j) slot(j) = 0;
      return 0;
    }
    ier = 3;
  }
  bftier(ier, " FLAFC3;", 8);
  return 1;
}

}  // extern "C"
