#pragma once

// Marks a function or class as part of a shared library's interface.
// Everything else is built with hidden visibility.
#define QUVEL_EXPORT __attribute__((visibility("default")))

// C linkage plus default visibility: the by-name exports of the libraries.
#ifdef __cplusplus
#define QUVEL_C_EXPORT extern "C" QUVEL_EXPORT
#else
#define QUVEL_C_EXPORT QUVEL_EXPORT
#endif
