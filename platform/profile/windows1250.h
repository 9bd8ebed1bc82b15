// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Windows-1250 text: conversion from UTF-8 and case folding of its letters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Raises when the text has a character Windows-1250 cannot hold.
std::string ToWindows1250(std::string_view utf8);

// The upper-case form of a Windows-1250 byte: ASCII letters and the pairs
// such as š/Š and č/Č; every other byte is itself.
uint8_t UpperCase1250(uint8_t byte);

// Whether two Windows-1250 names are equal regardless of case.
bool SameName1250(std::string_view a, std::string_view b);
