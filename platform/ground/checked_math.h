// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// 32-bit arithmetic that raises "Integer overflow" instead of wrapping.
#pragma once

#include <cstdint>

#include "ground/exception.h"

namespace detail {
[[noreturn]] inline void RaiseIntegerOverflow() { throw Exception("Integer overflow"); }
}  // namespace detail

inline int32_t CheckedAdd(int32_t a, int32_t b)
{
    int32_t r;
    if (__builtin_add_overflow(a, b, &r)) detail::RaiseIntegerOverflow();
    return r;
}

inline int32_t CheckedSub(int32_t a, int32_t b)
{
    int32_t r;
    if (__builtin_sub_overflow(a, b, &r)) detail::RaiseIntegerOverflow();
    return r;
}

inline int32_t CheckedMul(int32_t a, int32_t b)
{
    int32_t r;
    if (__builtin_mul_overflow(a, b, &r)) detail::RaiseIntegerOverflow();
    return r;
}
