// The host's system services: traces and operator messages, work tables in the host
// memory, byte areas, sorting, stacks, utility tables, query frames, named areas, dump
// aids and random numbers.
//
// C linkage, arguments by reference (see platform/types.h).  Results: 0 success, 1 failure,
// unless a declaration says otherwise.
#pragma once

#include "platform/types.h"

extern "C" {

// ---- traces and operator messages (they never change the control flow) ----
void bftier(cI code, cT name, cI length);     // failure trace: code and routine name
void bftival(cI value, cT text, cI length);   // value trace
void bftigra(cI element, cT text, cI length); // graphic trace: element pointer and text
void alleta(cT text, cI length);              // entry trace
void msgl1(cT text, cI length);               // operator messages: traced, nobody waits
void msgl2(cT text, cI length);
void oper();                                  // operator wait: returns at once
I4 oper1();                                   // answers 0
I4 msgnet();                                  // message query: answers 0

// ---- work tables in the host memory ----
// Item size: 2^kind bytes for kind 0..3, -kind bytes for kind < 0.  Item j of the table
// lies at base + (position + j - 2) * item size.  handle 0: a new zero-filled table;
// a live handle: resized to count items keeping its contents (it may move, the position
// is recomputed against this call's base).  Refused (1): nothing changes.
I4 altes(cV base, cI kind, cI count, I position, I handle);
I4 detes(I handle);  // releases the table and sets handle to 0
I4 altes8(cV base, cI kind, cI count, I position, I handle);  // same service, diagnostic tables
I4 detes8(I handle);
I4 detes64(I handle);

I4 crccop(cV source, cI bytes, V destination);  // copies bytes; areas may overlap
I4 crcmac(V destination, cI bytes, cI value);   // fills bytes with the low byte of value
I4 altver();                                    // checks the guard words of the host memory
I4 iaddr(cV x);                                 // byte offset of x from the start of data
// Reverses the order of count items of itemBytes bytes from area, in place; scratch and
// area2 are not used.  1 for a null area with items to move.
I4 crcinv(V area, cI itemBytes, cI count, V scratch, V area2);

// ---- sorting: rows of rowWords values, increasing on the value at key (from 1), stable ----
I4 sorr8(V rows, cI rowWords, cI rowCount, cI key, V work);  // 8-byte doubles
I4 sori4(V rows, cI rowWords, cI rowCount, cI key, V work);  // 32-bit integers
// The count 32-bit integers of table in increasing order with repeats dropped; count :=
// the distinct values left.  1 for a negative count.
I4 kictri(I4* table, I count);

// ---- stacks of 4- or 8-byte items ----
I4 inipil(cI itemBytes, I handle);
I4 empile(cI handle, cV value, I status);  // status 0 pushed, 1 unknown stack, 2 memory
I4 depile(cI handle, V value, I status);   // pops the newest item; empty: status 1, answer 1
I4 infpil(cI handle, I count);
I4 lecpil(cI handle, cI k, V value);       // k-th item from the bottom
I4 finpil(I handle);
I4 gusini(cI itemBytes, I handle, I ier);
I4 guspus(cI handle, cV value, I scratch, I ier);

// ---- utility tables: rows of a fixed width, addressed through dynar ----
// Row r of a table of width w at position p occupies bytes (p + r - 1) * w .. (p + r) * w - 1
// of dynar.  IER 1 for a bad handle or row range, 36 for memory.
I4 yutini(cI width, cI rows, I handle, I ier);
I4 yuttab(cI handle, I width, I position, I rows, I ier);
I4 yutinf(cI handle, I width, I rows, I ier);
I4 yutrea(cI handle, cI firstRow, cI rowCount, V buffer, I ier);
I4 yutwri(cI handle, cI firstRow, cI rowCount, cV buffer, I ier);
I4 yutmnc(cI handle, cI newRows, I ier);
I4 yutcop(cI source, cI firstRow, cI rowCount, cI target, cI firstTargetRow, I ier);
I4 yutend(I handle, I ier);

// ---- query frames of the element queries ----
void giuope();
I4 giufin(cI ier);   // records the failure; answers 1 when it is reported
void giuclo(cI mode);  // 0 after success, 1 after failure

// ---- named areas of the host memory, positions counted from ensor ----
I4 envinq(cT name, I kind, cI size, I position, I status, cI nameLength);
I4 envget(cI kind, cI size, I position, cT name, I status, cI nameLength);

// ---- dump and text aids ----
I4 writez(cV value, cI bytes, V text, cI textLength);  // hexadecimal digits, right-aligned
I4 extvs(I value);                                     // output layout query
// Position (from 1) of the first partLength characters of part in text; 0 when absent.
I4 indec(cT text, cI length, cT part, cI partLength, cI mode, cI partTextLength);
// Position (from 1) of the character in the first length characters; 0 when absent.
I4 crcind(cT text, cI length, cT character, I4 characterLength = 1);
// value := field `index` (from 1) of a table of packed `width`-bit fields (1 to 8), most
// significant bit first (width 1: the flag of position p is bit 7 - (p - 1) mod 8 of byte
// (p - 1) div 8).  1 for a width or index outside the range (value untouched).
I4 flalec(cV table, cI width, cI index, I value);
// (L) Bit `bit` (0 the least significant) of one byte; false for a bit outside 0 .. 7.
I4 b1test(cV byte, cI bit);

// The integer at the start of the first n characters: blanks, an optional sign, digits.
// With a digit: value, used := the characters read (blanks and sign included), answer 0;
// without: value := -1, used := 0, answer 1.  mode is not read.
I4 crci4(cT text, cI n, I used, I value, cI mode);

// ---- host steps around the library's work (answers settable through hosttest) ----
// The host's step of a family transformation: nothing to do; IER 0 (111: the family is
// left to the host), answer 1 when IER is not 0.
I4 tcrcot(cI n, const I4* familyTable, cI one, cI twelve, cV transformation, I ier);
void satur();  // saturation notice of a skin transformation: logged
// Pre-check of an FR2: count := 0, finding and IER as set (0, 0); answer 1 when IER is set.
I4 fr2vcx(cI fr2Number, I count, I finding, cV referenceArea, I4* growList, I ier);

// The callback of the edge merge: the count MergePairs of the table (i32 old, i32 new
// element number, one pair per word) go into a Callback entry of the host log ("old>new"
// separated by blanks), then IER := the settable answer (hosttest::setSobr14Ier, 0 at
// reset).  It starts nothing else.
void sobr14(cV table, cI count, I ier);

// ---- random numbers: Lehmer generator, number in (-1, 1) ----
I4 randu(I seedA, I seedB, R number);

}  // extern "C"
