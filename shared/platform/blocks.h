// The host's shared data blocks.
//
// All blocks lie in the host memory region R, which also holds every work table and the
// description zones of model elements; `data` is R itself, seen as 8-byte words counted
// from 1.  The addresses are fixed when the host is loaded and stay valid for the process.
#pragma once

#include <cstddef>

#include "platform/types.h"

extern "C" {

struct HostBlockAddresses {
  std::byte* data;    // the host's work memory: R itself
  std::byte* topolo;  // work data base descriptors and inline records
  std::byte* toler;   // model tolerances (doubles)
  I4* decale;         // offset words, indexed from 1 as written (decale[8])
  I4* decalv;         // further offset words
  std::byte* ges;     // host state words (CurrentModel, flag bytes)
  std::byte* gmacer;  // query diagnostics
  std::byte* comint;
  std::byte* ensor;   // flag words; origin of named-area positions
  std::byte* decldm;
  std::byte* utilit;  // ray work area
  std::byte* utili4;  // surface patch buffer
  std::byte* utili2;  // point-in-face work area
  std::byte* dynar;   // base of utility tables
  std::size_t dataBytes;  // size of R
};

// Filled by the host before any library code runs.
extern HostBlockAddresses D7EreVUDE;

}  // extern "C"
